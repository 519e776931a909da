/*
 * Builds widgets through the TalmerUI helpers and checks both the tree they produce and what Slate
 * lays out and draws from it. The first fixture runs a game on the plugin's gameplay map with a
 * 1920 by 1080 viewport, and the pixel positions expected below follow from that size. Tests that
 * only read properties build into the tree of a throwaway host, while the frame tests put a widget
 * on the player's screen and tick before they read geometry or pixels. The later fixtures start
 * without a game, to cover the path and title lookups that depend on the plugin being mounted or
 * on project settings.
 */
#include "Blueprint/WidgetTree.h"
#include "Components/BackgroundBlur.h"
#include "Components/Border.h"
#include "Components/BorderSlot.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/ProgressBar.h"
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
#include "Components/WrapBox.h"
#include "Components/WrapBoxSlot.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "Interfaces/IPluginManager.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Types/TalmerMainMenuLayout.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerKitTestTypes.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include "Support/TalmerPixelChecks.h"

#include <gtest/gtest.h>

namespace
{
	using TalmerPixelChecks::Over;
	using TalmerPixelChecks::PixelNear;

	// The macro's converted buffer is a temporary that dies at the end of the full expression, so
	// the text is copied into a std::string within the return statement. Keeping the raw pointer
	// instead would leave it dangling.
	std::string Utf8(const FString& Text)
	{
		return TCHAR_TO_UTF8(*Text);
	}

	// A parent is visited before its children, and siblings in the order they were added.
	// Comparing the whole array therefore fixes the names, the count and the nesting order at
	// once. Among the children of an overlay that order is also the drawing order, later ones on
	// top.
	TArray<FString> NamesInTreeOrder(const UWidgetTree* Tree)
	{
		TArray<FString> Names;
		Tree->ForEachWidget([&Names](UWidget* Widget)
							{ Names.Add(Widget->GetName()); });
		return Names;
	}

	// Both checks are non-fatal, so a wrong X does not hide a wrong Y. A failure is reported at
	// these lines and not at the caller's, so What has to tell which widget was measured.
	void ExpectVector(const FVector2D& Actual, const FVector2D& Expected, const char* What)
	{
		EXPECT_NEAR(Actual.X, Expected.X, 0.01f) << What;
		EXPECT_NEAR(Actual.Y, Expected.Y, 0.01f) << What;
	}
}

class FTalmerWidgetBuildersTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	// A fatal failure in the base SetUp only returns from that function, so it has to be tested
	// for here before Slate is touched. The viewport size is set before any test body runs because
	// the expected positions are worked out from it. Style is read once per test and is not
	// fetched again if a test changes the preset.
	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		Style = TalmerUI::GetStyleLook();
	}

	// The host supplies an empty widget tree owned by the player controller. Widgets built into
	// that tree can be inspected without showing the host. Only tests that need layout or pixels
	// add it to the screen.
	UTalmerTestWidgetHost* MakeHost()
	{
		return CreateWidget<UTalmerTestWidgetHost>(GetPlayerController());
	}

	// Where a widget was last laid out, relative to another.
	static FVector2D PositionIn(const UWidget* Outer, const UWidget* Widget)
	{
		// Going through absolute space and back into the outer widget's local space takes out the
		// window's offset and scale, so results can be compared with viewport units. Cached
		// geometry is filled in by layout, so frames must have been ticked since the last change.
		return Outer->GetCachedGeometry().AbsoluteToLocal(Widget->GetCachedGeometry().GetAbsolutePosition());
	}

	static FVector2D SizeOf(const UWidget* Widget)
	{
		return Widget->GetCachedGeometry().GetLocalSize();
	}

	// Each call captures a new frame, and the position is truncated to whole pixels. If the
	// capture fails the helper does not fail the test itself but returns the fixed colour (1, 2,
	// 3, 4), which the caller's comparison then has to judge.
	static FColor PixelAt(const FVector2D& Position)
	{
		FSlateFrameBuffer Frame;
		return FUITestHelpers::CaptureFrame(Frame) ? Frame.GetPixel((int32)Position.X, (int32)Position.Y) : FColor(1, 2, 3, 4);
	}

	const UTalmerStyleLook* Style = nullptr;
};

