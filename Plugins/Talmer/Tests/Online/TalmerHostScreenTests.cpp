// The host screen as a player meets it: the proposed game, the rows the project's choices make,
// the player-count slider's rules, and hosting with its running and failed states.
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenu.h"
#include "Modules/ModuleManager.h"
#include "Online/TalmerHostScreen.h"
#include "Online/TalmerSessionSubsystem.h"
#include "OnlineSubsystemTest.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Settings/Rows/TalmerNativeSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "TalmerOnlineScreenFixture.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerHintItem.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

TALMER_LINK_MODULE(OnlineSubsystemTest)

// The host screen, with the project's choices and the scripted online service.
class FTalmerHostScreenTest : public FTalmerOnlineScreenTest
{
protected:
	// Goes through the menu as a player would and gives the opening half a second. The result is
	// null when something other than the host screen came up, so tests assert on it first.
	UTalmerHostScreen* Open()
	{
		UTalmerHostScreen* Screen = Cast<UTalmerHostScreen>(TalmerMenu::OpenHostGame(Menu));
		TickSeconds(0.5);
		return Screen;
	}

	// Keeps the order of the rows, so comparing with an expected list checks their sequence as
	// well as their presence.
	static TArray<FString> RowLabels(const UTalmerHostScreen* Screen)
	{
		TArray<FString> Labels;
		for (const UTalmerSetting_Native* Setting : Screen->RowSettings)
		{
			Labels.Add(Setting->GetLabel().ToString());
		}
		return Labels;
	}

	// Returns the first row with this label, or null when the form has none. A null is not always
	// a failure, since some project choices leave a row out.
	static UTalmerSetting_Native* RowLabelled(const UTalmerHostScreen* Screen, const TCHAR* Label)
	{
		for (UTalmerSetting_Native* Setting : Screen->RowSettings)
		{
			if (Setting->GetLabel().ToString() == Label)
			{
				return Setting;
			}
		}
		return nullptr;
	}
};

TEST_F(FTalmerHostScreenTest, TheFirstShowingProposesAGameAndAShowingAgainKeepsTheEdits)
{
	UTalmerHostScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->Transition, ETalmerTransition::SlideFromRight);
	// A reference into the screen and not a copy, so it shows the settings as they stand at each
	// check.
	const FTalmerSessionSettings& Proposed = Screen->Settings;
	EXPECT_EQ(Proposed.ServerName, TEXT("Nomad's game"));
	EXPECT_EQ(Proposed.MaxPlayers, 6);
	EXPECT_EQ(Proposed.MapIndex, 0);
	EXPECT_EQ(Proposed.ModeIndex, 0);
	EXPECT_TRUE(Proposed.Password.IsEmpty());
	EXPECT_TRUE(Proposed.bLAN);
	EXPECT_TRUE(Proposed.bAllowJoinInProgress);
	ASSERT_NE(Screen->ServerNameField, nullptr);
	ASSERT_NE(Screen->PasswordField, nullptr);
	EXPECT_EQ(Screen->ServerNameField->GetText(), TEXT("Nomad's game"));
	EXPECT_TRUE(Screen->PasswordField->bPassword);
	EXPECT_EQ(Screen->Spinner->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Screen->StatusText->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen);
	TArray<FTalmerHint> Hints;
	Screen->GetHints(Hints);
	ASSERT_EQ(Hints.Num(), 3);
	EXPECT_EQ(Hints[0].Action, ETalmerMenuAction::Navigate);
	EXPECT_EQ(Hints[1].Action, ETalmerMenuAction::Accept);
	EXPECT_EQ(Hints[2].Action, ETalmerMenuAction::Back);

	// The player types into the fields; what they hold is the game from then on.
	Screen->ServerNameField->BeginEditing();
	// The text is added to the name already there, which gives "Nomad's game at dusk". So editing
	// starts with the caret at the end and without replacing the proposal.
	FUITestHelpers::TypeText(TEXT(" at dusk"));
	FUITestHelpers::TapKey(EKeys::Enter);
	Screen->PasswordField->BeginEditing();
	FUITestHelpers::TypeText(TEXT("owl"));
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(2);
	EXPECT_EQ(Screen->Settings.ServerName, TEXT("Nomad's game at dusk"));
	EXPECT_EQ(Screen->Settings.Password, TEXT("owl"));

	// Back leaves; the pooled screen comes again with the player's own name, not a new proposal.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->BackButton));
	// Lets the closing finish, so that the next Open is a real second showing and not the same one
	// still on its way out.
	TickSeconds(1.0);
	EXPECT_NE(TalmerMenu::GetTopScreen(Menu), Screen);
	EXPECT_TRUE(Sounds.Contains(ETalmerUISound::Back));
	UTalmerHostScreen* Again = Open();
	ASSERT_NE(Again, nullptr);
	EXPECT_EQ(Again->Settings.ServerName, TEXT("Nomad's game at dusk"));
	EXPECT_EQ(Again->ServerNameField->GetText(), TEXT("Nomad's game at dusk"));
	EXPECT_EQ(Again->PasswordField->GetText(), TEXT("owl"));
}

