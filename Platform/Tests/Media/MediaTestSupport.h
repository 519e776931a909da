#pragma once

#include "CoreMinimal.h"
#include "Engine/DisplayModel.h"
#include "Scalability.h"
#include "TestEngine.h"
#include "UObject/ObjectConfig.h"
#include "UObject/UObjectGlobals.h"

// Boots the core and the object system with a neutral display, for tests that need no world.
class FMediaTestBase : public FTalmerTestBase
{
protected:
	void SetUp() override
	{
		FTalmerTestBase::SetUp();
		InitCoreUObject();
		FObjectConfig::InstallHooks();
		FDisplayModel::Get().ResetForTests();
		Scalability::ResetForTests();
	}
};

// A RIFF/WAVE image with one fmt and one data chunk; Extra goes between them.
inline TArray<uint8> MakeWaveBytes(uint16 FormatTag, uint16 Channels, uint32 SampleRate, uint16 BitsPerSample, const TArray<uint8>& Samples, const TArray<uint8>& Extra = TArray<uint8>())
{
	TArray<uint8> Out;
	auto Put32 = [&Out](uint32 V)
	{
		for (int32 I = 0; I < 4; ++I)
		{
			Out.Add((uint8)(V >> (8 * I)));
		}
	};
	auto Put16 = [&Out](uint16 V)
	{
		Out.Add((uint8)V);
		Out.Add((uint8)(V >> 8));
	};
	auto PutTag = [&Out](const char* Tag)
	{
		for (int32 I = 0; I < 4; ++I)
		{
			Out.Add((uint8)Tag[I]);
		}
	};
	const uint16 BlockAlign = (uint16)(Channels * (BitsPerSample / 8));
	PutTag("RIFF");
	Put32(4 + 8 + 16 + Extra.Num() + 8 + Samples.Num());
	PutTag("WAVE");
	PutTag("fmt ");
	Put32(16);
	Put16(FormatTag);
	Put16(Channels);
	Put32(SampleRate);
	Put32(SampleRate * BlockAlign);
	Put16(BlockAlign);
	Put16(BitsPerSample);
	Out.Append(Extra);
	PutTag("data");
	Put32(Samples.Num());
	Out.Append(Samples);
	return Out;
}

// Frames of 16-bit silence-free PCM (a ramp), for a wave of a known duration.
inline TArray<uint8> MakePcm16(int32 Frames, int32 Channels)
{
	TArray<uint8> Out;
	for (int32 I = 0; I < Frames * Channels; ++I)
	{
		const int16 Value = (int16)(I * 37);
		Out.Add((uint8)Value);
		Out.Add((uint8)((uint16)Value >> 8));
	}
	return Out;
}
