/*
 * Measures, hit-tests and wraps text without drawing it, on top of the shaping that
 * FSlateFontCache does and remembers. A measuring call turns the font info into a chain, a pixel
 * size and a letter spacing, splits the text at line breaks and has each non-empty line shaped.
 * Widths and caret hits are read from the shaped result, whose CaretPositions hold one x per
 * UTF-16 unit plus one for the end. The missing-character checks need only the chain and shape
 * nothing.
 */
#include "Fonts/FontMeasure.h"

#include "Math/UnrealMathUtility.h"

namespace
{
	// The second half of a UTF-16 pair; callers test for it so that no caret or line cut lands
	// between the halves.
	bool IsLowSurrogate(TCHAR C)
	{
		return C >= 0xDC00 && C <= 0xDFFF;
	}

	// U+2007, the figure space, is left out because it is non-breaking; U+00A0 is not listed for
	// the same reason.
	bool IsBreakingSpace(TCHAR C)
	{
		return C == TEXT(' ') || C == TEXT('\t') || C == 0x3000 || (C >= 0x2000 && C <= 0x200A && C != 0x2007);
	}

	// The end of the line that begins at Start, without its line break. OutNext is where the next
	// line starts, INDEX_NONE when this is the last one.
	int32 FindLineEnd(const TCHAR* Text, int32 Start, int32 End, int32& OutNext)
	{
		int32 I = Start;
		while (I < End && Text[I] != TEXT('\n'))
		{
			++I;
		}
		// A break at the very end still starts another, empty line: for "a\n" OutNext is 2, equal
		// to End.
		OutNext = I < End ? I + 1 : INDEX_NONE;
		// For "ab\r\ncd" the loop stops at 3, the next line starts at 4 and the end returned is 2.
		return (I > Start && Text[I - 1] == TEXT('\r')) ? I - 1 : I;
	}

	struct FResolvedFont
	{
		int32 Chain = INDEX_NONE;
		float PixelSize = 0.f;
		int32 LetterSpacing = 0;
	};

	// A font that resolves to no face leaves Chain at INDEX_NONE, for which ShapeText returns
	// null, so callers must cope with text that has no shape.
	FResolvedFont Resolve(const FSlateFontInfo& Font, float FontScale)
	{
		FResolvedFont Result;
		Result.Chain = FSlateFontCache::Get().ResolveFontChain(Font);
		Result.PixelSize = FMath::Max(Font.GetPixelSize(FontScale), 0.f);
		Result.LetterSpacing = Font.LetterSpacing;
		return Result;
	}

	// Rounded up so that stacked lines sit on whole pixels: ascender 1900 and descender -500 in
	// 2048 units at 16 pixels give 18.75, so 19.
	float LineHeightOf(const FResolvedFont& Font)
	{
		return (float)FMath::CeilToInt(FSlateFontCache::Get().GetLineMetrics(Font.Chain, Font.PixelSize).LineHeight);
	}
}

TSharedRef<FSlateFontMeasure> FSlateFontMeasure::Create()
{
	return MakeShared<FSlateFontMeasure>();
}

FVector2D FSlateFontMeasure::Measure(const FString& Text, const FSlateFontInfo& Font, float FontScale) const
{
	return Measure(Text, 0, Text.Len(), Font, FontScale);
}

// The range is clamped into the text, and an end before the start becomes an empty range. Even an
// empty range counts as one line, so it measures zero wide and one line high.
FVector2D FSlateFontMeasure::Measure(const FString& Text, int32 StartIndex, int32 EndIndex, const FSlateFontInfo& Font, float FontScale) const
{
	const FResolvedFont Resolved = Resolve(Font, FontScale);
	StartIndex = FMath::Clamp(StartIndex, 0, Text.Len());
	EndIndex = FMath::Clamp(EndIndex, StartIndex, Text.Len());
	const TCHAR* Chars = *Text;
	float Width = 0.f;
	int32 NumLines = 0;
	for (int32 LineStart = StartIndex;;)
	{
		int32 Next = EndIndex;
		const int32 LineEnd = FindLineEnd(Chars, LineStart, EndIndex, Next);
		++NumLines;
		if (LineEnd > LineStart)
		{
			if (TSharedPtr<const FShapedGlyphSequence> Shaped =
					FSlateFontCache::Get().ShapeText(Resolved.Chain, Resolved.PixelSize, Resolved.LetterSpacing, Chars + LineStart, LineEnd - LineStart))
			{
				Width = FMath::Max(Width, Shaped->Width);
			}
		}
		if (Next == INDEX_NONE)
		{
			break;
		}
		LineStart = Next;
	}
	return FVector2D(Width, (float)NumLines * LineHeightOf(Resolved));
}

