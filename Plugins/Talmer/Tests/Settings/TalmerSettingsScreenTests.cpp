// The settings screen as a player meets it: tabs, rows, the description panel, hints, the live
// preview, applying (restart notice, keep or revert), leaving, resets and instant tabs.
#include "AllocationCounter.h"
#include "Components/BackgroundBlur.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "CoreGlobals.h"
#include "Engine/DisplayModel.h"
#include "Engine/Texture2D.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Settings/KeyBinding/TalmerAllBindingsSetting.h"
#include "Settings/Rows/TalmerAudioSetting.h"
#include "Settings/Rows/TalmerExtraSetting.h"
#include "Settings/Rows/TalmerValueSetting.h"
#include "Settings/Rows/TalmerVideoSetting.h"
#include "Settings/TalmerRowTestTypes.h"
#include "Settings/TalmerSettingsScreenFixture.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "Style/TalmerStyleLook.h"
#include "UObject/UObjectIterator.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerToast.h"

namespace
{
	using namespace TalmerSettingIds;

	TArray<FString> TabTitles(const UTalmerSettingsScreen* Screen)
	{
		TArray<FString> Titles;
		for (const UTalmerButton* Tab : Screen->Tabs)
		{
			Titles.Add(Tab ? Tab->Label.ToString() : FString());
		}
		return Titles;
	}

	int32 SelectedTabButton(const UTalmerSettingsScreen* Screen)
	{
		int32 Selected = INDEX_NONE;
		for (int32 Index = 0; Index < Screen->Tabs.Num(); ++Index)
		{
			if (Screen->Tabs[Index]->IsSelected())
			{
				// Two selected buttons are as wrong as none.
				Selected = Selected == INDEX_NONE ? Index : -2;
			}
		}
		return Selected;
	}

	template <typename T>
	T* PartOf(const UUserWidget* Widget, const TCHAR* Name)
	{
		return Widget && Widget->WidgetTree ? Widget->WidgetTree->FindWidget<T>(FName(Name)) : nullptr;
	}

	FString ShownText(const UUserWidget* Widget, const TCHAR* Name)
	{
		const UTextBlock* Block = PartOf<UTextBlock>(Widget, Name);
		return Block ? Block->GetText().ToString() : FString(TEXT("<missing>"));
	}

	bool IsShown(const UWidget* Widget)
	{
		return Widget && Widget->GetVisibility() != ESlateVisibility::Collapsed && Widget->GetVisibility() != ESlateVisibility::Hidden;
	}
}

TEST_F(FTalmerSettingsScreenTest, TabsSwitchWithTheTabKeysWrapAroundAndFollowClicks)
{
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(TabTitles(Screen), (TArray<FString>{TEXT("Display"), TEXT("Graphics"), TEXT("Audio"), TEXT("Controls"), TEXT("Accessibility"), TEXT("Game")}));
	EXPECT_EQ(Screen->GetTabIndex(), 0);
	EXPECT_EQ(SelectedTabButton(Screen), 0);

	Tap(EKeys::Q);
	EXPECT_EQ(Screen->GetTabIndex(), 5) << "back from the first tab is the last";
	EXPECT_EQ(SelectedTabButton(Screen), 5);
	Tap(EKeys::E);
	EXPECT_EQ(Screen->GetTabIndex(), 0) << "on from the last tab is the first";
	Tap(EKeys::E);
	EXPECT_EQ(Screen->GetTabIndex(), 1);
	EXPECT_EQ(RowLabels(Screen)[0], TEXT("Overall Quality"));
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->Rows[0]) << "focus goes to the new tab's first row";
	EXPECT_EQ(Screen->DescriptionTitle->GetText().ToString(), TEXT("Overall Quality"));
	EXPECT_EQ(CountHeard(ETalmerUISound::Tab), 3);

	TickFrames(5);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->Tabs[3]));
	TickFrames(2);
	EXPECT_EQ(Screen->GetTabIndex(), 3);
	EXPECT_EQ(SelectedTabButton(Screen), 3);
	EXPECT_EQ(RowLabels(Screen)[0], TEXT("Mouse Sensitivity"));
	EXPECT_EQ(CountHeard(ETalmerUISound::Tab), 4);
	const TArray<FString> Before = RowLabels(Screen);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->Tabs[3]));
	TickFrames(2);
	EXPECT_EQ(CountHeard(ETalmerUISound::Tab), 4) << "the tab shown already is not selected again";

	EXPECT_TRUE(Screen->SelectTabById(TEXT("Audio")));
	EXPECT_EQ(Screen->GetTabIndex(), 2);
	EXPECT_FALSE(Screen->SelectTabById(TEXT("NoSuchTab")));
	EXPECT_EQ(Screen->GetTabIndex(), 2);
	Screen->SelectTab(-1);
	EXPECT_EQ(Screen->GetTabIndex(), 5);
	Screen->SelectTab(13);
	EXPECT_EQ(Screen->GetTabIndex(), 1);
}

TEST_F(FTalmerSettingsScreenTest, EveryBuiltInTabListsTheRowsAvailableHere)
{
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	// What this machine offers: no HDR, upscalers or frame generation, and the global-illumination,
	// reflections and output-device rows never; audio quality because the project has two levels.
	const TArray<TArray<FString>> Expected = {
		{TEXT("Window Mode"), TEXT("Resolution"), TEXT("Vertical Sync"), TEXT("Frame Rate Limit"), TEXT("Resolution Scale"), TEXT("Brightness"), TEXT("Calibrate Brightness")},
		{TEXT("Overall Quality"), TEXT("Auto-Detect Quality"), TEXT("View Distance"), TEXT("Anti-Aliasing"), TEXT("Shadows"), TEXT("Post-Processing"), TEXT("Textures"),
		 TEXT("Effects"), TEXT("Foliage"), TEXT("Shading"), TEXT("Anti-Aliasing Method"), TEXT("Motion Blur")},
		{TEXT("Master Volume"), TEXT("Music"), TEXT("Sound Effects"), TEXT("Dialogue"), TEXT("Interface Sounds"), TEXT("Audio Quality")},
		{TEXT("Mouse Sensitivity"), TEXT("Invert Vertical Look"), TEXT("Gamepad Sensitivity"), TEXT("Vibration"), TEXT("Button Prompts"), TEXT("Sprint and Aim"),
		 TEXT("Invert Horizontal Look"), TEXT("Stick Dead Zone"), TEXT("Key Bindings"), TEXT("Controls Overview"), TEXT("<bindings>"), TEXT("Reset All Key Bindings")},
		{TEXT("Subtitles"), TEXT("Subtitle Size"), TEXT("Subtitle Background"), TEXT("Colour Vision Mode"), TEXT("Correction Strength"), TEXT("Interface Scale"),
		 TEXT("Camera Shake"), TEXT("Reduce Motion"), TEXT("Text Size"), TEXT("High Contrast"), TEXT("Screen Safe Zone"), TEXT("Speaker Names"), TEXT("Speaker Colours"),
		 TEXT("Hold to Confirm")},
		{TEXT("Language"), TEXT("Difficulty"), TEXT("Field of View"), TEXT("Show HUD"), TEXT("Show Crosshair"), TEXT("Show Hints"), TEXT("Reset All Settings")},
	};
	ASSERT_EQ(Screen->GetTabEntries().Num(), Expected.Num());
	for (int32 Tab = 0; Tab < Expected.Num(); ++Tab)
	{
		Screen->SelectTab(Tab);
		TArray<FString> Shown = RowLabels(Screen);
		// One row per mapping of the project and the plugin, between the overview and the reset;
		// the project's own come in mapping order, each axis with its two directions.
		const int32 First = Shown.IndexOfByKey(TEXT("Controls Overview")) + 1;
		const int32 Last = Shown.IndexOfByKey(TEXT("Reset All Key Bindings"));
		if (First > 0 && Last > First)
		{
			const TArray<FString> Bindings(Shown.GetData() + First, Last - First);
			const TArray<FString> Ours = Bindings.FilterByPredicate([](const FString& Label)
																	{ return Label == TEXT("Jump") || Label == TEXT("Crouch") || Label.StartsWith(TEXT("Move Forward")) ||
																			 Label.StartsWith(TEXT("Move Backward")); });
			EXPECT_EQ(Ours, (TArray<FString>{TEXT("Jump"), TEXT("Crouch"), TEXT("Move Forward"), TEXT("Move Backward")}));
			Shown.RemoveAt(First, Last - First);
			Shown.Insert(TEXT("<bindings>"), First);
		}
		EXPECT_EQ(Shown, Expected[Tab]) << "tab " << Tab;
	}
	// The bindings stand in for their layout entry, which is kept only as their owner.
	const FTalmerSettingsTab& Controls = Screen->GetTabEntries()[3];
	EXPECT_FALSE(Controls.Settings.ContainsByPredicate([](const UTalmerSetting* Setting)
													   { return Setting->IsA(UTalmerSetting_AllBindings::StaticClass()); }));
	EXPECT_TRUE(Screen->SettingObjects.ContainsByPredicate([](const UTalmerSetting* Setting)
														   { return Setting->IsA(UTalmerSetting_AllBindings::StaticClass()); }));
	for (const UTalmerSetting* Setting : Screen->SettingObjects)
	{
		EXPECT_EQ(Setting->GetOuter(), Screen) << "the screen works on copies of the layout's rows";
		EXPECT_EQ(Setting->GetSettings(), Settings);
		EXPECT_EQ(Setting->GetPlayer(), GetPlayerController());
	}
}

