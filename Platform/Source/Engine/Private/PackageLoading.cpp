/*
 * Runs asynchronous package loads as a queue of requests that finish after a set number of frames.
 * LoadPackageAsync appends to one shared state, ProcessAsyncLoading advances the queue by a frame,
 * and FlushAsyncLoading finishes requests without waiting; both end in CompleteRequest, which does
 * the reading at that moment and then runs the callback. Map contents read this way stay in the
 * shared state, tied to their package by a weak pointer, for FMapLoader::FindResidentMap to hand
 * out later. The state has no lock, so these functions have to be called from one thread.
 */
#include "UObject/PackageLoading.h"

#include "Engine/AssetLoader.h"
#include "MapLoader.h"
#include "Misc/PackageName.h"
#include "UObject/Package.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UObjectGlobals.h"

#include <algorithm>

namespace
{
	struct FAsyncRequest
	{
		int32 Id = 0;
		FName PackageName;
		FLoadPackageAsyncDelegate Callback;
		int32 FramesDone = 0;
		int32 FramesTotal = 1;
		// False for a malformed name. The request is queued all the same, so that its callback
		// still reports the failure.
		bool bValid = true;
	};

	// What a background load read of a map, for as long as its package lives.
	struct FResidentMap
	{
		FString PackageName;
		// Weak, so that keeping the content does not keep the package alive; a dead pointer marks
		// the entry as stale.
		TWeakObjectPtr<UPackage> Package;
		FMapContent Content;
	};

	struct FAsyncLoadingState
	{
		TArray<FAsyncRequest> Requests;
		TArray<FResidentMap> ResidentMaps;
		TArray<FName> FailingPackages;
		int32 NextId = 1;
		int32 FramesPerRequest = 4;
	};

	FAsyncLoadingState& GetState()
	{
		static FAsyncLoadingState State;
		return State;
	}

	// Expects a request already taken out of the queue. The callback runs on failure too, with a
	// null package and the Failed result.
	void CompleteRequest(FAsyncRequest& Request)
	{
		UPackage* Package = nullptr;
		EAsyncLoadingResult::Type Result = EAsyncLoadingResult::Failed;
		if (Request.bValid && !GetState().FailingPackages.Contains(Request.PackageName))
		{
			const FString Name = Request.PackageName.ToString();
			FString Filename;
			if (FPackageName::DoesPackageExist(Name, &Filename))
			{
				FMapContent Map;
				FString Error;
				const bool bMap = Filename.EndsWith(FPackageName::GetMapPackageExtension());
				if (!bMap)
				{
					// Assets are made now; maps are read, their world is made by LoadMap.
					FSoftObjectPath Path(Name + TEXT(".") + FPackageName::GetShortName(Name));
					// An asset shares its package's short name: "/Game/Props/Rock" is loaded as
					// "/Game/Props/Rock.Rock".
					FAssetLoader::Get().LoadAsset(Path);
				}
				if (!bMap || FMapLoader::ReadMapFile(Filename, Map, Error))
				{
					Package = CreatePackage(*Name);
				}
				if (Package && bMap)
				{
					TArray<FResidentMap>& Resident = GetState().ResidentMaps;
					// Drops the previous content of this map along with entries whose package has
					// died, which keeps the list from growing with each reload.
					Resident.RemoveAll([&Name](const FResidentMap& Entry)
									   { return Entry.PackageName == Name || !Entry.Package.IsValid(); });
					Resident.Add(FResidentMap{Name, Package, std::move(Map)});
				}
				Result = Package ? EAsyncLoadingResult::Succeeded : EAsyncLoadingResult::Failed;
			}
		}
		Request.Callback.ExecuteIfBound(Request.PackageName, Package, Result);
	}
}

int32 LoadPackageAsync(const FString& InName, FLoadPackageAsyncDelegate InCompletionDelegate)
{
	FAsyncLoadingState& State = GetState();
	FAsyncRequest Request;
	const FString PackageName = FPackageName::ObjectPathToPackageName(InName);
	Request.Id = State.NextId++;
	Request.PackageName = FName(*PackageName);
	Request.Callback = InCompletionDelegate;
	Request.bValid = FPackageName::IsValidLongPackageName(PackageName);
	// An invalid name waits for a single frame, since there is nothing to load.
	Request.FramesTotal = Request.bValid ? State.FramesPerRequest : 1;
	State.Requests.Add(std::move(Request));
	// Read back from the array because Request was moved from. INDEX_NONE tells the caller that
	// the name was malformed, but the callback still comes.
	return State.Requests.Last().bValid ? State.Requests.Last().Id : INDEX_NONE;
}

