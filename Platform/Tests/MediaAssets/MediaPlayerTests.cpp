#include "FileMediaSource.h"
#include "MediaPlayer.h"
#include "MediaTexture.h"
#include "Misc/Paths.h"
#include "TestEngine.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	// The object system, with a project folder to put media files in.
	class FMediaPlayerTest : public FTalmerTestBase
	{
	protected:
		void SetUp() override
		{
			FTalmerTestBase::SetUp();
			InitCoreUObject();
		}

		UFileMediaSource* MakeSource(const FString& Path)
		{
			UFileMediaSource* Source = NewObject<UFileMediaSource>(GetTransientPackage());
			Source->SetFilePath(Path);
			return Source;
		}

		FString WriteMediaFile(const FString& RelativePath)
		{
			EXPECT_TRUE(Engine().WriteProjectFile(RelativePath, TEXT("not really a movie")));
			return FPaths::ConvertRelativePathToFull(Engine().GetProjectDir() / RelativePath);
		}
	};
}

TEST_F(FMediaPlayerTest, AFileSourceOpensOnlyWhenItsFileIsThere)
{
	const FString Movie = WriteMediaFile(TEXT("Content/Movies/Loop.mp4"));
	UMediaPlayer* Player = NewObject<UMediaPlayer>(GetTransientPackage());

	EXPECT_FALSE(Player->OpenSource(nullptr));
	EXPECT_FALSE(Player->OpenSource(MakeSource(FString())));
	EXPECT_FALSE(Player->OpenSource(MakeSource(Movie + TEXT(".missing"))));
	EXPECT_FALSE(Player->IsReady());
	EXPECT_FALSE(Player->Play()) << "nothing is open to play";

	ASSERT_TRUE(Player->OpenSource(MakeSource(Movie)));
	EXPECT_TRUE(Player->IsReady());
	EXPECT_TRUE(Player->IsPlaying()) << "players play what they open unless told otherwise";
	EXPECT_EQ(Player->GetUrl(), FString(TEXT("file://")) + Movie);

	// Opening a missing file closes what played before.
	EXPECT_FALSE(Player->OpenSource(MakeSource(Movie + TEXT(".missing"))));
	EXPECT_FALSE(Player->IsPlaying());
	EXPECT_TRUE(Player->GetUrl().IsEmpty());
}

TEST_F(FMediaPlayerTest, PlayStateAndLoopingFollowTheCalls)
{
	const FString Movie = WriteMediaFile(TEXT("Content/Movies/Loop.mp4"));
	UMediaPlayer* Player = NewObject<UMediaPlayer>(GetTransientPackage());
	Player->PlayOnOpen = false;
	EXPECT_TRUE(Player->SetLooping(true));
	EXPECT_TRUE(Player->IsLooping());

	ASSERT_TRUE(Player->OpenSource(MakeSource(Movie)));
	EXPECT_TRUE(Player->IsPaused());
	EXPECT_TRUE(Player->Play());
	EXPECT_TRUE(Player->IsPlaying());
	EXPECT_TRUE(Player->Pause());
	EXPECT_FALSE(Player->IsPlaying());

	Player->Close();
	EXPECT_FALSE(Player->IsReady());
	EXPECT_FALSE(Player->IsPaused());
	EXPECT_TRUE(Player->IsLooping()) << "looping is the player's setting, not the source's";
}

TEST_F(FMediaPlayerTest, ATextureShowsItsClearColourUntilAFrameArrives)
{
	UMediaPlayer* Player = NewObject<UMediaPlayer>(GetTransientPackage());
	UMediaTexture* Texture = NewObject<UMediaTexture>(GetTransientPackage());
	Texture->SetMediaPlayer(Player);
	EXPECT_EQ(Texture->GetMediaPlayer(), Player);
	EXPECT_EQ(Texture->GetResourceData().Pixels.Num(), 0) << "nothing for the renderer before the first update";

	Texture->ClearColor = FLinearColor(1.f, 0.f, 0.f, 1.f);
	Texture->UpdateResource();
	const FTexture2DResourceData& Picture = Texture->GetResourceData();
	ASSERT_EQ(Picture.PixelFormat, PF_B8G8R8A8);
	ASSERT_EQ(Picture.Pixels.Num(), Picture.SizeX * Picture.SizeY * 4);
	ASSERT_GT(Picture.Pixels.Num(), 0);
	EXPECT_EQ(Picture.Pixels[0], 0);
	EXPECT_EQ(Picture.Pixels[1], 0);
	EXPECT_EQ(Picture.Pixels[2], 255);
	EXPECT_EQ(Picture.Pixels[3], 255);

	// A second update keeps one picture and hands it over again.
	const uint32 Revision = Picture.Revision;
	Texture->ClearColor = FLinearColor(0.f, 0.f, 0.f, 1.f);
	Texture->UpdateResource();
	EXPECT_GT(Texture->GetResourceData().Revision, Revision);
	EXPECT_EQ(Texture->GetResourceData().Pixels[2], 0);
}
