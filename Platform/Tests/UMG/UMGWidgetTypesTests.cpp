/*
 * Checks UMG panels, leaf widgets and editable texts through a live Slate application. A case
 * builds a small widget tree, hands it to Show, which roots it, puts it in the game viewport and
 * ticks frames, and then compares cached geometry, desired sizes, captured pixels, hit-test
 * results or recorded events with numbers worked out by hand. Later changes need another tick
 * before they can be read back. Shown trees are listed in the fixture so that TearDown can take
 * them out of the viewport and unroot them. The editable text cases add two fields and a recorder
 * bound to the first one.
 */
#include "Components/BackgroundBlur.h"
#include "Components/Border.h"
#include "Components/BorderSlot.h"
#include "Components/EditableText.h"
#include "Components/GridPanel.h"
#include "Components/GridSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/ProgressBar.h"
#include "Components/ScaleBox.h"
#include "Components/ScaleBoxSlot.h"
#include "Components/ScrollBox.h"
#include "Components/ScrollBoxSlot.h"
#include "Components/SizeBox.h"
#include "Components/SizeBoxSlot.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Components/UniformGridSlot.h"
#include "Components/VerticalBox.h"
#include "Components/VerticalBoxSlot.h"
#include "CoreMinimal.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "GameTestEngine.h"
#include "HAL/PlatformApplicationMisc.h"
#include "InputCoreTypes.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Styling/CoreStyle.h"
#include "Templates/Casts.h"
#include "UITestHelpers.h"
#include "UMGWidgetTypesTestObjects.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

// Hooks this object to both text events of one field. The handlers are bound through reflection,
// so they must stay UFUNCTIONs whose parameters match the delegates.
void UEditableTextEventRecorder::Listen(UEditableText* InTarget)
{
	// Kept because HandleTextChanged writes the cut text back through it; while it is null the
	// length limit does nothing.
	Target = InTarget;
	InTarget->OnTextChanged.AddDynamic(this, &UEditableTextEventRecorder::HandleTextChanged);
	InTarget->OnTextCommitted.AddDynamic(this, &UEditableTextEventRecorder::HandleTextCommitted);
}

// Runs inside the field's change event. The text is recorded whole before any cut, so Changes
// shows what the player's edit produced and the field itself shows what was left of it.
void UEditableTextEventRecorder::HandleTextChanged(const FText& Text)
{
	Changes.Add(Text.ToString());
	// A text of exactly MaxLength characters is left alone. With MaxLength 5, a 12-letter paste is
	// recorded with all 12 letters and the field is set back to the first 5.
	if (MaxLength > 0 && Target && Text.ToString().Len() > MaxLength)
	{
		// This writes to the field while it is still reporting its change. Even if the write
		// raised the event again, the text would now be MaxLength long, fail the test above and
		// end the recursion.
		Target->SetText(FText::FromString(Text.ToString().Left(MaxLength)));
	}
}

// Adds to both arrays on every commit, so an index means the same commit in CommittedTexts and
// CommitKinds.
void UEditableTextEventRecorder::HandleTextCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	CommittedTexts.Add(Text.ToString());
	CommitKinds.Add(CommitMethod);
}

namespace
{
	// Widgets made on their own (no user widget) and shown straight in the game viewport, so each
	// case sees only the layout of the types under test.
	class FUMGWidgetTypesTest : public FTalmerUITestBase
	{
	protected:
		void SetUp() override
		{
			FTalmerUITestBase::SetUp();
			// A fatal assertion in the base SetUp only leaves that function, so the failure has to
			// be tested for here before going on.
			if (HasFatalFailure())
			{
				return;
			}
			// Show uses the viewport without a null check, so the case must stop here if there is
			// none.
			ASSERT_NE(FUITestHelpers::GetViewport(), nullptr);
			// Room for every layout below, at a scale of 1: the cases read pixels at unit positions.
			FSlateApplication::Get().SetViewportSize(FVector2D(1280.f, 720.f));
			FUITestHelpers::LayOutOneUnitPerPixel();
		}

		// Undoes Show for each tree, then lets the base class finish. gtest also runs it after a
		// SetUp that failed part way, so neither the viewport nor any shown widget is taken for
		// granted.
		void TearDown() override
		{
			for (UWidget* Each : Shown)
			{
				if (UGameViewportClient* Viewport = FUITestHelpers::GetViewport())
				{
					// GetCachedWidget returns the Slate widget only if one exists, whereas
					// TakeWidget would build a new one just to remove it.
					if (TSharedPtr<SWidget> Slate = Each->GetCachedWidget())
					{
						Viewport->RemoveViewportWidgetContent(Slate.ToSharedRef());
					}
				}
				// Balances the AddToRoot done when the tree was shown; without it the tree would
				// outlive the case and survive every collection.
				Each->RemoveFromRoot();
			}
			Shown.Reset();
			// The base goes last because the loop above still needs the viewport.
			FTalmerUITestBase::TearDown();
		}

		// Creates a widget in the transient package, with an engine-chosen name when none is
		// given. The result is not rooted: it survives a garbage collection only once it hangs in
		// a tree whose root has been rooted.
		template <typename WidgetType>
		WidgetType* Make(const TCHAR* Name = nullptr)
		{
			return NewObject<WidgetType>(GetTransientPackage(), WidgetType::StaticClass(), Name ? FName(Name) : NAME_None);
		}

		// Puts the widget on the viewport, filling it, and lays out and paints a frame.
		void Show(UWidget* Root)
		{
			// Rooting the top widget is enough for the whole tree, since panels refer to their
			// slots and slots to their content.
			Root->AddToRoot();
			Shown.Add(Root);
			// TakeWidget builds the Slate widgets for the whole tree, so properties set before
			// this point are part of the first layout.
			FUITestHelpers::GetViewport()->AddViewportWidgetContent(Root->TakeWidget(), 10);
			// Cached geometry means nothing until a frame has been laid out and painted, so
			// positions and sizes can be read only after this.
			TickFrames(2);
		}

		// Six white rows of 100 in a 200 x 300 window without a scroll bar, shown under OutRoot.
		UScrollBox* ShowWhiteRowList(UOverlay*& OutRoot)
		{
			// The overlay takes the whole viewport, while its slot, left at the default top-left
			// alignment, lets the window keep its own 200 x 300 at the origin.
			OutRoot = Make<UOverlay>();
			USizeBox* Window = Make<USizeBox>();
			Window->SetWidthOverride(200.f);
			Window->SetHeightOverride(300.f);
			OutRoot->AddChild(Window);
			UScrollBox* Scroll = Make<UScrollBox>();
			// A visible bar could take width from the rows or paint over the pixels that the
			// callers sample.
			Scroll->SetScrollBarVisibility(ESlateVisibility::Collapsed);
			Window->AddChild(Scroll);
			// 6 x 100 = 600 of content in a 300-high view leaves 300 to scroll.
			for (int32 Index = 0; Index < 6; ++Index)
			{
				UImage* Row = Make<UImage>();
				Row->SetBrush(SolidBrush(FLinearColor::White, FVector2D(200.f, 100.f)));
				Scroll->AddChild(Row);
			}
			Show(OutRoot);
			return Scroll;
		}

		// Position of a widget's top-left corner inside the shown root, in layout units.
		static FVector2D PositionIn(const UWidget* Root, const UWidget* Widget)
		{
			// Goes through absolute coordinates, which removes the viewport's offset and scale
			// from the result. Both widgets must have been laid out in a frame first.
			return Root->GetCachedGeometry().AbsoluteToLocal(Widget->GetCachedGeometry().GetAbsolutePosition());
		}
		// Local size leaves out any scale applied from above, so a scaled widget still reports its
		// unscaled size here.
		static FVector2D SizeOf(const UWidget* Widget) { return Widget->GetCachedGeometry().GetLocalSize(); }

		// Captures a new frame on each call and reads one pixel at an absolute position, with
		// fractions cut off. If the capture fails it returns a colour that equals none of the
		// exact colours expected in these cases.
		static FColor PixelAt(const FVector2D& Position)
		{
			FSlateFrameBuffer Frame;
			return FUITestHelpers::CaptureFrame(Frame) ? Frame.GetPixel((int32)Position.X, (int32)Position.Y) : FColor(1, 2, 3, 4);
		}

		// A brush without a texture draws a plain white box, so the tint alone decides the colour.
		// The size becomes the desired size of an image that uses the brush.
		static FSlateBrush SolidBrush(const FLinearColor& Color, const FVector2D& Size)
		{
			FSlateBrush Brush;
			Brush.TintColor = FSlateColor(Color);
			Brush.ImageSize = Size;
			return Brush;
		}

		// Plain pointers that the garbage collector does not see. They stay valid because each
		// widget is rooted before it is added, an order to keep wherever something is appended.
		TArray<UWidget*> Shown;
	};

