// The demo's program: runs the demo project in a window (headless where there is no display, or
// with -headless) and reports what it loaded. With -TalmerTour the demo's front-end tour plays
// the player, writes Saved/TalmerTour.txt and quits. With -server it is a headless dedicated server of
// the lobby map; with -connect=127.0.0.1:<port> a headless client that joins one. With
// -ReturnTrip=pause or lobby it goes back to the main menu from a game's pause menu or as a lobby's
// host and reports how long the main menu took to come up.
#include "Components/ActorComponent.h"
#include "Containers/Ticker.h"
#include "CoreGlobals.h"
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/EngineLoop.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerDialog.h"
#include "Frontend/TalmerEntryMenu.h"
#include "Frontend/TalmerMainMenu.h"
#include "Frontend/TalmerMenuCamera.h"
#include "Frontend/TalmerTitleScreen.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "LaunchEngineLoop.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Lobby/TalmerLobbyScreen.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerStartScreen.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "MoviePlayer.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "TalmerDemoHostJoinScript.h"
#include "TalmerDemoLobbyScript.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UnrealClient.h"
#include "Widgets/TalmerScreen.h"

#include <cstdio>

TALMER_LINK_MODULE(Talmer)
TALMER_LINK_MODULE(TalmerDemo)

namespace
{
	void PrintLine(const FString& Line)
	{
		std::printf("%s\n", Line.ToUtf8().c_str());
		// Another program may be waiting for a line (the port a server bound).
		std::fflush(stdout);
	}

	void PrintBranch(const FString& Filename)
	{
		TArray<FString> Sections;
		GConfig->GetSectionNames(Filename, Sections);
		PrintLine(FString::Printf(TEXT("  %s: %d section(s)"), *FConfigCacheIni::GetBranchName(Filename), Sections.Num()));
		for (const FString& Section : Sections)
		{
			TArray<FString> Lines;
			GConfig->GetSection(*Section, Lines, Filename);
			PrintLine(FString::Printf(TEXT("    [%s] %d key(s)"), *Section, Lines.Num()));
		}
	}
}

namespace
{
	void PrintWorld(UWorld* World)
	{
		PrintLine(FString::Printf(TEXT("World: %s (net mode %d, %s)"), *World->GetMapName(), (int32)World->GetNetMode(), World->HasBegunPlay() ? TEXT("playing") : TEXT("not playing")));
		TArray<AActor*> Actors;
		World->GetActors(Actors);
		PrintLine(FString::Printf(TEXT("Actors: %d"), Actors.Num()));
		for (AActor* Actor : Actors)
		{
			const FVector Location = Actor->GetActorLocation();
			FString Components;
			for (UActorComponent* Component : Actor->GetComponents())
			{
				Components += FString::Printf(TEXT(" %s(%s)"), *Component->GetName(), *Component->GetClass()->GetName());
			}
			PrintLine(FString::Printf(TEXT("  %s [%s] at (%.0f, %.0f, %.0f)%s"), *Actor->GetName(), *Actor->GetClass()->GetPathName(), Location.X, Location.Y, Location.Z, *Components));
		}
	}

	void PrintPlayers(UGameInstance* GameInstance, UWorld* World)
	{
		PrintLine(FString::Printf(TEXT("Local players: %d"), GameInstance->GetNumLocalPlayers()));
		for (ULocalPlayer* Player : GameInstance->GetLocalPlayers())
		{
			APlayerController* Controller = Player->GetPlayerController(World);
			const FString ControllerName = Controller ? Controller->GetClass()->GetName() : FString(TEXT("none"));
			const FString PlayerName = (Controller && Controller->PlayerState) ? Controller->PlayerState->GetPlayerName() : FString();
			const FString PawnName = (Controller && Controller->GetPawn()) ? Controller->GetPawn()->GetClass()->GetName() : FString(TEXT("none"));
			PrintLine(FString::Printf(TEXT("  player %d \"%s\": controller %s, player name \"%s\", pawn %s"), Player->GetControllerId(), *Player->GetNickname(), *ControllerName, *PlayerName, *PawnName));
		}
	}

	UTalmerMenuSubsystem* FirstMenu()
	{
		UGameInstance* GameInstance = FEngineLoop::Get().GetGameInstance();
		return GameInstance ? UTalmerMenuSubsystem::GetForPlayerController(GameInstance->GetFirstLocalPlayerController()) : nullptr;
	}

