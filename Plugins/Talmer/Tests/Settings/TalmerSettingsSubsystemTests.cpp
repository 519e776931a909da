/*
 * Checks how the settings subsystem stores, defaults, clamps and announces player settings,
 * against a running test game. Before each test the fixture fetches the subsystem from the game
 * instance. Tests then write through it, or put damaged numbers straight into its save, and read
 * back through the general getters and the typed readers. A rooted listener records the announced
 * ids in order and can answer one of them with a further write. A second fixture starts the game
 * with a project style asset, which changes one built-in default.
 */
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "HAL/IConsoleManager.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "TalmerSettingsTestListener.h"

#include <gtest/gtest.h>

#include <limits>

// The id is recorded before the follow-up write, because that write calls this handler again from
// inside SetValue. With the order swapped, the follow-up id would land in Heard ahead of the id
// that caused it. FollowUpId must differ from TriggerId: each write is announced, even one that
// changes nothing, so equal ids would recurse without end.
void UTalmerSettingsTestListener::HandleSettingChanged(FName Id)
{
	Heard.Add(Id);
	if (Settings && !TriggerId.IsNone() && Id == TriggerId)
	{
		Settings->SetValue(FollowUpId, 1.f);
	}
}

namespace
{
	constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
	constexpr float Infinity = std::numeric_limits<float>::infinity();

	// Turns a name into a std::string, which gtest can stream into a failure message.
	std::string Utf8(FName Name)
	{
		return Name.ToString().ToUtf8();
	}
}

// Holds what the tests share: the game with its map, the subsystem under test, and helpers to
// listen to it or to bypass its write path.
class FTalmerSettingsTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		// A fatal failure in the base SetUp leaves only that function, so it has to be checked
		// here before the game instance is used.
		if (HasFatalFailure())
		{
			return;
		}
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		ASSERT_NE(Settings, nullptr);
		// StoreRaw and several tests dereference the save without a check. A fatal failure here
		// makes gtest skip the test body, so they can rely on it.
		ASSERT_NE(Settings->GetSave(), nullptr);
	}

	// The listener hears changes made after this call, so a test has to create it before the first
	// write it wants recorded.
	UTalmerSettingsTestListener* MakeListener()
	{
		// Rooted: the event holds its listeners weakly, as it would a screen.
		UTalmerSettingsTestListener* Listener = NewObject<UTalmerSettingsTestListener>();
		Listener->AddToRoot();
		Settings->OnSettingChanged.AddDynamic(Listener, &UTalmerSettingsTestListener::HandleSettingChanged);
		return Listener;
	}

	// Puts a number into the record the way a damaged save slot or a hand-edited settings file
	// would, without going through a write.
	void StoreRaw(FName Id, float Value)
	{
		// Add replaces an earlier number under the same id, so a test can damage one id
		// repeatedly. No listener is told.
		Settings->GetSave()->Values.Add(Id, Value);
	}

	// Set anew in SetUp for each test. The game instance owns the subsystem; this plain pointer
	// does not keep it alive.
	UTalmerSettingsSubsystem* Settings = nullptr;
};

