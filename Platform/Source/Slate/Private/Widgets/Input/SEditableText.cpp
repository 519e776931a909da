/*
 * Edits a single line of text held in EditString, with a caret and a selection anchor stored as
 * indices into its UTF-16 units. Key, character, clipboard and mouse input move those two indices
 * or build a new string, and after Construct the string changes through SetEditString, which keeps
 * the indices valid and reports the change. Gaining focus records the text Escape goes back to;
 * Enter or losing focus commits. Painting and hit testing work on a display string, which in
 * password mode has different indices from EditString, so positions are converted in both
 * directions.
 */
#include "Widgets/Input/SEditableText.h"

#include "Application/SlateApplicationBase.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Styling/CoreStyle.h"

namespace
{
	bool IsHighSurrogate(TCHAR C)
	{
		return C >= 0xD800 && C <= 0xDBFF;
	}
	bool IsLowSurrogate(TCHAR C)
	{
		return C >= 0xDC00 && C <= 0xDFFF;
	}

	// Never between the two halves of a surrogate pair.
	int32 SnapToCodePoint(const FString& String, int32 Index)
	{
		// Clamping first lets callers pass stale or out-of-range positions. With one letter
		// followed by a surrogate pair, index 2 falls inside the pair and becomes 1, while 9
		// becomes 3, the end.
		Index = FMath::Clamp(Index, 0, String.Len());
		if (Index > 0 && Index < String.Len() && IsLowSurrogate(String[Index]) && IsHighSurrogate(String[Index - 1]))
		{
			--Index;
		}
		return Index;
	}
	int32 NextCodePoint(const FString& String, int32 Index)
	{
		if (Index >= String.Len())
		{
			return String.Len();
		}
		// A lone surrogate half counts as one step, so malformed text can still be walked. The
		// result is greater than Index until the end is reached, which is what lets the loops
		// built on this function finish.
		return (IsHighSurrogate(String[Index]) && Index + 1 < String.Len() && IsLowSurrogate(String[Index + 1])) ? Index + 2 : Index + 1;
	}
	int32 PreviousCodePoint(const FString& String, int32 Index)
	{
		if (Index <= 0)
		{
			return 0;
		}
		return (Index >= 2 && IsLowSurrogate(String[Index - 1]) && IsHighSurrogate(String[Index - 2])) ? Index - 2 : Index - 1;
	}
	// At most MaxUnits units of Text, cut before a surrogate pair rather than through it.
	FString TruncateToUnits(const FString& Text, int32 MaxUnits)
	{
		if (Text.Len() <= MaxUnits)
		{
			return Text;
		}
		// MaxUnits may be zero or negative when the field is already full, and then nothing is
		// kept. With two letters and a pair cut to 3 units, unit 2 is a high half, so Count drops
		// to 2 and only the letters remain.
		int32 Count = FMath::Max(0, MaxUnits);
		if (Count > 0 && IsHighSurrogate(Text[Count - 1]))
		{
			--Count;
		}
		return Text.Left(Count);
	}
	// Single-line text: line breaks and other control characters become nothing.
	FString StripControlCharacters(const FString& Text)
	{
		FString Result;
		Result.Reserve(Text.Len());
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			// Tabs go as well as line breaks, and no space takes their place: two words separated
			// only by a line break end up joined.
			if (Text[Index] >= 32 && Text[Index] != 127)
			{
				Result.AppendChar(Text[Index]);
			}
		}
		return Result;
	}

	constexpr TCHAR PasswordBullet = 0x2022;
}

SEditableText::SEditableText()
{
	SetCanTick(false);
}

