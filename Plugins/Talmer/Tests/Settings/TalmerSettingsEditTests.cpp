// The edit cycle of the settings: snapshot, pending changes, apply, discard, keep or revert a
// display change, reset, auto-detect and restart.
#include "AudioDevice.h"
#include "CoreGlobals.h"
#include "Engine/DisplayModel.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Frontend/TalmerDialog.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "GameTestEngine.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Internationalization/Internationalization.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/TalmerMenu.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Scalability.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "Sound/SoundClass.h"
#include "TalmerProjectSettings.h"
#include "TalmerSettingsEditTestListener.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
	using namespace TalmerSettingIds;

	// Unlike SetupDone and WarningSeen, this id does not survive ResetAllSettings.
	const FName IntroSeen(TEXT("Talmer.IntroSeen"));
	// The size the simulated desktop starts with; SetUp asserts it, since the revert checks
	// compare against it.
	const FIntPoint Desktop(1920, 1080);
	const FIntPoint Smaller(1280, 720);

	// Source keeps its default, which matches the Inspect action mapping in the project input
	// below.
	FTalmerBindingId MakeAction(const TCHAR* Name)
	{
		FTalmerBindingId Binding;
		Binding.Name = Name;
		return Binding;
	}

	// Returns false when no culture is stored at all, which is how the tests tell a forgotten
	// culture from a saved one. It reads the config cache under the user settings file.
	bool ReadSavedCulture(FString& OutCulture)
	{
		return GConfig->GetString(TEXT("Internationalization"), TEXT("Culture"), OutCulture, GGameUserSettingsIni);
	}

	// A game on a 1920 x 1080 desktop in windowed fullscreen, with a music class and project input
	// that maps Inspect to K.
	class FTalmerSettingsEditTest : public FTalmerGameTestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& Options) override
		{
			// The quotes keep "-Greeting=two words" together as one argument; the restart test
			// expects three arguments, with the quotes removed.
			Options.CommandLine = TEXT("-TalmerSkipIntro Map=Arena \"-Greeting=two words\"");
			// The path must name the asset added under ProjectFiles below, or the volume tests
			// have no class to measure.
			Options.ProjectIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\nMusicSoundClass=/Game/Audio/SC_Music.SC_Music\n"));
			// Inspect on plain K is the default, so K with Ctrl or Shift counts as an override.
			Options.ProjectIni.Add(TEXT("Input"), TEXT("[/Script/Engine.InputSettings]\n+ActionMappings=(ActionName=\"Inspect\",Key=K)\n"));
			Options.ProjectFiles.Add(TEXT("Content/Audio/SC_Music.uasset"), TEXT("[Asset]\nClass=/Script/Engine.SoundClass\n"));
		}

		void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

		void SetUp() override
		{
			FTalmerGameTestBase::SetUp();
			// An assertion in the base SetUp does not end this function, and the lines below need
			// a running game.
			if (HasFatalFailure())
			{
				return;
			}
			Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
			ASSERT_NE(Settings, nullptr);
			UserSettings = GEngine->GetGameUserSettings();
			ASSERT_NE(UserSettings, nullptr);
			// The tests take this display state as their starting point, so a different start
			// fails here and not in some later comparison.
			ASSERT_EQ(FDisplayModel::Get().GetCurrentResolution(), Desktop);
			ASSERT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::WindowedFullscreen);
			Listener = NewObject<UTalmerSettingsEditTestListener>();
			// Only this fixture's raw pointer and weak delegate bindings refer to the listener, so
			// it is rooted to survive the collections some tests run.
			Listener->AddToRoot();
			Settings->OnSettingChanged.AddDynamic(Listener, &UTalmerSettingsEditTestListener::HandleSettingChanged);
			Settings->OnSettingsApplied.AddDynamic(Listener, &UTalmerSettingsEditTestListener::HandleSettingsApplied);
		}

		void TearDown() override
		{
			// SetUp may have returned before the listener was made.
			if (Listener)
			{
				Listener->RemoveFromRoot();
			}
			FTalmerGameTestBase::TearDown();
		}

		// What the player picks on the video rows: a smaller window.
		void ChooseSmallerWindow()
		{
			// Both calls only change the chosen values. The display follows when they are applied,
			// through ApplyChanges or ApplyResolutionSettings.
			UserSettings->SetScreenResolution(Smaller);
			UserSettings->SetFullscreenMode(EWindowMode::Windowed);
		}

		// Tells whether a settings save was written; several tests use it to show that an action
		// saves nothing.
		bool SlotExists() const { return UGameplayStatics::DoesSaveGameExist(TEXT("TalmerSettings"), 0); }

		// Counts the changes announced under no particular id, which is how discard, revert, reset
		// and auto-detect tell listeners to read everything again.
		int32 CountHeardNone() const
		{
			int32 Count = 0;
			for (const FName Id : Listener->Changed)
			{
				Count += Id.IsNone() ? 1 : 0;
			}
			return Count;
		}

		UTalmerSettingsSubsystem* Settings = nullptr;
		UGameUserSettings* UserSettings = nullptr;
		UTalmerSettingsEditTestListener* Listener = nullptr;
	};

	class FTalmerSettingsEditCultureTest : public FTalmerSettingsEditTest
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& Options) override
		{
			// The base call comes first because the next line replaces its command line; the
			// project input and the music class stay in place.
			FTalmerSettingsEditTest::ConfigureOptions(Options);
			Options.CommandLine = TEXT("culture=fr");
		}
	};

	// The keep-or-revert question as the settings screen asks it after an apply that changed the
	// display: a dialog that counts down the project's time and reverts unless kept.
	UTalmerDialog* AskToKeep(ULocalPlayer* Player, UTalmerSettingsSubsystem* Settings)
	{
		// A missing player gives no menu and a missing menu no dialog, so callers get null and
		// must check it.
		UTalmerMenuSubsystem* Menu = Player ? TalmerMenu::GetForLocalPlayer(Player) : nullptr;
		UTalmerDialog* Dialog = Menu ? Cast<UTalmerDialog>(TalmerMenu::PushScreen(Menu, UTalmerDialog::StaticClass())) : nullptr;
		if (!Dialog)
		{
			return nullptr;
		}
		// The dialog keeps this callback, so it holds the subsystem weakly and does nothing once
		// that is gone.
		TWeakObjectPtr<UTalmerSettingsSubsystem> WeakSettings(Settings);
		Dialog->ResultCallback = [WeakSettings](FName Answer)
		{
			if (UTalmerSettingsSubsystem* Live = WeakSettings.Get())
			{
				// Any answer other than Keep reverts, so an unexpected answer cannot leave the
				// player on a display they did not confirm.
				Answer == TEXT("Keep") ? Live->ConfirmDisplayChanges() : Live->RevertDisplayChanges();
			}
		};
		FTalmerDialogButton Keep;
		Keep.Id = TEXT("Keep");
		FTalmerDialogButton Revert;
		Revert.Id = TEXT("Revert");
		// The last two arguments are the countdown and the answer given when it runs out. That
		// answer goes through ResultCallback like a pressed button, which is why the callback is
		// set first.
		Dialog->Setup(FText::FromString(TEXT("Keep these settings?")), FText::FromString(TEXT("Reverting in {0} s")), {Keep, Revert},
					  UTalmerProjectSettings::Get()->KeepDisplayChangesSeconds, TEXT("Revert"));
		return Dialog;
	}
}

