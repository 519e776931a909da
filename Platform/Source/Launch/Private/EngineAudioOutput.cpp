#include "EngineAudioOutput.h"

#include "Sound/SoundWave.h"
#include "Templates/Casts.h"

#include <algorithm>
#include <cmath>

void FEngineAudioOutput::OnDeviceUpdated(const FAudioDevice& Device, float DeltaSeconds)
{
	const TArray<FActiveSound>& ActiveSounds = Device.GetActiveSounds();
	TArray<FVoice> Next;
	Next.Reserve(ActiveSounds.Num());
	for (const FActiveSound& Active : ActiveSounds)
	{
		USoundWave* Wave = Cast<USoundWave>(Active.Sound.Get());
		if (Active.bPendingStop || Wave == nullptr || !Wave->IsPlayable() || Wave->GetNumFrames() == 0)
		{
			continue;
		}
		const FVoice* Existing = Voices.FindByPredicate([&Active](const FVoice& Voice)
														{ return Voice.ActiveSoundId == Active.Id; });
		FVoice Voice;
		if (Existing)
		{
			Voice = *Existing;
		}
		else
		{
			Voice.ActiveSoundId = Active.Id;
			Voice.Wave = Wave;
			// The device may start a sound part-way in; from then on the voice keeps its own place,
			// which runs ahead of the device's by what the output has queued.
			Voice.Position = (double)Active.PlaybackTime * (double)Wave->SampleRate;
		}
		Voice.Volume = Device.GetEffectiveVolume(Active);
		Voice.Pitch = std::max(0.0f, Active.PitchMultiplier);
		Voice.bPaused = Active.bPausedByWorld;
		// A voice that ended in the output before the device noticed stays, silent, until the device
		// drops the sound, so it is not heard again from the start.
		Next.Add(Voice);
	}
	Voices = MoveTemp(Next);
}

void FEngineAudioOutput::GenerateFrames(float* OutSamples, int32 NumFrames)
{
	if (OutSamples == nullptr || NumFrames <= 0)
	{
		return;
	}
	const int32 NumSamples = NumFrames * NumChannels;
	std::fill(OutSamples, OutSamples + NumSamples, 0.0f);
	for (FVoice& Voice : Voices)
	{
		if (!Voice.bFinished && !Voice.bPaused)
		{
			Voice.bFinished = !MixVoice(Voice, OutSamples, NumFrames);
		}
	}
	for (int32 Index = 0; Index < NumSamples; ++Index)
	{
		OutSamples[Index] = std::clamp(OutSamples[Index], -1.0f, 1.0f);
	}
}

bool FEngineAudioOutput::MixVoice(FVoice& Voice, float* OutSamples, int32 NumFrames)
{
	const USoundWave* Wave = Voice.Wave.Get();
	if (Wave == nullptr || Wave->SampleRate <= 0 || Wave->NumChannels <= 0)
	{
		return false;
	}
	const TArray<int16>& PCM = Wave->GetPCMData();
	const int32 WaveChannels = Wave->NumChannels;
	const int64 WaveFrames = Wave->GetNumFrames();
	if (WaveFrames <= 0)
	{
		return false;
	}
	const bool bLooping = Wave->bLooping || Wave->IsLooping();
	const double Step = (double)Wave->SampleRate * (double)Voice.Pitch / (double)SampleRate;
	const float Gain = Voice.Volume / 32768.0f;
	// Mono goes to both sides; a wave of more than two channels plays its first two.
	const int32 RightChannel = WaveChannels > 1 ? 1 : 0;

	auto SampleAt = [&PCM, WaveChannels](int64 Frame, int32 Channel)
	{ return (float)PCM[(int32)(Frame * WaveChannels + Channel)]; };

	double Position = Voice.Position;
	for (int32 Frame = 0; Frame < NumFrames; ++Frame)
	{
		if (Position >= (double)WaveFrames)
		{
			if (!bLooping)
			{
				Voice.Position = Position;
				return false;
			}
			Position = std::fmod(Position, (double)WaveFrames);
		}
		const int64 Index = (int64)Position;
		const float Fraction = (float)(Position - (double)Index);
		// The last frame of a looping wave blends into its first; a one-shot holds its last frame.
		int64 NextIndex = Index + 1;
		if (NextIndex >= WaveFrames)
		{
			NextIndex = bLooping ? 0 : WaveFrames - 1;
		}
		const float Left = SampleAt(Index, 0) + (SampleAt(NextIndex, 0) - SampleAt(Index, 0)) * Fraction;
		const float Right = SampleAt(Index, RightChannel) + (SampleAt(NextIndex, RightChannel) - SampleAt(Index, RightChannel)) * Fraction;
		OutSamples[Frame * NumChannels] += Left * Gain;
		OutSamples[Frame * NumChannels + 1] += Right * Gain;
		Position += Step;
	}
	Voice.Position = Position;
	return true;
}
