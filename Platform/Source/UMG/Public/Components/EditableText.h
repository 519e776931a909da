#pragma once

#include "Components/Widget.h"
#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Internationalization/Text.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"
#include "EditableText.generated.h"

class SEditableText;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnEditableTextChangedEvent, const FText&, Text);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnEditableTextCommittedEvent, const FText&, Text, ETextCommit::Type, CommitMethod);

// One line of text the player types into. Caret, selection, clipboard and password masking are the
// Slate widget's; this widget keeps the text, tells OnTextChanged only when the text really
// differs from what it holds (so setting the text it already has, or setting it from code,
// raises nothing) and passes every commit on with its kind.
UCLASS()
class UMG_API UEditableText : public UWidget
{
	GENERATED_BODY()

public:
	// The text as typed so far.
	FText GetText() const;
	void SetText(const FText& InText);
	const FText& GetHintText() const { return HintText; }
	void SetHintText(const FText& InHintText);
	bool GetIsPassword() const { return IsPassword; }
	// Shows bullets and refuses to copy or cut.
	void SetIsPassword(bool bInIsPassword);
	bool GetIsReadOnly() const { return IsReadOnly; }
	void SetIsReadOnly(bool bInIsReadOnly);
	void SetJustification(ETextJustify InJustification);
	void SetMinimumDesiredWidth(float InMinDesiredWidth);
	// Off: the text keeps keyboard focus after Enter.
	void SetClearKeyboardFocusOnCommit(bool bInClearKeyboardFocusOnCommit);
	void SetRevertTextOnEscape(bool bInRevertTextOnEscape);
	void SetSelectAllTextWhenFocused(bool bInSelectAllTextWhenFocused);
	const FSlateFontInfo& GetFont() const { return WidgetStyle.Font; }
	void SetFont(const FSlateFontInfo& InFont);
	const FEditableTextStyle& GetWidgetStyle() const { return WidgetStyle; }
	void SetWidgetStyle(const FEditableTextStyle& InStyle);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	FOnEditableTextChangedEvent OnTextChanged;
	FOnEditableTextCommittedEvent OnTextCommitted;

	UPROPERTY(EditAnywhere)
	FText Text;

	UPROPERTY(EditAnywhere)
	FText HintText;

	// Font, text colour, caret and selection brushes.
	FEditableTextStyle WidgetStyle;

	UPROPERTY(EditAnywhere)
	bool IsReadOnly = false;

	UPROPERTY(EditAnywhere)
	bool IsPassword = false;

	UPROPERTY(EditAnywhere)
	float MinimumDesiredWidth = 0.f;

	UPROPERTY(EditAnywhere)
	bool ClearKeyboardFocusOnCommit = true;

	UPROPERTY(EditAnywhere)
	bool RevertTextOnEscape = false;

	UPROPERTY(EditAnywhere)
	bool SelectAllTextWhenFocused = false;

	ETextJustify Justification = ETextJustify::Left;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;

private:
	void HandleOnTextChanged(const FText& InText);
	void HandleOnTextCommitted(const FText& InText, ETextCommit::Type CommitMethod);

	TSharedPtr<SEditableText> MyEditableText;
};
