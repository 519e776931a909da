/*
 * Shows the game's title and waits for a key press before opening the main menu. OnShown restarts
 * the clock and refreshes the texts, NativeTick advances the clock and pulses the prompt, and
 * OnKeyPressed passes wanted keys to OnContinue. The same Elapsed value drives the pulse and the
 * short delay before a press is accepted. BindWidgets finds the texts by the names
 * BuildDefaultTree gives them.
 */
#include "Frontend/TalmerTitleScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "InputCoreTypes.h"
#include "Menu/TalmerMenu.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// A resting hand on a modifier or a drifting stick is no wish to go on.
	bool IsIgnoredKey(const FKey& Key)
	{
		// Stick directions arrive as key presses too, which is why they are listed beside the
		// modifiers. Other gamepad buttons pass and continue as usual.
		static const FKey Ignored[] = {
			EKeys::LeftShift,
			EKeys::RightShift,
			EKeys::LeftControl,
			EKeys::RightControl,
			EKeys::LeftAlt,
			EKeys::RightAlt,
			EKeys::LeftCommand,
			EKeys::RightCommand,
			EKeys::Gamepad_LeftStick_Up,
			EKeys::Gamepad_LeftStick_Down,
			EKeys::Gamepad_LeftStick_Left,
			EKeys::Gamepad_LeftStick_Right,
			EKeys::Gamepad_RightStick_Up,
			EKeys::Gamepad_RightStick_Down,
			EKeys::Gamepad_RightStick_Left,
			EKeys::Gamepad_RightStick_Right,
		};
		for (const FKey& Each : Ignored)
		{
			if (Key == Each)
			{
				return true;
			}
		}
		// Covers any modifier the list leaves out.
		return Key.IsModifierKey();
	}
}

UTalmerTitleScreen::UTalmerTitleScreen()
{
	// Back does not dismiss this screen; the way on is OnContinue, which puts the main menu up.
	bCloseOnBack = false;
	bShowMenuBackground = true;
	bShowMouseCursor = false;
	bAnyKeyContinues = true;
	Transition = ETalmerTransition::Zoom;
}

void UTalmerTitleScreen::OnShown()
{
	Super::OnShown();
	// Each showing gets its full delay again, and the prompt begins its pulse at full opacity.
	Elapsed = 0.f;
	if (TitleText)
	{
		TitleText->SetText(TalmerUI::GetGameTitle());
	}
	if (SubtitleText)
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		// Read on every showing, as the tree is built with an empty subtitle. An empty one is
		// collapsed so that it leaves no gap in the column.
		const FText Subtitle = Project ? Project->GameSubtitle : FText::GetEmpty();
		SubtitleText->SetText(Subtitle);
		SubtitleText->SetVisibility(Subtitle.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	}
	// The default tree holds only images and texts, so the screen itself has to take the focus for
	// key presses to reach it.
	TalmerUI::SetFocusable(this, true);
}

void UTalmerTitleScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	Elapsed += InDeltaTime;
	if (PromptText)
	{
		// Swings between 0.45 and 1: the cosine of 0 gives 0.275 + 0.725 = 1, and half a cycle
		// later it is -0.275 + 0.725 = 0.45. A full cycle lasts 2 pi / 2.4, about 2.6 seconds, and
		// the prompt never vanishes.
		PromptText->SetRenderOpacity(FMath::Cos(Elapsed * 2.4f) * 0.275f + 0.725f);
	}
}

void UTalmerTitleScreen::OnKeyPressed(const FKey& Key)
{
	if (IsIgnoredKey(Key))
	{
		return;
	}
	OnContinue();
}

void UTalmerTitleScreen::OnContinue()
{
	// A press meant for whatever was on screen before must not skip the title; it is dropped, not
	// remembered. The closing test keeps a second press from opening the main menu twice.
	if (bClosing || Elapsed < MinVisibleSeconds)
	{
		return;
	}
	PlayMenuSound(ETalmerUISound::Confirm);
	// Without a menu subsystem for this player nothing opens and the title screen stays.
	if (UTalmerMenuSubsystem* Menu = TalmerMenu::GetForPlayerController(GetOwningPlayer()))
	{
		TalmerMenu::ShowMainMenu(Menu);
	}
}

