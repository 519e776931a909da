/*
 * Checks that the scale worked out from the viewport's size is the one that layout, drawing,
 * clicks and safe zones go by. The first two tests evaluate the settings and the curve directly.
 * The others run on FViewportScaleTest, which starts a game on a small map; they set a viewport
 * size, tick, and then compare geometry, hits or pixels with figures worked out by hand. The tick
 * has to come between a change and the reads, because the geometry read back is the one cached by
 * the last layout pass. Derived fixtures vary the number of players or the project's ini through
 * virtual methods.
 */
#include "Blueprint/WidgetTree.h"
#include "Components/ScaleBox.h"
#include "Engine/GameViewportClient.h"
#include "Engine/UserInterfaceSettings.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Layout/WidgetPath.h"
#include "Rendering/SlateFrameBuffer.h"
#include "UITestHelpers.h"
#include "UMGCoreTestWidgets.h"

#include <limits>

namespace
{
	// There is no default pawn, so the game starts with nothing but a player start in the level.
	const TCHAR* const ScaleTestMap = TEXT(
		"[GameMode]\n"
		"Class=/Script/Engine.GameModeBase\n"
		"DefaultPawnClass=None\n"
		"[Actor Start]\n"
		"Class=/Script/Engine.PlayerStart\n"
		"Location=(X=0,Y=0,Z=100)\n");

	// Has to stay within the limits of IsBoxColor, or the pixel checks fail on a box that is drawn
	// correctly.
	const FLinearColor BoxColor(1.f, 0.f, 0.f, 1.f);

	// The limits leave room for small colour differences in the captured frame. Pure red (255, 0,
	// 0) passes, while the blue background (0, 0, 255) fails on both red and blue.
	bool IsBoxColor(const FColor& Pixel)
	{
		return Pixel.R > 200 && Pixel.G < 40 && Pixel.B < 40;
	}

	// A game on the engine's own interface settings, with a map and the UI running.
	class FViewportScaleTest : public FTalmerUITestBase
	{
	protected:
		// Read by ConfigureGame, so a derived fixture changes the number of local players by
		// overriding this alone.
		virtual int32 GetNumPlayers() const { return 1; }

		// Puts the map's text into the test project under the path that ConfigureGame then opens
		// as /Game/Maps/ScaleTest; the two have to agree.
		void ConfigureOptions(FTestEngineOptions& Options) override { Options.ProjectFiles.Add(TEXT("Content/Maps/ScaleTest.umap"), ScaleTestMap); }
		void ConfigureGame(FGameTestOptions& Options) override
		{
			Options.Map = TEXT("/Game/Maps/ScaleTest");
			Options.NumLocalPlayers = GetNumPlayers();
		}

		// A user widget that is one box of Size slate units.
		UUMGTestRecorder* MakeBox(const TCHAR* Name, const FVector2D& Size, int32 Player = 0, const FLinearColor& Color = BoxColor)
		{
			// The widget belongs to the given player's controller, which decides whose area
			// AddToPlayerScreen fills. The caller still has to add it to a screen.
			UUMGTestRecorder* Widget = CreateWidget<UUMGTestRecorder>(GetPlayerController(Player), UUMGTestRecorder::StaticClass(), FName(Name));
			UUMGTestColorBox* Box = Widget->WidgetTree->ConstructWidget<UUMGTestColorBox>(UUMGTestColorBox::StaticClass(), FName(TEXT("Box")));
			Box->Color = Color;
			Box->Size = Size;
			// With the box as the root, tests can compare a hit result directly with
			// WidgetTree->RootWidget.
			Widget->WidgetTree->RootWidget = Box;
			return Widget;
		}
	};
}

namespace
{
	// Its test calls a settings object directly, so it needs none of the map and player setup of
	// FViewportScaleTest.
	class FUserInterfaceScaleTest : public FTalmerTestBase
	{
	};
}

