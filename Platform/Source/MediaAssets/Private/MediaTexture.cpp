#include "MediaTexture.h"

#include "MediaPlayer.h"

void UMediaTexture::SetMediaPlayer(UMediaPlayer* NewMediaPlayer)
{
	MediaPlayer = NewMediaPlayer;
}

void UMediaTexture::UpdateResource()
{
	if (!PlatformData)
	{
		PlatformData = new FTexturePlatformData();
		PlatformData->SizeX = 1;
		PlatformData->SizeY = 1;
		PlatformData->PixelFormat = PF_B8G8R8A8;
		FTexture2DMipMap& Mip = PlatformData->Mips.AddDefaulted_GetRef();
		Mip.SizeX = 1;
		Mip.SizeY = 1;
	}
	FTexture2DMipMap& Mip = PlatformData->Mips[0];
	const int64 Bytes = (int64)Mip.SizeX * Mip.SizeY * 4;
	if (!Mip.BulkData.IsLocked())
	{
		Mip.BulkData.Lock(LOCK_READ_WRITE);
		uint8* Pixels = static_cast<uint8*>(Mip.BulkData.Realloc(Bytes));
		const FColor Clear = ClearColor.ToFColor(true);
		for (int64 Index = 0; Pixels && Index < Bytes; Index += 4)
		{
			Pixels[Index + 0] = Clear.B;
			Pixels[Index + 1] = Clear.G;
			Pixels[Index + 2] = Clear.R;
			Pixels[Index + 3] = Clear.A;
		}
		Mip.BulkData.Unlock();
	}
	Super::UpdateResource();
}
