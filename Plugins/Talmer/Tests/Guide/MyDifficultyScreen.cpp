// The guide's worked screen (docs/writing-a-screen.md shows this file and its header whole).
#include "MyDifficultyScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/VerticalBox.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	const TCHAR* const ButtonNames[] = {TEXT("StoryButton"), TEXT("NormalButton"), TEXT("HardButton")};
	const TCHAR* const LabelKeys[] = {TEXT("Value.Story"), TEXT("Value.Normal"), TEXT("Value.Hard")};
}

UMyDifficultyScreen::UMyDifficultyScreen()
{
	// Over the main menu, which stays drawn but takes no input.
	bModal = true;
	Transition = ETalmerTransition::SlideFromRight;
}

void UMyDifficultyScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	// The plugin's full-screen frame: backdrop, title and a column for our rows.
	UVerticalBox* Column = TalmerUI::MakeScreenFrame(Tree, TalmerText::Get(TEXT("Set.Difficulty")));
	if (!Column)
	{
		return;
	}
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UTalmerButton* Button = TalmerUI::MakeButton(Tree, ButtonNames[Index], TalmerText::Get(LabelKeys[Index]), ETalmerButtonStyle::Standard, 360.f);
		TalmerUI::AddChild(Column, Button, HAlign_Left, VAlign_Fill, FMargin(0.f, 0.f, 0.f, 12.f));
	}
	// The footer holds the hint bar, which the screen base fills from GetHints.
	TalmerUI::AddFooter(Tree, Column);
}

void UMyDifficultyScreen::BindWidgets()
{
	Super::BindWidgets();
	Buttons.Reset();
	for (int32 Index = 0; Index < 3; ++Index)
	{
		UTalmerButton* Button = nullptr;
		if (FindNamedWidget(Button, ButtonNames[Index]))
		{
			// Bound again whenever the tree is bound, so never twice.
			Button->OnClickedNative.RemoveAll(this);
			Button->OnClickedNative.AddWeakLambda(this, [this, Index]()
												  { Choose(Index); });
		}
		Buttons.Add(Button);
	}
}

UWidget* UMyDifficultyScreen::GetDesiredFocusTarget() const
{
	// Focus starts on the difficulty in force, so Enter alone keeps it.
	const UTalmerSettingsSubsystem* Settings = GetSettings();
	const int32 Current = Settings ? FMath::RoundToInt(Settings->GetValue(TalmerSettingIds::GameDifficulty, 1.f)) : 1;
	return Buttons.IsValidIndex(Current) ? Buttons[Current].Get() : Super::GetDesiredFocusTarget();
}

void UMyDifficultyScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	// The shared hints, worded and ordered as on every other screen. Back is the screen base's:
	// with bCloseOnBack (the default) it plays the back sound and closes.
	AddNavigateHint(OutHints);
	AddSelectHint(OutHints);
	AddBackHint(OutHints, TEXT("Action.Cancel"));
}

void UMyDifficultyScreen::Choose(int32 Difficulty)
{
	if (UTalmerSettingsSubsystem* Settings = GetSettings())
	{
		Settings->SetValue(TalmerSettingIds::GameDifficulty, static_cast<float>(Difficulty));
		Settings->SaveSettings();
	}
	PlayMenuSound(ETalmerUISound::Confirm);
	CloseScreen();
}
