/*
 * Checks how the menu background is chosen, when its widget exists, and what it draws for a live
 * scene, a colour, a picture and a video. The look comes from the base style until a setter of the
 * menu subsystem overrides it, and ResetMenuBackground drops the override. A widget is there only
 * while a screen on the stack asks for a background and the look has something to show. The tests
 * therefore set a look, push a backdrop screen and inspect the widget, its images or the pixel at
 * the centre of a frame.
 */
#include "Components/Image.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "FileMediaSource.h"
#include "Frontend/TalmerMenuBackground.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Interfaces/IPluginManager.h"
#include "MediaPlayer.h"
#include "MediaTexture.h"
#include "Menu/TalmerBackgroundTestTypes.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerStackTestTypes.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerStyleTestUtils.h"
#include "Style/TalmerUIStyle.h"
#include "TestEngine.h"
#include "UITestHelpers.h"

#include <gtest/gtest.h>

using TalmerStyleTest::ColorsMatch;

class FTalmerMenuBackgroundTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		ASSERT_NE(Menu(), nullptr);
		UTalmerStyle* Style = EditableStyle();
		// A live scene without dim needs no widget, so a test starts with no background until it
		// sets a look of its own.
		Style->MenuBackground = ETalmerMenuBackground::LiveScene;
		Style->LiveSceneDim = 0.f;
		Style->MenuBackgroundDim = 0.2f;
		FGameTestEngine::Get().TickFrames(2);
	}

	static UTalmerStyle* EditableStyle()
	{
		// The base style is handed out as const, and the cast writes to that very object. An edit
		// can outlast the test that made it, so SetUp assigns the type and both dims anew.
		return const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
	}

	UTalmerMenuSubsystem* Menu() const
	{
		return UTalmerMenuSubsystem::GetForPlayerController(GetPlayerController());
	}

	// This screen class asks for a background and draws nothing itself, so what is seen at the
	// centre is the background or a probe.
	UTalmerScreen* PushBackdrop()
	{
		return Menu()->PushScreen(UTalmerBackdropTestScreen::StaticClass());
	}

	// The colour drawn at the middle of the viewport in a fresh frame.
	FColor CentrePixel()
	{
		// A tick comes first so that widgets added or removed just before are part of the captured
		// frame.
		FGameTestEngine::Get().TickOnce(0.02);
		FSlateFrameBuffer Frame;
		if (!FUITestHelpers::CaptureFrame(Frame))
		{
			ADD_FAILURE() << "no frame";
			// Alpha 0 matches none of the opaque colours the tests expect, so a failed capture
			// cannot pass for a result.
			return FColor(0, 0, 0, 0);
		}
		return Frame.GetPixel(Frame.GetWidth() / 2, Frame.GetHeight() / 2);
	}
};

TEST_F(FTalmerMenuBackgroundTest, TheStyleLookTakesTheDimOfItsKind)
{
	struct FCase
	{
		ETalmerMenuBackground Type;
		float ExpectedDim;
	};
	// Live scene dim 0.3, picture dim 0.2; a colour is never dimmed.
	const FCase Cases[] = {
		{ETalmerMenuBackground::LiveScene, 0.3f},
		{ETalmerMenuBackground::Image, 0.2f},
		{ETalmerMenuBackground::Video, 0.2f},
		{ETalmerMenuBackground::Color, 0.f},
	};
	// No override has been set in this test, so the look is read from these style fields.
	UTalmerStyle* Style = EditableStyle();
	Style->LiveSceneDim = 0.3f;
	Style->MenuBackgroundDim = 0.2f;
	Style->MenuBackgroundColor = FLinearColor(0.1f, 0.2f, 0.3f, 1.f);
	Style->MenuBackgroundVideo = TEXT("Movies/Menu.mp4");
	// A picture that cannot be loaded leaves the look without one.
	Style->MenuBackgroundImage = TSoftObjectPtr<UTexture2D>(FSoftObjectPath(TEXT("/Game/Missing/T_Nothing.T_Nothing")));
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "type " << int(Case.Type));
		Style->MenuBackground = Case.Type;
		const FTalmerMenuBackgroundLook Look = Menu()->GetMenuBackgroundLook();
		EXPECT_EQ(Look.Type, Case.Type);
		EXPECT_FLOAT_EQ(Look.Dim, Case.ExpectedDim);
		// Video and colour are filled in whatever the type is; only the dim depends on it. The
		// image is null here because its path leads to no asset.
		EXPECT_EQ(Look.Image, nullptr);
		EXPECT_EQ(Look.Video, FString(TEXT("Movies/Menu.mp4")));
		EXPECT_TRUE(ColorsMatch(Look.Color, FLinearColor(0.1f, 0.2f, 0.3f, 1.f)));
	}
}

