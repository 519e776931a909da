#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Types/TalmerInputDevice.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerHint.h"
#include "Widgets/TalmerHintItem.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerHintBar.generated.h"

class UHorizontalBox;

// The row of hints in a screen's footer ("[Enter] Select   [Esc] Back"). Its icons follow the
// owning player's last input device: it rebuilds whenever that player's menu raises
// OnPromptsChanged (device switch, gamepad style, language). A clicked hint raises OnHintAction,
// which the screen turns into its action.
UCLASS()
class TALMER_API UTalmerHintBar : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	void SetHints(const TArray<FTalmerHint>& InHints);

	// Builds the items anew for the hints and the device in use.
	void Rebuild();

	const TArray<FTalmerHint>& GetHints() const { return Hints; }
	// The device of the last rebuild.
	ETalmerInputDevice GetDevice() const { return Device; }

	// Raised with the action of a clicked hint.
	FTalmerHintActionEvent OnHintAction;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;

	// UObject
	void BeginDestroy() override;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UHorizontalBox> HintBox;

private:
	void BindPrompts();
	void UnbindPrompts();
	void HandlePromptsChanged();

	TArray<FTalmerHint> Hints;
	ETalmerInputDevice Device = ETalmerInputDevice::KeyboardMouse;
	// The menu the prompts binding is on, so it is removed from that one even if the bar's
	// owner changed meanwhile.
	// The menu the prompts binding is on, held as an object.
	TWeakObjectPtr<UObject> PromptsMenu;
	FDelegateHandle PromptsHandle;
	// The prompts changed while the bar was not on screen.
	bool bPromptsChangedUnseen = false;
};
