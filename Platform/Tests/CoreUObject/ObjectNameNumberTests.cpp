#include "CoreUObject.h"
#include "TestTypes.h"

#include <gtest/gtest.h>

namespace
{
	// Unnamed objects are numbered by a count per name that outlives the objects: each test starts
	// it again, and leaves no object behind whose name would be stepped over.
	class ObjectNameNumbers : public ::testing::Test
	{
	protected:
		void SetUp() override { ResetObjectSystemForTests(); }
		void TearDown() override { ResetObjectSystemForTests(); }
	};
}

TEST_F(ObjectNameNumbers, UnnamedObjectsCountFromZeroAndAreFoundByTheirText)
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

TEST_F(ObjectNameNumbers, MakingAndCollectingObjectsDoesNotGrowTheNameTable)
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

TEST_F(ObjectNameNumbers, NamesakesInOtherOutersStayFindableAsOthersGoOrAreRenamed)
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

TEST_F(ObjectNameNumbers, ATeardownOfMostObjectsLeavesTheSurvivorsIndexedAsBefore)
{
	// Enough objects go at once for the collector to rebuild its indexes around the survivors
	// rather than remove each freed one: every way of finding a survivor must still work after it,
	// and the survivors must still leave the indexes cleanly later.
	const FName Shared(TEXT("Controller"));
	UPackage* Kept = CreatePackage(TEXT("/Game/Tests/KeptInstance"));
	Kept->AddToRoot();
	UTestOther* KeptNamesake = NewObject<UTestOther>(Kept, UTestOther::StaticClass(), Shared);
	UTestOther* KeptNumbered = NewObject<UTestOther>(Kept, UTestOther::StaticClass(), FName(TEXT("Controller"), 5));
	UTestOther* KeptInner = NewObject<UTestOther>(KeptNamesake, UTestOther::StaticClass(), Shared);
	for (UObject* Object : {(UObject*)KeptNamesake, (UObject*)KeptNumbered, (UObject*)KeptInner})
	{
		Object->AddToRoot();
	}
	const int32 LiveBefore = GetNumLiveObjects();
	for (int32 I = 0; I < 4000; ++I)
	{
		UTestOther* Outer = NewObject<UTestOther>(GetTransientPackage());
		NewObject<UTestOther>(Outer, UTestOther::StaticClass(), Shared);
		NewObject<UTestOther>(Outer, UTestOther::StaticClass(), FName(TEXT("Controller"), 5));
	}
	CollectGarbage();
	EXPECT_EQ(GetNumLiveObjects(), LiveBefore);

	EXPECT_EQ(FindObject<UTestOther>(Kept, TEXT("Controller")), KeptNamesake);
	EXPECT_EQ(FindObject<UTestOther>(Kept, TEXT("Controller_4")), KeptNumbered);
	EXPECT_EQ(FindObject<UTestOther>(KeptNamesake, TEXT("Controller")), KeptInner);
	EXPECT_EQ(StaticFindObjectFast(UTestOther::StaticClass(), ANY_PACKAGE, FName(TEXT("Controller"), 5)), KeptNumbered);
	UObject* Any = StaticFindObjectFast(UTestOther::StaticClass(), ANY_PACKAGE, Shared);
	EXPECT_TRUE(Any == KeptNamesake || Any == KeptInner);
	TArray<UObject*> Inners;
	GetObjectsWithOuter(Kept, Inners, true);
	EXPECT_EQ(Inners.Num(), 3);
	EXPECT_TRUE(Inners.Contains(KeptInner));

	// A new object under a survivor's name is told apart from it; renames and later removals
	// find the survivors where the rebuilt indexes put them.
	UTestOther* Clash = NewObject<UTestOther>(Kept, UTestOther::StaticClass(), Shared);
	EXPECT_NE(Clash->GetFName(), Shared);
	EXPECT_TRUE(KeptNamesake->Rename(TEXT("Renamed")));
	EXPECT_EQ(FindObject<UTestOther>(Kept, TEXT("Renamed")), KeptNamesake);
	EXPECT_EQ(FindObject<UTestOther>(Kept, TEXT("Controller")), nullptr);
	EXPECT_EQ(StaticFindObjectFast(UTestOther::StaticClass(), ANY_PACKAGE, Shared), KeptInner);
	KeptInner->RemoveFromRoot();
	KeptInner->MarkAsGarbage();
	CollectGarbage();
	EXPECT_EQ(StaticFindObjectFast(UTestOther::StaticClass(), ANY_PACKAGE, Shared), nullptr);
	Inners.Reset();
	GetObjectsWithOuter(KeptNamesake, Inners, false);
	EXPECT_EQ(Inners.Num(), 0);
	for (UObject* Object : {(UObject*)KeptNamesake, (UObject*)KeptNumbered, (UObject*)Kept})
	{
		Object->RemoveFromRoot();
	}
}