float GetAsyncLoadPercentage(const FName& PackageName)
{
	// With the default of 4 frames, one processed frame gives 25. The result is -1 once the
	// request has left the queue, so it also stands for a finished load.
	for (const FAsyncRequest& Request : GetState().Requests)
	{
		if (Request.PackageName == PackageName)
		{
			return 100.f * (float)Request.FramesDone / (float)std::max(1, Request.FramesTotal);
		}
	}
	return -1.f;
}

bool IsAsyncLoading()
{
	return GetState().Requests.Num() > 0;
}

// INDEX_NONE empties the whole queue; another id completes that one request, or does nothing if it
// is no longer queued.
void FlushAsyncLoading(int32 PackageId)
{
	FAsyncLoadingState& State = GetState();
	// Callbacks may start new requests; those are completed too.
	while (State.Requests.Num() > 0)
	{
		int32 Index = 0;
		if (PackageId != INDEX_NONE)
		{
			Index = INDEX_NONE;
			for (int32 Search = 0; Search < State.Requests.Num(); ++Search)
			{
				if (State.Requests[Search].Id == PackageId)
				{
					Index = Search;
				}
			}
			if (Index == INDEX_NONE)
			{
				return;
			}
		}
		// Taken out before it completes: the callback may add requests, which can reallocate the
		// array and would leave a reference into it dangling.
		FAsyncRequest Request = std::move(State.Requests[Index]);
		State.Requests.RemoveAt(Index);
		Request.FramesDone = Request.FramesTotal;
		CompleteRequest(Request);
		if (PackageId != INDEX_NONE)
		{
			return;
		}
	}
}

void ProcessAsyncLoading()
{
	FAsyncLoadingState& State = GetState();
	// Only the requests that were pending when the frame began advance this frame.
	const int32 Count = State.Requests.Num();
	TArray<FAsyncRequest> Done;
	for (int32 Index = 0, Visited = 0; Visited < Count && Index < State.Requests.Num(); ++Visited)
	{
		FAsyncRequest& Request = State.Requests[Index];
		++Request.FramesDone;
		if (Request.FramesDone >= Request.FramesTotal)
		{
			// Removal shifts the next request into this slot, so Index stays put while Visited
			// still counts up.
			Done.Add(std::move(Request));
			State.Requests.RemoveAt(Index);
		}
		else
		{
			++Index;
		}
	}
	// Callbacks run after the walk, so requests they add cannot disturb it.
	for (FAsyncRequest& Request : Done)
	{
		CompleteRequest(Request);
	}
}

bool FMapLoader::FindResidentMap(const FString& PackageName, FMapContent& OutMap, TWeakObjectPtr<UPackage>& OutPackage)
{
	for (const FResidentMap& Entry : GetState().ResidentMaps)
	{
		UPackage* Package = Entry.Package.Get();
		if (Package && Entry.PackageName.Equals(PackageName, ESearchCase::IgnoreCase))
		{
			OutMap = Entry.Content;
			OutPackage = Package;
			return true;
		}
	}
	return false;
}

void SetPackageLoadFailingForTests(const FName& PackageName, bool bFail)
{
	TArray<FName>& Failing = GetState().FailingPackages;
	// Removing first keeps a name from being listed twice.
	Failing.Remove(PackageName);
	if (bFail)
	{
		Failing.Add(PackageName);
	}
}

bool IsPackageLoadFailingForTests(const FName& PackageName)
{
	return GetState().FailingPackages.Contains(PackageName);
}

void SetAsyncLoadingFramesForTests(int32 Frames)
{
	GetState().FramesPerRequest = std::max(1, Frames);
}

// Pending requests are dropped without their callbacks. NextId keeps counting, so an id from
// before the reset does not match a later request.
void ResetAsyncLoadingForTests()
{
	GetState().Requests.Empty();
	GetState().ResidentMaps.Empty();
	GetState().FailingPackages.Empty();
	GetState().FramesPerRequest = 4;
}
