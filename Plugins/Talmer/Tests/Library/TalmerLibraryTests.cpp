// The visual-script library, called as a script would: with the world as its context.
#include "AudioDevice.h"
#include "Components/AudioComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Frontend/TalmerLocalJoinScreen.h"
#include "Frontend/TalmerLocalPlayersSubsystem.h"
#include "Frontend/TalmerMainMenu.h"
#include "Frontend/TalmerNewsScreen.h"
#include "Frontend/TalmerPauseMenu.h"
#include "Frontend/TalmerTitleScreen.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Internationalization/Internationalization.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Misc/FileHelper.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Screens/TalmerBrightnessScreen.h"
#include "Settings/Screens/TalmerInputGuideScreen.h"
#include "Settings/Screens/TalmerProfileScreen.h"
#include "Settings/Screens/TalmerSetupScreen.h"
#include "Settings/TalmerSettingsTestListener.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Sound/SoundClass.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerStyleTestUtils.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "TalmerLibrary.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UITestHelpers.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerSubtitleWidget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using TalmerStyleTest::ColorsMatch;

namespace
{
	// Becomes the project's Game settings through ConfigureOptions. The four SC_ classes exist
	// because the fixture adds their files. The two news items are what GetNews returns later, the
	// second one deliberately without a tag in its entry.
	const TCHAR* const ProjectIni = TEXT(
		"[/Script/Talmer.TalmerProjectSettings]\n"
		"MasterSoundClass=/Game/Audio/SC_Master.SC_Master\n"
		"MusicSoundClass=/Game/Audio/SC_Music.SC_Music\n"
		"SfxSoundClass=/Game/Audio/SC_Effects.SC_Effects\n"
		"VoiceSoundClass=/Game/Audio/SC_Dialogue.SC_Dialogue\n"
		// Names an asset that is no sound class.
		"UiSoundClass=/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style\n"
		"+News=(Title=\"Patch notes\",Tag=\"Update\")\n"
		"+News=(Title=\"Winter event\")\n");

	// Jump has one keyboard and one gamepad key but no second keyboard key. MoveForward has two
	// keys that differ only in the sign of their scale. The bound-key cases rely on both facts.
	const TCHAR* const InputIni = TEXT(
		"[/Script/Engine.InputSettings]\n"
		"+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
		"+ActionMappings=(ActionName=\"Jump\",Key=Gamepad_FaceButton_Bottom)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=1.0,Key=W)\n"
		"+AxisMappings=(AxisName=\"MoveForward\",Scale=-1.0,Key=S)\n");

	// Converted to std::string so that a failed comparison prints readable text.
	std::string Utf8(const FString& Text)
	{
		return Text.ToUtf8();
	}

	std::string Utf8(const FText& Text)
	{
		return Text.ToString().ToUtf8();
	}

	// A texture that a soft path finds in memory, as a loaded asset would be.
	UTexture2D* MakeTexture(const TCHAR* PackageName, const TCHAR* Name)
	{
		// The object sits in a package of its own, so its path is the package name, a dot and the
		// object name, as in /Game/Icons/T_Wolf.T_Wolf. Both parts must match the soft path used
		// to find it.
		UTexture2D* Texture = NewObject<UTexture2D>(CreatePackage(PackageName), FName(Name));
		// A soft pointer doesn't keep its target alive, so without the root a collection could
		// remove the texture while the project settings still name it.
		Texture->AddToRoot();
		return Texture;
	}

	// Only stores the path; nothing is loaded here. A path to a missing asset is therefore fine
	// until the library tries to resolve it.
	TSoftObjectPtr<UTexture2D> SoftTexture(const TCHAR* Path)
	{
		return TSoftObjectPtr<UTexture2D>(FSoftObjectPath(Path));
	}

	// The settings' class default object, open for editing. A change made here applies to later
	// library calls, so tests set the fields they depend on before each case.
	UTalmerProjectSettings* Project()
	{
		return GetMutableDefault<UTalmerProjectSettings>();
	}
}

// Runs a game with a player, the project settings above and two textures in memory. Tests call the
// static library functions with the world, then look at the menu and settings subsystems directly
// to see what the call did.
class FTalmerLibraryTest : public FTalmerUITestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectIni.Add(TEXT("Game"), ProjectIni);
		Options.ProjectIni.Add(TEXT("Input"), InputIni);
		// Writes a small asset file for each sound class named in ProjectIni, so that those soft
		// references resolve to a USoundClass.
		for (const TCHAR* Name : {TEXT("SC_Master"), TEXT("SC_Music"), TEXT("SC_Effects"), TEXT("SC_Dialogue")})
		{
			Options.ProjectFiles.Add(FString::Printf(TEXT("Content/Audio/%s.uasset"), Name), TEXT("[Asset]\nClass=/Script/Engine.SoundClass\n"));
		}
		// The name GetProfileName is expected to return whenever no profile name is stored.
		Options.CommandLine = TEXT("-TalmerPlayerName=Nomad");
	}

	void ConfigureGame(FGameTestOptions& Options) override
	{
		// The screen tests expect no menu to be open at their start, so this has to be a map that
		// doesn't bring up a screen by itself.
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// The game runs two frames before the subsystems are looked up.
		FGameTestEngine::Get().TickFrames(2);
		// A fatal failure in SetUp makes the test framework skip the test body, so the tests can
		// use Menu() and Settings() without checking them again.
		ASSERT_NE(Menu(), nullptr);
		ASSERT_NE(Settings(), nullptr);
		Wolf = MakeTexture(TEXT("/Game/Icons/T_Wolf"), TEXT("T_Wolf"));
		Owl = MakeTexture(TEXT("/Game/Icons/T_Owl"), TEXT("T_Owl"));
	}

	UObject* Context() const { return GetWorld(); }

	// The menu is reached through the player controller but the settings through the world. That
	// is why a game without a local player has settings and no menu, as the last test of the file
	// relies on.
	UTalmerMenuSubsystem* Menu() const { return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController()); }

	UTalmerSettingsSubsystem* Settings() const { return UTalmerSettingsSubsystem::Get(GetWorld()); }

	// Built-in pictures first, then the wolf and the owl.
	static void UseBuiltInAndTwoProjectIcons()
	{
		// Gives a list of ten: the eight built-in pictures at 0 to 7, the wolf at 8 and the owl at
		// 9. With the built-in ones off, the wolf is 0 and the owl 1.
		Project()->bBuiltInProfileIcons = true;
		Project()->ProfileIcons = {SoftTexture(TEXT("/Game/Icons/T_Wolf.T_Wolf")), SoftTexture(TEXT("/Game/Icons/T_Owl.T_Owl"))};
	}

	// Reads the file from disk, so it shows what was saved, not what the subsystem holds in
	// memory. If no file exists yet the text stays empty, and a check that a line is missing
	// passes.
	FString SettingsFileText() const
	{
		FString Text;
		FFileHelper::LoadFileToString(Text, *Settings()->GetSettingsFilePath());
		return Text;
	}

	// The class of the top screen, or "none".
	std::string TopScreen() const
	{
		const UTalmerScreen* Top = Menu()->GetTopScreen();
		// Reflection drops the U prefix, so a UTalmerMainMenu is reported as "TalmerMainMenu".
		return Top ? Utf8(Top->GetClass()->GetName()) : "none";
	}

	// Made and rooted in SetUp, so these plain pointers stay valid through a test.
	UTexture2D* Wolf = nullptr;
	UTexture2D* Owl = nullptr;
};