// Shows a complete screen built on the frame helper and checks it in three passes: the tree's
// names and order, the brushes and fonts taken from the style, and the measured layout. The layout
// checks need the ticks that come first.
TEST_F(FTalmerWidgetBuildersTest, TheScreenFrameCentresItsColumnInsideTheStylePadding)
{
	UTalmerTestFrameScreen* Screen = CreateWidget<UTalmerTestFrameScreen>(GetPlayerController());
	ASSERT_NE(Screen, nullptr);
	Screen->AddToPlayerScreen(102);
	// The screen is added to the viewport directly and not pushed onto a menu, so the test calls
	// OnShown itself.
	Screen->OnShown();
	TickSeconds(0.5);
	UWidgetTree* Tree = Screen->WidgetTree;

	EXPECT_EQ(NamesInTreeOrder(Tree), (TArray<FString>{TEXT("RootOverlay"), TEXT("Blur"), TEXT("Backdrop"), TEXT("Glow"), TEXT("MaxWidth"), TEXT("Content"),
													   TEXT("TitleText"), TEXT("WidthKeeper"), TEXT("AccentLine"), TEXT("Footer"), TEXT("FooterGap"),
													   TEXT("HintBar")}));
	UWidget* Content = Tree->FindWidget(TEXT("Content"));
	EXPECT_EQ(Screen->GetContent(), Content) << "the screen base binds the frame's column";
	EXPECT_FLOAT_EQ(Tree->FindWidget<UBackgroundBlur>(TEXT("Blur"))->GetBlurStrength(), 8.f);
	// The style's colour supplies only red, green and blue here, as its alpha is replaced by 0.9.
	// The glow below treats the accent colour the same way with 0.08.
	EXPECT_EQ(Tree->FindWidget<UImage>(TEXT("Backdrop"))->GetBrush().TintColor.GetSpecifiedColor(), Style->Background.CopyWithNewOpacity(0.9f));
	const FSlateBrush& Glow = Tree->FindWidget<UImage>(TEXT("Glow"))->GetBrush();
	EXPECT_EQ(Glow.GetResourceObject(), TalmerUI::GetTexture(ETalmerTexture::Backdrop));
	EXPECT_EQ(Glow.ImageSize, FVector2D(1400.f, 1000.f));
	EXPECT_EQ(Glow.TintColor.GetSpecifiedColor(), Style->Accent.CopyWithNewOpacity(0.08f));
	EXPECT_FLOAT_EQ(Tree->FindWidget<USizeBox>(TEXT("MaxWidth"))->GetMaxDesiredWidth(), 1780.f);

	UTextBlock* Title = Tree->FindWidget<UTextBlock>(TEXT("TitleText"));
	ASSERT_NE(Title, nullptr);
	EXPECT_EQ(Utf8(Title->GetText().ToString()), "Settings");
	EXPECT_EQ(Title->GetTextTransformPolicy(), ETextTransformPolicy::ToUpper);
	EXPECT_FLOAT_EQ(Title->GetFont().Size, 42.f) << "0.58 x 72, rounded";
	EXPECT_EQ(Title->GetColorAndOpacity().GetSpecifiedColor(), Style->Text);

	// A 1780 wide column in the middle of 1920, its content starting 70 from the top.
	ExpectVector(PositionIn(Screen, Tree->FindWidget(TEXT("MaxWidth"))), FVector2D(70.f, 0.f), "MaxWidth");
	EXPECT_FLOAT_EQ(SizeOf(Tree->FindWidget(TEXT("MaxWidth"))).X, 1780.f);
	// The content starts 110 inside the 1780 wide column, so 70 + 110 = 180. The same inset on the
	// right leaves 1780 - 220 = 1560, which is the width expected of the footer at the end.
	ExpectVector(PositionIn(Screen, Content), FVector2D(180.f, 70.f), "Content");
	ExpectVector(PositionIn(Screen, Title), FVector2D(180.f, 70.f), "TitleText");
	UWidget* Accent = Tree->FindWidget(TEXT("AccentLine"));
	// The accent line sits 2 to the right of the content's edge, 180 + 2 = 182, so it does not
	// share the title's X.
	EXPECT_FLOAT_EQ(PositionIn(Screen, Accent).X, 182.f);
	ExpectVector(SizeOf(Accent), FVector2D(64.f, 3.f), "AccentLine");
	UWidget* Footer = Tree->FindWidget(TEXT("Footer"));
	// The distance adds the line's own height of 3, the 20 below it and the 20 above the footer,
	// so the footer starts 43 below the top of the accent line.
	EXPECT_NEAR(PositionIn(Screen, Footer).Y, PositionIn(Screen, Accent).Y + 3.f + 20.f + 20.f, 0.01f) << "below the accent line's and its own padding";
	EXPECT_FLOAT_EQ(SizeOf(Footer).X, 1560.f);
}

// Each case changes the style first and creates the screen afterwards, because the frame is built
// from the style in force at creation. The screen is never shown, as the tree already exists once
// CreateWidget returns. Undo puts the normal style back so that the next case differs from it in
// one respect only.
TEST_F(FTalmerWidgetBuildersTest, AStyleWithoutBlurBuildsNoBlurWidget)
{
	struct FCase
	{
		const char* Name;
		TFunction<void()> Apply;
		TFunction<void()> Undo;
	};
	const FCase Cases[] = {
		{"Minimal preset", []()
		 { TalmerUI::SetPresetOverride(ETalmerStylePreset::Minimal, ETalmerMainMenuLayout::LeftColumn); },
		 []()
		 { TalmerUI::ClearPresetOverride(); }},
		{"high contrast", []()
		 { TalmerUI::SetAccessibilityOptions(true, 1.f, 1.f); },
		 []()
		 { TalmerUI::SetAccessibilityOptions(false, 1.f, 1.f); }},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Case.Apply();
		UTalmerTestFrameScreen* Screen = CreateWidget<UTalmerTestFrameScreen>(GetPlayerController());
		ASSERT_NE(Screen, nullptr);
		EXPECT_EQ(Screen->WidgetTree->FindWidget(TEXT("Blur")), nullptr);
		// Finding the backdrop shows that the frame was built, so the missing blur is a choice and
		// not an empty tree.
		EXPECT_NE(Screen->WidgetTree->FindWidget(TEXT("Backdrop")), nullptr);
		Case.Undo();
	}
}

