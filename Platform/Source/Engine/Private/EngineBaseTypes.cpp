/*
 * Holds the engine's basic tick, URL and failure-name code. A tick function is registered with at
 * most one world at a time, and its actor and component forms pass the tick on while their target
 * is alive. FURL::Parse splits text into host, port, map, options and portal; the option methods
 * then read or edit the Op list, and ToString joins the fields into text again. Option names are
 * compared without regard to case. Failure values map to fixed strings for messages.
 */
#include "Engine/EngineBaseTypes.h"

#include "Components/ActorComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"

FTickFunction::~FTickFunction()
{
	// The world was handed a raw pointer to this object, so it must let go of it before the memory
	// goes.
	UnRegisterTickFunction();
}

void FTickFunction::RegisterTickFunction(UWorld* World)
{
	// Also covers a null World on a function that is not registered. A move to another world first
	// leaves the old one, so two worlds never tick the same function.
	if (World == RegisteredWorld)
	{
		return;
	}
	UnRegisterTickFunction();
	if (World)
	{
		World->RegisterTickFunction(this);
	}
}

void FTickFunction::UnRegisterTickFunction()
{
	if (RegisteredWorld)
	{
		RegisteredWorld->UnregisterTickFunction(this);
	}
}

// Enabling a function that is already enabled leaves its accumulated time alone.
void FTickFunction::SetTickFunctionEnable(bool bInEnabled)
{
	if (bInEnabled && !bTickEnabled)
	{
		// A function switched on starts its interval afresh.
		AccumulatedTime = 0.f;
	}
	bTickEnabled = bInEnabled;
}

void FActorTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	// The target may be null, garbage or partly destroyed by the time its turn comes; the tick is
	// then dropped.
	if (IsValid(Target) && !Target->IsActorBeingDestroyed())
	{
		Target->TickActor(DeltaTime, TickType, *this);
	}
}

FString FActorTickFunction::DiagnosticMessage() const
{
	return Target ? Target->GetFullName() + TEXT("[Tick]") : FString(TEXT("[Tick]"));
}

void FActorComponentTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	if (IsValid(Target) && !Target->IsBeingDestroyed())
	{
		Target->TickComponent(DeltaTime, TickType, this);
	}
}

FString FActorComponentTickFunction::DiagnosticMessage() const
{
	return Target ? Target->GetFullName() + TEXT("[TickComponent]") : FString(TEXT("[TickComponent]"));
}

namespace
{
	// "127.0.0.1", "127.0.0.1:7777", "localhost:7777": a server to join rather than a map.
	bool SplitHostAndPort(const FString& Text, FString& OutHost, int32& OutPort)
	{
		FString HostPart = Text;
		FString PortPart;
		int32 Colon = INDEX_NONE;
		if (Text.FindChar(TCHAR(':'), Colon))
		{
			HostPart = Text.Left(Colon);
			PortPart = Text.Mid(Colon + 1);
			// A colon with nothing after it is refused. Five digits at most keep the number within
			// int32 for Atoi; 99999 gets past this test and fails the range check below.
			if (PortPart.IsEmpty() || PortPart.Len() > 5)
			{
				return false;
			}
			for (int32 Index = 0; Index < PortPart.Len(); ++Index)
			{
				if (PortPart[Index] < TCHAR('0') || PortPart[Index] > TCHAR('9'))
				{
					return false;
				}
			}
		}
		// An empty host starts as false, so ":7777" is not taken for an address.
		bool bDottedNumbers = !HostPart.IsEmpty();
		int32 Dots = 0;
		for (int32 Index = 0; Index < HostPart.Len(); ++Index)
		{
			const TCHAR Char = HostPart[Index];
			Dots += Char == TCHAR('.') ? 1 : 0;
			bDottedNumbers &= Char == TCHAR('.') || (Char >= TCHAR('0') && Char <= TCHAR('9'));
		}
		if (!(bDottedNumbers && Dots == 3) && !HostPart.Equals(TEXT("localhost"), ESearchCase::IgnoreCase))
		{
			return false;
		}
		const int32 Port = PortPart.IsEmpty() ? FURL::DefaultPort : FCString::Atoi(*PortPart);
		if (Port <= 0 || Port > 65535)
		{
			return false;
		}
		// Written only on success. Parse passes its own Host and Port and relies on them keeping
		// their defaults when the text is a map.
		OutHost = HostPart;
		OutPort = Port;
		return true;
	}
}

