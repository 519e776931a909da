#pragma once

#include "CoreMinimal.h"
#include "Engine/UserInterfaceSettings.h"
#include "InputCoreTypes.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

class FTalmerInputProcessor;
class UTalmerMenuSubsystem;

// What the menus of every local player share in one process. Game thread only, so without locks;
// UTalmerMenuSubsystem::ResetProcessState drops it between games run in one process.
struct FTalmerMenuProcessState
{
	static FTalmerMenuProcessState& Get();

	// The menus of every local player, in creation order; input events are routed through it.
	TArray<TWeakObjectPtr<UTalmerMenuSubsystem>> LiveMenus;
	// The one pre-processor; empty while no menu lives.
	TSharedPtr<FTalmerInputProcessor> InputProcessor;
	// Sees key presses before the menus while the local-players join screen exists.
	TFunction<bool(int32, const FKey&, bool)> LocalJoinKeyHook;
	// The engine's focus rule in force before the menus hid the rectangle; the settings object
	// is shared by every player.
	ERenderFocusRule SavedFocusRule = ERenderFocusRule::NavigationOnly;
	bool bFocusRuleSaved = false;
};
