// The pressable card shared by the server browser's rows and the save screen's cards: its frame,
// the highlight that eases towards hover or focus and is drawn only when it moved, and the press
// by pointer or confirm key.
#include "Widgets/TalmerPressableCard.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "InputCoreTypes.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Blends each channel in a straight line, alpha included: from 0.2 to 0.6 at Alpha 0.25 gives
	// 0.3.
	FLinearColor Mix(const FLinearColor& A, const FLinearColor& B, float Alpha)
	{
		return FLinearColor(A.R + (B.R - A.R) * Alpha, A.G + (B.G - A.G) * Alpha, A.B + (B.B - A.B) * Alpha, A.A + (B.A - A.A) * Alpha);
	}
}

// Makes the frame as the tree's root and returns the overlay, so that the caller can lay its
// content over background and outline. Returns null when there is no root to build on, which the
// caller has to check.
UOverlay* UTalmerPressableCard::BuildCardFrame(UWidgetTree* Tree, float Height)
{
	USizeBox* Root = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 0.f, Height);
	if (!Root)
	{
		return nullptr;
	}
	Tree->RootWidget = Root;
	UOverlay* Stack = TalmerUI::Construct<UOverlay>(Tree, TEXT("Stack"));
	TalmerUI::AddChild(Root, Stack);
	// The brushes are white because the image's colour multiplies them: ApplyHighlight's colours
	// then show unchanged.
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor::White)));
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Outline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, FLinearColor::White)));
	return Stack;
}

void UTalmerPressableCard::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(Background, TEXT("Background"));
	FindNamedWidget(Outline, TEXT("Outline"));
}

void UTalmerPressableCard::ApplyHighlight(const UTalmerStyleLook& Style)
{
	if (Background)
	{
		Background->SetColorAndOpacity(Mix(Style.Surface, Style.SurfaceHighlight, HighlightAmount));
	}
	if (Outline)
	{
		// At rest the border is faded by RestingOutlineOpacity: a border alpha of 0.8 with a
		// factor of 0.5 gives 0.4. At full highlight the accent colour has replaced it.
		Outline->SetColorAndOpacity(Mix(Style.Border.CopyWithNewOpacity(Style.Border.A * RestingOutlineOpacity), Style.Accent, HighlightAmount));
	}
}

void UTalmerPressableCard::UpdateHighlight(bool bForce)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style)
	{
		return;
	}
	const int32 StyleVersion = TalmerUI::GetStyleVersion();
	// The exact float comparison works because AppliedAmount is a plain copy of HighlightAmount.
	// The style's version is compared as well, so a restyled card is redrawn while its highlight
	// rests.
	if (!bForce && HighlightAmount == AppliedAmount && Style == AppliedStyle && StyleVersion == AppliedStyleVersion)
	{
		return;
	}
	AppliedAmount = HighlightAmount;
	AppliedStyle = Style;
	AppliedStyleVersion = StyleVersion;
	ApplyHighlight(*Style);
}

void UTalmerPressableCard::NativeConstruct()
{
	Super::NativeConstruct();
	TalmerUI::SetFocusable(this, true);
	// Forced, because the images may not carry the colours yet although the remembered values
	// already match.
	UpdateHighlight(true);
}

void UTalmerPressableCard::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const float Target = TalmerUI::IsHighlighted(bHovered, bFocused) ? 1.f : 0.f;
	// Without a style the amount still moves at a default speed, but UpdateHighlight draws
	// nothing.
	HighlightAmount = TalmerUI::Approach(HighlightAmount, Target, Style ? Style->HighlightSpeed : 14.f, InDeltaTime);
	UpdateHighlight(false);
}

bool UTalmerPressableCard::IsConfirmKey(const FKey& Key)
{
	return Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom;
}

void UTalmerPressableCard::Release()
{
	// Cleared before the handler runs, so the handler finds the card released and the same press
	// cannot activate it twice.
	bPressed = false;
	HandleActivated();
}

FReply UTalmerPressableCard::NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusReceived(InGeometry, InFocusEvent);
	bFocused = true;
	PlayMenuSound(ETalmerUISound::Hover);
	HandleCardFocused();
	return FReply::Handled();
}

void UTalmerPressableCard::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusLost(InFocusEvent);
	bFocused = false;
	// The release would go to whatever took the focus.
	bPressed = false;
}

// With bActivateOnKeyRelease the key press only arms the card and NativeOnKeyUp activates it.
// Otherwise the first press activates it at once, and repeats go to the base class.
FReply UTalmerPressableCard::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (!IsConfirmKey(InKeyEvent.GetKey()) || (!bActivateOnKeyRelease && InKeyEvent.IsRepeat()))
	{
		return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
	}
	if (bActivateOnKeyRelease)
	{
		// A repeat means the key was held: releasing it then does not activate.
		bPressed = !InKeyEvent.IsRepeat();
	}
	else
	{
		HandleActivated();
	}
	return FReply::Handled();
}

FReply UTalmerPressableCard::NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// A release counts only when its press was seen here. A key that went down before the card had
	// the focus does nothing on its way up.
	if (!bActivateOnKeyRelease || !IsConfirmKey(InKeyEvent.GetKey()) || !bPressed)
	{
		return Super::NativeOnKeyUp(InGeometry, InKeyEvent);
	}
	Release();
	return FReply::Handled();
}

FReply UTalmerPressableCard::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return Super::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	}
	bPressed = true;
	FReply Reply = FReply::Handled();
	// Focus is requested only when the card has none; receiving it plays the hover sound.
	if (!HasAnyUserFocus())
	{
		Reply.SetUserFocus(TakeWidget(), EFocusCause::Mouse);
	}
	return Reply;
}

FReply UTalmerPressableCard::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// The press must have begun on this card, and NativeOnMouseLeave drops it when the pointer
	// moves off.
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bPressed)
	{
		return Super::NativeOnMouseButtonUp(InGeometry, InMouseEvent);
	}
	Release();
	return FReply::Handled();
}

void UTalmerPressableCard::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bHovered = true;
	TalmerUI::SetFocusedWidget(this, true);
	// A pointer that enters while another input device is in use makes no sound.
	if (TalmerUI::IsUsingMouse())
	{
		PlayMenuSound(ETalmerUISound::Hover);
	}
}

void UTalmerPressableCard::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bHovered = false;
	// Pressing, dragging off and letting go elsewhere cancels the click.
	bPressed = false;
	TalmerUI::SetFocusedWidget(this, false);
}