TEST_F(FTalmerLibraryTest, ProfileIconsAreTheBuiltInPicturesThenTheProjects)
{
	const FLinearColor White = FLinearColor::White;
	struct FCase
	{
		bool bBuiltIn;
		int32 Count;
		int32 Index;
		// A function rather than a pointer, so that a drawn texture is requested when its row is
		// checked and can be compared by address with what the library returns.
		std::function<UTexture2D*()> Expected;
		FLinearColor Tint;
	};
	auto Drawn = [](ETalmerTexture Texture)
	{ return [Texture]
	  { return TalmerUI::GetTexture(Texture); }; };
	// An index outside the list is moved to its nearest end: -5 gives the star at 0 and 42 gives
	// the owl at 9. In the list of two, -1 gives the wolf and 5 the owl. Built-in pictures come
	// with a colour of their own, project pictures with white.
	const FCase Cases[] = {
		{true, 10, -5, Drawn(ETalmerTexture::Star), FLinearColor(0.95f, 0.62f, 0.18f, 1.f)},
		{true, 10, 1, Drawn(ETalmerTexture::Shield), FLinearColor(0.25f, 0.62f, 0.98f, 1.f)},
		{true, 10, 3, Drawn(ETalmerTexture::Bolt), FLinearColor(0.92f, 0.32f, 0.36f, 1.f)},
		{true, 10, 6, Drawn(ETalmerTexture::Crown), FLinearColor(0.98f, 0.85f, 0.25f, 1.f)},
		{true, 10, 7, Drawn(ETalmerTexture::Circle), FLinearColor(0.9f, 0.9f, 0.92f, 1.f)},
		{true, 10, 8, [this]
		 { return Wolf; },
		 White},
		{true, 10, 42, [this]
		 { return Owl; },
		 White},
		{false, 2, 0, [this]
		 { return Wolf; },
		 White},
		{false, 2, -1, [this]
		 { return Wolf; },
		 White},
		{false, 2, 5, [this]
		 { return Owl; },
		 White},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "built-in " << Case.bBuiltIn << ", index " << Case.Index);
		// Restores both project fields for every row before the row's own switch is applied.
		UseBuiltInAndTwoProjectIcons();
		Project()->bBuiltInProfileIcons = Case.bBuiltIn;
		EXPECT_EQ(UTalmerLibrary::GetProfileIconCount(), Case.Count);
		// Starts as transparent black, so a function that leaves the tint untouched fails the
		// comparison.
		FLinearColor Tint(0.f, 0.f, 0.f, 0.f);
		UTexture2D* Icon = UTalmerLibrary::GetProfileIcon(Case.Index, Tint);
		ASSERT_NE(Icon, nullptr);
		EXPECT_EQ(Icon, Case.Expected());
		EXPECT_TRUE(ColorsMatch(Tint, Case.Tint));
	}

	// Nothing to choose from, or a project picture that is unset or does not load: no picture,
	// and a white tint.
	Project()->bBuiltInProfileIcons = false;
	Project()->ProfileIcons = {TSoftObjectPtr<UTexture2D>(), SoftTexture(TEXT("/Game/Icons/T_Missing.T_Missing"))};
	// Index 0 is the unset entry and index 1 the path that finds nothing.
	for (const int32 Index : {0, 1})
	{
		FLinearColor Tint(0.f, 0.f, 0.f, 0.f);
		EXPECT_EQ(UTalmerLibrary::GetProfileIcon(Index, Tint), nullptr) << Index;
		EXPECT_TRUE(ColorsMatch(Tint, White));
	}
	Project()->ProfileIcons.Empty();
	EXPECT_EQ(UTalmerLibrary::GetProfileIconCount(), 0);
	FLinearColor Tint(0.f, 0.f, 0.f, 0.f);
	// An empty list has no nearest end to move to, so the result is null and not a read outside
	// the array.
	EXPECT_EQ(UTalmerLibrary::GetProfileIcon(0, Tint), nullptr);
	EXPECT_TRUE(ColorsMatch(Tint, White));
}

TEST_F(FTalmerLibraryTest, AProfileIconBrushDrawsThePictureInItsTintOrNothing)
{
	UseBuiltInAndTwoProjectIcons();
	// Index 3 is the bolt. The brush takes picture and tint from the same list as GetProfileIcon,
	// and the one size given is used for both width and height.
	const FSlateBrush Bolt = TalmerUI::MakeProfileIconBrush(3, 64.f);
	EXPECT_EQ(Bolt.DrawAs, ESlateBrushDrawType::Image);
	EXPECT_EQ(Bolt.GetResourceObject(), TalmerUI::GetTexture(ETalmerTexture::Bolt));
	EXPECT_EQ(Bolt.ImageSize, FVector2D(64.f, 64.f));
	EXPECT_TRUE(ColorsMatch(Bolt.TintColor.GetSpecifiedColor(), FLinearColor(0.92f, 0.32f, 0.36f, 1.f)));
	// Index 9 is the second project picture, after the eight built-in ones.
	const FSlateBrush Owned = TalmerUI::MakeProfileIconBrush(9, 32.f);
	EXPECT_EQ(Owned.GetResourceObject(), Owl);
	EXPECT_TRUE(ColorsMatch(Owned.TintColor.GetSpecifiedColor(), FLinearColor::White));

	Project()->bBuiltInProfileIcons = false;
	Project()->ProfileIcons.Empty();
	const FSlateBrush None = TalmerUI::MakeProfileIconBrush(0, 64.f);
	// An image brush without a texture would paint a plain box, so the empty case has to switch
	// drawing off.
	EXPECT_EQ(None.DrawAs, ESlateBrushDrawType::NoDrawType);
	EXPECT_EQ(None.GetResourceObject(), nullptr);
}

