#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "LevelStreaming.generated.h"

class ULevel;
class UWorld;

// A map streamed into a world beside its persistent level. A map declares its streaming levels in
// sections "[StreamingLevel <Name>]" with PackageNameToLoad=<long package name>, bShouldBeLoaded
// and bShouldBeVisible; game code changes the two wishes later with SetShouldBeLoaded and
// SetShouldBeVisible.
//
// The world advances every streaming level by one step per frame, at the start of its tick:
//   wanted loaded, nothing loaded:   the package is loaded in the background (LoadPackageAsync,
//                                    several frames); when it arrives its level is the loaded level
//   loaded, wanted visible:          the level becomes visible (joins the world's levels)
//   visible, not wanted visible:     the level is hidden
//   loaded, not wanted loaded:       hidden first, then the level is pending unload for one frame,
//                                    then it is gone
// A package that fails to load leaves the level unloaded; it is tried again only after the wish
// to load it was dropped and given again.
UCLASS(transient)
class ENGINE_API ULevelStreaming : public UObject
{
	GENERATED_BODY()

public:
	FName GetWorldAssetPackageFName() const { return PackageNameToLoad; }
	void SetWorldAssetByPackageName(FName InPackageName) { PackageNameToLoad = InPackageName; }

	bool ShouldBeLoaded() const { return bShouldBeLoaded; }
	bool ShouldBeVisible() const { return bShouldBeVisible; }
	void SetShouldBeLoaded(bool bInShouldBeLoaded);
	void SetShouldBeVisible(bool bInShouldBeVisible) { bShouldBeVisible = bInShouldBeVisible; }

	ULevel* GetLoadedLevel() const { return LoadedLevel; }
	// The level on its way out: still present for one frame after it stopped being loaded.
	ULevel* GetPendingUnloadLevel() const { return PendingUnloadLevel; }
	bool IsLevelLoaded() const { return LoadedLevel != nullptr; }
	bool IsLevelVisible() const;
	bool HasLoadFailed() const { return bLoadFailed; }
	// Whether the level is not (yet) in the state its wishes ask for.
	bool IsStreamingStatePending() const;

	UWorld* GetWorld() const override;

	// One step towards the wished state; the world calls it once a frame.
	void UpdateStreamingState();

	UPROPERTY(EditAnywhere)
	FName PackageNameToLoad;

	UPROPERTY(EditAnywhere)
	bool bShouldBeLoaded = false;

	UPROPERTY(EditAnywhere)
	bool bShouldBeVisible = false;

private:
	void HandlePackageLoaded(UPackage* Package);

	UPROPERTY(Transient)
	TObjectPtr<ULevel> LoadedLevel;

	UPROPERTY(Transient)
	TObjectPtr<ULevel> PendingUnloadLevel;

	bool bLoadRequested = false;
	bool bLoadFailed = false;
};