	// Compares each axis by itself with a small tolerance for float rounding, so one run reports
	// both axes when both are wrong.
	void ExpectVectorNear(const FVector2D& Actual, const FVector2D& Expected, const char* What)
	{
		EXPECT_NEAR(Actual.X, Expected.X, 0.01f) << What;
		EXPECT_NEAR(Actual.Y, Expected.Y, 0.01f) << What;
	}
} // namespace

// A 600 x 300 area: an automatic child keeps what it wants, fill children share the rest by weight,
// padding comes off the child's box and cross-axis alignment places it.
TEST_F(FUMGWidgetTypesTest, HorizontalBoxSharesWidthByRuleAndWeight)
{
	// The size box fixes the area: the row inside it gets exactly 600 x 300 whatever its children
	// want.
	USizeBox* Frame = Make<USizeBox>();
	Frame->SetWidthOverride(600.f);
	Frame->SetHeightOverride(300.f);
	UOverlay* Root = Make<UOverlay>();
	UOverlaySlot* FrameSlot = Cast<UOverlaySlot>(Root->AddChild(Frame));
	ASSERT_NE(FrameSlot, nullptr);

	UHorizontalBox* Row = Make<UHorizontalBox>();
	Frame->AddChild(Row);
	USpacer* Auto = Make<USpacer>();
	Auto->SetSize(FVector2D(100.f, 40.f));
	USpacer* FillOne = Make<USpacer>();
	USpacer* FillTwo = Make<USpacer>();
	FillTwo->SetSize(FVector2D(10.f, 50.f));

	UHorizontalBoxSlot* AutoSlot = Cast<UHorizontalBoxSlot>(Row->AddChild(Auto));
	UHorizontalBoxSlot* OneSlot = Cast<UHorizontalBoxSlot>(Row->AddChild(FillOne));
	UHorizontalBoxSlot* TwoSlot = Cast<UHorizontalBoxSlot>(Row->AddChild(FillTwo));
	ASSERT_TRUE(AutoSlot && OneSlot && TwoSlot);
	// A new slot is automatic without being told, which the first child relies on, as only its
	// alignment is set below.
	EXPECT_EQ(AutoSlot->GetSize().SizeRule, ESlateSizeRule::Automatic);
	AutoSlot->SetVerticalAlignment(VAlign_Bottom);
	// A fill size made from the rule alone has weight 1; the second one below raises its weight to
	// 2.
	FSlateChildSize One(ESlateSizeRule::Fill);
	OneSlot->SetSize(One);
	// Margins are given as left, top, right, bottom: 20 come off the width and 20 off the top
	// only.
	OneSlot->SetPadding(FMargin(10.f, 20.f, 10.f, 0.f));
	FSlateChildSize Two(ESlateSizeRule::Fill);
	Two.Value = 2.f;
	TwoSlot->SetSize(Two);
	// Centring a 50-high child in 300 puts its top at (300 - 50) / 2 = 125.
	TwoSlot->SetVerticalAlignment(VAlign_Center);

	Show(Root);

	// 600 - 100 (auto) - 20 (padding of the first fill) = 480 shared 1 : 2.
	ExpectVectorNear(PositionIn(Root, Auto), FVector2D(0.f, 260.f), "auto child, bottom-aligned");
	// The child wants 40 of the 300 and sits at the bottom, hence the y of 260 expected for its
	// position.
	ExpectVectorNear(SizeOf(Auto), FVector2D(100.f, 40.f), "auto child keeps its size");
	// x is the automatic child's 100 plus the left padding of 10.
	ExpectVectorNear(PositionIn(Root, FillOne), FVector2D(110.f, 20.f), "first fill child inside its padding");
	// 480 x 1/3 = 160 wide and 300 - 20 = 280 high; the padding is taken from the slot and not
	// from the child's share.
	ExpectVectorNear(SizeOf(FillOne), FVector2D(160.f, 280.f), "weight 1 of 480, full height less padding");
	// x adds up as 100 + 10 + 160 + 10 = 280, which includes the first fill child's right padding.
	ExpectVectorNear(PositionIn(Root, FillTwo), FVector2D(280.f, 125.f), "second fill child, centred");
	ExpectVectorNear(SizeOf(FillTwo), FVector2D(320.f, 50.f), "weight 2 of 480");

	// Changing a slot after the widgets exist reaches the layout on the next frame.
	TwoSlot->SetSize(FSlateChildSize(ESlateSizeRule::Automatic));
	TickFrames(1);
	ExpectVectorNear(SizeOf(FillTwo), FVector2D(10.f, 50.f), "automatic again");
	// 600 - 100 - 10 - 20 = 470: the weight no longer matters when a single child fills.
	ExpectVectorNear(SizeOf(FillOne), FVector2D(470.f, 280.f), "the only fill child takes the rest");
}

// Splits a height of 500 among a padded header, a filling body and a footer, then adds and removes
// a fourth child while the column is on screen.
TEST_F(FUMGWidgetTypesTest, VerticalBoxStacksAutoAndFillChildren)
{
	USizeBox* Frame = Make<USizeBox>();
	Frame->SetWidthOverride(200.f);
	Frame->SetHeightOverride(500.f);
	UOverlay* Root = Make<UOverlay>();
	Root->AddChild(Frame);
	UVerticalBox* Column = Make<UVerticalBox>();
	Frame->AddChild(Column);

	USpacer* Header = Make<USpacer>();
	Header->SetSize(FVector2D(50.f, 60.f));
	USpacer* Body = Make<USpacer>();
	USpacer* Footer = Make<USpacer>();
	Footer->SetSize(FVector2D(40.f, 30.f));
	UVerticalBoxSlot* HeaderSlot = Cast<UVerticalBoxSlot>(Column->AddChild(Header));
	UVerticalBoxSlot* BodySlot = Cast<UVerticalBoxSlot>(Column->AddChild(Body));
	UVerticalBoxSlot* FooterSlot = Cast<UVerticalBoxSlot>(Column->AddChild(Footer));
	ASSERT_TRUE(HeaderSlot && BodySlot && FooterSlot);
	HeaderSlot->SetHorizontalAlignment(HAlign_Right);
	// The header takes 10 + 60 + 10 = 80 of the height. The right padding of 5 also moves the
	// right-aligned header in from the edge, to x = 200 - 5 - 50 = 145.
	HeaderSlot->SetPadding(FMargin(0.f, 10.f, 5.f, 10.f));
	BodySlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
	FooterSlot->SetHorizontalAlignment(HAlign_Center);

	Show(Root);

	ExpectVectorNear(PositionIn(Root, Header), FVector2D(145.f, 10.f), "header right-aligned inside its padding");
	ExpectVectorNear(PositionIn(Root, Body), FVector2D(0.f, 80.f), "body below the padded header");
	// 500 - 80 for the padded header - 30 for the footer = 390.
	ExpectVectorNear(SizeOf(Body), FVector2D(200.f, 390.f), "body fills what the others leave");
	// x is (200 - 40) / 2 = 80 and y is 500 - 30 = 470.
	ExpectVectorNear(PositionIn(Root, Footer), FVector2D(80.f, 470.f), "footer centred at the bottom");

	// A child inserted in front goes first in the Slate box as well.
	USpacer* Banner = Make<USpacer>();
	Banner->SetSize(FVector2D(10.f, 25.f));
	// The live column must put the new child at the same index as the UMG list; adding it at the
	// end instead would leave the header where it was.
	Column->InsertChildAt(0, Banner);
	TickFrames(1);
	ExpectVectorNear(PositionIn(Root, Banner), FVector2D(0.f, 0.f), "inserted child on top");
	ExpectVectorNear(PositionIn(Root, Header), FVector2D(145.f, 35.f), "header moved down");
	// The banner's 25 comes out of the only filling child: 390 - 25 = 365.
	ExpectVectorNear(SizeOf(Body), FVector2D(200.f, 365.f), "body shrinks by the banner");

	// Removing gives the space back.
	Column->RemoveChild(Banner);
	TickFrames(1);
	ExpectVectorNear(SizeOf(Body), FVector2D(200.f, 390.f), "banner removed");
}

