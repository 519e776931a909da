#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Containers/UnrealString.h"
#include "Logging/LogMacros.h"
#include "StringTestPrinters.h"

#include <gtest/gtest.h>

TEST(Containers, MapKeepsInsertionOrderAfterRemove)
{
	TMap<FString, int32> Map;
	for (const TCHAR* Key : {TEXT("d"), TEXT("b"), TEXT("e"), TEXT("a"), TEXT("c")})
	{
		Map.Add(Key, (int32)Map.Num());
	}
	EXPECT_EQ(Map.Remove(TEXT("e")), 1);
	EXPECT_EQ(Map.Remove(TEXT("missing")), 0);
	Map.Add(TEXT("f"), 9);
	Map.Add(TEXT("b"), 7); // replacing keeps the old position

	TArray<FString> Keys;
	Map.GetKeys(Keys);
	EXPECT_EQ(Keys, (TArray<FString>{TEXT("d"), TEXT("b"), TEXT("a"), TEXT("c"), TEXT("f")}));
	// Every key is still found at its shifted position.
	EXPECT_EQ(Map.FindRef(TEXT("d")), 0);
	EXPECT_EQ(Map.FindRef(TEXT("b")), 7);
	EXPECT_EQ(Map.FindRef(TEXT("a")), 3);
	EXPECT_EQ(Map.FindRef(TEXT("c")), 4);
	EXPECT_EQ(Map.FindRef(TEXT("f")), 9);
	EXPECT_EQ(Map.Find(TEXT("e")), nullptr);
}

TEST(Containers, MapWithStringKeysIgnoresCase)
{
	TMap<FString, int32> Map;
	Map.Add(TEXT("MasterVolume"), 1);
	Map.Add(TEXT("MASTERVOLUME"), 2);
	EXPECT_EQ(Map.Num(), 1);
	ASSERT_NE(Map.Find(TEXT("mastervolume")), nullptr);
	EXPECT_EQ(*Map.Find(TEXT("mastervolume")), 2);
	EXPECT_TRUE(Map.Contains(TEXT("MasterVOLUME")));
	EXPECT_EQ(Map.Remove(TEXT("mastervolume")), 1);
	EXPECT_TRUE(Map.IsEmpty());
}

TEST(Containers, SetKeepsOrderAndIgnoresCaseForStrings)
{
	TSet<FString> Set;
	bool bAlready = false;
	Set.Add(TEXT("One"));
	Set.Add(TEXT("Two"));
	Set.Add(TEXT("Three"));
	Set.Add(TEXT("ONE"), &bAlready);
	EXPECT_TRUE(bAlready);
	EXPECT_EQ(Set.Num(), 3);
	Set.Remove(TEXT("two"));
	Set.Add(TEXT("Four"));
	EXPECT_EQ(Set.Array(), (TArray<FString>{TEXT("One"), TEXT("Three"), TEXT("Four")}));
	EXPECT_TRUE(Set.Contains(TEXT("three")));
	EXPECT_TRUE(Set.Contains(TEXT("Four")));
}

TEST(Containers, StableSortKeepsEqualElementsInOrder)
{
	struct FEntry
	{
		int32 Priority;
		int32 Order;
	};
	TArray<FEntry> Entries;
	for (int32 I = 0; I < 64; ++I)
	{
		Entries.Add({I % 3, I});
	}
	Entries.StableSort([](const FEntry& A, const FEntry& B)
					   { return A.Priority < B.Priority; });
	for (int32 I = 1; I < Entries.Num(); ++I)
	{
		ASSERT_LE(Entries[I - 1].Priority, Entries[I].Priority);
		if (Entries[I - 1].Priority == Entries[I].Priority)
		{
			EXPECT_LT(Entries[I - 1].Order, Entries[I].Order);
		}
	}
}

TEST(Containers, ArrayRemoveKeepsOrderAndBadIndicesAreReported)
{
	TArray<int32> Array = {1, 2, 3, 2, 4};
	EXPECT_EQ(Array.Remove(2), 2);
	EXPECT_EQ(Array, (TArray<int32>{1, 3, 4}));
	Array.Insert(9, 1);
	EXPECT_EQ(Array, (TArray<int32>{1, 9, 3, 4}));

	const int32 FailuresBefore = TalmerAssert::GetFailureCount();
	FLogSink::SetEchoToConsole(false);
	Array.RemoveAt(10);
	Array.RemoveAt(2, 5);
	EXPECT_EQ(Array.Num(), 4);
	EXPECT_EQ(TalmerAssert::GetFailureCount(), FailuresBefore + 2);
}

