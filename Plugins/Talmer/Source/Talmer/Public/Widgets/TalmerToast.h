#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerToast.generated.h"

class UTextBlock;
class UWidget;

// A notification card with a title and a message that slides in at the top right, stays for its
// time and fades out. The menu subsystem makes one per ShowToast, stacks them and forgets a toast
// once it reports itself finished; a toast never restarts.
UCLASS()
class TALMER_API UTalmerToast : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerToast();

	// Starts the toast: shown for Seconds (at least half a second), each text collapsed when empty.
	void Setup(const FText& Title, const FText& Message, float Seconds);

	// Places the card for its position among the shown toasts, the oldest at the top.
	void SetStackIndex(int32 Index);

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> MessageText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UWidget> Card;

	// Seconds shown so far.
	UPROPERTY(Transient, BlueprintReadOnly)
	float Elapsed = 0.f;

	UPROPERTY(Transient, BlueprintReadOnly)
	float Duration = 4.f;

	// Done: the menu subsystem's next tick takes the toast away.
	UPROPERTY(Transient, BlueprintReadOnly)
	bool bFinished = false;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
};
