/*
 * Presents the volume of one audio channel as a slider row. The Channel member selects the id, and
 * the value is kept in the settings subsystem as a factor from 0 to 1. Without a subsystem the row
 * reads as full volume, and changes or resets do nothing.
 */
#include "Settings/Rows/TalmerAudioSetting.h"

#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Text/TalmerText.h"

namespace
{
	// Full volume for a channel that has no stored value and no built-in default.
	constexpr float FullVolume = 1.f;
}

UTalmerSetting_Audio::UTalmerSetting_Audio()
	: Channel(ETalmerAudioChannel::Master)
{
}

FName UTalmerSetting_Audio::GetSettingId(ETalmerAudioChannel InChannel)
{
	using namespace TalmerSettingIds;
	// A value outside the channels (a stale asset, a script's byte) is the master channel, as the
	// library's volume calls have always read it.
	switch (InChannel)
	{
		case ETalmerAudioChannel::Music:
			return AudioMusic;
		case ETalmerAudioChannel::Effects:
			return AudioEffects;
		case ETalmerAudioChannel::Dialogue:
			return AudioDialogue;
		case ETalmerAudioChannel::Interface:
			return AudioInterface;
		default:
			return AudioMaster;
	}
}

void UTalmerSetting_Audio::ResetToDefault_Implementation()
{
	// Nothing to write to without a subsystem.
	if (!Settings)
	{
		return;
	}
	// Taken once, so that the default looked up and the value stored belong to the same channel.
	const FName Id = GetSettingId(Channel);
	float Default = 0.f;
	UTalmerSettingsSubsystem::FindBuiltInDefault(Id, Default);
	Settings->SetValue(Id, Default);
}

void UTalmerSetting_Audio::SetNumber_Implementation(float Value)
{
	if (Settings)
	{
		// Limited before storing, so 1.4 is saved as 1 and -0.2 as 0; a value already in the store
		// is not limited again when GetNumber reads it.
		Settings->SetValue(GetSettingId(Channel), FMath::Clamp(Value, 0.f, 1.f));
	}
}

float UTalmerSetting_Audio::GetNumber_Implementation() const
{
	return Settings ? Settings->GetValue(GetSettingId(Channel), FullVolume) : FullVolume;
}

ETalmerSettingType UTalmerSetting_Audio::GetSettingType_Implementation() const
{
	return ETalmerSettingType::Slider;
}

FText UTalmerSetting_Audio::DefaultLabel() const
{
	switch (Channel)
	{
		case ETalmerAudioChannel::Master:
			return TalmerText::Get(TEXT("Set.MasterVolume"));
		case ETalmerAudioChannel::Music:
			return TalmerText::Get(TEXT("Set.MusicVolume"));
		case ETalmerAudioChannel::Effects:
			return TalmerText::Get(TEXT("Set.SfxVolume"));
		case ETalmerAudioChannel::Dialogue:
			return TalmerText::Get(TEXT("Set.VoiceVolume"));
		case ETalmerAudioChannel::Interface:
			return TalmerText::Get(TEXT("Set.UiVolume"));
		default:
			return FText::GetEmpty();
	}
}

FText UTalmerSetting_Audio::DefaultDescription() const
{
	// Only the master volume has a description of its own; the other channels share one text.
	if (Channel == ETalmerAudioChannel::Master)
	{
		return TalmerText::Get(TEXT("Desc.MasterVolume"));
	}
	return GetSettingId(Channel).IsNone() ? FText::GetEmpty() : TalmerText::Get(TEXT("Desc.Volume"));
}
