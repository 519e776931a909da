/*
 * Shows a modal card that runs one quick match per showing and reports how it goes. OnShown resets
 * the card, the next tick starts a UTalmerQuickMatchAction, and its callbacks bring the status
 * text and the outcome back. QuickAction and bFinished together hold the state: no action yet, one
 * running, or done. The button, the Back action and the removal of the widget each stop a search
 * that is still running.
 */
#include "Online/TalmerQuickMatchScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Online/TalmerQuickMatchAction.h"
#include "Online/TalmerSessionLibrary.h"
#include "Online/TalmerSessionSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "TalmerSessionScreenParts.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr float CardWidth = 600.f;
	constexpr float SpinnerSize = 36.f;
	constexpr float ButtonMinWidth = 180.f;
}

UTalmerQuickMatchScreen::UTalmerQuickMatchScreen()
{
	bModal = true;
	Transition = ETalmerTransition::Zoom;
}

void UTalmerQuickMatchScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	UVerticalBox* Column = TalmerUI::MakeDialogFrame(Tree, CardWidth);
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Column || !Style)
	{
		return;
	}
	TalmerUI::AddChild(Column, TalmerUI::MakeDialogTitle(Tree, TalmerText::Get(TEXT("MP.QuickMatch"))), HAlign_Fill, VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f));

	UHorizontalBox* StatusLine = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("StatusLine"));
	TalmerUI::AddChild(Column, StatusLine, HAlign_Fill, VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f));
	UImage* SpinnerImage = TalmerSessionScreens::MakeSpinner(Tree, SpinnerSize);
	if (SpinnerImage)
	{
		// The card opens searching.
		SpinnerImage->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	TalmerUI::AddChild(StatusLine, SpinnerImage, HAlign_Left, VAlign_Center);
	// The same text that the action reports first, so the line doesn't change when the search
	// starts.
	UTextBlock* Status = TalmerUI::MakeText(Tree, TEXT("StatusText"), TalmerText::Get(TEXT("MP.QuickSearching")), ETalmerFont::Body, Style->TextMuted);
	if (Status)
	{
		// Failure messages land here too and can be longer than one line of the card.
		Status->SetAutoWrapText(true);
	}
	TalmerUI::AddChild(StatusLine, Status, HAlign_Fill, VAlign_Center, FMargin(18.f, 0.f, 0.f, 0.f), 1.f);

	UHorizontalBox* ButtonRow = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("ButtonRow"));
	TalmerUI::AddChild(Column, ButtonRow, HAlign_Right, VAlign_Fill, FMargin(0.f, 30.f, 0.f, 0.f));
	TalmerUI::AddChild(ButtonRow, TalmerUI::MakeButton(Tree, TEXT("CancelButton"), TalmerText::Get(TEXT("Action.Cancel")), ETalmerButtonStyle::Standard, ButtonMinWidth));
}

void UTalmerQuickMatchScreen::BindWidgets()
{
	Super::BindWidgets();
	// Without a tree there is nothing to look up by name.
	if (!WidgetTree)
	{
		return;
	}
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(StatusText, TEXT("StatusText"));
	FindNamedWidget(Spinner, TEXT("Spinner"));
	FindNamedWidget(CancelButton, TEXT("CancelButton"));
	// Binding runs again on every construction; the button answers through one binding.
	if (CancelButton && !bButtonBound)
	{
		bButtonBound = true;
		CancelButton->OnClickedNative.AddUObject(this, &UTalmerQuickMatchScreen::Cancel);
	}
}

// Puts focus on the button that leaves the card, so it can be pressed at once without a mouse.
UWidget* UTalmerQuickMatchScreen::GetDesiredFocusTarget() const
{
	return CancelButton;
}

// Depends on bFinished, so RefreshHints has to follow where that flag changes on a card that stays
// open.
void UTalmerQuickMatchScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddBackHint(OutHints, bFinished ? TEXT("Action.Back") : TEXT("Action.Cancel"));
}

void UTalmerQuickMatchScreen::OnShown()
{
	Super::OnShown();
	// Clearing both lets NativeTick start a new quick match. It also cuts off an action of an
	// earlier showing, whose completion no longer matches QuickAction.
	bFinished = false;
	QuickAction = nullptr;
	if (Spinner)
	{
		Spinner->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	// A card shown again starts over, so it looks as a new one does.
	if (StatusText)
	{
		StatusText->SetText(TalmerText::Get(TEXT("MP.QuickSearching")));
	}
	if (CancelButton)
	{
		CancelButton->SetLabel(TalmerText::Get(TEXT("Action.Cancel")));
	}
	RefreshHints();
}

// Back does what the button does, with its own sound. It returns true because the action is dealt
// with here and must not go on to the base class.
bool UTalmerQuickMatchScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	if (Action != ETalmerMenuAction::Back)
	{
		return Super::HandleMenuAction(Action);
	}
	PlayMenuSound(ETalmerUISound::Back);
	Cancel();
	return true;
}

void UTalmerQuickMatchScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	TalmerSessionScreens::TurnSpinner(Spinner, SpinnerAngle, InDeltaTime);
	// Starts once per showing: StartQuickMatch sets QuickAction, and a finished or closing card
	// starts nothing. A failed match therefore isn't retried on the next tick.
	if (!QuickAction && !bFinished && !bClosing)
	{
		StartQuickMatch();
	}
}

void UTalmerQuickMatchScreen::StartQuickMatch()
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const UTalmerSessionSubsystem* Sessions = UTalmerSessionSubsystem::Get(this);
	const bool bLANOnly = Sessions && Sessions->IsLANOnly();
	if (!bFilterGiven)
	{
		// A filter given by the caller keeps its network. Otherwise the project's default applies,
		// or LAN when the subsystem offers nothing else or there are no settings.
		Filter.Network = bLANOnly || !Project ? ETalmerNetworkFilter::LAN : Project->DefaultNetwork;
	}
	FTalmerSessionSettings HostSettings = UTalmerSessionLibrary::MakeDefaultSessionSettings(this);
	// The game to host follows the network searched, but a LAN-only subsystem forces LAN even if
	// the given filter asks for online.
	HostSettings.bLAN = Filter.Network == ETalmerNetworkFilter::LAN || bLANOnly;
	// A filter may say any map with -1, but a hosted game needs a definite one, so -1 becomes 0,
	// the first map; index 2 stays 2. The mode is treated the same way.
	HostSettings.MapIndex = FMath::Max(Filter.MapIndex, 0);
	HostSettings.ModeIndex = FMath::Max(Filter.ModeIndex, 0);

	UTalmerQuickMatchAction* Action = UTalmerQuickMatchAction::QuickMatch(this, Filter, HostSettings, Project && Project->bEnableHosting);
	// Stored before Activate, which can finish inside the call: NativeDone compares against
	// QuickAction and would otherwise drop that outcome.
	QuickAction = Action;
	TWeakObjectPtr<UTalmerQuickMatchScreen> Weak(this);
	// The action keeps this lambda itself, so it refers to the action and the screen weakly and
	// keeps neither alive.
	TWeakObjectPtr<UTalmerQuickMatchAction> WeakAction(Action);
	Action->NativeStatus = [Weak](const FText& Status)
	{
		UTalmerQuickMatchScreen* Screen = Weak.Get();
		if (Screen && Screen->StatusText)
		{
			Screen->StatusText->SetText(Status);
		}
	};
	Action->NativeDone = [Weak, WeakAction](ETalmerSessionFailure Code, bool)
	{
		UTalmerQuickMatchScreen* Screen = Weak.Get();
		// A quick match of an earlier showing (one left joining when the card closed) still ends;
		// what it says belongs to that showing, not to this one.
		if (Screen && Screen->QuickAction == WeakAction.Get())
		{
			Screen->HandleQuickMatchDone(Code);
		}
	};
	Action->Activate();
}

void UTalmerQuickMatchScreen::HandleQuickMatchDone(ETalmerSessionFailure Code)
{
	bFinished = true;
	// Success travels with the session; a cancel is the player's own; a closing card shows nothing.
	if (Code == ETalmerSessionFailure::None || Code == ETalmerSessionFailure::Cancelled || bClosing)
	{
		return;
	}
	if (Spinner)
	{
		Spinner->SetVisibility(ESlateVisibility::Collapsed);
	}
	PlayMenuSound(ETalmerUISound::Error);
	if (StatusText)
	{
		StatusText->SetText(UTalmerSessionSubsystem::GetFailureText(Code));
	}
	// The match is over, so the button now only closes the card and says so.
	if (CancelButton)
	{
		CancelButton->SetLabel(TalmerText::Get(TEXT("Action.Back")));
	}
	RefreshHints();
}

// Serves both the button and the Back action. Cancelling stops a search, but a join or hosting
// already under way carries on after the card has closed.
void UTalmerQuickMatchScreen::Cancel()
{
	if (QuickAction && !bFinished)
	{
		QuickAction->Cancel();
	}
	// Also set when no action was started yet, so that a later tick doesn't begin a search on a
	// card being left.
	bFinished = true;
	if (!bClosing)
	{
		CloseScreen();
	}
}

void UTalmerQuickMatchScreen::NativeDestruct()
{
	// Covers a card taken away without Cancel, which would leave its search running. After Cancel,
	// bFinished is already set and nothing is done twice.
	if (QuickAction && !bFinished)
	{
		QuickAction->Cancel();
	}
	Super::NativeDestruct();
}