TEST_F(FUserInterfaceScaleTest, TheCurveIsReadAtTheLengthTheRulePicksTimesTheApplicationScale)
{
	struct FCase
	{
		const char* What;
		EUIScalingRule Rule;
		FIntPoint Size;
		float ApplicationScale;
		// The curve's value at the chosen length times the application scale. For 960 x 540 the
		// short side, 540, lies a quarter of the way from key 480 (0.444) to key 720 (0.666),
		// which gives 0.444 + 0.25 * 0.222 = 0.4995.
		float Expected;
	};
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	// Lengths outside the keys hold the end values, 0.444 and 8. ScaleToFit takes the smaller
	// ratio to the design size instead of the curve: 960 x 1080 gives min(960 / 1920, 1080 / 1080)
	// = 0.5. The last rows pin the odd inputs: zero and negative application scales end at 0.01,
	// and NaN counts as 1.
	const FCase Cases[] = {
		{"the layout's own size", EUIScalingRule::ShortestSide, FIntPoint(1920, 1080), 1.f, 1.f},
		{"half of it, between two points", EUIScalingRule::ShortestSide, FIntPoint(960, 540), 1.f, 0.4995f},
		{"on a point", EUIScalingRule::ShortestSide, FIntPoint(1280, 720), 1.f, 0.666f},
		{"upright, the short side is the width", EUIScalingRule::ShortestSide, FIntPoint(1080, 1920), 1.f, 1.f},
		{"four times the pixels", EUIScalingRule::ShortestSide, FIntPoint(3840, 2160), 1.f, 2.f},
		{"below the first point", EUIScalingRule::ShortestSide, FIntPoint(320, 180), 1.f, 0.444f},
		{"past the last point", EUIScalingRule::ShortestSide, FIntPoint(20000, 10000), 1.f, 8.f},
		{"an empty viewport", EUIScalingRule::ShortestSide, FIntPoint(0, 1080), 1.f, 1.f},
		{"the long side", EUIScalingRule::LongestSide, FIntPoint(1280, 720), 1.f, 1.f + 200.f / 7560.f * 7.f},
		{"the width", EUIScalingRule::Horizontal, FIntPoint(720, 1080), 1.f, 0.666f},
		{"the height", EUIScalingRule::Vertical, FIntPoint(1920, 720), 1.f, 0.666f},
		{"fit by the narrower axis", EUIScalingRule::ScaleToFit, FIntPoint(960, 1080), 1.f, 0.5f},
		{"fit twice the design", EUIScalingRule::ScaleToFit, FIntPoint(3840, 2160), 1.f, 2.f},
		{"the application scale on top", EUIScalingRule::ShortestSide, FIntPoint(1920, 1080), 1.5f, 1.5f},
		{"both at once", EUIScalingRule::ShortestSide, FIntPoint(960, 540), 2.f, 0.999f},
		{"an application scale of nothing", EUIScalingRule::ShortestSide, FIntPoint(1920, 1080), 0.f, 0.01f},
		{"a negative application scale", EUIScalingRule::ShortestSide, FIntPoint(1920, 1080), -3.f, 0.01f},
		{"an application scale that is no number", EUIScalingRule::ShortestSide, FIntPoint(1920, 1080), NaN, 1.f},
	};
	// One object serves all cases. The loop sets both the rule and the application scale each
	// time, so no case inherits from the one before; the curve stays at its default.
	UUserInterfaceSettings* Settings = NewObject<UUserInterfaceSettings>();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Settings->UIScaleRule = Case.Rule;
		Settings->ApplicationScale = Case.ApplicationScale;
		EXPECT_NEAR(Settings->GetDPIScaleBasedOnSize(Case.Size), Case.Expected, 1e-4f);
	}
}

