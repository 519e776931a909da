#include "SlateTestWidgets.h"

#include "Input/HittestGrid.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SOverlay.h"

using FSlatePointerTest = FSlateTest;

TEST_F(FSlatePointerTest, HoverAndClicksFollowARotatedAndScaledWidget)
{
	// A 200 x 100 probe centred on the window, turned 90 degrees about its centre and doubled:
	// as drawn it covers 200 x 400 pixels standing upright around (960, 540).
	FEventLog Log;
	TSharedRef<SProbe> Target = Probe("target", &Log, FVector2D(200.f, 100.f));
	Target->SetRenderTransform(FSlateRenderTransform::MakeRotation(90.f).Concatenate(FSlateRenderTransform(2.f)));
	Target->SetRenderTransformPivot(FVector2D(0.5f, 0.5f));
	SetContent(SNew(SBox).HAlign(HAlign_Center).VAlign(VAlign_Center)[Target]);
	Frame();

	struct FCase
	{
		FVector2D Point;
		bool bHit;
	};
	const FCase Cases[] = {
		{FVector2D(960.f, 540.f), true},
		{FVector2D(960.f, 360.f), true}, // inside the turned box, outside the upright one
		{FVector2D(1050.f, 540.f), true},
		{FVector2D(1120.f, 540.f), false}, // inside the upright layout box, outside the turned one
		{FVector2D(960.f, 745.f), false},
	};
	for (const FCase& Case : Cases)
	{
		const FWidgetPath Path = App().LocateWidgetAt(Case.Point);
		const bool bHit = Path.IsValid() && &Path.GetLastWidget().Get() == &Target.Get();
		EXPECT_EQ(bHit, Case.bHit) << Case.Point.X << "," << Case.Point.Y;
	}

	MoveMouse(FVector2D(1120.f, 540.f));
	EXPECT_FALSE(Target->IsHovered());
	Log.clear();
	MoveMouse(FVector2D(960.f, 360.f));
	EXPECT_TRUE(Target->IsHovered());
	EXPECT_TRUE(Target->IsDirectlyHovered());
	Click(FVector2D(960.f, 380.f));
	EXPECT_EQ(Log, (FEventLog{"target:enter", "target:down", "target:focus", "target:up"}));
	// The click arrives in the probe's own unturned space: 160 pixels above the centre is 80
	// units along its long axis, from its left end.
	EXPECT_NEAR(Target->LastLocalClick.X, 20.f, 0.1f);
	EXPECT_NEAR(Target->LastLocalClick.Y, 50.f, 0.1f);
	EXPECT_TRUE(Target->HasKeyboardFocus()) << "a click focuses what it hit";

	Log.clear();
	MoveMouse(FVector2D(1120.f, 540.f));
	EXPECT_EQ(Log, (FEventLog{"target:leave"}));
	EXPECT_FALSE(Target->IsHovered());
}

TEST_F(FSlatePointerTest, VisibilityKindsDecideWhatThePointerHits)
{
	FEventLog Log;
	TSharedRef<SProbe> Below = Probe("below", &Log, FVector2D(300.f, 300.f));
	TSharedRef<SProbe> Above = Probe("above", &Log, FVector2D(300.f, 300.f));
	TSharedRef<SBox> Holder = SNew(SBox)[Above];
	SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Below] +
			   SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Holder]);

	struct FCase
	{
		EVisibility Holder;
		EVisibility Above;
		const char* Expected;
	};
	const FCase Cases[] = {
		{EVisibility::Visible, EVisibility::Visible, "above"},
		{EVisibility::SelfHitTestInvisible, EVisibility::Visible, "above"},
		{EVisibility::HitTestInvisible, EVisibility::Visible, "below"},
		{EVisibility::Visible, EVisibility::Hidden, "holder"},
		{EVisibility::SelfHitTestInvisible, EVisibility::Hidden, "below"},
		{EVisibility::Visible, EVisibility::Collapsed, "below"},
	};
	for (const FCase& Case : Cases)
	{
		Holder->SetVisibility(Case.Holder);
		Above->SetVisibility(Case.Above);
		Frame();
		const FWidgetPath Path = App().LocateWidgetAt(FVector2D(150.f, 150.f));
		ASSERT_TRUE(Path.IsValid());
		const SWidget* Hit = &Path.GetLastWidget().Get();
		const char* Name = Hit == &Above.Get() ? "above" : Hit == &Below.Get() ? "below"
													   : Hit == &Holder.Get()  ? "holder"
																			   : "other";
		EXPECT_STREQ(Name, Case.Expected) << Case.Holder.ToString().ToUtf8() << " / " << Case.Above.ToString().ToUtf8();
	}
}

