/*
 * Turns PNG and JPEG bytes into BGRA textures and settles who holds a texture's pixels. Asset
 * files and run-time buffers are decoded under separate limits, copied into mip 0 and published by
 * UpdateResource, which moves the mip's bytes into ResourceData and leaves the mip a Lent pointer
 * to them. Read locks then follow that pointer, while a write lock first copies the bytes back, so
 * an edit needs Lock, Unlock and another UpdateResource to take effect. Revision rises with each
 * update or swap that goes through.
 */
#include "Engine/Texture2D.h"

#include "Engine/AssetLoader.h"
#include "HAL/FileManager.h"
#include "ImageUtils.h"
#include "JpegCodec.h"
#include "Misc/FileHelper.h"
#include "PngCodec.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <cstring>

namespace
{
	constexpr int32 MaxTextureDimension = 16384;
	// Larger image files are not read at all; no interface picture comes near this.
	constexpr int64 MaxImageFileSize = 256ll * 1024 * 1024;

	// Makes a texture with a single mip of zeroed pixels, or returns null for a size out of range
	// or a format GetPixelFormatBytes does not know.
	UTexture2D* MakeTexture(UObject* Outer, FName Name, EObjectFlags Flags, int32 InSizeX, int32 InSizeY, EPixelFormat InFormat)
	{
		const int32 BytesPerPixel = GetPixelFormatBytes(InFormat);
		if (InSizeX < 1 || InSizeY < 1 || InSizeX > MaxTextureDimension || InSizeY > MaxTextureDimension || BytesPerPixel == 0)
		{
			return nullptr;
		}
		UTexture2D* Texture = NewObject<UTexture2D>(Outer, UTexture2D::StaticClass(), Name, Flags);
		Texture->PlatformData = new FTexturePlatformData();
		Texture->PlatformData->SizeX = InSizeX;
		Texture->PlatformData->SizeY = InSizeY;
		Texture->PlatformData->PixelFormat = InFormat;
		FTexture2DMipMap& Mip = Texture->PlatformData->Mips.AddDefaulted_GetRef();
		Mip.SizeX = InSizeX;
		Mip.SizeY = InSizeY;
		Mip.BulkData.Lock(LOCK_READ_WRITE);
		// The cast makes the product 64-bit. The largest size gives 16384 * 16384 * 4 = 1073741824
		// bytes, still under the limit in Realloc, which also needs the write lock taken above.
		Mip.BulkData.Realloc((int64)InSizeX * InSizeY * BytesPerPixel);
		Mip.BulkData.Unlock();
		return Texture;
	}

	// Pictures handed in at run time (downloads) are held to interface sizes; shipped textures
	// may be as large as the renderer takes.
	struct FImportLimits
	{
		int32 MaxDimension = 0;
		int64 MaxPixelBytes = 0;
	};
	// At 4 bytes per pixel, 4096 x 4096 is 67108864 bytes, exactly the byte limit here.
	constexpr FImportLimits BufferImportLimits{4096, 64ll * 1024 * 1024};
	// Here the byte limit binds before the side does: at 4 bytes per pixel it equals 8192 x 8192,
	// or 16384 x 4096.
	constexpr FImportLimits AssetImportLimits{MaxTextureDimension, 256ll * 1024 * 1024};

	// The format is told by the bytes, never by a name; the declared size is checked before any
	// pixel is decoded.
	bool DecodePicture(const TArray<uint8>& Buffer, const FImportLimits& Limits, TArray<uint8>& OutPixels, int32& OutWidth, int32& OutHeight)
	{
		const uint8* Data = Buffer.GetData();
		const int64 Size = Buffer.Num();
		if (FPngCodec::IsPng(Data, Size))
		{
			FPngDecodeLimits PngLimits;
			PngLimits.MaxDimension = Limits.MaxDimension;
			PngLimits.MaxPixelBytes = Limits.MaxPixelBytes;
			FPngInfo Info;
			return FPngCodec::ReadInfo(Data, Size, Info, PngLimits) && FPngCodec::Decode(Data, Size, ERGBFormat::BGRA, OutPixels, OutWidth, OutHeight, PngLimits);
		}
		if (FJpegCodec::IsJpeg(Data, Size))
		{
			FJpegDecodeLimits JpegLimits;
			JpegLimits.MaxDimension = Limits.MaxDimension;
			JpegLimits.MaxPixelBytes = Limits.MaxPixelBytes;
			FJpegInfo Info;
			return FJpegCodec::ReadInfo(Data, Size, Info, JpegLimits) && FJpegCodec::Decode(Data, Size, ERGBFormat::BGRA, OutPixels, OutWidth, OutHeight, JpegLimits);
		}
		return false;
	}

