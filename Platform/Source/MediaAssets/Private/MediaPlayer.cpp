#include "MediaPlayer.h"

#include "FileMediaSource.h"
#include "HAL/PlatformTime.h"
#include "MediaDecodeWorker.h"
#include "MediaSoundComponent.h"
#include "MediaSource.h"
#include "MediaTexture.h"
#include "Sound/SoundWave.h"

#include <algorithm>
#include <cmath>

namespace
{
	// A longer audio track is cut here rather than held whole in memory.
	constexpr double MaxAudioSeconds = 300.0;

	// A RIFF/WAVE image of interleaved 16-bit samples, the form sounds are made from.
	TArray<uint8> MakeWaveImage(const TArray<int16>& Samples, int32 SampleRate, int32 NumChannels)
	{
		const uint32 DataBytes = (uint32)Samples.Num() * 2;
		TArray<uint8> Out;
		Out.Reserve(44 + (int32)DataBytes);
		auto Put32 = [&Out](uint32 Value)
		{
			for (int32 Shift = 0; Shift < 32; Shift += 8)
			{
				Out.Add((uint8)(Value >> Shift));
			}
		};
		auto Put16 = [&Out](uint16 Value)
		{
			Out.Add((uint8)Value);
			Out.Add((uint8)(Value >> 8));
		};
		auto PutTag = [&Out](const char* Tag)
		{
			for (int32 Index = 0; Index < 4; ++Index)
			{
				Out.Add((uint8)Tag[Index]);
			}
		};
		const uint16 BlockAlign = (uint16)(NumChannels * 2);
		PutTag("RIFF");
		Put32(36 + DataBytes);
		PutTag("WAVE");
		PutTag("fmt ");
		Put32(16);
		Put16(1);
		Put16((uint16)NumChannels);
		Put32((uint32)SampleRate);
		Put32((uint32)SampleRate * BlockAlign);
		Put16(BlockAlign);
		Put16(16);
		PutTag("data");
		Put32(DataBytes);
		for (const int16 Sample : Samples)
		{
			Put16((uint16)Sample);
		}
		return Out;
	}
}

bool UMediaPlayer::OpenSource(UMediaSource* Source)
{
	CloseWorker();
	if (!Source)
	{
		return false;
	}
	const FString SourceUrl = Source->GetUrl();
	const UFileMediaSource* File = Cast<UFileMediaSource>(Source);
	auto NewWorker = std::make_shared<FMediaDecodeWorker>();
	FMediaClipInfo Info;
	if (!File || !Source->Validate() || !NewWorker->Open(File->GetFullPath(), true, MaxAudioSeconds, Info))
	{
		PendingEvents.Add(TPair<EPendingEvent, FString>(EPendingEvent::OpenFailed, SourceUrl));
		StartTicking();
		return false;
	}
	Worker = MoveTemp(NewWorker);
	Url = SourceUrl;
	DurationSeconds = Info.Duration;
	Dimensions = FIntPoint(Info.Width, Info.Height);
	TimeSeconds = 0.0;
	bPlaying = PlayOnOpen;
	bJumped = true;
	Worker->SetTime(0.0);
	PendingEvents.Add(TPair<EPendingEvent, FString>(EPendingEvent::Opened, SourceUrl));
	StartTicking();
	return true;
}

void UMediaPlayer::Close()
{
	CloseWorker();
	PendingEvents.Reset();
	StopTicking();
}

void UMediaPlayer::CloseWorker()
{
	const bool bWasOpen = Worker != nullptr;
	Worker.reset();
	// The buffer a texture handed back for the next frame: there is none with the clip gone.
	HandOverFrame = FMediaVideoFrame();
	Url.Reset();
	AudioTrack = nullptr;
	DurationSeconds = 0.0;
	TimeSeconds = 0.0;
	Dimensions = FIntPoint(0, 0);
	bPlaying = false;
	if (bWasOpen)
	{
		// Sounds fall silent with the clip; textures keep the last picture, as a player's do.
		UpdateSounds();
	}
}

bool UMediaPlayer::Play()
{
	if (!IsReady())
	{
		return false;
	}
	if (!bPlaying && TimeSeconds >= DurationSeconds)
	{
		TimeSeconds = 0.0;
		bJumped = true;
		Worker->SetTime(0.0);
	}
	bPlaying = true;
	return true;
}

bool UMediaPlayer::Pause()
{
	if (!IsReady())
	{
		return false;
	}
	bPlaying = false;
	UpdateSounds();
	return true;
}

bool UMediaPlayer::Seek(const FTimespan& Time)
{
	if (!IsReady())
	{
		return false;
	}
	TimeSeconds = std::clamp(Time.GetTotalSeconds(), 0.0, DurationSeconds);
	bJumped = true;
	Worker->SetTime(TimeSeconds);
	return true;
}

bool UMediaPlayer::SetLooping(bool bLooping)
{
	bLoop = bLooping;
	return true;
}

FTimespan UMediaPlayer::GetDuration() const
{
	return IsReady() ? FTimespan::FromSeconds(DurationSeconds) : FTimespan::FromSeconds(0.0);
}

FTimespan UMediaPlayer::GetTime() const
{
	return IsReady() ? FTimespan::FromSeconds(TimeSeconds) : FTimespan::FromSeconds(0.0);
}

