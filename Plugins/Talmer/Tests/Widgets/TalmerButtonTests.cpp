/*
 * Drives real buttons on a player's screen with simulated mouse and keys and checks clicks,
 * sounds, focus, layout and drawn pixels. The fixture boots a game, fills four sound slots of the
 * base style and gives each test a host widget with a column. A test adds buttons to the column,
 * calls Show to put the host on the screen, sends input, and ticks frames so that layout and
 * animation catch up before it reads geometry or pixels. Sounds gather in Heard, which Settle
 * clears, so a test settles just before the input whose sounds it checks.
 */
#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Texture2D.h"
#include "Fonts/FontMeasure.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Text/TalmerText.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerKitTestTypes.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include "Support/TalmerPixelChecks.h"
#include "Support/TalmerTestStyle.h"
#include "Support/TalmerTextFit.h"

#include <gtest/gtest.h>

namespace
{
	using TalmerPixelChecks::Over;
	using TalmerPixelChecks::PixelNear;

	// Linear blend of all channels: T = 0 gives A, 1 gives B, and 0.35 goes 35 % of the way from A
	// to B.
	FLinearColor Mix(const FLinearColor& A, const FLinearColor& B, float T)
	{
		return A + (B - A) * T;
	}

	::testing::AssertionResult ColorNear(const FLinearColor& Actual, const FLinearColor& Expected, float Tolerance = 1e-4f)
	{
		// Compares linear colours with their alpha, for values read from widgets; PixelNear
		// compares drawn bytes, allows 3 steps of 255 and leaves alpha out.
		if (FMath::Abs(Actual.R - Expected.R) <= Tolerance && FMath::Abs(Actual.G - Expected.G) <= Tolerance && FMath::Abs(Actual.B - Expected.B) <= Tolerance &&
			FMath::Abs(Actual.A - Expected.A) <= Tolerance)
		{
			return ::testing::AssertionSuccess();
		}
		return ::testing::AssertionFailure() << "(" << Actual.R << ", " << Actual.G << ", " << Actual.B << ", " << Actual.A << ") is not (" << Expected.R << ", "
											 << Expected.G << ", " << Expected.B << ", " << Expected.A << ")";
	}

	// Finds a named piece inside a button's own widget tree. Gives null for a null button, a
	// button without a tree, or a name that is missing or belongs to another widget type.
	template <typename T>
	T* Part(UTalmerButton* Button, const TCHAR* Name)
	{
		return Button && Button->WidgetTree ? Button->WidgetTree->FindWidget<T>(FName(Name)) : nullptr;
	}

	// The colour set on the text block. A missing text gives transparent, which fails a comparison
	// with an opaque palette colour instead of crashing.
	FLinearColor TextColor(UTalmerButton* Button, const TCHAR* Name = TEXT("LabelText"))
	{
		UTextBlock* Text = Part<UTextBlock>(Button, Name);
		return Text ? Text->GetColorAndOpacity().GetSpecifiedColor() : FLinearColor::Transparent;
	}

	// Reads the colour of the image widget, not the tint of its brush; the icon tests look at the
	// brush tint, which is a separate value.
	FLinearColor ImageColor(UTalmerButton* Button, const TCHAR* Name)
	{
		UImage* Image = Part<UImage>(Button, Name);
		return Image ? Image->GetColorAndOpacity() : FLinearColor::Transparent;
	}
}

// Buttons in a column at the top left of the player's screen, with the style's hover, confirm,
// back and error sounds set and every UI sound that plays recorded.
class FTalmerButtonTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal assertion in the base only returns from the base's own SetUp, so without this
		// check the code below would go on without a running game.
		if (HasFatalFailure())
		{
			return;
		}
		// A fixed size keeps the hard-coded pointer positions, such as (1200, 700), on the screen
		// and away from the column at the top left.
		FSlateApplication::Get().SetViewportSize(FVector2D(1280.f, 720.f));
		// Points into the live base style, so expected colours are read from the object itself
		// instead of being repeated as numbers.
		Style = TalmerTestStyle::EditableLook(TalmerUI::GetBaseStyle());
		// MakeSound roots each wave, so garbage collection cannot take it while a test ticks.
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Hover, TalmerTestSounds::MakeSound(TEXT("HoverWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Back, TalmerTestSounds::MakeSound(TEXT("BackWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Error, TalmerTestSounds::MakeSound(TEXT("ErrorWave")));
		// Records slots in the order they play. The wave itself is ignored, since the tests only
		// ask which kind of sound was heard.
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Slot, USoundBase*)
											  { Heard.Add(Slot); });

		Host = CreateWidget<UTalmerTestWidgetHost>(GetPlayerController());
		ASSERT_NE(Host, nullptr);
		Column = Host->WidgetTree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Column"));
		// As the root, the column holds everything that Add creates; the tree is complete before
		// Show puts the host on the screen.
		Host->WidgetTree->RootWidget = Column;
		// The pointer rests away from the buttons, and the mouse is the active pointer.
		FUITestHelpers::MoveMouseTo(FVector2D(1100.f, 650.f));
		FUITestHelpers::MoveMouseTo(FVector2D(1200.f, 700.f));
		TickFrames(30);
	}

	// Adds a button at its own width, 20 units in from the left with 10 above it. That margin
	// leaves bare screen beside each button, which the pixel tests sample as the background.
	UTalmerButton* Add(const TCHAR* Name, const TCHAR* Label, ETalmerButtonStyle Look = ETalmerButtonStyle::Standard, float MinWidth = 300.f)
	{
		UTalmerButton* Button = TalmerUI::MakeButton(Host->WidgetTree, FName(Name), FText::FromString(Label), Look, MinWidth);
		TalmerUI::AddChild(Column, Button, HAlign_Left, VAlign_Fill, FMargin(20.f, 10.f, 0.f, 0.f));
		return Button;
	}

	void Show()
	{
		Host->AddToPlayerScreen(102);
		// Cached geometry is only filled in by layout and painting, so positions must not be read
		// before these frames have run.
		TickFrames(2);
	}

	// Counts the native clicks of a button.
	int32& CountClicks(UTalmerButton* Button)
	{
		// The count lives in a shared integer held by the fixture and by the handler. The array
		// may move its pointers when it grows, but the integer stays put, so the returned
		// reference remains good for the whole test.
		TSharedPtr<int32> Count = MakeShared<int32>(0);
		ClickCounts.Add(Count);
		Button->OnClickedNative.AddLambda([Count]()
										  { ++*Count; });
		return *Count;
	}

	// Turns a point in a widget's own units into screen coordinates; valid only after the widget
	// has been laid out.
	static FVector2D At(const UWidget* Widget, const FVector2D& Local)
	{
		return Widget->GetCachedGeometry().LocalToAbsolute(Local);
	}

	static FColor PixelAt(const FVector2D& Position)
	{
		FSlateFrameBuffer Frame;
		// The position is cut to whole pixels. When the capture fails, an unlikely colour comes
		// back, so the comparison should fail rather than match a black or empty screen.
		return FUITestHelpers::CaptureFrame(Frame) ? Frame.GetPixel((int32)Position.X, (int32)Position.Y) : FColor(1, 2, 3, 4);
	}

	// A frame later, so hover sounds are clear of their throttle again.
	void Settle()
	{
		// The tick comes before the reset, so sounds that play during these 0.2 seconds are
		// dropped as well.
		TickSeconds(0.2);
		Heard.Reset();
	}

	UTalmerStyleLook* Style = nullptr;
	UTalmerTestWidgetHost* Host = nullptr;
	UVerticalBox* Column = nullptr;
	// Slots in the order they played since the last Settle.
	TArray<ETalmerUISound> Heard;
	TArray<TSharedPtr<int32>> ClickCounts;
};

