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

TEST(ObjectNameNumbers, NamesakesInOtherOutersStayFindableAsOthersGoOrAreRenamed)
{
	// Each game instance of a process has its own object of the same name; freeing or renaming one
	// must leave the others findable by the name alone.
	const FName Shared(TEXT("Namesake"));
	TArray<UTestOther*> Namesakes;
	for (int32 I = 0; I < 6; ++I)
	{
		UPackage* Outer = CreatePackage(*FString::Printf(TEXT("/Game/Tests/Instance%d"), I));
		Namesakes.Add(NewObject<UTestOther>(Outer, UTestOther::StaticClass(), Shared));
		Outer->AddToRoot();
		Namesakes.Last()->AddToRoot();
	}
	// Free the first, a middle one and the last made, then rename another away.
	for (int32 Gone : {0, 3, 5})
	{
		Namesakes[Gone]->RemoveFromRoot();
	}
	CollectGarbage();
	EXPECT_TRUE(Namesakes[1]->Rename(TEXT("Renamed")));
	for (int32 Kept : {2, 4})
	{
		ASSERT_EQ(FindObject<UTestOther>(Namesakes[Kept]->GetOuter(), TEXT("Namesake")), Namesakes[Kept]);
	}
	UObject* Any = StaticFindObjectFast(UTestOther::StaticClass(), ANY_PACKAGE, Shared);
	EXPECT_TRUE(Any == Namesakes[2] || Any == Namesakes[4]);
	Namesakes[2]->RemoveFromRoot();
	Namesakes[2]->MarkAsGarbage();
	CollectGarbage();
	EXPECT_EQ(StaticFindObjectFast(UTestOther::StaticClass(), ANY_PACKAGE, Shared), Namesakes[4]);
	EXPECT_EQ(StaticFindObjectFast(UTestOther::StaticClass(), ANY_PACKAGE, FName(TEXT("Renamed"))), Namesakes[1]);
	Namesakes[4]->RemoveFromRoot();
	Namesakes[4]->MarkAsGarbage();
	CollectGarbage();
	EXPECT_EQ(StaticFindObjectFast(UTestOther::StaticClass(), ANY_PACKAGE, Shared), nullptr);
}