TEST_F(FTalmerSettingsTest, NothingStoredEveryIdReadsItsBuiltInDefaultOrTheCallersFallback)
{
	// Ids are spelled out as text here, not taken from the TalmerSettingIds constants, so changing
	// the spelling of an id that has a default makes its row fail.
	struct FCase
	{
		const TCHAR* Id;
		float Expected;
	};
	const FCase WithDefault[] = {
		{TEXT("Display.Brightness"), 0.5f},
		{TEXT("Display.MotionBlur"), 1.f},
		{TEXT("Display.HDR"), 0.f},
		{TEXT("Display.Upscaler"), 0.f},
		{TEXT("Display.FrameGeneration"), 0.f},
		{TEXT("Audio.Master"), 1.f},
		{TEXT("Audio.Music"), 0.8f},
		{TEXT("Audio.Effects"), 1.f},
		{TEXT("Audio.Dialogue"), 1.f},
		{TEXT("Audio.Interface"), 0.8f},
		{TEXT("Controls.MouseSensitivity"), 1.f},
		{TEXT("Controls.GamepadSensitivity"), 1.f},
		{TEXT("Controls.InvertLook"), 0.f},
		{TEXT("Controls.InvertLookX"), 0.f},
		{TEXT("Controls.StickDeadZone"), 0.2f},
		{TEXT("Controls.Vibration"), 1.f},
		{TEXT("Controls.ButtonPrompts"), 0.f},
		{TEXT("Controls.ToggleMode"), 0.f},
		{TEXT("Accessibility.Subtitles"), 1.f},
		{TEXT("Accessibility.SubtitleSize"), 1.f},
		{TEXT("Accessibility.SubtitleBackground"), 0.6f},
		{TEXT("Accessibility.SpeakerNames"), 1.f},
		{TEXT("Accessibility.SpeakerColors"), 1.f},
		{TEXT("Accessibility.ColorVision"), 0.f},
		{TEXT("Accessibility.ColorVisionStrength"), 1.f},
		{TEXT("Accessibility.InterfaceScale"), 1.f},
		{TEXT("Accessibility.TextSize"), 0.f},
		{TEXT("Accessibility.HighContrast"), 0.f},
		{TEXT("Accessibility.SafeZone"), 1.f},
		{TEXT("Accessibility.CameraShake"), 1.f},
		{TEXT("Accessibility.ReduceMotion"), 0.f},
		{TEXT("Accessibility.HoldToConfirm"), 0.f},
		{TEXT("Game.Difficulty"), 1.f},
		{TEXT("Game.FieldOfView"), 90.f},
		{TEXT("Game.ShowHUD"), 1.f},
		{TEXT("Game.ShowCrosshair"), 1.f},
		{TEXT("Game.ShowHints"), 1.f},
		{TEXT("Profile.Icon"), 0.f},
		{TEXT("Talmer.SetupDone"), 0.f},
		{TEXT("Talmer.WarningSeen"), 0.f},
	};
	for (const FCase& Case : WithDefault)
	{
		const FName Id(Case.Id);
		// No row expects -7 or -1, so getting either back means that the fallback was returned or
		// that Default was left unwritten. For an id with a built-in default, the caller's
		// fallback must lose.
		EXPECT_EQ(Settings->GetValue(Id, -7.f), Case.Expected) << Utf8(Id);
		float Default = -1.f;
		EXPECT_TRUE(UTalmerSettingsSubsystem::FindBuiltInDefault(Id, Default)) << Utf8(Id);
		EXPECT_EQ(Default, Case.Expected) << Utf8(Id);
		// A built-in default does not count as a stored value, even after it has been read.
		EXPECT_FALSE(Settings->HasValue(Id)) << Utf8(Id);
	}

	// The engine's own defaults, texts, the intro flag and whatever a project adds have none.
	const TCHAR* const WithoutDefault[] = {TEXT("Display.AntiAliasingMethod"), TEXT("Audio.Quality"), TEXT("Audio.OutputDevice"),
										   TEXT("Game.Language"), TEXT("Profile.Name"), TEXT("Talmer.IntroSeen"), TEXT("MyGame.GoreLevel")};
	for (const TCHAR* IdText : WithoutDefault)
	{
		const FName Id(IdText);
		EXPECT_EQ(Settings->GetValue(Id, -7.f), -7.f) << Utf8(Id);
		float Default = -1.f;
		EXPECT_FALSE(UTalmerSettingsSubsystem::FindBuiltInDefault(Id, Default)) << Utf8(Id);
	}

	// Ids are names: their letter case does not matter.
	EXPECT_EQ(Settings->GetValue(FName(TEXT("audio.music")), 0.3f), 0.8f);
	Settings->SetValue(FName(TEXT("AUDIO.MUSIC")), 0.25f);
	// Written in capitals and read through the constant: 0.25 shows both reached the same entry. A
	// separate entry would leave the default 0.8 here.
	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::AudioMusic, 0.3f), 0.25f);
}

