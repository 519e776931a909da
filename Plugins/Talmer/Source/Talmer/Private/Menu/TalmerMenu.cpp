/*
 * Offers the menu subsystem as free functions that accept a null menu. Each function that takes a
 * menu forwards to the method of the same name, or does nothing and returns a neutral value: null,
 * false, zero, an empty list or the keyboard and mouse device. Callers can therefore pass on the
 * result of GetForPlayerController or GetForLocalPlayer unchecked, but must expect null from
 * functions that return a screen or widget. No state is kept here apart from the two empty lists.
 */
#include "Menu/TalmerMenu.h"

#include "Engine/LocalPlayer.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Widgets/TalmerScreen.h"

namespace TalmerMenu
{
	// The pointer goes on as it is; unlike GetForLocalPlayer, this function makes no null check of
	// its own.
	UTalmerMenuSubsystem* GetForPlayerController(const APlayerController* PlayerController)
	{
		return UTalmerMenuSubsystem::GetForPlayerController(PlayerController);
	}

	UTalmerMenuSubsystem* GetForLocalPlayer(const ULocalPlayer* LocalPlayer)
	{
		// The subsystem belongs to the local player, so split-screen players each have their own
		// menu.
		return LocalPlayer ? LocalPlayer->GetSubsystem<UTalmerMenuSubsystem>() : nullptr;
	}

	// With a null menu OnResult is destroyed without being called, so code that waits for an
	// answer has to check the returned screen.
	UTalmerScreen* ShowDialog(UTalmerMenuSubsystem* Menu, FText Title, FText Message, TArray<FTalmerDialogButton> Buttons,
							  TUniqueFunction<void(FName)> OnResult, float CountdownSeconds, FName TimeoutResult)
	{
		// The arguments were taken by value and are moved on. For OnResult this is required,
		// because a TUniqueFunction cannot be copied.
		return Menu ? Menu->ShowDialog(MoveTemp(Title), MoveTemp(Message), MoveTemp(Buttons), MoveTemp(OnResult), CountdownSeconds, TimeoutResult)
					: nullptr;
	}

	// Returns nothing, so a caller with a null menu is not told that the question was never shown
	// and OnConfirm will not run.
	void ShowConfirm(UTalmerMenuSubsystem* Menu, FText Title, FText Message, FText ConfirmLabel, bool bDanger, TUniqueFunction<void()> OnConfirm)
	{
		if (Menu)
		{
			Menu->ShowConfirm(MoveTemp(Title), MoveTemp(Message), MoveTemp(ConfirmLabel), bDanger, MoveTemp(OnConfirm));
		}
	}

	UTalmerScreen* ShowTextInput(UTalmerMenuSubsystem* Menu, FText Title, FText Message, FString DefaultText, bool bPassword, int32 MaxLength,
								 TUniqueFunction<void(bool, const FString&)> OnResult)
	{
		// As with ShowDialog, a null menu means no screen and no call to OnResult, not even one
		// that reports a cancel.
		return Menu ? Menu->ShowTextInput(MoveTemp(Title), MoveTemp(Message), MoveTemp(DefaultText), bPassword, MaxLength, MoveTemp(OnResult)) : nullptr;
	}

	UTalmerScreen* ShowDropdown(UTalmerMenuSubsystem* Menu, FText Title, const TArray<FText>& Options, int32 Selected, UWidget* Source,
								TUniqueFunction<void(int32)> OnChoice)
	{
		// Options is a reference to the caller's list and is therefore passed on without a move,
		// unlike the title and the callback.
		return Menu ? Menu->ShowDropdown(MoveTemp(Title), Options, Selected, Source, MoveTemp(OnChoice)) : nullptr;
	}

	UTalmerToast* ShowToast(UTalmerMenuSubsystem* Menu, const FText& Title, const FText& Message, float Seconds, bool bPlaySound)
	{
		return Menu ? Menu->ShowToast(Title, Message, Seconds, bPlaySound) : nullptr;
	}

	UTalmerScreen* PushScreen(UTalmerMenuSubsystem* Menu, UClass* ScreenClass)
	{
		return Menu ? Menu->PushScreen(ScreenClass) : nullptr;
	}

	void PopScreen(UTalmerMenuSubsystem* Menu, UTalmerScreen* Screen)
	{
		if (Menu)
		{
			Menu->PopScreen(Screen);
		}
	}

	void CloseAllScreens(UTalmerMenuSubsystem* Menu)
	{
		if (Menu)
		{
			Menu->CloseAllScreens();
		}
	}

	UTalmerScreen* GetTopScreen(const UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->GetTopScreen() : nullptr;
	}

