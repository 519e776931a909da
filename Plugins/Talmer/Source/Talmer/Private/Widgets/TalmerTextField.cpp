/*
 * A single-line text input for menus that separates being focused from being edited. The field
 * itself takes menu focus; Enter, the gamepad's bottom face button or a left click calls
 * BeginEditing, which remembers the text and moves focus to the inner Input. Enter in the input
 * commits, Escape or EndEditing(true) brings the remembered text back, and either way
 * StopBeingEdited returns focus to the field. One process-wide weak pointer records the field
 * being edited, so that menu routing can find it through GetEditingField.
 */
#include "Widgets/TalmerTextField.h"

#include "Blueprint/WidgetTree.h"
#include "Components/EditableText.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "InputCoreTypes.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerTexture.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProcessResets.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/SWidget.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// The field most recently begun or seen editing; the menu routing asks it before keys become
	// menu actions.
	TWeakObjectPtr<UTalmerTextField>& ActiveField()
	{
		// Weak, so it never keeps a field alive, and a destroyed field reads as null.
		static TWeakObjectPtr<UTalmerTextField> Field;
		return Field;
	}

	// Left never splits a surrogate pair, so a cut at the limit may keep one unit less.
	FString CutToLength(const FString& Value, int32 MaxLength)
	{
		return Value.Left(FMath::Max(MaxLength, 0));
	}
}

void TalmerProcessResets::ForgetEditingField()
{
	ActiveField().Reset();
}

UTalmerTextField::UTalmerTextField()
	: bPassword(false), MaxLength(32), MinWidth(0.f)
{
}

// The pointer alone is not proof: focus can leave the input without StopBeingEdited, and the
// pointer then still names the field. Hence the second check against real focus.
UTalmerTextField* UTalmerTextField::GetEditingField()
{
	UTalmerTextField* Field = ActiveField().Get();
	return Field && Field->IsEditing() ? Field : nullptr;
}

void UTalmerTextField::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	USizeBox* RootBox = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 0.f, 46.f);
	Tree->RootWidget = RootBox;
	// An overlay draws its children in the order they are added, so Input comes last to lie above
	// the background, outline and bar.
	UOverlay* Stack = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("Stack"));
	RootBox->SetContent(Stack);
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor::White)));
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Outline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, FLinearColor::White)));
	FSlateBrush Bar = TalmerUI::MakeColorBrush(Style->Accent);
	Bar.ImageSize = FVector2D(3.f, 3.f);
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("AccentBar"), Bar), HAlign_Left, VAlign_Fill, FMargin(0.f, 10.f, 0.f, 10.f));
	UEditableText* Text = Tree->ConstructWidget<UEditableText>(UEditableText::StaticClass(), TEXT("Input"));
	TalmerUI::ApplyTextFieldStyle(Text);
	TalmerUI::AddChild(Stack, Text, HAlign_Fill, VAlign_Center, FMargin(16.f, 0.f, 16.f, 0.f));
}

void UTalmerTextField::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(Root, TEXT("Root"));
	FindNamedWidget(Background, TEXT("Background"));
	FindNamedWidget(Outline, TEXT("Outline"));
	FindNamedWidget(AccentBar, TEXT("AccentBar"));
	FindNamedWidget(Input, TEXT("Input"));
	// AddDynamic must not bind the same handler twice, so the flag lets BindWidgets run again
	// without harm.
	if (Input && !bInputBound)
	{
		Input->OnTextCommitted.AddDynamic(this, &UTalmerTextField::HandleCommitted);
		Input->OnTextChanged.AddDynamic(this, &UTalmerTextField::HandleChanged);
		bInputBound = true;
	}
}

