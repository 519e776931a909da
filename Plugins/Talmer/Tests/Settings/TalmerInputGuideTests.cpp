// The controls overview as a player meets it: rows from the bindings in force, two columns, the
// layout following the device last used, switching by hand and the way to the settings.
#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "Menu/TalmerMenu.h"
#include "Settings/KeyBinding/TalmerKeyBindingSetting.h"
#include "Settings/Rows/TalmerSettingsLayout.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Rows/TalmerValueSetting.h"
#include "Settings/Screens/TalmerInputGuideScreen.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "UITestHelpers.h"
#include "UObject/Package.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	FTalmerBindingId Action(const TCHAR* Name)
	{
		FTalmerBindingId Binding;
		Binding.Name = FName(Name);
		Binding.Source = ETalmerBindingSource::ActionMapping;
		Binding.AxisScale = 1.f;
		return Binding;
	}

	// A row as the player reads it: its label, then each key icon as [KeyName] and each text
	// between them as written ("Interact: Ctrl + [E]").
	FString DescribeRow(const UWidget* Row)
	{
		const USizeBox* Box = Cast<USizeBox>(Row);
		const UHorizontalBox* Line = Box ? Cast<UHorizontalBox>(Box->GetContent()) : nullptr;
		if (!Line)
		{
			return TEXT("<not a row>");
		}
		FString Result;
		for (int32 Index = 0; Index < Line->GetChildrenCount(); ++Index)
		{
			const UWidget* Part = Line->GetChildAt(Index);
			FString Piece;
			if (const UTextBlock* Text = Cast<UTextBlock>(Part))
			{
				Piece = Text->GetText().ToString();
			}
			else if (const UTalmerKeyIcon* Icon = Cast<UTalmerKeyIcon>(Part))
			{
				Piece = FString::Printf(TEXT("[%s]"), *Icon->Key.GetFName().ToString());
			}
			else
			{
				Piece = TEXT("<?>");
			}
			Result += Index == 0 ? Piece + TEXT(":") : TEXT(" ") + Piece;
		}
		return Result;
	}
}

