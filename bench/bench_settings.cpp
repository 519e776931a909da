// Cost of the settings screen with the built-in layout: opening it cold (its tree built) and from
// the pool, and one idle engine frame with it open, with the heap allocations such a frame makes
// (a warm frame with nothing changing should make none). Then the cost of keeping the settings: a
// save of a full record (the settings file and the slot, each written atomically) and the start's
// load of it, with the file as the last save left it, with a file the player edited, and with one
// far too large to read.

#include "AllocationCounter.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "GameTestEngine.h"
#include "HAL/FileManager.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Misc/FileHelper.h"
#include "Modules/ModuleManager.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "TalmerBenchGame.h"
#include "TalmerProjectSettings.h"
#include "TestEngine.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

TALMER_DEFINE_ALLOCATION_COUNTER()
TALMER_LINK_MODULE(Talmer)

// Opening with the tree built from scratch: the pool is off, and each opened screen is closed
// again outside the timing.
static void BM_SettingsOpenCold(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = false;
	for (auto _ : State)
	{
		UTalmerScreen* Screen = Bench.Menu->OpenSettings();
		benchmark::DoNotOptimize(Screen);
		State.PauseTiming();
		Bench.Menu->PopScreen(Screen);
		Bench.Settle();
		CollectGarbage();
		State.ResumeTiming();
	}
}
BENCHMARK(BM_SettingsOpenCold)->Unit(benchmark::kMicrosecond);

// Opening the screen kept in the pool when nothing it shows changed: its widget tree, its tab
// buttons, its hint bar, its settings and the rows of its first tab stay, and the rows show the
// values of now. objects_made_per_push counts what the push built (it should build nothing);
// target_us is the time a pooled push should stay under.
static void BM_SettingsOpenPooled(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	Bench.Menu->PopScreen(Bench.Menu->OpenSettings());
	Bench.Settle();
	UTalmerScreen* First = nullptr;
	int64 Reused = 0;
	int64 ObjectsMade = 0;
	int32 ObjectsBefore = GetNumLiveObjects();
	for (auto _ : State)
	{
		UTalmerScreen* Screen = Bench.Menu->OpenSettings();
		benchmark::DoNotOptimize(Screen);
		State.PauseTiming();
		ObjectsMade += GetNumLiveObjects() - ObjectsBefore;
		Reused += (First == nullptr || Screen == First) ? 1 : 0;
		First = First ? First : Screen;
		Bench.Menu->PopScreen(Screen);
		Bench.Settle();
		// As the engine's steady collection would.
		CollectGarbage();
		ObjectsBefore = GetNumLiveObjects();
		State.ResumeTiming();
	}
	const double Pushes = (double)FMath::Max<int64>(1, State.iterations());
	State.counters["reused_share"] = (double)Reused / Pushes;
	State.counters["objects_made_per_push"] = (double)ObjectsMade / Pushes;
	State.counters["target_us"] = 50.0;
}
BENCHMARK(BM_SettingsOpenPooled)->Unit(benchmark::kMicrosecond);

// Cold and pooled opens taken in turn in one run, so both meet the same load on the machine:
// their times and the pooled open's share of the cold one (a kept screen should cost less).
static void BM_SettingsOpenPooledAgainstCold(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	auto OpenAndClose = [&Bench](double& Seconds)
	{
		const auto Start = std::chrono::steady_clock::now();
		UTalmerScreen* Screen = Bench.Menu->OpenSettings();
		Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
		benchmark::DoNotOptimize(Screen);
		Bench.Menu->PopScreen(Screen);
		Bench.Settle();
		CollectGarbage();
		return Screen;
	};
	// One closed screen waits in the pool; cold opens leave it there (the pool is off for them).
	double Unused = 0.0;
	Project->bPoolScreens = true;
	const UTalmerScreen* Kept = OpenAndClose(Unused);
	double ColdSeconds = 0.0;
	double PooledSeconds = 0.0;
	int64 Reused = 0;
	for (auto _ : State)
	{
		Project->bPoolScreens = false;
		OpenAndClose(ColdSeconds);
		Project->bPoolScreens = true;
		Reused += OpenAndClose(PooledSeconds) == Kept ? 1 : 0;
	}
	State.counters["reused_share"] = State.iterations() > 0 ? (double)Reused / (double)State.iterations() : 0.0;
	const double Runs = (double)FMath::Max<int64>(1, State.iterations());
	State.counters["cold_us"] = ColdSeconds / Runs * 1e6;
	State.counters["pooled_us"] = PooledSeconds / Runs * 1e6;
	State.counters["pooled_over_cold"] = ColdSeconds > 0.0 ? PooledSeconds / ColdSeconds : 0.0;
}
BENCHMARK(BM_SettingsOpenPooledAgainstCold)->Unit(benchmark::kMillisecond);

