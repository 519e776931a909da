#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerBrightnessPreview.generated.h"

class UImage;

// Three sun symbols in near-black greys on black, shaded as the current brightness would show
// them, so the player sees what the value does to the darkest tones of the game. The shades are
// recomputed only when the value changed (and on the first tick).
UCLASS()
class TALMER_API UTalmerBrightnessPreview : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	// The symbol images, left to right (at most three).
	UPROPERTY(Transient, BlueprintReadOnly)
	TArray<UImage*> Symbols;

	// The linear grey level of each symbol at the neutral brightness 0.5, left to right.
	static constexpr int32 SymbolCount = 3;
	static float GetBaseLevel(int32 Index);

	// The shade of a symbol of BaseLevel at Brightness: the display gamma 1.7 + Brightness against
	// the usual 2.2.
	static float ShadeFor(float BaseLevel, float Brightness);

	// The value the shades were last computed for; -1 before the first tick.
	float GetLastValue() const { return LastValue; }

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	float LastValue = -1.f;
};