TEST_F(FTalmerSettingsTest, WritesStoreWhatTheyAreGivenAndReadersClampToTheirRange)
{
	Settings->SetValue(TalmerSettingIds::AccessibilitySafeZone, 2.f);
	// GetValue returns the raw 2, while GetSafeZone limits it to 1. Code that needs a usable range
	// must go through the typed reader.
	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::AccessibilitySafeZone, 0.f), 2.f);
	EXPECT_EQ(Settings->GetSafeZone(), 1.f);
	EXPECT_EQ(Settings->GetSafeZonePadding(FVector2D(1920.f, 1080.f)), FMargin(0.f));

	Settings->SetValue(TalmerSettingIds::AccessibilitySafeZone, 0.5f);
	EXPECT_EQ(Settings->GetSafeZone(), 0.8f);

	Settings->SetValue(TalmerSettingIds::AccessibilitySafeZone, 0.9f);
	// The part outside the safe zone is split between opposite edges: (1 - 0.9) * 1920 / 2 = 96 at
	// left and right, and (1 - 0.9) * 1080 / 2 = 54 at top and bottom. The checks allow a small
	// tolerance because 0.9 has no exact float form.
	const FMargin Padding = Settings->GetSafeZonePadding(FVector2D(1920.f, 1080.f));
	EXPECT_NEAR(Padding.Left, 96.f, 1e-3f);
	EXPECT_NEAR(Padding.Right, 96.f, 1e-3f);
	EXPECT_NEAR(Padding.Top, 54.f, 1e-3f);
	EXPECT_NEAR(Padding.Bottom, 54.f, 1e-3f);
}

TEST_F(FTalmerSettingsTest, TypedReadersJudgeTheStoredNumber)
{
	struct FCase
	{
		FName Id;
		float Stored;
		// A plain function pointer, so the lambdas below must stay without captures; they get the
		// subsystem as an argument instead. Flags and the gamepad style are turned into floats so
		// that one table can hold every reader.
		float (*Read)(const UTalmerSettingsSubsystem*);
		float Expected;
	};
	const auto TextScale = [](const UTalmerSettingsSubsystem* S)
	{ return S->GetTextScale(); };
	const auto DeadZone = [](const UTalmerSettingsSubsystem* S)
	{ return S->GetStickDeadZone(); };
	const auto Shake = [](const UTalmerSettingsSubsystem* S)
	{ return S->GetCameraShakeScale(); };
	const auto SafeZone = [](const UTalmerSettingsSubsystem* S)
	{ return S->GetSafeZone(); };
	const auto Prompts = [](const UTalmerSettingsSubsystem* S)
	{ return (float)S->GetGamepadStyle(); };
	const auto Contrast = [](const UTalmerSettingsSubsystem* S)
	{ return S->IsHighContrast() ? 1.f : 0.f; };
	const auto Hold = [](const UTalmerSettingsSubsystem* S)
	{ return S->IsHoldToConfirm() ? 1.f : 0.f; };
	const auto Motion = [](const UTalmerSettingsSubsystem* S)
	{ return S->IsReduceMotion() ? 1.f : 0.f; };
	const auto Toggle = [](const UTalmerSettingsSubsystem* S)
	{ return S->IsToggleMode() ? 1.f : 0.f; };
	using namespace TalmerSettingIds;
	// The text size is a step number that selects a scale: 0 gives 1, 1 gives 1.15 and 2 gives
	// 1.3. So 1.49 rounds to step 1 and reads 1.15, 1.5 rounds to step 2 and reads 1.3, and 7 is
	// held at step 2. 3e9 is beyond the range of a 32-bit integer, so it has to be limited before
	// any conversion to one.
	const FCase Cases[] = {
		// Text size rounds halves upward, and a size far out of range saturates instead of wrapping.
		{AccessibilityTextSize, 0.49f, TextScale, 1.f},
		{AccessibilityTextSize, 0.5f, TextScale, 1.15f},
		{AccessibilityTextSize, 1.49f, TextScale, 1.15f},
		{AccessibilityTextSize, 1.5f, TextScale, 1.3f},
		{AccessibilityTextSize, 7.f, TextScale, 1.3f},
		{AccessibilityTextSize, -3.f, TextScale, 1.f},
		{AccessibilityTextSize, 3e9f, TextScale, 1.3f},
		{AccessibilityTextSize, 1e30f, TextScale, 1.3f},
		{AccessibilityTextSize, -1e30f, TextScale, 1.f},
		{ControlsStickDeadZone, -1.f, DeadZone, 0.f},
		{ControlsStickDeadZone, 0.35f, DeadZone, 0.35f},
		{ControlsStickDeadZone, 0.9f, DeadZone, 0.6f},
		{AccessibilityCameraShake, 3.f, Shake, 1.f},
		{AccessibilityCameraShake, 0.25f, Shake, 0.25f},
		{AccessibilityCameraShake, -0.5f, Shake, 0.f},
		{AccessibilitySafeZone, 0.85f, SafeZone, 0.85f},
		{AccessibilitySafeZone, -5.f, SafeZone, 0.8f},
		// Flags count as set only above one half.
		{ControlsButtonPrompts, 0.5f, Prompts, (float)ETalmerGamepadStyle::Xbox},
		{ControlsButtonPrompts, 0.51f, Prompts, (float)ETalmerGamepadStyle::PlayStation},
		{ControlsButtonPrompts, 4.f, Prompts, (float)ETalmerGamepadStyle::PlayStation},
		{AccessibilityHighContrast, 0.5f, Contrast, 0.f},
		{AccessibilityHighContrast, 0.51f, Contrast, 1.f},
		{AccessibilityHoldToConfirm, 0.5f, Hold, 0.f},
		{AccessibilityHoldToConfirm, 1.f, Hold, 1.f},
		{AccessibilityReduceMotion, 0.5f, Motion, 0.f},
		{AccessibilityReduceMotion, 0.75f, Motion, 1.f},
		{ControlsToggleMode, 0.5f, Toggle, 0.f},
		{ControlsToggleMode, 1.f, Toggle, 1.f},
	};
	for (const FCase& Case : Cases)
	{
		// Each row overwrites the previous number of its id, and numbers of other ids stay stored.
		// The rows therefore also rely on each reader looking at its own id alone.
		Settings->SetValue(Case.Id, Case.Stored);
		EXPECT_FLOAT_EQ(Case.Read(Settings), Case.Expected) << Utf8(Case.Id) << " = " << Case.Stored;
	}
}