// One whole engine frame with the settings open and nothing changing (input, widget tick, layout
// and paint), then the heap allocations of such warm frames.
static void BM_SettingsIdleFrame(benchmark::State& State)
{
	FMenuBench Bench(State);
	if (!Bench.Menu)
	{
		return;
	}
	Bench.Menu->OpenSettings();
	// Transitions, focus, highlights and the first layouts are over well within two seconds.
	FGameTestEngine::Get().TickFrames(120);
	for (auto _ : State)
	{
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
	}
	int64 Frames = 0;
	const FAllocationCounter::FScope AllocationScope;
	for (int32 Frame = 0; Frame < 120; ++Frame)
	{
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
		++Frames;
	}
	State.counters["warm_frame_allocs"] = (double)AllocationScope.GetAllocations() / (double)Frames;
	State.counters["screens"] = Bench.Menu->GetScreens().Num();
}
BENCHMARK(BM_SettingsIdleFrame)->Unit(benchmark::kMicrosecond);

namespace
{
	// A record in which the player changed everything: every number id of the system, the texts and
	// three keys for each of eight actions.
	void FillFullRecord(UTalmerUserSettingsSave& Record)
	{
		static const TCHAR* const NumberIds[] = {
			TEXT("Display.Brightness"), TEXT("Display.MotionBlur"), TEXT("Display.AntiAliasingMethod"), TEXT("Display.HDR"), TEXT("Display.Upscaler"), TEXT("Display.FrameGeneration"),
			TEXT("Audio.Master"), TEXT("Audio.Music"), TEXT("Audio.Effects"), TEXT("Audio.Dialogue"), TEXT("Audio.Interface"), TEXT("Audio.Quality"),
			TEXT("Controls.MouseSensitivity"), TEXT("Controls.GamepadSensitivity"), TEXT("Controls.InvertLook"), TEXT("Controls.InvertLookX"), TEXT("Controls.StickDeadZone"), TEXT("Controls.Vibration"), TEXT("Controls.ButtonPrompts"), TEXT("Controls.ToggleMode"),
			TEXT("Accessibility.Subtitles"), TEXT("Accessibility.SubtitleSize"), TEXT("Accessibility.SubtitleBackground"), TEXT("Accessibility.SpeakerNames"), TEXT("Accessibility.SpeakerColors"), TEXT("Accessibility.ColorVision"), TEXT("Accessibility.ColorVisionStrength"),
			TEXT("Accessibility.InterfaceScale"), TEXT("Accessibility.TextSize"), TEXT("Accessibility.HighContrast"), TEXT("Accessibility.SafeZone"), TEXT("Accessibility.CameraShake"), TEXT("Accessibility.ReduceMotion"), TEXT("Accessibility.HoldToConfirm"),
			TEXT("Game.Difficulty"), TEXT("Game.FieldOfView"), TEXT("Game.ShowHUD"), TEXT("Game.ShowCrosshair"), TEXT("Game.ShowHints"), TEXT("Profile.Icon"),
			TEXT("Talmer.SetupDone"), TEXT("Talmer.WarningSeen"), TEXT("Talmer.IntroSeen")};
		static const TCHAR* const Actions[] = {TEXT("Jump"), TEXT("Crouch"), TEXT("Fire"), TEXT("Aim"), TEXT("Reload"), TEXT("Interact"), TEXT("Sprint"), TEXT("MoveForward")};
		static const FKey Keys[] = {EKeys::J, EKeys::C, EKeys::LeftMouseButton, EKeys::RightMouseButton, EKeys::R, EKeys::E, EKeys::LeftShift, EKeys::W};
		Record.Values.Reset();
		float Number = 0.125f;
		for (const TCHAR* Id : NumberIds)
		{
			Record.Values.Add(Id, Number);
			Number += 0.0625f;
		}
		Record.Strings = {{TEXT("Game.Language"), TEXT("de-DE")}, {TEXT("Profile.Name"), TEXT("J\u00fcrgen M\u00fcller")}, {TEXT("Audio.OutputDevice"), TEXT("")}};
		Record.KeyOverrides.Reset();
		for (int32 Index = 0; Index < 8; ++Index)
		{
			for (const ETalmerBindingSlot Slot : {ETalmerBindingSlot::Primary, ETalmerBindingSlot::Secondary, ETalmerBindingSlot::Gamepad})
			{
				FTalmerKeyOverride Override;
				Override.Binding.Name = Actions[Index];
				Override.Binding.Source = Index == 7 ? ETalmerBindingSource::AxisMapping : ETalmerBindingSource::ActionMapping;
				Override.Slot = Slot;
				Override.Key = Slot == ETalmerBindingSlot::Gamepad ? EKeys::Gamepad_FaceButton_Bottom : Keys[Index];
				Override.Modifiers = (uint8)(Index % 3);
				Record.KeyOverrides.Add(Override);
			}
		}
	}

