/*
 * Reads RIFF/WAVE bytes and turns their samples into 16-bit PCM held by a sound wave. ReadWaveInfo
 * walks the chunks and checks the format, and InitFromWaveData converts the samples at the offset
 * it found. CreateFromWaveData uses both to make a new object, and LoadWaveAsset feeds it files
 * through the asset loader, where it is registered during static initialization.
 */
#include "Sound/SoundWave.h"

#include "Engine/AssetLoader.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <cstring>

namespace
{
	// Put together byte by byte, low byte first, so the address need not be aligned and the
	// machine's own byte order does not matter.
	uint16 ReadU16(const uint8* Data)
	{
		return (uint16)(Data[0] | (Data[1] << 8));
	}

	uint32 ReadU32(const uint8* Data)
	{
		return (uint32)Data[0] | ((uint32)Data[1] << 8) | ((uint32)Data[2] << 16) | ((uint32)Data[3] << 24);
	}

	bool Fail(FString* OutErrorReason, const TCHAR* Reason)
	{
		if (OutErrorReason)
		{
			*OutErrorReason = Reason;
		}
		return false;
	}

	constexpr uint16 WaveFormatPcm = 1;
	constexpr uint16 WaveFormatFloat = 3;
	constexpr uint16 WaveFormatExtensible = 0xFFFE;
	// Larger sound files are not read at all (about an hour of CD-quality stereo).
	constexpr int64 MaxWaveFileSize = 1024ll * 1024 * 1024;

	UObject* LoadWaveAsset(const FString& Filename, UPackage* Package, FName AssetName)
	{
		const int64 Size = IFileManager::Get().FileSize(*Filename);
		TArray<uint8> Bytes;
		// The size is checked first, so an oversized file is refused before any of it is loaded.
		if (Size < 0 || Size > MaxWaveFileSize || !FFileHelper::LoadFileToArray(Bytes, *Filename))
		{
			return nullptr;
		}
		return USoundWave::CreateFromWaveData(Bytes, (UObject*)Package, AssetName);
	}

	// Sounds are content files like any other asset; this file is always linked (the class's
	// code lives here), so the loader is always there.
	const bool bWaveLoaderRegistered = []
	{
		FAssetLoader::Get().RegisterFileLoader(TEXT("wav"), &LoadWaveAsset);
		return true;
	}();
}

// Format and data chunks may come in either order: the walk ends once both are found, and other
// chunks are skipped. On false the fields may be half filled and should not be used.
bool FWaveModInfo::ReadWaveInfo(const uint8* WaveData, int64 WaveDataSize, FString* OutErrorReason)
{
	*this = FWaveModInfo();
	if (WaveData == nullptr || WaveDataSize < 12)
	{
		return Fail(OutErrorReason, TEXT("too short for a RIFF header"));
	}
	if (std::memcmp(WaveData, "RIFF", 4) != 0 || std::memcmp(WaveData + 8, "WAVE", 4) != 0)
	{
		return Fail(OutErrorReason, TEXT("not a RIFF/WAVE file"));
	}
	// The RIFF size may be wrong in files from careless writers; the real end is what we hold.
	const int64 RiffEnd = FMath::Min<int64>(WaveDataSize, 8 + (int64)ReadU32(WaveData + 4));

	bool bHaveFormat = false;
	bool bHaveData = false;
	int64 Offset = 12;
	while (Offset + 8 <= RiffEnd && !(bHaveFormat && bHaveData))
	{
		const uint8* Chunk = WaveData + Offset;
		const int64 ChunkSize = ReadU32(Chunk + 4);
		const int64 BodyOffset = Offset + 8;
		// After this check the chunk's whole body lies within the buffer, so the reads below need
		// only test its size.
		if (ChunkSize > RiffEnd - BodyOffset)
		{
			return Fail(OutErrorReason, TEXT("a chunk runs past the end of the file"));
		}
		if (std::memcmp(Chunk, "fmt ", 4) == 0)
		{
			if (ChunkSize < 16)
			{
				return Fail(OutErrorReason, TEXT("format chunk too short"));
			}
			const uint8* Body = WaveData + BodyOffset;
			FormatTag = ReadU16(Body);
			NumChannels = ReadU16(Body + 2);
			SamplesPerSec = ReadU32(Body + 4);
			BlockAlign = ReadU16(Body + 12);
			BitsPerSample = ReadU16(Body + 14);
			if (FormatTag == WaveFormatExtensible)
			{
				// The real format is the first two bytes of the sub-format GUID.
				if (ChunkSize < 40 || ReadU16(Body + 16) < 22)
				{
					return Fail(OutErrorReason, TEXT("extensible format chunk too short"));
				}
				FormatTag = ReadU16(Body + 24);
			}
			bHaveFormat = true;
		}
		else if (std::memcmp(Chunk, "data", 4) == 0)
		{
			SampleDataOffset = BodyOffset;
			SampleDataSize = ChunkSize;
			bHaveData = true;
		}
		// Chunks are padded to an even size.
		Offset = BodyOffset + ChunkSize + (ChunkSize & 1);
	}

	if (!bHaveFormat)
	{
		return Fail(OutErrorReason, TEXT("no format chunk"));
	}
	if (!bHaveData)
	{
		return Fail(OutErrorReason, TEXT("no data chunk"));
	}
	const bool bPcm = FormatTag == WaveFormatPcm && (BitsPerSample == 8 || BitsPerSample == 16);
	const bool bFloat = FormatTag == WaveFormatFloat && BitsPerSample == 32;
	if (!bPcm && !bFloat)
	{
		return Fail(OutErrorReason, TEXT("unsupported sample format"));
	}
	if (NumChannels < 1 || NumChannels > 8 || SamplesPerSec < 1 || SamplesPerSec > 384000)
	{
		return Fail(OutErrorReason, TEXT("unsupported channel count or sample rate"));
	}
	// For 16-bit stereo this must be 2 * 2 = 4. As channels and bits were checked above, a match
	// also means BlockAlign is not zero in the remainder below.
	if (BlockAlign != NumChannels * (BitsPerSample / 8))
	{
		return Fail(OutErrorReason, TEXT("block alignment does not match the format"));
	}
	// A trailing partial frame cannot be played; drop it rather than the whole file.
	SampleDataSize -= SampleDataSize % BlockAlign;
	return true;
}

