// Clips are files a game ships or a player drops into its folder, opened by the container reader
// on a worker: whatever the bytes, opening, reading the info, decoding the first frames and the
// start of the sound must not crash; a frame has the clip's size and exactly its pixels, and
// the sound keeps to two channels of whole frames.
//   FuzzMediaContainer -max_total_time=60 Platform/Fuzz/corpus/MediaContainer
// The reader takes a path, so each input goes through one scratch file of this process.
#include "Logging/LogMacros.h"
#include "MediaDecoder.h"
#include "Misc/FileHelper.h"

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace
{
	FString ScratchPath()
	{
		static const FString Path = FString::Printf(TEXT("/tmp/FuzzMediaContainer-%d.clip"), (int32)getpid());
		return Path;
	}
}

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
	FLogSink::SetEchoToConsole(false);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > 512 * 1024)
	{
		return 0;
	}
	const TArray<uint8> Bytes(Data, (int32)Size);
	if (!FFileHelper::SaveArrayToFile(Bytes, *ScratchPath()))
	{
		return 0;
	}
	FMediaDecoder Decoder;
	if (Decoder.Open(ScratchPath()))
	{
		const FMediaClipInfo Info = Decoder.GetInfo();
		if (Info.Width <= 0 || Info.Height <= 0 || Info.Width > 8192 || Info.Height > 8192 || Info.NumChannels < 0 || Info.NumChannels > 2)
		{
			__builtin_trap();
		}
		FMediaVideoFrame Frame;
		for (int32 Index = 0; Index < 4 && Decoder.DecodeNextFrame(Frame); ++Index)
		{
			if (Frame.Width != Info.Width || Frame.Height != Info.Height || (int64)Frame.Pixels.Num() != (int64)Frame.Width * Frame.Height * 4)
			{
				__builtin_trap();
			}
		}
		Decoder.Seek(0.0);
		Decoder.DecodeNextFrame(Frame);
	}
	TArray<int16> Samples;
	int32 SampleRate = 0;
	int32 Channels = 0;
	if (FMediaDecoder::DecodeAudioTrack(ScratchPath(), 0.25, Samples, SampleRate, Channels))
	{
		if (Channels < 1 || Channels > 2 || SampleRate <= 0 || Samples.Num() % Channels != 0)
		{
			__builtin_trap();
		}
	}
	return 0;
}
