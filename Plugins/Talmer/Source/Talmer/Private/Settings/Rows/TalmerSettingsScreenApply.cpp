/*
 * Turns edits made on the settings screen into applied and saved settings, and asks the player
 * wherever a choice is needed. Normal, silent and leaving applies all pass through ApplyEdits,
 * which has the settings subsystem apply, refreshes the rows and then opens the dialog the result
 * calls for. Dialog answers arrive later through callbacks that hold weak pointers and look their
 * objects up again before acting. RestartWatch keeps shown values from the last snapshot, and
 * IsRestartNeeded compares against it, so a snapshot has to come first. InstantQuietIn and
 * bInstantSaveWaiting together space out the saves of instant changes.
 */
#include "Settings/Rows/TalmerSettingsScreen.h"

#include "Menu/TalmerMenu.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Types/TalmerDialogButton.h"

// The settings screen's flows from live edits to applied settings: apply with its restart notice
// and keep-or-revert countdown, leaving with unapplied changes, the resets, and the saving of the
// tabs that apply by themselves.

namespace
{
	// Each id ties a dialog button to a branch of that dialog's callback. The visible label comes
	// from a separate text key, so the callbacks do not depend on the wording.
	const FName LaterId(TEXT("Later"));
	const FName RestartId(TEXT("Restart"));
	const FName RevertId(TEXT("Revert"));
	const FName KeepId(TEXT("Keep"));
	const FName CancelId(TEXT("Cancel"));
	const FName DiscardId(TEXT("Discard"));
	const FName ApplyId(TEXT("Apply"));

	constexpr float RestartToastSeconds = 5.f;
	// A held arrow steps an instant tab's slider many times a second. The first step of a run is
	// saved at once; the steps that follow it closely are saved together once they rest this long.
	constexpr float InstantSaveDelaySeconds = 1.f;

	FTalmerDialogButton MakeDialogButton(FName Id, const TCHAR* LabelKey, bool bPrimary, bool bDanger = false)
	{
		FTalmerDialogButton Button;
		Button.Id = Id;
		Button.Label = TalmerText::Get(LabelKey);
		Button.bPrimary = bPrimary;
		Button.bDanger = bDanger;
		return Button;
	}
}

void UTalmerSettingsScreen::Apply()
{
	ApplySettings(false);
}

// Asks only when changes are pending and both settings and menu are present; otherwise it closes
// directly. Cancel has no branch in the callback, so that answer leaves the screen open with the
// edits still pending.
void UTalmerSettingsScreen::Back()
{
	UTalmerSettingsSubsystem* Settings = GetSettings();
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (Settings && Menu && Settings->HasPendingChanges())
	{
		TWeakObjectPtr<UTalmerSettingsScreen> WeakThis(this);
		TalmerMenu::ShowDialog(
			Menu,
			TalmerText::Get(TEXT("Dialog.UnsavedTitle")), TalmerText::Get(TEXT("Dialog.UnsavedBody")),
			{MakeDialogButton(CancelId, TEXT("Action.Cancel"), false), MakeDialogButton(DiscardId, TEXT("Dialog.Discard"), false, true),
			 MakeDialogButton(ApplyId, TEXT("Action.Apply"), true)},
			[WeakThis](FName ButtonId)
			{
				UTalmerSettingsScreen* Screen = WeakThis.Get();
				UTalmerSettingsSubsystem* ScreenSettings = Screen ? Screen->GetSettings() : nullptr;
				if (!ScreenSettings)
				{
					return;
				}
				if (ButtonId == DiscardId)
				{
					ScreenSettings->DiscardChanges();
					Screen->CloseScreen();
				}
				else if (ButtonId == ApplyId)
				{
					// With bLeaving set, ApplyEdits closes the screen itself, so there is no
					// CloseScreen call here as there is for Discard.
					Screen->ApplyEdits(false, true, false);
				}
			},
			0.f, NAME_None);
		return;
	}
	if (!bClosing)
	{
		CloseScreen();
	}
}

void UTalmerSettingsScreen::ResetAll()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		return;
	}
	TWeakObjectPtr<UTalmerSettingsScreen> WeakThis(this);
	TalmerMenu::ShowConfirm(Menu, TalmerText::Get(TEXT("Dialog.ResetAllTitle")), TalmerText::Get(TEXT("Dialog.ResetAllBody")), TalmerText::Get(TEXT("Action.ResetAll")), true,
							[WeakThis]()
							{
								UTalmerSettingsScreen* Screen = WeakThis.Get();
								if (!Screen)
								{
									return;
								}
								// An action row's reset would run its action (another reset, a screen).
								for (const FTalmerSettingsTab& Tab : Screen->TabEntries)
								{
									for (UTalmerSetting* Setting : Tab.Settings)
									{
										if (Setting && Setting->IsAvailable() && Setting->GetSettingType() != ETalmerSettingType::Action)
										{
											Setting->ResetToDefault();
										}
									}
								}
								if (UTalmerSettingsSubsystem* Settings = Screen->GetSettings())
								{
									Settings->ResetAllSettings();
								}
								Screen->RefreshRows();
							});
}

