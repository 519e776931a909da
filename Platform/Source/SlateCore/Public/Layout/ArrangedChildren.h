#pragma once

#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Layout/ArrangedWidget.h"
#include "Layout/Visibility.h"

// The children a panel placed, filtered by visibility: painting asks for what is drawn, hit
// testing for what can be hit, and layout queries for everything. Reset keeps the storage, so a
// panel that reuses one across frames allocates nothing once warm.
class FArrangedChildren
{
public:
	explicit FArrangedChildren(EVisibility InVisibilityFilter = EVisibility::Visible)
		: VisibilityFilter(InVisibilityFilter)
	{
	}

	bool Accepts(EVisibility InVisibility) const { return VisibilityFilter.Accepts(InVisibility); }
	// Added only when the visibility passes the filter.
	void AddWidget(EVisibility InVisibility, const FArrangedWidget& InWidget)
	{
		if (Accepts(InVisibility))
		{
			Array.Add(InWidget);
		}
	}
	void AddWidget(const FArrangedWidget& InWidget) { Array.Add(InWidget); }
	void Reset() { Array.Reset(); }
	void SetFilter(EVisibility InVisibilityFilter) { VisibilityFilter = InVisibilityFilter; }
	EVisibility GetFilter() const { return VisibilityFilter; }

	int32 Num() const { return Array.Num(); }
	bool IsValidIndex(int32 Index) const { return Array.IsValidIndex(Index); }
	FArrangedWidget& operator[](int32 Index) { return Array[Index]; }
	const FArrangedWidget& operator[](int32 Index) const { return Array[Index]; }
	FArrangedWidget& Last() { return Array.Last(); }
	const FArrangedWidget& Last() const { return Array.Last(); }
	auto begin() { return Array.begin(); }
	auto end() { return Array.end(); }
	auto begin() const { return Array.begin(); }
	auto end() const { return Array.end(); }
	TArray<FArrangedWidget>& GetInternalArray() { return Array; }
	const TArray<FArrangedWidget>& GetInternalArray() const { return Array; }

private:
	TArray<FArrangedWidget> Array;
	EVisibility VisibilityFilter;
};