TEST_F(FTalmerSettingsEditTest, NothingIsPendingOrDiscardedBeforeEditingBegins)
{
	// Outside an edit a value is simply stored; with no snapshot there is nothing to compare it
	// with or return it to.
	Settings->SetValue(AudioMusic, 0.3f);
	UserSettings->SetShadowQuality(0);
	EXPECT_FALSE(Settings->HasPendingChanges());
	Settings->DiscardChanges();
	EXPECT_EQ(Settings->GetValue(AudioMusic, 0.f), 0.3f);
	// The discard leaves the engine's settings alone as well.
	EXPECT_EQ(UserSettings->GetShadowQuality(), 0);
	EXPECT_EQ(CountHeardNone(), 0);
	EXPECT_FALSE(Settings->ApplyChanges()) << "no display change is reported outside editing";
}

TEST_F(FTalmerSettingsEditTest, EveryKindOfChangeIsPendingAndDiscardReturnsToTheSnapshot)
{
	const FTalmerBindingId Inspect = MakeAction(TEXT("Inspect"));
	// The state editing begins from: a stored number and text, and Inspect on Ctrl+K.
	Settings->SetValue(GameDifficulty, 2.f);
	Settings->SetString(ProfileName, TEXT("Ann"));
	Settings->SetBinding(Inspect, ETalmerBindingSlot::Primary, EKeys::K, (uint8)ETalmerModifierKeys::Ctrl);
	// These are copies, as the save's own maps change with each case below.
	const TMap<FName, float> StartValues = Settings->GetSave()->Values;
	const TMap<FName, FString> StartStrings = Settings->GetSave()->Strings;
	const FTalmerDisplayState StartDisplay = Settings->CaptureDisplayState();

	// What names the case in failure messages, and Change makes one change inside an open edit.
	struct FCase
	{
		const char* What;
		TFunction<void()> Change;
	};
	// The cases run in order on one game, and each starts from what the discard before it
	// restored. A kind of change that was not restored would therefore also fail the next case's
	// first check.
	const FCase Cases[] = {
		{"a stored number", [&]
		 { Settings->SetValue(GameDifficulty, 0.f); }},
		{"a new number", [&]
		 { Settings->SetValue(FName(TEXT("MyGame.GoreLevel")), 1.f); }},
		{"a cleared number", [&]
		 { Settings->ClearValue(GameDifficulty); }},
		{"a text", [&]
		 { Settings->SetString(ProfileName, TEXT("Bea")); }},
		{"a new text", [&]
		 { Settings->SetString(GameLanguage, TEXT("de")); }},
		{"a key", [&]
		 { Settings->SetBinding(Inspect, ETalmerBindingSlot::Primary, EKeys::L, (uint8)ETalmerModifierKeys::Ctrl); }},
		// Ctrl+K to Shift+K: only the modifiers differ, and the change must still be offered for saving.
		{"the modifiers of a key", [&]
		 { Settings->SetBinding(Inspect, ETalmerBindingSlot::Primary, EKeys::K, (uint8)ETalmerModifierKeys::Shift); }},
		{"a new binding", [&]
		 { Settings->SetBinding(Inspect, ETalmerBindingSlot::Secondary, EKeys::I, 0); }},
		{"a quality level", [&]
		 { UserSettings->SetShadowQuality(1); }},
		{"vertical sync", [&]
		 { UserSettings->SetVSyncEnabled(true); }},
		{"the frame-rate limit", [&]
		 { UserSettings->SetFrameRateLimit(60.f); }},
		{"the resolution scale", [&]
		 { UserSettings->SetResolutionScaleNormalized(0.5f); }},
		{"the resolution", [&]
		 { UserSettings->SetScreenResolution(Smaller); }},
		{"the window mode", [&]
		 { UserSettings->SetFullscreenMode(EWindowMode::Windowed); }},
	};
	for (const FCase& Case : Cases)
	{
		Settings->BeginEdit();
		// A fresh snapshot must match the current state exactly.
		EXPECT_FALSE(Settings->HasPendingChanges()) << Case.What;
		Case.Change();
		EXPECT_TRUE(Settings->HasPendingChanges()) << Case.What;

		// Emptied so that the entry checked below comes from the discard and not from the change.
		Listener->Changed.Reset();
		Settings->DiscardChanges();
		EXPECT_FALSE(Settings->HasPendingChanges()) << Case.What;
		// The announcement without an id must come last, when everything is back, so a listener
		// that reads all values on it sees the restored ones.
		EXPECT_EQ(Listener->Changed.Last(), NAME_None) << Case.What;
		EXPECT_EQ(Settings->GetSave()->Values, StartValues) << Case.What;
		EXPECT_EQ(Settings->GetSave()->Strings, StartStrings) << Case.What;
		// One override, Ctrl+K, existed when editing began. This also catches a binding added in
		// the Secondary slot that was left behind.
		ASSERT_EQ(Settings->GetKeyOverrides().Num(), 1) << Case.What;
		EXPECT_EQ(Settings->GetBindingModifiers(Inspect, ETalmerBindingSlot::Primary), (uint8)ETalmerModifierKeys::Ctrl) << Case.What;
		EXPECT_EQ(Settings->CaptureDisplayState().QualityLevels, StartDisplay.QualityLevels) << Case.What;
		// Compares the chosen resolution; the display itself is checked once at the end.
		EXPECT_EQ(UserSettings->GetScreenResolution(), StartDisplay.Resolution) << Case.What;
	}

	// Writing what is stored already, or a text differing only in letter case, changes nothing.
	Settings->BeginEdit();
	Settings->SetValue(GameDifficulty, 2.f);
	// Strings compare without regard to case, so "ANN" equals the stored "Ann".
	Settings->SetString(ProfileName, TEXT("ANN"));
	Settings->SetBinding(Inspect, ETalmerBindingSlot::Primary, EKeys::K, (uint8)ETalmerModifierKeys::Ctrl);
	EXPECT_FALSE(Settings->HasPendingChanges());
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), Desktop) << "discarding never applied a resolution";
}