TEST(UserInterfaceScale, CurveKeysNeedNoOrderAndAnEmptyCurveGivesTheDefault)
{
	FRichCurve Curve;
	// With no keys, Eval returns its second argument.
	EXPECT_FLOAT_EQ(Curve.Eval(500.f, 1.f), 1.f);
	// The keys are assigned out of time order on purpose. Eval(250) has to find the neighbours (0,
	// 0) and (500, 1.5) and return 0.75; Eval(750) lies between 1.5 and 2 and returns 1.75.
	// Outside the keys the nearest end value holds.
	Curve.Keys = {FRichCurveKey(1000.f, 2.f), FRichCurveKey(0.f, 0.f), FRichCurveKey(500.f, 1.5f)};
	EXPECT_FLOAT_EQ(Curve.Eval(250.f), 0.75f);
	EXPECT_FLOAT_EQ(Curve.Eval(750.f), 1.75f);
	EXPECT_FLOAT_EQ(Curve.Eval(-10.f), 0.f);
	EXPECT_FLOAT_EQ(Curve.Eval(5000.f), 2.f);
	// Two keys at one time: a step, not a division by zero.
	Curve.Keys = {FRichCurveKey(100.f, 1.f), FRichCurveKey(100.f, 3.f)};
	// Either side of the step is accepted; an infinite or NaN result fails both comparisons.
	const float AtStep = Curve.Eval(100.f);
	EXPECT_TRUE(AtStep == 1.f || AtStep == 3.f) << AtStep;
}

