/*
 * Decodes one clip on its own thread, a few frames ahead of the time last asked for. Open starts
 * the thread and waits for its verdict; after that SetTime and TakeFrame move the wanted time,
 * drop outdated frames or post a seek, and wake the thread to refill the queue. One mutex guards
 * the shared state, and pixel buffers circulate through SpareBuffers instead of being allocated
 * for each frame.
 */
#include "MediaDecodeWorker.h"

#include <chrono>
#include <utility>

namespace
{
	// Frame times come from the container's time base; the clock adds up frame deltas. Both are
	// exact to far better than this.
	constexpr double TimeSlack = 1e-4;
	// Further ahead than this, seeking beats decoding every frame in between.
	constexpr double SeekAheadSeconds = 1.0;
	// A waiting game thread gives up after this long rather than hang on a stuck decoder.
	constexpr auto MaxWait = std::chrono::seconds(10);
}

FMediaDecodeWorker::FMediaDecodeWorker() = default;

// bStop is set under the mutex so that the thread cannot test it, miss the notify and then sleep
// for good. bCancel is read without the mutex and cuts short an audio decode in progress.
FMediaDecodeWorker::~FMediaDecodeWorker()
{
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		bStop = true;
	}
	bCancel = true;
	WorkerWake.notify_all();
	FrameReady.notify_all();
	if (Thread.joinable())
	{
		Thread.join();
	}
}

bool FMediaDecodeWorker::Open(const FString& Path, bool bDecodeAudio, double MaxAudioSeconds, FMediaClipInfo& OutInfo)
{
	if (Thread.joinable())
	{
		return false;
	}
	Thread = std::thread(&FMediaDecodeWorker::Run, this, Path, bDecodeAudio, MaxAudioSeconds);
	std::unique_lock<std::mutex> Lock(Mutex);
	FrameReady.wait(Lock, [this]
					{ return bOpenDone; });
	if (!bOpened)
	{
		Lock.unlock();
		Thread.join();
		return false;
	}
	OutInfo = Info;
	return true;
}

// Holds the mutex except around the slow decoder calls, so callers can post a new time meanwhile.
// State read before such a call may be outdated after it, which is why PendingSeek is tested
// again.
void FMediaDecodeWorker::Run(FString Path, bool bDecodeAudio, double MaxAudioSeconds)
{
	FMediaDecoder Decoder;
	const bool bOk = Decoder.Open(Path);
	std::unique_lock<std::mutex> Lock(Mutex);
	bOpenDone = true;
	bOpened = bOk;
	Info = Decoder.GetInfo();
	FrameReady.notify_all();
	if (!bOk)
	{
		return;
	}
	bool bAudioPending = bDecodeAudio && Info.bHasAudio;
	bAudioDone = !bAudioPending;
	FMediaVideoFrame Work;
	while (!bStop)
	{
		if (PendingSeek >= 0.0)
		{
			const double Target = PendingSeek;
			PendingSeek = -1.0;
			Lock.unlock();
			const bool bSeeked = Decoder.Seek(Target);
			Lock.lock();
			if (PendingSeek < 0.0 && !bSeeked)
			{
				bFailed = true;
				FrameReady.notify_all();
			}
			continue;
		}
		// Video goes first: the audio track below gets its turn only when the queue is full or can
		// no longer grow.
		if (!bTrackEnded && !bFailed && Frames.Num() < FramesAhead)
		{
			if (Work.Pixels.Num() == 0 && SpareBuffers.Num() > 0)
			{
				Work.Pixels = SpareBuffers.Pop();
			}
			Lock.unlock();
			const bool bGot = Decoder.DecodeNextFrame(Work);
			Lock.lock();
			if (PendingSeek >= 0.0)
			{
				// Decoded for the old position; the buffer serves the next one.
				continue;
			}
			if (bGot)
			{
				DecodedUntil = Work.GetEndTime();
				Frames.Add(MoveTemp(Work));
				Work = FMediaVideoFrame();
			}
			else
			{
				// False from the decoder, be it the end or an error, ends the track until a seek
				// clears this.
				bTrackEnded = true;
			}
			FrameReady.notify_all();
			continue;
		}
		if (bAudioPending)
		{
			bAudioPending = false;
			Lock.unlock();
			TArray<int16> Samples;
			int32 Rate = 0;
			int32 Channels = 0;
			const bool bAudio = FMediaDecoder::DecodeAudioTrack(Path, MaxAudioSeconds, Samples, Rate, Channels, &bCancel);
			Lock.lock();
			if (bAudio)
			{
				AudioSamples = MoveTemp(Samples);
				AudioSampleRate = Rate;
				AudioChannels = Channels;
				bAudioReady = true;
			}
			bAudioDone = true;
			FrameReady.notify_all();
			continue;
		}
		WorkerWake.wait(Lock);
	}
}

