#pragma once

#include "CoreMinimal.h"
#include "FileMediaSource.h"
#include "MediaTexture.h"
#include "UObject/UObjectGlobals.h"

// The checked-in clip: 64x32, 30 frames a second, one second each of red, green and blue, with a
// 440 Hz tone on a 48 kHz mono track; key frames every half second.
namespace MediaTestClip
{
	inline FString ColoursPath()
	{
		return FString(UTF8_TO_TCHAR(TALMER_MEDIA_TEST_DATA "/Colours.mp4"));
	}

	inline UFileMediaSource* MakeSource(const FString& Path)
	{
		UFileMediaSource* Source = NewObject<UFileMediaSource>(GetTransientPackage());
		Source->SetFilePath(Path);
		return Source;
	}

	// The pixel at the texture's centre, as the renderer has it.
	inline FColor CentreColour(const UMediaTexture* Texture)
	{
		const FTexture2DResourceData& Picture = Texture->GetResourceData();
		if (Picture.SizeX <= 0 || Picture.SizeY <= 0 || Picture.Pixels.Num() != Picture.SizeX * Picture.SizeY * 4)
		{
			return FColor(0, 0, 0, 0);
		}
		const int32 Offset = ((Picture.SizeY / 2) * Picture.SizeX + Picture.SizeX / 2) * 4;
		return FColor(Picture.Pixels[Offset + 2], Picture.Pixels[Offset + 1], Picture.Pixels[Offset + 0], Picture.Pixels[Offset + 3]);
	}

	// Video compression moves a pure colour by a few steps.
	inline bool IsNear(const FColor& Actual, const FColor& Expected, int32 Tolerance = 12)
	{
		return FMath::Abs((int32)Actual.R - Expected.R) <= Tolerance && FMath::Abs((int32)Actual.G - Expected.G) <= Tolerance && FMath::Abs((int32)Actual.B - Expected.B) <= Tolerance && Actual.A == Expected.A;
	}
}
