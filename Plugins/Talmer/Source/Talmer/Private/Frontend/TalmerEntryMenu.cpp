/*
 * Turns a list of menu entries into buttons and carries out what each entry stands for.
 * BindWidgets builds the buttons once, and RefreshEntries updates label, visibility and lock
 * whenever the menu is shown. A click goes to RunEntry, which asks OnBeforeEntry, dispatches on
 * the action and then calls OnAfterEntry. Entries and EntryButtons are parallel arrays, so an
 * index means the same entry in both. Actions can close or destroy the menu, which is why
 * callbacks hold weak pointers and work on copies.
 */
#include "Frontend/TalmerEntryMenu.h"

#include "Blueprint/WidgetTree.h"
#include "Components/PanelWidget.h"
#include "Engine/World.h"
#include "Frontend/TalmerNewsSubsystem.h"
#include "Frontend/TalmerPauseMenu.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Save/TalmerSaveSubsystem.h"
#include "TalmerLog.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	bool HasSave(UTalmerSaveSubsystem* Saves, APlayerController* Player)
	{
		return Saves && Saves->HasAnySave(Player);
	}
}

UTalmerButton* UTalmerEntryMenu::GetEntryButton(FName Id) const
{
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		if (Entries[Index].Id == Id)
		{
			// Null is also the answer for a known entry that got no button. With a repeated Id the
			// first entry is found, which is the one that may own a button.
			return EntryButtons.IsValidIndex(Index) ? EntryButtons[Index].Get() : nullptr;
		}
	}
	return nullptr;
}

// Tells whether an entry can work at all in this project and at this moment; whether it is locked
// is a separate question for IsEntryLocked. Without project settings no entry is available.
bool UTalmerEntryMenu::IsEntryAvailable_Implementation(const FTalmerMenuEntry& Entry) const
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (!Project)
	{
		return false;
	}
	APlayerController* Player = GetOwningPlayer();
	using A = ETalmerEntryAction;
	switch (Entry.Action)
	{
		case A::Continue:
			return Project->bShowContinue && HasSave(UTalmerSaveSubsystem::Get(this), Player);
		case A::NewGame:
			return Project->bShowNewGame && !Project->NewGameMap.IsNull();
		case A::LoadGame:
			return Project->bShowLoadGame && HasSave(UTalmerSaveSubsystem::Get(this), Player);
		case A::SaveGame:
		{
			UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(this);
			return Saves && Saves->CanSave(Player);
		}
		case A::Multiplayer:
			return Project->bEnableMultiplayer;
		case A::Credits:
			return Project->bShowCredits;
		case A::MainMenu:
			return !Project->MainMenuMap.IsNull();
		case A::Quit:
			return Project->bShowQuit;
		case A::OpenLevel:
			return !Entry.Level.IsNull();
		case A::OpenScreen:
			return !Entry.Screen.IsNull();
		case A::News:
			if (UTalmerNewsSubsystem* News = UTalmerNewsSubsystem::Get(this))
			{
				return News->GetNews().Num() > 0;
			}
			// The project's own list decides just when there is no news subsystem to ask.
			return Project->News.Num() > 0;
		case A::LocalPlay:
			// Either map is enough, so local play stays available in a project that sets up just
			// NewGameMap.
			return !Project->LocalPlayMap.IsNull() || !Project->NewGameMap.IsNull();
		default:
			return true;
	}
}

// The entry's own lock is the starting point, and an override in the menu subsystem replaces it in
// either direction, so a script can also unlock. The reason is replaced just when the script gives
// one. An entry that a script unlocks still returns its old LockedReason, so callers must go by
// the return value and not by the text.
bool UTalmerEntryMenu::IsEntryLocked_Implementation(const FTalmerMenuEntry& Entry, FText& OutReason) const
{
	bool bLocked = Entry.bLocked;
	OutReason = Entry.LockedReason;
	const UTalmerMenuSubsystem* Menu = GetMenu();
	bool bScriptLocked = false;
	FText ScriptReason;
	if (Menu && Menu->GetEntryLockOverride(Entry.Id, bScriptLocked, ScriptReason))
	{
		bLocked = bScriptLocked;
		if (!ScriptReason.IsEmpty())
		{
			OutReason = ScriptReason;
		}
	}
	if (bLocked && OutReason.IsEmpty())
	{
		OutReason = TalmerText::Get(TEXT("Menu.ComingSoon"));
	}
	return bLocked;
}

