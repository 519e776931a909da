#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "WidgetNavigation.generated.h"

class UWidget;
class FNavigationMetaData;

// The rule of one direction. An explicit rule names its target weakly: a widget that is gone
// simply stops being a target.
struct UMG_API FWidgetNavigationData
{
	EUINavigationRule Rule = EUINavigationRule::Escape;
	FName WidgetToFocus;
	TWeakObjectPtr<UWidget> Widget;
};

// A widget's navigation rules, one per direction. Escape everywhere (the default) means the
// widget leaves navigation to its parents and, at the top, to the spatial search.
UCLASS()
class UMG_API UWidgetNavigation : public UObject
{
	GENERATED_BODY()

public:
	FWidgetNavigationData Up;
	FWidgetNavigationData Down;
	FWidgetNavigationData Left;
	FWidgetNavigationData Right;
	FWidgetNavigationData Next;
	FWidgetNavigationData Previous;

	// Null for a direction that has no rule (Invalid, Num).
	FWidgetNavigationData* GetNavigationData(EUINavigation Nav);
	const FWidgetNavigationData* GetNavigationData(EUINavigation Nav) const;
	EUINavigationRule GetNavigationRule(EUINavigation Nav) const;

	// Every direction escapes: the widget needs no navigation metadata.
	bool IsDefault() const;
	// Writes the rules into Slate's metadata, explicit targets as their current Slate widgets.
	void UpdateMetaData(FNavigationMetaData& MetaData) const;
};
