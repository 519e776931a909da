/*
 * Shows the project's credits as a column that scrolls by itself, pauses at the end and starts
 * over, and that the player can move by keys, drag or wheel. OnShown rebuilds the column and
 * resets the motion. The input handlers then change the held keys, ScrollVelocity or
 * ScrollPosition, and NativeTick lets StepScroll turn these into movement, clamps the result and
 * hands it to the scroll box. Manual input refills ResumeTimer, which keeps the automatic scroll
 * waiting until the player has let go.
 */
#include "Frontend/TalmerCreditsScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/BackgroundBlur.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Frontend/TalmerCreditSection.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

namespace
{
	constexpr float StartHoldSeconds = 1.2f;
	constexpr float EndHoldSeconds = 2.5f;
	constexpr float TopHoldSeconds = 1.5f;
	// Below this speed a coasting column has come to rest.
	constexpr float RestingSpeed = 4.f;
	constexpr float MaxFlingSpeed = 1500.f;

	bool IsUpKey(const FKey& Key)
	{
		return Key == EKeys::Up || Key == EKeys::Gamepad_DPad_Up || Key == EKeys::Gamepad_LeftStick_Up;
	}

	bool IsDownKey(const FKey& Key)
	{
		return Key == EKeys::Down || Key == EKeys::Gamepad_DPad_Down || Key == EKeys::Gamepad_LeftStick_Down;
	}
}

UTalmerCreditsScreen::UTalmerCreditsScreen()
	: ScrollSpeed(42.f), ManualScrollSpeed(520.f), WheelStep(110.f), ResumeDelay(1.5f)
{
	Transition = ETalmerTransition::Fade;
}

// Zero means there is no end to scroll to: no scroll box, or a column that fits its view.
// NativeTick and StepScroll then skip the clamp and the end hold.
float UTalmerCreditsScreen::GetScrollEnd() const
{
	return CreditsScroll ? CreditsScroll->GetScrollOffsetOfEnd() : 0.f;
}

void UTalmerCreditsScreen::OnShown()
{
	Super::OnShown();
	BuildCreditsList();
}