void UTalmerEntryMenu::GetEntryLockState(const FTalmerMenuEntry& Entry, bool& bOutLocked, FText& OutReason) const
{
	bOutLocked = IsEntryLocked(Entry, OutReason);
}

bool UTalmerEntryMenu::OnBeforeEntry_Implementation(const FTalmerMenuEntry& Entry)
{
	return true;
}

void UTalmerEntryMenu::OnAfterEntry_Implementation(const FTalmerMenuEntry& Entry)
{
}

void UTalmerEntryMenu::OnMenuEvent_Implementation(FName EventName)
{
}

void UTalmerEntryMenu::BindWidgets()
{
	Super::BindWidgets();
	// Building again would bind a second set of handlers to the same buttons, and one click would
	// run its entry twice.
	if (Entries.Num() == 0 && WidgetTree)
	{
		BuildEntryButtons();
	}
}

void UTalmerEntryMenu::BuildEntryButtons()
{
	Entries = GetLayoutEntries();
	EntryButtons.Reset();
	UPanelWidget* List = Cast<UPanelWidget>(WidgetTree->FindWidget(FName(TEXT("ButtonList"))));
	TSet<FName> SeenIds;
	for (int32 Index = 0; Index < Entries.Num(); ++Index)
	{
		const FTalmerMenuEntry& Entry = Entries[Index];
		UTalmerButton* Button = nullptr;
		bool bFirstOfId = false;
		if (!Entry.Id.IsNone())
		{
			// Add reports whether the Id was already in the set, so the flag is inverted to mean
			// "first". An entry without an Id skips this, keeps false and gets no button and no
			// warning.
			SeenIds.Add(Entry.Id, &bFirstOfId);
			bFirstOfId = !bFirstOfId;
		}
		if (!bFirstOfId)
		{
			// One click must run one entry: a repeated Id would share the first one's button.
			if (!Entry.Id.IsNone())
			{
				UE_LOG(LogTalmer, Warning, TEXT("Menu entry %s appears twice; the later one gets no button."), *Entry.Id.ToString());
			}
		}
		else if (UWidget* Named = WidgetTree->FindWidget(Entry.Id))
		{
			// A button that the layout already holds under the entry's Id is used where it stands;
			// its label comes later from RefreshEntries.
			Button = Cast<UTalmerButton>(Named);
			if (!Button)
			{
				// A second widget of that name would make every lookup by name ambiguous.
				UE_LOG(LogTalmer, Warning, TEXT("Menu entry %s names a widget of the menu that is no button; it gets no button."), *Entry.Id.ToString());
			}
		}
		else if (List)
		{
			// The Id becomes the widget's name, so a later FindWidget with the Id finds this
			// button.
			Button = TalmerUI::MakeButton(WidgetTree, Entry.Id, TalmerUI::GetEntryLabel(Entry), ETalmerButtonStyle::Menu);
			if (Button)
			{
				List->AddChild(Button);
				PlaceEntryButton(Button);
			}
		}
		// Added even when null: skipping a slot would shift the later buttons against their
		// entries.
		EntryButtons.Add(Button);
		if (!Button)
		{
			continue;
		}
		TWeakObjectPtr<UTalmerButton> WeakButton = Button;
		if (Entry.Action == ETalmerEntryAction::Settings)
		{
			// The settings screen's first build is a frame's worth of work: done while the player
			// rests on its entry, the press that opens it only shows it.
			Button->OnFocusedNative.AddWeakLambda(this, [this](UTalmerButton*)
												  {
				if (UTalmerMenuSubsystem* Menu = GetMenu())
				{
					Menu->PrepareSettings();
				} });
		}
		// The handlers capture the index and not a reference into Entries, which would dangle if
		// the array were rebuilt. The index is checked again when the click arrives.
		Button->OnLockedClicked.AddWeakLambda(this, [this, Index]()
											  {
			if (Entries.IsValidIndex(Index))
			{
				ShowLockedNotice(Entries[Index]);
			} });
		Button->OnClickedNative.AddWeakLambda(this, [this, Index, WeakButton]()
											  {
			if (!Entries.IsValidIndex(Index))
			{
				return;
			}
			// Remembered before the entry runs, so focus can come back to this button after a
			// screen opened by it closes.
			FocusTarget = WeakButton.Get();
			// A copy: the entry's action may rebuild or drop this menu.
			const FTalmerMenuEntry Entry = Entries[Index];
			RunEntry(Entry); });
	}
}