// A project layout: empty entries are skipped, an all-bindings entry with nothing to expand shows
// nothing, and tabs may be instant.
TEST_F(FTalmerSettingsScreenTest, AProjectLayoutShowsItsOwnTabsAndSkipsWhatStandsForNothing)
{
	UTalmerSettingsLayout* Layout = UseLayout();
	FTalmerSettingsCategory& Empty = Layout->AddCategory(TEXT("Empty"), TEXT("Cat.Controls"));
	Empty.Settings.Add(nullptr);
	UTalmerSetting_AllBindings* Nothing = AddRow<UTalmerSetting_AllBindings>(Layout, Empty);
	Nothing->bActionMappings = false;
	Nothing->bAxisMappings = false;
	FTalmerSettingsCategory& Sound = Layout->AddCategory(TEXT("Sound"), TEXT("Cat.Audio"));
	AddRow<UTalmerSetting_Audio>(Layout, Sound)->Channel = ETalmerAudioChannel::Music;

	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(TabTitles(Screen), (TArray<FString>{TEXT("Controls"), TEXT("Audio")}));
	EXPECT_TRUE(Screen->Rows.IsEmpty());
	EXPECT_EQ(ShownText(Screen, TEXT("DescriptionTitle")), FString());
	Tap(EKeys::E);
	EXPECT_EQ(RowLabels(Screen), (TArray<FString>{TEXT("Music")}));
	EXPECT_EQ(ShownText(Screen, TEXT("DescriptionTitle")), TEXT("Music"));
}

// In a running game (the pause menu open) the tabs meant for the main menu are left out.
TEST_F(FTalmerSettingsScreenTest, MainMenuOnlyTabsAreLeftOutWhileThePauseMenuIsOpen)
{
	UTalmerSettingsLayout* Layout = UseLayout();
	AddRow<UTalmerSetting_Audio>(Layout, Layout->AddCategory(TEXT("Sound"), TEXT("Cat.Audio")))->Channel = ETalmerAudioChannel::Music;
	FTalmerSettingsCategory& Display = Layout->AddCategory(TEXT("Screen"), TEXT("Cat.Display"));
	Display.bMainMenuOnly = true;
	AddRow<UTalmerSetting_Audio>(Layout, Display)->Channel = ETalmerAudioChannel::Master;

	UTalmerSettingsScreen* FromMainMenu = Open();
	ASSERT_NE(FromMainMenu, nullptr);
	EXPECT_EQ(TabTitles(FromMainMenu), (TArray<FString>{TEXT("Audio"), TEXT("Display")}));
	Menu->CloseAllScreens();
	TickFrames(30);

	ASSERT_NE(Menu->OpenPauseMenu(), nullptr);
	ASSERT_TRUE(Menu->IsPauseMenuOpen());
	UTalmerSettingsScreen* InGame = Open();
	ASSERT_NE(InGame, nullptr);
	EXPECT_EQ(TabTitles(InGame), (TArray<FString>{TEXT("Audio")}));
	EXPECT_FALSE(InGame->SelectTabById(TEXT("Screen")));
}

TEST_F(FTalmerSettingsScreenTest, TheDescriptionFollowsTheRowInFocus)
{
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	UTextBlock* Title = Screen->DescriptionTitle;
	ASSERT_NE(Title, nullptr);
	EXPECT_EQ(Title->GetText().ToString(), TEXT("Window Mode"));
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->Rows[0]) << "the first row takes focus";
	EXPECT_EQ(Screen->DescriptionText->GetText().ToString(), Screen->Rows[0]->Setting->GetDescriptionText().ToString());

	Tap(EKeys::Down);
	EXPECT_EQ(Title->GetText().ToString(), TEXT("Resolution"));
	Tap(EKeys::Down);
	EXPECT_EQ(Title->GetText().ToString(), TEXT("Vertical Sync"));

	// A click on an action row describes it; so does focus reaching its button.
	TickFrames(5);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(FindRow(Screen, TEXT("Calibrate Brightness"))->LabelText));
	TickFrames(2);
	EXPECT_EQ(Title->GetText().ToString(), TEXT("Calibrate Brightness"));

	// The brightness row shows what the value does to the darkest tones.
	EXPECT_FALSE(IsShown(Screen->BrightnessPreview));
	FocusRow(FindRow(Screen, TEXT("Brightness")));
	EXPECT_EQ(Title->GetText().ToString(), TEXT("Brightness"));
	EXPECT_TRUE(IsShown(Screen->BrightnessPreview));
	FocusRow(FindRow(Screen, TEXT("Resolution Scale")));
	EXPECT_FALSE(IsShown(Screen->BrightnessPreview));

	// The restart note shows only for settings that need a restart.
	EXPECT_FALSE(IsShown(Screen->RestartText));
	Screen->SelectTabById(TEXT("Audio"));
	TickFrames(2);
	FocusRow(FindRow(Screen, TEXT("Audio Quality")));
	EXPECT_EQ(Title->GetText().ToString(), TEXT("Audio Quality"));
	EXPECT_TRUE(IsShown(Screen->RestartText));
	FocusRow(FindRow(Screen, TEXT("Music")));
	EXPECT_FALSE(IsShown(Screen->RestartText));
}

