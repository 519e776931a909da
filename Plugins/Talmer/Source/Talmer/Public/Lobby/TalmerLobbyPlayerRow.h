#pragma once

#include "CoreMinimal.h"
#include "Lobby/TalmerLobbyTypes.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerLobbyPlayerRow.generated.h"

class UImage;
class UTalmerButton;
class UTextBlock;

// One player's line in the lobby: team bar, host crown, profile icon, name, ready state, ping and,
// for the host, a kick button that asks first.
UCLASS()
class TALMER_API UTalmerLobbyPlayerRow : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	// Shows Entry. bShowTeams colours the bar by team; bCanKick offers the kick button; bOwnEntry
	// marks the viewer's own line.
	void Setup(const FTalmerLobbyPlayer& InEntry, bool bInShowTeams, bool bInCanKick, bool bInOwnEntry);
	// Sets the row up again with the same flags when Entry shows differently from what the row
	// shows (a new icon, a rename in letter case); false when nothing had to change.
	bool UpdateEntry(const FTalmerLobbyPlayer& InEntry);

	const FTalmerLobbyPlayer& GetEntry() const { return Entry; }

	UFUNCTION()
	void HandleKick();

	UPROPERTY(Transient)
	TObjectPtr<UImage> Background;

	UPROPERTY(Transient)
	TObjectPtr<UImage> TeamBar;

	UPROPERTY(Transient)
	TObjectPtr<UImage> HostIcon;

	UPROPERTY(Transient)
	TObjectPtr<UImage> ProfileIcon;

	UPROPERTY(Transient)
	TObjectPtr<UImage> ReadyIcon;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> NameText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> ReadyText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> PingText;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> KickButton;

	UPROPERTY(Transient)
	FTalmerLobbyPlayer Entry;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	bool bShowTeams = false;
	bool bCanKick = false;
	bool bOwnEntry = false;
};
