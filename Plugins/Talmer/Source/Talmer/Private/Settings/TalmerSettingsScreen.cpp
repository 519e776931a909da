/*
 * Runs the settings screen: it builds a tab for each layout category that may be shown, lists the
 * current tab's settings as rows beside a description, and sends applying, resetting and key
 * rebinding on to the settings subsystem and the rebinding helper. Change notices just set flags;
 * NativeTick turns them into a row refresh and, on tabs that apply instantly, into an apply whose
 * save may be delayed. OnShown starts the edit, builds the tabs, takes the restart baseline and
 * then selects a tab; each step uses what the ones before it set up. When another instance
 * replaces this one, CopyStateTo must run before the new instance's OnShown, which reads the
 * carried state.
 */
#include "Settings/TalmerSettingsScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/BackgroundBlur.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerDialogButton.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/TalmerAllBindingsSetting.h"
#include "Settings/TalmerBrightnessPreview.h"
#include "Settings/TalmerKeyBindings.h"
#include "Settings/TalmerKeyRebinding.h"
#include "Settings/TalmerSetting.h"
#include "Settings/TalmerSettingRow.h"
#include "Settings/TalmerSettingsLayout.h"
#include "Settings/TalmerSettingsSubsystem.h"
#include "Settings/TalmerVideoSetting.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	const FName LaterId(TEXT("Later"));
	const FName RestartId(TEXT("Restart"));
	const FName RevertId(TEXT("Revert"));
	const FName KeepId(TEXT("Keep"));
	const FName CancelId(TEXT("Cancel"));
	const FName DiscardId(TEXT("Discard"));
	const FName ApplyId(TEXT("Apply"));

	constexpr float RestartToastSeconds = 5.f;
	constexpr float PreviewSpeed = 8.f;
	constexpr float TabKeyIconHeight = 28.f;
	// A held arrow steps an instant tab's slider many times a second. The first step of a run is
	// saved at once; the steps that follow it closely are saved together once they rest this long.
	constexpr float InstantSaveDelaySeconds = 1.f;

	float RoundHalfUp(float Value)
	{
		// Floor after adding a half sends ties upwards: 20.5 gives 21 and -2.5 gives -2.
		return FMath::FloorToFloat(Value + 0.5f);
	}

	void SetFontSize(UTextBlock* Text, float Size)
	{
		if (Text)
		{
			FSlateFontInfo Font = Text->GetFont();
			Font.Size = RoundHalfUp(Size);
			Text->SetFont(Font);
		}
	}

	FTalmerDialogButton MakeDialogButton(FName Id, const TCHAR* LabelKey, bool bPrimary, bool bDanger = false)
	{
		FTalmerDialogButton Button;
		Button.Id = Id;
		Button.Label = TalmerText::Get(LabelKey);
		Button.bPrimary = bPrimary;
		Button.bDanger = bDanger;
		return Button;
	}

	// A nine-slice panel image filling its overlay.
	UImage* MakePanelImage(UWidgetTree* Tree, const TCHAR* Name, ETalmerTexture Texture, const FLinearColor& Tint, float Size = -1.f)
	{
		return TalmerUI::MakeImage(Tree, FName(Name), TalmerUI::MakeBoxBrush(Texture, Tint, Size));
	}

	// Whether the tab buttons in the box are the ones these tabs would get, in order.
	bool AreTabButtonsFor(const TArray<FTalmerSettingsTab>& Entries, const TArray<UTalmerButton*>& Buttons, const UPanelWidget* Box)
	{
		// The box's own child count is compared as well, so a box holding anything besides these
		// buttons is rebuilt.
		if (!Box || Buttons.Num() != Entries.Num() || Box->GetChildrenCount() != Buttons.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < Buttons.Num(); ++Index)
		{
			const UTalmerButton* Button = Buttons[Index];
			// Labels are compared as displayed text, so a change of language that alters a label
			// forces new buttons. Equal order matters because a kept button's click handler still
			// carries the tab index it was made with.
			if (!IsValid(Button) || Button->GetParent() != Box || !Button->Label.EqualTo(Entries[Index].DisplayName))
			{
				return false;
			}
		}
		return true;
	}

	// Whether the rows of an earlier showing can show these settings instead: a screen shown again
	// from the pool mostly shows the same rows, and setting up a row again costs far less than
	// making one. Only rows of settings from before the last BuildTab qualify (a tab picked while
	// the screen is open gets new rows, and focus leaves with the old ones as it always did), and
	// each must be of the same class and kind as the setting it is to show.
	bool CanRowsShowAgain(const TArray<UTalmerSettingRow*>& Rows, const TArray<UTalmerSetting*>& Settings, const TArray<UTalmerSetting*>& Current, const UPanelWidget* List)
	{
		if (!List || Rows.Num() == 0 || Rows.Num() != Settings.Num() || List->GetChildrenCount() != Rows.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < Rows.Num(); ++Index)
		{
			const UTalmerSettingRow* Row = Rows[Index];
			UTalmerSetting* Old = Row ? Row->Setting.Get() : nullptr;
			// Current holds the settings of the latest BuildTab. A row whose setting is among them
			// was set up during this showing, so it does not qualify.
			if (!IsValid(Row) || Row->GetParent() != List || !Old || Current.Contains(Old) || Old->GetClass() != Settings[Index]->GetClass() ||
				Old->GetSettingType() != Settings[Index]->GetSettingType())
			{
				return false;
			}
		}
		return true;
	}

	UTalmerKeyIcon* MakeTabKeyIcon(UWidgetTree* Tree, const TCHAR* Name, const FKey& Key)
	{
		UTalmerKeyIcon* Icon = TalmerUI::Construct<UTalmerKeyIcon>(Tree, Name);
		if (Icon)
		{
			Icon->IconHeight = TabKeyIconHeight;
			Icon->SetKey(Key);
		}
		return Icon;
	}
}

// The helper keeps a reference to this screen, and the screen owns the helper, so the reference
// stays good for the helper's whole life.
UTalmerSettingsScreen::UTalmerSettingsScreen()
	: Rebinding(MakeUnique<FTalmerKeyRebinding>(*this))
{
	// Back() decides about closing itself, because pending changes call for a question first.
	bCloseOnBack = false;
	Transition = ETalmerTransition::SlideFromBottom;
}