TEST_F(FTalmerLibraryTest, SetProfileStoresATrimmedNameCutToTheLimitAndAPictureInTheList)
{
	UseBuiltInAndTwoProjectIcons();
	struct FCase
	{
		const TCHAR* Name;
		int32 Limit;
		int32 Icon;
		// Null: no stored name, so the name network play shows applies.
		const TCHAR* Stored;
		int32 StoredIcon;
	};
	// The second name has 20 letters and keeps 16, while its index 12 becomes 9, the last of the
	// ten pictures. In the third, 15 letters are followed by a character of two UTF-16 units; a
	// plain cut at 16 would split it, so it is dropped whole and 15 letters remain. Spaces alone,
	// or a limit of 0 or less, leave no name to store, yet the icon is still stored.
	const FCase Cases[] = {
		{TEXT("  Wanderer \t"), 16, 4, TEXT("Wanderer"), 4},
		{TEXT("ABCDEFGHIJKLMNOPQRST"), 16, 12, TEXT("ABCDEFGHIJKLMNOP"), 9},
		// A character outside the basic plane is never cut in half.
		{TEXT("ABCDEFGHIJKLMNO\U0001F600"), 16, -3, TEXT("ABCDEFGHIJKLMNO"), 0},
		{TEXT("   "), 16, 9, nullptr, 9},
		{TEXT("Wanderer"), 0, 2, nullptr, 2},
		{TEXT("Wanderer"), -4, 2, nullptr, 2},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Utf8(FString(Case.Name)));
		// An older name is stored first, so the rows without an expected name show that SetProfile
		// removes it instead of leaving it in place.
		Settings()->SetString(TalmerSettingIds::ProfileName, TEXT("Earlier"));
		Project()->ProfileNameMaxLength = Case.Limit;

		UTalmerLibrary::SetProfile(Context(), Case.Name, Case.Icon);

		EXPECT_EQ(Settings()->HasValue(TalmerSettingIds::ProfileName), Case.Stored != nullptr);
		// With no stored name the command line's "Nomad" shows through.
		EXPECT_EQ(Utf8(UTalmerLibrary::GetProfileName(Context())), Utf8(FString(Case.Stored ? Case.Stored : TEXT("Nomad"))));
		EXPECT_EQ(UTalmerLibrary::GetProfileIconIndex(Context()), Case.StoredIcon);
		// Saved at once.
		const FString File = SettingsFileText();
		// Read back from disk, because SetProfile has no save flag and must write the file itself.
		EXPECT_EQ(File.Contains(TEXT("Profile.Icon=") + FString::FromInt(Case.StoredIcon)), true) << Utf8(File);
		if (Case.Stored)
		{
			EXPECT_TRUE(File.Contains(FString(TEXT("Profile.Name=")) + Case.Stored));
		}
		else
		{
			EXPECT_FALSE(File.Contains(TEXT("Profile.Name=")));
		}
	}

	// With no pictures at all the only index is 0.
	Project()->ProfileNameMaxLength = 16;
	Project()->bBuiltInProfileIcons = false;
	Project()->ProfileIcons.Empty();
	// Index 5 would be the last picture in a longer list; with an empty one it has to end at 0,
	// not at -1.
	UTalmerLibrary::SetProfile(Context(), TEXT("Wanderer"), 5);
	EXPECT_EQ(UTalmerLibrary::GetProfileIconIndex(Context()), 0);

	// Without settings (and without a session) the name is "Player" and nothing is stored.
	EXPECT_EQ(Utf8(UTalmerLibrary::GetProfileName(nullptr)), "Player");
	// A call without a context must not reach the settings of the running game; the next line
	// finds the earlier name unchanged.
	UTalmerLibrary::SetProfile(nullptr, TEXT("Ghost"), 1);
	EXPECT_EQ(Utf8(UTalmerLibrary::GetProfileName(Context())), "Wanderer");
}

