/*
 * Reads clips through FFmpeg: an open decoder yields the video track picture by picture as BGRA,
 * and a separate static call yields the audio track as 16-bit samples. Open must succeed before
 * Seek or DecodeNextFrame do anything. Both decoding loops ask the codec for output first and feed
 * it a packet only when it wants more, then send an empty packet at the end of the file to get out
 * what it still holds. Seek lands on an earlier key frame and leaves it to DecodeNextFrame to drop
 * pictures up to the wanted time.
 */
#include "MediaDecoder.h"

#include "Containers/StringConv.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
	// Anything larger is refused before a decoder allocates for it.
	constexpr int32 MaxPictureSide = 8192;

	// These deleters let unique_ptr own FFmpeg objects, so each early return releases what was
	// made so far. The free functions that take a pointer's address clear only the local copy.
	struct FFormatCloser
	{
		void operator()(AVFormatContext* Context) const { avformat_close_input(&Context); }
	};
	struct FCodecCloser
	{
		void operator()(AVCodecContext* Context) const { avcodec_free_context(&Context); }
	};
	struct FFrameCloser
	{
		void operator()(AVFrame* Frame) const { av_frame_free(&Frame); }
	};
	struct FPacketCloser
	{
		void operator()(AVPacket* Packet) const { av_packet_free(&Packet); }
	};
	struct FScaleCloser
	{
		void operator()(SwsContext* Context) const { sws_freeContext(Context); }
	};

	using FFormatPtr = std::unique_ptr<AVFormatContext, FFormatCloser>;
	using FCodecPtr = std::unique_ptr<AVCodecContext, FCodecCloser>;
	using FFramePtr = std::unique_ptr<AVFrame, FFrameCloser>;
	using FPacketPtr = std::unique_ptr<AVPacket, FPacketCloser>;
	using FScalePtr = std::unique_ptr<SwsContext, FScaleCloser>;

	FFormatPtr OpenContainer(const FString& Path)
	{
		if (Path.IsEmpty())
		{
			return nullptr;
		}
		// Named as a file, so no part of the path is taken for another protocol; and only files may
		// be opened, so a playlist inside a clip cannot send the demuxer to the network.
		const FTCHARToUTF8 Utf8(*Path);
		const std::string Url = std::string("file:") + Utf8.Get();
		AVDictionary* Options = nullptr;
		av_dict_set(&Options, "protocol_whitelist", "file", 0);
		AVFormatContext* Raw = nullptr;
		// On failure FFmpeg frees the context itself, so Raw needs no release; on success the
		// caller owns it. Entries the call did not use stay in Options, which is freed either way.
		const int Opened = avformat_open_input(&Raw, Url.c_str(), nullptr, &Options);
		av_dict_free(&Options);
		if (Opened < 0)
		{
			return nullptr;
		}
		FFormatPtr Context(Raw);
		// Some containers carry too little in their header, so this reads ahead into the packets
		// to fill in the stream parameters.
		if (avformat_find_stream_info(Context.get(), nullptr) < 0)
		{
			return nullptr;
		}
		return Context;
	}

	FCodecPtr OpenCodec(const AVStream* Stream)
	{
		const AVCodec* Codec = avcodec_find_decoder(Stream->codecpar->codec_id);
		if (Codec == nullptr)
		{
			return nullptr;
		}
		FCodecPtr Context(avcodec_alloc_context3(Codec));
		if (!Context || avcodec_parameters_to_context(Context.get(), Stream->codecpar) < 0)
		{
			return nullptr;
		}
		// Decoding is already off the game thread; one clip's worker keeps to one core.
		Context->thread_count = 1;
		if (avcodec_open2(Context.get(), Codec, nullptr) < 0)
		{
			return nullptr;
		}
		return Context;
	}

	// Turns a stream timestamp into seconds from the start of that stream. With a time base of
	// 1/90000 and a start of 1800, timestamp 91800 gives 90000 / 90000 = 1.0 s. A missing
	// timestamp counts as 0.
	double StreamSeconds(const AVStream* Stream, int64_t Timestamp)
	{
		if (Timestamp == AV_NOPTS_VALUE)
		{
			return 0.0;
		}
		const int64_t Start = Stream->start_time == AV_NOPTS_VALUE ? 0 : Stream->start_time;
		return (double)(Timestamp - Start) * av_q2d(Stream->time_base);
	}

	// The container's own duration is in units of AV_TIME_BASE, so 2500000 means 2.5 s. Without
	// one the longest stream decides, each measured in its own time base; the result is 0 when
	// none states a length.
	double ContainerDuration(const AVFormatContext* Context)
	{
		if (Context->duration != AV_NOPTS_VALUE && Context->duration > 0)
		{
			return (double)Context->duration / AV_TIME_BASE;
		}
		double Longest = 0.0;
		for (unsigned Index = 0; Index < Context->nb_streams; ++Index)
		{
			const AVStream* Stream = Context->streams[Index];
			if (Stream->duration != AV_NOPTS_VALUE && Stream->duration > 0)
			{
				Longest = std::max(Longest, (double)Stream->duration * av_q2d(Stream->time_base));
			}
		}
		return Longest;
	}

	// One sample of any of the decoder's output formats as a 16-bit value.
	int16 SampleAsInt16(const AVFrame* Frame, AVSampleFormat Format, int32 Channel, int32 Index, int32 NumChannels)
	{
		const bool bPlanar = av_sample_fmt_is_planar(Format) != 0;
		const uint8* Plane = bPlanar ? Frame->extended_data[Channel] : Frame->extended_data[0];
		// Planar formats keep one array per channel, packed ones interleave them. Sample 3 of the
		// right channel in stereo is slot 3 of plane 1, or slot 3 * 2 + 1 = 7 of the single plane.
		const int32 Slot = bPlanar ? Index : Index * NumChannels + Channel;
		switch (av_get_packed_sample_fmt(Format))
		{
			case AV_SAMPLE_FMT_U8:
				// Unsigned 8-bit silence is 128, so 128 becomes 0, 0 becomes -32768 and 255
				// becomes 32512.
				return (int16)(((int32)Plane[Slot] - 128) << 8);
			case AV_SAMPLE_FMT_S16:
				return reinterpret_cast<const int16*>(Plane)[Slot];
			case AV_SAMPLE_FMT_S32:
				return (int16)(reinterpret_cast<const int32*>(Plane)[Slot] >> 16);
			case AV_SAMPLE_FMT_FLT:
			{
				// Decoded floats may go beyond full scale; without the clamp they would not fit 16
				// bits. 1.0 becomes 32767 and -1.0 becomes -32767.
				const float Value = std::clamp(reinterpret_cast<const float*>(Plane)[Slot], -1.0f, 1.0f);
				return (int16)std::lrint(Value * 32767.0f);
			}
			case AV_SAMPLE_FMT_DBL:
			{
				const double Value = std::clamp(reinterpret_cast<const double*>(Plane)[Slot], -1.0, 1.0);
				return (int16)std::lrint(Value * 32767.0);
			}
			default:
				return 0;
		}
	}
}

