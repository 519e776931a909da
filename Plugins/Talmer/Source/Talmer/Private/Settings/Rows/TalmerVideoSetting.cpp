/*
 * Backs one row of the video settings, where the Setting field decides what the row reads, writes
 * and lists. Brightness lives in the settings subsystem; the other rows work on the engine's user
 * settings. A choice row offers a list and takes back an index into it, so the options, GetIndex
 * and SetIndex must build that list in the same way. Changes to the engine's values end in
 * ApplyVideoChange, which may apply them at once and tells listeners, while resolution and window
 * mode wait for a later apply.
 */
#include "Settings/Rows/TalmerVideoSetting.h"

#include "Engine/Engine.h"
#include "GameFramework/GameUserSettings.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	// Serves as the reset value and as the answer while the subsystem is missing or has no stored
	// value.
	constexpr float DefaultBrightness = 0.5f;
	// Epic: what a reset of the quality rows chooses.
	constexpr int32 DefaultQualityLevel = 3;
	// The index right after the five named levels 0 to 4. It has to match the place where
	// GetQualityNames appends the custom name.
	constexpr int32 CustomQualityIndex = 5;
	constexpr int32 BenchmarkWorkScale = 10;

	UGameUserSettings* GetUserSettings()
	{
		return GEngine ? GEngine->GetGameUserSettings() : nullptr;
	}

	bool IsWindowedFullscreen(const UGameUserSettings& UserSettings)
	{
		return UserSettings.GetFullscreenMode() == EWindowMode::WindowedFullscreen;
	}

	// The resolution the display shows in the chosen mode: a borderless window always covers the
	// desktop, whatever size was chosen before.
	FIntPoint GetResolutionInForce(const UGameUserSettings& UserSettings)
	{
		// GetIndex looks this size up in GetResolutions, which lists just the desktop size for a
		// borderless window, so both must treat that mode alike.
		return IsWindowedFullscreen(UserSettings) ? UserSettings.GetDesktopResolution() : UserSettings.GetScreenResolution();
	}

	struct FVideoTexts
	{
		const TCHAR* Label;
		const TCHAR* Description;
	};

	const FVideoTexts* FindTexts(ETalmerVideoSetting Setting)
	{
		// Indexed by the enum's numeric value, so the entries must stay in the order of the
		// enumerators; a new enumerator in the middle needs its entry at the same place. The array
		// is static, which keeps the returned pointer valid after the call.
		static const FVideoTexts Texts[] = {
			{TEXT("Set.Resolution"), TEXT("Desc.Resolution")},
			{TEXT("Set.WindowMode"), TEXT("Desc.WindowMode")},
			{TEXT("Set.VSync"), TEXT("Desc.VSync")},
			{TEXT("Set.FrameLimit"), TEXT("Desc.FrameLimit")},
			{TEXT("Set.ResScale"), TEXT("Desc.ResScale")},
			{TEXT("Set.Brightness"), TEXT("Desc.Brightness")},
			{TEXT("Set.Quality"), TEXT("Desc.Quality")},
			{TEXT("Set.ViewDistance"), TEXT("Desc.Graphics")},
			{TEXT("Set.AntiAliasing"), TEXT("Desc.Graphics")},
			{TEXT("Set.Shadows"), TEXT("Desc.Graphics")},
			{TEXT("Set.GlobalIllumination"), TEXT("Desc.Graphics")},
			{TEXT("Set.Reflections"), TEXT("Desc.Graphics")},
			{TEXT("Set.PostProcessing"), TEXT("Desc.Graphics")},
			{TEXT("Set.Textures"), TEXT("Desc.Graphics")},
			{TEXT("Set.Effects"), TEXT("Desc.Graphics")},
			{TEXT("Set.Foliage"), TEXT("Desc.Graphics")},
			{TEXT("Set.Shading"), TEXT("Desc.Graphics")},
			{TEXT("Set.AutoDetect"), TEXT("Desc.AutoDetect")},
		};
		const int32 Index = (int32)Setting;
		// A value past the end of the table gives null, which DefaultLabel and DefaultDescription
		// turn into empty text.
		return Index < (int32)UE_ARRAY_COUNT(Texts) ? &Texts[Index] : nullptr;
	}
}

