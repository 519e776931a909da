#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerWarningScreen.generated.h"

class UTextBlock;

// The notice a game can show at start, before the title screen or the main menu. The first key
// after the project's minimum time closes it and records that the player has seen it.
UCLASS()
class TALMER_API UTalmerWarningScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerWarningScreen();

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* TitleText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* BodyText = nullptr;

	// Hidden until a key is accepted, then pulsing.
	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* PromptText = nullptr;

	// What follows the warning; the start gate sets it. Without one the screen closes itself.
	TUniqueFunction<void()> OnComplete;

	float GetShownTime() const { return ShownTime; }

	// UTalmerScreen
	void OnShown() override;
	void OnContinue() override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	void UpdatePrompt();

	float ShownTime = 0.f;
};