TEST_F(FTalmerSettingsEditTest, DiscardPutsTheOldVolumeAndLanguageBackInForce)
{
	TickSeconds(0.25);
	USoundClass* Music = LoadObject<USoundClass>(nullptr, TEXT("/Game/Audio/SC_Music.SC_Music"));
	ASSERT_NE(Music, nullptr);
	FAudioDevice& Device = *FAudioDeviceManager::Get().GetMainAudioDevice();

	Settings->BeginEdit();
	Settings->SetValue(AudioMusic, 0.3f);
	Settings->SetString(GameLanguage, TEXT("de"));
	// Volume and language take effect while editing, without an apply, so a discard has to undo
	// their effects as well as the stored values.
	EXPECT_FLOAT_EQ(Device.GetMixVolumeForClass(Music), 0.3f);
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("de"));
	UserSettings->SetShadowQuality(0);

	Settings->DiscardChanges();
	// The value must be gone, not stored as the default: nothing was stored when editing began.
	EXPECT_FALSE(Settings->HasValue(AudioMusic));
	// 0.8 is the music volume in force when none is stored.
	EXPECT_FLOAT_EQ(Device.GetMixVolumeForClass(Music), 0.8f);
	// Back to no stored language: the system language shows again.
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("en"));
	// 3 is the level the game started with; the edit had chosen 0.
	EXPECT_EQ(UserSettings->GetShadowQuality(), 3);
	// One announcement covers the whole discard, however many settings it restored.
	EXPECT_EQ(CountHeardNone(), 1);
	EXPECT_FALSE(SlotExists()) << "discarding saves nothing";
}