TEST(Containers, MapKeySortReindexes)
{
	TMap<FString, int32> Map;
	Map.Add(TEXT("c"), 3);
	Map.Add(TEXT("a"), 1);
	Map.Add(TEXT("b"), 2);
	Map.KeySort([](const FString& A, const FString& B)
				{ return A < B; });
	TArray<FString> Keys;
	Map.GetKeys(Keys);
	EXPECT_EQ(Keys, (TArray<FString>{TEXT("a"), TEXT("b"), TEXT("c")}));
	EXPECT_EQ(Map.FindRef(TEXT("c")), 3);
	EXPECT_EQ(Map.FindRef(TEXT("a")), 1);
}

TEST(Containers, RemoveAtSwapRemovesTheWholeRange)
{
	struct FCase
	{
		int32 Index;
		int32 Count;
		TArray<int32> Expected;
	};
	const FCase Cases[] = {
		{1, 2, {0, 4, 5, 3}}, // the gap is filled from the end
		{3, 2, {0, 1, 2, 5}},
		{4, 2, {0, 1, 2, 3}},
		{0, 6, {}},
		{2, 1, {0, 1, 5, 3, 4}},
	};
	for (const FCase& Case : Cases)
	{
		TArray<int32> Array = {0, 1, 2, 3, 4, 5};
		Array.RemoveAtSwap(Case.Index, Case.Count);
		EXPECT_EQ(Array, Case.Expected) << Case.Index << "," << Case.Count;
	}
}

TEST(Containers, ArrayAppendAndInsertOfItself)
{
	TArray<FString> Array = {TEXT("a"), TEXT("b")};
	Array.Append(Array);
	EXPECT_EQ(Array, (TArray<FString>{TEXT("a"), TEXT("b"), TEXT("a"), TEXT("b")}));
	TArray<int32> Numbers = {1, 2};
	Numbers.Insert(Numbers, 1);
	EXPECT_EQ(Numbers, (TArray<int32>{1, 1, 2, 2}));
	Numbers += Numbers;
	EXPECT_EQ(Numbers.Num(), 8);
}

TEST(Containers, PopOnEmptyIsReportedNotACrash)
{
	FLogSink::SetEchoToConsole(false);
	const int32 FailuresBefore = TalmerAssert::GetFailureCount();
	TArray<FString> Empty;
	EXPECT_TRUE(Empty.Pop().IsEmpty());
	EXPECT_EQ(TalmerAssert::GetFailureCount(), FailuresBefore + 1);
}

namespace
{
	// A third of the keys share one hash, so lookups must walk long runs of equal hashes and
	// removals must close gaps inside those runs; which hash that is changes where in the table the
	// run lies (at its end, it wraps round to the front).
	struct FCrowdedKey
	{
		int32 Id = 0;
		bool operator==(const FCrowdedKey& Other) const { return Id == Other.Id; }
		static inline uint32 SharedHash = 0;
	};
	uint32 GetTypeHash(const FCrowdedKey& Key)
	{
		return Key.Id % 3 == 0 ? FCrowdedKey::SharedHash : (uint32)Key.Id % 11u;
	}

	// Random adds, replacements and removals checked after every step against a plain list in
	// insertion order.
	void CheckMapAgainstOrderedList()
	{
		TMap<FCrowdedKey, int32> Map;
		TArray<TPair<int32, int32>> Expected;
		uint32 Seed = 12345u;
		auto Next = [&Seed](uint32 Range)
		{
			Seed = Seed * 1664525u + 1013904223u;
			return (Seed >> 8) % Range;
		};
		auto Position = [&Expected](int32 Id)
		{
			return Expected.IndexOfByPredicate([Id](const TPair<int32, int32>& Pair)
											   { return Pair.Key == Id; });
		};
		for (int32 Step = 0; Step < 2000; ++Step)
		{
			const int32 Id = (int32)Next(200);
			if (Next(3) == 0)
			{
				const int32 At = Position(Id);
				EXPECT_EQ(Map.Remove(FCrowdedKey{Id}), At == INDEX_NONE ? 0 : 1);
				if (At != INDEX_NONE)
				{
					Expected.RemoveAt(At);
				}
			}
			else
			{
				Map.Add(FCrowdedKey{Id}, Step);
				const int32 At = Position(Id);
				if (At == INDEX_NONE)
				{
					Expected.Add(TPair<int32, int32>(Id, Step));
				}
				else
				{
					Expected[At].Value = Step;
				}
			}
			ASSERT_EQ(Map.Num(), Expected.Num()) << "step " << Step;
			for (int32 Probe = 0; Probe < 200; Probe += 7)
			{
				const int32 At = Position(Probe);
				const int32* Found = Map.Find(FCrowdedKey{Probe});
				ASSERT_EQ(Found != nullptr, At != INDEX_NONE) << "key " << Probe << " step " << Step;
				if (Found)
				{
					ASSERT_EQ(*Found, Expected[At].Value);
				}
			}
		}
		int32 Index = 0;
		for (const auto& Pair : Map)
		{
			ASSERT_EQ(Pair.Key.Id, Expected[Index].Key);
			EXPECT_EQ(*Map.Find(Pair.Key), Expected[Index].Value);
			++Index;
		}
	}
}