// Runs a table of settings on identical content, one size box per row of the table, and reads all
// the sizes after a single layout.
TEST_F(FUMGWidgetTypesTest, SizeBoxOverridesAndBoundsDesiredSize)
{
	struct FCase
	{
		const char* Name;
		// Applied before the Slate widget is built, so these rows test that the settings are
		// carried over when it is created. The late override at the end covers the other path.
		TFunction<void(USizeBox*)> Apply;
		FVector2D Expected;
	};
	// The content wants 120 x 40.
	const FCase Cases[] = {
		{"no override", [](USizeBox*) {}, FVector2D(120.f, 40.f)},
		{"width override", [](USizeBox* Box)
		 { Box->SetWidthOverride(300.f); },
		 FVector2D(300.f, 40.f)},
		{"height override", [](USizeBox* Box)
		 { Box->SetHeightOverride(90.f); },
		 FVector2D(120.f, 90.f)},
		{"minimum above content", [](USizeBox* Box)
		 { Box->SetMinDesiredWidth(200.f); },
		 FVector2D(200.f, 40.f)},
		{"minimum below content", [](USizeBox* Box)
		 { Box->SetMinDesiredWidth(50.f); },
		 FVector2D(120.f, 40.f)},
		{"maximum below content", [](USizeBox* Box)
		 { Box->SetMaxDesiredHeight(25.f); },
		 FVector2D(120.f, 25.f)},
		{"override cleared", [](USizeBox* Box)
		 {
			 Box->SetWidthOverride(300.f);
			 // Clearing must bring the content's 120 back; a box that merely stopped taking new
			 // widths would still be 300.
			 Box->ClearWidthOverride();
		 },
		 FVector2D(120.f, 40.f)},
	};

	UVerticalBox* Root = Make<UVerticalBox>();
	TArray<USizeBox*> Boxes;
	for (const FCase& Case : Cases)
	{
		USizeBox* Box = Make<USizeBox>();
		USpacer* Content = Make<USpacer>();
		Content->SetSize(FVector2D(120.f, 40.f));
		Box->AddChild(Content);
		Case.Apply(Box);
		UVerticalBoxSlot* BoxSlot = Cast<UVerticalBoxSlot>(Root->AddChild(Box));
		// A filling slot would stretch every box to the width of the column. Left alignment leaves
		// each at its desired width, which is what the table lists.
		BoxSlot->SetHorizontalAlignment(HAlign_Left);
		Boxes.Add(Box);
	}
	Show(Root);

	// Boxes were added in table order, so one index serves both arrays.
	for (int32 Index = 0; Index < Boxes.Num(); ++Index)
	{
		ExpectVectorNear(SizeOf(Boxes[Index]), Cases[Index].Expected, Cases[Index].Name);
	}

	// Overrides set after the Slate widget exists apply on the next frame.
	Boxes[0]->SetHeightOverride(70.f);
	TickFrames(1);
	// Only the height was overridden, so the width must still follow the content.
	ExpectVectorNear(SizeOf(Boxes[0]), FVector2D(120.f, 70.f), "late override");
}

// Nests a border in a size box, each with its own slot padding, and checks that the two paddings
// add up and that the border's padding can be set from either side.
TEST_F(FUMGWidgetTypesTest, SizeBoxAndBorderSlotsPadAndAlignContent)
{
	UOverlay* Root = Make<UOverlay>();
	USizeBox* Box = Make<USizeBox>();
	Box->SetWidthOverride(300.f);
	Box->SetHeightOverride(200.f);
	Root->AddChild(Box);
	UBorder* Border = Make<UBorder>();
	Box->AddChild(Border);
	USpacer* Content = Make<USpacer>();
	Content->SetSize(FVector2D(50.f, 20.f));
	Border->AddChild(Content);

	// AddChild created this slot; its class depends on the parent, so a border inside a size box
	// has a size box slot.
	USizeBoxSlot* BoxSlot = Cast<USizeBoxSlot>(Border->Slot);
	ASSERT_NE(BoxSlot, nullptr);
	BoxSlot->SetPadding(FMargin(10.f));
	UBorderSlot* BorderSlot = Cast<UBorderSlot>(Content->Slot);
	ASSERT_NE(BorderSlot, nullptr);
	BorderSlot->SetHorizontalAlignment(HAlign_Right);
	BorderSlot->SetVerticalAlignment(VAlign_Bottom);
	// With the content at the bottom right, just the right 8 and the bottom 12 affect its
	// position; the left 4 and top 6 only narrow the room.
	BorderSlot->SetPadding(FMargin(4.f, 6.f, 8.f, 12.f));

	Show(Root);

	ExpectVectorNear(SizeOf(Border), FVector2D(280.f, 180.f), "border fills the box less the box padding");
	// Works out to (232, 148): the box padding of 10, then the border's size less its own padding
	// and the content's 50 x 20.
	ExpectVectorNear(PositionIn(Root, Content), FVector2D(10.f + 280.f - 8.f - 50.f, 10.f + 180.f - 12.f - 20.f), "content bottom-right in the border");
	// The border slot and the border share one padding.
	EXPECT_EQ(Border->GetPadding(), FMargin(4.f, 6.f, 8.f, 12.f));
	// Set on the border and read back through the slot: the other direction from the check above,
	// where the slot was set and the border read.
	Border->SetPadding(FMargin(0.f));
	EXPECT_EQ(BorderSlot->GetPadding(), FMargin(0.f));
	TickFrames(1);
	// The position becomes (240, 170). The size box padding of 10 belongs to another slot and
	// stays.
	ExpectVectorNear(PositionIn(Root, Content), FVector2D(10.f + 280.f - 50.f, 10.f + 180.f - 20.f), "padding removed through the border");
}

// The text measures with the real font: its desired size is what the font measure says, and an
// auto-wrapped text in a narrow column grows by whole lines.
TEST_F(FUMGWidgetTypesTest, TextBlockMeasuresWithTheRealFontAndWraps)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 18.f);
	const FString Sentence = TEXT("The quick brown fox jumps over the lazy dog again and again");

	UVerticalBox* Root = Make<UVerticalBox>();
	UTextBlock* Single = Make<UTextBlock>();
	Single->SetFont(Font);
	Single->SetText(FText::FromString(TEXT("Hello")));
	// Keeps the text at its own width, so the column does not stretch it.
	Cast<UVerticalBoxSlot>(Root->AddChild(Single))->SetHorizontalAlignment(HAlign_Left);

	USizeBox* Column = Make<USizeBox>();
	Column->SetWidthOverride(200.f);
	Cast<UVerticalBoxSlot>(Root->AddChild(Column))->SetHorizontalAlignment(HAlign_Left);
	UTextBlock* Wrapped = Make<UTextBlock>();
	Wrapped->SetFont(Font);
	Wrapped->SetText(FText::FromString(Sentence));
	// The wrap width comes from the room the text is given and not from a number set on it, so the
	// wrapped height can be read only after the 200-wide column has been laid out.
	Wrapped->SetAutoWrapText(true);
	Column->AddChild(Wrapped);

	Show(Root);

	// Measures through the renderer's own service, so the expected numbers follow the font in use
	// and are not fixed in the test.
	const TSharedRef<FSlateFontMeasure> Measure = FSlateApplication::Get().GetRenderer()->GetFontMeasureService();
	const FVector2D Hello = Measure->Measure(TEXT("Hello"), Font);
	// Guards the comparisons below: a font that failed to load could measure as nothing, and two
	// zero sizes would agree.
	ASSERT_GT(Hello.X, 10.f);
	ExpectVectorNear(Single->GetDesiredSize(), Hello, "desired size is the measured size");
	// An 18 point font at 96 DPI has a 24 pixel em: the line is at least that high.
	EXPECT_GE(Hello.Y, 24.f);
	// Leaves room for ascent, descent and line gap while still ruling out a height of two lines.
	EXPECT_LT(Hello.Y, 40.f);

	const float LineHeight = Hello.Y;
	const FVector2D Unwrapped = Measure->Measure(Sentence, Font);
	// Two lines of 200 hold at most 400, so a longer sentence needs a third.
	ASSERT_GT(Unwrapped.X, 400.f) << "the sentence must need at least three lines at 200";
	const FVector2D WrappedSize = Wrapped->GetDesiredSize();
	EXPECT_LE(WrappedSize.X, 200.f);
	const float Lines = WrappedSize.Y / LineHeight;
	// Dividing by the height of one line must give a whole number; 3.5, for example, would mean
	// that a line was cut or extra space was added.
	EXPECT_NEAR(Lines, FMath::RoundToFloat(Lines), 0.01f) << "whole lines";
	EXPECT_GE(Lines, 3.f);
	// The upper bound allows for width lost where a word does not fit and moves to the next line.
	EXPECT_LE(Lines, 5.f);
	// No height was set on the column, so it has to pass on what its wrapped content wants.
	ExpectVectorNear(SizeOf(Column), FVector2D(200.f, WrappedSize.Y), "the column takes the wrapped height");

	// Without auto-wrap the same text stays on one line.
	Wrapped->SetAutoWrapText(false);
	TickFrames(1);
	EXPECT_NEAR(Wrapped->GetDesiredSize().Y, LineHeight, 0.01f);
}

