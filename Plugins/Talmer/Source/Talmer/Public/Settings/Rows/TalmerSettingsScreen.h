#pragma once

#include "CoreMinimal.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Templates/SharedPointer.h"
#include "Templates/Tuple.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerSettingsScreen.generated.h"

class FTalmerKeyRebinding;
class UBackgroundBlur;
class UHorizontalBox;
class UImage;
class UScrollBox;
class UTalmerButton;
class UTalmerKeyIcon;
class UTalmerMenuSubsystem;
class UTalmerSettingsSubsystem;
class UTextBlock;
class UWidget;

// One tab of an open settings screen: the setting objects it shows, after expansion.
struct FTalmerSettingsTab
{
	FName Id;
	FText DisplayName;
	bool bApplyInstantly = false;
	// Owned by the screen's SettingObjects.
	TArray<UTalmerSetting*> Settings;
};

// The tabbed settings screen: one tab per category of the settings layout, one row per setting, a
// description panel for the setting in focus, and the flows that turn live edits into applied
// settings: apply (with a restart notice and a keep-or-revert countdown for display changes),
// leaving with unapplied changes, resetting a tab or everything, and tabs that apply by themselves.
//
// Every change is live the moment a row makes it; the settings subsystem's edit snapshot, taken
// when the screen is shown, is what "unapplied" compares against. A look change re-creates the
// screen: the new instance keeps that snapshot, the tab and what still waits to be applied.
UCLASS()
class TALMER_API UTalmerSettingsScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerSettingsScreen();
	~UTalmerSettingsScreen() override;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UHorizontalBox> TabBox;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UScrollBox> RowList;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> DescriptionTitle;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> DescriptionText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UWidget> CaptureLayer;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> CaptureTitle;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> CaptureHint;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> CaptureCountdown;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> DescriptionImage;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UWidget> BrightnessPreview;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> RestartText;

	// The tab buttons, in tab order.
	UPROPERTY(Transient, BlueprintReadOnly)
	TArray<UTalmerButton*> Tabs;

	// The rows of the selected tab.
	UPROPERTY(Transient, BlueprintReadOnly)
	TArray<UTalmerSettingRow*> Rows;

	// Every setting object the screen made, expanded children included.
	UPROPERTY(Transient, BlueprintReadOnly)
	TArray<UTalmerSetting*> SettingObjects;

	// Applies the edits (with the applied sound).
	UFUNCTION(BlueprintCallable)
	void Apply();

	// Leaves; asks first when something is not applied yet.
	UFUNCTION(BlueprintCallable)
	void Back();

	UFUNCTION(BlueprintPure)
	int32 GetTabIndex() const { return CurrentTab; }

	UFUNCTION()
	void HandleSettingChanged(FName Id);

	UFUNCTION(BlueprintPure)
	bool IsInstantTab() const;

	// Asks, then puts every setting of every tab back to its default.
	UFUNCTION(BlueprintCallable)
	void ResetAll();

	// Asks, then puts the settings of the current tab back to their defaults.
	UFUNCTION(BlueprintCallable)
	void ResetTab();

	// Wraps around: -1 selects the last tab. Ignored while a key capture runs.
	UFUNCTION(BlueprintCallable)
	void SelectTab(int32 Index);

	// False when no tab has that id; the tab then stays.
	UFUNCTION(BlueprintCallable)
	bool SelectTabById(FName CategoryId);

	// Makes the tabs, their setting objects and the tab buttons from the settings layout.
	virtual void BuildTab();
	// The tabs and the first tab's rows, made ahead; the push that shows the screen begins the
	// edit and fills them with the values as they are then.
	void OnPrepared() override;
	// After a tab was selected.
	virtual void OnTabSelected() {}

	// Fills the description panel for Setting (null empties it).
	void ShowDescription(UTalmerSetting* Setting);
	// Every row shows its setting as it is now, and so does the description panel; a refresh that
	// waited for the next frame is then done with.
	void RefreshRows();
	// The instant tabs' deferred apply is silent; Apply and the Primary action are not.
	void ApplySettings(bool bSilent);
	// Records the shown value of every restart-requiring setting, to tell after an apply whether
	// one of them changed.
	void SnapshotRestartValues();

	const TArray<FTalmerSettingsTab>& GetTabEntries() const { return TabEntries; }
	UTalmerSetting* GetDescribedSetting() const { return DescribedSetting.Get(); }
	// 0 shows the backdrop, 1 lets the scene behind the menu show through.
	float GetPreviewAmount() const { return PreviewAmount; }

	// --- Key rebinding (a part of its own; these reach it) ---

	// Starts listening for Row's Slot. Nothing without a row, a menu or a binding, or while a
	// capture runs.
	void BeginRebind(UTalmerSettingRow* Row, ETalmerBindingSlot Slot);
	// Ends a running capture; focus goes back to the slot that listened. Nothing while no capture
	// runs.
	void EndRebind();
	// Empties one slot of Row's binding.
	void ClearBinding(UTalmerSettingRow* Row, ETalmerBindingSlot Slot);
	// The menu's key capture hands every press and release of a running capture to these; true
	// means the capture is over.
	bool HandleCapturedKey(const FKey& Key);
	bool HandleCapturedKeyUp(const FKey& Key);
	// Assigns after the conflict check; under Ask a conflict asks the player first.
	void TryAssignKey(UTalmerSettingRow* Row, ETalmerBindingSlot Slot, const FKey& Key, uint8 Modifiers);
	// Assigns by Policy and writes every slot that changed (the other binding's too) back.
	void AssignBinding(UTalmerSettingRow* Row, ETalmerBindingSlot Slot, const FKey& Key, ETalmerConflictPolicy Policy, uint8 Modifiers);
	// One row per distinct binding among all setting objects of the screen, every tab included.
	TArray<FTalmerBindingRow> CollectBindingRows() const;

	bool IsCapturingKey() const;
	UTalmerSettingRow* GetCaptureRow() const;
	ETalmerBindingSlot GetCaptureSlot() const;
	// What the key capture's callbacks reach while the screen lives; never null.
	FTalmerKeyRebinding* GetKeyRebinding() const;

	// A capture cancels itself after this long without a key.
	static constexpr float CaptureTimeoutSeconds = 8.f;

	// UTalmerScreen
	UWidget* GetDefaultFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	bool ShouldRebuildForLook() const override { return true; }
	void CopyStateTo(UTalmerScreen* Replacement) override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;
	void OnClosing() override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	void NativeDestruct() override;

	UTalmerMenuSubsystem* GetMenu() const;
	bool IsTopScreen() const;
	// One tab button per entry of TabEntries; a click on another tab selects it.
	void RebuildTabButtons();

	TArray<FTalmerSettingsTab> TabEntries;
	TWeakObjectPtr<UTalmerSetting> DescribedSetting;
	TArray<TPair<TWeakObjectPtr<UTalmerSetting>, FString>> RestartWatch;
	float PreviewAmount = 0.f;
	// The blur strength the live preview fades from; fixed when first used.
	float BaseBlur = -1.f;
	bool bApplyPending = false;
	bool bRestoringState = false;
	int32 PendingTab = -1;
	int32 CurrentTab = 0;
	bool bRefreshPending = false;