// The index must find every live key at its current position and nothing else, through growth,
// crowded hashes and removals in the middle of probe runs.
TEST(Containers, MapAgreesWithAnOrderedListThroughAddsAndRemoves)
{
	for (uint32 SharedHash = 0; SharedHash < 16; ++SharedHash)
	{
		SCOPED_TRACE(testing::Message() << "shared hash " << SharedHash);
		FCrowdedKey::SharedHash = SharedHash;
		CheckMapAgainstOrderedList();
	}
}

// A copy keeps its own index, and a container moved from is empty and usable again.
TEST(Containers, CopiedAndMovedFromContainersKeepWorkingIndexes)
{
	TMap<FString, int32> Map;
	for (int32 I = 0; I < 40; ++I)
	{
		Map.Add(FString::FromInt(I), I);
	}
	const TMap<FString, int32> Copy = Map;
	Map.Remove(TEXT("5"));
	Map.Add(TEXT("5"), 500);
	EXPECT_EQ(Copy.FindRef(TEXT("5")), 5);
	EXPECT_EQ(Map.FindRef(TEXT("5")), 500);

	TMap<FString, int32> Moved = std::move(Map);
	EXPECT_EQ(Moved.Num(), 40);
	EXPECT_EQ(Moved.FindRef(TEXT("39")), 39);
	EXPECT_TRUE(Map.IsEmpty()); // NOLINT(bugprone-use-after-move): the moved-from state is what is checked
	EXPECT_EQ(Map.Find(TEXT("1")), nullptr);
	Map.Add(TEXT("again"), 1);
	EXPECT_EQ(Map.FindRef(TEXT("again")), 1);

	TSet<int32> Set;
	for (int32 I = 0; I < 100; ++I)
	{
		Set.Add(I * 64); // equal low bits: the table must still spread them
	}
	TSet<int32> Taken;
	Taken = std::move(Set);
	EXPECT_TRUE(Taken.Contains(6336));
	EXPECT_FALSE(Taken.Contains(6337));
	EXPECT_FALSE(Set.Contains(0)); // NOLINT(bugprone-use-after-move)
	Set.Add(3);
	EXPECT_TRUE(Set.Contains(3));
}

// A few keys are kept without a table; reserving room or growing past them builds one, and every
// key added before must be found through it.
TEST(Containers, KeysAddedBeforeTheIndexGrowsAreStillFound)
{
	for (const int32 Reserved : {0, 100})
	{
		SCOPED_TRACE(testing::Message() << "reserved " << Reserved);
		TMap<FString, int32> Map;
		TSet<FString> Set;
		for (int32 I = 0; I < 30; ++I)
		{
			if (I == 3 && Reserved > 0)
			{
				Map.Reserve(Reserved);
				Set.Reserve(Reserved);
			}
			Map.Add(FString::Printf(TEXT("Key%d"), I), I);
			Set.Add(FString::Printf(TEXT("KEY%d"), I));
			for (int32 J = 0; J <= I; ++J)
			{
				const int32* Found = Map.Find(FString::Printf(TEXT("key%d"), J));
				ASSERT_TRUE(Found != nullptr && *Found == J) << "key " << J << " after " << I;
				ASSERT_TRUE(Set.Contains(FString::Printf(TEXT("key%d"), J))) << "after " << I;
			}
			ASSERT_FALSE(Map.Contains(FString::Printf(TEXT("key%d"), I + 1)));
		}
	}
}