void SEditableText::Construct(const FArguments& InArgs)
{
	// Style has to be set before ColorAndOpacity below, which falls back to the style's colour
	// when the argument is not given.
	Style = InArgs._Style ? *InArgs._Style : FEditableTextStyle();
	Text = InArgs._Text;
	HintText = InArgs._HintText;
	Font = InArgs._Font.IsSet() ? InArgs._Font : TAttribute<FSlateFontInfo>(FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10.f));
	ColorAndOpacity = InArgs._ColorAndOpacity.IsSet() ? InArgs._ColorAndOpacity : TAttribute<FSlateColor>(Style.ColorAndOpacity);
	IsReadOnly = InArgs._IsReadOnly;
	IsPassword = InArgs._IsPassword;
	MinDesiredWidth = InArgs._MinDesiredWidth;
	// Zero means no limit, and negative arguments are folded into it; later checks only test for
	// MaxLength > 0.
	MaxLength = FMath::Max(0, InArgs._MaxLength);
	bClearKeyboardFocusOnCommit = InArgs._ClearKeyboardFocusOnCommit;
	bRevertTextOnEscape = InArgs._RevertTextOnEscape;
	bSelectAllTextWhenFocused = InArgs._SelectAllTextWhenFocused;
	Justification = InArgs._Justification;
	OnTextChanged = InArgs._OnTextChanged;
	OnTextCommitted = InArgs._OnTextCommitted;
	// Assigned directly rather than through SetEditString, so building the widget does not fire
	// OnTextChanged.
	EditString = Text.Get().ToString();
	CaretPosition = SelectionAnchor = EditString.Len();
	// The text follows a bound attribute while nobody edits it, and the size follows the text.
	SetVolatile(true);
}

void SEditableText::CacheVolatileState()
{
	// While the field has focus the bound value is ignored, otherwise it would overwrite what the
	// user is typing.
	if (Text.IsBound() && !HasAnyUserFocus().IsSet())
	{
		const FString& Source = Text.Get().ToString();
		// Compared here as well as in SetEditString because the caret must jump to the end only
		// when the text really changed. The comparison is case sensitive so that a change of case
		// alone is picked up.
		if (!Source.Equals(EditString, ESearchCase::CaseSensitive))
		{
			SetEditString(Source);
			CaretPosition = SelectionAnchor = EditString.Len();
		}
	}
}

void SEditableText::SetText(const TAttribute<FText>& InText)
{
	Text = InText;
	const FString NewString = StripControlCharacters(InText.Get().ToString());
	// The length limit is applied after stripping, so removed characters do not use up any of it.
	SetEditString(MaxLength > 0 ? TruncateToUnits(NewString, MaxLength) : NewString);
	CaretPosition = SelectionAnchor = EditString.Len();
}

