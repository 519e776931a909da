// A player in the demo project's main menu, before any character has spawned, sees and rebinds
// the game's keys.
#include "Components/HorizontalBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "CoreMinimal.h"
#include "Engine/GameInstance.h"
#include "Settings/KeyBinding/TalmerKeySlot.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Rows/TalmerSettingRow.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Screens/TalmerInputGuideScreen.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerDemoProjectFixture.h"
#include "Widgets/TalmerKeyIcon.h"

#include <gtest/gtest.h>

namespace
{
	// A missing row or label gives an empty string, so callers can pass any row without checking
	// it first.
	FString RowLabel(const UTalmerSettingRow* Row)
	{
		return (Row && Row->LabelText) ? Row->LabelText->GetText().ToString() : FString();
	}

	// A missing row, slot or icon gives NAME_None. The tests expect real keys, so a gap shows up
	// as a plain mismatch and not as a null access.
	FName SlotKey(const UTalmerSettingRow* Row, ETalmerBindingSlot Slot)
	{
		const UTalmerKeySlot* KeySlot = Row ? Row->GetKeySlot(Slot) : nullptr;
		return (KeySlot && KeySlot->KeyIcon) ? KeySlot->KeyIcon->Key.GetFName() : NAME_None;
	}

	// Returns the first row with this label, or null. The pointer belongs to the screen and is
	// borrowed here.
	UTalmerSettingRow* FindRow(const UTalmerSettingsScreen* Screen, const FString& Label)
	{
		for (UTalmerSettingRow* Row : Screen->Rows)
		{
			if (RowLabel(Row) == Label)
			{
				return Row;
			}
		}
		return nullptr;
	}
}

TEST_F(FTalmerDemoProjectTest, TheControlsTabOfTheMenuLevelListsAndRebindsTheGamesKeys)
{
	UTalmerSettingsScreen* Screen = Cast<UTalmerSettingsScreen>(TalmerMenu::OpenSettings(Menu));
	ASSERT_NE(Screen, nullptr);
	// The tab is chosen before Rows is read, since the rows looked up below are those of the
	// controls.
	ASSERT_TRUE(Screen->SelectTabById(TEXT("Controls")));
	TickSeconds(1.0);

	struct FCase
	{
		const TCHAR* Label;
		ETalmerBindingSlot Slot;
		const TCHAR* Key;
	};
	// Each case names one slot of one row, so Jump appears twice: once for its keyboard key and
	// once for its gamepad button. The move axes are expected as a row per direction, such as W
	// for forward and S for backward.
	const FCase Cases[] = {
		{TEXT("Jump"), ETalmerBindingSlot::Primary, TEXT("SpaceBar")},
		{TEXT("Jump"), ETalmerBindingSlot::Gamepad, TEXT("Gamepad_FaceButton_Bottom")},
		{TEXT("Sprint"), ETalmerBindingSlot::Primary, TEXT("LeftShift")},
		{TEXT("Crouch"), ETalmerBindingSlot::Primary, TEXT("C")},
		{TEXT("Interact"), ETalmerBindingSlot::Primary, TEXT("E")},
		{TEXT("Move Forward"), ETalmerBindingSlot::Primary, TEXT("W")},
		{TEXT("Move Backward"), ETalmerBindingSlot::Primary, TEXT("S")},
		{TEXT("Move Left"), ETalmerBindingSlot::Primary, TEXT("A")},
		{TEXT("Move Right"), ETalmerBindingSlot::Primary, TEXT("D")},
		{TEXT("Turn"), ETalmerBindingSlot::Primary, TEXT("MouseX")},
		{TEXT("Look Up / Down"), ETalmerBindingSlot::Gamepad, TEXT("Gamepad_RightY")},
	};
	// Gathered only for the failure message, which then shows what the tab did list when a label
	// is not found.
	TArray<FString> Labels;
	for (const UTalmerSettingRow* Row : Screen->Rows)
	{
		Labels.Add(RowLabel(Row));
	}
	for (const FCase& Case : Cases)
	{
		const UTalmerSettingRow* Row = FindRow(Screen, Case.Label);
		ASSERT_NE(Row, nullptr) << TCHAR_TO_UTF8(Case.Label) << " is not among: " << TCHAR_TO_UTF8(*FString::Join(Labels, TEXT(", ")));
		EXPECT_EQ(SlotKey(Row, Case.Slot), FName(Case.Key)) << TCHAR_TO_UTF8(Case.Label) << " slot " << (int)Case.Slot;
	}

	// The player takes J for jumping, the way the screen asks for a key.
	UTalmerSettingRow* Jump = FindRow(Screen, TEXT("Jump"));
	ASSERT_NE(Jump, nullptr);
	// The order matters: the screen must be waiting for a key before J is tapped, or the tap would
	// be ordinary menu input. The frames after it let the row take up the new key.
	Screen->BeginRebind(Jump, ETalmerBindingSlot::Primary);
	TickFrames(2);
	FUITestHelpers::TapKey(EKeys::J);
	TickFrames(2);
	EXPECT_EQ(SlotKey(Jump, ETalmerBindingSlot::Primary), FName(TEXT("J")));
	// The id is put together by hand from name, source and scale, so the settings are asked
	// directly and not through the row. The key must have reached the stored binding as well as
	// the icon.
	FTalmerBindingId JumpId;
	JumpId.Name = FName(TEXT("Jump"));
	JumpId.Source = ETalmerBindingSource::ActionMapping;
	JumpId.AxisScale = 1.f;
	const UTalmerSettingsSubsystem* Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings->GetBindingKey(JumpId, ETalmerBindingSlot::Primary), EKeys::J);
}

