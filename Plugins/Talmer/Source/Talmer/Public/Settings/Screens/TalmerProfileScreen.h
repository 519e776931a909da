#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerProfileScreen.generated.h"

class UImage;
class UTalmerButton;
class UTalmerTextField;
class UTextBlock;
class UUniformGridPanel;
class UWidgetTree;

// The player's name and picture as others see them: a name field, a grid of the profile
// pictures and a preview card that follows the name as it is typed. Saving stores both and
// closes; leaving with back stores nothing.
//
// Every showing starts from the stored profile and builds the picture grid again, so a pooled
// screen never shows what an earlier visit left unsaved.
UCLASS()
class TALMER_API UTalmerProfileScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerProfileScreen();

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTalmerTextField> NameField;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UUniformGridPanel> IconGrid;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> PreviewIcon;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> PreviewName;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTalmerButton> SaveButton;

	// One per profile picture, in picture order.
	UPROPERTY(Transient, BlueprintReadOnly)
	TArray<UTalmerButton*> IconButtons;

	// Stores the trimmed name and the chosen picture, saves the settings and closes. While the
	// settings screen below has unapplied changes, those stay pending and are not saved with it.
	UFUNCTION(BlueprintCallable)
	void SaveProfile();

	// Clamped to the pictures there are (0 when there are none).
	UFUNCTION(BlueprintCallable)
	void SelectIcon(int32 Index);

	// The picture and name of the preview card from the current choice.
	void RefreshPreview();

	int32 GetSelectedIcon() const { return SelectedIcon; }

	// UTalmerScreen
	UWidget* GetDefaultFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	void BuildIconButtons();
	void ShowSelection();
	FString GetFieldText() const;

	int32 SelectedIcon = 0;
	// The name field's text when the preview was last refreshed.
	FString LastName;
};