// Covers the order of the two events and the choice of sound: the reflected handlers run first,
// then the native ones, and the confirm sound plays only when no handler has played one.
TEST_F(FTalmerButtonTest, AClickRaisesBothEventsAndConfirmsOnlyWhenNoHandlerPlayedASound)
{
	struct FCase
	{
		const TCHAR* Name;
		bool bHandlerAnswers;
		TArray<ETalmerUISound> Expected;
	};
	const FCase Cases[] = {
		{TEXT("Quiet"), false, {ETalmerUISound::Hover, ETalmerUISound::Confirm}},
		{TEXT("Answers"), true, {ETalmerUISound::Hover, ETalmerUISound::Back}},
	};
	TArray<UTalmerButton*> Buttons;
	for (const FCase& Case : Cases)
	{
		Buttons.Add(Add(Case.Name, Case.Name));
	}
	Show();

	for (int32 Index = 0; Index < static_cast<int32>(UE_ARRAY_COUNT(Cases)); ++Index)
	{
		const FCase& Case = Cases[Index];
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		UTalmerButton* Button = Buttons[Index];
		UTalmerClickListener* Listener = NewObject<UTalmerClickListener>();
		// A dynamic delegate holds its object weakly. Rooting keeps the listener alive through
		// garbage collection until the end of the round.
		Listener->AddToRoot();
		TArray<FString> Order;
		// Captures Order and Case by reference, so the handlers must be gone before this round of
		// the loop ends.
		Listener->Reaction = [&Order, Button, &Case]()
		{
			Order.Add(TEXT("reflected"));
			if (Case.bHandlerAnswers)
			{
				// Answers the click with a sound of its own, after which the button must keep its
				// confirm sound back.
				Button->PlayMenuSound(ETalmerUISound::Back);
			}
		};
		Button->OnClicked.AddDynamic(Listener, &UTalmerClickListener::HandleClicked);
		Button->OnClickedNative.AddLambda([&Order]()
										  { Order.Add(TEXT("native")); });
		// Empties Heard, so the expected list starts with the hover sound of the pointer entering
		// this button.
		Settle();

		ASSERT_TRUE(FUITestHelpers::ClickWidget(Button));
		EXPECT_EQ(Listener->Clicks, 1);
		EXPECT_EQ(Order, (TArray<FString>{TEXT("reflected"), TEXT("native")}));
		EXPECT_EQ(Heard, Case.Expected) << "hover on entering, then the click's own sound";
		EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Button) << "a click focuses the button";
		// Both handlers refer to the local Order; they are removed before it goes out of scope, as
		// is the root that kept the listener alive.
		Button->OnClicked.Clear();
		Button->OnClickedNative.Clear();
		Listener->RemoveFromRoot();
	}
}

// A confirm key presses the button when it goes down and clicks when it comes up. Key repeats are
// swallowed without starting a press, so a key held down from an earlier screen cannot trigger the
// button.
TEST_F(FTalmerButtonTest, ConfirmKeysClickOnReleaseAndAHeldKeyNeverPressesAgain)
{
	UTalmerButton* Button = Add(TEXT("Play"), TEXT("Play"));
	Show();
	int32& Clicks = CountClicks(Button);
	Button->SetUserFocus(GetPlayerController());
	TickFrames(1);
	ASSERT_TRUE(Button->HasUserFocus(GetPlayerController()));

	int32 Expected = 0;
	for (const FKey& Key : {EKeys::Enter, EKeys::SpaceBar, EKeys::Gamepad_FaceButton_Bottom})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*Key.ToString()));
		// The host counts the key presses that reach it. An unchanged count at the end shows that
		// the button handled them and passed none on.
		const int32 HostKeys = Host->KeyDowns;
		EXPECT_TRUE(FUITestHelpers::PressKey(Key));
		EXPECT_TRUE(Button->IsPressed());
		EXPECT_EQ(Clicks, Expected) << "nothing fires on the press";
		EXPECT_TRUE(FUITestHelpers::PressKey(Key, 0, true)) << "the repeat is the button's";
		EXPECT_TRUE(FUITestHelpers::ReleaseKey(Key));
		// The macro evaluates its arguments once, so Expected rises by exactly one for each key.
		EXPECT_EQ(Clicks, ++Expected);

		// A repeat without a press of its own presses nothing, so its release clicks nothing.
		EXPECT_TRUE(FUITestHelpers::PressKey(Key, 0, true));
		// The repeat was handled, as the line above checks, yet it did not count as a press.
		EXPECT_FALSE(Button->IsPressed());
		FUITestHelpers::ReleaseKey(Key);
		EXPECT_EQ(Clicks, Expected);
		EXPECT_EQ(Host->KeyDowns, HostKeys) << "confirm keys stop at the button";
		TickFrames(2);
	}
}

// Walks through a hold that is let go early, one that completes, and hold times shorter than the
// bar can show. Times are exact because ticks advance a virtual clock by 1/60 second per frame.
TEST_F(FTalmerButtonTest, HoldToConfirmFiresOnceTheHoldTimeHasPassedOnTheVirtualClock)
{
	UTalmerButton* Button = Add(TEXT("Delete"), TEXT("Delete save"), ETalmerButtonStyle::Danger, 400.f);
	Button->bHoldToConfirm = true;
	Button->HoldSeconds = 0.5f;
	Show();
	int32& Clicks = CountClicks(Button);
	UImage* Fill = Part<UImage>(Button, TEXT("HoldFill"));
	ASSERT_NE(Fill, nullptr);
	Button->SetUserFocus(GetPlayerController());
	TickFrames(1);

	// Released half way: nothing fires and the fill empties again on the next frame.
	ASSERT_TRUE(FUITestHelpers::PressKey(EKeys::Enter));
	// 0.25 of 0.5 seconds is half the hold, so both the progress and the horizontal scale of the
	// fill stand at 0.5.
	TickSeconds(0.25);
	EXPECT_NEAR(Button->GetHoldProgress(), 0.5f, 0.02f);
	EXPECT_NEAR(Fill->GetRenderTransform().Scale.X, 0.5f, 0.02f);
	EXPECT_NEAR(Button->GetRenderTransform().Scale.X, 0.975f, 1e-3f) << "a held button sinks a little";
	{
		// The fill grows from the left edge: a point near the left edge is tinted with the accent, one past the
		// middle is not.
		const FVector2D Size = Button->GetCachedGeometry().GetLocalSize();
		// With the fill at half width, 15 % lies inside it and 60 % outside. A height of 6 units
		// keeps both points above the label.
		const FColor Filled = PixelAt(At(Button, FVector2D(Size.X * 0.15f, 6.f)));
		const FColor Empty = PixelAt(At(Button, FVector2D(Size.X * 0.6f, 6.f)));
		// The unfilled pixel serves as what lies under the fill: the accent at 35 % opacity
		// blended over it must give the filled pixel.
		FLinearColor Tint = Style->Accent;
		Tint.A = 0.35f;
		EXPECT_TRUE(PixelNear(Filled, Over(Empty, Tint)));
	}
	ASSERT_TRUE(FUITestHelpers::ReleaseKey(EKeys::Enter));
	EXPECT_EQ(Clicks, 0);
	TickFrames(1);
	EXPECT_EQ(Button->GetHoldProgress(), 0.f);
	EXPECT_EQ(Fill->GetRenderTransform().Scale.X, 0.f);

	// Held through: it fires while still held, once, and the release adds nothing.
	ASSERT_TRUE(FUITestHelpers::PressKey(EKeys::Enter));
	// 0.45 seconds is still short of the 0.5 needed; the next 0.1 brings it to 0.55 and fires the
	// click.
	TickSeconds(0.45);
	EXPECT_EQ(Clicks, 0);
	TickSeconds(0.1);
	EXPECT_EQ(Clicks, 1);
	// Firing ends the press although the key is still down, which is why the release that follows
	// adds no second click.
	EXPECT_FALSE(Button->IsPressed());
	EXPECT_EQ(Fill->GetRenderTransform().Scale.X, 0.f);
	FUITestHelpers::ReleaseKey(EKeys::Enter);
	EXPECT_EQ(Clicks, 1);

	// A hold time below the bar's floor: the bar still divides by 0.05 s.
	Button->HoldSeconds = 0.02f;
	FUITestHelpers::PressKey(EKeys::Enter);
	// One frame is 0.0167 seconds, below the hold time of 0.02, so there is no click yet and the
	// bar shows 0.0167 / 0.05 = 0.33. The second frame reaches 0.033 seconds and fires.
	TickFrames(1);
	EXPECT_EQ(Clicks, 1);
	EXPECT_NEAR(Button->GetHoldProgress(), (1.f / 60.f) / 0.05f, 1e-3f);
	TickFrames(1);
	EXPECT_EQ(Clicks, 2);
	FUITestHelpers::ReleaseKey(EKeys::Enter);

	// No hold time at all fires on the first frame of the press.
	Button->HoldSeconds = 0.f;
	FUITestHelpers::PressKey(EKeys::Enter);
	TickFrames(1);
	EXPECT_EQ(Clicks, 3);
	FUITestHelpers::ReleaseKey(EKeys::Enter);
	EXPECT_EQ(Clicks, 3);
}

