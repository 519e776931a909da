#pragma once

#include "CoreMinimal.h"
#include "Types/TalmerBindingTypes.h"
#include "Types/TalmerSettingTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerSettingRow.generated.h"

class UHorizontalBox;
class UImage;
class UOverlay;
class USizeBox;
class UTalmerButton;
class UTalmerKeySlot;
class UTalmerSetting;
class UTalmerSettingRow;
class UTextBlock;
class UWidget;

DECLARE_DELEGATE_OneParam(FTalmerSettingRowEvent, UTalmerSettingRow*);
DECLARE_DELEGATE_TwoParams(FTalmerSettingRowSlotEvent, UTalmerSettingRow*, ETalmerBindingSlot);

// One setting shown as a row that keyboard, gamepad and mouse change: a choice or toggle with
// arrows, option pips and perhaps a dropdown, a slider, the key slots of a binding, an action
// button, or a section heading. The value always lives in the setting; the row only shows it
// (Refresh) and passes the player's changes on.
//
// The row tells whoever shows it what the player did through its events, and calls back into
// nothing. A row whose OnChanged nobody binds (the host form, the lobby's match settings)
// refreshes itself after a change; a settings screen binds it and refreshes every row, since one
// setting may move another.
UCLASS()
class TALMER_API UTalmerSettingRow : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerSettingRow();

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<USizeBox> Root;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> Background;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> AccentBar;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> LabelText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UHorizontalBox> ChoiceBox;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> LeftArrow;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> RightArrow;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> ValueText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UHorizontalBox> Pips;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UHorizontalBox> SliderBox;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UOverlay> SliderTrack;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UWidget> SliderFill;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UWidget> SliderRest;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> SliderText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UHorizontalBox> BindingBox;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTalmerButton> ActionButton;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTalmerSetting> Setting;

	// Indexed by ETalmerBindingSlot; empty for rows that are no key binding.
	UPROPERTY(Transient, BlueprintReadOnly)
	TArray<UTalmerKeySlot*> KeySlots;

	// Runs the setting's action; bound to the action button.
	UFUNCTION()
	void HandleActionClicked();

	// Shows InSetting (null: an empty heading). InOwner is what binds the row's events (a settings
	// screen, after this call); a row set up without one stands alone and forgets any bound before.
	void Setup(UTalmerSetting* InSetting, UObject* InOwner);
	// Shows the setting's current state.
	void Refresh();

	// The part that takes focus: the first key slot of a binding row, the action button of an
	// action row, nothing for a heading, the row itself otherwise.
	UWidget* GetFocusWidget() const;
	UTalmerKeySlot* GetKeySlot(ETalmerBindingSlot Slot) const;

	// Steps the value by Delta (-1 or +1); nothing for a setting that is not editable.
	void ChangeValue(int32 Delta);
	// Only editable choices use one, never toggles.
	bool UsesDropdown() const;
	void OpenDropdown();
	// The pointer's place along the slider track sets the value, snapped to the setting's step.
	void SetSliderFromPointer(const FPointerEvent& PointerEvent);

	// Setup's kind of the setting (Header without one).
	ETalmerSettingType GetRowType() const { return RowType; }
	float GetHighlightAmount() const { return HighlightAmount; }
	// -1 until the first refresh of a slider.
	float GetSliderFraction() const { return SliderFraction; }
	bool IsDragging() const { return bDragging; }

	// After the player changed the setting through this row (a step, a dropdown choice, an action);
	// unbound, the row refreshes itself.
	FTalmerSettingRowEvent OnChanged;
	// The row or one of its key slots took focus: its setting wants describing.
	FTalmerSettingRowEvent OnDescribe;
	// A key slot of the row asks for a new key, or to be emptied.
	FTalmerSettingRowSlotEvent OnRebindRequested;
	FTalmerSettingRowSlotEvent OnClearRequested;

	// A slider part: a size box of Height called Name holding Name + "Image", a rounded panel in
	// Color.
	static USizeBox* MakeSliderBar(UWidgetTree* Tree, FName Name, float Height, const FLinearColor& Color);

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;
	FReply NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent) override;
	void NativeOnFocusLost(const FFocusEvent& InFocusEvent) override;

private:
	bool IsValueRow() const;
	bool IsEditable() const;
	// Tells OnChanged, or refreshes this row alone when nothing listens.
	void RefreshAfterChange();
	void ShowOwnDescription();
	void RefreshChoice(bool bEditable);
	void RefreshSlider();
	void SizeSliderNumber(float Min, float Max, float Step);
	void RefreshBinding();
	void RebuildPips(int32 Count);
	void ColorPips(int32 Shown);
	void MakeKeySlots();
	void HandleSlotRebind(UTalmerKeySlot* KeySlot);
	void HandleSlotClear(UTalmerKeySlot* KeySlot);
	void HandleSlotFocused(UTalmerKeySlot* KeySlot);
	void HandleActionFocused(UTalmerButton* Button);
	void HandleDropdownChoice(int32 Index);
	void UpdateLook();

	ETalmerSettingType RowType = ETalmerSettingType::Header;
	float HighlightAmount = 0.f;
	float SliderFraction = -1.f;
	// The setting and language the slider's number box was last sized for.
	TWeakObjectPtr<UTalmerSetting> SizedSliderSetting;
	FString SizedSliderCulture;
	// The setting, value and text revision the slider's number was last made for: formatting a
	// number looks its culture up, and a row set up again mostly shows the number it showed.
	TWeakObjectPtr<UTalmerSetting> ShownSliderSetting;
	float ShownSliderValue = 0.f;
	int32 ShownSliderRevision = -1;
	bool bHovered = false;
	bool bFocused = false;
	bool bDragging = false;
	int32 PipCount = -1;
};