void UTalmerCreditsScreen::BuildCreditsList()
{
	// The motion is reset ahead of the early return below, so a screen shown again starts from the
	// top with no leftover drag, keys or holds.
	HoldTimer = StartHoldSeconds;
	ScrollPosition = 0.f;
	ScrollVelocity = 0.f;
	DragVelocity = 0.f;
	AppliedPosition = 0.f;
	ResumeTimer = 0.f;
	bDragging = false;
	bEndReached = false;
	UpKeysHeld.Reset();
	DownKeysHeld.Reset();
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!CreditsList || !WidgetTree || !Style)
	{
		return;
	}
	// The list survives between showings; without this the names would be added a second time.
	CreditsList->ClearChildren();
	UWidgetTree* Tree = WidgetTree;
	TalmerUI::AddChild(CreditsList, TalmerUI::MakeSpacer(Tree, TEXT("TopSpace"), 1.f, 420.f), HAlign_Fill);
	TalmerUI::AddChild(CreditsList, TalmerUI::MakeText(Tree, TEXT("CreditsTitle"), TalmerUI::GetGameTitle(), ETalmerFont::Title, Style->Text, ETextJustify::Center),
					   HAlign_Center);
	TalmerUI::AddChild(CreditsList, TalmerUI::MakeAccentLine(Tree, TEXT("CreditsLine"), 80.f), HAlign_Center, VAlign_Fill, FMargin(0.f, 20.f, 0.f, 70.f));

	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const TArray<FTalmerCreditSection> NoSections;
	const TArray<FTalmerCreditSection>& Sections = Project ? Project->Credits : NoSections;
	// Names are a quarter larger than body text, rounded to the nearest whole size: a BodySize of
	// 18 gives 22.5, plus 0.5 is 23, and the floor keeps 23.
	const int32 NameSize = (int32)std::floor(Style->BodySize * 1.25f + 0.5f);
	for (int32 Section = 0; Section < Sections.Num(); ++Section)
	{
		TalmerUI::AddChild(CreditsList,
						   TalmerUI::MakeText(Tree, FName(*FString::Printf(TEXT("Section%d"), Section)), Sections[Section].Title, ETalmerFont::Label, Style->Accent, ETextJustify::Center),
						   HAlign_Center, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 14.f));
		const TArray<FText>& Names = Sections[Section].Names;
		for (int32 Name = 0; Name < Names.Num(); ++Name)
		{
			// The underscore keeps widget names unique: section 1, name 12 is "Name1_12", while
			// section 11, name 2 is "Name11_2".
			UTextBlock* Line = TalmerUI::MakeText(Tree, FName(*FString::Printf(TEXT("Name%d_%d"), Section, Name)), Names[Name], ETalmerFont::Body, Style->Text, ETextJustify::Center);
			FSlateFontInfo Font = Line->GetFont();
			Font.Size = NameSize;
			Line->SetFont(Font);
			TalmerUI::AddChild(CreditsList, Line, HAlign_Center, VAlign_Fill, FMargin(0.f, 4.f, 0.f, 4.f));
		}
		TalmerUI::AddChild(CreditsList, TalmerUI::MakeSpacer(Tree, FName(*FString::Printf(TEXT("SectionGap%d"), Section)), 1.f, 64.f), HAlign_Fill);
	}
	TalmerUI::AddChild(CreditsList, TalmerUI::MakeText(Tree, TEXT("Thanks"), TalmerText::Get(TEXT("Menu.ThanksForPlaying")), ETalmerFont::Heading, Style->Text, ETextJustify::Center),
					   HAlign_Center, VAlign_Fill, FMargin(0.f, 40.f, 0.f, 0.f));
	TalmerUI::AddChild(CreditsList, TalmerUI::MakeSpacer(Tree, TEXT("BottomSpace"), 1.f, 520.f), HAlign_Fill);
	// The screen itself takes the keys: nothing in the column can be focused.
	TalmerUI::SetFocusable(this, true);
}

void UTalmerCreditsScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	if (!CreditsScroll)
	{
		return;
	}
	const float End = GetScrollEnd();
	// The step may overshoot either edge; the clamps below bring it back and stop the movement, so
	// a fling does not keep pushing against the edge.
	StepScroll(InDeltaTime, End);
	if (ScrollPosition < 0.f)
	{
		ScrollPosition = 0.f;
		ScrollVelocity = 0.f;
	}
	if (End > 0.f && ScrollPosition > End)
	{
		ScrollPosition = End;
		ScrollVelocity = 0.f;
	}
	// Recorded after the clamp as the base for the next drag measurement: whatever mouse moves add
	// to ScrollPosition before the next tick shows up as the difference.
	AppliedPosition = ScrollPosition;
	CreditsScroll->SetScrollOffset(ScrollPosition);
}