TEST_F(FTalmerHostScreenTest, TheFormOffersWhatTheProjectAndServiceAllow)
{
	const FString MapLabel = TEXT("Map"), ModeLabel = TEXT("Mode"), PlayersLabel = TEXT("Max players"), NetworkLabel = TEXT("Network");
	// Each case sets up the project and lists the rows that must follow. Map and Mode appear only
	// with more than one to choose from, and Network only when the project offers it and the
	// service is not the NULL one. The player count is there in each case.
	const struct
	{
		const TCHAR* Case;
		int32 Maps;
		int32 Modes;
		int32 Limit;
		bool bOfferNetwork;
		FName Service;
		TArray<FString> Rows;
		// The slider starts at 2, so its top is never lower than that: a limit of 8 gives 8, but a
		// limit of 1 gives 2.
		float SliderMax;
	} Cases[] = {
		{TEXT("one map and mode"), 1, 1, 16, true, FOnlineSubsystemTest::ServiceName, {PlayersLabel, NetworkLabel}, 16.f},
		{TEXT("choices, no network offer"), 2, 3, 8, false, FOnlineSubsystemTest::ServiceName, {MapLabel, ModeLabel, PlayersLabel}, 8.f},
		{TEXT("limit of two"), 1, 2, 2, false, FOnlineSubsystemTest::ServiceName, {ModeLabel, PlayersLabel}, 2.f},
		{TEXT("limit of one"), 2, 1, 1, false, FOnlineSubsystemTest::ServiceName, {MapLabel, PlayersLabel}, 2.f},
		{TEXT("local network only"), 1, 1, 4, true, FName(TEXT("NULL")), {PlayersLabel}, 4.f},
	};
	const TCHAR* MapNames[] = {TEXT("Harbor"), TEXT("Quarry"), TEXT("Spire")};
	const TCHAR* ModeNames[] = {TEXT("Duel"), TEXT("Siege"), TEXT("Relay")};
	for (const auto& Case : Cases)
	{
		// The lists are emptied on each pass, or the maps and modes of the case before would add
		// up.
		Project->Maps.Reset();
		Project->Modes.Reset();
		for (int32 Index = 0; Index < Case.Maps; ++Index)
		{
			Project->Maps.Add(MapNamed(MapNames[Index]));
		}
		for (int32 Index = 0; Index < Case.Modes; ++Index)
		{
			Project->Modes.Add(ModeNamed(ModeNames[Index]));
		}
		Project->MaxPlayersLimit = Case.Limit;
		Project->bOfferNetworkChoice = Case.bOfferNetwork;
		Project->OnlineSubsystem = Case.Service;
		// Opened only after the project has been changed, because the rows follow the choices as
		// they are at the opening. Since the screen is pooled, this also shows that rows from an
		// earlier case do not linger.
		UTalmerHostScreen* Screen = Open();
		ASSERT_NE(Screen, nullptr) << FString(Case.Case);
		EXPECT_EQ(RowLabels(Screen), Case.Rows) << FString(Case.Case);
		ASSERT_EQ(Screen->SettingRows.Num(), Case.Rows.Num()) << FString(Case.Case);
		EXPECT_EQ(Screen->SettingsList->GetChildrenCount(), Case.Rows.Num()) << FString(Case.Case);
		const UTalmerSetting_Native* Players = RowLabelled(Screen, TEXT("Max players"));
		ASSERT_NE(Players, nullptr) << FString(Case.Case);
		float Min = 0.f, Max = 0.f, Step = 0.f;
		Players->GetRange(Min, Max, Step);
		EXPECT_EQ(Min, 2.f) << FString(Case.Case);
		EXPECT_EQ(Max, Case.SliderMax) << FString(Case.Case);
		EXPECT_EQ(Step, 1.f) << FString(Case.Case);
		// Cases with a single map have no such row, and the list of labels above has already
		// checked that.
		if (const UTalmerSetting_Native* Map = RowLabelled(Screen, TEXT("Map")))
		{
			EXPECT_EQ(Map->GetOptions().Num(), Case.Maps) << FString(Case.Case);
			// The last option shows that the names keep the project's order: with two maps it is
			// the second, Quarry.
			EXPECT_EQ(Map->GetOptions().Last().ToString(), MapNames[Case.Maps - 1]) << FString(Case.Case);
		}
		Screen->CloseScreen();
		TickSeconds(1.0);
	}
}

