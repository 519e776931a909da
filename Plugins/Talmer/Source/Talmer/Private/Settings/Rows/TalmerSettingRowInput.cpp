/*
 * Input events become calls to ChangeValue, OpenDropdown or SetSliderFromPointer, which test for
 * themselves whether the setting may change. The handlers also keep three flags: bHovered and
 * bFocused feed the highlight, which NativeTick eases and UpdateLook paints, while bDragging joins
 * a press on the slider to the moves and the release that follow. Events the row has no use for go
 * to the base class.
 */
#include "Settings/Rows/TalmerSettingRow.h"

#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/TextBlock.h"
#include "GameFramework/PlayerController.h"
#include "InputCoreTypes.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

// How a settings row answers the player: keys, the pointer over its arrows, pips and slider, focus,
// and the highlight that follows them.

namespace
{
	// T is not clamped: 0 gives A, 1 gives B, and alpha is blended along with the colors.
	FLinearColor Lerp(const FLinearColor& A, const FLinearColor& B, float T)
	{
		return A + (B - A) * T;
	}

	bool IsConfirmKey(const FKey& Key)
	{
		return Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom;
	}

	bool IsDecreaseKey(const FKey& Key)
	{
		return Key == EKeys::Left || Key == EKeys::Gamepad_DPad_Left || Key == EKeys::Gamepad_LeftStick_Left;
	}

	bool IsIncreaseKey(const FKey& Key)
	{
		return Key == EKeys::Right || Key == EKeys::Gamepad_DPad_Right || Key == EKeys::Gamepad_LeftStick_Right;
	}

	// Whether the pointer is over a part as it was last drawn; a part never drawn is under nothing.
	bool IsOver(const UWidget* Part, const FVector2D& ScreenPosition)
	{
		if (!Part || !Part->IsVisible())
		{
			return false;
		}
		const FGeometry& Geometry = Part->GetCachedGeometry();
		return Geometry.GetLocalSize().X > 0.f && Geometry.IsUnderLocation(ScreenPosition);
	}
}

void UTalmerSettingRow::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	if (RowType == ETalmerSettingType::Header)
	{
		return;
	}
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const float Speed = Style ? Style->HighlightSpeed : 0.f;
	// bFocused covers only the row itself. A key slot or button inside it can hold the focus
	// instead, and the row should light up then too.
	const bool bHoldsFocus = bFocused || HasFocusedDescendants();
	const float Amount = TalmerUI::Approach(HighlightAmount, TalmerUI::IsHighlighted(bHovered, bHoldsFocus) ? 1.f : 0.f, Speed, InDeltaTime);
	// The look is repainted only on frames where the amount moved, so a row at rest costs no
	// widget updates.
	if (Amount != HighlightAmount)
	{
		HighlightAmount = Amount;
		UpdateLook();
	}
}

void UTalmerSettingRow::UpdateLook()
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style || RowType == ETalmerSettingType::Header)
	{
		return;
	}
	const float Amount = HighlightAmount;
	if (Background)
	{
		FLinearColor Color = Lerp(Style->Surface, Style->SurfaceHighlight, Amount);
		// The alpha of Surface is not used: a resting row has 0.42 and moves toward the
		// highlight's own alpha. With a highlight alpha of 0.9 and an amount of 0.5 the result is
		// 0.66.
		Color.A = FMath::Lerp(0.42f, Style->SurfaceHighlight.A, Amount);
		Background->SetColorAndOpacity(Color);
	}
	if (AccentBar)
	{
		AccentBar->SetRenderOpacity(Amount);
	}
	const FLinearColor ArrowColor = Lerp(Style->TextMuted.CopyWithNewOpacity(0.6f), Style->Accent, Amount);
	if (LeftArrow)
	{
		LeftArrow->SetColorAndOpacity(ArrowColor);
	}
	if (RightArrow)
	{
		RightArrow->SetColorAndOpacity(ArrowColor);
	}
}

