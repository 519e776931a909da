#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerEntryMenu.h"

#include "TalmerPauseMenu.generated.h"

class UTextBlock;

// The pause menu. The menu subsystem recognises an open pause menu by this class. In a network
// game the world keeps running, so it says so and offers no saving or loading.
UCLASS()
class TALMER_API UTalmerPauseMenu : public UTalmerEntryMenu
{
	GENERATED_BODY()

public:
	UTalmerPauseMenu();

	UFUNCTION(BlueprintCallable)
	void Resume() { RunAction(ETalmerEntryAction::Resume); }
	UFUNCTION(BlueprintCallable)
	void SaveGame() { RunAction(ETalmerEntryAction::SaveGame); }
	UFUNCTION(BlueprintCallable)
	void LoadGame() { RunAction(ETalmerEntryAction::LoadGame); }
	UFUNCTION(BlueprintCallable)
	void Settings() { RunAction(ETalmerEntryAction::Settings); }
	UFUNCTION(BlueprintCallable)
	void MainMenu() { RunAction(ETalmerEntryAction::MainMenu); }
	UFUNCTION(BlueprintCallable)
	void Quit() { RunAction(ETalmerEntryAction::Quit); }

	bool IsEntryAvailable_Implementation(const FTalmerMenuEntry& Entry) const override;

	// UTalmerEntryMenu
	void RefreshEntries() override;

	// UTalmerScreen
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

protected:
	// UTalmerEntryMenu
	TArray<FTalmerMenuEntry> GetLayoutEntries() const override;

	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> NoteText;
};