TEST_F(FTalmerSettingsTest, HUDElementsHideWithTheHUDAndTheHUDCountsAsShownFromOneHalf)
{
	struct FCase
	{
		float ShowHUD;
		float ShowCrosshair;
		float ShowHints;
		bool bHUD;
		bool bCrosshair;
		bool bHints;
	};
	// The second row shows the two thresholds side by side: a stored 0.5 shows the HUD but hides
	// the crosshair, which needs more than 0.5, as the hints do with 0.51. In the third row 0.49
	// hides the HUD, and the crosshair and hints go with it although both are stored as 1.
	const FCase Cases[] = {
		{1.f, 1.f, 1.f, true, true, true},
		{0.5f, 0.5f, 0.51f, true, false, true},
		{0.49f, 1.f, 1.f, false, false, false},
		{0.f, 1.f, 1.f, false, false, false},
		{1.f, 0.f, 1.f, true, false, true},
	};
	for (const FCase& Case : Cases)
	{
		Settings->SetValue(TalmerSettingIds::GameShowHUD, Case.ShowHUD);
		Settings->SetValue(TalmerSettingIds::GameShowCrosshair, Case.ShowCrosshair);
		Settings->SetValue(TalmerSettingIds::GameShowHints, Case.ShowHints);
		EXPECT_EQ(Settings->IsHUDElementVisible(ETalmerHUDElement::HUD), Case.bHUD) << Case.ShowHUD;
		EXPECT_EQ(Settings->IsHUDElementVisible(ETalmerHUDElement::Crosshair), Case.bCrosshair) << Case.ShowHUD << " " << Case.ShowCrosshair;
		EXPECT_EQ(Settings->IsHUDElementVisible(ETalmerHUDElement::Hints), Case.bHints) << Case.ShowHUD << " " << Case.ShowHints;
	}
}

