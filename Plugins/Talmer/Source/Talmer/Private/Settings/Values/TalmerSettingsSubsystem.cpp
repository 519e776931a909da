#include "Settings/Values/TalmerSettingsSubsystem.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Misc/CommandLine.h"
#include "Settings/Applier/TalmerDisplaySettings.h"
#include "Settings/Applier/TalmerSettingsApplier.h"
#include "Settings/Values/TalmerSettingsPersistence.h"
#include "Settings/Values/TalmerSettingsStore.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "UObject/GCObject.h"

UTalmerSettingsSubsystem::UTalmerSettingsSubsystem()
	: Store(MakeUnique<FTalmerSettingsStore>()), Display(MakeUnique<FTalmerDisplaySettings>()), Persistence(MakeUnique<FTalmerSettingsPersistence>()), bRestartRequired(false)
{
	Applier = MakeUnique<FTalmerSettingsApplier>(*this, *Store);
}

UTalmerSettingsSubsystem::~UTalmerSettingsSubsystem() = default;

void UTalmerSettingsSubsystem::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UTalmerSettingsSubsystem* This = static_cast<UTalmerSettingsSubsystem*>(InThis);
	This->Store->AddReferencedObjects(Collector, This);
	This->Applier->AddReferencedObjects(Collector, This);
	Super::AddReferencedObjects(InThis, Collector);
}

UTalmerSettingsSubsystem* UTalmerSettingsSubsystem::Get(const UObject* WorldContext)
{
	if (!WorldContext)
	{
		return nullptr;
	}
	if (GEngine)
	{
		if (UWorld* World = GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull))
		{
			if (UGameInstance* GameInstance = World->GetGameInstance())
			{
				return GameInstance->GetSubsystem<UTalmerSettingsSubsystem>();
			}
		}
	}
	if (const UGameInstance* GameInstance = Cast<UGameInstance>(WorldContext))
	{
		return GameInstance->GetSubsystem<UTalmerSettingsSubsystem>();
	}
	return nullptr;
}

void UTalmerSettingsSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);

	Applier->RememberEngineStart();
	// Reads and writes always have a record to go to from here on.
	LoadSettings();

	// The engine's own settings first (resolution is in force since the engine started), then ours
	// over them: everything takes effect before any screen exists. Volumes wait for the first world.
	Display->ApplyAtStart();
	ApplyAllSettings();
	Applier->StartTicking();
}

void UTalmerSettingsSubsystem::Deinitialize()
{
	// Engine state stays as the settings left it, and nothing is saved: the player's changes are
	// only kept by applying or saving them.
	Applier->StopTicking();
	Super::Deinitialize();
}

// --- Values ---

UTalmerUserSettingsSave* UTalmerSettingsSubsystem::GetSave() const
{
	return Store->GetRecord();
}

bool UTalmerSettingsSubsystem::FindStoredValue(FName Id, float& OutValue) const
{
	return Store->FindStoredValue(Id, OutValue);
}

float UTalmerSettingsSubsystem::GetValue(FName Id, float Default) const
{
	return Store->GetValue(Id, Default);
}

void UTalmerSettingsSubsystem::SetValue(FName Id, float Value)
{
	if (Store->StoreValue(Id, Value))
	{
		ApplySetting(Id);
		OnSettingChanged.Broadcast(Id);
	}
}

FString UTalmerSettingsSubsystem::GetString(FName Id, const FString& Default) const
{
	return Store->GetString(Id, Default);
}

void UTalmerSettingsSubsystem::SetString(FName Id, const FString& Value)
{
	if (Store->StoreString(Id, Value))
	{
		ApplySetting(Id);
		OnSettingChanged.Broadcast(Id);
	}
}

bool UTalmerSettingsSubsystem::HasValue(FName Id) const
{
	return Store->HasValue(Id);
}

void UTalmerSettingsSubsystem::ClearValue(FName Id)
{
	if (Store->Remove(Id))
	{
		ApplySetting(Id);
		OnSettingChanged.Broadcast(Id);
	}
}

bool UTalmerSettingsSubsystem::FindBuiltInDefault(FName Id, float& OutValue)
{
	return FTalmerSettingsStore::FindBuiltInDefault(Id, OutValue);
}