	void TickFor(FLaunchLoop& Loop, double Seconds)
	{
		const double End = FPlatformTime::Seconds() + Seconds;
		while (FPlatformTime::Seconds() < End && Loop.Tick())
		{
		}
	}

	// Writes Saved/Screenshots/TalmerDemo_<Name>.png of what the player sees now.
	void Shoot(FLaunchLoop& Loop, const TCHAR* Name)
	{
		FScreenshotRequest::RequestScreenshot(FString(TEXT("TalmerDemo_")) + Name, true, false);
		for (int32 Frame = 0; Frame < 4 && FScreenshotRequest::IsScreenshotRequested(); ++Frame)
		{
			Loop.Tick();
		}
		PrintLine(FString::Printf(TEXT("  %s: %s"), Name, *FPaths::ConvertRelativePathToFull(FScreenshotRequest::GetLastScreenshotFilename())));
	}

	bool IsTourRun()
	{
		return FParse::Param(FCommandLine::Get(), TEXT("TalmerTour"));
	}

	// A key press as the player makes it: down and up through the UI, so the menu's input
	// pre-processor sees it first.
	void TapKey(const FKey& Key)
	{
		FSlateApplication& Slate = FSlateApplication::Get();
		Slate.ProcessKeyDownEvent(FKeyEvent(Key, Slate.GetModifierKeys(), 0, false, 0, 0));
		Slate.ProcessKeyUpEvent(FKeyEvent(Key, Slate.GetModifierKeys(), 0, false, 0, 0));
	}

	// The plugin's menu level opens no screen of its own; the game starts its front end there:
	// intro, warning and title as the project configures them, then the main menu.
	bool StartFrontEnd(FLaunchLoop& Loop)
	{
		UTalmerMenuSubsystem* Menu = FirstMenu();
		if (!Menu)
		{
			PrintLine(TEXT("No menu: the Talmer plugin did not start for the first player"));
			return false;
		}
		if (!Menu->IsMenuOpen())
		{
			Menu->ShowStartScreen(ETalmerStartScreen::TitleScreen);
		}
		Loop.Tick();
		const UTalmerScreen* Top = Menu->GetTopScreen();
		PrintLine(FString::Printf(TEXT("Screens on the stack: %d (top: %s)"), Menu->GetScreens().Num(), Top ? *Top->GetClass()->GetName() : TEXT("none")));
		return Top != nullptr;
	}

	// The plugin's menu level opens nothing when the player comes back to it from the pause menu
	// either: each new world that is the project's menu level gets the start screen again (the
	// main menu, once the title was shown). It opens under the loading screen as soon as the
	// level plays, so the loading sees a menu level (no pawn to wait for) and ends at once.
	FDelegateHandle WatchMenuLevel()
	{
		TWeakObjectPtr<UWorld> Seen = FEngineLoop::Get().GetGameInstance() ? FEngineLoop::Get().GetGameInstance()->GetWorld() : nullptr;
		return FTSTicker::GetCoreTicker().AddTicker(TEXT("TalmerDemoMenuLevel"), 0.f, [Seen](float) mutable
													{
			UGameInstance* GameInstance = FEngineLoop::Get().GetGameInstance();
			UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
			const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
			if (!World || World == Seen.Get() || !World->HasBegunPlay() || !Project)
			{
				return true;
			}
			// The player of a level that just began may come a frame later: look again then.
			UTalmerMenuSubsystem* Menu = FirstMenu();
			if (!Menu)
			{
				return true;
			}
			Seen = World;
			if (!Menu->IsMenuOpen() && World->GetOutermost()->GetName() == Project->MainMenuMap.GetLongPackageName())
			{
				Menu->ShowStartScreen(ETalmerStartScreen::TitleScreen);
			}
			return true; });
	}

	// Ticks until the top screen is of Class, at most Seconds; whether it got there.
	bool TickUntilTop(FLaunchLoop& Loop, UTalmerMenuSubsystem& Menu, const TCHAR* ClassName, double Seconds)
	{
		const double End = FPlatformTime::Seconds() + Seconds;
		auto IsThere = [&Menu, ClassName]()
		{
			const UTalmerScreen* Top = Menu.GetTopScreen();
			for (const UClass* Class = Top ? Top->GetClass() : nullptr; Class; Class = Class->GetSuperClass())
			{
				if (Class->GetName() == ClassName)
				{
					return true;
				}
			}
			return false;
		};
		while (!IsThere() && FPlatformTime::Seconds() < End && Loop.Tick())
		{
		}
		return IsThere();
	}