// What the player sees, clicks and what the widgets measure are one layout: at every viewport size
// a box of 200 x 100 units placed at a pixel position covers exactly its scaled share of pixels.
TEST_F(FViewportScaleTest, WidgetsAreDrawnHitAndMeasuredAtTheViewportsScale)
{
	struct FCase
	{
		FVector2D Viewport;
		float ApplicationScale;
		// The expected product of curve and application scale; in the last case 0.4995 * 1.5 =
		// 0.74925.
		float Scale;
	};
	const FCase Cases[] = {
		{FVector2D(1920.f, 1080.f), 1.f, 1.f},
		{FVector2D(960.f, 540.f), 1.f, 0.4995f},
		{FVector2D(3840.f, 2160.f), 1.f, 2.f},
		// A settings change with the same widget on the screen.
		{FVector2D(960.f, 540.f), 1.5f, 0.74925f},
	};
	// The blue widget fills the viewport below the card, so a point just outside the card shows
	// blue instead of red. Its geometry also gives the size of the whole screen in units.
	UUMGTestRecorder* Background = MakeBox(TEXT("Background"), FVector2D(10.f, 10.f), 0, FLinearColor(0.f, 0.f, 1.f, 1.f));
	Background->AddToViewport(0);
	UUMGTestRecorder* Card = MakeBox(TEXT("Card"), FVector2D(200.f, 100.f));
	const FVector2D Corner(100.f, 60.f);
	Card->SetPositionInViewport(Corner);
	Card->AddToViewport(1);
	// This is the class default object that the running interface reads, so writing to it acts
	// like a settings change during play.
	UUserInterfaceSettings* Settings = GetMutableDefault<UUserInterfaceSettings>();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Viewport.X << "x" << Case.Viewport.Y << " at " << Case.ApplicationScale);
		FSlateApplication::Get().SetViewportSize(Case.Viewport);
		Settings->ApplicationScale = Case.ApplicationScale;
		// Positions are given in pixels and kept in units, so they are given again at a new scale.
		Card->SetPositionInViewport(Corner);
		// Lays out the widgets with the new size and scale; before this the cached geometry still
		// belongs to the previous case.
		TickFrames(1);
		EXPECT_NEAR(FUITestHelpers::GetViewportScale(), Case.Scale, 1e-4f);

		// Local size is in slate units and absolute size in pixels. At 960 pixels and scale 0.4995
		// the widget is about 1921.9 units wide, yet still covers 960 pixels.
		const FGeometry& Full = Background->GetCachedGeometry();
		EXPECT_NEAR(Full.GetLocalSize().X, Case.Viewport.X / Case.Scale, 0.05f) << "a full-screen widget lays out in units";
		EXPECT_NEAR(Full.GetAbsoluteSize().X, Case.Viewport.X, 0.05f) << "and covers the viewport";
		const FGeometry& Box = Card->GetCachedGeometry();
		EXPECT_NEAR(Box.GetLocalSize().X, 200.f, 1e-3f);
		EXPECT_NEAR(Box.GetAbsolutePosition().X, Corner.X, 0.05f);
		EXPECT_NEAR(Box.GetAbsolutePosition().Y, Corner.Y, 0.05f);
		const FVector2D Drawn = Box.GetAbsoluteSize();
		EXPECT_NEAR(Drawn.X, 200.f * Case.Scale, 0.05f);
		EXPECT_NEAR(Drawn.Y, 100.f * Case.Scale, 0.05f);

		// Two points, 2 pixels either side of the card's lower right corner. At scale 0.4995 the
		// card covers 99.9 x 49.95 pixels, so Inside is (197.9, 107.95) and Beyond is (201.9,
		// 111.95). A hit test that used another scale than the drawing would get one of them
		// wrong.
		const FVector2D Inside = Corner + Drawn - FVector2D(2.f, 2.f);
		const FVector2D Beyond = Corner + Drawn + FVector2D(2.f, 2.f);
		EXPECT_EQ(FUITestHelpers::GetWidgetAt(Inside), Card->WidgetTree->RootWidget);
		EXPECT_NE(FUITestHelpers::GetWidgetAt(Beyond), Card->WidgetTree->RootWidget);
		// The same card is clicked in every case and its count keeps growing, so only the
		// difference is checked: one click lands and one misses.
		const int32 ClicksBefore = Card->Clicks;
		FUITestHelpers::ClickAt(Inside);
		FUITestHelpers::ClickAt(Beyond);
		EXPECT_EQ(Card->Clicks, ClicksBefore + 1);

		FSlateFrameBuffer Frame;
		ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
		EXPECT_TRUE(IsBoxColor(Frame.GetPixel((int32)Inside.X, (int32)Inside.Y)));
		// Together with the pixel 2 outside the corner, this pins the upper left edge as well, so
		// a box of the right size drawn at a shifted place fails.
		EXPECT_TRUE(IsBoxColor(Frame.GetPixel((int32)Corner.X + 1, (int32)Corner.Y + 1)));
		EXPECT_FALSE(IsBoxColor(Frame.GetPixel((int32)Beyond.X, (int32)Beyond.Y)));
		EXPECT_FALSE(IsBoxColor(Frame.GetPixel((int32)Corner.X - 2, (int32)Corner.Y - 2)));
	}
}

namespace
{
	// Two local players share the viewport, one above the other, as the expected positions below
	// show.
	class FViewportScaleSplitTest : public FViewportScaleTest
	{
	protected:
		int32 GetNumPlayers() const override { return 2; }
	};
}

// A player's area is its share of the pixels whatever the scale.
TEST_F(FViewportScaleSplitTest, EachPlayersAreaIsItsShareOfThePixels)
{
	FSlateApplication::Get().SetViewportSize(FVector2D(960.f, 540.f));
	// Player index 1 is the second player, whose area is the lower half: 960 x 270 pixels starting
	// at Y = 270.
	UUMGTestRecorder* Bottom = MakeBox(TEXT("Bottom"), FVector2D(10.f, 10.f), 1);
	Bottom->AddToPlayerScreen(0);
	TickFrames(1);
	const FGeometry& Geometry = Bottom->GetCachedGeometry();
	EXPECT_NEAR(Geometry.GetAbsolutePosition().X, 0.f, 0.05f);
	EXPECT_NEAR(Geometry.GetAbsolutePosition().Y, 270.f, 0.05f);
	EXPECT_NEAR(Geometry.GetAbsoluteSize().X, 960.f, 0.05f);
	EXPECT_NEAR(Geometry.GetAbsoluteSize().Y, 270.f, 0.05f);
	// The scale still comes from the whole viewport's short side of 540, not from the player's 270
	// pixels, which would give 0.444. The area is therefore about 540.5 units high.
	EXPECT_NEAR(Geometry.GetLocalSize().Y, 270.f / 0.4995f, 0.05f);
	// The border between the players is at Y = 270, so 272 belongs to the lower player and 268
	// does not.
	EXPECT_EQ(FUITestHelpers::GetWidgetAt(FVector2D(480.f, 272.f)), Bottom->WidgetTree->RootWidget);
	EXPECT_NE(FUITestHelpers::GetWidgetAt(FVector2D(480.f, 268.f)), Bottom->WidgetTree->RootWidget);
}