// Destroying the Rebinding pointer deletes the helper, which needs the helper's complete type at
// this point.
UTalmerSettingsScreen::~UTalmerSettingsScreen() = default;

void UTalmerSettingsScreen::Apply()
{
	ApplySettings(false);
}

// Leaves the screen, asking first when the edit has unapplied changes. Without a settings or menu
// subsystem there is nobody to ask, and the screen closes directly. Cancel matches neither branch
// of the answer, so the edit goes on as it was.
void UTalmerSettingsScreen::Back()
{
	UTalmerSettingsSubsystem* Settings = GetSettings();
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (Settings && Menu && Settings->HasPendingChanges())
	{
		// The answer arrives later, when the screen may be gone. A weak pointer lets the callback
		// notice that instead of keeping the screen alive or touching a dead one.
		TWeakObjectPtr<UTalmerSettingsScreen> WeakThis(this);
		Menu->ShowDialog(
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
					// Leaving is passed on so that ApplyEdits closes the screen itself, after it
					// has confirmed a new display mode and found out whether a restart is needed.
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

// Sets flags instead of working at once, because one action can send several notices:
// ResetAllSettings broadcasts through ResetBindings and again at its own end. The next tick then
// refreshes and applies once for both.
void UTalmerSettingsScreen::HandleSettingChanged(FName Id)
{
	bRefreshPending = true;
	if (IsInstantTab())
	{
		bApplyPending = true;
	}
}

bool UTalmerSettingsScreen::IsInstantTab() const
{
	// An index outside the tabs counts as an ordinary tab, so nothing is applied before a tab has
	// been chosen.
	return TabEntries.IsValidIndex(CurrentTab) && TabEntries[CurrentTab].bApplyInstantly;
}

// Resets in two passes after the player confirms. The settings in the built tabs reset themselves
// first; the subsystem then clears its record apart from the few ids it keeps. The second pass
// also reaches recorded values without a row here, such as those of main-menu categories that
// BuildTab leaves out while the pause menu is open.
void UTalmerSettingsScreen::ResetAll()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		return;
	}
	TWeakObjectPtr<UTalmerSettingsScreen> WeakThis(this);
	Menu->ShowConfirm(TalmerText::Get(TEXT("Dialog.ResetAllTitle")), TalmerText::Get(TEXT("Dialog.ResetAllBody")), TalmerText::Get(TEXT("Action.ResetAll")), true,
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
						  // Shows the new values right away and clears the refresh flag that the
						  // reset's notices have set.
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
	Menu->ShowConfirm(TalmerText::Get(TEXT("Dialog.ResetTitle")), TalmerText::Format(TEXT("Dialog.ResetBody"), TabEntries[CurrentTab].DisplayName),
					  TalmerText::Get(TEXT("Action.Reset")), false,
					  [WeakThis]()
					  {
						  UTalmerSettingsScreen* Screen = WeakThis.Get();
						  // The index is checked again because time passes between the question
						  // and the answer, and the tabs may have been rebuilt meanwhile.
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

// Makes a tab current and fills the row list with its available settings. Any index is accepted
// and wraps around, so callers can pass the current tab plus or minus one. OnShown also comes
// through here, which is why selecting the tab that is already current still sets up the rows.
void UTalmerSettingsScreen::SelectTab(int32 Index)
{
	// A running key capture belongs to a row of this tab, and changing tabs would take that row
	// away beneath it.
	if (TabEntries.Num() == 0 || IsCapturingKey())
	{
		return;
	}
	const int32 Count = TabEntries.Num();
	// The inner remainder keeps the sign of Index, so Count is added before the outer one. With 5
	// tabs, -1 gives (5 - 1) % 5 = 4, the last tab, and 5 gives (5 + 0) % 5 = 0, the first.
	const int32 NextTab = (Count + Index % Count) % Count;
	if (NextTab != CurrentTab)
	{
		// Changes already applied on the tab being left are saved now instead of waiting out their
		// delay.
		SaveInstantChanges();
	}
	CurrentTab = NextTab;
	for (int32 TabIndex = 0; TabIndex < Tabs.Num(); ++TabIndex)
	{
		if (Tabs[TabIndex])
		{
			Tabs[TabIndex]->SetSelected(TabIndex == CurrentTab);
		}
	}

	TArray<UTalmerSetting*> Shown;
	for (UTalmerSetting* Setting : TabEntries[CurrentTab].Settings)
	{
		if (Setting && Setting->IsAvailable())
		{
			Shown.Add(Setting);
		}
	}
	// Must be asked before Rows is touched: the old rows and the settings they still point to are
	// what the check compares. Right after BuildTab those settings are no longer in
	// SettingObjects, so the rows can qualify.
	const bool bReuseRows = CanRowsShowAgain(Rows, Shown, SettingObjects, RowList);
	if (!bReuseRows)
	{
		Rows.Reset();
	}
	if (RowList)
	{
		if (!bReuseRows)
		{
			RowList->ClearChildren();
		}
		RowList->ScrollToStart();
	}
	if (bReuseRows)
	{
		for (int32 Index = 0; Index < Rows.Num(); ++Index)
		{
			// Setup moves the row to the new setting object. Without it the row would go on
			// editing the copy from the earlier showing.
			Rows[Index]->Setup(Shown[Index], this);
			BindRowEvents(Rows[Index]);
		}
	}
	else if (RowList && WidgetTree)
	{
		for (UTalmerSetting* Setting : Shown)
		{
			UTalmerSettingRow* Row = WidgetTree->ConstructWidget<UTalmerSettingRow>(UTalmerSettingRow::StaticClass());
			if (!Row)
			{
				continue;
			}
			TalmerUI::AddChild(RowList, Row, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 16.f, 4.f));
			Row->Setup(Setting, this);
			BindRowEvents(Row);
			Rows.Add(Row);
		}
	}

	// The remembered target may lie in a row that was just removed. Clearing it lets
	// GetDesiredFocusTarget look for a row again.
	FocusTarget = nullptr;
	UTalmerSetting* First = nullptr;
	for (UTalmerSettingRow* Row : Rows)
	{
		if (Row && Row->GetFocusWidget())
		{
			// Picks the first row that can take focus, the same choice GetDesiredFocusTarget falls
			// back to, so the description fits the row where focus is expected to land.
			First = Row->Setting;
			break;
		}
	}
	ShowDescription(First);

	bWantsFocus = true;
	// The hints depend on the tab: GetHints leaves Apply out on one that applies instantly.
	RefreshHints();
	OnTabSelected();
}

// Returns false when no built tab has the id, which includes a main-menu category while the pause
// menu is open. True says that the tab exists; during a key capture SelectTab still keeps the
// current one.
bool UTalmerSettingsScreen::SelectTabById(FName CategoryId)
{
	for (int32 Index = 0; Index < TabEntries.Num(); ++Index)
	{
		if (TabEntries[Index].Id == CategoryId)
		{
			SelectTab(Index);
			return true;
		}
	}
	return false;
}

// Turns the layout into tabs holding this screen's own copies of the settings. The rows keep
// pointing at the previous copies until SelectTab runs, so a call must be followed by one.
// SettingObjects also takes settings that get no row of their own, and its order is what
// CopyStateTo and ApplyCarriedRestartValues use to find the same setting in another instance.
void UTalmerSettingsScreen::BuildTab()
{
	TabEntries.Reset();
	SettingObjects.Reset();

	const UTalmerSettingsLayout* Layout = UTalmerSettingsLayout::Get();
	UTalmerSettingsSubsystem* Settings = GetSettings();
	APlayerController* Player = GetOwningPlayer();
	const UTalmerMenuSubsystem* Menu = GetMenu();
	const bool bInGame = Menu && Menu->IsPauseMenuOpen();

	for (const FTalmerSettingsCategory& Category : Layout->Categories)
	{
		if (bInGame && Category.bMainMenuOnly)
		{
			continue;
		}
		FTalmerSettingsTab Tab;
		Tab.Id = Category.Id;
		Tab.DisplayName = Category.DisplayName;
		Tab.bApplyInstantly = Category.bApplyInstantly;
		for (const UTalmerSetting* Template : Category.Settings)
		{
			if (!Template)
			{
				continue;
			}
			// The layout's settings are templates. Setting the player and subsystem on a copy
			// keeps that context out of the layout object.
			UTalmerSetting* Copy = DuplicateObject<UTalmerSetting>(Template, this);
			if (!Copy)
			{
				continue;
			}
			// The context goes in before ExpandChildren, so a setting can use the subsystem and
			// the player while it makes its children.
			Copy->SetContext(Settings, Player);
			SettingObjects.Add(Copy);

			TArray<UTalmerSetting*> Children;
			Copy->ExpandChildren(Children, this);
			// A setting with children is replaced by them: the parent stays in SettingObjects but
			// gets no row.
			if (Children.Num() > 0)
			{
				for (UTalmerSetting* Child : Children)
				{
					if (Child)
					{
						SettingObjects.Add(Child);
						Tab.Settings.Add(Child);
					}
				}
			}
			else if (!Copy->IsA(UTalmerSetting_AllBindings::StaticClass()))
			{
				Tab.Settings.Add(Copy);
			}
		}
		TabEntries.Add(MoveTemp(Tab));
	}
	RebuildTabButtons();
}

void UTalmerSettingsScreen::RebuildTabButtons()
{
	// A screen shown again from the pool mostly has the tabs it had: their buttons stay, and only
	// the selection (set by SelectTab) changes.
	if (AreTabButtonsFor(TabEntries, Tabs, TabBox))
	{
		return;
	}
	Tabs.Reset();
	if (TabBox)
	{
		TabBox->ClearChildren();
	}
	if (!TabBox || !WidgetTree)
	{
		return;
	}
	for (int32 Index = 0; Index < TabEntries.Num(); ++Index)
	{
		UTalmerButton* Button = TalmerUI::MakeButton(WidgetTree, NAME_None, TabEntries[Index].DisplayName, ETalmerButtonStyle::Tab);
		if (!Button)
		{
			continue;
		}
		TalmerUI::AddChild(TabBox, Button, HAlign_Fill, VAlign_Center);
		Tabs.Add(Button);
		// The weak binding keeps a click from reaching a destroyed screen. Capturing the index by
		// value is sound because the buttons are kept only while the tabs match them in number,
		// label and order.
		Button->OnClickedNative.AddWeakLambda(this,
											  [this, Index]()
											  {
												  // Clicking the current tab does nothing, so its
												  // rows, scroll position and focus stay as they are.
												  if (Index != CurrentTab)
												  {
													  PlayMenuSound(ETalmerUISound::Tab);
													  SelectTab(Index);
												  }
											  });
	}
}

// Fills the side panel for a setting, or empties it for null. The setting is remembered because
// RefreshRows describes it again and UpdateLivePreview asks it whether the scene should show
// through.
void UTalmerSettingsScreen::ShowDescription(UTalmerSetting* Setting)
{
	DescribedSetting = Setting;
	if (DescriptionTitle)
	{
		DescriptionTitle->SetText(Setting ? Setting->GetLabel() : FText::GetEmpty());
	}
	if (DescriptionText)
	{
		DescriptionText->SetText(Setting ? Setting->GetDescriptionText() : FText::GetEmpty());
	}
	if (RestartText)
	{
		RestartText->SetVisibility(Setting && Setting->RequiresRestart() ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
	}

	UTexture2D* Picture = Setting ? Setting->GetPreviewImage() : nullptr;
	if (DescriptionImage)
	{
		if (Picture)
		{
			DescriptionImage->SetBrushFromTexture(Picture, true);
		}
		else
		{
			// Drops the previous setting's picture, which the image would otherwise go on holding.
			DescriptionImage->SetBrush(TalmerUI::MakeNoBrush());
		}
	}
	if (UWidget* Box = DescriptionImageBox.Get())
	{
		Box->SetVisibility(Picture ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
	}

	if (BrightnessPreview)
	{
		const UTalmerSetting_Video* Video = Cast<UTalmerSetting_Video>(Setting);
		// The brightness preview stands in for a picture, so a brightness setting that brings its
		// own image hides it.
		const bool bBrightness = Video && Video->Setting == ETalmerVideoSetting::Brightness && !Picture;
		BrightnessPreview->SetVisibility(bBrightness ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
	}
}

void UTalmerSettingsScreen::RefreshRows()
{
	// Whatever waited for the next frame is shown now.
	bRefreshPending = false;
	for (UTalmerSettingRow* Row : Rows)
	{
		if (Row)
		{
			Row->Refresh();
		}
	}
	// The described setting is read again too, since its texts or picture may depend on the value
	// that has just changed.
	ShowDescription(DescribedSetting.Get());
}

// These delegates hold a single binding, so binding a reused row again replaces the old handler
// and a change is not reported twice.
void UTalmerSettingsScreen::BindRowEvents(UTalmerSettingRow* Row)
{
	Row->OnChanged.BindUObject(this, &UTalmerSettingsScreen::HandleRowChanged);
	Row->OnDescribe.BindUObject(this, &UTalmerSettingsScreen::HandleRowDescribe);
	Row->OnRebindRequested.BindUObject(this, &UTalmerSettingsScreen::HandleRebindRequested);
	Row->OnClearRequested.BindUObject(this, &UTalmerSettingsScreen::HandleClearRequested);
}

void UTalmerSettingsScreen::HandleRowChanged(UTalmerSettingRow* Row)
{
	// Refreshes the whole tab and not just the changed row, because one setting's value can affect
	// what others show.
	RefreshRows();
}

void UTalmerSettingsScreen::HandleRowDescribe(UTalmerSettingRow* Row)
{
	ShowDescription(Row ? Row->Setting.Get() : nullptr);
}

void UTalmerSettingsScreen::HandleRebindRequested(UTalmerSettingRow* Row, ETalmerBindingSlot Slot)
{
	BeginRebind(Row, Slot);
}

void UTalmerSettingsScreen::HandleClearRequested(UTalmerSettingRow* Row, ETalmerBindingSlot Slot)
{
	ClearBinding(Row, Slot);
}

// Counts down the quiet time after an instant apply. Zero or less means that none is running, and
// the next instant change may be saved at once.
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

// Saves applied changes whose save was put off. The timer, a change of tab, closing and
// destruction all come here; the flag is cleared first, so whichever comes first does the save and
// the others find nothing to do.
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

// Applies the edit and handles what follows from it. bSilent leaves out the sound, bLeaving closes
// the screen afterwards, and bSaveLater allows the save to wait when instant changes come in quick
// succession. The dialogs come after the close, so they must not depend on a screen that is being
// left.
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
	// Compared before the baseline is renewed below; afterwards the change would no longer show.
	const bool bRestartNeeded = IsRestartNeeded();
	// A first instant step finds no quiet time running and is saved at once. If more steps follow
	// after 0.2 and 0.6 seconds, both are applied unsaved and restart the one-second wait, so a
	// single save comes at about 1.6 seconds. An apply without bSaveLater is saved whatever the
	// timer says.
	const bool bSaveNow = !bSaveLater || InstantQuietIn <= 0.f;
	bool bDisplayAwaiting = bSaveNow ? Settings->ApplyChanges() : Settings->ApplyChangesUnsaved();
	// A save now also saves what an earlier instant change left waiting.
	bInstantSaveWaiting = !bSaveNow;
	if (bSaveLater)
	{
		InstantQuietIn = InstantSaveDelaySeconds;
	}
	if (bLeaving && bDisplayAwaiting)
	{
		// A player who is leaving is not asked whether to keep the new display mode: it is
		// confirmed here, and clearing the local flag skips the question below.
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
		// The applied values become the new baseline, so the next apply does not ask for the same
		// restart again.
		SnapshotRestartValues();
		if (Menu)
		{
			// Two questions at once would compete. While a display change awaits its answer, the
			// restart is just a toast and the keep dialog follows; otherwise the restart gets its
			// own dialog.
			if (!bDisplayAwaiting)
			{
				ShowRestartDialog(Menu, bLeaving);
				return;
			}
			Menu->ShowToast(TalmerText::Get(TEXT("Dialog.RestartTitle")), TalmerText::Get(TEXT("Dialog.RestartBody")), RestartToastSeconds, false);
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
	Menu->ShowDialog(
		TalmerText::Get(TEXT("Dialog.RestartTitle")), TalmerText::Get(TEXT("Dialog.RestartBody")),
		{MakeDialogButton(LaterId, TEXT("Dialog.Later"), false), MakeDialogButton(RestartId, TEXT("Dialog.RestartNow"), true)},
		[WeakThis, WeakSettings, bLeaving](FName ButtonId)
		{
			// A screen that was left answers through the settings alone: it is on its way out and
			// may be gone before the player chooses.
			UTalmerSettingsSubsystem* Settings = WeakSettings.Get();
			// Any answer but Restart leaves things as they are; the subsystem was already told
			// that a restart is required before the dialog opened.
			if (ButtonId == RestartId && Settings && (bLeaving || WeakThis.IsValid()))
			{
				Settings->RestartGame();
			}
		},
		0.f, NAME_None);
}

// Asks whether to keep an applied resolution or window mode. The time limit comes from the project
// settings, or is 15 seconds without them.
void UTalmerSettingsScreen::ShowKeepDialog(UTalmerMenuSubsystem* Menu)
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const float Seconds = Project ? Project->KeepDisplayChangesSeconds : 15.f;
	TWeakObjectPtr<UTalmerSettingsScreen> WeakThis(this);
	Menu->ShowDialog(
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
			// Anything other than Keep reverts, so a player who cannot see the picture gets the
			// earlier mode back without having to find a button.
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

// Records the shown value of each available setting that needs a restart. IsRestartNeeded compares
// against these, so this must run again after a BuildTab, which replaces the setting objects.
void UTalmerSettingsScreen::SnapshotRestartValues()
{
	RestartWatch.Reset();
	for (UTalmerSetting* Setting : SettingObjects)
	{
		if (Setting && Setting->IsAvailable() && Setting->RequiresRestart())
		{
			RestartWatch.Emplace(Setting, Setting->GetShownValue());
		}
	}
}

// Compares shown values with the baseline instead of noting that something was touched: a setting
// moved from Low to High and back to Low needs no restart. Settings that no longer exist are
// skipped.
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

// Puts the previous instance's baseline over the fresh one, so it must run after
// SnapshotRestartValues has made the entries. Values are matched by position and class, since the
// two instances hold different copies; one that does not match is dropped and the fresh baseline
// stays.
void UTalmerSettingsScreen::ApplyCarriedRestartValues()
{
	for (const FCarriedRestartValue& Carried : CarriedRestartValues)
	{
		const UTalmerSetting* Setting = SettingObjects.IsValidIndex(Carried.Index) ? SettingObjects[Carried.Index] : nullptr;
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
	CarriedRestartValues.Reset();
}

// The base class's choice comes first. Failing that, focus goes to the first row with a part that
// can take it, and the result is null when no row has one.
UWidget* UTalmerSettingsScreen::GetDesiredFocusTarget() const
{
	if (UWidget* Target = Super::GetDesiredFocusTarget())
	{
		return Target;
	}
	for (const UTalmerSettingRow* Row : Rows)
	{
		if (UWidget* Part = Row ? Row->GetFocusWidget() : nullptr)
		{
			return Part;
		}
	}
	return nullptr;
}

void UTalmerSettingsScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	OutHints.Add(FTalmerHint(ETalmerMenuAction::TabPrevious, TalmerText::Get(TEXT("Action.Tabs"))));
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Navigate, TalmerText::Get(TEXT("Hint.Navigate"))));
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Secondary, TalmerText::Get(TEXT("Action.Reset"))));
	if (!IsInstantTab())
	{
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(TEXT("Action.Apply"))));
	}
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Back, TalmerText::Get(TEXT("Action.Back"))));
}

void UTalmerSettingsScreen::OnShown()
{
	if (UTalmerSettingsSubsystem* Settings = GetSettings())
	{
		// A restored screen continues the running edit. A new BeginEdit would take the changes
		// made so far as its starting point, and they could no longer be discarded or reported as
		// pending.
		if (!bRestoringState)
		{
			Settings->BeginEdit();
		}
		// A pooled screen can be shown again while still bound; adding uniquely keeps it from
		// hearing each change twice.
		Settings->OnSettingChanged.AddUniqueDynamic(this, &UTalmerSettingsScreen::HandleSettingChanged);
	}
	if (!bRestoringState)
	{
		// A fresh edit: nothing from an earlier showing of a pooled screen waits any more.
		bApplyPending = false;
		bRefreshPending = false;
	}
	BuildTab();
	SnapshotRestartValues();
	if (bRestoringState)
	{
		ApplyCarriedRestartValues();
	}
	// A negative PendingTab means that no tab was handed over, and the first one is opened.
	SelectTab(PendingTab < 0 ? 0 : PendingTab);
	PendingTab = -1;
	// Restoring covers this showing only: a pooled screen shown again starts a new edit.
	bRestoringState = false;
	Super::OnShown();
}

// Hands the running edit's screen state to the instance that replaces this one. A replacement of
// another class gets nothing. The edited values need no copying, because they live in the settings
// subsystem and not in the screen.
void UTalmerSettingsScreen::CopyStateTo(UTalmerScreen* Replacement)
{
	UTalmerSettingsScreen* Other = Cast<UTalmerSettingsScreen>(Replacement);
	if (!Other)
	{
		return;
	}
	Other->PendingTab = CurrentTab;
	Other->bRestoringState = true;
	// A change on an instant tab that made the look change is applied by the new instance.
	Other->bApplyPending = bApplyPending;
	// So does the save an applied change still waits for; this one goes without it.
	Other->InstantQuietIn = InstantQuietIn;
	Other->bInstantSaveWaiting = bInstantSaveWaiting;
	// Cleared on this side, so that closing or destroying this instance does not carry out the
	// save that the new one now owes.
	bInstantSaveWaiting = false;
	// The baseline of the restart check: the new instance's own snapshot would already hold a
	// restart-requiring change made before the look changed, and applying it would then say nothing.
	Other->CarriedRestartValues.Reset();
	for (const TPair<TWeakObjectPtr<UTalmerSetting>, FString>& Entry : RestartWatch)
	{
		const UTalmerSetting* Setting = Entry.Key.Get();
		// The pointer means nothing to the new instance, which builds its own copies, so the
		// position in SettingObjects travels with the class as a check.
		const int32 Index = Setting ? SettingObjects.IndexOfByKey(Setting) : INDEX_NONE;
		if (Index != INDEX_NONE)
		{
			Other->CarriedRestartValues.Add({Index, Setting->GetClass(), Entry.Value});
		}
	}
}

// Returns true for an action it has handled and false for one left to the caller. The tab actions
// may pass -1 or the tab count, which SelectTab wraps around.
bool UTalmerSettingsScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	switch (Action)
	{
		case ETalmerMenuAction::Back:
			PlayMenuSound(ETalmerUISound::Back);
			Back();
			return true;
		case ETalmerMenuAction::TabPrevious:
			PlayMenuSound(ETalmerUISound::Tab);
			SelectTab(CurrentTab - 1);
			return true;
		case ETalmerMenuAction::TabNext:
			PlayMenuSound(ETalmerUISound::Tab);
			SelectTab(CurrentTab + 1);
			return true;
		case ETalmerMenuAction::Primary:
			ApplySettings(false);
			return true;
		case ETalmerMenuAction::Secondary:
			ResetTab();
			return true;
		default:
			return false;
	}
}

