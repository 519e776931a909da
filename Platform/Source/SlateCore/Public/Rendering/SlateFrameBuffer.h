#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Math/Color.h"

// A rendered frame: Width x Height sRGB-encoded BGRA8 pixels, rows top to bottom.
class FSlateFrameBuffer
{
public:
	FSlateFrameBuffer() = default;
	FSlateFrameBuffer(int32 InWidth, int32 InHeight) { Resize(InWidth, InHeight); }

	// Keeps the storage when the size does not grow; contents are undefined afterwards.
	void Resize(int32 InWidth, int32 InHeight);
	// Fills with a linear colour (written as sRGB).
	void Clear(const FLinearColor& Color);
	// Only columns [X0, X1) of rows [Y0, Y1), cut to the frame.
	void ClearRect(int32 X0, int32 Y0, int32 X1, int32 Y1, const FLinearColor& Color);
	// The pixels of columns [X0, X1) of rows [Y0, Y1), which lie in the frame, row after row.
	void CopyRect(int32 X0, int32 Y0, int32 X1, int32 Y1, TArray<FColor>& Out) const;
	// Pixels CopyRect took from an area AreaWidth wide whose corner is (AreaX0, AreaY0) put back,
	// only those of columns [X0, X1) of rows [Y0, Y1), which lie in both.
	void PasteRect(const TArray<FColor>& From, int32 AreaX0, int32 AreaY0, int32 AreaWidth, int32 X0, int32 Y0, int32 X1, int32 Y1);

	int32 GetWidth() const { return Width; }
	int32 GetHeight() const { return Height; }
	FColor* GetData() { return Pixels.GetData(); }
	const FColor* GetData() const { return Pixels.GetData(); }
	const TArray<FColor>& GetPixels() const { return Pixels; }
	// Transparent black outside the frame.
	FColor GetPixel(int32 X, int32 Y) const { return (X >= 0 && Y >= 0 && X < Width && Y < Height) ? Pixels[Y * Width + X] : FColor(0, 0, 0, 0); }
	void SetPixel(int32 X, int32 Y, const FColor& Color)
	{
		if (X >= 0 && Y >= 0 && X < Width && Y < Height)
		{
			Pixels[Y * Width + X] = Color;
		}
	}

	bool EncodePng(TArray<uint8>& OutPng) const;
	// Written through a temporary file, so a failed write leaves any old file whole.
	bool SavePng(const FString& Filename) const;
	bool DecodePng(const uint8* Data, int64 Size);
	bool LoadPng(const FString& Filename);

private:
	int32 Width = 0;
	int32 Height = 0;
	TArray<FColor> Pixels;
};

// How far two images are apart: the largest difference of any channel, and how many pixels differ
// in some channel by more than the tolerance asked for.
struct FSlateImageDifference
{
	bool bSameSize = false;
	int32 MaxChannelDelta = 0;
	int64 PixelsOverTolerance = 0;
	double FractionOverTolerance = 0.0;

	// Same size and at most MaxFraction of the pixels over the tolerance.
	bool IsWithin(double MaxFraction) const { return bSameSize && FractionOverTolerance <= MaxFraction; }
};

FSlateImageDifference CompareFrames(const FSlateFrameBuffer& A, const FSlateFrameBuffer& B, int32 ChannelTolerance);
