#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerIntroScreen.generated.h"

// Plays the project's intro sequence and hands on to the player's menu once it is over.
UCLASS()
class TALMER_API UTalmerIntroScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerIntroScreen();

	// Ends the whole intro; the menu then opens the title screen or the main menu. Once only.
	UFUNCTION(BlueprintCallable)
	void SkipAll();

	// UTalmerScreen
	void OnShown() override;
	void OnKeyPressed(const FKey& Key) override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

protected:
	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	bool bFinished = false;
};
