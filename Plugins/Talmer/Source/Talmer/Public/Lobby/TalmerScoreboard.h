#pragma once

#include "CoreMinimal.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerScoreboard.generated.h"

class UHorizontalBox;
class UImage;
class UOverlay;
class UTextBlock;
class UVerticalBox;

// The scores of the match in play, shown over the game (never on the screen stack) while a
// scoreboard key is held. It takes no input and rebuilds its whole list four times a second from
// the game state and the lobby's replicated players. The rows' widgets are kept from one rebuild to
// the next and filled anew, so a rebuild makes no objects while the number of rows holds.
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

	// Every row and team-header widget made so far, shown or not: they wait here for the next
	// rebuild.
	UPROPERTY(Transient)
	TArray<TObjectPtr<UWidget>> KeptWidgets;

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

	// The widgets of the row shown N-th.
	struct FRowWidgets
	{
		UOverlay* Row = nullptr;
		UImage* Background = nullptr;
		UImage* Bar = nullptr;
		UImage* Icon = nullptr;
		UTextBlock* Name = nullptr;
		TArray<UTextBlock*> Values;
	};

	void BuildHeader(const TArray<FName>& Columns);
	FRowWidgets& GetRowWidgets(int32 N, int32 NumValues);
	UTextBlock* GetTeamHeader(int32 Team);
	UWidget* FillRow(const FScoreRow& Row, bool bTeamMode);
	void DropKeptWidgets();

	TArray<FRowWidgets> RowWidgets;
	TArray<UTextBlock*> TeamHeaders;
	// What TeamList shows, in order; a rebuild that shows the same sequence leaves the list alone.
	TArray<UWidget*> ShownWidgets;

	float RefreshTimer = 0.f;
	int32 RowCounter = 0;
	// The width of each column's header and values, set when the header is built.
	TArray<float> ColumnWidths;
};