float UTalmerSettingsSubsystem::GetEngineDefault(FName Id) const
{
	return Applier->GetEngineDefault(Id);
}

// --- Applying ---

void UTalmerSettingsSubsystem::ApplySetting(FName Id)
{
	Applier->Apply(Id);
}

void UTalmerSettingsSubsystem::ApplyAllSettings()
{
	Applier->ApplyAll();
}

void UTalmerSettingsSubsystem::ApplyToPlayers()
{
	Applier->ApplyToPlayers();
}

void UTalmerSettingsSubsystem::ApplyToPlayerController(APlayerController* Controller)
{
	Applier->ApplyToPlayerController(Controller);
}

void UTalmerSettingsSubsystem::ApplyVolumes(UWorld* World, bool bPushMix)
{
	Applier->ApplyVolumes(World, bPushMix);
}

void UTalmerSettingsSubsystem::ApplyConsoleSetting(FName Id)
{
	Applier->ApplyConsoleSetting(Id);
}

void UTalmerSettingsSubsystem::SetConsoleVariable(const FString& Name, const FString* Value)
{
	Applier->SetConsoleVariable(Name, Value);
}

void UTalmerSettingsSubsystem::SetCulture(const FString& Culture, bool bSaveToConfig)
{
	Applier->SetCulture(Culture, bSaveToConfig);
}

void UTalmerSettingsSubsystem::ApplyStyleAccessibility()
{
	Applier->ApplyStyleAccessibility();
}

// --- Editing ---

FTalmerDisplayState UTalmerSettingsSubsystem::CaptureDisplayState() const
{
	return Display->Capture();
}

void UTalmerSettingsSubsystem::BeginEdit()
{
	Store->BeginEdit(this, Display->Capture());
}

bool UTalmerSettingsSubsystem::HasPendingChanges() const
{
	return Store->HasSnapshot() && (Store->HasRecordChanged() || !Store->IsEditStartDisplay(Display->Capture()));
}

bool UTalmerSettingsSubsystem::ApplyChanges()
{
	return ApplyEditedChanges(true);
}

bool UTalmerSettingsSubsystem::ApplyChangesUnsaved()
{
	return ApplyEditedChanges(false);
}

void UTalmerSettingsSubsystem::SaveAppliedChanges()
{
	Applier->SaveLanguage();
	SaveSettings();
}

bool UTalmerSettingsSubsystem::ApplyEditedChanges(bool bSave)
{
	const FTalmerDisplayState& Start = Store->GetEditStartDisplay();
	const FTalmerDisplayState Current = Display->Capture();
	// Only a new resolution or window mode can leave the player without a picture; the rest needs no
	// confirmation.
	const bool bDisplayChanged = Store->IsEditing() && (Current.Resolution != Start.Resolution || Current.FullscreenMode != Start.FullscreenMode);
	Display->SetPreviousDisplay(Start);

	if (bSave)
	{
		Display->Apply();
		SaveAppliedChanges();
	}
	else
	{
		Display->ApplyUnsaved();
	}
	ApplyToPlayers();
	OnSettingsApplied.Broadcast();
	BeginEdit();
	Display->SetChangeAwaiting(bDisplayChanged);
	return bDisplayChanged;
}

void UTalmerSettingsSubsystem::DiscardChanges()
{
	using namespace TalmerSettingIds;
	const FString EditedLanguage = GetString(GameLanguage, FString());
	if (!Store->RestoreSnapshot())
	{
		return;
	}
	Display->Restore(Store->GetEditStartDisplay());

	ApplyAllSettings();
	// The full apply leaves the culture alone for an empty language, so a language previewed while
	// editing would stay on screen after going back to "the system language".
	if (!EditedLanguage.Equals(GetString(GameLanguage, FString()), ESearchCase::IgnoreCase))
	{
		ApplySetting(GameLanguage);
	}
	OnSettingChanged.Broadcast(NAME_None);
}

void UTalmerSettingsSubsystem::ConfirmDisplayChanges()
{
	Display->Confirm();
	BeginEdit();
}

