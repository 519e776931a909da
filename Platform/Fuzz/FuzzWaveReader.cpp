// Hostile WAV bytes must read or fail cleanly; what reads must lie inside the bytes given.
#include "Sound/SoundWave.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FWaveModInfo Info;
	if (Info.ReadWaveInfo(Data, (int64)Size))
	{
		const bool bInside = Info.SampleDataOffset >= 12 && Info.SampleDataSize >= 0 && Info.SampleDataOffset + Info.SampleDataSize <= (int64)Size;
		const bool bWholeFrames = Info.BlockAlign > 0 && Info.SampleDataSize % Info.BlockAlign == 0;
		if (!bInside || !bWholeFrames || Info.NumChannels == 0 || Info.SamplesPerSec == 0)
		{
			__builtin_trap();
		}
	}
	return 0;
}
