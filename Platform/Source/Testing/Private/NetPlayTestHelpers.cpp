/*
 * Runs further game instances beside the server in one process, so that tests can play clients
 * over loopback. AddMaps puts the map files and the default map into the boot options,
 * CreateGameInstance builds an instance with one local player, Join sends it to a port, and
 * TickUntil advances the engine until a condition holds. Where gtest is available, AddClient of
 * the fixture base chains these steps.
 */
#include "NetPlayTestHelpers.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "UObject/UObjectGlobals.h"

const TCHAR* FNetPlayTestHelpers::MenuMap = TEXT("/Game/Maps/NetMenu");
const TCHAR* FNetPlayTestHelpers::LobbyMap = TEXT("/Game/Maps/NetLobby");
const TCHAR* FNetPlayTestHelpers::ArenaMap = TEXT("/Game/Maps/NetArena");

void FNetPlayTestHelpers::AddMaps(FTestEngineOptions& InOutOptions, const FString& GameModeClass, const FString& ExtraText)
{
	// The formatted part ends with a newline, so ExtraText can add keys to the GameMode section or
	// open a section of its own.
	const FString MapText = FString::Printf(TEXT("[GameMode]\nClass=%s\nDefaultPawnClass=None\n"), *GameModeClass) + ExtraText;
	InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/NetMenu.umap"), MapText);
	InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/NetLobby.umap"), MapText);
	InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/NetArena.umap"), MapText);
	FString& EngineIni = InOutOptions.ProjectIni.FindOrAdd(TEXT("Engine"));
	// Appended, so engine settings already in the options stay; the leading newline puts the
	// section header on its own line.
	EngineIni += FString::Printf(TEXT("\n[/Script/EngineSettings.GameMapsSettings]\nGameDefaultMap=%s\n"), MenuMap);
}

UGameInstance* FNetPlayTestHelpers::CreateGameInstance(const FString& Map, const FString& Nickname, UClass* GameInstanceClass)
{
	if (GEngine == nullptr)
	{
		return nullptr;
	}
	UClass* Class = GameInstanceClass ? GameInstanceClass : UGameInstance::StaticClass();
	UGameInstance* Game = NewObject<UGameInstance>(GEngine, Class);
	Game->InitializeStandalone();
	FString Error;
	ULocalPlayer* Player = Game->CreateLocalPlayer(0, Error, false);
	if (Player && !Nickname.IsEmpty())
	{
		Player->SetNickname(Nickname);
	}
	// An empty Map skips the load, and the instance is returned with the world state
	// InitializeStandalone left it in.
	if (!Map.IsEmpty() && !GEngine->LoadMap(*Game->GetWorldContext(), FURL(Map), Error))
	{
		return nullptr;
	}
	return Game;
}

void FNetPlayTestHelpers::Join(UGameInstance* Game, int32 Port, const FString& Options)
{
	if (Game && GEngine && Game->GetWorld())
	{
		GEngine->SetClientTravel(Game->GetWorld(), *FString::Printf(TEXT("127.0.0.1:%d%s"), Port, *Options), TRAVEL_Absolute);
	}
}

bool FNetPlayTestHelpers::TickUntil(TFunctionRef<bool()> Condition, int32 MaxFrames)
{
	for (int32 Frame = 0; Frame < MaxFrames; ++Frame)
	{
		if (Condition())
		{
			return true;
		}
		FGameTestEngine::Get().TickFrames(1);
	}
	// The condition is tested before each tick and once after the last: MaxFrames 3 means at most
	// three ticks and four tests, and 0 means one test without a tick.
	return Condition();
}

UWorld* FNetPlayTestHelpers::GetWorld(const UGameInstance* Game)
{
	return Game ? Game->GetWorld() : nullptr;
}

APlayerController* FNetPlayTestHelpers::GetPlayerController(const UGameInstance* Game)
{
	ULocalPlayer* Player = Game ? Game->GetFirstGamePlayer() : nullptr;
	return Player ? Player->GetPlayerController(Game->GetWorld()) : nullptr;
}

bool FNetPlayTestHelpers::HasJoined(const UGameInstance* Game)
{
	const UWorld* World = GetWorld(Game);
	// A controller alone proves nothing, since a menu world can have one too; the client net mode
	// tells the joined world apart.
	return World && World->GetNetMode() == NM_Client && GetPlayerController(Game) != nullptr;
}

#if __has_include(<gtest/gtest.h>)
int32 FTalmerNetPlayTestBase::ServerPort() const
{
	return ServerWorld() ? ServerWorld()->URL.Port : 0;
}

UGameInstance* FTalmerNetPlayTestBase::AddClient(const FString& Options, int32 MaxFrames)
{
	UGameInstance* Game = FNetPlayTestHelpers::CreateGameInstance(FNetPlayTestHelpers::MenuMap);
	EXPECT_NE(Game, nullptr);
	// EXPECT_NE records the failure but lets the function go on, so null needs its own return.
	if (Game == nullptr)
	{
		return nullptr;
	}
	FNetPlayTestHelpers::Join(Game, ServerPort(), Options);
	const bool bJoined = TickUntil([Game]
								   { return FNetPlayTestHelpers::HasJoined(Game); },
								   MaxFrames);
	EXPECT_TRUE(bJoined) << "the client did not join within " << MaxFrames << " frames";
	return bJoined ? Game : nullptr;
}

TArray<APlayerController*> FTalmerNetPlayTestBase::RemoteControllers() const
{
	TArray<APlayerController*> Result;
	if (UWorld* World = ServerWorld())
	{
		for (APlayerController* Controller : World->GetPlayerControllers())
		{
			// Leaves out the server's own local players and controllers already on their way to
			// destruction.
			if (Controller && !Controller->IsLocalController() && !Controller->IsActorBeingDestroyed())
			{
				Result.Add(Controller);
			}
		}
	}
	return Result;
}
#endif
