/*
 * Lets the player set the display brightness on a black screen with a live preview and a slider.
 * Arrow keys, pad and mouse wheel all go through Step, which stores the new value at once; the
 * preview reads the same setting and follows by itself. Because nothing is held back until the
 * end, OnShown remembers the value found on entry. Confirming just closes and keeps what is
 * stored, while going back first writes the remembered value again.
 */
#include "Settings/Screens/TalmerBrightnessScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "InputCoreTypes.h"
#include "Math/UnrealMathUtility.h"
#include "Settings/Screens/TalmerBrightnessPreview.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Types/TalmerSettingTypes.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr float DefaultBrightness = 0.5f;
	// The slider's grid: one step is a fiftieth of the range.
	constexpr float StepsPerUnit = 50.f;
	// The bar never vanishes altogether, so an empty slider still shows where it starts.
	constexpr float MinBarScale = 0.01f;

	constexpr float ColumnWidth = 720.f;
	constexpr float SectionGap = 34.f;
	constexpr float ArrowSize = 18.f;
	constexpr float TrackWidth = 420.f;
	constexpr float TrackHeight = 6.f;
	constexpr float TrackGap = 18.f;
	constexpr float DoneButtonWidth = 200.f;

	bool IsDecreaseKey(const FKey& Key)
	{
		// The pad's stick and cross count like the arrow keys, so all of them move the slider.
		return Key == EKeys::Left || Key == EKeys::Gamepad_DPad_Left || Key == EKeys::Gamepad_LeftStick_Left;
	}

	bool IsIncreaseKey(const FKey& Key)
	{
		return Key == EKeys::Right || Key == EKeys::Gamepad_DPad_Right || Key == EKeys::Gamepad_LeftStick_Right;
	}

	UImage* MakeArrow(UWidgetTree* Tree, const TCHAR* Name, const FLinearColor& Color)
	{
		return TalmerUI::MakeImage(Tree, FName(Name), TalmerUI::MakeIconBrush(ETalmerTexture::Chevron, FVector2D(ArrowSize, ArrowSize), Color));
	}
}

UTalmerBrightnessScreen::UTalmerBrightnessScreen()
{
	bModal = false;
	Transition = ETalmerTransition::Fade;
}

float UTalmerBrightnessScreen::GetBrightness() const
{
	const UTalmerSettingsSubsystem* Settings = GetSettings();
	return Settings ? Settings->GetValue(TalmerSettingIds::DisplayBrightness, DefaultBrightness) : DefaultBrightness;
}

void UTalmerBrightnessScreen::Step(int32 Direction)
{
	UTalmerSettingsSubsystem* Settings = GetSettings();
	if (!Settings)
	{
		return;
	}
	float Value = Settings->GetValue(TalmerSettingIds::DisplayBrightness, DefaultBrightness);
	// A NaN or infinite stored value cannot be put on the grid, so stepping restarts from the
	// default.
	if (!FMath::IsFinite(Value))
	{
		Value = DefaultBrightness;
	}
	// Snap to the grid first, so a value stored off the grid lands on it with the first step.
	const float Steps = FMath::FloorToFloat(Value * StepsPerUnit + static_cast<float>(Direction) + 0.5f);
	// From 0.5 a step up gives floor(25 + 1 + 0.5) = 26, stored as 0.52. Off the grid, 0.513
	// becomes 27 or 0.54 going up and 25 or 0.5 going down. At 1 a step up would give 1.02, which
	// the clamp holds at 1.
	Settings->SetValue(TalmerSettingIds::DisplayBrightness, FMath::Clamp(Steps / StepsPerUnit, 0.f, 1.f));
	PlayMenuSound(ETalmerUISound::SliderTick);
	// Reads the value back from the subsystem, so it has to follow SetValue.
	UpdateDisplay();
}

