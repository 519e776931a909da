/*
 * Supplies the categories and setting templates that the settings screen turns into tabs and rows.
 * Get prefers the layout asset named in the project settings and otherwise falls back to a single
 * built-in object, which BuildBuiltIn fills on first use. Rows and categories are appended, so the
 * order of calls is the order on screen. Two static caches, the built-in pointer and the last
 * answer about an absent asset, live for the whole process and are cleared together by
 * ForgetBuiltInSettingsLayout.
 */
#include "Settings/Rows/TalmerSettingsLayout.h"

#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "Settings/KeyBinding/TalmerAllBindingsSetting.h"
#include "Settings/KeyBinding/TalmerResetBindingsSetting.h"
#include "Settings/Rows/TalmerAccessibilitySetting.h"
#include "Settings/Rows/TalmerAudioSetting.h"
#include "Settings/Rows/TalmerControlsSetting.h"
#include "Settings/Rows/TalmerExtraSetting.h"
#include "Settings/Rows/TalmerHeaderSetting.h"
#include "Settings/Rows/TalmerLanguageSetting.h"
#include "Settings/Rows/TalmerOpenScreenSetting.h"
#include "Settings/Rows/TalmerResetAllSetting.h"
#include "Settings/Rows/TalmerValueSetting.h"
#include "Settings/Rows/TalmerVideoSetting.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "TalmerLog.h"
#include "TalmerProcessResets.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <initializer_list>

namespace
{
	// The fixed name is what lets Get find an existing built-in layout after the cached pointer
	// was cleared.
	const TCHAR* const BuiltInLayoutName = TEXT("TalmerBuiltInSettingsLayout");

	// The project settings name a layout asset in the plugin's own content by default, and the
	// plugin ships its layout built in code instead: that asset is absent by design, and the
	// loader is not asked for it (it would report every absent asset). A layout the project names
	// elsewhere is loaded, and reported when missing.
	// The answer for the last path asked about, so that opening the settings screen again does not
	// look for the file each time: it is asked anew when the path or the project changes, and on a
	// process reset.
	struct FAbsentAssetAnswer
	{
		FString Package;
		FString ProjectDir;
		bool bAbsent = false;
		bool bKnown = false;
	};

	FAbsentAssetAnswer& LastAbsentAssetAnswer()
	{
		static FAbsentAssetAnswer Answer;
		return Answer;
	}

	bool IsAbsentPluginAsset(const FSoftObjectPath& Path)
	{
		const FString Package = Path.GetLongPackageName();
		if (!Package.StartsWith(TEXT("/Talmer/")))
		{
			return false;
		}
		FAbsentAssetAnswer& Answer = LastAbsentAssetAnswer();
		const FString ProjectDir = FPaths::ProjectDir();
		// Both answers are kept, present as well as absent. An asset added under the same path
		// while the process runs is therefore not noticed until one of these conditions or a
		// process reset forces a new look.
		if (!Answer.bKnown || Answer.Package != Package || Answer.ProjectDir != ProjectDir)
		{
			Answer.Package = Package;
			Answer.ProjectDir = ProjectDir;
			Answer.bAbsent = !FPackageName::DoesPackageExist(Package);
			Answer.bKnown = true;
		}
		return Answer.bAbsent;
	}

	template <typename T>
	T* AddRow(UTalmerSettingsLayout* Layout, FTalmerSettingsCategory& Category)
	{
		// The layout is the outer of the row. The screen never edits these objects: it duplicates
		// each template for itself and gives the copy its context.
		T* Row = NewObject<T>(Layout);
		Category.Settings.Add(Row);
		return Row;
	}

	// One row per value, for the classes whose enumerator property picks what they show.
	template <typename T, typename E>
	void AddRows(UTalmerSettingsLayout* Layout, FTalmerSettingsCategory& Category, std::initializer_list<E> Values)
	{
		for (const E Value : Values)
		{
			// T needs a Setting property that accepts E. The enumerators become rows in the order
			// listed.
			AddRow<T>(Layout, Category)->Setting = Value;
		}
	}

	void AddOpenScreen(UTalmerSettingsLayout* Layout, FTalmerSettingsCategory& Category, ETalmerSettingScreen Screen)
	{
		AddRow<UTalmerSetting_OpenScreen>(Layout, Category)->BuiltIn = Screen;
	}
}

namespace
{
	// Weak, so that a reset of the object system between games in one process makes a new one
	// instead of handing out a dead object.
	TWeakObjectPtr<UTalmerSettingsLayout>& BuiltInLayout()
	{
		static TWeakObjectPtr<UTalmerSettingsLayout> BuiltIn;
		return BuiltIn;
	}
}

