#include "Misc/FileHelper.h"

#include <string>

namespace
{
	// Strict UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF) decoded to UTF-16, or
	// false at the first malformed byte.
	bool DecodeStrictUtf8(const uint8* Bytes, int32 Size, std::u16string& Out)
	{
		Out.clear();
		Out.reserve((size_t)Size);
		int32 Index = 0;
		while (Index < Size)
		{
			const uint8 Lead = Bytes[Index];
			if (Lead < 0x80)
			{
				Out += (char16_t)Lead;
				++Index;
				continue;
			}
			int32 Count;
			uint32 CodePoint;
			uint32 Minimum;
			if ((Lead & 0xE0) == 0xC0)
			{
				Count = 1;
				CodePoint = Lead & 0x1F;
				Minimum = 0x80;
			}
			else if ((Lead & 0xF0) == 0xE0)
			{
				Count = 2;
				CodePoint = Lead & 0x0F;
				Minimum = 0x800;
			}
			else if ((Lead & 0xF8) == 0xF0)
			{
				Count = 3;
				CodePoint = Lead & 0x07;
				Minimum = 0x10000;
			}
			else
			{
				return false;
			}
			if (Index + Count >= Size)
			{
				return false;
			}
			for (int32 Follow = 1; Follow <= Count; ++Follow)
			{
				const uint8 Next = Bytes[Index + Follow];
				if ((Next & 0xC0) != 0x80)
				{
					return false;
				}
				CodePoint = (CodePoint << 6) | (Next & 0x3F);
			}
			if (CodePoint < Minimum || CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
			{
				return false;
			}
			if (CodePoint >= 0x10000)
			{
				CodePoint -= 0x10000;
				Out += (char16_t)(0xD800 + (CodePoint >> 10));
				Out += (char16_t)(0xDC00 + (CodePoint & 0x3FF));
			}
			else
			{
				Out += (char16_t)CodePoint;
			}
			Index += Count + 1;
		}
		return true;
	}

	void DecodeUtf16(const uint8* Bytes, int32 Size, bool bBigEndian, std::u16string& Out)
	{
		// An odd last byte cannot be part of a character and is dropped.
		const int32 Units = Size / 2;
		Out.resize((size_t)Units);
		for (int32 Unit = 0; Unit < Units; ++Unit)
		{
			const uint8 A = Bytes[Unit * 2];
			const uint8 B = Bytes[Unit * 2 + 1];
			Out[(size_t)Unit] = bBigEndian ? (char16_t)((A << 8) | B) : (char16_t)((B << 8) | A);
		}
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
	std::u16string& Out = Result.GetStd();
	Out.clear();
	if (!Buffer || Size <= 0)
	{
		return;
	}
	if (Size >= 2 && Buffer[0] == 0xFF && Buffer[1] == 0xFE)
	{
		DecodeUtf16(Buffer + 2, Size - 2, false, Out);
	}
	else if (Size >= 2 && Buffer[0] == 0xFE && Buffer[1] == 0xFF)
	{
		DecodeUtf16(Buffer + 2, Size - 2, true, Out);
	}
	else
	{
		const bool bUtf8BOM = Size >= 3 && Buffer[0] == 0xEF && Buffer[1] == 0xBB && Buffer[2] == 0xBF;
		const uint8* Text = bUtf8BOM ? Buffer + 3 : Buffer;
		const int32 TextSize = bUtf8BOM ? Size - 3 : Size;
		if (!DecodeStrictUtf8(Text, TextSize, Out))
		{
			// Not UTF-8: an 8-bit file as older tools write them; Latin-1 keeps every byte.
			Out.assign(Text, Text + TextSize);
		}
	}
}

void FFileHelper::StringToBuffer(TArray<uint8>& Result, const FString& String, EEncodingOptions EncodingOptions)
{
	Result.Reset();
	const std::u16string& Text = String.GetStd();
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
	BufferToString(Result, Bytes.GetData(), Bytes.Num());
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
			Index += (C == u'\r' && Index + 1 < Data.size() && Data[Index + 1] == u'\n') ? 2 : 1;
			Start = Index;
		}
		else
		{
			++Index;
		}
	}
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
