#pragma once

#include "CoreMinimal.h"

// The engine's quality groups. Each group is a level 0 (low) to 4 (cinematic) and drives its
// "sg.<Group>Quality" console variable, which is where the renderer would read it from.
namespace Scalability
{
	constexpr int32 NumQualityLevels = 5;
	constexpr float MinResolutionScale = 10.0f;
	constexpr float MaxResolutionScale = 100.0f;

	struct ENGINE_API FQualityLevels
	{
		float ResolutionQuality = MaxResolutionScale;
		int32 ViewDistanceQuality = 3;
		int32 AntiAliasingQuality = 3;
		int32 ShadowQuality = 3;
		int32 PostProcessQuality = 3;
		int32 TextureQuality = 3;
		int32 EffectsQuality = 3;
		int32 FoliageQuality = 3;
		int32 ShadingQuality = 3;

		// Benchmark indices the levels came from (100 = the reference machine); -1 when unmeasured.
		float CPUBenchmarkResults = -1.0f;
		float GPUBenchmarkResults = -1.0f;

		// Every group to Value (clamped to 0..4); the resolution scale is not a group and stays.
		void SetFromSingleQualityLevel(int32 Value);
		// The common level of all groups, or -1 when they differ (a custom mix).
		int32 GetSingleQualityLevel() const;
		void SetDefaults() { *this = FQualityLevels(); }
		// The groups in a fixed order (view distance, anti-aliasing, shadow, post-process,
		// texture, effects, foliage, shading), for loops over all of them.
		static constexpr int32 NumGroups = 8;
		int32& GroupLevel(int32 GroupIndex);
		int32 GroupLevel(int32 GroupIndex) const { return const_cast<FQualityLevels*>(this)->GroupLevel(GroupIndex); }
		static const TCHAR* GetGroupConsoleName(int32 GroupIndex);

		bool operator==(const FQualityLevels& Other) const;
		bool operator!=(const FQualityLevels& Other) const { return !(*this == Other); }
	};

	// The levels in force (what was last applied), and applying new ones: the "sg." console
	// variables and "r.ScreenPercentage" take their values.
	ENGINE_API void SetQualityLevels(const FQualityLevels& QualityLevels);
	ENGINE_API FQualityLevels GetQualityLevels();

	// The screen percentages the renderer accepts for the resolution scale: MinResolutionScale to
	// MaxResolutionScale unless a platform reports another range (tests stand in for one). The range
	// is reported as set, even one whose maximum is not above its minimum; users must cope with that.
	ENGINE_API void SetResolutionScaleRange(float Min, float Max);
	ENGINE_API void GetResolutionScaleRange(float& OutMin, float& OutMax);
	// A resolution scale brought inside the range (the minimum when the range is empty).
	ENGINE_API float ClampResolutionScale(float Value);

	// Measures the machine and turns the result into levels. The measurement is deterministic:
	// it reports the injected indices (100/100 by default), scaled by the multipliers; WorkScale
	// only says how long a real run would take.
	ENGINE_API FQualityLevels BenchmarkQualityLevels(uint32 WorkScale = 10, float CPUMultiplier = 1.0f, float GPUMultiplier = 1.0f);
	// What the next benchmarks measure; tests use it to stand in for a slow or a fast machine.
	ENGINE_API void SetSimulatedBenchmarkIndices(float CPUIndex, float GPUIndex);

	// Section [ScalabilityGroups] of a user ini ("sg.ShadowQuality=2"). Saving writes the levels
	// given, not those in force, so levels chosen but not yet applied are kept.
	ENGINE_API void SaveState(const FString& IniName, const FQualityLevels& QualityLevels);
	ENGINE_API void LoadState(const FString& IniName, FQualityLevels& InOutLevels);

	ENGINE_API void ResetForTests();
}
