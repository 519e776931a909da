#pragma once

// The everyday header: basic types, containers, strings, names, texts, maths and delegates.
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Logging/LogMacros.h"
#include "Misc/AssertionMacros.h"
#include "Misc/Optional.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "Templates/Tuple.h"
#include "Templates/UnrealTemplate.h"
#include "UObject/NameTypes.h"
#if __has_include("Internationalization/Text.h")
#include "Internationalization/Text.h"
#endif
#if __has_include("Math/MathFwd.h")
#include "Math/MathFwd.h"
#endif
#if __has_include("Delegates/Delegate.h")
#include "Delegates/Delegate.h"
#endif