// A lock turns the click into a refusal: the locked event and the error sound come instead of the
// click and the confirm sound. The button also shows the reason and a lock icon, and fades.
TEST_F(FTalmerButtonTest, ALockedButtonRefusesWithTheErrorSoundAndShowsWhy)
{
	UTalmerButton* Button = Add(TEXT("Continue"), TEXT("Continue"));
	Show();
	int32& Clicks = CountClicks(Button);
	int32 Refusals = 0;
	Button->OnLockedClicked.AddLambda([&Refusals]()
									  { ++Refusals; });
	const FText Reason = FText::FromString(TEXT("Finish the prologue first"));

	Button->SetLocked(true, Reason);
	TickFrames(1);
	EXPECT_TRUE(Button->IsLocked());
	UTextBlock* DetailText = Part<UTextBlock>(Button, TEXT("DetailText"));
	ASSERT_NE(DetailText, nullptr);
	EXPECT_EQ(DetailText->GetText().ToString(), Reason.ToString());
	EXPECT_EQ(DetailText->GetVisibility(), ESlateVisibility::HitTestInvisible);
	UImage* Icon = Part<UImage>(Button, TEXT("IconImage"));
	ASSERT_NE(Icon, nullptr);
	// Locking puts the lock texture into the button's ordinary icon, whose box was never given an
	// icon in this test.
	EXPECT_EQ(Icon->GetBrush().GetResourceObject(), TalmerUI::GetTexture(ETalmerTexture::Lock));
	EXPECT_EQ(Part<USizeBox>(Button, TEXT("IconBox"))->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_FLOAT_EQ(Button->GetRenderOpacity(), 0.6f);

	// Clears what was heard so far, so an error sound found below comes from this click.
	Settle();
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Button));
	EXPECT_EQ(Clicks, 0);
	EXPECT_EQ(Refusals, 1);
	// Looks for the sound instead of comparing the whole list, because the pointer entering the
	// button may add a hover sound.
	EXPECT_TRUE(Heard.Contains(ETalmerUISound::Error));
	EXPECT_FALSE(Heard.Contains(ETalmerUISound::Confirm));

	// With hold to confirm, a locked button refuses on release without waiting for the hold.
	Button->bHoldToConfirm = true;
	// No frame passes between press and release, so a refusal here cannot come from a finished
	// hold of 2 seconds.
	Button->HoldSeconds = 2.f;
	Settle();
	FUITestHelpers::PressKey(EKeys::Enter);
	FUITestHelpers::ReleaseKey(EKeys::Enter);
	EXPECT_EQ(Refusals, 2);
	EXPECT_EQ(Heard, TArray<ETalmerUISound>{ETalmerUISound::Error});

	// Unlocking clears the detail even when a reason is passed.
	Button->SetLocked(false, Reason);
	// Checked without a tick: unlocking updates the text, the icon and the opacity at once.
	EXPECT_TRUE(DetailText->GetText().IsEmpty());
	EXPECT_EQ(DetailText->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Part<USizeBox>(Button, TEXT("IconBox"))->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_FLOAT_EQ(Button->GetRenderOpacity(), 1.f);
	Button->bHoldToConfirm = false;
	// Shows that the lock leaves nothing behind: the first click after unlocking is counted, while
	// the refused ones were not.
	Button->Click();
	EXPECT_EQ(Clicks, 1);
}

// Unlike a locked button, a disabled one gives no answer at all: no click, no refusal and no error
// sound.
TEST_F(FTalmerButtonTest, ADisabledButtonIgnoresEveryInputAndDrawsFaded)
{
	UTalmerButton* Button = Add(TEXT("Join"), TEXT("Join"));
	Show();
	int32& Clicks = CountClicks(Button);
	// Focus is given while the button is still enabled, so the key press below has had every
	// chance to reach it.
	Button->SetUserFocus(GetPlayerController());
	Button->SetIsEnabled(false);
	TickFrames(1);
	EXPECT_FLOAT_EQ(Button->GetRenderOpacity(), 0.4f);

	Settle();
	FUITestHelpers::TapKey(EKeys::Enter);
	FUITestHelpers::ClickWidget(Button);
	// A click asked for by code is ignored as well, not only input from mouse and keys.
	Button->Click();
	// Half a second is enough for a highlight to fade in fully in the other tests, so zero
	// afterwards means that it never started.
	TickSeconds(0.5);
	EXPECT_EQ(Clicks, 0);
	EXPECT_TRUE(Heard.IsEmpty());
	EXPECT_EQ(Button->GetHighlightAmount(), 0.f) << "the pointer rests on it, yet it never lights";

	Button->SetIsEnabled(true);
	TickFrames(1);
	EXPECT_FLOAT_EQ(Button->GetRenderOpacity(), 1.f);
}

