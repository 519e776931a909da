/*
 * Declares the objects that the engine tests spawn, load and watch. The subsystems, the component
 * and the actor report their lifecycle calls to one static journal, which tests search for entries
 * and their order. The data asset classes hold plain properties for the content tests to fill from
 * text files, including rows created inside an asset and references between them. The journal is
 * shared by everything in the process, so a test that compares entries should start from an empty
 * one.
 */
#pragma once

#include "Components/SceneComponent.h"
#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Engine/GameInstance.h"
#include "GameFramework/Actor.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/LocalPlayerSubsystem.h"

#include "FrameworkTestTypes.generated.h"

// Everything the test objects do is written into one journal, so a test can check the order in
// which the engine called them.
struct FFrameworkJournal
{
	static TArray<FString>& Get();
	static void Add(const FString& Entry) { Get().Add(Entry); }
	// Gives the first match or INDEX_NONE, so comparing two results shows which event came first.
	// An event that repeats, such as a tick, is judged by its earliest entry.
	static int32 IndexOf(const FString& Entry) { return Get().Find(Entry); }
	static int32 Count(const FString& Entry);
	static void Reset() { Get().Empty(); }
	// Subsystems of the test types are only made while this is on, so other tests' game instances
	// stay plain.
	static bool& SubsystemsEnabled();
};

UCLASS()
class UJournalGameSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	// The switch is read when the engine asks whether to create the subsystem, so it has to be on
	// before the game instance is made; turning it off later removes nothing.
	bool ShouldCreateSubsystem(UObject* Outer) const override { return FFrameworkJournal::SubsystemsEnabled(); }
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
};

// Needs the other game subsystem ready in its Initialize.
UCLASS()
class UJournalDependentSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override { return FFrameworkJournal::SubsystemsEnabled(); }
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// Being a property makes the reference visible to the garbage collector.
	UPROPERTY()
	TObjectPtr<UJournalGameSubsystem> Dependency;
};

UCLASS()
class UJournalPlayerSubsystem : public ULocalPlayerSubsystem
{
	GENERATED_BODY()

public:
	// Local players ask this too, so the same switch must be on before the player is created.
	bool ShouldCreateSubsystem(UObject* Outer) const override { return FFrameworkJournal::SubsystemsEnabled(); }
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// Remembers the id seen during Initialize, so a test can check that the player already had it
	// by then.
	int32 ControllerIdAtInit = -1;
};

UCLASS()
class UJournalComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UJournalComponent();
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;

	int32 Ticks = 0;
};

// An actor that journals its life (as "<Label>:<Event>") and its ticks.
UCLASS()
class AJournalActor : public AActor
{
	GENERATED_BODY()

public:
	AJournalActor();
	void PostInitializeComponents() override;
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void Destroyed() override;
	void Tick(float DeltaSeconds) override;

	// Falls back to the object's own name, so actors without a label still write entries that can
	// be told apart.
	FString GetLabel() const { return Label.IsEmpty() ? GetName() : Label; }

	UPROPERTY(EditAnywhere)
	FString Label;

	UPROPERTY(EditAnywhere)
	int32 Count = 0;

	UPROPERTY()
	TObjectPtr<UJournalComponent> Journal;

	int32 Ticks = 0;
	// Holds only the latest frame's time; it is overwritten on each tick, not summed.
	float LastDelta = 0.f;
};

UCLASS()
class UFrameworkTestData : public UPrimaryDataAsset
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FString Title;

	// The default differs from the 2.5 in the test asset, so a value that was not imported is
	// noticed.
	UPROPERTY(EditAnywhere)
	float Speed = 1.f;

	UPROPERTY(EditAnywhere)
	TArray<int32> Levels;
};

// Shares no asset class with UFrameworkTestData beyond UDataAsset, which makes it the wrong type
// to ask for in the load tests.
UCLASS()
class UOtherTestData : public UDataAsset
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	int32 Value = 0;
};

// A row a data asset creates inline.
UCLASS(EditInlineNew, DefaultToInstanced)
class UFrameworkTestRow : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FString Label;

	// Points at a row defined elsewhere in the same asset and may stay null, as it does for a row
	// whose section has no Next.
	UPROPERTY(EditAnywhere)
	UFrameworkTestRow* Next = nullptr;
};

// One element of a layout's Groups, written in the asset as (Id=Move,Rows=(Speed,Jump)), where the
// rows are given by name.
USTRUCT()
struct FFrameworkTestGroup
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere)
	FName Id;

	UPROPERTY(EditAnywhere, Instanced)
	TArray<UFrameworkTestRow*> Rows;
};

UCLASS()
class UFrameworkTestLayout : public UPrimaryDataAsset
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	TArray<FFrameworkTestGroup> Groups;

	// May name a row that a group lists as well; both then point to the same object, as Jump does
	// in the test layout.
	UPROPERTY(EditAnywhere, Instanced)
	UFrameworkTestRow* Featured = nullptr;
};