void SEditableText::SetFont(const TAttribute<FSlateFontInfo>& InFont)
{
	Font = InFont;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SEditableText::SetIsPassword(const TAttribute<bool>& InIsPassword)
{
	IsPassword = InIsPassword;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SEditableText::SetMinDesiredWidth(const TAttribute<float>& InWidth)
{
	MinDesiredWidth = InWidth;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SEditableText::SetEditString(const FString& NewString)
{
	// Equal text returns before the notification, so an OnTextChanged handler that sets the same
	// text again does not recurse.
	if (NewString.Equals(EditString, ESearchCase::CaseSensitive))
	{
		return;
	}
	EditString = NewString;
	// Both indices are fitted to the new string before the delegate runs, so a handler that reads
	// the selection or edits again finds them in range and not inside a pair.
	CaretPosition = SnapToCodePoint(EditString, CaretPosition);
	SelectionAnchor = SnapToCodePoint(EditString, SelectionAnchor);
	Invalidate(EInvalidateWidgetReason::Layout);
	OnTextChanged.ExecuteIfBound(FText::FromString(EditString));
}

void SEditableText::SetCaretPosition(int32 InPosition)
{
	CaretPosition = SelectionAnchor = SnapToCodePoint(EditString, InPosition);
}

FString SEditableText::GetSelectedText() const
{
	const int32 Start = FMath::Min(CaretPosition, SelectionAnchor);
	const int32 End = FMath::Max(CaretPosition, SelectionAnchor);
	return EditString.Mid(Start, End - Start);
}

void SEditableText::SelectAllText()
{
	SelectionAnchor = 0;
	CaretPosition = EditString.Len();
}

void SEditableText::DeleteSelection()
{
	if (!AnyTextSelected())
	{
		return;
	}
	const int32 Start = FMath::Min(CaretPosition, SelectionAnchor);
	const int32 End = FMath::Max(CaretPosition, SelectionAnchor);
	FString NewString = EditString;
	NewString.RemoveAt(Start, End - Start);
	// The caret moves before the string is replaced, because SetEditString would otherwise only
	// clamp the old positions. Deleting units 1 to 4 of "hello" leaves "ho" with the caret at 1;
	// the old caret of 4 would have ended up at 2.
	CaretPosition = SelectionAnchor = Start;
	SetEditString(NewString);
}

void SEditableText::InsertTextAtCursor(const FString& InText)
{
	if (!CanEdit())
	{
		return;
	}
	FString Insert = StripControlCharacters(InText);
	const int32 Start = FMath::Min(CaretPosition, SelectionAnchor);
	const int32 End = FMath::Max(CaretPosition, SelectionAnchor);
	if (MaxLength > 0)
	{
		// The selected units are about to be replaced, so they count as free room: with a limit of
		// 5, a full field and 2 units selected, 2 units can be inserted.
		Insert = TruncateToUnits(Insert, MaxLength - (EditString.Len() - (End - Start)));
	}
	// An empty insert over a selection still goes on and removes the selection; only when there is
	// nothing to insert and nothing to replace is there no work.
	if (Insert.IsEmpty() && Start == End)
	{
		return;
	}
	FString NewString = EditString.Left(Start) + Insert + EditString.Mid(End);
	// Set ahead of SetEditString so that the change handler already sees the final caret.
	// Replacing units 1 to 3 of "abcd" with "XYZ" gives "aXYZd" and a caret at 4.
	CaretPosition = SelectionAnchor = Start + Insert.Len();
	SetEditString(NewString);
}

void SEditableText::MoveCaret(int32 NewPosition, bool bExtendSelection)
{
	// The anchor stays where it was when extending, so the selection is whatever lies between it
	// and the caret, in either direction.
	CaretPosition = SnapToCodePoint(EditString, NewPosition);
	if (!bExtendSelection)
	{
		SelectionAnchor = CaretPosition;
	}
}

void SEditableText::Commit(ETextCommit::Type CommitType)
{
	OnTextCommitted.ExecuteIfBound(FText::FromString(EditString), CommitType);
}

FReply SEditableText::OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	const TCHAR Character = InCharacterEvent.GetCharacter();
	// Control characters (Backspace, Enter, Tab...) are handled as keys; shortcuts are not text.
	if (Character < 32 || Character == 127 || InCharacterEvent.IsControlDown())
	{
		return FReply::Unhandled();
	}
	// A field that cannot be edited still consumes the character, so it is not offered to other
	// widgets.
	if (!CanEdit())
	{
		return FReply::Handled();
	}
	InsertTextAtCursor(FString::Chr(Character));
	return FReply::Handled();
}

FReply SEditableText::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	const FKey Key = InKeyEvent.GetKey();
	const bool bShift = InKeyEvent.IsShiftDown();
	const bool bControl = InKeyEvent.IsControlDown();

	if (Key == EKeys::Left)
	{
		// Without Shift, an existing selection collapses to its near edge instead of stepping:
		// with anchor 2 and caret 5, Left goes to 2 and Right goes to 5.
		MoveCaret(AnyTextSelected() && !bShift ? FMath::Min(CaretPosition, SelectionAnchor) : PreviousCodePoint(EditString, CaretPosition), bShift);
		return FReply::Handled();
	}
	if (Key == EKeys::Right)
	{
		MoveCaret(AnyTextSelected() && !bShift ? FMath::Max(CaretPosition, SelectionAnchor) : NextCodePoint(EditString, CaretPosition), bShift);
		return FReply::Handled();
	}
	if (Key == EKeys::Home)
	{
		MoveCaret(0, bShift);
		return FReply::Handled();
	}
	if (Key == EKeys::End)
	{
		MoveCaret(EditString.Len(), bShift);
		return FReply::Handled();
	}
	if (Key == EKeys::BackSpace || Key == EKeys::Delete)
	{
		if (CanEdit())
		{
			if (!AnyTextSelected())
			{
				// With nothing selected, the neighbouring code point is selected first, so both
				// keys share DeleteSelection and a surrogate pair goes as a whole. At the edge of
				// the text the anchor equals the caret and nothing is deleted.
				SelectionAnchor = Key == EKeys::BackSpace ? PreviousCodePoint(EditString, CaretPosition) : NextCodePoint(EditString, CaretPosition);
			}
			DeleteSelection();
		}
		return FReply::Handled();
	}
	if (Key == EKeys::Enter)
	{
		Commit(ETextCommit::OnEnter);
		// Taken after the commit, so a later Escape returns to the committed text, including
		// changes the commit handler made to it.
		OriginalString = EditString;
		if (bClearKeyboardFocusOnCommit && HasAnyUserFocus().IsSet())
		{
			// Clearing focus leads to OnFocusLost, which would commit the same edit a second time;
			// this flag tells it not to.
			bCommittingFocusLoss = true;
			return FReply::Handled().ClearUserFocus(EFocusCause::SetDirectly);
		}
		return FReply::Handled();
	}
	if (Key == EKeys::Escape)
	{
		if (bRevertTextOnEscape)
		{
			// Reverting goes through SetEditString, so listeners hear of the restored text before
			// the OnCleared commit.
			SetEditString(OriginalString);
			CaretPosition = SelectionAnchor = EditString.Len();
		}
		// With focus, the commit is left to OnFocusLost, which maps the Cleared cause to
		// OnCleared. Without focus no such call follows, so the commit is made here.
		if (HasAnyUserFocus().IsSet())
		{
			return FReply::Handled().ClearUserFocus(EFocusCause::Cleared);
		}
		Commit(ETextCommit::OnCleared);
		return FReply::Handled();
	}
	if (bControl && Key == EKeys::A)
	{
		SelectAllText();
		return FReply::Handled();
	}
	if (bControl && (Key == EKeys::C || Key == EKeys::X))
	{
		// A password never leaves the field.
		if (!IsPassword.Get() && AnyTextSelected())
		{
			FPlatformApplicationMisc::ClipboardCopy(*GetSelectedText());
			// Cutting from a field that cannot be edited still copies, but leaves the text in
			// place.
			if (Key == EKeys::X && CanEdit())
			{
				DeleteSelection();
			}
		}
		return FReply::Handled();
	}
	if (bControl && Key == EKeys::V)
	{
		FString Pasted;
		FPlatformApplicationMisc::ClipboardPaste(Pasted);
		// The edit check, the stripping of line breaks and the length limit are applied inside
		// InsertTextAtCursor, so the raw clipboard text can be passed on.
		InsertTextAtCursor(Pasted);
		return FReply::Handled();
	}
	// Up, Down and Tab still move focus out of the field.
	return SLeafWidget::OnKeyDown(MyGeometry, InKeyEvent);
}

FReply SEditableText::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	const int32 Index = CaretIndexAtLocalX(MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition()).X);
	// The caret is placed before focus is requested; OnFocusReceived leaves it alone for a mouse
	// cause, unless the field selects its whole text on focus. Shift keeps the anchor and extends
	// the selection to the click.
	MoveCaret(Index, MouseEvent.IsShiftDown());
	bIsDragSelecting = true;
	// Capturing the mouse keeps the drag selection going when the pointer leaves the field;
	// OnMouseMove checks for that capture.
	return FReply::Handled().CaptureMouse(SharedThis(this)).SetUserFocus(SharedThis(this), EFocusCause::Mouse);
}