TEST_F(FTalmerLibraryTest, EachVolumeChannelHasItsSettingAndSoundClass)
{
	struct FCase
	{
		ETalmerAudioChannel Channel;
		FName Id;
		const char* SoundClass;
		float Default;
	};
	// Each row names the setting a channel writes, its sound class in the project and the volume
	// it has before anything is stored. A null class name means that no class is expected.
	const FCase Cases[] = {
		{ETalmerAudioChannel::Master, TalmerSettingIds::AudioMaster, "SC_Master", 1.f},
		{ETalmerAudioChannel::Music, TalmerSettingIds::AudioMusic, "SC_Music", 0.8f},
		{ETalmerAudioChannel::Effects, TalmerSettingIds::AudioEffects, "SC_Effects", 1.f},
		{ETalmerAudioChannel::Dialogue, TalmerSettingIds::AudioDialogue, "SC_Dialogue", 1.f},
		// The project names something that is no sound class.
		{ETalmerAudioChannel::Interface, TalmerSettingIds::AudioInterface, nullptr, 0.8f},
		// Anything else is the master channel.
		{(ETalmerAudioChannel)9, TalmerSettingIds::AudioMaster, "SC_Master", 1.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE((int32)Case.Channel);
		// Removes any stored volume so that the default is read. The last row needs this: it
		// shares the master setting with the first row, which left 0.35 there.
		Settings()->ClearValue(Case.Id);
		EXPECT_FLOAT_EQ(UTalmerLibrary::GetVolume(Context(), Case.Channel), Case.Default);
		// Without a context the channel's default is returned, not silence.
		EXPECT_FLOAT_EQ(UTalmerLibrary::GetVolume(nullptr, Case.Channel), Case.Default);
		const USoundClass* SoundClass = UTalmerLibrary::GetVolumeSoundClass(Case.Channel);
		EXPECT_EQ(SoundClass ? Utf8(SoundClass->GetName()) : "null", Case.SoundClass ? Case.SoundClass : "null");

		// Pairs of the volume asked for and the volume kept: 1.7 becomes 1, -0.2 becomes 0, and
		// 0.35 passes unchanged.
		for (const TPair<float, float>& Step : {TPair<float, float>(1.7f, 1.f), TPair<float, float>(-0.2f, 0.f), TPair<float, float>(0.35f, 0.35f)})
		{
			UTalmerLibrary::SetVolume(Context(), Case.Channel, Step.Key, false);
			// Reads the stored value itself rather than GetVolume, which shows that the limit is
			// applied before storing. The start value -1 can't be mistaken for a volume.
			float Stored = -1.f;
			ASSERT_TRUE(Settings()->FindStoredValue(Case.Id, Stored));
			EXPECT_FLOAT_EQ(Stored, Step.Value) << Step.Key;
			EXPECT_FLOAT_EQ(UTalmerLibrary::GetVolume(Context(), Case.Channel), Step.Value);
		}
	}
	// Unset in the project: no class.
	Project()->MusicSoundClass.Reset();
	// Only the class is gone; the channel keeps its setting, as the volume calls below show.
	EXPECT_EQ(UTalmerLibrary::GetVolumeSoundClass(ETalmerAudioChannel::Music), nullptr);

	// Saved only when asked.
	UTalmerLibrary::SetVolume(Context(), ETalmerAudioChannel::Music, 0.5f, false);
	// The volume is already 0.5 in memory at this point and only the file lacks it.
	EXPECT_FALSE(SettingsFileText().Contains(TEXT("Audio.Music=0.5")));
	// The same volume again, now with saving on. The file has to be written although the value
	// doesn't change.
	UTalmerLibrary::SetVolume(Context(), ETalmerAudioChannel::Music, 0.5f, true);
	EXPECT_TRUE(SettingsFileText().Contains(TEXT("Audio.Music=0.5")));
}

TEST_F(FTalmerLibraryTest, AGameSoundStartsOnceUnderItsChannelsClass)
{
	USoundWave* Roar = TalmerTestSounds::MakeSound(TEXT("Roar"), 0.5f);
	ASSERT_NE(Roar, nullptr);
	FAudioDeviceHandle Device = GetWorld()->GetAudioDevice();
	ASSERT_TRUE(Device.IsValid());
	// Drops earlier records, so that record 0 below belongs to this call.
	Device->ClearPlayRecords();

	UAudioComponent* Component = UTalmerLibrary::PlayGameSound(Context(), Roar, ETalmerAudioChannel::Dialogue, 0.5f, 1.25f);
	ASSERT_NE(Component, nullptr);
	EXPECT_TRUE(Component->IsPlaying());
	// The component removes itself once the sound has ended, so a script may ignore the returned
	// pointer.
	EXPECT_TRUE(Component->bAutoDestroy);
	ASSERT_EQ(Device->GetPlayRecords().Num(), 1);
	const FAudioPlayRecord& Record = Device->GetPlayRecords()[0];
	EXPECT_EQ(Record.Sound.Get(), Roar);
	// The sound plays under the class of its channel, which is how one channel's volume can apply
	// to it without the caller setting it.
	EXPECT_EQ(Record.SoundClass.Get(), UTalmerLibrary::GetVolumeSoundClass(ETalmerAudioChannel::Dialogue));
	EXPECT_FLOAT_EQ(Record.VolumeMultiplier, 0.5f);
	EXPECT_FLOAT_EQ(Record.PitchMultiplier, 1.25f);
	EXPECT_FLOAT_EQ(Record.StartTime, 0.f);

	EXPECT_EQ(UTalmerLibrary::PlayGameSound(Context(), nullptr, ETalmerAudioChannel::Dialogue, 1.f, 1.f), nullptr);
	// Still one record: a null sound must not start a component or leave a trace on the device.
	EXPECT_EQ(Device->GetPlayRecords().Num(), 1);
}

TEST_F(FTalmerLibraryTest, SettingReadersRoundAndClampWhatIsStored)
{
	using namespace TalmerSettingIds;
	// Marks a row where nothing is stored. NaN doesn't equal itself, so the loop has to test it
	// with isnan and not with a comparison.
	const float None = NAN;
	struct FCase
	{
		const char* Reader;
		// Every reader is wrapped to return a float, so that whole numbers, flags and scales can
		// share one table. The parameter is the context, which the loop passes once as the world
		// and once as null.
		std::function<float(UObject*)> Read;
		FName Id;
		float Stored;
		float Expected;
		// Without a settings target.
		float Fallback;
	};
	// Turns a reader that returns bool into one that returns 1 or 0.
	auto Flag = [](bool (*Reader)(UObject*))
	{ return [Reader](UObject* Context)
	  { return Reader(Context) ? 1.f : 0.f; }; };
	const auto Difficulty = [](UObject* Context)
	{ return (float)UTalmerLibrary::GetDifficulty(Context); };
	const auto IconIndex = [](UObject* Context)
	{ return (float)UTalmerLibrary::GetProfileIconIndex(Context); };
	// The flag picks the setting: true reads the gamepad's sensitivity, false the mouse's.
	const auto GamepadLook = [](UObject* Context)
	{ return UTalmerLibrary::GetLookSensitivity(Context, true); };
	const auto MouseLook = [](UObject* Context)
	{ return UTalmerLibrary::GetLookSensitivity(Context, false); };
	// An id of the game's own has no built-in default, so the 7 passed here is what comes back
	// when nothing is stored.
	const auto Speed = [](UObject* Context)
	{ return UTalmerLibrary::GetSettingValue(Context, FName(TEXT("My.Speed")), 7.f); };
	const auto Crosshair = [](UObject* Context)
	{ return UTalmerLibrary::IsHUDElementVisible(Context, ETalmerHUDElement::Crosshair) ? 1.f : 0.f; };
	// Whole-number settings round halves up: 1.49 gives 1, 1.5 gives 2 and 2.5 gives 3. Flags need
	// more than a half, so 0.6 is on and 0.5 is off. Camera shake is held between 0 and 1. A mouse
	// sensitivity of 0.3 leaves the gamepad's at 1. The crosshair disappears with its own setting
	// or with the whole HUD.
	const FCase Cases[] = {
		{"difficulty", Difficulty, GameDifficulty, None, 1.f, 1.f},
		{"difficulty", Difficulty, GameDifficulty, 2.5f, 3.f, 1.f},
		{"difficulty", Difficulty, GameDifficulty, 1.5f, 2.f, 1.f},
		{"difficulty", Difficulty, GameDifficulty, 1.49f, 1.f, 1.f},
		{"camera shake", UTalmerLibrary::GetCameraShakeScale, AccessibilityCameraShake, None, 1.f, 1.f},
		{"camera shake", UTalmerLibrary::GetCameraShakeScale, AccessibilityCameraShake, 0.4f, 0.4f, 1.f},
		{"camera shake", UTalmerLibrary::GetCameraShakeScale, AccessibilityCameraShake, -0.5f, 0.f, 1.f},
		{"camera shake", UTalmerLibrary::GetCameraShakeScale, AccessibilityCameraShake, 1.7f, 1.f, 1.f},
		{"field of view", UTalmerLibrary::GetFieldOfView, GameFieldOfView, None, 90.f, 90.f},
		{"field of view", UTalmerLibrary::GetFieldOfView, GameFieldOfView, 104.f, 104.f, 90.f},
		{"gamepad look", GamepadLook, ControlsGamepadSensitivity, 2.5f, 2.5f, 1.f},
		{"gamepad look", GamepadLook, ControlsMouseSensitivity, 0.3f, 1.f, 1.f},
		{"mouse look", MouseLook, ControlsMouseSensitivity, 0.3f, 0.3f, 1.f},
		{"inverted look", Flag(UTalmerLibrary::IsLookInverted), ControlsInvertLook, None, 0.f, 0.f},
		{"inverted look", Flag(UTalmerLibrary::IsLookInverted), ControlsInvertLook, 0.6f, 1.f, 0.f},
		{"inverted look", Flag(UTalmerLibrary::IsLookInverted), ControlsInvertLook, 0.5f, 0.f, 0.f},
		{"toggle mode", Flag(UTalmerLibrary::IsToggleInputMode), ControlsToggleMode, 1.f, 1.f, 0.f},
		{"reduce motion", Flag(UTalmerLibrary::IsReduceMotionEnabled), AccessibilityReduceMotion, 1.f, 1.f, 0.f},
		{"profile icon", IconIndex, ProfileIcon, None, 0.f, 0.f},
		{"profile icon", IconIndex, ProfileIcon, 2.5f, 3.f, 0.f},
		{"own setting", Speed, FName(TEXT("My.Speed")), None, 7.f, 7.f},
		{"own setting", Speed, FName(TEXT("My.Speed")), 2.f, 2.f, 7.f},
		{"crosshair", Crosshair, GameShowCrosshair, 0.f, 0.f, 1.f},
		{"crosshair", Crosshair, GameShowHUD, 0.f, 0.f, 1.f},
		{"crosshair", Crosshair, GameShowCrosshair, None, 1.f, 1.f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Reader << " with " << Utf8(Case.Id.ToString()) << " = " << Case.Stored);
		Settings()->ClearValue(Case.Id);
		if (!std::isnan(Case.Stored))
		{
			Settings()->SetValue(Case.Id, Case.Stored);
		}
		EXPECT_FLOAT_EQ(Case.Read(Context()), Case.Expected);
		// Run while the row's value is still stored, so it also shows that a null context doesn't
		// find the running game's settings.
		EXPECT_FLOAT_EQ(Case.Read(nullptr), Case.Fallback);
		// Some rows use another setting with the same reader. If GameShowHUD stayed at 0, the last
		// row would see a hidden crosshair and fail.
		Settings()->ClearValue(Case.Id);
	}
}

TEST_F(FTalmerLibraryTest, SetSettingValueStoresAndSavesOnlyWhenAsked)
{
	// The id isn't one of TalmerSettingIds; a game's own settings go through the same store and
	// the same file.
	UTalmerLibrary::SetSettingValue(Context(), FName(TEXT("My.Speed")), 1.5f, false);
	EXPECT_FLOAT_EQ(Settings()->GetValue(FName(TEXT("My.Speed")), 0.f), 1.5f);
	// The value is readable from memory above but not yet on disk.
	EXPECT_FALSE(SettingsFileText().Contains(TEXT("My.Speed")));
	UTalmerLibrary::SetSettingValue(Context(), FName(TEXT("My.Speed")), 2.5f, true);
	EXPECT_TRUE(SettingsFileText().Contains(TEXT("My.Speed=2.5")));
	// Without settings nothing happens.
	UTalmerLibrary::SetSettingValue(nullptr, FName(TEXT("My.Speed")), 9.f, true);
	// The refused 9 would show here, and the fallback of 0 would show a lost value, so 2.5 proves
	// that neither happened.
	EXPECT_FLOAT_EQ(Settings()->GetValue(FName(TEXT("My.Speed")), 0.f), 2.5f);
}

TEST_F(FTalmerLibraryTest, SetLanguageSwitchesTheInterfaceAndSavesTheChoice)
{
	UTalmerSettingsTestListener* Listener = NewObject<UTalmerSettingsTestListener>();
	// A dynamic delegate holds its listener weakly, so the root is what keeps this object alive
	// until the change is announced.
	Listener->AddToRoot();
	Settings()->OnSettingChanged.AddDynamic(Listener, &UTalmerSettingsTestListener::HandleSettingChanged);

	UTalmerLibrary::SetLanguage(Context(), TEXT("de"));

	EXPECT_EQ(Utf8(Settings()->GetString(TalmerSettingIds::GameLanguage, FString())), "de");
	// The stored choice and the active culture are separate things, so both are checked. The
	// German menu text after that shows that the interface's own lookup follows.
	EXPECT_EQ(Utf8(FInternationalization::Get().GetCurrentCulture()->GetName()), "de");
	EXPECT_EQ(Utf8(TalmerText::Get(TEXT("Menu.Continue"))), "Fortsetzen");
	EXPECT_TRUE(Listener->Heard.Contains(TalmerSettingIds::GameLanguage));
	// SetLanguage has no save flag, so the choice must reach the file within the call.
	EXPECT_TRUE(SettingsFileText().Contains(TEXT("Game.Language=de")));
}

TEST_F(FTalmerLibraryTest, BoundKeysAndTheirNamesFollowTheBindingsAndPromptStyle)
{
	struct FCase
	{
		const TCHAR* Name;
		ETalmerBindingSlot Slot;
		bool bAxis;
		float Scale;
		FKey Expected;
	};
	// An axis is looked up by name and scale: 1 finds W and -1 finds S. An empty slot or an
	// unknown action gives an empty key, which is a valid answer and not an error.
	const FCase Cases[] = {
		{TEXT("Jump"), ETalmerBindingSlot::Primary, false, 1.f, EKeys::SpaceBar},
		{TEXT("Jump"), ETalmerBindingSlot::Gamepad, false, 1.f, EKeys::Gamepad_FaceButton_Bottom},
		{TEXT("MoveForward"), ETalmerBindingSlot::Primary, true, 1.f, EKeys::W},
		{TEXT("MoveForward"), ETalmerBindingSlot::Primary, true, -1.f, EKeys::S},
		{TEXT("Jump"), ETalmerBindingSlot::Secondary, false, 1.f, FKey()},
		{TEXT("Fly"), ETalmerBindingSlot::Primary, false, 1.f, FKey()},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Utf8(FString(Case.Name)));
		EXPECT_EQ(UTalmerLibrary::GetBoundKey(Context(), Case.Name, Case.Slot, Case.bAxis, Case.Scale), Case.Expected);
		// Without a context even the keys from the project's input settings aren't returned.
		EXPECT_EQ(UTalmerLibrary::GetBoundKey(nullptr, Case.Name, Case.Slot, Case.bAxis, Case.Scale), FKey());
	}
	// The player's own key.
	FTalmerBindingId Jump;
	Jump.Name = TEXT("Jump");
	// The project's key was the space bar; after this call the player's J has to win.
	Settings()->SetBinding(Jump, ETalmerBindingSlot::Primary, EKeys::J, 0);
	EXPECT_EQ(UTalmerLibrary::GetBoundKey(Context(), TEXT("Jump"), ETalmerBindingSlot::Primary, false, 1.f), EKeys::J);

	const FKey Button = EKeys::Gamepad_FaceButton_Bottom;
	const std::string Xbox = Utf8(TalmerInput::GetKeyLabel(Button, ETalmerGamepadStyle::Xbox));
	const std::string PlayStation = Utf8(TalmerInput::GetKeyLabel(Button, ETalmerGamepadStyle::PlayStation));
	// If both styles gave this button the same label, the comparisons below would pass whatever
	// the prompt setting did.
	ASSERT_NE(Xbox, PlayStation);
	// Here 1 selects the PlayStation labels and 0 the Xbox ones. The stored setting decides, with
	// no gamepad input needed in this test.
	Settings()->SetValue(TalmerSettingIds::ControlsButtonPrompts, 1.f);
	EXPECT_EQ(Utf8(UTalmerLibrary::GetKeyDisplayName(Context(), Button)), PlayStation);
	Settings()->SetValue(TalmerSettingIds::ControlsButtonPrompts, 0.f);
	EXPECT_EQ(Utf8(UTalmerLibrary::GetKeyDisplayName(Context(), Button)), Xbox);
	// The prompt setting can't be read without a context, and the Xbox label is the fallback.
	EXPECT_EQ(Utf8(UTalmerLibrary::GetKeyDisplayName(nullptr, Button)), Xbox);
}

