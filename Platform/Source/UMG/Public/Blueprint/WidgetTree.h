#pragma once

#include "Components/Widget.h"
#include "CoreMinimal.h"
#include "Templates/Casts.h"
#include "Templates/Function.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"
#include "WidgetTree.generated.h"

class UUserWidget;

// The widgets of one user widget: they are made with the tree as their outer, so a widget's
// name is unique in its tree and FindWidget finds it by that name.
UCLASS()
class UMG_API UWidgetTree : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TObjectPtr<UWidget> RootWidget;

	// A new widget of the class named Name in this tree. A user widget class makes a nested user
	// widget owned by the same player as the tree's user widget. Null for a null or abstract
	// class, and for a name already taken by a widget of another class (logged).
	template <typename WidgetT>
	WidgetT* ConstructWidget(TSubclassOf<UWidget> WidgetClass = WidgetT::StaticClass(), FName WidgetName = NAME_None)
	{
		return Cast<WidgetT>(ConstructWidgetOfClass(WidgetClass.Get(), WidgetName));
	}
	UWidget* ConstructWidgetOfClass(UClass* WidgetClass, FName WidgetName = NAME_None);

	UWidget* FindWidget(const FName& Name) const;
	template <typename WidgetT>
	WidgetT* FindWidget(const FName& Name) const
	{
		return Cast<WidgetT>(FindWidget(Name));
	}

	// Every widget reachable from the root through panels, parents before children (not the
	// widgets inside nested user widgets' own trees).
	void ForEachWidget(TFunctionRef<void(UWidget*)> Predicate) const;
	// The same, then into the trees of nested user widgets.
	void ForEachWidgetAndDescendants(TFunctionRef<void(UWidget*)> Predicate) const;
	void GetAllWidgets(TArray<UWidget*>& OutWidgets) const;

	// Takes the widget out of its panel (or off the root); false when it is not in this tree.
	bool RemoveWidget(UWidget* Widget);

	// The user widget the tree belongs to.
	UUserWidget* GetOwningUserWidget() const;

	// Calls Predicate for Widget's children (panel children), depth first.
	static void ForWidgetAndChildren(UWidget* Widget, const TFunctionRef<void(UWidget*)>& Predicate);
};
