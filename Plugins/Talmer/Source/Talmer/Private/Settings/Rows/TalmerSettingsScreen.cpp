#include "Settings/Rows/TalmerSettingsScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Menu/TalmerMenu.h"
#include "Settings/KeyBinding/TalmerAllBindingsSetting.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/KeyBinding/TalmerKeyRebinding.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Settings/Rows/TalmerSettingsLayout.h"
#include "Settings/Rows/TalmerVideoSetting.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Whether the tab buttons in the box are the ones these tabs would get, in order.
	bool AreTabButtonsFor(const TArray<FTalmerSettingsTab>& Entries, const TArray<UTalmerButton*>& Buttons, const UPanelWidget* Box)
	{
		if (!Box || Buttons.Num() != Entries.Num() || Box->GetChildrenCount() != Buttons.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < Buttons.Num(); ++Index)
		{
			const UTalmerButton* Button = Buttons[Index];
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
			if (!IsValid(Row) || Row->GetParent() != List || !Old || Current.Contains(Old) || Old->GetClass() != Settings[Index]->GetClass() ||
				Old->GetSettingType() != Settings[Index]->GetSettingType())
			{
				return false;
			}
		}
		return true;
	}

	// Whether the rows show these very settings, in order: the screen shown again from the pool
	// with the settings it kept.
	bool AreRowsShowing(const TArray<UTalmerSettingRow*>& Rows, const TArray<UTalmerSetting*>& Settings, const UPanelWidget* List)
	{
		if (!List || Rows.Num() == 0 || Rows.Num() != Settings.Num() || List->GetChildrenCount() != Rows.Num())
		{
			return false;
		}
		for (int32 Index = 0; Index < Rows.Num(); ++Index)
		{
			if (!IsValid(Rows[Index]) || Rows[Index]->GetParent() != List || Rows[Index]->Setting.Get() != Settings[Index])
			{
				return false;
			}
		}
		return true;
	}
}

UTalmerSettingsScreen::UTalmerSettingsScreen()
	: Rebinding(MakeUnique<FTalmerKeyRebinding>(*this))
{
	bCloseOnBack = false;
	Transition = ETalmerTransition::SlideFromBottom;
}

UTalmerSettingsScreen::~UTalmerSettingsScreen() = default;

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
	return TabEntries.IsValidIndex(CurrentTab) && TabEntries[CurrentTab].bApplyInstantly;
}

void UTalmerSettingsScreen::SelectTab(int32 Index)
{
	if (TabEntries.Num() == 0 || IsCapturingKey())
	{
		return;
	}
	const int32 Count = TabEntries.Num();
	const int32 NextTab = (Count + Index % Count) % Count;
	if (NextTab != CurrentTab)
	{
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
	const bool bReuseRows = (bSelectingFirstTab && AreRowsShowing(Rows, Shown, RowList)) || CanRowsShowAgain(Rows, Shown, SettingObjects, RowList);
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

	FocusTarget = nullptr;
	UTalmerSetting* First = nullptr;
	for (UTalmerSettingRow* Row : Rows)
	{
		if (Row && Row->GetFocusWidget())
		{
			First = Row->Setting;
			break;
		}
	}
	ShowDescription(First);

	bWantsFocus = true;
	RefreshHints();
	OnTabSelected();
}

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

void UTalmerSettingsScreen::BuildTab()
{
	const UTalmerSettingsLayout* Layout = UTalmerSettingsLayout::Get();
	UTalmerSettingsSubsystem* Settings = GetSettings();
	APlayerController* Player = GetOwningPlayer();
	const UTalmerMenuSubsystem* Menu = GetMenu();
	const bool bInGame = Menu && TalmerMenu::IsPauseMenuOpen(Menu);

	// The setting objects hold no value of their own (they read and write the settings), so the
	// ones made for an earlier showing serve again while the layout, its templates, the input
	// mappings expanded into binding rows and the language are what they were made from.
	FTabSources Sources;
	Sources.Objects = {Layout, Settings, Player};
	Sources.Numbers = {bInGame ? 1 : 0, FTextLocalizationManager::Get().GetTextRevision()};
	for (const FTalmerSettingsCategory& Category : Layout->Categories)
	{
		Sources.Names.Add(Category.Id);
		Sources.Numbers.Add((Category.bMainMenuOnly ? 1 : 0) | (Category.bApplyInstantly ? 2 : 0));
		Sources.Numbers.Add(Category.Settings.Num());
		Sources.Objects.Append(Category.Settings);
	}
	TalmerInput::GetDefaultActionNames(Sources.Names);
	for (const FInputAxisKeyMapping& Mapping : TalmerInput::GetDefaultAxisMappings())
	{
		Sources.Names.Add(Mapping.AxisName);
		Sources.Numbers.Add(Mapping.Scale < 0.f ? -1 : 1);
	}
	bool bObjectsAlive = true;
	for (const UTalmerSetting* Setting : SettingObjects)
	{
		bObjectsAlive &= IsValid(Setting);
	}
	if (TabEntries.Num() > 0 && bObjectsAlive && Sources == BuiltTabSources)
	{
		RebuildTabButtons();
		return;
	}
	BuiltTabSources = MoveTemp(Sources);
	TabEntries.Reset();
	SettingObjects.Reset();
	bRestartCandidatesFound = false;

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
			UTalmerSetting* Copy = DuplicateObject<UTalmerSetting>(Template, this);
			if (!Copy)
			{
				continue;
			}
			Copy->SetContext(Settings, Player);
			SettingObjects.Add(Copy);

			TArray<UTalmerSetting*> Children;
			Copy->ExpandChildren(Children, this);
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
		Button->OnClickedNative.AddWeakLambda(this,
											  [this, Index]()
											  {
												  if (Index != CurrentTab)
												  {
													  PlayMenuSound(ETalmerUISound::Tab);
													  SelectTab(Index);
												  }
											  });
	}
}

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
	ShowDescription(DescribedSetting.Get());
}

