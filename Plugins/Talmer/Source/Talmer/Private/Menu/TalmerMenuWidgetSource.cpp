// A local player's menu as the widgets see it: its input device, its prompts event, its stack and
// the option list it shows. Widgets stand below the menu, so they reach it through the source
// registered here.

#include "Menu/TalmerMenuWidgetSource.h"

#include "Engine/LocalPlayer.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "UObject/ScriptDelegates.h"
#include "Widgets/TalmerWidgetServices.h"

namespace
{
	// Holds no state of its own: each method is handed the menu or the player it works on, so one
	// shared instance answers for several local players.
	class FTalmerMenuWidgetSource final : public ITalmerWidgetMenuSource
	{
	public:
		UTalmerMenuSubsystem* FindMenu(const ULocalPlayer* LocalPlayer) const override
		{
			return ULocalPlayer::GetSubsystem<UTalmerMenuSubsystem>(LocalPlayer);
		}

		UObject* AsObject(UTalmerMenuSubsystem* Menu) const override
		{
			// The conversion to UObject needs the full class, which is included here; a widget
			// with only a forward declaration could not do it.
			return Menu;
		}

		UTalmerMenuSubsystem* AsMenu(UObject* Object) const override
		{
			// Gives null for null and for an object of another kind, so a caller must check the
			// result.
			return Cast<UTalmerMenuSubsystem>(Object);
		}

		ETalmerInputDevice GetInputDevice(const UTalmerMenuSubsystem& Menu) const override
		{
			return Menu.GetInputDevice();
		}

		FSimpleMulticastDelegate& GetPromptsChanged(UTalmerMenuSubsystem& Menu) const override
		{
			return Menu.OnPromptsChanged;
		}

		UTalmerScreen* ShowDropdown(UTalmerMenuSubsystem& Menu, FText Title, const TArray<FText>& Options, int32 Selected, UWidget* Source,
									TUniqueFunction<void(int32)> OnChoice) const override
		{
			return Menu.ShowDropdown(MoveTemp(Title), Options, Selected, Source, MoveTemp(OnChoice));
		}

		bool HoldsScreen(const UTalmerMenuSubsystem& Menu, const UTalmerScreen* Screen) const override
		{
			// The array holds non-const pointers, so the search needs one too. The screen is only
			// compared, not changed.
			return Menu.GetScreens().Contains(const_cast<UTalmerScreen*>(Screen));
		}

		UTalmerScreen* GetTopScreen(const UTalmerMenuSubsystem& Menu) const override
		{
			return Menu.GetTopScreen();
		}

		void PopScreen(UTalmerMenuSubsystem& Menu, UTalmerScreen* Screen) const override
		{
			Menu.PopScreen(Screen);
		}

		void ListenForScreenClosed(UTalmerMenuSubsystem& Menu, const FScriptDelegate& Listener, bool bListen) const override
		{
			if (bListen)
			{
				// Adding the same listener twice still leaves one entry, so a single Remove is
				// enough to end it.
				Menu.OnScreenClosed.AddUnique(Listener);
			}
			else
			{
				Menu.OnScreenClosed.Remove(Listener);
			}
		}
	};

	// Registered by address, so it has to outlive the call to Register; static storage sees to
	// that.
	const FTalmerMenuWidgetSource GSource;
}

void TalmerMenuWidgetSource::Register()
{
	TalmerWidgetServices::SetMenuSource(&GSource);
}
