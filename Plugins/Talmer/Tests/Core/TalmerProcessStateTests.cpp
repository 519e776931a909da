#include "Examples/TalmerExampleCharacter.h"
#include "Frontend/TalmerMenuLayout.h"
#include "GameTestEngine.h"
#include "Logging/LogMacros.h"
#include "Menu/TalmerInputProcessor.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"

#include <gtest/gtest.h>

// Two games in one process, as a host that runs several does: what the first leaves in the
// plugin's process-wide state must be gone when the harness boots the second.
class FTalmerProcessStateTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void RebootGame()
	{
		Game().Stop();
		FTestEngineOptions Options;
		ConfigureOptions(Options);
		Reboot(Options);
		FGameTestOptions GameOptions;
		ConfigureGame(GameOptions);
		ASSERT_TRUE(Game().Start(GameOptions));
	}

	static bool HasActionMapping(const TCHAR* Name)
	{
		return TalmerInput::GetDefaultActionMappings().ContainsByPredicate(
			[Name](const FInputActionKeyMapping& Mapping)
			{
				return Mapping.ActionName == FName(Name);
			});
	}

	static bool Warned(const TCHAR* About)
	{
		return FLogSink::GetCapturedLines().ContainsByPredicate(
			[About](const FString& Line)
			{
				return Line.Contains(TEXT("LogTalmer: Warning: ")) && Line.Contains(About);
			});
	}
};

TEST_F(FTalmerProcessStateTest, WhatOneGameLeavesIsGoneInTheNext)
{
	const TCHAR* const UnsafeSlot = TEXT("../Leftover");
	const TCHAR* const WrongLayout = TEXT("/Script/Talmer.TalmerMenuSubsystem");
	const ETalmerMainMenuLayout FirstLayout = TalmerUI::GetStyleLook()->MainMenuLayout;
	const ETalmerMainMenuLayout OtherLayout = FirstLayout == ETalmerMainMenuLayout::Centered ? ETalmerMainMenuLayout::BottomBar : ETalmerMainMenuLayout::Centered;

	struct FLeftover
	{
		const char* Name;
		// Leaves the state behind in the first game.
		TFunction<void()> Leave;
		// In the next game: whether it starts as the first did.
		TFunction<bool()> StartsClean;
	};
	const FLeftover Leftovers[] = {
		{"local-join key hook", []
		 { TalmerInput::LocalJoinKeyHook() = [](int32, const FKey&, bool)
		   {
			   return true;
		   }; },
		 []
		 {
			 return !TalmerInput::LocalJoinKeyHook();
		 }},
		{"input mapping added in code", []
		 { TalmerInput::AddDefaultActionMapping(FInputActionKeyMapping(FName(TEXT("TalmerLeftover")), EKeys::K)); },
		 []
		 {
			 return !HasActionMapping(TEXT("TalmerLeftover"));
		 }},
		{"example character's default mappings", []
		 { ATalmerExampleCharacter::EnsureDefaultInputMappings(); },
		 []
		 {
			 // Forgotten with the other mappings added in code, so they must come back when asked.
			 ATalmerExampleCharacter::EnsureDefaultInputMappings();
			 return HasActionMapping(TEXT("Jump"));
		 }},
		{"style preset chosen at run time", [OtherLayout]
		 { TalmerUI::SetPresetOverride(ETalmerStylePreset::Fantasy, OtherLayout); },
		 [FirstLayout]
		 {
			 return TalmerUI::GetStyleLook()->MainMenuLayout == FirstLayout;
		 }},
		{"warning about the settings slot name", [UnsafeSlot]
		 {
			 GetMutableDefault<UTalmerProjectSettings>()->SettingsSlotName = UnsafeSlot;
			 UTalmerSettingsSubsystem::Get(FGameTestEngine::Get().GetWorld())->GetSlotName(); },
		 [UnsafeSlot]
		 {
			 GetMutableDefault<UTalmerProjectSettings>()->SettingsSlotName = UnsafeSlot;
			 UTalmerSettingsSubsystem::Get(FGameTestEngine::Get().GetWorld())->GetSlotName();
			 return Warned(UnsafeSlot);
		 }},
		{"warning about the menu layout", [WrongLayout]
		 {
			 GetMutableDefault<UTalmerProjectSettings>()->MenuLayout = TSoftObjectPtr<UTalmerMenuLayout>(FSoftObjectPath(WrongLayout));
			 UTalmerMenuLayout::Get(); },
		 [WrongLayout]
		 {
			 GetMutableDefault<UTalmerProjectSettings>()->MenuLayout = TSoftObjectPtr<UTalmerMenuLayout>(FSoftObjectPath(WrongLayout));
			 UTalmerMenuLayout::Get();
			 return Warned(WrongLayout);
		 }},
	};
	for (const FLeftover& Leftover : Leftovers)
	{
		Leftover.Leave();
	}
	ASSERT_TRUE(TalmerInput::LocalJoinKeyHook()) << "the first game holds what it left";
	ASSERT_NE(TalmerUI::GetStyleLook()->MainMenuLayout, FirstLayout);

	// A warning the first game gave is given again by the next, whenever it first meets the name.
	FLogSink::ResetCaptured();
	RebootGame();
	for (const FLeftover& Leftover : Leftovers)
	{
		EXPECT_TRUE(Leftover.StartsClean()) << Leftover.Name;
	}
	FLogSink::ResetCaptured();
}