// The edit's snapshot is held by the subsystem alone: collections in the middle of an edit must
// leave it, and the volumes the edit changes, whole.
TEST_F(FTalmerSettingsEditTest, AnOpenEditOutlivesCollections)
{
	TickSeconds(0.25);
	USoundClass* Music = LoadObject<USoundClass>(nullptr, TEXT("/Game/Audio/SC_Music.SC_Music"));
	ASSERT_NE(Music, nullptr);
	FAudioDevice& Device = *FAudioDeviceManager::Get().GetMainAudioDevice();

	// Stored before editing begins, so the snapshot holds 2 and the discard has something to
	// restore.
	Settings->SetValue(GameDifficulty, 2.f);
	Settings->BeginEdit();
	Settings->SetValue(GameDifficulty, 0.f);
	Settings->SetValue(AudioMusic, 0.3f);
	CollectGarbage();
	TickSeconds(1.0);
	// One collection falls right after the changes and one after a second of play; a snapshot that
	// nothing references would not outlast them.
	CollectGarbage();

	EXPECT_TRUE(Settings->HasPendingChanges());
	// A further change proves that the volume control still works after the collections, and not
	// just that its last value stayed.
	Settings->SetValue(AudioMusic, 0.4f);
	EXPECT_FLOAT_EQ(Device.GetMixVolumeForClass(Music), 0.4f);
	Settings->DiscardChanges();
	EXPECT_EQ(Settings->GetValue(GameDifficulty, 0.f), 2.f);
	EXPECT_FALSE(Settings->HasValue(AudioMusic));
	EXPECT_FLOAT_EQ(Device.GetMixVolumeForClass(Music), 0.8f);
	EXPECT_FALSE(Settings->HasPendingChanges());
}

// Each edit compares and discards against the values at its own start, never an earlier edit's,
// also when values changed between the edits.
TEST_F(FTalmerSettingsEditTest, EachEditGoesBackToTheValuesAtItsOwnStart)
{
	Settings->BeginEdit();
	Settings->SetValue(GameDifficulty, 2.f);
	// Applying moves the snapshot forward, so the next comparison is against 2.
	Settings->ApplyChanges();
	EXPECT_FALSE(Settings->HasPendingChanges());

	Settings->BeginEdit();
	EXPECT_FALSE(Settings->HasPendingChanges());
	Settings->SetValue(GameDifficulty, 0.f);
	EXPECT_TRUE(Settings->HasPendingChanges());
	Settings->DiscardChanges();
	// The fallback of 1 differs from the expected 2, so a value that was lost instead of restored
	// fails too.
	EXPECT_EQ(Settings->GetValue(GameDifficulty, 1.f), 2.f);

	Settings->SetValue(GameDifficulty, 1.f);
	Settings->SetValue(AudioMusic, 0.3f);
	// Taken after both values changed, so this edit starts from 1 and 0.3, neither of which an
	// earlier snapshot held.
	Settings->BeginEdit();
	EXPECT_FALSE(Settings->HasPendingChanges());
	Settings->SetValue(GameDifficulty, 0.f);
	Settings->SetValue(AudioMusic, 0.5f);
	Settings->DiscardChanges();
	// Back to 1, the value at the third start. The 2 applied earlier would mean an old snapshot
	// was used, and so would the fallback.
	EXPECT_EQ(Settings->GetValue(GameDifficulty, 2.f), 1.f);
	EXPECT_FLOAT_EQ(Settings->GetValue(AudioMusic, 0.8f), 0.3f);
}

