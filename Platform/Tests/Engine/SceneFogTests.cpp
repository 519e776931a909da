// The scene renderer's fog table: the entry a fractional index falls in, one lane at a time and four
// at a time, for indices inside the table, past either end, and no number at all. The two must
// agree to the entry, or a row's ends and its pieces would be fogged apart.
#include "Rendering/ScenePasses.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FSceneFogTableTest, AnIndexFallsInTheSameEntryOneLaneOrFourAtATimeAndNeverOutsideTheTable)
{
	constexpr int32 Last = FSceneFogTable::Entries - 1;
	const float Inf = std::numeric_limits<float>::infinity();
	const struct
	{
		float Index;
		int32 Entry;
	} Cases[] = {
		{-1.f, 0},
		{-0.f, 0},
		{0.f, 0},
		{0.99f, 0},
		{1.f, 1},
		{512.5f, 512},
		{1022.99f, 1022},
		{(float)Last, Last},
		{1e30f, Last},
		{Inf, Last},
		{-Inf, 0},
		{std::numeric_limits<float>::quiet_NaN(), 0},
	};
	for (const auto& Case : Cases)
	{
		EXPECT_EQ(FSceneFogTable::EntryOf(Case.Index), Case.Entry) << Case.Index;
#if defined(__SSE2__)
		alignas(16) int32 Entries[4];
		_mm_store_si128(reinterpret_cast<__m128i*>(Entries), FSceneFogTable::EntriesOf(_mm_setr_ps(Case.Index, 0.f, Case.Index, (float)Last)));
		EXPECT_EQ(Entries[0], Case.Entry) << Case.Index;
		EXPECT_EQ(Entries[1], 0);
		EXPECT_EQ(Entries[2], Case.Entry) << Case.Index;
		EXPECT_EQ(Entries[3], Last);
#endif
	}
}