TEST_F(FTalmerMenuBackgroundTest, EachSetterFillsTheWholeOverrideAndResetGoesBackToTheStyle)
{
	UTexture2D* Picture = UTexture2D::CreateTransient(8, 8);
	ASSERT_NE(Picture, nullptr);
	const FLinearColor Red(1.f, 0.f, 0.f, 1.f);
	// The colour a look is expected to have when its setter takes none.
	const FLinearColor Black(0.f, 0.f, 0.f, 1.f);
	struct FCase
	{
		const char* Name;
		TFunction<void(UTalmerMenuSubsystem*)> Set;
		ETalmerMenuBackground Type;
		UTexture2D* Image;
		FString Video;
		FLinearColor Color;
		float Dim;
	};
	const FCase Cases[] = {
		{"colour", [&](UTalmerMenuSubsystem* M)
		 { M->SetMenuBackgroundColor(Red); },
		 ETalmerMenuBackground::Color, nullptr, FString(), Red, 0.f},
		{"image", [&](UTalmerMenuSubsystem* M)
		 { M->SetMenuBackgroundImage(Picture, 0.4f); },
		 ETalmerMenuBackground::Image, Picture, FString(), Black, 0.4f},
		{"live scene", [](UTalmerMenuSubsystem* M)
		 { M->SetMenuBackgroundLiveScene(0.5f); },
		 ETalmerMenuBackground::LiveScene, nullptr, FString(), Black, 0.5f},
		{"video", [](UTalmerMenuSubsystem* M)
		 { M->SetMenuBackgroundVideo(TEXT("Movies/Loop.mp4"), 0.25f); },
		 ETalmerMenuBackground::Video, nullptr,
		 FString(TEXT("Movies/Loop.mp4")), Black, 0.25f},
	};
	UTalmerMenuSubsystem* Subsystem = Menu();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Every field comes from the setter, none from the override before it.
		Subsystem->SetMenuBackgroundVideo(TEXT("Leftover.mp4"), 0.9f);
		Subsystem->SetMenuBackgroundImage(Picture, 0.9f);
		// A picture with a dim of 0.9 is in force at this point. The live scene case, for one,
		// must turn that into no image, no video, black and 0.5.
		Case.Set(Subsystem);
		const FTalmerMenuBackgroundLook Look = Subsystem->GetMenuBackgroundLook();
		EXPECT_EQ(Look.Type, Case.Type);
		EXPECT_EQ(Look.Image, Case.Image);
		EXPECT_EQ(Look.Video, Case.Video);
		EXPECT_TRUE(ColorsMatch(Look.Color, Case.Color));
		EXPECT_FLOAT_EQ(Look.Dim, Case.Dim);
	}

	// 0.15 is used by none of the overrides, and it is written while one is still in force.
	// Reading it after the reset shows that the look follows the style as it is now.
	EditableStyle()->LiveSceneDim = 0.15f;
	Subsystem->ResetMenuBackground();
	const FTalmerMenuBackgroundLook Style = Subsystem->GetMenuBackgroundLook();
	EXPECT_EQ(Style.Type, ETalmerMenuBackground::LiveScene);
	EXPECT_FLOAT_EQ(Style.Dim, 0.15f);
}

