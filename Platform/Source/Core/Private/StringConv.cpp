/*
 * Converts text between UTF-8 and UTF-16 and scans names for control, text-direction and unpaired
 * surrogate units. Both converters walk the input once, decode one code point at a time and append
 * it in the target encoding. Ill-formed input does not stop a conversion: it becomes U+FFFD and
 * decoding resumes after it. The functions keep no state between calls.
 */
#include "Containers/StringConv.h"

namespace
{
	constexpr char16_t ReplacementChar = 0xFFFD;

	void AppendCodePoint(std::u16string& Out, char32_t CodePoint)
	{
		if (CodePoint < 0x10000)
		{
			Out += (char16_t)CodePoint;
		}
		else
		{
			// U+1F600 leaves 0xF600 here: its upper bits 0x3D give 0xD83D and its low ten bits
			// 0x200 give 0xDE00. CodePoint must not exceed 0x10FFFF, or the first unit would leave
			// the high surrogate range.
			CodePoint -= 0x10000;
			Out += (char16_t)(0xD800 + (CodePoint >> 10));
			Out += (char16_t)(0xDC00 + (CodePoint & 0x3FF));
		}
	}

	void AppendUtf8(std::string& Out, char32_t CodePoint)
	{
		if (CodePoint < 0x80)
		{
			Out += (char)CodePoint;
		}
		else if (CodePoint < 0x800)
		{
			Out += (char)(0xC0 | (CodePoint >> 6));
			Out += (char)(0x80 | (CodePoint & 0x3F));
		}
		else if (CodePoint < 0x10000)
		{
			// U+20AC becomes E2 82 AC: the top four bits go into the lead byte and six bits into
			// each byte after it.
			Out += (char)(0xE0 | (CodePoint >> 12));
			Out += (char)(0x80 | ((CodePoint >> 6) & 0x3F));
			Out += (char)(0x80 | (CodePoint & 0x3F));
		}
		else
		{
			Out += (char)(0xF0 | (CodePoint >> 18));
			Out += (char)(0x80 | ((CodePoint >> 12) & 0x3F));
			Out += (char)(0x80 | ((CodePoint >> 6) & 0x3F));
			Out += (char)(0x80 | (CodePoint & 0x3F));
		}
	}
}

namespace StringConv
{
	// Each maximal ill-formed subsequence becomes one U+FFFD, so a stray byte costs one
	// replacement and the text after it still decodes.
	std::u16string Utf8ToUtf16(std::string_view Utf8)
	{
		int32 Replaced = 0;
		return Utf8ToUtf16(Utf8, Replaced);
	}

