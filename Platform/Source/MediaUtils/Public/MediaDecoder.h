#pragma once

#include "CoreMinimal.h"

#include <atomic>
#include <memory>

// What a clip's container says about it.
struct FMediaClipInfo
{
	// Seconds, from the container (the longest stream when it names no length itself).
	double Duration = 0.0;
	int32 Width = 0;
	int32 Height = 0;
	// Frames a second; frames without their own length last 1 / FrameRate.
	double FrameRate = 0.0;
	bool bHasAudio = false;
	int32 SampleRate = 0;
	// At most two: the output plays no more.
	int32 NumChannels = 0;
};

// One decoded picture, BGRA, rows packed (Width * 4 bytes each).
struct FMediaVideoFrame
{
	// Seconds from the clip's start when the frame begins to show, and for how long.
	double Time = 0.0;
	double Duration = 0.0;
	int32 Width = 0;
	int32 Height = 0;
	TArray<uint8> Pixels;

	double GetEndTime() const { return Time + Duration; }
};

// Reads a clip's video track frame by frame. Not thread-safe: one thread owns an instance; the
// worker that feeds a player is that thread, so nothing here ever runs on the game thread.
class MEDIAUTILS_API FMediaDecoder
{
public:
	FMediaDecoder();
	~FMediaDecoder();
	FMediaDecoder(const FMediaDecoder&) = delete;
	FMediaDecoder& operator=(const FMediaDecoder&) = delete;

	// Opens the container and its first video track's decoder. False for a missing file, a file
	// no demuxer recognises, one without a decodable video track, or a picture larger than
	// 8192x8192.
	bool Open(const FString& Path);
	void Close();
	bool IsOpen() const;
	const FMediaClipInfo& GetInfo() const { return Info; }

	// The next DecodeNextFrame returns the frame that shows at Time (clamped to the clip).
	bool Seek(double Time);
	// The next frame in display order, converted to BGRA in Out (whose buffer is reused when it
	// has the right size). False at the end of the track or on a decoding error.
	bool DecodeNextFrame(FMediaVideoFrame& Out);

	// The whole first audio track as interleaved 16-bit samples at the track's own rate, the first
	// two channels at most, stopping after MaxSeconds, or as soon as Cancel (when given) turns
	// true. False when the clip has no audio track, it cannot be decoded, or it was cancelled.
	static bool DecodeAudioTrack(const FString& Path, double MaxSeconds, TArray<int16>& OutSamples, int32& OutSampleRate, int32& OutNumChannels, const std::atomic<bool>* Cancel = nullptr);

private:
	struct FState;
	std::unique_ptr<FState> State;
	FMediaClipInfo Info;
};