// The transform belongs to display and measuring: the Slate text shows capitals while the widget
// still returns the string it was given.
TEST_F(FUMGWidgetTypesTest, TextBlockUpperCaseTransformChangesOnlyTheDisplay)
{
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Bold")), 24.f);
	UVerticalBox* Root = Make<UVerticalBox>();
	UTextBlock* Text = Make<UTextBlock>();
	Text->SetFont(Font);
	Text->SetText(FText::FromString(TEXT("Options")));
	Text->SetTextTransformPolicy(ETextTransformPolicy::ToUpper);
	Cast<UVerticalBoxSlot>(Root->AddChild(Text))->SetHorizontalAlignment(HAlign_Left);
	Show(Root);

	// An unchecked cast: it relies on the text block's cached widget being the STextBlock itself
	// and not something wrapped around it.
	TSharedPtr<STextBlock> Slate = StaticCastSharedPtr<STextBlock>(Text->GetCachedWidget());
	ASSERT_TRUE(Slate.IsValid());
	// The comparison is made case-sensitive on purpose, because FString's equality operator
	// ignores case and would accept either spelling.
	EXPECT_EQ(Slate->GetDisplayString().Compare(TEXT("OPTIONS"), ESearchCase::CaseSensitive), 0);
	EXPECT_EQ(Text->GetText().ToString().Compare(TEXT("Options"), ESearchCase::CaseSensitive), 0);
	const TSharedRef<FSlateFontMeasure> Measure = FSlateApplication::Get().GetRenderer()->GetFontMeasureService();
	EXPECT_NEAR(Text->GetDesiredSize().X, Measure->Measure(TEXT("OPTIONS"), Font).X, 0.01f);
	// Shows that the two spellings differ in width; otherwise the check above would pass even if
	// the untransformed text had been measured.
	EXPECT_GT(Measure->Measure(TEXT("OPTIONS"), Font).X, Measure->Measure(TEXT("Options"), Font).X);

	Text->SetTextTransformPolicy(ETextTransformPolicy::None);
	TickFrames(1);
	EXPECT_NEAR(Text->GetDesiredSize().X, Measure->Measure(TEXT("Options"), Font).X, 0.01f);
}

// The drawn colour is the brush tint times the image's colour and opacity.
TEST_F(FUMGWidgetTypesTest, ImageTintMultipliesBrushAndColour)
{
	UVerticalBox* Root = Make<UVerticalBox>();
	UImage* Image = Make<UImage>();
	// Channels are multiplied one by one: (1, 1, 0) x (0, 1, 1) = (0, 1, 0). Using only 0 and 1
	// gives exact pixels, since colour space conversion leaves both ends where they are.
	Image->SetBrush(SolidBrush(FLinearColor(1.f, 1.f, 0.f, 1.f), FVector2D(40.f, 40.f)));
	Image->SetColorAndOpacity(FLinearColor(0.f, 1.f, 1.f, 1.f));
	Cast<UVerticalBoxSlot>(Root->AddChild(Image))->SetHorizontalAlignment(HAlign_Left);
	Show(Root);

	ExpectVectorNear(Image->GetDesiredSize(), FVector2D(40.f, 40.f), "the brush's image size");
	// The coordinates are fractions of the widget's size, and the result is absolute, which is
	// what PixelAt takes.
	const FVector2D Centre = Image->GetCachedGeometry().GetAbsolutePositionAtCoordinates(FVector2D(0.5f, 0.5f));
	auto PixelAtCentre = [&Centre]()
	{ return PixelAt(Centre); };
	EXPECT_EQ(PixelAtCentre(), FColor(0, 255, 0, 255)) << "yellow tint times cyan colour is green";

	Image->SetColorAndOpacity(FLinearColor(1.f, 0.f, 1.f, 1.f));
	TickFrames(1);
	EXPECT_EQ(PixelAtCentre(), FColor(255, 0, 0, 255)) << "yellow tint times magenta colour is red";

	// Replaces the brush's yellow and leaves the image's magenta in place: (0, 0, 1) x (1, 0, 1) =
	// (0, 0, 1).
	Image->SetBrushTintColor(FSlateColor(FLinearColor(0.f, 0.f, 1.f, 1.f)));
	TickFrames(1);
	EXPECT_EQ(PixelAtCentre(), FColor(0, 0, 255, 255)) << "blue tint times magenta colour is blue";
}

// A texture only the image refers to stays alive through a collection and is what gets drawn.
TEST_F(FUMGWidgetTypesTest, ImageKeepsItsTextureAliveAndDrawsIt)
{
	// Width and height differ, so swapped sides would show in the size check below.
	UTexture2D* Texture = UTexture2D::CreateTransient(16, 8);
	ASSERT_NE(Texture, nullptr);
	FTexture2DMipMap& Mip = Texture->GetPlatformData()->Mips[0];
	uint8* Pixels = static_cast<uint8*>(Mip.BulkData.Lock(LOCK_READ_WRITE));
	ASSERT_NE(Pixels, nullptr);
	for (int32 Index = 0; Index < 16 * 8; ++Index)
	{
		// Blue, green, red, alpha: opaque red.
		Pixels[Index * 4 + 0] = 0;
		Pixels[Index * 4 + 1] = 0;
		Pixels[Index * 4 + 2] = 255;
		Pixels[Index * 4 + 3] = 255;
	}
	// The pixels must be written and unlocked before UpdateResource, which builds the render
	// resource from this mip.
	Mip.BulkData.Unlock();
	Texture->UpdateResource();
	// Watches the texture without keeping it alive, so it turns invalid if the collection takes
	// the texture.
	const TWeakObjectPtr<UTexture2D> WeakTexture(Texture);

	UVerticalBox* Root = Make<UVerticalBox>();
	UImage* Image = Make<UImage>();
	// The second argument makes the brush take the texture's size, so the image wants 16 x 8.
	Image->SetBrushFromTexture(Texture, true);
	Cast<UVerticalBoxSlot>(Root->AddChild(Image))->SetHorizontalAlignment(HAlign_Left);
	Texture = nullptr;
	Show(Root);
	// By now the root is rooted, and the only path from it to the texture goes through the image's
	// brush. Collecting before Show could take the widgets as well.
	CollectGarbage();
	TickFrames(1);

	// Fatal, because drawing and sampling a collected texture would tell nothing more.
	ASSERT_TRUE(WeakTexture.IsValid());
	ExpectVectorNear(Image->GetDesiredSize(), FVector2D(16.f, 8.f), "matched to the texture's size");
	const FVector2D Centre = Image->GetCachedGeometry().GetAbsolutePositionAtCoordinates(FVector2D(0.5f, 0.5f));
	EXPECT_EQ(PixelAt(Centre), FColor(255, 0, 0, 255));

	// Without a texture the brush draws plain white, tinted.
	Image->SetBrushFromTexture(nullptr);
	Image->SetColorAndOpacity(FLinearColor(0.f, 0.f, 1.f, 1.f));
	TickFrames(1);
	// Samples the same point as before, so it relies on the image keeping its place and size when
	// the texture is taken away.
	EXPECT_EQ(PixelAt(Centre), FColor(0, 0, 255, 255));
}

namespace
{
	// Ten 100-high rows seen through a 200 x 300 window: 700 of content lies past the view.
	struct FScrollFixture
	{
		// Plain pointers, kept alive by the tree: once Root is shown and rooted, it holds the
		// scroll box and the rows.
		UOverlay* Root = nullptr;
		UScrollBox* Scroll = nullptr;
		TArray<USpacer*> Rows;
	};
} // namespace