	// Hands out a reference to the menu's own list and not a copy. Screens opened or closed during
	// a loop over it may change it, so copy the list first if the loop does either.
	const TArray<UTalmerScreen*>& GetScreens(const UTalmerMenuSubsystem* Menu)
	{
		// Static because the function returns a reference: a local empty list would be gone by the
		// time the caller read it.
		static const TArray<UTalmerScreen*> None;
		return Menu ? Menu->GetScreens() : None;
	}

	bool IsMenuOpen(const UTalmerMenuSubsystem* Menu)
	{
		return Menu && Menu->IsMenuOpen();
	}

	bool IsPauseMenuOpen(const UTalmerMenuSubsystem* Menu)
	{
		return Menu && Menu->IsPauseMenuOpen();
	}

	bool IsCapturingKeys(const UTalmerMenuSubsystem* Menu)
	{
		return Menu && Menu->IsCapturingKeys();
	}

	ETalmerInputDevice GetInputDevice(const UTalmerMenuSubsystem* Menu)
	{
		// Without a menu the keyboard and mouse are assumed, so that prompts still have a device
		// to go by.
		return Menu ? Menu->GetInputDevice() : ETalmerInputDevice::KeyboardMouse;
	}

	void SetInputDevice(UTalmerMenuSubsystem* Menu, bool bGamepad)
	{
		if (Menu)
		{
			Menu->SetInputDevice(bGamepad);
		}
	}

	int32 GetToastCount(const UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->GetToastCount() : 0;
	}

	// The same arrangement as GetScreens: a reference to the live list, or to a shared empty one.
	const TArray<UTalmerToast*>& GetToasts(const UTalmerMenuSubsystem* Menu)
	{
		static const TArray<UTalmerToast*> None;
		return Menu ? Menu->GetToasts() : None;
	}

	UTalmerSubtitleWidget* GetSubtitleWidget(const UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->GetSubtitleWidget() : nullptr;
	}

	void SetPauseMenuEnabled(UTalmerMenuSubsystem* Menu, bool bEnabled)
	{
		if (Menu)
		{
			Menu->SetPauseMenuEnabled(bEnabled);
		}
	}

	void ClosePauseMenu(UTalmerMenuSubsystem* Menu)
	{
		if (Menu)
		{
			Menu->ClosePauseMenu();
		}
	}

	bool IsIntroPlaying(const UTalmerMenuSubsystem* Menu)
	{
		return Menu && Menu->IsIntroPlaying();
	}

	// Takes a const menu and so serves for looking, while TakePendingNewsItem needs one it may
	// change. Both give 0 without a menu.
	int32 GetPendingNewsItem(const UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->GetPendingNewsItem() : 0;
	}

	int32 TakePendingNewsItem(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->TakePendingNewsItem() : 0;
	}

	UTalmerScreen* FinishIntro(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->FinishIntro() : nullptr;
	}
	// The functions from here on open one particular screen each. Null tells the caller that there
	// was no menu or that the menu itself returned no screen.
	UTalmerScreen* OpenPauseMenu(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenPauseMenu() : nullptr;
	}
	UTalmerScreen* ShowTitleScreen(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->ShowTitleScreen() : nullptr;
	}
	UTalmerScreen* PlayIntro(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->PlayIntro() : nullptr;
	}
	UTalmerScreen* ShowMainMenu(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->ShowMainMenu() : nullptr;
	}
	UTalmerScreen* OpenSettings(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenSettings() : nullptr;
	}
	UTalmerScreen* OpenCredits(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenCredits() : nullptr;
	}
	UTalmerScreen* OpenMultiplayer(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenMultiplayer() : nullptr;
	}
	UTalmerScreen* OpenHostGame(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenHostGame() : nullptr;
	}
	// Returns the concrete screen type and not UTalmerScreen, so callers can use its own members
	// without a cast.
	UTalmerQuickMatchScreen* OpenQuickMatch(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenQuickMatch() : nullptr;
	}
	UTalmerScreen* OpenLobby(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenLobby() : nullptr;
	}
	UTalmerScreen* OpenProfile(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenProfile() : nullptr;
	}
	UTalmerScreen* OpenBrightnessCalibration(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenBrightnessCalibration() : nullptr;
	}
	UTalmerScreen* OpenInputGuide(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenInputGuide() : nullptr;
	}
	UTalmerScreen* OpenFirstLaunchSetup(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenFirstLaunchSetup() : nullptr;
	}
	UTalmerScreen* OpenNews(UTalmerMenuSubsystem* Menu, int32 Item)
	{
		return Menu ? Menu->OpenNews(Item) : nullptr;
	}
	UTalmerScreen* OpenLocalJoin(UTalmerMenuSubsystem* Menu)
	{
		return Menu ? Menu->OpenLocalJoin() : nullptr;
	}
	UTalmerScreen* OpenSaveScreen(UTalmerMenuSubsystem* Menu, bool bSaveMode)
	{
		return Menu ? Menu->OpenSaveScreen(bSaveMode) : nullptr;
	}
}
