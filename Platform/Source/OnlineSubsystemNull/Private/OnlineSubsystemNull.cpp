/*
 * Registers a factory for the NULL service with the online subsystem module and implements the
 * instances that factory makes. Init creates the session interface and hooks Tick into the core
 * ticker, which then drives the interface until Shutdown undoes both. The session interface is
 * built with a reference to its subsystem, so it is shut down and released before the subsystem
 * goes away.
 */
#include "OnlineSubsystemNull.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "HAL/PlatformProcess.h"
#include "Misc/Guid.h"
#include "Modules/ModuleManager.h"
#include "OnlineSessionNull.h"

const FName FOnlineSubsystemNull::ServiceName(TEXT("NULL"));

namespace
{
	// The engine's default game port, used until the world's URL carries the one bound.
	constexpr int32 DefaultGamePort = 7777;

	// The branch is picked at compile time, so a URL type without a Port member still builds. With
	// one, a port of 7778 comes back as is, while 0 gives 7777.
	template <typename UrlType>
	int32 PortOfUrl(const UrlType& Url)
	{
		if constexpr (requires { Url.Port; })
		{
			return Url.Port > 0 ? (int32)Url.Port : DefaultGamePort;
		}
		else
		{
			return DefaultGamePort;
		}
	}

	class FOnlineFactoryNull : public IOnlineFactory
	{
	public:
		IOnlineSubsystemPtr CreateSubsystem(FName InstanceName) override
		{
			TSharedPtr<FOnlineSubsystemNull> Subsystem = MakeShared<FOnlineSubsystemNull>(InstanceName);
			if (!Subsystem->Init())
			{
				Subsystem->Shutdown();
				return nullptr;
			}
			return Subsystem;
		}
	};

	class FOnlineSubsystemNullModule : public IModuleInterface
	{
	public:
		void StartupModule() override
		{
			FOnlineSubsystemModule::Get().RegisterPlatformService(FOnlineSubsystemNull::ServiceName, &Factory);
		}
		void ShutdownModule() override
		{
			// The online module may already be gone at this point, hence the checked lookup.
			if (FOnlineSubsystemModule* Online = FModuleManager::GetModulePtr<FOnlineSubsystemModule>(FName(TEXT("OnlineSubsystem"))))
			{
				Online->UnregisterPlatformService(FOnlineSubsystemNull::ServiceName);
			}
		}

	private:
		// Registered by address, so it has to live as long as the registration.
		FOnlineFactoryNull Factory;
	};
}

FOnlineSubsystemNull::FOnlineSubsystemNull(FName InInstanceName)
	: InstanceName(InInstanceName), LocalUserId(MakeShared<FUniqueNetId>(FGuid::NewGuid().ToString(), ServiceName))
{
}

FOnlineSubsystemNull::~FOnlineSubsystemNull()
{
	Shutdown();
}

bool FOnlineSubsystemNull::Init()
{
	SessionInterface = MakeShared<FOnlineSessionNull>(*this);
	TickHandle = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateRaw(this, &FOnlineSubsystemNull::Tick), 0.0f);
	return true;
}

// Can run twice, as when a failed Init is followed by the destructor, because each part is reset
// once released. The ticker goes first since its delegate holds a raw pointer to this object.
bool FOnlineSubsystemNull::Shutdown()
{
	if (TickHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickHandle);
		TickHandle.Reset();
	}
	if (SessionInterface)
	{
		SessionInterface->Shutdown();
		SessionInterface.Reset();
	}
	return true;
}

IOnlineSessionPtr FOnlineSubsystemNull::GetSessionInterface() const
{
	return SessionInterface;
}

bool FOnlineSubsystemNull::Tick(float DeltaSeconds)
{
	if (SessionInterface)
	{
		// Held for the tick: a completion may shut this instance down.
		TSharedPtr<FOnlineSessionNull> Session = SessionInterface;
		Session->Tick(DeltaSeconds);
	}
	// True keeps the ticker registered.
	return true;
}

FString FOnlineSubsystemNull::GetLocalUserName() const
{
	return FString(FPlatformProcess::UserName(false));
}

int32 FOnlineSubsystemNull::GetGamePort() const
{
	if (!GEngine)
	{
		return DefaultGamePort;
	}
	// The default instance serves the first game world; others the world context of their name.
	const bool bDefault = InstanceName == FOnlineSubsystemModule::DefaultInstanceName;
	// Contexts that have no world yet are passed over, even if their handle matches.
	for (const TUniquePtr<FWorldContext>& Context : GEngine->GetWorldContexts())
	{
		if (!Context || !Context->World())
		{
			continue;
		}
		if (bDefault ? Context->WorldType == EWorldType::Game : Context->ContextHandle == InstanceName)
		{
			return PortOfUrl(Context->World()->GetURL());
		}
	}
	return DefaultGamePort;
}

IMPLEMENT_MODULE(FOnlineSubsystemNullModule, OnlineSubsystemNull)