	UTalmerScreen* OpenSettingsTab(UTalmerMenuSubsystem& Menu, const TCHAR* Tab)
	{
		UTalmerSettingsScreen* Screen = Cast<UTalmerSettingsScreen>(Menu.OpenSettings());
		if (Screen)
		{
			Screen->SelectTabById(Tab);
		}
		return Screen;
	}

	// Opens the new-game level behind the loading screen, and keeps the picture the movie player's
	// thread painted while the game thread was held in the blocking map load.
	void TravelWithLoadingScreen(FLaunchLoop& Loop)
	{
		UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(FEngineLoop::Get().GetGameInstance());
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		IGameMoviePlayer* MoviePlayer = GetMoviePlayer();
		if (!Loading || !Project || !MoviePlayer)
		{
			return;
		}
		Loading->OpenLevel(Project->NewGameMap.ToSoftObjectPath().GetLongPackageName(), FString());
		const double End = FPlatformTime::Seconds() + 30.0;
		while (Loading->IsLoading() && FPlatformTime::Seconds() < End && Loop.Tick())
		{
		}
		const FString Filename = FPaths::ScreenShotDir() / TEXT("TalmerDemo_Loading.png");
		if (MoviePlayer->GetNumPaints() > 0 && MoviePlayer->GetLastFrame().SavePng(Filename))
		{
			PrintLine(FString::Printf(TEXT("  Loading: %s"), *FPaths::ConvertRelativePathToFull(Filename)));
		}
		// Photographed: a whole screen's pixels the rest of the tour has no use for.
		MoviePlayer->ReleaseLastFrame();
	}