	// OutReplaced restarts at zero on each call. A U+FFFD that is properly encoded in the input is
	// not counted.
	std::u16string Utf8ToUtf16(std::string_view Utf8, int32& OutReplaced)
	{
		OutReplaced = 0;
		std::u16string Out;
		// A sequence never yields more UTF-16 units than it has bytes, so this reservation covers
		// the whole result.
		Out.reserve(Utf8.size());
		const SIZE_T Size = Utf8.size();
		SIZE_T I = 0;
		while (I < Size)
		{
			const uint8 Lead = (uint8)Utf8[I];
			if (Lead < 0x80)
			{
				Out += (char16_t)Lead;
				++I;
				continue;
			}
			int32 Needed = 0;
			char32_t CodePoint = 0;
			uint8 MinSecond = 0x80;
			uint8 MaxSecond = 0xBF;
			if (Lead >= 0xC2 && Lead <= 0xDF)
			{
				Needed = 1;
				CodePoint = Lead & 0x1F;
			}
			else if (Lead >= 0xE0 && Lead <= 0xEF)
			{
				Needed = 2;
				CodePoint = Lead & 0x0F;
				// Reject overlong forms and encoded surrogates at the second byte.
				MinSecond = Lead == 0xE0 ? 0xA0 : 0x80;
				MaxSecond = Lead == 0xED ? 0x9F : 0xBF;
			}
			else if (Lead >= 0xF0 && Lead <= 0xF4)
			{
				Needed = 3;
				CodePoint = Lead & 0x07;
				// F0 90 begins at U+10000 and F4 8F ends at U+10FFFF, the limit AppendCodePoint
				// relies on.
				MinSecond = Lead == 0xF0 ? 0x90 : 0x80;
				MaxSecond = Lead == 0xF4 ? 0x8F : 0xBF;
			}
			else
			{
				// Continuation bytes without a lead, C0, C1 and F5 upwards land here.
				Out += ReplacementChar;
				++OutReplaced;
				++I;
				continue;
			}
			++I;
			bool bValid = true;
			for (int32 K = 0; K < Needed; ++K)
			{
				if (I >= Size)
				{
					bValid = false;
					break;
				}
				const uint8 Byte = (uint8)Utf8[I];
				const uint8 Min = K == 0 ? MinSecond : 0x80;
				const uint8 Max = K == 0 ? MaxSecond : 0xBF;
				if (Byte < Min || Byte > Max)
				{
					// The offending byte is not consumed, so it is tried as a new lead: E2 82 41
					// gives one U+FFFD, then 'A'.
					bValid = false;
					break;
				}
				CodePoint = (CodePoint << 6) | (Byte & 0x3F);
				++I;
			}
			if (bValid)
			{
				AppendCodePoint(Out, CodePoint);
			}
			else
			{
				Out += ReplacementChar;
				++OutReplaced;
			}
		}
		return Out;
	}

	// Unpaired surrogates cannot be written as UTF-8 and become U+FFFD.
	std::string Utf16ToUtf8(std::u16string_view Utf16)
	{
		std::string Out;
		Out.reserve(Utf16.size());
		const SIZE_T Size = Utf16.size();
		for (SIZE_T I = 0; I < Size; ++I)
		{
			const char16_t Unit = Utf16[I];
			if (Unit >= 0xD800 && Unit <= 0xDBFF)
			{
				if (I + 1 < Size && Utf16[I + 1] >= 0xDC00 && Utf16[I + 1] <= 0xDFFF)
				{
					// D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
					const char32_t CodePoint = 0x10000 + (((char32_t)Unit - 0xD800) << 10) + ((char32_t)Utf16[I + 1] - 0xDC00);
					AppendUtf8(Out, CodePoint);
					++I;
				}
				else
				{
					// Only the high surrogate is used up; the next unit is judged on its own.
					AppendUtf8(Out, ReplacementChar);
				}
			}
			else if (Unit >= 0xDC00 && Unit <= 0xDFFF)
			{
				AppendUtf8(Out, ReplacementChar);
			}
			else
			{
				AppendUtf8(Out, Unit);
			}
		}
		return Out;
	}

	bool HasUnsafeNameUnits(std::u16string_view Text)
	{
		for (SIZE_T I = 0; I < Text.size(); ++I)
		{
			const char16_t Unit = Text[I];
			if (Unit < 0x20 || (Unit >= 0x7F && Unit <= 0x9F))
			{
				return true;
			}
			// Unicode direction marks, embeddings, overrides and isolates can make a name display
			// in another order than it is stored.
			if (Unit == 0x200E || Unit == 0x200F || (Unit >= 0x202A && Unit <= 0x202E) || (Unit >= 0x2066 && Unit <= 0x2069))
			{
				return true;
			}
			if (Unit >= 0xD800 && Unit <= 0xDBFF)
			{
				if (I + 1 >= Text.size() || Text[I + 1] < 0xDC00 || Text[I + 1] > 0xDFFF)
				{
					return true;
				}
				// Step over the low half, which would otherwise be reported as unpaired.
				++I;
			}
			else if (Unit >= 0xDC00 && Unit <= 0xDFFF)
			{
				return true;
			}
		}
		return false;
	}
}
