#pragma once

#include "Containers/EnumAsByte.h"
#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"
#include "UObject/SoftObjectPtr.h"

#include "SaveGameTestTypes.generated.h"

UENUM()
enum class ESaveTestDifficulty : uint8
{
	Easy,
	Normal,
	Hard,
	Nightmare,
};

UENUM()
namespace ESaveTestChannel
{
	enum Type
	{
		Master,
		Music,
		Effects,
	};
}

USTRUCT()
struct FSaveTestStat
{
	GENERATED_BODY()

	UPROPERTY()
	FString Label;

	UPROPERTY()
	float Value = 0.0f;

	UPROPERTY()
	int64 Serial = 0;
};

USTRUCT()
struct FSaveTestLoadout
{
	GENERATED_BODY()

	UPROPERTY()
	FName Slot;

	UPROPERTY()
	bool bLocked = false;

	UPROPERTY()
	FSaveTestStat Primary;

	UPROPERTY()
	TArray<FSaveTestStat> Extras;

	UPROPERTY()
	ESaveTestDifficulty Tier = ESaveTestDifficulty::Normal;
};

// Stands in for the engine's save-game base class: records must derive from it.
UCLASS(Abstract)
class USaveTestRecordBase : public UObject
{
	GENERATED_BODY()
};

// A record with one property of every kind a save game stores, each away from its type's
// default so a value that was not read back shows.
UCLASS()
class USaveTestRecord : public USaveTestRecordBase
{
	GENERATED_BODY()

public:
	UPROPERTY()
	bool bSubtitles = true;

	UPROPERTY()
	bool bInvertY = false;

	UPROPERTY()
	int8 Tiny = -3;

	UPROPERTY()
	uint8 Brightness = 50;

	UPROPERTY()
	int16 Short = -300;

	UPROPERTY()
	uint16 Port = 7777;

	UPROPERTY()
	int32 Count = 10;

	UPROPERTY()
	uint32 Flags = 0x80000001u;

	UPROPERTY()
	int64 PlayTime = 1;

	UPROPERTY()
	uint64 Seed = 2;

	UPROPERTY()
	float Volume = 0.75f;

	UPROPERTY()
	double Gamma = 2.2;

	UPROPERTY()
	FString PlayerName = TEXT("Player");

	UPROPERTY()
	FName Region = TEXT("EU");

	UPROPERTY()
	FText Motto;

	UPROPERTY()
	FText Greeting;

	UPROPERTY()
	FText Plain;

	UPROPERTY()
	ESaveTestDifficulty Difficulty = ESaveTestDifficulty::Normal;

	UPROPERTY()
	TEnumAsByte<ESaveTestChannel::Type> Channel = ESaveTestChannel::Music;

	UPROPERTY()
	FSaveTestLoadout Loadout;

	UPROPERTY()
	TArray<int32> Scores;

	UPROPERTY()
	TArray<FString> RecentNames;

	UPROPERTY()
	TArray<FSaveTestLoadout> Loadouts;

	UPROPERTY()
	TArray<ESaveTestDifficulty> Unlocked;

	UPROPERTY()
	TMap<FString, int32> KeyBindings;

	UPROPERTY()
	TMap<FName, FSaveTestStat> StatsByName;

	UPROPERTY()
	TMap<FString, bool> Toggles;

	UPROPERTY()
	TSet<FName> SeenTips;

	UPROPERTY()
	TSoftObjectPtr<UObject> LastMap;

	UPROPERTY()
	TSoftClassPtr<UObject> PreferredHud;

	UPROPERTY()
	TObjectPtr<UObject> Companion;

	UPROPERTY()
	TSubclassOf<USaveTestRecordBase> RecordClass;

	UPROPERTY(Transient)
	int32 SessionCounter = 7;

	UPROPERTY(SaveGame)
	int32 Marked = 0;
};

// A deliberately small record for the byte-by-byte truncation and bit-flip loops.
UCLASS()
class USaveTestSmall : public USaveTestRecordBase
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Level = 1;

	UPROPERTY()
	bool bHard = false;

	UPROPERTY()
	FString Name = TEXT("Ann");

	UPROPERTY()
	FSaveTestStat Best;

	UPROPERTY()
	TArray<int32> Times;

	UPROPERTY()
	TMap<FString, int32> Keys;

	UPROPERTY()
	ESaveTestDifficulty Difficulty = ESaveTestDifficulty::Normal;
};

// Registered, but not a record: loading must refuse it even when the bytes are well formed.
UCLASS()
class USaveTestNotARecord : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Level = 1;
};

// A tree: the struct holds an array of itself, so anything that walks the type (rather than the
// values) would never end.
USTRUCT()
struct FSaveTestNode
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Id = 0;

	// Before Item: a walk over the type reaches the loop before it finds any reference.
	UPROPERTY()
	TArray<FSaveTestNode> Children;

	UPROPERTY()
	TObjectPtr<UObject> Item;
};

UCLASS()
class USaveTestTree : public USaveTestRecordBase
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FSaveTestNode Root;
};
