#pragma once

#include "CoreMinimal.h"

class UTexture2D;

class ENGINE_API FImageUtils
{
public:
	// A transient B8G8R8A8 texture from the bytes of an image file (PNG), its render data
	// updated; null when the bytes are not a readable image.
	static UTexture2D* ImportBufferAsTexture2D(const TArray<uint8>& Buffer);
	static UTexture2D* ImportBufferAsTexture2D(const TArray<uint8>& Buffer, UObject* Outer, FName Name);
};