UTalmerSetting_Video::UTalmerSetting_Video()
	: Setting(ETalmerVideoSetting::Resolution)
{
}

TArray<FIntPoint> UTalmerSetting_Video::GetResolutions()
{
	TArray<FIntPoint> Resolutions;
	const UGameUserSettings* UserSettings = GetUserSettings();
	if (!UserSettings)
	{
		return Resolutions;
	}
	if (IsWindowedFullscreen(*UserSettings))
	{
		Resolutions.Add(UserSettings->GetDesktopResolution());
	}
	else
	{
		if (UserSettings->GetFullscreenMode() == EWindowMode::Fullscreen)
		{
			UKismetSystemLibrary::GetSupportedFullscreenResolutions(Resolutions);
		}
		else
		{
			UKismetSystemLibrary::GetConvenientWindowedResolutions(Resolutions);
		}
		// The current size joins the list even if the display does not report it, so that GetIndex
		// can find it.
		Resolutions.AddUnique(UserSettings->GetScreenResolution());
	}
	// Runs after the current size was added, so an unset 0 x 0 is dropped as well. The list can
	// end up empty.
	Resolutions.RemoveAll([](const FIntPoint& Resolution)
						  { return Resolution.X < 1 || Resolution.Y < 1; });
	// Orders by width, then height: 1280 x 720, 1280 x 1024, 1920 x 1080. This brings equal sizes
	// together for the loop below and puts the largest last, where SetIndex picks it up.
	Resolutions.Sort([](const FIntPoint& A, const FIntPoint& B)
					 { return A.X != B.X ? A.X < B.X : A.Y < B.Y; });
	// Goes from the end so that a removal does not shift entries still to be compared. Three equal
	// neighbours shrink to one.
	for (int32 Index = Resolutions.Num() - 1; Index > 0; --Index)
	{
		if (Resolutions[Index] == Resolutions[Index - 1])
		{
			Resolutions.RemoveAt(Index);
		}
	}
	return Resolutions;
}

TArray<int32> UTalmerSetting_Video::GetFrameRateLimits()
{
	// A list from the project replaces the built-in one completely. In either list, 0 stands for
	// no limit.
	const TArray<int32>& Project = UTalmerProjectSettings::Get()->FrameRateLimits;
	if (Project.Num() > 0)
	{
		return Project;
	}
	return {30, 60, 90, 120, 144, 165, 240, 0};
}

TArray<FText> UTalmerSetting_Video::GetQualityNames(bool bWithCustom)
{
	TArray<FText> Names = {
		TalmerText::Get(TEXT("Value.Low")),
		TalmerText::Get(TEXT("Value.Medium")),
		TalmerText::Get(TEXT("Value.High")),
		TalmerText::Get(TEXT("Value.Epic")),
		TalmerText::Get(TEXT("Value.Cinematic")),
	};
	if (bWithCustom)
	{
		// Must stay last, so the names before it keep the indices that equal their quality levels.
		Names.Add(TalmerText::Get(TEXT("Value.Custom")));
	}
	return Names;
}

// Writes one category's level without applying it; callers follow up with ApplyVideoChange. The
// level is passed on unchecked, so callers keep it within 0 to 4.
void UTalmerSetting_Video::SetQualityLevel(UGameUserSettings* UserSettings, ETalmerVideoSetting Category, int32 Level)
{
	if (!UserSettings)
	{
		return;
	}
	switch (Category)
	{
		case ETalmerVideoSetting::ViewDistance:
			UserSettings->SetViewDistanceQuality(Level);
			break;
		case ETalmerVideoSetting::AntiAliasing:
			UserSettings->SetAntiAliasingQuality(Level);
			break;
		case ETalmerVideoSetting::Shadows:
			UserSettings->SetShadowQuality(Level);
			break;
		case ETalmerVideoSetting::PostProcessing:
			UserSettings->SetPostProcessingQuality(Level);
			break;
		case ETalmerVideoSetting::Textures:
			UserSettings->SetTextureQuality(Level);
			break;
		case ETalmerVideoSetting::Effects:
			UserSettings->SetVisualEffectQuality(Level);
			break;
		case ETalmerVideoSetting::Foliage:
			UserSettings->SetFoliageQuality(Level);
			break;
		case ETalmerVideoSetting::Shading:
			UserSettings->SetShadingQuality(Level);
			break;
		default:
			// Global illumination and reflections are no categories of the engine.
			break;
	}
}