// Tabs can be clicked but stay out of the focus order, so changing tabs does not pull the focus
// away from the content.
TEST_F(FTalmerButtonTest, ATabNeverTakesFocusWhileOtherButtonsTakeItOnClick)
{
	UTalmerButton* Above = Add(TEXT("Above"), TEXT("Video"));
	// Stands between two focusable buttons, so moving down from the first has to skip it to reach
	// the last.
	UTalmerButton* Tab = Add(TEXT("Tab"), TEXT("Audio"), ETalmerButtonStyle::Tab);
	UTalmerButton* Below = Add(TEXT("Below"), TEXT("Controls"));
	Show();
	int32& TabClicks = CountClicks(Tab);
	EXPECT_FALSE(Tab->IsFocusable());
	EXPECT_TRUE(Above->IsFocusable());

	ASSERT_TRUE(FUITestHelpers::ClickWidget(Tab));
	EXPECT_EQ(TabClicks, 1) << "a tab still clicks";
	EXPECT_NE(FUITestHelpers::GetFocusedWidget(), Tab);

	ASSERT_TRUE(FUITestHelpers::ClickWidget(Above));
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Above);
	FUITestHelpers::TapKey(EKeys::Down);
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Below) << "navigation passes over the tab";
}

// Highlight and focus amounts are separate. The highlight rises under the pointer or with the
// focus; the focus amount rises only while the keys are in charge, even though pointing has
// already given the button the user focus.
TEST_F(FTalmerButtonTest, PointingFocusesAndTheFocusStaysLitWhenTheKeysTakeOver)
{
	UTalmerButton* Button = Add(TEXT("Options"), TEXT("Options"));
	Show();
	// Inside the panel, clear of the centred label; and the screen beside the button.
	const FVector2D Inside = At(Button, FVector2D(12.f, 8.f));
	const FVector2D Beside = At(Button, FVector2D(-10.f, 8.f));
	// The panel is translucent, so the expected colour is the style's surface blended over the
	// screen just beside the button, which stands in for what lies behind it.
	EXPECT_TRUE(PixelNear(PixelAt(Inside), Over(PixelAt(Beside), Style->Surface))) << "at rest";

	FUITestHelpers::HoverWidget(Button);
	// Lets the fade run to its end, so the amounts can be compared with exactly 0 and 1.
	TickSeconds(0.5);
	EXPECT_EQ(Button->GetHighlightAmount(), 1.f);
	EXPECT_EQ(Button->GetFocusAmount(), 0.f);
	EXPECT_TRUE(PixelNear(PixelAt(Inside), Over(PixelAt(Beside), Style->SurfaceHighlight))) << "hovered";
	// The outline turns to the accent on hover; at rest it carries the border colour.
	EXPECT_TRUE(ColorNear(ImageColor(Button, TEXT("Outline")), Style->Accent));
	EXPECT_TRUE(Button->HasUserFocus(GetPlayerController())) << "pointing gives the focus";

	// A key that is no navigation makes the keys the pointer: the button stays lit, now as the
	// focus the keys move from.
	FUITestHelpers::TapKey(EKeys::X);
	TickSeconds(0.5);
	EXPECT_EQ(Button->GetHighlightAmount(), 1.f);
	EXPECT_EQ(Button->GetFocusAmount(), 1.f);

	// Back to the mouse, then a navigation key: the control under the pointer takes focus, and
	// with it the highlight.
	FVector2D Centre;
	ASSERT_TRUE(FUITestHelpers::GetWidgetCenter(Button, Centre));
	// Ends 20 units off the centre, so the pointer really moves and the mouse takes over from the
	// keys again.
	FUITestHelpers::MoveMouseTo(Centre + FVector2D(20.f, 0.f));
	TickSeconds(0.5);
	EXPECT_EQ(Button->GetHighlightAmount(), 1.f);
	FUITestHelpers::TapKey(EKeys::Down);
	TickSeconds(0.5);
	EXPECT_TRUE(Button->HasUserFocus(GetPlayerController()));
	EXPECT_EQ(Button->GetHighlightAmount(), 1.f);
	EXPECT_EQ(Button->GetFocusAmount(), 1.f);
}

// One row per look and width, all laid out on the same screen. It pins the measurements and the
// visible parts that a screen built from these buttons relies on.
TEST_F(FTalmerButtonTest, EachLookTakesItsSizesFontsAndPartsFromTheStyle)
{
	struct FCase
	{
		ETalmerButtonStyle Look;
		// 0 leaves the width to the look: a menu entry takes 420, the others shrink to their
		// label.
		float MinWidth;
		float Height;
		float Width; // laid out; 0 when it sizes to its label
		float FontSize;
		bool bUpperCase;
		ETextJustify Justification;
		bool bBackground, bOutline, bAccentBar, bFocusable;
	};
	// Menu and Standard appear twice to show that a given width replaces the look's own: 420
	// becomes 500, and a width fitted to the label becomes 300.
	const FCase Cases[] = {
		{ETalmerButtonStyle::Menu, 0.f, 58.f, 420.f, 24.f, true, ETextJustify::Left, true, false, true, true},
		{ETalmerButtonStyle::Menu, 500.f, 58.f, 500.f, 24.f, true, ETextJustify::Left, true, false, true, true},
		{ETalmerButtonStyle::Standard, 0.f, 46.f, 0.f, 18.f, false, ETextJustify::Center, true, true, false, true},
		{ETalmerButtonStyle::Standard, 300.f, 46.f, 300.f, 18.f, false, ETextJustify::Center, true, true, false, true},
		{ETalmerButtonStyle::Primary, 0.f, 46.f, 0.f, 18.f, false, ETextJustify::Center, true, true, true, true},
		{ETalmerButtonStyle::Tab, 0.f, 50.f, 0.f, 13.f, true, ETextJustify::Center, false, false, true, false},
		{ETalmerButtonStyle::Danger, 0.f, 46.f, 0.f, 18.f, false, ETextJustify::Center, true, true, false, true},
		{ETalmerButtonStyle::Ghost, 0.f, 40.f, 0.f, 18.f, false, ETextJustify::Center, false, false, true, true},
	};
	TArray<UTalmerButton*> Buttons;
	for (const FCase& Case : Cases)
	{
		// The number in the name is the count before this button is added, so the names stay
		// unique in the host's tree.
		Buttons.Add(Add(*FString::Printf(TEXT("Look%d"), Buttons.Num()), TEXT("Go"), Case.Look, Case.MinWidth));
	}
	Show();

	// Parts that are drawn use HitTestInvisible, so they show without catching the pointer; the
	// button around them gets the input.
	auto Shown = [](UWidget* Widget)
	{ return Widget && Widget->GetVisibility() == ESlateVisibility::HitTestInvisible; };
	for (int32 Index = 0; Index < static_cast<int32>(UE_ARRAY_COUNT(Cases)); ++Index)
	{
		const FCase& Case = Cases[Index];
		UTalmerButton* Button = Buttons[Index];
		SCOPED_TRACE(Index);
		const FVector2D Size = Button->GetCachedGeometry().GetLocalSize();
		EXPECT_FLOAT_EQ(Size.Y, Case.Height);
		if (Case.Width > 0.f)
		{
			EXPECT_FLOAT_EQ(Size.X, Case.Width);
		}
		else
		{
			// The label is just two letters, so anything near 150 units would mean that a fixed
			// width had been applied.
			EXPECT_LT(Size.X, 150.f) << "sizes to its label";
		}
		UTextBlock* LabelText = Part<UTextBlock>(Button, TEXT("LabelText"));
		ASSERT_NE(LabelText, nullptr);
		EXPECT_FLOAT_EQ(LabelText->GetFont().Size, Case.FontSize);
		// Capitals come from the way the text is drawn; the label's own text keeps its case.
		EXPECT_EQ(LabelText->GetTextTransformPolicy(), Case.bUpperCase ? ETextTransformPolicy::ToUpper : ETextTransformPolicy::None);
		EXPECT_EQ(LabelText->GetJustification(), Case.Justification);
		EXPECT_EQ(Shown(Part<UImage>(Button, TEXT("Background"))), Case.bBackground);
		EXPECT_EQ(Shown(Part<UImage>(Button, TEXT("Outline"))), Case.bOutline);
		EXPECT_EQ(Shown(Part<UImage>(Button, TEXT("AccentBar"))), Case.bAccentBar);
		EXPECT_EQ(Button->IsFocusable(), Case.bFocusable);
	}
}