// Draws from back to front: vignette, bottom shade, then the texts, so the shading never covers
// them. Without a tree or a style nothing is built.
void UTalmerTitleScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	Tree->RootWidget = Root;
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Vignette"), TalmerUI::MakeIconBrush(ETalmerTexture::Vignette, FVector2D(256.f, 256.f), FLinearColor(0.f, 0.f, 0.f, 0.6f))));

	// Limits the gradient to the lowest 420 units, behind the prompt.
	USizeBox* ShadeBox = TalmerUI::MakeSizeBox(Tree, TEXT("BottomShadeBox"), 0.f, 420.f);
	TalmerUI::AddChild(Root, ShadeBox, HAlign_Fill, VAlign_Bottom);
	TalmerUI::AddChild(ShadeBox, TalmerUI::MakeImage(Tree, TEXT("BottomShade"), TalmerUI::MakeIconBrush(ETalmerTexture::GradientVertical, FVector2D(4.f, 256.f), FLinearColor(0.f, 0.f, 0.f, 0.7f))));

	UVerticalBox* Content = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Content"));
	// The bottom padding lifts the centred block by half its size: on a height of 1080 it is
	// centred in the upper 960, at 480 instead of 540.
	TalmerUI::AddChild(Root, Content, HAlign_Center, VAlign_Center, FMargin(0.f, 0.f, 0.f, 120.f));

	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), TalmerUI::GetGameTitle(), ETalmerFont::Title, Style->Text, ETextJustify::Center);
	if (Title)
	{
		FSlateFontInfo Font = Title->GetFont();
		// A third larger than the style's title and then some: 64 times 1.35 is 86.4, rounded to
		// 86. Starting from the widget's own font keeps its typeface.
		Font.Size = FMath::RoundToInt(1.35f * static_cast<float>(Style->TitleSize));
		Title->SetFont(Font);
		Title->SetShadowOffset(FVector2D(0.f, 3.f));
		Title->SetShadowColorAndOpacity(FLinearColor(0.f, 0.f, 0.f, 0.5f));
	}
	TalmerUI::AddChild(Content, Title, HAlign_Center, VAlign_Fill);
	TalmerUI::AddChild(Content, TalmerUI::MakeAccentLine(Tree, TEXT("AccentLine"), 96.f), HAlign_Center, VAlign_Fill, FMargin(0.f, 20.f, 0.f, 0.f));
	TalmerUI::AddChild(Content, TalmerUI::MakeText(Tree, TEXT("SubtitleText"), FText::GetEmpty(), ETalmerFont::Label, Style->TextMuted, ETextJustify::Center),
					   HAlign_Center, VAlign_Fill, FMargin(0.f, 20.f, 0.f, 0.f));

	UTextBlock* Prompt = TalmerUI::MakeText(Tree, TEXT("PromptText"), TalmerText::Get(TEXT("Menu.PressAnyKey")), ETalmerFont::Label, Style->Text, ETextJustify::Center);
	if (Prompt)
	{
		FSlateFontInfo Font = Prompt->GetFont();
		// Keeps the label typeface but takes the body text's size.
		Font.Size = Style->BodySize;
		Prompt->SetFont(Font);
	}
	// Attached to the root, not to the centred block, so its distance from the bottom edge does
	// not depend on the title or subtitle.
	TalmerUI::AddChild(Root, Prompt, HAlign_Center, VAlign_Bottom, FMargin(0.f, 0.f, 0.f, 130.f));
}

// The methods that use these pointers test them first, so a tree may leave out any of the three
// texts.
void UTalmerTitleScreen::BindWidgets()
{
	Super::BindWidgets();
	if (!WidgetTree)
	{
		return;
	}
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(SubtitleText, TEXT("SubtitleText"));
	FindNamedWidget(PromptText, TEXT("PromptText"));
}
