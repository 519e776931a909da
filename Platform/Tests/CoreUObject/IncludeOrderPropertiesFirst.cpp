// The opposite order to IncludeOrderClassRefsFirst.cpp: the property and type headers first, the
// class-reference templates last.
// clang-format off
#include "UObject/UnrealType.h"
#include "UObject/GeneratedCppIncludes.h"
#include "UObject/PropertyText.h"
#include "UObject/ObjectConfig.h"
#include "UObject/UObjectIterator.h"
#include "UObject/GCObject.h"
#include "UObject/Interface.h"
#include "Engine/DeveloperSettings.h"
#include "Containers/EnumAsByte.h"
#include "UObject/SoftObjectPath.h"
#include "Templates/Casts.h"
#include "Templates/SubclassOf.h"
#include "CoreUObject.h"
// clang-format on

#include <gtest/gtest.h>

TEST(IncludeOrder, PropertiesBeforeClassReferences)
{
	TSubclassOf<UObject> Class = UClass::StaticClass();
	EXPECT_TRUE(Class->IsChildOf(UStruct::StaticClass()));
}
