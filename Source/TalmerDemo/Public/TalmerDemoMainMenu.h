#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerMainMenu.h"

#include "TalmerDemoMainMenu.generated.h"

class UTalmerButton;

// The demo's main menu until the menus have their own: the game's title over a column of buttons,
// one for each main-menu entry of the layout whose screen this build has, then the demo's extra
// screens.
UCLASS()
class UTalmerDemoMainMenu : public UTalmerMainMenu
{
	GENERATED_BODY()

public:
	UTalmerDemoMainMenu();

	// UTalmerScreen
	UWidget* GetDesiredFocusTarget() const override;

protected:
	// Its buttons run through its own bindings; entry buttons bound as well would run twice.
	TArray<FTalmerMenuEntry> GetLayoutEntries() const override { return {}; }

	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

private:
	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerButton>> Buttons;
};