// The gameplay map with a project whose mappings cover the shapes a row can take: one key and a
// button, two keys, a key with Ctrl, a key without a button, and an axis with both directions.
class FTalmerInputGuideTest : public FTalmerUITestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectIni.Add(TEXT("Input"), TEXT("[/Script/Engine.InputSettings]\n"
												   "+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
												   "+ActionMappings=(ActionName=\"Jump\",Key=Gamepad_FaceButton_Bottom)\n"
												   "+ActionMappings=(ActionName=\"Fire\",Key=LeftMouseButton)\n"
												   "+ActionMappings=(ActionName=\"Fire\",Key=Enter)\n"
												   "+ActionMappings=(ActionName=\"Fire\",Key=Gamepad_RightTrigger)\n"
												   "+ActionMappings=(ActionName=\"Interact\",Key=E,bCtrl=True)\n"
												   "+ActionMappings=(ActionName=\"Interact\",Key=Gamepad_FaceButton_Left)\n"
												   "+ActionMappings=(ActionName=\"Crouch\",Key=C)\n"
												   "+ActionMappings=(ActionName=\"Reload\",Key=R)\n"
												   "+AxisMappings=(AxisName=\"MoveForward\",Scale=1.000000,Key=W)\n"
												   "+AxisMappings=(AxisName=\"MoveForward\",Scale=1.000000,Key=Gamepad_LeftY)\n"
												   "+AxisMappings=(AxisName=\"MoveForward\",Scale=-1.000000,Key=S)\n"));
		Options.ProjectFiles.Add(TEXT("Content/Maps/GuideRoom.umap"), TEXT("[GameMode]\nClass=/Script/Engine.GameModeBase\nDefaultPawnClass=None\n"));
	}

	// A map without a pawn: the example character would add its own default mappings.
	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Game/Maps/GuideRoom"); }

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		ASSERT_NE(Settings, nullptr);
		Menu = TalmerMenu::GetForPlayerController(GetPlayerController());
		ASSERT_NE(Menu, nullptr);
		UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Tab, TalmerTestSounds::MakeSound(TEXT("TabWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Slot, USoundBase*)
											  { Heard.Add(Slot); });
		FUITestHelpers::MoveMouseTo(FVector2D(1915.f, 1075.f));
		TickFrames(1);
	}

	UTalmerInputGuideScreen* Open()
	{
		UTalmerInputGuideScreen* Screen = Cast<UTalmerInputGuideScreen>(TalmerMenu::OpenInputGuide(Menu));
		TickFrames(30);
		return Screen;
	}

	static TArray<FString> Column(const UVerticalBox* Box)
	{
		TArray<FString> Rows;
		if (!Box)
		{
			return Rows;
		}
		// Every row is followed by its divider line.
		for (int32 Index = 0; Index < Box->GetChildrenCount(); Index += 2)
		{
			Rows.Add(DescribeRow(Box->GetChildAt(Index)));
		}
		return Rows;
	}

	// Both columns read in list order: left, right, left, ...
	static TArray<FString> RowsInOrder(const UTalmerInputGuideScreen* Screen)
	{
		const TArray<FString> Left = Column(Screen->LeftColumn);
		const TArray<FString> Right = Column(Screen->RightColumn);
		TArray<FString> Rows;
		for (int32 Index = 0; Index < Left.Num() || Index < Right.Num(); ++Index)
		{
			if (Left.IsValidIndex(Index))
			{
				Rows.Add(Left[Index]);
			}
			if (Right.IsValidIndex(Index))
			{
				Rows.Add(Right[Index]);
			}
		}
		return Rows;
	}

	static FString DeviceShown(const UTalmerInputGuideScreen* Screen) { return Screen->DeviceText ? Screen->DeviceText->GetText().ToString() : FString(TEXT("<none>")); }

	static FString Text(const TCHAR* Key) { return TalmerText::Get(Key).ToString(); }

	UTalmerSettingsLayout* UseLayout()
	{
		UTalmerSettingsLayout* Layout = NewObject<UTalmerSettingsLayout>(GetTransientPackage(), TEXT("GuideTestLayout"));
		Layout->AddToRoot();
		GetMutableDefault<UTalmerProjectSettings>()->SettingsLayout = TSoftObjectPtr<UTalmerSettingsLayout>(Layout);
		return Layout;
	}

	UTalmerSettingsSubsystem* Settings = nullptr;
	UTalmerMenuSubsystem* Menu = nullptr;
	TArray<ETalmerUISound> Heard;
};

TEST_F(FTalmerInputGuideTest, RowsShowTheKeysInForceForEachDeviceInTwoColumns)
{
	// The player's own choices lie over the project's: a second key for Jump, and Crouch moved
	// from its first to its second slot.
	Settings->SetBinding(Action(TEXT("Jump")), ETalmerBindingSlot::Secondary, EKeys::J, 0);
	Settings->SetBinding(Action(TEXT("Crouch")), ETalmerBindingSlot::Primary, FKey(), 0);
	Settings->SetBinding(Action(TEXT("Crouch")), ETalmerBindingSlot::Secondary, EKeys::X, 0);

	UTalmerInputGuideScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(DeviceShown(Screen), Text(TEXT("Guide.Keyboard")));
	const FString Unbound = Text(TEXT("Key.Unbound"));
	EXPECT_EQ(RowsInOrder(Screen), (TArray<FString>{TEXT("Jump: [SpaceBar] / [J]"), TEXT("Fire: [LeftMouseButton] / [Enter]"), TEXT("Interact: Ctrl + [E]"),
													TEXT("Crouch: [X]"), TEXT("Reload: [R]"), TEXT("Move Forward: [W]"), TEXT("Move Backward: [S]")}));
	// Seven rows: four on the left, three on the right, each with its divider.
	EXPECT_EQ(Screen->GetRowCount(), 7);
	EXPECT_EQ(Screen->LeftColumn->GetChildrenCount(), 8);
	EXPECT_EQ(Screen->RightColumn->GetChildrenCount(), 6);

	Screen->ShowGamepad(true);
	EXPECT_EQ(DeviceShown(Screen), Text(TEXT("Guide.Gamepad")));
	EXPECT_EQ(RowsInOrder(Screen),
			  (TArray<FString>{TEXT("Jump: [Gamepad_FaceButton_Bottom]"), TEXT("Fire: [Gamepad_RightTrigger]"), TEXT("Interact: [Gamepad_FaceButton_Left]"),
							   TEXT("Crouch: ") + Unbound, TEXT("Reload: ") + Unbound, TEXT("Move Forward: [Gamepad_LeftY]"), TEXT("Move Backward: ") + Unbound}))
		<< "the gamepad shows no modifiers, and a binding without a button says so";
}

