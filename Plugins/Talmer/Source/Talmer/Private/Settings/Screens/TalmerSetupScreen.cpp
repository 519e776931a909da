/*
 * Leads the player through a few settings, one tab per step, and records that this was done.
 * BuildTab turns the project's list of steps, or a default one, into tabs; HandleMenuAction walks
 * them by CurrentTab. Finishing and skipping both end in CompleteSetup, which keeps or drops the
 * changes and then runs OnComplete or closes the screen. OnShown notes whether a settings screen
 * below has an edit open; in that case the opening values are kept, so that a skip can undo this
 * screen's changes and leave that edit alone.
 */
#include "Settings/Screens/TalmerSetupScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenu.h"
#include "Settings/Rows/TalmerAccessibilitySetting.h"
#include "Settings/Rows/TalmerAudioSetting.h"
#include "Settings/Rows/TalmerControlsSetting.h"
#include "Settings/Rows/TalmerExtraSetting.h"
#include "Settings/Rows/TalmerLanguageSetting.h"
#include "Settings/Rows/TalmerVideoSetting.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	// Controls and Audio are not among these, so they appear only when the project lists them. The
	// list is static because BuildTab keeps a reference to it.
	const TArray<ETalmerSetupStep>& DefaultSteps()
	{
		static const TArray<ETalmerSetupStep> Steps = {ETalmerSetupStep::Language, ETalmerSetupStep::Brightness, ETalmerSetupStep::Subtitles,
													   ETalmerSetupStep::Accessibility};
		return Steps;
	}

	// The tab title of a step; null for a value that names no step.
	const TCHAR* StepTitleKey(ETalmerSetupStep Step)
	{
		switch (Step)
		{
			case ETalmerSetupStep::Language:
				return TEXT("Set.Language");
			case ETalmerSetupStep::Brightness:
				return TEXT("Setup.Brightness");
			case ETalmerSetupStep::Subtitles:
				return TEXT("Setup.Subtitles");
			case ETalmerSetupStep::Accessibility:
				return TEXT("Cat.Accessibility");
			case ETalmerSetupStep::Controls:
				return TEXT("Cat.Controls");
			case ETalmerSetupStep::Audio:
				return TEXT("Cat.Audio");
			default:
				return nullptr;
		}
	}

	// Makes the rows of one step, in row order.
	class FStepRows
	{
	public:
		FStepRows(UObject* InOuter, TArray<UTalmerSetting*>& InRows)
			: Outer(InOuter), Rows(InRows) {}

		// T must have a member named Setting that accepts a value of type E; any other pairing
		// fails to compile. Returns the new row so that the caller can change it further, or null.
		template <typename T, typename E>
		T* Add(E Which)
		{
			T* Setting = NewObject<T>(Outer);
			if (Setting)
			{
				Setting->Setting = Which;
				Rows.Add(Setting);
			}
			return Setting;
		}

		// Separate from Add because an audio row keeps its choice in Channel, not in Setting.
		void AddAudio(ETalmerAudioChannel Channel)
		{
			if (UTalmerSetting_Audio* Setting = NewObject<UTalmerSetting_Audio>(Outer))
			{
				Setting->Channel = Channel;
				Rows.Add(Setting);
			}
		}

		void AddLanguage()
		{
			if (UTalmerSetting_Language* Setting = NewObject<UTalmerSetting_Language>(Outer))
			{
				Rows.Add(Setting);
			}
		}

	private:
		UObject* Outer;
		TArray<UTalmerSetting*>& Rows;
	};

	// The order of the calls is the order of the rows on the tab. An unknown step adds nothing.
	void MakeStepRows(ETalmerSetupStep Step, UObject* Outer, TArray<UTalmerSetting*>& OutRows)
	{
		FStepRows Rows(Outer, OutRows);
		switch (Step)
		{
			case ETalmerSetupStep::Language:
				Rows.AddLanguage();
				break;
			case ETalmerSetupStep::Brightness:
				if (UTalmerSetting_Video* Brightness = Rows.Add<UTalmerSetting_Video>(ETalmerVideoSetting::Brightness))
				{
					Brightness->Description = TalmerText::Get(TEXT("Bright.Hint"));
				}
				break;
			case ETalmerSetupStep::Subtitles:
				Rows.Add<UTalmerSetting_Accessibility>(ETalmerAccessibilitySetting::Subtitles);
				Rows.Add<UTalmerSetting_Accessibility>(ETalmerAccessibilitySetting::SubtitleSize);
				Rows.Add<UTalmerSetting_Accessibility>(ETalmerAccessibilitySetting::SubtitleBackground);
				Rows.Add<UTalmerSetting_Extra>(ETalmerExtraSetting::SpeakerNames);
				break;
			case ETalmerSetupStep::Accessibility:
				Rows.Add<UTalmerSetting_Extra>(ETalmerExtraSetting::TextSize);
				Rows.Add<UTalmerSetting_Extra>(ETalmerExtraSetting::HighContrast);
				Rows.Add<UTalmerSetting_Accessibility>(ETalmerAccessibilitySetting::ColorVisionMode);
				Rows.Add<UTalmerSetting_Accessibility>(ETalmerAccessibilitySetting::CameraShake);
				Rows.Add<UTalmerSetting_Accessibility>(ETalmerAccessibilitySetting::ReduceMotion);
				Rows.Add<UTalmerSetting_Extra>(ETalmerExtraSetting::HoldToConfirm);
				break;
			case ETalmerSetupStep::Controls:
				Rows.Add<UTalmerSetting_Controls>(ETalmerControlsSetting::MouseSensitivity);
				Rows.Add<UTalmerSetting_Controls>(ETalmerControlsSetting::InvertLook);
				Rows.Add<UTalmerSetting_Controls>(ETalmerControlsSetting::GamepadSensitivity);
				Rows.Add<UTalmerSetting_Controls>(ETalmerControlsSetting::Vibration);
				break;
			case ETalmerSetupStep::Audio:
				Rows.AddAudio(ETalmerAudioChannel::Master);
				Rows.AddAudio(ETalmerAudioChannel::Music);
				Rows.AddAudio(ETalmerAudioChannel::Effects);
				Rows.AddAudio(ETalmerAudioChannel::Dialogue);
				break;
			default:
				break;
		}
	}
}