FReply SEditableText::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (bIsDragSelecting)
	{
		bIsDragSelecting = false;
		return FReply::Handled().ReleaseMouseCapture();
	}
	return FReply::Unhandled();
}

FReply SEditableText::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (bIsDragSelecting && HasMouseCapture())
	{
		MoveCaret(CaretIndexAtLocalX(MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition()).X), true);
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FReply SEditableText::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	SelectAllText();
	return FReply::Handled();
}

FCursorReply SEditableText::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	return FCursorReply::Cursor(EMouseCursor::TextEditBeam);
}

FReply SEditableText::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	OriginalString = EditString;
	// Blinking is measured from this moment, so the caret starts visible on focus.
	FocusTime = FSlateApplicationBase::IsInitialized() ? FSlateApplicationBase::Get().GetCurrentTime() : 0.0;
	if (bSelectAllTextWhenFocused)
	{
		SelectAllText();
	}
	else if (InFocusEvent.GetCause() != EFocusCause::Mouse)
	{
		CaretPosition = SelectionAnchor = EditString.Len();
	}
	return FReply::Handled();
}

void SEditableText::OnFocusLost(const FFocusEvent& InFocusEvent)
{
	// A drag cut short by losing focus must not go on selecting with later mouse moves.
	bIsDragSelecting = false;
	ClearSelection();
	if (bCommittingFocusLoss)
	{
		// Enter already committed this edit.
		bCommittingFocusLoss = false;
		return;
	}
	ETextCommit::Type CommitType = ETextCommit::Default;
	switch (InFocusEvent.GetCause())
	{
		case EFocusCause::Mouse:
		case EFocusCause::Navigation:
			CommitType = ETextCommit::OnUserMovedFocus;
			break;
		case EFocusCause::Cleared:
			CommitType = ETextCommit::OnCleared;
			break;
		default:
			break;
	}
	Commit(CommitType);
}

