/*
 * Draws one key slot of a binding row and turns clicks, confirm keys and clear keys into requests
 * for its owner. The slot changes no binding itself: BeginRebind and ClearSlot only fire
 * delegates, and the results come back through SetKey and SetListening. Those two pick which parts
 * show, by way of ApplyListening, while the tick eases HighlightAmount and UpdateLook turns it
 * into colours. Input works in two halves: a press sets bPressed and the matching release acts on
 * it, so a press that loses focus or the pointer on the way does nothing.
 */
#include "Settings/KeyBinding/TalmerKeySlot.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenu.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Blends all four channels, alpha included, without clamping T: 0 gives A, 1 gives B, and 0.25
	// between 0.2 and 0.6 gives 0.3. UpdateLook passes the highlight amount, so T has to stay
	// within 0 to 1 to avoid colours beyond the two ends.
	FLinearColor Lerp(const FLinearColor& A, const FLinearColor& B, float T)
	{
		return A + (B - A) * T;
	}

	// The key-down and key-up handlers both ask here, because the down arms the slot and the up
	// fires it; a key known to only one of them would never start a rebind.
	bool IsConfirmKey(const FKey& Key)
	{
		return Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom;
	}
}

UTalmerKeySlot::UTalmerKeySlot()
	: BindingSlot(ETalmerBindingSlot::Primary)
{
}

void UTalmerKeySlot::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	USizeBox* Root = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 136.f, 42.f);
	// Without a style there are no colours to build with, so the tree gets no root from here.
	if (!Root || !Style)
	{
		return;
	}
	Tree->RootWidget = Root;
	UOverlay* Stack = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("Stack"));
	TalmerUI::AddChild(Root, Stack);
	// An overlay paints its children in the order they are added, so the background must come
	// first, then the outline, then the key row and the listening dots. Both brushes are white
	// because UpdateLook tints them, and a tint multiplies the brush colour.
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor::White)));
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Outline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, FLinearColor::White)));
	UHorizontalBox* KeyRow = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("KeyRow"));
	TalmerUI::AddChild(Stack, KeyRow, HAlign_Center, VAlign_Center);
	UTextBlock* Modifiers = TalmerUI::MakeText(Tree, TEXT("ModifierText"), FText::GetEmpty(), ETalmerFont::Small, Style->TextMuted, ETextJustify::Left);
	if (Modifiers)
	{
		// Collapsed rather than hidden, so that a key without modifiers is centred with no gap to
		// its left.
		Modifiers->SetVisibility(ESlateVisibility::Collapsed);
	}
	TalmerUI::AddChild(KeyRow, Modifiers, HAlign_Left, VAlign_Center, FMargin(0.f, 0.f, 6.f, 0.f));
	UTalmerKeyIcon* Icon = Tree->ConstructWidget<UTalmerKeyIcon>(UTalmerKeyIcon::StaticClass(), TEXT("KeyIcon"));
	if (Icon)
	{
		Icon->IconHeight = 30.f;
	}
	TalmerUI::AddChild(KeyRow, Icon, HAlign_Center, VAlign_Center);
	TalmerUI::AddChild(Stack, TalmerUI::MakeText(Tree, TEXT("ListeningText"), FText::FromString(TEXT("\u2022 \u2022 \u2022")), ETalmerFont::Body, Style->Accent, ETextJustify::Center),
					   HAlign_Center, VAlign_Center);
}

// The names must match those given in BuildDefaultTree. The methods that use these widgets test
// them for null, so a tree lacking one still works without that part.
void UTalmerKeySlot::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(Background, TEXT("Background"));
	FindNamedWidget(Outline, TEXT("Outline"));
	FindNamedWidget(KeyIcon, TEXT("KeyIcon"));
	FindNamedWidget(ListeningText, TEXT("ListeningText"));
	FindNamedWidget(ModifierText, TEXT("ModifierText"));
}

void UTalmerKeySlot::NativeConstruct()
{
	Super::NativeConstruct();
	TalmerUI::SetFocusable(this, true);
	// SetKey and SetListening may have run before the widgets were on screen, so visibility and
	// colours are brought in line with the stored state once more.
	ApplyListening();
	UpdateLook();
}

void UTalmerKeySlot::SetKey(FKey Key, uint8 Modifiers)
{
	if (KeyIcon)
	{
		KeyIcon->SetKey(Key);
	}
	// Modifiers without a valid key are not shown, or an empty slot would read as a modifier plus
	// nothing.
	bShowsModifiers = Modifiers != 0 && Key.IsValid();
	if (ModifierText)
	{
		ModifierText->SetText(bShowsModifiers ? FText::Format(FText::FromString(TEXT("{0} +")), TalmerInput::GetModifiersText(Modifiers)) : FText::GetEmpty());
	}
	// Visibility is left to ApplyListening, so a key set during a capture stays hidden behind the
	// dots until listening ends.
	ApplyListening();
}

void UTalmerKeySlot::SetListening(bool bInListening)
{
	bListening = bInListening;
	// Restarting the clock makes the pulse begin at its brightest, since the cosine of 0 is 1.
	PulseTime = 0.f;
	ApplyListening();
}