FReply UTalmerSettingRow::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (!IsValueRow())
	{
		return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
	}
	const FKey Key = InKeyEvent.GetKey();
	if (IsDecreaseKey(Key))
	{
		// The key counts as handled even if ChangeValue refuses the change, so left and right do
		// not move the focus away from a row that cannot be edited. Key repeats are accepted, so
		// holding the key keeps stepping.
		ChangeValue(-1);
		return FReply::Handled();
	}
	if (IsIncreaseKey(Key))
	{
		ChangeValue(1);
		return FReply::Handled();
	}
	// A slider has nothing to confirm: Enter goes on to the screen.
	if (IsConfirmKey(Key) && RowType != ETalmerSettingType::Slider)
	{
		// Repeats are swallowed, not passed on: a held Enter must not flip a toggle back and forth
		// or reach the screen.
		if (!InKeyEvent.IsRepeat())
		{
			if (UsesDropdown())
			{
				OpenDropdown();
			}
			else
			{
				ChangeValue(1);
			}
		}
		return FReply::Handled();
	}
	return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}

FReply UTalmerSettingRow::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return Super::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	}
	if (!IsValueRow())
	{
		// Such a row is not given the focus here, so the click itself has to bring up the
		// description.
		ShowOwnDescription();
		return Super::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	}
	// Focus first and directly, so the row is described before the change it makes.
	if (!HasAnyUserFocus())
	{
		if (APlayerController* PC = GetOwningPlayer())
		{
			SetUserFocus(PC);
		}
	}
	const FVector2D Position = InMouseEvent.GetScreenSpacePosition();
	if (RowType == ETalmerSettingType::Slider)
	{
		if (IsEditable() && (IsOver(SliderTrack, Position) || IsOver(SliderBox, Position)))
		{
			bDragging = true;
			SetSliderFromPointer(InMouseEvent);
			// With the mouse captured, moves and the release still arrive here after the pointer
			// has left the row.
			return FReply::Handled().CaptureMouse(TakeWidget());
		}
		// A press beside the track, or on a slider that cannot be edited, gives the row focus but
		// leaves the value alone.
		return FReply::Handled();
	}
	// Tested before the arrows, so a press anywhere in a toggle's box steps by 1, even over its
	// left arrow.
	if (RowType == ETalmerSettingType::Toggle && IsOver(ChoiceBox, Position))
	{
		ChangeValue(1);
	}
	else if (IsOver(LeftArrow, Position))
	{
		ChangeValue(-1);
	}
	else if (IsOver(ValueText, Position) && UsesDropdown())
	{
		OpenDropdown();
	}
	else if (IsOver(RightArrow, Position) || IsOver(ValueText, Position))
	{
		// The value text gets here only when no list is offered; it then acts like the right
		// arrow.
		ChangeValue(1);
	}
	return FReply::Handled();
}

FReply UTalmerSettingRow::NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (!bDragging)
	{
		return Super::NativeOnMouseMove(InGeometry, InMouseEvent);
	}
	SetSliderFromPointer(InMouseEvent);
	return FReply::Handled();
}

FReply UTalmerSettingRow::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (!bDragging)
	{
		return Super::NativeOnMouseButtonUp(InGeometry, InMouseEvent);
	}
	bDragging = false;
	return FReply::Handled().ReleaseMouseCapture();
}

// Capture can end without a button release, for example when the window loses focus. Without this
// reset the slider would go on following the pointer with no button held.
void UTalmerSettingRow::NativeOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	Super::NativeOnMouseCaptureLost(CaptureLostEvent);
	bDragging = false;
}

void UTalmerSettingRow::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bHovered = true;
	TalmerUI::SetFocusedWidget(this, true);
	// Enter events also come when the list scrolls under a resting pointer, so the sound is kept
	// for a player who is using the mouse.
	if (TalmerUI::IsUsingMouse() && IsValueRow())
	{
		PlayMenuSound(ETalmerUISound::Hover);
	}
}

void UTalmerSettingRow::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bHovered = false;
	TalmerUI::SetFocusedWidget(this, false);
}

FReply UTalmerSettingRow::NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent)
{
	FReply Reply = Super::NativeOnFocusReceived(InGeometry, InFocusEvent);
	// Sound and description come once per stay of the focus; NativeOnFocusLost clears the flag for
	// the next one.
	if (!bFocused)
	{
		bFocused = true;
		PlayMenuSound(ETalmerUISound::Hover);
		ShowOwnDescription();
	}
	return Reply;
}

void UTalmerSettingRow::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusLost(InFocusEvent);
	bFocused = false;
}
