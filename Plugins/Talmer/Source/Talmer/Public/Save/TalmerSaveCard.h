#pragma once

#include "CoreMinimal.h"
#include "Save/TalmerSaveSlot.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerSaveCard.generated.h"

class UImage;
class UTalmerSaveScreen;
class UTextBlock;

// One save on the save screen, or the card that makes a new save. It activates on release (click,
// Enter, space or the gamepad's bottom face button), so a key held until it repeats cancels.
UCLASS()
class TALMER_API UTalmerSaveCard : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	void Setup(UTalmerSaveScreen* InOwnerScreen, const FTalmerSaveSlot& InSlot, bool bInNewSlot);

	bool IsNewSlot() const { return bNewSlot; }
	bool IsPressed() const { return bPressed; }
	float GetHighlightAlpha() const { return HighlightAlpha; }

	// Playtime as the cards show it: "Play time 59:59", "Play time 1:02:05".
	static FText FormatPlayTime(float Seconds);
	// The stored local time as it was, in the culture's medium date and short time.
	static FText FormatSaveDate(const FDateTime& Timestamp);

	UPROPERTY(Transient)
	TObjectPtr<UImage> Background;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Outline;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Thumbnail;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> PlusText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> NameText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> DetailsText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> DateText;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FTalmerSaveSlot SlotInfo;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent) override;
	void NativeOnFocusLost(const FFocusEvent& InFocusEvent) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

private:
	static bool IsActivationKey(const FKey& Key);
	void Activate();
	void ApplyHighlight();

	TWeakObjectPtr<UTalmerSaveScreen> OwnerScreen;
	bool bNewSlot = false;
	bool bHovered = false;
	bool bFocused = false;
	bool bPressed = false;
	float HighlightAlpha = 0.f;
};
