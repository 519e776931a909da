#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerDropdown.generated.h"

class UImage;
class USizeBox;
class UTextBlock;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerDropdownChanged, int32, Index);

// A compact control that shows the selected option with a chevron and opens the option list of
// the owning player's menu when activated (confirm key or click). Only a choice made in the list
// raises OnSelectionChanged, even when it picks the option already shown; setting the selection
// from code never does.
UCLASS()
class TALMER_API UTalmerDropdown : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerDropdown();

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FText> Options;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 SelectedIndex;

	// 0 or less: no minimum.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MinWidth;

	// Raised after the player chose from the list (bound by name from scripts).
	UPROPERTY(BlueprintAssignable)
	FTalmerDropdownChanged OnSelectionChanged;

	UFUNCTION(BlueprintPure)
	int32 GetSelectedIndex() const { return SelectedIndex; }

	// Empty when the selection lies outside the options.
	UFUNCTION(BlueprintPure)
	FText GetSelectedOption() const;

	// Opens the option list; nothing without options or without a menu.
	UFUNCTION(BlueprintCallable)
	void Open();

	UFUNCTION(BlueprintCallable)
	void SetOptions(const TArray<FText>& InOptions, int32 InSelected);

	// Clamps into the options (0 when there are none) and shows the option; raises nothing.
	UFUNCTION(BlueprintCallable)
	void SetSelectedIndex(int32 Index);

	float GetHighlightAmount() const { return HighlightAmount; }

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
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

	UPROPERTY(Transient)
	TObjectPtr<USizeBox> Root;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Background;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Outline;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Chevron;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> ValueText;

private:
	// A choice from the list; a cancelled list (negative index) changes nothing.
	void HandleChoice(int32 Index);
	void UpdateColors();

	float HighlightAmount = 0.f;
	bool bHovered = false;
	bool bFocused = false;
};