TEST_F(FTalmerSettingsTest, ANumberThatIsNotFiniteReadsAsAbsent)
{
	// This id has no built-in default, so a damaged number must lead to the caller's fallback. The
	// safe zone, which has one, must lead to its default 1 instead of the fallback 0.
	const FName ProjectId(TEXT("MyGame.GoreLevel"));
	for (const float Damaged : {NaN, Infinity, -Infinity})
	{
		StoreRaw(TalmerSettingIds::AccessibilitySafeZone, Damaged);
		StoreRaw(TalmerSettingIds::AccessibilityTextSize, Damaged);
		StoreRaw(TalmerSettingIds::AccessibilityCameraShake, Damaged);
		StoreRaw(TalmerSettingIds::GameShowHUD, Damaged);
		StoreRaw(ProjectId, Damaged);

		EXPECT_EQ(Settings->GetValue(TalmerSettingIds::AccessibilitySafeZone, 0.f), 1.f) << Damaged;
		EXPECT_EQ(Settings->GetValue(ProjectId, 3.f), 3.f) << Damaged;
		EXPECT_FALSE(Settings->HasValue(ProjectId)) << Damaged;
		float Stored = 0.f;
		EXPECT_FALSE(Settings->FindStoredValue(ProjectId, Stored)) << Damaged;

		// Every reader sees the default, not an extreme of its range.
		EXPECT_EQ(Settings->GetSafeZone(), 1.f) << Damaged;
		EXPECT_EQ(Settings->GetTextScale(), 1.f) << Damaged;
		EXPECT_EQ(Settings->GetCameraShakeScale(), 1.f) << Damaged;
		// The crosshair itself is not stored here and reads its default 1, so the result depends
		// on the damaged HUD number. It must read as 1 too; a bare comparison with NaN is false
		// and would hide everything.
		EXPECT_TRUE(Settings->IsHUDElementVisible(ETalmerHUDElement::Crosshair)) << Damaged;
	}

	// A write of such a number is kept as given, and reads as absent too.
	Settings->SetValue(TalmerSettingIds::AudioMusic, NaN);
	// The entry exists in the map although readers treat it as absent, so looking into Values
	// directly is no substitute for HasValue.
	EXPECT_TRUE(Settings->GetSave()->Values.Contains(TalmerSettingIds::AudioMusic));
	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::AudioMusic, 0.f), 0.8f);

	// A text under the same id still counts as stored.
	Settings->SetString(ProjectId, TEXT("high"));
	// The number under this id is still the negative infinity from the last turn of the loop, so
	// the text alone makes the id count as stored.
	EXPECT_TRUE(Settings->HasValue(ProjectId));
}

TEST_F(FTalmerSettingsTest, EveryWriteAndClearTellsTheListenersItsId)
{
	UTalmerSettingsTestListener* Listener = MakeListener();

	Settings->SetValue(TalmerSettingIds::AudioMusic, 0.5f);
	// Repeats the same number on purpose: an unchanged value is announced again, which is why the
	// id appears twice at the start of the expected list.
	Settings->SetValue(TalmerSettingIds::AudioMusic, 0.5f);
	Settings->SetString(TalmerSettingIds::ProfileName, TEXT("Ann"));
	Settings->ClearValue(TalmerSettingIds::AudioMusic);
	const TArray<FName> Expected = {TalmerSettingIds::AudioMusic, TalmerSettingIds::AudioMusic, TalmerSettingIds::ProfileName,
									TalmerSettingIds::AudioMusic};
	EXPECT_EQ(Listener->Heard, Expected);

	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::AudioMusic, 0.f), 0.8f);
	EXPECT_EQ(Settings->GetString(TalmerSettingIds::ProfileName, TEXT("Player")), TEXT("Ann"));
	EXPECT_EQ(Settings->GetString(TalmerSettingIds::GameLanguage, TEXT("en")), TEXT("en"));
}

TEST_F(FTalmerSettingsTest, TheIdNoneIsNeverStoredAndNeverAnnounced)
{
	UTalmerSettingsTestListener* Listener = MakeListener();

	Settings->SetValue(NAME_None, 1.f);
	Settings->SetString(NAME_None, TEXT("x"));
	Settings->ClearValue(NAME_None);

	EXPECT_TRUE(Listener->Heard.IsEmpty());
	// Both counts also depend on the save starting empty, with nothing else having written a
	// setting before this point.
	EXPECT_EQ(Settings->GetSave()->Values.Num(), 0);
	EXPECT_EQ(Settings->GetSave()->Strings.Num(), 0);
	EXPECT_FALSE(Settings->HasValue(NAME_None));
	EXPECT_EQ(Settings->GetValue(NAME_None, 4.f), 4.f);
}

