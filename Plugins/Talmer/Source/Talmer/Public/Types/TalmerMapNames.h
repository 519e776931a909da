// How a map is named where it has no display name: the asset part of its path. Hosting advertises
// it and the project settings show it, so it sits with the shared types below both.
#pragma once

#include "Containers/UnrealString.h"
#include "CoreMinimal.h"
#include "UObject/SoftObjectPath.h"

namespace TalmerMaps
{
	// The asset part of a map's path ("Arena" of "/Game/Maps/Arena.Arena"): what hosting
	// advertises and what a map without a display name is called. Empty without a ".".
	inline FString GetAssetName(const FSoftObjectPath& Path)
	{
		const FString Text = Path.ToString();
		int32 Dot = INDEX_NONE;
		if (!Text.FindChar(TEXT('.'), Dot))
		{
			return FString();
		}
		return Text.Mid(Dot + 1);
	}
}
