#include "Framework/Application/SlateApplication.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenu.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerSubtitleWidget.h"
#include "Widgets/TalmerToast.h"

#include <gtest/gtest.h>

// What the player sees of a toast and a subtitle line over the game, against a picture checked in
// with the tests. Regenerate with TALMER_UPDATE_REFERENCES=1 (see the README).
class FTalmerOverlayLookTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}
};

TEST_F(FTalmerOverlayLookTest, AToastAndASubtitleLineLookAsTheirReference)
{
	FSlateApplication::Get().SetViewportSize(FVector2D(960.f, 540.f));
	FGameTestEngine::Get().TickFrames(2);
	UTalmerMenuSubsystem* Menu = TalmerMenu::GetForPlayerController(GetPlayerController());
	ASSERT_TRUE(Menu && TalmerMenu::GetSubtitleWidget(Menu));
	ASSERT_TRUE(TalmerMenu::ShowToast(Menu, FText::FromString(TEXT("Game saved")), FText::FromString(TEXT("Slot 2, Harbour District")), 10.f, false));
	TalmerMenu::GetSubtitleWidget(Menu)->ShowLine(FText::FromString(TEXT("The tide turns at midnight. Be ready.")), 10.f, FText::FromString(TEXT("Captain")));
	// Every fade and slide is over by then.
	TickSeconds(2.0);

	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	FString Message;
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/ToastAndSubtitle.png"), 8, 0.005, Message))
		<< TCHAR_TO_UTF8(*Message);
}
