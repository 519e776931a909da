/*
 * Creates widgets inside this tree, walks the hierarchy below RootWidget, and finds or removes
 * widgets in it. The searches rest on ForEachWidget, which visits a parent before its children. A
 * newly constructed widget is not reached by these walks until it becomes the root or is added to
 * a panel in the tree.
 */
#include "Blueprint/WidgetTree.h"

#include "Blueprint/UserWidget.h"
#include "Components/PanelWidget.h"
#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogUMGWidgetTree, Log, All);

UWidget* UWidgetTree::ConstructWidgetOfClass(UClass* WidgetClass, FName WidgetName)
{
	if (!WidgetClass || !WidgetClass->IsChildOf(UWidget::StaticClass()) || WidgetClass->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	if (WidgetName != NAME_None)
	{
		// Names are how trees bind their members: a name must keep meaning one kind of widget.
		if (UObject* Existing = StaticFindObjectFast(nullptr, this, WidgetName))
		{
			// NewObject fails fatally when the name belongs to an object of another class in the
			// same outer, so that case ends here with a warning.
			if (Existing->GetClass() != WidgetClass)
			{
				UE_LOG(LogUMGWidgetTree, Warning, TEXT("%s: the name %s is taken by a %s; no %s made"), *GetPathName(), *WidgetName.ToString(),
					   *Existing->GetClass()->GetName(), *WidgetClass->GetName());
				return nullptr;
			}
		}
	}
	if (WidgetClass->IsChildOf(UUserWidget::StaticClass()))
	{
		// A user widget needs the initialisation done by its own factory, which a bare NewObject
		// does not run.
		return UUserWidget::CreateWidgetInstance(*this, WidgetClass, WidgetName);
	}
	return NewObject<UWidget>(this, WidgetClass, WidgetName, RF_Transactional);
}

UWidget* UWidgetTree::FindWidget(const FName& Name) const
{
	if (Name == NAME_None)
	{
		return nullptr;
	}
	UWidget* Found = nullptr;
	ForEachWidget([&](UWidget* Widget)
				  {
		// The walk cannot be stopped early, so the test on Found keeps the first match and ignores
		// the rest.
		if (!Found && Widget->GetFName() == Name)
		{
			Found = Widget;
		} });
	return Found;
}

// Predicate runs on the descendants but not on Widget itself, which is why ForEachWidget calls it
// on the root first. It must not remove children during the walk: if child 0 goes, child 1 moves
// to index 0 while the loop goes on to index 1, and is skipped.
void UWidgetTree::ForWidgetAndChildren(UWidget* Widget, const TFunctionRef<void(UWidget*)>& Predicate)
{
	if (!Widget)
	{
		return;
	}
	if (UPanelWidget* Panel = Cast<UPanelWidget>(Widget))
	{
		for (int32 Index = 0; Index < Panel->GetChildrenCount(); ++Index)
		{
			if (UWidget* Child = Panel->GetChildAt(Index))
			{
				Predicate(Child);
				ForWidgetAndChildren(Child, Predicate);
			}
		}
	}
}

void UWidgetTree::ForEachWidget(TFunctionRef<void(UWidget*)> Predicate) const
{
	if (RootWidget)
	{
		Predicate(RootWidget);
		ForWidgetAndChildren(RootWidget, Predicate);
	}
}

void UWidgetTree::ForEachWidgetAndDescendants(TFunctionRef<void(UWidget*)> Predicate) const
{
	ForEachWidget([&](UWidget* Widget)
				  {
		Predicate(Widget);
		if (UUserWidget* UserWidget = Cast<UUserWidget>(Widget))
		{
			if (UserWidget->WidgetTree)
			{
				// Goes on into the nested user widget's own tree, which a plain ForEachWidget does
				// not enter.
				UserWidget->WidgetTree->ForEachWidgetAndDescendants(Predicate);
			}
		} });
}

void UWidgetTree::GetAllWidgets(TArray<UWidget*>& OutWidgets) const
{
	// Appends to OutWidgets; what the caller left in it stays.
	ForEachWidget([&](UWidget* Widget)
				  { OutWidgets.Add(Widget); });
}

bool UWidgetTree::RemoveWidget(UWidget* Widget)
{
	if (!Widget)
	{
		return false;
	}
	if (Widget == RootWidget)
	{
		Widget->ReleaseSlateResources(true);
		RootWidget = nullptr;
		return true;
	}
	UPanelWidget* Parent = Widget->GetParent();
	bool bInTree = false;
	ForEachWidget([&](UWidget* Each)
				  { bInTree |= Each == Parent; });
	// The walk never passes a null widget, but with a null Parent bInTree stays false, so the
	// short circuit also guards the call on Parent.
	return bInTree && Parent->RemoveChild(Widget);
}

UUserWidget* UWidgetTree::GetOwningUserWidget() const
{
	return Cast<UUserWidget>(GetOuter());
}