// The button must already have a parent, which BuildEntryButtons ensures by adding it to the list
// first.
void UTalmerEntryMenu::PlaceEntryButton(UTalmerButton* Button)
{
	TalmerUI::AddChild(Button->GetParent(), Button, HAlign_Left, VAlign_Fill, FMargin(0.f, 2.f, 0.f, 2.f));
}

void UTalmerEntryMenu::RefreshEntries()
{
	const int32 Count = FMath::Min(Entries.Num(), EntryButtons.Num());
	for (int32 Index = 0; Index < Count; ++Index)
	{
		UTalmerButton* Button = EntryButtons[Index];
		if (!Button)
		{
			continue;
		}
		const FTalmerMenuEntry& Entry = Entries[Index];
		const bool bAvailable = IsEntryAvailable(Entry);
		Button->SetLabel(TalmerUI::GetEntryLabel(Entry));
		// An unavailable entry either disappears or stays visible but disabled, depending on
		// bHideWhenUnavailable. A locked one is not disabled here, so pressing it can still
		// explain the lock.
		Button->SetVisibility(!bAvailable && Entry.bHideWhenUnavailable ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
		Button->SetIsEnabled(bAvailable);
		FText Reason;
		const bool bLocked = IsEntryLocked(Entry, Reason);
		// SetLocked is called just for a real change: a different lock state, or a new reason
		// while locked.
		if (Button->IsLocked() != bLocked || (bLocked && !Button->Detail.EqualTo(Reason)))
		{
			Button->SetLocked(bLocked, bLocked ? Reason : FText::GetEmpty());
		}
	}
}

void UTalmerEntryMenu::OnShown()
{
	// Refreshed before the base class shows the menu, because GetDefaultFocusTarget reads the
	// visibility and enabled state set here.
	RefreshEntries();
	Super::OnShown();
}

void UTalmerEntryMenu::OnShownAgain()
{
	// Saves, locks or news may have changed while another screen was on top.
	RefreshEntries();
	Super::OnShownAgain();
}

UWidget* UTalmerEntryMenu::GetDefaultFocusTarget() const
{
	for (UTalmerButton* Button : EntryButtons)
	{
		// Locked buttons are not skipped, so focus can start on one. Null results when no button
		// is both visible and enabled.
		if (Button && Button->GetVisibility() == ESlateVisibility::Visible && Button->GetIsEnabled())
		{
			return Button;
		}
	}
	return nullptr;
}

void UTalmerEntryMenu::ShowLockedNotice(const FTalmerMenuEntry& Entry)
{
	FText Reason;
	// The reason is asked for again at the press, so the toast shows the current one.
	IsEntryLocked(Entry, Reason);
	if (UTalmerMenuSubsystem* Menu = GetMenu())
	{
		Menu->ShowToast(TalmerUI::GetEntryLabel(Entry), Reason, 3.f, false);
	}
}

// Runs an action without a click. The first entry with that action is preferred, so its options
// and Id reach the hooks; otherwise a bare entry with nothing but the action stands in. Neither
// availability nor lock is checked on this path.
void UTalmerEntryMenu::RunAction(ETalmerEntryAction Action)
{
	for (const FTalmerMenuEntry& Entry : Entries)
	{
		if (Entry.Action == Action)
		{
			// RunEntry may lead to a rebuild of Entries, which would leave a reference into the
			// array dangling.
			const FTalmerMenuEntry Copy = Entry;
			RunEntry(Copy);
			return;
		}
	}
	FTalmerMenuEntry Default;
	Default.Action = Action;
	RunEntry(Default);
}

void UTalmerEntryMenu::RunEntry(const FTalmerMenuEntry& Entry)
{
	// Returning false from this hook cancels the entry: no action runs, and OnAfterEntry is not
	// called.
	if (!OnBeforeEntry(Entry))
	{
		return;
	}
	UTalmerMenuSubsystem* Menu = GetMenu();
	TWeakObjectPtr<UTalmerEntryMenu> WeakThis = this;
	using A = ETalmerEntryAction;
	switch (Entry.Action)
	{
		case A::Continue:
			DoContinue();
			break;
		case A::NewGame:
			DoNewGame();
			break;
		case A::LoadGame:
		case A::SaveGame:
			if (Menu)
			{
				Menu->OpenSaveScreen(Entry.Action == A::SaveGame);
			}
			break;
		case A::Multiplayer:
			if (Menu)
			{
				Menu->OpenMultiplayer();
			}
			break;
		case A::Settings:
			if (Menu)
			{
				Menu->OpenSettings();
			}
			break;
		case A::Credits:
			if (Menu)
			{
				Menu->OpenCredits();
			}
			break;
		case A::Resume:
			CloseScreen();
			break;
		case A::MainMenu:
			DoMainMenu();
			break;
		case A::Quit:
			DoQuit();
			break;
		case A::OpenLevel:
		{
			// Copied out of the entry because the confirmation is answered later, when the
			// caller's entry no longer exists.
			const FString Package = Entry.Level.GetLongPackageName();
			const FString Options = Entry.LevelOptions;
			if (!Entry.bConfirm)
			{
				TravelTo(Package, Options, false);
			}
			else if (Menu)
			{
				const FText Label = TalmerUI::GetEntryLabel(Entry);
				Menu->ShowConfirm(Label, FText::GetEmpty(), Label, false, [WeakThis, Package, Options]()
								  {
					if (UTalmerEntryMenu* Self = WeakThis.Get())
					{
						Self->TravelTo(Package, Options, false);
					} });
			}
			break;
		}
		case A::OpenScreen:
		{
			// Loads the class on the spot if it is not in memory yet. The check below drops a
			// class that is no screen instead of pushing it.
			UClass* Class = Entry.Screen.IsNull() ? nullptr : Entry.Screen.LoadSynchronous();
			if (Menu && Class && Class->IsChildOf(UTalmerScreen::StaticClass()))
			{
				Menu->PushScreen(Class);
			}
			break;
		}
		case A::RunEvent:
		{
			// An entry without an event name raises its own Id: Id "Shop" with an empty EventName
			// raises "Shop".
			const FName EventName = Entry.EventName.IsNone() ? Entry.Id : Entry.EventName;
			if (!Entry.bConfirm)
			{
				RaiseMenuEvent(EventName);
			}
			else if (Menu)
			{
				const FText Label = TalmerUI::GetEntryLabel(Entry);
				Menu->ShowConfirm(Label, FText::GetEmpty(), Label, false, [WeakThis, EventName]()
								  {
					if (UTalmerEntryMenu* Self = WeakThis.Get())
					{
						Self->RaiseMenuEvent(EventName);
					} });
			}
			break;
		}
		case A::Profile:
			if (Menu)
			{
				Menu->OpenProfile();
			}
			break;
		case A::News:
			if (Menu)
			{
				Menu->OpenNews(0);
			}
			break;
		case A::InputGuide:
			if (Menu)
			{
				Menu->OpenInputGuide();
			}
			break;
		case A::LocalPlay:
			if (Menu)
			{
				Menu->OpenLocalJoin();
			}
			break;
	}
	// The action may have destroyed this menu. For an entry that asks first, this point is reached
	// when the question has been put, not when it is answered.
	if (WeakThis.IsValid())
	{
		OnAfterEntry(Entry);
	}
}

void UTalmerEntryMenu::RaiseMenuEvent(FName EventName)
{
	TWeakObjectPtr<UTalmerEntryMenu> WeakThis = this;
	// Outside listeners hear the event before the menu's own hook does.
	if (UTalmerMenuSubsystem* Menu = GetMenu())
	{
		Menu->OnMenuEvent.Broadcast(EventName);
	}
	// A listener of the broadcast may have taken the menu away.
	if (WeakThis.IsValid())
	{
		OnMenuEvent(EventName);
	}
}

void UTalmerEntryMenu::TravelTo(const FString& Package, const FString& Options, bool bLeaveSession)
{
	UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(this);
	// Checked before anything is torn down, so a refused travel leaves the session and the open
	// screens as they were.
	if (Loading && Loading->IsLoading())
	{
		PlayMenuSound(ETalmerUISound::Error);
		return;
	}
	if (bLeaveSession)
	{
		// The session is left while the menu is still open; closing the screens comes next, and
		// the level change last.
		if (UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this))
		{
			Sessions->LeaveSession();
		}
	}
	if (UTalmerMenuSubsystem* Menu = GetMenu())
	{
		Menu->CloseAllScreens();
	}
	if (Loading)
	{
		Loading->OpenLevel(Package, Options);
	}
}