// Only the cached pointer is dropped, the object itself is not touched. If it still exists, the
// next Get finds it by name instead of building a second one.
void TalmerProcessResets::ForgetBuiltInSettingsLayout()
{
	BuiltInLayout().Reset();
	LastAbsentAssetAnswer() = FAbsentAssetAnswer();
}

UTalmerSettingsLayout* UTalmerSettingsLayout::Get()
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (Project && !Project->SettingsLayout.IsNull() && !IsAbsentPluginAsset(Project->SettingsLayout.ToSoftObjectPath()))
	{
		UObject* Asset = Project->SettingsLayout.ToSoftObjectPath().TryLoad();
		// A failed load gives a null Asset and the cast then fails too, so both a missing asset
		// and one of the wrong class fall through to the built-in layout.
		if (UTalmerSettingsLayout* Loaded = Cast<UTalmerSettingsLayout>(Asset))
		{
			return Loaded;
		}
		// Only the wrong class is reported here, since the loader has already reported an asset it
		// could not load.
		if (Asset)
		{
			UE_LOG(LogTalmer, Warning, TEXT("Settings layout %s is not a settings layout asset; using the built-in layout."), *Project->SettingsLayout.ToString());
		}
	}
	TWeakObjectPtr<UTalmerSettingsLayout>& BuiltIn = BuiltInLayout();
	if (!BuiltIn.IsValid())
	{
		UPackage* Transient = GetTransientPackage();
		// Looked up before creating, because NewObject with a name already taken in the same outer
		// would construct over the existing object.
		UTalmerSettingsLayout* Layout = Cast<UTalmerSettingsLayout>(StaticFindObjectFast(UTalmerSettingsLayout::StaticClass(), Transient, FName(BuiltInLayoutName)));
		if (!Layout)
		{
			Layout = NewObject<UTalmerSettingsLayout>(Transient, FName(BuiltInLayoutName));
			// Runs for a new object only; one found by name already has its categories.
			Layout->BuildBuiltIn();
		}
		// The cache is a weak pointer and keeps nothing alive, so the root set has to protect the
		// layout from garbage collection.
		Layout->AddToRoot();
		BuiltIn = Layout;
	}
	return BuiltIn.Get();
}

// The reference points into the Categories array, and the next call may move that array's memory.
// Finish filling one category before adding another, as the separate blocks in BuildBuiltIn do.
FTalmerSettingsCategory& UTalmerSettingsLayout::AddCategory(const TCHAR* Id, const TCHAR* TitleKey)
{
	FTalmerSettingsCategory& Category = Categories.AddDefaulted_GetRef();
	Category.Id = FName(Id);
	Category.DisplayName = TalmerText::Get(TitleKey);
	return Category;
}

