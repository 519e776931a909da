#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Templates/SubclassOf.h"
#include "UObject/SoftObjectPtr.h"

#include "GameplayStatics.generated.h"

class AActor;
class AGameModeBase;
class AGameStateBase;
class APawn;
class APlayerController;
class APlayerState;
class UGameInstance;
class UWorld;
class UAudioComponent;
class USaveGame;
class USoundBase;
class USoundClass;
class USoundConcurrency;
class USoundMix;
struct FDateTime;

// SlotName, UserIndex, bSuccess
DECLARE_DELEGATE_ThreeParams(FAsyncSaveGameToSlotDelegate, const FString&, const int32, bool);

// Game functions for any code with a world context object (an actor, component, widget, player,
// subsystem...). Every function copes with a null or world-less context: nothing happens and
// null, false or empty comes back.
UCLASS()
class ENGINE_API UGameplayStatics : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// Game framework
	static UGameInstance* GetGameInstance(const UObject* WorldContextObject);
	// The PlayerIndex-th player controller of the world (local players first, in their order).
	static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
	// The controller of the local player with that controller id.
	static APlayerController* GetPlayerControllerFromID(const UObject* WorldContextObject, int32 ControllerID);
	static int32 GetPlayerControllerID(APlayerController* Player);
	static APawn* GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex);
	static APlayerState* GetPlayerState(const UObject* WorldContextObject, int32 PlayerStateIndex);
	static AGameModeBase* GetGameMode(const UObject* WorldContextObject);
	static AGameStateBase* GetGameState(const UObject* WorldContextObject);
	static int32 GetNumPlayerStates(const UObject* WorldContextObject);
	static int32 GetNumPlayerControllers(const UObject* WorldContextObject);
	static int32 GetNumLocalPlayerControllers(const UObject* WorldContextObject);
	// A new local player (ControllerId -1: the lowest free one); null when it cannot join.
	static APlayerController* CreatePlayer(const UObject* WorldContextObject, int32 ControllerId = -1, bool bSpawnPlayerController = true);
	static void RemovePlayer(APlayerController* Player, bool bDestroyPawn);

	// Pause (through the game mode: standalone and listen servers only)
	static bool SetGamePaused(const UObject* WorldContextObject, bool bPaused);
	static bool IsGamePaused(const UObject* WorldContextObject);

	// Time
	static float GetTimeSeconds(const UObject* WorldContextObject);
	static float GetUnpausedTimeSeconds(const UObject* WorldContextObject);
	static float GetRealTimeSeconds(const UObject* WorldContextObject);
	static float GetWorldDeltaSeconds(const UObject* WorldContextObject);

	// Actors
	static void GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, TArray<AActor*>& OutActors);
	static void GetAllActorsWithTag(const UObject* WorldContextObject, FName Tag, TArray<AActor*>& OutActors);
	static AActor* GetActorOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass);
	static AActor* BeginDeferredActorSpawnFromClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, const FTransform& SpawnTransform, ESpawnActorCollisionHandlingMethod CollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::Undefined, AActor* Owner = nullptr);
	static AActor* FinishSpawningActor(AActor* Actor, const FTransform& SpawnTransform);

	// Levels. OpenLevel schedules travel to the map: it is loaded at the end of a later frame.
	// Options are appended to the URL ("listen", "?Name=Ann?game=/Script/Mod.Mode").
	static void OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute = true, FString Options = FString());
	static void OpenLevelBySoftObjectPtr(const UObject* WorldContextObject, const TSoftObjectPtr<UWorld>& Level, bool bAbsolute = true, FString Options = FString());
	// Short map name ("Talmer_MainMenu").
	static FString GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString = true);

	// URL options: "?Name=Ann?listen" style strings, keys case-insensitive.
	static FString ParseOption(FString Options, const FString& Key);
	static bool HasOption(FString Options, const FString& InKey);
	static int32 GetIntOption(const FString& Options, const FString& Key, int32 DefaultValue);
	// Splits "Key=Value" (or "Key") into its parts.
	static void GetKeyValue(const FString& Pair, FString& Key, FString& Value);
	// Takes the first "?option" off Options.
	static bool GrabOption(FString& Options, FString& ResultString);

	static FString GetPlatformName() { return TEXT("Linux"); }

	// Sound (GameplayStaticsAudio.cpp). Nothing plays in a world that allows no audio or on a
	// dedicated server; the spawn and create calls then return null.
	// Fire and forget: no component, so it cannot be stopped or faded.
	static void PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier = 1.f, float PitchMultiplier = 1.f, float StartTime = 0.f, USoundConcurrency* ConcurrencySettings = nullptr, const AActor* OwningActor = nullptr, bool bIsUISound = true);
	// A component playing the sound now.
	static UAudioComponent* SpawnSound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier = 1.f, float PitchMultiplier = 1.f, float StartTime = 0.f, USoundConcurrency* ConcurrencySettings = nullptr, bool bPersistAcrossLevelTransition = false, bool bAutoDestroy = true);
	// A component ready to play the sound (Play or FadeIn starts it).
	static UAudioComponent* CreateSound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier = 1.f, float PitchMultiplier = 1.f, float StartTime = 0.f, USoundConcurrency* ConcurrencySettings = nullptr, bool bPersistAcrossLevelTransition = false, bool bAutoDestroy = true);
	static void SetSoundMixClassOverride(const UObject* WorldContextObject, USoundMix* InSoundMixModifier, USoundClass* InSoundClass, float Volume = 1.0f, float Pitch = 1.0f, float FadeInTime = 1.0f, bool bApplyToChildren = true);
	static void ClearSoundMixClassOverride(const UObject* WorldContextObject, USoundMix* InSoundMixModifier, USoundClass* InSoundClass, float FadeOutTime = 1.0f);
	static void PushSoundMixModifier(const UObject* WorldContextObject, USoundMix* InSoundMixModifier);
	static void PopSoundMixModifier(const UObject* WorldContextObject, USoundMix* InSoundMixModifier);
	static void ClearSoundMixModifiers(const UObject* WorldContextObject);

	// Save slots (GameplayStaticsSaveGame.cpp): Saved/SaveGames/<SlotName>.sav, written
	// atomically. A slot name that is not a plain file name is refused (false, null). The user
	// index is accepted for every call and does not change the file on this platform.
	static USaveGame* CreateSaveGameObject(TSubclassOf<USaveGame> SaveGameClass);
	static bool SaveGameToMemory(USaveGame* SaveGameObject, TArray<uint8>& OutSaveData);
	// Null unless the bytes are a whole save record of a USaveGame class.
	static USaveGame* LoadGameFromMemory(const TArray<uint8>& InSaveData);
	static bool SaveGameToSlot(USaveGame* SaveGameObject, const FString& SlotName, const int32 UserIndex);
	// Saves at once and reports on the next frame.
	static void AsyncSaveGameToSlot(USaveGame* SaveGameObject, const FString& SlotName, const int32 UserIndex, FAsyncSaveGameToSlotDelegate SavedDelegate = FAsyncSaveGameToSlotDelegate());
	static bool SaveDataToSlot(const TArray<uint8>& InSaveData, const FString& SlotName, const int32 UserIndex);
	static bool LoadDataFromSlot(TArray<uint8>& OutSaveData, const FString& SlotName, const int32 UserIndex);
	// Null for a missing, truncated or foreign slot file.
	static USaveGame* LoadGameFromSlot(const FString& SlotName, const int32 UserIndex);
	static bool DoesSaveGameExist(const FString& SlotName, const int32 UserIndex);
	// When the slot was last written (UTC); false, with OutTimeStamp untouched, for a missing slot.
	static bool GetSaveGameTimeStamp(const FString& SlotName, const int32 UserIndex, FDateTime& OutTimeStamp);
	static bool DeleteGameInSlot(const FString& SlotName, const int32 UserIndex);
};
