// The five volume sliders in the demo project as it ships: its own configuration and the plugin's
// content, nothing a test lays in besides the sound that is played.
#include "AudioDevice.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/Values/TalmerAudioChannel.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Sound/SoundClass.h"
#include "Sound/SoundMix.h"
#include "Support/TalmerTestSounds.h"
#include "TalmerLibrary.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	FAudioDevice& MainDevice()
	{
		return *FAudioDeviceManager::Get().GetMainAudioDevice();
	}

	// How a game hears each channel: the menu music through the menu subsystem, a UI sound whose
	// asset names the interface class, and the rest through the library's channel call.
	enum class EPlayedAs : uint8
	{
		GameSound,
		MenuMusic,
		InterfaceSound,
	};
}

class FTalmerShippedVolumesTest : public FTalmerGameTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ConfigFromProject = FTestEngine::GetDemoProjectDir();
	}

	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("default");
	}

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		ASSERT_NE(Settings, nullptr);
		// The settings' ticker carries the mix into the first world.
		TickSeconds(0.5);
	}

	// Starts Sound as the case says and returns the volume the device recorded for that start.
	float PlayAndHear(USoundBase* Sound, EPlayedAs How, ETalmerAudioChannel Channel)
	{
		const int32 Before = MainDevice().GetPlayRecords().Num();
		switch (How)
		{
			case EPlayedAs::GameSound:
				UTalmerLibrary::PlayGameSound(GetWorld(), Sound, Channel, 1.f, 1.f);
				break;
			case EPlayedAs::MenuMusic:
			{
				UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController());
				if (!Menu)
				{
					return -1.f;
				}
				// Without a fade-in, so the start is recorded at the volume the track is heard at.
				Menu->StartMusicTrack(Sound, 0.f);
				break;
			}
			case EPlayedAs::InterfaceSound:
				TalmerUI::PlayUISoundAsset(GetWorld(), Sound);
				break;
		}
		const TArray<FAudioPlayRecord>& Records = MainDevice().GetPlayRecords();
		for (int32 Index = Records.Num() - 1; Index >= Before; --Index)
		{
			if (Records[Index].Sound.Get() == Sound)
			{
				return Records[Index].Volume;
			}
		}
		return -1.f;
	}

	UTalmerSettingsSubsystem* Settings = nullptr;
};

TEST_F(FTalmerShippedVolumesTest, TheShippedClassesAndMixLoadAndTheMixIsInForce)
{
	ASSERT_NE(GetWorld(), nullptr);
	EXPECT_EQ(GetWorld()->GetMapName(), FString(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"))) << "the demo's own start map";
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	USoundMix* Mix = Project->SoundMix.LoadSynchronous();
	ASSERT_NE(Mix, nullptr);
	EXPECT_TRUE(MainDevice().IsSoundMixActive(Mix));
	USoundClass* Master = UTalmerLibrary::GetVolumeSoundClass(ETalmerAudioChannel::Master);
	ASSERT_NE(Master, nullptr);
	for (ETalmerAudioChannel Channel : {ETalmerAudioChannel::Music, ETalmerAudioChannel::Effects, ETalmerAudioChannel::Dialogue, ETalmerAudioChannel::Interface})
	{
		SCOPED_TRACE((int32)Channel);
		USoundClass* Class = UTalmerLibrary::GetVolumeSoundClass(Channel);
		ASSERT_NE(Class, nullptr);
		EXPECT_NE(Class, Master);
		EXPECT_EQ(Class->ParentClass.Get(), Master) << "every channel hangs below the master class";
		EXPECT_TRUE(Master->ChildClasses.Contains(Class));
	}
}

TEST_F(FTalmerShippedVolumesTest, EachSliderChangesThePlayedVolumeOfItsChannelOnly)
{
	using namespace TalmerSettingIds;
	const struct
	{
		const char* What;
		FName Id;
		ETalmerAudioChannel Channel;
		EPlayedAs How;
	} Cases[] = {
		{"master", AudioMaster, ETalmerAudioChannel::Master, EPlayedAs::GameSound},
		{"music", AudioMusic, ETalmerAudioChannel::Music, EPlayedAs::MenuMusic},
		{"effects", AudioEffects, ETalmerAudioChannel::Effects, EPlayedAs::GameSound},
		{"dialogue", AudioDialogue, ETalmerAudioChannel::Dialogue, EPlayedAs::GameSound},
		{"interface", AudioInterface, ETalmerAudioChannel::Interface, EPlayedAs::InterfaceSound},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		for (const auto& Other : Cases)
		{
			Settings->SetValue(Other.Id, 1.f);
		}
		USoundWave* Sound = TalmerTestSounds::MakeSound(*(FString(TEXT("Test_")) + UTF8_TO_TCHAR(Case.What)), 5.f);
		ASSERT_NE(Sound, nullptr);
		if (Case.How == EPlayedAs::InterfaceSound)
		{
			// As a game's own UI sound asset names the class.
			Sound->SoundClassObject = UTalmerLibrary::GetVolumeSoundClass(ETalmerAudioChannel::Interface);
			ASSERT_NE(Sound->SoundClassObject, nullptr);
		}

		const float Full = PlayAndHear(Sound, Case.How, Case.Channel);
		ASSERT_GT(Full, 0.f) << "heard at all";
		Settings->SetValue(Case.Id, 0.25f);
		TickSeconds(0.1);
		EXPECT_NEAR(PlayAndHear(Sound, Case.How, Case.Channel), 0.25f * Full, 1e-4f);

		// The other sliders leave this channel alone.
		for (const auto& Other : Cases)
		{
			if (Other.Id != Case.Id && Other.Id != AudioMaster)
			{
				Settings->SetValue(Other.Id, 0.5f);
			}
		}
		TickSeconds(0.1);
		EXPECT_NEAR(PlayAndHear(Sound, Case.How, Case.Channel), 0.25f * Full, 1e-4f) << "moved the other sliders";
		Sound->RemoveFromRoot();
	}
}
