/*
 * Routes the static audio calls of gameplay code to the audio device of the caller's world. A
 * context object is resolved to a world and the world to a device, and when no device is found a
 * call does nothing or returns null. Sounds take two routes: PlaySound2D hands the device a
 * parameter block and gives the caller nothing to hold, while the spawn and create calls build a
 * component the caller can keep. The sound mix calls forward their arguments to the device.
 */
#include "AudioDevice.h"
#include "Components/AudioComponent.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundMix.h"

namespace
{
	UWorld* GetAudioWorld(const UObject* WorldContextObject)
	{
		// GEngine can still be null early in startup, so that case gives a null world just as a
		// context without a world does.
		return GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull) : nullptr;
	}

	FAudioDeviceHandle GetWorldDevice(const UObject* WorldContextObject)
	{
		// A null world is passed on as it is, so callers must test the returned handle before
		// using it.
		return FAudioDeviceManager::Get().GetAudioDeviceForWorld(GetAudioWorld(WorldContextObject));
	}

	// Shared by SpawnSound2D and CreateSound2D. It builds the component but does not start it.
	UAudioComponent* MakeSound2DComponent(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier, bool bAutoDestroy)
	{
		UWorld* World = GetAudioWorld(WorldContextObject);
		if (Sound == nullptr || !FAudioDeviceManager::Get().GetAudioDeviceForWorld(World))
		{
			return nullptr;
		}
		UAudioComponent* Component = NewObject<UAudioComponent>(World);
		// The component is made without an actor and is not registered here, so the world it plays
		// in is set explicitly.
		Component->SetPlayWorld(World);
		Component->Sound = Sound;
		Component->VolumeMultiplier = VolumeMultiplier;
		Component->PitchMultiplier = PitchMultiplier;
		Component->bAllowSpatialization = false;
		Component->bAutoDestroy = bAutoDestroy;
		return Component;
	}
}

void UGameplayStatics::PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier, float StartTime, USoundConcurrency* ConcurrencySettings, const AActor* OwningActor, bool bIsUISound)
{
	UWorld* World = GetAudioWorld(WorldContextObject);
	// Resolved by hand rather than through GetWorldDevice because the world is needed again for
	// the start parameters.
	FAudioDeviceHandle Device = FAudioDeviceManager::Get().GetAudioDeviceForWorld(World);
	if (Sound == nullptr || !Device)
	{
		return;
	}
	FAudioDevice::FStartParams Params;
	Params.Sound = Sound;
	Params.World = World;
	Params.VolumeMultiplier = VolumeMultiplier;
	Params.PitchMultiplier = PitchMultiplier;
	Params.StartTime = StartTime;
	Params.bIsUISound = bIsUISound;
	Device->StartSound(Params);
}

// Null means that there was no sound or no device. With bAutoDestroy set, the component goes away
// once playback ends, so a kept pointer must be checked before later use.
UAudioComponent* UGameplayStatics::SpawnSound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier, float StartTime, USoundConcurrency* ConcurrencySettings, bool bPersistAcrossLevelTransition, bool bAutoDestroy)
{
	UAudioComponent* Component = MakeSound2DComponent(WorldContextObject, Sound, VolumeMultiplier, PitchMultiplier, bAutoDestroy);
	if (Component)
	{
		Component->Play(StartTime);
	}
	return Component;
}

UAudioComponent* UGameplayStatics::CreateSound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier, float StartTime, USoundConcurrency* ConcurrencySettings, bool bPersistAcrossLevelTransition, bool bAutoDestroy)
{
	// Nothing plays yet: the caller can adjust the component first and then call Play on it.
	return MakeSound2DComponent(WorldContextObject, Sound, VolumeMultiplier, PitchMultiplier, bAutoDestroy);
}

void UGameplayStatics::SetSoundMixClassOverride(const UObject* WorldContextObject, USoundMix* InSoundMixModifier, USoundClass* InSoundClass, float Volume, float Pitch, float FadeInTime, bool bApplyToChildren)
{
	// The handle lives only as long as the if statement, which keeps the device referenced during
	// the call. Without a device the request is dropped silently.
	if (FAudioDeviceHandle Device = GetWorldDevice(WorldContextObject))
	{
		Device->SetSoundMixClassOverride(InSoundMixModifier, InSoundClass, Volume, Pitch, FadeInTime, bApplyToChildren);
	}
}

void UGameplayStatics::ClearSoundMixClassOverride(const UObject* WorldContextObject, USoundMix* InSoundMixModifier, USoundClass* InSoundClass, float FadeOutTime)
{
	if (FAudioDeviceHandle Device = GetWorldDevice(WorldContextObject))
	{
		Device->ClearSoundMixClassOverride(InSoundMixModifier, InSoundClass, FadeOutTime);
	}
}

void UGameplayStatics::PushSoundMixModifier(const UObject* WorldContextObject, USoundMix* InSoundMixModifier)
{
	if (FAudioDeviceHandle Device = GetWorldDevice(WorldContextObject))
	{
		Device->PushSoundMixModifier(InSoundMixModifier);
	}
}

void UGameplayStatics::PopSoundMixModifier(const UObject* WorldContextObject, USoundMix* InSoundMixModifier)
{
	if (FAudioDeviceHandle Device = GetWorldDevice(WorldContextObject))
	{
		Device->PopSoundMixModifier(InSoundMixModifier);
	}
}

void UGameplayStatics::ClearSoundMixModifiers(const UObject* WorldContextObject)
{
	if (FAudioDeviceHandle Device = GetWorldDevice(WorldContextObject))
	{
		Device->ClearSoundMixModifiers();
	}
}
