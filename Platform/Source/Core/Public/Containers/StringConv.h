#pragma once

#include "CoreTypes.h"

#include <string>
#include <string_view>

// UTF-8 <-> UTF-16. Malformed input becomes U+FFFD instead of failing.
namespace StringConv
{
	std::u16string Utf8ToUtf16(std::string_view Utf8);
	// Also counts the U+FFFD put in for malformed sequences.
	std::u16string Utf8ToUtf16(std::string_view Utf8, int32& OutReplaced);
	std::string Utf16ToUtf8(std::u16string_view Utf16);

	// True when the text holds a unit that cannot stand for itself in a file name or a link: an
	// unpaired surrogate (UTF-8 turns each into U+FFFD, so two such names meet in one file), a C0
	// or C1 control character or DEL, or a bidirectional mark, embedding, override or isolate
	// (U+200E/F, U+202A-202E, U+2066-2069), which make a name read other than it is stored.
	bool HasUnsafeNameUnits(std::u16string_view Text);
}

// The engine's conversion helpers; the result lives as long as the statement.
class FTCHARToUTF8
{
public:
	explicit FTCHARToUTF8(const TCHAR* In)
		: Converted(StringConv::Utf16ToUtf8(In ? std::u16string_view(In) : std::u16string_view())) {}
	FTCHARToUTF8(const TCHAR* In, int32 Len)
		: Converted(StringConv::Utf16ToUtf8(std::u16string_view(In, Len > 0 ? (SIZE_T)Len : 0))) {}
	const char* Get() const { return Converted.c_str(); }
	int32 Length() const { return (int32)Converted.size(); }

private:
	std::string Converted;
};

class FUTF8ToTCHAR
{
public:
	explicit FUTF8ToTCHAR(const char* In)
		: Converted(StringConv::Utf8ToUtf16(In ? std::string_view(In) : std::string_view())) {}
	FUTF8ToTCHAR(const char* In, int32 Len)
		: Converted(StringConv::Utf8ToUtf16(std::string_view(In, Len > 0 ? (SIZE_T)Len : 0))) {}
	const TCHAR* Get() const { return Converted.c_str(); }
	int32 Length() const { return (int32)Converted.size(); }

private:
	std::u16string Converted;
};

#define TCHAR_TO_UTF8(Str) (FTCHARToUTF8((const TCHAR*)(Str)).Get())
#define UTF8_TO_TCHAR(Str) (FUTF8ToTCHAR((const char*)(Str)).Get())
#define TCHAR_TO_ANSI(Str) TCHAR_TO_UTF8(Str)
#define ANSI_TO_TCHAR(Str) UTF8_TO_TCHAR(Str)
