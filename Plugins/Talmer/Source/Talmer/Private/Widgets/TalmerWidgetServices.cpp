// The registered sources of what widgets ask of the menu, the settings and the loading screen,
// and the answers a widget gets while a source is missing.

#include "Widgets/TalmerWidgetServices.h"

#include "GameFramework/PlayerController.h"

namespace
{
	// Plain pointers that own nothing: whoever registers a source must keep it alive until it is
	// replaced or cleared with null. Access is not locked.
	const ITalmerWidgetMenuSource* GMenuSource = nullptr;
	const ITalmerWidgetSettingsSource* GSettingsSource = nullptr;
	const ITalmerWidgetLoadingSource* GLoadingSource = nullptr;
}

// There is one source at a time: a new one replaces the last, and null removes it.
void TalmerWidgetServices::SetMenuSource(const ITalmerWidgetMenuSource* Source)
{
	GMenuSource = Source;
}

void TalmerWidgetServices::SetSettingsSource(const ITalmerWidgetSettingsSource* Source)
{
	GSettingsSource = Source;
}

void TalmerWidgetServices::SetLoadingSource(const ITalmerWidgetLoadingSource* Source)
{
	GLoadingSource = Source;
}

const ITalmerWidgetMenuSource* TalmerWidgetServices::GetMenuSource()
{
	return GMenuSource;
}

const ITalmerWidgetSettingsSource* TalmerWidgetServices::GetSettingsSource()
{
	return GSettingsSource;
}

const ITalmerWidgetLoadingSource* TalmerWidgetServices::GetLoadingSource()
{
	return GLoadingSource;
}

UTalmerMenuSubsystem* TalmerWidgetServices::FindMenu(const ULocalPlayer* LocalPlayer)
{
	return GMenuSource && LocalPlayer ? GMenuSource->FindMenu(LocalPlayer) : nullptr;
}

UTalmerMenuSubsystem* TalmerWidgetServices::FindMenu(const APlayerController* Player)
{
	// The typed null of this expression selects the overload for local players. A controller
	// without a local player, such as a remote player's on a server, also finds no menu.
	return FindMenu(Player ? Player->GetLocalPlayer() : nullptr);
}

// Lets a widget remember the menu without keeping it alive; GetKeptMenu turns the result back into
// a menu.
TWeakObjectPtr<UObject> TalmerWidgetServices::KeepMenu(UTalmerMenuSubsystem* Menu)
{
	return GMenuSource && Menu ? GMenuSource->AsObject(Menu) : nullptr;
}

UTalmerMenuSubsystem* TalmerWidgetServices::GetKeptMenu(const TWeakObjectPtr<UObject>& Kept)
{
	// Null once the menu has been destroyed, so a kept menu has to be fetched again for each use.
	UObject* Object = Kept.Get();
	return GMenuSource && Object ? GMenuSource->AsMenu(Object) : nullptr;
}

ETalmerInputDevice TalmerWidgetServices::GetInputDevice(const UTalmerMenuSubsystem* Menu)
{
	return GMenuSource && Menu ? GMenuSource->GetInputDevice(*Menu) : ETalmerInputDevice::KeyboardMouse;
}

// A pointer, so that a missing source or menu can be told apart; check it before binding.
FSimpleMulticastDelegate* TalmerWidgetServices::GetPromptsChanged(UTalmerMenuSubsystem* Menu)
{
	return GMenuSource && Menu ? &GMenuSource->GetPromptsChanged(*Menu) : nullptr;
}

UTalmerScreen* TalmerWidgetServices::ShowDropdown(UTalmerMenuSubsystem* Menu, FText Title, const TArray<FText>& Options, int32 Selected, UWidget* Source,
												  TUniqueFunction<void(int32)> OnChoice)
{
	// Without a source or a menu, OnChoice is dropped without being called, and the null result is
	// the only sign of it.
	return GMenuSource && Menu ? GMenuSource->ShowDropdown(*Menu, Title, Options, Selected, Source, MoveTemp(OnChoice)) : nullptr;
}