TEST_F(FTalmerDemoProjectTest, TheInputGuideOfTheMenuLevelShowsEveryBindingWithAKey)
{
	UTalmerInputGuideScreen* Guide = Cast<UTalmerInputGuideScreen>(TalmerMenu::OpenInputGuide(Menu));
	ASSERT_NE(Guide, nullptr);
	TickFrames(30);
	// Four actions and the two directions of both move axes, turning and looking.
	EXPECT_EQ(Guide->GetRowCount(), 10);
	int32 Unbound = 0;
	// Rows are spread over two columns, and both have to be walked to cover the whole guide.
	for (const UVerticalBox* Column : {Guide->LeftColumn.Get(), Guide->RightColumn.Get()})
	{
		ASSERT_NE(Column, nullptr);
		for (int32 Index = 0; Index < Column->GetChildrenCount(); ++Index)
		{
			const USizeBox* Row = Cast<USizeBox>(Column->GetChildAt(Index));
			const UHorizontalBox* Line = Row ? Cast<UHorizontalBox>(Row->GetContent()) : nullptr;
			// A binding's line holds its label first and its key second. Children of another
			// shape, or lines with a single child, are passed over; a line whose second child is
			// something other than a key icon counts as unbound.
			if (Line && Line->GetChildrenCount() > 1 && !Line->GetChildAt(1)->IsA<UTalmerKeyIcon>())
			{
				++Unbound;
			}
		}
	}
	EXPECT_EQ(Unbound, 0);
}

// Starting the demo and walking into its settings says only what is wrong, and with the project as
// it ships nothing is: every asset the project settings name is in the plugin's content.
TEST_F(FTalmerDemoProjectTest, StartingAndOpeningTheSettingsWarnsOfNothingElse)
{
	ASSERT_NE(TalmerMenu::OpenSettings(Menu), nullptr);
	TickSeconds(1.0);
	TArray<FString> Warnings;
	// The captured lines are read after the settings have opened, so messages from that step are
	// judged too.
	for (const FString& Line : FLogSink::GetCapturedLines())
	{
		// The colons and spaces are part of the match: "LogTemp: Warning: text" counts, while a
		// message that merely mentions a warning does not.
		const bool bWarning = Line.Contains(TEXT(": Warning: ")) || Line.Contains(TEXT(": Error: "));
		if (bWarning)
		{
			Warnings.Add(Line);
		}
	}
	EXPECT_TRUE(Warnings.IsEmpty()) << TCHAR_TO_UTF8(*FString::Join(Warnings, TEXT("\n")));
}
