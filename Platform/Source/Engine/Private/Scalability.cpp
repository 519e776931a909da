/*
 * Holds the graphics quality levels in force and carries them between callers, console variables
 * and an ini section. SetQualityLevels clamps a set, writes it to the console variables and
 * remembers it in the shared state, which GetQualityLevels returns. BenchmarkQualityLevels,
 * LoadState and SetFromSingleQualityLevel only fill in a set, so a caller must still pass it to
 * SetQualityLevels for it to take effect. The resolution scale range lives in the same state and
 * bounds both applied and loaded resolution values.
 */
#include "Scalability.h"

#include "HAL/IConsoleManager.h"
#include "Misc/ConfigCacheIni.h"

namespace
{
	// The position in this table is the group index: it must follow the order of the switch in
	// GroupLevel, or a level would be written under another group's console variable and ini key.
	const TCHAR* const GroupConsoleNames[Scalability::FQualityLevels::NumGroups] = {
		TEXT("sg.ViewDistanceQuality"),
		TEXT("sg.AntiAliasingQuality"),
		TEXT("sg.ShadowQuality"),
		TEXT("sg.PostProcessQuality"),
		TEXT("sg.TextureQuality"),
		TEXT("sg.EffectsQuality"),
		TEXT("sg.FoliageQuality"),
		TEXT("sg.ShadingQuality"),
	};
	const TCHAR* const ResolutionConsoleName = TEXT("sg.ResolutionQuality");
	const TCHAR* const ScreenPercentageName = TEXT("r.ScreenPercentage");
	const TCHAR* const SectionName = TEXT("ScalabilityGroups");

	struct FScalabilityState
	{
		Scalability::FQualityLevels Applied;
		float SimulatedCPUIndex = 100.0f;
		float SimulatedGPUIndex = 100.0f;
		float MinScale = Scalability::MinResolutionScale;
		float MaxScale = Scalability::MaxResolutionScale;
	};

	FScalabilityState& GetState()
	{
		// Built on the first call, so code that runs during static initialization elsewhere can
		// use it too.
		static FScalabilityState State;
		return State;
	}

	IConsoleVariable* FindOrRegisterInt(const TCHAR* Name, int32 Default)
	{
		IConsoleManager& Manager = IConsoleManager::Get();
		// A variable that is already registered is used as it is, and Default then has no effect.
		if (IConsoleVariable* Existing = Manager.FindConsoleVariable(Name))
		{
			return Existing;
		}
		return Manager.RegisterConsoleVariable(Name, Default, TEXT("Scalability group level, 0 low to 4 cinematic."), ECVF_ScalabilityGroup);
	}

	IConsoleVariable* FindOrRegisterFloat(const TCHAR* Name, float Default)
	{
		IConsoleManager& Manager = IConsoleManager::Get();
		if (IConsoleVariable* Existing = Manager.FindConsoleVariable(Name))
		{
			return Existing;
		}
		return Manager.RegisterConsoleVariable(Name, Default, TEXT("Screen percentage of the 3D view."), ECVF_Scalability);
	}

	// The reference machine scores 100; a level is picked by where the index falls.
	int32 LevelFromIndex(float Index)
	{
		// Each bound belongs to the higher level: 49.9 gives 1, 50 gives 2 and 70 gives 3.
		if (Index < 20.0f)
		{
			return 0;
		}
		if (Index < 50.0f)
		{
			return 1;
		}
		if (Index < 70.0f)
		{
			return 2;
		}
		// The detector never suggests cinematic: it is a choice, not a fit.
		return 3;
	}
}

namespace Scalability
{
	void FQualityLevels::SetFromSingleQualityLevel(int32 Value)
	{
		const int32 Level = FMath::Clamp(Value, 0, NumQualityLevels - 1);
		for (int32 Group = 0; Group < NumGroups; ++Group)
		{
			GroupLevel(Group) = Level;
		}
	}

	int32 FQualityLevels::GetSingleQualityLevel() const
	{
		const int32 First = GroupLevel(0);
		for (int32 Group = 1; Group < NumGroups; ++Group)
		{
			if (GroupLevel(Group) != First)
			{
				// The groups differ, so no single level describes them; real levels start at 0,
				// which leaves -1 free to say so.
				return -1;
			}
		}
		return First;
	}

	int32& FQualityLevels::GroupLevel(int32 GroupIndex)
	{
		switch (GroupIndex)
		{
			case 0:
				return ViewDistanceQuality;
			case 1:
				return AntiAliasingQuality;
			case 2:
				return ShadowQuality;
			case 3:
				return PostProcessQuality;
			case 4:
				return TextureQuality;
			case 5:
				return EffectsQuality;
			case 6:
				return FoliageQuality;
			default:
				return ShadingQuality;
		}
	}

	const TCHAR* FQualityLevels::GetGroupConsoleName(int32 GroupIndex)
	{
		return GroupConsoleNames[FMath::Clamp(GroupIndex, 0, NumGroups - 1)];
	}

	// Compares the resolution within 0.001 and the group levels exactly; the benchmark results
	// take no part.
	bool FQualityLevels::operator==(const FQualityLevels& Other) const
	{
		if (!FMath::IsNearlyEqual(ResolutionQuality, Other.ResolutionQuality, 0.001f))
		{
			return false;
		}
		for (int32 Group = 0; Group < NumGroups; ++Group)
		{
			if (GroupLevel(Group) != Other.GroupLevel(Group))
			{
				return false;
			}
		}
		return true;
	}

