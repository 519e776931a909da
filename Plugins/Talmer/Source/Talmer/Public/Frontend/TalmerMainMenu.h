#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerEntryMenu.h"

#include "TalmerMainMenu.generated.h"

class UTextBlock;

// The main menu: the entries of the layout's main-menu list under the game's title, in one of the
// style's three arrangements. When it shows after a network game was lost it explains why, once.
UCLASS()
class TALMER_API UTalmerMainMenu : public UTalmerEntryMenu
{
	GENERATED_BODY()

public:
	UTalmerMainMenu();

	UFUNCTION(BlueprintCallable)
	void Continue() { RunAction(ETalmerEntryAction::Continue); }
	UFUNCTION(BlueprintCallable)
	void NewGame() { RunAction(ETalmerEntryAction::NewGame); }
	UFUNCTION(BlueprintCallable)
	void LoadGame() { RunAction(ETalmerEntryAction::LoadGame); }
	UFUNCTION(BlueprintCallable)
	void Multiplayer() { RunAction(ETalmerEntryAction::Multiplayer); }
	UFUNCTION(BlueprintCallable)
	void Settings() { RunAction(ETalmerEntryAction::Settings); }
	UFUNCTION(BlueprintCallable)
	void Credits() { RunAction(ETalmerEntryAction::Credits); }
	UFUNCTION(BlueprintCallable)
	void Quit() { RunAction(ETalmerEntryAction::Quit); }

	// How long after showing the lost game is reported, so the menu has arrived first.
	static constexpr float LostGameDelaySeconds = 0.3f;

	// UTalmerEntryMenu
	void RefreshEntries() override;

	// UTalmerScreen
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;
	void OnShown() override;

protected:
	// UTalmerEntryMenu
	TArray<FTalmerMenuEntry> GetLayoutEntries() const override;
	void PlaceEntryButton(UTalmerButton* Button) override;

	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> SubtitleText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> VersionText;

private:
	void ReportLostGame();
};
