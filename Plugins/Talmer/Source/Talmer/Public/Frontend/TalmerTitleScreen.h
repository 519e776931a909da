#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerTitleScreen.generated.h"

class UTextBlock;

// The title screen ("press any key") over the menu background; after a short guard time any key,
// button or click goes on to the main menu.
UCLASS()
class TALMER_API UTalmerTitleScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerTitleScreen();

	// Keys pressed before this much time has passed since showing are not taken: a key still held
	// from the screen before would otherwise skip the title unseen.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MinVisibleSeconds = 0.6f;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* TitleText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* SubtitleText = nullptr;

	UPROPERTY(Transient, BlueprintReadOnly)
	UTextBlock* PromptText = nullptr;

	float GetElapsed() const { return Elapsed; }

	// UTalmerScreen
	void OnContinue() override;
	void OnKeyPressed(const FKey& Key) override;
	void OnShown() override;
	bool ShouldRebuildForLook() const override { return true; }
	void GetHints(TArray<FTalmerHint>& OutHints) const override {}

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	float Elapsed = 0.f;
};
