#pragma once

#include "CoreMinimal.h"
#include "Sound/SoundWave.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

namespace TalmerTestSounds
{
	// A rooted wave of 16-bit mono samples at 1 kHz that lasts Seconds, for sounds of a known
	// length (the audio device plays it to its end on the virtual clock).
	inline USoundWave* MakeSound(const TCHAR* Name, float Seconds = 0.1f)
	{
		const uint32 SampleRate = 1000;
		const uint32 Frames = (uint32)(Seconds * SampleRate);
		const uint32 DataSize = Frames * 2;
		TArray<uint8> Bytes;
		auto Put32 = [&Bytes](uint32 Value)
		{
			for (int32 Index = 0; Index < 4; ++Index)
			{
				Bytes.Add((uint8)(Value >> (8 * Index)));
			}
		};
		auto Put16 = [&Bytes](uint16 Value)
		{
			Bytes.Add((uint8)Value);
			Bytes.Add((uint8)(Value >> 8));
		};
		auto PutTag = [&Bytes](const char* Tag)
		{
			for (int32 Index = 0; Index < 4; ++Index)
			{
				Bytes.Add((uint8)Tag[Index]);
			}
		};
		PutTag("RIFF");
		Put32(36 + DataSize);
		PutTag("WAVE");
		PutTag("fmt ");
		Put32(16);
		Put16(1);
		Put16(1);
		Put32(SampleRate);
		Put32(SampleRate * 2);
		Put16(2);
		Put16(16);
		PutTag("data");
		Put32(DataSize);
		for (uint32 Frame = 0; Frame < Frames; ++Frame)
		{
			Put16((uint16)(Frame * 37));
		}
		USoundWave* Wave = USoundWave::CreateFromWaveData(Bytes, GetTransientPackage(), FName(Name));
		if (Wave)
		{
			Wave->AddToRoot();
		}
		return Wave;
	}
}
