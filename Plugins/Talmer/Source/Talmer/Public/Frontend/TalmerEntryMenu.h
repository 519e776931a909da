#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerMenuEntry.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerEntryMenu.generated.h"

class UTalmerButton;

// The base of the main and pause menus: a screen that turns menu entries into buttons, shows each
// as available, unavailable or locked, and runs an entry when its button is clicked or a script
// asks for an action. Entries are taken once per instance from GetLayoutEntries; button states
// follow availability and locks at each show, each return to the top and each lock change.
UCLASS(Abstract)
class TALMER_API UTalmerEntryMenu : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintPure)
	TArray<FTalmerMenuEntry> GetEntries() const { return Entries; }

	// The button of the first entry with that Id; null when none or it has no button.
	UFUNCTION(BlueprintPure)
	UTalmerButton* GetEntryButton(FName Id) const;

	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	bool IsEntryAvailable(const FTalmerMenuEntry& Entry) const;

	// A script's lock of the entry's Id wins over the entry's own flag, and so does its reason when
	// it has one; a locked entry without any reason shows "Menu.ComingSoon".
	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	bool IsEntryLocked(const FTalmerMenuEntry& Entry, FText& OutReason) const;

	// False vetoes the entry: nothing runs and OnAfterEntry is not raised.
	UFUNCTION(BlueprintNativeEvent)
	bool OnBeforeEntry(const FTalmerMenuEntry& Entry);

	// Raised once the action started, also while its question is still open.
	UFUNCTION(BlueprintNativeEvent)
	void OnAfterEntry(const FTalmerMenuEntry& Entry);

	UFUNCTION(BlueprintNativeEvent)
	void OnMenuEvent(FName EventName);

	// Runs the first entry with that action, else a default entry of it; availability and locks
	// govern only the buttons.
	UFUNCTION(BlueprintCallable)
	void RunAction(ETalmerEntryAction Action);

	UFUNCTION(BlueprintCallable)
	void RunEntry(const FTalmerMenuEntry& Entry);

	// Brings labels, visibility, enabled and lock states of the buttons up to date; the menu
	// subsystem calls it when a script locks or unlocks an entry.
	virtual void RefreshEntries();

	// IsEntryLocked in the shape older callers use.
	void GetEntryLockState(const FTalmerMenuEntry& Entry, bool& bOutLocked, FText& OutReason) const;

	// UTalmerScreen
	UWidget* GetDefaultFocusTarget() const override;
	void OnShown() override;
	void OnShownAgain() override;
	bool ShouldRebuildForLook() const override { return true; }

protected:
	virtual void ShowLockedNotice(const FTalmerMenuEntry& Entry);
	virtual TArray<FTalmerMenuEntry> GetLayoutEntries() const { return {}; }
	virtual void DoContinue();
	virtual void DoNewGame();
	virtual void DoMainMenu();
	virtual void DoQuit();
	// How a button made for an entry inside the button list looks and sits there.
	virtual void PlaceEntryButton(UTalmerButton* Button);

	// Whether the world runs networked (any net mode but standalone).
	bool IsNetworked() const;

	// UTalmerUserWidget
	void BindWidgets() override;

	UPROPERTY(Transient)
	TArray<FTalmerMenuEntry> Entries;

	// Parallel to Entries; null where an entry has no button.
	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerButton>> EntryButtons;

private:
	void BuildEntryButtons();
	// Closes the screens and travels, unless the loading subsystem would drop the travel: the
	// player would be left without a menu, so nothing happens but the error sound.
	void TravelTo(const FString& Package, const FString& Options, bool bLeaveSession);
	void RaiseMenuEvent(FName EventName);
};