	// Headless, the demo walks through every screen this build has and photographs each.
	void Tour(FLaunchLoop& Loop)
	{
		UTalmerMenuSubsystem* Menu = FirstMenu();
		if (!Menu)
		{
			return;
		}
		PrintLine(TEXT("Screens:"));
		// The start as a player meets it: the intro's clip, the warning, the title, the main menu.
		TickFor(Loop, 1.8);
		Shoot(Loop, TEXT("Intro"));
		TapKey(EKeys::Escape);
		if (TickUntilTop(Loop, *Menu, TEXT("TalmerWarningScreen"), 1.0))
		{
			TickFor(Loop, 1.0);
			Shoot(Loop, TEXT("Warning"));
			const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
			TickFor(Loop, Project ? Project->WarningMinSeconds : 0.0);
			TapKey(EKeys::Enter);
		}
		if (TickUntilTop(Loop, *Menu, TEXT("TalmerTitleScreen"), 2.0))
		{
			TickFor(Loop, 1.5);
			Shoot(Loop, TEXT("Title"));
			TapKey(EKeys::SpaceBar);
		}
		TickUntilTop(Loop, *Menu, TEXT("TalmerMainMenu"), 2.0);
		TickFor(Loop, 1.5);
		Shoot(Loop, TEXT("MainMenu"));

		struct FStop
		{
			const TCHAR* Name;
			UTalmerScreen* (*Open)(UTalmerMenuSubsystem&);
		};
		const FStop Stops[] = {
			{TEXT("Settings"), [](UTalmerMenuSubsystem& M)
			 { return M.OpenSettings(); }},
			{TEXT("SettingsControls"), [](UTalmerMenuSubsystem& M)
			 { return OpenSettingsTab(M, TEXT("Controls")); }},
			{TEXT("SettingsGame"), [](UTalmerMenuSubsystem& M)
			 { return OpenSettingsTab(M, TEXT("Game")); }},
			{TEXT("Setup"), [](UTalmerMenuSubsystem& M)
			 { return M.OpenFirstLaunchSetup(); }},
			{TEXT("Brightness"), [](UTalmerMenuSubsystem& M)
			 { return M.OpenBrightnessCalibration(); }},
			{TEXT("Profile"), [](UTalmerMenuSubsystem& M)
			 { return M.OpenProfile(); }},
			{TEXT("InputGuide"), [](UTalmerMenuSubsystem& M)
			 { return M.OpenInputGuide(); }},
			{TEXT("News"), [](UTalmerMenuSubsystem& M)
			 { return M.OpenNews(0); }},
			{TEXT("Credits"), [](UTalmerMenuSubsystem& M)
			 { return M.OpenCredits(); }},
			{TEXT("LocalPlay"), [](UTalmerMenuSubsystem& M)
			 { return M.OpenLocalJoin(); }},
		};
		for (const FStop& Stop : Stops)
		{
			if (UTalmerScreen* Screen = Stop.Open(*Menu))
			{
				TickFor(Loop, 1.0);
				Shoot(Loop, Stop.Name);
				Menu->PopScreen(Screen);
				TickFor(Loop, 0.5);
			}
		}
		// A save with the picture of the moment, then the load screen that lists it.
		APlayerController* Player = Menu->GetPlayerController();
		if (UTalmerSaveSubsystem* Saves = Player ? UTalmerSaveSubsystem::Get(Player) : nullptr)
		{
			Menu->CloseAllScreens();
			TickFor(Loop, 0.5);
			Saves->CaptureThumbnail();
			TickFor(Loop, 0.2);
			// The autosave slot, so every run of the tour writes the same one.
			const bool bSaved = Saves->SaveToSlot(Player, TEXT("Autosave"));
			PrintLine(FString::Printf(TEXT("  Save with a %dx%d thumbnail: %s"), Saves->ThumbnailWidth, Saves->ThumbnailHeight, bSaved ? TEXT("written") : TEXT("failed")));
			if (UTalmerScreen* Screen = Menu->OpenSaveScreen(false))
			{
				TickFor(Loop, 1.0);
				Shoot(Loop, TEXT("LoadGame"));
				Menu->PopScreen(Screen);
				TickFor(Loop, 0.5);
			}
			Menu->ShowMainMenu();
			TickFor(Loop, 0.5);
		}
		Menu->ShowConfirm(TalmerText::Get(TEXT("Dialog.QuitTitle")), TalmerText::Get(TEXT("Dialog.UnsavedProgress")), TalmerText::Get(TEXT("Menu.Quit")), true, []() {});
		TickFor(Loop, 1.0);
		Shoot(Loop, TEXT("Dialog"));
		Menu->CloseAllScreens();
		Menu->ShowMainMenu();
		TickFor(Loop, 0.5);

		// The main menu after a switch of language: every text of it comes from the text table.
		// Only for the picture; the player's language is left as it was.
		const FString Culture = UKismetInternationalizationLibrary::GetCurrentCulture();
		UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("de"), false);
		TickFor(Loop, 0.5);
		Shoot(Loop, TEXT("MainMenuGerman"));
		UKismetInternationalizationLibrary::SetCurrentCulture(Culture, false);
		TickFor(Loop, 0.5);

		TravelWithLoadingScreen(Loop);

