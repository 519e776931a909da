#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerDemoScreen.generated.h"

class UTextBlock;

// The demo's first screen on the menu level: the game's title in the style's colours and the last
// menu action the player's input became, so a player sees that keys and buttons reach the menu.
UCLASS()
class UTalmerDemoScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerDemoScreen();

	// UTalmerScreen
	bool HandleMenuAction(ETalmerMenuAction Action) override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

private:
	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> ActionText;
};
