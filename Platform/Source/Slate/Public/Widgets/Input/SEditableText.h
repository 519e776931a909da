#pragma once

#include "Fonts/SlateFontInfo.h"
#include "Framework/SlateDelegates.h"
#include "Internationalization/Text.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// One line of text the user types into: caret, selection (Shift with the arrows, Home and End,
// Ctrl+A, dragging), clipboard (Ctrl+C, Ctrl+X, Ctrl+V; a password field refuses to copy or cut
// and shows bullets), a hint shown while empty, and an optional maximum length in UTF-16 units
// that never splits a surrogate pair. OnTextChanged fires only when the text really differs;
// OnTextCommitted says why editing ended: Enter (OnEnter), focus moved by mouse or navigation
// (OnUserMovedFocus), Escape or focus cleared (OnCleared), anything else (Default).
class SEditableText : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SEditableText)
		: _Style(nullptr), _IsReadOnly(false), _IsPassword(false), _MinDesiredWidth(0.f), _MaxLength(0), _ClearKeyboardFocusOnCommit(true),
		  _RevertTextOnEscape(false), _SelectAllTextWhenFocused(false), _Justification(ETextJustify::Left)
	{
	}
	SLATE_STYLE_ARGUMENT(FEditableTextStyle, Style)
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_ATTRIBUTE(FText, HintText)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(bool, IsReadOnly)
	SLATE_ATTRIBUTE(bool, IsPassword)
	SLATE_ATTRIBUTE(float, MinDesiredWidth)
	// 0: unlimited.
	SLATE_ARGUMENT(int32, MaxLength)
	SLATE_ARGUMENT(bool, ClearKeyboardFocusOnCommit)
	SLATE_ARGUMENT(bool, RevertTextOnEscape)
	SLATE_ARGUMENT(bool, SelectAllTextWhenFocused)
	SLATE_ATTRIBUTE(ETextJustify, Justification)
	SLATE_EVENT(FOnTextChanged, OnTextChanged)
	SLATE_EVENT(FOnTextCommitted, OnTextCommitted)
	SLATE_END_ARGS()

	SEditableText();
	void Construct(const FArguments& InArgs);

	FText GetText() const { return FText::FromString(EditString); }
	const FString& GetEditString() const { return EditString; }
	// Replaces the text (OnTextChanged when it differs); the caret goes to the end.
	void SetText(const TAttribute<FText>& InText);
	void SetHintText(const TAttribute<FText>& InHintText) { HintText = InHintText; }
	const FText& GetHintText() const { return HintText.Get(); }
	void SetFont(const TAttribute<FSlateFontInfo>& InFont);
	void SetColorAndOpacity(const TAttribute<FSlateColor>& InColor) { ColorAndOpacity = InColor; }
	void SetIsReadOnly(const TAttribute<bool>& InIsReadOnly) { IsReadOnly = InIsReadOnly; }
	void SetIsPassword(const TAttribute<bool>& InIsPassword);
	bool IsPasswordField() const { return IsPassword.Get(); }
	void SetMaxLength(int32 InMaxLength) { MaxLength = FMath::Max(0, InMaxLength); }
	void SetMinDesiredWidth(const TAttribute<float>& InWidth);
	void SetJustification(const TAttribute<ETextJustify>& InJustification) { Justification = InJustification; }
	void SetClearKeyboardFocusOnCommit(bool bInClear) { bClearKeyboardFocusOnCommit = bInClear; }
	void SetRevertTextOnEscape(bool bInRevert) { bRevertTextOnEscape = bInRevert; }
	void SetSelectAllTextWhenFocused(bool bInSelectAll) { bSelectAllTextWhenFocused = bInSelectAll; }
	void SetOnTextChanged(const FOnTextChanged& InDelegate) { OnTextChanged = InDelegate; }
	void SetOnTextCommitted(const FOnTextCommitted& InDelegate) { OnTextCommitted = InDelegate; }

	// Caret and selection, in UTF-16 units.
	int32 GetCaretPosition() const { return CaretPosition; }
	void SetCaretPosition(int32 InPosition);
	bool AnyTextSelected() const { return SelectionAnchor != CaretPosition; }
	FString GetSelectedText() const;
	void SelectAllText();
	void ClearSelection() { SelectionAnchor = CaretPosition; }
	// Types text at the caret, replacing any selection; cut to fit the maximum length.
	void InsertTextAtCursor(const FString& InText);

	// SWidget
	bool SupportsKeyboardFocus() const override { return true; }
	FReply OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent) override;
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;
	FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override;
	void OnFocusLost(const FFocusEvent& InFocusEvent) override;

protected:
	// SWidget
	void CacheVolatileState() override;
	FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	// Sets the text and tells OnTextChanged when it differs from what was there.
	void SetEditString(const FString& NewString);
	void Commit(ETextCommit::Type CommitType);
	void DeleteSelection();
	void MoveCaret(int32 NewPosition, bool bExtendSelection);
	bool CanEdit() const { return !IsReadOnly.Get(); }
	// What is drawn and measured: the text, or one bullet per character of a password.
	const FString& GetDisplayString() const;
	int32 CaretIndexAtLocalX(float LocalX) const;
	float GetDisplayOffsetOfIndex(int32 Index) const;

	FEditableTextStyle Style;
	TAttribute<FText> Text;
	TAttribute<FText> HintText;
	TAttribute<FSlateFontInfo> Font;
	TAttribute<FSlateColor> ColorAndOpacity;
	TAttribute<bool> IsReadOnly;
	TAttribute<bool> IsPassword;
	TAttribute<float> MinDesiredWidth;
	TAttribute<ETextJustify> Justification;
	FOnTextChanged OnTextChanged;
	FOnTextCommitted OnTextCommitted;

	FString EditString;
	// The text when editing began, for Escape.
	FString OriginalString;
	mutable FString PasswordString;
	int32 CaretPosition = 0;
	int32 SelectionAnchor = 0;
	int32 MaxLength = 0;
	// Horizontal scroll that keeps the caret in view.
	mutable float ScrollX = 0.f;
	double FocusTime = 0.0;
	bool bClearKeyboardFocusOnCommit = true;
	bool bRevertTextOnEscape = false;
	bool bSelectAllTextWhenFocused = false;
	bool bIsDragSelecting = false;
	// Set while focus is given up on the user's commit, so the focus loss does not commit again.
	bool bCommittingFocusLoss = false;
};