	UTexture2D* ImportPicture(const TArray<uint8>& Buffer, UObject* Outer, FName Name, const FImportLimits& Limits)
	{
		TArray<uint8> Pixels;
		int32 Width = 0;
		int32 Height = 0;
		if (!DecodePicture(Buffer, Limits, Pixels, Width, Height))
		{
			return nullptr;
		}
		// Without an outer the texture goes to the transient package and is flagged RF_Transient.
		UTexture2D* Texture = Outer ? MakeTexture(Outer, Name, RF_NoFlags, Width, Height, PF_B8G8R8A8) : UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8, Name);
		if (Texture == nullptr)
		{
			return nullptr;
		}
		FTexture2DMipMap& Mip = Texture->PlatformData->Mips[0];
		void* Data = Mip.BulkData.Lock(LOCK_READ_WRITE);
		// The sizes must agree or memcpy could run past the mip; on a mismatch the pixels stay
		// zeroed.
		if (Data && Mip.BulkData.GetBulkDataSize() == Pixels.Num())
		{
			std::memcpy(Data, Pixels.GetData(), Pixels.Num());
		}
		// Has to come before UpdateResource, which leaves a locked mip alone.
		Mip.BulkData.Unlock();
		Texture->UpdateResource();
		return Texture;
	}

	// Registered for the png extension, but a JPEG under that extension loads as well, since
	// DecodePicture goes by the bytes.
	UObject* LoadPngAsset(const FString& Filename, UPackage* Package, FName AssetName)
	{
		const int64 Size = IFileManager::Get().FileSize(*Filename);
		TArray<uint8> Bytes;
		if (Size < 0 || Size > MaxImageFileSize || !FFileHelper::LoadFileToArray(Bytes, *Filename))
		{
			return nullptr;
		}
		return ImportPicture(Bytes, (UObject*)Package, AssetName, AssetImportLimits);
	}

	// Textures are content files like any other asset; this file is always linked (the class's
	// code lives here), so the loader is always there.
	const bool bPngLoaderRegistered = []
	{
		FAssetLoader::Get().RegisterFileLoader(TEXT("png"), &LoadPngAsset);
		return true;
	}();
}

int32 GetPixelFormatBytes(EPixelFormat Format)
{
	switch (Format)
	{
		case PF_B8G8R8A8:
		case PF_R8G8B8A8:
			return 4;
		// Zero marks a format as unsupported, and MakeTexture refuses it.
		default:
			return 0;
	}
}

// Returns null if the data is already locked. A read lock on a lent mip points straight into the
// texture's ResourceData, so the caller must not write through it.
void* FByteBulkData::Lock(uint32 LockFlags)
{
	if (LockState != 0)
	{
		return nullptr;
	}
	LockState = LockFlags;
	if (Lent && LockFlags == LOCK_READ_WRITE)
	{
		// An edit: the renderer keeps its copy until the next UpdateResource.
		Bytes = *Lent;
		Lent = nullptr;
	}
	return Lent ? const_cast<uint8*>(Lent->GetData()) : Bytes.GetData();
}

const void* FByteBulkData::LockReadOnly() const
{
	if (LockState != 0)
	{
		return nullptr;
	}
	LockState = LOCK_READ_ONLY;
	return Lent ? Lent->GetData() : Bytes.GetData();
}

