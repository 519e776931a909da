/*
 * Plays one sound at a time on the audio device, holding the id of the running sound and looking
 * the sound up by it when needed. Play and FadeIn both start through StartPlaying. Stop merely
 * marks the sound; a later device update drops it and calls PlaybackCompleted, which clears the id
 * and raises the finished events. Restart and destruction are meant to be silent, so they cut the
 * sound's link to the component before marking it.
 */
#include "Components/AudioComponent.h"

#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Sound/SoundBase.h"

UAudioComponent::UAudioComponent()
{
	// A component made for a sound plays when asked, not when registered.
	bAutoActivate = false;
}

FAudioDeviceHandle UAudioComponent::GetAudioDevice() const
{
	return FAudioDeviceManager::Get().GetAudioDeviceForWorld(GetWorld());
}

UWorld* UAudioComponent::GetWorld() const
{
	// An owner settles the world by itself; PlayWorld serves components that have none.
	if (GetOwner())
	{
		return Super::GetWorld();
	}
	if (UWorld* World = PlayWorld.Get())
	{
		return World;
	}
	return Super::GetWorld();
}

void UAudioComponent::SetSound(USoundBase* NewSound)
{
	// Has to be read before Stop, after which IsPlaying is false.
	const bool bWasPlaying = IsPlaying();
	if (bWasPlaying)
	{
		Stop();
	}
	Sound = NewSound;
	if (bWasPlaying)
	{
		Play();
	}
}

void UAudioComponent::StartPlaying(float StartTime, float FadeInDuration, float FadeVolumeLevel)
{
	FAudioDeviceHandle Device = GetAudioDevice();
	if (!Device)
	{
		return;
	}
	if (ActiveSoundId != 0)
	{
		// Restarting replaces the old sound quietly: it did not finish, it was superseded.
		if (FActiveSound* Old = Device->FindActiveSound(ActiveSoundId))
		{
			// With Component null the device has nobody to call for the old id, and clearing
			// bHasComponent tells Update that the component was detached on purpose and not lost.
			Old->Component = nullptr;
			Old->bHasComponent = false;
			Old->bPendingStop = true;
		}
		ActiveSoundId = 0;
	}
	FAudioDevice::FStartParams Params;
	Params.Sound = Sound;
	Params.World = GetWorld();
	Params.Component = this;
	Params.SoundClassOverride = SoundClassOverride;
	Params.VolumeMultiplier = VolumeMultiplier;
	Params.PitchMultiplier = PitchMultiplier;
	Params.StartTime = StartTime;
	Params.bIsUISound = bIsUISound;
	Params.FadeInDuration = FadeInDuration;
	Params.FadeInVolume = FadeVolumeLevel;
	ActiveSoundId = Device->StartSound(Params);
	// StartSound returns 0 for a missing or unplayable sound, which leaves the component inactive.
	bIsActive = ActiveSoundId != 0;
}

void UAudioComponent::Play(float StartTime)
{
	StartPlaying(StartTime, 0.0f, 1.0f);
}

void UAudioComponent::FadeIn(float FadeInDuration, float FadeVolumeLevel, float StartTime, EAudioFaderCurve FadeCurve)
{
	StartPlaying(StartTime, FMath::Max(0.0f, FadeInDuration), FadeVolumeLevel);
}

void UAudioComponent::FadeOut(float FadeOutDuration, float FadeVolumeLevel, EAudioFaderCurve FadeCurve)
{
	FAudioDeviceHandle Device = GetAudioDevice();
	FActiveSound* Active = Device ? Device->FindActiveSound(ActiveSoundId) : nullptr;
	if (Active == nullptr || Active->bPendingStop)
	{
		return;
	}
	// The device reads a FadeDuration of zero as no fade and would not get as far as
	// bStopWhenFadeDone, so this case stops directly.
	if (FadeOutDuration <= 0.0f)
	{
		Stop();
		return;
	}
	// Starts from the present level, so fading out halfway through a fade-in, say at 0.4, goes on
	// from 0.4 without a jump.
	Active->FadeStartVolume = Active->FadeVolume;
	Active->FadeTargetVolume = FadeVolumeLevel;
	Active->FadeDuration = FadeOutDuration;
	Active->FadeElapsed = 0.0f;
	Active->bStopWhenFadeDone = true;
}

void UAudioComponent::Stop()
{
	if (ActiveSoundId == 0)
	{
		return;
	}
	if (FAudioDeviceHandle Device = GetAudioDevice())
	{
		Device->StopSound(ActiveSoundId);
	}
	// ActiveSoundId stays set, because PlaybackCompleted needs it to recognise the sound when the
	// device reports it done.
	bIsActive = false;
}

bool UAudioComponent::IsPlaying() const
{
	const FActiveSound* Active = GetActiveSound();
	return Active != nullptr && !Active->bPendingStop;
}

void UAudioComponent::SetPlayWorld(UWorld* InWorld)
{
	PlayWorld = InWorld;
}

const FActiveSound* UAudioComponent::GetActiveSound() const
{
	if (ActiveSoundId == 0)
	{
		return nullptr;
	}
	// Asks the main device directly, so the lookup does not depend on the component still having a
	// world that allows audio.
	FAudioDeviceHandle Device = FAudioDeviceManager::Get().GetMainAudioDevice();
	return Device ? Device->FindActiveSound(ActiveSoundId) : nullptr;
}

float UAudioComponent::GetEffectiveVolume() const
{
	const FActiveSound* Active = GetActiveSound();
	return Active ? FAudioDeviceManager::Get().GetMainAudioDevice()->GetEffectiveVolume(*Active) : 0.0f;
}

void UAudioComponent::SetVolumeMultiplier(float NewVolumeMultiplier)
{
	VolumeMultiplier = NewVolumeMultiplier;
	// The running sound has its own copy of the multiplier; the member alone would affect just the
	// next start.
	if (FActiveSound* Active = const_cast<FActiveSound*>(GetActiveSound()))
	{
		Active->VolumeMultiplier = NewVolumeMultiplier;
	}
}

void UAudioComponent::SetPitchMultiplier(float NewPitchMultiplier)
{
	PitchMultiplier = NewPitchMultiplier;
	if (FActiveSound* Active = const_cast<FActiveSound*>(GetActiveSound()))
	{
		Active->PitchMultiplier = NewPitchMultiplier;
	}
}

void UAudioComponent::PlaybackCompleted(uint64 CompletedSoundId, bool bFailedToStart)
{
	// A notice for a sound that has since been replaced must not clear the id of the new one.
	if (CompletedSoundId != ActiveSoundId)
	{
		return;
	}
	// Cleared before the events go out, so a handler can call Play and the check below then sees
	// the new id.
	ActiveSoundId = 0;
	bIsActive = false;
	OnAudioFinished.Broadcast();
	OnAudioFinishedNative.Broadcast(this);
	// A handler may have started the component again.
	if (bAutoDestroy && ActiveSoundId == 0 && !IsBeingDestroyed())
	{
		DestroyComponent();
	}
}

void UAudioComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	Stop();
	Super::EndPlay(EndPlayReason);
}

void UAudioComponent::BeginDestroy()
{
	// Going away: the sound stops, and nobody is left to tell.
	if (ActiveSoundId != 0)
	{
		FAudioDeviceHandle Device = FAudioDeviceManager::Get().GetMainAudioDevice();
		if (FActiveSound* Active = Device ? Device->FindActiveSound(ActiveSoundId) : nullptr)
		{
			Active->Component = nullptr;
			Active->bHasComponent = false;
			Active->bPendingStop = true;
		}
		ActiveSoundId = 0;
	}
	Super::BeginDestroy();
}
