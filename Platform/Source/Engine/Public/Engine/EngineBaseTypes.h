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

// Where a world runs: alone, as a server with a local player (listen), as a server without one
// (dedicated), or as a client of a server. A world that listens or connects sets it.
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

// Why a connection, or the attempt to make one, failed.
namespace ENetworkFailure
{
	enum Type
	{
		NetDriverAlreadyExists,
		NetDriverCreateFailure,
		NetDriverListenFailure,
		ConnectionLost,
		ConnectionTimeout,
		FailureReceived,
		OutdatedClient,
		OutdatedServer,
		PendingConnectionFailure,
		NetGuidMismatch,
		NetChecksumMismatch,
	};
	ENGINE_API const TCHAR* ToString(Type FailureType);
}

// Why a travel failed.
namespace ETravelFailure
{
	enum Type
	{
		NoLevel,
		LoadMapFailure,
		InvalidURL,
		PackageMissing,
		PackageVersion,
		NoDownload,
		TravelFailure,
		CheatCommands,
		PendingNetGameCreateFailure,
		CloudSaveFailure,
		ServerTravelFailure,
		ClientTravelFailure,
	};
	ENGINE_API const TCHAR* ToString(Type FailureType);
}

// A travel or login URL: "/Game/Maps/Arena?listen?Name=Ann#Spawn", or a server to join,
// "127.0.0.1:7777?Name=Ann" (Host and Port set, no map: the server names it). Options are kept as
// written ("listen", "Name=Ann"), in order. A "Port=" option sets the port a listen server asks for;
// without one a map takes the command line's -Port=, as the engine's default port follows it.
struct ENGINE_API FURL
{
	FURL() = default;
	explicit FURL(const FString& Text) { Parse(Text); }

	static constexpr int32 DefaultPort = 7777;

	void Parse(const FString& Text);
	FString ToString() const;
	// For logs and reports: the same text with the value of every Password option replaced.
	static FString HidePassword(const FString& Text);
	FString ToStringForLog() const { return HidePassword(ToString()); }
	bool HasHost() const { return !Host.IsEmpty(); }
	// "?a?b=1" for the options, empty when there are none.
	FString OptionsString() const;

	bool HasOption(const TCHAR* Key) const;
	// Value of "Key=Value", or Default when missing.
	const TCHAR* GetOption(const TCHAR* Key, const TCHAR* Default) const;
	void AddOption(const TCHAR* Option);
	void RemoveOption(const TCHAR* Key);

	FString Host;
	int32 Port = DefaultPort;
	FString Map;
	TArray<FString> Op;
	FString Portal;
};