		// In play: the pause menu, and from there back to the main menu of the menu level.
		TickFor(Loop, 1.0);
		if (UTalmerEntryMenu* Pause = Cast<UTalmerEntryMenu>(Menu->OpenPauseMenu()))
		{
			TickFor(Loop, 1.0);
			Shoot(Loop, TEXT("Pause"));
			Pause->RunAction(ETalmerEntryAction::MainMenu);
			TickFor(Loop, 0.5);
			if (UTalmerDialog* Dialog = Cast<UTalmerDialog>(Menu->GetTopScreen()))
			{
				Dialog->Finish(TEXT("Confirm"));
			}
			UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(FEngineLoop::Get().GetGameInstance());
			const double End = FPlatformTime::Seconds() + 30.0;
			while (Loading && Loading->IsLoading() && FPlatformTime::Seconds() < End && Loop.Tick())
			{
			}
			// Nobody photographs this load's screen: its last frame would only sit beside the menu's.
			if (IGameMoviePlayer* MoviePlayer = GetMoviePlayer())
			{
				MoviePlayer->ReleaseLastFrame();
			}
			// The picture waits for the main menu to finish opening.
			TickFor(Loop, 3.0);
			const UTalmerScreen* Top = Menu->GetTopScreen();
			PrintLine(FString::Printf(TEXT("  Back in the menu level: %s"), Top ? *Top->GetClass()->GetName() : TEXT("no screen")));
			Shoot(Loop, TEXT("BackToMainMenu"));
		}
	}

	// -ReturnTrip=pause or -ReturnTrip=lobby: the player goes back to the main menu from the pause
	// menu of a game, or as the host leaving a lobby, and the run reports how long in game time
	// the main menu took to come up after the choice. Whether it came up is the exit code.
	int32 ReturnTrip(FLaunchLoop& Loop, const FString& Kind)
	{
		UTalmerMenuSubsystem* Menu = FirstMenu();
		UGameInstance* GameInstance = FEngineLoop::Get().GetGameInstance();
		UTalmerLoadingSubsystem* Loading = GameInstance ? UTalmerLoadingSubsystem::Get(GameInstance) : nullptr;
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		if (!Menu || !Loading || !Project)
		{
			PrintLine(TEXT("Return trip: no menu or loading for the first player"));
			return 1;
		}
		// Frame times summed as the game counts them: also while paused and while a level loads.
		double GameSeconds = 0.0;
		const FDelegateHandle Clock = FTSTicker::GetCoreTicker().AddTicker(TEXT("TalmerDemoReturnClock"), 0.f, [&GameSeconds](float DeltaTime)
																		   {
			GameSeconds += DeltaTime;
			return true; });
		auto TickUntil = [&Loop, &GameSeconds](double Seconds, TFunctionRef<bool()> Done)
		{
			const double End = GameSeconds + Seconds;
			while (!Done() && GameSeconds < End && Loop.Tick())
			{
			}
			return Done();
		};
		auto IsUp = [Menu, Loading]
		{
			const UTalmerScreen* Top = Menu->GetTopScreen();
			return !Loading->IsLoading() && Top && Top->IsA<UTalmerMainMenu>();
		};
		auto Confirm = [&]()
		{
			TickUntil(2.0, [Menu]
					  { return Cast<UTalmerDialog>(Menu->GetTopScreen()) != nullptr; });
			UTalmerDialog* Dialog = Cast<UTalmerDialog>(Menu->GetTopScreen());
			if (Dialog)
			{
				Dialog->Finish(TEXT("Confirm"));
			}
			return Dialog != nullptr;
		};
		const FString MenuMap = Project->MainMenuMap.GetLongPackageName();
		auto IsPlaying = [GameInstance, Loading](const FString& Map)
		{
			const UWorld* World = GameInstance->GetWorld();
			return !Loading->IsLoading() && World && World->HasBegunPlay() && World->GetOutermost()->GetName() == Map;
		};

		// The title first, as a player starts, so the way back leads to the main menu.
		if (TickUntil(5.0, [Menu]
					  { return Cast<UTalmerTitleScreen>(Menu->GetTopScreen()) != nullptr; }))
		{
			// The title takes keys once it has come in.
			TickUntil(1.5, []
					  { return false; });
			TapKey(EKeys::SpaceBar);
		}
		bool bChose = false;
		if (TickUntil(5.0, IsUp))
		{
			if (Kind == TEXT("pause"))
			{
				const FString GameMap = Project->NewGameMap.GetLongPackageName();
				if (UTalmerEntryMenu* MainMenu = Cast<UTalmerEntryMenu>(Menu->GetTopScreen()))
				{
					MainMenu->RunAction(ETalmerEntryAction::NewGame);
				}
				// With a save on disk the new game asks first.
				TickUntil(0.5, []
						  { return false; });
				if (UTalmerDialog* Ask = Cast<UTalmerDialog>(Menu->GetTopScreen()))
				{
					Ask->Finish(TEXT("Confirm"));
				}
				TickUntil(30.0, [&]
						  { return IsPlaying(GameMap); });
				UTalmerEntryMenu* Pause = IsPlaying(GameMap) ? Cast<UTalmerEntryMenu>(Menu->OpenPauseMenu()) : nullptr;
				if (Pause)
				{
					TickUntil(0.5, []
							  { return false; });
					Pause->RunAction(ETalmerEntryAction::MainMenu);
					bChose = Confirm();
				}
			}
			else if (Kind == TEXT("lobby"))
			{
				UTalmerSessionSubsystem* Sessions = GameInstance->GetSubsystem<UTalmerSessionSubsystem>();
				const FString LobbyMap = Project->LobbyMap.GetLongPackageName();
				if (Sessions)
				{
					FTalmerSessionSettings Settings;
					Settings.ServerName = TEXT("Return Trip");
					Settings.MaxPlayers = 2;
					Sessions->CreateGameSession(Settings, true, [](ETalmerSessionFailure) {});
				}
				UTalmerLobbyScreen* Lobby = nullptr;
				TickUntil(30.0, [&]
						  {
					Lobby = Cast<UTalmerLobbyScreen>(Menu->GetTopScreen());
					return IsPlaying(LobbyMap) && Lobby != nullptr; });
				if (Lobby && IsPlaying(LobbyMap))
				{
					TickUntil(0.5, []
							  { return false; });
					Lobby->Leave();
					bChose = Confirm();
				}
			}
		}
		if (!bChose)
		{
			FTSTicker::GetCoreTicker().RemoveTicker(Clock);
			const UTalmerScreen* Top = Menu->GetTopScreen();
			PrintLine(FString::Printf(TEXT("Return trip %s: the way back to the main menu was not reached (top screen %s, %.2f s of game time)"), *Kind,
									  Top ? *Top->GetClass()->GetName() : TEXT("none"), GameSeconds));
			return 1;
		}
		const double Chosen = GameSeconds;
		const UWorld* Left = GameInstance->GetWorld();
		PrintLine(FString::Printf(TEXT("Return trip %s: chose the main menu on %s (net mode %d) at %.3f s of game time"), *Kind, Left ? *Left->GetMapName() : TEXT("no map"),
								  Left ? (int32)Left->GetNetMode() : -1, Chosen));
		const bool bUp = TickUntil(30.0, [&]
								   { return IsUp() && IsPlaying(MenuMap); });
		FTSTicker::GetCoreTicker().RemoveTicker(Clock);
		if (!bUp)
		{
			PrintLine(FString::Printf(TEXT("Return trip %s: no main menu %.3f s after the choice"), *Kind, GameSeconds - Chosen));
			return 1;
		}
		PrintLine(FString::Printf(TEXT("Return trip %s: main menu up %.3f s of game time after the choice"), *Kind, GameSeconds - Chosen));
		return 0;
	}

	// Boots the engine into the default map with a window when there is a display (headless
	// otherwise), runs it until the player quits or the run's time is up, and reports what is
	// there.
	int32 RunEngine(FLaunchLoop& Loop)
	{
		if (!Loop.Init())
		{
			PrintLine(TEXT("The engine did not start"));
			return 1;
		}
		UGameInstance* GameInstance = FEngineLoop::Get().GetGameInstance();
		UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
		if (World == nullptr)
		{
			PrintLine(FString::Printf(TEXT("No world: GameDefaultMap %s did not load"), *UEngine::GetGameDefaultMap()));
			return 1;
		}
		// Headless, the tour's ticks count toward the run's bound; the loop then only runs on
		// until the bound when the tour was shorter.
		const double RunSeconds = Loop.GetParams().MaxSeconds > 0.0 ? Loop.GetParams().MaxSeconds : Loop.GetParams().HeadlessSeconds;
		PrintLine(Loop.IsWindowed() ? FString(TEXT("Running in a window (close it to quit)"))
									: FString::Printf(TEXT("Running headless: a tour of the screens, at least %.1f s of game time in all"), RunSeconds));
		const double Start = FPlatformTime::Seconds();
		const uint64 FirstFrame = GFrameCounter;
		if (!StartFrontEnd(Loop))
		{
			return 1;
		}
		// -StillMenuCamera: the menu level's camera rests at its home viewpoint, so a run can tell what
		// the front end costs when nothing on screen moves from what drawing the drifting level costs.
		if (FParse::Param(FCommandLine::Get(), TEXT("StillMenuCamera")))
		{
			for (TActorIterator<ATalmerMenuCamera> It(World); It; ++It)
			{
				It->DriftPeriod = 0.f;
			}
		}
		const FDelegateHandle MenuLevelWatch = WatchMenuLevel();
		FString Trip;
		if (FParse::Value(FCommandLine::Get(), TEXT("ReturnTrip="), Trip))
		{
			const int32 TripResult = ReturnTrip(Loop, Trip);
			FTSTicker::GetCoreTicker().RemoveTicker(MenuLevelWatch);
			return TripResult;
		}
		if (!Loop.IsWindowed() && !IsTourRun())
		{
			Tour(Loop);
		}
		const int32 ExitCode = Loop.Run();
		FTSTicker::GetCoreTicker().RemoveTicker(MenuLevelWatch);
		World = GameInstance->GetWorld();
		PrintLine(FString::Printf(TEXT("Ran %llu frames in %.2f s (game time %.2f s)"), (unsigned long long)(GFrameCounter - FirstFrame), FPlatformTime::Seconds() - Start, World ? World->GetTimeSeconds() : 0.f));
		if (World)
		{
			PrintWorld(World);
			PrintPlayers(GameInstance, World);
		}
		if (!Loop.GetScreenshotFilename().IsEmpty())
		{
			PrintLine(FString::Printf(TEXT("Screenshot of the first seconds: %s"), *FPaths::ConvertRelativePathToFull(Loop.GetScreenshotFilename())));
		}
		return World ? ExitCode : 1;
	}
}