TEST_F(FTalmerMenuBackgroundTest, TheWidgetExistsOnlyWhileAStackedScreenWantsSomethingToShow)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	UTalmerScreen* Plain = Subsystem->PushScreen(UTalmerStackTestScreen::StaticClass());
	ASSERT_NE(Plain, nullptr);
	// This look would have a dim to show, so the missing widget is down to the plain screen alone.
	Subsystem->SetMenuBackgroundLiveScene(0.5f);
	EXPECT_EQ(Subsystem->GetMenuBackgroundWidget(), nullptr) << "no screen asks for a background";

	UTalmerScreen* Backdrop = PushBackdrop();
	ASSERT_NE(Backdrop, nullptr);
	UTalmerMenuBackground* Dimmed = Subsystem->GetMenuBackgroundWidget();
	ASSERT_NE(Dimmed, nullptr);
	EXPECT_TRUE(Dimmed->IsInViewport());
	EXPECT_EQ(Dimmed->GetVisibility(), ESlateVisibility::HitTestInvisible);
	ASSERT_NE(Dimmed->Fill, nullptr);
	ASSERT_NE(Dimmed->DimImage, nullptr);
	EXPECT_EQ(Dimmed->Fill->GetVisibility(), ESlateVisibility::Collapsed) << "the scene shows through";
	// Dimming is a black layer whose alpha is the dim value, here 0.5.
	EXPECT_TRUE(ColorsMatch(Dimmed->DimImage->GetColorAndOpacity(), FLinearColor(0.f, 0.f, 0.f, 0.5f)));

	// A live scene without dimming has nothing to show.
	Subsystem->SetMenuBackgroundLiveScene(0.f);
	EXPECT_EQ(Subsystem->GetMenuBackgroundWidget(), nullptr);
	EXPECT_FALSE(Dimmed->IsInViewport());

	// A new look builds a new widget; a colour is never dimmed.
	Subsystem->SetMenuBackgroundLiveScene(0.3f);
	UTalmerMenuBackground* Before = Subsystem->GetMenuBackgroundWidget();
	ASSERT_NE(Before, nullptr);
	// The look changes while the backdrop screen stays on the stack, so the subsystem has to
	// replace the widget itself, without a new push.
	Subsystem->SetMenuBackgroundColor(FLinearColor(0.f, 1.f, 0.f, 1.f));
	UTalmerMenuBackground* Coloured = Subsystem->GetMenuBackgroundWidget();
	ASSERT_NE(Coloured, nullptr);
	EXPECT_NE(Coloured, Before);
	EXPECT_FALSE(Before->IsInViewport());
	EXPECT_EQ(Coloured->Fill->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_TRUE(ColorsMatch(Coloured->Fill->GetColorAndOpacity(), FLinearColor(0.f, 1.f, 0.f, 1.f)));
	EXPECT_FLOAT_EQ(Coloured->DimImage->GetColorAndOpacity().A, 0.f);

	// Only the screen that wanted it keeps it.
	Subsystem->PopScreen(Backdrop);
	EXPECT_EQ(Subsystem->GetMenuBackgroundWidget(), nullptr);
	EXPECT_FALSE(Coloured->IsInViewport());
	// Empties the stack, so the two screens pushed next are the only ones that want a background.
	// The green override is still in force and gives them something to show.
	Subsystem->PopScreen(Plain);
	PushBackdrop();
	PushBackdrop();
	ASSERT_NE(Subsystem->GetMenuBackgroundWidget(), nullptr);
	Subsystem->PopScreen(Subsystem->GetTopScreen());
	EXPECT_NE(Subsystem->GetMenuBackgroundWidget(), nullptr) << "the screen below still wants it";
	// Removes the last screen that wanted a background, and the widget goes with it although the
	// override remains.
	Subsystem->CloseAllScreens();
	EXPECT_EQ(Subsystem->GetMenuBackgroundWidget(), nullptr);
}

