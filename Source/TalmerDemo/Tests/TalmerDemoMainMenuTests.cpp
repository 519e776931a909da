// The demo's main menu as a player meets it in the demo project: the game's title and its
// buttons, nothing else, in the language the player picked.
#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "TalmerDemoMainMenu.h"
#include "TalmerDemoProjectFixture.h"
#include "Widgets/TalmerScreen.h"

class FTalmerDemoMainMenuTest : public FTalmerDemoProjectTest
{
protected:
	void SetUp() override
	{
		FTalmerDemoProjectTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		if (!Menu->IsMenuOpen())
		{
			Menu->PushScreen(UTalmerDemoMainMenu::StaticClass());
		}
		TickSeconds(1.0);
		MainMenu = Cast<UTalmerDemoMainMenu>(Menu->GetTopScreen());
		ASSERT_NE(MainMenu, nullptr);
	}

	// Every text of the menu in tree order, as the player reads it.
	TArray<FString> Texts() const
	{
		TArray<FString> Result;
		MainMenu->WidgetTree->ForEachWidgetAndDescendants(
			[&Result](UWidget* Widget)
			{
				if (const UTextBlock* Text = Cast<UTextBlock>(Widget); Text && Text->IsVisible() && !Text->GetText().IsEmpty())
				{
					Result.Add(Text->GetText().ToString());
				}
			});
		return Result;
	}

	UTalmerDemoMainMenu* MainMenu = nullptr;
};

TEST_F(FTalmerDemoMainMenuTest, ShowsTheTitleAndItsButtonsOnlyAndReadsFullyInGerman)
{
	const TArray<FString> English = {TEXT("Talmer Demo"), TEXT("Settings"), TEXT("Quit Game"), TEXT("Profile"), TEXT("Controls"), TEXT("Brightness"), TEXT("First-Start Setup")};
	EXPECT_EQ(Texts(), English);

	// Steering the menu adds nothing to it.
	for (const FKey& Key : {EKeys::Down, EKeys::Down, EKeys::Up, EKeys::Gamepad_DPad_Down})
	{
		FUITestHelpers::TapKey(Key);
		TickFrames(2);
	}
	EXPECT_EQ(Texts(), English);

	ASSERT_TRUE(UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("de"), false));
	TickFrames(5);
	const TArray<FString> German = {TEXT("Talmer Demo"), TEXT("Einstellungen"), TEXT("Spiel beenden"), TEXT("Profil"), TEXT("Steuerung"), TEXT("Helligkeit"), TEXT("Ersteinrichtung")};
	EXPECT_EQ(Texts(), German);
}