void UTalmerTextField::NativeConstruct()
{
	Super::NativeConstruct();
	TalmerUI::SetFocusable(this, true);
	// MinWidth, HintText and bPassword are plain members set before construction, as MakeTextField
	// does; this is where they reach the widgets. A MinWidth of 0 leaves the root box as it was
	// built.
	if (Root && MinWidth > 0.f)
	{
		Root->SetMinDesiredWidth(MinWidth);
	}
	if (Input)
	{
		TalmerUI::ApplyTextFieldStyle(Input);
		Input->SynchronizeProperties();
		Input->SetHintText(HintText);
		Input->SetIsPassword(bPassword);
		// Enter commits without leaving the field, so the player can go on typing.
		Input->SetClearKeyboardFocusOnCommit(false);
		Input->SetVisibility(ESlateVisibility::Visible);
	}
	UpdateVisuals();
}

void UTalmerTextField::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	const bool bEditing = IsEditing();
	HighlightAmount = TalmerUI::Approach(HighlightAmount, (bHovered || bFocused || bEditing) ? 1.f : 0.f, TalmerUI::GetStyle()->HighlightSpeed, InDeltaTime);
	// Catches editing that began without BeginEditing, when focus went straight to the input.
	if (bEditing)
	{
		ActiveField() = this;
	}
	UpdateVisuals();
}

void UTalmerTextField::UpdateVisuals()
{
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	const bool bEditing = IsEditing();
	// Editing shows the full highlight at once, while hover and focus ease in through
	// HighlightAmount.
	const float Amount = FMath::Max(bEditing ? 1.f : 0.f, HighlightAmount);
	if (Background)
	{
		Background->SetColorAndOpacity(FMath::Lerp(Style->Surface, Style->SurfaceHighlight, Amount));
	}
	if (Outline)
	{
		Outline->SetColorAndOpacity(FMath::Lerp(Style->Border, Style->Accent, Amount));
	}
	if (AccentBar)
	{
		// Hover or focus alone brings the bar to 0.6 at most, and to 0.3 halfway through the ease;
		// full strength is kept for editing.
		AccentBar->SetRenderOpacity(bEditing ? 1.f : 0.6f * HighlightAmount);
	}
}

FReply UTalmerTextField::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey Key = InKeyEvent.GetKey();
	// Repeats are ignored because the Enter that commits hands focus back to this field, and
	// holding it down would open editing again. The IsEditing check keeps a key that bubbles up
	// from the input from restarting the edit.
	if ((Key == EKeys::Enter || Key == EKeys::Gamepad_FaceButton_Bottom) && !InKeyEvent.IsRepeat() && !IsEditing())
	{
		PlayMenuSound(ETalmerUISound::Confirm);
		BeginEditing();
		return FReply::Handled();
	}
	return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}

FReply UTalmerTextField::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() == EKeys::LeftMouseButton)
	{
		BeginEditing();
		return FReply::Handled();
	}
	return Super::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
}

void UTalmerTextField::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bHovered = true;
}

void UTalmerTextField::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bHovered = false;
}

FReply UTalmerTextField::NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent)
{
	bFocused = true;
	PlayMenuSound(ETalmerUISound::Hover);
	return Super::NativeOnFocusReceived(InGeometry, InFocusEvent);
}

void UTalmerTextField::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusLost(InFocusEvent);
	bFocused = false;
}

// Takes the text as the point a revert returns to, so each call moves that point. Focus is set
// twice: once for the owning player, then straight through Slate for the keyboard, which needs no
// owning player.
void UTalmerTextField::BeginEditing()
{
	if (!Input)
	{
		return;
	}
	TextBeforeEdit = GetText();
	ActiveField() = this;
	Input->SetUserFocus(GetOwningPlayer());
	if (FSlateApplication::IsInitialized())
	{
		if (TSharedPtr<SWidget> Inner = Input->GetCachedWidget())
		{
			FSlateApplication::Get().SetKeyboardFocus(Inner, EFocusCause::SetDirectly);
		}
	}
}

// The text is restored before focus moves, and the cancel event comes last, so listeners see the
// old text and a field that has let go. Without bRevert the typed text stays and no commit event
// is sent; those come only from Enter.
void UTalmerTextField::EndEditing(bool bRevert)
{
	if (bRevert)
	{
		SetText(TextBeforeEdit);
	}
	StopBeingEdited();
	if (bRevert)
	{
		OnEditingCancelledNative.Broadcast();
	}
}