TEST_F(FTalmerHostScreenTest, RowsWriteTheGameAndOnlineHostsOffTheLocalNetwork)
{
	// With two maps the Map row exists and stands first, which the step on the first row below
	// depends on.
	Project->Maps = {MapNamed(TEXT("Harbor")), MapNamed(TEXT("Quarry"))};
	UTalmerHostScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	UTalmerSetting_Native* Players = RowLabelled(Screen, TEXT("Max players"));
	UTalmerSetting_Native* Network = RowLabelled(Screen, TEXT("Network"));
	UTalmerSetting_Native* Map = RowLabelled(Screen, TEXT("Map"));
	ASSERT_TRUE(Players && Network && Map);

	const struct
	{
		float Slider;
		// Values are rounded to whole players and then kept within 2 and 16: 3.5 becomes 4 and
		// 3.49 becomes 3, while 40 is cut to 16 and 0 raised to 2.
		int32 Stored;
	} Slides[] = {{3.5f, 4}, {3.49f, 3}, {15.5f, 16}, {40.f, 16}, {0.f, 2}};
	for (const auto& Slide : Slides)
	{
		Players->SetNumber(Slide.Slider);
		EXPECT_EQ(Screen->Settings.MaxPlayers, Slide.Stored) << Slide.Slider;
		// The row must read back the stored number and not the raw slider value, or the form would
		// show a count the game does not use.
		EXPECT_EQ(Players->GetNumber(), (float)Slide.Stored) << Slide.Slider;
	}
	ASSERT_EQ(Network->GetOptions().Num(), 2);
	EXPECT_EQ(Network->GetOptions()[0].ToString(), TEXT("LAN"));
	EXPECT_EQ(Network->GetOptions()[1].ToString(), TEXT("Online"));
	EXPECT_EQ(Network->GetIndex(), 0);
	// The player steps the rows as shown: the map to the second, the network to Online.
	Screen->SettingRows[0]->ChangeValue(1);
	// Network is the last row, so it is reached from the end; its position from the start depends
	// on how many rows come before it.
	Screen->SettingRows.Last()->ChangeValue(1);
	EXPECT_EQ(Screen->Settings.MapIndex, 1);
	EXPECT_FALSE(Screen->Settings.bLAN);
	EXPECT_EQ(Network->GetIndex(), 1);

	// Read as the service takes the game, before the host travels.
	Service().SetAnswer(TEXT("CreateSession"), {EOnlineTestTiming::Later});
	Screen->HostNow();
	TickFrames(2);
	Service().CompletePending();
	// Read straight after the completion with no tick in between, since later frames may carry the
	// host on to the map.
	const FOnlineSessionSettings* Live = Service().GetSessionSettings(NAME_GameSession);
	ASSERT_NE(Live, nullptr);
	EXPECT_FALSE(Live->bIsLANMatch);
	FString AdvertisedMap;
	// The map is advertised as its index in text form, so the second map reads "1" and not
	// "Quarry".
	Live->Get(FName(TEXT("TLR_MAP")), AdvertisedMap);
	EXPECT_EQ(AdvertisedMap, TEXT("1"));
}