TEST_F(FTalmerSettingsEditTest, ApplySavesPutsQualityInForceAndStartsANewSnapshot)
{
	const FTalmerBindingId Inspect = MakeAction(TEXT("Inspect"));
	Settings->BeginEdit();
	Settings->SetValue(AudioMusic, 0.3f);
	Settings->SetBinding(Inspect, ETalmerBindingSlot::Primary, EKeys::K, (uint8)ETalmerModifierKeys::Shift);
	UserSettings->SetShadowQuality(1);
	ASSERT_TRUE(Settings->HasPendingChanges());

	// ApplyChanges returns true when resolution or window mode changed and the player must confirm
	// it.
	EXPECT_FALSE(Settings->ApplyChanges()) << "quality alone needs no confirmation";
	EXPECT_EQ(Listener->Applied, 1);
	// Reads the engine's live levels, not the chosen ones.
	EXPECT_EQ(Scalability::GetQualityLevels().ShadowQuality, 1);
	EXPECT_FALSE(Settings->HasPendingChanges());

	// The record and the engine's own settings are on disk.
	const UTalmerUserSettingsSave* Saved = Cast<UTalmerUserSettingsSave>(UGameplayStatics::LoadGameFromSlot(TEXT("TalmerSettings"), 0));
	ASSERT_NE(Saved, nullptr);
	EXPECT_EQ(Saved->Values.FindRef(AudioMusic), 0.3f);
	// Same key as the project, but with Shift, so it must be stored as an override with its
	// modifiers.
	ASSERT_EQ(Saved->KeyOverrides.Num(), 1);
	EXPECT_EQ(Saved->KeyOverrides[0].Modifiers, (uint8)ETalmerModifierKeys::Shift);
	FString ShadowText;
	// Quality goes to the engine's own settings file, not into the save record, so it is checked
	// separately.
	EXPECT_TRUE(GConfig->GetString(TEXT("ScalabilityGroups"), TEXT("sg.ShadowQuality"), ShadowText, GGameUserSettingsIni));
	EXPECT_EQ(ShadowText, TEXT("1"));

	// Discarding now goes back to what was applied, not to the first snapshot.
	Settings->SetValue(AudioMusic, 0.9f);
	// From 0.9 back to the applied 0.3. No second BeginEdit is needed, because the apply took a
	// new snapshot and editing goes on.
	Settings->DiscardChanges();
	EXPECT_EQ(Settings->GetValue(AudioMusic, 0.f), 0.3f);
}

TEST_F(FTalmerSettingsEditTest, ADisplayChangeIsRevertedWhenTheCountdownRunsOut)
{
	Settings->BeginEdit();
	ChooseSmallerWindow();
	UserSettings->SetShadowQuality(1);
	// The new window is on the display as soon as this returns; the question that follows only
	// decides whether it stays.
	ASSERT_TRUE(Settings->ApplyChanges());
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), Smaller);
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::Windowed);

	UTalmerDialog* Dialog = AskToKeep(GetLocalPlayer(0), Settings);
	ASSERT_NE(Dialog, nullptr);
	// The ticks below depend on this number: 14 seconds is just before the end, and 1.5 more makes
	// 15.5, just past it.
	ASSERT_EQ(UTalmerProjectSettings::Get()->KeepDisplayChangesSeconds, 15.f);
	TickSeconds(14.0);
	EXPECT_FALSE(Dialog->HasFinished());
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), Smaller) << "still waiting for the answer";

	// Forgets what the apply announced, so the count below covers the revert alone.
	Listener->Changed.Reset();
	TickSeconds(1.5);
	EXPECT_TRUE(Dialog->HasFinished());
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), Desktop);
	EXPECT_EQ(FDisplayModel::Get().GetCurrentWindowMode(), EWindowMode::WindowedFullscreen);
	// The smaller size was applied but not confirmed, so the last confirmed one is still the
	// desktop's.
	EXPECT_EQ(UserSettings->GetLastConfirmedScreenResolution(), Desktop);
	EXPECT_EQ(Scalability::GetQualityLevels().ShadowQuality, 1) << "only resolution and window mode go back";
	EXPECT_EQ(CountHeardNone(), 1);
	// The reverted display must also count as the new starting point, or the screen would offer
	// the revert itself for saving.
	EXPECT_FALSE(Settings->HasPendingChanges());
}

