#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/CoreNet.h"

class FProperty;

struct FDoRepLifetimeParams
{
	ELifetimeCondition Condition = COND_None;
	ELifetimeRepNotifyCondition RepNotifyCondition = REPNOTIFY_OnChanged;
	bool bIsPushBased = false;
};

// The replicated (UPROPERTY(Replicated) or ReplicatedUsing) properties of a class, base classes
// first, in declaration order: a FLifetimeProperty's RepIndex indexes this list.
ENGINE_API const TArray<FProperty*>& GetReplicatedProperties(const UClass* Class);
// Adds the property to the list (once); a property that is not replicated is refused with an
// error in the log, so a typo never replicates by accident.
ENGINE_API bool RegisterReplicatedLifetimeProperty(const UClass* Class, FName PropertyName, TArray<FLifetimeProperty>& OutLifetimeProps, const FDoRepLifetimeParams& Params);

// In an override of GetLifetimeReplicatedProps(TArray<FLifetimeProperty>& OutLifetimeProps).
#define DOREPLIFETIME_WITH_PARAMS(c, v, params)                                                          \
	{                                                                                                    \
		static_assert(sizeof(((c*)nullptr)->v) > 0, "DOREPLIFETIME names a member of the class");        \
		RegisterReplicatedLifetimeProperty(c::StaticClass(), FName(TEXT(#v)), OutLifetimeProps, params); \
	}
#define DOREPLIFETIME(c, v) DOREPLIFETIME_WITH_PARAMS(c, v, FDoRepLifetimeParams())
#define DOREPLIFETIME_CONDITION(c, v, cond)               \
	{                                                     \
		FDoRepLifetimeParams DoRepParams_##v;             \
		DoRepParams_##v.Condition = cond;                 \
		DOREPLIFETIME_WITH_PARAMS(c, v, DoRepParams_##v); \
	}
#define DOREPLIFETIME_CONDITION_NOTIFY(c, v, cond, rncond) \
	{                                                      \
		FDoRepLifetimeParams DoRepParams_##v;              \
		DoRepParams_##v.Condition = cond;                  \
		DoRepParams_##v.RepNotifyCondition = rncond;       \
		DOREPLIFETIME_WITH_PARAMS(c, v, DoRepParams_##v);  \
	}