// A setting's picture shows at its own size, and takes the place of the brightness preview.
TEST_F(FTalmerSettingsScreenTest, APreviewPictureShowsAtItsSizeInPlaceOfTheBrightnessPreview)
{
	UTexture2D* Picture = UTexture2D::CreateTransient(64, 32);
	ASSERT_NE(Picture, nullptr);
	Picture->AddToRoot();
	UTalmerSettingsLayout* Layout = UseLayout();
	FTalmerSettingsCategory& Display = Layout->AddCategory(TEXT("Display"), TEXT("Cat.Display"));
	UTalmerSetting_Video* Pictured = AddRow<UTalmerSetting_Video>(Layout, Display);
	Pictured->Setting = ETalmerVideoSetting::Brightness;
	Pictured->DisplayName = FText::FromString(TEXT("Pictured"));
	Pictured->PreviewImage = TSoftObjectPtr<UTexture2D>(Picture);
	AddRow<UTalmerSetting_Video>(Layout, Display)->Setting = ETalmerVideoSetting::Brightness;

	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	ASSERT_EQ(Screen->Rows.Num(), 2);
	UWidget* Box = PartOf<UWidget>(Screen, TEXT("DescriptionImageBox"));
	ASSERT_NE(Box, nullptr);
	EXPECT_EQ(Screen->DescriptionTitle->GetText().ToString(), TEXT("Pictured"));
	EXPECT_TRUE(IsShown(Box));
	EXPECT_EQ(Screen->DescriptionImage->GetBrush().GetResourceObject(), Picture);
	EXPECT_EQ(Screen->DescriptionImage->GetBrush().ImageSize, FVector2D(64.f, 32.f));
	EXPECT_FALSE(IsShown(Screen->BrightnessPreview));

	FocusRow(Screen->Rows[1]);
	EXPECT_FALSE(IsShown(Box));
	EXPECT_EQ(Screen->DescriptionImage->GetBrush().GetResourceObject(), nullptr);
	EXPECT_TRUE(IsShown(Screen->BrightnessPreview));
	Picture->RemoveFromRoot();
}

TEST_F(FTalmerSettingsScreenTest, HintsListTabsNavigateResetApplyAndBackWithTheTabKeysOfTheDevice)
{
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	const UTalmerHintBar* Bar = PartOf<UTalmerHintBar>(Screen, TEXT("HintBar"));
	ASSERT_NE(Bar, nullptr);
	TArray<ETalmerMenuAction> Actions;
	TArray<FString> Labels;
	for (const FTalmerHint& Hint : Bar->GetHints())
	{
		Actions.Add(Hint.Action);
		Labels.Add(Hint.Label.ToString());
	}
	EXPECT_EQ(Actions, (TArray<ETalmerMenuAction>{ETalmerMenuAction::TabPrevious, ETalmerMenuAction::Navigate, ETalmerMenuAction::Secondary, ETalmerMenuAction::Primary,
												  ETalmerMenuAction::Back}));
	EXPECT_EQ(Labels, (TArray<FString>{Text(TEXT("Action.Tabs")), Text(TEXT("Hint.Navigate")), Text(TEXT("Action.Reset")), Text(TEXT("Action.Apply")),
									   Text(TEXT("Action.Back"))}));

	const UTalmerKeyIcon* Previous = PartOf<UTalmerKeyIcon>(Screen, TEXT("TabPreviousIcon"));
	const UTalmerKeyIcon* Next = PartOf<UTalmerKeyIcon>(Screen, TEXT("TabNextIcon"));
	ASSERT_NE(Previous, nullptr);
	ASSERT_NE(Next, nullptr);
	EXPECT_EQ(Previous->Key, EKeys::Q);
	EXPECT_EQ(Next->Key, EKeys::E);
	// A shoulder button switches the tab and the icons to the gamepad's keys.
	Tap(EKeys::Gamepad_RightShoulder);
	EXPECT_EQ(Screen->GetTabIndex(), 1);
	EXPECT_EQ(Previous->Key, EKeys::Gamepad_LeftShoulder);
	EXPECT_EQ(Next->Key, EKeys::Gamepad_RightShoulder);
}

// With the live preview a row that shows in the scene lets the scene through the backdrop; any
// other row, a project without the preview, or the preview's end brings the backdrop back.
TEST_F(FTalmerSettingsScreenTest, AScenePreviewingRowFadesTheBackdropOnlyWithTheLivePreview)
{
	struct FCase
	{
		const char* What;
		bool bLivePreview;
		const TCHAR* Row;
		float Expected;
	};
	const FCase Cases[] = {
		{"shadows previewed", true, TEXT("Shadows"), 1.f},
		{"auto-detect shows nothing in the scene", true, TEXT("Auto-Detect Quality"), 0.f},
		{"without the live preview", false, TEXT("Shadows"), 0.f},
	};
	Project()->bLiveGraphicsPreview = true;
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	Screen->SelectTabById(TEXT("Graphics"));
	TickFrames(2);
	UImage* Backdrop = PartOf<UImage>(Screen, TEXT("Backdrop"));
	UWidget* Glow = PartOf<UWidget>(Screen, TEXT("Glow"));
	UBackgroundBlur* Blur = PartOf<UBackgroundBlur>(Screen, TEXT("Blur"));
	ASSERT_NE(Backdrop, nullptr);
	ASSERT_NE(Glow, nullptr);
	ASSERT_NE(Blur, nullptr) << "the default style blurs";
	const float FullBlur = TalmerUI::GetStyleLook()->BackgroundBlur * 1.5f;
	EXPECT_GT(FullBlur, 0.f);
	for (const FCase& Case : Cases)
	{
		Project()->bLiveGraphicsPreview = Case.bLivePreview;
		FocusRow(FindRow(Screen, Case.Row));
		TickSeconds(1.0);
		EXPECT_FLOAT_EQ(Screen->GetPreviewAmount(), Case.Expected) << Case.What;
		EXPECT_NEAR(Backdrop->GetColorAndOpacity().A, 1.f - 0.7f * Case.Expected, 1e-4f) << Case.What;
		EXPECT_NEAR(Glow->GetRenderOpacity(), 1.f - Case.Expected, 1e-4f) << Case.What;
		EXPECT_NEAR(Blur->GetBlurStrength(), (1.f - Case.Expected) * FullBlur, 1e-4f) << Case.What;
		// Back to a row that previews nothing before the next case.
		FocusRow(FindRow(Screen, TEXT("Auto-Detect Quality")));
		TickSeconds(1.0);
		EXPECT_FLOAT_EQ(Screen->GetPreviewAmount(), 0.f) << Case.What;
	}
}

// Window mode and resolution changed together with a setting that needs a restart: one apply
// tells of the restart with a toast, then asks to keep the display, and lets it go back when the
// player does not answer.
TEST_F(FTalmerSettingsScreenTest, ApplyingARestartChangeWithADisplayChangeToastsThenRevertsTheDisplayOnTimeOut)
{
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	const FIntPoint StartResolution = UserSettings->GetScreenResolution();
	ASSERT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::WindowedFullscreen);

	FocusRow(FindRow(Screen, TEXT("Window Mode")));
	Tap(EKeys::Right);
	ASSERT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Windowed);
	FocusRow(FindRow(Screen, TEXT("Resolution")));
	Tap(EKeys::Left);
	const FIntPoint Chosen = UserSettings->GetScreenResolution();
	ASSERT_NE(Chosen, StartResolution);
	Screen->SelectTabById(TEXT("Audio"));
	TickFrames(2);
	FocusRow(FindRow(Screen, TEXT("Audio Quality")));
	Tap(EKeys::Left);
	ASSERT_TRUE(Settings->HasValue(TEXT("Audio.Quality")));

	Tap(EKeys::F, 20);
	EXPECT_EQ(CountHeard(ETalmerUISound::Applied), 1);
	EXPECT_TRUE(Settings->IsRestartRequired());
	ASSERT_EQ(Menu->GetToastCount(), 1);
	EXPECT_EQ(Menu->GetToasts()[0]->TitleText->GetText().ToString(), Text(TEXT("Dialog.RestartTitle")));
	EXPECT_EQ(CountHeard(ETalmerUISound::Notification), 0) << "the toast comes without its sound";
	UTalmerDialog* Keep = TopDialog();
	ASSERT_NE(Keep, nullptr);
	EXPECT_EQ(Keep->GetTitle().ToString(), Text(TEXT("Dialog.KeepTitle")));
	EXPECT_EQ(ButtonIds(Keep), (TArray<FName>{TEXT("Revert"), TEXT("Keep")}));
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::Windowed);
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), Chosen);

	TickSeconds(14.0);
	EXPECT_EQ(Menu->GetTopScreen(), Keep) << "still counting";
	TickSeconds(1.5);
	EXPECT_NE(Menu->GetTopScreen(), Keep);
	EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::WindowedFullscreen);
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::WindowedFullscreen);
	EXPECT_EQ(UserSettings->GetScreenResolution(), StartResolution);
	EXPECT_TRUE(Settings->HasValue(TEXT("Audio.Quality"))) << "only the display goes back";

	// Nothing new to restart for: applying again asks nothing.
	TickSeconds(6.0);
	Tap(EKeys::F, 20);
	EXPECT_EQ(Menu->GetTopScreen(), Screen);
	EXPECT_EQ(Menu->GetToastCount(), 0);
}