// A label that outgrows the button's room goes on to a second line, whether it is set before the
// button is first drawn or later, while the button rests in a list that draws it again from what
// it kept (the kept-paint check, which paints every kept widget anew, is off here).
TEST_F(FTalmerButtonTest, ALabelTooLongForItsRoomWrapsAndTheButtonGrowsEvenInAListAtRest)
{
	// The switch is static and shared by all widgets, so its old value is remembered here and put
	// back at the end of the test.
	const bool bWasChecking = SWidget::IsCheckingKeptPaint();
	SWidget::SetCheckKeptPaint(false);
	USizeBox* Room = Host->WidgetTree->ConstructWidget<USizeBox>(USizeBox::StaticClass(), TEXT("Room"));
	// Pins the width to 300 units. The buttons go straight into the list instead of through Add,
	// so this room is what limits them.
	Room->SetWidthOverride(300.f);
	UScrollBox* List = Host->WidgetTree->ConstructWidget<UScrollBox>(UScrollBox::StaticClass(), TEXT("List"));
	Room->AddChild(List);
	TalmerUI::AddChild(Column, Room, HAlign_Left);
	const TCHAR* const Long = TEXT("A label far longer than three hundred units of room");
	UTalmerButton* LongFirst = TalmerUI::MakeButton(Host->WidgetTree, TEXT("LongFirst"), FText::FromString(Long));
	UTalmerButton* LongLater = TalmerUI::MakeButton(Host->WidgetTree, TEXT("LongLater"), FText::FromString(TEXT("Go")));
	UTalmerButton* Short = TalmerUI::MakeButton(Host->WidgetTree, TEXT("Short"), FText::FromString(TEXT("Go")));
	for (UTalmerButton* Button : {LongFirst, LongLater, Short})
	{
		List->AddChild(Button);
	}
	Show();
	// Long enough for the list to come to rest and draw from what it kept, which is the state that
	// the later label has to break out of.
	TickFrames(30);
	auto Wraps = [](UTalmerButton* Button)
	{ return Part<UTextBlock>(Button, TEXT("LabelText"))->GetAutoWrapText(); };
	EXPECT_TRUE(Wraps(LongFirst));
	EXPECT_GT(LongFirst->GetCachedGeometry().GetLocalSize().Y, 46.f);
	EXPECT_FALSE(Wraps(LongLater));

	// The label changes while the button is at rest. The button must notice by itself, turn
	// wrapping on and ask for more height.
	LongLater->SetLabel(FText::FromString(Long));
	TickFrames(3);
	EXPECT_TRUE(Wraps(LongLater));
	EXPECT_GT(LongLater->GetCachedGeometry().GetLocalSize().Y, 46.f);
	// The short button is the control: its neighbours wrap and grow, yet it keeps a single line
	// and its 46 units.
	EXPECT_FALSE(Wraps(Short));
	EXPECT_FLOAT_EQ(Short->GetCachedGeometry().GetLocalSize().Y, 46.f);
	SWidget::SetCheckKeptPaint(bWasChecking);
}

// A button constructed again (its screen shown again) keeps its look, and takes up a look or a
// width it was given while it was away.
TEST_F(FTalmerButtonTest, AButtonShownAgainTakesTheLookItWasGivenWhileAway)
{
	UTalmerButton* Button = Add(TEXT("Again"), TEXT("Go"), ETalmerButtonStyle::Menu, 0.f);
	Show();
	ASSERT_FLOAT_EQ(Button->GetCachedGeometry().GetLocalSize().X, 420.f);

	// Taking the host off the screen and showing it again constructs the button a second time. The
	// first round changes nothing in between, so the size must come out the same.
	Host->RemoveFromParent();
	TickFrames(1);
	Show();
	EXPECT_FLOAT_EQ(Button->GetCachedGeometry().GetLocalSize().X, 420.f);
	EXPECT_FLOAT_EQ(Button->GetCachedGeometry().GetLocalSize().Y, 58.f);

	Host->RemoveFromParent();
	TickFrames(1);
	// Plain field writes with no call to the button, so only the construction in Show can pick
	// them up. The size then goes from 420 by 58 to 300 by 46.
	Button->ButtonStyle = ETalmerButtonStyle::Standard;
	Button->MinWidth = 300.f;
	Show();
	EXPECT_FLOAT_EQ(Button->GetCachedGeometry().GetLocalSize().X, 300.f);
	EXPECT_FLOAT_EQ(Button->GetCachedGeometry().GetLocalSize().Y, 46.f);
	EXPECT_EQ(Part<UImage>(Button, TEXT("Outline"))->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Part<UTextBlock>(Button, TEXT("LabelText"))->GetJustification(), ETextJustify::Center);
}

