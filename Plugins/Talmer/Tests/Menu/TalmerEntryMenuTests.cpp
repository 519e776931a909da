/*
 * Checks which text a menu entry shows and what a new entry starts with. The label tests fill an
 * FTalmerMenuEntry and compare what TalmerUI::GetEntryLabel returns: the entry's own label wins,
 * then the text of its action, then its id. The second fixture registers a string table of its own
 * before module startup, so the same call is tested against a project's wording.
 */
#include "Frontend/TalmerMenuEntry.h"
#include "Internationalization/StringTableCore.h"
#include "Internationalization/StringTableRegistry.h"
#include "Support/TalmerTestBoot.h"
#include "TestEngine.h"
#include "Text/TalmerText.h"

#include <gtest/gtest.h>

class FTalmerEntryMenuTest : public FTalmerTestBase
{
};

TEST_F(FTalmerEntryMenuTest, AnEntryWithoutALabelShowsTheTextOfItsAction)
{
	struct FCase
	{
		ETalmerEntryAction Action;
		const char* Expected;
	};
	// The last three actions have no text of their own, so the id Arena is expected for them.
	const FCase Cases[] = {
		{ETalmerEntryAction::Continue, "Continue"},
		{ETalmerEntryAction::InputGuide, "Controls"},
		{ETalmerEntryAction::Quit, "Quit Game"},
		{ETalmerEntryAction::OpenLevel, "Arena"},
		{ETalmerEntryAction::OpenScreen, "Arena"},
		{ETalmerEntryAction::RunEvent, "Arena"},
	};
	for (const FCase& Case : Cases)
	{
		FTalmerMenuEntry Entry;
		Entry.Id = FName(TEXT("Arena"));
		Entry.Action = Case.Action;
		EXPECT_EQ(std::string(TCHAR_TO_UTF8(*TalmerUI::GetEntryLabel(Entry).ToString())), Case.Expected) << static_cast<int32>(Case.Action);
	}

	FTalmerMenuEntry Named;
	Named.Action = ETalmerEntryAction::Quit;
	Named.Label = FText::FromString(TEXT("Leave the island"));
	EXPECT_EQ(std::string(TCHAR_TO_UTF8(*TalmerUI::GetEntryLabel(Named).ToString())), "Leave the island");
}

TEST_F(FTalmerEntryMenuTest, ANewEntryOpensTheSettingsAndIsHiddenWhenUnavailable)
{
	const FTalmerMenuEntry Entry;
	EXPECT_EQ(Entry.Action, ETalmerEntryAction::Settings);
	EXPECT_TRUE(Entry.bHideWhenUnavailable);
	EXPECT_FALSE(Entry.bConfirm);
	EXPECT_FALSE(Entry.bLocked);
	EXPECT_TRUE(Entry.Label.IsEmpty());
	EXPECT_TRUE(Entry.Screen.IsNull());
	// Pins the number itself, so a change to the enum that shifts LocalPlay fails here.
	EXPECT_EQ(static_cast<uint8>(ETalmerEntryAction::LocalPlay), 16);
}

// A project whose own table "Talmer" leaves the news text empty and words the quit text its way.
class FTalmerEntryLabelProjectTableTest : public FTalmerTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		TalmerTestBoot::RunBeforeNextModuleStartup([]
												   {
			FStringTableRef Table = FStringTable::NewStringTable();
			Table->SetNamespace(TEXT("Talmer"));
			// The key is present but its text is empty; the label must then fall through to the
			// id.
			Table->SetSourceString(TEXT("Menu.News"), TEXT(""));
			Table->SetSourceString(TEXT("Menu.Quit"), TEXT("Leave"));
			FStringTableRegistry::Get().RegisterStringTable(FName(TEXT("Talmer")), Table); });
	}
};

TEST_F(FTalmerEntryLabelProjectTableTest, AnEmptyTableTextShowsTheEntrysId)
{
	FTalmerMenuEntry Entry;
	Entry.Id = FName(TEXT("NewsButton"));
	Entry.Action = ETalmerEntryAction::News;
	EXPECT_EQ(std::string(TCHAR_TO_UTF8(*TalmerUI::GetEntryLabel(Entry).ToString())), "NewsButton");
	// The id is still NewsButton, yet the table's text comes before it.
	Entry.Action = ETalmerEntryAction::Quit;
	EXPECT_EQ(std::string(TCHAR_TO_UTF8(*TalmerUI::GetEntryLabel(Entry).ToString())), "Leave");
}
