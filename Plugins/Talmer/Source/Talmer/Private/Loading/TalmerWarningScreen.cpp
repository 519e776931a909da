#include "Loading/TalmerWarningScreen.h"

#include "Settings/TalmerSettingIds.h"
#include "Settings/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"

UTalmerWarningScreen::UTalmerWarningScreen()
{
	bCloseOnBack = false;
	bShowMouseCursor = false;
	bAnyKeyContinues = true;
}

void UTalmerWarningScreen::OnShown()
{
	Super::OnShown();
	ShownTime = 0.f;
}

void UTalmerWarningScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	ShownTime += InDeltaTime;
}

void UTalmerWarningScreen::OnContinue()
{
	// A key pressed as the screen appears must not wave the notice away unread.
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const float MinSeconds = Project ? Project->WarningMinSeconds : 0.f;
	if (ShownTime < MinSeconds || bClosing)
	{
		return;
	}
	PlayMenuSound(ETalmerUISound::Confirm);
	if (UTalmerSettingsSubsystem* Settings = GetSettings())
	{
		if (Settings->GetValue(TalmerSettingIds::WarningSeen, 0.f) < 0.5f)
		{
			Settings->SetValue(TalmerSettingIds::WarningSeen, 1.f);
			Settings->SaveSettings();
		}
	}
	TUniqueFunction<void()> Complete = MoveTemp(OnComplete);
	OnComplete = nullptr;
	if (Complete)
	{
		Complete();
	}
	else
	{
		CloseScreen();
	}
}
