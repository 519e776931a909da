/*
 * Shows a list of options and reports one outcome: OnChosen with the picked index or OnCancelled
 * with INDEX_NONE. The factory only stores the arguments; Activate opens the list and then listens
 * for screens closing. The answer can come from the list's callback or from the close, and
 * bFinished lets just the first through to Finish.
 */
#include "Widgets/TalmerChooseOptionAction.h"

#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/TalmerDropdownPopup.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerWidgetServices.h"

UTalmerChooseOptionAction* UTalmerChooseOptionAction::ChooseFromList(const UObject* WorldContext, FText Title, const TArray<FText>& Options, int32 Selected)
{
	UTalmerChooseOptionAction* Action = NewObject<UTalmerChooseOptionAction>();
	Action->WorldContext = WorldContext;
	Action->Title = Title;
	Action->Options = Options;
	Action->Selected = Selected;
	// Nothing else holds the action while the list is open.
	Action->RegisterWithGameInstance(WorldContext);
	return Action;
}

void UTalmerChooseOptionAction::Activate()
{
	if (bFinished)
	{
		return;
	}
	const UObject* Context = WorldContext.Get();
	UWorld* World = (Context && GEngine) ? GEngine->GetWorldFromContextObject(Context, EGetWorldErrorMode::ReturnNull) : nullptr;
	UTalmerMenuSubsystem* FoundMenu = World ? TalmerWidgetServices::FindMenu(World->GetFirstPlayerController()) : nullptr;

	UTalmerScreen* Screen = nullptr;
	if (FoundMenu && Options.Num() > 0)
	{
		TWeakObjectPtr<UTalmerChooseOptionAction> WeakThis(this);
		Screen = TalmerWidgetServices::ShowDropdown(FoundMenu, Title, Options, Selected, nullptr,
													[WeakThis](int32 Index)
													{
														if (UTalmerChooseOptionAction* Action = WeakThis.Get())
														{
															Action->HandleChoice(Index);
														}
													});
	}
	// The callback can run inside ShowDropdown, before it returns; going on would subscribe an
	// action that has already reported and been released.
	if (bFinished)
	{
		return;
	}
	UTalmerDropdownPopup* List = Cast<UTalmerDropdownPopup>(Screen);
	// With no menu, no options or no popup there is nothing to wait for, so the caller gets a
	// cancel at once.
	if (!List)
	{
		Finish(false, INDEX_NONE);
		return;
	}
	Menu = TalmerWidgetServices::KeepMenu(FoundMenu);
	Popup = List;
	TalmerWidgetServices::ListenForScreenClosed(FoundMenu, ScreenClosedListener(), true);
}

void UTalmerChooseOptionAction::HandleChoice(int32 Index)
{
	if (bFinished)
	{
		return;
	}
	Finish(Index >= 0, Index >= 0 ? Index : INDEX_NONE);
}

void UTalmerChooseOptionAction::HandleScreenClosed(UTalmerScreen* Screen)
{
	if (!Screen || Screen != Popup.Get())
	{
		return;
	}
	StopListening();
	// A choice is reported by the list's answer, which comes right after the close.
	if (bFinished || Popup->WasChosen())
	{
		return;
	}
	Finish(false, INDEX_NONE);
}

// The flag is set before the broadcast, so a handler that leads back into HandleChoice cannot
// cause a second report.
void UTalmerChooseOptionAction::Finish(bool bWasChosen, int32 Index)
{
	bFinished = true;
	StopListening();
	if (bWasChosen)
	{
		OnChosen.Broadcast(Index);
	}
	else
	{
		OnCancelled.Broadcast(INDEX_NONE);
	}
	SetReadyToDestroy();
}

void UTalmerChooseOptionAction::StopListening()
{
	TalmerWidgetServices::ListenForScreenClosed(TalmerWidgetServices::GetKeptMenu(Menu), ScreenClosedListener(), false);
	Menu.Reset();
}

// Script delegates compare by object and function name, so a newly built one still removes the one
// added earlier. The name must match a UFUNCTION.
FScriptDelegate UTalmerChooseOptionAction::ScreenClosedListener()
{
	FScriptDelegate Listener;
	Listener.BindUFunction(this, FName(TEXT("HandleScreenClosed")));
	return Listener;
}
