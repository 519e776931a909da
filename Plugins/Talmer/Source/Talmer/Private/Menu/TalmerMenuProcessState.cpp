// The process-wide state of the menus and the statics of the menu subsystem that work on it.
#include "Menu/TalmerMenuProcessState.h"

#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "Menu/TalmerInputProcessor.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "TalmerProjectSettings.h"
#include "UMGModule.h"

FTalmerMenuProcessState& FTalmerMenuProcessState::Get()
{
	static FTalmerMenuProcessState State;
	return State;
}

const TArray<TWeakObjectPtr<UTalmerMenuSubsystem>>& UTalmerMenuSubsystem::GetLiveMenus()
{
	return FTalmerMenuProcessState::Get().LiveMenus;
}

void UTalmerMenuSubsystem::ResetProcessState()
{
	// Unregistered first: only dropping the reference would leave it with the UI.
	ReleaseInputProcessor();
	// The saved rule belongs to the settings object of the game that ended; written into the next
	// one it would undo that game's own rule.
	FTalmerMenuProcessState::Get() = FTalmerMenuProcessState();
}

TSharedPtr<FTalmerInputProcessor> UTalmerMenuSubsystem::GetInputProcessor()
{
	return FTalmerMenuProcessState::Get().InputProcessor;
}

void UTalmerMenuSubsystem::AcquireInputProcessor()
{
	TSharedPtr<FTalmerInputProcessor>& Processor = FTalmerMenuProcessState::Get().InputProcessor;
	if (!Processor.IsValid())
	{
		Processor = MakeShared<FTalmerInputProcessor>();
	}
	// Menus need the UI running before their first key, as widgets do when they are created; it may
	// also have been brought up again since the processor was made. A second registration with the
	// same application is refused, so this is safe to repeat.
	FUMGModule::EnsureEngineHooks();
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().RegisterInputPreProcessor(Processor);
	}
}

void UTalmerMenuSubsystem::ReleaseInputProcessorIfUnused()
{
	for (const TWeakObjectPtr<UTalmerMenuSubsystem>& Entry : GetLiveMenus())
	{
		if (Entry.IsValid())
		{
			return;
		}
	}
	ReleaseInputProcessor();
}

void UTalmerMenuSubsystem::ReleaseInputProcessor()
{
	TSharedPtr<FTalmerInputProcessor>& Processor = FTalmerMenuProcessState::Get().InputProcessor;
	if (Processor.IsValid() && FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().UnregisterInputPreProcessor(Processor);
	}
	Processor.Reset();
}

UTalmerMenuSubsystem* UTalmerMenuSubsystem::FindMenuForUser(int32 UserIndex)
{
	UTalmerMenuSubsystem* FirstWithController = nullptr;
	for (const TWeakObjectPtr<UTalmerMenuSubsystem>& Entry : GetLiveMenus())
	{
		UTalmerMenuSubsystem* Menu = Entry.Get();
		if (!Menu || !Menu->GetPlayerController())
		{
			continue;
		}
		if (Menu->GetLocalPlayer()->GetControllerId() == UserIndex)
		{
			return Menu;
		}
		if (!FirstWithController)
		{
			FirstWithController = Menu;
		}
	}
	return FirstWithController;
}

void UTalmerMenuSubsystem::UpdateFocusRule(bool bMenuOpen)
{
	UUserInterfaceSettings* UISettings = GetMutableDefault<UUserInterfaceSettings>();
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	if (!UISettings)
	{
		return;
	}
	FTalmerMenuProcessState& State = FTalmerMenuProcessState::Get();
	if (bMenuOpen && Settings && Settings->bHideEngineFocusRectangle)
	{
		if (!State.bFocusRuleSaved)
		{
			State.SavedFocusRule = UISettings->RenderFocusRule;
			State.bFocusRuleSaved = true;
		}
		UISettings->RenderFocusRule = ERenderFocusRule::Never;
	}
	else
	{
		RestoreFocusRule();
	}
}

void UTalmerMenuSubsystem::RestoreFocusRule()
{
	FTalmerMenuProcessState& State = FTalmerMenuProcessState::Get();
	UUserInterfaceSettings* UISettings = GetMutableDefault<UUserInterfaceSettings>();
	if (State.bFocusRuleSaved && UISettings)
	{
		UISettings->RenderFocusRule = State.SavedFocusRule;
	}
	State.bFocusRuleSaved = false;
}
