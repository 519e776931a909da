#pragma once

#include "CoreMinimal.h"
#include "Lobby/TalmerLobbyTypes.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerLobbyScreen.generated.h"

class UScrollBox;
class UTalmerButton;
class UTalmerLobbyPlayerRow;
class UTalmerLobbySubsystem;
class UTalmerSetting;
class UTalmerSettingRow;
class UTalmerTextField;
class UTextBlock;
class UVerticalBox;

// The lobby of a match being set up; at most one is open per player. It reads everything through
// the lobby subsystem's facade and acts only through it, so host and clients run the same screen.
UCLASS()
class TALMER_API UTalmerLobbyScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerLobbyScreen();

	// Lines the chat keeps on screen; older ones scroll away for good.
	static constexpr int32 MaxChatLines = 60;

	UFUNCTION(BlueprintCallable)
	void RefreshLobby();

	// Asks first; on confirmation leaves the game for the main menu.
	UFUNCTION(BlueprintCallable)
	void Leave();

	UFUNCTION()
	void HandleLobbyChanged();

	UFUNCTION()
	void HandleChat(FTalmerChatMessage Message);

	// UTalmerScreen
	UWidget* GetDefaultFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;
	bool HandleMenuAction(ETalmerMenuAction Action) override;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> InfoText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> PlayersLabel;

	UPROPERTY(Transient)
	TObjectPtr<UVerticalBox> PlayerList;

	UPROPERTY(Transient)
	TObjectPtr<UVerticalBox> SettingsList;

	UPROPERTY(Transient)
	TObjectPtr<UVerticalBox> ChatPanel;

	UPROPERTY(Transient)
	TObjectPtr<UScrollBox> ChatScroll;

	UPROPERTY(Transient)
	TObjectPtr<UVerticalBox> ChatList;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerTextField> ChatField;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> ReadyButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> TeamButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> StartButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> LeaveButton;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> CountdownText;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> StatusText;

	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerLobbyPlayerRow>> PlayerRows;

	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerSettingRow>> SettingRows;

	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerSetting>> RowSettings;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	UTalmerLobbySubsystem* GetLobbies() const;
	void HandleStartClicked();
	void HandleChatCommitted(const FString& Text);
	void AddChatLine(const FTalmerChatMessage& Message);
	void BuildMatchRows();
	void AddMatchRow(UTalmerSetting* Setting);
	void RebuildPlayerList(const TArray<FTalmerLobbyPlayer>& Players, int32 NumTeams, bool bLocalHost);
	void Unbind();
	bool IsUsable(const UWidget* Widget) const;

	int32 LastChatId = 0;
	// The whole seconds the countdown line shows; -1 while it is empty.
	int32 ShownCountdown = -1;
	bool bBound = false;
	FString PlayerSignature;
};
