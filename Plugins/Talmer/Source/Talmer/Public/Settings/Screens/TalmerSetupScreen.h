#pragma once

#include "CoreMinimal.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Screens/TalmerSetupStep.h"
#include "Templates/Function.h"

#include "TalmerSetupScreen.generated.h"

// The first-launch setup: a settings screen whose tabs are the steps a new player walks through
// once (language, brightness, subtitles, accessibility by default; controls and audio when the
// project lists them). Every change is live as on the settings screen; finishing applies and saves
// it, skipping puts back what the player had when the setup opened. Either way the setup counts as
// done, and the start gate's continuation (when one was handed over) goes on to the first menu;
// without one the screen closes itself.
//
// Opened over a settings screen (from one of its rows) the setup joins that screen's edit instead
// of starting its own: finishing leaves its changes pending there, skipping takes back only what
// the setup changed, and nothing is applied or saved behind the settings screen's back.
UCLASS()
class TALMER_API UTalmerSetupScreen : public UTalmerSettingsScreen
{
	GENERATED_BODY()

public:
	UTalmerSetupScreen();

	// Completes the setup with its changes, from any step.
	UFUNCTION(BlueprintCallable)
	void Finish();

	// The next step; on the last step, finishes.
	UFUNCTION(BlueprintCallable)
	void NextStep();

	UFUNCTION(BlueprintCallable)
	void PreviousStep();

	// Asks first (when there is a menu to ask on), then completes without the setup's changes.
	UFUNCTION(BlueprintCallable)
	void SkipSetup();

	// Keeps (bApply) or takes back the setup's changes, records the setup as done and goes on: to
	// the continuation when there is one, else the screen closes.
	void CompleteSetup(bool bApply);

	// Run once when the setup completes, in place of closing; the start gate hands its
	// continuation over here. A look change moves it to the screen that replaces this one.
	TUniqueFunction<void()> OnComplete;

	const TArray<ETalmerSetupStep>& GetSteps() const { return Steps; }
	// Whether the setup was opened over a settings screen's edit and works inside it.
	bool IsInsideOuterEdit() const { return bInsideOuterEdit; }

	// UTalmerSettingsScreen
	void BuildTab() override;
	void OnTabSelected() override;

	// UTalmerScreen
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	void CopyStateTo(UTalmerScreen* Replacement) override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;

private:
	// A settings screen below this one on the stack still holds its edit open.
	bool IsOverOpenEdit() const;
	// Puts back the values and texts recorded when the setup opened inside an outer edit.
	void RestoreOpeningValues(UTalmerSettingsSubsystem* Settings) const;
	bool IsLastStep() const { return CurrentTab >= TabEntries.Num() - 1; }
	void HideTabKeyIcons();

	// The step list in use, one tab each.
	TArray<ETalmerSetupStep> Steps;

	bool bInsideOuterEdit = false;
	// What skipping returns to inside an outer edit (the outer edit's own snapshot is older).
	TMap<FName, float> OpeningValues;
	TMap<FName, FString> OpeningStrings;
};
