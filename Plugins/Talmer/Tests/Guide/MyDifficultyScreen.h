#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "MyDifficultyScreen.generated.h"

class UTalmerButton;

// A game's own screen, the worked example of the guide's page on writing one: before a new game
// the player picks how hard it is. One button per difficulty, the current one focused when the
// screen opens; choosing stores the difficulty in the player's settings and closes the screen;
// Back closes it and changes nothing.
UCLASS()
class UMyDifficultyScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UMyDifficultyScreen();

	// UTalmerScreen
	UWidget* GetDesiredFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

private:
	void Choose(int32 Difficulty);

	// Story, Normal, Hard: the values 0, 1 and 2 of the difficulty setting.
	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerButton>> Buttons;
};