// Builds a dialog over a white widget, checks the geometry of card, shadow and column, and then
// samples the captured frame to see that the layers blend in the right order. The backing is added
// at 101 and the dialog at 102, so the dialog draws over it.
TEST_F(FTalmerWidgetBuildersTest, TheDialogFrameCentresTheCardAndItsShadowReachesBeyondIt)
{
	// A white backing, so the dim, the shadow and the card show against it.
	UTalmerTestWidgetHost* Backing = MakeHost();
	Backing->WidgetTree->RootWidget = TalmerUI::MakeImage(Backing->WidgetTree, TEXT("White"), TalmerUI::MakeColorBrush(FLinearColor::White));
	Backing->AddToPlayerScreen(101);

	UTalmerTestWidgetHost* Host = MakeHost();
	UWidgetTree* Tree = Host->WidgetTree;
	// The helper builds the entire frame into the tree and returns the inner column, which already
	// holds the accent line. Whatever the caller adds follows that line, as the name order below
	// shows.
	UVerticalBox* Column = TalmerUI::MakeDialogFrame(Tree, 600.f);
	ASSERT_NE(Column, nullptr);
	UTextBlock* Title = TalmerUI::MakeDialogTitle(Tree, FText::FromString(TEXT("Quit to the desktop?")));
	TalmerUI::AddChild(Column, Title, HAlign_Fill, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));
	// The spacer gives the card a body 200 high, so there is room to sample beside and inside the
	// card away from its corners.
	TalmerUI::AddChild(Column, TalmerUI::MakeSpacer(Tree, TEXT("Body"), 100.f, 200.f));
	Host->AddToPlayerScreen(102);
	TickFrames(2);

	EXPECT_EQ(NamesInTreeOrder(Tree), (TArray<FString>{TEXT("RootOverlay"), TEXT("Dim"), TEXT("Content"), TEXT("CardStack"), TEXT("Shadow"), TEXT("Panel"),
													   TEXT("PanelOutline"), TEXT("Column"), TEXT("AccentLine"), TEXT("TitleText"), TEXT("Body")}));
	EXPECT_FLOAT_EQ(Title->GetFont().Size, 28.f) << "0.82 x 34, rounded";
	EXPECT_TRUE(Title->GetAutoWrapText());
	EXPECT_EQ(Title->GetTextTransformPolicy(), ETextTransformPolicy::None);

	UWidget* Card = Tree->FindWidget(TEXT("Content"));
	const FVector2D CardAt = PositionIn(Host, Card);
	const FVector2D CardSize = SizeOf(Card);
	EXPECT_FLOAT_EQ(CardSize.X, 600.f);
	// Centred in 1920, a 600 wide card starts at (1920 - 600) / 2 = 660. Its height comes from the
	// title and the body, so the vertical position is worked out from the measured size and
	// allowed half a unit.
	EXPECT_FLOAT_EQ(CardAt.X, 660.f);
	EXPECT_NEAR(CardAt.Y, (1080.f - CardSize.Y) * 0.5f, 0.5f);
	UWidget* Shadow = Tree->FindWidget(TEXT("Shadow"));
	// The shadow reaches 44 past the card on every side, which moves its corner by 44 and makes it
	// 88 larger in both directions. As it is larger than the card, it must not affect the card's
	// own size.
	ExpectVector(PositionIn(Host, Shadow), CardAt - FVector2D(44.f, 44.f), "Shadow");
	ExpectVector(SizeOf(Shadow), CardSize + FVector2D(88.f, 88.f), "Shadow size");
	ExpectVector(PositionIn(Host, Column), CardAt + FVector2D(44.f, 40.f), "Column");
	// The column has 44 of padding on the left and on the right, so 600 - 88 = 512 remains.
	EXPECT_FLOAT_EQ(SizeOf(Column).X, 512.f);
	ExpectVector(SizeOf(Tree->FindWidget(TEXT("AccentLine"))), FVector2D(48.f, 3.f), "AccentLine");

	// The samples at half height are chosen by their distance from the card: 80 to the left is
	// beyond the 44 the shadow reaches, and 20 to the left is well within it.
	const float MiddleY = CardAt.Y + CardSize.Y * 0.5f;
	const FColor Dimmed = PixelAt(FVector2D(CardAt.X - 80.f, MiddleY));
	EXPECT_TRUE(PixelNear(Dimmed, Over(FColor::White, Style->Backdrop))) << "outside the shadow only the dim";
	const FColor InShadow = PixelAt(FVector2D(CardAt.X - 20.f, MiddleY));
	// The shadow fades towards its edge, so no exact colour is expected here. The three channels
	// together must be more than 60 darker than the dim alone.
	EXPECT_LT(InShadow.R + InShadow.G + InShadow.B, Dimmed.R + Dimmed.G + Dimmed.B - 60) << "the shadow darkens the dim beside the card";
	const FColor OnCard = PixelAt(FVector2D(CardAt.X + 20.f, CardAt.Y + CardSize.Y - 20.f));
	// The expected colour is stacked from the bottom up: white, the dim, black at 0.75 for the
	// shadow behind the card, then the card at 0.99. The sample lies 20 from the card's left edge,
	// inside the 44 of padding, so no title or body pixel can get in the way.
	EXPECT_TRUE(PixelNear(OnCard, Over(Over(Dimmed, FLinearColor(0.f, 0.f, 0.f, 0.75f)), Style->Background.CopyWithNewOpacity(0.99f))));
}

