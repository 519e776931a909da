/*
 * Gives the shared basics that other headers build on: fixed-width integer names, UTF-16 literals,
 * array counting and small option enums.
 */
#pragma once

#include <cstddef>
#include <cstdint>

typedef std::uint8_t uint8;
typedef std::uint16_t uint16;
typedef std::uint32_t uint32;
typedef std::uint64_t uint64;
typedef std::int8_t int8;
typedef std::int16_t int16;
typedef std::int32_t int32;
typedef std::int64_t int64;
typedef char ANSICHAR;
typedef char16_t WIDECHAR;
typedef char16_t UTF16CHAR;
typedef char32_t UTF32CHAR;
typedef char8_t UTF8CHAR;
// Text is UTF-16 throughout, as the engine keeps it on its main platform.
typedef char16_t TCHAR;
typedef std::size_t SIZE_T;
typedef std::ptrdiff_t PTRINT;
typedef std::uintptr_t UPTRINT;

// Reached through TEXT so that an argument which is itself a macro expands before the u is joined
// to it.
#define TEXT_PASTE(x) u##x
#define TEXT(x) TEXT_PASTE(x)

#define INDEX_NONE (-1)

#define FORCEINLINE inline __attribute__((always_inline))
#define FORCENOINLINE __attribute__((noinline))

// Needs a true array: int32 A[6] gives 24 / 4 = 6, but an array parameter is only a pointer.
#define UE_ARRAY_COUNT(a) (sizeof(a) / sizeof((a)[0]))
#define ARRAY_COUNT(a) UE_ARRAY_COUNT(a)

#define PRAGMA_DISABLE_DEPRECATION_WARNINGS
#define PRAGMA_ENABLE_DEPRECATION_WARNINGS

enum EForceInit
{
	ForceInit,
	ForceInitToZero
};

enum ENoInit
{
	NoInit
};

namespace ESearchCase
{
	enum Type
	{
		CaseSensitive,
		IgnoreCase,
	};
}

namespace ESearchDir
{
	enum Type
	{
		FromStart,
		FromEnd,
	};
}
