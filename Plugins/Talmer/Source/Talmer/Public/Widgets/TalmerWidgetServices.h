#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "InputCoreTypes.h"
#include "Templates/Function.h"
#include "Types/TalmerBindingTypes.h"
#include "Types/TalmerGamepadStyle.h"
#include "Types/TalmerInputDevice.h"
#include "Types/TalmerMenuAction.h"
#include "UObject/WeakObjectPtr.h"

// What the widgets ask of the layers above them. Widgets stand below the menu, the settings and
// the loading screen and include none of them: each of those registers a source here when the
// plugin starts, and a widget asks through the calls below without knowing the classes that
// answer. With no source registered (a widget shown outside a running plugin) every call answers
// as a game without that part would: no menu, no settings, nothing loading.

class APlayerController;
class FScriptDelegate;
class ULocalPlayer;
class UObject;
class UTalmerMenuSubsystem;
class UTalmerScreen;
class UTalmerSettingsSubsystem;
class UWidget;

// The subtitle options of a player's settings; the values stand as stored, the reader clamps.
struct FTalmerSubtitleOptions
{
	bool bShown = true;
	// 0 is the smallest size.
	float Size = 1.f;
	bool bSpeakerNames = true;
	bool bSpeakerColors = true;
	float BackgroundOpacity = 0.6f;
};

// The menu of a local player: its stack, its prompts and the option list it shows.
class ITalmerWidgetMenuSource
{
public:
	virtual ~ITalmerWidgetMenuSource() = default;
	virtual UTalmerMenuSubsystem* FindMenu(const ULocalPlayer* LocalPlayer) const = 0;
	// The menu as the object it is, and back: a widget keeps a weak pointer to the object.
	virtual UObject* AsObject(UTalmerMenuSubsystem* Menu) const = 0;
	virtual UTalmerMenuSubsystem* AsMenu(UObject* Object) const = 0;
	virtual ETalmerInputDevice GetInputDevice(const UTalmerMenuSubsystem& Menu) const = 0;
	// Raised when the prompts the menu shows change (device, prompt style, language).
	virtual FSimpleMulticastDelegate& GetPromptsChanged(UTalmerMenuSubsystem& Menu) const = 0;
	virtual UTalmerScreen* ShowDropdown(UTalmerMenuSubsystem& Menu, FText Title, const TArray<FText>& Options, int32 Selected, UWidget* Source,
										TUniqueFunction<void(int32)> OnChoice) const = 0;
	virtual bool HoldsScreen(const UTalmerMenuSubsystem& Menu, const UTalmerScreen* Screen) const = 0;
	virtual UTalmerScreen* GetTopScreen(const UTalmerMenuSubsystem& Menu) const = 0;
	virtual void PopScreen(UTalmerMenuSubsystem& Menu, UTalmerScreen* Screen) const = 0;
	// Binds (or with bListen false unbinds) a reflected function taking the closed screen to the
	// menu's screen-closed event.
	virtual void ListenForScreenClosed(UTalmerMenuSubsystem& Menu, const FScriptDelegate& Listener, bool bListen) const = 0;
};

// The settings of a game instance and the names of keys.
class ITalmerWidgetSettingsSource
{
public:
	virtual ~ITalmerWidgetSettingsSource() = default;
	virtual UTalmerSettingsSubsystem* FindSettings(const UObject* Context) const = 0;
	virtual ETalmerGamepadStyle GetGamepadStyle(const UTalmerSettingsSubsystem& Settings) const = 0;
	virtual bool IsReduceMotion(const UTalmerSettingsSubsystem& Settings) const = 0;
	virtual FKey GetBindingKey(const UTalmerSettingsSubsystem& Settings, const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const = 0;
	// Each option the settings do not hold keeps the value it came with.
	virtual void ReadSubtitleOptions(const UTalmerSettingsSubsystem& Settings, FTalmerSubtitleOptions& InOutOptions) const = 0;
	virtual FText GetKeyLabel(const FKey& Key, ETalmerGamepadStyle Style) const = 0;
	virtual FKey GetMenuKey(ETalmerMenuAction Action, ETalmerInputDevice Device) const = 0;
};

// Whether a loading screen holds the interface of the context's game instance.
class ITalmerWidgetLoadingSource
{
public:
	virtual ~ITalmerWidgetLoadingSource() = default;
	virtual bool IsLoading(const UObject* Context) const = 0;
};

namespace TalmerWidgetServices
{
	// A source stays registered until another (or null) replaces it; it must outlive its use.
	TALMER_API void SetMenuSource(const ITalmerWidgetMenuSource* Source);
	TALMER_API void SetSettingsSource(const ITalmerWidgetSettingsSource* Source);
	TALMER_API void SetLoadingSource(const ITalmerWidgetLoadingSource* Source);
	TALMER_API const ITalmerWidgetMenuSource* GetMenuSource();
	TALMER_API const ITalmerWidgetSettingsSource* GetSettingsSource();
	TALMER_API const ITalmerWidgetLoadingSource* GetLoadingSource();

	// --- Menu: null, false or nothing without one ---
	TALMER_API UTalmerMenuSubsystem* FindMenu(const ULocalPlayer* LocalPlayer);
	TALMER_API UTalmerMenuSubsystem* FindMenu(const APlayerController* Player);
	// A widget that keeps a menu holds it as an object (the widget cannot name the menu's class).
	TALMER_API TWeakObjectPtr<UObject> KeepMenu(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerMenuSubsystem* GetKeptMenu(const TWeakObjectPtr<UObject>& Kept);
	// KeyboardMouse without a menu.
	TALMER_API ETalmerInputDevice GetInputDevice(const UTalmerMenuSubsystem* Menu);
	TALMER_API FSimpleMulticastDelegate* GetPromptsChanged(UTalmerMenuSubsystem* Menu);
	TALMER_API UTalmerScreen* ShowDropdown(UTalmerMenuSubsystem* Menu, FText Title, const TArray<FText>& Options, int32 Selected, UWidget* Source,
										   TUniqueFunction<void(int32)> OnChoice);
	TALMER_API bool HoldsScreen(const UTalmerMenuSubsystem* Menu, const UTalmerScreen* Screen);
	TALMER_API UTalmerScreen* GetTopScreen(const UTalmerMenuSubsystem* Menu);
	TALMER_API void PopScreen(UTalmerMenuSubsystem* Menu, UTalmerScreen* Screen);
	TALMER_API void ListenForScreenClosed(UTalmerMenuSubsystem* Menu, const FScriptDelegate& Listener, bool bListen);

	// --- Settings: the defaults below without them ---
	TALMER_API UTalmerSettingsSubsystem* FindSettings(const UObject* Context);
	TALMER_API ETalmerGamepadStyle GetGamepadStyle(const UObject* Context, ETalmerGamepadStyle Default);
	TALMER_API bool IsReduceMotion(const UObject* Context);
	// No key without settings or without a binding name.
	TALMER_API FKey GetBindingKey(const UObject* Context, const FTalmerBindingId& Binding, ETalmerBindingSlot Slot);
	// False, with the options as given, without settings.
	TALMER_API bool ReadSubtitleOptions(const UObject* Context, FTalmerSubtitleOptions& InOutOptions);
	// Without a source: the key's display name, a dash for no key.
	TALMER_API FText GetKeyLabel(const FKey& Key, ETalmerGamepadStyle Style);
	// Without a source: no key, so no icon is drawn for it.
	TALMER_API FKey GetMenuKey(ETalmerMenuAction Action, ETalmerInputDevice Device);

	// --- Loading: false without it ---
	TALMER_API bool IsLoading(const UObject* Context);
}
