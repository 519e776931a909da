#pragma once

#include "CoreMinimal.h"

class AActor;
class UActorComponent;
class UWorld;

// The phases of a world's frame, run in this order. Actors and components pick one for their tick.
enum ETickingGroup : int32
{
	TG_PrePhysics,
	TG_StartPhysics,
	TG_DuringPhysics,
	TG_EndPhysics,
	TG_PostPhysics,
	TG_PostUpdateWork,
	TG_LastDemotable,
	TG_NewlySpawned,
	TG_MAX,
};

// What kind of frame a world is running.
enum ELevelTick
{
	// Time moves on but nothing ticks.
	LEVELTICK_TimeOnly = 0,
	LEVELTICK_ViewportsOnly = 1,
	// Everything ticks.
	LEVELTICK_All = 2,
	// The game is paused: only what ticks even when paused.
	LEVELTICK_PauseTick = 3,
};

// Where a world runs. Single machine only: the mode is what the world says it is, set by the
// session code (or a test); nothing is sent anywhere.
enum ENetMode
{
	NM_Standalone,
	NM_DedicatedServer,
	NM_ListenServer,
	NM_Client,
	NM_MAX,
};

enum ENetRole : uint8
{
	ROLE_None,
	ROLE_SimulatedProxy,
	ROLE_AutonomousProxy,
	ROLE_Authority,
	ROLE_MAX,
};

enum ETravelType
{
	TRAVEL_Absolute,
	TRAVEL_Partial,
	TRAVEL_Relative,
	TRAVEL_MAX,
};

namespace EWorldType
{
	enum Type
	{
		None,
		Game,
		Editor,
		PIE,
		EditorPreview,
		GamePreview,
		GameRPC,
		Inactive,
	};
}

// A unit of per-frame work registered with a world. The world runs every enabled function of a
// group before the next group; while the game is paused only functions that tick even when paused
// run. A tick interval above zero makes the function run at most that often, handed the time that
// passed since it last ran.
struct ENGINE_API FTickFunction
{
	FTickFunction() = default;
	FTickFunction(const FTickFunction&) = delete;
	FTickFunction& operator=(const FTickFunction&) = delete;
	virtual ~FTickFunction();

	virtual void ExecuteTick(float DeltaTime, ELevelTick TickType) = 0;
	virtual FString DiagnosticMessage() const { return TEXT("FTickFunction"); }

	void RegisterTickFunction(UWorld* World);
	void UnRegisterTickFunction();
	bool IsTickFunctionRegistered() const { return RegisteredWorld != nullptr; }
	UWorld* GetRegisteredWorld() const { return RegisteredWorld; }

	void SetTickFunctionEnable(bool bInEnabled);
	bool IsTickFunctionEnabled() const { return bTickEnabled; }
	float GetTickInterval() const { return TickInterval; }
	void UpdateTickIntervalAndCoolDown(float NewTickInterval) { TickInterval = NewTickInterval; }

	ETickingGroup TickGroup = TG_PrePhysics;
	bool bCanEverTick = false;
	bool bStartWithTickEnabled = true;
	bool bTickEvenWhenPaused = false;
	bool bAllowTickOnDedicatedServer = true;
	float TickInterval = 0.f;

private:
	friend class UWorld;

	UWorld* RegisteredWorld = nullptr;
	bool bTickEnabled = true;
	// Time gathered since the function last ran, for intervals.
	float AccumulatedTime = 0.f;
	// Frame in which it was registered; functions registered during a frame start on the next.
	uint64 RegisteredFrame = 0;
};

struct ENGINE_API FActorTickFunction : public FTickFunction
{
	void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
	FString DiagnosticMessage() const override;

	AActor* Target = nullptr;
};

struct ENGINE_API FActorComponentTickFunction : public FTickFunction
{
	void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
	FString DiagnosticMessage() const override;

	UActorComponent* Target = nullptr;
};

// A travel or login URL: "/Game/Maps/Arena?listen?Name=Ann#Spawn". Options are kept as written
// ("listen", "Name=Ann"), in order.
struct ENGINE_API FURL
{
	FURL() = default;
	explicit FURL(const FString& Text) { Parse(Text); }

	void Parse(const FString& Text);
	FString ToString() const;
	// "?a?b=1" for the options, empty when there are none.
	FString OptionsString() const;

	bool HasOption(const TCHAR* Key) const;
	// Value of "Key=Value", or Default when missing.
	const TCHAR* GetOption(const TCHAR* Key, const TCHAR* Default) const;
	void AddOption(const TCHAR* Option);
	void RemoveOption(const TCHAR* Key);

	FString Map;
	TArray<FString> Op;
	FString Portal;
};
