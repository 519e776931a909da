/*
 * Converts between values and the text that config files hold: quoted strings, bracketed lists,
 * Name=Value items and localizable texts. The parsers walk half-open ranges of characters, from a
 * cursor up to but not including an end, and report broken input by returning false or null.
 * SplitList and SplitAssignment both find their cuts through FindEndOfValue, so quotes and nested
 * brackets are treated alike in both. ImportText reads the forms that ExportText writes, and both
 * rely on the same quoting pair. No state is kept between calls.
 */
#include "Misc/ConfigUtilities.h"

#include "Internationalization/TextInspector.h"

namespace
{
	bool IsSpace(TCHAR C)
	{
		return FChar::IsWhitespace(C);
	}

	// Narrows the range in place without copying; a range of nothing but white space ends with
	// Begin equal to End.
	void TrimRange(const TCHAR*& Begin, const TCHAR*& End)
	{
		while (Begin < End && IsSpace(*Begin))
		{
			++Begin;
		}
		while (End > Begin && IsSpace(End[-1]))
		{
			--End;
		}
	}

	// Nesting is bounded so that a hostile "((((((..." cannot grow the bracket stack without end.
	constexpr int32 MaxNesting = 256;
}

FString FConfigValueText::QuoteString(const FString& Text)
{
	FString Result;
	Result.Reserve(Text.Len() + 2);
	Result += TEXT('"');
	for (TCHAR C : Text.View())
	{
		switch (C)
		{
			case TEXT('"'):
				Result += TEXT("\\\"");
				break;
			case TEXT('\\'):
				Result += TEXT("\\\\");
				break;
			case TEXT('\n'):
				Result += TEXT("\\n");
				break;
			case TEXT('\r'):
				Result += TEXT("\\r");
				break;
			default:
				Result += C;
				break;
		}
	}
	Result += TEXT('"');
	return Result;
}

// On success Cursor stands just past the closing quote, so the caller can go on from there or
// check that nothing follows. On failure neither Cursor nor OutText has changed.
bool FConfigValueText::ParseQuotedString(const TCHAR*& Cursor, const TCHAR* End, FString& OutText)
{
	if (!Cursor || Cursor >= End || *Cursor != TEXT('"'))
	{
		return false;
	}
	std::u16string Result;
	const TCHAR* P = Cursor + 1;
	while (P < End)
	{
		const TCHAR C = *P;
		if (C == TEXT('"'))
		{
			OutText = FString(std::move(Result));
			Cursor = P + 1;
			return true;
		}
		// A backslash as the very last character has no partner to read; it is taken as plain text
		// and the string then fails as unclosed.
		if (C == TEXT('\\') && P + 1 < End)
		{
			const TCHAR Next = P[1];
			switch (Next)
			{
				case TEXT('"'):
					Result += TEXT('"');
					break;
				case TEXT('\\'):
					Result += TEXT('\\');
					break;
				case TEXT('n'):
					Result += TEXT('\n');
					break;
				case TEXT('r'):
					Result += TEXT('\r');
					break;
				case TEXT('t'):
					Result += TEXT('\t');
					break;
				// An unknown escape keeps its backslash, so "C:\Maps" reads as written, while \n,
				// \r and \t in such a path would still be converted.
				default:
					Result += TEXT('\\');
					Result += Next;
					break;
			}
			P += 2;
			continue;
		}
		Result += C;
		++P;
	}
	return false;
}

bool FConfigValueText::ParseQuotedString(const FString& Text, FString& OutText)
{
	const TCHAR* Begin = *Text;
	const TCHAR* End = Begin + Text.Len();
	TrimRange(Begin, End);
	const TCHAR* Cursor = Begin;
	FString Parsed;
	// Parsed is a separate string so that text after the closing quote fails the call without
	// having altered OutText.
	if (!ParseQuotedString(Cursor, End, Parsed) || Cursor != End)
	{
		return false;
	}
	OutText = std::move(Parsed);
	return true;
}

// Finds where a value ends outside quotes and brackets: at a comma, at an equals sign if asked, at
// a closing round bracket it did not open, or at End. In (X=1,Y=2),Z it passes the first comma at
// depth 1 and stops at the second. An unclosed quote, mismatched brackets or too deep nesting give
// null.
const TCHAR* FConfigValueText::FindEndOfValue(const TCHAR* Cursor, const TCHAR* End, bool bStopAtEquals)
{
	if (!Cursor)
	{
		return nullptr;
	}
	TCHAR Stack[MaxNesting];
	int32 Depth = 0;
	const TCHAR* P = Cursor;
	while (P < End)
	{
		const TCHAR C = *P;
		if (C == TEXT('"'))
		{
			++P;
			while (P < End && *P != TEXT('"'))
			{
				// A backslash and the character after it are skipped together, so an escaped quote
				// does not close the string.
				P += (*P == TEXT('\\') && P + 1 < End) ? 2 : 1;
			}
			if (P >= End)
			{
				return nullptr;
			}
			++P;
			continue;
		}
		if (C == TEXT('(') || C == TEXT('['))
		{
			if (Depth >= MaxNesting)
			{
				return nullptr;
			}
			// The stack holds the closer each open bracket waits for, so a text such as ([)] fails
			// at the first wrong one.
			Stack[Depth++] = C == TEXT('(') ? TEXT(')') : TEXT(']');
		}
		else if (C == TEXT(')') || C == TEXT(']'))
		{
			if (Depth == 0)
			{
				// A round bracket closing at depth 0 can belong to a list around this value, so it
				// ends the value; a square one is an error.
				return C == TEXT(')') ? P : nullptr;
			}
			if (Stack[Depth - 1] != C)
			{
				return nullptr;
			}
			--Depth;
		}
		else if (Depth == 0 && (C == TEXT(',') || (bStopAtEquals && C == TEXT('='))))
		{
			return P;
		}
		++P;
	}
	return Depth == 0 ? End : nullptr;
}

