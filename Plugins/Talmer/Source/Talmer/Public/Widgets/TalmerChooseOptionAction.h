#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Kismet/BlueprintAsyncActionBase.h"
#include "UObject/WeakObjectPtr.h"

#include "TalmerChooseOptionAction.generated.h"

class FScriptDelegate;
class UTalmerDropdownPopup;
class UTalmerScreen;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerChooseResult, int32, Index);

// The option list for visual scripts: opens the list of the world's first player on activation
// and ends in exactly one of OnChosen (the chosen index) or OnCancelled (-1), however the list
// closes; then it lets itself be collected.
UCLASS()
class TALMER_API UTalmerChooseOptionAction : public UBlueprintAsyncActionBase
{
	GENERATED_BODY()

public:
	// Bound by name from scripts.
	UPROPERTY(BlueprintAssignable)
	FTalmerChooseResult OnChosen;
	UPROPERTY(BlueprintAssignable)
	FTalmerChooseResult OnCancelled;

	// The list opens on activation.
	UFUNCTION(BlueprintCallable, meta = (BlueprintInternalUseOnly = "true", WorldContext = "WorldContext"))
	static UTalmerChooseOptionAction* ChooseFromList(const UObject* WorldContext, FText Title, const TArray<FText>& Options, int32 Selected);

	// UBlueprintAsyncActionBase
	void Activate() override;

	bool IsFinished() const { return bFinished; }

private:
	UFUNCTION()
	void HandleScreenClosed(UTalmerScreen* Screen);

	void HandleChoice(int32 Index);
	// Raises the one result and lets go of the action.
	void Finish(bool bWasChosen, int32 Index);
	void StopListening();
	// HandleScreenClosed, bound by name for the menu's screen-closed event.
	FScriptDelegate ScreenClosedListener();

	TWeakObjectPtr<const UObject> WorldContext;
	// The menu the list is on, held as an object.
	TWeakObjectPtr<UObject> Menu;
	TWeakObjectPtr<UTalmerDropdownPopup> Popup;
	bool bFinished = false;
	FText Title;
	TArray<FText> Options;
	int32 Selected = 0;
};
