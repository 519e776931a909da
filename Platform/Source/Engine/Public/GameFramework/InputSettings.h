#pragma once

#include "CoreMinimal.h"
#include "GameFramework/PlayerInput.h"
#include "UObject/Object.h"

#include "InputSettings.generated.h"

// The project's input configuration, read from the [/Script/Engine.InputSettings] section of
// the input ini (DefaultInput.ini). Its default object is the one instance; each player's
// UPlayerInput copies the mappings from it.
UCLASS(config = Input, defaultconfig)
class ENGINE_API UInputSettings : public UObject
{
	GENERATED_BODY()

public:
	UInputSettings();

	static UInputSettings* GetInputSettings();

	// Distinct names in mapping order.
	void GetActionNames(TArray<FName>& ActionNames) const;
	void GetAxisNames(TArray<FName>& AxisNames) const;
	// Every mapping of the name, in order; OutMappings is emptied first.
	void GetActionMappingByName(const FName InActionName, TArray<FInputActionKeyMapping>& OutMappings) const;
	void GetAxisMappingByName(const FName InAxisName, TArray<FInputAxisKeyMapping>& OutMappings) const;
	const TArray<FInputActionKeyMapping>& GetActionMappings() const { return ActionMappings; }
	const TArray<FInputAxisKeyMapping>& GetAxisMappings() const { return AxisMappings; }

	// An equal mapping is not added twice. Rebuilding makes every player input take the
	// project's mappings again (their own changes are dropped).
	void AddActionMapping(const FInputActionKeyMapping& KeyMapping, bool bForceRebuildKeymaps = true);
	void RemoveActionMapping(const FInputActionKeyMapping& KeyMapping, bool bForceRebuildKeymaps = true);
	void AddAxisMapping(const FInputAxisKeyMapping& KeyMapping, bool bForceRebuildKeymaps = true);
	void RemoveAxisMapping(const FInputAxisKeyMapping& KeyMapping, bool bForceRebuildKeymaps = true);

	// Sorts the mappings and writes the settings to the user's input ini.
	void SaveKeyMappings();
	// Every player input restores the project's mappings and rebuilds its key maps.
	void ForceRebuildKeymaps();

	UPROPERTY(Config, EditAnywhere)
	TArray<FInputAxisConfigEntry> AxisConfig;

	UPROPERTY(Config, EditAnywhere)
	TArray<FInputActionKeyMapping> ActionMappings;

	UPROPERTY(Config, EditAnywhere)
	TArray<FInputAxisKeyMapping> AxisMappings;

	UPROPERTY(Config, EditAnywhere)
	bool bAltEnterTogglesFullscreen = true;

	UPROPERTY(Config, EditAnywhere)
	bool bF11TogglesFullscreen = true;

	UPROPERTY(Config, EditAnywhere)
	bool bEnableMouseSmoothing = true;

	UPROPERTY(Config, EditAnywhere)
	bool bCaptureMouseOnLaunch = true;

	// Two clicks closer together than this (seconds) make a double click.
	UPROPERTY(Config, EditAnywhere)
	float DoubleClickTime = 0.2f;

	// Keys that open the console.
	UPROPERTY(Config, EditAnywhere)
	TArray<FKey> ConsoleKeys;
};
