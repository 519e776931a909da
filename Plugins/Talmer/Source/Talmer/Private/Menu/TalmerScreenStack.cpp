#include "Menu/TalmerScreenStack.h"

#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenuHooks.h"
#include "Menu/TalmerMenuMusic.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerLog.h"
#include "TalmerProjectSettings.h"
#include "Templates/UnrealTemplate.h"
#include "UObject/GCObject.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerUIState.h"

namespace
{
	bool ArePoolsEnabled()
	{
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		return Settings && Settings->bPoolScreens;
	}
}

FTalmerScreenStack::FTalmerScreenStack(UTalmerMenuSubsystem& InMenu)
	: Menu(InMenu), Stack(InMenu.Stack)
{
}

UTalmerScreen* FTalmerScreenStack::Push(UClass* Class)
{
	APlayerController* PC = Menu.GetPlayerController();
	// A class of another kind arrives here as none: the conversion to a screen class drops it.
	if (!Class || !Class->IsChildOf(UTalmerScreen::StaticClass()))
	{
		UE_LOG(LogTalmer, Warning, TEXT("Screen not pushed: %s is not a screen class."), Class ? *Class->GetName() : TEXT("none"));
		return nullptr;
	}
	if (!PC)
	{
		UE_LOG(LogTalmer, Warning, TEXT("Screen %s not pushed: no player controller."), *Class->GetName());
		return nullptr;
	}
	const int32 StyleVersion = TalmerUI::GetStyleVersion();
	UTalmerScreen* Screen = nullptr;
	if (ArePoolsEnabled())
	{
		// Only a screen built with the current look may come back; older ones wait to be evicted.
		const int32 Found = Pool.IndexOfByPredicate(
			[Class, StyleVersion](const UTalmerScreen* Pooled)
			{
				return IsValid(Pooled) && Pooled->GetClass() == Class && !Pooled->IsInViewport() && Pooled->StyleVersion == StyleVersion;
			});
		if (Found != INDEX_NONE)
		{
			Screen = Pool[Found];
			Pool.RemoveAt(Found);
			Screen->OnReused();
		}
	}
	if (!Screen)
	{
		Screen = CreateWidget<UTalmerScreen>(PC, Class);
		if (!Screen)
		{
			UE_LOG(LogTalmer, Warning, TEXT("Screen %s not pushed: it could not be created."), *Class->GetName());
			return nullptr;
		}
	}
	PlaceOnTop(Screen);
	return Screen;
}

void FTalmerScreenStack::PlaceOnTop(UTalmerScreen* Screen)
{
	Screen->StyleVersion = TalmerUI::GetStyleVersion();
	if (UTalmerScreen* Top = GetTop())
	{
		Top->OnObscured(Screen->bModal);
	}
	Stack.Add(Screen);
	Screen->AddToPlayerScreen(UTalmerMenuSubsystem::ZOrderForStackIndex(Stack.Num() - 1));
	Menu.UpdateMenuBackground();
	Screen->OnShown();
	Menu.UpdateInputMode(true);
	Menu.UpdatePause();
	Menu.OnScreenOpened.Broadcast(Screen);
}

void FTalmerScreenStack::Pop(UTalmerScreen* Screen)
{
	const int32 Index = Screen ? Stack.Find(Screen) : INDEX_NONE;
	if (Index == INDEX_NONE)
	{
		return;
	}
	// Detach the whole range before anyone hears of it: handlers of OnScreenClosed may push or
	// pop, which would shift the indexes under a walk over the live stack.
	TArray<UTalmerScreen*> Removed;
	for (int32 i = Stack.Num() - 1; i >= Index; --i)
	{
		Removed.Add(Stack[i]);
	}
	Stack.SetNum(Index);

	bool bPauseMenuRemoved = false;
	UClass* const PauseMenuClass = TalmerMenuHooks::Get().PauseMenuClass;
	TWeakObjectPtr<UTalmerMenuSubsystem> WeakMenu(&Menu);
	for (UTalmerScreen* Closed : Removed)
	{
		if (!Closed)
		{
			continue;
		}
		const bool bIsPauseMenu = PauseMenuClass && Closed->IsA(PauseMenuClass);
		bPauseMenuRemoved |= bIsPauseMenu;
		Closing.Add(Closed);
		// Through the menu, held weakly: a screen may finish closing after its menu is gone.
		Closed->OnClosedCallback = [WeakMenu](UTalmerScreen* Finished)
		{
			if (UTalmerMenuSubsystem* Live = WeakMenu.Get())
			{
				Live->ScreenStack->HandleClosingFinished(Finished);
			}
		};
		Closed->BeginClosing();
		if (bIsPauseMenu)
		{
			Menu.MusicPlayer->EndPauseMenuTrack();
		}
		Menu.OnScreenClosed.Broadcast(Closed);
	}

	Menu.UpdateMenuBackground();
	if (UTalmerScreen* Top = GetTop())
	{
		Top->OnShownAgain();
	}
	else if (bPauseMenuRemoved && !bClosingAll)
	{
		TalmerUI::PlayUISound(Menu.GetPlayerController(), ETalmerUISound::MenuClose);
	}
	Menu.UpdateInputMode(true);
	Menu.UpdatePause();
}