// Builds the widget tree in code. BindWidgets finds the parts by the names given here, so a name
// must be changed in both places. Overlay children draw in the order they are added: the blur,
// backdrop and glow come first and the capture layer last.
void UTalmerSettingsScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	if (!Tree || !Style)
	{
		return;
	}
	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	if (!Root)
	{
		return;
	}
	Tree->RootWidget = Root;

	if (Style->BackgroundBlur > 0.f)
	{
		if (UBackgroundBlur* BlurWidget = TalmerUI::Construct<UBackgroundBlur>(Tree, TEXT("Blur")))
		{
			// UpdateLivePreview works out its full blur strength with the same factor of 1.5. The
			// two must agree, or the blur would jump when a preview starts.
			BlurWidget->SetBlurStrength(Style->BackgroundBlur * 1.5f);
			TalmerUI::AddChild(Root, BlurWidget);
		}
	}
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Backdrop"), TalmerUI::MakeColorBrush(Style->Background.CopyWithNewOpacity(0.93f))));
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Glow"), TalmerUI::MakeIconBrush(ETalmerTexture::Backdrop, FVector2D(1500.f, 1100.f), Style->Accent.CopyWithNewOpacity(0.08f))),
					   HAlign_Left, VAlign_Bottom);

	const FMargin& Padding = Style->ScreenPadding;
	USizeBox* MaxWidth = TalmerUI::MakeSizeBox(Tree, TEXT("MaxWidth"), 0.f, 0.f);
	// The limit covers the padding as well, so the content inside can reach MaxContentWidth
	// itself.
	MaxWidth->SetMaxDesiredWidth(Padding.Left + Style->MaxContentWidth + Padding.Right);
	TalmerUI::AddChild(Root, MaxWidth, HAlign_Center, VAlign_Fill);

	UVerticalBox* Column = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Content"));
	TalmerUI::AddChild(MaxWidth, Column, HAlign_Fill, VAlign_Fill, FMargin(Padding.Left, Padding.Top - 10.f, Padding.Right, 40.f));

	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), TalmerText::Get(TEXT("Menu.Settings")), ETalmerFont::Title, Style->Text);
	SetFontSize(Title, Style->TitleSize * 0.58f);
	TalmerUI::AddChild(Column, Title, HAlign_Left, VAlign_Fill);
	// The centred box takes its width from what its content asks for. This spacer without height
	// asks for the full width, so the layout does not shrink or shift when a tab has narrow rows.
	TalmerUI::AddChild(Column, TalmerUI::MakeSpacer(Tree, TEXT("WidthKeeper"), Style->MaxContentWidth, 0.f), HAlign_Left, VAlign_Fill);

	UHorizontalBox* TabRow = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("TabRow"));
	TalmerUI::AddChild(Column, TabRow, HAlign_Fill, VAlign_Fill, FMargin(-6.f, 26.f, 0.f, 0.f));
	// Q is just the starting picture, as is E for the other icon; UpdateTabKeyIcons puts in the
	// key that fits the input device in use.
	TalmerUI::AddChild(TabRow, MakeTabKeyIcon(Tree, TEXT("TabPreviousIcon"), EKeys::Q), HAlign_Left, VAlign_Center, FMargin(0.f, 0.f, 10.f, 0.f));
	TalmerUI::AddChild(TabRow, TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("TabBox")), HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(TabRow, MakeTabKeyIcon(Tree, TEXT("TabNextIcon"), EKeys::E), HAlign_Left, VAlign_Center, FMargin(10.f, 0.f, 0.f, 0.f));

	FSlateBrush DividerBrush = TalmerUI::MakeColorBrush(Style->Border);
	DividerBrush.ImageSize = FVector2D(8.f, 1.f);
	TalmerUI::AddChild(Column, TalmerUI::MakeImage(Tree, TEXT("Divider"), DividerBrush), HAlign_Fill, VAlign_Fill, FMargin(0.f, 2.f, 0.f, 0.f));

	UHorizontalBox* Body = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Body"));
	TalmerUI::AddChild(Column, Body, HAlign_Fill, VAlign_Fill, FMargin(0.f, 26.f, 0.f, 0.f), 1.f);

	UScrollBox* List = TalmerUI::Construct<UScrollBox>(Tree, TEXT("RowList"));
	// Moving focus by keys or gamepad to a row outside the visible part scrolls it into view.
	List->SetScrollWhenFocusChanges(EScrollWhenFocusChanges::AnimatedScroll);
	List->SetScrollbarThickness(FVector2D(4.f, 4.f));
	TalmerUI::HideScrollShadows(List);
	FScrollBarStyle Bar = List->GetWidgetBarStyle();
	Bar.BackgroundBrush = TalmerUI::MakeNoBrush();
	Bar.ThumbBrush = TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor::White);
	Bar.ThumbColor = Style->TextMuted.CopyWithNewOpacity(0.3f);
	List->SetWidgetBarStyle(Bar);
	TalmerUI::AddChild(Body, List, HAlign_Fill, VAlign_Fill, FMargin(), 1.75f);

	UOverlay* Panel = TalmerUI::Construct<UOverlay>(Tree, TEXT("DescriptionPanel"));
	TalmerUI::AddChild(Body, Panel, HAlign_Fill, VAlign_Top, FMargin(44.f, 0.f, 0.f, 0.f), 1.f);
	TalmerUI::AddChild(Panel, MakePanelImage(Tree, TEXT("DescriptionBackground"), ETalmerTexture::Panel, Style->Surface));
	TalmerUI::AddChild(Panel, MakePanelImage(Tree, TEXT("DescriptionOutline"), ETalmerTexture::PanelOutline, Style->Border));
	UVerticalBox* Description = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("DescriptionColumn"));
	TalmerUI::AddChild(Panel, Description, HAlign_Fill, VAlign_Fill, FMargin(36.f, 34.f, 36.f, 40.f));

	UTextBlock* DescribedTitle = TalmerUI::MakeText(Tree, TEXT("DescriptionTitle"), FText::GetEmpty(), ETalmerFont::Heading, Style->Text);
	SetFontSize(DescribedTitle, Style->HeadingSize * 0.78f);
	DescribedTitle->SetAutoWrapText(true);
	TalmerUI::AddChild(Description, DescribedTitle, HAlign_Fill, VAlign_Fill);
	FSlateBrush LineBrush = TalmerUI::MakeColorBrush(Style->Accent);
	LineBrush.ImageSize = FVector2D(40.f, 3.f);
	TalmerUI::AddChild(Description, TalmerUI::MakeImage(Tree, TEXT("DescriptionLine"), LineBrush), HAlign_Left, VAlign_Fill, FMargin(0.f, 16.f, 0.f, 0.f));
	UTextBlock* DescribedText = TalmerUI::MakeText(Tree, TEXT("DescriptionText"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted);
	DescribedText->SetAutoWrapText(true);
	TalmerUI::AddChild(Description, DescribedText, HAlign_Fill, VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f));
	UTextBlock* Restart = TalmerUI::MakeText(Tree, TEXT("RestartText"), TalmerText::Get(TEXT("Desc.RestartNote")), ETalmerFont::Small, Style->Accent);
	Restart->SetAutoWrapText(true);
	// Hidden until ShowDescription finds a setting that needs a restart. The image box and the
	// brightness preview start collapsed for the same reason.
	Restart->SetVisibility(ESlateVisibility::Collapsed);
	TalmerUI::AddChild(Description, Restart, HAlign_Fill, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));
	USizeBox* ImageBox = TalmerUI::MakeSizeBox(Tree, TEXT("DescriptionImageBox"), 0.f, 0.f);
	ImageBox->SetMaxDesiredHeight(240.f);
	ImageBox->SetVisibility(ESlateVisibility::Collapsed);
	TalmerUI::AddChild(Description, ImageBox, HAlign_Fill, VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f));
	TalmerUI::AddChild(ImageBox, TalmerUI::MakeImage(Tree, TEXT("DescriptionImage"), TalmerUI::MakeNoBrush()));
	UTalmerBrightnessPreview* Preview = TalmerUI::Construct<UTalmerBrightnessPreview>(Tree, TEXT("BrightnessPreview"));
	if (Preview)
	{
		Preview->SetVisibility(ESlateVisibility::Collapsed);
	}
	TalmerUI::AddChild(Description, Preview, HAlign_Fill, VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f));

	UHorizontalBox* Footer = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Footer"));
	TalmerUI::AddChild(Column, Footer, HAlign_Fill, VAlign_Fill, FMargin(0.f, 24.f, 0.f, 0.f));
	TalmerUI::AddChild(Footer, TalmerUI::MakeSpacer(Tree, TEXT("FooterGap"), 1.f, 1.f), HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddChild(Footer, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Center);

	// The key-capture overlay, over everything and collapsed until a capture starts.
	UOverlay* Capture = TalmerUI::Construct<UOverlay>(Tree, TEXT("CaptureLayer"));
	Capture->SetVisibility(ESlateVisibility::Collapsed);
	TalmerUI::AddChild(Root, Capture);
	TalmerUI::AddChild(Capture, TalmerUI::MakeImage(Tree, TEXT("CaptureDim"), TalmerUI::MakeColorBrush(Style->Backdrop)));
	USizeBox* Card = TalmerUI::MakeSizeBox(Tree, TEXT("CaptureCard"), 620.f, 0.f);
	TalmerUI::AddChild(Capture, Card, HAlign_Center, VAlign_Center);
	UOverlay* CardStack = TalmerUI::Construct<UOverlay>(Tree, TEXT("CaptureStack"));
	TalmerUI::AddChild(Card, CardStack);
	// The negative margin lets the shadow reach 44 units beyond the card on each side.
	TalmerUI::AddChild(CardStack, MakePanelImage(Tree, TEXT("CaptureShadow"), ETalmerTexture::Shadow, FLinearColor(0.f, 0.f, 0.f, 0.75f), 48.f), HAlign_Fill, VAlign_Fill,
					   FMargin(-44.f));
	TalmerUI::AddChild(CardStack, MakePanelImage(Tree, TEXT("CapturePanel"), ETalmerTexture::Panel, Style->Background.CopyWithNewOpacity(0.99f)));
	TalmerUI::AddChild(CardStack, MakePanelImage(Tree, TEXT("CaptureOutline"), ETalmerTexture::PanelOutline, Style->Accent.CopyWithNewOpacity(0.55f)));
	UVerticalBox* CaptureColumn = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("CaptureColumn"));
	TalmerUI::AddChild(CardStack, CaptureColumn, HAlign_Fill, VAlign_Fill, FMargin(44.f, 40.f, 44.f, 40.f));
	UTextBlock* CaptureHeading = TalmerUI::MakeText(Tree, TEXT("CaptureTitle"), FText::GetEmpty(), ETalmerFont::Heading, Style->Text, ETextJustify::Center);
	SetFontSize(CaptureHeading, Style->HeadingSize * 0.78f);
	CaptureHeading->SetAutoWrapText(true);
	TalmerUI::AddChild(CaptureColumn, CaptureHeading, HAlign_Fill, VAlign_Fill);
	UTextBlock* CaptureHelp = TalmerUI::MakeText(Tree, TEXT("CaptureHint"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted, ETextJustify::Center);
	CaptureHelp->SetAutoWrapText(true);
	TalmerUI::AddChild(CaptureColumn, CaptureHelp, HAlign_Fill, VAlign_Fill, FMargin(0.f, 16.f, 0.f, 0.f));
	TalmerUI::AddChild(CaptureColumn, TalmerUI::MakeText(Tree, TEXT("CaptureCountdown"), FText::GetEmpty(), ETalmerFont::Small, Style->Accent, ETextJustify::Center),
					   HAlign_Fill, VAlign_Fill, FMargin(0.f, 20.f, 0.f, 0.f));
}