TEST_F(FTalmerMenuBackgroundTest, TheBackgroundIsDrawnAtOrderNinetyBehindTheScreens)
{
	UTalmerMenuSubsystem* Subsystem = Menu();
	// Set before the push, so the background is in the viewport before the probe is created. The
	// tie at order 90 below depends on that.
	Subsystem->SetMenuBackgroundColor(FLinearColor(1.f, 0.f, 0.f, 1.f));
	ASSERT_NE(PushBackdrop(), nullptr);
	ASSERT_NE(Subsystem->GetMenuBackgroundWidget(), nullptr);
	EXPECT_EQ(CentrePixel(), FColor(255, 0, 0, 255)) << "the screen itself draws nothing";

	UTalmerBackgroundProbe* Probe = CreateWidget<UTalmerBackgroundProbe>(GetPlayerController(), UTalmerBackgroundProbe::StaticClass());
	ASSERT_NE(Probe, nullptr);
	// The probe is the later widget, so staying hidden at 89 means the background lies above 89.
	// Being visible at 90 means it lies no higher than 90. Together the two checks pin the order
	// to exactly 90.
	Probe->AddToViewport(89);
	EXPECT_EQ(CentrePixel(), FColor(255, 0, 0, 255)) << "drawn above order 89";
	Probe->RemoveFromParent();
	// Of two widgets at one order the later is on top.
	Probe->AddToViewport(90);
	EXPECT_EQ(CentrePixel(), FColor(0, 0, 255, 255)) << "drawn below a later widget at order 90";
	// Taken out before each new order, so that it is added afresh and again counts as the later
	// widget.
	Probe->RemoveFromParent();
	Probe->AddToViewport(101);
	EXPECT_EQ(CentrePixel(), FColor(0, 0, 255, 255)) << "below the first screen's order";
}

TEST_F(FTalmerMenuBackgroundTest, APictureLookShowsTheTextureAtItsOwnSizeUnderTheDim)
{
	// Width and height differ, so swapped sides or a size taken from elsewhere would show in the
	// brush.
	UTexture2D* Picture = UTexture2D::CreateTransient(1024, 512);
	ASSERT_NE(Picture, nullptr);
	UTalmerMenuSubsystem* Subsystem = Menu();
	Subsystem->SetMenuBackgroundImage(Picture, 0.3f);
	ASSERT_NE(PushBackdrop(), nullptr);
	UTalmerMenuBackground* Background = Subsystem->GetMenuBackgroundWidget();
	ASSERT_NE(Background, nullptr);
	ASSERT_NE(Background->BackgroundImage, nullptr);
	EXPECT_EQ(Background->BackgroundImage->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Background->BackgroundImage->GetBrush().GetResourceObject(), Picture);
	EXPECT_EQ(Background->BackgroundImage->GetBrush().GetImageSize(), FVector2D(1024.f, 512.f));
	// The fill lies in black behind the picture, and the dim is a separate layer with alpha 0.3.
	EXPECT_TRUE(ColorsMatch(Background->Fill->GetColorAndOpacity(), FLinearColor(0.f, 0.f, 0.f, 1.f)));
	EXPECT_TRUE(ColorsMatch(Background->DimImage->GetColorAndOpacity(), FLinearColor(0.f, 0.f, 0.f, 0.3f)));
	EXPECT_EQ(Background->GetMediaPlayer(), nullptr);

	// An image look without a texture shows the black fill and the dim only.
	Subsystem->SetMenuBackgroundImage(nullptr, 0.3f);
	ASSERT_NE(Subsystem->GetMenuBackgroundWidget(), nullptr);
	EXPECT_EQ(Subsystem->GetMenuBackgroundWidget()->BackgroundImage->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Subsystem->GetMenuBackgroundWidget()->Fill->GetVisibility(), ESlateVisibility::HitTestInvisible);
}

