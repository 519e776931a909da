/*
 * Follows texture pixels from the mip's bulk data to the copy the renderer reads, and from PNG
 * bytes to finished textures. An edit goes through Lock, writing, Unlock and UpdateResource in
 * that order; the update publishes the pixels and raises Revision by one, and it does nothing
 * while the mip is locked for writing. The PNG tests start from pixels encoded on the spot and
 * check the channel order, the rejection of cut data and loading by object path.
 */
#include "Engine/AssetLoader.h"
#include "Engine/Texture2D.h"
#include "ImageUtils.h"
#include "MediaTestSupport.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "PngCodec.h"
#include "Templates/Casts.h"
#include "UObject/SoftObjectPath.h"

#include <cstring>

TEST_F(FMediaTestBase, TransientTextureLockWriteUpdate)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(4, 2, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetSizeX(), 4);
	EXPECT_EQ(Texture->GetSizeY(), 2);
	EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
	ASSERT_NE(Texture->PlatformData, nullptr);
	ASSERT_EQ(Texture->PlatformData->Mips.Num(), 1);
	FTexture2DMipMap& Mip = Texture->PlatformData->Mips[0];
	// Four bytes per pixel: 4 * 2 * 4 = 32, the bound of the byte loops below.
	EXPECT_EQ(Mip.BulkData.GetBulkDataSize(), 4 * 2 * 4);
	EXPECT_EQ(Texture->GetResourceData().Revision, 0u) << "nothing handed to the renderer yet";

	uint8* Pixels = static_cast<uint8*>(Mip.BulkData.Lock(LOCK_READ_WRITE));
	ASSERT_NE(Pixels, nullptr);
	for (int32 Byte = 0; Byte < 32; ++Byte)
	{
		EXPECT_EQ(Pixels[Byte], 0) << "new textures start cleared";
		// The largest value is 31 * 3 = 93, so nothing wraps and each byte is different; a shifted
		// or swapped copy would show.
		Pixels[Byte] = (uint8)(Byte * 3);
	}
	// The refused second lock must not disturb the first, which stays held until the Unlock below.
	EXPECT_EQ(Mip.BulkData.Lock(LOCK_READ_WRITE), nullptr) << "one lock at a time";
	// An update while the mip is being written keeps the renderer's old copy.
	Texture->UpdateResource();
	EXPECT_EQ(Texture->GetResourceData().Revision, 0u);
	Mip.BulkData.Unlock();

	Texture->SRGB = false;
	Texture->Filter = TF_Bilinear;
	Texture->LODGroup = TEXTUREGROUP_UI;
	Texture->UpdateResource();
	const FTexture2DResourceData& Resource = Texture->GetResourceData();
	EXPECT_EQ(Resource.Revision, 1u);
	EXPECT_EQ(Resource.SizeX, 4);
	EXPECT_EQ(Resource.SizeY, 2);
	ASSERT_EQ(Resource.Pixels.Num(), 32);
	for (int32 Byte = 0; Byte < 32; ++Byte)
	{
		EXPECT_EQ(Resource.Pixels[Byte], (uint8)(Byte * 3));
	}
	EXPECT_FALSE(Mip.BulkData.IsLocked());
}

// Once handed to the renderer a picture is held once: the mip reads the renderer's copy, a lock
// for writing takes the bytes back whole, and the renderer sees the edit only at the next update.
TEST_F(FMediaTestBase, AnUpdatedTextureHoldsItsPictureOnceUntilItIsEdited)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(4, 2, PF_B8G8R8A8);
	ASSERT_NE(Texture, nullptr);
	FByteBulkData& Bulk = Texture->PlatformData->Mips[0].BulkData;
	uint8* Pixels = static_cast<uint8*>(Bulk.Lock(LOCK_READ_WRITE));
	ASSERT_NE(Pixels, nullptr);
	for (int32 Byte = 0; Byte < 32; ++Byte)
	{
		Pixels[Byte] = (uint8)(Byte * 5);
	}
	Bulk.Unlock();
	Texture->UpdateResource();
	// This reference is kept across the later updates, so the resource data has to stay in the
	// same object while its contents change.
	const FTexture2DResourceData& Resource = Texture->GetResourceData();
	ASSERT_EQ(Resource.Pixels.Num(), 32);
	EXPECT_EQ(Bulk.GetBulkDataSize(), 32);
	// Comparing addresses, not bytes, is what proves there is a single copy.
	const uint8* Read = static_cast<const uint8*>(Bulk.LockReadOnly());
	EXPECT_EQ(Read, Resource.Pixels.GetData()) << "the picture is held twice";
	// A read lock has to be released too before the texture is updated again.
	Bulk.Unlock();

	// Updated again without an edit: the same picture, a new revision.
	Texture->UpdateResource();
	EXPECT_EQ(Resource.Revision, 2u);
	ASSERT_EQ(Resource.Pixels.Num(), 32);
	EXPECT_EQ(Resource.Pixels[31], (uint8)(31 * 5));

	Pixels = static_cast<uint8*>(Bulk.Lock(LOCK_READ_WRITE));
	ASSERT_NE(Pixels, nullptr);
	// Writing needs a buffer of its own; with a shared one the edit below would reach the renderer
	// at once.
	EXPECT_NE(Pixels, Resource.Pixels.GetData());
	for (int32 Byte = 0; Byte < 32; ++Byte)
	{
		EXPECT_EQ(Pixels[Byte], (uint8)(Byte * 5)) << "an edit starts from the picture it had";
	}
	Pixels[0] = 200;
	// Still 0, the first byte of the old pattern (0 * 5), although the mip already holds 200.
	EXPECT_EQ(Resource.Pixels[0], 0) << "the renderer sees an edit before its update";
	Bulk.Unlock();
	Texture->UpdateResource();
	EXPECT_EQ(Resource.Revision, 3u);
	EXPECT_EQ(Resource.Pixels[0], 200);
	EXPECT_EQ(Resource.Pixels[31], (uint8)(31 * 5));
	EXPECT_EQ(Bulk.GetBulkDataSize(), 32);
}