TEST_F(FTalmerLibraryTest, ScreenFunctionsOpenTheirScreensForTheFirstPlayer)
{
	struct FCase
	{
		const char* Function;
		// A plain function pointer. The news row can still use a lambda, because one without
		// captures converts to it, and that lambda supplies the item number the others don't take.
		void (*Open)(UObject*);
		const char* Screen;
	};
	const FCase Cases[] = {
		{"OpenSettings", UTalmerLibrary::OpenSettings, "TalmerSettingsScreen"},
		{"OpenProfile", UTalmerLibrary::OpenProfile, "TalmerProfileScreen"},
		{"OpenBrightnessCalibration", UTalmerLibrary::OpenBrightnessCalibration, "TalmerBrightnessScreen"},
		{"OpenInputGuide", UTalmerLibrary::OpenInputGuide, "TalmerInputGuideScreen"},
		{"OpenFirstLaunchSetup", UTalmerLibrary::OpenFirstLaunchSetup, "TalmerSetupScreen"},
		{"OpenLocalPlay", UTalmerLibrary::OpenLocalPlay, "TalmerLocalJoinScreen"},
		{"OpenNews", [](UObject* Context)
		 { UTalmerLibrary::OpenNews(Context, 2); },
		 "TalmerNewsScreen"},
		{"OpenPauseMenu", UTalmerLibrary::OpenPauseMenu, "TalmerPauseMenu"},
		{"ShowMainMenu", UTalmerLibrary::ShowMainMenu, "TalmerMainMenu"},
		{"ShowTitleScreen", UTalmerLibrary::ShowTitleScreen, "TalmerTitleScreen"},
		{"PlayIntro", UTalmerLibrary::PlayIntro, "TalmerIntroScreen"},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Function);
		// Guards the row: a screen left over from the row before would make the checks below
		// meaningless.
		ASSERT_FALSE(UTalmerLibrary::IsMenuOpen(Context()));
		// The null call comes first, while the stack is empty, so a screen opened by mistake is
		// seen at once.
		Case.Open(nullptr);
		EXPECT_EQ(TopScreen(), "none");

		Case.Open(Context());
		// Checked before any frame runs: the screen has to be on top as soon as the function
		// returns.
		EXPECT_EQ(TopScreen(), Case.Screen);
		EXPECT_TRUE(UTalmerLibrary::IsMenuOpen(Context()));
		FGameTestEngine::Get().TickFrames(2);

		UTalmerLibrary::CloseAllMenus(Context());
		EXPECT_FALSE(UTalmerLibrary::IsMenuOpen(Context()));
		// Lets a second of game time pass, so the next row doesn't open its screen right on top of
		// the closing.
		FGameTestEngine::Get().TickSeconds(1.0);
	}
	// The news screen opened at the item asked for.
	UTalmerLibrary::OpenNews(Context(), 3);
	FGameTestEngine::Get().TickFrames(2);
	const UTalmerNewsScreen* News = Cast<UTalmerNewsScreen>(Menu()->GetTopScreen());
	ASSERT_NE(News, nullptr);
	EXPECT_EQ(News->GetCurrentItem(), 3);
}

