#include "Components/EditableText.h"

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Input/SEditableText.h"

UEditableText::UEditableText()
{
	// Editing a text is the point of it.
	Visibility = ESlateVisibility::Visible;
}

FText UEditableText::GetText() const
{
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
		MyEditableText->SetFont(WidgetStyle.Font);
		MyEditableText->SetColorAndOpacity(WidgetStyle.ColorAndOpacity);
	}
}

TSharedRef<SWidget> UEditableText::RebuildWidget()
{
	// The brushes of the style are taken at construction; font and colour are pushed later too.
	MyEditableText = SNew(SEditableText)
						 .Style(&WidgetStyle)
						 .OnTextChanged_Lambda([this](const FText& InText) { HandleOnTextChanged(InText); })
						 .OnTextCommitted_Lambda([this](const FText& InText, ETextCommit::Type Method) { HandleOnTextCommitted(InText, Method); });
	return MyEditableText.ToSharedRef();
}

void UEditableText::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MyEditableText)
	{
		return;
	}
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
	// The typed text stays with this widget when the Slate widget goes.
	if (MyEditableText)
	{
		Text = MyEditableText->GetText();
	}
	MyEditableText.Reset();
}

void UEditableText::HandleOnTextChanged(const FText& InText)
{
	if (InText.ToString().Equals(Text.ToString(), ESearchCase::CaseSensitive))
	{
		return;
	}
	Text = InText;
	OnTextChanged.Broadcast(InText);
}

void UEditableText::HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	Text = InText;
	OnTextCommitted.Broadcast(InText, CommitMethod);
}