TEST_F(FTalmerSettingsScreenTest, ARestartChangeAloneAsksToRestartOnceAndRestartsOnlyWhenChosen)
{
	for (const FName Choice : {FName(TEXT("Later")), FName(TEXT("Restart"))})
	{
		UTalmerSettingsScreen* Screen = Open();
		ASSERT_NE(Screen, nullptr);
		Screen->SelectTabById(TEXT("Audio"));
		TickFrames(2);
		FocusRow(FindRow(Screen, TEXT("Audio Quality")));
		Tap(EKeys::Right);

		Tap(EKeys::F, 20);
		UTalmerDialog* Restart = TopDialog();
		ASSERT_NE(Restart, nullptr);
		EXPECT_EQ(Restart->GetTitle().ToString(), Text(TEXT("Dialog.RestartTitle")));
		EXPECT_EQ(ButtonIds(Restart), (TArray<FName>{TEXT("Later"), TEXT("Restart")}));
		EXPECT_EQ(Menu->GetToastCount(), 0);
		Answer(Restart, Choice);
		const bool bRestarting = Choice == TEXT("Restart");
		EXPECT_EQ(FPlatformProcess::GetRecordedProcesses().Num(), bRestarting ? 1 : 0) << Choice.ToString().ToUtf8();
		EXPECT_EQ(IsEngineExitRequested(), bRestarting);
		if (bRestarting)
		{
			break;
		}
		Tap(EKeys::F, 20);
		EXPECT_EQ(Menu->GetTopScreen(), Screen) << "applied already: nothing to ask again";
		Tap(EKeys::Escape, 40);
		ASSERT_FALSE(Menu->IsMenuOpen());
	}
}

namespace
{
	struct FLeaveCase
	{
		const char* What;
		FName Answer;
		bool bStaysOpen;
		float MasterAfter;
		bool bPendingAfter;
	};
}

TEST_F(FTalmerSettingsScreenTest, LeavingWithUnappliedChangesAsksToCancelDiscardOrApply)
{
	// Nothing changed: the screen closes at once.
	ASSERT_NE(Open(), nullptr);
	Tap(EKeys::Escape, 40);
	EXPECT_FALSE(Menu->IsMenuOpen());
	EXPECT_EQ(CountHeard(ETalmerUISound::Back), 1);

	const FLeaveCase Cases[] = {
		{"cancel stays", TEXT("Cancel"), true, 0.95f, true},
		{"discard goes back", TEXT("Discard"), false, 1.f, false},
		{"apply keeps", TEXT("Apply"), false, 0.95f, false},
	};
	for (const FLeaveCase& Case : Cases)
	{
		UTalmerSettingsScreen* Screen = Open();
		ASSERT_NE(Screen, nullptr) << Case.What;
		Screen->SelectTabById(TEXT("Audio"));
		TickFrames(2);
		FocusRow(FindRow(Screen, TEXT("Master Volume")));
		Tap(EKeys::Left);
		ASSERT_FLOAT_EQ(Settings->GetValue(AudioMaster, 1.f), 0.95f) << Case.What;

		Tap(EKeys::Escape, 20);
		UTalmerDialog* Unsaved = TopDialog();
		ASSERT_NE(Unsaved, nullptr) << Case.What;
		EXPECT_EQ(Unsaved->GetTitle().ToString(), Text(TEXT("Dialog.UnsavedTitle")));
		EXPECT_EQ(ButtonIds(Unsaved), (TArray<FName>{TEXT("Cancel"), TEXT("Discard"), TEXT("Apply")}));
		EXPECT_TRUE(Unsaved->GetButtons()[1].bDanger);
		EXPECT_TRUE(Unsaved->GetButtons()[2].bPrimary);
		Answer(Unsaved, Case.Answer);
		TickFrames(20);

		EXPECT_EQ(Menu->GetTopScreen() == Screen, Case.bStaysOpen) << Case.What;
		EXPECT_EQ(Menu->IsMenuOpen(), Case.bStaysOpen) << Case.What;
		EXPECT_FLOAT_EQ(Settings->GetValue(AudioMaster, 1.f), Case.MasterAfter) << Case.What;
		EXPECT_EQ(Settings->HasPendingChanges(), Case.bPendingAfter) << Case.What;
		if (Case.bStaysOpen)
		{
			Screen->GetSettings()->DiscardChanges();
			Tap(EKeys::Escape, 40);
			ASSERT_FALSE(Menu->IsMenuOpen()) << Case.What;
		}
	}
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(Settings->GetSlotName(), 0)) << "apply saved";
}

// Apply on the way out keeps a new display mode without a countdown, and a change that needs a
// restart still says so, on the screen the player returns to.
TEST_F(FTalmerSettingsScreenTest, LeavingWithApplyKeepsTheDisplayAndStillNoticesTheRestart)
{
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	FocusRow(FindRow(Screen, TEXT("Window Mode")));
	Tap(EKeys::Right);
	ASSERT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Windowed);
	Screen->SelectTabById(TEXT("Audio"));
	TickFrames(2);
	FocusRow(FindRow(Screen, TEXT("Audio Quality")));
	Tap(EKeys::Right);

	Tap(EKeys::Escape, 20);
	Answer(TopDialog(), TEXT("Apply"));
	EXPECT_FALSE(Menu->GetScreens().Contains(Screen)) << "left";
	EXPECT_TRUE(Settings->IsRestartRequired());
	UTalmerDialog* Restart = TopDialog();
	ASSERT_NE(Restart, nullptr) << "the restart is offered after leaving";
	EXPECT_EQ(Restart->GetTitle().ToString(), Text(TEXT("Dialog.RestartTitle")));
	EXPECT_EQ(Menu->GetToastCount(), 0);
	Answer(Restart, TEXT("Later"));
	EXPECT_FALSE(Menu->IsMenuOpen());

	TickSeconds(20.0);
	EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Windowed) << "kept without asking";
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::Windowed);
	EXPECT_FALSE(Settings->HasPendingChanges());
	EXPECT_TRUE(FPlatformProcess::GetRecordedProcesses().IsEmpty());
}

