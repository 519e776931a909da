#pragma once

#include "Containers/Ticker.h"
#include "OnlineSubsystem.h"

class FOnlineSessionNull;

// The LAN-only service: sessions live in this game, discovery runs over loopback UDP. Serviced
// from the core ticker on the game thread.
//
// Engine configuration, section [OnlineSubsystemNull]: LanBeaconPort (first beacon port, 14001),
// LanBeaconPortCount (how many ports hosts may take and searchers ask, 8), LanQueryTimeout
// (seconds a search waits for answers, 3) and LanProductKey (games answer only searchers with
// the same key; the project name by default).
class FOnlineSubsystemNull : public IOnlineSubsystem, public TSharedFromThis<FOnlineSubsystemNull>
{
public:
	explicit FOnlineSubsystemNull(FName InInstanceName);
	~FOnlineSubsystemNull() override;

	static const FName ServiceName;

	// IOnlineSubsystem
	bool Init() override;
	bool Shutdown() override;
	IOnlineSessionPtr GetSessionInterface() const override;
	FName GetSubsystemName() const override { return ServiceName; }
	FName GetInstanceName() const override { return InstanceName; }

	// The port the game's server listens on for this instance's world; 0 when it has none.
	int32 GetGamePort() const;
	// The player this instance acts for.
	const FUniqueNetId& GetLocalUserId() const { return *LocalUserId; }
	FString GetLocalUserName() const;

private:
	bool Tick(float DeltaSeconds);

	FName InstanceName;
	FUniqueNetIdRef LocalUserId;
	TSharedPtr<FOnlineSessionNull> SessionInterface;
	FDelegateHandle TickHandle;
};
