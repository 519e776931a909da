/*
 * Builds a complete WAV file in memory, header first and samples after, and turns it into a sound
 * wave, so tests need no audio asset.
 */
#pragma once

#include "CoreMinimal.h"
#include "Sound/SoundWave.h"
#include "UObject/Package.h"

namespace TalmerTestSounds
{
	// Writes the low byte first, as WAV requires: 22050 (0x5622) with Size 4 becomes 22 56 00 00.
	// Size must not exceed 4, the width of Value.
	inline void AppendLittleEndian(TArray<uint8>& Bytes, uint32 Value, int32 Size)
	{
		for (int32 Index = 0; Index < Size; ++Index)
		{
			Bytes.Add(static_cast<uint8>((Value >> (8 * Index)) & 0xFF));
		}
	}

	inline void AppendTag(TArray<uint8>& Bytes, const char* Tag)
	{
		for (const char* Each = Tag; *Each; ++Each)
		{
			Bytes.Add(static_cast<uint8>(*Each));
		}
	}

	// A tenth of a second of 16-bit mono silence, kept in the root set for the test.
	inline USoundWave* MakeSound(const TCHAR* Name)
	{
		const uint32 SampleRate = 22050;
		const uint32 DataSize = SampleRate / 10 * 2;
		TArray<uint8> Bytes;
		AppendTag(Bytes, "RIFF");
		// The RIFF size leaves out its own eight bytes: 36 header bytes plus 4410 bytes of samples
		// give 4446.
		AppendLittleEndian(Bytes, 36 + DataSize, 4);
		AppendTag(Bytes, "WAVEfmt ");
		AppendLittleEndian(Bytes, 16, 4);
		AppendLittleEndian(Bytes, 1, 2);
		AppendLittleEndian(Bytes, 1, 2);
		AppendLittleEndian(Bytes, SampleRate, 4);
		AppendLittleEndian(Bytes, SampleRate * 2, 4);
		AppendLittleEndian(Bytes, 2, 2);
		AppendLittleEndian(Bytes, 16, 2);
		AppendTag(Bytes, "data");
		AppendLittleEndian(Bytes, DataSize, 4);
		Bytes.AddZeroed(DataSize);
		USoundWave* Sound = USoundWave::CreateFromWaveData(Bytes, GetTransientPackage(), FName(Name));
		if (Sound)
		{
			Sound->AddToRoot();
		}
		return Sound;
	}
}
