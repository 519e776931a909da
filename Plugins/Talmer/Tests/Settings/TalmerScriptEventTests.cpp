/*
 * Checks the plugin's events from a script's side: found by name through reflection, bound to a
 * function by name, then broadcast. A table test inspects the declarations alone. The fixture
 * tests run a game and change a setting on its live subsystem, with a listener object recording
 * the ids it hears. Together they cover delivery, the lifetime of a bound object and the refusal
 * of a function with the wrong parameters.
 */
#include "Engine/GameInstance.h"
#include "Frontend/TalmerDialog.h"
#include "GameTestEngine.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerSettingsTestListener.h"
#include "UObject/DelegateProperty.h"
#include "UObject/ScriptDelegates.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerChooseOptionAction.h"
#include "Widgets/TalmerDropdown.h"
#include "Widgets/TalmerTextField.h"

#include <gtest/gtest.h>

// Visual scripts find events by name on a class and bind their own functions to them.
TEST(TalmerScriptEvents, EveryEventIsAssignableFromScripts)
{
	struct FCase
	{
		UClass* Class;
		const TCHAR* Event;
		const TCHAR* Type;
	};
	// A new event meant for scripts is covered only once it has a row here. Events may share a
	// type, as OnScreenOpened and OnScreenClosed do.
	const FCase Cases[] = {
		{UTalmerSettingsSubsystem::StaticClass(), TEXT("OnSettingChanged"), TEXT("FTalmerSettingChanged")},
		{UTalmerSettingsSubsystem::StaticClass(), TEXT("OnSettingsApplied"), TEXT("FTalmerSettingsApplied")},
		{UTalmerMenuSubsystem::StaticClass(), TEXT("OnScreenOpened"), TEXT("FTalmerScreenEvent")},
		{UTalmerMenuSubsystem::StaticClass(), TEXT("OnScreenClosed"), TEXT("FTalmerScreenEvent")},
		{UTalmerMenuSubsystem::StaticClass(), TEXT("OnInputDeviceChanged"), TEXT("FTalmerInputDeviceChanged")},
		{UTalmerMenuSubsystem::StaticClass(), TEXT("OnNewGame"), TEXT("FTalmerMenuSignal")},
		{UTalmerMenuSubsystem::StaticClass(), TEXT("OnIntroFinished"), TEXT("FTalmerMenuSignal")},
		{UTalmerMenuSubsystem::StaticClass(), TEXT("OnContinue"), TEXT("FTalmerMenuSlotEvent")},
		{UTalmerMenuSubsystem::StaticClass(), TEXT("OnMenuEvent"), TEXT("FTalmerMenuNamedEvent")},
		{UTalmerDialog::StaticClass(), TEXT("OnResult"), TEXT("FTalmerDialogResult")},
		{UTalmerButton::StaticClass(), TEXT("OnClicked"), TEXT("FTalmerButtonClicked")},
		{UTalmerDropdown::StaticClass(), TEXT("OnSelectionChanged"), TEXT("FTalmerDropdownChanged")},
		{UTalmerTextField::StaticClass(), TEXT("OnCommitted"), TEXT("FTalmerTextEvent")},
		{UTalmerTextField::StaticClass(), TEXT("OnTextChanged"), TEXT("FTalmerTextEvent")},
		{UTalmerChooseOptionAction::StaticClass(), TEXT("OnChosen"), TEXT("FTalmerChooseResult")},
		{UTalmerChooseOptionAction::StaticClass(), TEXT("OnCancelled"), TEXT("FTalmerChooseResult")},
	};
	for (const FCase& Case : Cases)
	{
		// The assertions are the same for each row, so the trace is what names the event in a
		// failure.
		SCOPED_TRACE(FString(Case.Event).ToUtf8());
		const FMulticastDelegateProperty* Event = FindFProperty<FMulticastDelegateProperty>(Case.Class, FName(Case.Event));
		// Null when the class has no reflected multicast delegate of that name. This ends the
		// whole test, while the two checks below let the remaining rows run.
		ASSERT_NE(Event, nullptr);
		EXPECT_TRUE(Event->HasAnyPropertyFlags(CPF_BlueprintAssignable));
		// The delegate type fixes the parameters a bound function must take, so swapping it would
		// break existing scripts even if the name stayed.
		EXPECT_EQ(Event->GetCPPType(), FString(Case.Type));
	}
}

class FTalmerScriptEventTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		ASSERT_NE(Settings, nullptr);
	}

	UTalmerSettingsSubsystem* Settings = nullptr;
};

// A script object binds its function by name through the reflected event, hears the changes
// with their ids, and once it is collected the event neither keeps it nor calls it.
TEST_F(FTalmerScriptEventTest, ScriptBoundByNameHearsSettingChangesUntilCollected)
{
	const FMulticastDelegateProperty* Event = FindFProperty<FMulticastDelegateProperty>(Settings->GetClass(), FName(TEXT("OnSettingChanged")));
	ASSERT_NE(Event, nullptr);
	ASSERT_TRUE(Event->HasAnyPropertyFlags(CPF_BlueprintAssignable));

	// Held weakly so the test does not keep the object alive and can see when it is collected; a
	// raw pointer would be left dangling.
	TWeakObjectPtr<UTalmerSettingsTestListener> Script = NewObject<UTalmerSettingsTestListener>();
	FScriptDelegate Binding;
	Binding.BindUFunction(Script.Get(), FName(TEXT("HandleSettingChanged")));
	ASSERT_TRUE(Event->AddDelegate(Binding, Settings));
	// Binding the same function again must not make it run twice per change.
	ASSERT_TRUE(Event->AddDelegate(Binding, Settings));

	Settings->SetValue(TalmerSettingIds::GameFieldOfView, 100.f);
	Settings->ClearValue(TalmerSettingIds::GameFieldOfView);
	ASSERT_TRUE(Script.IsValid());
	// One entry from SetValue and one from ClearValue. Had the second AddDelegate counted, there
	// would be four.
	EXPECT_EQ(Script->Heard, (TArray<FName>{TalmerSettingIds::GameFieldOfView, TalmerSettingIds::GameFieldOfView}));

	// Nothing else holds the script object: the binding must not keep it alive.
	CollectGarbage();
	EXPECT_FALSE(Script.IsValid());
	EXPECT_FALSE(Settings->OnSettingChanged.Contains(Binding));

	// Broadcasts once more with the listener gone; the ticks that follow give anything deferred a
	// chance to run.
	Settings->SetValue(TalmerSettingIds::GameFieldOfView, 90.f);
	TickSeconds(0.5);
	EXPECT_EQ(Settings->GetValue(TalmerSettingIds::GameFieldOfView, 0.f), 90.f);
}

// A function whose parameters do not fit the event is refused instead of being called wrongly.
TEST_F(FTalmerScriptEventTest, ScriptFunctionThatDoesNotFitIsRefused)
{
	UTalmerSettingsTestListener* Script = NewObject<UTalmerSettingsTestListener>();
	FScriptDelegate Binding;
	Binding.BindUFunction(Script, FName(TEXT("HandleSettingChanged")));
	EXPECT_FALSE(Settings->OnSettingsApplied.AddUnique(Binding));
	// The same binding is accepted here, which shows that the refusal above came from the
	// parameters and not from a bad object or function name.
	EXPECT_TRUE(Settings->OnSettingChanged.AddUnique(Binding));

	Settings->OnSettingsApplied.Broadcast();
	Settings->SetValue(TalmerSettingIds::GameFieldOfView, 95.f);
	// The single entry has to come from SetValue: the broadcast of OnSettingsApplied before it
	// must not have reached the script.
	EXPECT_EQ(Script->Heard, TArray<FName>{TalmerSettingIds::GameFieldOfView});
}
