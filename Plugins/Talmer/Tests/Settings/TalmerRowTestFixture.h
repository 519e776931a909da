/*
 * Builds a settings screen from rows a test declares, drives it with simulated focus and key
 * presses, and reads back the outcome. A test adds rows to the rooted layout, calls Open, then
 * finds the live rows by their label; the slot and listening helpers go through that same lookup.
 * Results come from three places: the recorded sounds, the settings subsystem and the player's
 * live input mappings. The project settings are changed in place for the length of a test, so
 * SetUp copies the affected fields and TearDown puts them back.
 */
#pragma once

#include "Components/TextBlock.h"
#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerDialog.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "Menu/TalmerMenu.h"
#include "Settings/KeyBinding/TalmerKeyBindingSetting.h"
#include "Settings/KeyBinding/TalmerKeySlot.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Settings/Rows/TalmerSettingsLayout.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/TalmerRowTestTypes.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UITestHelpers.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A player at a settings screen whose one tab holds the rows a test put into the project's layout,
// on a 1920 x 1080 screen, with every UI sound of the flows recorded. The project's input: Jump on
// Space and the A button, Crouch on C, MoveForward on W, S and the left stick, LookUp on the mouse
// (negative scale, as mouse Y runs the other way) and the right stick.
class FTalmerRowTest : public FTalmerUITestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		// The sign of Scale separates the directions of an axis: W and S share MoveForward and
		// differ only in 1.0 against -1.0.
		Options.ProjectIni.Add(TEXT("Input"), TEXT("[/Script/Engine.InputSettings]\n"
												   "+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
												   "+ActionMappings=(ActionName=\"Jump\",Key=Gamepad_FaceButton_Bottom)\n"
												   "+ActionMappings=(ActionName=\"Crouch\",Key=C)\n"
												   "+AxisMappings=(AxisName=\"MoveForward\",Scale=1.0,Key=W)\n"
												   "+AxisMappings=(AxisName=\"MoveForward\",Scale=-1.0,Key=S)\n"
												   "+AxisMappings=(AxisName=\"MoveForward\",Scale=1.0,Key=Gamepad_LeftY)\n"
												   "+AxisMappings=(AxisName=\"LookUp\",Scale=-1.0,Key=MouseY)\n"
												   "+AxisMappings=(AxisName=\"LookUp\",Scale=1.0,Key=Gamepad_RightY)\n"));
	}

	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal assertion in the base SetUp only leaves that function, so without this check the
		// code below would run without a working game.
		if (HasFatalFailure())
		{
			return;
		}
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		ASSERT_NE(Settings, nullptr);
		Menu = TalmerMenu::GetForPlayerController(GetPlayerController());
		ASSERT_NE(Menu, nullptr);

		// This is the class default object, shared by the whole process: a change left in it would
		// reach later tests.
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		SavedLayout = Project->SettingsLayout;
		SavedPolicy = Project->ConflictPolicy;
		SavedReservedKeys = Project->ReservedKeys;
		SavedCombinations = Project->bAllowKeyCombinations;
		SavedDropdownMinOptions = Project->DropdownMinOptions;
		Layout = NewObject<UTalmerSettingsLayout>(GetTransientPackage(), TEXT("RowTestLayout"));
		// The project settings refer to the layout through a soft pointer and the fixture holds a
		// raw one. Neither keeps it alive, so without the root a garbage collection could destroy
		// it in the middle of a test.
		Layout->AddToRoot();
		// AddSetting writes to Categories[0], so this tab has to be the first one.
		FTalmerSettingsCategory& Tab = Layout->Categories.AddDefaulted_GetRef();
		Tab.Id = TEXT("Test");
		Tab.DisplayName = FText::FromString(TEXT("Test"));
		Project->SettingsLayout = TSoftObjectPtr<UTalmerSettingsLayout>(Layout);

		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Back, TalmerTestSounds::MakeSound(TEXT("BackWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::SliderTick, TalmerTestSounds::MakeSound(TEXT("TickWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::ToggleOn, TalmerTestSounds::MakeSound(TEXT("OnWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::ToggleOff, TalmerTestSounds::MakeSound(TEXT("OffWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Error, TalmerTestSounds::MakeSound(TEXT("ErrorWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Listen, TalmerTestSounds::MakeSound(TEXT("ListenWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::KeyBound, TalmerTestSounds::MakeSound(TEXT("BoundWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Notification, TalmerTestSounds::MakeSound(TEXT("NotificationWave")));
		// Slots are kept in the order played, repeats included, so a test can check both order and
		// count.
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Slot, USoundBase*)
											  { Heard.Add(Slot); });
		// Out of the way of every row, so no hover changes what focus shows.
		FUITestHelpers::MoveMouseTo(FVector2D(1915.f, 1075.f));
	}

	void TearDown() override
	{
		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		Project->SettingsLayout = SavedLayout;
		Project->ConflictPolicy = SavedPolicy;
		Project->ReservedKeys = SavedReservedKeys;
		Project->bAllowKeyCombinations = SavedCombinations;
		Project->DropdownMinOptions = SavedDropdownMinOptions;
		// googletest runs TearDown even when SetUp stopped early, and Layout may then still be
		// null.
		if (Layout)
		{
			Layout->RemoveFromRoot();
		}
		FTalmerUITestBase::TearDown();
	}

	// For tests that change a policy before opening the screen. Only the five fields saved in
	// SetUp are restored, so a change to any other field would outlast the test.
	static UTalmerProjectSettings* Project() { return GetMutableDefault<UTalmerProjectSettings>(); }

	// Add rows before Open, and set further fields on the returned object before then too. The
	// label doubles as the lookup key for RowNamed, so give each row its own.
	template <typename T>
	T* AddSetting(const TCHAR* Label)
	{
		T* Setting = NewObject<T>(Layout);
		Setting->DisplayName = FText::FromString(Label);
		Layout->Categories[0].Settings.Add(Setting);
		return Setting;
	}

	// Options become indices in the order given: {"Low", "High"} makes "Low" index 0, where a new
	// probe starts, and "High" index 1. With none given, the probe has an empty option list.
	UTalmerProbeSetting* AddProbe(const TCHAR* Label, ETalmerSettingType Kind, std::initializer_list<const TCHAR*> Options = {})
	{
		UTalmerProbeSetting* Probe = AddSetting<UTalmerProbeSetting>(Label);
		Probe->Kind = Kind;
		for (const TCHAR* Option : Options)
		{
			Probe->OptionTexts.Add(FText::FromString(Option));
		}
		return Probe;
	}

	static FTalmerBindingId Action(const TCHAR* Name)
	{
		FTalmerBindingId Binding;
		Binding.Name = Name;
		return Binding;
	}

	static FTalmerBindingId Axis(const TCHAR* Name, float Scale)
	{
		FTalmerBindingId Binding;
		Binding.Name = Name;
		Binding.Source = ETalmerBindingSource::AxisMapping;
		Binding.AxisScale = Scale;
		return Binding;
	}

	// A key-binding row labelled with the binding's name (and its direction for an axis).
	UTalmerSetting_KeyBinding* AddBinding(const FTalmerBindingId& Binding, bool bGamepadSlot = true)
	{
		FString Label = Binding.Name.ToString();
		if (Binding.Source == ETalmerBindingSource::AxisMapping)
		{
			// Keeps the two directions of an axis apart for RowNamed: LookUp at scale -1 becomes
			// "LookUp -", at 1 "LookUp +". A scale of 0 counts as "+".
			Label += Binding.AxisScale < 0.f ? TEXT(" -") : TEXT(" +");
		}
		UTalmerSetting_KeyBinding* Setting = AddSetting<UTalmerSetting_KeyBinding>(*Label);
		Setting->Binding = Binding;
		Setting->bGamepadSlot = bGamepadSlot;
		return Setting;
	}

	// Opened as the menus open it, its opening transition over.
	UTalmerSettingsScreen* Open()
	{
		// Kept in Screen because the lookups read it from there. The cast gives null if no
		// settings screen was opened, and RowNamed then finds nothing.
		Screen = Cast<UTalmerSettingsScreen>(TalmerMenu::OpenSettings(Menu));
		TickFrames(30);
		return Screen;
	}

	// Compares the label the setting reports, not its DisplayName field, and returns the first
	// match. Null before Open, or when no row has that label.
	UTalmerSettingRow* RowNamed(const TCHAR* Label) const
	{
		if (!Screen)
		{
			return nullptr;
		}
		for (UTalmerSettingRow* Row : Screen->Rows)
		{
			if (Row && Row->Setting && Row->Setting->GetLabel().ToString() == Label)
			{
				return Row;
			}
		}
		return nullptr;
	}

	UTalmerKeySlot* SlotOf(const TCHAR* Label, ETalmerBindingSlot Slot) const
	{
		const UTalmerSettingRow* Row = RowNamed(Label);
		return Row ? Row->GetKeySlot(Slot) : nullptr;
	}

	// Focus where navigating there would put it.
	void Focus(UWidget* Widget)
	{
		// A failed ASSERT leaves only this helper. The calling test carries on unless it checks
		// HasFatalFailure itself.
		ASSERT_NE(Widget, nullptr);
		Widget->SetUserFocus(GetPlayerController());
		TickFrames(1);
	}

	// Frames is the time the UI gets to react before the test looks; pass more when the key starts
	// something longer.
	void Tap(const FKey& Key, int32 Frames = 2)
	{
		FUITestHelpers::TapKey(Key);
		TickFrames(Frames);
	}

	// Starts listening on a slot the way a player does: focus it and press Enter.
	void Listen(const TCHAR* Label, ETalmerBindingSlot Slot)
	{
		// A slot is only found on an open screen, so once the check below passes, Screen can be
		// used without a test of its own.
		UTalmerKeySlot* KeySlot = SlotOf(Label, Slot);
		ASSERT_NE(KeySlot, nullptr) << FString(Label).ToUtf8();
		Focus(KeySlot);
		Tap(EKeys::Enter);
		// Makes sure Enter really started the capture. Otherwise the test's next Tap would act as
		// ordinary input and the failure would show up far from its cause.
		ASSERT_TRUE(Screen->IsCapturingKey()) << FString(Label).ToUtf8();
	}

	// Counts from the start of the test, as nothing here empties Heard: after Listen, Error,
	// Listen the count for Listen is 2.
	int32 CountHeard(ETalmerUISound Sound) const
	{
		int32 Count = 0;
		for (const ETalmerUISound Slot : Heard)
		{
			Count += Slot == Sound ? 1 : 0;
		}
		return Count;
	}

	// Asks the settings subsystem, while AxisMappings reads the player's input, so a test can
	// compare what is stored with what is in effect.
	FKey KeyOf(const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const { return Settings->GetBindingKey(Binding, Slot); }

	// The player's axis mappings of one axis as "Key+" / "Key-".
	std::vector<std::string> AxisMappings(const TCHAR* Name) const
	{
		std::vector<std::string> Keys;
		const UPlayerInput* Input = GetPlayerController()->PlayerInput.Get();
		for (const FInputAxisKeyMapping& Mapping : Input->AxisMappings)
		{
			if (Mapping.AxisName == FName(Name))
			{
				// S at scale -1 gives "S-", W at scale 1 gives "W+", in the order the player input
				// holds them.
				Keys.push_back(Mapping.Key.GetFName().ToString().ToUtf8() + (Mapping.Scale < 0.f ? "-" : "+"));
			}
		}
		return Keys;
	}

	static std::string Str(const FText& Text) { return Text.ToString().ToUtf8(); }
	// Takes a text key, not a literal: the result is the text TalmerText finds for it. Use the
	// FText overload for text that a widget or setting returned.
	static std::string Str(const TCHAR* Key) { return TalmerText::Get(Key).ToString().ToUtf8(); }

	UTalmerSettingsSubsystem* Settings = nullptr;
	UTalmerMenuSubsystem* Menu = nullptr;
	UTalmerSettingsLayout* Layout = nullptr;
	UTalmerSettingsScreen* Screen = nullptr;
	TArray<ETalmerUISound> Heard;

private:
	// Another project setting that tests may change needs a member here, a copy in SetUp and a
	// restore in TearDown.
	TSoftObjectPtr<UTalmerSettingsLayout> SavedLayout;
	ETalmerConflictPolicy SavedPolicy = ETalmerConflictPolicy::Ask;
	TArray<FKey> SavedReservedKeys;
	bool SavedCombinations = true;
	int32 SavedDropdownMinOptions = 6;
};
