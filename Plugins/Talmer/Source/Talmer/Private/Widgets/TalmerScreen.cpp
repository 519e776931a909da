/*
 * Runs a menu screen from opening to removal: its transition, keyboard and gamepad focus, hint bar
 * and closing. OnShown, OnObscured, OnShownAgain and BeginClosing mainly set flags and a
 * transition target; NativeTick then moves the transition, hands out focus, keeps the hints
 * current and finally removes a closed screen. CloseScreen asks the player's stack to pop the
 * screen first and closes it directly only when the stack does not hold it. Menu actions go to
 * K2_OnMenuAction first and reach HandleMenuAction only if it returns false.
 */
#include "Widgets/TalmerScreen.h"

#include "Blueprint/WidgetNavigation.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Widget.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetServices.h"

namespace
{
	// A long frame counts as this many seconds at most, so a hitch while a screen opens does not
	// skip its transition.
	constexpr float MaxTransitionDelta = 0.05f;
	// Compared with a squared distance, so it stands for a remaining 0.0001 of the transition.
	constexpr float SnapDistanceSquared = 1e-8f;
	constexpr float SafeZoneTolerance = 1e-8f;

	bool IsAliveAndVisible(const UWidget* Widget)
	{
		return IsValid(Widget) && Widget->IsVisible();
	}

	bool HoldsFocus(const UWidget* Widget, APlayerController* PC)
	{
		return Widget && (Widget->HasUserFocus(PC) || Widget->HasUserFocusedDescendants(PC));
	}

	// Covers the arrow keys, the d-pad and the left stick. Any other key gives Invalid, which
	// FollowExplicitNavigation takes as not its concern.
	EUINavigation DirectionOfKey(const FKey& Key)
	{
		if (Key == EKeys::Left || Key == EKeys::Gamepad_DPad_Left || Key == EKeys::Gamepad_LeftStick_Left)
		{
			return EUINavigation::Left;
		}
		if (Key == EKeys::Right || Key == EKeys::Gamepad_DPad_Right || Key == EKeys::Gamepad_LeftStick_Right)
		{
			return EUINavigation::Right;
		}
		if (Key == EKeys::Up || Key == EKeys::Gamepad_DPad_Up || Key == EKeys::Gamepad_LeftStick_Up)
		{
			return EUINavigation::Up;
		}
		if (Key == EKeys::Down || Key == EKeys::Gamepad_DPad_Down || Key == EKeys::Gamepad_LeftStick_Down)
		{
			return EUINavigation::Down;
		}
		return EUINavigation::Invalid;
	}
}

UTalmerScreen::UTalmerScreen()
	: bModal(false), bCloseOnBack(true), bPauseGame(false), bShowMenuBackground(false), bShowMouseCursor(true), bAnyKeyContinues(false), Transition(ETalmerTransition::Fade), bPoolable(true)
{
}

UWidget* UTalmerScreen::GetDesiredFocusTarget() const
{
	// FocusTarget is checked anew on each call and not cleared, so a target that is hidden or
	// disabled for a while is used again once it is back.
	UWidget* Target = FocusTarget.Get();
	return IsAliveAndVisible(Target) && Target->GetIsEnabled() ? Target : GetDefaultFocusTarget();
}

void UTalmerScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddNavigateHint(OutHints);
	AddSelectHint(OutHints);
	if (bCloseOnBack)
	{
		AddBackHint(OutHints);
	}
}

void UTalmerScreen::AddNavigateHint(TArray<FTalmerHint>& OutHints)
{
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Navigate, TalmerText::Get(TEXT("Hint.Navigate"))));
}

void UTalmerScreen::AddSelectHint(TArray<FTalmerHint>& OutHints)
{
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Accept, TalmerText::Get(TEXT("Action.Select"))));
}

void UTalmerScreen::AddBackHint(TArray<FTalmerHint>& OutHints, const TCHAR* LabelKey)
{
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Back, TalmerText::Get(LabelKey)));
}

void UTalmerScreen::OnKeyPressed(const FKey& Key)
{
	OnContinue();
}