FIntPoint UMediaPlayer::GetVideoDimensions() const
{
	return IsReady() ? Dimensions : FIntPoint(0, 0);
}

void UMediaPlayer::RegisterTexture(UMediaTexture* Texture)
{
	if (Texture && !Textures.Contains(TWeakObjectPtr<UMediaTexture>(Texture)))
	{
		Textures.Add(Texture);
	}
}

void UMediaPlayer::UnregisterTexture(UMediaTexture* Texture)
{
	Textures.Remove(TWeakObjectPtr<UMediaTexture>(Texture));
}

void UMediaPlayer::RegisterSound(UMediaSoundComponent* Sound)
{
	if (Sound && !Sounds.Contains(TWeakObjectPtr<UMediaSoundComponent>(Sound)))
	{
		Sounds.Add(Sound);
	}
}

void UMediaPlayer::UnregisterSound(UMediaSoundComponent* Sound)
{
	Sounds.Remove(TWeakObjectPtr<UMediaSoundComponent>(Sound));
}

void UMediaPlayer::BeginDestroy()
{
	StopTicking();
	Worker.reset();
	Super::BeginDestroy();
}

void UMediaPlayer::StartTicking()
{
	if (TickHandle.IsValid())
	{
		return;
	}
	TWeakObjectPtr<UMediaPlayer> WeakThis(this);
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("MediaPlayer"), 0.0f, [WeakThis](float DeltaSeconds)
													  {
														  UMediaPlayer* Player = WeakThis.Get();
														  return Player && Player->HandleTick(DeltaSeconds); });
}

void UMediaPlayer::StopTicking()
{
	if (TickHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickHandle);
		TickHandle.Reset();
	}
}

bool UMediaPlayer::HandleTick(float DeltaSeconds)
{
	if (IsReady() && bPlaying && DurationSeconds > 0.0)
	{
		TimeSeconds += std::max(0.0f, DeltaSeconds);
		if (TimeSeconds >= DurationSeconds)
		{
			if (bLoop)
			{
				TimeSeconds = std::fmod(TimeSeconds, DurationSeconds);
				bJumped = true;
			}
			else
			{
				TimeSeconds = DurationSeconds;
				bPlaying = false;
			}
			PendingEvents.Add(TPair<EPendingEvent, FString>(EPendingEvent::EndReached, FString()));
		}
	}
	if (IsReady())
	{
		UpdateTextures();
		UpdateSounds();
		bJumped = false;
	}
	BroadcastPending();
	if (!IsReady() && PendingEvents.Num() == 0)
	{
		TickHandle.Reset();
		return false;
	}
	return true;
}

void UMediaPlayer::UpdateTextures()
{
	Textures.RemoveAll([](const TWeakObjectPtr<UMediaTexture>& Texture)
					   { return !Texture.IsValid(); });
	if (Textures.Num() == 0)
	{
		Worker->SetTime(TimeSeconds);
		return;
	}
	// Under the virtual clock every step must show exactly its frame, so the game thread waits for
	// the decoder to get there; on the real clock it shows whatever is ready and never stalls.
	const bool bWait = FPlatformTime::IsVirtualClock();
	FMediaVideoFrame& Frame = HandOverFrame;
	if (!Worker->TakeFrame(TimeSeconds, bWait, Frame))
	{
		return;
	}
	for (int32 Index = 1; Index < Textures.Num(); ++Index)
	{
		Textures[Index]->ShowFrame(Frame, false);
	}
	// The first texture takes the pixels without a copy and hands its old buffer back for reuse.
	Textures[0]->ShowFrame(Frame, true);
}

void UMediaPlayer::UpdateSounds()
{
	if (Worker && !AudioTrack)
	{
		TArray<int16> Samples;
		int32 SampleRate = 0;
		int32 NumChannels = 0;
		// Under the virtual clock the track is there from the first tick, so sounds start on the
		// same frame every run.
		if (Worker->TakeAudio(FPlatformTime::IsVirtualClock(), Samples, SampleRate, NumChannels))
		{
			AudioTrack = USoundWave::CreateFromWaveData(MakeWaveImage(Samples, SampleRate, NumChannels), this);
		}
	}
	Sounds.RemoveAll([](const TWeakObjectPtr<UMediaSoundComponent>& Sound)
					 { return !Sound.IsValid(); });
	const TArray<TWeakObjectPtr<UMediaSoundComponent>> Listeners = Sounds;
	for (const TWeakObjectPtr<UMediaSoundComponent>& Sound : Listeners)
	{
		if (UMediaSoundComponent* Component = Sound.Get())
		{
			Component->FollowPlayer(IsPlaying() ? AudioTrack.Get() : nullptr, (float)TimeSeconds, bJumped);
		}
	}
}

void UMediaPlayer::BroadcastPending()
{
	// Handlers may open, close or seek; what they queue waits for the next tick.
	TArray<TPair<EPendingEvent, FString>> Events = MoveTemp(PendingEvents);
	PendingEvents.Reset();
	for (const TPair<EPendingEvent, FString>& Event : Events)
	{
		switch (Event.Key)
		{
			case EPendingEvent::Opened:
				OnMediaOpened.Broadcast(Event.Value);
				break;
			case EPendingEvent::OpenFailed:
				OnMediaOpenFailed.Broadcast(Event.Value);
				break;
			case EPendingEvent::EndReached:
				OnEndReached.Broadcast();
				break;
		}
	}
}