TEST_F(FTalmerSettingsEditTest, AKeptDisplayChangeStaysAndIsSaved)
{
	Settings->BeginEdit();
	ChooseSmallerWindow();
	ASSERT_TRUE(Settings->ApplyChanges());
	UTalmerDialog* Dialog = AskToKeep(GetLocalPlayer(0), Settings);
	ASSERT_NE(Dialog, nullptr);
	TickSeconds(3.0);
	Dialog->Finish(TEXT("Keep"));
	// Well past the 15 second countdown, so a timer still running after the answer would revert
	// the window and fail the checks below.
	TickSeconds(20.0);

	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), Smaller);
	EXPECT_EQ(UserSettings->GetLastConfirmedScreenResolution(), Smaller);
	EXPECT_EQ(UserSettings->GetLastConfirmedFullscreenMode(), EWindowMode::Windowed);
	FString Width;
	// Confirming also writes the resolution to the user settings, so the next start can use it.
	EXPECT_TRUE(GConfig->GetString(TEXT("/Script/Engine.GameUserSettings"), TEXT("LastUserConfirmedResolutionSizeX"), Width, GGameUserSettingsIni));
	EXPECT_EQ(Width, TEXT("1280"));
	EXPECT_FALSE(Settings->HasPendingChanges());

	// Kept: a late revert has nothing to go back to.
	Settings->RevertDisplayChanges();
	// Confirming gave up the state to go back to.
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), Smaller);
}

TEST_F(FTalmerSettingsEditTest, RevertWithoutAnAwaitedDisplayChangeDoesNothing)
{
	// Each step leaves no display change waiting for its answer; a revert must then neither
	// change the display nor ask for a zero resolution.
	struct FStep
	{
		const char* What;
		TFunction<void()> Before;
	};
	// The steps build on each other in this order: the confirmed change leaves the smaller window
	// in force, and the last step starts from there.
	const FStep Steps[] = {
		{"before any apply", [] {}},
		{"after editing began", [&]
		 { Settings->BeginEdit(); }},
		{"after an apply that kept the display", [&]
		 {
			 // The game starts at level 3, so this is a real change, yet one that leaves the
			 // display alone.
			 UserSettings->SetShadowQuality(2);
			 EXPECT_FALSE(Settings->ApplyChanges());
		 }},
		{"after a confirmed change", [&]
		 {
			 ChooseSmallerWindow();
			 EXPECT_TRUE(Settings->ApplyChanges());
			 Settings->ConfirmDisplayChanges();
		 }},
		{"after a change was reverted once", [&]
		 {
			 // The smaller window was confirmed in the step before, so going back to the desktop
			 // size is a display change again and the apply returns true. Its revert returns to
			 // the smaller window.
			 UserSettings->SetScreenResolution(Desktop);
			 UserSettings->SetFullscreenMode(EWindowMode::WindowedFullscreen);
			 EXPECT_TRUE(Settings->ApplyChanges());
			 Settings->RevertDisplayChanges();
		 }},
	};
	for (const FStep& Step : Steps)
	{
		Step.Before();
		const FIntPoint Resolution = UserSettings->GetScreenResolution();
		// The counter also catches a mode that was set again to the same values, which comparing
		// resolutions would miss.
		const int32 VideoModeChanges = FDisplayModel::Get().GetVideoModeChangeCount();
		Listener->Changed.Reset();

		Settings->RevertDisplayChanges();
		EXPECT_EQ(UserSettings->GetScreenResolution(), Resolution) << Step.What;
		// The revert must not apply an empty, zero-sized saved state.
		EXPECT_NE(UserSettings->GetScreenResolution(), FIntPoint(0, 0)) << Step.What;
		EXPECT_EQ(FDisplayModel::Get().GetVideoModeChangeCount(), VideoModeChanges) << Step.What;
		EXPECT_TRUE(Listener->Changed.IsEmpty()) << Step.What;
	}
	EXPECT_EQ(FDisplayModel::Get().GetCurrentResolution(), Smaller) << "the confirmed window, after the last revert";
}

