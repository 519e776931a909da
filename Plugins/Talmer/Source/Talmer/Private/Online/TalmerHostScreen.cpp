/*
 * Lets a player fill in a form and start a game session from it. Settings holds the values
 * throughout: it is filled with defaults on the first showing, changed by the text fields and the
 * setting rows, and handed to the session subsystem by HostNow. BuildDefaultTree lays out the
 * named widgets, BindWidgets finds them by those names and attaches the handlers, and
 * BuildSettingsForm refills the list of rows at each showing. The result of hosting comes back
 * through HandleHostDone, which reports a failure and lets the player try again.
 */
#include "Online/TalmerHostScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Online/TalmerSessionLibrary.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Settings/Rows/TalmerNativeSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "TalmerSessionScreenParts.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <cmath>

namespace
{
	constexpr int32 ServerNameFieldLength = 40;
	constexpr int32 PasswordFieldLength = 32;

	// A text row of the form: label on the left, the field in a fixed box on the right.
	void AddFieldRow(UWidgetTree* Tree, UVerticalBox* Form, const FString& Base, const FText& Label, UTalmerTextField* Field, const FMargin& Padding)
	{
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		if (!Style)
		{
			return;
		}
		// Names of the row's parts are Base plus a suffix: "Password" gives "PasswordRow",
		// "PasswordStack" and so on. Two rows of one tree therefore need different bases.
		USizeBox* Row = TalmerUI::MakeSizeBox(Tree, FName(*(Base + TEXT("Row"))), 0.f, Style->RowHeight);
		TalmerUI::AddChild(Form, Row, HAlign_Fill, VAlign_Fill, Padding);
		UOverlay* Stack = TalmerUI::Construct<UOverlay>(Tree, FName(*(Base + TEXT("Stack"))));
		TalmerUI::AddChild(Row, Stack);
		TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, FName(*(Base + TEXT("Background"))), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Surface)));
		UHorizontalBox* Line = TalmerUI::Construct<UHorizontalBox>(Tree, FName(*(Base + TEXT("Line"))));
		TalmerUI::AddChild(Stack, Line, HAlign_Fill, VAlign_Fill, FMargin(26.f, 0.f, 14.f, 0.f));
		// The label's fill weight of 1 takes the width left over, which pushes the fixed box to
		// the right edge.
		TalmerUI::AddChild(Line, TalmerUI::MakeText(Tree, FName(*(Base + TEXT("Label"))), Label, ETalmerFont::Body, Style->Text), HAlign_Left, VAlign_Center, FMargin(), 1.f);
		USizeBox* Box = TalmerUI::MakeSizeBox(Tree, FName(*(Base + TEXT("Box"))), 450.f, 0.f);
		TalmerUI::AddChild(Line, Box, HAlign_Right, VAlign_Center);
		TalmerUI::AddChild(Box, Field, HAlign_Fill, VAlign_Center);
	}

	// Halves go up, so the slider's midpoint between two counts picks the larger.
	int32 RoundHalfUp(float Value)
	{
		// Floor after adding a half: 3.5 gives 4 and 3.4 gives 3. A plain cast would turn both
		// into 3.
		return static_cast<int32>(std::floor(Value + 0.5f));
	}
}

UTalmerHostScreen::UTalmerHostScreen()
{
	Transition = ETalmerTransition::SlideFromRight;
}

void UTalmerHostScreen::OnShown()
{
	// An empty name stands for settings not filled yet. A screen shown again with a name keeps
	// what the player chose, while one whose name was cleared gets all its defaults anew.
	if (Settings.ServerName.IsEmpty())
	{
		Settings = UTalmerSessionLibrary::MakeDefaultSessionSettings(this);
		// The default name becomes the argument of a localized pattern, so the field shows the
		// finished text and not the bare name.
		Settings.ServerName = TalmerText::Format(TEXT("MP.DefaultServerName"), FText::FromString(Settings.ServerName)).ToString();
	}
	Super::OnShown();
	if (ServerNameField)
	{
		ServerNameField->SetText(Settings.ServerName);
	}
	if (PasswordField)
	{
		PasswordField->SetText(Settings.Password);
	}
	TalmerSessionScreens::SetStatus(StatusText, Spinner, FText::GetEmpty(), false);
	// Comes after the defaults are in place, since the rows read their values from Settings.
	BuildSettingsForm();
}

