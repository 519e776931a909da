/*
 * Drives keys and focus changes through a live FSlateApplication and compares the handler calls
 * with an exact expected sequence. Probe widgets and input pre-processors append to one log owned
 * by the test, so the log also shows the order between the two kinds of receiver. The usual
 * sequence is to install content, run a frame, set focus, clear the log and only then send keys,
 * because focus changes write entries of their own. The final test reads a viewport interface
 * instead, which stores the sending user's index with the key.
 */
#include "SlateTestWidgets.h"

#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/SViewport.h"

namespace
{
	// A pre-processor that records the keys it sees under its name and consumes one key.
	class FRecordingProcessor : public IInputProcessor
	{
	public:
		// With the default consumed key the processor only observes: no key pressed in these tests
		// equals EKeys::Invalid, so it lets them all through.
		FRecordingProcessor(std::string InName, FEventLog& InLog, FKey InConsumedKey = EKeys::Invalid)
			: Name(std::move(InName)), Log(InLog), ConsumedKey(InConsumedKey)
		{
		}
		void Tick(const float, FSlateApplication&, TSharedRef<ICursor>) override { ++Ticks; }
		bool HandleKeyDownEvent(FSlateApplication&, const FKeyEvent& InKeyEvent) override
		{
			// Logged before the comparison, so a consumed key still leaves an entry for the
			// processor that consumed it, such as "first:Escape".
			Log.push_back(Name + ":" + InKeyEvent.GetKey().GetFName().ToString().ToUtf8());
			return InKeyEvent.GetKey() == ConsumedKey;
		}
		const TCHAR* GetDebugName() const override { return TEXT("Recording"); }

		std::string Name;
		// Held by reference, so the log must outlive every call made into this processor.
		FEventLog& Log;
		FKey ConsumedKey;
		int32 Ticks = 0;
	};

	// The game side of the viewport: records which user's keys reached the game.
	class FRecordingViewport : public ISlateViewport
	{
	public:
		FReply OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent) override
		{
			// The user index goes in front, so the same key from two users stays distinguishable:
			// "0:SpaceBar" and "1:SpaceBar".
			Keys.push_back(std::to_string(InKeyEvent.GetUserIndex()) + ":" + InKeyEvent.GetKey().GetFName().ToString().ToUtf8());
			return FReply::Handled();
		}
		std::vector<std::string> Keys;
	};
}

using FSlateRoutingTest = FSlateTest;

TEST_F(FSlateRoutingTest, PreProcessorsRunInIndexOrderAndAConsumerStopsTheEvent)
{
	FEventLog Log;
	TSharedRef<SProbe> Leaf = Probe("leaf", &Log);
	Leaf->bHandleKeys = true;
	SetContent(Leaf);
	Frame();
	ASSERT_TRUE(App().SetKeyboardFocus(Leaf));
	// Drops the entry that taking focus has just written, so the comparisons below see keys only.
	Log.clear();

	auto Last = MakeShared<FRecordingProcessor>("last", Log);
	auto First = MakeShared<FRecordingProcessor>("first", Log, EKeys::Escape);
	auto Middle = MakeShared<FRecordingProcessor>("middle", Log);
	// Registered in the order last, first, middle, which differs from the expected running order.
	// Without an index the processor goes to the end; index 0 then puts First ahead of Last, and
	// index 1 puts Middle between them.
	EXPECT_TRUE(App().RegisterInputPreProcessor(Last.ToSharedPtr()));
	EXPECT_TRUE(App().RegisterInputPreProcessor(First.ToSharedPtr(), 0));
	EXPECT_TRUE(App().RegisterInputPreProcessor(Middle.ToSharedPtr(), 1));
	EXPECT_FALSE(App().RegisterInputPreProcessor(Middle.ToSharedPtr())) << "a processor is registered once";
	EXPECT_FALSE(App().RegisterInputPreProcessor(nullptr));
	EXPECT_EQ(App().FindInputPreProcessor(Middle.ToSharedPtr()), 1);

	EXPECT_TRUE(PressKey(EKeys::A));
	EXPECT_EQ(Log, (FEventLog{"first:A", "middle:A", "last:A", "leaf:preview", "leaf:keydown"}));

	Log.clear();
	// True here comes from the pre-processor, since the leaf never sees the key; for A above it
	// came from the leaf's own handler.
	EXPECT_TRUE(PressKey(EKeys::Escape));
	EXPECT_EQ(Log, (FEventLog{"first:Escape"})) << "the consumer hides the key from later processors and the widgets";

	// The two processors that remain consume nothing, so the same key now travels all the way to
	// the leaf.
	App().UnregisterInputPreProcessor(First.ToSharedPtr());
	Log.clear();
	PressKey(EKeys::Escape);
	EXPECT_EQ(Log, (FEventLog{"middle:Escape", "last:Escape", "leaf:preview", "leaf:keydown"}));

	// The only frame run since the processors were registered, hence exactly one tick for Middle.
	Frame();
	EXPECT_EQ(Middle->Ticks, 1);
	EXPECT_EQ(First->Ticks, 0) << "unregistered before the frame";
}