// Menu entries are all as wide, so a label longer than its entry's room is set smaller, down to
// seven tenths of the font, while one that fits stands at full size however wide its other
// translations are. A label given later is fitted anew, to a smaller size or back to the full one.
TEST_F(FTalmerButtonTest, AMenuEntrySetsOnlyALabelTooLongForItsRoomSmaller)
{
	const FSlateFontInfo Full = TalmerUI::GetFont(ETalmerFont::MenuButton);
	// The font is 24 for a menu entry in the style's defaults, and 24 * 0.7 = 16.8 is rounded down
	// to 16.
	const float Smallest = FMath::FloorToFloat(Full.Size * 0.7f);
	// The 420 units of an entry less 30 and 20 leave 370 for the label.
	const float Room = 420.f - 30.f - 20.f;
	const TSharedRef<FSlateFontMeasure> Measure = FSlateApplicationBase::GetFontMeasureService();
	const auto WidthAtFullSize = [&Measure, &Full](const FText& Label)
	{ return static_cast<float>(Measure->Measure(Label.ToString().ToUpper(), Full).X); };

	enum class EFit
	{
		Full,
		Smaller,
		Smallest
	};
	struct FCase
	{
		FText Label;
		EFit Fit;
	};
	const FText French = FText::FromString(TEXT("Sauvegarder la partie"));
	const FCase Cases[] = {
		{FText::FromString(TEXT("Go")), EFit::Full},
		// In French it reads as the next case.
		{TalmerText::Get(TEXT("Menu.SaveGame")), EFit::Full},
		{French, EFit::Smaller},
		{FText::FromString(TEXT("An entry whose label runs on far past the end of its room")), EFit::Smallest},
	};
	constexpr int32 NumCases = UE_ARRAY_COUNT(Cases);
	// These three checks guard the test data. The French label must be too wide at full size yet
	// fit one step above the smallest, at 17 / 24 of its width, and the longest must overflow even
	// at 16 / 24. With another font the cases could otherwise prove nothing.
	ASSERT_GT(WidthAtFullSize(French), Room);
	ASSERT_LT(WidthAtFullSize(French) * (Smallest + 1.f) / Full.Size, Room) << "the French label fits above the smallest size";
	ASSERT_GT(WidthAtFullSize(Cases[3].Label) * Smallest / Full.Size, Room) << "the longest label needs less than the smallest size";

	TArray<UTalmerButton*> Buttons;
	for (const FCase& Case : Cases)
	{
		UTalmerButton* Button = TalmerUI::MakeButton(Host->WidgetTree, *FString::Printf(TEXT("Entry%d"), Buttons.Num()), Case.Label, ETalmerButtonStyle::Menu);
		TalmerUI::AddChild(Column, Button, HAlign_Left);
		Buttons.Add(Button);
	}
	Show();

	// Each button is shown with its own case first, then with the next case's label set on it.
	for (int32 Shift = 0; Shift < 2; ++Shift)
	{
		for (int32 Index = 0; Index < NumCases; ++Index)
		{
			// On the second pass each button is checked against the case after its own, and the
			// last wraps round to the first. Between them the buttons go from full to smaller,
			// from smaller to smallest, and from smallest back to full.
			const FCase& Case = Cases[(Index + Shift) % NumCases];
			SCOPED_TRACE(FString::Printf(TEXT("%s, shift %d"), *Case.Label.ToString(), Shift).ToUtf8());
			const UTextBlock* LabelText = Part<UTextBlock>(Buttons[Index], TEXT("LabelText"));
			ASSERT_NE(LabelText, nullptr);
			const float Size = LabelText->GetFont().Size;
			switch (Case.Fit)
			{
				case EFit::Full:
					EXPECT_EQ(Size, Full.Size);
					break;
				case EFit::Smaller:
					EXPECT_LT(Size, Full.Size);
					EXPECT_GT(Size, Smallest);
					// An empty description means that the label fits both its own slot and the
					// boxes around it.
					EXPECT_EQ(TalmerTextFit::DescribeMisfit(LabelText), FString()) << "stays inside its entry";
					break;
				case EFit::Smallest:
					// The size stops at the floor although the label is still too wide there, so
					// the fit is not checked for this case.
					EXPECT_EQ(Size, Smallest);
					break;
			}
		}
		// Runs after the checks of a pass, so the new labels are what the next pass looks at.
		for (int32 Index = 0; Index < NumCases; ++Index)
		{
			Buttons[Index]->SetLabel(Cases[(Index + 1) % NumCases].Label);
		}
		TickFrames(2);
	}
}

// Reads colours from the widgets and works the expected ones out from the palette, first at rest
// and then selected, with the pointer away from the buttons throughout.
TEST_F(FTalmerButtonTest, LooksAtRestAndWhenSelectedDrawFromThePalette)
{
	UTalmerButton* Primary = Add(TEXT("Primary"), TEXT("Start"), ETalmerButtonStyle::Primary);
	UTalmerButton* Danger = Add(TEXT("Danger"), TEXT("Quit"), ETalmerButtonStyle::Danger);
	UTalmerButton* Standard = Add(TEXT("Standard"), TEXT("Easy"));
	UTalmerButton* Tab = Add(TEXT("Tab"), TEXT("Audio"), ETalmerButtonStyle::Tab);
	UTalmerButton* Ghost = Add(TEXT("Ghost"), TEXT("Hard"), ETalmerButtonStyle::Ghost);
	Show();

	const FLinearColor& A = Style->Accent;
	// At rest a primary button is filled with the accent at 92 % brightness and full opacity.
	EXPECT_TRUE(ColorNear(ImageColor(Primary, TEXT("Background")), FLinearColor(0.92f * A.R, 0.92f * A.G, 0.92f * A.B, 1.f)));
	EXPECT_TRUE(ColorNear(TextColor(Primary), Style->AccentText));
	// The label of a danger button is the text colour moved 35 % towards the danger colour.
	EXPECT_TRUE(ColorNear(TextColor(Danger), Mix(Style->Text, Style->Danger, 0.35f)));
	EXPECT_TRUE(ColorNear(ImageColor(Standard, TEXT("Outline")), Style->Border));
	EXPECT_EQ(Part<UImage>(Tab, TEXT("AccentBar"))->GetRenderOpacity(), 0.f);
	EXPECT_TRUE(ColorNear(TextColor(Tab), Style->TextMuted));
	EXPECT_TRUE(ColorNear(TextColor(Ghost), Style->TextMuted));
	// The focus underlines of a primary and a ghost button wait for the highlight.
	EXPECT_EQ(Part<UImage>(Primary, TEXT("AccentBar"))->GetRenderOpacity(), 0.f);
	EXPECT_EQ(Part<UImage>(Ghost, TEXT("AccentBar"))->GetRenderOpacity(), 0.f);

	// Selected without any hover: a full accent (or danger) outline, a full underline, an accent label.
	for (UTalmerButton* Button : {Danger, Standard, Tab, Ghost})
	{
		Button->SetSelected(true);
		EXPECT_TRUE(Button->IsSelected());
	}
	// Read without a tick in between: selecting applies its colours at once instead of fading them
	// in.
	EXPECT_TRUE(ColorNear(ImageColor(Standard, TEXT("Outline")), Style->Accent));
	EXPECT_TRUE(ColorNear(ImageColor(Danger, TEXT("Outline")), Style->Danger));
	EXPECT_EQ(Part<UImage>(Tab, TEXT("AccentBar"))->GetRenderOpacity(), 1.f);
	EXPECT_EQ(Part<UImage>(Tab, TEXT("AccentBar"))->GetRenderTransform().Scale.X, 1.f);
	EXPECT_TRUE(ColorNear(TextColor(Tab), Style->Text));
	EXPECT_TRUE(ColorNear(TextColor(Ghost), Style->Accent));
}