TEST_F(FTalmerSettingsScreenTest, ResetTabAsksThenResetsOnlyTheTabAndResetAllResetsEveryTab)
{
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	Settings->SetValue(GameDifficulty, 2.f);
	Settings->SetString(ProfileName, TEXT("Ada"));
	Screen->SelectTabById(TEXT("Audio"));
	TickFrames(2);
	FocusRow(FindRow(Screen, TEXT("Master Volume")));
	Tap(EKeys::Left);
	ASSERT_FLOAT_EQ(Settings->GetValue(AudioMaster, 1.f), 0.95f);

	for (const FName Choice : {FName(TEXT("Cancel")), FName(TEXT("Confirm"))})
	{
		Tap(EKeys::R, 20);
		UTalmerDialog* Reset = TopDialog();
		ASSERT_NE(Reset, nullptr);
		EXPECT_EQ(Reset->GetTitle().ToString(), Text(TEXT("Dialog.ResetTitle")));
		EXPECT_EQ(Reset->GetShownMessage().ToString(), TalmerText::Format(TEXT("Dialog.ResetBody"), FText::FromString(TEXT("Audio"))).ToString());
		EXPECT_EQ(Reset->GetButtons()[1].Label.ToString(), Text(TEXT("Action.Reset")));
		EXPECT_FALSE(Reset->GetButtons()[1].bDanger);
		Answer(Reset, Choice);
		EXPECT_EQ(Menu->GetTopScreen(), Screen);
	}
	EXPECT_FLOAT_EQ(Settings->GetValue(AudioMaster, 1.f), 1.f);
	EXPECT_FLOAT_EQ(Settings->GetValue(GameDifficulty, 1.f), 2.f) << "another tab keeps its change";
	EXPECT_EQ(FindRow(Screen, TEXT("Master Volume"))->SliderText->GetText().ToString(), TEXT("100%")) << "the rows show it";

	// The reset-all row of the Game tab asks first, in the danger look.
	Screen->SelectTabById(TEXT("Game"));
	TickFrames(5);
	UTalmerSettingRow* ResetAll = FindRow(Screen, TEXT("Reset All Settings"));
	ASSERT_NE(ResetAll, nullptr);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(ResetAll->ActionButton));
	TickFrames(20);
	UTalmerDialog* Everything = TopDialog();
	ASSERT_NE(Everything, nullptr);
	EXPECT_EQ(Everything->GetTitle().ToString(), Text(TEXT("Dialog.ResetAllTitle")));
	EXPECT_TRUE(Everything->GetButtons()[1].bDanger);
	EXPECT_FLOAT_EQ(Settings->GetValue(GameDifficulty, 1.f), 2.f) << "nothing before the answer";
	Answer(Everything, TEXT("Confirm"));
	EXPECT_FLOAT_EQ(Settings->GetValue(GameDifficulty, 1.f), 1.f);
	EXPECT_EQ(Settings->GetString(ProfileName, FString()), TEXT("Ada")) << "the profile stays";
	EXPECT_TRUE(FPlatformProcess::GetRecordedProcesses().IsEmpty()) << "no action row ran";
}

// An instant tab applies each change by itself, silently, once the screen is on top again.
TEST_F(FTalmerSettingsScreenTest, AnInstantTabAppliesEachChangeSilentlyOnceTheScreenIsOnTop)
{
	UTalmerSettingsLayout* Layout = UseLayout();
	FTalmerSettingsCategory& Instant = Layout->AddCategory(TEXT("Instant"), TEXT("Cat.Audio"));
	Instant.bApplyInstantly = true;
	AddRow<UTalmerSetting_Audio>(Layout, Instant)->Channel = ETalmerAudioChannel::Master;
	AddRow<UTalmerSetting_Extra>(Layout, Instant)->Setting = ETalmerExtraSetting::HighContrast;
	FTalmerSettingsCategory& Applied = Layout->AddCategory(TEXT("Applied"), TEXT("Cat.Game"));
	AddRow<UTalmerSetting_Audio>(Layout, Applied)->Channel = ETalmerAudioChannel::Music;

	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_TRUE(Screen->IsInstantTab());
	const UTalmerHintBar* Bar = PartOf<UTalmerHintBar>(Screen, TEXT("HintBar"));
	EXPECT_FALSE(Bar->GetHints().ContainsByPredicate([](const FTalmerHint& Hint)
													 { return Hint.Action == ETalmerMenuAction::Primary; }))
		<< "nothing to apply by hand";

	FocusRow(Screen->Rows[0]);
	Tap(EKeys::Left);
	EXPECT_FLOAT_EQ(Settings->GetValue(AudioMaster, 1.f), 0.95f);
	EXPECT_FALSE(Settings->HasPendingChanges()) << "applied";
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(Settings->GetSlotName(), 0)) << "and saved";
	EXPECT_EQ(CountHeard(ETalmerUISound::Applied), 0);

	// A change made while something covers the screen waits for the screen to be on top.
	UTalmerScreen* Cover = Menu->ShowDialog(FText::FromString(TEXT("Cover")), FText::GetEmpty(), {}, nullptr, 0.f, NAME_None);
	ASSERT_NE(Cover, nullptr);
	Settings->SetValue(AudioMaster, 0.5f);
	TickFrames(5);
	EXPECT_TRUE(Settings->HasPendingChanges());
	Cover->CloseScreen();
	TickFrames(5);
	EXPECT_FALSE(Settings->HasPendingChanges());

	// A change of the look re-creates the screen before it could apply; the new one applies it.
	FocusRow(Screen->Rows[1]);
	Tap(EKeys::Right, 5);
	UTalmerSettingsScreen* Rebuilt = Cast<UTalmerSettingsScreen>(Menu->GetTopScreen());
	ASSERT_NE(Rebuilt, Screen);
	ASSERT_TRUE(Settings->IsHighContrast());
	EXPECT_FALSE(Settings->HasPendingChanges());
	Screen = Rebuilt;
	Bar = PartOf<UTalmerHintBar>(Screen, TEXT("HintBar"));

	// The other tab keeps its changes for the apply.
	Tap(EKeys::E);
	EXPECT_FALSE(Screen->IsInstantTab());
	EXPECT_TRUE(Bar->GetHints().ContainsByPredicate([](const FTalmerHint& Hint)
													{ return Hint.Action == ETalmerMenuAction::Primary; }));
	FocusRow(Screen->Rows[0]);
	Tap(EKeys::Left);
	TickFrames(5);
	EXPECT_TRUE(Settings->HasPendingChanges());
}

// A change the player makes shows on every row of the tab once: the row that made it and the
// settings' own change notice must not each refresh them.
TEST_F(FTalmerSettingsScreenTest, OneChangeRefreshesTheRowsOnce)
{
	UTalmerSettingsLayout* Layout = UseLayout();
	FTalmerSettingsCategory& Sound = Layout->AddCategory(TEXT("Sound"), TEXT("Cat.Audio"));
	AddRow<UTalmerSetting_Audio>(Layout, Sound)->Channel = ETalmerAudioChannel::Master;
	// An action row counts the refreshes of the tab by the labels its refreshes ask for.
	AddRow<UTalmerProbeSetting>(Layout, Sound)->Kind = ETalmerSettingType::Action;

	const TArray<TPair<const TCHAR*, TFunction<void(UTalmerSettingsScreen*)>>> Changes = {
		{TEXT("a step of a value"), [this](UTalmerSettingsScreen* Screen)
		 {
			 FocusRow(Screen->Rows[0]);
			 Tap(EKeys::Left);
		 }},
		{TEXT("a reset of the tab"), [this](UTalmerSettingsScreen* Screen)
		 {
			 Tap(EKeys::R, 20);
			 Answer(TopDialog(), TEXT("Confirm"));
		 }},
	};
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	ASSERT_EQ(Screen->Rows.Num(), 2);
	const UTalmerProbeSetting* Witness = Cast<UTalmerProbeSetting>(Screen->Rows[1]->Setting);
	ASSERT_NE(Witness, nullptr);
	for (const TPair<const TCHAR*, TFunction<void(UTalmerSettingsScreen*)>>& Change : Changes)
	{
		const int32 Before = Witness->ActionLabelReads;
		const float MasterBefore = Settings->GetValue(AudioMaster, 1.f);
		Change.Value(Screen);
		TickFrames(10);
		EXPECT_NE(Settings->GetValue(AudioMaster, 1.f), MasterBefore) << FString(Change.Key).ToUtf8() << " changed nothing";
		EXPECT_EQ(Witness->ActionLabelReads - Before, 1) << FString(Change.Key).ToUtf8();
	}
}