// Covers the scroll range, clamping and the ways of bringing a row into view, all on one list
// whose offset carries over from step to step.
TEST_F(FUMGWidgetTypesTest, ScrollBoxOffsetEndAndScrollIntoView)
{
	FScrollFixture F;
	F.Root = Make<UOverlay>();
	USizeBox* Window = Make<USizeBox>();
	Window->SetWidthOverride(200.f);
	Window->SetHeightOverride(300.f);
	F.Root->AddChild(Window);
	F.Scroll = Make<UScrollBox>();
	Window->AddChild(F.Scroll);
	for (int32 Index = 0; Index < 10; ++Index)
	{
		USpacer* Row = Make<USpacer>();
		Row->SetSize(FVector2D(50.f, 100.f));
		UScrollBoxSlot* RowSlot = Cast<UScrollBoxSlot>(F.Scroll->AddChild(Row));
		ASSERT_NE(RowSlot, nullptr);
		F.Rows.Add(Row);
	}
	// The rows are 50 wide in a view of 200, so right alignment puts this one at x = 150.
	Cast<UScrollBoxSlot>(F.Rows[0]->Slot)->SetHorizontalAlignment(HAlign_Right);
	Show(F.Root);

	// 10 x 100 of content less the 300 of the view.
	EXPECT_NEAR(F.Scroll->GetScrollOffsetOfEnd(), 700.f, 0.01f);
	EXPECT_NEAR(F.Scroll->GetScrollOffset(), 0.f, 0.01f);
	ExpectVectorNear(PositionIn(F.Root, F.Rows[0]), FVector2D(150.f, 0.f), "slot alignment across the axis");

	F.Scroll->SetScrollOffset(250.f);
	TickFrames(1);
	// Row 3 starts at 300 in the content, and 300 - 250 = 50.
	ExpectVectorNear(PositionIn(F.Root, F.Rows[3]), FVector2D(0.f, 50.f), "row 3 moved up by the offset");

	F.Scroll->SetScrollOffset(5000.f);
	TickFrames(1);
	// The request for 5000 is cut to the largest offset, so it can be read back only after the
	// layout has run.
	EXPECT_NEAR(F.Scroll->GetScrollOffset(), 700.f, 0.01f) << "kept within the end";
	// 900 - 700 = 200, which leaves exactly the row's 100 below it in the view.
	ExpectVectorNear(PositionIn(F.Root, F.Rows[9]), FVector2D(0.f, 200.f), "last row at the bottom of the view");
	F.Scroll->ScrollToStart();
	TickFrames(1);
	EXPECT_NEAR(F.Scroll->GetScrollOffset(), 0.f, 0.01f);

	struct FCase
	{
		const char* Name;
		int32 Row;
		EDescendantScrollDestination Destination;
		float Padding;
		float ExpectedOffset;
	};
	// Row i spans i * 100 to i * 100 + 100 of the content; the view is 300 high.
	const FCase Cases[] = {
		{"into view from above: just enough", 8, EDescendantScrollDestination::IntoView, 0.f, 600.f},
		{"into view when already shown: no scroll", 7, EDescendantScrollDestination::IntoView, 0.f, 600.f},
		{"into view from below with padding", 1, EDescendantScrollDestination::IntoView, 10.f, 90.f},
		{"top with padding", 4, EDescendantScrollDestination::TopOrLeft, 20.f, 380.f},
		{"centre", 5, EDescendantScrollDestination::Center, 0.f, 400.f},
		{"bottom", 3, EDescendantScrollDestination::BottomOrRight, 0.f, 100.f},
		{"top beyond the end is clamped", 9, EDescendantScrollDestination::TopOrLeft, 0.f, 700.f},
	};
	// The order matters: each case starts at the offset the one before it left. Row 8 ends at 900
	// and needs 900 - 300 = 600; row 7 (700 to 800) then already lies within 600 to 900. Row 1 is
	// above that view, so the box scrolls up to 100 - 10 = 90.
	for (const FCase& Case : Cases)
	{
		// Animation is off, so the target is reached in the next frame. For the fixed
		// destinations: row 4 at the top gives 400 - 20 = 380, row 5 centred gives 550 - 150 =
		// 400, row 3 at the bottom gives 400 - 300 = 100, and row 9 would need 900 but stops at
		// 700.
		F.Scroll->ScrollWidgetIntoView(F.Rows[Case.Row], false, Case.Destination, Case.Padding);
		TickFrames(1);
		EXPECT_NEAR(F.Scroll->GetScrollOffset(), Case.ExpectedOffset, 0.01f) << Case.Name;
	}
}

// A scroll request made between building the widgets and their first layout must be remembered and
// carried out once the positions are known.
TEST_F(FUMGWidgetTypesTest, ScrollIntoViewAskedBeforeTheFirstLayoutHappensAfterIt)
{
	UOverlay* Root = Make<UOverlay>();
	USizeBox* Window = Make<USizeBox>();
	Window->SetHeightOverride(100.f);
	Root->AddChild(Window);
	UScrollBox* Scroll = Make<UScrollBox>();
	Window->AddChild(Scroll);
	TArray<USpacer*> Rows;
	for (int32 Index = 0; Index < 6; ++Index)
	{
		USpacer* Row = Make<USpacer>();
		Row->SetSize(FVector2D(10.f, 50.f));
		Scroll->AddChild(Row);
		Rows.Add(Row);
	}
	// The same steps as Show but without its ticks, since Show would lay the box out before the
	// request could be made.
	Root->AddToRoot();
	Shown.Add(Root);
	FUITestHelpers::GetViewport()->AddViewportWidgetContent(Root->TakeWidget(), 10);
	// Built but never laid out: the box cannot know where the row is yet.
	Scroll->ScrollWidgetIntoView(Rows[4], false, EDescendantScrollDestination::TopOrLeft);
	TickFrames(3);
	// Row 4 starts at 4 x 50 = 200. That is also the end of the range (300 of content less the
	// 100-high window), so clamping does not change the result.
	EXPECT_NEAR(Scroll->GetScrollOffset(), 200.f, 0.01f);
	EXPECT_NEAR(PositionIn(Root, Rows[4]).Y, 0.f, 0.01f);
}

// Shadows darken an edge only while there is more content beyond it; brushes that draw nothing
// remove them.
TEST_F(FUMGWidgetTypesTest, ScrollBoxShadowsFollowTheContentBeyondEachEdge)
{
	UOverlay* Root = nullptr;
	UScrollBox* Scroll = ShowWhiteRowList(Root);

	const FVector2D Origin = Root->GetCachedGeometry().GetAbsolutePosition();
	// Samples the red channel at mid-width, at a height measured from the top of the window. The
	// rows are white, so undarkened content reads 255.
	auto Red = [&Origin](float Y)
	{ return (int32)PixelAt(Origin + FVector2D(100.f, Y)).R; };
	// Sets the baseline: if plain rows did not read 255, the edge checks below would mean nothing.
	ASSERT_EQ(Red(150.f), 255) << "the middle shows the rows";
	EXPECT_EQ(Red(2.f), 255) << "nothing above the start";
	// Asks only for a visible darkening and no exact shade, which would depend on the default
	// shadow brush.
	EXPECT_LT(Red(297.f), 250) << "more content below";

	Scroll->ScrollToEnd();
	TickFrames(1);
	EXPECT_LT(Red(2.f), 250) << "more content above";
	EXPECT_EQ(Red(297.f), 255) << "nothing below the end";

	// Starts from the current style so that just the four shadow brushes change.
	FScrollBoxStyle NoShadows = Scroll->GetWidgetStyle();
	FSlateBrush NoDraw;
	NoDraw.DrawAs = ESlateBrushDrawType::NoDrawType;
	NoShadows.SetTopShadowBrush(NoDraw).SetBottomShadowBrush(NoDraw).SetLeftShadowBrush(NoDraw).SetRightShadowBrush(NoDraw);
	Scroll->SetWidgetStyle(NoShadows);
	// At 100 there is content beyond both edges (100 above and 200 below), so either shadow would
	// show here if its brush still drew.
	Scroll->SetScrollOffset(100.f);
	TickFrames(1);
	EXPECT_EQ(Red(2.f), 255);
	EXPECT_EQ(Red(297.f), 255);
}

// What lies past the view is not drawn: a scrolled list never paints over what follows it.
TEST_F(FUMGWidgetTypesTest, ScrollBoxClipsItsContentToItsWindow)
{
	UOverlay* Root = nullptr;
	UScrollBox* Scroll = ShowWhiteRowList(Root);

	const FVector2D Origin = Root->GetCachedGeometry().GetAbsolutePosition();
	ASSERT_EQ(PixelAt(Origin + FVector2D(100.f, 150.f)).R, 255) << "the view shows the rows";
	// The point lies 50 below the window, where the fourth row (300 to 400) would paint white if
	// nothing clipped it.
	EXPECT_LT(PixelAt(Origin + FVector2D(100.f, 350.f)).R, 250) << "the fourth row lies past the view";
	Scroll->SetScrollOffset(250.f);
	TickFrames(1);
	EXPECT_LT(PixelAt(Origin + FVector2D(100.f, 350.f)).R, 250) << "scrolled: still nothing below the view";
}

