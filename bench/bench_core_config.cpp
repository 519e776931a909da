// Loading the project settings: parsing and folding an ini of about sixty keys, lists included,
// from memory and through the config cache from disk.
#include "Misc/ConfigCacheIni.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
	// Builds 62 setting lines in two sections, mixing plain numbers, escaped quotes, struct values
	// and list operators so that parsing meets each form.
	std::string MakeProjectSettingsIni()
	{
		std::string Text = "; Project settings of a front end\r\n[/Script/Talmer.TalmerProjectSettings]\r\n";
		for (int Index = 0; Index < 30; ++Index)
		{
			Text += "Setting" + std::to_string(Index) + "=" + std::to_string(Index * 7) + "\r\n";
		}
		Text += "Title=\"Talmer, the \\\"demo\\\"\"\r\n";
		Text += "DefaultStyle=/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style\r\n";
		Text += "MenuMusic=(Path=\"/Game/Audio/Menu.Menu\",Volume=0.8,bLoop=True)\r\n";
		Text += "PlayText=NSLOCTEXT(\"Menu\",\"Play\",\"Play\")\r\n";
		for (int Index = 0; Index < 12; ++Index)
		{
			Text += "+Maps=/Talmer/Examples/Maps/Map" + std::to_string(Index) + "\r\n";
		}
		// Order matters when folding: the minus line takes Map3 out of the twelve maps added
		// above, leaving eleven, and the exclamation line empties Cultures before the five plus
		// lines fill it.
		Text += "-Maps=/Talmer/Examples/Maps/Map3\r\n!Cultures=ClearArray\r\n";
		for (const char* Culture : {"en", "de", "fr", "es", "pt-BR"})
		{
			Text += std::string("+Cultures=") + Culture + "\r\n";
		}
		Text += "Bindings=((\"Accept\", Gamepad_FaceButton_Bottom),(\"Back\", Gamepad_FaceButton_Right))\r\n";
		Text += "\r\n[/Script/Talmer.TalmerAudioSettings]\r\n";
		for (int Index = 0; Index < 8; ++Index)
		{
			// Appending the index after "0." gives 0.0 to 0.7; it works as a rising fraction only
			// while the index has one digit, since 10 would give 0.10.
			Text += "Volume" + std::to_string(Index) + "=0." + std::to_string(Index) + "\r\n";
		}
		return Text;
	}
}

static void BM_ParseAndFoldProjectSettings(benchmark::State& State)
{
	const FString Text(MakeProjectSettingsIni());
	for (auto _ : State)
	{
		// A fresh file each pass, so the list operators fold into an empty state and not onto the
		// last pass's entries.
		FConfigFile File;
		File.CombineFromBuffer(Text);
		benchmark::DoNotOptimize(File.Num());
	}
}
BENCHMARK(BM_ParseAndFoldProjectSettings);

static void BM_LoadProjectSettingsFromDisk(benchmark::State& State)
{
	// The process id keeps two benchmark runs at the same time out of each other's directory.
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("talmer-bench-config-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Config");
	// The unnamed stream closes at the end of this statement, so the text is on disk before the
	// config system starts; binary mode keeps the line endings as written.
	std::ofstream(Root / "Config" / "DefaultGame.ini", std::ios::binary) << MakeProjectSettingsIni();
	FConfigCacheIni::InitializeConfigSystem(FConfigCacheIni::MakeDirsForProject(FString(Root.string())));

	FString Branch;
	for (auto _ : State)
	{
		// Branch starts out empty and the load fills it in, so this call has to come before the
		// read that uses it.
		FConfigCacheIni::LoadGlobalIniFile(Branch, TEXT("Game"), true);
		FString Value;
		benchmark::DoNotOptimize(GConfig->GetString(TEXT("/Script/Talmer.TalmerProjectSettings"), TEXT("Setting29"), Value, Branch));
	}

	FConfigCacheIni::TearDownConfigSystem();
	std::error_code Error;
	// The error_code overload reports a failed delete in Error instead of throwing, so cleanup
	// cannot end the run.
	std::filesystem::remove_all(Root, Error);
}
BENCHMARK(BM_LoadProjectSettingsFromDisk);

static void BM_GetStringFromLoadedBranch(benchmark::State& State)
{
	// Supplies the project layer from memory, outside the loop, so only the lookup is timed.
	FConfigCacheIni::SetIniOverride(GGameIni, EConfigLayer::Project, FString(MakeProjectSettingsIni()));
	FString Value;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(GConfig->GetString(TEXT("/Script/Talmer.TalmerProjectSettings"), TEXT("Setting15"), Value, GGameIni));
	}
	// Overrides are global to the process; left in place, they would reach benchmarks that run
	// later.
	FConfigCacheIni::ClearIniOverrides();
	FConfigCacheIni::TearDownConfigSystem();
}
BENCHMARK(BM_GetStringFromLoadedBranch);

// A player's GameUserSettings.ini grown to 160,000 keys (about 2.7 MB) by a tool gone wrong: the
// start-up read of the user layer must stay linear in the file's size.
static void BM_LoadLargeUserSettingsFromDisk(benchmark::State& State)
{
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("talmer-bench-config-large-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Config");
	std::filesystem::create_directories(Root / "Saved" / "Config" / "Linux");
	std::string Text = "[/Script/Engine.GameUserSettings]\r\n";
	for (int Index = 0; Index < 160000; ++Index)
	{
		Text += "Key" + std::to_string(Index) + "=" + std::to_string(Index * 3) + "\r\n";
	}
	std::ofstream(Root / "Saved" / "Config" / "Linux" / "GameUserSettings.ini", std::ios::binary) << Text;
	FConfigCacheIni::InitializeConfigSystem(FConfigCacheIni::MakeDirsForProject(FString(Root.string())));

	FString Branch;
	for (auto _ : State)
	{
		FConfigCacheIni::LoadGlobalIniFile(Branch, TEXT("GameUserSettings"), true);
		FString Value;
		// Key159999 is the last key written, so finding it takes a read of the whole file.
		benchmark::DoNotOptimize(GConfig->GetString(TEXT("/Script/Engine.GameUserSettings"), TEXT("Key159999"), Value, Branch));
	}
	State.counters["FileBytes"] = (double)Text.size();

	FConfigCacheIni::TearDownConfigSystem();
	std::error_code Error;
	std::filesystem::remove_all(Root, Error);
}
BENCHMARK(BM_LoadLargeUserSettingsFromDisk)->Unit(benchmark::kMillisecond);