// Makes a setting and queues it in RowSettings, whose order is the order on screen. The caller
// still has to give it a type and its accessors; its widget is made at the end of
// BuildSettingsForm.
UTalmerSetting_Native* UTalmerHostScreen::AddRow(const TCHAR* LabelKey)
{
	UTalmerSetting_Native* Setting = NewObject<UTalmerSetting_Native>(this);
	Setting->DisplayName = TalmerText::Get(LabelKey);
	RowSettings.Add(Setting);
	return Setting;
}

// Works in two passes: first the settings that apply to this project are queued with AddRow, then
// one row widget is made for each. Everything from an earlier showing is dropped first, so rows
// don't pile up.
void UTalmerHostScreen::BuildSettingsForm()
{
	if (!SettingsList || !WidgetTree)
	{
		return;
	}
	SettingsList->ClearChildren();
	SettingRows.Reset();
	RowSettings.Reset();
	// The rows of an earlier showing are gone; focus must not go back to one of them.
	if (Cast<UTalmerSettingRow>(FocusTarget.Get()))
	{
		FocusTarget = nullptr;
	}

	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	const int32 NumMaps = Project ? Project->Maps.Num() : 0;
	const int32 NumModes = Project ? Project->Modes.Num() : 0;
	// The accessors below belong to setting objects and may be called once the screen is gone, so
	// they hold it weakly and fall back to a fixed value.
	TWeakObjectPtr<UTalmerHostScreen> WeakThis(this);

	// With no map or a single one there is nothing to choose: the row is left out and MapIndex
	// keeps the value it had.
	if (NumMaps >= 2)
	{
		UTalmerSetting_Native* Map = AddRow(TEXT("MP.Map"));
		Map->Type = ETalmerSettingType::Choice;
		Map->GetOptionsFunc = [NumMaps]()
		{
			TArray<FText> Options;
			const UTalmerProjectSettings* Current = UTalmerProjectSettings::Get();
			for (int32 Index = 0; Index < NumMaps; ++Index)
			{
				// The count was fixed when the form was built, while names are looked up on each
				// call. Should the project settings be missing, blank entries keep the number of
				// options the same.
				Options.Add(Current ? Current->GetMapDisplayName(Index) : FText::GetEmpty());
			}
			return Options;
		};
		Map->GetIndexFunc = [WeakThis]()
		{ return WeakThis.IsValid() ? WeakThis->Settings.MapIndex : 0; };
		Map->SetIndexFunc = [WeakThis](int32 Index)
		{
			if (WeakThis.IsValid())
			{
				WeakThis->Settings.MapIndex = Index;
			}
		};
	}
	// Same rule as for maps: a choice needs at least two modes, else ModeIndex stays as it is.
	if (NumModes >= 2)
	{
		UTalmerSetting_Native* Mode = AddRow(TEXT("MP.Mode"));
		Mode->Type = ETalmerSettingType::Choice;
		Mode->GetOptionsFunc = [NumModes]()
		{
			TArray<FText> Options;
			const UTalmerProjectSettings* Current = UTalmerProjectSettings::Get();
			for (int32 Index = 0; Index < NumModes; ++Index)
			{
				Options.Add(Current ? Current->GetModeDisplayName(Index) : FText::GetEmpty());
			}
			return Options;
		};
		Mode->GetIndexFunc = [WeakThis]()
		{ return WeakThis.IsValid() ? WeakThis->Settings.ModeIndex : 0; };
		Mode->SetIndexFunc = [WeakThis](int32 Index)
		{
			if (WeakThis.IsValid())
			{
				WeakThis->Settings.ModeIndex = Index;
			}
		};
	}

	UTalmerSetting_Native* Players = AddRow(TEXT("MP.MaxPlayers"));
	Players->Type = ETalmerSettingType::Slider;
	Players->Min = 2.f;
	// Keeps the top of the range from falling below Min: a limit of 8 gives 2 to 8, while a limit
	// of 1, or no project settings, gives 2 to 2.
	Players->Max = (Project && Project->MaxPlayersLimit >= 3) ? static_cast<float>(Project->MaxPlayersLimit) : 2.f;
	Players->Step = 1.f;
	Players->GetNumberFunc = [WeakThis]()
	{ return WeakThis.IsValid() ? static_cast<float>(WeakThis->Settings.MaxPlayers) : 2.f; };
	Players->SetNumberFunc = [WeakThis](float Value)
	{
		if (WeakThis.IsValid())
		{
			// The slider works in floats and the session in whole players, so 4.5 is stored as 5.
			WeakThis->Settings.MaxPlayers = RoundHalfUp(Value);
		}
	};

	// Offered only when the project asks for it and the session subsystem is there and not bound
	// to LAN; otherwise bLAN keeps its value.
	if (Project && Project->bOfferNetworkChoice && Sessions && !Sessions->IsLANOnly())
	{
		UTalmerSetting_Native* Network = AddRow(TEXT("MP.FilterNetwork"));
		Network->Type = ETalmerSettingType::Choice;
		// The order matters: index 0 is LAN and 1 is online, and both accessors below count on it.
		Network->GetOptionsFunc = []()
		{ return TArray<FText>{TalmerText::Get(TEXT("MP.LAN")), TalmerText::Get(TEXT("MP.Online"))}; };
		Network->GetIndexFunc = [WeakThis]()
		{ return (WeakThis.IsValid() && !WeakThis->Settings.bLAN) ? 1 : 0; };
		Network->SetIndexFunc = [WeakThis](int32 Index)
		{
			if (WeakThis.IsValid())
			{
				WeakThis->Settings.bLAN = Index == 0;
			}
		};
	}

	// Runs after every accessor is set, so Setup gets complete settings.
	for (UTalmerSetting_Native* Setting : RowSettings)
	{
		UTalmerSettingRow* Row = WidgetTree->ConstructWidget<UTalmerSettingRow>(UTalmerSettingRow::StaticClass());
		if (!Row)
		{
			// A row that could not be made is skipped, so SettingRows may be shorter than
			// RowSettings and their indexes need not match.
			continue;
		}
		TalmerUI::AddChild(SettingsList, Row, HAlign_Fill, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 6.f));
		Row->Setup(Setting, nullptr);
		SettingRows.Add(Row);
	}
}