// Replaces every field. "Arena?Name=Bob?listen#North" gives Map "Arena", Op "Name=Bob" and
// "listen", and Portal "North"; "localhost:7777" gives a host and port and leaves Map empty.
void FURL::Parse(const FString& Text)
{
	Host.Empty();
	Port = DefaultPort;
	Map.Empty();
	Op.Empty();
	Portal.Empty();
	FString Rest = Text.TrimStartAndEnd();
	int32 HashIndex = INDEX_NONE;
	// The portal is cut off first, so a '?' after the '#' stays part of it.
	if (Rest.FindChar(TCHAR('#'), HashIndex))
	{
		Portal = Rest.Mid(HashIndex + 1);
		Rest = Rest.Left(HashIndex);
	}
	TArray<FString> Parts;
	// Empty pieces are kept so that Parts[0] is the map even in "?listen"; dropping them would
	// turn "listen" into the map.
	Rest.ParseIntoArray(Parts, TEXT("?"), false);
	if (Parts.Num() == 0)
	{
		return;
	}
	Map = Parts[0].TrimStartAndEnd();
	if (SplitHostAndPort(Map, Host, Port))
	{
		Map.Empty();
	}
	for (int32 Index = 1; Index < Parts.Num(); ++Index)
	{
		const FString Option = Parts[Index].TrimStartAndEnd();
		if (!Option.IsEmpty())
		{
			Op.Add(Option);
		}
	}
	if (Host.IsEmpty())
	{
		// A map opened to listen without a port of its own takes the process's -Port=, so a
		// game that starts hosting from its menu can be told where to listen.
		int32 AskedPort = FCString::Atoi(GetOption(TEXT("Port="), TEXT("0")));
		// The URL's own option comes first, then the command line, then DefaultPort. With
		// "?Port=70000" the option is out of range, so the command line is asked. A URL with a
		// host never gets here and keeps the port it named.
		if (AskedPort <= 0 || AskedPort > 65535)
		{
			// FParse::Value leaves its output alone when the key is absent, so the rejected number
			// must be cleared first.
			AskedPort = 0;
			FParse::Value(FCommandLine::Get(), TEXT("Port="), AskedPort);
		}
		if (AskedPort > 0 && AskedPort <= 65535)
		{
			Port = AskedPort;
		}
	}
}

// Returns a copy fit for display: "Arena?Password=abc?Name=Bob" becomes
// "Arena?Password=***?Name=Bob". The key keeps the case it was written in.
FString FURL::HidePassword(const FString& Text)
{
	static const FString Key(TEXT("password="));
	FString Result;
	Result.Reserve(Text.Len());
	int32 Index = 0;
	while (Index < Text.Len())
	{
		const bool bOptionStart = Index == 0 || Text[Index - 1] == TCHAR('?');
		if (bOptionStart && Text.Len() - Index >= Key.Len() && Text.Mid(Index, Key.Len()).Equals(Key, ESearchCase::IgnoreCase))
		{
			Result += Text.Mid(Index, Key.Len());
			Index += Key.Len();
			int32 End = Index;
			while (End < Text.Len() && Text[End] != TCHAR('?') && Text[End] != TCHAR('#'))
			{
				++End;
			}
			// An empty value stays empty, which shows that no password was given.
			if (End > Index)
			{
				Result += TEXT("***");
			}
			// Jumps over the value without copying it; the '?' or '#' that ended it is copied by
			// the next pass.
			Index = End;
			continue;
		}
		Result += Text[Index];
		++Index;
	}
	return Result;
}

// A value without a case leaves the switch and gets the general text at the end, so a new
// enumerator needs a case here. The strings are literals and need no freeing.
const TCHAR* ENetworkFailure::ToString(Type FailureType)
{
	switch (FailureType)
	{
		case NetDriverAlreadyExists:
			return TEXT("NetDriverAlreadyExists");
		case NetDriverCreateFailure:
			return TEXT("NetDriverCreateFailure");
		case NetDriverListenFailure:
			return TEXT("NetDriverListenFailure");
		case ConnectionLost:
			return TEXT("ConnectionLost");
		case ConnectionTimeout:
			return TEXT("ConnectionTimeout");
		case FailureReceived:
			return TEXT("FailureReceived");
		case OutdatedClient:
			return TEXT("OutdatedClient");
		case OutdatedServer:
			return TEXT("OutdatedServer");
		case PendingConnectionFailure:
			return TEXT("PendingConnectionFailure");
		case NetGuidMismatch:
			return TEXT("NetGuidMismatch");
		case NetChecksumMismatch:
			return TEXT("NetChecksumMismatch");
	}
	return TEXT("Unknown ENetworkFailure error occurred.");
}