TEST_F(FTalmerSettingsEditTest, ResetAllKeepsWhatWasDoneAndResetBindingsOnlyTheKeys)
{
	const FTalmerBindingId Inspect = MakeAction(TEXT("Inspect"));
	// Runs twice: the first reset removes the key override, so the second call brings back the
	// full set of changes before everything is reset.
	auto Prepare = [&]
	{
		for (const FName Id : {SetupDone, WarningSeen, IntroSeen})
		{
			Settings->SetValue(Id, 1.f);
		}
		Settings->SetValue(ProfileIcon, 3.f);
		Settings->SetString(ProfileName, TEXT("Ann"));
		Settings->SetValue(AudioMusic, 0.2f);
		Settings->SetValue(GameDifficulty, 2.f);
		Settings->SetString(GameLanguage, TEXT("de"));
		Settings->SetBinding(Inspect, ETalmerBindingSlot::Primary, EKeys::L, 0);
	};
	Prepare();
	TickSeconds(0.25);
	APlayerController* Controller = GetPlayerController(0);
	// Reads the key from the player's live mappings and not from the settings, so the checks show
	// what the player can press. Gives an empty key when Inspect has no mapping.
	auto InspectKey = [Controller]
	{
		for (const FInputActionKeyMapping& Mapping : Controller->PlayerInput->ActionMappings)
		{
			if (Mapping.ActionName == TEXT("Inspect"))
			{
				return Mapping.Key;
			}
		}
		return FKey();
	};
	ASSERT_EQ(InspectKey(), EKeys::L);

	// Only the bindings.
	Settings->BeginEdit();
	Settings->ResetBindings();
	EXPECT_TRUE(Settings->GetKeyOverrides().IsEmpty());
	// The project's key is live again at once, without an apply.
	EXPECT_EQ(InspectKey(), EKeys::K);
	EXPECT_EQ(Settings->GetValue(AudioMusic, 0.f), 0.2f);
	EXPECT_EQ(Settings->GetString(GameLanguage, FString()), TEXT("de"));
	// The edit began with Inspect on L, so the removed override is itself a change that can be
	// applied or discarded.
	EXPECT_TRUE(Settings->HasPendingChanges());
	// The single values set by Prepare were announced under their own ids, so the one announcement
	// without an id is the reset's.
	EXPECT_EQ(CountHeardNone(), 1);

	// Everything.
	Prepare();
	ChooseSmallerWindow();
	// Puts the smaller window on the display directly, so that the reset meets a changed display
	// it has to leave alone.
	UserSettings->ApplyResolutionSettings(false);
	UserSettings->SetVSyncEnabled(true);
	UserSettings->SetFrameRateLimit(60.f);
	UserSettings->SetResolutionScaleNormalized(0.5f);
	UserSettings->SetOverallScalabilityLevel(1);
	Settings->ResetAllSettings();

	// What the player has done or named is kept: setup, warning, profile icon and profile name.
	EXPECT_EQ(Settings->GetValue(SetupDone, 0.f), 1.f);
	EXPECT_EQ(Settings->GetValue(WarningSeen, 0.f), 1.f);
	EXPECT_EQ(Settings->GetValue(ProfileIcon, 0.f), 3.f);
	EXPECT_EQ(Settings->GetString(ProfileName, FString()), TEXT("Ann"));
	EXPECT_FALSE(Settings->HasValue(IntroSeen)) << "an intro meant to be seen once plays again";
	EXPECT_FALSE(Settings->HasValue(AudioMusic));
	EXPECT_FALSE(Settings->HasValue(GameDifficulty));
	EXPECT_FALSE(Settings->HasValue(GameLanguage));
	// With no language stored, the system's takes effect at once.
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("en"));
	EXPECT_TRUE(Settings->GetKeyOverrides().IsEmpty());
	EXPECT_EQ(InspectKey(), EKeys::K);

	EXPECT_FALSE(UserSettings->IsVSyncEnabled());
	// 0 stands for no limit.
	EXPECT_EQ(UserSettings->GetFrameRateLimit(), 0.f);
	EXPECT_FLOAT_EQ(UserSettings->GetResolutionScaleNormalized(), 1.f);
	EXPECT_EQ(UserSettings->GetOverallScalabilityLevel(), 3);
	EXPECT_EQ(Scalability::GetQualityLevels().GetSingleQualityLevel(), 3) << "previewed live";
	EXPECT_EQ(UserSettings->GetScreenResolution(), Smaller) << "resolution and window mode are not reset";
	EXPECT_EQ(UserSettings->GetFullscreenMode(), EWindowMode::Windowed);
	EXPECT_FALSE(SlotExists()) << "resetting saves nothing";
}