void UTalmerTextField::StopBeingEdited()
{
	// Another field may have begun editing since; its entry must not be wiped.
	if (ActiveField().Get() == this)
	{
		ActiveField().Reset();
	}
	// Focus returns to the field and not to nothing, so menu navigation goes on from here.
	SetUserFocus(GetOwningPlayer());
}

FString UTalmerTextField::GetText() const
{
	return Input ? Input->GetText().ToString() : FString();
}

void UTalmerTextField::SetText(const FString& Value)
{
	if (Input)
	{
		Input->SetText(FText::FromString(CutToLength(Value, MaxLength)));
	}
}

bool UTalmerTextField::IsEditing() const
{
	// Either kind of focus counts, matching the two ways BeginEditing sets it.
	return Input && (Input->HasKeyboardFocus() || Input->HasAnyUserFocus());
}

void UTalmerTextField::SetPasswordMode(bool bInPassword)
{
	bPassword = bInPassword;
	if (Input)
	{
		Input->SetIsPassword(bInPassword);
	}
}

void UTalmerTextField::HandleChanged(const FText& Text)
{
	if (bApplyingLimit)
	{
		return;
	}
	FString Value = Text.ToString();
	// With a MaxLength of 32, a paste that makes 40 characters is cut to 32. The flag swallows any
	// change event raised by that SetText, so listeners hear once, with the cut text.
	if (Value.Len() > FMath::Max(MaxLength, 0))
	{
		bApplyingLimit = true;
		SetText(Value);
		bApplyingLimit = false;
		Value = GetText();
	}
	OnTextChanged.Broadcast(Value);
	OnTextChangedNative.Broadcast(Value);
}

void UTalmerTextField::HandleCommitted(const FText& Text, ETextCommit::Type Method)
{
	if (Method == ETextCommit::OnEnter)
	{
		PlayMenuSound(ETalmerUISound::Confirm);
		// Editing ends before the broadcasts, so a listener may move focus or open another field
		// without this one taking it back. Moving focus can itself cause a commit by focus loss,
		// which neither branch here handles.
		StopBeingEdited();
		const FString Value = GetText();
		OnCommitted.Broadcast(Value);
		OnCommittedNative.Broadcast(Value);
	}
	else if (Method == ETextCommit::OnCleared)
	{
		// Slate reports Escape as OnCleared; the text goes back to what BeginEditing stored.
		SetText(TextBeforeEdit);
		StopBeingEdited();
	}
}

FEditableTextStyle TalmerUI::MakeTextFieldStyle()
{
	const UTalmerStyle* Style = GetStyle();
	FEditableTextStyle Result;
	Result.Font = GetFont(ETalmerFont::Body);
	Result.ColorAndOpacity = FSlateColor(Style->Text);
	FLinearColor Selection = Style->Accent;
	// Only the local copy is made translucent, so selected text stays readable and the caret below
	// keeps the full accent.
	Selection.A = 0.35f;
	Result.BackgroundImageSelected = MakeColorBrush(Selection);
	Result.CaretImage = MakeColorBrush(Style->Accent);
	return Result;
}

void TalmerUI::ApplyTextFieldStyle(UEditableText* Text)
{
	if (Text)
	{
		Text->SetWidgetStyle(MakeTextFieldStyle());
	}
}

UTalmerTextField* TalmerUI::MakeTextField(UWidgetTree* Tree, FName Name, const FText& HintText, bool bPassword, int32 MaxLength, float MinWidth)
{
	if (!Tree)
	{
		return nullptr;
	}
	UTalmerTextField* Field = Tree->ConstructWidget<UTalmerTextField>(UTalmerTextField::StaticClass(), Name);
	if (Field)
	{
		// Set before the field is constructed on screen, since NativeConstruct reads the hint,
		// password mode and width once. MaxLength is read at each text change.
		Field->HintText = HintText;
		Field->bPassword = bPassword;
		Field->MaxLength = MaxLength;
		Field->MinWidth = MinWidth;
	}
	return Field;
}