void UTalmerBrightnessScreen::UpdateDisplay()
{
	// What the engine shows: the gamma is made from the value within its range.
	const float Value = FMath::Clamp(GetBrightness(), 0.f, 1.f);
	if (ValueText)
	{
		ValueText->SetText(TalmerText::FormatValue(Value, ETalmerValueFormat::Percent));
	}
	if (Bar)
	{
		// The bar is scaled rather than resized: 0.5 shows the left half of the track, given the
		// pivot on the left edge that BuildDefaultTree sets.
		Bar->SetRenderScale(FVector2D(FMath::Max(Value, MinBarScale), 1.f));
	}
}

UWidget* UTalmerBrightnessScreen::GetDesiredFocusTarget() const
{
	return DoneButton;
}

void UTalmerBrightnessScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	FTalmerHint Adjust(ETalmerMenuAction::Navigate, TalmerText::Get(TEXT("Bright.Adjust")));
	Adjust.bHorizontal = true;
	OutHints.Add(Adjust);
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(TEXT("Action.Confirm"))));
	AddBackHint(OutHints, TEXT("Action.Cancel"));
}

void UTalmerBrightnessScreen::OnShown()
{
	// Has to be taken before the first step, as Back restores exactly this value.
	InitialValue = GetBrightness();
	UpdateDisplay();
	Super::OnShown();
}

bool UTalmerBrightnessScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	switch (Action)
	{
		case ETalmerMenuAction::Primary:
			PlayMenuSound(ETalmerUISound::Confirm);
			break;
		case ETalmerMenuAction::Back:
			if (UTalmerSettingsSubsystem* Settings = GetSettings())
			{
				// Undoes every step since the screen was shown, since each of them was already
				// stored.
				Settings->SetValue(TalmerSettingIds::DisplayBrightness, InitialValue);
			}
			PlayMenuSound(ETalmerUISound::Back);
			break;
		default:
			// Other actions are left to the caller and do not close the screen.
			return false;
	}
	// A second confirm or back during closing still counts as handled, but does not close again.
	if (!bClosing)
	{
		CloseScreen();
	}
	return true;
}

FReply UTalmerBrightnessScreen::NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// Preview key events reach this widget before the focused button, so left and right change the
	// value instead of moving the focus.
	const FKey Key = InKeyEvent.GetKey();
	if (IsDecreaseKey(Key))
	{
		Step(-1);
		return FReply::Handled();
	}
	if (IsIncreaseKey(Key))
	{
		Step(1);
		return FReply::Handled();
	}
	return Super::NativeOnPreviewKeyDown(InGeometry, InKeyEvent);
}

FReply UTalmerBrightnessScreen::NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// One wheel event is one step, however large its delta.
	Step(InMouseEvent.GetWheelDelta() > 0.f ? 1 : -1);
	return FReply::Handled();
}

void UTalmerBrightnessScreen::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(ValueText, TEXT("ValueText"));
	FindNamedWidget(Bar, TEXT("Bar"));
	// Noted before the lookup, so that binding again with the button already known does not add a
	// second click handler, which would trigger the action twice.
	const bool bHadButton = DoneButton != nullptr;
	if (FindNamedWidget(DoneButton, TEXT("DoneButton")) && !bHadButton)
	{
		// Through the action, so a visual script that handles Primary decides what confirming does.
		DoneButton->OnClickedNative.AddWeakLambda(this, [this]()
												  { TriggerAction(ETalmerMenuAction::Primary); });
	}
}

void UTalmerBrightnessScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	if (!Root)
	{
		return;
	}
	// The names given to the widgets below matter: BindWidgets looks up ValueText, Bar and
	// DoneButton by them, and renaming one here cuts its link to the screen.
	Tree->RootWidget = Root;
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Backdrop"), TalmerUI::MakeColorBrush(FLinearColor::Black)));

	UVerticalBox* Column = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Content"));
	TalmerUI::AddChild(Root, Column, HAlign_Center, VAlign_Center);

	TalmerUI::AddChild(Column, TalmerUI::MakeText(Tree, TEXT("TitleText"), TalmerText::Get(TEXT("Bright.Title")), ETalmerFont::Heading, Style->Text, ETextJustify::Center),
					   HAlign_Center, VAlign_Fill);

	USizeBox* HintBox = TalmerUI::MakeSizeBox(Tree, TEXT("HintBox"), ColumnWidth, 0.f);
	TalmerUI::AddChild(Column, HintBox, HAlign_Center, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));
	UTextBlock* HintText = TalmerUI::MakeText(Tree, TEXT("HintText"), TalmerText::Get(TEXT("Bright.Hint")), ETalmerFont::Body, Style->TextMuted, ETextJustify::Center);
	if (HintText)
	{
		HintText->SetAutoWrapText(true);
	}
	TalmerUI::AddChild(HintBox, HintText);

	USizeBox* PreviewBox = TalmerUI::MakeSizeBox(Tree, TEXT("PreviewBox"), ColumnWidth, 0.f);
	TalmerUI::AddChild(Column, PreviewBox, HAlign_Center, VAlign_Fill, FMargin(0.f, SectionGap, 0.f, 0.f));
	// Needs no further wiring, as the preview fetches the brightness on its own.
	TalmerUI::AddChild(PreviewBox, TalmerUI::Construct<UTalmerBrightnessPreview>(Tree, TEXT("Preview")));

	UHorizontalBox* SliderRow = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("SliderRow"));
	TalmerUI::AddChild(Column, SliderRow, HAlign_Center, VAlign_Fill, FMargin(0.f, SectionGap, 0.f, 0.f));

	UImage* LeftArrow = MakeArrow(Tree, TEXT("LeftArrow"), Style->Accent);
	if (LeftArrow)
	{
		// Both arrows use the same icon, so the left one is turned half a circle to point the
		// other way.
		LeftArrow->SetRenderTransformAngle(180.f);
	}
	TalmerUI::AddChild(SliderRow, LeftArrow, HAlign_Center, VAlign_Center);

	USizeBox* Track = TalmerUI::MakeSizeBox(Tree, TEXT("Track"), TrackWidth, TrackHeight);
	TalmerUI::AddChild(SliderRow, Track, HAlign_Center, VAlign_Center, FMargin(TrackGap, 0.f, TrackGap, 0.f));
	UOverlay* TrackStack = TalmerUI::Construct<UOverlay>(Tree, TEXT("TrackStack"));
	TalmerUI::AddChild(Track, TrackStack);
	TalmerUI::AddChild(TrackStack, TalmerUI::MakeImage(Tree, TEXT("TrackBack"), TalmerUI::MakeBoxBrush(ETalmerTexture::Pill, Style->Border)));
	UImage* Fill = TalmerUI::MakeImage(Tree, TEXT("Bar"), TalmerUI::MakeBoxBrush(ETalmerTexture::Pill, Style->Accent));
	if (Fill)
	{
		// Scaling works around the pivot. With the default centre pivot the bar would shrink from
		// both ends instead of filling from the left.
		Fill->SetRenderTransformPivot(FVector2D(0.f, 0.5f));
	}
	TalmerUI::AddChild(TrackStack, Fill);

	TalmerUI::AddChild(SliderRow, MakeArrow(Tree, TEXT("RightArrow"), Style->Accent), HAlign_Center, VAlign_Center);
	// Created empty; UpdateDisplay fills it in when the screen is shown.
	TalmerUI::AddChild(SliderRow, TalmerUI::MakeText(Tree, TEXT("ValueText"), FText::GetEmpty(), ETalmerFont::Body, Style->Text, ETextJustify::Left), HAlign_Left,
					   VAlign_Center, FMargin(TrackGap, 0.f, 0.f, 0.f));

	TalmerUI::AddChild(Column, TalmerUI::MakeButton(Tree, TEXT("DoneButton"), TalmerText::Get(TEXT("Action.Confirm")), ETalmerButtonStyle::Primary, DoneButtonWidth),
					   HAlign_Center, VAlign_Fill, FMargin(0.f, SectionGap, 0.f, 0.f));

	// Placed in the root overlay and not in the column, so it sits at the bottom right without
	// shifting the centred content.
	TalmerUI::AddChild(Root, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Bottom, FMargin(0.f, 0.f, Style->ScreenPadding.Right, 40.f));
}