TEST_F(FUMGWidgetTypesTest, UniformGridPlacesChildrenInEqualCells)
{
	UOverlay* Root = Make<UOverlay>();
	UUniformGridPanel* Grid = Make<UUniformGridPanel>();
	Grid->SetSlotPadding(FMargin(5.f));
	Root->AddChild(Grid);
	// The largest child (60 x 30) sets every cell: 70 x 40 with the padding.
	const FVector2D Sizes[] = {FVector2D(20.f, 10.f), FVector2D(60.f, 20.f), FVector2D(40.f, 30.f), FVector2D(10.f, 10.f)};
	// Pairs of row and column. Row 0, column 1 stays empty, yet the third column is still placed
	// after it: the highest column used sets the count.
	const int32 Cells[][2] = {{0, 0}, {0, 2}, {1, 1}, {1, 0}};
	TArray<USpacer*> Children;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		USpacer* Child = Make<USpacer>();
		Child->SetSize(Sizes[Index]);
		// The row comes before the column here; the getters below check that the two were not
		// swapped.
		UUniformGridSlot* GridSlot = Grid->AddChildToUniformGrid(Child, Cells[Index][0], Cells[Index][1]);
		ASSERT_NE(GridSlot, nullptr);
		EXPECT_EQ(GridSlot->GetRow(), Cells[Index][0]);
		EXPECT_EQ(GridSlot->GetColumn(), Cells[Index][1]);
		Children.Add(Child);
	}
	// The third child is smaller than its cell across, so right alignment shows: the padded cell
	// ends at 70 + 65 = 135, which puts its left edge at 95.
	Cast<UUniformGridSlot>(Children[2]->Slot)->SetHorizontalAlignment(HAlign_Right);
	Cast<UUniformGridSlot>(Children[2]->Slot)->SetVerticalAlignment(VAlign_Bottom);
	Show(Root);

	ExpectVectorNear(SizeOf(Grid), FVector2D(3 * 70.f, 2 * 40.f), "three columns, two rows");
	ExpectVectorNear(PositionIn(Root, Children[0]), FVector2D(5.f, 5.f), "row 0, column 0");
	// Two cells of 70 plus the left padding of 5 = 145.
	ExpectVectorNear(PositionIn(Root, Children[1]), FVector2D(145.f, 5.f), "row 0, column 2");
	ExpectVectorNear(PositionIn(Root, Children[2]), FVector2D(70.f + 65.f - 40.f, 40.f + 35.f - 30.f), "row 1, column 1, bottom right");
	ExpectVectorNear(PositionIn(Root, Children[3]), FVector2D(5.f, 45.f), "row 1, column 0");

	// Moving a child after the layout exists: it goes to its new cell on the next frame.
	Cast<UUniformGridSlot>(Children[3]->Slot)->SetColumn(2);
	// The negative row is brought to 0, so the child ends up in the cell that the second child
	// already holds. Both then have the same top-left corner, as a cell can hold more than one
	// child.
	Cast<UUniformGridSlot>(Children[3]->Slot)->SetRow(-3);
	TickFrames(1);
	EXPECT_EQ(Cast<UUniformGridSlot>(Children[3]->Slot)->GetRow(), 0) << "negative rows count as 0";
	ExpectVectorNear(PositionIn(Root, Children[3]), FVector2D(145.f, 5.f), "moved to row 0, column 2");
}

// Unlike the uniform grid, each column and row here gets its own size. The case first checks sizes
// taken from the content, then lets one column fill the spare width.
TEST_F(FUMGWidgetTypesTest, GridPanelSizesColumnsAndRowsByContentSpanAndFill)
{
	UOverlay* Root = Make<UOverlay>();
	USizeBox* Frame = Make<USizeBox>();
	Frame->SetWidthOverride(400.f);
	Root->AddChild(Frame);
	UGridPanel* Grid = Make<UGridPanel>();
	Frame->AddChild(Grid);
	// Keeps the grid at the size it wants; filling the frame would hide the desired width behind
	// the frame's 400.
	Cast<USizeBoxSlot>(Grid->Slot)->SetHorizontalAlignment(HAlign_Left);
	Cast<USizeBoxSlot>(Grid->Slot)->SetVerticalAlignment(VAlign_Top);

	auto AddCell = [&](int32 Row, int32 Column, const FVector2D& Size)
	{
		USpacer* Child = Make<USpacer>();
		Child->SetSize(Size);
		UGridSlot* GridSlot = Grid->AddChildToGrid(Child, Row, Column);
		// A non-fatal check followed by a test, because gtest's fatal assertions cannot be used in
		// a function that returns a value.
		EXPECT_NE(GridSlot, nullptr);
		if (GridSlot)
		{
			// With top-left alignment a child's position is the corner of its cell, so the checks
			// below read column and row starts directly.
			GridSlot->SetHorizontalAlignment(HAlign_Left);
			GridSlot->SetVerticalAlignment(VAlign_Top);
		}
		return Child;
	};
	// Column 0 is as wide as its widest child (70), column 1 80; row 0 is 30 high, row 1 10.
	USpacer* A = AddCell(0, 0, FVector2D(50.f, 20.f));
	USpacer* B = AddCell(0, 1, FVector2D(80.f, 30.f));
	USpacer* C = AddCell(1, 0, FVector2D(70.f, 10.f));
	USpacer* D = AddCell(1, 1, FVector2D(10.f, 10.f));
	USpacer* Wide = AddCell(2, 0, FVector2D(10.f, 5.f));
	// The child wants a width of 10, less than the two columns already have, so the span widens
	// neither of them.
	Cast<UGridSlot>(Wide->Slot)->SetColumnSpan(2);
	Cast<UGridSlot>(Wide->Slot)->SetHorizontalAlignment(HAlign_Fill);
	Show(Root);

	ExpectVectorNear(PositionIn(Root, A), FVector2D(0.f, 0.f), "A");
	ExpectVectorNear(PositionIn(Root, B), FVector2D(70.f, 0.f), "B after the 70-wide column");
	ExpectVectorNear(PositionIn(Root, C), FVector2D(0.f, 30.f), "C below the 30-high row");
	ExpectVectorNear(PositionIn(Root, D), FVector2D(70.f, 30.f), "D");
	// Filling its cells stretches the 10-wide child over 70 + 80 = 150.
	ExpectVectorNear(SizeOf(Wide), FVector2D(150.f, 5.f), "a two-column span covers both columns");
	// The height is the sum of the three rows: 30 + 10 + 5 = 45.
	ExpectVectorNear(SizeOf(Grid), FVector2D(150.f, 45.f), "the grid wants its columns and rows");

	// A filling column takes what the 400 leaves; the grid then fills the frame.
	Grid->SetColumnFill(1, 1.f);
	// The fill has spare width to hand out only if the grid is wider than its content, so its slot
	// must fill the frame as well.
	Cast<USizeBoxSlot>(Grid->Slot)->SetHorizontalAlignment(HAlign_Fill);
	Cast<UGridSlot>(D->Slot)->SetHorizontalAlignment(HAlign_Right);
	Cast<UGridSlot>(D->Slot)->SetRow(0);
	TickFrames(1);
	// Column 0 stays at 70 and column 1 grows to 330, ending at 400. The 10-wide child therefore
	// starts at 390, in the row that B also uses.
	ExpectVectorNear(PositionIn(Root, D), FVector2D(400.f - 10.f, 0.f), "moved to row 0, right end of the filling column");
	ExpectVectorNear(SizeOf(Wide), FVector2D(400.f, 5.f), "the span covers the filled width");
}

// The width could grow 400 / 100 = 4 times and the height 400 / 50 = 8 times; fitting takes the
// smaller factor and filling the larger.
TEST_F(FUMGWidgetTypesTest, ScaleBoxScalesContentToItsArea)
{
	struct FCase
	{
		const char* Name;
		EStretch::Type Stretch;
		EStretchDirection::Type Direction;
		// Matters just for the user-specified stretch; the other rows pass 1.
		float UserScale;
		float ExpectedScale;
	};
	// 100 x 50 of content in a 400 x 400 box.
	const FCase Cases[] = {
		{"fit: the width limits", EStretch::ScaleToFit, EStretchDirection::Both, 1.f, 4.f},
		{"fill: the height limits", EStretch::ScaleToFill, EStretchDirection::Both, 1.f, 8.f},
		{"fit, down only: never grows", EStretch::ScaleToFit, EStretchDirection::DownOnly, 1.f, 1.f},
		{"user specified", EStretch::UserSpecified, EStretchDirection::Both, 0.5f, 0.5f},
		{"none", EStretch::None, EStretchDirection::Both, 1.f, 1.f},
	};
	for (const FCase& Case : Cases)
	{
		UOverlay* Root = Make<UOverlay>();
		USizeBox* Frame = Make<USizeBox>();
		Frame->SetWidthOverride(400.f);
		Frame->SetHeightOverride(400.f);
		Root->AddChild(Frame);
		UScaleBox* Scale = Make<UScaleBox>();
		Scale->SetStretch(Case.Stretch);
		Scale->SetStretchDirection(Case.Direction);
		Scale->SetUserSpecifiedScale(Case.UserScale);
		Frame->AddChild(Scale);
		USpacer* Content = Make<USpacer>();
		Content->SetSize(FVector2D(100.f, 50.f));
		Scale->AddChild(Content);
		Show(Root);

		// The local size would stay 100 x 50 whatever the stretch. The absolute size carries the
		// scale, and dividing by the root's own scale leaves only what the scale box added.
		const FVector2D Drawn = Content->GetCachedGeometry().GetAbsoluteSize() / Root->GetCachedGeometry().Scale;
		ExpectVectorNear(Drawn, FVector2D(100.f, 50.f) * Case.ExpectedScale, Case.Name);
		// Centred in the box by default.
		const FVector2D Centre = PositionIn(Root, Content) + Drawn * 0.5f;
		// Holds for the fill case too: its 800 x 400 content is wider than the box and spills over
		// equally on both sides.
		ExpectVectorNear(Centre, FVector2D(200.f, 200.f), Case.Name);

		// Takes this tree off the screen before the next case adds its own. It stays rooted and
		// listed in Shown, so TearDown still releases it.
		FUITestHelpers::GetViewport()->RemoveViewportWidgetContent(Root->TakeWidget());
	}
}

