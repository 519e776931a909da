/*
 * Lays out panels in the fixture's window and compares the resulting geometry with values worked
 * out by hand. A test builds its widget tree, passes it to SetContent and runs Frame before
 * reading cached geometry or asking what lies at a point. Local sizes are in slate units and
 * absolute positions in window pixels, so the two differ once a scale applies.
 */
#include "SlateTestWidgets.h"

#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SConstraintCanvas.h"
#include "Widgets/Layout/SSafeZone.h"
#include "Widgets/Layout/SScaleBox.h"
#include "Widgets/Layout/SUniformGridPanel.h"
#include "Widgets/Layout/SWrapBox.h"

using FSlatePanelTest = FSlateTest;

TEST_F(FSlatePanelTest, CanvasSlotsFollowAnchorsAndAreHitInZOrder)
{
	FEventLog Log;
	TSharedRef<SProbe> Low = Probe("low", &Log);
	TSharedRef<SProbe> High = Probe("high", &Log);
	TSharedRef<SProbe> Centred = Probe("centred", &Log);
	TSharedRef<SConstraintCanvas> Canvas = SNew(SConstraintCanvas);
	// Added high first: z-order, not the order of adding, puts it on top.
	Canvas->AddSlot().Anchors(FAnchors(0.f, 0.f, 1.f, 1.f)).Offset(FMargin(0.f)).ZOrder(10.f)[High];
	Canvas->AddSlot().Anchors(FAnchors(0.f, 0.f, 1.f, 1.f)).Offset(FMargin(0.f)).ZOrder(1.f)[Low];
	Canvas->AddSlot().Anchors(FAnchors(0.5f)).Alignment(FVector2D(0.5f, 0.5f)).AutoSize(true).ZOrder(20.f)[Centred];
	Canvas->SortByZOrder();
	SetContent(Canvas);
	Frame();

	EXPECT_EQ(Low->GetCachedGeometry().GetLocalSize(), FVector2D(1920.f, 1080.f));
	// The auto-sized 100 x 40 probe is centred on (960, 540), so it starts at 960 - 50 and 540 -
	// 20.
	EXPECT_EQ(Centred->GetCachedGeometry().GetAbsolutePosition(), FVector2D(910.f, 520.f));
	EXPECT_EQ(&App().LocateWidgetAt(FVector2D(100.f, 100.f)).GetLastWidget().Get(), &High.Get());
	EXPECT_EQ(&App().LocateWidgetAt(FVector2D(960.f, 540.f)).GetLastWidget().Get(), &Centred.Get());

	// Sorting reorders the slots: index 0 is now Low, with the lowest z-order, though High was
	// added first.
	Canvas->GetSlot(0).ZOrder(100.f);
	Canvas->SortByZOrder();
	Frame();
	EXPECT_EQ(&App().LocateWidgetAt(FVector2D(100.f, 100.f)).GetLastWidget().Get(), &Low.Get());
}

TEST_F(FSlatePanelTest, GridsWrapBoxesScaleBoxesAndSafeZonesPlaceTheirChildren)
{
	// Uniform grid: cells as big as the biggest child, a collapsed child keeps no cell of its own.
	TSharedRef<SProbe> Big = Probe("big", nullptr, FVector2D(60.f, 30.f));
	TSharedRef<SProbe> Small = Probe("small", nullptr, FVector2D(10.f, 10.f));
	TSharedRef<SProbe> Gone = Probe("gone", nullptr, FVector2D(500.f, 500.f));
	Gone->SetVisibility(EVisibility::Collapsed);
	TSharedRef<SUniformGridPanel> Grid = SNew(SUniformGridPanel) + SUniformGridPanel::Slot(0, 0)[Big] +
										 SUniformGridPanel::Slot(1, 1).HAlign(HAlign_Right).VAlign(VAlign_Bottom)[Small] + SUniformGridPanel::Slot(2, 2)[Gone];

	// Wrap box: 100 wide lines of 40-wide items with 10 between: two per line.
	TSharedRef<SWrapBox> Wrap = SNew(SWrapBox).PreferredSize(100.f).InnerSlotPadding(FVector2D(10.f, 5.f));
	TArray<TSharedRef<SProbe>> Items;
	for (int32 Index = 0; Index < 5; ++Index)
	{
		Items.Add(Probe("item", nullptr, FVector2D(40.f, 20.f)));
		Wrap->AddSlot()[Items.Last()];
	}

	// Scale box: a 200 x 100 child fit into 100 x 100 is drawn at half size, centred.
	TSharedRef<SProbe> Scaled = Probe("scaled", nullptr, FVector2D(200.f, 100.f));
	TSharedRef<SScaleBox> Fit = SNew(SScaleBox).Stretch(EStretch::ScaleToFit)[Scaled];

	// With the default point anchors an offset holds left, top, width and height, not four
	// margins.
	SetContent(SNew(SConstraintCanvas) + SConstraintCanvas::Slot().AutoSize(true)[Grid] +
			   SConstraintCanvas::Slot().Offset(FMargin(500.f, 0.f, 100.f, 200.f))[Wrap] +
			   SConstraintCanvas::Slot().Offset(FMargin(800.f, 0.f, 100.f, 100.f))[Fit]);
	Frame(2);

	// Two columns of 60 by two rows of 30: the collapsed probe adds neither a third row and column
	// nor its 500 units to the cell size.
	EXPECT_EQ(Grid->GetDesiredSize(), FVector2D(120.f, 60.f));
	EXPECT_EQ(Small->GetCachedGeometry().GetAbsolutePosition(), FVector2D(110.f, 50.f));

	// Five items make three lines, 40 + 10 + 40 wide and 3 x 20 + 2 x 5 high.
	EXPECT_EQ(Wrap->GetDesiredSize(), FVector2D(90.f, 70.f));
	EXPECT_EQ(Items[1]->GetCachedGeometry().GetAbsolutePosition(), FVector2D(550.f, 0.f));
	EXPECT_EQ(Items[2]->GetCachedGeometry().GetAbsolutePosition(), FVector2D(500.f, 25.f));
	EXPECT_EQ(Items[4]->GetCachedGeometry().GetAbsolutePosition(), FVector2D(500.f, 50.f));

	EXPECT_FLOAT_EQ(Fit->GetLastScale(), 0.5f);
	// The fit changes the geometry's scale, not the local size: drawn 100 x 50, the child leaves
	// 25 pixels above it.
	EXPECT_EQ(Scaled->GetCachedGeometry().GetLocalSize(), FVector2D(200.f, 100.f));
	EXPECT_EQ(Scaled->GetCachedGeometry().GetAbsolutePosition(), FVector2D(800.f, 25.f));
	EXPECT_EQ(Scaled->GetCachedGeometry().Scale, 0.5f);

	// Safe zone: 5% of each side of the viewport, in slate units at application scale 2.
	TSharedRef<SProbe> Inside = Probe("inside", nullptr);
	SetContent(SNew(SSafeZone)[Inside]);
	App().SetSafeZoneRatio(FMargin(0.05f));
	App().SetApplicationScale(2.f);
	Frame();
	// The window is 960 x 540 units at this scale, so 5% is 48 x 27 units, or 96 x 54 pixels. In
	// the size below, 96 and 54 are units: the margins of both sides together.
	EXPECT_EQ(Inside->GetCachedGeometry().GetAbsolutePosition(), FVector2D(96.f, 54.f));
	EXPECT_EQ(Inside->GetCachedGeometry().GetLocalSize(), FVector2D(960.f - 96.f, 540.f - 54.f));
}
