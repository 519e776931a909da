#include "Settings/TalmerSettingsSubsystem.h"

#include "Engine/Engine.h"
#include "GameFramework/GameUserSettings.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Internationalization/Internationalization.h"
#include "Misc/CommandLine.h"
#include "Settings/TalmerUserSettingsSave.h"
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

	// A number that is not a number equals itself here, so a damaged value stored on both sides does
	// not count as a change for ever.
	bool IsSameNumber(float A, float B)
	{
		return A == B || (FMath::IsNaN(A) && FMath::IsNaN(B));
	}

	int32 SignOf(float Value)
	{
		return Value > 0.f ? 1 : (Value < 0.f ? -1 : 0);
	}

	bool IsSameOverride(const FTalmerKeyOverride& A, const FTalmerKeyOverride& B)
	{
		if (A.Binding.Name != B.Binding.Name || A.Binding.Source != B.Binding.Source || A.Slot != B.Slot)
		{
			return false;
		}
		if (A.Binding.Source == ETalmerBindingSource::AxisMapping && SignOf(A.Binding.AxisScale) != SignOf(B.Binding.AxisScale))
		{
			return false;
		}
		// Ctrl+K and Shift+K are different bindings: a change of modifiers alone must be offered for
		// saving like any other.
		return A.Key == B.Key && A.Modifiers == B.Modifiers;
	}

	bool HasSameRecordValues(const UTalmerUserSettingsSave& A, const UTalmerUserSettingsSave& B)
	{
		if (A.Values.Num() != B.Values.Num() || A.Strings.Num() != B.Strings.Num() || A.KeyOverrides.Num() != B.KeyOverrides.Num())
		{
			return false;
		}
		for (const TPair<FName, float>& Entry : A.Values)
		{
			const float* Other = B.Values.Find(Entry.Key);
			if (!Other || !IsSameNumber(Entry.Value, *Other))
			{
				return false;
			}
		}
		for (const TPair<FName, FString>& Entry : A.Strings)
		{
			const FString* Other = B.Strings.Find(Entry.Key);
			if (!Other || !Entry.Value.Equals(*Other, ESearchCase::IgnoreCase))
			{
				return false;
			}
		}
		for (int32 Index = 0; Index < A.KeyOverrides.Num(); ++Index)
		{
			if (!IsSameOverride(A.KeyOverrides[Index], B.KeyOverrides[Index]))
			{
				return false;
			}
		}
		return true;
	}

	bool HasSameDisplay(const FTalmerDisplayState& A, const FTalmerDisplayState& B)
	{
		return A.Resolution == B.Resolution && A.FullscreenMode == B.FullscreenMode && A.bVSync == B.bVSync && FMath::Abs(A.FrameRateLimit - B.FrameRateLimit) <= 1e-8f && FMath::Abs(A.ResolutionScale - B.ResolutionScale) <= 0.001f && A.QualityLevels == B.QualityLevels;
	}
}

FTalmerDisplayState UTalmerSettingsSubsystem::CaptureDisplayState() const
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

void UTalmerSettingsSubsystem::BeginEdit()
{
	Snapshot = Save ? DuplicateObject<UTalmerUserSettingsSave>(Save.Get(), this) : nullptr;
	EditStartDisplay = CaptureDisplayState();
	bEditing = true;
}

bool UTalmerSettingsSubsystem::HasPendingChanges() const
{
	if (!bEditing || !Save || !Snapshot)
	{
		return false;
	}
	return !HasSameRecordValues(*Save, *Snapshot) || !HasSameDisplay(CaptureDisplayState(), EditStartDisplay);
}

bool UTalmerSettingsSubsystem::ApplyChanges()
{
	using namespace TalmerSettingIds;
	const FTalmerDisplayState Current = CaptureDisplayState();
	// Only a new resolution or window mode can leave the player without a picture; the rest needs no
	// confirmation.
	const bool bDisplayChanged = bEditing && (Current.Resolution != EditStartDisplay.Resolution || Current.FullscreenMode != EditStartDisplay.FullscreenMode);
	PreviousDisplay = EditStartDisplay;

	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		UserSettings->ApplySettings(false);
	}

	// A language given on the command line holds for the whole run and is never saved.
	FString CommandLineCulture;
	if (!FindCommandLineCulture(CommandLineCulture))
	{
		const FString Language = GetString(GameLanguage, FString());
		if (Language.IsEmpty())
		{
			// "The system language" must stay that: saving today's system culture would keep it after
			// the system's language changes. The engine forgets its saved culture instead.
			SetCulture(FInternationalization::Get().GetDefaultCulture()->GetName(), false);
			FInternationalization::Get().ClearSavedCulture();
		}
		else
		{
			SetCulture(Language, true);
		}
	}

	SaveSettings();
	ApplyToPlayers();
	OnSettingsApplied.Broadcast();
	BeginEdit();
	bDisplayChangeAwaiting = bDisplayChanged;
	return bDisplayChanged;
}

