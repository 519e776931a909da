#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "UObject/ObjectPtr.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/WeakObjectPtr.h"

class APlayerController;
class FReferenceCollector;
class FTalmerSettingsStore;
class UObject;
class UPlayerInput;
class USoundMix;
class UTalmerSettingsSubsystem;
class UWorld;

// Puts settings in force in the engine. Each setting id the plugin knows has one apply function; ids
// it does not know are left to whoever reads them. Remembers what the engine had before the settings
// changed it (console variables, the interface scale, the audio quality), so a setting without a
// stored value gives the engine's own back.
//
// The volume mix it may make is an object held outside reflection; the owning subsystem reports it
// to every collection through AddReferencedObjects.
class FTalmerSettingsApplier
{
public:
	FTalmerSettingsApplier(UTalmerSettingsSubsystem& InOwner, const FTalmerSettingsStore& InStore);

	// The engine's values the settings build on, taken once before any setting is applied.
	void RememberEngineStart();

	// Starts and stops the ticker that brings new worlds their volumes and new players their input
	// settings.
	void StartTicking();
	void StopTicking();

	// The apply function of Id, if it has one.
	void Apply(FName Id);
	void ApplyAll();

	void ApplyToPlayers();
	void ApplyToPlayerController(APlayerController* Controller);
	void ApplyVolumes(UWorld* World, bool bPushMix);
	void ApplyConsoleSetting(FName Id);
	void SetConsoleVariable(const FString& Name, const FString* Value);
	void SetCulture(const FString& Culture, bool bSaveToConfig);
	void ApplyStyleAccessibility();

	// Makes the edited language the one the engine starts in next time; an empty language keeps
	// following the system's. A language given on the command line holds instead and is never saved.
	void SaveLanguage();

	// The engine's value of the anti-aliasing method and of the audio quality as they were before
	// the settings changed them; every other id gives its built-in default or 0.
	float GetEngineDefault(FName Id) const;

	void AddReferencedObjects(FReferenceCollector& Collector, const UObject* Referencer);

private:
	using FApplyFunction = void (FTalmerSettingsApplier::*)(FName Id);
	struct FApplyEntry
	{
		FApplyFunction Function = nullptr;
		// One of the settings behind a console variable (or the engine's HDR and audio quality).
		bool bConsole = false;
	};

	const FApplyEntry* FindEntry(FName Id);
	void BuildApplyTable();

	void ApplyCurrentVolumes(FName Id);
	void ApplyBrightness(FName Id);
	void ApplyColorVision(FName Id);
	void ApplyInterfaceScale(FName Id);
	void ApplyLanguage(FName Id);
	void ApplyControls(FName Id);
	void ApplyStyle(FName Id);

	// The console settings: each reads whether Id has a stored value and the value in force.
	bool ReadConsoleSetting(FName Id, float& OutValue) const;
	void ApplyMotionBlur(FName Id);
	void ApplyAntiAliasing(FName Id);
	void ApplyHDR(FName Id);
	void ApplyUpscaler(FName Id);
	void ApplyFrameGeneration(FName Id);
	void ApplyAudioQuality(FName Id);

	bool Tick(float DeltaTime);
	// The value of "culture=" when the command line carries it, empty or not.
	static bool FindCommandLineCulture(FString& OutCulture);

	UTalmerSettingsSubsystem& Owner;
	const FTalmerSettingsStore& Store;

	// Built on first use: the setting ids are names made during static initialisation.
	TMap<FName, FApplyEntry> ApplyTable;

	// The volume mix made when the project supplies none.
	TObjectPtr<USoundMix> RuntimeMix;
	// A project mix that cannot be used is said once, not at every volume change.
	FSoftObjectPath WarnedSoundMix;
	TWeakObjectPtr<UWorld> MixWorld;
	// The player inputs the ticker has configured, in the order met.
	TArray<TWeakObjectPtr<UPlayerInput>> ConfiguredInputs;
	FDelegateHandle TickerHandle;

	// The engine's interface scale at start, which the interface-scale setting multiplies.
	float BaseApplicationScale = 1.f;
	// The engine's audio quality level when the settings started.
	float StartAudioQuality = 0.f;
	// The engine's value of each console variable from just before the settings first changed it.
	TMap<FString, FString> EngineConsoleValues;
};