void UTalmerSetting_Video::ApplyVideoChange(UTalmerSettingsSubsystem* InSettings)
{
	UGameUserSettings* UserSettings = GetUserSettings();
	if (UserSettings && UTalmerProjectSettings::Get()->bLiveGraphicsPreview)
	{
		// Resolution and window mode stay for the screen's apply, which can offer to revert them.
		UserSettings->ApplyNonResolutionSettings();
	}
	if (InSettings)
	{
		// Sent with no id, because the change belongs to the engine's settings and not to a stored
		// value. Listeners are told even when the live preview is off.
		InSettings->OnSettingChanged.Broadcast(NAME_None);
	}
}

bool UTalmerSetting_Video::IsQualityCategory() const
{
	// Depends on the enumerators from ViewDistance to Shading being consecutive. Global
	// illumination and reflections may fall within the span, yet SetQualityLevel ignores them and
	// GetQualityLevel reads them as 0.
	return Setting >= ETalmerVideoSetting::ViewDistance && Setting <= ETalmerVideoSetting::Shading;
}

int32 UTalmerSetting_Video::GetQualityLevel(const UGameUserSettings& UserSettings) const
{
	switch (Setting)
	{
		case ETalmerVideoSetting::ViewDistance:
			return UserSettings.GetViewDistanceQuality();
		case ETalmerVideoSetting::AntiAliasing:
			return UserSettings.GetAntiAliasingQuality();
		case ETalmerVideoSetting::Shadows:
			return UserSettings.GetShadowQuality();
		case ETalmerVideoSetting::PostProcessing:
			return UserSettings.GetPostProcessingQuality();
		case ETalmerVideoSetting::Textures:
			return UserSettings.GetTextureQuality();
		case ETalmerVideoSetting::Effects:
			return UserSettings.GetVisualEffectQuality();
		case ETalmerVideoSetting::Foliage:
			return UserSettings.GetFoliageQuality();
		case ETalmerVideoSetting::Shading:
			return UserSettings.GetShadingQuality();
		default:
			return 0;
	}
}

bool UTalmerSetting_Video::PreviewsScene_Implementation() const
{
	// Also a span of enumerators: moving one across either end changes which rows preview the
	// scene.
	return Setting >= ETalmerVideoSetting::ResolutionScale && Setting <= ETalmerVideoSetting::Shading;
}

void UTalmerSetting_Video::ResetToDefault_Implementation()
{
	// Handled before the user settings are fetched, since brightness can be reset without them.
	// ApplyVideoChange is not needed, as no engine value changes.
	if (Setting == ETalmerVideoSetting::Brightness)
	{
		if (Settings)
		{
			Settings->SetValue(TalmerSettingIds::DisplayBrightness, DefaultBrightness);
		}
		return;
	}
	UGameUserSettings* UserSettings = GetUserSettings();
	if (!UserSettings)
	{
		return;
	}
	switch (Setting)
	{
		case ETalmerVideoSetting::Resolution:
			// Only chosen here: ApplyVideoChange leaves the resolution and the window mode out.
			UserSettings->SetScreenResolution(UserSettings->GetDesktopResolution());
			break;
		case ETalmerVideoSetting::WindowMode:
			UserSettings->SetFullscreenMode(UGameUserSettings::GetDefaultWindowMode());
			break;
		case ETalmerVideoSetting::VSync:
			UserSettings->SetVSyncEnabled(false);
			break;
		case ETalmerVideoSetting::FrameRateLimit:
			// The engine takes 0 as no limit.
			UserSettings->SetFrameRateLimit(0.f);
			break;
		case ETalmerVideoSetting::ResolutionScale:
			UserSettings->SetResolutionScaleNormalized(1.f);
			break;
		case ETalmerVideoSetting::OverallQuality:
			UserSettings->SetOverallScalabilityLevel(DefaultQualityLevel);
			break;
		default:
			// Serves the quality categories. For a row that is none, such as AutoDetect,
			// SetQualityLevel does nothing and only the notice of ApplyVideoChange remains.
			SetQualityLevel(UserSettings, Setting, DefaultQualityLevel);
			break;
	}
	ApplyVideoChange(Settings);
}

