#pragma once

#include "CoreMinimal.h"
#include "Online/TalmerSessionTypes.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerHostScreen.generated.h"

class UImage;
class UTalmerButton;
class UTalmerSetting_Native;
class UTalmerSettingRow;
class UTalmerTextField;
class UTextBlock;
class UVerticalBox;

// The form a player hosts a game with: server name, password and the match choices the project
// offers, handed to the session subsystem, which creates the game and travels to its level. The
// choices are ordinary setting rows over code-defined settings whose accessors hold the screen
// weakly, so a row outliving its screen reads a neutral value and writes nothing.
UCLASS()
class TALMER_API UTalmerHostScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerHostScreen();

	// Starts hosting with the form's values; nothing while a request of this screen runs.
	UFUNCTION(BlueprintCallable)
	void HostNow();

	bool IsHosting() const { return bHosting; }
	float GetSpinnerAngle() const { return SpinnerAngle; }

	// The game to host. Its server name starts empty and is proposed at the first showing, so a
	// screen shown again keeps what the player typed.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FTalmerSessionSettings Settings;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> TitleText;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerTextField> ServerNameField;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerTextField> PasswordField;

	UPROPERTY(Transient)
	TObjectPtr<UVerticalBox> SettingsList;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> HostButton;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerButton> BackButton;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> StatusText;

	UPROPERTY(Transient)
	TObjectPtr<UImage> Spinner;

	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerSettingRow>> SettingRows;

	// The settings behind SettingRows, in the same order.
	UPROPERTY(Transient)
	TArray<TObjectPtr<UTalmerSetting_Native>> RowSettings;

	// UTalmerScreen
	UWidget* GetDefaultFocusTarget() const override;
	void GetHints(TArray<FTalmerHint>& OutHints) const override;
	void OnShown() override;

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;

private:
	void BuildSettingsForm();
	UTalmerSetting_Native* AddRow(const TCHAR* LabelKey);
	void HandleHostDone(ETalmerSessionFailure Code);
	void HandleBackClicked();

	float SpinnerAngle = 0.f;
	bool bHosting = false;
};