void FTalmerScreenStack::HandleClosingFinished(UTalmerScreen* Screen)
{
	Closing.Remove(Screen);
	if (ArePoolsEnabled() && Screen && Screen->bPoolable && !Pool.Contains(Screen))
	{
		Pool.Add(Screen);
		if (Pool.Num() > UTalmerMenuSubsystem::MaxPooledScreens)
		{
			Pool.RemoveAt(0);
		}
	}
}

void FTalmerScreenStack::CloseAll()
{
	if (Stack.Num() > 0)
	{
		TGuardValue<bool> ClosingAll(bClosingAll, true);
		Pop(Stack[0]);
	}
	Menu.EndKeyCapture();
}

void FTalmerScreenStack::RebuildForLook()
{
	APlayerController* PC = Menu.GetPlayerController();
	// Pooled screens were built with the old look.
	Pool.Reset();
	if (!PC)
	{
		return;
	}
	const int32 Version = TalmerUI::GetStyleVersion();
	for (int32 i = 0; i < Stack.Num(); ++i)
	{
		UTalmerScreen* Old = Stack[i];
		if (!Old || Old->bClosing || !Old->ShouldRebuildForLook() || Old->StyleVersion == Version)
		{
			continue;
		}
		UTalmerScreen* Fresh = CreateWidget<UTalmerScreen>(PC, Old->GetClass());
		if (!Fresh)
		{
			continue;
		}
		Old->CopyStateTo(Fresh);
		Fresh->StyleVersion = Version;
		Stack[i] = Fresh;
		Fresh->AddToPlayerScreen(UTalmerMenuSubsystem::ZOrderForStackIndex(i));
		Fresh->OnShown();
		if (i + 1 < Stack.Num())
		{
			const UTalmerScreen* Above = Stack[i + 1];
			Fresh->OnObscured(Above && Above->bModal);
		}
		Fresh->SnapTransition();
		Old->OnClosedCallback = nullptr;
		Old->RemoveFromParent();
	}
	Menu.UpdateMenuBackground();
	Menu.UpdateInputMode(true);
}

TArray<UTalmerScreen*> FTalmerScreenStack::DropAll()
{
	// The world's widgets go with it, without closing transitions. Pooled screens belong to the
	// old world's player controller too: reusing one in the next world would show a dead owner.
	// A closing screen that still finishes must not reach the pool either.
	for (UTalmerScreen* Screen : Closing)
	{
		if (Screen)
		{
			Screen->OnClosedCallback = nullptr;
		}
	}
	// Topmost first, as a pop would close them.
	TArray<UTalmerScreen*> Dropped;
	for (int32 Index = Stack.Num() - 1; Index >= 0; --Index)
	{
		Dropped.Add(Stack[Index]);
	}
	Stack.Reset();
	Closing.Reset();
	Pool.Reset();
	return Dropped;
}

UTalmerScreen* FTalmerScreenStack::FindOpen(const UClass* Class, bool bSkipClosing) const
{
	for (UTalmerScreen* Screen : Stack)
	{
		if (Screen && Screen->IsA(Class) && !(bSkipClosing && Screen->bClosing))
		{
			return Screen;
		}
	}
	return nullptr;
}

void FTalmerScreenStack::AddReferencedObjects(FReferenceCollector& Collector)
{
	Collector.AddReferencedObjects(Stack);
	Collector.AddReferencedObjects(Closing);
	Collector.AddReferencedObjects(Pool);
}