TEST_F(FTalmerHostScreenTest, HostingShowsItsProgressOnceAndAFailureLeavesTheFormUsable)
{
	UTalmerHostScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	// The false makes the request fail, but only once the test completes it; until then the screen
	// is in its running state.
	Service().SetAnswer(TEXT("CreateSession"), {EOnlineTestTiming::Later, false});
	Service().ClearCallLog();
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->HostButton));
	// A second request right after the click, before any frame has run. The screen must already
	// count as hosting by then, or the service would be asked twice.
	Screen->HostNow();
	TickFrames(2);
	EXPECT_TRUE(Screen->IsHosting());
	EXPECT_EQ(TextOf(Screen->StatusText), TEXT("Starting the server\u2026"));
	EXPECT_EQ(Screen->Spinner->GetVisibility(), ESlateVisibility::HitTestInvisible);
	const float Angle = Screen->GetSpinnerAngle();
	TickSeconds(0.1);
	EXPECT_NE(Screen->GetSpinnerAngle(), Angle) << "the spinner turns while the request runs";
	// Log entries carry the session name in brackets after the call, so they are matched by their
	// beginning.
	EXPECT_EQ(Service().GetCallLog().FilterByPredicate([](const FString& Call)
													   { return Call.StartsWith(TEXT("CreateSession")); })
				  .Num(),
			  1)
		<< "a second press while hosting asks nothing";

	// Emptied just before the failure lands, so the Error sound found below can only come from
	// that.
	Sounds.Reset();
	Service().CompletePending();
	TickFrames(2);
	EXPECT_FALSE(Screen->IsHosting());
	EXPECT_EQ(TextOf(Screen->StatusText), UTalmerSessionSubsystem::GetFailureText(ETalmerSessionFailure::CreateFailed).ToString());
	EXPECT_EQ(Screen->Spinner->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_TRUE(Sounds.Contains(ETalmerUISound::Error));
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen);

	// Tried again, it asks the service again.
	Service().SetAnswer(TEXT("CreateSession"), {EOnlineTestTiming::Never});
	Service().ClearCallLog();
	Screen->HostNow();
	TickFrames(2);
	EXPECT_TRUE(Screen->IsHosting());
	EXPECT_TRUE(Service().GetCallLog().Contains(TEXT("CreateSession(GameSession)")));
}

