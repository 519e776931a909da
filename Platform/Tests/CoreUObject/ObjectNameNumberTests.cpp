#include "CoreUObject.h"
#include "TestTypes.h"

#include <gtest/gtest.h>

TEST(ObjectNameNumbers, UnnamedObjectsCountFromZeroAndAreFoundByTheirText)
{
	UPackage* Package = CreatePackage(TEXT("/Game/Tests/Numbered"));
	ASSERT_NE(Package, nullptr);
	UTestOther* First = NewObject<UTestOther>(Package);
	UTestOther* Second = NewObject<UTestOther>(Package);
	EXPECT_EQ(First->GetName(), FString(TEXT("TestOther_0")));
	EXPECT_EQ(Second->GetName(), FString(TEXT("TestOther_1")));
	EXPECT_EQ(FindObject<UTestOther>(Package, TEXT("TestOther_1")), Second);
	EXPECT_EQ(FindObject<UTestOther>(Package, TEXT("testother_0")), First);
	EXPECT_EQ(FindObject<UTestOther>(Package, TEXT("TestOther")), nullptr);
	EXPECT_EQ(FindObject<UTestOther>(Package, TEXT("TestOther_2")), nullptr);
	EXPECT_EQ(StaticFindObjectFast(UTestOther::StaticClass(), ANY_PACKAGE, FName(TEXT("TestOther"), 2)), Second);
	EXPECT_EQ(StaticFindObject(nullptr, nullptr, TEXT("/Game/Tests/Numbered.TestOther_1")), Second);

	// Names given as text that look numbered share the counter's names without clashing.
	UTestOther* Given = NewObject<UTestOther>(Package, UTestOther::StaticClass(), TEXT("TestOther_2"));
	EXPECT_EQ(Given->GetName(), FString(TEXT("TestOther_2")));
	EXPECT_EQ(NewObject<UTestOther>(Package)->GetName(), FString(TEXT("TestOther_3")));

	// A taken numbered name gets a suffix of its own, as an un-numbered one does.
	UTestOther* Clash = NewObject<UTestOther>(Package, UTestOther::StaticClass(), TEXT("TestOther_2"));
	ASSERT_NE(Clash, nullptr);
	EXPECT_EQ(Clash->GetName(), FString(TEXT("TestOther_2_0")));
	EXPECT_EQ(FindObject<UTestOther>(Package, TEXT("TestOther_2")), Given);

	EXPECT_TRUE(First->Rename(TEXT("Slot_7")));
	EXPECT_EQ(FindObject<UTestOther>(Package, TEXT("Slot_7")), First);
	EXPECT_EQ(FindObject<UTestOther>(Package, TEXT("TestOther_0")), nullptr);
}

TEST(ObjectNameNumbers, MakingAndCollectingObjectsDoesNotGrowTheNameTable)
{
	// The first round may add names that are made once (the class, the transient package).
	NewObject<UTestOther>();
	CollectGarbage();
	const int32 Before = FName::GetNameTableSize();
	for (int32 I = 0; I < 10000; ++I)
	{
		NewObject<UTestOther>();
		if (I % 1000 == 999)
		{
			CollectGarbage();
		}
	}
	CollectGarbage();
	EXPECT_EQ(FName::GetNameTableSize(), Before);
	EXPECT_EQ(FindObject<UTestOther>(GetTransientPackage(), TEXT("TestOther_5000")), nullptr);
}