// What an open clip needs between calls. Stream points into Format and is not owned. Members are
// destroyed in reverse order, so the codec and its buffers go before the container.
struct FMediaDecoder::FState
{
	FFormatPtr Format;
	FCodecPtr Codec;
	FFramePtr Frame;
	FPacketPtr Packet;
	FScalePtr Scale;
	AVStream* Stream = nullptr;
	int32 StreamIndex = -1;
	// Frames that end before this are decoded and dropped (what a seek to a key frame overshoots).
	double SkipUntil = -1.0;
	bool bInputDone = false;
	bool bDecoderDrained = false;
	double LastFrameTime = -1.0;
};

FMediaDecoder::FMediaDecoder() = default;

FMediaDecoder::~FMediaDecoder() = default;

// Fills a local state and stores it only after the last check, so a failure at any step leaves the
// decoder closed, with the clip open before it gone as well.
bool FMediaDecoder::Open(const FString& Path)
{
	Close();
	auto NewState = std::make_unique<FState>();
	NewState->Format = OpenContainer(Path);
	if (!NewState->Format)
	{
		return false;
	}
	AVFormatContext* Format = NewState->Format.get();
	NewState->StreamIndex = av_find_best_stream(Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
	if (NewState->StreamIndex < 0)
	{
		return false;
	}
	NewState->Stream = Format->streams[NewState->StreamIndex];
	const AVCodecParameters* Params = NewState->Stream->codecpar;
	if (Params->width <= 0 || Params->height <= 0 || Params->width > MaxPictureSide || Params->height > MaxPictureSide)
	{
		return false;
	}
	NewState->Codec = OpenCodec(NewState->Stream);
	NewState->Frame.reset(av_frame_alloc());
	NewState->Packet.reset(av_packet_alloc());
	if (!NewState->Codec || !NewState->Frame || !NewState->Packet)
	{
		return false;
	}
	// Only the video track is read here; packets of the others are not even handed over.
	for (unsigned Index = 0; Index < Format->nb_streams; ++Index)
	{
		if ((int32)Index != NewState->StreamIndex)
		{
			Format->streams[Index]->discard = AVDISCARD_ALL;
		}
	}

	FMediaClipInfo NewInfo;
	NewInfo.Duration = ContainerDuration(Format);
	NewInfo.Width = Params->width;
	NewInfo.Height = Params->height;
	AVRational Rate = NewState->Stream->avg_frame_rate;
	// The average rate is preferred, then the stream's base rate, then 30. The result is never
	// zero, which DecodeNextFrame relies on when it divides by it.
	if (Rate.num <= 0 || Rate.den <= 0)
	{
		Rate = NewState->Stream->r_frame_rate;
	}
	NewInfo.FrameRate = (Rate.num > 0 && Rate.den > 0) ? av_q2d(Rate) : 30.0;
	const int32 AudioIndex = av_find_best_stream(Format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
	if (AudioIndex >= 0)
	{
		const AVCodecParameters* Audio = Format->streams[AudioIndex]->codecpar;
		NewInfo.bHasAudio = Audio->sample_rate > 0 && Audio->ch_layout.nb_channels > 0;
		NewInfo.SampleRate = Audio->sample_rate;
		NewInfo.NumChannels = std::min(2, Audio->ch_layout.nb_channels);
	}
	// A clip without a known length is refused, since seeking and the end of playback are measured
	// against it.
	if (NewInfo.Duration <= 0.0)
	{
		return false;
	}
	State = std::move(NewState);
	Info = NewInfo;
	return true;
}

void FMediaDecoder::Close()
{
	State.reset();
	Info = FMediaClipInfo();
}

bool FMediaDecoder::IsOpen() const
{
	return State != nullptr;
}

// Moves to the key frame at or before Time and notes Time in SkipUntil. With a time base of 1/1000
// and a start of 0, 2.5 s becomes timestamp 2500. If the key frame is at 2.0 s, the pictures from
// there on are decoded, because later ones build on them, but not returned.
bool FMediaDecoder::Seek(double Time)
{
	if (!State)
	{
		return false;
	}
	Time = std::clamp(Time, 0.0, Info.Duration);
	const AVStream* Stream = State->Stream;
	const int64_t Start = Stream->start_time == AV_NOPTS_VALUE ? 0 : Stream->start_time;
	const int64_t Target = Start + (int64_t)std::llround(Time / av_q2d(Stream->time_base));
	if (av_seek_frame(State->Format.get(), State->StreamIndex, Target, AVSEEK_FLAG_BACKWARD) < 0)
	{
		return false;
	}
	// Discards pictures still buffered from the old position, and lets a codec that was already
	// drained accept packets again.
	avcodec_flush_buffers(State->Codec.get());
	State->SkipUntil = Time;
	State->bInputDone = false;
	State->bDecoderDrained = false;
	State->LastFrameTime = -1.0;
	return true;
}

bool FMediaDecoder::DecodeNextFrame(FMediaVideoFrame& Out)
{
	if (!State)
	{
		return false;
	}
	FState& S = *State;
	const double FrameLength = 1.0 / Info.FrameRate;
	while (!S.bDecoderDrained)
	{
		const int Received = avcodec_receive_frame(S.Codec.get(), S.Frame.get());
		if (Received == 0)
		{
			const int64_t Stamp = S.Frame->best_effort_timestamp != AV_NOPTS_VALUE ? S.Frame->best_effort_timestamp : S.Frame->pts;
			double Time = Stamp == AV_NOPTS_VALUE ? S.LastFrameTime + FrameLength : StreamSeconds(S.Stream, Stamp);
			Time = std::max(Time, 0.0);
			S.LastFrameTime = Time;
			// The last frame shows to the end of the clip, however the container rounded it.
			const double Length = FrameLength;
			// At 25 frames a second and a seek to 2.5 s, the picture at 2.44 ends at 2.48 and is
			// dropped, while the one at 2.48 ends at 2.52 and is returned. A picture that reaches
			// the end of the clip is kept, so a seek to the very end still shows something.
			if (Time + Length <= S.SkipUntil + 1e-6 && Time + Length < Info.Duration - 1e-6)
			{
				av_frame_unref(S.Frame.get());
				continue;
			}
			S.SkipUntil = -1.0;
			const AVFrame* Frame = S.Frame.get();
			if (Frame->width != Info.Width || Frame->height != Info.Height)
			{
				// A size change mid-clip is not followed: the textures keep one size.
				av_frame_unref(S.Frame.get());
				return false;
			}
			// The cached call returns the same context when the formats match and otherwise frees
			// it and makes another. Ownership is therefore released first and taken back from the
			// result.
			S.Scale.reset(sws_getCachedContext(S.Scale.release(), Frame->width, Frame->height, (AVPixelFormat)Frame->format,
											   Info.Width, Info.Height, AV_PIX_FMT_BGRA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr));
			if (!S.Scale)
			{
				av_frame_unref(S.Frame.get());
				return false;
			}
			// Rows are packed without padding, which the textures' size check expects: 1280 by 720
			// gives a stride of 5120 and 3686400 bytes.
			const int32 Stride = Info.Width * 4;
			Out.Pixels.SetNumUninitialized(Stride * Info.Height);
			uint8* Planes[4] = {Out.Pixels.GetData(), nullptr, nullptr, nullptr};
			int Strides[4] = {Stride, 0, 0, 0};
			sws_scale(S.Scale.get(), Frame->data, Frame->linesize, 0, Frame->height, Planes, Strides);
			Out.Time = Time;
			Out.Duration = Length;
			Out.Width = Info.Width;
			Out.Height = Info.Height;
			av_frame_unref(S.Frame.get());
			return true;
		}
		if (Received == AVERROR_EOF)
		{
			S.bDecoderDrained = true;
			break;
		}
		if (Received != AVERROR(EAGAIN))
		{
			return false;
		}
		if (S.bInputDone)
		{
			// Everything was sent and the decoder wants more: nothing is left in it.
			S.bDecoderDrained = true;
			break;
		}
		// The decoder needs the next packet of the video track.
		bool bSent = false;
		while (!bSent)
		{
			const int Read = av_read_frame(S.Format.get(), S.Packet.get());
			if (Read < 0)
			{
				S.bInputDone = true;
				// The empty packet switches the codec to draining: it gives out the pictures it
				// held back and then reports the end of the file.
				avcodec_send_packet(S.Codec.get(), nullptr);
				bSent = true;
				break;
			}
			if (S.Packet->stream_index == S.StreamIndex)
			{
				const int Sent = avcodec_send_packet(S.Codec.get(), S.Packet.get());
				av_packet_unref(S.Packet.get());
				if (Sent < 0 && Sent != AVERROR(EAGAIN))
				{
					return false;
				}
				bSent = true;
			}
			else
			{
				av_packet_unref(S.Packet.get());
			}
		}
	}
	return false;
}

// Opens the file a second time, so reading the audio does not move the position of a decoder that
// is reading the video.
bool FMediaDecoder::DecodeAudioTrack(const FString& Path, double MaxSeconds, TArray<int16>& OutSamples, int32& OutSampleRate, int32& OutNumChannels, const std::atomic<bool>* Cancel)
{
	OutSamples.Reset();
	OutSampleRate = 0;
	OutNumChannels = 0;
	FFormatPtr Format = OpenContainer(Path);
	if (!Format)
	{
		return false;
	}
	const int32 StreamIndex = av_find_best_stream(Format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
	if (StreamIndex < 0)
	{
		return false;
	}
	for (unsigned Index = 0; Index < Format->nb_streams; ++Index)
	{
		if ((int32)Index != StreamIndex)
		{
			Format->streams[Index]->discard = AVDISCARD_ALL;
		}
	}
	FCodecPtr Codec = OpenCodec(Format->streams[StreamIndex]);
	FFramePtr Frame(av_frame_alloc());
	FPacketPtr Packet(av_packet_alloc());
	if (!Codec || !Frame || !Packet || Codec->sample_rate <= 0 || Codec->ch_layout.nb_channels <= 0)
	{
		return false;
	}
	const int32 SourceChannels = Codec->ch_layout.nb_channels;
	const int32 Channels = std::min(2, SourceChannels);
	// Counts samples per channel, not single values: 300 s at 48000 Hz allows 14400000, which in
	// stereo is twice as many array entries.
	const int64 MaxFrames = (int64)(std::max(0.0, MaxSeconds) * Codec->sample_rate);
	int64 FramesOut = 0;
	bool bInputDone = false;
	bool bFailed = false;
	while (FramesOut < MaxFrames && !bFailed)
	{
		// Tested on each pass, so a long track can be given up midway. Relaxed order is enough
		// because the flag guards no other data.
		if (Cancel && Cancel->load(std::memory_order_relaxed))
		{
			OutSamples.Reset();
			return false;
		}
		const int Received = avcodec_receive_frame(Codec.get(), Frame.get());
		if (Received == 0)
		{
			const AVSampleFormat SampleFormat = (AVSampleFormat)Frame->format;
			// Cuts the last block at the limit: with 500 samples left to take, a block of 1024
			// gives 500.
			const int32 Take = (int32)std::min<int64>(Frame->nb_samples, MaxFrames - FramesOut);
			const int32 FrameChannels = Frame->ch_layout.nb_channels;
			const int32 First = OutSamples.Num();
			OutSamples.AddUninitialized(Take * Channels);
			for (int32 Index = 0; Index < Take; ++Index)
			{
				for (int32 Channel = 0; Channel < Channels; ++Channel)
				{
					// The output keeps its channel count even if a block has fewer channels: a
					// mono block in a stereo track fills both sides from channel 0. Of more than
					// two channels the first two are taken, without mixing.
					const int32 From = std::min(Channel, FrameChannels - 1);
					OutSamples[First + Index * Channels + Channel] = SampleAsInt16(Frame.get(), SampleFormat, From, Index, FrameChannels);
				}
			}
			FramesOut += Take;
			av_frame_unref(Frame.get());
			continue;
		}
		if (Received == AVERROR_EOF)
		{
			break;
		}
		if (Received != AVERROR(EAGAIN) || bInputDone)
		{
			// Wanting more input after the last packet is the normal end; other errors stop the
			// loop here.
			bFailed = Received != AVERROR(EAGAIN);
			break;
		}
		for (;;)
		{
			if (av_read_frame(Format.get(), Packet.get()) < 0)
			{
				bInputDone = true;
				avcodec_send_packet(Codec.get(), nullptr);
				break;
			}
			if (Packet->stream_index != StreamIndex)
			{
				av_packet_unref(Packet.get());
				continue;
			}
			const int Sent = avcodec_send_packet(Codec.get(), Packet.get());
			av_packet_unref(Packet.get());
			// A damaged packet is skipped; the rest of the track still plays.
			(void)Sent;
			break;
		}
	}
	// What was decoded before an error is still returned; only a track without a single sample
	// counts as a failure.
	if (OutSamples.Num() == 0)
	{
		return false;
	}
	OutSampleRate = Codec->sample_rate;
	OutNumChannels = Channels;
	return true;
}