// Looks up the widgets by name once the tree exists. FindWidget gives null for a name the tree
// lacks, which is why the code using these widgets checks them first.
void UTalmerSettingsScreen::BindWidgets()
{
	Super::BindWidgets();
	if (!WidgetTree)
	{
		return;
	}
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(TabBox, TEXT("TabBox"));
	FindNamedWidget(RowList, TEXT("RowList"));
	FindNamedWidget(DescriptionTitle, TEXT("DescriptionTitle"));
	FindNamedWidget(DescriptionText, TEXT("DescriptionText"));
	FindNamedWidget(CaptureLayer, TEXT("CaptureLayer"));
	FindNamedWidget(CaptureTitle, TEXT("CaptureTitle"));
	FindNamedWidget(CaptureHint, TEXT("CaptureHint"));
	FindNamedWidget(CaptureCountdown, TEXT("CaptureCountdown"));
	FindNamedWidget(DescriptionImage, TEXT("DescriptionImage"));
	FindNamedWidget(BrightnessPreview, TEXT("BrightnessPreview"));
	FindNamedWidget(RestartText, TEXT("RestartText"));
	// Must come after the lookups above, because the helper receives the pointers found there.
	Rebinding->SetOverlay({CaptureLayer, CaptureTitle, CaptureHint, CaptureCountdown, HintBar});
	Blur = WidgetTree->FindWidget<UBackgroundBlur>(TEXT("Blur"));
	Backdrop = WidgetTree->FindWidget<UImage>(TEXT("Backdrop"));
	Glow = WidgetTree->FindWidget(TEXT("Glow"));
	DescriptionImageBox = WidgetTree->FindWidget(TEXT("DescriptionImageBox"));
	TabPreviousIcon = WidgetTree->FindWidget<UTalmerKeyIcon>(TEXT("TabPreviousIcon"));
	TabNextIcon = WidgetTree->FindWidget<UTalmerKeyIcon>(TEXT("TabNextIcon"));
}