void UTalmerHostScreen::HostNow()
{
	UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	// One request at a time: further clicks do nothing until HandleHostDone clears bHosting.
	if (!Sessions || bHosting)
	{
		return;
	}
	if (ServerNameField)
	{
		// The fields have the last word over what their change handlers stored.
		Settings.ServerName = ServerNameField->GetText();
	}
	if (PasswordField)
	{
		Settings.Password = PasswordField->GetText();
	}
	// Flag and status are set before the request. If the callback ran inside the call, setting
	// them afterwards would undo its work: hosting would stay blocked and the failure text would
	// be overwritten.
	bHosting = true;
	TalmerSessionScreens::SetStatus(StatusText, Spinner, TalmerText::Get(TEXT("MP.Starting")), true);
	TWeakObjectPtr<UTalmerHostScreen> WeakThis(this);
	// The answer may come after the screen is gone, so the callback holds it weakly and then does
	// nothing.
	Sessions->CreateGameSession(Settings, true, [WeakThis](ETalmerSessionFailure Code)
								{
		if (UTalmerHostScreen* Screen = WeakThis.Get())
		{
			Screen->HandleHostDone(Code);
		} });
}

void UTalmerHostScreen::HandleHostDone(ETalmerSessionFailure Code)
{
	// Cleared on success as well as on failure, so the button works again either way.
	bHosting = false;
	if (Code == ETalmerSessionFailure::None)
	{
		// On success the starting text and the spinner are left as they are.
		return;
	}
	PlayMenuSound(ETalmerUISound::Error);
	TalmerSessionScreens::SetStatus(StatusText, Spinner, UTalmerSessionSubsystem::GetFailureText(Code), false);
}

