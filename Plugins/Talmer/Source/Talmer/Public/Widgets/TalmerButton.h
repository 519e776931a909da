#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Math/Color.h"
#include "Style/TalmerStyleTypes.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerButton.generated.h"

class UImage;
class USizeBox;
class UTalmerButton;
class UTextBlock;
class UTexture2D;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTalmerButtonClicked);
DECLARE_MULTICAST_DELEGATE(FTalmerButtonSignal);
DECLARE_MULTICAST_DELEGATE_OneParam(FTalmerButtonFocused, UTalmerButton*);

// The one push button of the interface, in six looks. It has no engine button inside: it reacts
// to keyboard, gamepad and mouse itself and draws its named child widgets from the effective
// style, animating its highlight, focus and press amounts every frame. It can demand that the
// confirm input is held (hold to confirm), be locked (refuses with the error sound, shows the
// reason and a lock icon), be shown as selected, and show an icon.
//
// A click plays the confirm sound only when none of its handlers played a UI sound itself, so a
// handler that answers with its own sound is heard alone.
UCLASS()
class TALMER_API UTalmerButton : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerButton();

	// UObject
	void BeginDestroy() override;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Label;

	// Shown at the right end; a locked button shows its reason here.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Detail;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerButtonStyle ButtonStyle;

	// 0: no minimum.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MinWidth;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bHoldToConfirm;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float HoldSeconds;

	// Raised on every accepted click (bound by name from scripts).
	UPROPERTY(BlueprintAssignable)
	FTalmerButtonClicked OnClicked;

	// For code: a click refused because the button is locked.
	FTalmerButtonSignal OnLockedClicked;
	// For code: raised right after OnClicked.
	FTalmerButtonSignal OnClickedNative;
	// For code: the button received user focus while it did not hold it.
	FTalmerButtonFocused OnFocusedNative;

	// Performs a click as if the button were confirmed.
	UFUNCTION(BlueprintCallable)
	void Click();

	// 0 without hold to confirm; else the share of the hold time held so far.
	UFUNCTION(BlueprintPure)
	float GetHoldProgress() const;

	UFUNCTION(BlueprintPure)
	bool IsLocked() const { return bLocked; }

	UFUNCTION(BlueprintPure)
	bool IsSelected() const { return bSelected; }

	UFUNCTION(BlueprintCallable)
	void SetLabel(const FText& InLabel);

	UFUNCTION(BlueprintCallable)
	void SetDetail(const FText& InDetail);

	// Null clears the icon. A button without a label shows its icon alone, larger and centred.
	UFUNCTION(BlueprintCallable)
	void SetIcon(UTexture2D* Icon);

	UFUNCTION(BlueprintCallable)
	void SetIconTinted(UTexture2D* Icon, FLinearColor Tint);

	// Locking shows Reason and the lock icon; unlocking clears both, whatever Reason says.
	UFUNCTION(BlueprintCallable)
	void SetLocked(bool bInLocked, const FText& Reason);

	UFUNCTION(BlueprintCallable)
	void SetSelected(bool bInSelected);

	// The animated amounts, 0 to 1.
	float GetHighlightAmount() const { return HighlightAmount; }
	float GetFocusAmount() const { return FocusAmount; }
	float GetPressAmount() const { return PressAmount; }
	bool IsPressed() const { return bPressed; }

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	int32 NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
					  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	FReply NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent) override;
	void NativeOnFocusLost(const FFocusEvent& InFocusEvent) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

	UPROPERTY(Transient)
	TObjectPtr<USizeBox> Root;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Background;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Outline;

	UPROPERTY(Transient)
	TObjectPtr<UImage> AccentBar;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> LabelText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> DetailText;

	UPROPERTY(Transient)
	TObjectPtr<UImage> IconImage;

	UPROPERTY(Transient)
	TObjectPtr<UImage> HoldFill;

	// The icon last given to SetIcon, applied again at construction (it may come before the tree).
	UPROPERTY(Transient)
	TObjectPtr<UTexture2D> PendingIcon;

private:
	// Applies the look of ButtonStyle to the named widgets; construction runs it every time.
	void ApplyStyleLayout();
	// A menu entry's label font, sized to the label it shows now.
	void FitMenuLabelToRoom();
	// Draws the current amounts and states into the named widgets.
	void UpdateVisuals();
	// Releasing a confirm input: a held button fires from the tick instead, except that a locked
	// one refuses at once.
	void Release();
	void SetHoldFillScale(float Share);

	// What ApplyStyleLayout last applied, so that a construction with nothing changed skips it.
	struct FAppliedLayout
	{
		const UObject* Style = nullptr;
		int32 StyleVersion = 0;
		int32 TextRevision = 0;
		ETalmerButtonStyle ButtonStyle = ETalmerButtonStyle::Menu;
		float MinWidth = 0.f;
		FString Label;
		FString Detail;
		const UObject* Parts[7] = {};
	};
	TOptional<FAppliedLayout> AppliedLayout;
	// What SetIcon last drew from, so that setting the same icon again (as every construction
	// does) leaves the brush and its box as they are.
	struct FAppliedIcon
	{
		const UObject* Icon = nullptr;
		const UObject* Image = nullptr;
		const UObject* Style = nullptr;
		int32 StyleVersion = 0;
		FLinearColor Tint = FLinearColor::White;
		bool bTinted = false;
		bool bIconOnly = false;
		bool operator==(const FAppliedIcon& Other) const
		{
			return Icon == Other.Icon && Image == Other.Image && Style == Other.Style && StyleVersion == Other.StyleVersion && Tint == Other.Tint && bTinted == Other.bTinted &&
				   bIconOnly == Other.bIconOnly;
		}
	};
	TOptional<FAppliedIcon> AppliedIcon;
	// A menu entry hears of language changes from its first construction on.
	FDelegateHandle TextRevisionHandle;

	static bool IsConfirmKey(const FKey& Key);

	FLinearColor IconTint = FLinearColor::White;
	float HoldElapsed = 0.f;
	float HighlightAmount = 0.f;
	float FocusAmount = 0.f;
	float PressAmount = 0.f;
	bool bLocked = false;
	bool bIconTinted = false;
	bool bHovered = false;
	bool bFocused = false;
	bool bPressed = false;
	bool bSelected = false;
	bool bLastEnabled = true;
	// Painted anew since the label's fit was last measured. A button drawn again from what it kept
	// has the layout and the label it had then, so the label fits as it did and a long list at rest
	// reads none of its labels' widgets.
	mutable bool bLabelFitDue = true;
};