void UTalmerSetting_Video::Execute_Implementation()
{
	UGameUserSettings* UserSettings = GetUserSettings();
	if (Setting != ETalmerVideoSetting::AutoDetect || !Settings || !UserSettings)
	{
		return;
	}
	// The measured levels are only chosen here; they take effect with the screen's apply, or at the
	// next live-previewed change.
	UserSettings->RunHardwareBenchmark(BenchmarkWorkScale, 1.f, 1.f);
	// Broadcast directly, because ApplyVideoChange could apply the measured levels at once.
	Settings->OnSettingChanged.Broadcast(NAME_None);
}

FText UTalmerSetting_Video::FormatNumber_Implementation(float Value) const
{
	float Shown = Value;
	if (Setting == ETalmerVideoSetting::ResolutionScale)
	{
		// The slider runs 0..1 over the engine's range of screen percentages; the player reads the
		// percentage itself.
		float Minimum = 0.f;
		float Maximum = 100.f;
		if (const UGameUserSettings* UserSettings = GetUserSettings())
		{
			float CurrentNormalized = 0.f;
			float CurrentValue = 0.f;
			// Only the two bounds are of use here; the current values are fetched because the call
			// demands them.
			UserSettings->GetResolutionScaleInformationEx(CurrentNormalized, CurrentValue, Minimum, Maximum);
		}
		// Written as a negation so that a NaN bound also falls back to 0 to 100, as an empty or
		// reversed range does.
		if (!(Maximum > Minimum))
		{
			Minimum = 0.f;
			Maximum = 100.f;
		}
		// Turns the slider position into a percentage and then into a fraction for the percent
		// format. With a range of 25 to 100, a position of 0.5 gives 25 + 75 * 0.5 = 62.5, passed
		// on as 0.625.
		Shown = (Minimum + (Maximum - Minimum) * Value) / 100.f;
	}
	return TalmerText::FormatValue(Shown, ETalmerValueFormat::Percent);
}

void UTalmerSetting_Video::SetNumber_Implementation(float Value)
{
	const float Clamped = FMath::Clamp(Value, 0.f, 1.f);
	if (Setting == ETalmerVideoSetting::Brightness)
	{
		if (Settings)
		{
			Settings->SetValue(TalmerSettingIds::DisplayBrightness, Clamped);
		}
		return;
	}
	// Only the scale row is a slider of the engine's: a number handed to any other row must not
	// move the resolution scale.
	UGameUserSettings* UserSettings = GetUserSettings();
	if (Setting != ETalmerVideoSetting::ResolutionScale || !UserSettings)
	{
		return;
	}
	UserSettings->SetResolutionScaleNormalized(Clamped);
	ApplyVideoChange(Settings);
}

float UTalmerSetting_Video::GetNumber_Implementation() const
{
	if (Setting == ETalmerVideoSetting::Brightness)
	{
		return Settings ? Settings->GetValue(TalmerSettingIds::DisplayBrightness, DefaultBrightness) : DefaultBrightness;
	}
	const UGameUserSettings* UserSettings = GetUserSettings();
	// Any row other than brightness gets the resolution scale, so the number has a meaning for the
	// two slider rows only. Without user settings it reads as full scale.
	return UserSettings ? UserSettings->GetResolutionScaleNormalized() : 1.f;
}