// Key and dots exclude each other, and the modifiers show only beside a visible key. Visible parts
// are HitTestInvisible so that the mouse events reach the slot and not its children.
void UTalmerKeySlot::ApplyListening()
{
	if (KeyIcon)
	{
		KeyIcon->SetVisibility(bListening ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	}
	if (ListeningText)
	{
		ListeningText->SetVisibility(bListening ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
	}
	if (ModifierText)
	{
		ModifierText->SetVisibility(bShowsModifiers && !bListening ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
	}
}

void UTalmerKeySlot::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	PulseTime += InDeltaTime;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const float Speed = Style ? Style->HighlightSpeed : 0.f;
	// Listening counts as lit on its own, so the slot stays marked when hover and focus have gone
	// elsewhere during the capture.
	const bool bLit = TalmerUI::IsHighlighted(bHovered, bFocused) || bListening;
	const float Amount = TalmerUI::Approach(HighlightAmount, bLit ? 1.f : 0.f, Speed, InDeltaTime);
	// A listening slot pulses, so it is drawn every frame.
	if (Amount != HighlightAmount || bListening)
	{
		HighlightAmount = Amount;
		UpdateLook();
	}
}

void UTalmerKeySlot::UpdateLook()
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style)
	{
		return;
	}
	if (Background)
	{
		Background->SetColorAndOpacity(Lerp(Style->Surface, Style->SurfaceHighlight, HighlightAmount));
	}
	if (Outline)
	{
		// The pulse swings between 0.55 - 0.45 = 0.1 and 0.55 + 0.45 = 1, so it never leaves the
		// range Lerp expects. At 6 radians per second one beat takes about 1.05 seconds.
		const float Pulse = bListening ? 0.55f + 0.45f * FMath::Cos(6.f * PulseTime) : 1.f;
		Outline->SetColorAndOpacity(Lerp(Style->Border, Style->Accent, HighlightAmount * Pulse));
	}
}

void UTalmerKeySlot::SetOwnerRow(UTalmerSettingRow* Row)
{
	OwnerRow = Row;
}

UTalmerSettingRow* UTalmerKeySlot::GetOwnerRow() const
{
	return OwnerRow.Get();
}

bool UTalmerKeySlot::IsCaptureRunning() const
{
	const UTalmerMenuSubsystem* Menu = TalmerMenu::GetForPlayerController(GetOwningPlayer());
	return Menu && TalmerMenu::IsCapturingKeys(Menu);
}

void UTalmerKeySlot::BeginRebind()
{
	OnRebindRequested.ExecuteIfBound(this);
}

void UTalmerKeySlot::ClearSlot()
{
	OnClearRequested.ExecuteIfBound(this);
}

FReply UTalmerKeySlot::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey Key = InKeyEvent.GetKey();
	if (IsConfirmKey(Key))
	{
		// The capture starts on the release: a key still held would be its first input.
		if (!InKeyEvent.IsRepeat())
		{
			bPressed = true;
		}
		// Repeats are swallowed as well, but they do not arm the slot: a key held since before the
		// slot got focus must not start a rebind when it is let go.
		return FReply::Handled();
	}
	if (Key == EKeys::Delete || Key == EKeys::BackSpace)
	{
		ClearSlot();
		return FReply::Handled();
	}
	return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}

FReply UTalmerKeySlot::NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// A release without its press here, such as that of a key pressed while another widget had
	// focus, is passed on.
	if (!IsConfirmKey(InKeyEvent.GetKey()) || !bPressed)
	{
		return Super::NativeOnKeyUp(InGeometry, InKeyEvent);
	}
	bPressed = false;
	BeginRebind();
	return FReply::Handled();
}

FReply UTalmerKeySlot::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	bPressed = true;
	if (!bFocused)
	{
		if (APlayerController* PC = GetOwningPlayer())
		{
			SetUserFocus(PC);
		}
	}
	return FReply::Handled();
}

FReply UTalmerKeySlot::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	const bool bWasPressed = bPressed;
	// Cleared before anything else, so a release that is ignored because of a running capture
	// leaves no press behind for the next one.
	bPressed = false;
	// The click that a running capture takes as its key must not start or clear anything.
	if (bWasPressed && !IsCaptureRunning())
	{
		const FKey Button = InMouseEvent.GetEffectingButton();
		if (Button == EKeys::RightMouseButton)
		{
			ClearSlot();
		}
		else if (Button == EKeys::LeftMouseButton)
		{
			BeginRebind();
		}
	}
	return FReply::Handled();
}

void UTalmerKeySlot::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bHovered = true;
	TalmerUI::SetFocusedWidget(this, true);
	// Enter events also come when a widget moves under a resting cursor; the sound is kept for
	// players who are using the mouse.
	if (TalmerUI::IsUsingMouse())
	{
		PlayMenuSound(ETalmerUISound::Hover);
	}
}

void UTalmerKeySlot::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bHovered = false;
	// Dragging off the slot cancels the click, even if the pointer returns before the button is
	// released.
	bPressed = false;
	TalmerUI::SetFocusedWidget(this, false);
}

FReply UTalmerKeySlot::NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent)
{
	FReply Reply = Super::NativeOnFocusReceived(InGeometry, InFocusEvent);
	// Focus can be received again while already held; the flag keeps the sound and OnFocused to
	// one per gain.
	if (!bFocused)
	{
		bFocused = true;
		PlayMenuSound(ETalmerUISound::Hover);
		OnFocused.ExecuteIfBound(this);
	}
	return Reply;
}

void UTalmerKeySlot::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusLost(InFocusEvent);
	bFocused = false;
	bPressed = false;
}