TEST_F(FTalmerLibraryTest, MenuFunctionsReachTheFirstPlayersMenu)
{
	// The menu can be found from the world, meaning its first player, or from a player controller
	// alone. With neither there is nothing to search and the result is null.
	EXPECT_EQ(UTalmerLibrary::GetTalmerMenu(Context(), nullptr), Menu());
	EXPECT_EQ(UTalmerLibrary::GetTalmerMenu(nullptr, GetPlayerController()), Menu());
	EXPECT_EQ(UTalmerLibrary::GetTalmerMenu(nullptr, nullptr), nullptr);

	// The enable count never drops below zero.
	while (Menu()->IsPauseMenuEnabled())
	{
		// Each call lowers the count by one, so this reaches zero however many times the pause
		// menu was enabled before the test began.
		Menu()->SetPauseMenuEnabled(false);
	}
	UTalmerLibrary::EnablePauseMenu(Context(), true);
	UTalmerLibrary::EnablePauseMenu(Context(), true);
	EXPECT_EQ(Menu()->GetPauseMenuEnableCount(), 2);
	// Three calls against a count of two. Without the stop at zero the count would be -1, and the
	// single enable after the loop would bring it to 0 instead of 1.
	for (int32 Call = 0; Call < 3; ++Call)
	{
		UTalmerLibrary::EnablePauseMenu(Context(), false);
	}
	EXPECT_EQ(Menu()->GetPauseMenuEnableCount(), 0);
	UTalmerLibrary::EnablePauseMenu(Context(), true);
	EXPECT_EQ(Menu()->GetPauseMenuEnableCount(), 1);

	UTalmerLibrary::SetMenuEntryLocked(Context(), TEXT("NewsButton"), true, FText::FromString(TEXT("After the update")));
	bool bLocked = false;
	FText Reason;
	// The lock is stored under the entry's name and can be read back although no screen with that
	// entry is open.
	ASSERT_TRUE(Menu()->GetEntryLockOverride(TEXT("NewsButton"), bLocked, Reason));
	EXPECT_TRUE(bLocked);
	EXPECT_EQ(Utf8(Reason), "After the update");

	UTalmerLibrary::ShowToast(Context(), FText::FromString(TEXT("Saved")), FText::FromString(TEXT("Slot 2")), 3.f, false);
	EXPECT_EQ(Menu()->GetToastCount(), 1);

	// Game input back while a screen stays open.
	UTalmerLibrary::OpenSettings(Context());
	FGameTestEngine::Get().TickFrames(2);
	ASSERT_TRUE(Menu()->IsMenuInputActive());
	// Switched on by hand, so that finding it off afterwards is the work of ReturnToGameInput.
	GetPlayerController()->bShowMouseCursor = true;
	UTalmerLibrary::ReturnToGameInput(Context());
	EXPECT_FALSE(Menu()->IsMenuInputActive());
	EXPECT_FALSE(GetPlayerController()->bShowMouseCursor);

	EXPECT_EQ(UTalmerLibrary::GetLastInputDevice(Context()), ETalmerInputDevice::KeyboardMouse);
	// True stands for the gamepad. The library reports what the menu last recorded, and keyboard
	// and mouse when there is no menu to ask, as the null call shows.
	Menu()->SetInputDevice(true);
	EXPECT_EQ(UTalmerLibrary::GetLastInputDevice(Context()), ETalmerInputDevice::Gamepad);
	EXPECT_EQ(UTalmerLibrary::GetLastInputDevice(nullptr), ETalmerInputDevice::KeyboardMouse);
}