void UTalmerSetting_Video::SetIndex_Implementation(int32 Index)
{
	UGameUserSettings* UserSettings = GetUserSettings();
	if (!UserSettings)
	{
		return;
	}
	switch (Setting)
	{
		case ETalmerVideoSetting::Resolution:
		{
			// The list is built anew and depends on the window mode, so an index is valid only for
			// the mode it was read in. One out of range leaves the resolution alone.
			const TArray<FIntPoint> Resolutions = GetResolutions();
			if (Resolutions.IsValidIndex(Index))
			{
				UserSettings->SetScreenResolution(Resolutions[Index]);
			}
			break;
		}
		case ETalmerVideoSetting::WindowMode:
		{
			const EWindowMode::Type Mode = EWindowMode::ConvertIntToWindowMode(FMath::Clamp(Index, 0, 2));
			// Must come before GetResolutions below, which reads the mode back to decide which
			// sizes to list.
			UserSettings->SetFullscreenMode(Mode);
			if (Mode == EWindowMode::WindowedFullscreen)
			{
				// Stored with the mode, so both take effect together when the screen applies.
				UserSettings->SetScreenResolution(UserSettings->GetDesktopResolution());
			}
			else if (Mode == EWindowMode::Fullscreen)
			{
				// The current resolution is always offered; only one with a zero side is missing, and
				// then the largest mode the display has is the sensible choice.
				const TArray<FIntPoint> Resolutions = GetResolutions();
				// With a stored 0 x 0, GetResolutions has dropped that size, Contains fails, and
				// the last and largest entry is taken. An empty list leaves the size as it is.
				if (Resolutions.Num() > 0 && !Resolutions.Contains(UserSettings->GetScreenResolution()))
				{
					UserSettings->SetScreenResolution(Resolutions.Last());
				}
			}
			break;
		}
		case ETalmerVideoSetting::VSync:
			UserSettings->SetVSyncEnabled(Index != 0);
			break;
		case ETalmerVideoSetting::FrameRateLimit:
		{
			const TArray<int32> Limits = GetFrameRateLimits();
			if (Limits.IsValidIndex(Index))
			{
				// A negative entry in the project's list counts as no limit, just as 0 does.
				UserSettings->SetFrameRateLimit((float)FMath::Max(Limits[Index], 0));
			}
			break;
		}
		case ETalmerVideoSetting::OverallQuality:
			// Custom is what the categories make of it; choosing it changes nothing.
			if (Index >= 0 && Index <= 4)
			{
				UserSettings->SetOverallScalabilityLevel(Index);
			}
			break;
		default:
			if (IsQualityCategory())
			{
				SetQualityLevel(UserSettings, Setting, FMath::Clamp(Index, 0, 4));
			}
			break;
	}
	ApplyVideoChange(Settings);
}

int32 UTalmerSetting_Video::GetIndex_Implementation() const
{
	const UGameUserSettings* UserSettings = GetUserSettings();
	if (!UserSettings)
	{
		return 0;
	}
	switch (Setting)
	{
		case ETalmerVideoSetting::Resolution:
			// Find gives -1 for a size that is not listed; the Max turns that into the first
			// entry, so the row always has an index of 0 or more.
			return FMath::Max(GetResolutions().Find(GetResolutionInForce(*UserSettings)), 0);
		case ETalmerVideoSetting::WindowMode:
			return FMath::Clamp((int32)UserSettings->GetFullscreenMode(), 0, 2);
		case ETalmerVideoSetting::VSync:
			return UserSettings->IsVSyncEnabled() ? 1 : 0;
		case ETalmerVideoSetting::FrameRateLimit:
		{
			// A limit set by other means (59.6 from the engine's own file) shows the entry it rounds
			// to, else no limit, which is the nearest honest description.
			const TArray<int32> Limits = GetFrameRateLimits();
			// With the built-in list, 59.6 rounds to 60 and gives index 1, while 100 is not listed
			// and ends at index 7, the entry for no limit.
			const int32 Found = Limits.Find(FMath::RoundToInt(UserSettings->GetFrameRateLimit()));
			if (Found != INDEX_NONE)
			{
				return Found;
			}
			// If the project's list has no 0 either, the first entry is shown.
			return FMath::Max(Limits.Find(0), 0);
		}
		case ETalmerVideoSetting::OverallQuality:
		{
			const int32 Level = UserSettings->GetOverallScalabilityLevel();
			// The engine reports a negative overall level when the categories do not share one
			// level. That maps to index 5, the custom entry, which GetOptions adds under the same
			// condition.
			return Level < 0 ? CustomQualityIndex : FMath::Min(Level, 4);
		}
		default:
			return IsQualityCategory() ? FMath::Clamp(GetQualityLevel(*UserSettings), 0, 4) : 0;
	}
}