// Picks one kind of movement per frame, in order of priority: drag, held keys, coasting, the wait
// after manual input, a hold, the end of the column, and last the automatic scroll. Each branch
// relies on the earlier ones having been ruled out, so their order matters.
void UTalmerCreditsScreen::StepScroll(float DeltaTime, float End)
{
	if (bDragging)
	{
		// The position follows the pointer; this only measures how fast, for the fling.
		ResumeTimer = ResumeDelay;
		// The lower bound on the frame time keeps a zero-length frame from dividing by zero. The
		// speed is then smoothed, so one jerky frame does not decide the fling: 10 units in 0.02 s
		// is 500 per second, and with a blend of 0.02 * 14 = 0.28 a DragVelocity of 0 rises to
		// 140.
		const float PointerSpeed = (ScrollPosition - AppliedPosition) / FMath::Max(DeltaTime, 0.001f);
		DragVelocity += (PointerSpeed - DragVelocity) * FMath::Min(DeltaTime * 14.f, 1.f);
		return;
	}
	// Up and down held together cancel to 0, and the column coasts to rest as if neither were
	// held.
	const int32 Direction = (DownKeysHeld.Num() > 0 ? 1 : 0) - (UpKeysHeld.Num() > 0 ? 1 : 0);
	if (Direction != 0)
	{
		ScrollVelocity = FMath::FInterpTo(ScrollVelocity, Direction * ManualScrollSpeed, DeltaTime, 14.f);
		ResumeTimer = ResumeDelay;
		ScrollPosition += ScrollVelocity * DeltaTime;
	}
	else if (FMath::Abs(ScrollVelocity) > RestingSpeed)
	{
		ScrollPosition += ScrollVelocity * DeltaTime;
		ResumeTimer = ResumeDelay;
		// Exponential decay slows the column equally at any frame rate. From the fling limit of
		// 1500 it takes ln(1500 / 4) / 6, about one second, to fall to the resting speed.
		ScrollVelocity *= std::exp(-6.f * DeltaTime);
	}
	else if (ResumeTimer > 0.f)
	{
		// Manual input cancels a pending end hold, so the end is held again before the jump.
		ScrollVelocity = 0.f;
		bEndReached = false;
		ResumeTimer -= DeltaTime;
	}
	else if (HoldTimer > 0.f)
	{
		HoldTimer -= DeltaTime;
	}
	else if (End > 0.f && ScrollPosition >= End)
	{
		// The end is handled in two visits. The first sets the flag and starts the 2.5 s hold;
		// once that has run out, the second jumps to the top and holds there for 1.5 s. NativeTick
		// clamps an overshooting step to exactly End, which is what makes the comparison above
		// succeed on the next frame.
		if (bEndReached)
		{
			ScrollPosition = 0.f;
			bEndReached = false;
			HoldTimer = TopHoldSeconds;
		}
		else
		{
			bEndReached = true;
			HoldTimer = EndHoldSeconds;
		}
	}
	else
	{
		ScrollPosition += ScrollSpeed * DeltaTime;
	}
}

void UTalmerCreditsScreen::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusLost(InFocusEvent);
	// A key released while focus was elsewhere never reaches this screen.
	UpKeysHeld.Reset();
	DownKeysHeld.Reset();
}

FReply UTalmerCreditsScreen::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey Key = InKeyEvent.GetKey();
	if (IsUpKey(Key))
	{
		// A set of keys rather than a flag: with D-pad and stick both held, releasing one keeps
		// the column moving, and a repeated key-down changes nothing.
		UpKeysHeld.Add(Key);
		return FReply::Handled();
	}
	if (IsDownKey(Key))
	{
		DownKeysHeld.Add(Key);
		return FReply::Handled();
	}
	return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}

FReply UTalmerCreditsScreen::NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey Key = InKeyEvent.GetKey();
	// Both sets are tried; a release that matches neither was not taken by this screen and goes on
	// to the base class.
	const int32 Removed = UpKeysHeld.Remove(Key) + DownKeysHeld.Remove(Key);
	return Removed > 0 ? FReply::Handled() : Super::NativeOnKeyUp(InGeometry, InKeyEvent);
}

FReply UTalmerCreditsScreen::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return Super::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	}
	bDragging = true;
	// Grabbing a coasting column stops it at once. The capture below keeps moves and the release
	// coming here when the pointer leaves the screen's area.
	ScrollVelocity = 0.f;
	return FReply::Handled().CaptureMouse(TakeWidget());
}

FReply UTalmerCreditsScreen::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (!bDragging || InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return Super::NativeOnMouseButtonUp(InGeometry, InMouseEvent);
	}
	bDragging = false;
	// The column keeps 60 percent of the drag speed, within the limit: 1000 becomes 600, while
	// 3000 would give 1800 and is cut to 1500.
	ScrollVelocity = FMath::Clamp(DragVelocity * 0.6f, -MaxFlingSpeed, MaxFlingSpeed);
	return FReply::Handled().ReleaseMouseCapture();
}