	void SetQualityLevels(const FQualityLevels& QualityLevels)
	{
		// A copy is clamped, so the caller's set stays as given and the remembered one matches
		// what the variables were sent.
		FQualityLevels Clamped = QualityLevels;
		Clamped.ResolutionQuality = ClampResolutionScale(Clamped.ResolutionQuality);
		for (int32 Group = 0; Group < FQualityLevels::NumGroups; ++Group)
		{
			int32& Level = Clamped.GroupLevel(Group);
			Level = FMath::Clamp(Level, 0, NumQualityLevels - 1);
			if (IConsoleVariable* Variable = FindOrRegisterInt(GroupConsoleNames[Group], 3))
			{
				Variable->Set(Level, ECVF_SetByGameSetting);
			}
		}
		if (IConsoleVariable* Variable = FindOrRegisterFloat(ResolutionConsoleName, MaxResolutionScale))
		{
			Variable->Set(Clamped.ResolutionQuality, ECVF_SetByGameSetting);
		}
		if (IConsoleVariable* Variable = FindOrRegisterFloat(ScreenPercentageName, MaxResolutionScale))
		{
			Variable->Set(Clamped.ResolutionQuality, ECVF_SetByGameSetting);
		}
		GetState().Applied = Clamped;
	}

	FQualityLevels GetQualityLevels()
	{
		return GetState().Applied;
	}

	// With a CPU index of 60 and a GPU index of 30 the levels are 2 and 1: view distance gets 2,
	// foliage the lower 1, the other groups 1, and resolution 71.
	FQualityLevels BenchmarkQualityLevels(uint32 WorkScale, float CPUMultiplier, float GPUMultiplier)
	{
		const FScalabilityState& State = GetState();
		FQualityLevels Result;
		Result.CPUBenchmarkResults = State.SimulatedCPUIndex * FMath::Max(0.0f, CPUMultiplier);
		Result.GPUBenchmarkResults = State.SimulatedGPUIndex * FMath::Max(0.0f, GPUMultiplier);
		const int32 CPULevel = LevelFromIndex(Result.CPUBenchmarkResults);
		const int32 GPULevel = LevelFromIndex(Result.GPUBenchmarkResults);
		// View distance and foliage cost draw calls (the processor); the rest cost pixels.
		Result.SetFromSingleQualityLevel(GPULevel);
		Result.ViewDistanceQuality = CPULevel;
		Result.FoliageQuality = FMath::Min(CPULevel, GPULevel);
		// One entry for each level LevelFromIndex can return, 0 to 3; a further level there needs
		// a further entry here.
		static const float ResolutionByLevel[] = {50.0f, 71.0f, 87.0f, 100.0f};
		Result.ResolutionQuality = ResolutionByLevel[GPULevel];
		return Result;
	}

	void SetSimulatedBenchmarkIndices(float CPUIndex, float GPUIndex)
	{
		GetState().SimulatedCPUIndex = FMath::Max(0.0f, CPUIndex);
		GetState().SimulatedGPUIndex = FMath::Max(0.0f, GPUIndex);
	}

	void SaveState(const FString& IniName, const FQualityLevels& QualityLevels)
	{
		GConfig->SetFloat(SectionName, ResolutionConsoleName, QualityLevels.ResolutionQuality, IniName);
		for (int32 Group = 0; Group < FQualityLevels::NumGroups; ++Group)
		{
			GConfig->SetInt(SectionName, GroupConsoleNames[Group], QualityLevels.GroupLevel(Group), IniName);
		}
	}

	void LoadState(const FString& IniName, FQualityLevels& InOutLevels)
	{
		float Resolution = 0.0f;
		if (GConfig->GetFloat(SectionName, ResolutionConsoleName, Resolution, IniName))
		{
			InOutLevels.ResolutionQuality = ClampResolutionScale(Resolution);
		}
		for (int32 Group = 0; Group < FQualityLevels::NumGroups; ++Group)
		{
			int32 Level = 0;
			// A missing key leaves the caller's level alone, so InOutLevels should come in holding
			// the defaults.
			if (GConfig->GetInt(SectionName, GroupConsoleNames[Group], Level, IniName))
			{
				InOutLevels.GroupLevel(Group) = FMath::Clamp(Level, 0, NumQualityLevels - 1);
			}
		}
	}

	void SetResolutionScaleRange(float Min, float Max)
	{
		// Levels already applied are not clamped again; the new range counts from the next
		// SetQualityLevels or LoadState.
		GetState().MinScale = Min;
		GetState().MaxScale = Max;
	}

	void GetResolutionScaleRange(float& OutMin, float& OutMax)
	{
		OutMin = GetState().MinScale;
		OutMax = GetState().MaxScale;
	}

	float ClampResolutionScale(float Value)
	{
		const FScalabilityState& State = GetState();
		// A maximum below the minimum counts as equal to it: with a range of 80 to 60, a value of
		// 70 gives 80.
		return FMath::Clamp(Value, State.MinScale, FMath::Max(State.MinScale, State.MaxScale));
	}

	void ResetForTests()
	{
		// Console variables keep their values; only the state held here goes back to its defaults.
		GetState() = FScalabilityState();
	}
}