TEST_F(FUMGWidgetTypesTest, ProgressBarFillsItsPercentOfTheWidth)
{
	UOverlay* Root = Make<UOverlay>();
	USizeBox* Frame = Make<USizeBox>();
	Frame->SetWidthOverride(200.f);
	Frame->SetHeightOverride(20.f);
	Root->AddChild(Frame);
	UProgressBar* Bar = Make<UProgressBar>();
	FProgressBarStyle Style;
	// A black background and a white fill: the fill's tint comes out unchanged, and the two parts
	// cannot be confused.
	Style.SetBackgroundImage(SolidBrush(FLinearColor::Black, FVector2D(8.f, 8.f)));
	Style.SetFillImage(SolidBrush(FLinearColor::White, FVector2D(8.f, 8.f)));
	Bar->SetWidgetStyle(Style);
	Bar->SetFillColorAndOpacity(FLinearColor(1.f, 0.f, 0.f, 1.f));
	Bar->SetPercent(0.25f);
	Frame->AddChild(Bar);
	Show(Root);

	const FVector2D Origin = Bar->GetCachedGeometry().GetAbsolutePosition();
	// The y of 10 is the middle of the 20-high bar, clear of its edges.
	auto PixelAtX = [&Origin](float X)
	{ return PixelAt(Origin + FVector2D(X, 10.f)); };
	// A quarter of 200 ends at x = 50, so 20 is inside the fill and 100 is past it.
	EXPECT_EQ(PixelAtX(20.f), FColor(255, 0, 0, 255)) << "inside the quarter: fill tinted by the fill colour";
	EXPECT_EQ(PixelAtX(100.f), FColor(0, 0, 0, 255)) << "beyond the quarter: background";

	Bar->SetPercent(0.75f);
	TickFrames(1);
	EXPECT_EQ(PixelAtX(100.f), FColor(255, 0, 0, 255));
	// Three quarters end at x = 150, which lies between the two sampled points.
	EXPECT_EQ(PixelAtX(180.f), FColor(0, 0, 0, 255));

	// Out of range values are kept within the bar.
	Bar->SetPercent(3.f);
	TickFrames(1);
	// Close to the right end: a value above 1 fills the whole bar.
	EXPECT_EQ(PixelAtX(195.f), FColor(255, 0, 0, 255));
	Bar->SetPercent(-1.f);
	TickFrames(1);
	// Close to the left end: a negative value leaves no fill at all.
	EXPECT_EQ(PixelAtX(2.f), FColor(0, 0, 0, 255));
}

// What is under the pointer: render opacity changes nothing; hidden, collapsed and hit-test
// invisible widgets are passed through; a self-hit-test-invisible panel lets its children be hit.
TEST_F(FUMGWidgetTypesTest, VisibilityKindsDecideWhatThePointerHits)
{
	// One row sets the visibility of the panel and of the front image, then names the widget
	// expected under each of two points.
	struct FCase
	{
		const char* Name;
		ESlateVisibility PanelVisibility;
		float PanelOpacity;
		ESlateVisibility FrontVisibility;
		// Expected at the front image's centre and at a point of the panel outside the front image.
		const TCHAR* ExpectedAtFront;
		const TCHAR* ExpectedBesideFront;
	};
	const FCase Cases[] = {
		{"all visible", ESlateVisibility::Visible, 1.f, ESlateVisibility::Visible, TEXT("Front"), TEXT("Panel")},
		{"transparent but visible", ESlateVisibility::Visible, 0.f, ESlateVisibility::Visible, TEXT("Front"), TEXT("Panel")},
		{"front hidden", ESlateVisibility::Visible, 1.f, ESlateVisibility::Hidden, TEXT("Panel"), TEXT("Panel")},
		{"front collapsed", ESlateVisibility::Visible, 1.f, ESlateVisibility::Collapsed, TEXT("Panel"), TEXT("Panel")},
		{"front hit-test invisible", ESlateVisibility::Visible, 1.f, ESlateVisibility::HitTestInvisible, TEXT("Panel"), TEXT("Panel")},
		{"panel self-hit-test invisible", ESlateVisibility::SelfHitTestInvisible, 1.f, ESlateVisibility::Visible, TEXT("Front"), TEXT("Back")},
		{"panel hit-test invisible", ESlateVisibility::HitTestInvisible, 1.f, ESlateVisibility::Visible, TEXT("Back"), TEXT("Back")},
		{"panel hidden", ESlateVisibility::Hidden, 1.f, ESlateVisibility::Visible, TEXT("Back"), TEXT("Back")},
	};
	for (const FCase& Case : Cases)
	{
		// Back fills the area; Panel (an overlay with a brush-less border filling it) sits on it;
		// Front is a 50 x 50 image in the middle of Panel.
		UOverlay* Root = Make<UOverlay>();
		// Root, area and stack only arrange the others. Being self-hit-test invisible, they cannot
		// be the answer themselves but still let the pointer reach their children.
		Root->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
		USizeBox* Area = Make<USizeBox>();
		Area->SetWidthOverride(300.f);
		Area->SetHeightOverride(200.f);
		Area->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
		Root->AddChild(Area);
		UOverlay* Stack = Make<UOverlay>();
		Stack->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
		Area->AddChild(Stack);
		UImage* Back = Make<UImage>();
		UOverlaySlot* BackSlot = Cast<UOverlaySlot>(Stack->AddChild(Back));
		// Back has to cover the whole area so that there is something to hit wherever the panel
		// lets the pointer through.
		BackSlot->SetHorizontalAlignment(HAlign_Fill);
		BackSlot->SetVerticalAlignment(VAlign_Fill);
		UBorder* Panel = Make<UBorder>();
		Panel->SetVisibility(Case.PanelVisibility);
		Panel->SetRenderOpacity(Case.PanelOpacity);
		UOverlaySlot* PanelSlot = Cast<UOverlaySlot>(Stack->AddChild(Panel));
		PanelSlot->SetHorizontalAlignment(HAlign_Fill);
		PanelSlot->SetVerticalAlignment(VAlign_Fill);
		// The panel spans 20 to 280 across and 20 to 180 down, so Back also shows around it.
		PanelSlot->SetPadding(FMargin(20.f));
		UImage* Front = Make<UImage>();
		Front->SetBrush(SolidBrush(FLinearColor::White, FVector2D(50.f, 50.f)));
		Front->SetVisibility(Case.FrontVisibility);
		Panel->AddChild(Front);
		// Centring leaves the front image at its 50 x 50, from (125, 75) to (175, 125), with panel
		// all around it.
		Panel->SetHorizontalAlignment(HAlign_Center);
		Panel->SetVerticalAlignment(VAlign_Center);
		Show(Root);

		const FVector2D Origin = Root->GetCachedGeometry().GetAbsolutePosition();
		const FVector2D AtFront = Origin + FVector2D(150.f, 100.f);
		// (40, 40) is inside the panel's padding of 20 but well away from the front image.
		const FVector2D BesideFront = Origin + FVector2D(40.f, 40.f);
		// Turns a name from the table into this round's widget, as the table was written before
		// the widgets existed. Any other name counts as Back.
		auto Named = [&](const TCHAR* Name) -> UWidget*
		{
			const FString Wanted(Name);
			return Wanted == TEXT("Front") ? (UWidget*)Front : Wanted == TEXT("Panel") ? (UWidget*)Panel
																					   : (UWidget*)Back;
		};
		EXPECT_EQ(FUITestHelpers::GetWidgetAt(AtFront), Named(Case.ExpectedAtFront)) << Case.Name;
		EXPECT_EQ(FUITestHelpers::GetWidgetAt(BesideFront), Named(Case.ExpectedBesideFront)) << Case.Name;

		// Every round puts its tree in the same place, so the old one has to go before the next is
		// tested.
		FUITestHelpers::GetViewport()->RemoveViewportWidgetContent(Root->TakeWidget());
		// Runs a frame without the old tree, so that the next round does not start from its
		// hit-test data.
		TickFrames(1);
	}
}

namespace
{
	// Two editable texts in a column; the first is listened to.
	struct FEditableFixture
	{
		UVerticalBox* Root = nullptr;
		UEditableText* First = nullptr;
		UEditableText* Second = nullptr;
		UEditableTextEventRecorder* Recorder = nullptr;
	};

	// Holds Control down around the tap so that the field sees a shortcut. Releasing it afterwards
	// matters: text typed later would otherwise arrive with Control still held.
	void PressWithControl(const FKey& Key)
	{
		FUITestHelpers::PressKey(EKeys::LeftControl);
		FUITestHelpers::TapKey(Key);
		FUITestHelpers::ReleaseKey(EKeys::LeftControl);
	}
} // namespace