// Sets all running state back to the start, because the same screen object may be shown again
// after it was closed.
void UTalmerScreen::OnShown()
{
	bClosing = false;
	bObscured = false;
	TransitionProgress = 0.f;
	TransitionTarget = 1.f;
	bWantsFocus = true;
	bFocusGiven = false;
	SetVisibility(ESlateVisibility::Visible);
	RefreshHints();
	TalmerUI::SuppressHoverSounds(0.25);
	// Applied at once, so the screen does not appear for a frame with the opacity and offset of
	// its last use.
	ApplyTransition();
	K2_OnOpened();
}

void UTalmerScreen::OnObscured(bool bAboveIsModal)
{
	bObscured = true;
	// Under a modal screen this one stays in view; under any other it fades out, and NativeTick
	// collapses it at the end.
	TransitionTarget = bAboveIsModal ? 1.f : 0.f;
	// Not collapsed yet: a collapsed widget does not tick, and the fade needs the ticks.
	SetVisibility(ESlateVisibility::HitTestInvisible);
}

void UTalmerScreen::OnShownAgain()
{
	bObscured = false;
	bWantsFocus = true;
	bFocusGiven = false;
	// The progress is kept, so a screen that had faded to 0.4 goes on from there.
	TransitionTarget = 1.f;
	SetVisibility(ESlateVisibility::Visible);
	RefreshHints();
	TalmerUI::SuppressHoverSounds(0.2);
}

// The result tells the caller whether the action was used. A screen with bCloseOnBack off returns
// false for Back as well.
bool UTalmerScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	return Action == ETalmerMenuAction::Back && CloseOnBack();
}

bool UTalmerScreen::CloseOnBack()
{
	if (!bCloseOnBack)
	{
		return false;
	}
	PlayMenuSound(ETalmerUISound::Back);
	CloseScreen();
	return true;
}

void UTalmerScreen::CloseScreen()
{
	if (bClosing)
	{
		return;
	}
	// A screen its player's stack does not hold (added by other code, or already taken off)
	// closes itself; asking the stack would do nothing and leave it open.
	if (PopFromStack())
	{
		return;
	}
	bClosing = true;
	TransitionTarget = 0.f;
	SetVisibility(ESlateVisibility::HitTestInvisible);
	OnClosing();
}

bool UTalmerScreen::TriggerAction(ETalmerMenuAction Action)
{
	if (bClosing)
	{
		return false;
	}
	if (K2_OnMenuAction(Action))
	{
		return true;
	}
	return HandleMenuAction(Action);
}

void UTalmerScreen::RestoreFocus()
{
	APlayerController* PC = GetOwningPlayer();
	if (!PC)
	{
		return;
	}
	// The loading screen over every menu needs the focus for its key prompt; a screen opened under
	// it keeps asking and takes the focus once the loading is over.
	if (TalmerWidgetServices::IsLoading(this))
	{
		return;
	}
	UWidget* Target = GetDesiredFocusTarget();
	if (!Target)
	{
		// With no control to focus, the screen takes the focus itself, so that key presses still
		// reach it.
		TalmerUI::SetFocusable(this, true);
		Target = this;
	}
	Target->SetUserFocus(PC);
	bFocusGiven = true;
}

void UTalmerScreen::RequestFocus()
{
	bWantsFocus = true;
	bFocusGiven = false;
}

void UTalmerScreen::RefreshHints()
{
	if (!HintBar)
	{
		return;
	}
	TArray<FTalmerHint> Hints;
	GetHints(Hints);
	// Remembers the field these hints were made for. NativeTick compares it with the current one
	// to notice when they are out of date.
	HintedTextField = FindFocusedTextField();
	if (HintedTextField.IsValid())
	{
		const FText Edit = TalmerText::Get(TEXT("Action.Edit"));
		FTalmerHint* Accept = Hints.FindByPredicate([](const FTalmerHint& Hint)
													{ return Hint.Action == ETalmerMenuAction::Accept; });
		if (Accept)
		{
			Accept->Label = Edit;
		}
		else
		{
			// The edit hint goes right behind the navigate hint: found at index 0, it is inserted
			// at 1. When there is none, the search gives -1 and the hint goes to the front.
			const int32 After = Hints.IndexOfByPredicate([](const FTalmerHint& Hint)
														 { return Hint.Action == ETalmerMenuAction::Navigate; });
			Hints.Insert(FTalmerHint(ETalmerMenuAction::Accept, Edit), After + 1);
		}
	}
	HintBar->SetHints(Hints);
}