bool TalmerWidgetServices::HoldsScreen(const UTalmerMenuSubsystem* Menu, const UTalmerScreen* Screen)
{
	return GMenuSource && Menu && GMenuSource->HoldsScreen(*Menu, Screen);
}

UTalmerScreen* TalmerWidgetServices::GetTopScreen(const UTalmerMenuSubsystem* Menu)
{
	return GMenuSource && Menu ? GMenuSource->GetTopScreen(*Menu) : nullptr;
}

void TalmerWidgetServices::PopScreen(UTalmerMenuSubsystem* Menu, UTalmerScreen* Screen)
{
	if (GMenuSource && Menu)
	{
		GMenuSource->PopScreen(*Menu, Screen);
	}
}

void TalmerWidgetServices::ListenForScreenClosed(UTalmerMenuSubsystem* Menu, const FScriptDelegate& Listener, bool bListen)
{
	// A listener passed while there is no source is not remembered for one registered later.
	if (GMenuSource && Menu)
	{
		GMenuSource->ListenForScreenClosed(*Menu, Listener, bListen);
	}
}

// The settings readers below go through here. A result other than null proves that GSettingsSource
// is set, which is why they use it without a check of their own.
UTalmerSettingsSubsystem* TalmerWidgetServices::FindSettings(const UObject* Context)
{
	return GSettingsSource ? GSettingsSource->FindSettings(Context) : nullptr;
}

ETalmerGamepadStyle TalmerWidgetServices::GetGamepadStyle(const UObject* Context, ETalmerGamepadStyle Default)
{
	const UTalmerSettingsSubsystem* Settings = FindSettings(Context);
	return Settings ? GSettingsSource->GetGamepadStyle(*Settings) : Default;
}

bool TalmerWidgetServices::IsReduceMotion(const UObject* Context)
{
	const UTalmerSettingsSubsystem* Settings = FindSettings(Context);
	// Without settings the answer is false, so motion is not reduced.
	return Settings && GSettingsSource->IsReduceMotion(*Settings);
}

FKey TalmerWidgetServices::GetBindingKey(const UObject* Context, const FTalmerBindingId& Binding, ETalmerBindingSlot Slot)
{
	// A binding without a name skips the lookup and gives an invalid key, the same answer as for
	// missing settings.
	const UTalmerSettingsSubsystem* Settings = Binding.Name.IsNone() ? nullptr : FindSettings(Context);
	return Settings ? GSettingsSource->GetBindingKey(*Settings, Binding, Slot) : FKey();
}

bool TalmerWidgetServices::ReadSubtitleOptions(const UObject* Context, FTalmerSubtitleOptions& InOutOptions)
{
	const UTalmerSettingsSubsystem* Settings = FindSettings(Context);
	if (!Settings)
	{
		// The options are left untouched, so the caller's own defaults stay in force.
		return false;
	}
	GSettingsSource->ReadSubtitleOptions(*Settings, InOutOptions);
	return true;
}

FText TalmerWidgetServices::GetKeyLabel(const FKey& Key, ETalmerGamepadStyle Style)
{
	if (GSettingsSource)
	{
		return GSettingsSource->GetKeyLabel(Key, Style);
	}
	// Without a source the engine's short key name is used, which ignores Style. An invalid key
	// shows a dash, marked culture invariant so that it is not gathered for translation.
	return Key.IsValid() ? Key.GetDisplayName(false) : FText::AsCultureInvariant(TEXT("\u2014"));
}

FKey TalmerWidgetServices::GetMenuKey(ETalmerMenuAction Action, ETalmerInputDevice Device)
{
	// Callers must expect an invalid key while no source is registered.
	return GSettingsSource ? GSettingsSource->GetMenuKey(Action, Device) : FKey();
}

bool TalmerWidgetServices::IsLoading(const UObject* Context)
{
	// With no source registered, nothing counts as loading.
	return GLoadingSource && GLoadingSource->IsLoading(Context);
}