TEST_F(FSlateRoutingTest, PreviewTunnelsFromTheRootAndKeyDownBubblesFromTheLeaf)
{
	FEventLog Log;
	TSharedRef<SProbe> Unused = Probe("unused", &Log);
	TSharedPtr<SProbe> Leaf;
	// A focusable panel around the leaf records as a probe too.
	class SProbePanel : public SBox
	{
	public:
		// Assigned after construction, because the panel takes SBox's arguments. The handlers use
		// it without a null check, so it must be set before the first key arrives.
		FEventLog* Log = nullptr;
		bool bHandlePreview = false;
		bool SupportsKeyboardFocus() const override { return true; }
		FReply OnPreviewKeyDown(const FGeometry&, const FKeyEvent&) override
		{
			Log->push_back("panel:preview");
			return bHandlePreview ? FReply::Handled() : FReply::Unhandled();
		}
		FReply OnKeyDown(const FGeometry&, const FKeyEvent&) override
		{
			Log->push_back("panel:keydown");
			return FReply::Handled();
		}
	};
	// The leaf keeps bHandleKeys false, so its key-down goes unhandled and bubbles up to the
	// panel, which handles it.
	TSharedRef<SProbePanel> Panel = SNew(SProbePanel)[SAssignNew(Leaf, SProbe).Name("leaf").Log(&Log)];
	Panel->Log = &Log;
	SetContent(Panel);
	Frame();
	ASSERT_TRUE(App().SetKeyboardFocus(Leaf));
	Log.clear();

	PressKey(EKeys::A);
	EXPECT_EQ(Log, (FEventLog{"panel:preview", "leaf:preview", "leaf:keydown", "panel:keydown"}));

	Log.clear();
	Panel->bHandlePreview = true;
	PressKey(EKeys::A);
	EXPECT_EQ(Log, (FEventLog{"panel:preview"})) << "a handled preview ends the routing before the leaf sees the key";
}

TEST_F(FSlateRoutingTest, EachUserHasItsOwnFocusAndKeysFollowTheSendersFocus)
{
	FEventLog Log;
	TSharedRef<SProbe> Left = Probe("left", &Log);
	TSharedRef<SProbe> Right = Probe("right", &Log);
	// Both answer Handled, so a key stops at the focused probe and adds exactly two entries,
	// preview and keydown.
	Left->bHandleKeys = Right->bHandleKeys = true;
	SetContent(SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth()[Left] + SHorizontalBox::Slot().AutoWidth()[Right]);
	Frame();

	ASSERT_TRUE(App().SetUserFocus(0, Left, EFocusCause::SetDirectly));
	ASSERT_TRUE(App().SetUserFocus(1, Right, EFocusCause::Navigation));
	// HasKeyboardFocus follows user 0: it is true for Left and false for Right, although Right
	// holds user 1's focus.
	EXPECT_TRUE(Left->HasKeyboardFocus());
	EXPECT_TRUE(Left->HasUserFocus(0).IsSet());
	EXPECT_FALSE(Left->HasUserFocus(1).IsSet());
	ASSERT_TRUE(Right->HasUserFocus(1).IsSet());
	EXPECT_EQ(Right->HasUserFocus(1).GetValue(), EFocusCause::Navigation);
	EXPECT_FALSE(Right->HasKeyboardFocus());
	EXPECT_TRUE(App().GetRootWindow()->HasFocusedDescendants());
	EXPECT_TRUE(App().GetRootWindow()->HasUserFocusedDescendants(1));
	Log.clear();

	// User 1 sends first, so "right" must lead the log; routing by user 0's focus would put "left"
	// there instead.
	PressKey(EKeys::A, 1);
	PressKey(EKeys::B, 0);
	EXPECT_EQ(Log, (FEventLog{"right:preview", "right:keydown", "left:preview", "left:keydown"}));

	// Moving one user's focus leaves the other's where it was.
	Log.clear();
	App().SetUserFocus(0, Right);
	EXPECT_EQ(Log, (FEventLog{"left:blur", "right:focus"}));
	EXPECT_TRUE(Right->HasUserFocus(0).IsSet());
	EXPECT_TRUE(Right->HasUserFocus(1).IsSet());
	// Both users are on Right by now. Clearing user 1 must leave user 0's focus, and with it the
	// keyboard focus, in place.
	App().ClearUserFocus(1);
	EXPECT_FALSE(Right->HasUserFocus(1).IsSet());
	EXPECT_TRUE(Right->HasKeyboardFocus());
}

