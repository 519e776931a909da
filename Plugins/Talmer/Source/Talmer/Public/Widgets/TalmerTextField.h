#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Styling/SlateTypes.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerTextField.generated.h"

class UEditableText;
class UImage;
class USizeBox;
class UWidgetTree;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerTextEvent, FString, Text);
DECLARE_MULTICAST_DELEGATE_OneParam(FTalmerTextNativeEvent, const FString&);

// The one-line text input of the kit. Being focused (selected among the screen's controls) and
// editing (the inner editable text has the keyboard and takes typed characters) are apart: the
// confirm key or a click begins editing, Enter commits, and while a field is edited the menu
// routing leaves letters to it and turns the cancel keys into a revert.
UCLASS()
class TALMER_API UTalmerTextField : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerTextField();

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText HintText;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bPassword;

	// Hard limit in UTF-16 code units; below 0 counts as 0.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MaxLength;

	// 0 or less: no minimum.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MinWidth;

	// The player confirmed the text with Enter (events are bound by name from scripts).
	UPROPERTY(BlueprintAssignable)
	FTalmerTextEvent OnCommitted;

	// After the length limit.
	UPROPERTY(BlueprintAssignable)
	FTalmerTextEvent OnTextChanged;

	FTalmerTextNativeEvent OnCommittedNative;
	FTalmerTextNativeEvent OnTextChangedNative;
	// The player backed out of editing (a cancel key): the text went back to what it was.
	FSimpleMulticastDelegate OnEditingCancelledNative;

	UFUNCTION(BlueprintCallable)
	void BeginEditing();

	// Raises no commit event; a revert tells OnEditingCancelledNative.
	UFUNCTION(BlueprintCallable)
	void EndEditing(bool bRevert);

	UFUNCTION(BlueprintPure)
	FString GetText() const;

	// Cut to MaxLength.
	UFUNCTION(BlueprintCallable)
	void SetText(const FString& Value);

	UFUNCTION(BlueprintPure)
	bool IsEditing() const;

	UFUNCTION(BlueprintCallable)
	void SetPasswordMode(bool bInPassword);

	// The field being edited now; null when the last field that edited no longer does.
	static UTalmerTextField* GetEditingField();

protected:
	UFUNCTION()
	void HandleCommitted(const FText& Text, ETextCommit::Type Method);

	UFUNCTION()
	void HandleChanged(const FText& Text);

	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;
	FReply NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent) override;
	void NativeOnFocusLost(const FFocusEvent& InFocusEvent) override;

	UPROPERTY(Transient)
	TObjectPtr<USizeBox> Root;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Background;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Outline;

	UPROPERTY(Transient)
	TObjectPtr<UImage> AccentBar;

	UPROPERTY(Transient)
	TObjectPtr<UEditableText> Input;

private:
	void UpdateVisuals();
	// Gives the owning player's focus back to the field itself and forgets it as the edited one.
	void StopBeingEdited();

	FString TextBeforeEdit;
	float HighlightAmount = 0.f;
	bool bHovered = false;
	bool bFocused = false;
	bool bApplyingLimit = false;
	bool bInputBound = false;
};

namespace TalmerUI
{
	// The effective style's look for an editable text: body font, text colour, an accent caret and
	// a translucent accent selection.
	TALMER_API FEditableTextStyle MakeTextFieldStyle();
	TALMER_API void ApplyTextFieldStyle(UEditableText* Text);
	// A text field named Name in Tree; null without a tree.
	TALMER_API UTalmerTextField* MakeTextField(UWidgetTree* Tree, FName Name, const FText& HintText, bool bPassword, int32 MaxLength, float MinWidth);
}
