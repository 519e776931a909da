// The demo's own subclasses of the framework's screens, as the demo project selects them, and its
// camera shake.
#include "Blueprint/WidgetTree.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/Overlay.h"
#include "Components/TextBlock.h"
#include "GameFramework/PlayerController.h"
#include "HarnessScreens.h"
#include "HarnessShake.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "Loading/TalmerWarningScreen.h"
#include "MediaPlayer.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerStartScreen.h"
#include "TalmerDemoProjectFixture.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	// Every visible text of a screen in tree order, as the player reads it.
	TArray<FString> Texts(const UTalmerScreen* Screen)
	{
		TArray<FString> Result;
		Screen->WidgetTree->ForEachWidgetAndDescendants(
			[&Result](UWidget* Widget)
			{
				if (const UTextBlock* Text = Cast<UTextBlock>(Widget); Text && Text->IsVisible() && !Text->GetText().IsEmpty())
				{
					Result.Add(Text->GetText().ToString());
				}
			});
		return Result;
	}

	bool Contains(const TArray<FString>& Haystack, const TArray<FString>& Needles)
	{
		for (const FString& Needle : Needles)
		{
			if (!Haystack.Contains(Needle))
			{
				return false;
			}
		}
		return true;
	}
}

// Past the start gates, straight to the screens.
class FHarnessScreensTest : public FTalmerDemoProjectTest
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		FTalmerDemoProjectTest::ConfigureOptions(Options);
		Options.CommandLine = TEXT("-TalmerSkipIntro -TalmerSkipWarning");
	}
};

// The start as the demo project configures it, each screen the demo's own where it has one.
TEST_F(FTalmerDemoProjectTest, TheDemoStartsWithItsIntroThenTheWarningThenItsTitleThenItsMainMenu)
{
	UTalmerScreen* Intro = Menu->ShowStartScreen(ETalmerStartScreen::TitleScreen);
	ASSERT_NE(Intro, nullptr);
	EXPECT_EQ(Intro->GetClass(), UHarnessIntro::StaticClass());
	TickSeconds(2.0);
	ASSERT_EQ(Menu->GetTopScreen(), Intro);
	const UTalmerIntroScreen* Playing = Cast<UTalmerIntroScreen>(Intro);
	EXPECT_TRUE(Playing->MediaPlayer && Playing->MediaPlayer->IsPlaying()) << "the shipped clip plays second";

	FUITestHelpers::TapKey(EKeys::Escape);
	TickSeconds(0.5);
	UTalmerScreen* Warning = Menu->GetTopScreen();
	ASSERT_TRUE(Warning && Warning->IsA(UTalmerWarningScreen::StaticClass()));
	TickSeconds(UTalmerProjectSettings::Get()->WarningMinSeconds + 0.5);
	FUITestHelpers::TapKey(EKeys::Enter);
	TickSeconds(0.5);
	UTalmerScreen* Title = Menu->GetTopScreen();
	ASSERT_NE(Title, nullptr);
	EXPECT_EQ(Title->GetClass(), UHarnessTitle::StaticClass());
	EXPECT_TRUE(Menu->IsMenuMusicPlaying());

	TickSeconds(2.0);
	FUITestHelpers::TapKey(EKeys::SpaceBar);
	TickSeconds(1.0);
	UTalmerScreen* MainMenu = Menu->GetTopScreen();
	ASSERT_NE(MainMenu, nullptr);
	EXPECT_EQ(MainMenu->GetClass(), UHarnessMainMenu::StaticClass());
	EXPECT_NE(MainMenu->WidgetTree->FindWidget(TEXT("NewsBanner")), nullptr);
}

// A typing error in a class path of the project's config silently gives the plugin's class, so
// each setting is checked through the route a player takes to the screen.
TEST_F(FHarnessScreensTest, EveryScreenOfTheDemoIsTheDemosOwnClass)
{
	struct FCase
	{
		const TCHAR* Name;
		TFunction<UTalmerScreen*()> Open;
		UClass* Expected;
	};
	const FCase Cases[] = {
		{TEXT("settings"), [this]()
		 { return Menu->OpenSettings(); },
		 UHarnessSettings::StaticClass()},
		{TEXT("credits"), [this]()
		 { return Menu->OpenCredits(); },
		 UHarnessCredits::StaticClass()},
		{TEXT("load"), [this]()
		 { return Menu->OpenSaveScreen(false); },
		 UHarnessSave::StaticClass()},
		{TEXT("multiplayer"), [this]()
		 { return Menu->OpenMultiplayer(); },
		 UHarnessMultiplayer::StaticClass()},
		{TEXT("dialog"), [this]()
		 {
			 Menu->ShowConfirm(FText::FromString(TEXT("Sure?")), FText::GetEmpty(), FText::FromString(TEXT("Yes")), false, []() {});
			 return Menu->GetTopScreen();
		 },
		 UHarnessDialog::StaticClass()},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		Menu->CloseAllScreens();
		TickSeconds(0.5);
		UTalmerScreen* Screen = Case.Open();
		ASSERT_NE(Screen, nullptr);
		EXPECT_EQ(Screen->GetClass(), Case.Expected);
	}
}

