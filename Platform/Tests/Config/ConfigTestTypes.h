/*
 * Declares the reflected types that the config and property text tests fill, export and compare.
 * One plain object has members of many property kinds, while the settings class and its subclass
 * are filled from ini sections named after them. The member names, their order and the initial
 * values are part of what the tests expect, so a change here can break expected strings there.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "Math/Vector.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/UnrealType.h"

#include "ConfigTestTypes.generated.h"

// The tests use Medium as a name that must fail to read, so adding an enumerator of that name
// would break them.
UENUM()
enum class EConfigTestMode : uint8
{
	Off,
	Low,
	High,
};

USTRUCT()
struct FConfigTestInner
{
	GENERATED_BODY()

	UPROPERTY()
	int32 C = 0;

	UPROPERTY()
	FString Label;
};

// Exported text lists the members in this order. The non-zero defaults let tests see that members
// missing from a text keep their constructor values.
USTRUCT()
struct FConfigTestStruct
{
	GENERATED_BODY()

	UPROPERTY()
	int32 A = 1;

	UPROPERTY()
	FConfigTestInner B;

	UPROPERTY()
	FString S = TEXT("struct default");

	UPROPERTY()
	float F = 0.5f;

	UPROPERTY()
	EConfigTestMode Mode = EConfigTestMode::Off;
};

// One member of every kind the text forms cover.
UCLASS()
class UConfigTestObject : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	bool bFlag = false;

	UPROPERTY()
	int8 Small = 0;

	UPROPERTY()
	uint8 Byte = 0;

	UPROPERTY()
	int32 Int = 0;

	UPROPERTY()
	int64 Big = 0;

	UPROPERTY()
	uint64 Unsigned = 0;

	UPROPERTY()
	float Float = 0.f;

	UPROPERTY()
	double Double = 0.0;

	UPROPERTY()
	FString String;

	UPROPERTY()
	FName Name;

	UPROPERTY()
	FText Text;

	UPROPERTY()
	EConfigTestMode Mode = EConfigTestMode::Off;

	UPROPERTY()
	FConfigTestStruct Struct;

	UPROPERTY()
	FVector Vector = FVector::ZeroVector;

	UPROPERTY()
	TArray<int32> Ints;

	UPROPERTY()
	TArray<FString> Strings;

	UPROPERTY()
	TArray<FConfigTestStruct> Structs;

	UPROPERTY()
	TMap<FString, int32> Scores;

	UPROPERTY()
	TMap<FName, FConfigTestInner> Named;

	UPROPERTY()
	TSet<FName> Tags;

	UPROPERTY()
	TObjectPtr<UObject> Ref;

	UPROPERTY()
	TSubclassOf<UObject> Class;

	// The narrower base class lets the tests check that a class of the wrong kind is refused.
	UPROPERTY()
	TSubclassOf<UDeveloperSettings> SettingsClass;

	UPROPERTY()
	TSoftObjectPtr<UObject> Soft;

	UPROPERTY()
	TSoftClassPtr<UObject> SoftClass;

	UPROPERTY()
	FSoftObjectPath SoftPath;
};

// The config specifier ties the class to the Game ini; properties also need their own config mark
// to be read from it.
UCLASS(config = Game, defaultconfig)
class UConfigTestSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UConfigTestSettings()
	{
		CategoryName = FName(TEXT("Plugins"));
	}

	UPROPERTY(config)
	bool bEnabled = false;

	// The value differs from the counts used in the ini texts, so a test can tell a loaded value
	// from this default.
	UPROPERTY(config)
	int32 Count = 3;

	UPROPERTY(config)
	float Volume = 1.0f;

	UPROPERTY(config)
	FString Title = TEXT("Default title");

	UPROPERTY(config)
	FText Label;

	UPROPERTY(config)
	EConfigTestMode Mode = EConfigTestMode::Low;

	// Starts with two entries so that a list replaced by the ini can be told from one that was
	// merely added to.
	UPROPERTY(config)
	TArray<FString> Maps = {TEXT("/Game/Ctor1"), TEXT("/Game/Ctor2")};

	UPROPERTY(config)
	TArray<int32> Levels = {1, 2};

	// No ini text in the tests names this list, so it must keep its entry.
	UPROPERTY(config)
	TArray<FString> Untouched = {TEXT("kept")};

	UPROPERTY(config)
	FConfigTestStruct Music;

	UPROPERTY(config)
	TArray<FConfigTestStruct> Tracks;

	UPROPERTY(config)
	TMap<FString, int32> Scores;

	UPROPERTY(config)
	TSoftObjectPtr<UObject> Style;

	// Not a config property: the ini never reaches it.
	UPROPERTY()
	int32 NotConfig = 7;
};

// Reads its own section, for its own and its inherited config properties.
UCLASS()
class UConfigTestSubSettings : public UConfigTestSettings
{
	GENERATED_BODY()
};
