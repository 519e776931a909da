/*
 * Declares free functions that drive one player's menu through a pointer to its subsystem: a
 * caller looks the pointer up from a player controller or a local player, then passes it to every
 * other call. Screens, dialogs and toasts come back as plain pointers, while the player's answers
 * arrive later through callbacks handed over with the request. State is read through const menu
 * pointers and changed through mutable ones.
 */
#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Types/TalmerDialogButton.h"
#include "Types/TalmerInputDevice.h"

// Pointers and references are all the signatures below need of these classes; a caller that uses a
// returned object's members must include that class's own header.
class APlayerController;
class ULocalPlayer;
class UClass;
class UTalmerMenuSubsystem;
class UTalmerQuickMatchScreen;
class UTalmerScreen;
class UTalmerSubtitleWidget;
class UTalmerToast;
class UWidget;

// The few menu operations that screens, widgets and tests call, reachable without the subsystem's class.
// Editing the subsystem then rebuilds only the code that really needs its class. Each call forwards to
// the subsystem unchanged; a null menu does nothing and answers null or false.
namespace TalmerMenu
{
	// A namespace cannot be exported as a whole, so each function carries TALMER_API itself; one
	// without it would compile in another module but fail to link there.
	TALMER_API UTalmerMenuSubsystem* GetForPlayerController(const APlayerController* PlayerController);
	TALMER_API UTalmerMenuSubsystem* GetForLocalPlayer(const ULocalPlayer* LocalPlayer);

	// TUniqueFunction can only be moved, so OnResult may capture move-only values, and a stored
	// callback has to be passed with MoveTemp.
	TALMER_API UTalmerScreen* ShowDialog(UTalmerMenuSubsystem* Menu, FText Title, FText Message, TArray<FTalmerDialogButton> Buttons,
										 TUniqueFunction<void(FName)> OnResult, float CountdownSeconds, FName TimeoutResult);
	// OnConfirm takes no argument and nothing is returned, so a caller that must also react to a
	// refusal needs ShowDialog.
	TALMER_API void ShowConfirm(UTalmerMenuSubsystem* Menu, FText Title, FText Message, FText ConfirmLabel, bool bDanger,
								TUniqueFunction<void()> OnConfirm);
	// The text reaches OnResult by reference; copy it to keep it beyond the callback.
	TALMER_API UTalmerScreen* ShowTextInput(UTalmerMenuSubsystem* Menu, FText Title, FText Message, FString DefaultText, bool bPassword,
											int32 MaxLength, TUniqueFunction<void(bool, const FString&)> OnResult);
	TALMER_API UTalmerScreen* ShowDropdown(UTalmerMenuSubsystem* Menu, FText Title, const TArray<FText>& Options, int32 Selected, UWidget* Source,
										   TUniqueFunction<void(int32)> OnChoice);
	// The raw pointer does not keep the toast from garbage collection: hold it in a UPROPERTY or a
	// TWeakObjectPtr if it is needed later.
	TALMER_API UTalmerToast* ShowToast(UTalmerMenuSubsystem* Menu, const FText& Title, const FText& Message, float Seconds, bool bPlaySound);

	// ScreenClass is a bare UClass, so the compiler does not check that it derives from
	// UTalmerScreen.
	TALMER_API UTalmerScreen* PushScreen(UTalmerMenuSubsystem* Menu, UClass* ScreenClass);
	TALMER_API void PopScreen(UTalmerMenuSubsystem* Menu, UTalmerScreen* Screen);
	TALMER_API void CloseAllScreens(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* GetTopScreen(const UTalmerMenuSubsystem* Menu);
	// Returns a reference, not a copy: copy the array before a loop whose body pushes or pops
	// screens.
	TALMER_API const TArray<UTalmerScreen*>& GetScreens(const UTalmerMenuSubsystem* Menu);
	TALMER_API bool IsMenuOpen(const UTalmerMenuSubsystem* Menu);
	TALMER_API bool IsPauseMenuOpen(const UTalmerMenuSubsystem* Menu);
	TALMER_API bool IsCapturingKeys(const UTalmerMenuSubsystem* Menu);
	TALMER_API ETalmerInputDevice GetInputDevice(const UTalmerMenuSubsystem* Menu);
	// Takes a flag where GetInputDevice answers an enum, so restoring a saved device means turning
	// it into the flag first.
	TALMER_API void SetInputDevice(UTalmerMenuSubsystem* Menu, bool bGamepad);
	TALMER_API int32 GetToastCount(const UTalmerMenuSubsystem* Menu);
	TALMER_API const TArray<UTalmerToast*>& GetToasts(const UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerSubtitleWidget* GetSubtitleWidget(const UTalmerMenuSubsystem* Menu);

	TALMER_API void SetPauseMenuEnabled(UTalmerMenuSubsystem* Menu, bool bEnabled);
	TALMER_API UTalmerScreen* OpenPauseMenu(UTalmerMenuSubsystem* Menu);
	TALMER_API void ClosePauseMenu(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* ShowTitleScreen(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* PlayIntro(UTalmerMenuSubsystem* Menu);
	TALMER_API bool IsIntroPlaying(const UTalmerMenuSubsystem* Menu);
	TALMER_API int32 GetPendingNewsItem(const UTalmerMenuSubsystem* Menu);
	// Needs a mutable menu, unlike GetPendingNewsItem, which suits a look that must leave the menu
	// unchanged.
	TALMER_API int32 TakePendingNewsItem(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* FinishIntro(UTalmerMenuSubsystem* Menu);

	TALMER_API UTalmerScreen* ShowMainMenu(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenSettings(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenCredits(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenMultiplayer(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenHostGame(UTalmerMenuSubsystem* Menu);
	// Returns the derived type, which converts to UTalmerScreen only where the header of
	// UTalmerQuickMatchScreen is included.
	TALMER_API UTalmerQuickMatchScreen* OpenQuickMatch(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenLobby(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenProfile(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenBrightnessCalibration(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenInputGuide(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenFirstLaunchSetup(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenNews(UTalmerMenuSubsystem* Menu, int32 Item);
	TALMER_API UTalmerScreen* OpenLocalJoin(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* OpenSaveScreen(UTalmerMenuSubsystem* Menu, bool bSaveMode);
}
