#include "Menu/TalmerMenuMusic.h"

#include "Components/AudioComponent.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundClass.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerAssetSetting.h"
#include "TalmerProjectSettings.h"
#include "UObject/GCObject.h"

namespace
{
	float StyleFadeInSeconds()
	{
		const UTalmerStyle* Style = TalmerUI::GetStyle();
		return Style ? Style->MusicFadeInSeconds : 0.f;
	}

	float StyleFadeOutSeconds()
	{
		const UTalmerStyle* Style = TalmerUI::GetStyle();
		return Style ? Style->MusicFadeOutSeconds : 0.f;
	}
}

FTalmerMenuMusic::FTalmerMenuMusic(UTalmerMenuSubsystem& InMenu)
	: Menu(InMenu), Music(InMenu.Music), FadingMusic(InMenu.FadingMusic), MusicOverride(InMenu.MusicOverride), bMusicOverridden(InMenu.bMusicOverridden),
	  bPauseMenuMusic(InMenu.bPauseMenuMusic)
{
}

void FTalmerMenuMusic::FadeOut(float Seconds)
{
	// Forgotten before it is stopped: a finished event raised by the stop must not find it as the
	// current track, or the loop rule would start it again with nobody tracking it.
	UAudioComponent* Fadeable = Music;
	Music = nullptr;
	if (!Fadeable || !Fadeable->IsPlaying())
	{
		return;
	}
	if (Seconds > 0.f)
	{
		FadingMusic.Add(Fadeable);
		Fadeable->FadeOut(Seconds, 0.f, EAudioFaderCurve::Linear);
	}
	else
	{
		Fadeable->Stop();
	}
}

void FTalmerMenuMusic::StartTrack(USoundBase* Sound, float FadeInSeconds)
{
	APlayerController* PC = Menu.GetPlayerController();
	UWorld* World = PC ? PC->GetWorld() : nullptr;
	if (!Sound || !World || World->GetNetMode() == NM_DedicatedServer)
	{
		FadeOut(StyleFadeOutSeconds());
		return;
	}
	// The old track fades out while the new one fades in: a cross-fade.
	FadeOut(FadeInSeconds);

	const UTalmerStyle* Style = TalmerUI::GetStyle();
	const float Volume = Style ? Style->MusicVolume : 1.f;
	const float StartTime = Style ? Style->MusicStartTime : 0.f;
	UAudioComponent* Started = UGameplayStatics::CreateSound2D(PC, Sound, Volume, 1.f, StartTime, nullptr, false, false);
	if (!Started)
	{
		return;
	}
	// Menu music goes on under a menu that paused the game.
	Started->bIsUISound = true;
	Started->bAllowSpatialization = false;
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	if (Settings)
	{
		if (USoundClass* MusicClass = TalmerAsset::LoadOrWarn(Settings->MusicSoundClass, TEXT("Music sound class"), TEXT("menu music plays outside the music volume"), WarnedSoundClass))
		{
			Started->SoundClassOverride = MusicClass;
		}
	}
	Started->OnAudioFinishedNative.AddUObject(&Menu, &UTalmerMenuSubsystem::HandleMusicFinished);
	if (FadeInSeconds > 0.f)
	{
		Started->FadeIn(FadeInSeconds, 1.f, StartTime, EAudioFaderCurve::Linear);
	}
	else
	{
		Started->Play(StartTime);
	}
	Music = Started;
}

void FTalmerMenuMusic::StartPauseMenuTrack(USoundBase* Sound, float FadeInSeconds)
{
	StartTrack(Sound, FadeInSeconds);
	bPauseMenuMusic = true;
}

void FTalmerMenuMusic::EndPauseMenuTrack()
{
	if (bPauseMenuMusic)
	{
		// The pause menu's own track ends with it; the next menu starts its music again.
		FadeOut(StyleFadeOutSeconds());
		bPauseMenuMusic = false;
	}
}

void FTalmerMenuMusic::HandleFinished(UAudioComponent* Component)
{
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	if (Component && Component == Music && Style && Style->bLoopMusic)
	{
		// The loop goes back to the very beginning, not to the start time of the first play.
		Component->Play(0.f);
	}
}

void FTalmerMenuMusic::Play()
{
	USoundBase* Wanted = GetWanted();
	if (!Music || !Music->IsPlaying() || Music->Sound != Wanted || bPauseMenuMusic)
	{
		bPauseMenuMusic = false;
		StartTrack(Wanted, StyleFadeInSeconds());
	}
}

void FTalmerMenuMusic::SetOverride(USoundBase* Sound, float CrossfadeSeconds)
{
	MusicOverride = Sound;
	bMusicOverridden = true;
	if (!Music || !Music->IsPlaying() || Music->Sound == Sound)
	{
		// Nothing to change now; the next Play starts the override.
		return;
	}
	const bool bOwnTimes = CrossfadeSeconds >= 0.f;
	FadeOut(bOwnTimes ? CrossfadeSeconds : StyleFadeOutSeconds());
	StartTrack(Sound, bOwnTimes ? CrossfadeSeconds : StyleFadeInSeconds());
}

void FTalmerMenuMusic::Stop(float FadeOutSeconds)
{
	FadeOut(FadeOutSeconds < 0.f ? StyleFadeOutSeconds() : FadeOutSeconds);
	bPauseMenuMusic = false;
}

USoundBase* FTalmerMenuMusic::GetWanted() const
{
	if (bMusicOverridden)
	{
		return MusicOverride;
	}
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	return Style ? Style->MenuMusic.Get() : nullptr;
}

bool FTalmerMenuMusic::IsPlaying() const
{
	return Music && Music->IsPlaying();
}

bool FTalmerMenuMusic::IsPlaying(const USoundBase* Sound) const
{
	return IsPlaying() && Music->Sound.Get() == Sound;
}

void FTalmerMenuMusic::DropFinishedFades()
{
	FadingMusic.RemoveAll(
		[](const UAudioComponent* Fadeable)
		{
			return !Fadeable || !Fadeable->IsPlaying();
		});
}

void FTalmerMenuMusic::DropAll()
{
	// Forgotten before it stops, so its finished event cannot loop it into the next world.
	if (UAudioComponent* Playing = Music)
	{
		Music = nullptr;
		Playing->Stop();
	}
	FadingMusic.Reset();
	MusicOverride = nullptr;
	bMusicOverridden = false;
	bPauseMenuMusic = false;
}

void FTalmerMenuMusic::AddReferencedObjects(FReferenceCollector& Collector)
{
	Collector.AddReferencedObject(Music);
	Collector.AddReferencedObjects(FadingMusic);
	Collector.AddReferencedObject(MusicOverride);
}