TEST_F(FTalmerSettingsTest, ClearRemovesTheNumberAndTheTextOfAnId)
{
	const FName Id(TEXT("MyGame.Nickname"));
	// A number and a text can sit under one id at the same time, since the save keeps them in
	// separate maps. One ClearValue must remove both, or HasValue would stay true.
	Settings->SetValue(Id, 2.f);
	Settings->SetString(Id, TEXT("Ace"));
	EXPECT_TRUE(Settings->HasValue(Id));

	Settings->ClearValue(Id);
	EXPECT_FALSE(Settings->HasValue(Id));
	EXPECT_EQ(Settings->GetValue(Id, 5.f), 5.f);
	EXPECT_EQ(Settings->GetString(Id, TEXT("none")), TEXT("none"));
}

TEST_F(FTalmerSettingsTest, AListenerThatWritesAnotherSettingIsHeardInOrder)
{
	UTalmerSettingsTestListener* Listener = MakeListener();
	Listener->Settings = Settings;
	Listener->TriggerId = TalmerSettingIds::SetupDone;
	Listener->FollowUpId = TalmerSettingIds::WarningSeen;

	// Announcements happen inside SetValue. This write records SetupDone, the handler then writes
	// WarningSeen, which is recorded in a nested call, and only then does the outer call return.
	// That is why the list can be checked at once, without a tick. WarningSeen is not the trigger,
	// so the chain ends there.
	Settings->SetValue(TalmerSettingIds::SetupDone, 1.f);

	const TArray<FName> Expected = {TalmerSettingIds::SetupDone, TalmerSettingIds::WarningSeen};
	EXPECT_EQ(Listener->Heard, Expected);
	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::WarningSeen, 0.f), 1.f);
}

TEST_F(FTalmerSettingsTest, ButtonPromptsFollowTheStyleUntilThePlayerChooses)
{
	EXPECT_EQ(Settings->GetGamepadStyle(), ETalmerGamepadStyle::Xbox);

	Settings->SetValue(TalmerSettingIds::ControlsButtonPrompts, 1.f);
	EXPECT_EQ(Settings->GetGamepadStyle(), ETalmerGamepadStyle::PlayStation);

	// Clearing drops the player's choice and brings the default back, which is not the same as
	// writing 0: with a style that prefers PlayStation, the two give different results.
	Settings->ClearValue(TalmerSettingIds::ControlsButtonPrompts);
	EXPECT_EQ(Settings->GetGamepadStyle(), ETalmerGamepadStyle::Xbox);
}

TEST_F(FTalmerSettingsTest, EngineDefaultsComeFromTheEngine)
{
	// The engine's current method while the settings never changed it...
	IConsoleVariable* Method = IConsoleManager::Get().FindConsoleVariable(TEXT("r.DefaultFeature.AntiAliasing"));
	ASSERT_NE(Method, nullptr);
	// The value 3 differs from the 2 expected once the variable is gone, so the two sources cannot
	// be confused. This check has to come before the variable is unregistered.
	Method->Set(3, ECVF_SetByProjectSetting);
	EXPECT_EQ(Settings->GetEngineDefault(TalmerSettingIds::DisplayAntiAliasingMethod), 3.f);
	// ...and the engine's usual one where the engine has no such variable.
	IConsoleManager::Get().UnregisterConsoleObject(Method);
	EXPECT_EQ(Settings->GetEngineDefault(TalmerSettingIds::DisplayAntiAliasingMethod), 2.f);
	// A stored method wins over the engine's in every read.
	Settings->SetValue(TalmerSettingIds::DisplayAntiAliasingMethod, 1.f);
	const float EngineDefault = Settings->GetEngineDefault(TalmerSettingIds::DisplayAntiAliasingMethod);
	// The engine's value is passed as the fallback, so it applies only when nothing is stored.
	// Here the stored 1 wins.
	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::DisplayAntiAliasingMethod, EngineDefault), 1.f);

	// An id without an engine value of its own gets its built-in default, and one that has neither
	// gets 0.
	EXPECT_EQ(Settings->GetEngineDefault(TalmerSettingIds::AudioMusic), 0.8f);
	EXPECT_EQ(Settings->GetEngineDefault(FName(TEXT("MyGame.GoreLevel"))), 0.f);
}

