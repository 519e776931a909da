/*
 * Moves text and bytes between files and memory, leaving the disk access to IFileManager. Loading
 * reads the whole file, picks a decoding from its leading bytes and produces UTF-16, counting
 * damaged sequences instead of failing. Saving encodes the string into a byte array and hands it
 * over in one atomic write. The line-array functions sit on top of the string ones and split or
 * join at line terminators.
 */
#include "Misc/FileHelper.h"

#include "Containers/StringConv.h"
#include "Logging/LogMacros.h"

#include <string>
#include <string_view>

namespace
{
	// UTF-16 units as stored; a surrogate without its partner and an odd last byte are damage and
	// become U+FFFD, as a malformed UTF-8 sequence does.
	int32 DecodeUtf16(const uint8* Bytes, int32 Size, bool bBigEndian, std::u16string& Out)
	{
		const int32 Units = Size / 2;
		int32 Replaced = 0;
		Out.resize((size_t)Units);
		for (int32 Unit = 0; Unit < Units; ++Unit)
		{
			const uint8 A = Bytes[Unit * 2];
			const uint8 B = Bytes[Unit * 2 + 1];
			Out[(size_t)Unit] = bBigEndian ? (char16_t)((A << 8) | B) : (char16_t)((B << 8) | A);
		}
		for (size_t Index = 0; Index < Out.size(); ++Index)
		{
			const char16_t C = Out[Index];
			// A valid pair such as D83D DE00 is kept and its second half skipped, so that half is
			// not then taken for a lone surrogate. Either half alone becomes U+FFFD.
			if (C >= 0xD800 && C <= 0xDBFF && Index + 1 < Out.size() && Out[Index + 1] >= 0xDC00 && Out[Index + 1] <= 0xDFFF)
			{
				++Index;
			}
			else if (C >= 0xD800 && C <= 0xDFFF)
			{
				Out[Index] = 0xFFFD;
				++Replaced;
			}
		}
		if (Size % 2 != 0)
		{
			Out += (char16_t)0xFFFD;
			++Replaced;
		}
		return Replaced;
	}

	// Decodes by the byte-order mark (UTF-16 either way, UTF-8 with its mark stripped) and
	// otherwise as UTF-8; returns how many malformed sequences became U+FFFD.
	int32 DecodeText(const uint8* Buffer, int32 Size, std::u16string& Out)
	{
		Out.clear();
		if (!Buffer || Size <= 0)
		{
			return 0;
		}
		if (Size >= 2 && Buffer[0] == 0xFF && Buffer[1] == 0xFE)
		{
			return DecodeUtf16(Buffer + 2, Size - 2, false, Out);
		}
		if (Size >= 2 && Buffer[0] == 0xFE && Buffer[1] == 0xFF)
		{
			return DecodeUtf16(Buffer + 2, Size - 2, true, Out);
		}
		const bool bUtf8BOM = Size >= 3 && Buffer[0] == 0xEF && Buffer[1] == 0xBB && Buffer[2] == 0xBF;
		const int32 Skip = bUtf8BOM ? 3 : 0;
		int32 Replaced = 0;
		// The mark is skipped so that it does not turn up as a character at the start of the text.
		Out = StringConv::Utf8ToUtf16(std::string_view((const char*)Buffer + Skip, (size_t)(Size - Skip)), Replaced);
		return Replaced;
	}

	void AppendUtf16LE(TArray<uint8>& Out, const std::u16string& Text, bool bWithBOM)
	{
		std::vector<uint8>& Bytes = Out.GetStorage();
		Bytes.reserve(Bytes.size() + Text.size() * 2 + 2);
		if (bWithBOM)
		{
			Bytes.push_back(0xFF);
			Bytes.push_back(0xFE);
		}
		for (char16_t Unit : Text)
		{
			Bytes.push_back((uint8)(Unit & 0xFF));
			Bytes.push_back((uint8)(Unit >> 8));
		}
	}

	void AppendUtf8(TArray<uint8>& Out, const FString& Text, bool bWithBOM)
	{
		std::vector<uint8>& Bytes = Out.GetStorage();
		if (bWithBOM)
		{
			Bytes.push_back(0xEF);
			Bytes.push_back(0xBB);
			Bytes.push_back(0xBF);
		}
		const std::string Utf8 = Text.ToUtf8();
		Bytes.insert(Bytes.end(), Utf8.begin(), Utf8.end());
	}
}

void FFileHelper::BufferToString(FString& Result, const uint8* Buffer, int32 Size)
{
	// A null buffer or a size of zero or less gives an empty string. The count of replaced
	// sequences is dropped here; LoadFileToString logs it.
	DecodeText(Buffer, Size, Result.GetStd());
}

