#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/PlayerController.h"
#include "Save/TalmerSaveSubsystem.h"
#include "UITestHelpers.h"

#include <gtest/gtest.h>

class FTalmerSaveSubsystemTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}
};

TEST_F(FTalmerSaveSubsystemTest, TheThumbnailIsAPictureOfTheGameTakenOnALaterFrame)
{
	UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(GetPlayerController());
	ASSERT_NE(Saves, nullptr);
	EXPECT_EQ(UTalmerSaveSubsystem::Get(nullptr), nullptr);
	EXPECT_EQ(Saves->ThumbnailWidth, 0) << "no picture before the first capture";

	Saves->CaptureThumbnail();
	EXPECT_TRUE(Saves->IsThumbnailPending());
	EXPECT_TRUE(Saves->ThumbnailPixels.IsEmpty()) << "the picture comes with a later frame";
	// A second request while one is on its way asks for no second screenshot.
	Saves->CaptureThumbnail();
	TickFrames(3);
	EXPECT_FALSE(Saves->IsThumbnailPending());
	const FVector2D Size = FUITestHelpers::GetViewport()->GetViewportSize();
	EXPECT_EQ(Saves->ThumbnailWidth, (int32)Size.X);
	EXPECT_EQ(Saves->ThumbnailHeight, (int32)Size.Y);
	EXPECT_EQ(Saves->ThumbnailPixels.Num(), Saves->ThumbnailWidth * Saves->ThumbnailHeight);
}