void UTalmerSettingsSubsystem::DiscardChanges()
{
	using namespace TalmerSettingIds;
	if (!bEditing || !Save || !Snapshot)
	{
		return;
	}
	const FString EditedLanguage = GetString(GameLanguage, FString());
	Save->Values = Snapshot->Values;
	Save->Strings = Snapshot->Strings;
	Save->KeyOverrides = Snapshot->KeyOverrides;

	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		// Resolution and window mode are only chosen again here: they never changed on screen
		// without an apply.
		UserSettings->SetScreenResolution(EditStartDisplay.Resolution);
		UserSettings->SetFullscreenMode(EWindowMode::ConvertIntToWindowMode(EditStartDisplay.FullscreenMode));
		UserSettings->SetVSyncEnabled(EditStartDisplay.bVSync);
		UserSettings->SetFrameRateLimit(EditStartDisplay.FrameRateLimit);
		UserSettings->SetResolutionScaleNormalized(EditStartDisplay.ResolutionScale);
		const TArray<FTalmerQualityGroup>& Groups = GetQualityGroups();
		for (int32 Index = 0; Index < Groups.Num() && Index < EditStartDisplay.QualityLevels.Num(); ++Index)
		{
			(UserSettings->*Groups[Index].Setter)(EditStartDisplay.QualityLevels[Index]);
		}
		if (UTalmerProjectSettings::Get()->bLiveGraphicsPreview)
		{
			UserSettings->ApplyNonResolutionSettings();
		}
	}

	ApplyAllSettings();
	// The full apply leaves the culture alone for an empty language, so a language previewed while
	// editing would stay on screen after going back to "the system language".
	if (!EditedLanguage.Equals(GetString(GameLanguage, FString()), ESearchCase::IgnoreCase))
	{
		ApplySetting(GameLanguage);
	}
	OnSettingChanged.Broadcast(NAME_None);
}

void UTalmerSettingsSubsystem::ConfirmDisplayChanges()
{
	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		UserSettings->ConfirmVideoMode();
		UserSettings->SaveSettings();
	}
	bDisplayChangeAwaiting = false;
	BeginEdit();
}

void UTalmerSettingsSubsystem::RevertDisplayChanges()
{
	// Without an applied change awaiting its answer there is nothing to go back to: the display state
	// of before may be the empty one, and applying it would ask the screen for a zero resolution.
	if (!bDisplayChangeAwaiting)
	{
		return;
	}
	bDisplayChangeAwaiting = false;
	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		UserSettings->SetScreenResolution(PreviousDisplay.Resolution);
		UserSettings->SetFullscreenMode(EWindowMode::ConvertIntToWindowMode(PreviousDisplay.FullscreenMode));
		UserSettings->ApplyResolutionSettings(false);
		UserSettings->ConfirmVideoMode();
		UserSettings->SaveSettings();
	}
	BeginEdit();
	OnSettingChanged.Broadcast(NAME_None);
}

void UTalmerSettingsSubsystem::ResetAllSettings()
{
	using namespace TalmerSettingIds;
	if (!Save)
	{
		return;
	}
	// What the player already did or chose to be known by survives a reset; an intro meant to be seen
	// once plays again.
	auto IsKept = [](FName Id)
	{
		return Id == SetupDone || Id == WarningSeen || Id == ProfileName || Id == ProfileIcon;
	};
	const FString EditedLanguage = GetString(GameLanguage, FString());
	TArray<FName> Ids;
	Save->Values.GetKeys(Ids);
	for (const FName Id : Ids)
	{
		if (!IsKept(Id))
		{
			Save->Values.Remove(Id);
		}
	}
	Save->Strings.GetKeys(Ids);
	for (const FName Id : Ids)
	{
		if (!IsKept(Id))
		{
			Save->Strings.Remove(Id);
		}
	}

	ResetBindings();

	if (UGameUserSettings* UserSettings = GetEngineUserSettings())
	{
		UserSettings->SetVSyncEnabled(false);
		UserSettings->SetFrameRateLimit(0.f);
		UserSettings->SetResolutionScaleNormalized(1.f);
		UserSettings->SetOverallScalabilityLevel(ResetScalabilityLevel);
		if (UTalmerProjectSettings::Get()->bLiveGraphicsPreview)
		{
			UserSettings->ApplyNonResolutionSettings();
		}
	}

	ApplyAllSettings();
	if (!EditedLanguage.IsEmpty())
	{
		ApplySetting(GameLanguage);
	}
	OnSettingChanged.Broadcast(NAME_None);
}

void UTalmerSettingsSubsystem::ResetBindings()
{
	if (Save)
	{
		Save->KeyOverrides.Empty();
	}
	ApplyToPlayers();
	OnSettingChanged.Broadcast(NAME_None);
}

void UTalmerSettingsSubsystem::RunAutoDetect()
{
	UGameUserSettings* UserSettings = GetEngineUserSettings();
	if (!UserSettings)
	{
		return;
	}
	UserSettings->RunHardwareBenchmark(BenchmarkWorkScale, 1.f, 1.f);
	OnSettingChanged.Broadcast(NAME_None);
}

void UTalmerSettingsSubsystem::RestartGame()
{
	// The original command line goes to the new process as separate arguments, never through a shell.
	FProcHandle Process = FPlatformProcess::CreateProc(FPlatformProcess::ExecutablePath(), FCommandLine::GetOriginal(), true, false, false, nullptr, 0, nullptr, nullptr, nullptr);
	if (!Process.IsValid())
	{
		return;
	}
	FPlatformProcess::CloseProc(Process);
	FPlatformMisc::RequestExit(false);
}