const FString& SEditableText::GetDisplayString() const
{
	if (!IsPassword.Get())
	{
		return EditString;
	}
	// One bullet per character: the two halves of a surrogate pair make one.
	int32 Characters = 0;
	for (int32 Index = 0; Index < EditString.Len(); Index = NextCodePoint(EditString, Index))
	{
		++Characters;
	}
	// The bullets are all alike, so the cached string is rebuilt only when the count changes, not
	// when characters are replaced.
	if (PasswordString.Len() != Characters)
	{
		PasswordString = FString::ChrN(Characters, PasswordBullet);
	}
	return PasswordString;
}

float SEditableText::GetDisplayOffsetOfIndex(int32 Index) const
{
	const FString& Display = GetDisplayString();
	int32 DisplayIndex = Index;
	if (IsPassword.Get())
	{
		DisplayIndex = 0;
		// Counts the code points that start before Index, since each one is drawn as one bullet.
		// For a letter, a surrogate pair and a letter, text index 3 becomes display index 2.
		for (int32 Unit = 0; Unit < Index && Unit < EditString.Len(); Unit = NextCodePoint(EditString, Unit))
		{
			++DisplayIndex;
		}
	}
	return FSlateApplicationBase::GetFontMeasureService()->Measure(Display, 0, FMath::Clamp(DisplayIndex, 0, Display.Len()), Font.Get()).X;
}

int32 SEditableText::CaretIndexAtLocalX(float LocalX) const
{
	const FString& Display = GetDisplayString();
	const int32 DisplayIndex =
		FSlateApplicationBase::GetFontMeasureService()->FindCharacterIndexAtOffset(Display, Font.Get(), FMath::RoundToInt(LocalX + ScrollX));
	if (!IsPassword.Get())
	{
		return DisplayIndex;
	}
	int32 Unit = 0;
	// The reverse of the count in GetDisplayOffsetOfIndex: for a letter, a pair and a letter,
	// display index 2 steps through units 0 and 1 to land on 3.
	for (int32 Count = 0; Count < DisplayIndex && Unit < EditString.Len(); ++Count)
	{
		Unit = NextCodePoint(EditString, Unit);
	}
	return Unit;
}

