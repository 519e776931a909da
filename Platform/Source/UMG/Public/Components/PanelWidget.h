#pragma once

#include "Components/PanelSlot.h"
#include "Components/Widget.h"
#include "CoreMinimal.h"
#include "PanelWidget.generated.h"

// A widget with children, each in a slot of the panel's slot class.
//
// How a panel's slots are made:
// - GetSlotClass() names the slot class; AddChild makes a slot of it (outer: the panel), puts the
//   child in it (taking the child out of any other panel first) and calls OnSlotAdded.
// - OnSlotAdded(Slot): when the panel's Slate widget exists, build the Slate slot for it now
//   (the child's TakeWidget()); otherwise RebuildWidget builds all slots later.
// - OnSlotRemoved(Slot): when the Slate widget exists, remove the child's Slate widget from it.
//   The child's Slate resources are released after this (so a user widget in it is destructed),
//   and the slot is cut from the panel and the child.
// - RebuildWidget(): make the Slate panel and build a Slate slot for every slot in Slots.
UCLASS(Abstract)
class UMG_API UPanelWidget : public UWidget
{
	GENERATED_BODY()

public:
	// Null (and nothing changes) for a null child, or a second child of a one-child panel.
	UPanelSlot* AddChild(UWidget* Content);
	UPanelSlot* InsertChildAt(int32 Index, UWidget* Content);
	bool RemoveChildAt(int32 Index);
	bool RemoveChild(UWidget* Content);
	void ClearChildren();

	int32 GetChildrenCount() const { return Slots.Num(); }
	UWidget* GetChildAt(int32 Index) const;
	TArray<UWidget*> GetAllChildren() const;
	int32 GetChildIndex(const UWidget* Content) const;
	bool HasChild(UWidget* Content) const;
	bool HasAnyChildren() const { return Slots.Num() > 0; }
	bool CanHaveMultipleChildren() const { return bCanHaveMultipleChildren; }
	bool CanAddMoreChildren() const { return bCanHaveMultipleChildren || Slots.Num() == 0; }
	const TArray<TObjectPtr<UPanelSlot>>& GetSlots() const { return Slots; }

	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	virtual UClass* GetSlotClass() const;
	virtual void OnSlotAdded(UPanelSlot* InSlot) {}
	virtual void OnSlotRemoved(UPanelSlot* InSlot) {}

	UPROPERTY()
	TArray<TObjectPtr<UPanelSlot>> Slots;

	bool bCanHaveMultipleChildren = true;
};