void FByteBulkData::Unlock() const
{
	LockState = 0;
}

void* FByteBulkData::Realloc(int64 NumBytes)
{
	// The write lock has already taken lent bytes back, so Bytes is the live storage; the upper
	// limit is the largest int32, the array's index type.
	if (LockState != LOCK_READ_WRITE || NumBytes < 0 || NumBytes > (int64)0x7fffffff)
	{
		return nullptr;
	}
	Bytes.SetNumZeroed((int32)NumBytes);
	return Bytes.GetData();
}

UTexture2D::~UTexture2D()
{
	delete PlatformData;
	PlatformData = nullptr;
}

UTexture2D* UTexture2D::CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat, const FName InName)
{
	return MakeTexture(GetTransientPackage(), InName, RF_Transient, InSizeX, InSizeY, InFormat);
}

int32 UTexture2D::GetSizeX() const
{
	return PlatformData ? PlatformData->SizeX : 0;
}

int32 UTexture2D::GetSizeY() const
{
	return PlatformData ? PlatformData->SizeY : 0;
}

void UTexture2D::UpdateResource()
{
	if (PlatformData == nullptr || PlatformData->Mips.Num() == 0)
	{
		// A texture without mips publishes an empty picture, but Revision still moves on from its
		// old value.
		ResourceData = FTexture2DResourceData{0, 0, PF_Unknown, {}, ResourceData.Revision + 1};
		return;
	}
	FTexture2DMipMap& Mip = PlatformData->Mips[0];
	FByteBulkData& Bulk = Mip.BulkData;
	// A mip still locked for writing is mid-edit; the renderer keeps its old copy.
	if (Bulk.IsLocked() && Bulk.GetBulkDataSize() > 0)
	{
		return;
	}
	// Still lending the current pixels means no write lock since the last update, so only size,
	// format and Revision are refreshed.
	const bool bUnchanged = Bulk.Lent == &ResourceData.Pixels;
	if (!bUnchanged)
	{
		// Pixels is about to be replaced; a mip still lent from it needs its own copy first or it
		// would show the new picture.
		TakeBackLentMips();
	}
	ResourceData.SizeX = Mip.SizeX;
	ResourceData.SizeY = Mip.SizeY;
	ResourceData.PixelFormat = PlatformData->PixelFormat;
	// The mip's bytes become the renderer's copy instead of being copied there: a picture is held
	// once, not twice, until it is next edited.
	if (!bUnchanged)
	{
		ResourceData.Pixels = MoveTemp(Bulk.Bytes);
		Bulk.Bytes.Empty();
		Bulk.Lent = &ResourceData.Pixels;
	}
	++ResourceData.Revision;
}

void UTexture2D::TakeBackLentMips()
{
	if (PlatformData == nullptr)
	{
		return;
	}
	for (FTexture2DMipMap& Mip : PlatformData->Mips)
	{
		if (Mip.BulkData.Lent)
		{
			Mip.BulkData.Bytes = *Mip.BulkData.Lent;
			Mip.BulkData.Lent = nullptr;
		}
	}
}

// Exchanges buffers without copying, so the caller gets the previous pixels back in its array. The
// mips keep their old bytes, and a later UpdateResource publishes those again.
void UTexture2D::SwapResourcePixels(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat, TArray<uint8>& Pixels)
{
	TakeBackLentMips();
	ResourceData.SizeX = InSizeX;
	ResourceData.SizeY = InSizeY;
	ResourceData.PixelFormat = InFormat;
	Swap(ResourceData.Pixels, Pixels);
	++ResourceData.Revision;
}

UTexture2D* FImageUtils::ImportBufferAsTexture2D(const TArray<uint8>& Buffer)
{
	return ImportBufferAsTexture2D(Buffer, nullptr, NAME_None);
}

UTexture2D* FImageUtils::ImportBufferAsTexture2D(const TArray<uint8>& Buffer, UObject* Outer, FName Name)
{
	return ImportPicture(Buffer, Outer, Name, BufferImportLimits);
}
