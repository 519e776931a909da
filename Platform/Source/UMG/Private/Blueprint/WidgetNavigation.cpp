/*
 * Holds the lookup from a navigation direction to its rule and writes those rules into Slate
 * navigation metadata. All reads go through the const GetNavigationData, so a direction is mapped
 * in one place. Escape stands for no special rule.
 */
#include "Blueprint/WidgetNavigation.h"

#include "Components/Widget.h"
#include "Types/NavigationMetaData.h"

FWidgetNavigationData* UWidgetNavigation::GetNavigationData(EUINavigation Nav)
{
	// The cast to const picks the const overload; without it this method would call itself without
	// end.
	return const_cast<FWidgetNavigationData*>(static_cast<const UWidgetNavigation*>(this)->GetNavigationData(Nav));
}

const FWidgetNavigationData* UWidgetNavigation::GetNavigationData(EUINavigation Nav) const
{
	switch (Nav)
	{
		case EUINavigation::Up:
			return &Up;
		case EUINavigation::Down:
			return &Down;
		case EUINavigation::Left:
			return &Left;
		case EUINavigation::Right:
			return &Right;
		case EUINavigation::Next:
			return &Next;
		case EUINavigation::Previous:
			return &Previous;
		default:
			return nullptr;
	}
}

EUINavigationRule UWidgetNavigation::GetNavigationRule(EUINavigation Nav) const
{
	const FWidgetNavigationData* Data = GetNavigationData(Nav);
	// A value outside the six directions has no data and counts as Escape.
	return Data ? Data->Rule : EUINavigationRule::Escape;
}

bool UWidgetNavigation::IsDefault() const
{
	for (int32 Index = 0; Index < (int32)EUINavigation::Num; ++Index)
	{
		if (GetNavigationRule((EUINavigation)Index) != EUINavigationRule::Escape)
		{
			return false;
		}
	}
	return true;
}

void UWidgetNavigation::UpdateMetaData(FNavigationMetaData& MetaData) const
{
	for (int32 Index = 0; Index < (int32)EUINavigation::Num; ++Index)
	{
		const EUINavigation Nav = (EUINavigation)Index;
		const FWidgetNavigationData* Data = GetNavigationData(Nav);
		// Data is used without a null check, so each enumerator below Num needs a case in
		// GetNavigationData.
		switch (Data->Rule)
		{
			case EUINavigationRule::Explicit:
			{
				// The target's Slate widget is built on demand: a target that is not on the screen yet
				// gets its widget now, so the rule works as soon as both are shown.
				UWidget* Target = Data->Widget.Get();
				MetaData.SetNavigationExplicit(Nav, Target ? Target->TakeWidget().ToSharedPtr() : TSharedPtr<SWidget>(), Data->WidgetToFocus);
				break;
			}
			case EUINavigationRule::Stop:
				MetaData.SetNavigationStop(Nav);
				break;
			case EUINavigationRule::Wrap:
				MetaData.SetNavigationWrap(Nav);
				break;
			default:
				// Written out even for Escape, so that metadata filled earlier loses a rule that
				// has since been reset.
				MetaData.SetNavigationEscape(Nav);
				break;
		}
	}
}
