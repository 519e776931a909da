#pragma once

#include "CoreMinimal.h"
#include "TalmerLog.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/SoftObjectPtr.h"

namespace TalmerAsset
{
	// The asset Setting names when it loads as a T, else null. The callers carry on without it,
	// so a setting that names a missing asset or one of another kind says so, once per path
	// (InOutLastWarned), with what happens instead (Fallback).
	template <typename T>
	T* LoadOrWarn(const TSoftObjectPtr<T>& Setting, const TCHAR* What, const TCHAR* Fallback, FSoftObjectPath& InOutLastWarned)
	{
		if (Setting.IsNull())
		{
			return nullptr;
		}
		if (T* Asset = Setting.LoadSynchronous())
		{
			return Asset;
		}
		const FSoftObjectPath& Path = Setting.ToSoftObjectPath();
		if (Path != InOutLastWarned)
		{
			InOutLastWarned = Path;
			// In memory after the load only when it was found and is of another kind.
			const bool bOtherKind = Path.ResolveObject() != nullptr;
			UE_LOG(LogTalmer, Warning, TEXT("%s %s %s; %s."), What, *Path.ToString(), bOtherKind ? TEXT("is of another kind") : TEXT("could not be loaded"), Fallback);
		}
		return nullptr;
	}
}