// Does the work that the change notices put off. Rows are refreshed before an instant apply, and
// the save timer runs after it, so a quiet time started in this frame begins counting at once.
void UTalmerSettingsScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);

	if (bRefreshPending)
	{
		RefreshRows();
	}
	UpdateLivePreview(InDeltaTime);
	// During a key capture or under another screen the apply waits. The flag stays set, so it
	// happens on the first tick on which neither holds.
	if (bApplyPending && !IsCapturingKey() && IsTopScreen())
	{
		// Cleared before applying, so a change reported meanwhile sets it again for the next tick
		// instead of being lost.
		bApplyPending = false;
		ApplyEdits(true, false, true);
	}
	TickInstantSave(InDeltaTime);
	UpdateTabKeyIcons();
	Rebinding->Tick(InDeltaTime);
}

// Stops listening first, then ends a capture that may still be running and saves what was waiting,
// since no later tick will do it.
void UTalmerSettingsScreen::NativeDestruct()
{
	if (UTalmerSettingsSubsystem* Settings = GetSettings())
	{
		Settings->OnSettingChanged.RemoveDynamic(this, &UTalmerSettingsScreen::HandleSettingChanged);
	}
	EndRebind();
	SaveInstantChanges();
	Super::NativeDestruct();
}

// Fades the screen's background away while the described setting has an effect on the scene, so
// the player can judge the result, and fades it back for other settings, during a key capture or
// when the project turns the preview off.
void UTalmerSettingsScreen::UpdateLivePreview(float DeltaTime)
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const UTalmerSetting* Described = DescribedSetting.Get();
	const float Target = (Project && Project->bLiveGraphicsPreview && Described && Described->PreviewsScene() && !IsCapturingKey()) ? 1.f : 0.f;
	const float Next = TalmerUI::Approach(PreviewAmount, Target, PreviewSpeed, DeltaTime);
	// Once the target is reached the amount stops changing, and the widgets are left alone until
	// the target moves.
	if (Next == PreviewAmount)
	{
		return;
	}
	PreviewAmount = Next;
	if (UImage* BackdropImage = Backdrop.Get())
	{
		// The backdrop keeps some of its opacity so the texts stay readable: an amount of 0.5
		// gives 0.65 and a full preview 0.3, while the glow and the blur go down to zero.
		BackdropImage->SetOpacity(1.f - 0.7f * PreviewAmount);
	}
	if (UWidget* GlowWidget = Glow.Get())
	{
		GlowWidget->SetRenderOpacity(1.f - PreviewAmount);
	}
	// A negative value means that the style has not been read yet; it is read once and kept.
	if (BaseBlur < 0.f)
	{
		const UTalmerStyle* Style = TalmerUI::GetStyle();
		BaseBlur = Style ? Style->BackgroundBlur * 1.5f : 0.f;
	}
	if (UBackgroundBlur* BlurWidget = Blur.Get())
	{
		BlurWidget->SetBlurStrength((1.f - PreviewAmount) * BaseBlur);
	}
}