// The demo's main menu shows its own layout, runs every entry through its events and reads fully
// in German.
TEST_F(FHarnessScreensTest, TheDemosMainMenuRunsEveryEntryThroughItsEventsAndReadsInGerman)
{
	Menu->ShowMainMenu();
	TickSeconds(1.0);
	UHarnessMainMenu* MainMenu = Cast<UHarnessMainMenu>(Menu->GetTopScreen());
	ASSERT_NE(MainMenu, nullptr);

	const TArray<FString> English = {TEXT("New Game"), TEXT("Multiplayer"), TEXT("Local Play"), TEXT("News"), TEXT("Settings"), TEXT("Credits"), TEXT("Quit Game")};
	EXPECT_TRUE(Contains(Texts(MainMenu), English)) << TCHAR_TO_UTF8(*FString::Join(Texts(MainMenu), TEXT(", ")));

	// Entries run through the demo's events are counted and never vetoed.
	const int32 AboutToRun = UHarnessMainMenu::GetEntriesAboutToRun();
	const int32 Ran = UHarnessMainMenu::GetEntriesRun();
	MainMenu->RunAction(ETalmerEntryAction::Credits);
	TickSeconds(0.5);
	EXPECT_EQ(UHarnessMainMenu::GetEntriesAboutToRun(), AboutToRun + 1);
	EXPECT_EQ(UHarnessMainMenu::GetEntriesRun(), Ran + 1);
	EXPECT_TRUE(Menu->GetTopScreen() && Menu->GetTopScreen()->IsA(UTalmerCreditsScreen::StaticClass()));

	FTalmerMenuEntry Event;
	Event.Id = TEXT("Jukebox");
	Event.Action = ETalmerEntryAction::RunEvent;
	Event.EventName = TEXT("Jukebox");
	MainMenu->RunEntry(Event);
	EXPECT_EQ(UHarnessMainMenu::GetLastMenuEvent(), FName(TEXT("Jukebox")));
	EXPECT_EQ(UHarnessMainMenu::GetEntriesRun(), Ran + 2);

	Menu->CloseAllScreens();
	Menu->ShowMainMenu();
	ASSERT_TRUE(UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("de"), false));
	TickSeconds(1.0);
	const TArray<FString> German = {TEXT("Neues Spiel"), TEXT("Mehrspieler"), TEXT("Einstellungen"), TEXT("Spiel beenden")};
	EXPECT_TRUE(Contains(Texts(Menu->GetTopScreen()), German)) << TCHAR_TO_UTF8(*FString::Join(Texts(Menu->GetTopScreen()), TEXT(", ")));
}

// A screen with a tree of its own draws nothing and still closes on Back as every screen does.
TEST_F(FHarnessScreensTest, TheCustomScreenHasOnlyItsEmptyOverlayAndClosesOnBack)
{
	UTalmerScreen* Screen = Menu->PushScreen(UHarnessCustomScreen::StaticClass());
	ASSERT_NE(Screen, nullptr);
	TickSeconds(0.5);
	ASSERT_NE(Screen->WidgetTree, nullptr);
	const UOverlay* Root = Cast<UOverlay>(Screen->WidgetTree->RootWidget);
	ASSERT_NE(Root, nullptr);
	EXPECT_EQ(Root->GetFName(), FName(TEXT("RootOverlay")));
	EXPECT_EQ(Root->GetChildrenCount(), 0);
	EXPECT_EQ(Screen->WidgetTree->FindWidget(TEXT("Content")), nullptr);
	EXPECT_EQ(Screen->WidgetTree->FindWidget(TEXT("HintBar")), nullptr);
	EXPECT_EQ(Menu->GetTopScreen(), Screen);

	FUITestHelpers::TapKey(EKeys::Escape);
	TickSeconds(1.0);
	EXPECT_FALSE(Menu->GetScreens().Contains(Screen));
}

// The shake lifts the view along the camera's own up axis, scaled, for as long as it plays.
TEST_F(FHarnessScreensTest, TheShakeHoldsTheViewFortyUnitsUpTheCamerasAxisUntilStopped)
{
	APlayerController* Player = GetPlayerController();
	ASSERT_NE(Player, nullptr);
	APlayerCameraManager* Camera = Player->PlayerCameraManager;
	ASSERT_NE(Camera, nullptr);
	// The menu level's camera holds the view; the shake is watched through the controller's own
	// eyes, looking down and to the side, where the camera's up axis is not the world's.
	Player->SetViewTarget(Player);
	Player->SetControlRotation(FRotator(-30.f, 45.f, 0.f));
	Camera->UpdateCamera(0.1f);
	const FVector Rest = Camera->GetCameraLocation();
	const FVector Up = Camera->GetCameraRotation().RotateVector(FVector(0.f, 0.f, 1.f));
	ASSERT_GT(FVector::Dist(Up, FVector(0.f, 0.f, 1.f)), 0.1f);

	for (const float Scale : {1.f, 0.5f})
	{
		SCOPED_TRACE(Scale);
		Camera->StopAllCameraShakes();
		ASSERT_NE(Camera->StartCameraShake(UHarnessShake::StaticClass(), Scale), nullptr);
		// Long after any blend, it still holds.
		for (int32 Frame = 0; Frame < 100; ++Frame)
		{
			Camera->UpdateCamera(0.1f);
		}
		const FVector Offset = Camera->GetCameraLocation() - Rest;
		EXPECT_NEAR(FVector::Dist(Offset, Up * 40.f * Scale), 0.f, 0.01f) << TCHAR_TO_UTF8(*Offset.ToString());
		EXPECT_NEAR(Camera->GetCameraRotation().Pitch, -30.f, 0.01f);
	}

	Camera->StopAllInstancesOfCameraShake(UHarnessShake::StaticClass());
	Camera->UpdateCamera(0.1f);
	EXPECT_NEAR(FVector::Dist(Camera->GetCameraLocation(), Rest), 0.f, 0.01f);
}
