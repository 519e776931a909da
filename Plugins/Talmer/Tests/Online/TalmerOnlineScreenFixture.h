/*
 * Points the project at the scripted online service, fixes the settings the multiplayer screens
 * read, and crafts the games those screens find. SetUp runs the base set-up first, then writes the
 * settings, looks up the menu and starts listening for UI sounds. A test hands games to
 * Service().ScriptedResults, chooses with Answer how a service call ends, opens a screen through
 * Menu, and reads back the call log, the widget text or Sounds. Craft turns an FAdvert into a
 * search result with the TLR_ keys a hosted game advertises, so tests describe a game by its
 * numbers alone.
 */
#pragma once

#include "Components/TextBlock.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenu.h"
#include "Online/TalmerSessionSubsystem.h"
#include "OnlineSubsystemTest.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

// A player on the gameplay map whose game reaches the scripted online service, named Nomad by the
// command line, with two maps and two modes, pooled screens and every UI sound it hears written
// down. The multiplayer screens' tests share it.
class FTalmerOnlineScreenTest : public FTalmerUITestBase
{
protected:
	static constexpr const TCHAR* BuildKey = TEXT("Build-7");

	void ConfigureOptions(FTestEngineOptions& Options) override { Options.CommandLine = TEXT("-TalmerPlayerName=Nomad"); }
	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal assertion in the base SetUp returns from that function alone, so without this
		// check the lines below would run without a working game.
		if (HasFatalFailure())
		{
			return;
		}
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		// This is the class default object, shared by the whole process, so the settings the tests
		// lean on are written out here and not assumed.
		Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->OnlineSubsystem = FOnlineSubsystemTest::ServiceName;
		Project->SessionBuildKey = BuildKey;
		Project->LobbyMap.Reset();
		// The order matters: adverts name a map or mode by its index, so map 1 is Quarry and mode
		// 0 is Duel.
		Project->Maps = {MapNamed(TEXT("Harbor")), MapNamed(TEXT("Quarry"))};
		Project->Modes = {ModeNamed(TEXT("Duel")), ModeNamed(TEXT("Siege"))};
		Project->MaxPlayers = 6;
		Project->MaxPlayersLimit = 16;
		Project->bOfferNetworkChoice = true;
		Project->bEnableQuickMatch = true;
		Project->bEnableHosting = true;
		Project->DefaultNetwork = ETalmerNetworkFilter::LAN;
		Project->bPoolScreens = true;
		Menu = TalmerMenu::GetForPlayerController(GetPlayerController());
		ASSERT_NE(Menu, nullptr);
		ASSERT_NE(Sessions(), nullptr);
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Back, TalmerTestSounds::MakeSound(TEXT("BackWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Error, TalmerTestSounds::MakeSound(TEXT("ErrorWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Notification, TalmerTestSounds::MakeSound(TEXT("NotificationWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Sound, USoundBase*)
											  { Sounds.Add(Sound); });
	}

	UTalmerSessionSubsystem* Sessions() const { return UTalmerSessionSubsystem::Get(GetWorld()); }
	FOnlineSessionTest& Service() const { return FOnlineSubsystemTest::Get()->GetTestSession(); }
	void Answer(const TCHAR* Function, EOnlineTestTiming Timing, bool bSuccess = true)
	{
		Service().SetAnswer(FName(Function), {Timing, bSuccess});
	}
	int32 Calls(const TCHAR* Function) const
	{
		// The opening bracket is part of the prefix, so a function whose name merely starts the
		// same is not counted: "JoinSession" matches "JoinSession(GameSession)" but no longer
		// function name.
		return Service().GetCallLog().FilterByPredicate([Function](const FString& Call)
														{ return Call.StartsWith(FString(Function) + TEXT("(")); })
			.Num();
	}

	static FTalmerMapOption MapNamed(const TCHAR* Name)
	{
		FTalmerMapOption Map;
		Map.DisplayName = FText::FromString(Name);
		// Harbor becomes /Game/Maps/Harbor.Harbor, package then asset. The pointer is soft, so
		// making the option loads nothing and the map need not exist.
		Map.Map = TSoftObjectPtr<UWorld>(FSoftObjectPath(FString::Printf(TEXT("/Game/Maps/%s.%s"), Name, Name)));
		return Map;
	}

	static FTalmerModeOption ModeNamed(const TCHAR* Name)
	{
		FTalmerModeOption Mode;
		Mode.DisplayName = FText::FromString(Name);
		Mode.Id = FName(Name);
		return Mode;
	}

	// A missing text block gives a readable mismatch in the test's output where a null access
	// would end the run.
	static FString TextOf(const UTextBlock* Text) { return Text ? Text->GetText().ToString() : FString(TEXT("<missing>")); }

	// A game as another machine advertises it.
	struct FAdvert
	{
		// Craft is called with braces that fill these fields by position, so a new field belongs
		// at the end, with a default, or the existing adverts shift.
		const TCHAR* Name;
		int32 Players;
		int32 MaxPlayers;
		int32 Ping;
		int32 Map = 0;
		int32 Mode = 0;
		bool bMatch = false;
		const TCHAR* Password = TEXT("");
		const TCHAR* Build = BuildKey;
	};

	static FOnlineSessionSearchResult Craft(const FAdvert& Advert)
	{
		FOnlineSessionSearchResult Result;
		Result.Session.OwningUserId = MakeShared<FUniqueNetId>(Advert.Name);
		Result.Session.OwningUserName = Advert.Name;
		Result.Session.SessionInfo = MakeShared<FCraftedInfo>();
		Result.Session.SessionSettings.NumPublicConnections = Advert.MaxPlayers;
		// The service's results carry free places, not players: Cedar with 3 of 6 has 3 open,
		// Birch with 8 of 8 has 0 and counts as full.
		Result.Session.NumOpenPublicConnections = Advert.MaxPlayers - Advert.Players;
		Result.Session.SessionSettings.bIsLANMatch = true;
		Result.PingInMs = Advert.Ping;
		FOnlineSessionSettings& Settings = Result.Session.SessionSettings;
		// Settings is a reference into Result, so what Put writes is part of the result returned
		// below.
		const auto Put = [&Settings](const TCHAR* Key, const FString& Value)
		{ Settings.Set(FName(Key), Value, EOnlineDataAdvertisementType::ViaOnlineServiceAndPing); };
		Put(TEXT("TLR_NAME"), Advert.Name);
		Put(TEXT("TLR_BUILD"), Advert.Build);
		Put(TEXT("TLR_MAP"), FString::FromInt(Advert.Map));
		Put(TEXT("TLR_MODE"), FString::FromInt(Advert.Mode));
		Put(TEXT("TLR_PLAYERS"), FString::FromInt(Advert.Players));
		Put(TEXT("TLR_STATE"), Advert.bMatch ? TEXT("match") : TEXT("lobby"));
		if (*Advert.Password)
		{
			// The advertised salt is the one the hash is made with, through the subsystem's own
			// HashPassword, so the two keys have to change together.
			const FString Salt = TEXT("0123456789AB");
			Put(TEXT("TLR_PWSALT"), Salt);
			Put(TEXT("TLR_PWHASH"), UTalmerSessionSubsystem::HashPassword(Salt, Advert.Password));
		}
		return Result;
	}

	// Five games: four of this build (one full and playing, one locked with "owl"), one of another.
	static TArray<FOnlineSessionSearchResult> FiveGames()
	{
		// Player counts all differ, so sorting by them has no ties. With full games hidden and
		// other builds shown, Birch drops out and four rows remain, by falling players: Elm 5,
		// Cedar 3, Anvil 2, Dune 1.
		return {
			Craft({TEXT("Anvil"), 2, 8, 40, 0, 0}),
			Craft({TEXT("Birch"), 8, 8, 20, 1, 1, true}),
			Craft({TEXT("Cedar"), 3, 6, 20, 1, 0, false, TEXT("owl")}),
			Craft({TEXT("Dune"), 1, 4, 10, 0, 0, false, TEXT("owl"), TEXT("Build-6")}),
			Craft({TEXT("Elm"), 5, 10, 80, 0, 1}),
		};
	}

	UTalmerProjectSettings* Project = nullptr;
	UTalmerMenuSubsystem* Menu = nullptr;
	TArray<ETalmerUISound> Sounds;

private:
	// Crafted games share one session id text, so tests tell them apart by name or owner, which
	// Craft takes from the advert. The id is a member because GetSessionId hands out a reference,
	// valid as long as this object lives.
	class FCraftedInfo : public FOnlineSessionInfo
	{
	public:
		bool IsValid() const override { return true; }
		FString ToString() const override { return TEXT("crafted"); }
		const FUniqueNetId& GetSessionId() const override { return Id; }

	private:
		FUniqueNetId Id{TEXT("crafted")};
	};
};