uint16 FSlateFontMeasure::GetMaxCharacterHeight(const FSlateFontInfo& Font, float FontScale) const
{
	return (uint16)LineHeightOf(Resolve(Font, FontScale));
}

int16 FSlateFontMeasure::GetBaseline(const FSlateFontInfo& Font, float FontScale) const
{
	const FResolvedFont Resolved = Resolve(Font, FontScale);
	// The baseline counted from the bottom of the line, hence negative: a descent of 3.9 pixels
	// gives -4.
	return (int16)-FMath::RoundToInt(FSlateFontCache::Get().GetLineMetrics(Resolved.Chain, Resolved.PixelSize).Descent);
}

FFontLineMetrics FSlateFontMeasure::GetLineMetrics(const FSlateFontInfo& Font, float FontScale) const
{
	const FResolvedFont Resolved = Resolve(Font, FontScale);
	return FSlateFontCache::Get().GetLineMetrics(Resolved.Chain, Resolved.PixelSize);
}

// Looks at the first line only and returns the index whose caret is nearest to the offset, from 0
// up to the line's end.
int32 FSlateFontMeasure::FindCharacterIndexAtOffset(const FString& Text, const FSlateFontInfo& Font, int32 HorizontalOffset, float FontScale) const
{
	const FResolvedFont Resolved = Resolve(Font, FontScale);
	int32 Next = 0;
	const int32 LineEnd = FindLineEnd(*Text, 0, Text.Len(), Next);
	if (LineEnd == 0 || HorizontalOffset <= 0)
	{
		return 0;
	}
	TSharedPtr<const FShapedGlyphSequence> Shaped = FSlateFontCache::Get().ShapeText(Resolved.Chain, Resolved.PixelSize, Resolved.LetterSpacing, *Text, LineEnd);
	if (!Shaped)
	{
		return 0;
	}
	int32 Best = 0;
	// Index 0 has its caret at x 0, so its distance is the offset itself. With carets at 0, 10 and
	// 20, offset 14 picks index 1; so does 15, because a tie keeps the earlier index.
	float BestDistance = (float)HorizontalOffset;
	for (int32 I = 1; I <= LineEnd; ++I)
	{
		if (I < LineEnd && IsLowSurrogate(Text[I]))
		{
			continue;
		}
		const float Distance = FMath::Abs(Shaped->CaretPositions[I] - (float)HorizontalOffset);
		if (Distance < BestDistance)
		{
			BestDistance = Distance;
			Best = I;
		}
	}
	return Best;
}

FWrappedText FSlateFontMeasure::WrapText(const FString& Text, const FSlateFontInfo& Font, float WrapWidth, float FontScale) const
{
	FWrappedText Result;
	WrapText(Text, Font, WrapWidth, FontScale, Result);
	return Result;
}