void UTalmerEntryMenu::DoContinue()
{
	UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(this);
	if (!Saves)
	{
		return;
	}
	APlayerController* Player = GetOwningPlayer();
	const TArray<FTalmerSaveSlot> Slots = Saves->ListSaves(Player);
	if (Slots.Num() == 0)
	{
		return;
	}
	// Takes the first save in the list, so which game continues depends on the order ListSaves
	// returns.
	const FString SlotId = Slots[0].SlotId;
	if (UTalmerMenuSubsystem* Menu = GetMenu())
	{
		// Listeners learn the slot before loading starts, while the current level is still there.
		Menu->OnContinue.Broadcast(SlotId);
	}
	Saves->LoadFromSlot(Player, SlotId);
}

void UTalmerEntryMenu::DoNewGame()
{
	TWeakObjectPtr<UTalmerEntryMenu> WeakThis = this;
	// Both the direct start and the confirmed one run this. It holds the menu weakly because the
	// answer may come after the menu is gone, and then nothing starts.
	auto Start = [WeakThis]()
	{
		UTalmerEntryMenu* Self = WeakThis.Get();
		if (!Self)
		{
			return;
		}
		if (UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(Self))
		{
			Saves->ResetPlayTime();
		}
		if (UTalmerMenuSubsystem* Menu = Self->GetMenu())
		{
			Menu->OnNewGame.Broadcast();
		}
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		// The menu is checked a second time because a listener of OnNewGame may have destroyed it;
		// in that case the level is not opened.
		UTalmerLoadingSubsystem* Loading = WeakThis.IsValid() ? UTalmerLoadingSubsystem::Get(Self) : nullptr;
		if (Loading && Project)
		{
			Loading->OpenLevel(Project->NewGameMap.GetLongPackageName(), FString());
		}
	};
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(this);
	// The question is put just when the project wants it and a save exists. If there is no menu
	// subsystem to ask through, the return below means the game does not start unasked.
	if (Project && Project->bConfirmNewGame && HasSave(Saves, GetOwningPlayer()))
	{
		if (UTalmerMenuSubsystem* Menu = GetMenu())
		{
			Menu->ShowConfirm(TalmerText::Get(TEXT("Dialog.NewGameTitle")), TalmerText::Get(TEXT("Dialog.UnsavedProgress")), TalmerText::Get(TEXT("Menu.NewGame")), false,
							  MoveTemp(Start));
		}
		return;
	}
	Start();
}