namespace
{
	// A project that scales by the viewport's height along its own curve, written the way the
	// editor writes it (with members this engine does not read).
	class FProjectViewportScaleTest : public FViewportScaleTest
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& Options) override
		{
			// The base adds the map that ConfigureGame opens; without this call the game would
			// have no such map to start on.
			FViewportScaleTest::ConfigureOptions(Options);
			// The keys are listed with the later time first, and only one of them names an
			// interpolation mode, so the import has to cope with both.
			Options.ProjectIni.Add(TEXT("Engine"),
								   TEXT("[/Script/Engine.UserInterfaceSettings]\n"
										"UIScaleRule=Vertical\n"
										"UIScaleCurve=(EditorCurveData=(PreInfinityExtrap=RCCE_Constant,Keys=((InterpMode=RCIM_Linear,Time=1000.000000,Value=2.000000),"
										"(Time=500.000000,Value=1.000000))),ExternalCurve=None)\n"
										"ApplicationScale=1.5\n"));
		}
	};
}

TEST_F(FProjectViewportScaleTest, TheProjectsRuleAndCurveComeFromTheEngineIni)
{
	const UUserInterfaceSettings* Settings = GetDefault<UUserInterfaceSettings>();
	EXPECT_EQ(Settings->UIScaleRule, EUIScalingRule::Vertical);
	// Stops the test here if the curve was not read, since the scales below rest on these two
	// keys.
	ASSERT_EQ(Settings->UIScaleCurve.GetRichCurveConst()->Keys.Num(), 2);
	FSlateApplication::Get().SetViewportSize(FVector2D(4000.f, 750.f));
	TickFrames(1);
	// The height of 750 lies halfway between the keys (500, 1) and (1000, 2), so the curve gives
	// 1.5, and the ini's application scale of 1.5 makes it 2.25. Reading the width of 4000 instead
	// would hold the last key's 2 and give 3.
	EXPECT_NEAR(FUITestHelpers::GetViewportScale(), 1.5f * 1.5f, 1e-4f);
	UUMGTestRecorder* Box = MakeBox(TEXT("Box"), FVector2D(10.f, 10.f));
	Box->AddToViewport(0);
	TickFrames(1);
	EXPECT_NEAR(Box->GetCachedGeometry().GetLocalSize().Y, 750.f / 2.25f, 0.05f);
}

