/*
 * Turns the player's FollowPlayer calls into starts and stops of one audio component, made on
 * first need and reused. Start only sets a flag, so sound begins with the next such call, while
 * Stop silences at once. Registering with the player is what brings those calls.
 */
#include "MediaSoundComponent.h"

#include "Components/AudioComponent.h"
#include "MediaPlayer.h"
#include "Sound/SoundWave.h"
#include "UObject/UObjectGlobals.h"

void UMediaSoundComponent::SetMediaPlayer(UMediaPlayer* NewMediaPlayer)
{
	if (MediaPlayer == NewMediaPlayer)
	{
		return;
	}
	if (MediaPlayer)
	{
		MediaPlayer->UnregisterSound(this);
	}
	Silence();
	MediaPlayer = NewMediaPlayer;
	if (MediaPlayer)
	{
		MediaPlayer->RegisterSound(this);
	}
}

void UMediaSoundComponent::Start()
{
	bStarted = true;
}

void UMediaSoundComponent::Stop()
{
	bStarted = false;
	Silence();
}

bool UMediaSoundComponent::IsPlaying() const
{
	return AudioComponent && AudioComponent->IsPlaying();
}

void UMediaSoundComponent::SetVolumeMultiplier(float NewVolumeMultiplier)
{
	VolumeMultiplier = NewVolumeMultiplier;
	if (AudioComponent)
	{
		AudioComponent->SetVolumeMultiplier(NewVolumeMultiplier);
	}
}

UWorld* UMediaSoundComponent::GetWorld() const
{
	if (GetOwner())
	{
		return Super::GetWorld();
	}
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (UWorld* World = Outer->GetWorld())
		{
			return World;
		}
	}
	return nullptr;
}

void UMediaSoundComponent::Silence()
{
	if (AudioComponent && AudioComponent->IsPlaying())
	{
		AudioComponent->Stop();
	}
}

void UMediaSoundComponent::FollowPlayer(USoundWave* Track, float Time, bool bJumped)
{
	// Time can lie past the end of a track shorter than the picture: a 10 s track at 12 s stays
	// silent instead of being restarted below.
	if (!bStarted || !Track || Time >= Track->GetDuration())
	{
		Silence();
		return;
	}
	if (!AudioComponent)
	{
		AudioComponent = NewObject<UAudioComponent>(this);
	}
	AudioComponent->SetPlayWorld(GetWorld());
	AudioComponent->SoundClassOverride = SoundClass;
	AudioComponent->bIsUISound = bIsUISound;
	AudioComponent->bAllowSpatialization = false;
	const bool bNewTrack = AudioComponent->Sound != Track;
	if (bNewTrack)
	{
		AudioComponent->SetSound(Track);
	}
	AudioComponent->SetVolumeMultiplier(VolumeMultiplier);
	// Play starts the sound afresh at Time, so it is called only on a change; otherwise the
	// sounding track runs on undisturbed.
	if (bNewTrack || bJumped || !AudioComponent->IsPlaying())
	{
		AudioComponent->Play(Time);
	}
}