// Puts a new child into each kind of panel through the same helper and casts the returned slot to
// the type that panel makes. A null result therefore means either that no slot was made or that it
// was of the wrong kind, and the assertion stops before it is used.
TEST_F(FTalmerWidgetBuildersTest, AddChildSetsTheSlotOfEachPanelKind)
{
	UWidgetTree* Tree = MakeHost()->WidgetTree;
	// Four different values, so sides that were swapped on the way to the slot would be noticed.
	const FMargin Padding(1.f, 2.f, 3.f, 4.f);
	// A widget has just one slot, and adding it to a second panel takes it out of the first, so
	// every call makes a fresh spacer.
	auto Child = [Tree]()
	{ return Tree->ConstructWidget<USpacer>(USpacer::StaticClass()); };

	UOverlaySlot* Overlay = Cast<UOverlaySlot>(TalmerUI::AddChild(Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass()), Child(), HAlign_Right, VAlign_Bottom, Padding));
	ASSERT_NE(Overlay, nullptr);
	EXPECT_EQ(Overlay->GetHorizontalAlignment(), HAlign_Right);
	EXPECT_EQ(Overlay->GetVerticalAlignment(), VAlign_Bottom);
	EXPECT_EQ(Overlay->GetPadding(), Padding);

	UBorderSlot* Border = Cast<UBorderSlot>(TalmerUI::AddChild(Tree->ConstructWidget<UBorder>(UBorder::StaticClass()), Child(), HAlign_Center, VAlign_Top, Padding));
	ASSERT_NE(Border, nullptr);
	EXPECT_EQ(Border->GetHorizontalAlignment(), HAlign_Center);
	EXPECT_EQ(Border->GetVerticalAlignment(), VAlign_Top);
	EXPECT_EQ(Border->GetPadding(), Padding);

	USizeBoxSlot* SizeBox = Cast<USizeBoxSlot>(TalmerUI::AddChild(Tree->ConstructWidget<USizeBox>(USizeBox::StaticClass()), Child(), HAlign_Left, VAlign_Center, Padding));
	ASSERT_NE(SizeBox, nullptr);
	EXPECT_EQ(SizeBox->GetHorizontalAlignment(), HAlign_Left);
	EXPECT_EQ(SizeBox->GetVerticalAlignment(), VAlign_Center);
	EXPECT_EQ(SizeBox->GetPadding(), Padding);

	// Box slots fill by weight when asked to, and otherwise take what they want.
	UVerticalBox* Vertical = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass());
	// The last argument is the fill weight, and it reaches the slot unchanged: 2 here and 0.5 for
	// the horizontal box below. Leaving it out, as the next line does, gives automatic size and
	// fill alignment.
	UVerticalBoxSlot* Filling = Cast<UVerticalBoxSlot>(TalmerUI::AddChild(Vertical, Child(), HAlign_Right, VAlign_Center, Padding, 2.f));
	UVerticalBoxSlot* Automatic = Cast<UVerticalBoxSlot>(TalmerUI::AddChild(Vertical, Child()));
	ASSERT_NE(Filling, nullptr);
	ASSERT_NE(Automatic, nullptr);
	EXPECT_EQ(Filling->GetSize().SizeRule, ESlateSizeRule::Fill);
	EXPECT_FLOAT_EQ(Filling->GetSize().Value, 2.f);
	EXPECT_EQ(Filling->GetHorizontalAlignment(), HAlign_Right);
	EXPECT_EQ(Filling->GetVerticalAlignment(), VAlign_Center);
	EXPECT_EQ(Filling->GetPadding(), Padding);
	EXPECT_EQ(Automatic->GetSize().SizeRule, ESlateSizeRule::Automatic);
	EXPECT_EQ(Automatic->GetHorizontalAlignment(), HAlign_Fill);

	UHorizontalBoxSlot* Horizontal = Cast<UHorizontalBoxSlot>(TalmerUI::AddChild(Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass()), Child(), HAlign_Center, VAlign_Bottom, Padding, 0.5f));
	ASSERT_NE(Horizontal, nullptr);
	EXPECT_EQ(Horizontal->GetSize().SizeRule, ESlateSizeRule::Fill);
	EXPECT_FLOAT_EQ(Horizontal->GetSize().Value, 0.5f);
	EXPECT_EQ(Horizontal->GetVerticalAlignment(), VAlign_Bottom);
	EXPECT_EQ(Horizontal->GetPadding(), Padding);

	// A scroll box takes only the horizontal alignment and the padding.
	UScrollBoxSlot* Scroll = Cast<UScrollBoxSlot>(TalmerUI::AddChild(Tree->ConstructWidget<UScrollBox>(UScrollBox::StaticClass()), Child(), HAlign_Right, VAlign_Bottom, Padding));
	ASSERT_NE(Scroll, nullptr);
	EXPECT_EQ(Scroll->GetHorizontalAlignment(), HAlign_Right);
	EXPECT_EQ(Scroll->GetVerticalAlignment(), VAlign_Fill);
	EXPECT_EQ(Scroll->GetPadding(), Padding);

	UWrapBoxSlot* Wrap = Cast<UWrapBoxSlot>(TalmerUI::AddChild(Tree->ConstructWidget<UWrapBox>(UWrapBox::StaticClass()), Child(), HAlign_Fill, VAlign_Bottom, Padding));
	ASSERT_NE(Wrap, nullptr);
	EXPECT_EQ(Wrap->GetHorizontalAlignment(), HAlign_Fill);
	EXPECT_EQ(Wrap->GetVerticalAlignment(), VAlign_Bottom);
	EXPECT_EQ(Wrap->GetPadding(), Padding);

	// Other panels keep the slot the engine made.
	UUniformGridSlot* Grid = Cast<UUniformGridSlot>(TalmerUI::AddChild(Tree->ConstructWidget<UUniformGridPanel>(UUniformGridPanel::StaticClass()), Child(), HAlign_Right, VAlign_Bottom, Padding));
	ASSERT_NE(Grid, nullptr);
	// Right and bottom were asked for, so finding left and top shows that the helper leaves this
	// slot's alignment alone.
	EXPECT_EQ(Grid->GetHorizontalAlignment(), HAlign_Left);
	EXPECT_EQ(Grid->GetVerticalAlignment(), VAlign_Top);

	EXPECT_EQ(TalmerUI::AddChild(nullptr, Child()), nullptr);
	EXPECT_EQ(TalmerUI::AddChild(Vertical, nullptr), nullptr);
	// Only the filling and the automatic child from above are counted, so the null child added
	// nothing.
	EXPECT_EQ(Vertical->GetChildrenCount(), 2);
}

