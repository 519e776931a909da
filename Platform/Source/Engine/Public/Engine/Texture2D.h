#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture.h"

#include "Texture2D.generated.h"

enum EBulkDataLockFlags
{
	LOCK_READ_ONLY = 1,
	LOCK_READ_WRITE = 2,
};

// A block of bytes that is only touched between Lock and Unlock, so a renderer could copy it
// safely between edits.
class ENGINE_API FByteBulkData
{
public:
	// Null when already locked.
	void* Lock(uint32 LockFlags);
	const void* LockReadOnly() const;
	void Unlock() const;
	bool IsLocked() const { return LockState != 0; }
	// Resizes while locked for writing; null otherwise.
	void* Realloc(int64 NumBytes);
	int64 GetBulkDataSize() const { return Lent ? Lent->Num() : Bytes.Num(); }

private:
	friend class UTexture2D;
	TArray<uint8> Bytes;
	// Set while the bytes are the renderer's copy, handed over whole by UpdateResource rather than
	// held twice; they are read there, and copied back by the next lock for writing.
	const TArray<uint8>* Lent = nullptr;
	mutable uint32 LockState = 0;
};

struct ENGINE_API FTexture2DMipMap
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	FByteBulkData BulkData;
};

struct ENGINE_API FTexturePlatformData
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	EPixelFormat PixelFormat = PF_Unknown;
	TArray<FTexture2DMipMap> Mips;
};

// What the renderer sees of a texture: the pixels of mip 0 as of the last UpdateResource.
struct FTexture2DResourceData
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	EPixelFormat PixelFormat = PF_Unknown;
	TArray<uint8> Pixels;
	// Goes up with every update, so a renderer's cache knows when to copy again.
	uint32 Revision = 0;
};

UCLASS(BlueprintType)
class ENGINE_API UTexture2D : public UTexture
{
	GENERATED_BODY()

public:
	virtual ~UTexture2D() override;

	// A texture that lives only in memory, with one mip of InSizeX x InSizeY zeroed pixels.
	// Null for a size below 1 or above 16384 or a format without a size.
	static UTexture2D* CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = PF_B8G8R8A8, const FName InName = NAME_None);

	UFUNCTION(BlueprintPure)
	int32 GetSizeX() const;
	UFUNCTION(BlueprintPure)
	int32 GetSizeY() const;
	EPixelFormat GetPixelFormat() const { return PlatformData ? PlatformData->PixelFormat : PF_Unknown; }

	FTexturePlatformData* GetPlatformData() { return PlatformData; }
	const FTexturePlatformData* GetPlatformData() const { return PlatformData; }

	// The renderer's copy; empty until the first UpdateResource.
	const FTexture2DResourceData& GetResourceData() const { return ResourceData; }

	// UTexture
	virtual void UpdateResource() override;

	// Owned by the texture.
	FTexturePlatformData* PlatformData = nullptr;

protected:
	// Gives the renderer a whole new picture without copying it; Pixels gets the previous one back
	// so its memory can be reused. For textures whose pixels never live in their mips (video).
	void SwapResourcePixels(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat, TArray<uint8>& Pixels);

private:
	// Mips whose bytes the renderer's copy holds get their own copy back (before it changes).
	void TakeBackLentMips();
	FTexture2DResourceData ResourceData;
};
