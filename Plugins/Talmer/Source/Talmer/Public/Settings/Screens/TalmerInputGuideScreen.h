#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerInputGuideScreen.generated.h"

class UTextBlock;
class UVerticalBox;
class UWidgetTree;

// The controls of the game for keyboard and mouse or for a gamepad: every rebindable binding of
// the settings layout with the keys in force for it, drawn as key icons in two columns. It
// follows the device the player used last until a tab action switches it by hand; the primary
// action opens the settings on their controls tab.
//
// The rows are read afresh on every Refresh: a key changed in the settings opened from here shows
// after the next device switch or look change.
UCLASS()
class TALMER_API UTalmerInputGuideScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerInputGuideScreen();

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> DeviceText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UVerticalBox> LeftColumn;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UVerticalBox> RightColumn;

	// Rebuilds both columns for the layout shown now.
	UFUNCTION(BlueprintCallable)
	void Refresh();

	// Shows that layout without changing whether the guide follows the device: while it follows,
	// the next tick goes back to the layout of the device used last.
	UFUNCTION(BlueprintCallable)
	void ShowGamepad(bool bGamepad);

	bool IsShowingGamepad() const { return bShowGamepad; }
	bool IsFollowingDevice() const { return bFollowDevice; }
	// The rows the last Refresh placed.
	int32 GetRowCount() const { return RowCount; }

	// UTalmerScreen
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	bool ShouldRebuildForLook() const override { return true; }
	bool HandleMenuAction(ETalmerMenuAction Action) override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	bool IsGamepadInUse() const;
	void OpenControlsSettings();

	bool bShowGamepad = false;
	bool bFollowDevice = true;
	int32 RowCount = 0;
};