// Checks the brush makers with textures that exist and with one that does not. The fallbacks
// differ: an icon without its texture draws nothing, while a box without its texture still fills
// its area with the tint.
TEST_F(FTalmerWidgetBuildersTest, BrushesDrawTheirTextureOrFallBackWithoutFailing)
{
	const FLinearColor Tint(0.2f, 0.4f, 0.6f, 0.8f);
	// This value stands for a texture that cannot be found, which drives the makers into their
	// fallback.
	const ETalmerTexture Missing = static_cast<ETalmerTexture>(250);

	// An image brush without a resource draws as a plain rectangle in its tint, which is why the
	// resource has to be null while the draw type is still Image.
	const FSlateBrush Solid = TalmerUI::MakeColorBrush(Tint);
	EXPECT_EQ(Solid.GetDrawType(), ESlateBrushDrawType::Image);
	EXPECT_EQ(Solid.GetResourceObject(), nullptr);
	EXPECT_EQ(Solid.TintColor.GetSpecifiedColor(), Tint);
	EXPECT_EQ(TalmerUI::MakeNoBrush().GetDrawType(), ESlateBrushDrawType::NoDrawType);

	const FSlateBrush Icon = TalmerUI::MakeIconBrush(ETalmerTexture::Check, FVector2D(20.f, 24.f), Tint);
	EXPECT_EQ(Icon.GetDrawType(), ESlateBrushDrawType::Image);
	EXPECT_EQ(Icon.GetResourceObject(), TalmerUI::GetTexture(ETalmerTexture::Check));
	EXPECT_EQ(Icon.ImageSize, FVector2D(20.f, 24.f));
	EXPECT_EQ(Icon.TintColor.GetSpecifiedColor(), Tint);
	EXPECT_EQ(TalmerUI::MakeIconBrush(Missing, FVector2D(20.f, 24.f), Tint).GetDrawType(), ESlateBrushDrawType::NoDrawType);

	struct FBoxCase
	{
		ETalmerTexture Texture;
		FMargin Margin;
		FVector2D ImageSize;
	};
	// Box margins are fractions of the image, not pixels. The panel's 0.3125 of 32 is 10 pixels,
	// the shadow's 0.4375 of 128 is 56, and a pill's 0.25 of 48 and 0.5 of 24 are both 12, so its
	// round ends keep their shape when stretched.
	const FBoxCase Boxes[] = {
		{ETalmerTexture::Panel, FMargin(0.3125f), FVector2D(32.f, 32.f)},
		{ETalmerTexture::Shadow, FMargin(0.4375f), FVector2D(128.f, 128.f)},
		{ETalmerTexture::KeyCap, FMargin(7.f / 24.f), FVector2D(24.f, 24.f)},
		{ETalmerTexture::Pill, FMargin(0.25f, 0.5f, 0.25f, 0.5f), FVector2D(48.f, 24.f)},
		{ETalmerTexture::PillOutline, FMargin(0.25f, 0.5f, 0.25f, 0.5f), FVector2D(48.f, 24.f)},
		{ETalmerTexture::Circle, FMargin(0.01f), FVector2D(64.f, 64.f)},
	};
	for (const FBoxCase& Case : Boxes)
	{
		SCOPED_TRACE(static_cast<int32>(Case.Texture));
		// The same 48 is passed for every texture, yet the expected image sizes vary from 24 to
		// 128, so with a texture present the size comes from the table's entry and not from this
		// argument.
		const FSlateBrush Box = TalmerUI::MakeBoxBrush(Case.Texture, Tint, 48.f);
		EXPECT_EQ(Box.GetDrawType(), ESlateBrushDrawType::Box);
		EXPECT_EQ(Box.GetResourceObject(), TalmerUI::GetTexture(Case.Texture));
		EXPECT_NEAR(Box.Margin.Left, Case.Margin.Left, 1e-6f);
		EXPECT_NEAR(Box.Margin.Top, Case.Margin.Top, 1e-6f);
		EXPECT_NEAR(Box.Margin.Right, Case.Margin.Right, 1e-6f);
		EXPECT_NEAR(Box.Margin.Bottom, Case.Margin.Bottom, 1e-6f);
		EXPECT_EQ(Box.ImageSize, Case.ImageSize);
		EXPECT_EQ(Box.TintColor.GetSpecifiedColor(), Tint);
	}

	// Without its texture a box is a plain tinted rectangle of twice the size given.
	for (const TPair<float, float>& Case : {TPair<float, float>(48.f, 96.f), TPair<float, float>(0.f, 0.f), TPair<float, float>(-1.f, 16.f)})
	{
		// Zero is kept as a real size and gives 0 by 0. A negative size is not doubled but
		// replaced, so -1 gives 16 by 16 and not -2 by -2.
		const FSlateBrush Plain = TalmerUI::MakeBoxBrush(Missing, Tint, Case.Key);
		EXPECT_EQ(Plain.GetDrawType(), ESlateBrushDrawType::Image);
		EXPECT_EQ(Plain.GetResourceObject(), nullptr);
		EXPECT_EQ(Plain.ImageSize, FVector2D(Case.Value, Case.Value)) << Case.Key;
		EXPECT_EQ(Plain.TintColor.GetSpecifiedColor(), Tint);
	}
}

