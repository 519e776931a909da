// The scene renderer's fog table and colours: the entry a fractional index falls in, one lane at a
// time and four at a time, for indices inside the table, past either end, and no number at all (the
// two must agree to the entry, or a row's ends and its pieces would be fogged apart); and the levels
// a linear colour is encoded to, which must be the colour type's own to the level, or the sky and
// every face would shift from the pictures drawn before.
#include "Math/Color.h"
#include "Rendering/ScenePasses.h"

#include <gtest/gtest.h>

#include <cstring>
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

// Where a level starts is where a wrong lookup would show first: every value a few steps of a float
// either side of each start (and of the seam where the encoding turns from a line to a power), a
// sweep over the whole range, and values past either end or no number at all.
TEST(FSceneColourTest, ALinearColourEncodesToTheLevelsTheColourTypeGivesIt)
{
	const auto Expected = [](float R, float G, float B)
	{
		const FColor Colour = FLinearColor(R, G, B, 1.f).ToFColor(true);
		return 0xff000000u | ((uint32)Colour.R << 16) | ((uint32)Colour.G << 8) | (uint32)Colour.B;
	};
	const auto Step = [](float Value, int32 Steps)
	{
		uint32 Bits;
		std::memcpy(&Bits, &Value, sizeof(Bits));
		Bits = (uint32)((int64)Bits + Steps);
		std::memcpy(&Value, &Bits, sizeof(Value));
		return Value;
	};
	const auto LevelOf = [](float Value)
	{ return FLinearColor(Value, 0.f, 0.f, 1.f).ToFColor(true).R; };
	TArray<float> Values;
	float Before = 0.f;
	for (uint32 Index = 0; Index <= (1u << 16); ++Index)
	{
		const float Value = (float)Index / (float)(1u << 16);
		Values.Add(Value);
		if (LevelOf(Value) != LevelOf(Before))
		{
			// A level starts between this value and the one before: found to the float, and the
			// values around it tried.
			float Low = Before;
			float High = Value;
			while (Step(Low, 1) < High)
			{
				float Middle = 0.5f * (Low + High);
				Middle = Middle > Low && Middle < High ? Middle : Step(Low, 1);
				(LevelOf(Middle) == LevelOf(Before) ? Low : High) = Middle;
			}
			for (int32 Steps = -64; Steps <= 64; ++Steps)
			{
				Values.Add(Step(High, Steps));
			}
		}
		Before = Value;
	}
	for (int32 Steps = -64; Steps <= 64; ++Steps)
	{
		Values.Add(Step(0.0031308f, Steps));
	}
	const float Inf = std::numeric_limits<float>::infinity();
	for (const float Outside : {-1.f, -0.f, -1e-30f, 1.f, 1.0000001f, 7.f, Inf, -Inf, std::numeric_limits<float>::quiet_NaN()})
	{
		Values.Add(Outside);
	}
	int32 Levels = 0;
	uint32 Previous = 0;
	for (const float Value : Values)
	{
		// Each channel takes its own place: a value tried in one is tried beside others in the rest.
		const uint32 Encoded = ScenePasses::EncodeOpaque(Value, 0.5f, 1.f - Value);
		ASSERT_EQ(Encoded, Expected(Value, 0.5f, 1.f - Value)) << Value;
		ASSERT_EQ(ScenePasses::EncodeOpaque(0.2f, Value, 0.7f), Expected(0.2f, Value, 0.7f)) << Value;
		Levels += (Encoded >> 16 & 0xffu) != (Previous >> 16 & 0xffu) ? 1 : 0;
		Previous = Encoded;
	}
	EXPECT_GT(Levels, 255) << "every level was reached";
}