TEST_F(FMediaTestBase, TransientTextureRefusesImpossibleSizes)
{
	// Each oversized case has a short side of 1, so it is the side length that is refused and not
	// the pixel total: 16385 by 1 is a small picture.
	const FIntPoint Sizes[] = {{0, 4}, {4, 0}, {-1, 4}, {16385, 1}, {1, 100000}};
	for (const FIntPoint& Size : Sizes)
	{
		EXPECT_EQ(UTexture2D::CreateTransient(Size.X, Size.Y, PF_B8G8R8A8), nullptr) << Size.X << "x" << Size.Y;
	}
	EXPECT_EQ(UTexture2D::CreateTransient(4, 4, PF_Unknown), nullptr);
	EXPECT_NE(UTexture2D::CreateTransient(1, 1, PF_B8G8R8A8), nullptr);
}

TEST_F(FMediaTestBase, PngBecomesABgraTexture)
{
	// Two pixels, red and half-transparent blue, given as RGBA.
	const uint8 Rgba[] = {255, 0, 0, 255, 0, 0, 255, 128};
	TArray<uint8> Png;
	ASSERT_TRUE(FPngCodec::Encode(Rgba, 2, 1, ERGBFormat::RGBA, Png));

	UTexture2D* Texture = FImageUtils::ImportBufferAsTexture2D(Png);
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetSizeX(), 2);
	EXPECT_EQ(Texture->GetSizeY(), 1);
	const TArray<uint8>& Pixels = Texture->GetResourceData().Pixels;
	// Red and blue change places while green and alpha stay: 255, 0, 0, 255 becomes 0, 0, 255,
	// 255, and 0, 0, 255, 128 becomes 255, 0, 0, 128. The pixels are already in the resource data,
	// so the import does its own update.
	EXPECT_EQ(Pixels, (TArray<uint8>{0, 0, 255, 255, 255, 0, 0, 128}));

	TArray<uint8> Broken = Png;
	Broken.SetNum(Broken.Num() / 2);
	EXPECT_EQ(FImageUtils::ImportBufferAsTexture2D(Broken), nullptr);
	// Three bytes are fewer than the eight of a PNG signature.
	EXPECT_EQ(FImageUtils::ImportBufferAsTexture2D(TArray<uint8>{1, 2, 3}), nullptr);
}

TEST_F(FMediaTestBase, PngTexturesLoadFromContent)
{
	// The fixture does not install these hooks, and they have to be in place before the first
	// TryLoad below.
	FAssetLoader::Get().InstallHooks();
	const uint8 Rgba[] = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 1, 2, 3, 0};
	TArray<uint8> Png;
	ASSERT_TRUE(FPngCodec::Encode(Rgba, 2, 2, ERGBFormat::RGBA, Png));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Png, *(FPaths::ProjectContentDir() + TEXT("UI/T_Icon.png"))));
	// Twenty bytes cover the signature, the first chunk's length and type, and the width, so the
	// file breaks off before the height.
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(TArray<uint8>(Png.GetData(), 20), *(FPaths::ProjectContentDir() + TEXT("UI/T_Cut.png"))));

	UTexture2D* Icon = Cast<UTexture2D>(FSoftObjectPath(TEXT("/Game/UI/T_Icon.T_Icon")).TryLoad());
	ASSERT_NE(Icon, nullptr);
	// The file UI/T_Icon.png in the content folder answers to /Game/UI/T_Icon, with the file's
	// base name repeated as the object name.
	EXPECT_EQ(Icon->GetPathName(), TEXT("/Game/UI/T_Icon.T_Icon"));
	EXPECT_EQ(Icon->GetSizeX(), 2);
	EXPECT_EQ(Icon->GetSizeY(), 2);
	EXPECT_EQ(Icon->GetResourceData().Pixels[0], 30) << "blue first";
	// A second load must return the same object and not decode the file into a new texture.
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/UI/T_Icon.T_Icon")).TryLoad(), Icon);
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/UI/T_Cut.T_Cut")).TryLoad(), nullptr);
}