void UTalmerSettingsLayout::BuildBuiltIn()
{
	using V = ETalmerVideoSetting;
	using X = ETalmerExtraSetting;
	// Makes the build repeatable: a second call replaces the categories instead of doubling them.
	Categories.Empty();
	{
		FTalmerSettingsCategory& Display = AddCategory(TEXT("Display"), TEXT("Cat.Display"));
		AddRows<UTalmerSetting_Video>(this, Display, {V::WindowMode, V::Resolution, V::VSync, V::FrameRateLimit, V::ResolutionScale, V::Brightness});
		// Placed right after the Brightness slider so that the row opening the brightness screen
		// sits beneath it.
		AddOpenScreen(this, Display, ETalmerSettingScreen::Brightness);
		AddRows<UTalmerSetting_Extra>(this, Display, {X::HDROutput});
	}
	{
		FTalmerSettingsCategory& Graphics = AddCategory(TEXT("Graphics"), TEXT("Cat.Graphics"));
		AddRows<UTalmerSetting_Video>(this, Graphics, {V::OverallQuality, V::AutoDetect, V::ViewDistance, V::AntiAliasing, V::Shadows, V::GlobalIllumination, V::Reflections, V::PostProcessing, V::Textures, V::Effects, V::Foliage, V::Shading});
		AddRows<UTalmerSetting_Extra>(this, Graphics, {X::AntiAliasingMethod, X::MotionBlur, X::Upscaler, X::FrameGeneration});
	}
	{
		FTalmerSettingsCategory& Audio = AddCategory(TEXT("Audio"), TEXT("Cat.Audio"));
		for (const ETalmerAudioChannel Channel : {ETalmerAudioChannel::Master, ETalmerAudioChannel::Music, ETalmerAudioChannel::Effects, ETalmerAudioChannel::Dialogue, ETalmerAudioChannel::Interface})
		{
			// Audio rows are picked by Channel, not by a Setting property, so AddRows does not fit
			// them.
			AddRow<UTalmerSetting_Audio>(this, Audio)->Channel = Channel;
		}
		AddRows<UTalmerSetting_Extra>(this, Audio, {X::AudioOutputDevice, X::AudioQuality});
	}
	{
		using C = ETalmerControlsSetting;
		FTalmerSettingsCategory& Controls = AddCategory(TEXT("Controls"), TEXT("Cat.Controls"));
		AddRows<UTalmerSetting_Controls>(this, Controls, {C::MouseSensitivity, C::InvertLook, C::GamepadSensitivity, C::Vibration, C::ButtonPrompts, C::HoldOrToggle});
		AddRows<UTalmerSetting_Extra>(this, Controls, {X::InvertLookX, X::StickDeadZone});
		// Divides the tab: the rows from here on concern key bindings. A header takes no highlight
		// and needs only its text.
		AddRow<UTalmerSetting_Header>(this, Controls)->DisplayName = TalmerText::Get(TEXT("Bind.Header"));
		AddOpenScreen(this, Controls, ETalmerSettingScreen::InputGuide);
		// Stands for many rows. When the screen builds the tab it asks the copy to expand and
		// shows the children in its place; with no children, it shows nothing for this entry.
		AddRow<UTalmerSetting_AllBindings>(this, Controls);
		AddRow<UTalmerSetting_ResetBindings>(this, Controls);
	}
	{
		using A = ETalmerAccessibilitySetting;
		FTalmerSettingsCategory& Accessibility = AddCategory(TEXT("Accessibility"), TEXT("Cat.Accessibility"));
		AddRows<UTalmerSetting_Accessibility>(this, Accessibility, {A::Subtitles, A::SubtitleSize, A::SubtitleBackground, A::ColorVisionMode, A::ColorVisionStrength, A::InterfaceScale, A::CameraShake, A::ReduceMotion});
		AddRows<UTalmerSetting_Extra>(this, Accessibility, {X::TextSize, X::HighContrast, X::SafeZone, X::SpeakerNames, X::SpeakerColors, X::HoldToConfirm});
	}
	{
		FTalmerSettingsCategory& Game = AddCategory(TEXT("Game"), TEXT("Cat.Game"));
		AddRow<UTalmerSetting_Language>(this, Game);

		// A value setting has no enumerator to pick its content, so its id, type, texts and
		// default are all filled in by hand.
		UTalmerSetting_Value* Difficulty = AddRow<UTalmerSetting_Value>(this, Game);
		Difficulty->Id = TalmerSettingIds::GameDifficulty;
		Difficulty->Type = ETalmerSettingType::Choice;
		Difficulty->Options = {TalmerText::Get(TEXT("Value.Story")), TalmerText::Get(TEXT("Value.Normal")), TalmerText::Get(TEXT("Value.Hard"))};
		// Options are counted from 0, as in the dropdown, so 1 is Normal.
		Difficulty->DefaultValue = 1.f;
		Difficulty->DisplayName = TalmerText::Get(TEXT("Set.Difficulty"));
		Difficulty->Description = TalmerText::Get(TEXT("Desc.Difficulty"));

		UTalmerSetting_Value* FieldOfView = AddRow<UTalmerSetting_Value>(this, Game);
		FieldOfView->Id = TalmerSettingIds::GameFieldOfView;
		FieldOfView->Type = ETalmerSettingType::Slider;
		FieldOfView->DefaultValue = 90.f;
		FieldOfView->Min = 70.f;
		FieldOfView->Max = 110.f;
		// Steps count from Min, so whole degrees from 70 to 110 give 41 positions. The default of
		// 90 is step 20, the middle of the track.
		FieldOfView->StepSize = 1.f;
		FieldOfView->Format = ETalmerValueFormat::Degrees;
		FieldOfView->DisplayName = TalmerText::Get(TEXT("Set.FieldOfView"));
		FieldOfView->Description = TalmerText::Get(TEXT("Desc.FieldOfView"));

		AddRows<UTalmerSetting_Extra>(this, Game, {X::ShowHUD, X::ShowCrosshair, X::ShowHints});
		// Added last so that it closes the tab, below the settings a player changes more freely.
		AddRow<UTalmerSetting_ResetAll>(this, Game);
	}
}