// Up and down walk the form in the order it reads, and a focused field says in the hints how to
// start typing into it: typing before that changes nothing, typing after it does.
TEST_F(FTalmerHostScreenTest, ArrowsWalkTheFormAsItReadsAndAFocusedFieldOffersEditing)
{
	UTalmerHostScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	// Map, mode, player count and network: the walk below names each row by index and needs all
	// four.
	ASSERT_EQ(Screen->SettingRows.Num(), 4);
	// Parks the pointer at the lower right before the keys take over, so that the walk is about
	// focus alone.
	FUITestHelpers::MoveMouseTo(FVector2D(1900.f, 1060.f));
	FUITestHelpers::MoveMouseTo(FVector2D(1910.f, 1070.f));
	TickFrames(2);
	ASSERT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->HostButton);
	const auto AcceptLabel = []()
	{
		const UTalmerHintBar* Bar = Cast<UTalmerHintBar>(FUITestHelpers::FindWidgetByName(TEXT("HintBar")));
		const FTalmerHint* Accept = Bar ? Bar->GetHints().FindByPredicate([](const FTalmerHint& Hint)
																		  { return Hint.Action == ETalmerMenuAction::Accept; })
										: nullptr;
		return Accept ? Accept->Label.ToString() : FString(TEXT("<none>"));
	};
	EXPECT_EQ(AcceptLabel(), TEXT("Select"));

	// Compares by name, so a failure prints which widget had the focus.
	const auto Focused = []()
	{
		const UWidget* Widget = FUITestHelpers::GetFocusedWidget();
		return Widget ? Widget->GetName() : FString(TEXT("<none>"));
	};
	const TArray<UWidget*> Order = {Screen->ServerNameField, Screen->SettingRows[0], Screen->SettingRows[1], Screen->SettingRows[2], Screen->SettingRows[3],
									Screen->PasswordField, Screen->HostButton};
	// Starts on the host button, the last of seven entries, so six presses of Up reach the name
	// field: the first goes from step 6 to step 5.
	for (int32 Index = Order.Num() - 1; Index > 0; --Index)
	{
		FUITestHelpers::TapKey(EKeys::Up);
		TickFrames(2);
		EXPECT_EQ(Focused(), Order[Index - 1]->GetName()) << "up from step " << Index;
	}
	for (int32 Index = 1; Index < Order.Num(); ++Index)
	{
		FUITestHelpers::TapKey(EKeys::Down);
		TickFrames(2);
		EXPECT_EQ(Focused(), Order[Index]->GetName()) << "down to step " << Index;
	}
	FUITestHelpers::TapKey(EKeys::Right);
	TickFrames(2);
	EXPECT_EQ(Focused(), Screen->BackButton->GetName());
	// Up from the Back button leads to the password field, just as it does from the host button
	// beside it.
	FUITestHelpers::TapKey(EKeys::Up);
	TickFrames(2);
	ASSERT_EQ(Focused(), Screen->PasswordField->GetName()) << "the row above the buttons";

	EXPECT_EQ(AcceptLabel(), TEXT("Edit"));
	// The field has focus but is not being edited, so this letter must be lost; if it were kept,
	// the text checked later would not be just "owl".
	FUITestHelpers::TypeText(TEXT("x"));
	TickFrames(2);
	EXPECT_EQ(Screen->PasswordField->GetText(), TEXT(""));
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(2);
	ASSERT_TRUE(Screen->PasswordField->IsEditing());
	EXPECT_EQ(AcceptLabel(), TEXT("Select")) << "typing needs no hint to begin";
	FUITestHelpers::TypeText(TEXT("owl"));
	// Enter has two meanings here: on a focused field it begins editing, and during editing it
	// takes the text and ends it.
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(2);
	EXPECT_EQ(Screen->PasswordField->GetText(), TEXT("owl"));
	EXPECT_FALSE(Screen->PasswordField->IsEditing());
	EXPECT_EQ(AcceptLabel(), TEXT("Edit"));

	// Clicking the hint begins the editing of the focused field; it does not host.
	const UTalmerHintBar* Bar = Cast<UTalmerHintBar>(FUITestHelpers::FindWidgetByName(TEXT("HintBar")));
	ASSERT_NE(Bar, nullptr);
	UWidget* EditHint = nullptr;
	Bar->WidgetTree->ForEachWidgetAndDescendants(
		[&EditHint](UWidget* Widget)
		{
			const UTalmerHintItem* Item = Cast<UTalmerHintItem>(Widget);
			// Keeps the first accept hint found: once the pointer is set the condition is false
			// and the old value is assigned again.
			EditHint = !EditHint && Item && Item->GetAction() == ETalmerMenuAction::Accept ? Widget : EditHint;
		});
	ASSERT_NE(EditHint, nullptr);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(EditHint));
	TickFrames(2);
	EXPECT_TRUE(Screen->PasswordField->IsEditing());
	// Accept on this form could also mean hosting, so the service must not have been asked.
	EXPECT_EQ(Calls(TEXT("CreateSession")), 0);
	// Escape ends the editing only; the focus stays on the field and the screen stays open.
	FUITestHelpers::TapKey(EKeys::Escape);
	TickFrames(2);
	ASSERT_EQ(Focused(), Screen->PasswordField->GetName());

	// Leaving the field, on a gamepad too, takes the hint back.
	FUITestHelpers::TapKey(EKeys::Gamepad_DPad_Down);
	TickFrames(2);
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->HostButton);
	EXPECT_EQ(AcceptLabel(), TEXT("Select"));
}
