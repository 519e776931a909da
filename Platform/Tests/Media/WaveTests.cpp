/*
 * Checks how wave bytes become a USoundWave. Two helpers build input that MakeWaveBytes is not
 * used for directly: raw float samples and a file with an extended format chunk. Well-formed files
 * are read for their properties, duration and converted samples. Damaged or unsupported bytes go
 * through both ReadWaveInfo and CreateFromWaveData, which must agree in refusing them. Lastly, bad
 * bytes are read into a sound that already holds good ones.
 */
#include "MediaTestSupport.h"
#include "Sound/SoundWave.h"

#include <cstring>

namespace
{
	// Packs each float as the four bytes it has in memory, so the result matches a wave file's
	// layout on a little-endian machine.
	TArray<uint8> FloatSamples(std::initializer_list<float> Values)
	{
		TArray<uint8> Out;
		for (float Value : Values)
		{
			uint8 Bytes[4];
			std::memcpy(Bytes, &Value, 4);
			for (uint8 Byte : Bytes)
			{
				Out.Add(Byte);
			}
		}
		return Out;
	}

	TArray<uint8> ExtensibleWave(uint16 SubFormat)
	{
		// fmt chunk of 40 bytes: the real format sits in the sub-format GUID.
		TArray<uint8> Wave = MakeWaveBytes(0xFFFE, 1, 8000, 16, MakePcm16(800, 1));
		// Joined in file order: 16 bytes up to the chunk size, the new size 40, the 16 format
		// bytes from offset 20, 24 bytes of extension, then the data chunk from offset 36. 16 + 24
		// gives the 40 written.
		TArray<uint8> Out;
		Out.Append(TArray<uint8>(Wave.GetData(), 16));
		const uint8 Size40[] = {40, 0, 0, 0};
		Out.Append(TArray<uint8>(Size40, 4));
		Out.Append(TArray<uint8>(Wave.GetData() + 20, 16));
		// The 22 counts the extension bytes after itself. Then come 16 valid bits, a zero channel
		// mask and the GUID, whose first two bytes carry SubFormat, low byte first.
		const uint8 Extension[] = {22, 0, 16, 0, 0, 0, 0, 0, (uint8)SubFormat, (uint8)(SubFormat >> 8), 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
		Out.Append(TArray<uint8>(Extension, 24));
		Out.Append(TArray<uint8>(Wave.GetData() + 36, Wave.Num() - 36));
		// RIFF counts everything after its first eight bytes, and the file has just grown by 24.
		const uint32 RiffSize = Out.Num() - 8;
		std::memcpy(Out.GetData() + 4, &RiffSize, 4);
		return Out;
	}
}

TEST_F(FMediaTestBase, WaveFormatsReadWithTheirDuration)
{
	struct FCase
	{
		const TCHAR* Name;
		TArray<uint8> Bytes;
		int32 Channels;
		int32 Rate;
		float Duration;
	};
	const uint8 EightBit[] = {0, 128, 255, 128};
	const uint8 Junk[] = {'L', 'I', 'S', 'T', 2, 0, 0, 0, 'x', 'y'};
	const TArray<FCase> Cases = {
		{TEXT("16-bit stereo"), MakeWaveBytes(1, 2, 22050, 16, MakePcm16(11025, 2)), 2, 22050, 0.5f},
		{TEXT("8-bit mono"), MakeWaveBytes(1, 1, 4, 8, TArray<uint8>(EightBit, 4)), 1, 4, 1.0f},
		{TEXT("float mono"), MakeWaveBytes(3, 1, 2, 32, FloatSamples({0.5f, -2.0f, 1.0f})), 1, 2, 1.5f},
		{TEXT("extra chunk before the data"), MakeWaveBytes(1, 1, 1000, 16, MakePcm16(250, 1), TArray<uint8>(Junk, 10)), 1, 1000, 0.25f},
		{TEXT("extensible PCM"), ExtensibleWave(1), 1, 8000, 0.1f},
	};
	for (const FCase& Case : Cases)
	{
		USoundWave* Wave = USoundWave::CreateFromWaveData(Case.Bytes);
		ASSERT_NE(Wave, nullptr) << FString(Case.Name);
		EXPECT_TRUE(Wave->IsPlayable()) << FString(Case.Name);
		EXPECT_EQ(Wave->NumChannels, Case.Channels) << FString(Case.Name);
		EXPECT_EQ(Wave->SampleRate, Case.Rate) << FString(Case.Name);
		EXPECT_FLOAT_EQ(Wave->GetDuration(), Case.Duration) << FString(Case.Name);
	}

	// Samples become 16-bit whatever was stored; float beyond full scale is clipped.
	USoundWave* Eight = USoundWave::CreateFromWaveData(Cases[1].Bytes);
	// 8-bit samples are unsigned around 128: 0 gives (0 - 128) * 256 = -32768 and 255 gives 127 *
	// 256 = 32512.
	EXPECT_EQ(Eight->GetPCMData(), (TArray<int16>{-32768, 0, 32512, 0}));
	USoundWave* Float = USoundWave::CreateFromWaveData(Cases[2].Bytes);
	// 0.5 * 32767 = 16383.5 loses its fraction; -2.0 is clipped to -1.0, hence -32767 and not
	// -32768.
	EXPECT_EQ(Float->GetPCMData(), (TArray<int16>{16383, -32767, 32767}));

	Eight->bLooping = true;
	EXPECT_TRUE(Eight->IsLooping());
}

TEST_F(FMediaTestBase, MalformedWavesGiveNoSound)
{
	const TArray<uint8> Good = MakeWaveBytes(1, 1, 8000, 16, MakePcm16(64, 1));
	// Offsets follow the plain 44-byte header of Good: format at 20, channels at 22, rate at 24,
	// block alignment at 32, data size at 40. The copy keeps its length, so a patched size field
	// disagrees with the bytes present.
	auto Patched = [&Good](int32 Offset, std::initializer_list<uint8> Bytes)
	{
		TArray<uint8> Copy = Good;
		int32 Index = Offset;
		for (uint8 Byte : Bytes)
		{
			Copy[Index++] = Byte;
		}
		return Copy;
	};
	struct FCase
	{
		const TCHAR* Name;
		TArray<uint8> Bytes;
	};
	const TArray<FCase> Cases = {
		{TEXT("empty"), TArray<uint8>()},
		{TEXT("not RIFF"), Patched(0, {'R', 'I', 'F', 'X'})},
		{TEXT("not WAVE"), Patched(8, {'A', 'V', 'I', ' '})},
		{TEXT("no format chunk"), Patched(12, {'j', 'u', 'n', 'k'})},
		{TEXT("no data chunk"), Patched(36, {'d', 'a', 't', 'x'})},
		{TEXT("data larger than the file"), Patched(40, {0xFF, 0xFF, 0xFF, 0x7F})},
		{TEXT("format chunk larger than the file"), Patched(16, {0xF0, 0xFF, 0xFF, 0xFF})},
		{TEXT("24-bit"), MakeWaveBytes(1, 1, 8000, 24, TArray<uint8>({1, 2, 3}))},
		{TEXT("compressed format"), MakeWaveBytes(2, 1, 8000, 16, MakePcm16(4, 1))},
		{TEXT("no channels"), Patched(22, {0, 0})},
		{TEXT("no sample rate"), Patched(24, {0, 0, 0, 0})},
		{TEXT("block alignment off"), Patched(32, {3, 0})},
		{TEXT("extensible without extension"), Patched(20, {0xFE, 0xFF})},
	};
	for (const FCase& Case : Cases)
	{
		FString Reason;
		FWaveModInfo Info;
		EXPECT_FALSE(Info.ReadWaveInfo(Case.Bytes.GetData(), Case.Bytes.Num(), &Reason)) << FString(Case.Name);
		EXPECT_FALSE(Reason.IsEmpty()) << FString(Case.Name);
		EXPECT_EQ(USoundWave::CreateFromWaveData(Case.Bytes), nullptr) << FString(Case.Name);
	}

	// Every cut of a file short of its end fails cleanly.
	for (int32 Length = 0; Length < Good.Num(); ++Length)
	{
		const TArray<uint8> Cut(Good.GetData(), Length);
		FWaveModInfo Info;
		EXPECT_FALSE(Info.ReadWaveInfo(Cut.GetData(), Cut.Num())) << Length;
	}
}

TEST_F(FMediaTestBase, WaveLeftEmptyAfterAFailedRead)
{
	USoundWave* Wave = USoundWave::CreateFromWaveData(MakeWaveBytes(1, 1, 8000, 16, MakePcm16(80, 1)));
	ASSERT_NE(Wave, nullptr);
	const uint8 Junk[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
	// The eight bytes end before any WAVE tag. The sound held 80 samples until here, and the
	// checks below fail if the read leaves them in place.
	EXPECT_FALSE(Wave->InitFromWaveData(Junk, sizeof(Junk)));
	EXPECT_FALSE(Wave->IsPlayable());
	EXPECT_EQ(Wave->GetDuration(), 0.0f);
	EXPECT_EQ(Wave->GetPCMData().Num(), 0);
}