const TCHAR* ETravelFailure::ToString(Type FailureType)
{
	switch (FailureType)
	{
		case NoLevel:
			return TEXT("NoLevel");
		case LoadMapFailure:
			return TEXT("LoadMapFailure");
		case InvalidURL:
			return TEXT("InvalidURL");
		case PackageMissing:
			return TEXT("PackageMissing");
		case PackageVersion:
			return TEXT("PackageVersion");
		case NoDownload:
			return TEXT("NoDownload");
		case TravelFailure:
			return TEXT("TravelFailure");
		case CheatCommands:
			return TEXT("CheatCommands");
		case PendingNetGameCreateFailure:
			return TEXT("PendingNetGameCreateFailure");
		case CloudSaveFailure:
			return TEXT("CloudSaveFailure");
		case ServerTravelFailure:
			return TEXT("ServerTravelFailure");
		case ClientTravelFailure:
			return TEXT("ClientTravelFailure");
	}
	return TEXT("Unknown ETravelFailure error occurred.");
}

FString FURL::OptionsString() const
{
	FString Result;
	for (const FString& Option : Op)
	{
		Result += TEXT("?");
		Result += Option;
	}
	return Result;
}

FString FURL::ToString() const
{
	FString Result = Host.IsEmpty() ? Map : FString::Printf(TEXT("%s:%d"), *Host, Port) + (Map.IsEmpty() ? FString() : FString(TEXT("/")) + Map);
	Result += OptionsString();
	if (!Portal.IsEmpty())
	{
		Result += TEXT("#") + Portal;
	}
	return Result;
}

namespace
{
	// "Key" or "Key=Value" naming Key (case ignored).
	bool OptionHasKey(const FString& Option, const TCHAR* Key, FString* OutValue)
	{
		const FString KeyString(Key);
		if (Option.Len() < KeyString.Len() || !Option.Left(KeyString.Len()).Equals(KeyString, ESearchCase::IgnoreCase))
		{
			return false;
		}
		if (Option.Len() == KeyString.Len())
		{
			if (OutValue)
			{
				OutValue->Empty();
			}
			return true;
		}
		// The key must end here: "Name" matches "Name=Bob" but not "NameTag=1".
		if (Option[KeyString.Len()] != TCHAR('='))
		{
			return false;
		}
		if (OutValue)
		{
			*OutValue = Option.Mid(KeyString.Len() + 1);
		}
		return true;
	}
}

// Key is passed without '=': "Name=" would not match "Name=Bob".
bool FURL::HasOption(const TCHAR* Key) const
{
	for (const FString& Option : Op)
	{
		if (OptionHasKey(Option, Key, nullptr))
		{
			return true;
		}
	}
	return false;
}

// The first match wins, so "?Name=A?Name=B" gives "A". The result points into the string held by
// Op, or is Default itself; copy it before Op is changed.
const TCHAR* FURL::GetOption(const TCHAR* Key, const TCHAR* Default) const
{
	const FString KeyString(Key);
	for (const FString& Option : Op)
	{
		// The engine's form: the key is passed with its '=' ("Name="), the value follows it.
		if (KeyString.EndsWith(TEXT("=")))
		{
			if (Option.Len() >= KeyString.Len() && Option.Left(KeyString.Len()).Equals(KeyString, ESearchCase::IgnoreCase))
			{
				// Skips the key and its '=': five characters of "Name=Bob" leave "Bob".
				return *Option + KeyString.Len();
			}
		}
		else if (OptionHasKey(Option, Key, nullptr))
		{
			const int32 Equals = Option.Find(TEXT("="));
			// A bare option such as "listen" has no value and gives an empty string, not Default,
			// so the caller can tell it was present.
			return Equals == INDEX_NONE ? TEXT("") : *Option + Equals + 1;
		}
	}
	return Default;
}

void FURL::AddOption(const TCHAR* Option)
{
	// Copied before the removal, because Option may point into an entry of Op that is about to go.
	const FString OptionString(Option);
	int32 Equals = OptionString.Find(TEXT("="));
	const FString Key = Equals == INDEX_NONE ? OptionString : OptionString.Left(Equals);
	// Drops earlier entries with the same key, with or without a value, so the new one is the only
	// match.
	RemoveOption(*Key);
	Op.Add(OptionString);
}

void FURL::RemoveOption(const TCHAR* Key)
{
	// Walks backwards so that a removal does not shift entries still to be visited.
	for (int32 Index = Op.Num() - 1; Index >= 0; --Index)
	{
		if (OptionHasKey(Op[Index], Key, nullptr))
		{
			Op.RemoveAt(Index);
		}
	}
}