// A held arrow steps an instant tab's value many times. Every step is applied at once, but the
// files are written for the first step of a run and then once for the rest: after they rest, or
// at once when the tab or the screen is left.
TEST_F(FTalmerSettingsScreenTest, AnInstantTabWritesItsFilesOnceForTheRestOfARunOfSteps)
{
	UTalmerSettingsLayout* Layout = UseLayout();
	FTalmerSettingsCategory& Instant = Layout->AddCategory(TEXT("Instant"), TEXT("Cat.Audio"));
	Instant.bApplyInstantly = true;
	AddRow<UTalmerSetting_Audio>(Layout, Instant)->Channel = ETalmerAudioChannel::Master;
	AddRow<UTalmerSetting_Audio>(Layout, Layout->AddCategory(TEXT("Applied"), TEXT("Cat.Game")))->Channel = ETalmerAudioChannel::Music;

	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	FocusRow(Screen->Rows[0]);
	// Steps the value Count times and answers how many files that wrote.
	auto Steps = [this](int32 Count)
	{
		const int64 Before = IFileManager::GetWritesStarted();
		for (int32 Step = 0; Step < Count; ++Step)
		{
			Tap(EKeys::Left);
			EXPECT_FALSE(Settings->HasPendingChanges()) << "every step is applied";
		}
		return IFileManager::GetWritesStarted() - Before;
	};
	auto WritesOf = [](TFunction<void()> Action)
	{
		const int64 Before = IFileManager::GetWritesStarted();
		Action();
		return IFileManager::GetWritesStarted() - Before;
	};
	auto Rest = [this]()
	{
		TickSeconds(2.0);
	};

	const int64 FirstStep = Steps(1);
	EXPECT_GT(FirstStep, 0) << "the first step of a run is saved at once";
	EXPECT_EQ(Steps(4), 0) << "the steps that follow it closely wait";
	EXPECT_FLOAT_EQ(Settings->GetValue(AudioMaster, 1.f), 0.75f);
	const int64 Rested = WritesOf(Rest);
	EXPECT_GT(Rested, 0) << "they are saved once they rest";
	EXPECT_LE(Rested, FirstStep);
	const UTalmerUserSettingsSave* Saved = Cast<UTalmerUserSettingsSave>(UGameplayStatics::LoadGameFromSlot(Settings->GetSlotName(), 0));
	ASSERT_NE(Saved, nullptr);
	const float* SavedMaster = Saved->Values.Find(AudioMaster);
	ASSERT_NE(SavedMaster, nullptr);
	EXPECT_FLOAT_EQ(*SavedMaster, 0.75f) << "as the last step left them";
	EXPECT_EQ(WritesOf(Rest), 0) << "and only once";

	// Leaving the tab, or the screen, saves what waits at once.
	EXPECT_GT(Steps(1), 0);
	EXPECT_EQ(Steps(1), 0);
	EXPECT_GT(WritesOf([this]()
					   { Tap(EKeys::E); }),
			  0);
	EXPECT_FALSE(Screen->IsInstantTab());
	EXPECT_EQ(WritesOf(Rest), 0);

	Tap(EKeys::Q);
	FocusRow(Screen->Rows[0]);
	EXPECT_GT(Steps(1), 0);
	EXPECT_EQ(Steps(1), 0);
	EXPECT_GT(WritesOf([this]()
					   { Tap(EKeys::Escape, 30); }),
			  0);
	EXPECT_NE(Menu->GetTopScreen(), Screen);
}

// A look change re-creates the screen in the middle of an edit: the new one shows the same tab,
// keeps the edit's snapshot and still knows what an apply would need a restart for.
TEST_F(FTalmerSettingsScreenTest, ALookChangeKeepsTheTabTheEditAndTheRestartCheck)
{
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	Screen->SelectTabById(TEXT("Audio"));
	TickFrames(2);
	FocusRow(FindRow(Screen, TEXT("Audio Quality")));
	Tap(EKeys::Right);
	Screen->SelectTabById(TEXT("Accessibility"));
	TickFrames(2);
	FocusRow(FindRow(Screen, TEXT("High Contrast")));
	Tap(EKeys::Right, 5);

	UTalmerSettingsScreen* Rebuilt = Cast<UTalmerSettingsScreen>(Menu->GetTopScreen());
	ASSERT_NE(Rebuilt, nullptr);
	ASSERT_NE(Rebuilt, Screen) << "re-created for the new look";
	EXPECT_EQ(Rebuilt->GetTabIndex(), 4);
	EXPECT_TRUE(Settings->HasPendingChanges()) << "the edit goes on";

	Tap(EKeys::F, 20);
	UTalmerDialog* Restart = TopDialog();
	ASSERT_NE(Restart, nullptr) << "the quality changed before the look did still needs a restart";
	EXPECT_EQ(Restart->GetTitle().ToString(), Text(TEXT("Dialog.RestartTitle")));
	Answer(Restart, TEXT("Later"));

	// Left and opened again: a new edit, whatever changed meanwhile.
	Tap(EKeys::Escape, 40);
	ASSERT_FALSE(Menu->IsMenuOpen());
	Settings->SetValue(AudioMusic, 0.2f);
	Project()->bPoolScreens = true;
	ASSERT_NE(Open(), nullptr);
	EXPECT_FALSE(Settings->HasPendingChanges());
}

// A pooled screen shown again after a look change starts a new edit, not the old one.
TEST_F(FTalmerSettingsScreenTest, APooledScreenShownAgainAfterALookChangeStartsANewEdit)
{
	Project()->bPoolScreens = true;
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	Screen->SelectTabById(TEXT("Accessibility"));
	TickFrames(2);
	FocusRow(FindRow(Screen, TEXT("High Contrast")));
	Tap(EKeys::Right, 5);
	UTalmerSettingsScreen* Rebuilt = Cast<UTalmerSettingsScreen>(Menu->GetTopScreen());
	ASSERT_NE(Rebuilt, Screen);
	Tap(EKeys::Escape, 20);
	Answer(TopDialog(), TEXT("Apply"));
	TickFrames(40);
	ASSERT_TRUE(Menu->GetPooledScreens().Contains(Rebuilt));

	// Changed elsewhere while the screen was closed: that is no edit of the next showing.
	Settings->SetValue(AudioMusic, 0.2f);
	UTalmerSettingsScreen* Again = Cast<UTalmerSettingsScreen>(Menu->OpenSettings());
	ASSERT_EQ(Again, Rebuilt);
	TickFrames(30);
	EXPECT_EQ(Again->GetTabIndex(), 0);
	EXPECT_FALSE(Settings->HasPendingChanges());
	Tap(EKeys::Escape, 40);
	EXPECT_FALSE(Menu->IsMenuOpen()) << "nothing to ask about";
	EXPECT_FLOAT_EQ(Settings->GetValue(AudioMusic, 0.8f), 0.2f);
}