void UTalmerSettingsSubsystem::RevertDisplayChanges()
{
	if (!Display->Revert())
	{
		return;
	}
	BeginEdit();
	OnSettingChanged.Broadcast(NAME_None);
}

void UTalmerSettingsSubsystem::ResetAllSettings()
{
	using namespace TalmerSettingIds;
	if (!Store->GetRecord())
	{
		return;
	}
	const FString EditedLanguage = GetString(GameLanguage, FString());
	// What the player already did or chose to be known by survives a reset; an intro meant to be seen
	// once plays again.
	Store->RemoveAllExcept([](FName Id)
						   { return Id == SetupDone || Id == WarningSeen || Id == ProfileName || Id == ProfileIcon; });

	ResetBindings();
	Display->Reset();

	ApplyAllSettings();
	if (!EditedLanguage.IsEmpty())
	{
		ApplySetting(GameLanguage);
	}
	OnSettingChanged.Broadcast(NAME_None);
}

void UTalmerSettingsSubsystem::RunAutoDetect()
{
	if (Display->RunAutoDetect())
	{
		OnSettingChanged.Broadcast(NAME_None);
	}
}

void UTalmerSettingsSubsystem::RestartGame()
{
	// The original command line goes to the new process as separate arguments, never through a shell.
	FProcHandle Process = FPlatformProcess::CreateProc(FPlatformProcess::ExecutablePath(), FCommandLine::GetOriginal(), true, false, false, nullptr, 0, nullptr, nullptr, nullptr);
	if (!Process.IsValid())
	{
		return;
	}
	FPlatformProcess::CloseProc(Process);
	FPlatformMisc::RequestExit(false);
}

// --- Key bindings ---

const TArray<FTalmerKeyOverride>& UTalmerSettingsSubsystem::GetKeyOverrides() const
{
	return Store->GetKeyOverrides();
}