void UTalmerSettingsScreen::UpdateTabKeyIcons()
{
	const ETalmerInputDevice Device = GetInputDevice();
	if (UTalmerKeyIcon* Icon = TabPreviousIcon.Get())
	{
		const FKey Key = TalmerInput::GetMenuKey(ETalmerMenuAction::TabPrevious, Device);
		// Runs on each tick, so the icon is set again just when the key differs, for instance
		// after a change from keyboard to gamepad.
		if (Icon->Key != Key)
		{
			Icon->SetKey(Key);
		}
	}
	if (UTalmerKeyIcon* Icon = TabNextIcon.Get())
	{
		const FKey Key = TalmerInput::GetMenuKey(ETalmerMenuAction::TabNext, Device);
		if (Icon->Key != Key)
		{
			Icon->SetKey(Key);
		}
	}
}

UTalmerMenuSubsystem* UTalmerSettingsScreen::GetMenu() const
{
	return UTalmerMenuSubsystem::GetForPlayerController(GetOwningPlayer());
}

bool UTalmerSettingsScreen::IsTopScreen() const
{
	const UTalmerMenuSubsystem* Menu = GetMenu();
	return Menu && Menu->GetTopScreen() == this;
}

void UTalmerSettingsScreen::OnClosing()
{
	// Closing does not wait out the quiet time. NativeDestruct makes the same call for a screen
	// that goes without being closed.
	SaveInstantChanges();
}

