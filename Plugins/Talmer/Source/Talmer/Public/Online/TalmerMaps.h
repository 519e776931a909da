#pragma once

#include "Containers/UnrealString.h"
#include "CoreMinimal.h"
#include "UObject/SoftObjectPath.h"

namespace TalmerMaps
{
	// The asset part of a map's path ("Arena" of "/Game/Maps/Arena.Arena"): what hosting
	// advertises and what a map without a display name is called. Empty without a ".".
	TALMER_API FString GetAssetName(const FSoftObjectPath& Path);
}
