#include "Settings/Applier/TalmerDisplaySettings.h"

#include "Engine/Engine.h"
#include "GameFramework/GameUserSettings.h"
#include "TalmerProjectSettings.h"

namespace
{
	// The engine's quality groups as getter and setter pairs, in the order display states keep
	// their levels.
	struct FTalmerQualityGroup
	{
		int32 (UGameUserSettings::*Getter)() const;
		void (UGameUserSettings::*Setter)(int32);
	};

	const TArray<FTalmerQualityGroup>& GetQualityGroups()
	{
		static const TArray<FTalmerQualityGroup> Groups = {
			{&UGameUserSettings::GetViewDistanceQuality, &UGameUserSettings::SetViewDistanceQuality},
			{&UGameUserSettings::GetAntiAliasingQuality, &UGameUserSettings::SetAntiAliasingQuality},
			{&UGameUserSettings::GetShadowQuality, &UGameUserSettings::SetShadowQuality},
			{&UGameUserSettings::GetPostProcessingQuality, &UGameUserSettings::SetPostProcessingQuality},
			{&UGameUserSettings::GetTextureQuality, &UGameUserSettings::SetTextureQuality},
			{&UGameUserSettings::GetVisualEffectQuality, &UGameUserSettings::SetVisualEffectQuality},
			{&UGameUserSettings::GetFoliageQuality, &UGameUserSettings::SetFoliageQuality},
			{&UGameUserSettings::GetShadingQuality, &UGameUserSettings::SetShadingQuality},
		};
		return Groups;
	}

	// The level a reset gives every quality group.
	constexpr int32 ResetScalabilityLevel = 3;
	constexpr int32 BenchmarkWorkScale = 10;

	UGameUserSettings* GetEngineUserSettings()
	{
		return GEngine ? GEngine->GetGameUserSettings() : nullptr;
	}

	// What is chosen on screen takes effect at once only with the live preview; otherwise it waits
	// for an apply.
	void ApplyPreview(UGameUserSettings& UserSettings)
	{
		if (UTalmerProjectSettings::Get()->bLiveGraphicsPreview)
		{
			UserSettings.ApplyNonResolutionSettings();
		}
	}
}

FTalmerDisplayState FTalmerDisplaySettings::Capture() const
{
	FTalmerDisplayState State;
	const UGameUserSettings* UserSettings = GetEngineUserSettings();
	if (!UserSettings)
	{
		return State;
	}
	State.Resolution = UserSettings->GetScreenResolution();
	State.FullscreenMode = (int32)UserSettings->GetFullscreenMode();
	State.bVSync = UserSettings->IsVSyncEnabled();
	State.FrameRateLimit = UserSettings->GetFrameRateLimit();
	State.ResolutionScale = UserSettings->GetResolutionScaleNormalized();
	for (const FTalmerQualityGroup& Group : GetQualityGroups())
	{
		State.QualityLevels.Add((UserSettings->*Group.Getter)());
	}
	return State;
}

void FTalmerDisplaySettings::ApplyAtStart()
{
	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		UserSettings->ApplyNonResolutionSettings();
	}
}

void FTalmerDisplaySettings::Apply()
{
	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		UserSettings->ApplySettings(false);
	}
}

void FTalmerDisplaySettings::ApplyUnsaved()
{
	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		UserSettings->ApplyResolutionSettings(false);
		UserSettings->ApplyNonResolutionSettings();
	}
}

void FTalmerDisplaySettings::Restore(const FTalmerDisplayState& State)
{
	UGameUserSettings* UserSettings = GetEngineUserSettings();
	if (!UserSettings)
	{
		return;
	}
	// Resolution and window mode are only chosen again here: they never changed on screen without
	// an apply.
	UserSettings->SetScreenResolution(State.Resolution);
	UserSettings->SetFullscreenMode(EWindowMode::ConvertIntToWindowMode(State.FullscreenMode));
	UserSettings->SetVSyncEnabled(State.bVSync);
	UserSettings->SetFrameRateLimit(State.FrameRateLimit);
	UserSettings->SetResolutionScaleNormalized(State.ResolutionScale);
	const TArray<FTalmerQualityGroup>& Groups = GetQualityGroups();
	for (int32 Index = 0; Index < Groups.Num() && Index < State.QualityLevels.Num(); ++Index)
	{
		(UserSettings->*Groups[Index].Setter)(State.QualityLevels[Index]);
	}
	ApplyPreview(*UserSettings);
}

void FTalmerDisplaySettings::Reset()
{
	UGameUserSettings* UserSettings = GetEngineUserSettings();
	if (!UserSettings)
	{
		return;
	}
	UserSettings->SetVSyncEnabled(false);
	UserSettings->SetFrameRateLimit(0.f);
	UserSettings->SetResolutionScaleNormalized(1.f);
	UserSettings->SetOverallScalabilityLevel(ResetScalabilityLevel);
	ApplyPreview(*UserSettings);
}

bool FTalmerDisplaySettings::RunAutoDetect()
{
	UGameUserSettings* UserSettings = GetEngineUserSettings();
	if (!UserSettings)
	{
		return false;
	}
	UserSettings->RunHardwareBenchmark(BenchmarkWorkScale, 1.f, 1.f);
	return true;
}

void FTalmerDisplaySettings::Confirm()
{
	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		UserSettings->ConfirmVideoMode();
		UserSettings->SaveSettings();
	}
	bChangeAwaiting = false;
}

bool FTalmerDisplaySettings::Revert()
{
	// Without an applied change awaiting its answer there is nothing to go back to: the state of
	// before may be the empty one, and applying it would ask the screen for a zero resolution.
	if (!bChangeAwaiting)
	{
		return false;
	}
	bChangeAwaiting = false;
	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		UserSettings->SetScreenResolution(PreviousDisplay.Resolution);
		UserSettings->SetFullscreenMode(EWindowMode::ConvertIntToWindowMode(PreviousDisplay.FullscreenMode));
		UserSettings->ApplyResolutionSettings(false);
		UserSettings->ConfirmVideoMode();
		UserSettings->SaveSettings();
	}
	return true;
}
