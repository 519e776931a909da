#pragma once

#include "CoreMinimal.h"

#include <ostream>

// Lets GoogleTest show engine strings in failure messages as readable UTF-8.
inline void PrintTo(const FString& Value, std::ostream* Out)
{
	*Out << '"' << Value.ToUtf8() << '"';
}
inline void PrintTo(const FName& Value, std::ostream* Out)
{
	*Out << Value.ToString().ToUtf8();
}
inline std::ostream& operator<<(std::ostream& Out, const FString& Value)
{
	return Out << Value.ToUtf8();
}
#if __has_include("Internationalization/Text.h")
inline void PrintTo(const FText& Value, std::ostream* Out)
{
	*Out << '"' << Value.ToString().ToUtf8() << '"';
}
#endif
