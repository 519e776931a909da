#pragma once

#include "CoreMinimal.h"
#include "Sound/SoundBase.h"

#include "SoundWave.generated.h"

// What a RIFF/WAVE file holds, read without trusting any of its sizes: every chunk is checked
// against the bytes that are really there. Offsets are into the buffer given to ReadWaveInfo.
struct ENGINE_API FWaveModInfo
{
	uint16 FormatTag = 0; // 1 integer PCM, 3 IEEE float
	uint16 NumChannels = 0;
	uint32 SamplesPerSec = 0;
	uint16 BlockAlign = 0;
	uint16 BitsPerSample = 0;
	int64 SampleDataOffset = 0;
	int64 SampleDataSize = 0; // whole frames only

	// 8- or 16-bit integer PCM or 32-bit float, 1 to 8 channels. False (with a reason) for
	// anything else, including truncated or inconsistent files.
	bool ReadWaveInfo(const uint8* WaveData, int64 WaveDataSize, FString* OutErrorReason = nullptr);

	int64 GetNumFrames() const { return BlockAlign > 0 ? SampleDataSize / BlockAlign : 0; }
	float GetDurationSeconds() const { return SamplesPerSec > 0 ? (float)((double)GetNumFrames() / SamplesPerSec) : 0.0f; }
};

// A sound made of sampled audio, loaded from a .wav file in the content folders. The samples are
// kept as interleaved 16-bit PCM whatever the file stored, for an output to play.
UCLASS(BlueprintType)
class ENGINE_API USoundWave : public USoundBase
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	bool bLooping = false;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	int32 NumChannels = 0;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	int32 SampleRate = 0;

	// Reads a WAV image; on failure the wave is left empty (silent, unplayable) and false returned.
	bool InitFromWaveData(const uint8* Data, int64 Size);

	// A new wave from a WAV image, or null when the bytes are not a usable WAV file.
	static USoundWave* CreateFromWaveData(const TArray<uint8>& Bytes, UObject* Outer = nullptr, FName Name = NAME_None);

	const TArray<int16>& GetPCMData() const { return PCMData; }
	int64 GetNumFrames() const { return NumChannels > 0 ? PCMData.Num() / NumChannels : 0; }

	// USoundBase
	virtual float GetDuration() const override;
	virtual bool IsPlayable() const override { return NumChannels > 0 && SampleRate > 0; }

private:
	TArray<int16> PCMData;
};