TEST_F(FTalmerLibraryTest, MenuMusicStartsChangesAndFadesOutOverTheStylesTime)
{
	UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
	// Kept short so that the fade can be watched from both sides: still audible after 0.3 seconds,
	// over after 0.7.
	Style->MusicFadeOutSeconds = 0.5f;
	// At 30 seconds the track can't run out during the test, so silence at the end comes from the
	// fade.
	USoundWave* Track = TalmerTestSounds::MakeSound(TEXT("Track"), 30.f);
	ASSERT_NE(Track, nullptr);

	// Choosing a track and starting it are separate calls; this one only makes it the menu's
	// music.
	UTalmerLibrary::SetMenuMusic(Context(), Track, 0.f);
	EXPECT_EQ(Menu()->GetMenuMusic(), Track);
	UTalmerLibrary::PlayMenuMusic(Context());
	FGameTestEngine::Get().TickFrames(2);
	ASSERT_TRUE(Menu()->IsMenuMusicPlaying());

	// A negative time asks for the style's own fade-out, the 0.5 seconds set above.
	UTalmerLibrary::StopMenuMusic(Context(), -1.f);
	FGameTestEngine::Get().TickSeconds(0.3);
	// While it fades, the track is found in the list of fading components, which must not be empty
	// before Last() is called.
	ASSERT_FALSE(Menu()->GetFadingMusic().IsEmpty());
	EXPECT_TRUE(Menu()->GetFadingMusic().Last()->IsPlaying());
	FGameTestEngine::Get().TickSeconds(0.4);
	// The list may still hold components that have ended, or null entries; what matters is that
	// none of them plays.
	for (const UAudioComponent* Fading : Menu()->GetFadingMusic())
	{
		EXPECT_FALSE(Fading && Fading->IsPlaying());
	}
	EXPECT_FALSE(Menu()->IsMenuMusicPlaying());
}

TEST_F(FTalmerLibraryTest, SubtitlesGoToThePlayersSubtitleLine)
{
	// The same widget is kept through the test, so each later call can be checked on its fields.
	const UTalmerSubtitleWidget* Line = Menu()->GetSubtitleWidget();
	ASSERT_NE(Line, nullptr);
	UTalmerLibrary::ShowSubtitle(Context(), FText::FromString(TEXT("Over here!")), 4.f, FText::FromString(TEXT("Mara")));
	EXPECT_EQ(Utf8(Line->LineText), "Over here!");
	EXPECT_EQ(Utf8(Line->SpeakerName), "Mara");
	// No frame runs between the call and this line, so the full four seconds are still left.
	EXPECT_FLOAT_EQ(Line->TimeLeft, 4.f);
	UTalmerLibrary::ClearSubtitle(Context());
	EXPECT_TRUE(Line->LineText.IsEmpty());

	// Without a context nothing is shown.
	UTalmerLibrary::ShowSubtitle(nullptr, FText::FromString(TEXT("Lost")), 4.f, FText::GetEmpty());
	// The line was cleared just before, so any text here could only come from the call without a
	// context.
	EXPECT_TRUE(Line->LineText.IsEmpty());
}

