#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerPressableCard.generated.h"

class UImage;
class UOverlay;
class UTalmerStyleLook;

// A card pressed as a whole, such as a found game in the server browser or a save on the save
// screen: a box with its outline that lights up under the pointer or the focus, and a press by a
// click or a confirm key (Enter, space, the gamepad's bottom face button). Its colours are set
// only while the highlight moves and when the style changes, so a card at rest does no work.
UCLASS(Abstract)
class TALMER_API UTalmerPressableCard : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	float GetHighlightAmount() const { return HighlightAmount; }
	bool IsPressed() const { return bPressed; }

	UPROPERTY(Transient)
	TObjectPtr<UImage> Background;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Outline;

protected:
	// Makes Tree's root a box Height high holding the card's background and outline, both white
	// for the highlight to colour, and returns the stack over them that takes the card's content.
	UOverlay* BuildCardFrame(UWidgetTree* Tree, float Height);

	// The card was pressed; which sounds that makes is the card's to say.
	virtual void HandleActivated() {}
	// The card took the focus, after its hover sound.
	virtual void HandleCardFocused() {}
	// Colours the card for GetHighlightAmount(). Runs only when the amount or the style changed.
	virtual void ApplyHighlight(const UTalmerStyleLook& Style);

	// Whether a confirm key presses on its release, as a button does (a key held until it repeats
	// then cancels), or at once on going down, passing its repeats on.
	bool bActivateOnKeyRelease = false;
	// The outline's opacity at rest, as a share of the style's border colour's own.
	float RestingOutlineOpacity = 1.f;

	// UTalmerUserWidget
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
	static bool IsConfirmKey(const FKey& Key);
	void Release();
	// Colours the card unless it already shows this amount in this style (or bForce).
	void UpdateHighlight(bool bForce);

	float HighlightAmount = 0.f;
	// What the colours were last set for. The style is only compared, never read: a new style
	// object, or the same one at a new version, both colour the card again.
	float AppliedAmount = -1.f;
	const UTalmerStyleLook* AppliedStyle = nullptr;
	int32 AppliedStyleVersion = 0;
	bool bHovered = false;
	bool bFocused = false;
	bool bPressed = false;
};