// Tells whether Time is out of reach by decoding onward. With frames decoded until 3.0 s, a
// request for 3.8 s just waits for them, while 4.5 s, or a time before the frame on show, needs a
// seek.
bool FMediaDecodeWorker::NeedsSeekLocked(double Time) const
{
	if (PendingSeek >= 0.0)
	{
		return Time + TimeSlack < PendingSeek || Time > PendingSeek + SeekAheadSeconds;
	}
	// The frame on show is the earliest one held; everything queued follows it.
	const double HeldFrom = HandedTime >= 0.0 ? HandedTime : (Frames.Num() > 0 ? Frames[0].Time : DecodedUntil);
	return Time + TimeSlack < HeldFrom || Time > DecodedUntil + SeekAheadSeconds;
}

bool FMediaDecodeWorker::IsTimeCoveredLocked(double Time) const
{
	if (bFailed || bStop)
	{
		return true;
	}
	if (PendingSeek >= 0.0)
	{
		return false;
	}
	return bTrackEnded || (Frames.Num() > 0 && Frames.Last().GetEndTime() > Time + TimeSlack);
}

void FMediaDecodeWorker::SetTime(double Time)
{
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (!bOpened)
		{
			return;
		}
		if (NeedsSeekLocked(Time))
		{
			for (FMediaVideoFrame& Frame : Frames)
			{
				SpareBuffers.Add(MoveTemp(Frame.Pixels));
			}
			Frames.Reset();
			PendingSeek = Time;
			// While the seek runs no frame is held, so this makes NeedsSeekLocked measure new
			// requests from the target.
			DecodedUntil = Time;
			HandedTime = -1.0;
			HandedEnd = -1.0;
			bTrackEnded = false;
		}
		RequestedTime = Time;
		// Frames that a newer one already replaces will never show.
		int32 Stale = 0;
		// With frames at 0.00, 0.04, 0.08 and 0.12 and Time 0.09, the first two go and 0.08 stays,
		// being the one to show.
		while (Stale + 1 < Frames.Num() && Frames[Stale + 1].Time <= Time + TimeSlack)
		{
			SpareBuffers.Add(MoveTemp(Frames[Stale].Pixels));
			++Stale;
		}
		if (Stale > 0)
		{
			Frames.RemoveAt(0, Stale);
		}
	}
	WorkerWake.notify_one();
}

bool FMediaDecodeWorker::TakeFrame(double Time, bool bWait, FMediaVideoFrame& InOutFrame)
{
	SetTime(Time);
	std::unique_lock<std::mutex> Lock(Mutex);
	if (!bOpened)
	{
		return false;
	}
	// The frame already handed out still covers Time, or it was the last of the track and stays
	// up.
	const bool bStillShowing = HandedTime >= 0.0 && HandedTime <= Time + TimeSlack && (Time + TimeSlack < HandedEnd || (bTrackEnded && Frames.Num() == 0));
	if (bStillShowing)
	{
		return false;
	}
	if (bWait)
	{
		FrameReady.wait_for(Lock, MaxWait, [this, Time]
							{ return IsTimeCoveredLocked(Time); });
	}
	int32 Chosen = -1;
	for (int32 Index = 0; Index < Frames.Num() && Frames[Index].Time <= Time + TimeSlack; ++Index)
	{
		Chosen = Index;
	}
	if (Chosen < 0)
	{
		return false;
	}
	for (int32 Index = 0; Index < Chosen; ++Index)
	{
		SpareBuffers.Add(MoveTemp(Frames[Index].Pixels));
	}
	// The caller's old buffer lands in the queue slot and goes from there to the spares.
	std::swap(InOutFrame, Frames[Chosen]);
	if (Frames[Chosen].Pixels.Num() > 0)
	{
		SpareBuffers.Add(MoveTemp(Frames[Chosen].Pixels));
	}
	Frames.RemoveAt(0, Chosen + 1);
	HandedTime = InOutFrame.Time;
	HandedEnd = InOutFrame.GetEndTime();
	Lock.unlock();
	WorkerWake.notify_one();
	return true;
}

bool FMediaDecodeWorker::TakeAudio(bool bWait, TArray<int16>& OutSamples, int32& OutSampleRate, int32& OutNumChannels)
{
	std::unique_lock<std::mutex> Lock(Mutex);
	if (bWait && bOpened)
	{
		FrameReady.wait_for(Lock, MaxWait, [this]
							{ return bAudioDone || bStop; });
	}
	if (!bAudioReady)
	{
		return false;
	}
	// The samples are moved out, so the track is delivered once; later calls return false.
	bAudioReady = false;
	OutSamples = MoveTemp(AudioSamples);
	OutSampleRate = AudioSampleRate;
	OutNumChannels = AudioChannels;
	return true;
}

bool FMediaDecodeWorker::HasFailed() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return bFailed;
}
