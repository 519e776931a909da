/*
 * Keeps one rule per direction in an array indexed by EUINavigation. Every setter goes through
 * SetRule, which resets the direction's entry before storing the new rule, so nothing from an
 * earlier rule lingers. The getters check the direction first and answer an invalid one as they
 * would an untouched entry: Escape, no widget, no name, an unbound delegate.
 */
#pragma once

#include "CoreTypes.h"
#include "Input/NavigationReply.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"
#include "Types/SlateMetaData.h"
#include "UObject/NameTypes.h"

class SWidget;

// Per-direction navigation rules attached to a widget: what its default OnNavigation answers.
class FNavigationMetaData : public ISlateMetaData
{
	SLATE_METADATA_TYPE(FNavigationMetaData, ISlateMetaData)

public:
	struct FNavigationRule
	{
		EUINavigationRule BoundaryRule = EUINavigationRule::Escape;
		// Weak, so the rule does not keep its target alive; GetFocusRecipient returns null once
		// that widget is gone.
		TWeakPtr<SWidget> FocusRecipient;
		// The widget meant, by name, for owners that resolve names to widgets later.
		FName FocusRecipientName;
		FNavigationDelegate FocusDelegate;
	};

	EUINavigationRule GetBoundaryRule(EUINavigation Navigation) const { return IsValidDirection(Navigation) ? Rules[(int32)Navigation].BoundaryRule : EUINavigationRule::Escape; }
	TSharedPtr<SWidget> GetFocusRecipient(EUINavigation Navigation) const
	{
		return IsValidDirection(Navigation) ? Rules[(int32)Navigation].FocusRecipient.Pin() : TSharedPtr<SWidget>();
	}
	FName GetFocusRecipientName(EUINavigation Navigation) const { return IsValidDirection(Navigation) ? Rules[(int32)Navigation].FocusRecipientName : NAME_None; }
	const FNavigationDelegate& GetFocusDelegate(EUINavigation Navigation) const
	{
		// Static because the function returns a reference, which must outlive the call.
		static const FNavigationDelegate None;
		return IsValidDirection(Navigation) ? Rules[(int32)Navigation].FocusDelegate : None;
	}

	void SetNavigationEscape(EUINavigation Navigation) { SetRule(Navigation, EUINavigationRule::Escape); }
	void SetNavigationStop(EUINavigation Navigation) { SetRule(Navigation, EUINavigationRule::Stop); }
	void SetNavigationWrap(EUINavigation Navigation) { SetRule(Navigation, EUINavigationRule::Wrap); }
	void SetNavigationExplicit(EUINavigation Navigation, const TSharedPtr<SWidget>& Widget, FName WidgetName = NAME_None)
	{
		if (FNavigationRule* Rule = SetRule(Navigation, EUINavigationRule::Explicit))
		{
			Rule->FocusRecipient = Widget;
			Rule->FocusRecipientName = WidgetName;
		}
	}
	void SetNavigationCustom(EUINavigation Navigation, const FNavigationDelegate& Delegate, EUINavigationRule Rule = EUINavigationRule::Custom)
	{
		// Anything but CustomBoundary is stored as Custom, so passing Stop together with a
		// delegate still gives a Custom rule.
		if (FNavigationRule* Found = SetRule(Navigation, Rule == EUINavigationRule::CustomBoundary ? Rule : EUINavigationRule::Custom))
		{
			Found->FocusDelegate = Delegate;
		}
	}
	// The same rule for every direction.
	void SetNavigationRuleForAll(EUINavigationRule Rule)
	{
		// Also drops recipients and delegates set earlier for single directions, so call this
		// first and set the exceptions afterwards.
		for (int32 Index = 0; Index < (int32)EUINavigation::Num; ++Index)
		{
			SetRule((EUINavigation)Index, Rule);
		}
	}

private:
	// Left (0) to Previous (5) pass; Num (6) and Invalid (7) fail, which keeps them from indexing
	// past the end of Rules.
	static bool IsValidDirection(EUINavigation Navigation) { return (uint32)Navigation < (uint32)EUINavigation::Num; }
	// Returns the fresh entry for the caller to fill in, or null for an invalid direction, in
	// which case nothing is stored.
	FNavigationRule* SetRule(EUINavigation Navigation, EUINavigationRule InRule)
	{
		if (!IsValidDirection(Navigation))
		{
			return nullptr;
		}
		FNavigationRule& Rule = Rules[(int32)Navigation];
		Rule = FNavigationRule();
		Rule.BoundaryRule = InRule;
		return &Rule;
	}

	FNavigationRule Rules[(int32)EUINavigation::Num];
};