TEST_F(FTalmerInputGuideTest, FollowsTheDeviceUsedLastUntilSwitchedByHand)
{
	UTalmerInputGuideScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_FALSE(Screen->IsShowingGamepad());

	// Touching the stick makes the gamepad the device in use; the guide follows on its next tick.
	FUITestHelpers::SendAnalog(EKeys::Gamepad_LeftX, 0.8f);
	FUITestHelpers::SendAnalog(EKeys::Gamepad_LeftX, 0.f);
	TickFrames(2);
	EXPECT_TRUE(Screen->IsShowingGamepad());
	EXPECT_EQ(DeviceShown(Screen), Text(TEXT("Guide.Gamepad")));
	EXPECT_EQ(RowsInOrder(Screen)[0], TEXT("Jump: [Gamepad_FaceButton_Bottom]"));

	// A real mouse movement brings keyboard and mouse back.
	FUITestHelpers::MoveMouseTo(FVector2D(1900.f, 1060.f));
	TickFrames(2);
	EXPECT_FALSE(Screen->IsShowingGamepad());
	EXPECT_EQ(RowsInOrder(Screen)[0], TEXT("Jump: [SpaceBar]"));

	// Asked for the gamepad layout while following, the guide shows it until the next tick.
	Screen->ShowGamepad(true);
	EXPECT_TRUE(Screen->IsShowingGamepad());
	TickFrames(1);
	EXPECT_FALSE(Screen->IsShowingGamepad());

	// The gamepad's shoulder switches by hand; from then on the guide stays where it was put.
	FUITestHelpers::TapKey(EKeys::Gamepad_LeftShoulder);
	TickFrames(2);
	EXPECT_FALSE(Screen->IsFollowingDevice());
	EXPECT_TRUE(Screen->IsShowingGamepad());
	FUITestHelpers::TapKey(EKeys::E);
	TickFrames(2);
	EXPECT_FALSE(Screen->IsShowingGamepad());
	FUITestHelpers::SendAnalog(EKeys::Gamepad_LeftX, 0.8f);
	FUITestHelpers::SendAnalog(EKeys::Gamepad_LeftX, 0.f);
	TickFrames(2);
	ASSERT_EQ(TalmerMenu::GetInputDevice(Menu), ETalmerInputDevice::Gamepad);
	EXPECT_FALSE(Screen->IsShowingGamepad()) << "no longer following the device";
	Screen->ShowGamepad(true);
	TickFrames(2);
	EXPECT_TRUE(Screen->IsShowingGamepad());
	Screen->ShowGamepad(false);
	TickFrames(2);
	EXPECT_FALSE(Screen->IsShowingGamepad()) << "a layout set after a switch by hand stays";
	EXPECT_EQ(RowsInOrder(Screen)[0], TEXT("Jump: [SpaceBar]"));
	EXPECT_EQ(Heard.FilterByPredicate([](ETalmerUISound Sound)
									  { return Sound == ETalmerUISound::Tab; })
				  .Num(),
			  2);

	// Shown again, it follows the device once more and shows the one used last.
	Screen->CloseScreen();
	TickFrames(30);
	Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_TRUE(Screen->IsFollowingDevice());
	EXPECT_TRUE(Screen->IsShowingGamepad()) << "the stick was used last";
}