bool FConfigValueText::SplitList(const FString& Text, TArray<FString>& OutItems)
{
	const TCHAR* Begin = *Text;
	const TCHAR* End = Begin + Text.Len();
	TrimRange(Begin, End);
	if (End - Begin < 2 || *Begin != TEXT('(') || End[-1] != TEXT(')'))
	{
		return false;
	}
	TArray<FString> Items;
	const TCHAR* Cursor = Begin + 1;
	const TCHAR* InnerEnd = End - 1;
	// Probe is trimmed in place of Cursor only to see whether anything is inside; () and ( ) both
	// succeed with an empty list.
	const TCHAR* Probe = Cursor;
	TrimRange(Probe, InnerEnd);
	if (Probe == InnerEnd)
	{
		OutItems.Reset();
		return true;
	}
	while (true)
	{
		const TCHAR* ItemEnd = FindEndOfValue(Cursor, InnerEnd);
		// Stopping at anything but a comma before the end means a stray bracket, as in (a)b), so
		// the list is refused and OutItems keeps its old contents.
		if (!ItemEnd || (ItemEnd < InnerEnd && *ItemEnd != TEXT(',')))
		{
			return false;
		}
		const TCHAR* ItemBegin = Cursor;
		const TCHAR* ItemStop = ItemEnd;
		TrimRange(ItemBegin, ItemStop);
		Items.Add(FString((int32)(ItemStop - ItemBegin), ItemBegin));
		if (ItemEnd >= InnerEnd)
		{
			break;
		}
		Cursor = ItemEnd + 1;
	}
	// A trailing comma, as hand-written lists often have, adds no empty item.
	if (Items.Num() > 1 && Items.Last().IsEmpty())
	{
		Items.Pop();
	}
	OutItems = std::move(Items);
	return true;
}

// Cuts at the first equals sign outside quotes and brackets: Pos=(X=1,Y=2) gives Pos and
// (X=1,Y=2), and A=b=c gives A and b=c. A comma before that sign makes it fail. The name may come
// out empty, as with =x, so callers that need one must check.
bool FConfigValueText::SplitAssignment(const FString& Item, FString& OutName, FString& OutValue)
{
	const TCHAR* Begin = *Item;
	const TCHAR* End = Begin + Item.Len();
	const TCHAR* Equals = FindEndOfValue(Begin, End, true);
	if (!Equals || Equals >= End || *Equals != TEXT('='))
	{
		return false;
	}
	const TCHAR* NameBegin = Begin;
	const TCHAR* NameEnd = Equals;
	TrimRange(NameBegin, NameEnd);
	const TCHAR* ValueBegin = Equals + 1;
	const TCHAR* ValueEnd = End;
	TrimRange(ValueBegin, ValueEnd);
	OutName = FString((int32)(NameEnd - NameBegin), NameBegin);
	OutValue = FString((int32)(ValueEnd - ValueBegin), ValueBegin);
	return true;
}

bool FConfigValueText::NeedsIniQuoting(const FString& Value)
{
	if (Value.IsEmpty())
	{
		return false;
	}
	// Written bare, outer spaces would be trimmed by the ini parser and a leading quote could be
	// taken as quoting. Quotes and backslashes further in need nothing, since bare values are not
	// unescaped.
	if (IsSpace(Value[0]) || IsSpace(Value[Value.Len() - 1]) || Value[0] == TEXT('"'))
	{
		return true;
	}
	for (TCHAR C : Value.View())
	{
		if (C == TEXT('\n') || C == TEXT('\r'))
		{
			return true;
		}
	}
	return false;
}

FString FConfigValueText::ToIniValue(const FString& Value)
{
	return NeedsIniQuoting(Value) ? QuoteString(Value) : Value;
}