TEST_F(FTalmerMenuBackgroundTest, AVideoLookLoopsTheFileUntilTheWidgetGoes)
{
	// The plugin's own clip, copied into the project's content.
	const TSharedPtr<IPlugin> TalmerPlugin = IPluginManager::Get().FindPlugin(TEXT("Talmer"));
	ASSERT_TRUE(TalmerPlugin.IsValid());
	TArray<uint8> Clip;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Clip, *(TalmerPlugin->GetContentDir() / TEXT("Movies/Intro.mp4"))));
	// The look is given only the relative path; this is the absolute one that the player's address
	// must contain.
	const FString Expected = FPaths::ConvertRelativePathToFull(FPaths::ProjectContentDir() / TEXT("Movies/Loop.mp4"));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Clip, *Expected));
	UTalmerMenuSubsystem* Subsystem = Menu();
	Subsystem->SetMenuBackgroundVideo(TEXT("Movies/Loop.mp4"), 0.25f);
	UTalmerScreen* Screen = PushBackdrop();
	ASSERT_NE(Screen, nullptr);
	UTalmerMenuBackground* Background = Subsystem->GetMenuBackgroundWidget();
	ASSERT_NE(Background, nullptr);
	// Kept in a variable because the widget gives up its player when the screen is popped, and the
	// player's state is checked after that.
	UMediaPlayer* Player = Background->GetMediaPlayer();
	ASSERT_NE(Player, nullptr);
	EXPECT_TRUE(Player->IsPlaying());
	EXPECT_TRUE(Player->IsLooping());
	EXPECT_EQ(Player->GetUrl(), FString(TEXT("file://")) + Expected) << "a relative path is inside the project's content";
	EXPECT_EQ(Background->BackgroundImage->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Background->BackgroundImage->GetBrush().GetResourceObject(), Background->MediaTexture.Get());
	ASSERT_NE(Background->MediaTexture, nullptr);
	EXPECT_EQ(Background->MediaTexture->GetMediaPlayer(), Player);
	EXPECT_TRUE(ColorsMatch(Background->DimImage->GetColorAndOpacity(), FLinearColor(0.f, 0.f, 0.f, 0.25f)));
	// Playback is reported straight after the push, but the texture is asked for a picture only
	// once some frames have run.
	TickFrames(5);
	EXPECT_TRUE(Background->MediaTexture->HasFrame()) << "the picture is the clip's";
	EXPECT_EQ(Background->MediaTexture->GetSizeX(), 320);

	Subsystem->PopScreen(Screen);
	// The popped screen was the only one on the stack, so the widget goes and must close its video
	// too, or the clip would play on unseen.
	EXPECT_EQ(Background->GetMediaPlayer(), nullptr);
	EXPECT_FALSE(Player->IsReady()) << "the video stops with the widget";

	// A plugin path points into the plugin's content; a missing file leaves the picture blank.
	Subsystem->SetMenuBackgroundVideo(TEXT("{Talmer}/Movies/Missing.mp4"), 0.f);
	ASSERT_NE(PushBackdrop(), nullptr);
	UTalmerMenuBackground* Missing = Subsystem->GetMenuBackgroundWidget();
	ASSERT_NE(Missing, nullptr);
	// A missing file does not prevent the widget, its source or its player from being created; the
	// player just never starts.
	ASSERT_NE(Missing->Source, nullptr);
	const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("Talmer"));
	ASSERT_TRUE(Plugin.IsValid());
	// The prefix in braces is replaced by the plugin's content folder, while the path without one
	// above was looked up in the project's content.
	EXPECT_EQ(Missing->Source->FilePath, FPaths::ConvertRelativePathToFull(Plugin->GetContentDir() / TEXT("Movies/Missing.mp4")));
	ASSERT_NE(Missing->GetMediaPlayer(), nullptr);
	EXPECT_FALSE(Missing->GetMediaPlayer()->IsPlaying());
}
