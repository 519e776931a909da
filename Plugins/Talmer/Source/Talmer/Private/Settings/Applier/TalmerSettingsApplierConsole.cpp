#include "Settings/Applier/TalmerSettingsApplier.h"

#include "Engine/Engine.h"
#include "GameFramework/GameUserSettings.h"
#include "HAL/IConsoleManager.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsStore.h"
#include "Sound/AudioSettings.h"
#include "TalmerProjectSettings.h"

// The settings behind the engine's console variables (and its HDR output and audio quality): what
// each writes, and the engine's own values they fall back to.

namespace
{
	const TCHAR* const MotionBlurAmountVariable = TEXT("r.MotionBlur.Amount");
	const TCHAR* const MotionBlurQualityVariable = TEXT("r.MotionBlurQuality");
	const TCHAR* const AntiAliasingVariable = TEXT("r.DefaultFeature.AntiAliasing");
	// The engine's own default method when it has no such variable at all.
	constexpr float FallbackAntiAliasingMethod = 2.f;
	constexpr int32 HDRDisplayNits = 1000;

	UGameUserSettings* GetEngineUserSettings()
	{
		return GEngine ? GEngine->GetGameUserSettings() : nullptr;
	}
}

float FTalmerSettingsApplier::GetEngineDefault(FName Id) const
{
	if (Id == TalmerSettingIds::DisplayAntiAliasingMethod)
	{
		if (const FString* Recorded = EngineConsoleValues.Find(AntiAliasingVariable))
		{
			const float Method = FCString::Atof(**Recorded);
			if (FMath::IsFinite(Method))
			{
				return Method;
			}
		}
		if (const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(AntiAliasingVariable))
		{
			return (float)Variable->GetInt();
		}
		return FallbackAntiAliasingMethod;
	}
	if (Id == TalmerSettingIds::AudioQuality)
	{
		return StartAudioQuality;
	}
	float Value = 0.f;
	return FTalmerSettingsStore::FindBuiltInDefault(Id, Value) ? Value : 0.f;
}

void FTalmerSettingsApplier::ApplyConsoleSetting(FName Id)
{
	const FApplyEntry* Entry = FindEntry(Id);
	if (Entry && Entry->bConsole)
	{
		(this->*Entry->Function)(Id);
	}
}

bool FTalmerSettingsApplier::ReadConsoleSetting(FName Id, float& OutValue) const
{
	float Stored = 0.f;
	const bool bStored = Store.FindStoredValue(Id, Stored);
	OutValue = Store.GetValue(Id, GetEngineDefault(Id));
	return bStored;
}

void FTalmerSettingsApplier::ApplyMotionBlur(FName Id)
{
	float Value = 0.f;
	const bool bStored = ReadConsoleSetting(Id, Value);
	const FString Name = IConsoleManager::Get().FindConsoleVariable(MotionBlurAmountVariable) ? MotionBlurAmountVariable : MotionBlurQualityVariable;
	const FString Off = TEXT("0");
	SetConsoleVariable(Name, bStored && !FTalmerSettingsStore::IsSet(Value) ? &Off : nullptr);
}

void FTalmerSettingsApplier::ApplyAntiAliasing(FName Id)
{
	float Value = 0.f;
	const bool bStored = ReadConsoleSetting(Id, Value);
	const FString Method = FString::FromInt(FMath::RoundToInt(Value));
	SetConsoleVariable(AntiAliasingVariable, bStored ? &Method : nullptr);
}

void FTalmerSettingsApplier::ApplyHDR(FName Id)
{
	float Value = 0.f;
	const bool bStored = ReadConsoleSetting(Id, Value);
	const bool bWanted = FTalmerSettingsStore::IsSet(Value);
	// Without a stored choice HDR stays as the engine has it.
	UGameUserSettings* UserSettings = GetEngineUserSettings();
	if (bStored && UserSettings && UserSettings->SupportsHDRDisplayOutput() && UserSettings->IsHDREnabled() != bWanted)
	{
		UserSettings->EnableHDRDisplayOutput(bWanted, HDRDisplayNits);
	}
}

void FTalmerSettingsApplier::ApplyUpscaler(FName Id)
{
	float Value = 0.f;
	const bool bStored = ReadConsoleSetting(Id, Value);
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	// One entry on, every other off; a variable listed by two entries takes the later one's text.
	const int32 Chosen = FMath::RoundToInt(Value);
	for (int32 Index = 0; Index < Project->Upscalers.Num(); ++Index)
	{
		const FString Text = Chosen == Index + 1 ? TEXT("1") : TEXT("0");
		for (const FString& Name : Project->Upscalers[Index].ConsoleVariables)
		{
			SetConsoleVariable(Name, bStored ? &Text : nullptr);
		}
	}
}

void FTalmerSettingsApplier::ApplyFrameGeneration(FName Id)
{
	float Value = 0.f;
	const bool bStored = ReadConsoleSetting(Id, Value);
	const FString Text = FTalmerSettingsStore::IsSet(Value) ? TEXT("1") : TEXT("0");
	for (const FString& Name : UTalmerProjectSettings::Get()->FrameGenerationVariables)
	{
		SetConsoleVariable(Name, bStored ? &Text : nullptr);
	}
}

void FTalmerSettingsApplier::ApplyAudioQuality(FName Id)
{
	float Value = 0.f;
	ReadConsoleSetting(Id, Value);
	// With nothing stored the value is the level found at start.
	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		const int32 Level = FMath::RoundToInt(Value);
		if (Level != UserSettings->GetAudioQualityLevel())
		{
			UserSettings->SetAudioQualityLevel(Level);
		}
	}
}

void FTalmerSettingsApplier::SetConsoleVariable(const FString& Name, const FString* Value)
{
	IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(*Name);
	if (!Variable)
	{
		return;
	}
	// Keyed by the variable's own name, so two spellings of one variable share one memory.
	const FString Key = Variable->GetName();
	FString Wanted;
	if (const FString* Recorded = EngineConsoleValues.Find(Key))
	{
		Wanted = Value ? *Value : *Recorded;
	}
	else
	{
		if (!Value)
		{
			// Never changed by the settings: the engine's value is in force already.
			return;
		}
		EngineConsoleValues.Add(Key, Variable->GetString());
		Wanted = *Value;
	}
	if (!Variable->GetString().Equals(Wanted, ESearchCase::IgnoreCase))
	{
		Variable->Set(*Wanted, ECVF_SetByCode);
	}
}
