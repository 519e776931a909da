// The settings as the widgets see them: the subsystem of a context's game instance, the few values
// widgets draw from, and the names of keys. Widgets stand below the settings, so they reach these
// through the source registered here.

#include "Settings/Values/TalmerSettingsWidgetSource.h"

#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Widgets/TalmerWidgetServices.h"

namespace
{
	// Holds no state of its own: each call is passed straight on to the settings object or the key
	// helpers, so a single constant instance can serve all callers.
	class FTalmerSettingsWidgetSource final : public ITalmerWidgetSettingsSource
	{
	public:
		UTalmerSettingsSubsystem* FindSettings(const UObject* Context) const override
		{
			return UTalmerSettingsSubsystem::Get(Context);
		}

		ETalmerGamepadStyle GetGamepadStyle(const UTalmerSettingsSubsystem& Settings) const override
		{
			return Settings.GetGamepadStyle();
		}

		bool IsReduceMotion(const UTalmerSettingsSubsystem& Settings) const override
		{
			return Settings.IsReduceMotion();
		}

		FKey GetBindingKey(const UTalmerSettingsSubsystem& Settings, const FTalmerBindingId& Binding, ETalmerBindingSlot Slot) const override
		{
			return Settings.GetBindingKey(Binding, Slot);
		}

		void ReadSubtitleOptions(const UTalmerSettingsSubsystem& Settings, FTalmerSubtitleOptions& InOutOptions) const override
		{
			// The caller must fill InOutOptions first, because each current value is passed along
			// as the second argument of its lookup. Switches travel as floats: true goes in as 1
			// and false as 0, and a result above 0.5 reads back as true, so exactly 0.5 counts as
			// false.
			InOutOptions.bShown = Settings.GetValue(TalmerSettingIds::AccessibilitySubtitles, InOutOptions.bShown ? 1.f : 0.f) > 0.5f;
			InOutOptions.Size = Settings.GetValue(TalmerSettingIds::AccessibilitySubtitleSize, InOutOptions.Size);
			InOutOptions.bSpeakerNames = Settings.GetValue(TalmerSettingIds::AccessibilitySpeakerNames, InOutOptions.bSpeakerNames ? 1.f : 0.f) > 0.5f;
			InOutOptions.bSpeakerColors = Settings.GetValue(TalmerSettingIds::AccessibilitySpeakerColors, InOutOptions.bSpeakerColors ? 1.f : 0.f) > 0.5f;
			InOutOptions.BackgroundOpacity = Settings.GetValue(TalmerSettingIds::AccessibilitySubtitleBackground, InOutOptions.BackgroundOpacity);
		}

		FText GetKeyLabel(const FKey& Key, ETalmerGamepadStyle Style) const override
		{
			return TalmerInput::GetKeyLabel(Key, Style);
		}

		FKey GetMenuKey(ETalmerMenuAction Action, ETalmerInputDevice Device) const override
		{
			return TalmerInput::GetMenuKey(Action, Device);
		}
	};

	// Register hands out the address of this object, so it needs static storage; a local instance
	// would leave the widgets with a dangling pointer.
	const FTalmerSettingsWidgetSource GSource;
}

void TalmerSettingsWidgetSource::Register()
{
	TalmerWidgetServices::SetSettingsSource(&GSource);
}
