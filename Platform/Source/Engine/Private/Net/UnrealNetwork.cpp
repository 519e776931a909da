#include "Net/UnrealNetwork.h"

#include "UObject/UnrealType.h"

DEFINE_LOG_CATEGORY_STATIC(LogRep, Log, All);

const TArray<FProperty*>& GetReplicatedProperties(const UClass* Class)
{
	// Kept per class for the life of the process: classes are never unloaded. Each list lives
	// apart from the map, so a reference handed out stays good while other classes are added
	// (a layout reads its class's list while the class registers its base's).
	static TMap<const UClass*, TSharedPtr<TArray<FProperty*>>> Cache;
	if (const TSharedPtr<TArray<FProperty*>>* Found = Cache.Find(Class))
	{
		return **Found;
	}
	TSharedPtr<TArray<FProperty*>> Properties = MakeShared<TArray<FProperty*>>();
	if (Class)
	{
		for (FProperty* Property : Class->GetAllProperties())
		{
			if (Property->HasAnyPropertyFlags(CPF_Net))
			{
				Properties->Add(Property);
			}
		}
	}
	Cache.Add(Class, Properties);
	return *Properties;
}

bool RegisterReplicatedLifetimeProperty(const UClass* Class, FName PropertyName, TArray<FLifetimeProperty>& OutLifetimeProps, const FDoRepLifetimeParams& Params)
{
	const TArray<FProperty*>& Properties = GetReplicatedProperties(Class);
	const int32 Index = Properties.IndexOfByPredicate([PropertyName](const FProperty* Property)
													  { return Property->GetFName() == PropertyName; });
	if (Index == INDEX_NONE)
	{
		UE_LOG(LogRep, Error, TEXT("%s.%s is not a replicated property"), Class ? *Class->GetName() : TEXT("None"), *PropertyName.ToString());
		return false;
	}
	const FLifetimeProperty Entry(Index, Params.Condition, Params.RepNotifyCondition);
	const int32 Existing = OutLifetimeProps.IndexOfByKey(Entry);
	if (Existing != INDEX_NONE)
	{
		// A subclass that registers again decides the condition.
		OutLifetimeProps[Existing] = Entry;
		return true;
	}
	OutLifetimeProps.Add(Entry);
	return true;
}