FKey UTalmerSettingsSubsystem::GetBindingKey(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const
{
	return Store->GetBindingKey(Binding, Slot);
}

uint8 UTalmerSettingsSubsystem::GetBindingModifiers(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const
{
	return Store->GetBindingModifiers(Binding, Slot);
}

FKey UTalmerSettingsSubsystem::GetDefaultBindingKey(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const
{
	return FTalmerSettingsStore::GetDefaultBindingKey(Binding, Slot);
}

uint8 UTalmerSettingsSubsystem::GetDefaultBindingModifiers(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const
{
	return FTalmerSettingsStore::GetDefaultBindingModifiers(Binding, Slot);
}

void UTalmerSettingsSubsystem::SetBinding(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot, FKey Key, uint8 Modifiers)
{
	if (Store->StoreBinding(Binding, Slot, Key, Modifiers))
	{
		ApplyToPlayers();
		OnSettingChanged.Broadcast(Binding.Name);
	}
}

void UTalmerSettingsSubsystem::ResetBindings()
{
	Store->RemoveKeyOverrides();
	ApplyToPlayers();
	OnSettingChanged.Broadcast(NAME_None);
}

// --- Persistence ---

FString UTalmerSettingsSubsystem::GetSlotName() const
{
	return Persistence->GetSlotName();
}

FString UTalmerSettingsSubsystem::GetSettingsFilePath() const
{
	return Persistence->GetSettingsFilePath();
}

bool UTalmerSettingsSubsystem::ShouldOverlaySettingsFile() const
{
	return Persistence->ShouldOverlaySettingsFile(Store->GetRecord());
}

void UTalmerSettingsSubsystem::LoadSettings()
{
	Store->SetRecord(Persistence->Load(this));
}

bool UTalmerSettingsSubsystem::SaveSettings()
{
	return Persistence->Save(Store->GetRecord());
}

bool UTalmerSettingsSubsystem::SaveSettingsOutsideEdit(const TArray<FName>& Ids)
{
	if (!Store->HasSnapshot())
	{
		return SaveSettings();
	}
	// The ids are decided now, whatever becomes of the edit.
	Store->KeepInSnapshot(Ids);
	if (!HasPendingChanges())
	{
		return SaveSettings();
	}
	// The snapshot is what was last applied, now with the ids: saving it leaves the edit's own
	// changes, the display settings the engine keeps among them, for the edit to apply or discard.
	return Persistence->SaveRecord(Store->GetSnapshot());
}

bool UTalmerSettingsSubsystem::WriteSettingsFile() const
{
	const UTalmerUserSettingsSave* Record = Store->GetRecord();
	return Record ? Persistence->WriteSettingsFile(*Record) : false;
}

bool UTalmerSettingsSubsystem::ReadSettingsFile()
{
	UTalmerUserSettingsSave* Record = Store->GetRecord();
	return Record ? Persistence->ReadSettingsFile(*Record) : false;
}

// --- Typed readers ---

// The comparisons below are written so that a value that is not a number lands on the safe end of
// the range; GetValue never returns one for these ids, but a reader must not depend on that.

float UTalmerSettingsSubsystem::GetCameraShakeScale() const
{
	const float Value = GetValue(TalmerSettingIds::AccessibilityCameraShake, 1.f);
	return Value >= 0.f ? FMath::Min(Value, 1.f) : 0.f;
}

ETalmerGamepadStyle UTalmerSettingsSubsystem::GetGamepadStyle() const
{
	return Store->IsFlagSet(TalmerSettingIds::ControlsButtonPrompts) ? ETalmerGamepadStyle::PlayStation : ETalmerGamepadStyle::Xbox;
}

float UTalmerSettingsSubsystem::GetSafeZone() const
{
	const float Value = GetValue(TalmerSettingIds::AccessibilitySafeZone, 1.f);
	return Value >= 0.8f ? FMath::Min(Value, 1.f) : 0.8f;
}

FMargin UTalmerSettingsSubsystem::GetSafeZonePadding(FVector2D ViewportSize) const
{
	const float Share = (1.f - GetSafeZone()) * 0.5f;
	const float Horizontal = ViewportSize.X * Share;
	const float Vertical = ViewportSize.Y * Share;
	return FMargin(Horizontal, Vertical, Horizontal, Vertical);
}

float UTalmerSettingsSubsystem::GetStickDeadZone() const
{
	const float Value = GetValue(TalmerSettingIds::ControlsStickDeadZone, 0.2f);
	return Value >= 0.f ? FMath::Min(Value, 0.6f) : 0.f;
}

float UTalmerSettingsSubsystem::GetTextScale() const
{
	// Rounding saturates, so a huge stored size is the largest text rather than a wrapped-around
	// negative one.
	const int32 Size = FMath::RoundToInt(GetValue(TalmerSettingIds::AccessibilityTextSize, 0.f));
	if (Size <= 0)
	{
		return 1.f;
	}
	return Size == 1 ? 1.15f : 1.3f;
}

bool UTalmerSettingsSubsystem::IsHighContrast() const
{
	return Store->IsFlagSet(TalmerSettingIds::AccessibilityHighContrast);
}

bool UTalmerSettingsSubsystem::IsHoldToConfirm() const
{
	return Store->IsFlagSet(TalmerSettingIds::AccessibilityHoldToConfirm);
}

bool UTalmerSettingsSubsystem::IsReduceMotion() const
{
	return Store->IsFlagSet(TalmerSettingIds::AccessibilityReduceMotion);
}

bool UTalmerSettingsSubsystem::IsToggleMode() const
{
	return Store->IsFlagSet(TalmerSettingIds::ControlsToggleMode);
}

bool UTalmerSettingsSubsystem::IsHUDElementVisible(ETalmerHUDElement Element) const
{
	// The HUD itself counts as shown from exactly one half on, unlike every other flag.
	if (!(GetValue(TalmerSettingIds::GameShowHUD, 1.f) >= 0.5f))
	{
		return false;
	}
	switch (Element)
	{
		case ETalmerHUDElement::HUD:
			return true;
		case ETalmerHUDElement::Crosshair:
			return Store->IsFlagSet(TalmerSettingIds::GameShowCrosshair);
		case ETalmerHUDElement::Hints:
			return Store->IsFlagSet(TalmerSettingIds::GameShowHints);
	}
	return false;
}

bool UTalmerSettingsSubsystem::IsRestartRequired() const
{
	return bRestartRequired;
}
