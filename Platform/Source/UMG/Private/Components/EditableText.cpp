/*
 * Drives a Slate editable text and relays its edits and commits as events. Text mirrors what the
 * Slate widget shows: setters write it first, and the change handler stores typed text before it
 * broadcasts. Settings made without a Slate widget wait for SynchronizeProperties. On release the
 * text is read back and the callbacks are unbound, so a later rebuild starts from what the user
 * typed.
 */
#include "Components/EditableText.h"

#include "UObject/WeakObjectPtr.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Input/SEditableText.h"

FText UEditableText::GetText() const
{
	// While a Slate widget exists its text is the one returned; the stored copy serves before the
	// build and after the release.
	return MyEditableText ? MyEditableText->GetText() : Text;
}

void UEditableText::SetText(const FText& InText)
{
	// Stored first, so the change the Slate widget reports back is no difference.
	Text = InText;
	if (MyEditableText)
	{
		MyEditableText->SetText(Text);
	}
}

void UEditableText::SetHintText(const FText& InHintText)
{
	HintText = InHintText;
	if (MyEditableText)
	{
		MyEditableText->SetHintText(HintText);
	}
}

void UEditableText::SetIsPassword(bool bInIsPassword)
{
	IsPassword = bInIsPassword;
	if (MyEditableText)
	{
		MyEditableText->SetIsPassword(IsPassword);
	}
}

void UEditableText::SetIsReadOnly(bool bInIsReadOnly)
{
	IsReadOnly = bInIsReadOnly;
	if (MyEditableText)
	{
		MyEditableText->SetIsReadOnly(IsReadOnly);
	}
}

void UEditableText::SetJustification(ETextJustify InJustification)
{
	Justification = InJustification;
	if (MyEditableText)
	{
		MyEditableText->SetJustification(Justification);
	}
}

void UEditableText::SetMinimumDesiredWidth(float InMinDesiredWidth)
{
	MinimumDesiredWidth = InMinDesiredWidth;
	if (MyEditableText)
	{
		MyEditableText->SetMinDesiredWidth(MinimumDesiredWidth);
	}
}

void UEditableText::SetClearKeyboardFocusOnCommit(bool bInClearKeyboardFocusOnCommit)
{
	ClearKeyboardFocusOnCommit = bInClearKeyboardFocusOnCommit;
	if (MyEditableText)
	{
		MyEditableText->SetClearKeyboardFocusOnCommit(ClearKeyboardFocusOnCommit);
	}
}

void UEditableText::SetRevertTextOnEscape(bool bInRevertTextOnEscape)
{
	RevertTextOnEscape = bInRevertTextOnEscape;
	if (MyEditableText)
	{
		MyEditableText->SetRevertTextOnEscape(RevertTextOnEscape);
	}
}

void UEditableText::SetSelectAllTextWhenFocused(bool bInSelectAllTextWhenFocused)
{
	SelectAllTextWhenFocused = bInSelectAllTextWhenFocused;
	if (MyEditableText)
	{
		MyEditableText->SetSelectAllTextWhenFocused(SelectAllTextWhenFocused);
	}
}

void UEditableText::SetFont(const FSlateFontInfo& InFont)
{
	WidgetStyle.Font = InFont;
	if (MyEditableText)
	{
		MyEditableText->SetFont(WidgetStyle.Font);
	}
}

void UEditableText::SetWidgetStyle(const FEditableTextStyle& InStyle)
{
	WidgetStyle = InStyle;
	if (MyEditableText)
	{
		// Only font and colour reach a live Slate widget; the rest of the new style takes effect
		// at the next RebuildWidget.
		MyEditableText->SetFont(WidgetStyle.Font);
		MyEditableText->SetColorAndOpacity(WidgetStyle.ColorAndOpacity);
	}
}

TSharedRef<SWidget> UEditableText::RebuildWidget()
{
	// The Slate widget may outlive this object (held by a focus path, say): it calls back weakly.
	const TWeakObjectPtr<UEditableText> WeakThis(this);
	// The brushes of the style are taken at construction; font and colour are pushed later too.
	MyEditableText = SNew(SEditableText)
						 .Style(&WidgetStyle)
						 .OnTextChanged_Lambda(
							 [WeakThis](const FText& InText)
							 {
								 // Get gives null once the owner is destroyed, and the callback
								 // then does nothing.
								 if (UEditableText* Self = WeakThis.Get())
								 {
									 Self->HandleOnTextChanged(InText);
								 }
							 })
						 .OnTextCommitted_Lambda(
							 [WeakThis](const FText& InText, ETextCommit::Type Method)
							 {
								 if (UEditableText* Self = WeakThis.Get())
								 {
									 Self->HandleOnTextCommitted(InText, Method);
								 }
							 });
	return MyEditableText.ToSharedRef();
}

void UEditableText::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MyEditableText)
	{
		return;
	}
	// This does not lose typed text, because HandleOnTextChanged has already copied it into Text.
	MyEditableText->SetText(Text);
	MyEditableText->SetHintText(HintText);
	MyEditableText->SetFont(WidgetStyle.Font);
	MyEditableText->SetColorAndOpacity(WidgetStyle.ColorAndOpacity);
	MyEditableText->SetIsReadOnly(IsReadOnly);
	MyEditableText->SetIsPassword(IsPassword);
	MyEditableText->SetMinDesiredWidth(MinimumDesiredWidth);
	MyEditableText->SetJustification(Justification);
	MyEditableText->SetClearKeyboardFocusOnCommit(ClearKeyboardFocusOnCommit);
	MyEditableText->SetRevertTextOnEscape(RevertTextOnEscape);
	MyEditableText->SetSelectAllTextWhenFocused(SelectAllTextWhenFocused);
}

void UEditableText::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// The typed text stays with this widget when the Slate widget goes, and a Slate widget let go
	// of no longer speaks for it (a commit on its later focus loss, say).
	if (MyEditableText)
	{
		// Read before the pointer is reset, as GetText falls back to the stored Text afterwards.
		Text = MyEditableText->GetText();
		// The weak pointer in the callbacks does not help here: this object is still alive, so a
		// Slate widget held elsewhere could still report to it.
		MyEditableText->SetOnTextChanged(FOnTextChanged());
		MyEditableText->SetOnTextCommitted(FOnTextCommitted());
	}
	MyEditableText.Reset();
}

void UEditableText::HandleOnTextChanged(const FText& InText)
{
	// Filters out the echo of SetText: after SetText with "abc" the reported "abc" equals Text and
	// nothing is sent, while a typed "abcd" differs and is broadcast. Case counts, so "Ok" to "OK"
	// is a change.
	if (InText.ToString().Equals(Text.ToString(), ESearchCase::CaseSensitive))
	{
		return;
	}
	// Stored before the broadcast, so a listener that calls SetText has the last word.
	Text = InText;
	OnTextChanged.Broadcast(InText);
}

void UEditableText::HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	// There is no comparison here, so a commit is broadcast even when the text is unchanged.
	// Storing first lets a listener clear the field with SetText without its value being
	// overwritten afterwards.
	Text = InText;
	OnTextCommitted.Broadcast(InText, CommitMethod);
}
