#pragma once

#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

#include <ostream>

// Readable failure messages: GoogleTest finds these by argument-dependent lookup.
inline void PrintTo(const FString& S, std::ostream* Os)
{
	*Os << '"' << S.ToUtf8() << '"';
}

inline void PrintTo(const FName& N, std::ostream* Os)
{
	*Os << "FName(" << N.ToString().ToUtf8() << ")";
}
