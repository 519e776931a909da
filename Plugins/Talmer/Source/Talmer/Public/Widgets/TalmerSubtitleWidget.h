#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerSubtitleWidget.generated.h"

class UBorder;
class UTextBlock;

// One line of dialogue with an optional speaker name at the bottom centre of the player's screen.
// Code and scripts fill it (ShowLine, ClearLine), and it shows the lines the engine's subtitle
// manager announces. It follows the player's subtitle options: on or off, size, speaker names and
// their colours, background strength.
UCLASS()
class TALMER_API UTalmerSubtitleWidget : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerSubtitleWidget();

	// Replaces the line; a Duration of 0 or less keeps it until it is cleared or replaced.
	UFUNCTION(BlueprintCallable)
	void ShowLine(const FText& Text, float Duration, const FText& Speaker);

	// The line fades out; the texts stay as they were until the next line.
	UFUNCTION(BlueprintCallable)
	void ClearLine();

	// The project's colour for the speaker (names compared ignoring letter case), else one of six
	// colours picked by the name, the same in every run.
	UFUNCTION(BlueprintPure)
	static FLinearColor GetSpeakerColor(FString Speaker);

	// Applies the subtitle options and sizes the box to the line.
	void UpdateLayout();

	// A line of the engine's subtitle manager; an empty one ends the engine's line.
	void HandleSubtitleText(const FText& Text);

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UBorder> Box;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> SpeakerText;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> SubtitleText;

	// The line shown; empty when none.
	UPROPERTY(Transient, BlueprintReadOnly)
	FText LineText;

	UPROPERTY(Transient, BlueprintReadOnly)
	FText SpeakerName;

	// Seconds the line has left; 0 or less: it stays.
	UPROPERTY(Transient, BlueprintReadOnly)
	float TimeLeft = 0.f;

	// The render opacity now; it follows whether a line is to be seen.
	UPROPERTY(Transient, BlueprintReadOnly)
	float Opacity = 0.f;

	// The line came from the engine's subtitle manager.
	UPROPERTY(Transient, BlueprintReadOnly)
	bool bEngineLine = false;

	FDelegateHandle SubtitleTextHandle;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	void ForgetLine();
};