void FFileHelper::StringToBuffer(TArray<uint8>& Result, const FString& String, EEncodingOptions EncodingOptions)
{
	Result.Reset();
	const std::u16string& Text = String.GetStd();
	// Single bytes are chosen just for pure ASCII because DecodeText reads unmarked data as UTF-8,
	// where a lone E9 byte would come back as U+FFFD. Text with é (00E9) therefore goes out as
	// UTF-16 with a mark, which the decoder recognises.
	if (EncodingOptions == EEncodingOptions::AutoDetect)
	{
		bool bAscii = true;
		for (char16_t Unit : Text)
		{
			if (Unit > 0x7F)
			{
				bAscii = false;
				break;
			}
		}
		EncodingOptions = bAscii ? EEncodingOptions::ForceAnsi : EEncodingOptions::ForceUnicode;
	}
	switch (EncodingOptions)
	{
		case EEncodingOptions::ForceAnsi:
			Result.GetStorage().reserve(Text.size());
			for (char16_t Unit : Text)
			{
				Result.GetStorage().push_back(Unit <= 0xFF ? (uint8)Unit : (uint8)'?');
			}
			break;
		case EEncodingOptions::ForceUnicode:
			AppendUtf16LE(Result, Text, true);
			break;
		case EEncodingOptions::ForceUTF8:
			AppendUtf8(Result, String, true);
			break;
		case EEncodingOptions::ForceUTF8WithoutBOM:
		default:
			AppendUtf8(Result, String, false);
			break;
	}
}

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags)
{
	return Filename && IFileManager::Get().ReadFile(Filename, Result);
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions VerifyFlags, uint32 ReadFlags)
{
	TArray<uint8> Bytes;
	if (!LoadFileToArray(Bytes, Filename, ReadFlags))
	{
		return false;
	}
	// Decodes straight into the result's storage. A failed read has already returned, so Result
	// keeps its old text in that case.
	const int32 Replaced = DecodeText(Bytes.GetData(), Bytes.Num(), Result.GetStd());
	if (Replaced > 0)
	{
		// Said once per read, so the player can find the file before a save writes the marks back.
		UE_LOG(LogCore, Warning, TEXT("%s: %d malformed character sequence(s) read as U+FFFD"), Filename, Replaced);
	}
	return true;
}

bool FFileHelper::LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename)
{
	FString Text;
	if (!LoadFileToString(Text, Filename))
	{
		return false;
	}
	Result.Empty();
	const std::u16string& Data = Text.GetStd();
	size_t Start = 0;
	size_t Index = 0;
	while (Index < Data.size())
	{
		const char16_t C = Data[Index];
		if (C == u'\r' || C == u'\n')
		{
			Result.Add(FString(Data.substr(Start, Index - Start)));
			// "\r\n" counts as one terminator, while a lone "\r" or "\n" also ends a line.
			Index += (C == u'\r' && Index + 1 < Data.size() && Data[Index + 1] == u'\n') ? 2 : 1;
			Start = Index;
		}
		else
		{
			++Index;
		}
	}
	// Adds a last line that has no terminator. "a\r\nb\n" gives "a" and "b" with no empty third
	// entry, whereas "a\n\n" gives "a" and an empty line.
	if (Start < Data.size())
	{
		Result.Add(FString(Data.substr(Start)));
	}
	return true;
}

bool FFileHelper::SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename, IFileManager* FileManager, uint32 WriteFlags)
{
	if (!Filename || !FileManager)
	{
		return false;
	}
	return FileManager->WriteFileAtomically(Filename, Array.GetData(), Array.Num(), WriteFlags);
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions, IFileManager* FileManager, uint32 WriteFlags)
{
	TArray<uint8> Bytes;
	StringToBuffer(Bytes, String, EncodingOptions);
	return SaveArrayToFile(Bytes, Filename, FileManager, WriteFlags);
}

bool FFileHelper::SaveStringArrayToFile(const TArray<FString>& Lines, const TCHAR* Filename, EEncodingOptions EncodingOptions, IFileManager* FileManager, uint32 WriteFlags, const TCHAR* LineTerminator)
{
	const std::u16string Terminator = LineTerminator ? std::u16string(LineTerminator) : std::u16string(u"\n");
	FString Joined;
	size_t Length = 0;
	for (const FString& Line : Lines)
	{
		// Each line is followed by the terminator, the last one included, which matches how
		// LoadFileToStringArray splits. Summing the lengths first lets Joined grow in one
		// allocation.
		Length += Line.GetStd().size() + Terminator.size();
	}
	Joined.GetStd().reserve(Length);
	for (const FString& Line : Lines)
	{
		Joined.GetStd() += Line.GetStd();
		Joined.GetStd() += Terminator;
	}
	return SaveStringToFile(Joined, Filename, EncodingOptions, FileManager, WriteFlags);
}