TArray<FText> UTalmerSetting_Video::GetOptions_Implementation() const
{
	TArray<FText> Options;
	switch (Setting)
	{
		case ETalmerVideoSetting::Resolution:
			for (const FIntPoint& Resolution : GetResolutions())
			{
				// Kept culture invariant so the digits stay plain, without the grouping a
				// localized 1920 could get.
				Options.Add(FText::AsCultureInvariant(FString::Printf(TEXT("%d \u00D7 %d"), Resolution.X, Resolution.Y)));
			}
			return Options;
		case ETalmerVideoSetting::WindowMode:
			// In the order of the engine's window modes.
			return {TalmerText::Get(TEXT("Value.Fullscreen")), TalmerText::Get(TEXT("Value.Borderless")), TalmerText::Get(TEXT("Value.Windowed"))};
		case ETalmerVideoSetting::VSync:
			return Super::GetOptions_Implementation();
		case ETalmerVideoSetting::FrameRateLimit:
			for (const int32 Limit : GetFrameRateLimits())
			{
				Options.Add(Limit > 0 ? TalmerText::Format(TEXT("Value.FPS"), FText::AsNumber(Limit)) : TalmerText::Get(TEXT("Value.Unlimited")));
			}
			return Options;
		case ETalmerVideoSetting::OverallQuality:
		{
			const UGameUserSettings* UserSettings = GetUserSettings();
			// The custom name is offered only while the categories differ, so it disappears again
			// once an overall level is chosen.
			return GetQualityNames(UserSettings && UserSettings->GetOverallScalabilityLevel() < 0);
		}
		default:
			return IsQualityCategory() ? GetQualityNames(false) : Options;
	}
}

bool UTalmerSetting_Video::IsEditable_Implementation() const
{
	if (Setting == ETalmerVideoSetting::Resolution)
	{
		// A borderless window always has the desktop's size.
		const UGameUserSettings* UserSettings = GetUserSettings();
		// Without user settings the mode is unknown and the row counts as editable; IsAvailable is
		// what rules it out then.
		return !(UserSettings && IsWindowedFullscreen(*UserSettings));
	}
	return true;
}

bool UTalmerSetting_Video::IsAvailable_Implementation() const
{
	if (Setting == ETalmerVideoSetting::GlobalIllumination || Setting == ETalmerVideoSetting::Reflections)
	{
		// Neither SetQualityLevel nor GetQualityLevel has a case for these two, so the rows would
		// have no effect.
		return false;
	}
	// Brightness does not need the engine's user settings, so it stays available without them.
	return Setting == ETalmerVideoSetting::Brightness || GetUserSettings() != nullptr;
}

ETalmerSettingType UTalmerSetting_Video::GetSettingType_Implementation() const
{
	switch (Setting)
	{
		case ETalmerVideoSetting::VSync:
			return ETalmerSettingType::Toggle;
		case ETalmerVideoSetting::ResolutionScale:
		case ETalmerVideoSetting::Brightness:
			return ETalmerSettingType::Slider;
		case ETalmerVideoSetting::AutoDetect:
			return ETalmerSettingType::Action;
		default:
			return ETalmerSettingType::Choice;
	}
}

FText UTalmerSetting_Video::DefaultLabel() const
{
	const FVideoTexts* Texts = FindTexts(Setting);
	return Texts ? TalmerText::Get(Texts->Label) : FText::GetEmpty();
}

FText UTalmerSetting_Video::DefaultDescription() const
{
	const FVideoTexts* Texts = FindTexts(Setting);
	return Texts ? TalmerText::Get(Texts->Description) : FText::GetEmpty();
}