UTalmerSetupScreen::UTalmerSetupScreen()
{
	// Back is answered by HandleMenuAction, which goes one step back or asks about skipping, so it
	// must not close the screen by itself.
	bCloseOnBack = false;
	bShowMenuBackground = true;
	Transition = ETalmerTransition::Fade;
	bPoolable = false;
}

void UTalmerSetupScreen::Finish()
{
	PlayMenuSound(ETalmerUISound::Applied);
	CompleteSetup(true);
}

// With four steps, tabs 0 to 2 move on by one and tab 3 ends the setup in the same way as Finish.
void UTalmerSetupScreen::NextStep()
{
	if (!IsLastStep())
	{
		PlayMenuSound(ETalmerUISound::Tab);
		SelectTab(CurrentTab + 1);
		return;
	}
	PlayMenuSound(ETalmerUISound::Applied);
	CompleteSetup(true);
}

void UTalmerSetupScreen::PreviousStep()
{
	PlayMenuSound(ETalmerUISound::Back);
	// On the first step this selects tab 0 again instead of -1.
	SelectTab(FMath::Max(CurrentTab - 1, 0));
}

void UTalmerSetupScreen::SkipSetup()
{
	UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		// Without a menu there is nothing to ask the question with, so the setup is skipped at
		// once.
		CompleteSetup(false);
		return;
	}
	// The answer may come after this screen has gone. The weak pointer is then empty and the
	// answer has no effect, where a plain captured pointer would dangle.
	TWeakObjectPtr<UTalmerSetupScreen> WeakThis(this);
	TalmerMenu::ShowConfirm(Menu, TalmerText::Get(TEXT("Setup.SkipTitle")), TalmerText::Get(TEXT("Setup.SkipBody")), TalmerText::Get(TEXT("Setup.Skip")), false,
							[WeakThis]()
							{
								if (UTalmerSetupScreen* Screen = WeakThis.Get())
								{
									Screen->CompleteSetup(false);
								}
							});
}

void UTalmerSetupScreen::CompleteSetup(bool bApply)
{
	if (UTalmerSettingsSubsystem* Settings = GetSettings())
	{
		if (bInsideOuterEdit)
		{
			// The settings screen below owns the edit: what the setup changed stays pending there
			// (its apply saves it, its discard takes it back), and saving here would write that
			// screen's unapplied changes too.
			if (!bApply)
			{
				// A DiscardChanges here would also throw away what the player had changed in the
				// settings screen below, so only the differences since this screen opened are
				// taken back.
				RestoreOpeningValues(Settings);
			}
			// Has to follow the restore, which puts every id back to its opening value and would
			// take this mark away again.
			Settings->SetValue(TalmerSettingIds::SetupDone, 1.f);
		}
		else
		{
			if (bApply)
			{
				Settings->ApplyChanges();
			}
			else
			{
				Settings->DiscardChanges();
			}
			// Comes after the apply or discard, so that a discard cannot drop it, and before the
			// save, so that a skipped setup counts as done too.
			Settings->SetValue(TalmerSettingIds::SetupDone, 1.f);
			Settings->SaveSettings();
			// Nothing is pending any more, whatever comes next.
			Settings->BeginEdit();
		}
	}

	// Taken out of the member before it runs. If the call leads back into CompleteSetup,
	// OnComplete is empty by then and the continuation cannot run twice.
	TUniqueFunction<void()> Continuation = MoveTemp(OnComplete);
	OnComplete = nullptr;
	if (Continuation)
	{
		// The start screen that follows closes the whole stack, this screen with it.
		Continuation();
	}
	else if (!bClosing)
	{
		CloseScreen();
	}
}

