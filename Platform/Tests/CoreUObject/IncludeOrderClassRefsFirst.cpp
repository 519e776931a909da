// Public headers of the object system include what they use, so any order compiles. This unit
// starts with the class-reference and cast templates, which once needed the property header
// included before them; IncludeOrderPropertiesFirst.cpp takes the opposite order.
// clang-format off
#include "Templates/SubclassOf.h"
#include "Templates/Casts.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/WeakObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "UObject/ObjectPtr.h"
#include "UObject/UnrealType.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/Package.h"
#include "Serialization/SaveGameArchive.h"
// clang-format on

#include <gtest/gtest.h>

TEST(IncludeOrder, ClassReferencesBeforeProperties)
{
	TSubclassOf<UObject> Class = UPackage::StaticClass();
	EXPECT_EQ(Class.Get(), UPackage::StaticClass());
	EXPECT_NE(Cast<UClass>(Class.Get()), nullptr);
}