// Calls the single widget makers one after another on a shared tree and reads their settings back
// without showing anything. Colours and fonts are compared with what the style returns at that
// moment, so the test does not depend on their actual values.
TEST_F(FTalmerWidgetBuildersTest, WidgetMakersTakeTheStyleFontsAndTheirOwnSettings)
{
	UWidgetTree* Tree = MakeHost()->WidgetTree;
	struct FCase
	{
		ETalmerFont Font;
		bool bUpperCase;
	};
	const FCase Texts[] = {
		{ETalmerFont::Title, true},
		{ETalmerFont::Heading, false},
		{ETalmerFont::MenuButton, true},
		{ETalmerFont::Body, false},
		{ETalmerFont::Small, false},
		{ETalmerFont::Label, true},
	};
	const FLinearColor Color(0.5f, 0.25f, 1.f, 0.75f);
	for (const FCase& Case : Texts)
	{
		SCOPED_TRACE(static_cast<int32>(Case.Font));
		// With NAME_None the engine picks a unique name, so the loop can make several texts in one
		// tree without a clash.
		UTextBlock* Text = TalmerUI::MakeText(Tree, NAME_None, FText::FromString(TEXT("Resume")), Case.Font, Color, ETextJustify::Right);
		ASSERT_NE(Text, nullptr);
		EXPECT_EQ(Text->GetFont(), TalmerUI::GetFont(Case.Font));
		EXPECT_EQ(Text->GetTextTransformPolicy(), Case.bUpperCase ? ETextTransformPolicy::ToUpper : ETextTransformPolicy::None);
		EXPECT_EQ(Text->GetColorAndOpacity().GetSpecifiedColor(), Color);
		EXPECT_EQ(Text->GetJustification(), ETextJustify::Right);
	}

	// A width of 0 means no override at all, so the content decides. An override that is set to 0
	// would instead collapse the box, hence the check on the flag and not just on the value.
	USizeBox* FreeWidth = TalmerUI::MakeSizeBox(Tree, TEXT("FreeWidth"), 0.f, 40.f);
	EXPECT_FALSE(FreeWidth->bOverride_WidthOverride);
	EXPECT_TRUE(FreeWidth->bOverride_HeightOverride);
	EXPECT_FLOAT_EQ(FreeWidth->GetHeightOverride(), 40.f);
	EXPECT_EQ(TalmerUI::MakeSpacer(Tree, TEXT("Gap"), 12.f, 4.f)->GetSize(), FVector2D(12.f, 4.f));

	const FSlateBrush Brush = TalmerUI::MakeColorBrush(Color);
	UBorder* Border = TalmerUI::MakeBorder(Tree, TEXT("Frame"), Brush, FMargin(6.f));
	EXPECT_EQ(Border->GetBrush(), Brush);
	EXPECT_EQ(Border->GetPadding(), FMargin(6.f));

	UImage* Line = TalmerUI::MakeAccentLine(Tree, TEXT("Line"), 120.f);
	EXPECT_EQ(Line->GetBrush().ImageSize, FVector2D(120.f, 3.f));
	EXPECT_EQ(Line->GetBrush().TintColor.GetSpecifiedColor(), Style->Accent);

	UTalmerButton* Button = TalmerUI::MakeButton(Tree, TEXT("Apply"), FText::FromString(TEXT("Apply")), ETalmerButtonStyle::Primary, 220.f);
	ASSERT_NE(Button, nullptr);
	EXPECT_EQ(Utf8(Button->Label.ToString()), "Apply");
	EXPECT_EQ(Button->ButtonStyle, ETalmerButtonStyle::Primary);
	EXPECT_FLOAT_EQ(Button->MinWidth, 220.f);
	EXPECT_EQ(Button->GetOwningPlayer(), GetPlayerController()) << "made as a user widget of the tree";

	UOverlay* Card = TalmerUI::MakeCard(Tree, TEXT("SlotCard"));
	ASSERT_NE(Card, nullptr);
	// The order matters as much as the count: the background is the first child and the outline
	// the second, so the outline draws on top. Both get their names from the card's name, SlotCard
	// giving SlotCardBackground and SlotCardOutline.
	ASSERT_EQ(Card->GetChildrenCount(), 2);
	UImage* Background = Cast<UImage>(Card->GetChildAt(0));
	UImage* Outline = Cast<UImage>(Card->GetChildAt(1));
	ASSERT_NE(Background, nullptr);
	ASSERT_NE(Outline, nullptr);
	EXPECT_EQ(Background->GetName(), TEXT("SlotCardBackground"));
	EXPECT_EQ(Outline->GetName(), TEXT("SlotCardOutline"));
	EXPECT_EQ(Background->GetBrush(), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Style->Surface));
	EXPECT_EQ(Outline->GetBrush(), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, Style->Border));
	EXPECT_EQ(Cast<UOverlaySlot>(Outline->Slot)->GetHorizontalAlignment(), HAlign_Fill);

	// Without a tree nothing is made.
	EXPECT_EQ(TalmerUI::MakeText(nullptr, TEXT("T"), FText::GetEmpty(), ETalmerFont::Body, Color), nullptr);
	EXPECT_EQ(TalmerUI::MakeScreenFrame(nullptr, FText::GetEmpty()), nullptr);
	EXPECT_EQ(TalmerUI::MakeDialogFrame(nullptr, 400.f), nullptr);
	// There is no result to compare, so returning from the call without a crash is the check.
	TalmerUI::AddFooter(nullptr, nullptr);
}