void UTalmerHostScreen::HandleBackClicked()
{
	// A click while the screen is already closing is ignored, so Back is not triggered a second
	// time.
	if (!bClosing)
	{
		TriggerAction(ETalmerMenuAction::Back);
	}
}

UWidget* UTalmerHostScreen::GetDefaultFocusTarget() const
{
	return HostButton;
}

void UTalmerHostScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddNavigateHint(OutHints);
	AddSelectHint(OutHints);
	AddBackHint(OutHints);
}

void UTalmerHostScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// The angle is kept in the screen between frames, so the turn goes on from where it was.
	TalmerSessionScreens::TurnSpinner(Spinner, SpinnerAngle, InDeltaTime);
}

// The names given here are a contract with BindWidgets, which looks widgets up by them: renaming
// one in only one place leaves its member unbound. The title and the spinner get no name here, as
// their helpers make them.
void UTalmerHostScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UVerticalBox* Content = TalmerSessionScreens::MakeWideFrame(Tree);
	if (!Content || !Style)
	{
		return;
	}
	TalmerUI::AddChild(Content, TalmerSessionScreens::MakeTitle(Tree, TalmerText::Get(TEXT("MP.Host"))), HAlign_Left, VAlign_Fill);
	TalmerUI::AddChild(Content, TalmerUI::MakeAccentLine(Tree, TEXT("AccentLine"), 84.f), HAlign_Left, VAlign_Fill, FMargin(4.f, 14.f, 0.f, 0.f));

	USizeBox* FormBox = TalmerUI::MakeSizeBox(Tree, TEXT("FormBox"), 940.f, 0.f);
	TalmerUI::AddChild(Content, FormBox, HAlign_Left, VAlign_Fill, FMargin(0.f, 26.f, 0.f, 0.f));
	UScrollBox* Scroll = TalmerUI::Construct<UScrollBox>(Tree, TEXT("FormScroll"));
	TalmerUI::HideScrollShadows(Scroll);
	TalmerUI::AddChild(FormBox, Scroll);
	UVerticalBox* Form = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("Form"));
	TalmerUI::AddChild(Scroll, Form, HAlign_Fill);

	AddFieldRow(Tree, Form, TEXT("ServerName"), TalmerText::Get(TEXT("MP.ServerName")),
				TalmerUI::MakeTextField(Tree, TEXT("ServerNameField"), TalmerText::Get(TEXT("MP.ServerNameHint")), false, ServerNameFieldLength, 0.f), FMargin(0.f, 0.f, 0.f, 6.f));
	// Left empty here, between the name and the password; BuildSettingsForm fills it when the
	// screen is shown.
	TalmerUI::AddChild(Form, TalmerUI::Construct<UVerticalBox>(Tree, TEXT("SettingsList")), HAlign_Fill);
	AddFieldRow(Tree, Form, TEXT("Password"), TalmerText::Get(TEXT("MP.Password")),
				TalmerUI::MakeTextField(Tree, TEXT("PasswordField"), TalmerText::Get(TEXT("MP.PasswordHint")), true, PasswordFieldLength, 0.f), FMargin(0.f, 6.f, 0.f, 0.f));

	UHorizontalBox* Buttons = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("ButtonRow"));
	TalmerUI::AddChild(Content, Buttons, HAlign_Left, VAlign_Fill, FMargin(0.f, 26.f, 0.f, 0.f));
	TalmerUI::AddChild(Buttons, TalmerUI::MakeButton(Tree, TEXT("HostButton"), TalmerText::Get(TEXT("MP.HostNow")), ETalmerButtonStyle::Primary, 240.f), HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(Buttons, TalmerUI::MakeButton(Tree, TEXT("BackButton"), TalmerText::Get(TEXT("Action.Back")), ETalmerButtonStyle::Standard, 180.f), HAlign_Left, VAlign_Center,
					   FMargin(14.f, 0.f, 0.f, 0.f));
	USizeBox* SpinnerBox = TalmerUI::MakeSizeBox(Tree, TEXT("SpinnerBox"), 32.f, 32.f);
	TalmerUI::AddChild(Buttons, SpinnerBox, HAlign_Left, VAlign_Center, FMargin(22.f, 0.f, 0.f, 0.f));
	TalmerUI::AddChild(SpinnerBox, TalmerSessionScreens::MakeSpinner(Tree, 32.f));
	TalmerUI::AddChild(Buttons, TalmerUI::MakeText(Tree, TEXT("StatusText"), FText::GetEmpty(), ETalmerFont::Body, Style->TextMuted), HAlign_Left, VAlign_Center,
					   FMargin(14.f, 0.f, 0.f, 0.f));

	// The only child of the column with a fill weight: it takes the spare height and keeps the
	// footer at the bottom.
	TalmerUI::AddChild(Content, TalmerUI::MakeSpacer(Tree, TEXT("Fill"), 0.f, 0.f), HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	UHorizontalBox* Footer = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Footer"));
	TalmerUI::AddChild(Content, Footer, HAlign_Fill, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));
	// Does the same sideways, holding the hint bar at the right edge.
	TalmerUI::AddChild(Footer, TalmerUI::MakeSpacer(Tree, TEXT("FooterGap"), 1.f, 1.f), HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddChild(Footer, TalmerUI::Construct<UTalmerHintBar>(Tree, TEXT("HintBar")), HAlign_Right, VAlign_Center);
}

// Each handler is removed before it is added, so binding again does not make one click or edit run
// it twice. The lambdas are tied to this screen and are not called once it is gone.
void UTalmerHostScreen::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(TitleText, TEXT("TitleText"));
	if (FindNamedWidget(ServerNameField, TEXT("ServerNameField")))
	{
		ServerNameField->OnTextChangedNative.RemoveAll(this);
		// Each edit goes straight into Settings, so OnShown can put the text back when the screen
		// is shown again.
		ServerNameField->OnTextChangedNative.AddWeakLambda(this, [this](const FString& Text)
														   { Settings.ServerName = Text; });
	}
	if (FindNamedWidget(PasswordField, TEXT("PasswordField")))
	{
		PasswordField->OnTextChangedNative.RemoveAll(this);
		PasswordField->OnTextChangedNative.AddWeakLambda(this, [this](const FString& Text)
														 { Settings.Password = Text; });
	}
	// Without this list BuildSettingsForm returns early, and the screen works with its text fields
	// and buttons alone.
	FindNamedWidget(SettingsList, TEXT("SettingsList"));
	if (FindNamedWidget(HostButton, TEXT("HostButton")))
	{
		HostButton->OnClickedNative.RemoveAll(this);
		HostButton->OnClickedNative.AddWeakLambda(this, [this]()
												  { HostNow(); });
	}
	if (FindNamedWidget(BackButton, TEXT("BackButton")))
	{
		BackButton->OnClickedNative.RemoveAll(this);
		BackButton->OnClickedNative.AddWeakLambda(this, [this]()
												  { HandleBackClicked(); });
	}
	FindNamedWidget(StatusText, TEXT("StatusText"));
	FindNamedWidget(Spinner, TEXT("Spinner"));
}