// Result is filled afresh: AddLine only appends lines and widens Size.X, so both must be cleared
// first. Each paragraph is shaped once as a whole, and its wrapped lines are cut out of that shape
// by caret positions rather than shaped again.
void FSlateFontMeasure::WrapText(const FString& Text, const FSlateFontInfo& Font, float WrapWidth, float FontScale, FWrappedText& Result) const
{
	Result.Lines.Reset();
	Result.Size = FVector2D::ZeroVector;
	const FResolvedFont Resolved = Resolve(Font, FontScale);
	Result.LineHeight = LineHeightOf(Resolved);
	const TCHAR* Chars = *Text;
	const int32 Len = Text.Len();

	auto AddLine = [&Result](int32 Start, int32 End, const FShapedGlyphSequence* Shaped, int32 ParagraphStart)
	{
		FWrappedTextLine& Line = Result.Lines.AddDefaulted_GetRef();
		Line.StartIndex = Start;
		Line.EndIndex = End;
		// Start and End index the whole text while carets count from the paragraph's start, hence
		// the subtraction.
		Line.Width = Shaped ? Shaped->CaretPositions[End - ParagraphStart] - Shaped->CaretPositions[Start - ParagraphStart] : 0.f;
		Result.Size.X = FMath::Max(Result.Size.X, Line.Width);
	};
	auto TrimEnd = [Chars](int32 Start, int32 End)
	{
		while (End > Start && IsBreakingSpace(Chars[End - 1]))
		{
			--End;
		}
		return End;
	};

	for (int32 ParagraphStart = 0;;)
	{
		int32 Next = Len;
		const int32 ParagraphEnd = FindLineEnd(Chars, ParagraphStart, Len, Next);
		TSharedPtr<const FShapedGlyphSequence> Shaped;
		if (ParagraphEnd > ParagraphStart)
		{
			Shaped = FSlateFontCache::Get().ShapeText(Resolved.Chain, Resolved.PixelSize, Resolved.LetterSpacing, Chars + ParagraphStart, ParagraphEnd - ParagraphStart);
		}
		const FShapedGlyphSequence* Line = Shaped.Get();
		auto X = [Line, ParagraphStart](int32 Index)
		{ return Line ? Line->CaretPositions[Index - ParagraphStart] : 0.f; };

		// A width of zero or less turns wrapping off. A paragraph that is empty or could not be
		// shaped still adds its line, with width 0, so the line count and height stay right.
		if (!Line || WrapWidth <= 0.f)
		{
			AddLine(ParagraphStart, TrimEnd(ParagraphStart, ParagraphEnd), Line, ParagraphStart);
		}
		else
		{
			int32 LineStart = ParagraphStart;
			while (true)
			{
				int32 LastBreak = INDEX_NONE;
				int32 I = LineStart;
				int32 Overflow = INDEX_NONE;
				while (I < ParagraphEnd)
				{
					const int32 CharEnd = (I + 1 < ParagraphEnd && IsLowSurrogate(Chars[I + 1])) ? I + 2 : I + 1;
					// Trailing spaces are not counted, so they may hang past the wrap width
					// without forcing a break.
					const int32 VisibleEnd = TrimEnd(LineStart, CharEnd);
					if (VisibleEnd > LineStart && X(VisibleEnd) - X(LineStart) > WrapWidth)
					{
						Overflow = I;
						break;
					}
					if (IsBreakingSpace(Chars[I]))
					{
						LastBreak = CharEnd;
					}
					I = CharEnd;
				}
				if (Overflow == INDEX_NONE)
				{
					AddLine(LineStart, TrimEnd(LineStart, ParagraphEnd), Line, ParagraphStart);
					break;
				}
				// Prefers the place after the last space. With 10-pixel characters and a width of
				// 45, "aaa bbb" overflows at index 4, cuts at 4 and adds "aaa" with width 30. The
				// cut always lies past LineStart, which is what ends the loop.
				int32 Cut = LastBreak;
				if (Cut == INDEX_NONE || Cut <= LineStart)
				{
					// A word wider than the line: break inside it, keeping at least one character.
					Cut = Overflow > LineStart ? Overflow : ((Overflow + 1 < ParagraphEnd && IsLowSurrogate(Chars[Overflow + 1])) ? Overflow + 2 : Overflow + 1);
				}
				AddLine(LineStart, TrimEnd(LineStart, Cut), Line, ParagraphStart);
				LineStart = Cut;
				// Spaces at a wrap point belong to neither line; those that open a paragraph are
				// kept.
				while (LineStart < ParagraphEnd && IsBreakingSpace(Chars[LineStart]))
				{
					++LineStart;
				}
				// Nothing but spaces was left, so no empty line is added for them.
				if (LineStart >= ParagraphEnd)
				{
					break;
				}
			}
		}
		if (Next == INDEX_NONE)
		{
			break;
		}
		ParagraphStart = Next;
	}
	Result.Size.Y = (float)Result.Lines.Num() * Result.LineHeight;
}

// Returns true when nothing is missing. OutMissing lists each code point once, however often it
// occurs; with an unresolved chain, every character other than an invisible control is reported.
bool FSlateFontMeasure::FindMissingCharacters(const FString& Text, const FSlateFontInfo& Font, TArray<uint32>& OutMissing) const
{
	OutMissing.Reset();
	const int32 Chain = FSlateFontCache::Get().ResolveFontChain(Font);
	return FSlateFontCache::Get().FindMissingCharacters(Chain, *Text, Text.Len(), &OutMissing) == 0;
}

bool FSlateFontMeasure::HasAllGlyphs(const FString& Text, const FSlateFontInfo& Font) const
{
	const int32 Chain = FSlateFontCache::Get().ResolveFontChain(Font);
	return FSlateFontCache::Get().FindMissingCharacters(Chain, *Text, Text.Len(), nullptr) == 0;
}

void FSlateFontMeasure::FlushCache() const
{
	// Clears the cache shared by the whole process: glyph bitmap pointers obtained earlier become
	// invalid, while chain indices and loaded faces stay.
	FSlateFontCache::Get().FlushCache();
}
