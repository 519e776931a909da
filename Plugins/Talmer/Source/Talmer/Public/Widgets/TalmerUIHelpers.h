#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"

#include "TalmerUIHelpers.generated.h"

class UPanelWidget;
class UWidget;

// Keyboard and gamepad navigation between the cells of a grid of focusable widgets (icon
// pickers, slot grids, card walls), instead of the engine's spatial guess. Cells come from the
// slots of a uniform grid or grid panel; any other panel's visible children fill a grid row by
// row, Columns to a row.
UCLASS()
class TALMER_API UTalmerUIHelpers : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// The child's cell; (-1, -1) when either is missing, Child is not Panel's, a grid panel's
	// child has no grid slot, or a plain panel's child is not among its visible children.
	// Columns (at least 1) only counts for plain panels.
	UFUNCTION(BlueprintPure)
	static void GetGridCell(UPanelWidget* Panel, UWidget* Child, int32 Columns, int32& OutRow, int32& OutColumn);

	// Gives every visible child explicit navigation to its nearest neighbour in each direction,
	// skipping empty cells. Up and down land on the same column or the nearest cell to its left.
	// Without wrapping, a direction with no neighbour leaves the grid as the engine decides.
	UFUNCTION(BlueprintCallable)
	static void SetupGridNavigation(UPanelWidget* Panel, int32 Columns, bool bWrapRows, bool bWrapColumns);
};