// The icon is set while the button has not been constructed yet, so it has to be remembered and
// applied on Show. An empty label then switches the button to the larger, centred icon.
TEST_F(FTalmerButtonTest, AnIconSetBeforeConstructionShowsAndAloneItIsLargerAndCentred)
{
	UTexture2D* Star = TalmerUI::GetTexture(ETalmerTexture::Star);
	ASSERT_NE(Star, nullptr);
	UTalmerButton* Labelled = Add(TEXT("Ranked"), TEXT("Ranked"));
	Labelled->SetIcon(Star);
	// The empty label is what makes this an icon-only button; there is no separate setting for it.
	UTalmerButton* IconOnly = Add(TEXT("Profile"), TEXT(""), ETalmerButtonStyle::Standard, 120.f);
	const FLinearColor Red(1.f, 0.f, 0.f, 1.f);
	IconOnly->SetIconTinted(Star, Red);
	Show();

	struct FCase
	{
		UTalmerButton* Button;
		float Size;
		float LeftPadding;
		EHorizontalAlignment Alignment;
		ESlateSizeRule Rule;
		FLinearColor Tint;
		bool bLabelShown;
	};
	// Beside a label the icon is 22 units, padded by 18 on the left and takes only the room it
	// needs. Alone it is 30 units with no padding, and its slot fills the row so that centring has
	// room to work. SetIcon without a tint uses the muted text colour.
	const FCase Cases[] = {
		{Labelled, 22.f, 18.f, HAlign_Left, ESlateSizeRule::Automatic, Style->TextMuted, true},
		{IconOnly, 30.f, 0.f, HAlign_Center, ESlateSizeRule::Fill, Red, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*Case.Button->GetName()));
		USizeBox* Box = Part<USizeBox>(Case.Button, TEXT("IconBox"));
		UImage* Icon = Part<UImage>(Case.Button, TEXT("IconImage"));
		ASSERT_NE(Box, nullptr);
		ASSERT_NE(Icon, nullptr);
		EXPECT_EQ(Box->GetVisibility(), ESlateVisibility::HitTestInvisible);
		EXPECT_EQ(Icon->GetBrush().GetResourceObject(), Star);
		EXPECT_TRUE(ColorNear(Icon->GetBrush().TintColor.GetSpecifiedColor(), Case.Tint));
		EXPECT_FLOAT_EQ(Box->GetCachedGeometry().GetLocalSize().X, Case.Size);
		EXPECT_FLOAT_EQ(Box->GetCachedGeometry().GetLocalSize().Y, Case.Size);
		// Alignment and size rule belong to the slot that holds the box in the button's row, not
		// to the box itself.
		UHorizontalBoxSlot* Slot = Cast<UHorizontalBoxSlot>(Box->Slot);
		ASSERT_NE(Slot, nullptr);
		EXPECT_EQ(Slot->GetPadding().Left, Case.LeftPadding);
		EXPECT_EQ(Slot->GetHorizontalAlignment(), Case.Alignment);
		EXPECT_EQ(Slot->GetSize().SizeRule, Case.Rule);
		EXPECT_EQ(Part<UTextBlock>(Case.Button, TEXT("LabelText"))->GetVisibility() != ESlateVisibility::Collapsed, Case.bLabelShown);
	}
	// Alone, the icon sits in the middle of the button.
	const FVector2D IconCentre = At(Part<USizeBox>(IconOnly, TEXT("IconBox")), FVector2D(15.f, 15.f));
	// The icon box is 30 units square, so the point (15, 15) taken above is its centre.
	const FVector2D ButtonCentre = At(IconOnly, IconOnly->GetCachedGeometry().GetLocalSize() * 0.5f);
	EXPECT_NEAR(IconCentre.X, ButtonCentre.X, 0.5f);
	EXPECT_NEAR(IconCentre.Y, ButtonCentre.Y, 0.5f);

	// Clearing the icon hides its box and empties the brush, so the old texture is not left behind
	// in it.
	Labelled->SetIcon(nullptr);
	EXPECT_EQ(Part<USizeBox>(Labelled, TEXT("IconBox"))->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Part<UImage>(Labelled, TEXT("IconImage"))->GetBrush().GetDrawType(), ESlateBrushDrawType::NoDrawType);
}

