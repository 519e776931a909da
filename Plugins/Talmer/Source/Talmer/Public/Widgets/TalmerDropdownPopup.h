#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerDropdownPopup.generated.h"

class UTalmerButton;
class UTextBlock;
class UVerticalBox;
class UWidget;

// The option list: a modal screen that shows the options as buttons, placed right under the
// widget that opened it (or centred when nothing did), and answers its caller exactly once: with
// the chosen index, or with -1 when it closes without a choice, whoever closes it (back, an
// invalid index, a screen below it popped, the whole stack closed, the world ending).
UCLASS()
class TALMER_API UTalmerDropdownPopup : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerDropdownPopup();

	// Finishes the list with a choice; an index outside the options closes it as cancelled.
	// Nothing while the list is closing already.
	UFUNCTION(BlueprintCallable)
	void Choose(int32 Index);

	// Fills the list and takes over OnChoice, which answers once with the chosen index or -1.
	void Setup(const FText& Title, const TArray<FText>& Options, int32 Selected, UWidget* InSource, TUniqueFunction<void(int32)> InOnChoice);

	// Whether the list closed with a valid choice.
	bool WasChosen() const { return bChosen; }
	// Whether the caller still waits for its answer.
	bool IsAwaitingAnswer() const { return static_cast<bool>(OnChoice); }
	int32 GetSelectedIndex() const { return SelectedIndex; }
	bool IsPositioned() const { return bPositioned; }
	const TArray<UTalmerButton*>& GetOptionButtons() const { return OptionButtons; }

	// UTalmerScreen
	UWidget* GetDefaultFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	// Closed without a choice: the caller hears -1.
	void OnClosing() override;

	// The card the options sit on (a size box in the default tree).
	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UWidget> Card;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UVerticalBox> OptionList;

	// One per option, in option order.
	UPROPERTY(Transient, BlueprintReadOnly)
	TArray<UTalmerButton*> OptionButtons;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	// Places the card under the source once the source, the screen and the card have a size.
	void UpdatePlacement(const FGeometry& MyGeometry);
	// Answers the caller with Index when it still waits; the answer is taken out first, so it can
	// be given only once.
	void Answer(int32 Index);

	TWeakObjectPtr<UWidget> Source;
	TUniqueFunction<void(int32)> OnChoice;
	int32 SelectedIndex = 0;
	bool bPositioned = false;
	bool bChosen = false;
};