	UTalmerSettingsSubsystem* FullSettings(benchmark::State& State)
	{
		UGameInstance* GameInstance = FGameTestEngine::Get().GetGameInstance();
		UTalmerSettingsSubsystem* Settings = GameInstance ? GameInstance->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr;
		if (!Settings || !Settings->GetSave())
		{
			State.SkipWithError("No settings subsystem");
			return nullptr;
		}
		FillFullRecord(*Settings->GetSave());
		return Settings;
	}
}

// SaveSettings with a full record: the settings file, the slot with the file's digest and the
// engine's own user settings, each written to a temporary file, flushed and renamed.
static void BM_SettingsSaveFullRecord(benchmark::State& State)
{
	FMenuBench Bench(State);
	UTalmerSettingsSubsystem* Settings = Bench.Menu ? FullSettings(State) : nullptr;
	if (!Settings)
	{
		return;
	}
	for (auto _ : State)
	{
		Settings->SaveSettings();
	}
	State.counters["file_bytes"] = (double)IFileManager::Get().FileSize(*Settings->GetSettingsFilePath());
	State.counters["values"] = Settings->GetSave()->Values.Num();
	State.counters["keys"] = Settings->GetSave()->KeyOverrides.Num();
}
BENCHMARK(BM_SettingsSaveFullRecord)->Unit(benchmark::kMicrosecond);

// The start's load of a full record: the slot read and turned back into the record, the settings
// file read and compared with the slot's digest, and (argument 1) a file the player edited parsed
// and laid over the record.
static void BM_SettingsLoadFullRecord(benchmark::State& State)
{
	FMenuBench Bench(State);
	UTalmerSettingsSubsystem* Settings = Bench.Menu ? FullSettings(State) : nullptr;
	if (!Settings)
	{
		return;
	}
	Settings->SaveSettings();
	const bool bEdited = State.range(0) != 0;
	if (bEdited)
	{
		FString Text;
		FFileHelper::LoadFileToString(Text, *Settings->GetSettingsFilePath());
		Text = Text.Replace(TEXT("Audio.Music="), TEXT("Audio.Music=0"));
		FFileHelper::SaveStringToFile(Text, *Settings->GetSettingsFilePath(), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
	}
	int64 Overlaid = 0;
	for (auto _ : State)
	{
		Settings->LoadSettings();
		benchmark::DoNotOptimize(Settings->GetSave());
		State.PauseTiming();
		Overlaid += Settings->ShouldOverlaySettingsFile() ? 1 : 0;
		CollectGarbage();
		State.ResumeTiming();
	}
	State.counters["overlaid_share"] = State.iterations() > 0 ? (double)Overlaid / (double)State.iterations() : 0.0;
	State.counters["values"] = Settings->GetSave()->Values.Num();
}
BENCHMARK(BM_SettingsLoadFullRecord)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A settings file a player (or a tool) filled with key lines, each for a binding of its own: the
// reader stays linear in the number of lines.
static void BM_SettingsReadManyKeyLines(benchmark::State& State)
{
	FMenuBench Bench(State);
	UTalmerSettingsSubsystem* Settings = Bench.Menu ? FullSettings(State) : nullptr;
	if (!Settings)
	{
		return;
	}
	FString Text = TEXT("[Keys]\r\n");
	for (int64 Line = 0; Line < State.range(0); ++Line)
	{
		Text += FString::Printf(TEXT("Action%lld|Action|1|Primary=J|0\r\n"), Line);
	}
	FFileHelper::SaveStringToFile(Text, *Settings->GetSettingsFilePath(), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(Settings->ReadSettingsFile());
	}
	State.counters["keys"] = Settings->GetSave()->KeyOverrides.Num();
	State.counters["file_bytes"] = (double)Text.Len();
}
BENCHMARK(BM_SettingsReadManyKeyLines)->Arg(5000)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The start's load when the settings file is 50 MB (sparse on disk): it is refused on its size
// alone, so the load costs what one without the file costs.
static void BM_SettingsLoadWithAHugeFile(benchmark::State& State)
{
	FMenuBench Bench(State);
	UTalmerSettingsSubsystem* Settings = Bench.Menu ? FullSettings(State) : nullptr;
	if (!Settings)
	{
		return;
	}
	Settings->SaveSettings();
	const FString Path = Settings->GetSettingsFilePath();
	std::filesystem::resize_file(std::filesystem::path(Path.ToUtf8()), 50ull * 1024 * 1024);
	for (auto _ : State)
	{
		Settings->LoadSettings();
		benchmark::DoNotOptimize(Settings->GetSave());
		State.PauseTiming();
		CollectGarbage();
		State.ResumeTiming();
	}
	State.counters["file_bytes"] = (double)IFileManager::Get().FileSize(*Path);
	IFileManager::Get().Delete(*Path);
}
BENCHMARK(BM_SettingsLoadWithAHugeFile)->Unit(benchmark::kMicrosecond);
