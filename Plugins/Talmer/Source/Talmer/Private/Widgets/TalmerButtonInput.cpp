// The button's input and its animation: confirm keys, the gamepad's face button and the left
// mouse button press and release it, focus and hover raise its highlight, a held confirm fills
// towards a click, and each frame moves the highlight, focus and press amounts towards their
// targets (doing nothing once they arrived).

#include "Widgets/TalmerButton.h"

#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "InputCoreTypes.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/SWidget.h"
#include "Widgets/TalmerUIState.h"

void UTalmerButton::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// Neither hovered, focused nor pressed, with every amount at zero and its label fitted, a button
	// has nothing to do whatever the input device in use: a list of rows at rest asks nothing else.
	if (!bLabelFitDue && !bHovered && !bFocused && !bPressed && HighlightAmount == 0.f && FocusAmount == 0.f && PressAmount == 0.f && HoldElapsed == 0.f &&
		GetIsEnabled() == bLastEnabled)
	{
		return;
	}
	// A label longer than the room the layout leaves the button (a project's news title, a long
	// translation) goes on to a second line and the button grows to hold it, rather than running
	// out of the button. Menu entries set their label smaller instead and tabs size to theirs, so
	// nothing is due for them, nor for a label that wraps already.
	if (bLabelFitDue && (!LabelText || !Root || ButtonStyle == ETalmerButtonStyle::Menu || ButtonStyle == ETalmerButtonStyle::Tab || LabelText->GetAutoWrapText()))
	{
		bLabelFitDue = false;
	}
	if (bLabelFitDue)
	{
		const TSharedPtr<SWidget> Slate = LabelText->GetCachedWidget();
		if (Slate.IsValid() && Slate->WasPaintedLastFrame())
		{
			bLabelFitDue = false;
			if (Slate->GetDesiredSize().X > Slate->GetPaintSpaceGeometry().GetLocalSize().X + 1.f)
			{
				LabelText->SetAutoWrapText(true);
				const float Height = Root->GetHeightOverride();
				Root->ClearHeightOverride();
				Root->SetMinDesiredHeight(Height);
			}
		}
	}
	const bool bEnabled = GetIsEnabled();
	const float HighlightTarget = (bEnabled && TalmerUI::IsHighlighted(bHovered, bFocused)) ? 1.f : 0.f;
	const float FocusTarget = (bEnabled && bFocused && !TalmerUI::IsUsingMouse()) ? 1.f : 0.f;
	const float PressTarget = bPressed ? 1.f : 0.f;
	float NewHighlight = HighlightAmount;
	float NewFocus = FocusAmount;
	float NewPress = PressAmount;
	// A settled button (each amount at its target) has nothing to ease and asks the style nothing:
	// a long list of them costs next to nothing per frame.
	if (HighlightAmount != HighlightTarget || FocusAmount != FocusTarget || PressAmount != PressTarget)
	{
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		const float Speed = Style ? Style->HighlightSpeed : 0.f;
		NewHighlight = TalmerUI::Approach(HighlightAmount, HighlightTarget, Speed, InDeltaTime);
		NewFocus = TalmerUI::Approach(FocusAmount, FocusTarget, Speed, InDeltaTime);
		NewPress = TalmerUI::Approach(PressAmount, PressTarget, 2.f * Speed, InDeltaTime);
	}

	if (bHoldToConfirm)
	{
		const float Before = HoldElapsed;
		HoldElapsed = bPressed ? HoldElapsed + InDeltaTime : 0.f;
		if (HoldElapsed != Before)
		{
			SetHoldFillScale(GetHoldProgress());
		}
		if (bPressed && HoldElapsed >= HoldSeconds)
		{
			bPressed = false;
			HoldElapsed = 0.f;
			SetHoldFillScale(0.f);
			Click();
		}
	}

	if (NewHighlight == HighlightAmount && NewFocus == FocusAmount && NewPress == PressAmount && bEnabled == bLastEnabled)
	{
		return;
	}
	HighlightAmount = NewHighlight;
	FocusAmount = NewFocus;
	PressAmount = NewPress;
	bLastEnabled = bEnabled;
	UpdateVisuals();
}

int32 UTalmerButton::NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
								 int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	bLabelFitDue = true;
	return Super::NativePaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}

bool UTalmerButton::IsConfirmKey(const FKey& Key)
{
	return Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom;
}

void UTalmerButton::Release()
{
	bPressed = false;
	if (!bHoldToConfirm || bLocked)
	{
		Click();
	}
}

FReply UTalmerButton::NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent)
{
	FReply Reply = Super::NativeOnFocusReceived(InGeometry, InFocusEvent);
	if (!bFocused)
	{
		bFocused = true;
		PlayMenuSound(ETalmerUISound::Hover);
		OnFocusedNative.Broadcast(this);
	}
	return Reply;
}

void UTalmerButton::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusLost(InFocusEvent);
	bFocused = false;
	bPressed = false;
}

FReply UTalmerButton::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (!IsConfirmKey(InKeyEvent.GetKey()))
	{
		return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
	}
	// A held key repeats: it neither presses again nor reaches anything behind the button.
	if (!InKeyEvent.IsRepeat() && GetIsEnabled())
	{
		bPressed = true;
	}
	return FReply::Handled();
}

FReply UTalmerButton::NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (!IsConfirmKey(InKeyEvent.GetKey()) || !bPressed)
	{
		return Super::NativeOnKeyUp(InGeometry, InKeyEvent);
	}
	Release();
	return FReply::Handled();
}

FReply UTalmerButton::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !GetIsEnabled())
	{
		return Super::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	}
	bPressed = true;
	FReply Reply = FReply::Handled();
	if (ButtonStyle != ETalmerButtonStyle::Tab && !HasAnyUserFocus())
	{
		Reply.SetUserFocus(TakeWidget(), EFocusCause::Mouse);
	}
	return Reply;
}

FReply UTalmerButton::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bPressed)
	{
		return Super::NativeOnMouseButtonUp(InGeometry, InMouseEvent);
	}
	Release();
	return FReply::Handled();
}

void UTalmerButton::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bHovered = true;
	TalmerUI::SetFocusedWidget(this, true);
	if (GetIsEnabled() && TalmerUI::IsUsingMouse())
	{
		PlayMenuSound(ETalmerUISound::Hover);
	}
}

void UTalmerButton::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bHovered = false;
	// Leaving cancels a press or a hold.
	bPressed = false;
	TalmerUI::SetFocusedWidget(this, false);
}