// Finds the text field that Accept would start editing. A field already being edited does not
// count.
UTalmerTextField* UTalmerScreen::FindFocusedTextField() const
{
	APlayerController* PC = GetOwningPlayer();
	if (!PC)
	{
		return nullptr;
	}
	for (const TWeakObjectPtr<UTalmerTextField>& Field : TextFields)
	{
		if (Field.IsValid() && Field->HasUserFocus(PC) && !Field->IsEditing())
		{
			return Field.Get();
		}
	}
	// Clicking a hint can move the focus to the screen or out of it. The field last hinted then
	// still counts, so the click edits the field the hint was shown for; once another control in
	// the screen has the focus, it no longer does.
	UTalmerTextField* Hinted = HintedTextField.Get();
	const bool bScreenItself = HasUserFocus(PC) || !HasUserFocusedDescendants(PC);
	return Hinted && bScreenItself && !Hinted->IsEditing() ? Hinted : nullptr;
}

void UTalmerScreen::ApplyTransition()
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const float P = TalmerUI::Ease(Style ? Style->TransitionEasing : ETalmerEasing::EaseOut, TransitionProgress);
	// Each kind of transition fades; the slides and the zoom only add movement to it.
	SetRenderOpacity(P);
	if (!Content)
	{
		return;
	}
	const bool bReduceMotion = TalmerWidgetServices::IsReduceMotion(this);
	// With reduced motion or animations off the distance is 0, so the content stays in place.
	const float Distance = (bReduceMotion || !Style || !Style->bAnimations) ? 0.f : Style->SlideDistance;
	// The offset shrinks as the screen arrives: a distance of 40 at P 0.25 leaves 30, and at P 1
	// nothing.
	const float Offset = Distance * (1.f - P);

	FVector2D Translation = FVector2D::ZeroVector;
	switch (Transition)
	{
		case ETalmerTransition::SlideFromLeft:
			Translation = FVector2D(-Offset, 0.f);
			break;
		case ETalmerTransition::SlideFromRight:
			Translation = FVector2D(Offset, 0.f);
			break;
		case ETalmerTransition::SlideFromBottom:
			Translation = FVector2D(0.f, Offset);
			break;
		default:
			break;
	}
	Content->SetRenderTranslation(Translation);
	if (Transition == ETalmerTransition::Zoom)
	{
		// Zoom uses the distance only as a switch. The scale runs from 0.965 at P 0 to 1 at P 1.
		const float Scale = Distance > 0.f ? 0.965f + 0.035f * P : 1.f;
		Content->SetRenderScale(FVector2D(Scale, Scale));
	}
}

// Only starts the closing. The screen stays in the viewport, without taking the pointer, until
// NativeTick has run the transition down to 0 and removes it.
void UTalmerScreen::BeginClosing()
{
	bClosing = true;
	bWantsFocus = false;
	TransitionTarget = 0.f;
	SetVisibility(ESlateVisibility::HitTestInvisible);
	OnClosing();
}

// Jumps to the end of the transition. For a closing screen the removal still happens in the next
// NativeTick.
void UTalmerScreen::SnapTransition()
{
	TransitionProgress = TransitionTarget;
	ApplyTransition();
}

void UTalmerScreen::HandleHintAction(ETalmerMenuAction Action)
{
	// A closing screen takes no more clicks, on any hint.
	if (bClosing)
	{
		return;
	}
	if (Action == ETalmerMenuAction::Accept)
	{
		if (!FSlateApplication::IsInitialized())
		{
			return;
		}
		// On a focused text field the hint reads "Edit", and that is what it does.
		if (UTalmerTextField* Field = FindFocusedTextField())
		{
			Field->BeginEditing();
			return;
		}
		// The simulated Enter goes to whatever has the focus, and the click may have taken it away
		// from the screen's control.
		RestoreFocus();
		// The Enter goes to this screen's player: another player's focused control must not
		// react to a click on this screen's hint.
		APlayerController* PC = GetOwningPlayer();
		const uint32 UserIndex = PC ? static_cast<uint32>(FMath::Max(0, UWidget::GetUserIndexForPlayer(PC))) : 0u;
		FSlateApplication& Slate = FSlateApplication::Get();
		const FModifierKeysState Modifiers = Slate.GetModifierKeys();
		// Both halves of the key stroke are sent, since some controls act on the press and others
		// on the release.
		Slate.ProcessKeyDownEvent(FKeyEvent(EKeys::Enter, Modifiers, UserIndex, false, 0, 0));
		Slate.ProcessKeyUpEvent(FKeyEvent(EKeys::Enter, Modifiers, UserIndex, false, 0, 0));
		return;
	}
	if (!K2_OnMenuAction(Action))
	{
		HandleMenuAction(Action);
	}
}