// Looks through the menu's screens up to this one, so whatever was opened above it does not count.
// A settings screen that is closing already is passed over, and without a menu the answer is no.
bool UTalmerSetupScreen::IsOverOpenEdit() const
{
	const UTalmerMenuSubsystem* Menu = GetMenu();
	if (!Menu)
	{
		return false;
	}
	for (const UTalmerScreen* Screen : TalmerMenu::GetScreens(Menu))
	{
		if (Screen == this)
		{
			break;
		}
		if (Screen && !Screen->bClosing && Screen->IsA(UTalmerSettingsScreen::StaticClass()))
		{
			return true;
		}
	}
	return false;
}

void UTalmerSetupScreen::RestoreOpeningValues(UTalmerSettingsSubsystem* Settings) const
{
	const UTalmerUserSettingsSave* Save = Settings ? Settings->GetSave() : nullptr;
	if (!Save)
	{
		return;
	}
	// The ids come from both records: one that was added during the setup is missing in the
	// opening values, and one that was removed is missing in the save. They are gathered first
	// because the writes below change the maps that would otherwise be walked.
	TSet<FName> Ids;
	for (const TPair<FName, float>& Entry : Save->Values)
	{
		Ids.Add(Entry.Key);
	}
	for (const TPair<FName, FString>& Entry : Save->Strings)
	{
		Ids.Add(Entry.Key);
	}
	for (const TPair<FName, float>& Entry : OpeningValues)
	{
		Ids.Add(Entry.Key);
	}
	for (const TPair<FName, FString>& Entry : OpeningStrings)
	{
		Ids.Add(Entry.Key);
	}

	// Every write changes the record, so each id is looked up afresh.
	for (const FName Id : Ids)
	{
		const float* Was = OpeningValues.Find(Id);
		const FString* WasText = OpeningStrings.Find(Id);
		const float* Is = Save->Values.Find(Id);
		const FString* IsText = Save->Strings.Find(Id);
		// Same means missing both then and now, or present both times with equal content. An id
		// that did not change is not written at all.
		const bool bValueSame = (!Was && !Is) || (Was && Is && *Was == *Is);
		const bool bTextSame = (!WasText && !IsText) || (WasText && IsText && WasText->Equals(*IsText, ESearchCase::CaseSensitive));
		if (bValueSame && bTextSame)
		{
			continue;
		}
		const float WasValue = Was ? *Was : 0.f;
		const FString WasString = WasText ? *WasText : FString();
		const bool bHadValue = Was != nullptr;
		const bool bHadText = WasText != nullptr;
		// An id that was missing at the start has to be missing again: storing 0 or empty text
		// would hide the default that a reader passes for a missing value. Clearing comes before
		// the writes, so a part that did exist is put back. If an id had the value 0.5 and no
		// text, and gained a text since, it is cleared and 0.5 is written again.
		if ((Is && !bHadValue) || (IsText && !bHadText))
		{
			Settings->ClearValue(Id);
		}
		if (bHadValue)
		{
			Settings->SetValue(Id, WasValue);
		}
		if (bHadText)
		{
			Settings->SetString(Id, WasString);
		}
	}
}

void UTalmerSetupScreen::BuildTab()
{
	TabEntries.Reset();
	SettingObjects.Reset();
	Steps.Reset();

	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	// An empty project list counts as no list, so the setup does not come up without steps for
	// that reason.
	const TArray<ETalmerSetupStep>& Listed = Project && Project->SetupSteps.Num() > 0 ? Project->SetupSteps : DefaultSteps();
	UTalmerSettingsSubsystem* Settings = GetSettings();
	APlayerController* Player = GetOwningPlayer();

	for (const ETalmerSetupStep Step : Listed)
	{
		const TCHAR* TitleKey = StepTitleKey(Step);
		if (!TitleKey)
		{
			continue;
		}
		FTalmerSettingsTab Tab;
		// Numbered by the tabs made so far, not by the place in the list. If the second of three
		// listed steps is unknown, the ids are Step0 and Step1 without a gap.
		Tab.Id = FName(*FString::Printf(TEXT("Step%d"), TabEntries.Num()));
		Tab.DisplayName = TalmerText::Get(TitleKey);
		// Changes stay pending until CompleteSetup applies or discards them; applied at once, they
		// could not be dropped by a skip.
		Tab.bApplyInstantly = false;
		MakeStepRows(Step, this, Tab.Settings);
		for (UTalmerSetting* Setting : Tab.Settings)
		{
			Setting->SetContext(Settings, Player);
			SettingObjects.Add(Setting);
		}
		// Steps and TabEntries grow together, so one index names the same step in both. Tab is
		// moved away on the next line and must not be read after it.
		Steps.Add(Step);
		TabEntries.Add(MoveTemp(Tab));
	}
	RebuildTabButtons();
}

