#pragma once

#include "CoreMinimal.h"
#include "TalmerLog.h"
#include "UObject/Class.h"
#include "UObject/SoftObjectPath.h"

namespace TalmerMenu
{
	// The class a soft class setting names when it loads as a Required (or a subclass), else
	// Required itself: a project's replacement must be of the kind the menus rely on.
	inline UClass* ResolveWidgetClass(const FSoftObjectPath& Setting, UClass* Required)
	{
		if (!Setting.IsNull())
		{
			UClass* Loaded = Cast<UClass>(Setting.TryLoad());
			if (Loaded && Required && Loaded->IsChildOf(Required))
			{
				return Loaded;
			}
			// A missing asset is reported by the loader; one of the wrong kind would otherwise be
			// replaced without a word.
			if (Loaded && Required)
			{
				UE_LOG(LogTalmer, Warning, TEXT("%s is not a %s; using %s."), *Setting.ToString(), *Required->GetName(), *Required->GetName());
			}
		}
		return Required;
	}
}