FReply UTalmerCreditsScreen::NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (!bDragging)
	{
		return Super::NativeOnMouseMove(InGeometry, InMouseEvent);
	}
	ResumeTimer = ResumeDelay;
	// The cursor delta is in screen pixels and the offset in unscaled layout units. Moving the
	// pointer up gives a negative Y and so scrolls forward: -30 pixels at a scale of 1.5 adds 20
	// units.
	ScrollPosition -= InMouseEvent.GetCursorDelta().Y / FMath::Max(InGeometry.Scale, 0.01f);
	return FReply::Handled();
}

FReply UTalmerCreditsScreen::NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	ResumeTimer = ResumeDelay;
	// The wheel adds speed and lets coasting do the moving. The 6 matches the decay rate in
	// StepScroll, so one notch down adds 110 * 6 = 660 and travels about 660 / 6 = 110 units,
	// which is WheelStep. Changing one 6 without the other breaks that.
	ScrollVelocity -= WheelStep * InMouseEvent.GetWheelDelta() * 6.f;
	return FReply::Handled();
}

void UTalmerCreditsScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Navigate, TalmerText::Get(TEXT("Hint.Scroll"))));
	FTalmerHint Drag(ETalmerMenuAction::Navigate, TalmerText::Get(TEXT("Hint.DragScroll")));
	Drag.MouseKeys = {EKeys::LeftMouseButton, EKeys::MouseScrollUp};
	OutHints.Add(Drag);
	AddBackHint(OutHints);
}

void UTalmerCreditsScreen::AddBackdropLayers(UWidgetTree* Tree, UOverlay* Root, float Alpha)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style)
	{
		return;
	}
	if (Style->BackgroundBlur > 0.f)
	{
		// An overlay paints its children in the order they are added: the blur has to come first,
		// so that it softens what lies behind the screen and not the tint, glow and vignette above
		// it.
		if (UBackgroundBlur* Blur = TalmerUI::Construct<UBackgroundBlur>(Tree, TEXT("Blur")))
		{
			Blur->SetBlurStrength(Style->BackgroundBlur);
			TalmerUI::AddChild(Root, Blur);
		}
	}
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Backdrop"), TalmerUI::MakeColorBrush(Style->Background.CopyWithNewOpacity(Alpha))));
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Glow"), TalmerUI::MakeIconBrush(ETalmerTexture::Backdrop, FVector2D(1400.f, 1000.f), Style->Accent.CopyWithNewOpacity(0.1f))),
					   HAlign_Left, VAlign_Bottom);
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Vignette"), TalmerUI::MakeIconBrush(ETalmerTexture::Vignette, FVector2D(256.f, 256.f), FLinearColor(0.f, 0.f, 0.f, 0.45f))));
}

void UTalmerCreditsScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	if (!Root || !Style)
	{
		return;
	}
	Tree->RootWidget = Root;
	AddBackdropLayers(Tree, Root, 0.9f);

	// BindWidgets finds this box and the list inside it by these names; renaming either leaves the
	// pointer unbound and the credits empty or still.
	UScrollBox* Scroll = TalmerUI::Construct<UScrollBox>(Tree, TEXT("CreditsScroll"));
	Scroll->SetScrollBarVisibility(ESlateVisibility::Collapsed);
	Scroll->SetConsumeMouseWheel(false);
	TalmerUI::HideScrollShadows(Scroll);
	TalmerUI::AddChild(Root, Scroll, HAlign_Center, VAlign_Fill, FMargin(0.f, 60.f, 0.f, 60.f));
	TalmerUI::AddChild(Scroll, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("CreditsList")), HAlign_Center);

	TalmerUI::AddChild(Root, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Content")));
	TalmerUI::AddChild(Root, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Bottom, FMargin(0.f, 0.f, Style->ScreenPadding.Right, 44.f));
}

void UTalmerCreditsScreen::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(CreditsScroll, TEXT("CreditsScroll"));
	FindNamedWidget(CreditsList, TEXT("CreditsList"));
	if (CreditsScroll)
	{
		// Every pointer event must reach the screen, which does the dragging and the wheel itself.
		CreditsScroll->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
}