void UTalmerSetupScreen::OnTabSelected()
{
	if (TitleText)
	{
		// The title counts from 1: tab 0 of four is shown as 1 and 4. With no tabs at all the
		// total still reads 1.
		const int32 Count = FMath::Max(TabEntries.Num(), 1);
		TitleText->SetText(TalmerText::Format2(TEXT("Setup.Title"), FText::AsNumber(CurrentTab + 1), FText::AsNumber(Count)));
	}
	// The texts for back and next depend on CurrentTab, so the hints are made again for each step.
	RefreshHints();
}

void UTalmerSetupScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddNavigateHint(OutHints);
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Secondary, TalmerText::Get(TEXT("Setup.Skip"))));
	// Follows HandleMenuAction, where Back on the first step asks about skipping and otherwise
	// goes one step back.
	AddBackHint(OutHints, CurrentTab <= 0 ? TEXT("Setup.Skip") : TEXT("Action.Back"));
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(IsLastStep() ? TEXT("Setup.Finish") : TEXT("Setup.Next"))));
}

void UTalmerSetupScreen::OnShown()
{
	// A restored screen has received its opening values through CopyStateTo. Taking them again
	// here would record changes the player has already made as the state to go back to.
	if (!bRestoringState)
	{
		bInsideOuterEdit = false;
		OpeningValues.Reset();
		OpeningStrings.Reset();
		const UTalmerSettingsSubsystem* Settings = GetSettings();
		const UTalmerUserSettingsSave* Save = Settings ? Settings->GetSave() : nullptr;
		if (Save && IsOverOpenEdit())
		{
			bInsideOuterEdit = true;
			// Whole copies, because the save's own maps change with each setting the player
			// touches.
			OpeningValues = Save->Values;
			OpeningStrings = Save->Strings;
			// Shown as if restored: the settings screen keeps the edit that is open already
			// instead of beginning a new one over it.
			bRestoringState = true;
		}
	}
	Super::OnShown();
	// The key icons show themselves when they are constructed, which comes after the tree is built.
	HideTabKeyIcons();
}

void UTalmerSetupScreen::CopyStateTo(UTalmerScreen* Replacement)
{
	Super::CopyStateTo(Replacement);
	UTalmerSetupScreen* Other = Cast<UTalmerSetupScreen>(Replacement);
	// A replacement of another class gets only what the base class copies, and the continuation
	// stays here.
	if (!Other)
	{
		return;
	}
	// The continuation is handed over, not shared: this instance is about to be dropped, and
	// whatever still reaches it must not go on to the start screen a second time.
	Other->OnComplete = MoveTemp(OnComplete);
	OnComplete = nullptr;
	Other->bInsideOuterEdit = bInsideOuterEdit;
	Other->OpeningValues = OpeningValues;
	Other->OpeningStrings = OpeningStrings;
}

bool UTalmerSetupScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	// The captured key belongs to the capture, whatever action it would be.
	if (IsCapturingKey())
	{
		return true;
	}
	switch (Action)
	{
		case ETalmerMenuAction::Back:
			if (CurrentTab > 0)
			{
				PreviousStep();
			}
			else
			{
				SkipSetup();
			}
			return true;
		case ETalmerMenuAction::Secondary:
			SkipSetup();
			return true;
		// On the first step this does nothing, unlike Back, which asks about skipping there. It
		// still counts as handled.
		case ETalmerMenuAction::TabPrevious:
			if (CurrentTab > 0)
			{
				PreviousStep();
			}
			return true;
		// On the last step the next-tab action also finishes the setup, since both go through
		// NextStep.
		case ETalmerMenuAction::TabNext:
		case ETalmerMenuAction::Primary:
			NextStep();
			return true;
		default:
			return false;
	}
}

void UTalmerSetupScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	Super::BuildDefaultTree(Tree);
	HideTabKeyIcons();
}

void UTalmerSetupScreen::HideTabKeyIcons()
{
	if (!WidgetTree)
	{
		return;
	}
	// The steps are walked with Next and Back; their buttons stay for the mouse.
	for (const TCHAR* Name : {TEXT("TabPreviousIcon"), TEXT("TabNextIcon")})
	{
		if (UWidget* Icon = WidgetTree->FindWidget(FName(Name)))
		{
			// Collapsed, not hidden, so the icon takes up no room beside its button.
			Icon->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
}
