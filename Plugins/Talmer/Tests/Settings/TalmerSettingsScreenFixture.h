/*
 * Drives a settings screen through simulated input and reads its state back for GoogleTest tests.
 * The two Configure overrides supply the project and map, then SetUp finds the objects that the
 * helpers share through member pointers. A test can swap in its own layout with UseLayout and fill
 * it with AddRow before calling Open. From there it moves focus, taps keys or answers dialogs,
 * each step ticking frames so that the game can react, and checks row labels, dialog buttons or
 * the sounds gathered in Heard.
 */
#pragma once

#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerDialog.h"
#include "GameFramework/GameUserSettings.h"
#include "Menu/TalmerMenu.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Settings/Rows/TalmerSettingsLayout.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UITestHelpers.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

// A player at the settings screen: the gameplay map on a 1920 x 1080 screen, a project with a
// few input mappings and two audio quality levels (so the restart-requiring audio-quality row
// shows), the UI sounds recorded, and the screen opened the way the menus open it.
class FTalmerSettingsScreenTest : public FTalmerUITestBase
{
protected:
	// Each entry is ini text under the name of its config file. The leading + appends to an array
	// setting, so the two MoveForward lines both stay: W drives the axis by 1 and S by -1.
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectIni.Add(TEXT("Input"), TEXT("[/Script/Engine.InputSettings]\n"
												   "+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
												   "+ActionMappings=(ActionName=\"Crouch\",Key=C)\n"
												   "+AxisMappings=(AxisName=\"MoveForward\",Scale=1.000000,Key=W)\n"
												   "+AxisMappings=(AxisName=\"MoveForward\",Scale=-1.000000,Key=S)\n"));
		Options.ProjectIni.Add(TEXT("Engine"), TEXT("[/Script/Engine.AudioSettings]\n"
													"+QualityLevels=(DisplayName=INVTEXT(\"Low\"),MaxChannels=16)\n"
													"+QualityLevels=(DisplayName=INVTEXT(\"High\"),MaxChannels=48)\n"));
	}

	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal assertion in the base SetUp returns only from that function, so it has to be
		// checked here before Slate and the game instance are used.
		if (HasFatalFailure())
		{
			return;
		}
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		ASSERT_NE(Settings, nullptr);
		UserSettings = GEngine->GetGameUserSettings();
		ASSERT_NE(UserSettings, nullptr);
		Menu = TalmerMenu::GetForPlayerController(GetPlayerController());
		ASSERT_NE(Menu, nullptr);

		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Tab, TalmerTestSounds::MakeSound(TEXT("TabWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Back, TalmerTestSounds::MakeSound(TEXT("BackWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Applied, TalmerTestSounds::MakeSound(TEXT("AppliedWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Notification, TalmerTestSounds::MakeSound(TEXT("NotificationWave")));
		// Records the slot and ignores the sound asset. Slots are kept in play order with repeats,
		// which CountHeard relies on.
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Slot, USoundBase*)
											  { Heard.Add(Slot); });
		// Out of the way of every row, so no hover changes what focus shows.
		FUITestHelpers::MoveMouseTo(FVector2D(1915.f, 1075.f));
	}

	// This is the class default object, shared by the whole process, so a change made through it
	// is seen wherever the project defaults are read.
	static UTalmerProjectSettings* Project() { return GetMutableDefault<UTalmerProjectSettings>(); }

	// Opened as the menus open it, its opening transition over.
	UTalmerSettingsScreen* Open()
	{
		UTalmerSettingsScreen* Screen = Cast<UTalmerSettingsScreen>(TalmerMenu::OpenSettings(Menu));
		TickFrames(30);
		return Screen;
	}

	// A layout of the project's own, in place of the built-in one.
	UTalmerSettingsLayout* UseLayout()
	{
		UTalmerSettingsLayout* Layout = NewObject<UTalmerSettingsLayout>(GetTransientPackage(), TEXT("TestSettingsLayout"));
		// The soft pointer set below does not keep the layout alive, so rooting it stops garbage
		// collection from taking it.
		Layout->AddToRoot();
		Project()->SettingsLayout = TSoftObjectPtr<UTalmerSettingsLayout>(Layout);
		return Layout;
	}

	template <typename T>
	static T* AddRow(UTalmerSettingsLayout* Layout, FTalmerSettingsCategory& Category)
	{
		// The layout is the row's outer, and rows join the category in call order.
		T* Row = NewObject<T>(Layout);
		Category.Settings.Add(Row);
		return Row;
	}

	void Tap(const FKey& Key, int32 Frames = 2)
	{
		FUITestHelpers::TapKey(Key);
		TickFrames(Frames);
	}

	int32 CountHeard(ETalmerUISound Sound) const
	{
		int32 Count = 0;
		for (const ETalmerUISound Slot : Heard)
		{
			// The comparison binds tighter than the conditional: with Tab, Back, Tab in Heard,
			// asking for Tab adds 1, 0, 1 and gives 2.
			Count += Slot == Sound ? 1 : 0;
		}
		return Count;
	}

	static TArray<FString> RowLabels(const UTalmerSettingsScreen* Screen)
	{
		TArray<FString> Labels;
		for (const UTalmerSettingRow* Row : Screen->Rows)
		{
			// A placeholder stands in for a null row or label, so indexes still match
			// Screen->Rows.
			Labels.Add(Row && Row->LabelText ? Row->LabelText->GetText().ToString() : FString(TEXT("<none>")));
		}
		return Labels;
	}

	static UTalmerSettingRow* FindRow(const UTalmerSettingsScreen* Screen, const FString& Label)
	{
		for (UTalmerSettingRow* Row : Screen->Rows)
		{
			// FString's == ignores case, and the first match wins when labels repeat.
			if (Row && Row->LabelText && Row->LabelText->GetText().ToString() == Label)
			{
				return Row;
			}
		}
		return nullptr;
	}

	// Gives the row (or the part of it that takes focus) the player's focus, as navigating to it
	// would.
	void FocusRow(const UTalmerSettingRow* Row)
	{
		// A failed assertion leaves only this helper; the calling test carries on unless it checks
		// for the failure itself.
		ASSERT_NE(Row, nullptr);
		UWidget* Part = Row->GetFocusWidget();
		ASSERT_NE(Part, nullptr);
		Part->SetUserFocus(GetPlayerController());
		TickFrames(1);
	}

	// Null when the top screen is not a dialog, which Answer reports as a failure.
	UTalmerDialog* TopDialog() const { return Cast<UTalmerDialog>(TalmerMenu::GetTopScreen(Menu)); }

	// Clicks the dialog's button with that answer, after a frame for the layout.
	void Answer(UTalmerDialog* Dialog, FName ButtonId)
	{
		ASSERT_NE(Dialog, nullptr);
		TickFrames(20);
		// The position in the button data picks the widget, so ButtonWidgets must keep the same
		// order: a match at index 1 clicks ButtonWidgets[1].
		const int32 Index = Dialog->GetButtons().IndexOfByPredicate([ButtonId](const FTalmerDialogButton& Button)
																	{ return Button.Id == ButtonId; });
		ASSERT_NE(Index, INDEX_NONE) << ButtonId.ToString().ToUtf8();
		ASSERT_TRUE(Dialog->ButtonWidgets.IsValidIndex(Index));
		ASSERT_TRUE(FUITestHelpers::ClickWidget(Dialog->ButtonWidgets[Index]));
		TickFrames(20);
	}

	static TArray<FName> ButtonIds(const UTalmerDialog* Dialog)
	{
		TArray<FName> Ids;
		for (const FTalmerDialogButton& Button : Dialog->GetButtons())
		{
			Ids.Add(Button.Id);
		}
		return Ids;
	}

	static FString Text(const TCHAR* Key) { return TalmerText::Get(Key).ToString(); }

	// Null until SetUp fills them. They are plain pointers in a non-UObject class, so they do not
	// keep their objects alive.
	UTalmerSettingsSubsystem* Settings = nullptr;
	UGameUserSettings* UserSettings = nullptr;
	UTalmerMenuSubsystem* Menu = nullptr;
	TArray<ETalmerUISound> Heard;
};
