/*
 * Holds one frame of pixels, row after row without gaps, and clears, copies, pastes, saves, loads
 * and compares it. Resize sets the size that the row offsets rest on, and DecodePng calls it
 * before taking in a picture. ClearRect trims its rectangle to the frame, while CopyRect and
 * PasteRect use theirs as given.
 */
#include "Rendering/SlateFrameBuffer.h"

#include "Math/UnrealMathUtility.h"
#include "Misc/FileHelper.h"
#include "PngCodec.h"
#include "Rendering/SlateRasterizer.h"

#include <algorithm>
#include <cstring>

void FSlateFrameBuffer::Resize(int32 InWidth, int32 InHeight)
{
	Width = FMath::Max(InWidth, 0);
	Height = FMath::Max(InHeight, 0);
	const int32 Count = Width * Height;
	// The pixels are not cleared. Going from 4 by 6 to 6 by 4 even keeps the same 24 values, now
	// read in other rows, so callers fill the frame themselves.
	if (Pixels.Num() != Count)
	{
		Pixels.SetNumUninitialized(Count);
	}
}

void FSlateFrameBuffer::Clear(const FLinearColor& Color)
{
	SlateColorTables::FillPixels(Pixels.GetData(), Pixels.Num(), Color.ToFColor(true));
}

void FSlateFrameBuffer::ClearRect(int32 X0, int32 Y0, int32 X1, int32 Y1, const FLinearColor& Color)
{
	X0 = FMath::Max(X0, 0);
	Y0 = FMath::Max(Y0, 0);
	X1 = FMath::Min(X1, Width);
	Y1 = FMath::Min(Y1, Height);
	if (X1 <= X0 || Y1 <= Y0)
	{
		return;
	}
	const FColor Encoded = Color.ToFColor(true);
	for (int32 Y = Y0; Y < Y1; ++Y)
	{
		SlateColorTables::FillPixels(Pixels.GetData() + (int64)Y * Width + X0, X1 - X0, Encoded);
	}
}

// The rectangle must lie within the frame. Out is packed to the rectangle's own width, the layout
// PasteRect takes as From.
void FSlateFrameBuffer::CopyRect(int32 X0, int32 Y0, int32 X1, int32 Y1, TArray<FColor>& Out) const
{
	const int32 W = X1 - X0;
	Out.SetNumUninitialized(W * (Y1 - Y0));
	for (int32 Y = Y0; Y < Y1; ++Y)
	{
		std::memcpy(Out.GetData() + (int64)(Y - Y0) * W, Pixels.GetData() + (int64)Y * Width + X0, sizeof(FColor) * W);
	}
}

void FSlateFrameBuffer::PasteRect(const TArray<FColor>& From, int32 AreaX0, int32 AreaY0, int32 AreaWidth, int32 X0, int32 Y0, int32 X1, int32 Y1)
{
	for (int32 Y = Y0; Y < Y1; ++Y)
	{
		// From starts at the area's corner: with an area at 10, 20 and 30 wide, frame pixel 12, 21
		// is entry 1 * 30 + 2 = 32.
		std::memcpy(Pixels.GetData() + (int64)Y * Width + X0, From.GetData() + (int64)(Y - AreaY0) * AreaWidth + (X0 - AreaX0), sizeof(FColor) * (X1 - X0));
	}
}

bool FSlateFrameBuffer::EncodePng(TArray<uint8>& OutPng) const
{
	return FPngCodec::Encode(reinterpret_cast<const uint8*>(Pixels.GetData()), Width, Height, ERGBFormat::BGRA, OutPng);
}

bool FSlateFrameBuffer::SavePng(const FString& Filename) const
{
	TArray<uint8> Png;
	return EncodePng(Png) && FFileHelper::SaveArrayToFile(Png, *Filename);
}

bool FSlateFrameBuffer::DecodePng(const uint8* Data, int64 Size)
{
	TArray<uint8> Raw;
	int32 W = 0;
	int32 H = 0;
	if (!FPngCodec::Decode(Data, Size, ERGBFormat::BGRA, Raw, W, H))
	{
		return false;
	}
	// Resized only after decoding succeeded, so a failed decode leaves the frame as it was.
	Resize(W, H);
	std::memcpy(Pixels.GetData(), Raw.GetData(), (size_t)Raw.Num());
	return true;
}

bool FSlateFrameBuffer::LoadPng(const FString& Filename)
{
	TArray<uint8> Png;
	return FFileHelper::LoadFileToArray(Png, *Filename) && DecodePng(Png.GetData(), Png.Num());
}

FSlateImageDifference CompareFrames(const FSlateFrameBuffer& A, const FSlateFrameBuffer& B, int32 ChannelTolerance)
{
	FSlateImageDifference Result;
	Result.bSameSize = A.GetWidth() == B.GetWidth() && A.GetHeight() == B.GetHeight();
	if (!Result.bSameSize)
	{
		// Frames of different size count as wholly different, and no pixels are compared.
		Result.FractionOverTolerance = 1.0;
		return Result;
	}
	const int64 Count = (int64)A.GetWidth() * A.GetHeight();
	const FColor* PA = A.GetData();
	const FColor* PB = B.GetData();
	for (int64 I = 0; I < Count; ++I)
	{
		// The largest difference of the four channels, alpha included. Differences of 2, 0, 5 and
		// 0 give 5, which a tolerance of 5 still accepts.
		const int32 Delta = FMath::Max(FMath::Max(FMath::Abs((int32)PA[I].R - (int32)PB[I].R), FMath::Abs((int32)PA[I].G - (int32)PB[I].G)),
									   FMath::Max(FMath::Abs((int32)PA[I].B - (int32)PB[I].B), FMath::Abs((int32)PA[I].A - (int32)PB[I].A)));
		Result.MaxChannelDelta = FMath::Max(Result.MaxChannelDelta, Delta);
		if (Delta > ChannelTolerance)
		{
			++Result.PixelsOverTolerance;
		}
	}
	// Two empty frames are equal; the test avoids dividing by zero.
	Result.FractionOverTolerance = Count > 0 ? (double)Result.PixelsOverTolerance / (double)Count : 0.0;
	return Result;
}