namespace
{
	// Real seconds a server or client run may take at most (-Seconds=N).
	double NetRunSeconds()
	{
		double Seconds = 30.0;
		FParse::Value(FCommandLine::Get(), TEXT("Seconds="), Seconds);
		return FMath::Clamp(Seconds, 1.0, 600.0);
	}

	// Serves until its time is up, or until every player that joined has left again.
	int32 RunServer(FLaunchLoop& Loop)
	{
		if (!Loop.Init())
		{
			PrintLine(TEXT("The engine did not start"));
			return 1;
		}
		UGameInstance* GameInstance = FEngineLoop::Get().GetGameInstance();
		UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
		if (World == nullptr || World->GetNetDriver() == nullptr)
		{
			PrintLine(TEXT("The server could not listen"));
			return 1;
		}
		int32 Joined = 0;
		int32 Playing = 0;
		FGameModeEvents::GameModePostLoginEvent.AddLambda([&](AGameModeBase*, APlayerController* Controller)
														  {
				++Joined;
				++Playing;
				PrintLine(FString::Printf(TEXT("Player joined: %s"), Controller && Controller->PlayerState ? *Controller->PlayerState->GetPlayerName() : TEXT("?"))); });
		FGameModeEvents::GameModeLogoutEvent.AddLambda([&](AGameModeBase*, AController* Controller)
													   {
				--Playing;
				PrintLine(FString::Printf(TEXT("Player left: %s"), Controller && Controller->PlayerState ? *Controller->PlayerState->GetPlayerName() : TEXT("?"))); });
		PrintLine(FString::Printf(TEXT("Server listening on port %d (map %s, net mode %d)"), World->URL.Port, *World->GetMapName(), (int32)World->GetNetMode()));
		const double End = FPlatformTime::Seconds() + NetRunSeconds();
		while (FPlatformTime::Seconds() < End && !(Joined > 0 && Playing <= 0) && Loop.Tick())
		{
			// Nobody watches a dedicated server's frames; it leaves the processor to its clients.
			FPlatformProcess::Sleep(0.002f);
		}
		PrintLine(FString::Printf(TEXT("Server done: %d player(s) joined"), Joined));
		return 0;
	}

