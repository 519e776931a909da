#pragma once

#include "CoreTypes.h"

// Where the windowed host's sound output pulls its samples from. The output runs at
// SampleRate frames per second in NumChannels interleaved channels (left, right) of float samples
// in -1..1; values outside are clipped by the output.
//
// The host pulls on the game thread from GenericApplication::Tick, enough to keep a short queue
// filled, so a source needs no locking.
class IAudioOutputSource
{
public:
	static constexpr int32 SampleRate = 48000;
	static constexpr int32 NumChannels = 2;

	virtual ~IAudioOutputSource() = default;

	// Writes exactly NumFrames frames (NumFrames * NumChannels floats) into OutSamples; silence
	// where nothing plays.
	virtual void GenerateFrames(float* OutSamples, int32 NumFrames) = 0;
};