// Checks the helpers that change the style of an existing scroll box or progress bar. Each scroll
// check first makes sure that something visible is there to remove, since a brush that was never
// drawn would pass without the helper doing anything.
TEST_F(FTalmerWidgetBuildersTest, ScrollShadowsHideAndProgressBarsTakeTheGivenImages)
{
	UWidgetTree* Tree = MakeHost()->WidgetTree;
	UScrollBox* List = Tree->ConstructWidget<UScrollBox>(UScrollBox::StaticClass(), TEXT("List"));
	EXPECT_NE(List->GetWidgetStyle().BottomShadowBrush.GetDrawType(), ESlateBrushDrawType::NoDrawType) << "the engine draws shadows by default";
	TalmerUI::HideScrollShadows(List);
	const FScrollBoxStyle& Scroll = List->GetWidgetStyle();
	for (const FSlateBrush* Shadow : {&Scroll.TopShadowBrush, &Scroll.BottomShadowBrush, &Scroll.LeftShadowBrush, &Scroll.RightShadowBrush})
	{
		EXPECT_EQ(Shadow->GetDrawType(), ESlateBrushDrawType::NoDrawType);
	}

	UScrollBox* Plain = Tree->ConstructWidget<UScrollBox>(UScrollBox::StaticClass(), TEXT("Plain"));
	// The style is copied, changed and set back, which gives the bar a visible background before
	// the helper has to remove it.
	FScrollBarStyle Track = Plain->GetWidgetBarStyle();
	Track.BackgroundBrush = TalmerUI::MakeColorBrush(FLinearColor::Gray);
	Plain->SetWidgetBarStyle(Track);
	// Given a scroll box, this clears the bar's background as well as the four shadows, where
	// HideScrollShadows above was checked for the shadows alone. The thumb must keep its brush.
	TalmerUI::HideButtonBackground(Plain);
	const FScrollBoxStyle& Bare = Plain->GetWidgetStyle();
	for (const FSlateBrush* Brush : {&Bare.TopShadowBrush, &Bare.BottomShadowBrush, &Bare.LeftShadowBrush, &Bare.RightShadowBrush, &Plain->GetWidgetBarStyle().BackgroundBrush})
	{
		EXPECT_EQ(Brush->GetDrawType(), ESlateBrushDrawType::NoDrawType);
	}
	EXPECT_NE(Plain->GetWidgetBarStyle().ThumbBrush.GetDrawType(), ESlateBrushDrawType::NoDrawType) << "the thumb still shows where the list stands";

	UProgressBar* Bar = Tree->ConstructWidget<UProgressBar>(UProgressBar::StaticClass(), TEXT("Bar"));
	FProgressBarStyle Given;
	Given.BackgroundImage = TalmerUI::MakeColorBrush(FLinearColor::Black);
	Given.FillImage = TalmerUI::MakeBoxBrush(ETalmerTexture::Pill, Style->Accent);
	Given.MarqueeImage = TalmerUI::MakeColorBrush(Style->Text);
	TalmerUI::SetProgressBarStyle(Bar, Given);
	EXPECT_EQ(Bar->GetWidgetStyle().BackgroundImage, Given.BackgroundImage);
	EXPECT_EQ(Bar->GetWidgetStyle().FillImage, Given.FillImage);
	EXPECT_EQ(Bar->GetWidgetStyle().MarqueeImage, Given.MarqueeImage);

	// All three helpers must accept a null widget and simply return.
	TalmerUI::HideScrollShadows(nullptr);
	TalmerUI::HideButtonBackground(nullptr);
	TalmerUI::SetProgressBarStyle(nullptr, Given);
}