void UTalmerEntryMenu::DoMainMenu()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		return;
	}
	TWeakObjectPtr<UTalmerEntryMenu> WeakThis = this;
	Menu->ShowConfirm(TalmerText::Get(TEXT("Dialog.MainMenuTitle")), TalmerText::Get(TEXT("Dialog.UnsavedProgress")), TalmerText::Get(TEXT("Menu.MainMenu")), false, [WeakThis]()
					  {
		UTalmerEntryMenu* Self = WeakThis.Get();
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		if (Self && Project)
		{
			// The final true makes TravelTo leave the online session first, unlike the OpenLevel
			// entries.
			Self->TravelTo(Project->MainMenuMap.GetLongPackageName(), FString(), true);
		} });
}

void UTalmerEntryMenu::DoQuit()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		return;
	}
	// Quitting from the pause menu interrupts a running game, so the question mentions unsaved
	// progress there; other menus ask without a message.
	const FText Message = IsA(UTalmerPauseMenu::StaticClass()) ? TalmerText::Get(TEXT("Dialog.UnsavedProgress")) : FText::GetEmpty();
	TWeakObjectPtr<UTalmerEntryMenu> WeakThis = this;
	Menu->ShowConfirm(TalmerText::Get(TEXT("Dialog.QuitTitle")), Message, TalmerText::Get(TEXT("Menu.Quit")), true, [WeakThis]()
					  {
		if (UTalmerEntryMenu* Self = WeakThis.Get())
		{
			UKismetSystemLibrary::QuitGame(Self, Self->GetOwningPlayer(), EQuitPreference::Quit, false);
		} });
}

// True for a client as well as for a listen or dedicated server; false in standalone play and when
// there is no world.
bool UTalmerEntryMenu::IsNetworked() const
{
	const UWorld* World = GetWorld();
	return World && World->GetNetMode() != NM_Standalone;
}
