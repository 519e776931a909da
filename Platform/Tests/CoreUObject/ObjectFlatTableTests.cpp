// The object system's flat hash table under churn: entries that collide, clusters that wrap past
// the end of the array and removals in the middle of a cluster must leave every other entry
// findable, checked against a standard map.

#include "ObjectFlatTable.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace
{
	// Few home slots, the last ones included, so clusters form and wrap around.
	struct FCrowdedHash
	{
		uint64 operator()(uint64 Key) const { return (Key % 5) + 60; }
	};
	struct FSpreadHash
	{
		uint64 operator()(uint64 Key) const { return TalmerObjects::MixHash(Key); }
	};

	template <typename HashType>
	void ChurnAgainstStandardMap(uint64 KeyRange, int32 Steps)
	{
		TalmerObjects::TFlatTable<uint64, int32, HashType> Table;
		std::unordered_map<uint64, int32> Expected;
		std::mt19937 Random(7);
		for (int32 Step = 0; Step < Steps; ++Step)
		{
			const uint64 Key = Random() % KeyRange;
			if (Random() % 3 == 0)
			{
				ASSERT_EQ(Table.Remove(Key), Expected.erase(Key) == 1) << "step " << Step;
			}
			else
			{
				Table.FindOrAdd(Key) = Step;
				Expected[Key] = Step;
			}
			ASSERT_EQ(Table.Num(), Expected.size());
			if (Step % 97 == 0)
			{
				for (uint64 Probe = 0; Probe < KeyRange; ++Probe)
				{
					const auto Found = Expected.find(Probe);
					const int32* Value = Table.Find(Probe);
					ASSERT_EQ(Value != nullptr, Found != Expected.end()) << "key " << Probe << " at step " << Step;
					if (Value)
					{
						ASSERT_EQ(*Value, Found->second);
					}
				}
			}
		}
	}
}

TEST(ObjectFlatTable, CollidingAndWrappingEntriesSurviveRemovalsAround)
{
	ChurnAgainstStandardMap<FCrowdedHash>(40, 4000);
}

TEST(ObjectFlatTable, SpreadEntriesSurviveGrowthAndChurn)
{
	ChurnAgainstStandardMap<FSpreadHash>(3000, 20000);
}

TEST(ObjectFlatTable, InlineListKeepsItsOrderAcrossTheHeapBoundary)
{
	int A = 0, B = 0, C = 0;
	TalmerObjects::TInlineList<int*> List;
	EXPECT_TRUE(List.empty());
	List.push_back(&A);
	ASSERT_EQ(List.size(), 1u);
	EXPECT_EQ(List.back(), &A);
	List.push_back(&B);
	List.push_back(&C);
	ASSERT_EQ(List.size(), 3u);
	EXPECT_EQ(List[0], &A);
	EXPECT_EQ(List[2], &C);
	List[0] = &C;
	List.pop_back();
	List.pop_back();
	ASSERT_EQ(List.size(), 1u);
	EXPECT_EQ(List[0], &C);
	List.push_back(&A);
	EXPECT_EQ(List[1], &A);
	List.pop_back();
	List.pop_back();
	EXPECT_TRUE(List.empty());
	EXPECT_EQ(List.begin(), List.end());
}
