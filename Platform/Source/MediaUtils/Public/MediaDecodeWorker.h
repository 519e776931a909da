#pragma once

#include "CoreMinimal.h"
#include "MediaDecoder.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Decodes one clip on a thread of its own and keeps a few frames ready ahead of the time the game
// thread last asked for. The game thread only sets that time and takes finished frames; every
// FFmpeg call (opening included) runs on the worker.
//
// A time before the frames held, or far ahead of them, makes the worker seek; otherwise it
// decodes forward. Buffers of frames handed back are reused, so steady playback allocates
// nothing.
class MEDIAUTILS_API FMediaDecodeWorker
{
public:
	// How many decoded frames wait ahead of the requested time.
	static constexpr int32 FramesAhead = 3;

	FMediaDecodeWorker();
	// Stops and joins the thread.
	~FMediaDecodeWorker();
	FMediaDecodeWorker(const FMediaDecodeWorker&) = delete;
	FMediaDecodeWorker& operator=(const FMediaDecodeWorker&) = delete;

	// Starts the thread, which opens Path, and waits for its verdict. False (and no thread left)
	// when the clip cannot be decoded. With bDecodeAudio the worker then reads the audio track
	// too, up to MaxAudioSeconds, for TakeAudio.
	bool Open(const FString& Path, bool bDecodeAudio, double MaxAudioSeconds, FMediaClipInfo& OutInfo);

	// The playback time the frames should follow, in seconds.
	void SetTime(double Time);

	// Hands over the frame that shows at Time, swapping it into InOutFrame (whose old buffer the
	// worker reuses). False when no newer frame than the one last handed over shows then. With
	// bWait it first waits for the worker to reach Time (never decoding itself), for a caller that
	// must see exactly that frame; without, it takes whatever is ready.
	bool TakeFrame(double Time, bool bWait, FMediaVideoFrame& InOutFrame);

	// The decoded audio track once the worker has read it; true exactly once. With bWait it first
	// waits for the worker to finish reading it.
	bool TakeAudio(bool bWait, TArray<int16>& OutSamples, int32& OutSampleRate, int32& OutNumChannels);

	// The decoder hit an error after opening (the frames shown so far stay).
	bool HasFailed() const;

private:
	void Run(FString Path, bool bDecodeAudio, double MaxAudioSeconds);
	// A frame that shows at Time is held, or none will come (end of the track, failure).
	bool IsTimeCoveredLocked(double Time) const;
	// Whether the worker must seek to show Time rather than decode forward.
	bool NeedsSeekLocked(double Time) const;

	mutable std::mutex Mutex;
	std::condition_variable WorkerWake;
	std::condition_variable FrameReady;
	std::thread Thread;

	FMediaClipInfo Info;
	// Frames decoded and not yet handed over, in time order.
	TArray<FMediaVideoFrame> Frames;
	// Buffers handed back, for the next decodes.
	TArray<TArray<uint8>> SpareBuffers;
	double RequestedTime = 0.0;
	double PendingSeek = -1.0;
	// Where the decoder stands: the end of the last frame it produced.
	double DecodedUntil = 0.0;
	// The frame last handed over (its start), -1 for none since the last seek.
	double HandedTime = -1.0;
	double HandedEnd = -1.0;
	bool bOpenDone = false;
	bool bOpened = false;
	bool bTrackEnded = false;
	bool bFailed = false;
	bool bStop = false;
	// bStop for the long audio read, which runs without the lock.
	std::atomic<bool> bCancel{false};

	TArray<int16> AudioSamples;
	int32 AudioSampleRate = 0;
	int32 AudioChannels = 0;
	bool bAudioReady = false;
	bool bAudioDone = false;
};
