#pragma once

#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "GameFramework/GameUserSettings.h"
#include "GameTestEngine.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "Sound/AudioSettings.h"
#include "TalmerProjectSettings.h"
#include "UObject/Object.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "TalmerSettingRowsTestTypes.generated.h"

// Stands in for a settings screen: counts the announcements that make it refresh every row.
UCLASS()
class UTalmerSettingRowsTestListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleSettingChanged(FName Id) { Heard.Add(Id); }

	int32 CountNone() const
	{
		int32 Count = 0;
		for (const FName Id : Heard)
		{
			Count += Id.IsNone() ? 1 : 0;
		}
		return Count;
	}

	UPROPERTY()
	TArray<FName> Heard;
};

// A game without a map, the way a settings screen prepares its rows: each row made here gets the
// game instance's settings subsystem. The project and audio settings a test changes are put back
// afterwards, since the class default objects outlive one test when the cases share a process.
class FTalmerSettingRowsTest : public FTalmerGameTestBase
{
protected:
	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		SavedProject = *GetDefault<UTalmerProjectSettings>();
		SavedAudioLevels = GetDefault<UAudioSettings>()->QualityLevels;
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		ASSERT_NE(Settings, nullptr);
		UserSettings = GEngine->GetGameUserSettings();
		ASSERT_NE(UserSettings, nullptr);
		Listener = NewObject<UTalmerSettingRowsTestListener>();
		Listener->AddToRoot();
		Settings->OnSettingChanged.AddDynamic(Listener, &UTalmerSettingRowsTestListener::HandleSettingChanged);
	}

	void TearDown() override
	{
		if (Listener)
		{
			Listener->RemoveFromRoot();
		}
		SavedProject.RestoreTo(*Project());
		GetMutableDefault<UAudioSettings>()->QualityLevels = SavedAudioLevels;
		FTalmerGameTestBase::TearDown();
	}

	// A row as the screen has it: its settings subsystem set (none with bWithSettings false, as a
	// template no screen prepared).
	template <typename TRow>
	TRow* MakeRow(bool bWithSettings = true)
	{
		TRow* Row = NewObject<TRow>(GetTransientPackage());
		if (bWithSettings)
		{
			Row->SetContext(Settings, nullptr);
		}
		return Row;
	}

	static UTalmerProjectSettings* Project() { return GetMutableDefault<UTalmerProjectSettings>(); }

	static std::string Shown(const FText& Text) { return Text.ToString().ToUtf8(); }

	static std::vector<std::string> Shown(const TArray<FText>& Texts)
	{
		std::vector<std::string> Result;
		for (const FText& Text : Texts)
		{
			Result.push_back(Shown(Text));
		}
		return Result;
	}

	// The project fields the rows read, copied out and back.
	struct FProjectFields
	{
		TArray<int32> FrameRateLimits;
		TArray<FString> Languages;
		bool bAddLocalizedCultures = true;
		bool bOfferSystemLanguage = true;
		bool bLiveGraphicsPreview = true;
		TArray<FTalmerUpscalerOption> Upscalers;
		TArray<FString> FrameGenerationVariables;

		FProjectFields& operator=(const UTalmerProjectSettings& From)
		{
			FrameRateLimits = From.FrameRateLimits;
			Languages = From.Languages;
			bAddLocalizedCultures = From.bAddLocalizedCultures;
			bOfferSystemLanguage = From.bOfferSystemLanguage;
			bLiveGraphicsPreview = From.bLiveGraphicsPreview;
			Upscalers = From.Upscalers;
			FrameGenerationVariables = From.FrameGenerationVariables;
			return *this;
		}

		void RestoreTo(UTalmerProjectSettings& To) const
		{
			To.FrameRateLimits = FrameRateLimits;
			To.Languages = Languages;
			To.bAddLocalizedCultures = bAddLocalizedCultures;
			To.bOfferSystemLanguage = bOfferSystemLanguage;
			To.bLiveGraphicsPreview = bLiveGraphicsPreview;
			To.Upscalers = Upscalers;
			To.FrameGenerationVariables = FrameGenerationVariables;
		}
	};

	UTalmerSettingsSubsystem* Settings = nullptr;
	UGameUserSettings* UserSettings = nullptr;
	UTalmerSettingRowsTestListener* Listener = nullptr;

private:
	FProjectFields SavedProject;
	TArray<FAudioQualitySettings> SavedAudioLevels;
};