// The safe zone is given in pixels: a scale box that shrinks by it takes the same share of the
// viewport whatever the interface scale.
TEST_F(FViewportScaleTest, AScaleBoxShrinksByTheSafeZonesShareOfThePixels)
{
	struct FCase
	{
		FVector2D Viewport;
		// The interface scale expected for this viewport, before the scale box applies its own.
		float Layer;
	};
	const FCase Cases[] = {{FVector2D(1920.f, 1080.f), 1.f}, {FVector2D(960.f, 540.f), 0.4995f}};
	// The margin holds fractions of the viewport: 10% on the left and right, 5% at the top and
	// bottom.
	FSlateApplication::Get().SetSafeZoneRatio(FMargin(0.1f, 0.05f, 0.1f, 0.05f));
	UUMGTestRecorder* Widget = CreateWidget<UUMGTestRecorder>(GetPlayerController(), UUMGTestRecorder::StaticClass(), FName(TEXT("Zone")));
	UScaleBox* Scale = Widget->WidgetTree->ConstructWidget<UScaleBox>(UScaleBox::StaticClass(), FName(TEXT("Scale")));
	Scale->Stretch = EStretch::ScaleBySafeZone;
	UUMGTestColorBox* Box = Widget->WidgetTree->ConstructWidget<UUMGTestColorBox>(UUMGTestColorBox::StaticClass(), FName(TEXT("Box")));
	Box->Size = FVector2D(100.f, 100.f);
	Scale->SetContent(Box);
	Widget->WidgetTree->RootWidget = Scale;
	Widget->AddToViewport(0);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Viewport.X << "x" << Case.Viewport.Y);
		FSlateApplication::Get().SetViewportSize(Case.Viewport);
		TickFrames(1);
		// The larger share of one axis: 20% of the width.
		EXPECT_NEAR(Box->GetCachedGeometry().Scale, Case.Layer * 0.8f, 1e-4f);
		// At 960 x 540 the 100 unit box is 100 * 0.4995 * 0.8 = 39.96 pixels wide.
		EXPECT_NEAR(Box->GetCachedGeometry().GetAbsoluteSize().X, 100.f * Case.Layer * 0.8f, 0.05f);
	}
	// The ratio is held by the application, not by the widget, so it is put back to zero for
	// whatever runs next.
	FSlateApplication::Get().SetSafeZoneRatio(FMargin(0.f));
}

// A safe zone keeps its content off the same pixels at every interface scale.
TEST_F(FViewportScaleTest, ASafeZoneKeepsItsContentOffTheSamePixels)
{
	FSlateApplication::Get().SetSafeZoneRatio(FMargin(0.1f, 0.05f, 0.1f, 0.05f));
	UUMGTestRecorder* Widget = CreateWidget<UUMGTestRecorder>(GetPlayerController(), UUMGTestRecorder::StaticClass(), FName(TEXT("Safe")));
	UUMGTestSafeBox* Safe = Widget->WidgetTree->ConstructWidget<UUMGTestSafeBox>(UUMGTestSafeBox::StaticClass(), FName(TEXT("SafeBox")));
	Widget->WidgetTree->RootWidget = Safe;
	Widget->AddToViewport(0);
	for (const FVector2D Viewport : {FVector2D(1920.f, 1080.f), FVector2D(960.f, 540.f), FVector2D(3840.f, 2160.f)})
	{
		SCOPED_TRACE(testing::Message() << Viewport.X << "x" << Viewport.Y);
		FSlateApplication::Get().SetViewportSize(Viewport);
		TickFrames(2);
		// ToSharedRef below needs a valid pointer, so the test ends here if the inner widget was
		// not built.
		ASSERT_TRUE(Safe->Inner.IsValid());
		FWidgetPath Path;
		// Inner is a Slate widget, so its geometry is taken from the arranged path leading to it.
		ASSERT_TRUE(FSlateApplication::Get().FindPathToWidget(Safe->Inner.ToSharedRef(), Path));
		const FGeometry& Inside = Path.GetLastWidgetGeometry().Geometry;
		// The offsets follow the viewport's pixels alone. At 1920 x 1080 the content starts at
		// (192, 54) and is 1536 wide; at 960 x 540 it starts at (96, 27) and is 768 wide.
		EXPECT_NEAR(Inside.GetAbsolutePosition().X, Viewport.X * 0.1f, 0.05f);
		EXPECT_NEAR(Inside.GetAbsolutePosition().Y, Viewport.Y * 0.05f, 0.05f);
		EXPECT_NEAR(Inside.GetAbsoluteSize().X, Viewport.X * 0.8f, 0.1f);
	}
	FSlateApplication::Get().SetSafeZoneRatio(FMargin(0.f));
}