TEST_F(FTalmerSettingsEditTest, AutoDetectChoosesLevelsWithoutApplyingThem)
{
	Settings->BeginEdit();
	// Makes the hardware benchmark report a slow machine, so detection picks the lowest level, 0,
	// and differs from the starting 3.
	Scalability::SetSimulatedBenchmarkIndices(10.f, 10.f);
	Settings->RunAutoDetect();
	EXPECT_EQ(UserSettings->GetOverallScalabilityLevel(), 0);
	// The engine still runs at 3; unlike a reset, detection only fills in the choice.
	EXPECT_EQ(Scalability::GetQualityLevels().GetSingleQualityLevel(), 3);
	EXPECT_EQ(CountHeardNone(), 1);
	EXPECT_TRUE(Settings->HasPendingChanges());
	// Only quality changed, so there is nothing to confirm, and the detected level comes into
	// force here.
	EXPECT_FALSE(Settings->ApplyChanges());
	EXPECT_EQ(Scalability::GetQualityLevels().GetSingleQualityLevel(), 0);
}

TEST_F(FTalmerSettingsEditTest, RestartStartsTheGameAgainWithItsOriginalCommandLineAndExits)
{
	// Changes the live command line after the start, so that it differs from the original one.
	FCommandLine::Append(TEXT(" -AddedLater"));
	Settings->SetValue(AudioMusic, 0.3f);
	ASSERT_FALSE(IsEngineExitRequested());

	Settings->RestartGame();
	const TArray<FRecordedProcess> Started = FPlatformProcess::GetRecordedProcesses();
	ASSERT_EQ(Started.Num(), 1);
	EXPECT_EQ(Started[0].Executable, FPlatformProcess::ExecutablePath());
	// Each argument is a separate entry, with the quoted pair as one. -AddedLater is missing
	// because the new game gets the line this one was started with.
	EXPECT_EQ(Started[0].Arguments, (TArray<FString>{TEXT("-TalmerSkipIntro"), TEXT("Map=Arena"), TEXT("-Greeting=two words")}));
	// Detached, so the new game does not depend on the process that is about to exit.
	EXPECT_TRUE(Started[0].bDetached);
	EXPECT_TRUE(Started[0].WorkingDirectory.IsEmpty());
	EXPECT_TRUE(IsEngineExitRequested());
	// An ordinary exit request lets the engine shut down in order; a forced one would cut that
	// short.
	EXPECT_FALSE(FPlatformMisc::WasForcedExitRequested());
	EXPECT_FALSE(SlotExists()) << "restarting saves nothing";
}

TEST_F(FTalmerSettingsEditTest, AnEmptyLanguageForgetsTheSavedCultureInsteadOfFreezingOne)
{
	Settings->BeginEdit();
	Settings->SetString(GameLanguage, TEXT("de"));
	// The apply writes the language to the engine's config, which is the state the second half has
	// to undo.
	Settings->ApplyChanges();
	FString Saved;
	ASSERT_TRUE(ReadSavedCulture(Saved));
	EXPECT_EQ(Saved, TEXT("de"));

	// Back to "the system language": the engine must follow the system next time, not keep today's.
	Settings->SetString(GameLanguage, FString());
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("en"));
	Settings->ApplyChanges();
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("en"));
	// The entry must be removed. Saving "en" would look right today but would hold the game to
	// English after the system language changed.
	EXPECT_FALSE(ReadSavedCulture(Saved)) << Saved.ToUtf8();
}

TEST_F(FTalmerSettingsEditCultureTest, ApplyNeitherChangesNorSavesTheCultureGivenOnTheCommandLine)
{
	Settings->BeginEdit();
	Settings->SetString(GameLanguage, TEXT("de"));
	Settings->ApplyChanges();
	// A culture given on the command line goes before the player's choice for the whole run.
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("fr"));
	FString Saved;
	// Nothing is written for the engine, neither the chosen de nor the fr of the switch, which
	// would otherwise outlast this run.
	EXPECT_FALSE(ReadSavedCulture(Saved)) << Saved.ToUtf8();
	EXPECT_EQ(Settings->GetString(GameLanguage, FString()), TEXT("de")) << "the choice itself is kept for a run without the switch";
}