// Shown again from the pool, the screen keeps its tab buttons, and the rows of its first tab when
// they are the rows it last showed; either way they show what the settings hold now, the first
// row takes focus and the keys change the values as on a new screen.
TEST_F(FTalmerSettingsScreenTest, APooledScreenKeepsItsWidgetsAndShowsTheValuesOfNow)
{
	UTalmerSettingsLayout* Layout = UseLayout();
	FTalmerSettingsCategory& Sound = Layout->AddCategory(TEXT("Sound"), TEXT("Cat.Audio"));
	AddRow<UTalmerSetting_Audio>(Layout, Sound)->Channel = ETalmerAudioChannel::Master;
	AddRow<UTalmerSetting_Audio>(Layout, Sound)->Channel = ETalmerAudioChannel::Music;
	FTalmerSettingsCategory& More = Layout->AddCategory(TEXT("More"), TEXT("Cat.Game"));
	for (const ETalmerAudioChannel Channel : {ETalmerAudioChannel::Effects, ETalmerAudioChannel::Dialogue, ETalmerAudioChannel::Interface})
	{
		AddRow<UTalmerSetting_Audio>(Layout, More)->Channel = Channel;
	}
	Project()->bPoolScreens = true;
	auto ShownMusic = [](const UTalmerSettingsScreen* Screen)
	{
		const UTalmerSettingRow* Row = Screen->Rows.IsValidIndex(1) ? Screen->Rows[1] : nullptr;
		return Row && Row->SliderText ? Row->SliderText->GetText().ToString() : FString(TEXT("<none>"));
	};

	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	const TArray<UTalmerButton*> TabButtons = Screen->Tabs;
	const TArray<FString> SoundLabels = RowLabels(Screen);
	ASSERT_EQ(SoundLabels.Num(), 2);
	// Left on the other tab: the first tab's rows are made anew on the next showing.
	ASSERT_TRUE(Screen->SelectTabById(TEXT("More")));
	TickFrames(2);
	const TArray<UTalmerSettingRow*> MoreRows = Screen->Rows;
	Tap(EKeys::Escape, 40);
	ASSERT_TRUE(Menu->GetPooledScreens().Contains(Screen));

	ASSERT_EQ(Open(), Screen);
	EXPECT_EQ(Screen->Tabs, TabButtons);
	EXPECT_EQ(RowLabels(Screen), SoundLabels);
	for (const UTalmerSettingRow* Row : Screen->Rows)
	{
		EXPECT_FALSE(MoreRows.Contains(Row));
	}
	const TArray<UTalmerSettingRow*> SoundRows = Screen->Rows;
	Tap(EKeys::Escape, 40);
	ASSERT_TRUE(Menu->GetPooledScreens().Contains(Screen));

	// Changed elsewhere while the screen was closed.
	Settings->SetValue(AudioMusic, 0.2f);
	ASSERT_EQ(Open(), Screen);
	EXPECT_EQ(Screen->Tabs, TabButtons);
	ASSERT_EQ(Screen->Rows, SoundRows) << "the rows it last showed, set up again";
	EXPECT_EQ(RowLabels(Screen), SoundLabels);
	for (const UTalmerSettingRow* Row : Screen->Rows)
	{
		EXPECT_TRUE(Screen->SettingObjects.Contains(Row->Setting.Get())) << "a setting of this showing";
	}
	EXPECT_EQ(ShownMusic(Screen), Screen->Rows[1]->Setting->FormatNumber(0.2f).ToString());
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->Rows[0]) << "the first row takes focus";
	Tap(EKeys::Down);
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->Rows[1]);
	Tap(EKeys::Right);
	EXPECT_GT(Settings->GetValue(AudioMusic, 0.f), 0.2f);
	EXPECT_EQ(ShownMusic(Screen), Screen->Rows[1]->Setting->FormatNumber(Settings->GetValue(AudioMusic, 0.f)).ToString());
	Tap(EKeys::Q);
	EXPECT_EQ(Screen->GetTabIndex(), 1) << "the kept tab buttons still switch tabs";
	EXPECT_EQ(RowLabels(Screen).Num(), 3);
}

// A screen shown again from the pool keeps the setting objects and rows it made while what they
// were made from stays the same; a change of the layout or of the texts while it was away makes
// them anew, showing the change.
TEST_F(FTalmerSettingsScreenTest, APooledScreenBuildsItsTabsAgainOnlyWhenWhatTheyAreMadeFromChanged)
{
	UTalmerSettingsLayout* Layout = UseLayout();
	FTalmerSettingsCategory& Sound = Layout->AddCategory(TEXT("Sound"), TEXT("Cat.Audio"));
	AddRow<UTalmerSetting_Audio>(Layout, Sound)->Channel = ETalmerAudioChannel::Master;
	AddRow<UTalmerSetting_Audio>(Layout, Sound)->Channel = ETalmerAudioChannel::Music;
	Project()->bPoolScreens = true;
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);

	struct FCase
	{
		const char* Name;
		TFunction<void()> Change;
		bool bMadeAnew;
		// Rows of the same kinds are set up again for new setting objects.
		bool bRowsKept;
		int32 Rows;
	};
	const FCase Cases[] = {
		{"nothing changed", [] {}, false, true, 2},
		{"a row added to the layout", [&]
		 { AddRow<UTalmerSetting_Audio>(Layout, Layout->Categories[0])->Channel = ETalmerAudioChannel::Effects; },
		 true, false, 3},
		{"nothing changed after that", [] {}, false, true, 3},
		{"new translations", []
		 { FTextLocalizationManager::Get().DirtyTextRevision(); },
		 true, true, 3},
	};
	for (const FCase& Case : Cases)
	{
		const TArray<UTalmerSetting*> Objects = Screen->SettingObjects;
		const TArray<UTalmerSettingRow*> Rows = Screen->Rows;
		Tap(EKeys::Escape, 40);
		ASSERT_TRUE(Menu->GetPooledScreens().Contains(Screen)) << Case.Name;
		Case.Change();
		ASSERT_EQ(Open(), Screen) << Case.Name;
		EXPECT_EQ(Screen->Rows.Num(), Case.Rows) << Case.Name;
		EXPECT_EQ(Screen->SettingObjects != Objects, Case.bMadeAnew) << Case.Name;
		EXPECT_EQ(Screen->Rows == Rows, Case.bRowsKept) << Case.Name;
		for (const UTalmerSettingRow* Row : Screen->Rows)
		{
			EXPECT_TRUE(Screen->SettingObjects.Contains(Row->Setting.Get())) << Case.Name;
		}
		EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->Rows[0]) << Case.Name;
	}
}

// Shown again from the pool with nothing changed, the screen makes no object: its tree, its tabs,
// its rows, its hint bar and its setting objects all serve again.
TEST_F(FTalmerSettingsScreenTest, APooledScreenShownAgainWithNothingChangedMakesNoObject)
{
	Project()->bPoolScreens = true;
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	Tap(EKeys::Escape, 40);
	ASSERT_TRUE(Menu->GetPooledScreens().Contains(Screen));
	CollectGarbage();
	TSet<const UObject*> Before;
	for (TObjectIterator<UObject> It; It; ++It)
	{
		Before.Add(*It);
	}
	ASSERT_EQ(TalmerMenu::OpenSettings(Menu), Screen);
	TArray<FString> Made;
	for (TObjectIterator<UObject> It; It; ++It)
	{
		if (!Before.Contains(*It))
		{
			Made.Add(It->GetClass()->GetName() + TEXT(" ") + It->GetName());
		}
	}
	EXPECT_EQ(Made, TArray<FString>());
}

