#pragma once

#include "CoreMinimal.h"

class UTexture2D;

class ENGINE_API FImageUtils
{
public:
	// A transient B8G8R8A8 texture from the bytes of an image file, its render data updated. PNG
	// and JPEG are told apart by their bytes; anything else, a broken file, or a picture that
	// declares more than 4096 pixels a side or 64 MiB of pixels (refused before decoding) gives
	// null.
	static UTexture2D* ImportBufferAsTexture2D(const TArray<uint8>& Buffer);
	static UTexture2D* ImportBufferAsTexture2D(const TArray<uint8>& Buffer, UObject* Outer, FName Name);
};