void UTalmerSettingsScreen::ResetTab()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu || !TabEntries.IsValidIndex(CurrentTab))
	{
		return;
	}
	TWeakObjectPtr<UTalmerSettingsScreen> WeakThis(this);
	TalmerMenu::ShowConfirm(Menu, TalmerText::Get(TEXT("Dialog.ResetTitle")), TalmerText::Format(TEXT("Dialog.ResetBody"), TabEntries[CurrentTab].DisplayName),
							TalmerText::Get(TEXT("Action.Reset")), false,
							[WeakThis]()
							{
								UTalmerSettingsScreen* Screen = WeakThis.Get();
								// The index was valid when the dialog opened, but the answer comes
								// later, so it is checked again before the tab is read.
								if (!Screen || !Screen->TabEntries.IsValidIndex(Screen->CurrentTab))
								{
									return;
								}
								for (UTalmerSetting* Setting : Screen->TabEntries[Screen->CurrentTab].Settings)
								{
									if (Setting && Setting->IsAvailable())
									{
										Setting->ResetToDefault();
									}
								}
								Screen->RefreshRows();
							});
}

// Zero or less means no run of instant changes is being timed. The save is tried once, on the tick
// that crosses zero; after that the early return holds until ApplyEdits starts the countdown
// again.
void UTalmerSettingsScreen::TickInstantSave(float DeltaTime)
{
	if (InstantQuietIn <= 0.f)
	{
		return;
	}
	InstantQuietIn -= DeltaTime;
	if (InstantQuietIn <= 0.f)
	{
		SaveInstantChanges();
	}
}

// Can be called before the countdown ends: it writes what is waiting and clears the flag, so the
// later expiry finds nothing to save and returns.
void UTalmerSettingsScreen::SaveInstantChanges()
{
	if (!bInstantSaveWaiting)
	{
		return;
	}
	bInstantSaveWaiting = false;
	if (UTalmerSettingsSubsystem* Settings = GetSettings())
	{
		Settings->SaveAppliedChanges();
	}
}

void UTalmerSettingsScreen::ApplySettings(bool bSilent)
{
	ApplyEdits(bSilent, false, false);
}

// bSilent drops only the sound. bLeaving closes the screen and settles a display change without
// asking. bSaveLater lets the save wait while instant changes follow each other closely; the other
// callers here pass false and save at once.
void UTalmerSettingsScreen::ApplyEdits(bool bSilent, bool bLeaving, bool bSaveLater)
{
	UTalmerSettingsSubsystem* Settings = GetSettings();
	if (!Settings)
	{
		return;
	}
	if (!bSilent)
	{
		PlayMenuSound(ETalmerUISound::Applied);
	}
	const bool bRestartNeeded = IsRestartNeeded();
	// With steps at 0, 0.2 and 0.4 seconds and no countdown running, the first is saved at once.
	// The next two find time left and are applied unsaved, each restarting the one-second wait, so
	// TickInstantSave saves them together at about 1.4 seconds.
	const bool bSaveNow = !bSaveLater || InstantQuietIn <= 0.f;
	bool bDisplayAwaiting = bSaveNow ? Settings->ApplyChanges() : Settings->ApplyChangesUnsaved();
	// A save now also saves what an earlier instant change left waiting.
	bInstantSaveWaiting = !bSaveNow;
	if (bSaveLater)
	{
		InstantQuietIn = InstantSaveDelaySeconds;
	}
	// The keep dialog answers through this screen, which is about to close, so a leaving apply
	// confirms the display change right away. Clearing the flag also lets the restart dialog be
	// used below instead of the toast.
	if (bLeaving && bDisplayAwaiting)
	{
		Settings->ConfirmDisplayChanges();
		bDisplayAwaiting = false;
	}
	RefreshRows();

	UTalmerMenuSubsystem* Menu = GetMenu();
	if (bLeaving && !bClosing)
	{
		CloseScreen();
	}
	if (bRestartNeeded)
	{
		Settings->MarkRestartRequired();
		// The applied values become the new baseline; without this the next apply would report the
		// same change again.
		SnapshotRestartValues();
		if (Menu)
		{
			// One dialog at a time: when the keep dialog has to follow, the restart notice is only
			// a toast.
			if (!bDisplayAwaiting)
			{
				ShowRestartDialog(Menu, bLeaving);
				return;
			}
			TalmerMenu::ShowToast(Menu, TalmerText::Get(TEXT("Dialog.RestartTitle")), TalmerText::Get(TEXT("Dialog.RestartBody")), RestartToastSeconds, false);
		}
	}
	if (bDisplayAwaiting && Menu)
	{
		ShowKeepDialog(Menu);
	}
}

