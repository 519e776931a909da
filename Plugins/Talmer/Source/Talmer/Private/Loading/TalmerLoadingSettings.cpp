#include "Loading/TalmerLoadingSettings.h"

#include "Engine/World.h"
#include "TalmerProjectSettings.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
	struct FResolvedLoadingSettings
	{
		FSoftObjectPath Path;
		// Weak, so an object system started afresh (tests) never hands back a stale asset.
		TWeakObjectPtr<UTalmerLoadingSettings> Asset;
	};

	FResolvedLoadingSettings& Resolved()
	{
		static FResolvedLoadingSettings State;
		return State;
	}

	// The package part of an object path ("/A/B.B" gives "/A/B"); a path without "." names no
	// object and gives nothing.
	FString PackageOfObjectPath(const FString& ObjectPath)
	{
		int32 Dot = INDEX_NONE;
		return ObjectPath.FindChar(TEXT('.'), Dot) ? ObjectPath.Left(Dot) : FString();
	}
}

const UTalmerLoadingSettings* UTalmerLoadingSettings::Get()
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const FSoftObjectPath Path = Project ? Project->LoadingSettings.ToSoftObjectPath() : FSoftObjectPath();
	FResolvedLoadingSettings& State = Resolved();
	if (Path != State.Path || (!State.Asset.IsValid() && !Path.IsNull()))
	{
		// The asset stays rooted while it is the one in use, as the collector must not take the
		// settings of a running loading.
		if (UTalmerLoadingSettings* Old = State.Asset.Get())
		{
			Old->RemoveFromRoot();
		}
		State.Path = Path;
		State.Asset = Cast<UTalmerLoadingSettings>(Path.TryLoad());
		if (UTalmerLoadingSettings* Loaded = State.Asset.Get())
		{
			Loaded->AddToRoot();
		}
	}
	if (const UTalmerLoadingSettings* Asset = State.Asset.Get())
	{
		return Asset;
	}
	return GetDefault<UTalmerLoadingSettings>();
}

const FTalmerMapInfo* UTalmerLoadingSettings::FindMapInfo(const FString& Level) const
{
	for (const FTalmerMapInfo& Info : Maps)
	{
		if (Info.Map.IsNull())
		{
			continue;
		}
		if (PackageOfObjectPath(Info.Map.ToSoftObjectPath().ToString()).Equals(Level, ESearchCase::IgnoreCase))
		{
			return &Info;
		}
	}
	return nullptr;
}
