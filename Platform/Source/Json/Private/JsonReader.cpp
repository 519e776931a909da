#include "Serialization/JsonReader.h"

#include <cstring>
#include <simdjson.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
	// UTF-8 bytes of one UTF-16 text, a lone surrogate counted as U+FFFD as everywhere else
	// text is converted. Index moves past a surrogate pair.
	char32_t ReadCodePoint(const std::u16string& In, size_t& Index)
	{
		const char32_t C = In[Index];
		if (C < 0xD800 || C > 0xDFFF)
		{
			return C;
		}
		if (C <= 0xDBFF && Index + 1 < In.size() && In[Index + 1] >= 0xDC00 && In[Index + 1] <= 0xDFFF)
		{
			++Index;
			return 0x10000 + ((C - 0xD800) << 10) + (In[Index] - 0xDC00);
		}
		return 0xFFFD;
	}

	size_t EncodedLength(char32_t C)
	{
		return C < 0x80 ? 1 : (C < 0x800 ? 2 : (C < 0x10000 ? 3 : 4));
	}

	bool IsAsciiRun(const char16_t* Units)
	{
		uint64 Word;
		std::memcpy(&Word, Units, 8);
		return (Word & 0xFF80FF80FF80FF80ull) == 0;
	}

	// How many leading units are ASCII, taken sixteen at a time (documents are mostly ASCII, and
	// this is most of the reader's cost); with Out, those units are narrowed into it as well.
	size_t AsciiBlocks(const char16_t* In, size_t Count, unsigned char* Out)
	{
		size_t Done = 0;
#if defined(__SSE2__)
		const __m128i High = _mm_set1_epi16((short)0xFF80);
		for (; Done + 16 <= Count; Done += 16)
		{
			const __m128i A = _mm_loadu_si128((const __m128i*)(In + Done));
			const __m128i B = _mm_loadu_si128((const __m128i*)(In + Done + 8));
			const __m128i Wide = _mm_and_si128(_mm_or_si128(A, B), High);
			if (_mm_movemask_epi8(_mm_cmpeq_epi16(Wide, _mm_setzero_si128())) != 0xFFFF)
			{
				break;
			}
			if (Out)
			{
				_mm_storeu_si128((__m128i*)(Out + Done), _mm_packus_epi16(A, B));
			}
		}
#endif
		return Done;
	}
}

FJsonReaderBase::FJsonReaderBase(const FString& Text)
{
	const std::u16string& In = Text.GetStd();
	const size_t Count = In.size();

	// Measured first, so the buffer is made once at its exact size.
	size_t Length = 0;
	for (size_t Index = 0; Index < Count; ++Index)
	{
		const size_t Run = AsciiBlocks(In.data() + Index, Count - Index, nullptr);
		Length += Run;
		Index += Run;
		while (Index + 4 <= Count && IsAsciiRun(In.data() + Index))
		{
			Length += 4;
			Index += 4;
		}
		if (Index < Count)
		{
			Length += EncodedLength(ReadCodePoint(In, Index));
		}
	}

	Utf8.resize(Length + simdjson::SIMDJSON_PADDING);
	unsigned char* Write = (unsigned char*)Utf8.data();
	for (size_t Index = 0; Index < Count; ++Index)
	{
		const size_t Run = AsciiBlocks(In.data() + Index, Count - Index, Write);
		Write += Run;
		Index += Run;
		while (Index + 4 <= Count && IsAsciiRun(In.data() + Index))
		{
			Write[0] = (unsigned char)In[Index];
			Write[1] = (unsigned char)In[Index + 1];
			Write[2] = (unsigned char)In[Index + 2];
			Write[3] = (unsigned char)In[Index + 3];
			Write += 4;
			Index += 4;
		}
		if (Index >= Count)
		{
			break;
		}
		const char32_t C = ReadCodePoint(In, Index);
		if (C < 0x80)
		{
			*Write++ = (unsigned char)C;
			continue;
		}
		if (C < 0x800)
		{
			*Write++ = (unsigned char)(0xC0 | (C >> 6));
		}
		else if (C < 0x10000)
		{
			*Write++ = (unsigned char)(0xE0 | (C >> 12));
			*Write++ = (unsigned char)(0x80 | ((C >> 6) & 0x3F));
		}
		else
		{
			*Write++ = (unsigned char)(0xF0 | (C >> 18));
			*Write++ = (unsigned char)(0x80 | ((C >> 12) & 0x3F));
			*Write++ = (unsigned char)(0x80 | ((C >> 6) & 0x3F));
		}
		*Write++ = (unsigned char)(0x80 | (C & 0x3F));
	}
	Utf8Length = Length;
}
