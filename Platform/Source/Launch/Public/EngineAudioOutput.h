#pragma once

#include "AudioDevice.h"
#include "CoreMinimal.h"
#include "HAL/PlatformAudioOutput.h"
#include "UObject/WeakObjectPtr.h"

class USoundWave;

// Turns what the engine's audio device decided (which sounds play, at what volume and pitch)
// into samples for the platform's sound output. The device tells it after every update which
// sounds play (IAudioOutputSink); the platform pulls mixed frames from it (IAudioOutputSource).
// Both happen on the game thread, so nothing is locked.
//
// Every playing wave is resampled linearly from its own rate (times its pitch) to the output
// rate, a mono wave goes to both channels, and each is scaled by its effective volume. A voice
// keeps its own read position from the moment it is first heard (starting where the device says
// it starts), stands still while its world is paused, wraps when the wave loops and falls silent
// at the end of a wave that does not.
class LAUNCH_API FEngineAudioOutput : public IAudioOutputSink, public IAudioOutputSource
{
public:
	// IAudioOutputSink
	void OnDeviceUpdated(const FAudioDevice& Device, float DeltaSeconds) override;

	// IAudioOutputSource
	void GenerateFrames(float* OutSamples, int32 NumFrames) override;

	int32 GetNumVoices() const { return Voices.Num(); }

private:
	struct FVoice
	{
		uint64 ActiveSoundId = 0;
		TWeakObjectPtr<USoundWave> Wave;
		// Read position in frames of the wave.
		double Position = 0.0;
		float Volume = 0.0f;
		float Pitch = 1.0f;
		bool bPaused = false;
		bool bFinished = false;
	};

	// Adds the voice's next frames into the mix; false once a non-looping wave has ended.
	static bool MixVoice(FVoice& Voice, float* OutSamples, int32 NumFrames);

	TArray<FVoice> Voices;
};
