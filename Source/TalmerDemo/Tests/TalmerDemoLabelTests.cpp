// The controls caption a player sees in the demo's gameplay levels.
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerMenu.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UITestHelpers.h"
#include "Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

namespace
{
	const TCHAR* const GameplayMap = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	const TCHAR* const MenuMap = TEXT("/Talmer/Examples/Maps/Talmer_MainMenu");

	// Walks the widget tree depth first. A title counts only when both its parent and grandparent
	// exist, and it is the grandparent that is collected, once per title, so the size of
	// OutCaptions is the number of captions on screen.
	void CollectCaptions(const TSharedRef<SWidget>& Widget, TArray<TSharedRef<SWidget>>& OutCaptions)
	{
		if (Widget->GetType() == FName(TEXT("STextBlock")) && StaticCastSharedRef<STextBlock>(Widget)->GetText().ToString() == TEXT("TALMER DEMO"))
		{
			// The title sits in the caption's inner column; the outer box carries the visibility.
			const TSharedPtr<SWidget> Inner = Widget->GetParentWidget();
			const TSharedPtr<SWidget> Outer = Inner ? Inner->GetParentWidget() : nullptr;
			if (Outer)
			{
				OutCaptions.Add(Outer.ToSharedRef());
			}
			// A matched title is a leaf for this walk, whether or not an outer box was found for
			// it.
			return;
		}
		if (FChildren* Children = Widget->GetChildren())
		{
			for (int32 Index = 0; Index < Children->Num(); ++Index)
			{
				CollectCaptions(Children->GetChildAt(Index), OutCaptions);
			}
		}
	}
}

class FTalmerDemoLabelTest : public FTalmerUITestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		// A project's own gameplay level: any map whose name holds the marker gets the caption.
		FString Gameplay;
		ASSERT_TRUE(FFileHelper::LoadFileToString(Gameplay, *FPaths::Combine(FString(TEXT(TALMER_PROJECT_DIR)), TEXT("Plugins/Talmer/Content/Examples/Maps/Talmer_Gameplay.umap"))));
		// The same level is stored under three names, so only the name can make a difference. The
		// first adds a suffix to the marker, the second puts it last and in other letter case, and
		// the third lacks it.
		Options.ProjectFiles.Add(TEXT("Content/Maps/Talmer_Gameplay_Night.umap"), Gameplay);
		Options.ProjectFiles.Add(TEXT("Content/Maps/Arena_TALMER_gameplay.umap"), Gameplay);
		Options.ProjectFiles.Add(TEXT("Content/Maps/Talmer_Play.umap"), Gameplay);
	}

	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = MenuMap; }

	void TravelTo(const FString& Map)
	{
		// OpenLevel only asks for the travel, which happens on a later tick, so the map has to be
		// waited for before anything is read from it.
		UGameplayStatics::OpenLevel(GetWorld(), FName(*Map));
		ASSERT_TRUE(Game().TickUntilMapIs(Map, 600));
		// Other code's travels get a loading screen too; the menus wait for its end.
		const UTalmerLoadingSubsystem* Loading = GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>();
		// The frame limit turns a loading screen that never ends into a failed assertion instead
		// of a hang.
		for (int32 Frame = 0; Frame < 6000 && Loading->IsLoading(); ++Frame)
		{
			TickFrames(1);
		}
		ASSERT_FALSE(Loading->IsLoading());
		TickFrames(2);
	}

	// Searches the live widgets afresh at each call. Without a viewport or layer widget the result
	// is empty, the same as for a level with no caption.
	TArray<TSharedRef<SWidget>> Captions() const
	{
		TArray<TSharedRef<SWidget>> Found;
		const UGameViewportClient* Viewport = FUITestHelpers::GetViewport();
		if (const TSharedPtr<SWidget> Layers = Viewport ? Viewport->GetLayerWidget() : nullptr)
		{
			CollectCaptions(Layers.ToSharedRef(), Found);
		}
		return Found;
	}

	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }
};

TEST_F(FTalmerDemoLabelTest, GameplayLevelsByNameGetOneCaptionAndOtherLevelsNone)
{
	struct FCase
	{
		const TCHAR* Map;
		int32 Captions;
	};
	// The cases run in this order within one game. Going from the gameplay map (1) to the menu map
	// (0) also shows that the caption leaves with its level.
	const FCase Cases[] = {
		{GameplayMap, 1},
		{MenuMap, 0},
		{TEXT("/Game/Maps/Talmer_Gameplay_Night"), 1},
		{TEXT("/Game/Maps/Talmer_Play"), 0},
		{TEXT("/Game/Maps/Arena_TALMER_gameplay"), 1},
		// Again: the travel took the first caption away.
		{TEXT("/Game/Maps/Arena_TALMER_gameplay"), 1},
	};
	EXPECT_EQ(Captions().Num(), 0);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Map));
		TravelTo(Case.Map);
		EXPECT_EQ(Captions().Num(), Case.Captions);
	}
}

TEST_F(FTalmerDemoLabelTest, TheCaptionGivesWayToAnyOpenMenuAndNeverCatchesTheMouse)
{
	TravelTo(GameplayMap);
	// A screen still open here would keep the caption collapsed and spoil the first visibility
	// check.
	TalmerMenu::CloseAllScreens(Menu());
	TickFrames(2);
	const TArray<TSharedRef<SWidget>> Found = Captions();
	ASSERT_EQ(Found.Num(), 1);
	// The same widget is held to the end, so the checks below follow its visibility, not its
	// removal and return.
	const TSharedRef<SWidget> Caption = Found[0];
	EXPECT_EQ(Caption->GetVisibility(), EVisibility::HitTestInvisible);

	ASSERT_NE(TalmerMenu::OpenPauseMenu(Menu()), nullptr);
	// No frame is ticked since the menu opened: the caption has to give way at once.
	EXPECT_EQ(Caption->GetVisibility(), EVisibility::Collapsed);
	TalmerMenu::ClosePauseMenu(Menu());
	// Closing gets a second to finish, and the assertion confirms it before the caption is
	// expected back.
	TickSeconds(1.0);
	ASSERT_FALSE(TalmerMenu::IsMenuOpen(Menu()));
	EXPECT_EQ(Caption->GetVisibility(), EVisibility::HitTestInvisible);

	ASSERT_NE(TalmerMenu::OpenSettings(Menu()), nullptr);
	EXPECT_EQ(Caption->GetVisibility(), EVisibility::Collapsed);
}