// Adds two named fields and a listener on the first one to the widget fixture, already on screen
// when the case body starts.
class FUMGEditableTextTest : public FUMGWidgetTypesTest
{
protected:
	void SetUp() override
	{
		FUMGWidgetTypesTest::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		F.Root = Make<UVerticalBox>();
		F.First = Make<UEditableText>(TEXT("First"));
		F.Second = Make<UEditableText>(TEXT("Second"));
		// An empty field has hardly any width of its own; the minimum gives the pointer something
		// to click.
		F.First->SetMinimumDesiredWidth(200.f);
		F.Second->SetMinimumDesiredWidth(200.f);
		Cast<UVerticalBoxSlot>(F.Root->AddChild(F.First))->SetHorizontalAlignment(HAlign_Left);
		Cast<UVerticalBoxSlot>(F.Root->AddChild(F.Second))->SetHorizontalAlignment(HAlign_Left);
		F.Recorder = NewObject<UEditableTextEventRecorder>(GetTransientPackage());
		// The recorder is not part of the widget tree, so rooting the tree does not protect it and
		// it needs a root of its own.
		F.Recorder->AddToRoot();
		F.Recorder->Listen(F.First);
		Show(F.Root);
	}
	void TearDown() override
	{
		// Still null when SetUp stopped early.
		if (F.Recorder)
		{
			F.Recorder->RemoveFromRoot();
		}
		FUMGWidgetTypesTest::TearDown();
	}

	// Gives the field the keyboard and lets a frame pass. The assertion is fatal for this helper
	// only: it records the failure, but the calling case carries on.
	void Focus(UEditableText* Text)
	{
		Text->SetKeyboardFocus();
		TickFrames(1);
		ASSERT_TRUE(Text->HasKeyboardFocus());
	}

	FEditableFixture F;
};

// Follows one field through three endings (Enter, Escape, a click elsewhere). The recorder keeps
// them all, so the expected count grows by one at each step.
TEST_F(FUMGEditableTextTest, CommitsTellHowEditingEnded)
{
	// If Enter took the focus away, the Escape that follows would not reach this field.
	F.First->SetClearKeyboardFocusOnCommit(false);
	Focus(F.First);
	FUITestHelpers::TypeText(TEXT("abc"));
	EXPECT_EQ(F.First->GetText().ToString(), FString(TEXT("abc")));

	FUITestHelpers::TapKey(EKeys::Enter);
	ASSERT_EQ(F.Recorder->CommitKinds.Num(), 1);
	EXPECT_EQ(F.Recorder->CommitKinds[0], ETextCommit::OnEnter);
	EXPECT_EQ(F.Recorder->CommittedTexts[0], FString(TEXT("abc")));
	EXPECT_TRUE(F.First->HasKeyboardFocus()) << "clear-focus-on-commit is off";

	FUITestHelpers::TapKey(EKeys::Escape);
	ASSERT_EQ(F.Recorder->CommitKinds.Num(), 2);
	EXPECT_EQ(F.Recorder->CommitKinds[1], ETextCommit::OnCleared);
	EXPECT_EQ(F.First->GetText().ToString(), FString(TEXT("abc"))) << "Escape keeps the text unless reverting is asked for";

	// Clicking another field moves focus away: the first one commits as moved.
	Focus(F.First);
	FUITestHelpers::TypeChar(TEXT('d'));
	ASSERT_TRUE(FUITestHelpers::ClickWidget(F.Second));
	TickFrames(1);
	EXPECT_TRUE(F.Second->HasKeyboardFocus());
	ASSERT_EQ(F.Recorder->CommitKinds.Num(), 3);
	// The reason tells this commit apart from Enter, although the text is delivered in the same
	// way.
	EXPECT_EQ(F.Recorder->CommitKinds[2], ETextCommit::OnUserMovedFocus);
	// The d lands after abc, so the commit carries the whole text and not just what was typed
	// since the last one.
	EXPECT_EQ(F.Recorder->CommittedTexts[2], FString(TEXT("abcd")));
}

TEST_F(FUMGEditableTextTest, TextChangedOnlyWhenTheTextDiffers)
{
	Focus(F.First);
	FUITestHelpers::TypeText(TEXT("ab"));
	// One report for each typed character, each holding the full text so far.
	const TArray<FString> Typed = {TEXT("a"), TEXT("ab")};
	EXPECT_EQ(F.Recorder->Changes, Typed);

	// Setting from code, the same text or a new one, reports nothing: only the player's edits do.
	F.First->SetText(FText::FromString(TEXT("ab")));
	F.First->SetText(FText::FromString(TEXT("xyz")));
	EXPECT_EQ(F.Recorder->Changes, Typed);
	EXPECT_EQ(F.First->GetText().ToString(), FString(TEXT("xyz")));

	// A key that changes nothing (Backspace at the start) reports nothing either.
	FUITestHelpers::TapKey(EKeys::Home);
	FUITestHelpers::TapKey(EKeys::BackSpace);
	EXPECT_EQ(F.Recorder->Changes, Typed);
	// A real edit after the silent ones: it shows that the recorder is still bound and that the
	// earlier silence was not a lost listener.
	FUITestHelpers::TapKey(EKeys::Delete);
	ASSERT_EQ(F.Recorder->Changes.Num(), 3);
	EXPECT_EQ(F.Recorder->Changes[2], FString(TEXT("yz")));
}

// A listener that cuts long text from inside the change event (as a length-limited field does):
// a long paste reports once and leaves the cut text, and typing on at the limit stays at it.
TEST_F(FUMGEditableTextTest, TextCutFromTheChangeEventStaysCut)
{
	// Can be set after Listen because the handler reads it at each change.
	F.Recorder->MaxLength = 5;
	Focus(F.First);
	FPlatformApplicationMisc::ClipboardCopy(TEXT("abcdefghijkl"));
	PressWithControl(EKeys::V);
	EXPECT_EQ(F.First->GetText().ToString(), FString(TEXT("abcde")));
	// Setting text from code raises no change, so the handler's own SetText adds no entry.
	ASSERT_EQ(F.Recorder->Changes.Num(), 1) << "the cut is no second change";
	EXPECT_EQ(F.Recorder->Changes[0], FString(TEXT("abcdefghijkl")));

	FUITestHelpers::TypeText(TEXT("xy"));
	// Each letter makes six characters for a moment, such as abcdex, and is cut off again. This
	// also needs the caret to be at the end after a cut: a letter typed further forward would stay
	// and push out the e.
	EXPECT_EQ(F.First->GetText().ToString(), FString(TEXT("abcde")));
	// After the cut the caret is still usable: Backspace removes the last character.
	FUITestHelpers::TapKey(EKeys::End);
	FUITestHelpers::TapKey(EKeys::BackSpace);
	EXPECT_EQ(F.First->GetText().ToString(), FString(TEXT("abcd")));
}

// Tries select all, copy and cut on a password field, then repeats select all and cut with the
// mode off to show that the keys themselves work.
TEST_F(FUMGEditableTextTest, PasswordModeRefusesCopyAndCut)
{
	F.First->SetText(FText::FromString(TEXT("secret")));
	F.First->SetIsPassword(true);
	EXPECT_TRUE(F.First->GetIsPassword());
	Focus(F.First);
	// A known clipboard content to compare with: if it is still there afterwards, neither the copy
	// nor the cut wrote anything.
	FPlatformApplicationMisc::ClipboardCopy(TEXT("before"));

	PressWithControl(EKeys::A);
	PressWithControl(EKeys::C);
	PressWithControl(EKeys::X);
	FString Clipboard;
	FPlatformApplicationMisc::ClipboardPaste(Clipboard);
	EXPECT_EQ(Clipboard, FString(TEXT("before")));
	EXPECT_EQ(F.First->GetText().ToString(), FString(TEXT("secret"))) << "cut refused: nothing removed";
	// Holds although the text was set above, since setting it from code is not reported.
	EXPECT_TRUE(F.Recorder->Changes.IsEmpty());

	// The same keys work once the field is no password: the refusal above was the password mode.
	F.First->SetIsPassword(false);
	PressWithControl(EKeys::A);
	PressWithControl(EKeys::X);
	FPlatformApplicationMisc::ClipboardPaste(Clipboard);
	// The cut text reaches the clipboard unmasked now that the mode is off.
	EXPECT_EQ(Clipboard, FString(TEXT("secret")));
	EXPECT_EQ(F.First->GetText().ToString(), FString());
	// Select all followed by cut is a single edit, so there is one report, and it carries the
	// empty text that is left.
	ASSERT_EQ(F.Recorder->Changes.Num(), 1);
	EXPECT_EQ(F.Recorder->Changes[0], FString());
}
