/*
 * Moves one streaming level towards the wished state, at most one step per update. Callers state
 * wishes through bShouldBeLoaded and bShouldBeVisible, and UpdateStreamingState compares them with
 * LoadedLevel. Packages load asynchronously and report back to HandlePackageLoaded. bLoadRequested
 * prevents a second request meanwhile, and bLoadFailed stops retries until the load wish is
 * dropped.
 */
#include "Engine/LevelStreaming.h"

#include "Engine/Level.h"
#include "Engine/World.h"
#include "UObject/Package.h"
#include "UObject/PackageLoading.h"
#include "UObject/UObjectGlobals.h"

void ULevelStreaming::SetShouldBeLoaded(bool bInShouldBeLoaded)
{
	if (!bInShouldBeLoaded)
	{
		// Dropping the wish is what allows a failed package to be tried again.
		bLoadFailed = false;
	}
	bShouldBeLoaded = bInShouldBeLoaded;
}

bool ULevelStreaming::IsLevelVisible() const
{
	return LoadedLevel && LoadedLevel->bIsVisible;
}

bool ULevelStreaming::IsStreamingStatePending() const
{
	if (PendingUnloadLevel || bLoadRequested)
	{
		return true;
	}
	if (bShouldBeLoaded && !LoadedLevel)
	{
		// A failed load counts as settled, because no retry is coming and a waiter would otherwise
		// never finish.
		return !bLoadFailed;
	}
	if (!bShouldBeLoaded && LoadedLevel)
	{
		return true;
	}
	return LoadedLevel && (bShouldBeVisible != LoadedLevel->bIsVisible);
}

UWorld* ULevelStreaming::GetWorld() const
{
	return GetTypedOuter<UWorld>();
}

void ULevelStreaming::UpdateStreamingState()
{
	UWorld* World = GetWorld();
	if (World == nullptr)
	{
		return;
	}
	// A level that left last frame is gone now.
	if (PendingUnloadLevel)
	{
		PendingUnloadLevel->MarkAsGarbage();
		PendingUnloadLevel = nullptr;
		return;
	}
	if (LoadedLevel)
	{
		// Dropping the load wish also hides the level. For a visible level, the first update hides
		// it, the second parks it in PendingUnloadLevel and the third marks it as garbage.
		const bool bWantVisible = bShouldBeLoaded && bShouldBeVisible;
		if (LoadedLevel->bIsVisible && !bWantVisible)
		{
			LoadedLevel->bIsVisible = false;
			World->RemoveFromWorld(LoadedLevel);
		}
		else if (!LoadedLevel->bIsVisible && bWantVisible)
		{
			LoadedLevel->bIsVisible = true;
			World->AddToWorld(LoadedLevel);
		}
		else if (!bShouldBeLoaded)
		{
			PendingUnloadLevel = LoadedLevel;
			LoadedLevel = nullptr;
		}
		return;
	}
	if (bShouldBeLoaded && !bLoadRequested && !bLoadFailed)
	{
		// Set before the request, so that a completion arriving at once is not overwritten by it.
		bLoadRequested = true;
		// The load can outlive this object; the weak pointer then turns the completion into a
		// no-op.
		TWeakObjectPtr<ULevelStreaming> WeakThis(this);
		const int32 Id = LoadPackageAsync(PackageNameToLoad.ToString(), FLoadPackageAsyncDelegate::CreateLambda([WeakThis](const FName&, UPackage* Package, EAsyncLoadingResult::Type Result)
																												{
			if (ULevelStreaming* This = WeakThis.Get())
			{
				This->HandlePackageLoaded(Result == EAsyncLoadingResult::Succeeded ? Package : nullptr);
			} }));
		(void)Id;
	}
}

void ULevelStreaming::HandlePackageLoaded(UPackage* Package)
{
	bLoadRequested = false;
	UWorld* World = GetWorld();
	if (Package == nullptr || World == nullptr || World->IsTearingDown())
	{
		// Only a missing package blocks further tries; a missing or closing world does not.
		bLoadFailed = Package == nullptr;
		return;
	}
	if (!bShouldBeLoaded)
	{
		// The wish changed while the package was on its way.
		return;
	}
	ULevel* Level = NewObject<ULevel>(World);
	Level->OwningWorld = World;
	LoadedLevel = Level;
}