bool USoundWave::InitFromWaveData(const uint8* Data, int64 Size)
{
	// Cleared before parsing, so bad data leaves an empty wave and not the earlier sound.
	PCMData.Empty();
	NumChannels = 0;
	SampleRate = 0;
	Duration = 0.0f;

	FWaveModInfo Info;
	if (!Info.ReadWaveInfo(Data, Size))
	{
		return false;
	}
	const int64 NumSamples = Info.GetNumFrames() * Info.NumChannels;
	PCMData.SetNumUninitialized((int32)NumSamples);
	const uint8* Samples = Data + Info.SampleDataOffset;
	for (int64 Index = 0; Index < NumSamples; ++Index)
	{
		int16 Value = 0;
		if (Info.BitsPerSample == 8)
		{
			// 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
			// 255 becomes 32512.
			Value = (int16)(((int32)Samples[Index] - 128) << 8);
		}
		else if (Info.BitsPerSample == 16)
		{
			Value = (int16)ReadU16(Samples + Index * 2);
		}
		else
		{
			const uint32 Bits = ReadU32(Samples + Index * 4);
			float Sample = 0.0f;
			std::memcpy(&Sample, &Bits, sizeof(Sample));
			// Only NaN differs from itself; it becomes silence here, because converting it to an
			// integer is undefined.
			if (!(Sample == Sample))
			{
				Sample = 0.0f;
			}
			// 1.0 maps to 32767 and -1.0 to -32767; louder values are cut to that range.
			Value = (int16)(FMath::Clamp(Sample, -1.0f, 1.0f) * 32767.0f);
		}
		PCMData[(int32)Index] = Value;
	}
	NumChannels = Info.NumChannels;
	SampleRate = (int32)Info.SamplesPerSec;
	Duration = Info.GetDurationSeconds();
	return true;
}

USoundWave* USoundWave::CreateFromWaveData(const TArray<uint8>& Bytes, UObject* Outer, FName Name)
{
	FWaveModInfo Info;
	// Parsed once before the object is made, so bad bytes create nothing; the same bytes then pass
	// again in InitFromWaveData.
	if (!Info.ReadWaveInfo(Bytes.GetData(), Bytes.Num()))
	{
		return nullptr;
	}
	USoundWave* Wave = NewObject<USoundWave>(Outer ? Outer : (UObject*)GetTransientPackage(), USoundWave::StaticClass(), Name);
	Wave->InitFromWaveData(Bytes.GetData(), Bytes.Num());
	return Wave;
}

float USoundWave::GetDuration() const
{
	// Duration itself keeps the length of one pass even when the wave loops.
	return bLooping ? INDEFINITELY_LOOPING_DURATION : Duration;
}
