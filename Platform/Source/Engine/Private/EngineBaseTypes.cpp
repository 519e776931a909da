#include "Engine/EngineBaseTypes.h"

#include "Components/ActorComponent.h"
#include "Engine/EngineTypes.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"

FTickFunction::~FTickFunction()
{
	UnRegisterTickFunction();
}

void FTickFunction::RegisterTickFunction(UWorld* World)
{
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

void FURL::Parse(const FString& Text)
{
	Map.Empty();
	Op.Empty();
	Portal.Empty();
	FString Rest = Text.TrimStartAndEnd();
	int32 HashIndex = INDEX_NONE;
	if (Rest.FindChar(TCHAR('#'), HashIndex))
	{
		Portal = Rest.Mid(HashIndex + 1);
		Rest = Rest.Left(HashIndex);
	}
	TArray<FString> Parts;
	Rest.ParseIntoArray(Parts, TEXT("?"), false);
	if (Parts.Num() == 0)
	{
		return;
	}
	Map = Parts[0].TrimStartAndEnd();
	for (int32 Index = 1; Index < Parts.Num(); ++Index)
	{
		const FString Option = Parts[Index].TrimStartAndEnd();
		if (!Option.IsEmpty())
		{
			Op.Add(Option);
		}
	}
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
	FString Result = Map + OptionsString();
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
				return *Option + KeyString.Len();
			}
		}
		else if (OptionHasKey(Option, Key, nullptr))
		{
			const int32 Equals = Option.Find(TEXT("="));
			return Equals == INDEX_NONE ? TEXT("") : *Option + Equals + 1;
		}
	}
	return Default;
}

void FURL::AddOption(const TCHAR* Option)
{
	const FString OptionString(Option);
	int32 Equals = OptionString.Find(TEXT("="));
	const FString Key = Equals == INDEX_NONE ? OptionString : OptionString.Left(Equals);
	RemoveOption(*Key);
	Op.Add(OptionString);
}

void FURL::RemoveOption(const TCHAR* Key)
{
	for (int32 Index = Op.Num() - 1; Index >= 0; --Index)
	{
		if (OptionHasKey(Op[Index], Key, nullptr))
		{
			Op.RemoveAt(Index);
		}
	}
}