TEST_F(FTalmerInputGuideTest, HintsAndThePrimaryActionLeadToTheControlsTab)
{
	UTalmerInputGuideScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	const UTalmerHintBar* Bar = Screen->WidgetTree->FindWidget<UTalmerHintBar>(TEXT("HintBar"));
	ASSERT_NE(Bar, nullptr);
	TArray<TPair<ETalmerMenuAction, FString>> Hints;
	for (const FTalmerHint& Hint : Bar->GetHints())
	{
		Hints.Emplace(Hint.Action, Hint.Label.ToString());
	}
	EXPECT_EQ(Hints, (TArray<TPair<ETalmerMenuAction, FString>>{{ETalmerMenuAction::TabPrevious, Text(TEXT("Guide.SwitchDevice"))},
																{ETalmerMenuAction::Primary, Text(TEXT("Guide.Customize"))},
																{ETalmerMenuAction::Back, Text(TEXT("Action.Back"))}}));

	FUITestHelpers::TapKey(EKeys::F);
	TickFrames(30);
	UTalmerSettingsScreen* SettingsScreen = Cast<UTalmerSettingsScreen>(TalmerMenu::GetTopScreen(Menu));
	ASSERT_NE(SettingsScreen, nullptr) << "the settings open above the guide";
	ASSERT_TRUE(SettingsScreen->GetTabEntries().IsValidIndex(SettingsScreen->GetTabIndex()));
	EXPECT_EQ(SettingsScreen->GetTabEntries()[SettingsScreen->GetTabIndex()].Id, FName(TEXT("Controls")));
	EXPECT_EQ(TalmerMenu::GetScreens(Menu).Num(), 2);
	EXPECT_EQ(TalmerMenu::GetScreens(Menu)[0], Screen);
	EXPECT_TRUE(Heard.Contains(ETalmerUISound::Confirm));

	// Back from the settings shows the guide again; back from the guide closes it.
	FUITestHelpers::TapKey(EKeys::Escape);
	TickFrames(30);
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu), Screen);
	FUITestHelpers::TapKey(EKeys::Escape);
	TickFrames(30);
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu));
}

TEST_F(FTalmerInputGuideTest, TakesTheBindingRowsOfTheLayoutOrAllBindingsWithoutThem)
{
	UTalmerSettingsLayout* Layout = UseLayout();
	FTalmerSettingsCategory& Audio = Layout->AddCategory(TEXT("Audio"), TEXT("Cat.Audio"));
	UTalmerSetting_Value* Volume = NewObject<UTalmerSetting_Value>(Layout);
	Volume->Id = TalmerSettingIds::AudioMaster;
	Audio.Settings.Add(Volume);

	// No binding rows at all: the project's bindings, all of them.
	UTalmerInputGuideScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->GetRowCount(), 7);

	// Binding rows of a main-menu-only tab count; one whose action the project does not map is
	// left out.
	FTalmerSettingsCategory& Keys = Layout->AddCategory(TEXT("Keys"), TEXT("Cat.Controls"));
	Keys.bMainMenuOnly = true;
	UTalmerSetting_KeyBinding* Reload = NewObject<UTalmerSetting_KeyBinding>(Layout);
	Reload->Binding = Action(TEXT("Reload"));
	UTalmerSetting_KeyBinding* Missing = NewObject<UTalmerSetting_KeyBinding>(Layout);
	Missing->Binding = Action(TEXT("Teleport"));
	UTalmerSetting_KeyBinding* Jump = NewObject<UTalmerSetting_KeyBinding>(Layout);
	Jump->Binding = Action(TEXT("Jump"));
	Keys.Settings = {Reload, Missing, Jump};
	Screen->Refresh();
	EXPECT_EQ(RowsInOrder(Screen), (TArray<FString>{TEXT("Reload: [R]"), TEXT("Jump: [SpaceBar]")}));
	EXPECT_EQ(Column(Screen->RightColumn), (TArray<FString>{TEXT("Jump: [SpaceBar]")}));
}
