// Bytes of a text file from anywhere (a hand edit in another editor, a cut-off write, a foreign
// encoding) decode without a crash into well-formed UTF-16, and the decoded text survives being
// written and read again in every Unicode encoding the writers offer.
#include "Containers/StringConv.h"
#include "Misc/FileHelper.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
	bool IsWellFormed(const std::u16string& Text)
	{
		for (size_t Index = 0; Index < Text.size(); ++Index)
		{
			const char16_t Unit = Text[Index];
			if (Unit >= 0xD800 && Unit <= 0xDBFF)
			{
				if (Index + 1 >= Text.size() || Text[Index + 1] < 0xDC00 || Text[Index + 1] > 0xDFFF)
				{
					return false;
				}
				++Index;
			}
			else if (Unit >= 0xDC00 && Unit <= 0xDFFF)
			{
				return false;
			}
		}
		return true;
	}

	bool StartsWithMark(const uint8_t* Data, size_t Size)
	{
		return (Size >= 2 && ((Data[0] == 0xFF && Data[1] == 0xFE) || (Data[0] == 0xFE && Data[1] == 0xFF))) || (Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FString Text;
	FFileHelper::BufferToString(Text, Data, (int32)Size);
	if (!IsWellFormed(Text.GetStd()))
	{
		__builtin_trap();
	}

	// Unmarked bytes that are valid UTF-8 come back byte for byte.
	int32 Replaced = 0;
	const std::string_view Bytes((const char*)Data, Size);
	StringConv::Utf8ToUtf16(Bytes, Replaced);
	if (!StartsWithMark(Data, Size) && Replaced == 0 && StringConv::Utf16ToUtf8(Text.GetStd()) != Bytes)
	{
		__builtin_trap();
	}

	// Whatever was decoded is text the writers can keep: both marked encodings give it back.
	for (FFileHelper::EEncodingOptions Encoding : {FFileHelper::EEncodingOptions::ForceUTF8, FFileHelper::EEncodingOptions::ForceUnicode})
	{
		TArray<uint8> Encoded;
		FFileHelper::StringToBuffer(Encoded, Text, Encoding);
		FString Back;
		FFileHelper::BufferToString(Back, Encoded.GetData(), Encoded.Num());
		if (Back.GetStd() != Text.GetStd())
		{
			__builtin_trap();
		}
	}
	return 0;
}
