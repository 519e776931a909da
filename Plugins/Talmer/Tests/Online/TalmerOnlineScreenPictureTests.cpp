// What the player sees of the browser and the host screen, against pictures checked in with the
// tests. Regenerate with TALMER_UPDATE_REFERENCES=1 (see the README).
#include "Modules/ModuleManager.h"
#include "Online/TalmerHostScreen.h"
#include "Online/TalmerMultiplayerScreen.h"
#include "Online/TalmerSessionRow.h"
#include "Rendering/SlateFrameBuffer.h"
#include "TalmerOnlineScreenFixture.h"

TALMER_LINK_MODULE(OnlineSubsystemTest)

class FTalmerOnlineScreenPictureTest : public FTalmerOnlineScreenTest
{
protected:
	// The pointer rests off every control, so nothing is drawn hovered. It moves on its way there,
	// so the mouse counts as the pointer in use even where an earlier test left it at that spot.
	void RestPointer()
	{
		FUITestHelpers::MoveMouseTo(FVector2D(1900.f, 1060.f));
		FUITestHelpers::MoveMouseTo(FVector2D(1910.f, 1070.f));
	}

	void ExpectPicture(const TCHAR* Name)
	{
		TickSeconds(1.0);
		FSlateFrameBuffer Frame;
		ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
		EXPECT_EQ(Frame.GetWidth(), 1920);
		EXPECT_EQ(Frame.GetHeight(), 1080);
		FString Message;
		const FString Reference = FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/") + Name + TEXT(".png");
		EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, Reference, 8, 0.005, Message)) << TCHAR_TO_UTF8(*Message);
	}
};

TEST_F(FTalmerOnlineScreenPictureTest, BrowserWithResultsAndAFilter)
{
	Service().ScriptedResults = FiveGames();
	UTalmerMultiplayerScreen* Screen = Cast<UTalmerMultiplayerScreen>(TalmerMenu::OpenMultiplayer(Menu));
	ASSERT_NE(Screen, nullptr);
	TickSeconds(0.5);
	FTalmerSessionFilter Filter = Screen->GetFilter();
	Filter.bHideIncompatible = false;
	Filter.bHideFull = true;
	Filter.SortBy = ETalmerSessionSort::Players;
	Filter.bSortDescending = true;
	Screen->SetFilter(Filter);
	ASSERT_EQ(Screen->Rows.Num(), 4);
	// The second row as the keyboard left it, so its highlight is in the picture.
	RestPointer();
	Screen->Rows[0]->SetUserFocus(GetPlayerController());
	TickFrames(2);
	FUITestHelpers::TapKey(EKeys::Down);
	ExpectPicture(TEXT("ServerBrowserFiltered"));
}

TEST_F(FTalmerOnlineScreenPictureTest, HostScreen)
{
	UTalmerHostScreen* Screen = Cast<UTalmerHostScreen>(TalmerMenu::OpenHostGame(Menu));
	ASSERT_NE(Screen, nullptr);
	TickSeconds(0.5);
	ASSERT_EQ(Screen->SettingRows.Num(), 4);
	RestPointer();
	ExpectPicture(TEXT("HostScreen"));
}
