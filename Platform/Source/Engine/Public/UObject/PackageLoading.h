#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

class UPackage;

namespace EAsyncLoadingResult
{
	enum Type
	{
		Failed,
		Succeeded,
		Canceled,
	};
}

DECLARE_DELEGATE_ThreeParams(FLoadPackageAsyncDelegate, const FName& /*PackageName*/, UPackage* /*LoadedPackage*/, EAsyncLoadingResult::Type /*Result*/);

// Starts loading a package in the background: it completes a few frames later (the engine
// loop advances it every frame), then the callback runs on the game thread. Maps are read and
// checked; the world itself is made by LoadMap. Returns a request id (INDEX_NONE on a name that
// is not a long package name; the callback then reports Failed on the next frame). A map that has
// finished loading stays in memory as long as something references its package: LoadMap then
// builds the world from what was read, in that package, without reading the file again.
ENGINE_API int32 LoadPackageAsync(const FString& InName, FLoadPackageAsyncDelegate InCompletionDelegate = FLoadPackageAsyncDelegate());
// Percent done (0..100) of a package being loaded; -1 when it is not being loaded.
ENGINE_API float GetAsyncLoadPercentage(const FName& PackageName);
ENGINE_API bool IsAsyncLoading();
// Completes every pending request now (a blocking load does this).
ENGINE_API void FlushAsyncLoading(int32 PackageId = INDEX_NONE);
// Advances the requests by one frame; the engine calls this.
ENGINE_API void ProcessAsyncLoading();
// Makes every later load of the package fail, in the background and by LoadMap, as a damaged
// file would (tests); false mends it.
ENGINE_API void SetPackageLoadFailingForTests(const FName& PackageName, bool bFail = true);
ENGINE_API bool IsPackageLoadFailingForTests(const FName& PackageName);
// Frames a request takes (tests may change it); at least 1; 4 after a reset.
ENGINE_API void SetAsyncLoadingFramesForTests(int32 Frames);
ENGINE_API void ResetAsyncLoadingForTests();