void UTalmerSettingsScreen::ShowRestartDialog(UTalmerMenuSubsystem* Menu, bool bLeaving)
{
	TWeakObjectPtr<UTalmerSettingsScreen> WeakThis(this);
	TWeakObjectPtr<UTalmerSettingsSubsystem> WeakSettings(GetSettings());
	TalmerMenu::ShowDialog(
		Menu,
		TalmerText::Get(TEXT("Dialog.RestartTitle")), TalmerText::Get(TEXT("Dialog.RestartBody")),
		{MakeDialogButton(LaterId, TEXT("Dialog.Later"), false), MakeDialogButton(RestartId, TEXT("Dialog.RestartNow"), true)},
		[WeakThis, WeakSettings, bLeaving](FName ButtonId)
		{
			// A screen that was left answers through the settings alone: it is on its way out and
			// may be gone before the player chooses.
			UTalmerSettingsSubsystem* Settings = WeakSettings.Get();
			if (ButtonId == RestartId && Settings && (bLeaving || WeakThis.IsValid()))
			{
				Settings->RestartGame();
			}
		},
		0.f, NAME_None);
}

// The project's time limit is used, or 15 seconds without project settings. Every answer other
// than Keep reverts, and Revert is also the id handed over with the time limit.
void UTalmerSettingsScreen::ShowKeepDialog(UTalmerMenuSubsystem* Menu)
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const float Seconds = Project ? Project->KeepDisplayChangesSeconds : 15.f;
	TWeakObjectPtr<UTalmerSettingsScreen> WeakThis(this);
	TalmerMenu::ShowDialog(
		Menu,
		TalmerText::Get(TEXT("Dialog.KeepTitle")), TalmerText::Get(TEXT("Dialog.KeepBody")),
		{MakeDialogButton(RevertId, TEXT("Dialog.Revert"), false), MakeDialogButton(KeepId, TEXT("Dialog.Keep"), true)},
		[WeakThis](FName ButtonId)
		{
			UTalmerSettingsScreen* Screen = WeakThis.Get();
			UTalmerSettingsSubsystem* Settings = Screen ? Screen->GetSettings() : nullptr;
			if (!Settings)
			{
				return;
			}
			if (ButtonId == KeepId)
			{
				Settings->ConfirmDisplayChanges();
			}
			else
			{
				Settings->RevertDisplayChanges();
			}
			Screen->RefreshRows();
		},
		Seconds, RevertId);
}

// Settings that require a restart are collected once and reused, so later snapshots only read
// their values again. Availability is tested each time: a setting unavailable now is left out of
// the watch until a later snapshot.
void UTalmerSettingsScreen::SnapshotRestartValues()
{
	if (!bRestartCandidatesFound)
	{
		bRestartCandidatesFound = true;
		RestartCandidates.Reset();
		for (UTalmerSetting* Setting : SettingObjects)
		{
			if (Setting && Setting->RequiresRestart())
			{
				RestartCandidates.Add(Setting);
			}
		}
	}
	RestartWatch.Reset();
	for (const TWeakObjectPtr<UTalmerSetting>& Candidate : RestartCandidates)
	{
		UTalmerSetting* Setting = Candidate.Get();
		if (Setting && Setting->IsAvailable())
		{
			RestartWatch.Emplace(Setting, Setting->GetShownValue());
		}
	}
}

// Compares with the snapshot, not with the last edit: going from Low to High and back to Low
// before applying needs no restart. Settings that no longer exist are skipped.
bool UTalmerSettingsScreen::IsRestartNeeded() const
{
	for (const TPair<TWeakObjectPtr<UTalmerSetting>, FString>& Entry : RestartWatch)
	{
		const UTalmerSetting* Setting = Entry.Key.Get();
		if (Setting && !Setting->GetShownValue().Equals(Entry.Value, ESearchCase::IgnoreCase))
		{
			return true;
		}
	}
	return false;
}

// Puts older baselines back into the watch. If a setting now shows B and the carried value is A,
// IsRestartNeeded reports a change again. It edits only entries already in RestartWatch, so the
// snapshot must be taken first.
void UTalmerSettingsScreen::ApplyCarriedRestartValues()
{
	for (const FCarriedRestartValue& Carried : CarriedRestartValues)
	{
		const UTalmerSetting* Setting = SettingObjects.IsValidIndex(Carried.Index) ? SettingObjects[Carried.Index] : nullptr;
		// An index alone could point at a different setting if the list has changed, so the class
		// must match as well.
		if (!Setting || Setting->GetClass() != Carried.Class)
		{
			continue;
		}
		for (TPair<TWeakObjectPtr<UTalmerSetting>, FString>& Entry : RestartWatch)
		{
			if (Entry.Key.Get() == Setting)
			{
				Entry.Value = Carried.ShownValue;
				break;
			}
		}
	}
	// Emptied so that the carried values replace a baseline only once.
	CarriedRestartValues.Reset();
}
