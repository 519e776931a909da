/*
 * Shows a player's pictures by swapping pixel buffers into the texture's render resource; once a
 * frame has come, the CPU side describes only size and format. Until then UpdateResource supplies
 * a single pixel of the clear colour. bHasFrame marks the step between the two states and stays
 * set, so the last picture outlives a change of player.
 */
#include "MediaTexture.h"

#include "MediaDecoder.h"
#include "MediaPlayer.h"

void UMediaTexture::SetMediaPlayer(UMediaPlayer* NewMediaPlayer)
{
	if (MediaPlayer == NewMediaPlayer)
	{
		return;
	}
	if (MediaPlayer)
	{
		MediaPlayer->UnregisterTexture(this);
	}
	MediaPlayer = NewMediaPlayer;
	if (MediaPlayer)
	{
		MediaPlayer->RegisterTexture(this);
	}
}

void UMediaTexture::SetPlatformSize(int32 InSizeX, int32 InSizeY)
{
	if (!PlatformData)
	{
		PlatformData = new FTexturePlatformData();
		PlatformData->PixelFormat = PF_B8G8R8A8;
		PlatformData->Mips.AddDefaulted();
	}
	PlatformData->SizeX = InSizeX;
	PlatformData->SizeY = InSizeY;
	PlatformData->Mips[0].SizeX = InSizeX;
	PlatformData->Mips[0].SizeY = InSizeY;
}

void UMediaTexture::ShowFrame(FMediaVideoFrame& Frame, bool bTakePixels)
{
	// Four bytes per pixel: a 640 by 360 frame must hold exactly 921600 bytes. One that does not
	// is ignored and the earlier picture stays.
	if (Frame.Width <= 0 || Frame.Height <= 0 || Frame.Pixels.Num() != Frame.Width * Frame.Height * 4)
	{
		return;
	}
	// The frame's pixels live only in the renderer's copy: a video's mips are never read back.
	SetPlatformSize(Frame.Width, Frame.Height);
	FByteBulkData& Bulk = PlatformData->Mips[0].BulkData;
	if (!bHasFrame && !Bulk.IsLocked())
	{
		Bulk.Lock(LOCK_READ_WRITE);
		Bulk.Realloc(0);
		Bulk.Unlock();
	}
	if (bTakePixels)
	{
		SwapResourcePixels(Frame.Width, Frame.Height, PF_B8G8R8A8, Frame.Pixels);
	}
	else
	{
		// The swap takes its array by exchange, so a copy keeps Frame whole for the textures
		// served next.
		TArray<uint8> Copy = Frame.Pixels;
		SwapResourcePixels(Frame.Width, Frame.Height, PF_B8G8R8A8, Copy);
	}
	bHasFrame = true;
}

void UMediaTexture::UpdateResource()
{
	if (bHasFrame)
	{
		return;
	}
	SetPlatformSize(1, 1);
	FTexture2DMipMap& Mip = PlatformData->Mips[0];
	if (!Mip.BulkData.IsLocked())
	{
		Mip.BulkData.Lock(LOCK_READ_WRITE);
		uint8* Pixels = static_cast<uint8*>(Mip.BulkData.Realloc(4));
		const FColor Clear = ClearColor.ToFColor(true);
		if (Pixels)
		{
			Pixels[0] = Clear.B;
			Pixels[1] = Clear.G;
			Pixels[2] = Clear.R;
			Pixels[3] = Clear.A;
		}
		Mip.BulkData.Unlock();
	}
	Super::UpdateResource();
}
