#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerScoreboard.generated.h"

class UHorizontalBox;
class UTextBlock;
class UVerticalBox;

// The scores of the match in play, shown over the game (never on the screen stack) while a
// scoreboard key is held. It takes no input and rebuilds its whole list four times a second from
// the game state and the lobby's replicated players.
UCLASS()
class TALMER_API UTalmerScoreboard : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerScoreboard();

	static constexpr float RefreshInterval = 0.25f;
	static constexpr float CellWidth = 110.f;

	UFUNCTION(BlueprintCallable)
	void RefreshScores();

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> InfoText;

	UPROPERTY(Transient)
	TObjectPtr<UHorizontalBox> HeaderRow;

	UPROPERTY(Transient)
	TObjectPtr<UVerticalBox> TeamList;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	struct FScoreRow
	{
		FString Name;
		int32 Team = 0;
		int32 Icon = 0;
		TArray<int32> Values;
		bool bLocal = false;
		float SortKey = 0.f;
	};

	void BuildHeader(const TArray<FName>& Columns);
	void AddRow(const FScoreRow& Row, bool bTeamMode);

	float RefreshTimer = 0.f;
	int32 RowCounter = 0;
};