	// Joins the server at Address as Name; succeeds once it plays there.
	int32 RunClient(FLaunchLoop& Loop, const FString& Address, const FString& Name)
	{
		if (!Loop.Init())
		{
			PrintLine(TEXT("The engine did not start"));
			return 1;
		}
		UGameInstance* GameInstance = FEngineLoop::Get().GetGameInstance();
		if (GameInstance == nullptr || GameInstance->GetWorld() == nullptr)
		{
			PrintLine(TEXT("No world to leave from"));
			return 1;
		}
		bool bFailed = false;
		GEngine->OnNetworkFailure().AddLambda([&bFailed](UWorld*, UNetDriver*, ENetworkFailure::Type Type, const FString& Error)
											  {
				bFailed = true;
				PrintLine(FString::Printf(TEXT("Network failure %s: %s"), ENetworkFailure::ToString(Type), *Error)); });
		GEngine->SetClientTravel(GameInstance->GetWorld(), *FString::Printf(TEXT("%s?Name=%s"), *Address, *Name), TRAVEL_Absolute);
		const double End = FPlatformTime::Seconds() + NetRunSeconds();
		auto HasJoined = [GameInstance]
		{
			UWorld* World = GameInstance->GetWorld();
			return World && World->GetNetMode() == NM_Client && GameInstance->GetFirstLocalPlayerController(World) != nullptr;
		};
		while (FPlatformTime::Seconds() < End && !bFailed && !HasJoined() && Loop.Tick())
		{
			FPlatformProcess::Sleep(0.002f);
		}
		if (!HasJoined())
		{
			PrintLine(FString::Printf(TEXT("Did not join the server at %s"), *Address));
			return 1;
		}
		PrintLine(FString::Printf(TEXT("Joined the server at %s: map %s"), *Address, *GameInstance->GetWorld()->GetMapName()));
		for (int32 Frame = 0; Frame < 30 && Loop.Tick(); ++Frame)
		{
		}
		return 0;
	}
}