// --- Key rebinding ---

FTalmerKeyRebinding* UTalmerSettingsScreen::GetKeyRebinding() const
{
	return Rebinding.get();
}

// The capture's state lives in the rebinding helper. The row handlers, the tick and NativeDestruct
// reach it through this screen, so the rules of a capture stay in one place.
void UTalmerSettingsScreen::BeginRebind(UTalmerSettingRow* Row, ETalmerBindingSlot Slot)
{
	Rebinding->Begin(Row, Slot);
}

void UTalmerSettingsScreen::EndRebind()
{
	// NativeDestruct calls this without asking whether a capture is running, so End has to accept
	// being called when there is none.
	Rebinding->End();
}

void UTalmerSettingsScreen::ClearBinding(UTalmerSettingRow* Row, ETalmerBindingSlot Slot)
{
	Rebinding->Clear(Row, Slot);
}

void UTalmerSettingsScreen::AssignBinding(UTalmerSettingRow* Row, ETalmerBindingSlot Slot, const FKey& Key, ETalmerConflictPolicy Policy, uint8 Modifiers)
{
	Rebinding->Assign(Row, Slot, Key, Policy, Modifiers);
}

TArray<FTalmerBindingRow> UTalmerSettingsScreen::CollectBindingRows() const
{
	return Rebinding->CollectBindingRows();
}

// While this is true SelectTab refuses to change tabs, instant changes wait to be applied, and the
// live preview fades out.
bool UTalmerSettingsScreen::IsCapturingKey() const
{
	return Rebinding->IsCapturing();
}

UTalmerSettingRow* UTalmerSettingsScreen::GetCaptureRow() const
{
	return Rebinding->GetRow();
}

ETalmerBindingSlot UTalmerSettingsScreen::GetCaptureSlot() const
{
	return Rebinding->GetSlot();
}