// Made ahead of its push (the player resting on the entry that opens it), the screen is the one
// the push shows, pooled or not: the push builds no widget, begins the edit then and shows the
// values of then, not those of the moment it was made.
TEST_F(FTalmerSettingsScreenTest, AScreenMadeAheadIsTheOneThePushShowsWithTheValuesOfThePush)
{
	UTalmerSettingsLayout* Layout = UseLayout();
	FTalmerSettingsCategory& Sound = Layout->AddCategory(TEXT("Sound"), TEXT("Cat.Audio"));
	AddRow<UTalmerSetting_Audio>(Layout, Sound)->Channel = ETalmerAudioChannel::Master;
	AddRow<UTalmerSetting_Audio>(Layout, Sound)->Channel = ETalmerAudioChannel::Music;
	for (const bool bPools : {false, true})
	{
		SCOPED_TRACE(bPools ? "with pools" : "without pools");
		Project()->bPoolScreens = bPools;
		Settings->SetValue(AudioMusic, 0.6f);
		Menu->PrepareSettings();
		Menu->PrepareSettings();
		TArray<UTalmerSettingsScreen*> Made;
		for (TObjectIterator<UTalmerSettingsScreen> It; It; ++It)
		{
			Made.Add(IsValid(*It) ? *It : nullptr);
		}
		Made.Remove(nullptr);
		ASSERT_EQ(Made.Num(), 1) << "made once, however often it is asked for";
		EXPECT_TRUE(Menu->GetScreens().IsEmpty()) << "nothing is shown yet";
		Settings->SetValue(AudioMusic, 0.2f);

		CollectGarbage();
		TSet<const UObject*> Before;
		for (TObjectIterator<UObject> It; It; ++It)
		{
			Before.Add(*It);
		}
		ASSERT_EQ(TalmerMenu::OpenSettings(Menu), Made[0]);
		TArray<FString> MadeByPush;
		for (TObjectIterator<UObject> It; It; ++It)
		{
			// The edit's snapshot of the changed record is the push's own.
			if (!Before.Contains(*It) && (It->IsA<UWidget>() || It->IsA<UTalmerSetting>()))
			{
				MadeByPush.Add(It->GetClass()->GetName() + TEXT(" ") + It->GetName());
			}
		}
		EXPECT_EQ(MadeByPush, TArray<FString>()) << "no widget or setting object is made by the push";
		TickFrames(30);
		UTalmerSettingsScreen* Screen = Made[0];
		ASSERT_EQ(Screen->Rows.Num(), 2);
		EXPECT_EQ(Screen->Rows[1]->SliderText->GetText().ToString(), Screen->Rows[1]->Setting->FormatNumber(0.2f).ToString());
		EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->Rows[0]);
		EXPECT_FALSE(Settings->HasPendingChanges()) << "the edit began with the push, after the change";
		Tap(EKeys::Down);
		Tap(EKeys::Right);
		EXPECT_TRUE(Settings->HasPendingChanges());
		Settings->DiscardChanges();
		Tap(EKeys::Escape, 40);
		ASSERT_TRUE(Menu->GetScreens().IsEmpty());
		CollectGarbage();
	}
}

// The settings open over the game and nothing changes: a frame then costs no heap allocation,
// whatever the screen, its rows, the hint bar or the game under it do every frame.
TEST_F(FTalmerSettingsScreenTest, ASteadyFrameWithTheSettingsOpenAllocatesNothing)
{
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	for (const TCHAR* Tab : {TEXT("Display"), TEXT("Controls")})
	{
		ASSERT_TRUE(Screen->SelectTabById(Tab));
		TickSeconds(2.0);
		const FAllocationCounter::FScope Allocations;
		TickFrames(30);
		EXPECT_EQ(Allocations.GetAllocations(), 0) << TCHAR_TO_UTF8(Tab);
	}
}

// Each built-in tab as the player sees it on a 1920 x 1080 screen, against the pictures checked in
// with the tests. Regenerate with TALMER_UPDATE_REFERENCES=1 (see the README).
TEST_F(FTalmerSettingsScreenTest, EachBuiltInTabLooksAsItsReference)
{
	UTalmerSettingsScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	const TCHAR* Tabs[] = {TEXT("Display"), TEXT("Graphics"), TEXT("Audio"), TEXT("Controls"), TEXT("Accessibility"), TEXT("Game")};
	for (const TCHAR* Tab : Tabs)
	{
		ASSERT_TRUE(Screen->SelectTabById(Tab));
		// Focus, highlights and the scroll settle.
		TickSeconds(1.0);
		FSlateFrameBuffer Frame;
		ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
		EXPECT_EQ(Frame.GetWidth(), 1920);
		EXPECT_EQ(Frame.GetHeight(), 1080);
		FString Message;
		const FString Reference = FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/SettingsTab") + Tab + TEXT(".png");
		EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, Reference, 8, 0.005, Message)) << TCHAR_TO_UTF8(Tab) << ": " << TCHAR_TO_UTF8(*Message);
	}
}

// However the screen comes up on a tab (opened again from the pool, a tab chosen in the same frame
// as the opening, a tab chosen after the list had been scrolled), the list shows the row in
// focus: it starts at the top with the first row focused and whole in view.
TEST_F(FTalmerSettingsScreenTest, TheListShowsTheFocusedRowOnEveryWayToATab)
{
	auto ExpectFocusedRowInView = [this](UTalmerSettingsScreen* Screen, const TCHAR* What)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(What));
		ASSERT_NE(Screen, nullptr);
		ASSERT_NE(Screen->RowList, nullptr);
		TickSeconds(1.0);
		const UWidget* Focused = FUITestHelpers::GetFocusedWidget();
		ASSERT_TRUE(Screen->Rows.Num() > 0);
		EXPECT_EQ(Focused, Screen->Rows[0]->GetFocusWidget()) << "the tab's first row takes focus";
		EXPECT_FLOAT_EQ(Screen->RowList->GetScrollOffset(), 0.f);
		ASSERT_NE(Focused, nullptr);
		const FGeometry& List = Screen->RowList->GetCachedGeometry();
		const FGeometry& Row = Focused->GetCachedGeometry();
		EXPECT_GE(Row.GetAbsolutePosition().Y, List.GetAbsolutePosition().Y - 0.5f) << "the focused row's top is in view";
		EXPECT_LE(Row.GetAbsolutePosition().Y + Row.GetAbsoluteSize().Y, List.GetAbsolutePosition().Y + List.GetAbsoluteSize().Y + 0.5f);
	};

	UTalmerSettingsScreen* Screen = Open();
	ExpectFocusedRowInView(Screen, TEXT("opened on its first tab"));
	Menu->PopScreen(Screen);
	TickSeconds(0.5);

	Screen = Cast<UTalmerSettingsScreen>(TalmerMenu::OpenSettings(Menu));
	ASSERT_NE(Screen, nullptr);
	Screen->SelectTabById(TEXT("Controls"));
	ExpectFocusedRowInView(Screen, TEXT("opened again and sent to a tab at once"));

	// Down the list until it scrolls, then another tab and back.
	for (int32 Step = 0; Step < 14; ++Step)
	{
		Tap(EKeys::Down, 4);
	}
	TickSeconds(1.0);
	EXPECT_GT(Screen->RowList->GetScrollOffset(), 0.f) << "the walk down scrolled the list";
	Screen->SelectTabById(TEXT("Accessibility"));
	ExpectFocusedRowInView(Screen, TEXT("another tab after a scroll"));
	Screen->SelectTabById(TEXT("Controls"));
	ExpectFocusedRowInView(Screen, TEXT("back to the scrolled tab"));
}