// Checks where a media path ends up, depending on how it starts: the plugin placeholder, in either
// letter case, leads into the plugin's content folder, a relative path into the project's content
// folder, and an absolute path stays as it is.
TEST_F(FTalmerWidgetBuildersTest, MediaPathsResolveInsideThePluginOrTheProject)
{
	const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("Talmer"));
	ASSERT_TRUE(Plugin.IsValid());
	// The expected paths are made absolute as well, because the resolver returns full paths and a
	// relative form would not match as text.
	const FString InPlugin = FPaths::ConvertRelativePathToFull(Plugin->GetContentDir() / TEXT("Movies/Intro.mp4"));
	const FString InProject = FPaths::ConvertRelativePathToFull(FPaths::ProjectContentDir() / TEXT("Movies/Intro.mp4"));
	struct FCase
	{
		const TCHAR* Path;
		FString Expected;
	};
	const FCase Cases[] = {
		{TEXT("{Talmer}/Movies/Intro.mp4"), InPlugin},
		{TEXT("{TALMER}/Movies/Intro.mp4"), InPlugin},
		{TEXT("Movies/Intro.mp4"), InProject},
		{TEXT("/srv/media/Intro.mp4"), TEXT("/srv/media/Intro.mp4")},
		{TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Utf8(TalmerUI::ResolveMediaPath(Case.Path)), Utf8(Case.Expected)) << Utf8(Case.Path);
	}
	// The expected path was itself built from the plugin manager's answer, so its ending is
	// checked against a literal to make sure that it names the right folder.
	EXPECT_TRUE(InPlugin.EndsWith(TEXT("Plugins/Talmer/Content/Movies/Intro.mp4"))) << Utf8(InPlugin);
	EXPECT_FALSE(FPaths::IsRelative(InPlugin));
	EXPECT_FALSE(FPaths::IsRelative(InProject));
}

// Without a game the plugin is not mounted in the test's project folder.
class FTalmerBuilderProjectTest : public FTalmerTestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectName = TEXT("MyGame");
	}
};

TEST_F(FTalmerBuilderProjectTest, AnUnmountedPluginResolvesUnderTheProjectPlugins)
{
	// The test only means something while the plugin is not found. If it were mounted, the
	// placeholder would resolve through the plugin's own folder and the fallback would not be
	// reached.
	ASSERT_FALSE(IPluginManager::Get().FindPlugin(TEXT("Talmer")).IsValid());
	EXPECT_EQ(Utf8(TalmerUI::ResolveMediaPath(TEXT("{Talmer}/Movies/Intro.mp4"))),
			  Utf8(FPaths::ConvertRelativePathToFull(FPaths::ProjectPluginsDir() + TEXT("Talmer/Content/Movies/Intro.mp4"))));
}

// No title is configured in this fixture, so it is derived from the project name with a space
// before the inner capital: MyGame becomes My Game.
TEST_F(FTalmerBuilderProjectTest, WithoutAGameTitleTheProjectNameShowsAsWords)
{
	EXPECT_EQ(Utf8(TalmerUI::GetGameTitle().ToString()), "My Game");
}

class FTalmerBuilderTitledProjectTest : public FTalmerBuilderProjectTest
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		// The base call keeps the project name MyGame. The title test then has two candidates, My
		// Game from the name and Starfall from the settings, and shows which one takes precedence.
		FTalmerBuilderProjectTest::ConfigureOptions(Options);
		// The title is written as a localised text literal with namespace, key and source string,
		// so the config reader has to parse it into text. The test compares only the source
		// string, Starfall.
		Options.ProjectIni.Add(TEXT("Game"), TEXT("[/Script/Talmer.TalmerProjectSettings]\nGameTitle=NSLOCTEXT(\"MyGame\", \"Title\", \"Starfall\")\n"));
	}
};

TEST_F(FTalmerBuilderTitledProjectTest, TheGameTitleOfTheProjectSettingsWins)
{
	EXPECT_EQ(Utf8(TalmerUI::GetGameTitle().ToString()), "Starfall");
}