private:
	// A restart-watch baseline carried over a look change, matched to the new instance's setting
	// objects by position and class (the new instance builds the same objects in the same order).
	struct FCarriedRestartValue
	{
		int32 Index = INDEX_NONE;
		const UClass* Class = nullptr;
		FString ShownValue;
	};

	void UpdateLivePreview(float DeltaTime);
	void UpdateTabKeyIcons();
	bool IsRestartNeeded() const;
	// The one path of every apply. Leaving keeps a display change at once (the player chose to
	// apply and go, there is nothing left to ask on) and closes the screen before any notice
	// about a restart, which then stands on the screen below.
	// bSaveLater: an instant tab's apply, saved by TickInstantSave.
	void ApplyEdits(bool bSilent, bool bLeaving, bool bSaveLater);
	void ShowRestartDialog(UTalmerMenuSubsystem* Menu, bool bLeaving);
	void ShowKeepDialog(UTalmerMenuSubsystem* Menu);
	void ApplyCarriedRestartValues();
	// What the rows and their key slots tell the screen.
	void BindRowEvents(UTalmerSettingRow* Row);
	void HandleRowChanged(UTalmerSettingRow* Row);
	void HandleRowDescribe(UTalmerSettingRow* Row);
	void HandleRebindRequested(UTalmerSettingRow* Row, ETalmerBindingSlot Slot);
	void HandleClearRequested(UTalmerSettingRow* Row, ETalmerBindingSlot Slot);
	// An instant tab applies each change at once but saves a run of changes twice at most: the
	// first at once, the rest when they have rested a moment, the tab is left or the screen goes.
	void TickInstantSave(float DeltaTime);
	void SaveInstantChanges();

	TArray<FCarriedRestartValue> CarriedRestartValues;

	// What the tabs were last made from. A screen shown again from the pool keeps its setting
	// objects, and so the rows of its first tab, while these stay the same.
	struct FTabSources
	{
		TArray<const UObject*> Objects;
		TArray<FName> Names;
		TArray<int32> Numbers;
		bool operator==(const FTabSources& Other) const { return Objects == Other.Objects && Names == Other.Names && Numbers == Other.Numbers; }
	};
	FTabSources BuiltTabSources;
	// Those of the SettingObjects that need a restart to take a change, found once for the
	// objects a BuildTab made: a setting object takes that from its template as it is made.
	TArray<TWeakObjectPtr<UTalmerSetting>> RestartCandidates;
	bool bRestartCandidatesFound = false;
	// OnShown is selecting the tab a showing starts on.
	bool bSelectingFirstTab = false;

	// Parts of the default tree the live preview and the tab keys change.
	TWeakObjectPtr<UBackgroundBlur> Blur;
	TWeakObjectPtr<UImage> Backdrop;
	TWeakObjectPtr<UWidget> Glow;
	TWeakObjectPtr<UWidget> DescriptionImageBox;
	TWeakObjectPtr<UTalmerKeyIcon> TabPreviousIcon;
	TWeakObjectPtr<UTalmerKeyIcon> TabNextIcon;

	TUniquePtr<FTalmerKeyRebinding> Rebinding;
	// Seconds until an instant tab's changes count as rested; a change before then waits to be saved.
	float InstantQuietIn = 0.f;
	bool bInstantSaveWaiting = false;
};