TEST_F(FSlateRoutingTest, FocusFallsToTheNearestFocusableAncestorAndNeverOntoHiddenWidgets)
{
	FEventLog Log;
	// The last argument makes this probe unfocusable, so a request for it has to look further up
	// the tree.
	TSharedRef<SProbe> Plain = Probe("plain", &Log, FVector2D(10.f, 10.f), false);
	TSharedRef<SProbe> Hidden = Probe("hidden", &Log);
	Hidden->SetVisibility(EVisibility::Collapsed);
	TSharedRef<SViewport> Viewport = SNew(SViewport)[SNew(SVerticalBox) + SVerticalBox::Slot()[Plain] + SVerticalBox::Slot()[Hidden]];
	SetContent(Viewport);
	Frame();

	EXPECT_TRUE(App().SetKeyboardFocus(Plain));
	EXPECT_EQ(App().GetKeyboardFocusedWidget().Get(), Viewport.ToSharedPtr().Get()) << "the focusable viewport above takes it";
	// The probe itself supports focus; being collapsed is what makes the request fail, and the
	// earlier focus stays where it was.
	EXPECT_FALSE(App().SetKeyboardFocus(Hidden));
	EXPECT_EQ(App().GetKeyboardFocusedWidget().Get(), Viewport.ToSharedPtr().Get());

	// A widget that leaves the tree loses focus at the next frame.
	TSharedRef<SProbe> Detached = Probe("detached", &Log);
	SetContent(Detached);
	Frame();
	ASSERT_TRUE(App().SetKeyboardFocus(Detached));
	Log.clear();
	// The test still holds a reference to Detached, so the focus is lost by leaving the tree and
	// not by destruction, and the probe is alive to log its blur.
	SetContent(SNew(SBox));
	Frame();
	EXPECT_FALSE(App().GetKeyboardFocusedWidget().IsValid());
	EXPECT_EQ(Log, (FEventLog{"detached:blur"}));
}

TEST_F(FSlateRoutingTest, UnhandledKeysReachTheGameViewportForTheUserWhoSentThem)
{
	FEventLog Log;
	TSharedRef<FRecordingViewport> Game = MakeShared<FRecordingViewport>();
	TSharedRef<SProbe> Menu = Probe("menu", &Log);
	TSharedRef<SViewport> Viewport = SNew(SViewport).ViewportInterface(Game.ToSharedPtr())[SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[Menu]];
	SetContent(Viewport);
	App().RegisterGameViewport(Viewport);
	Frame();

	// User 0 is on the menu, which ignores the key: it bubbles up into the game. User 1 has no
	// focus at all: the game still gets its key.
	ASSERT_TRUE(App().SetKeyboardFocus(Menu));
	PressKey(EKeys::SpaceBar, 0);
	PressKey(EKeys::SpaceBar, 1);
	// One entry per press also shows that user 0's key, which bubbled through the viewport, was
	// not delivered a second time as a fallback.
	EXPECT_EQ(Game->Keys, (std::vector<std::string>{"0:SpaceBar", "1:SpaceBar"}));

	// User 1 had no focus until now, so this call must give focus as well as move it.
	App().SetAllUserFocusToGameViewport();
	EXPECT_TRUE(Viewport->HasUserFocus(0).IsSet());
	EXPECT_TRUE(Viewport->HasUserFocus(1).IsSet());
}