FVector2D SEditableText::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const TSharedRef<FSlateFontMeasure> Measure = FSlateApplicationBase::GetFontMeasureService();
	const FSlateFontInfo& CurrentFont = Font.Get();
	const FString& Shown = EditString.IsEmpty() ? HintText.Get().ToString() : GetDisplayString();
	const FVector2D TextSize = Measure->Measure(Shown, CurrentFont);
	const float Height = (float)Measure->GetMaxCharacterHeight(CurrentFont);
	// The caret width is added so the caret still fits after the last character. The height comes
	// from the font and not from the text, so an empty field is as tall as a filled one.
	return FVector2D(FMath::Max(TextSize.X + Style.CaretWidth, MinDesiredWidth.Get()), Height);
}

int32 SEditableText::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
							 int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FSlateFontInfo& CurrentFont = Font.Get();
	const ESlateDrawEffect Effect = GetDrawEffect(bParentEnabled);
	const FLinearColor Color = ColorAndOpacity.Get().GetColor(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint();
	const float Width = AllottedGeometry.GetLocalSize().X;
	const float Height = AllottedGeometry.GetLocalSize().Y;
	const bool bFocused = HasAnyUserFocus().IsSet();

	if (EditString.IsEmpty())
	{
		ScrollX = 0.f;
		const FString& Hint = HintText.Get().ToString();
		if (!Hint.IsEmpty())
		{
			FSlateDrawElement::MakeText(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Hint, CurrentFont, Effect,
										Color * FLinearColor(1.f, 1.f, 1.f, 0.5f));
		}
	}
	else
	{
		// Keep the caret inside the box: scroll just enough when it would leave.
		const float CaretX = GetDisplayOffsetOfIndex(CaretPosition);
		// With a width of 100, a caret width of 2 and the caret at 150, ScrollX becomes 52 and the
		// caret is drawn from 98 to 100. While the caret stays within view the scroll is left as
		// it is, so the text does not shift on each move.
		if (CaretX - ScrollX > Width - Style.CaretWidth)
		{
			ScrollX = CaretX - Width + Style.CaretWidth;
		}
		else if (CaretX < ScrollX)
		{
			ScrollX = CaretX;
		}
		if (AnyTextSelected() && bFocused)
		{
			const float Start = GetDisplayOffsetOfIndex(FMath::Min(CaretPosition, SelectionAnchor)) - ScrollX;
			const float End = GetDisplayOffsetOfIndex(FMath::Max(CaretPosition, SelectionAnchor)) - ScrollX;
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(Start, 0.f), FVector2D(End - Start, Height)),
									   &Style.BackgroundImageSelected, Effect, Style.BackgroundImageSelected.GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
		}
		// The geometry starts ScrollX to the left and is wider by the same amount, so its right
		// edge stays on the edge of the field.
		FSlateDrawElement::MakeText(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D(-ScrollX, 0.f), FVector2D(Width + ScrollX, Height)),
									GetDisplayString(), CurrentFont, Effect, Color);
	}
	if (bFocused)
	{
		// The caret blinks with the application's clock: on for half a second, off for half.
		const double Now = FSlateApplicationBase::IsInitialized() ? FSlateApplicationBase::Get().GetCurrentTime() : 0.0;
		if (FMath::Fmod((float)(Now - FocusTime), 1.f) < 0.5f)
		{
			// An empty field may be showing its hint, but the caret belongs at the start and not
			// after the hint.
			const float CaretX = (EditString.IsEmpty() ? 0.f : GetDisplayOffsetOfIndex(CaretPosition)) - ScrollX;
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(FVector2D(CaretX, 0.f), FVector2D(Style.CaretWidth, Height)),
									   &Style.CaretImage, Effect, Color);
		}
	}
	// Selection, text and caret use three successive layers. The highest is returned even when the
	// caret is in its off phase, so the layer count does not change with the blink.
	return LayerId + 2;
}
