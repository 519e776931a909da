#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Types/TalmerBindingTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerKeySlot.generated.h"

class UImage;
class UTalmerKeyIcon;
class UTalmerKeySlot;
class UTalmerSettingRow;
class UTextBlock;

DECLARE_DELEGATE_OneParam(FTalmerKeySlotEvent, UTalmerKeySlot*);

// One key slot of a key-binding row: shows the bound key with its modifiers, asks for a new key
// when activated, and asks to be emptied on Delete, BackSpace or a right click. Activation happens
// on release, so a held confirm key never reaches the capture it starts. What answers the asking
// (its row, passing it on to a settings screen) binds the slot's events; the slot knows no screen.
UCLASS()
class TALMER_API UTalmerKeySlot : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerKeySlot();

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	ETalmerBindingSlot BindingSlot;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> Background;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> Outline;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTalmerKeyIcon> KeyIcon;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> ListeningText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> ModifierText;

	// Modifiers: ETalmerModifierKeys bits, shown in front of a valid key.
	void SetKey(FKey Key, uint8 Modifiers);
	// While listening the slot shows the listening text in place of its key, and pulses.
	void SetListening(bool bInListening);

	bool IsListening() const { return bListening; }
	float GetHighlightAmount() const { return HighlightAmount; }

	void SetOwnerRow(UTalmerSettingRow* Row);
	UTalmerSettingRow* GetOwnerRow() const;

	// Activated: the player wants a new key here.
	FTalmerKeySlotEvent OnRebindRequested;
	// The player wants this slot emptied.
	FTalmerKeySlotEvent OnClearRequested;
	// The slot took focus (once per focus, not per frame).
	FTalmerKeySlotEvent OnFocused;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;
	FReply NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent) override;
	void NativeOnFocusLost(const FFocusEvent& InFocusEvent) override;

private:
	bool IsCaptureRunning() const;
	void BeginRebind();
	void ClearSlot();
	void ApplyListening();
	void UpdateLook();

	TWeakObjectPtr<UTalmerSettingRow> OwnerRow;
	float HighlightAmount = 0.f;
	float PulseTime = 0.f;
	bool bHovered = false;
	bool bFocused = false;
	bool bPressed = false;
	bool bListening = false;
	// A valid key with modifiers: their text shows whenever the slot does not listen.
	bool bShowsModifiers = false;
};