void UTalmerScreen::BindWidgets()
{
	Super::BindWidgets();
	if (WidgetTree)
	{
		FindNamedWidget(Content, TEXT("Content"));
		FindNamedWidget(HintBar, TEXT("HintBar"));
		// Emptied first, so binding again does not list a field twice. Only fields that are in
		// this screen's own tree at this moment are collected.
		TextFields.Reset();
		WidgetTree->ForEachWidget(
			[this](UWidget* Widget)
			{
				if (UTalmerTextField* Field = Cast<UTalmerTextField>(Widget))
				{
					TextFields.Add(Field);
				}
			});
	}
	if (HintBar)
	{
		// The weak binding does not call into a screen that has been destroyed.
		HintBar->OnHintAction.BindWeakLambda(this, [this](ETalmerMenuAction Action)
											 { HandleHintAction(Action); });
	}
}

void UTalmerScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);

	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const bool bAnimations = Style && Style->bAnimations;
	// With animations off the time is so short that one normal frame finishes: 0.016 s gives a
	// step of 160. With a TransitionTime of 0.2 the same frame moves the progress by 0.08.
	const float Time = bAnimations ? FMath::Max(Style->TransitionTime, 0.01f) : 0.0001f;
	const float Delta = FMath::Clamp(InDeltaTime, 0.f, MaxTransitionDelta);
	if (TransitionProgress != TransitionTarget)
	{
		const float Step = Delta / Time;
		float Next = TransitionProgress < TransitionTarget ? FMath::Min(TransitionProgress + Step, TransitionTarget) : FMath::Max(TransitionProgress - Step, TransitionTarget);
		if (FMath::Square(TransitionTarget - Next) < SnapDistanceSquared)
		{
			// Landing exactly on the target is what ends the updates, as the check above compares
			// for equality.
			Next = TransitionTarget;
		}
		if (Next != TransitionProgress)
		{
			TransitionProgress = Next;
			ApplyTransition();
		}
	}

	UpdateSafeZone(MyGeometry);

	if (!bClosing)
	{
		if (bObscured)
		{
			if (TransitionProgress <= 0.f && GetVisibility() != ESlateVisibility::Collapsed)
			{
				SetVisibility(ESlateVisibility::Collapsed);
			}
		}
		else
		{
			// A screen below the top keeps its wish for focus and gets it only when it is on top.
			if (bWantsFocus && IsTopOfStack())
			{
				UpdateFocus();
			}
			// The field found changes when the focus moves to or from a text field and also when
			// editing starts or ends, so the Accept label follows both.
			if (HintBar && TextFields.Num() > 0 && FindFocusedTextField() != HintedTextField.Get())
			{
				RefreshHints();
			}
		}
	}
	else if (TransitionProgress <= 0.f)
	{
		RemoveFromParent();
		K2_OnClosed();
		// The callback is moved out and its member cleared before the call, so it may show this
		// screen again or set a new callback without destroying itself while it runs.
		TUniqueFunction<void(UTalmerScreen*)> Callback = MoveTemp(OnClosedCallback);
		OnClosedCallback = nullptr;
		if (Callback)
		{
			Callback(this);
		}
	}
}

