#pragma once

#include "CoreMinimal.h"
#include "Online/TalmerSessionTypes.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerQuickMatchScreen.generated.h"

class UImage;
class UTalmerButton;
class UTalmerQuickMatchAction;
class UTextBlock;

// The modal card of a quick match: every time it is shown it runs one quick match on its first
// tick, shows its progress beside a spinner and offers Cancel. A success leaves through the
// session's travel; a failure stays on the card with its message and Cancel turns into Back.
UCLASS()
class TALMER_API UTalmerQuickMatchScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerQuickMatchScreen();

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> StatusText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> Spinner;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTalmerButton> CancelButton;

	// The running quick match; null before the first tick of each showing.
	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTalmerQuickMatchAction> QuickAction;

	// What the quick match searches with. The browser hands its own in (with the search text
	// emptied) and sets bFilterGiven before the first tick; otherwise the network is chosen then.
	FTalmerSessionFilter Filter;
	bool bFilterGiven = false;

	// Cancels the running quick match and closes the card.
	UFUNCTION(BlueprintCallable)
	void Cancel();

	bool HasFinished() const { return bFinished; }
	float GetSpinnerAngle() const { return SpinnerAngle; }

	// UTalmerScreen
	UWidget* GetDesiredFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	void NativeDestruct() override;

private:
	void StartQuickMatch();
	void HandleQuickMatchDone(ETalmerSessionFailure Code);

	bool bFinished = false;
	bool bButtonBound = false;
	float SpinnerAngle = 0.f;
};
