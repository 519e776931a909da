#pragma once

#include "CoreMinimal.h"
#include "Style/TalmerStyleTypes.h"
#include "Templates/Function.h"
#include "Types/TalmerMenuAction.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerHint.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerScreen.generated.h"

class UTalmerHintBar;
class UTalmerTextField;
class UWidget;

// One entry of a local player's screen stack: the stack decides modality, back, pausing, the menu
// background, the cursor, any-key-continues and pooling from its flags and drives it through the
// virtual operations below. The screen plays its own transitions, keeps its content inside the
// safe zone, takes focus when it becomes the top and follows explicit widget navigation.
//
// Life: created (progress 0, target 1) -> OnShown -> OnObscured <-> OnShownAgain -> closing
// (target 0) -> closed (off the viewport, K2_OnClosed, then the close callback).
//
// The stack of the owning player's menu subsystem joins this class with that type (see
// IsTopOfStack and PopFromStack); until then every screen stands alone.
UCLASS(Abstract, config = Engine)
class TALMER_API UTalmerScreen : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerScreen();

	// The screen below stays drawn at full opacity (taking no pointer input) while this one is on top.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bModal;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bCloseOnBack;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bPauseGame;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowMenuBackground;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowMouseCursor;

	// Any key or button goes to OnKeyPressed instead of becoming a menu action.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAnyKeyContinues;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerTransition Transition;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bPoolable;

	// The style version the screen was built with; written by the stack.
	int32 StyleVersion = 0;
	// Set by the stack when it closes the screen; taken out and called once the closing ends.
	TUniqueFunction<void(UTalmerScreen*)> OnClosedCallback;
	// The widget that should hold focus (for example the button that had it last).
	TWeakObjectPtr<UWidget> FocusTarget;
	float AppliedSafeZone = 1.f;
	// 0 fully hidden, 1 fully shown.
	float TransitionProgress = 0.f;
	float TransitionTarget = 1.f;
	bool bClosing = false;
	bool bObscured = false;
	bool bWantsFocus = false;

	// The remembered FocusTarget while it can take focus, else GetDefaultFocusTarget.
	virtual UWidget* GetDesiredFocusTarget() const;
	// Navigate, Select and, with bCloseOnBack, Back.
	virtual void GetHints(TArray<FTalmerHint>& OutHints) const;
	virtual void OnContinue() {}
	virtual void OnKeyPressed(const FKey& Key);
	virtual void OnKeyReleased(const FKey& Key) {}
	virtual void OnShown();
	virtual void OnObscured(bool bAboveIsModal);
	virtual void OnShownAgain();
	virtual bool ShouldRebuildForLook() const { return false; }
	// Carries what the user set on this screen to the one rebuilt in its place. Not const: this one
	// is dropped right after, so what must happen once (a continuation) moves across.
	virtual void CopyStateTo(UTalmerScreen* Replacement) {}
	virtual void OnReused() {}
	// Made ahead of its push (see UTalmerMenuSubsystem::PrepareScreen): what a first showing
	// builds that needs nothing of the showing itself is built now, so the push only updates it.
	virtual void OnPrepared() {}
	// Back closes the screen (see CloseOnBack); every other action is left unhandled.
	virtual bool HandleMenuAction(ETalmerMenuAction Action);
	// The screen leaves for good, whoever made it leave: its closing starts (its own answer, a pop
	// of a screen below it, the whole stack closing, a start screen) or its world ends and the
	// stack drops it without a transition. A screen that owes its caller an answer (a dialog, a
	// prompt, an option list) gives the answer for "closed" here, so every question is answered
	// exactly once. It may come again after the answer was given and then does nothing.
	virtual void OnClosing() {}

	// Closes the screen (and, on a stack, every screen above it); nothing while closing already.
	UFUNCTION(BlueprintCallable)
	void CloseScreen();

	// False while closing; a visual script's handling wins over the class's.
	UFUNCTION(BlueprintCallable)
	bool TriggerAction(ETalmerMenuAction Action);

	UFUNCTION(BlueprintImplementableEvent)
	void K2_OnOpened();

	UFUNCTION(BlueprintImplementableEvent)
	void K2_OnClosed();

	UFUNCTION(BlueprintImplementableEvent)
	bool K2_OnMenuAction(ETalmerMenuAction Action);

	void RestoreFocus();
	// The controls that should hold focus changed after the screen was shown (a setup that builds
	// them): the tick gives focus to the desired target again, as it does for a new top.
	void RequestFocus();
	void RefreshHints();
	void ApplyTransition();
	void BeginClosing();
	void SnapTransition();

	// A clicked hint: accept gives focus back and presses Enter on the focused control for the
	// owning player; other actions go to the screen unless it is closing.
	void HandleHintAction(ETalmerMenuAction Action);

	// The laid-out size the safe-zone padding was computed for.
	FVector2D GetAppliedSafeZoneSize() const { return AppliedSafeZoneSize; }

protected:
	// The widget that takes focus when none is remembered (its first control, say); null for the
	// screen itself.
	virtual UWidget* GetDefaultFocusTarget() const { return nullptr; }

	// The hints most screens share, so every screen words and orders them alike.
	static void AddNavigateHint(TArray<FTalmerHint>& OutHints);
	static void AddSelectHint(TArray<FTalmerHint>& OutHints);
	// Back under the text of LabelKey ("Action.Cancel" where Back abandons something).
	static void AddBackHint(TArray<FTalmerHint>& OutHints, const TCHAR* LabelKey = TEXT("Action.Back"));

	// The plain answer to Back: with bCloseOnBack the back sound and the close, and true; false
	// (nothing done) without it.
	bool CloseOnBack();

	// The widget named "Content"; slides and zooms with the transition.
	UPROPERTY(Transient)
	TObjectPtr<UWidget> Content;

	// The widget named "HintBar" when it is a hint bar; filled from GetHints.
	UPROPERTY(Transient)
	TObjectPtr<UTalmerHintBar> HintBar;

	// UTalmerUserWidget
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;

private:
	// Seam for the owning player's screen stack: whether this screen is its top. A screen with no
	// stack counts as its own top.
	bool IsTopOfStack() const;
	// Seam for the owning player's screen stack: pops this screen when the stack holds it; false
	// when it does not, so the screen closes itself.
	bool PopFromStack();

	void UpdateSafeZone(const FGeometry& MyGeometry);
	void UpdateFocus();
	bool FollowExplicitNavigation(const FKeyEvent& InKeyEvent);
	// The text field of this screen that holds the owning player's focus without being edited:
	// typing does nothing until the confirm input begins the editing, so the hints say so. A
	// click on the hint bar hands the focus to the screen itself; the field it was on still counts.
	UTalmerTextField* FindFocusedTextField() const;

	FVector2D AppliedSafeZoneSize = FVector2D::ZeroVector;
	// The text fields of the tree, found when it is bound.
	TArray<TWeakObjectPtr<UTalmerTextField>> TextFields;
	// The focused text field the hints were last made for.
	TWeakObjectPtr<UTalmerTextField> HintedTextField;
	// Whether focus was given since the screen last became the top: after that, focus anywhere
	// inside the screen is the player's choice and is left alone.
	bool bFocusGiven = false;
};