int main(int ArgC, char** ArgV)
{
	FCommandLine::Set(*FCommandLine::BuildFromArgV(nullptr, ArgC, ArgV, nullptr));

	FLaunchParams Params;
	Params.ProjectDir = FString(TALMER_PROJECT_DIR);
	Params.ProjectName = TEXT("TalmerDemo");
	Params.WindowTitle = TEXT("Talmer Demo");
	Params.GameModules.Add(FName(TEXT("Talmer")));
	Params.GameModules.Add(FName(TEXT("TalmerDemo")));
	Params.HeadlessScreenshotName = TEXT("TalmerDemo");
	Params.Engine.NumLocalPlayers = 1;
	const bool bServer = FParse::Param(FCommandLine::Get(), TEXT("server"));
	FString ConnectAddress;
	FParse::Value(FCommandLine::Get(), TEXT("connect="), ConnectAddress);
	const FString LobbyRole = TalmerDemoLobbyScript::GetRole();
	FString HostJoinRole;
	const bool bHostJoin = TalmerDemoHostJoin::GetRole(HostJoinRole);
	if (bServer || !ConnectAddress.IsEmpty() || !LobbyRole.IsEmpty() || bHostJoin)
	{
		Params.Mode = ELaunchMode::Headless;
		Params.bRealClock = true;
		Params.HeadlessScreenshotName.Empty();
	}
	// The tour ends the game itself, after its last step or its own time limit.
	if (!bServer && ConnectAddress.IsEmpty() && FParse::Param(FCommandLine::Get(), TEXT("TalmerTour")))
	{
		Params.MaxSeconds = 660.0;
		Params.HeadlessScreenshotName.Empty();
	}
	if (bServer)
	{
		FString ServerMap = TEXT("/Talmer/Examples/Maps/Talmer_Lobby");
		FParse::Value(FCommandLine::Get(), TEXT("ServerMap="), ServerMap);
		int32 Port = FURL::DefaultPort;
		FParse::Value(FCommandLine::Get(), TEXT("Port="), Port);
		Params.Engine.bDedicatedServer = true;
		Params.Engine.NumLocalPlayers = 0;
		Params.Engine.Map = ServerMap;
		Params.Engine.MapOptions = FString::Printf(TEXT("?listen?Port=%d"), Port);
	}

	FLaunchLoop Loop;
	if (!Loop.PreInit(Params))
	{
		PrintLine(TEXT("The project's config could not be read"));
		return 1;
	}
	PrintLine(FString::Printf(TEXT("Module started: %s"), FModuleManager::Get().IsModuleLoaded(FName(TEXT("TalmerDemo"))) ? TEXT("TalmerDemo") : TEXT("(none)")));

	PrintLine(FString::Printf(TEXT("Project: %s"), *FPaths::ProjectDir()));
	PrintLine(TEXT("Config read:"));
	for (const FString* Filename : {&GEngineIni, &GGameIni, &GInputIni, &GGameUserSettingsIni})
	{
		PrintBranch(*Filename);
	}

	FString ClientName = TEXT("DemoClient");
	FParse::Value(FCommandLine::Get(), TEXT("PlayerName="), ClientName);
	const int32 ExitCode = bHostJoin              ? TalmerDemoHostJoin::Run(Loop, HostJoinRole)
						   : !LobbyRole.IsEmpty() ? TalmerDemoLobbyScript::Run(Loop, LobbyRole)
						   : bServer              ? RunServer(Loop)
												  : (!ConnectAddress.IsEmpty() ? RunClient(Loop, ConnectAddress, ClientName) : RunEngine(Loop));
	Loop.Exit();
	return ExitCode;
}