void UTalmerSettingsScreen::BindRowEvents(UTalmerSettingRow* Row)
{
	// A row shown again from the pool still answers to this screen; binding anew would only cost.
	if (Row->OnChanged.IsBoundToObject(this))
	{
		return;
	}
	Row->OnChanged.BindUObject(this, &UTalmerSettingsScreen::HandleRowChanged);
	Row->OnDescribe.BindUObject(this, &UTalmerSettingsScreen::HandleRowDescribe);
	Row->OnRebindRequested.BindUObject(this, &UTalmerSettingsScreen::HandleRebindRequested);
	Row->OnClearRequested.BindUObject(this, &UTalmerSettingsScreen::HandleClearRequested);
}

void UTalmerSettingsScreen::HandleRowChanged(UTalmerSettingRow* Row)
{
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

UWidget* UTalmerSettingsScreen::GetDefaultFocusTarget() const
{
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
	AddNavigateHint(OutHints);
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Secondary, TalmerText::Get(TEXT("Action.Reset"))));
	if (!IsInstantTab())
	{
		OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(TEXT("Action.Apply"))));
	}
	AddBackHint(OutHints);
}

void UTalmerSettingsScreen::OnShown()
{
	if (UTalmerSettingsSubsystem* Settings = GetSettings())
	{
		if (!bRestoringState)
		{
			Settings->BeginEdit();
		}
		Settings->OnSettingChanged.AddUniqueDynamic(this, &UTalmerSettingsScreen::HandleSettingChanged);
	}
	if (!bRestoringState)
	{
		// A fresh edit: nothing from an earlier showing of a pooled screen waits any more.
		bApplyPending = false;
		bRefreshPending = false;
		InstantQuietIn = 0.f;
	}
	BuildTab();
	SnapshotRestartValues();
	if (bRestoringState)
	{
		ApplyCarriedRestartValues();
	}
	bSelectingFirstTab = true;
	SelectTab(PendingTab < 0 ? 0 : PendingTab);
	bSelectingFirstTab = false;
	PendingTab = -1;
	// Restoring covers this showing only: a pooled screen shown again starts a new edit.
	bRestoringState = false;
	Super::OnShown();
}

void UTalmerSettingsScreen::OnPrepared()
{
	BuildTab();
	bSelectingFirstTab = true;
	SelectTab(0);
	bSelectingFirstTab = false;
}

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
	bInstantSaveWaiting = false;
	// The baseline of the restart check: the new instance's own snapshot would already hold a
	// restart-requiring change made before the look changed, and applying it would then say nothing.
	Other->CarriedRestartValues.Reset();
	for (const TPair<TWeakObjectPtr<UTalmerSetting>, FString>& Entry : RestartWatch)
	{
		const UTalmerSetting* Setting = Entry.Key.Get();
		const int32 Index = Setting ? SettingObjects.IndexOfByKey(Setting) : INDEX_NONE;
		if (Index != INDEX_NONE)
		{
			Other->CarriedRestartValues.Add({Index, Setting->GetClass(), Entry.Value});
		}
	}
}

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

void UTalmerSettingsScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);

	if (bRefreshPending)
	{
		RefreshRows();
	}
	UpdateLivePreview(InDeltaTime);
	if (bApplyPending && !IsCapturingKey() && IsTopScreen())
	{
		bApplyPending = false;
		ApplyEdits(true, false, true);
	}
	TickInstantSave(InDeltaTime);
	UpdateTabKeyIcons();
	Rebinding->Tick(InDeltaTime);
}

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

UTalmerMenuSubsystem* UTalmerSettingsScreen::GetMenu() const
{
	return TalmerMenu::GetForPlayerController(GetOwningPlayer());
}

bool UTalmerSettingsScreen::IsTopScreen() const
{
	const UTalmerMenuSubsystem* Menu = GetMenu();
	return Menu && TalmerMenu::GetTopScreen(Menu) == this;
}

void UTalmerSettingsScreen::OnClosing()
{
	SaveInstantChanges();
}
