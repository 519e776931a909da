/*
 * Implements the test objects as thin overrides that write a line to the shared journal whenever
 * the engine calls them. Subsystems record the start and end of their lives and whether their
 * owner was still reachable, while actors and components record theirs along with each tick. Where
 * a line is written relative to the Super call decides its place in the journal, so moving one
 * changes the order that tests compare.
 */
#include "FrameworkTestTypes.h"

#include "Engine/LocalPlayer.h"

// The list is created on first use and handed out by reference, so adding, searching and resetting
// all work on the same entries.
TArray<FString>& FFrameworkJournal::Get()
{
	static TArray<FString> Entries;
	return Entries;
}

int32 FFrameworkJournal::Count(const FString& Entry)
{
	int32 Result = 0;
	for (const FString& Existing : Get())
	{
		Result += Existing == Entry ? 1 : 0;
	}
	return Result;
}

// Off until a test assigns true through the returned reference; the value then stays until it is
// set back.
bool& FFrameworkJournal::SubsystemsEnabled()
{
	static bool bEnabled = false;
	return bEnabled;
}

void UJournalGameSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	FFrameworkJournal::Add(TEXT("GameSubsystem:Initialize"));
}

void UJournalGameSubsystem::Deinitialize()
{
	// An owner that is already gone changes the text, so a test looking for the normal entry
	// fails.
	FFrameworkJournal::Add(GetGameInstance() ? TEXT("GameSubsystem:Deinitialize") : TEXT("GameSubsystem:Deinitialize(no owner)"));
}

void UJournalDependentSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	// Asks the collection to initialize the other subsystem first, whatever order the two were
	// created in, so its journal line comes before this one.
	Dependency = Collection.InitializeDependency<UJournalGameSubsystem>();
	FFrameworkJournal::Add(TEXT("DependentSubsystem:Initialize"));
}

void UJournalDependentSubsystem::Deinitialize()
{
	FFrameworkJournal::Add(TEXT("DependentSubsystem:Deinitialize"));
}

void UJournalPlayerSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	// -1 stands for no player, and it also ends up in the journal text, as in
	// PlayerSubsystem-1:Initialize.
	ControllerIdAtInit = GetLocalPlayer() ? GetLocalPlayer()->GetControllerId() : -1;
	FFrameworkJournal::Add(FString::Printf(TEXT("PlayerSubsystem%d:Initialize"), ControllerIdAtInit));
}

void UJournalPlayerSubsystem::Deinitialize()
{
	// The player is still whole here: its id and its game instance.
	ULocalPlayer* Player = GetLocalPlayer();
	const bool bWhole = Player && Player->GetGameInstance() && IsValid(Player);
	FFrameworkJournal::Add(FString::Printf(TEXT("PlayerSubsystem%d:Deinitialize%s"), Player ? Player->GetControllerId() : -1, bWhole ? TEXT("") : TEXT("(broken)")));
}

UJournalComponent::UJournalComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

void UJournalComponent::BeginPlay()
{
	Super::BeginPlay();
	const AJournalActor* Owner = Cast<AJournalActor>(GetOwner());
	// An owner of another class has no label, so its component is journaled under a question mark.
	FFrameworkJournal::Add((Owner ? Owner->GetLabel() : FString(TEXT("?"))) + TEXT(".Component:BeginPlay"));
}

void UJournalComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	const AJournalActor* Owner = Cast<AJournalActor>(GetOwner());
	FFrameworkJournal::Add((Owner ? Owner->GetLabel() : FString(TEXT("?"))) + TEXT(".Component:EndPlay"));
	Super::EndPlay(EndPlayReason);
}

void UJournalComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	++Ticks;
	const AJournalActor* Owner = Cast<AJournalActor>(GetOwner());
	FFrameworkJournal::Add((Owner ? Owner->GetLabel() : FString(TEXT("?"))) + TEXT(".Component:Tick"));
}

AJournalActor::AJournalActor()
{
	PrimaryActorTick.bCanEverTick = true;
	Journal = CreateDefaultSubobject<UJournalComponent>(FName(TEXT("Journal")));
	// The journal component doubles as the root, so the actor needs no other scene component.
	RootComponent = Journal.Get();
}

void AJournalActor::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	FFrameworkJournal::Add(GetLabel() + TEXT(":PostInitializeComponents"));
}

void AJournalActor::BeginPlay()
{
	// Written before Super, which starts the components, so the actor's line comes ahead of its
	// component's.
	FFrameworkJournal::Add(GetLabel() + TEXT(":BeginPlay"));
	Super::BeginPlay();
}

void AJournalActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// Indexed directly by the reason's value, so the order must match EEndPlayReason and a new
	// reason needs an entry here. A destroyed actor, for example, writes :EndPlay(Destroyed) after
	// its label.
	static const TCHAR* Reasons[] = {TEXT("Destroyed"), TEXT("LevelTransition"), TEXT("EndPlayInEditor"), TEXT("RemovedFromWorld"), TEXT("Quit")};
	// Also written ahead of Super, so the actor's end is journaled before Super passes it on to
	// the components.
	FFrameworkJournal::Add(GetLabel() + TEXT(":EndPlay(") + Reasons[EndPlayReason] + TEXT(")"));
	Super::EndPlay(EndPlayReason);
}

void AJournalActor::Destroyed()
{
	FFrameworkJournal::Add(GetLabel() + TEXT(":Destroyed"));
	Super::Destroyed();
}

void AJournalActor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	++Ticks;
	LastDelta = DeltaSeconds;
	FFrameworkJournal::Add(GetLabel() + TEXT(":Tick"));
}
