#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Online/TalmerSessionTypes.h"

#include "TalmerSessionLibrary.generated.h"

// Online sessions as visual scripts reach them: the fields of found games, the browser's filter
// and order, default host settings, the multiplayer screens and leaving for the main menu. Holds
// no state; a missing link (world, player, subsystem) makes a function do nothing.
UCLASS()
class TALMER_API UTalmerSessionLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintPure)
	static TArray<FTalmerSessionResult> FilterSessions(const TArray<FTalmerSessionResult>& Sessions, const FTalmerSessionFilter& Filter);
	UFUNCTION(BlueprintPure)
	static TArray<FTalmerSessionResult> SortSessions(const TArray<FTalmerSessionResult>& Sessions, ETalmerSessionSort By, bool bDescending);

	UFUNCTION(BlueprintPure)
	static FString GetSessionCustomSetting(const FTalmerSessionResult& Session, FName Key, const FString& Default);
	UFUNCTION(BlueprintPure)
	static FText GetSessionMapName(const FTalmerSessionResult& Session) { return Session.MapName; }
	UFUNCTION(BlueprintPure)
	static FText GetSessionModeName(const FTalmerSessionResult& Session) { return Session.ModeName; }
	UFUNCTION(BlueprintPure)
	static int32 GetSessionPing(const FTalmerSessionResult& Session) { return Session.PingMs; }
	UFUNCTION(BlueprintPure)
	static void GetSessionPlayers(const FTalmerSessionResult& Session, int32& Players, int32& MaxPlayers);
	UFUNCTION(BlueprintPure)
	static FString GetSessionServerName(const FTalmerSessionResult& Session) { return Session.ServerName; }
	UFUNCTION(BlueprintPure)
	static bool IsSessionCompatible(const FTalmerSessionResult& Session) { return Session.bCompatible; }
	UFUNCTION(BlueprintPure)
	static bool IsSessionDedicated(const FTalmerSessionResult& Session) { return Session.bDedicated; }
	// A game without a player limit is never full.
	UFUNCTION(BlueprintPure)
	static bool IsSessionFull(const FTalmerSessionResult& Session) { return Session.MaxPlayers >= 1 && Session.Players >= Session.MaxPlayers; }
	UFUNCTION(BlueprintPure)
	static bool IsSessionInLobby(const FTalmerSessionResult& Session) { return Session.bInLobby; }
	UFUNCTION(BlueprintPure)
	static bool IsSessionLAN(const FTalmerSessionResult& Session) { return Session.bLAN; }
	UFUNCTION(BlueprintPure)
	static bool IsSessionPasswordProtected(const FTalmerSessionResult& Session) { return Session.bPasswordProtected; }

	// What the host form starts with: the project's player count, LAN when the service or the
	// project's default says so, the player's name.
	UFUNCTION(BlueprintPure, meta = (WorldContext = "WorldContext"))
	static FTalmerSessionSettings MakeDefaultSessionSettings(const UObject* WorldContext);

	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenHostGame(const UObject* WorldContext);
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenServerBrowser(const UObject* WorldContext);
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void OpenLobbyScreen(const UObject* WorldContext);
	// Leaves without waiting for the service, closes every screen and opens the main-menu map.
	UFUNCTION(BlueprintCallable, meta = (WorldContext = "WorldContext"))
	static void LeaveToMainMenu(const UObject* WorldContext);
};
