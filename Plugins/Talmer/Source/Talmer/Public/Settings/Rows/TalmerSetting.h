#pragma once

#include "CoreMinimal.h"
#include "Internationalization/Text.h"
#include "Types/TalmerBindingTypes.h"
#include "Types/TalmerSettingTypes.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerSetting.generated.h"

class APlayerController;
class UTalmerSettingsSubsystem;
class UTexture2D;

// One row of a settings screen. A layout holds settings as templates; the screen copies each,
// gives the copy its settings subsystem and player (SetContext) and builds a row from it. The value
// never lives here: every read goes to the settings subsystem or the engine again, so a row shows
// what is in force even when something else changed it.
//
// The reflected events are the row's behaviour. Subclasses in code override the _Implementation
// bodies; everything, this class included, calls the entry points, so a visual-script subclass that
// overrides an event changes the row for every caller.
UCLASS(Abstract, BlueprintType, Blueprintable, EditInlineNew, DefaultToInstanced, CollapseCategories)
class TALMER_API UTalmerSetting : public UObject
{
	GENERATED_BODY()

public:
	UTalmerSetting();

	// Empty: the class's built-in label.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FText DisplayName;

	// Empty: the class's built-in description.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FText Description;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TSoftObjectPtr<UTexture2D> PreviewImage;

	// One picture per option of a choice or toggle row, by option index.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TArray<TSoftObjectPtr<UTexture2D>> OptionImages;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	bool bRequiresRestart;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	ETalmerDropdownMode Dropdown;

	// True: the change shows in the scene behind the screen, which fades its backdrop for it.
	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	bool PreviewsScene() const;
	virtual bool PreviewsScene_Implementation() const;

	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	bool RequiresRestart() const;
	virtual bool RequiresRestart_Implementation() const;

	// The picture of the current option, else PreviewImage; null when none loads as a texture.
	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	UTexture2D* GetPreviewImage() const;
	virtual UTexture2D* GetPreviewImage_Implementation() const;

	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	void ResetToDefault();
	virtual void ResetToDefault_Implementation();

	// The text of the action button.
	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	FText GetActionLabel() const;
	virtual FText GetActionLabel_Implementation() const;

	// What the action button runs.
	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	void Execute();
	virtual void Execute_Implementation();

	// The text of a slider value.
	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	FText FormatNumber(float Value) const;
	virtual FText FormatNumber_Implementation(float Value) const;

	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	void GetRange(float& OutMin, float& OutMax, float& OutStep) const;
	virtual void GetRange_Implementation(float& OutMin, float& OutMax, float& OutStep) const;

	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	void SetNumber(float Value);
	virtual void SetNumber_Implementation(float Value);

	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	float GetNumber() const;
	virtual float GetNumber_Implementation() const;

	UFUNCTION(BlueprintNativeEvent, BlueprintCallable)
	void SetIndex(int32 Index);
	virtual void SetIndex_Implementation(int32 Index);

	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	int32 GetIndex() const;
	virtual int32 GetIndex_Implementation() const;

	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	TArray<FText> GetOptions() const;
	virtual TArray<FText> GetOptions_Implementation() const;

	// False dims the row and makes it ignore changes.
	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	bool IsEditable() const;
	virtual bool IsEditable_Implementation() const;

	// False leaves the row out of the screen.
	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	bool IsAvailable() const;
	virtual bool IsAvailable_Implementation() const;

	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	FText GetDescriptionText() const;
	virtual FText GetDescriptionText_Implementation() const;

	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	FText GetLabel() const;
	virtual FText GetLabel_Implementation() const;

	UFUNCTION(BlueprintNativeEvent, BlueprintPure)
	ETalmerSettingType GetSettingType() const;
	virtual ETalmerSettingType GetSettingType_Implementation() const;

	// The input binding of a key-binding row and the group it conflicts in; false for other rows.
	virtual bool GetBinding(FTalmerBindingId& OutBinding, FName& OutConflictGroup) const;

	// Rows that stand in for this one on the screen, created with Outer as their outer. A setting
	// that adds children is replaced by them.
	virtual void ExpandChildren(TArray<UTalmerSetting*>& OutChildren, UObject* Outer);

	// The value as text, for noticing whether a change that needs a restart was applied: it changes
	// whenever the stored value does.
	virtual FString GetShownValue() const;

	virtual FText DefaultLabel() const;
	virtual FText DefaultDescription() const;

	UFUNCTION(BlueprintPure)
	UTalmerSettingsSubsystem* GetSettings() const { return Settings; }

	UFUNCTION(BlueprintPure)
	APlayerController* GetPlayer() const { return Player; }

	// The screen calls it on every row copy it makes.
	void SetContext(UTalmerSettingsSubsystem* InSettings, APlayerController* InPlayer);

	// Moves the value one step (the row's arrows and keys pass -1 and +1): choices wrap around,
	// toggles flip, sliders snap to the nearest step first.
	void StepValue(int32 Direction);

protected:
	// Set by the screen; the row reads and writes through it.
	UPROPERTY(Transient)
	TObjectPtr<UTalmerSettingsSubsystem> Settings;

	UPROPERTY(Transient)
	TObjectPtr<APlayerController> Player;
};