TEST_F(FTalmerSettingsTest, GetFindsTheGameInstancesSettingsFromAnyContextInIt)
{
	EXPECT_EQ(UTalmerSettingsSubsystem::Get(nullptr), nullptr);
	EXPECT_EQ(UTalmerSettingsSubsystem::Get(GetGameInstance()), Settings);
	EXPECT_EQ(UTalmerSettingsSubsystem::Get(GetWorld()), Settings);
	EXPECT_EQ(UTalmerSettingsSubsystem::Get(GetPlayerController(0)), Settings);
	// The transient package belongs to no world, and the listener below is created without an
	// outer, which places it in that same package. Neither leads to a game instance, so Get must
	// return null rather than some running game's settings.
	EXPECT_EQ(UTalmerSettingsSubsystem::Get(GetTransientPackage()), nullptr);
	EXPECT_EQ(UTalmerSettingsSubsystem::Get(NewObject<UTalmerSettingsTestListener>()), nullptr);
}

TEST_F(FTalmerSettingsTest, ValuesLiveAsLongAsTheGameInstance)
{
	UTalmerSettingsTestListener* Listener = MakeListener();
	Settings->SetValue(TalmerSettingIds::GameFieldOfView, 100.f);

	// Collects before and after a second of play, so a subsystem or save that nothing references
	// would be gone by the checks below.
	CollectGarbage();
	TickSeconds(1.0);
	CollectGarbage();

	ASSERT_EQ(GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>(), Settings);
	ASSERT_TRUE(IsValid(Settings->GetSave()));
	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::GameFieldOfView, 0.f), 100.f);
	Settings->SetValue(TalmerSettingIds::GameFieldOfView, 80.f);
	// The writes of 100 and 80 make two entries. The second came after both collections, so the
	// listener's binding survived them as well.
	EXPECT_EQ(Listener->Heard.Num(), 2);
}

// Keeps the map and SetUp of the base fixture and adds a project style whose preferred gamepad
// prompts are PlayStation.
class FTalmerSettingsWithPlayStationStyleTest : public FTalmerSettingsTest
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		// The style path in the ini text and the file added below must name the same asset: /Game
		// stands for the project's Content folder, so /Game/Style/DA_Prompts is
		// Content/Style/DA_Prompts.uasset. Change both together.
		Options.ProjectIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\nStyle=/Game/Style/DA_Prompts.DA_Prompts\n"));
		Options.ProjectFiles.Add(
			TEXT("Content/Style/DA_Prompts.uasset"), TEXT("[Asset]\nClass=/Script/Talmer.TalmerStyle\nDefaultGamepadStyle=PlayStation\n"));
	}
};

TEST_F(FTalmerSettingsWithPlayStationStyleTest, ButtonPromptsStartAsTheProjectsStylePrefers)
{
	float Default = -1.f;
	ASSERT_TRUE(UTalmerSettingsSubsystem::FindBuiltInDefault(TalmerSettingIds::ControlsButtonPrompts, Default));
	// Without the project style the same id has the default 0, so the 1 comes from the asset.
	EXPECT_EQ(Default, 1.f);
	EXPECT_EQ(Settings->GetGamepadStyle(), ETalmerGamepadStyle::PlayStation);

	// A stored 0 is a real choice and beats the default 1. Clearing it afterwards returns to
	// PlayStation, not to the 0 that was last written.
	Settings->SetValue(TalmerSettingIds::ControlsButtonPrompts, 0.f);
	EXPECT_EQ(Settings->GetGamepadStyle(), ETalmerGamepadStyle::Xbox);
	Settings->ClearValue(TalmerSettingIds::ControlsButtonPrompts);
	EXPECT_EQ(Settings->GetGamepadStyle(), ETalmerGamepadStyle::PlayStation);
}