void UTalmerScreen::UpdateSafeZone(const FGeometry& MyGeometry)
{
	const FVector2D Size = MyGeometry.GetLocalSize();
	// Before the first layout the size is still zero, and a padding taken from it would be
	// meaningless.
	if (Size.X <= 1.f)
	{
		return;
	}
	// The padding is a share of the laid-out size, so a resize makes it stale as surely as a new
	// factor does. The padding sits inside the screen and does not change its laid-out size.
	const float SafeZone = TalmerUI::GetSafeZone();
	if (FMath::Abs(SafeZone - AppliedSafeZone) <= SafeZoneTolerance && Size == AppliedSafeZoneSize)
	{
		return;
	}
	AppliedSafeZone = SafeZone;
	AppliedSafeZoneSize = Size;
	// The part outside the safe zone is split between opposite sides: 0.9 on 1920 by 1080 gives a
	// share of 0.05, so 96 left and right and 54 above and below.
	const float Share = (1.f - SafeZone) * 0.5f;
	const float Horizontal = Size.X * Share;
	const float Vertical = Size.Y * Share;
	SetPadding(FMargin(Horizontal, Vertical, Horizontal, Vertical));
}

// Called on each tick while the screen wants focus, and clears bWantsFocus once there is nothing
// left to do.
void UTalmerScreen::UpdateFocus()
{
	APlayerController* PC = GetOwningPlayer();
	if (!PC)
	{
		bWantsFocus = false;
		return;
	}
	UWidget* Target = GetDesiredFocusTarget();
	const bool bScreenHolds = HoldsFocus(this, PC);
	// Settled when the focus is on the target or inside it, or anywhere in the screen if there is
	// no target.
	if (bScreenHolds && (!Target || HoldsFocus(Target, PC)))
	{
		bWantsFocus = false;
		return;
	}
	// Focus is taken once; after that only a screen that lost focus altogether takes it back, so
	// a click or a move inside the screen is never undone on the next frame.
	if (bScreenHolds && bFocusGiven)
	{
		bWantsFocus = false;
		return;
	}
	RestoreFocus();
	// Setting the focus can fail or be put off by loading, so the result is checked; if the focus
	// did not land, the next tick tries again.
	if (Target ? Target->HasUserFocus(PC) : HoldsFocus(this, PC))
	{
		bWantsFocus = false;
	}
}

FReply UTalmerScreen::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (FollowExplicitNavigation(InKeyEvent))
	{
		return FReply::Handled();
	}
	return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}

// Moves the focus along links set with the Explicit rule. False in every other case leaves the key
// to the base class and its usual navigation.
bool UTalmerScreen::FollowExplicitNavigation(const FKeyEvent& InKeyEvent)
{
	const EUINavigation Direction = DirectionOfKey(InKeyEvent.GetKey());
	APlayerController* PC = GetOwningPlayer();
	if (Direction == EUINavigation::Invalid || !WidgetTree || !PC)
	{
		return false;
	}
	UWidget* Focused = nullptr;
	WidgetTree->ForEachWidget(
		[&Focused, PC](UWidget* Widget)
		{
			// The widget must hold the focus itself and have navigation data; a focused child is
			// not enough.
			if (!Focused && Widget && Widget->Navigation && Widget->HasUserFocus(PC))
			{
				Focused = Widget;
			}
		});
	if (!Focused)
	{
		return false;
	}
	const FWidgetNavigationData* Data = Focused->Navigation->GetNavigationData(Direction);
	if (!Data || Data->Rule != EUINavigationRule::Explicit)
	{
		return false;
	}
	UWidget* Next = Data->Widget.Get();
	// A link to a hidden or destroyed widget is not followed.
	if (!IsAliveAndVisible(Next))
	{
		return false;
	}
	Next->SetUserFocus(PC);
	return true;
}

bool UTalmerScreen::IsTopOfStack() const
{
	const UTalmerMenuSubsystem* Menu = TalmerWidgetServices::FindMenu(GetOwningPlayer());
	// A screen outside the stack has nothing above it there, so it counts as top and may take the
	// focus.
	if (!TalmerWidgetServices::HoldsScreen(Menu, this))
	{
		return true;
	}
	return TalmerWidgetServices::GetTopScreen(Menu) == this;
}

// False means the stack does not hold this screen, which tells CloseScreen to close it directly.
bool UTalmerScreen::PopFromStack()
{
	UTalmerMenuSubsystem* Menu = TalmerWidgetServices::FindMenu(GetOwningPlayer());
	if (!TalmerWidgetServices::HoldsScreen(Menu, this))
	{
		return false;
	}
	TalmerWidgetServices::PopScreen(Menu, this);
	return true;
}
