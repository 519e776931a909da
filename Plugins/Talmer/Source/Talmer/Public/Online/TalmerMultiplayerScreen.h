#pragma once

#include "CoreMinimal.h"
#include "Online/TalmerSessionTypes.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerMultiplayerScreen.generated.h"

class UImage;
class UScrollBox;
class UTalmerButton;
class UTalmerSessionRow;
class UTalmerSessionSubsystem;
class UTalmerTextField;
class UTextBlock;
class UVerticalBox;

// The server browser: finds games, filters and sorts them, and joins one. A search asks the
// service only for the network and the result limit; every other part of the filter and the sort
// work on the games already found, so changing them never searches again.
UCLASS()
class TALMER_API UTalmerMultiplayerScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerMultiplayerScreen();

	// Both start a new search; nothing while a search or a join runs.
	UFUNCTION(BlueprintCallable)
	void Refresh();
	UFUNCTION(BlueprintCallable)
	void Find() { Refresh(); }

	// Its search text follows the search field.
	UFUNCTION(BlueprintPure)
	FTalmerSessionFilter GetFilter() const;
	// Searches again only when the network changed.
	UFUNCTION(BlueprintCallable)
	void SetFilter(const FTalmerSessionFilter& NewFilter);
	// The same column again turns the order round; a new column starts with most players first,
	// or with the smallest value for the other columns.
	UFUNCTION(BlueprintCallable)
	void SortBy(ETalmerSessionSort Column);

	UFUNCTION(BlueprintCallable)
	void QuickMatch();
	UFUNCTION(BlueprintCallable)
	void Host();
	// Refuses a game of another build or a full one here; asks for the password of a locked one.
	UFUNCTION(BlueprintCallable)
	void JoinSession(const FTalmerSessionResult& Session);

	bool IsBusy() const { return bBusy; }
	bool HasSearchedOnce() const { return bSearchedOnce; }
	bool HasFailed() const { return bFailed; }
	float GetSpinnerAngle() const { return SpinnerAngle; }

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> NetworkText;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerTextField> NameField;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerTextField> SearchField;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> RefreshButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> QuickMatchButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> HostButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> FullFilterButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> PrivateFilterButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> NetworkButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> MapFilterButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> ModeFilterButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> NameHeader;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> MapHeader;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> ModeHeader;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> PlayersHeader;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> PingHeader;

	UPROPERTY(Transient)
	TObjectPtr<UScrollBox> GameScroll;

	UPROPERTY(Transient)
	TObjectPtr<UVerticalBox> GameList;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Spinner;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> StatusText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> CountText;

	// The rows now in GameList, in list order.
	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerSessionRow>> Rows;

	// UTalmerScreen
	UWidget* GetDefaultFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	void HandleSearchDone(ETalmerSessionFailure Code);
	void RebuildList();
	void UpdateFilterLabels();
	void SetStatus(const FText& Text, bool bShowSpinner);
	// The error sound and the failure's text in the status line, in the danger colour.
	void ShowFailure(ETalmerSessionFailure Code);
	void CycleMapFilter();
	void CycleModeFilter();
	void ToggleNetwork();
	void CommitPlayerName(const FString& Text);
	void JoinWithPassword(const FTalmerSessionResult& Session, const FString& Password);
	void HandleJoinDone(ETalmerSessionFailure Code);
	void CancelRunningSearch() const;
	bool CanUseActions() const;
	// The header button that sorts by Column.
	UTalmerButton* GetHeader(ETalmerSessionSort Column) const;

	FTalmerSessionFilter Filter;
	float SpinnerAngle = 0.f;
	bool bBusy = false;
	bool bSearchedOnce = false;
	bool bFailed = false;
};