namespace
{
	// Reads MACRO ( "a" , "b" ... ) with exactly ArgCount quoted arguments; Cursor must point at
	// the opening bracket (after optional spaces). True only when nothing but spaces follows.
	bool ReadMacroArguments(const TCHAR* Cursor, const TCHAR* End, int32 ArgCount, FString* OutArgs)
	{
		auto SkipSpaces = [&]()
		{
			while (Cursor < End && IsSpace(*Cursor))
			{
				++Cursor;
			}
		};
		SkipSpaces();
		if (Cursor >= End || *Cursor != TEXT('('))
		{
			return false;
		}
		++Cursor;
		for (int32 Index = 0; Index < ArgCount; ++Index)
		{
			SkipSpaces();
			// A failure midway leaves the earlier arguments filled in, so OutArgs may be used only
			// when the result is true.
			if (!FConfigValueText::ParseQuotedString(Cursor, End, OutArgs[Index]))
			{
				return false;
			}
			SkipSpaces();
			const TCHAR Expected = Index + 1 < ArgCount ? TEXT(',') : TEXT(')');
			if (Cursor >= End || *Cursor != Expected)
			{
				return false;
			}
			++Cursor;
		}
		SkipSpaces();
		return Cursor == End;
	}

	bool StartsWithMacro(const TCHAR* Begin, const TCHAR* End, const TCHAR* Macro, const TCHAR*& OutAfter)
	{
		const TCHAR* P = Begin;
		for (const TCHAR* M = Macro; *M; ++M, ++P)
		{
			if (P >= End || *P != *M)
			{
				return false;
			}
		}
		// "NSLOCTEXTISH" is a bare word, not the macro.
		const TCHAR* Probe = P;
		while (Probe < End && IsSpace(*Probe))
		{
			++Probe;
		}
		if (Probe >= End || *Probe != TEXT('('))
		{
			return false;
		}
		// Points just past the name, before any spaces and the bracket, which ReadMacroArguments
		// reads itself.
		OutAfter = P;
		return true;
	}
}

bool FConfigValueText::ImportText(const FString& Value, FText& OutText)
{
	const TCHAR* Begin = *Value;
	const TCHAR* End = Begin + Value.Len();
	TrimRange(Begin, End);

	const TCHAR* After = nullptr;
	FString Args[3];
	if (StartsWithMacro(Begin, End, TEXT("NSLOCTEXT"), After))
	{
		// Once the name and its bracket are seen, bad arguments fail the import instead of falling
		// back to plain text. Without a bracket, the same word is ordinary text.
		if (!ReadMacroArguments(After, End, 3, Args))
		{
			return false;
		}
		OutText = FText::AsLocalizable_Advanced(Args[0], Args[1], Args[2]);
		return true;
	}
	if (StartsWithMacro(Begin, End, TEXT("LOCTEXT"), After))
	{
		if (!ReadMacroArguments(After, End, 2, Args))
		{
			return false;
		}
		OutText = FText::AsLocalizable_Advanced(FString(), Args[0], Args[1]);
		return true;
	}
	if (StartsWithMacro(Begin, End, TEXT("INVTEXT"), After))
	{
		if (!ReadMacroArguments(After, End, 1, Args))
		{
			return false;
		}
		OutText = FText::AsCultureInvariant(Args[0]);
		return true;
	}
	if (StartsWithMacro(Begin, End, TEXT("LOCTABLE"), After))
	{
		if (!ReadMacroArguments(After, End, 2, Args))
		{
			return false;
		}
		OutText = FText::FromStringTable(FName(Args[0]), Args[1]);
		return true;
	}
	if (Begin < End && *Begin == TEXT('"'))
	{
		const TCHAR* Cursor = Begin;
		if (!ParseQuotedString(Cursor, End, Args[0]) || Cursor != End)
		{
			return false;
		}
		OutText = FText::FromString(Args[0]);
		return true;
	}
	// Bare text is taken trimmed but otherwise as written, with no escapes decoded; an empty value
	// succeeds as an empty text.
	OutText = FText::FromString(FString((int32)(End - Begin), Begin));
	return true;
}

FString FConfigValueText::ExportText(const FText& Text)
{
	switch (FTextInspector::GetSourceKind(Text))
	{
		case ETextSourceKind::Localized:
			return FString(TEXT("NSLOCTEXT(")) + QuoteString(FTextInspector::GetNamespace(Text).Get(FString())) + TEXT(", ") + QuoteString(FTextInspector::GetKey(Text).Get(FString())) + TEXT(", ") + QuoteString(FTextInspector::GetSourceString(Text)) + TEXT(")");
		case ETextSourceKind::StringTable:
		{
			FName TableId;
			FString Key;
			if (FTextInspector::GetTableIdAndKey(Text, TableId, Key))
			{
				return FString(TEXT("LOCTABLE(")) + QuoteString(TableId.ToString()) + TEXT(", ") + QuoteString(Key) + TEXT(")");
			}
			// Without a table id and key no reference can be written, so only the current string
			// is kept.
			return QuoteString(Text.ToString());
		}
		case ETextSourceKind::String:
			// The invariant flag needs its own form, or ImportText would bring the text back as an
			// ordinary string.
			return Text.IsCultureInvariant() ? FString(TEXT("INVTEXT(")) + QuoteString(Text.ToString()) + TEXT(")") : QuoteString(Text.ToString());
		default:
			return QuoteString(Text.ToString());
	}
}