// Shown again, a button shows its icon as it was last set: an icon alone keeps the label hidden,
// and an icon or a tint given while the button was away shows.
TEST_F(FTalmerButtonTest, AButtonShownAgainShowsItsIconAsLastSet)
{
	UTexture2D* Star = TalmerUI::GetTexture(ETalmerTexture::Star);
	UTexture2D* Circle = TalmerUI::GetTexture(ETalmerTexture::Circle);
	// Without both textures the comparisons of brush resources below would say nothing.
	ASSERT_TRUE(Star && Circle);
	UTalmerButton* Labelled = Add(TEXT("Ranked"), TEXT("Ranked"));
	Labelled->SetIcon(Star);
	UTalmerButton* IconOnly = Add(TEXT("Profile"), TEXT(""), ETalmerButtonStyle::Standard, 120.f);
	const FLinearColor Red(1.f, 0.f, 0.f, 1.f);
	const FLinearColor Green(0.f, 1.f, 0.f, 1.f);
	IconOnly->SetIconTinted(Star, Red);
	Show();
	// Takes the host off the screen and lets a frame pass, so the next Show constructs the buttons
	// again.
	auto Away = [this]()
	{
		Host->RemoveFromParent();
		TickFrames(1);
	};
	auto IconOf = [](UTalmerButton* Button)
	{
		return Part<UImage>(Button, TEXT("IconImage"))->GetBrush();
	};

	// First trip away, with nothing changed: icon, tint and the hidden label must all come back
	// from what the buttons remember.
	Away();
	Show();
	EXPECT_EQ(Part<UTextBlock>(IconOnly, TEXT("LabelText"))->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(IconOf(IconOnly).GetResourceObject(), Star);
	EXPECT_TRUE(ColorNear(IconOf(IconOnly).TintColor.GetSpecifiedColor(), Red));
	EXPECT_EQ(Part<UTextBlock>(Labelled, TEXT("LabelText"))->GetVisibility() != ESlateVisibility::Collapsed, true);

	Away();
	// Second trip: one button gets a new texture and the other only a new tint, both while off the
	// screen.
	Labelled->SetIcon(Circle);
	IconOnly->SetIconTinted(Star, Green);
	Show();
	EXPECT_EQ(IconOf(Labelled).GetResourceObject(), Circle);
	EXPECT_TRUE(ColorNear(IconOf(IconOnly).TintColor.GetSpecifiedColor(), Green));
	EXPECT_EQ(Part<UTextBlock>(IconOnly, TEXT("LabelText"))->GetVisibility(), ESlateVisibility::Collapsed);
}

// The first half counts focus announcements; the second presses the mouse on a button, slides off
// and releases elsewhere, which must not click.
TEST_F(FTalmerButtonTest, FocusIsAnnouncedOnceAndLeavingWithThePointerCancelsAPress)
{
	UTalmerButton* First = Add(TEXT("First"), TEXT("First"));
	UTalmerButton* Second = Add(TEXT("Second"), TEXT("Second"));
	Show();
	int32& Clicks = CountClicks(First);
	TArray<UTalmerButton*> Announced;
	First->OnFocusedNative.AddLambda([&Announced](UTalmerButton* Button)
									 { Announced.Add(Button); });

	Settle();
	First->SetUserFocus(GetPlayerController());
	// Giving focus to the button that already has it is no change, so there is one announcement
	// and one hover sound.
	First->SetUserFocus(GetPlayerController());
	EXPECT_EQ(Announced, TArray<UTalmerButton*>{First});
	EXPECT_EQ(Heard, TArray<ETalmerUISound>{ETalmerUISound::Hover});
	Second->SetUserFocus(GetPlayerController());
	// Leaving and coming back is a change of focus, which makes the second announcement.
	First->SetUserFocus(GetPlayerController());
	EXPECT_EQ(Announced.Num(), 2);

	// The pointer records the control it is over, and forgets it on leaving.
	FVector2D Centre;
	ASSERT_TRUE(FUITestHelpers::GetWidgetCenter(First, Centre));
	// Only presses the button down; the release comes after the pointer has left.
	ASSERT_TRUE(FUITestHelpers::MouseButtonDown(Centre));
	EXPECT_TRUE(First->IsPressed());
	// The plugin keeps its own record of the control being pointed at, apart from the focused
	// widget that the test helpers report. It is set here and empty again once the pointer leaves.
	EXPECT_EQ(TalmerUI::GetFocusedWidget(), First);
	FUITestHelpers::MoveMouseTo(FVector2D(1200.f, 700.f));
	EXPECT_FALSE(First->IsPressed());
	EXPECT_EQ(TalmerUI::GetFocusedWidget(), nullptr);
	// Released over empty screen: the press was cancelled on leaving, so nothing is left to turn
	// into a click.
	FUITestHelpers::MouseButtonUp(FVector2D(1200.f, 700.f));
	EXPECT_EQ(Clicks, 0);
}

// Focus on a primary button and on a column header must be seen at a glance in every preset, not
// only as a change of shade: a button and its focused twin, drawn side by side over the style's
// background, differ strongly in a good share of their pixels. The references show each pair.
TEST_F(FTalmerButtonTest, AFocusedPrimaryButtonAndColumnHeaderStandOutInEveryPreset)
{
	// The fixture's own host is not needed; each preset below brings a sample screen of its own.
	Host->RemoveFromParent();
	// The cell sizes serve both as layout units and as pixels, which works only while one unit is
	// one pixel.
	FUITestHelpers::LayOutOneUnitPerPixel();
	const ETalmerStylePreset Presets[] = {ETalmerStylePreset::Custom, ETalmerStylePreset::Clean, ETalmerStylePreset::DarkSciFi, ETalmerStylePreset::Fantasy,
										  ETalmerStylePreset::Minimal};
	constexpr int32 CellWidth = 300;
	constexpr int32 CellHeight = 240;
	// One cell per preset side by side: 5 * 300 = 1500 pixels wide and 240 high.
	FSlateFrameBuffer Sheet(CellWidth * UE_ARRAY_COUNT(Presets), CellHeight);

	// Pixels whose colour moved by more than this on some channel (of 255) count as changed.
	constexpr int32 StrongChange = 72;
	// Compares two widgets of one frame pixel by pixel at the same offset from their corners. The
	// size comes from the plain one, so both must be equally large and carry the same label, or
	// the difference would show more than the focus.
	const auto ChangedShare = [](const FSlateFrameBuffer& Frame, const UWidget* Plain, const UWidget* Focused)
	{
		const FSlateRect A = Plain->GetCachedGeometry().GetRenderBoundingRect();
		const FSlateRect B = Focused->GetCachedGeometry().GetRenderBoundingRect();
		const int32 Width = FMath::RoundToInt(A.Right - A.Left);
		const int32 Height = FMath::RoundToInt(A.Bottom - A.Top);
		int32 Changed = 0;
		for (int32 Y = 0; Y < Height; ++Y)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				const FColor P = Frame.GetPixel(FMath::RoundToInt(A.Left) + X, FMath::RoundToInt(A.Top) + Y);
				const FColor Q = Frame.GetPixel(FMath::RoundToInt(B.Left) + X, FMath::RoundToInt(B.Top) + Y);
				// The largest difference on one channel decides: red going from 200 to 120 is a
				// change of 80 and counts, while 72 on all three channels does not.
				const int32 Delta = FMath::Max3(FMath::Abs(P.R - Q.R), FMath::Abs(P.G - Q.G), FMath::Abs(P.B - Q.B));
				Changed += Delta > StrongChange ? 1 : 0;
			}
		}
		// A button without any area gives 0, which misses the required share, so a broken layout
		// fails the test.
		return Width * Height > 0 ? static_cast<double>(Changed) / (Width * Height) : 0.0;
	};

	for (int32 Index = 0; Index < static_cast<int32>(UE_ARRAY_COUNT(Presets)); ++Index)
	{
		const ETalmerStylePreset Preset = Presets[Index];
		SCOPED_TRACE(static_cast<int32>(Preset));
		// Set before the widgets are made, so they are built with this preset's look.
		TalmerUI::SetPresetOverride(Preset, ETalmerMainMenuLayout::LeftColumn);
		const UTalmerStyleLook* Look = TalmerUI::GetStyleLook();
		UTalmerTestWidgetHost* Sample = CreateWidget<UTalmerTestWidgetHost>(GetPlayerController());
		ASSERT_NE(Sample, nullptr);
		UOverlay* Root = Sample->WidgetTree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("Root"));
		Sample->WidgetTree->RootWidget = Root;
		// An opaque background hides the game behind the samples, so only the buttons make the
		// difference between twins.
		FSlateBrush Fill = TalmerUI::MakeColorBrush(Look->Background.CopyWithNewOpacity(1.f));
		Fill.ImageSize = FVector2D(CellWidth, CellHeight);
		TalmerUI::AddChild(Root, TalmerUI::MakeImage(Sample->WidgetTree, TEXT("Backdrop"), Fill), HAlign_Left, VAlign_Top);
		UVerticalBox* Samples = Sample->WidgetTree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Samples"));
		TalmerUI::AddChild(Root, Samples, HAlign_Left, VAlign_Top);
		// Each pair holds the plain button at 2 * Pair and its focused twin right after it; the
		// loops below rely on this order.
		UTalmerButton* Buttons[4];
		const struct
		{
			const TCHAR* Name;
			const TCHAR* Label;
			ETalmerButtonStyle Style;
			float Width;
		} Kinds[] = {
			{TEXT("Primary"), TEXT("Start Hosting"), ETalmerButtonStyle::Primary, 240.f},
			{TEXT("PrimaryFocused"), TEXT("Start Hosting"), ETalmerButtonStyle::Primary, 240.f},
			{TEXT("Header"), TEXT("Map"), ETalmerButtonStyle::Ghost, 240.f},
			{TEXT("HeaderFocused"), TEXT("Map"), ETalmerButtonStyle::Ghost, 240.f},
		};
		for (int32 Part = 0; Part < 4; ++Part)
		{
			Buttons[Part] = TalmerUI::MakeButton(Sample->WidgetTree, FName(Kinds[Part].Name), FText::FromString(Kinds[Part].Label), Kinds[Part].Style, Kinds[Part].Width);
			TalmerUI::AddChild(Samples, Buttons[Part], HAlign_Left, VAlign_Fill, FMargin(20.f, 10.f, 0.f, 0.f));
		}
		Sample->AddToPlayerScreen(102);
		TickFrames(2);

		// Focus can rest on one button at a time, so each pair needs a frame of its own: the first
		// shows the primary focused, the second the header.
		FSlateFrameBuffer Frames[2];
		for (int32 Pair = 0; Pair < 2; ++Pair)
		{
			Buttons[2 * Pair + 1]->SetUserFocus(GetPlayerController());
			// Gives the focus highlight time to fade in before the frame is taken.
			TickSeconds(0.6);
			ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frames[Pair]));
			const double Share = ChangedShare(Frames[Pair], Buttons[2 * Pair], Buttons[2 * Pair + 1]);
			// A primary button of 240 by 46 has 11040 pixels, so at least 442 of them must change
			// strongly.
			EXPECT_GE(Share, 0.04) << (Pair == 0 ? "primary button" : "column header") << ": only " << Share * 100.0 << " % of its pixels change with focus";
		}
		// The primaries as the first frame shows them, the headers as the second does.
		const int32 Split = FMath::RoundToInt(Buttons[2]->GetCachedGeometry().GetRenderBoundingRect().Top) - 5;
		for (int32 Y = 0; Y < CellHeight; ++Y)
		{
			for (int32 X = 0; X < CellWidth; ++X)
			{
				Sheet.SetPixel(Index * CellWidth + X, Y, Frames[Y < Split ? 0 : 1].GetPixel(X, Y));
			}
		}
		// Removed before the next preset, so the next samples are drawn alone at the same place.
		Sample->RemoveFromParent();
	}
	// The override is held by the plugin, not by the sample widgets, so it has to be taken back
	// explicitly.
	TalmerUI::ClearPresetOverride();

	FString Message;
	// The comparison fills Message before it is streamed, so a failure prints what the helper
	// reported.
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Sheet, FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/FocusedButtonsInEveryPreset.png"), 8, 0.005, Message))
		<< TCHAR_TO_UTF8(*Message);
}
