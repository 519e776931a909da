// Questions put to the player (dialogs, confirmations, text prompts), the scoreboard and the
// locks scripts put on menu entries.
#include "Menu/TalmerMenuSubsystem.h"

#include "Blueprint/UserWidget.h"
#include "Frontend/TalmerDialog.h"
#include "Frontend/TalmerEntryMenu.h"
#include "Frontend/TalmerTextInputDialog.h"
#include "GameFramework/PlayerController.h"
#include "Lobby/TalmerScoreboard.h"
#include "Menu/TalmerWidgetClassSetting.h"
#include "TalmerProjectSettings.h"

namespace
{
	// Over the game, under every screen of every player.
	constexpr int32 ScoreboardZOrder = 40;

	const FName ConfirmId(TEXT("Confirm"));

	// The project's class when it is a Required, else Required itself: a class of another kind
	// would be pushed unconfigured and never answer.
	template <typename T>
	UClass* ResolveClass(const TSoftClassPtr<T>& Setting)
	{
		return TalmerMenu::ResolveWidgetClass(Setting.ToSoftObjectPath(), T::StaticClass());
	}
}

UTalmerScreen* UTalmerMenuSubsystem::ShowDialog(FText Title, FText Message, TArray<FTalmerDialogButton> Buttons, TUniqueFunction<void(FName)> OnResult,
												float CountdownSeconds, FName TimeoutResult)
{
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	UTalmerDialog* Dialog = Cast<UTalmerDialog>(PushScreen(Settings ? ResolveClass(Settings->DialogClass) : UTalmerDialog::StaticClass()));
	if (!Dialog)
	{
		return nullptr;
	}
	Dialog->ResultCallback = MoveTemp(OnResult);
	Dialog->Setup(Title, Message, Buttons, CountdownSeconds, TimeoutResult);
	// Closed by a listener of the open event before it held its question: it answers now.
	if (Dialog->bClosing)
	{
		Dialog->OnClosing();
	}
	return Dialog;
}

void UTalmerMenuSubsystem::ShowConfirm(FText Title, FText Message, FText ConfirmLabel, bool bDanger, TUniqueFunction<void()> OnConfirm)
{
	ShowDialog(
		Title, Message, UTalmerDialog::MakeConfirmButtons(ConfirmLabel, bDanger),
		[OnConfirm = MoveTemp(OnConfirm)](FName ButtonId) mutable
		{
			if (ButtonId == ConfirmId && OnConfirm)
			{
				OnConfirm();
			}
		},
		0.f, NAME_None);
}

UTalmerScreen* UTalmerMenuSubsystem::ShowTextInput(FText Title, FText Message, FString DefaultText, bool bPassword, int32 MaxLength,
												   TUniqueFunction<void(bool, const FString&)> OnResult)
{
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	UTalmerTextInputDialog* Prompt =
		Cast<UTalmerTextInputDialog>(PushScreen(Settings ? ResolveClass(Settings->TextInputDialogClass) : UTalmerTextInputDialog::StaticClass()));
	if (!Prompt)
	{
		if (OnResult)
		{
			OnResult(false, DefaultText);
		}
		return nullptr;
	}
	Prompt->Setup(Title, Message, DefaultText, bPassword, MaxLength, MoveTemp(OnResult));
	if (Prompt->bClosing)
	{
		Prompt->OnClosing();
	}
	return Prompt;
}

UTalmerDialog* UTalmerMenuSubsystem::K2_ShowDialog(const FText& Title, const FText& Message, const TArray<FTalmerDialogButton>& Buttons)
{
	return Cast<UTalmerDialog>(ShowDialog(Title, Message, Buttons, nullptr, 0.f, NAME_None));
}

void UTalmerMenuSubsystem::ShowScoreboard(bool bShow)
{
	if (!bShow)
	{
		if (UTalmerScoreboard* Shown = Scoreboard)
		{
			Scoreboard = nullptr;
			Shown->RemoveFromParent();
		}
		return;
	}
	APlayerController* PC = GetPlayerController();
	if (!PC || Scoreboard)
	{
		return;
	}
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	UTalmerScoreboard* Board = CreateWidget<UTalmerScoreboard>(PC, Settings ? ResolveClass(Settings->ScoreboardClass) : UTalmerScoreboard::StaticClass());
	if (!Board)
	{
		return;
	}
	Scoreboard = Board;
	Board->AddToViewport(ScoreboardZOrder);
}

bool UTalmerMenuSubsystem::IsScoreboardVisible() const
{
	return Scoreboard && Scoreboard->IsInViewport();
}

void UTalmerMenuSubsystem::SetMenuEntryLocked(FName EntryId, bool bLocked, FText Reason)
{
	FTalmerEntryLock& Lock = EntryLocks.FindOrAdd(EntryId);
	Lock.bLocked = bLocked;
	Lock.Reason = Reason;
	// A copy: a menu rebuilding its entries must not be able to shift the walk.
	const TArray<UTalmerScreen*> Screens = GetScreens();
	for (UTalmerScreen* Screen : Screens)
	{
		if (UTalmerEntryMenu* Menu = Cast<UTalmerEntryMenu>(Screen))
		{
			Menu->RefreshEntries();
		}
	}
}

bool UTalmerMenuSubsystem::GetEntryLockOverride(FName EntryId, bool& bOutLocked, FText& OutReason) const
{
	const FTalmerEntryLock* Lock = EntryLocks.Find(EntryId);
	if (!Lock)
	{
		return false;
	}
	bOutLocked = Lock->bLocked;
	OutReason = Lock->Reason;
	return true;
}