TEST_F(FSlatePointerTest, ACapturingWidgetGetsTheWholeDragEvenOutsideItself)
{
	FEventLog Log;
	TSharedRef<SProbe> Handle = Probe("handle", &Log, FVector2D(50.f, 50.f));
	TSharedRef<SProbe> Other = Probe("other", &Log, FVector2D(50.f, 50.f));
	Handle->bCaptureOnDown = true;
	SetContent(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[Handle] +
			   SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Bottom)[Other]);
	Frame();

	MoveMouse(FVector2D(25.f, 25.f));
	App().ProcessMouseButtonDownEvent(MouseEvent(FVector2D(25.f, 25.f)));
	ASSERT_TRUE(Handle->HasMouseCapture());
	Log.clear();
	const int32 MovesBefore = Handle->MoveCount;

	// Across the window and over the other widget: the handle sees every move, the other nothing.
	MoveMouse(FVector2D(900.f, 500.f));
	MoveMouse(FVector2D(1900.f, 1060.f));
	Frame();
	EXPECT_EQ(Handle->MoveCount - MovesBefore, 2);
	EXPECT_EQ(Other->MoveCount, 0);
	EXPECT_TRUE(Log.empty()) << "no hover changes while captured";

	App().ProcessMouseButtonUpEvent(MouseEvent(FVector2D(1900.f, 1060.f)));
	EXPECT_FALSE(Handle->HasMouseCapture());
	EXPECT_EQ(Log, (FEventLog{"handle:up", "handle:capturelost", "handle:leave", "other:enter"}));
	MoveMouse(FVector2D(1890.f, 1050.f));
	EXPECT_EQ(Other->MoveCount, 1);
}

TEST_F(FSlatePointerTest, HoverFollowsLayoutUnderAStillPointerAndCursorQueryAsksTheWidgets)
{
	FEventLog Log;
	TSharedRef<SProbe> Target = Probe("target", &Log, FVector2D(100.f, 100.f));
	Target->SetCursor(EMouseCursor::Hand);
	TSharedRef<SBox> Holder = SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[Target];
	SetContent(Holder);
	Frame();
	MoveMouse(FVector2D(300.f, 50.f));
	EXPECT_FALSE(Target->IsHovered());

	// The target slides under the pointer without the mouse moving.
	Holder->SetPadding(FMargin(250.f, 0.f, 0.f, 0.f));
	Frame(2);
	EXPECT_TRUE(Target->IsHovered());
	App().QueryCursor();
	EXPECT_EQ(App().GetPlatformCursor()->GetType(), EMouseCursor::Hand);

	SetContent(SNew(SBox));
	Frame(2);
	EXPECT_FALSE(Target->IsHovered());
	EXPECT_EQ(Log, (FEventLog{"target:enter", "target:leave"}));
	App().QueryCursor();
	EXPECT_EQ(App().GetPlatformCursor()->GetType(), EMouseCursor::Default);
}

TEST_F(FSlatePointerTest, AWidgetTakingAnotherOnesPlaceInThePaintIsTheOneHit)
{
	// The hit-test entries of one paint reuse the references of the paint before when the same
	// widget comes at the same place; another widget there must be the one the pointer finds.
	FEventLog Log;
	auto Hit = []() -> const SWidget*
	{
		const FWidgetPath Path = App().LocateWidgetAt(FVector2D(50.f, 20.f));
		return Path.IsValid() ? &Path.GetLastWidget().Get() : nullptr;
	};
	const TSharedRef<SBox> Holder = SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top);
	SetContent(Holder);
	const TSharedRef<SProbe> First = Probe("first", &Log);
	const TSharedRef<SProbe> Second = Probe("second", &Log);
	int32 Step = 0;
	for (const TSharedRef<SProbe>& Shown : {First, Second, First})
	{
		Holder->SetContent(Shown);
		Frame();
		EXPECT_EQ(Hit(), &Shown.Get()) << Step;
		MoveMouse(FVector2D(50.f, 20.f));
		EXPECT_TRUE(Shown->IsHovered()) << Step;
		++Step;
	}

	// A widget built where a freed one lay, at its place in the order: the weak reference kept
	// from the paint before refers to the freed one and must not be taken over.
	alignas(SProbe) unsigned char Storage[sizeof(SProbe)];
	auto MakeInStorage = [&Storage, &Log](const char* Name)
	{
		const TSharedRef<SProbe> Made(std::shared_ptr<SProbe>(new (Storage) SProbe(), [](SProbe* Widget)
															  { Widget->~SProbe(); }));
		Made->Construct(SProbe::FArguments().Name(Name).Log(&Log));
		return Made;
	};
	const FGeometry Geometry = FGeometry::MakeRoot(FVector2D(100.f, 40.f), FSlateLayoutTransform());
	const FSlateRect Culling(0.f, 0.f, 100.f, 40.f);
	const FVector2D Point(50.f, 20.f);
	FHittestGrid Grid;
	{
		const TSharedRef<SProbe> Freed = MakeInStorage("freed");
		Grid.Clear();
		Grid.AddWidget(&Freed.Get(), Geometry, Culling, true, true);
		EXPECT_EQ(Grid.FindWidgetAt(Point).Get(), &Freed.Get());
		Grid.Clear();
	}
	const TSharedRef<SProbe> Successor = MakeInStorage("successor");
	Grid.AddWidget(&Successor.Get(), Geometry, Culling, true, true);
	EXPECT_EQ(Grid.FindWidgetAt(Point).Get(), &Successor.Get());
}