TEST_F(FTalmerLibraryTest, MenuSoundsPlayThroughTheThrottledUIPlayer)
{
	USoundWave* Chime = TalmerTestSounds::MakeSound(TEXT("Chime"), 0.2f);
	ASSERT_NE(Chime, nullptr);
	FAudioDeviceHandle Device = GetWorld()->GetAudioDevice();
	// Starts the count of records at zero for the totals of 1 and 2 checked below.
	Device->ClearPlayRecords();
	EXPECT_TRUE(UTalmerLibrary::PlayMenuSound(Context(), Chime));
	// The same frame again: throttled.
	EXPECT_FALSE(UTalmerLibrary::PlayMenuSound(Context(), Chime));
	EXPECT_FALSE(UTalmerLibrary::PlayMenuSound(Context(), nullptr));
	// The throttled call and the null sound both returned false and must not have reached the
	// audio device either.
	ASSERT_EQ(Device->GetPlayRecords().Num(), 1);
	EXPECT_EQ(Device->GetPlayRecords()[0].Sound.Get(), Chime);

	UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
	// The confirm sound is the same chime, so it would fall under the throttle if it were played
	// straight away.
	Style->ConfirmSound = Chime;
	// Half a second passes so that the throttle no longer applies to the next request.
	FGameTestEngine::Get().TickSeconds(0.5);
	EXPECT_TRUE(UTalmerLibrary::PlayUISound(Context(), ETalmerUISound::Confirm));
	EXPECT_EQ(Device->GetPlayRecords().Num(), 2);
}

TEST_F(FTalmerLibraryTest, TheStylePresetOverrideStartsAndEnds)
{
	// Taken from the base style, which the override doesn't change, so it is also the layout to
	// expect once the override ends.
	const ETalmerMainMenuLayout Own = TalmerUI::GetBaseStyle()->MainMenuLayout;
	const int32 Version = TalmerUI::GetStyleVersion();
	UTalmerLibrary::SetStylePreset(ETalmerStylePreset::Fantasy, ETalmerMainMenuLayout::BottomBar);
	EXPECT_EQ(TalmerUI::GetStyle()->MainMenuLayout, ETalmerMainMenuLayout::BottomBar);
	// Exactly one step per change. The version marks a new look, so a second step for the same
	// change would stand for a rebuild nobody needs.
	EXPECT_EQ(TalmerUI::GetStyleVersion(), Version + 1);
	UTalmerLibrary::ResetStylePreset();
	EXPECT_EQ(TalmerUI::GetStyle()->MainMenuLayout, Own);
	EXPECT_EQ(TalmerUI::GetStyleVersion(), Version + 2);
	// Nothing to end: the look stays and no screen is rebuilt.
	UTalmerLibrary::ResetStylePreset();
	EXPECT_EQ(TalmerUI::GetStyleVersion(), Version + 2);
}

TEST_F(FTalmerLibraryTest, NewsAndLocalPlayersAreCopiesOfWhatTheGameHolds)
{
	// No news have been fetched: the project's own items.
	const TArray<FTalmerNewsItem> News = UTalmerLibrary::GetNews(Context());
	// Asserted before the items are read by index.
	ASSERT_EQ(News.Num(), 2);
	EXPECT_EQ(Utf8(News[0].Title), "Patch notes");
	EXPECT_EQ(Utf8(News[0].Tag), "Update");
	EXPECT_EQ(Utf8(News[1].Title), "Winter event");

	UTalmerLocalPlayersSubsystem* LocalPlayers = UTalmerLocalPlayersSubsystem::Get(Context());
	ASSERT_NE(LocalPlayers, nullptr);
	FTalmerLocalSlot Slot;
	Slot.ControllerId = 3;
	Slot.ColorIndex = 1;
	Slot.bReady = true;
	// Written straight into the subsystem, so no join screen or second controller is needed for
	// the test.
	LocalPlayers->Slots = {Slot};
	TArray<FTalmerLocalSlot> Copy = UTalmerLibrary::GetLocalPlayers(Context());
	ASSERT_EQ(Copy.Num(), 1);
	EXPECT_EQ(Copy[0].ControllerId, 3);
	EXPECT_TRUE(Copy[0].bReady);
	// Edits the returned slot; the check on the subsystem's own slot then shows that a script
	// can't change the players through this array.
	Copy[0].bReady = false;
	EXPECT_TRUE(LocalPlayers->Slots[0].bReady);
	// Without a context the result is an empty array, which a script can loop over like any other.
	EXPECT_TRUE(UTalmerLibrary::GetLocalPlayers(nullptr).IsEmpty());
}

// A game whose world has no local player: the menu functions find no menu, the settings
// functions still reach the game instance's settings.
class FTalmerLibraryNoPlayerTest : public FTalmerUITestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\nbUseSubtitleWidget=False\n"));
	}

	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
		// No local player means no player controller of one, and so no menu for the library to
		// find.
		Options.NumLocalPlayers = 0;
	}
};

TEST_F(FTalmerLibraryNoPlayerTest, MenuFunctionsDoNothingAndSettingsStillWork)
{
	UObject* Context = GetWorld();
	// The world itself is present, so what follows tests a missing player and not a missing
	// context.
	ASSERT_NE(Context, nullptr);
	EXPECT_EQ(UTalmerLibrary::GetTalmerMenu(Context, nullptr), nullptr);
	// These calls have no return value to check. The test is that they come back normally and
	// that, two frames later, still no menu is open.
	UTalmerLibrary::OpenSettings(Context);
	UTalmerLibrary::ShowMainMenu(Context);
	UTalmerLibrary::EnablePauseMenu(Context, true);
	UTalmerLibrary::ShowToast(Context, FText::FromString(TEXT("Hello")), FText::GetEmpty(), 2.f, true);
	UTalmerLibrary::ShowSubtitle(Context, FText::FromString(TEXT("Nobody hears this")), 2.f, FText::GetEmpty());
	UTalmerLibrary::ClearSubtitle(Context);
	FGameTestEngine::Get().TickFrames(2);
	EXPECT_FALSE(UTalmerLibrary::IsMenuOpen(Context));
	EXPECT_EQ(UTalmerLibrary::GetLastInputDevice(Context), ETalmerInputDevice::KeyboardMouse);

	// 0.25 differs from the effects default of 1, so reading it back shows that the value was
	// really stored without any player.
	UTalmerLibrary::SetVolume(Context, ETalmerAudioChannel::Effects, 0.25f, false);
	EXPECT_FLOAT_EQ(UTalmerLibrary::GetVolume(Context, ETalmerAudioChannel::Effects), 0.25f);
}
