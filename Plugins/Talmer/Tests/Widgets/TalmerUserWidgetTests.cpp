/*
 * Tests what the widgets share: interface sounds and their limits, the smoothing step, the record
 * of pointer and focus, the binding of named widgets, the link to the owning player's menu, and
 * the refresh of texts. Most tests run in a game with a world, because sounds and widgets need
 * one; the smoothing step is plain arithmetic and runs without. Sound tests advance the clock in
 * exact steps, since each slot's limit depends on the time of its last played sound. Style changes
 * go through EditableStyle and must come before the call that reads them.
 */
#include "AudioDevice.h"
#include "Blueprint/UserWidget.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "Internationalization/Internationalization.h"
#include "Menu/TalmerMenu.h"
#include "Sound/SoundWave.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetTestTypes.h"

#include <gtest/gtest.h>

namespace
{
	// Gives write access to the base style in use, so a change takes effect for later sounds
	// without any reload.
	UTalmerStyle* EditableStyle()
	{
		return const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
	}
}

// Widgets live in a game with a world and the interface running.
class FTalmerWidgetTestBase : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}
};

class FTalmerUISoundTest : public FTalmerWidgetTestBase
{
protected:
	void Advance(double Seconds)
	{
		FGameTestEngine::Get().TickOnce(Seconds);
	}

	// Asks for the sound through the limiter and returns whether it really played. Every slot
	// other than hover uses the confirm sound.
	bool Play(ETalmerUISound Slot)
	{
		return TalmerUI::PlayLimitedSound(GetWorld(), Slot, Slot == ETalmerUISound::Hover ? HoverSound : ConfirmSound);
	}

	void SetUp() override
	{
		FTalmerWidgetTestBase::SetUp();
		ASSERT_NE(GetWorld(), nullptr);
		HoverSound = TalmerTestSounds::MakeSound(TEXT("HoverWave"));
		ConfirmSound = TalmerTestSounds::MakeSound(TEXT("ConfirmWave"));
		ASSERT_NE(HoverSound, nullptr);
		ASSERT_NE(ConfirmSound, nullptr);
		HoverSound->AddToRoot();
		ConfirmSound->AddToRoot();
		// Away from the clock's start, where every slot counts as never played.
		TickFrames(30);
	}

	USoundWave* HoverSound = nullptr;
	USoundWave* ConfirmSound = nullptr;
};

// The steps add up to these times: hover at 0, confirm at 0.005, a refused hover at 0.01, a
// refused confirm at 0.025, confirm at 0.035, a refused hover at 0.075 and hover at 0.08. Four of
// the seven requests play.
TEST_F(FTalmerUISoundTest, EachSlotKeepsItsOwnInterval)
{
	// Hover waits out the style's hover interval (0.08 s); every other slot 0.03 s.
	EXPECT_TRUE(Play(ETalmerUISound::Hover));
	Advance(0.005);
	EXPECT_TRUE(Play(ETalmerUISound::Confirm)) << "another slot plays in between";
	Advance(0.005);
	EXPECT_FALSE(Play(ETalmerUISound::Hover)) << "0.01 s after a hover";
	Advance(0.015);
	EXPECT_FALSE(Play(ETalmerUISound::Confirm)) << "0.02 s after a confirm";
	Advance(0.01);
	EXPECT_TRUE(Play(ETalmerUISound::Confirm)) << "0.03 s after a confirm: a refused request does not restart the wait";
	Advance(0.04);
	EXPECT_FALSE(Play(ETalmerUISound::Hover)) << "0.075 s after a hover";
	Advance(0.005);
	EXPECT_TRUE(Play(ETalmerUISound::Hover));
	EXPECT_EQ(TalmerUI::GetUISoundCount(), 4);
}

TEST_F(FTalmerUISoundTest, PlayingRaisesTheCounterAndTheEventAtTheStyleVolume)
{
	EditableStyle()->UISoundVolume = 0.5f;
	TArray<TPair<ETalmerUISound, USoundBase*>> Heard;
	TalmerUI::OnUISoundPlayed().AddLambda([&Heard](ETalmerUISound Slot, USoundBase* Sound)
										  { Heard.Add(TPair<ETalmerUISound, USoundBase*>(Slot, Sound)); });

	EXPECT_TRUE(TalmerUI::PlayUISoundAsset(GetWorld(), ConfirmSound));
	ASSERT_EQ(Heard.Num(), 1);
	// A sound played directly as an asset belongs to no slot, so the event reports Count in its
	// place.
	EXPECT_EQ(Heard[0].Key, ETalmerUISound::Count);
	EXPECT_EQ(Heard[0].Value, ConfirmSound);
	EXPECT_EQ(TalmerUI::GetUISoundCount(), 1);

	FAudioDeviceHandle Device = GetWorld()->GetAudioDevice();
	ASSERT_TRUE(Device.IsValid());
	const TArray<FAudioPlayRecord>& Records = Device->GetPlayRecords();
	ASSERT_FALSE(Records.IsEmpty());
	// The last record is the sound just played; its volume multiplier has to be the 0.5 set in the
	// style.
	EXPECT_EQ(Records.Last().Sound.Get(), ConfirmSound);
	EXPECT_FLOAT_EQ(Records.Last().VolumeMultiplier, 0.5f);
	EXPECT_TRUE(Records.Last().bIsUISound);
}

TEST_F(FTalmerUISoundTest, NothingPlaysWithoutASoundOrAWorldAndCountIsNoSound)
{
	UTalmerTestControl* Widget = CreateWidget<UTalmerTestControl>(GetPlayerController());
	ASSERT_NE(Widget, nullptr);
	// Empties the style's slot, so that a request by slot finds nothing to play although the slot
	// itself is valid.
	EditableStyle()->ConfirmSound = nullptr;

	EXPECT_FALSE(TalmerUI::PlayUISound(GetWorld(), ETalmerUISound::Confirm)) << "empty style slot";
	EXPECT_FALSE(TalmerUI::PlayLimitedSound(GetWorld(), ETalmerUISound::Confirm, nullptr));
	EXPECT_FALSE(TalmerUI::PlayUISoundAsset(nullptr, ConfirmSound)) << "no world";
	EXPECT_FALSE(TalmerUI::PlayUISound(GetWorld(), ETalmerUISound::Count));
	// A value beyond the enumeration must be refused like Count, not used to look up a slot.
	EXPECT_FALSE(TalmerUI::PlayUISound(GetWorld(), static_cast<ETalmerUISound>(200)));
	Widget->PlayMenuSound(ETalmerUISound::Count);
	GetWorld()->SetAllowAudioPlayback(false);
	EXPECT_FALSE(TalmerUI::PlayUISoundAsset(GetWorld(), ConfirmSound)) << "audio off";
	// None of the refused requests above may raise the counter, including the one made through the
	// widget, which returns no result to check.
	EXPECT_EQ(TalmerUI::GetUISoundCount(), 0);

	// With audio and the slot's sound back, the same widget call plays. This shows that the
	// silence above came from the missing conditions.
	GetWorld()->SetAllowAudioPlayback(true);
	EditableStyle()->ConfirmSound = ConfirmSound;
	Widget->PlayMenuSound(ETalmerUISound::Confirm);
	EXPECT_EQ(TalmerUI::GetUISoundCount(), 1);
}

TEST_F(FTalmerUISoundTest, SuppressedHoverStaysSilentAndALaterShortSuppressionDoesNotShortenIt)
{
	// Hover is silent until 0.25 s. The second call, made at 0.1 s, would end at 0.11 s, and the
	// later end must win. The check at 0.2 s tells the two apart; at 0.26 s hover plays again.
	TalmerUI::SuppressHoverSounds(0.25);
	Advance(0.1);
	TalmerUI::SuppressHoverSounds(0.01);
	EXPECT_FALSE(Play(ETalmerUISound::Hover));
	EXPECT_TRUE(Play(ETalmerUISound::Confirm)) << "only hover is suppressed";
	Advance(0.1);
	EXPECT_FALSE(Play(ETalmerUISound::Hover)) << "0.2 s after a 0.25 s suppression";
	Advance(0.06);
	EXPECT_TRUE(Play(ETalmerUISound::Hover));
}

TEST(FTalmerApproachTest, StepsAreFrameRateIndependentAndSnapAtTheEnd)
{
	struct FCase
	{
		float Current, Target, Speed, Delta, Expected;
	};
	// The expected values follow Current + (Target - Current) * (1 - exp(-Speed * Delta)). For
	// speed 12 and 0.1 s that is 1 - exp(-1.2) = 0.6988, and the 0.5 s frame gives the same
	// because of the cap.
	const FCase Cases[] = {
		{0.f, 1.f, 12.f, 0.5f, 0.69880f}, // a long frame counts as 0.1 s
		{0.f, 1.f, 12.f, 0.1f, 0.69880f},
		{0.9995f, 1.f, 12.f, 0.016f, 1.f}, // within 0.001: exactly the target
		{1.f, 0.f, 14.f, 0.016f, 0.79932f},
		{0.3f, 1.f, 12.f, -1.f, 0.3f}, // time never runs backwards
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(TalmerUI::Approach(Case.Current, Case.Target, Case.Speed, Case.Delta), Case.Expected, 1e-4f) << Case.Current << " -> " << Case.Target << " dt " << Case.Delta;
	}
	// Exact equality, because the loop above also accepts a value that is merely close to the
	// target.
	EXPECT_EQ(TalmerUI::Approach(0.9995f, 1.f, 12.f, 0.016f), 1.f);
}

using FTalmerPointerTest = FTalmerWidgetTestBase;

// A focused control is highlighted in any case; a hovered one only while the mouse is the active
// device.
TEST_F(FTalmerPointerTest, HighlightFollowsTheActivePointer)
{
	struct FCase
	{
		bool bUsingMouse, bHovered, bFocused, bExpected;
	};
	const FCase Cases[] = {
		{true, true, false, true},
		{true, false, true, true}, // focus shows whichever device is in use
		{true, false, false, false},
		{false, true, false, false},
		{false, false, true, true},
	};
	for (const FCase& Case : Cases)
	{
		TalmerUI::SetUsingMouse(Case.bUsingMouse);
		EXPECT_EQ(TalmerUI::IsUsingMouse(), Case.bUsingMouse);
		EXPECT_EQ(TalmerUI::IsHighlighted(Case.bHovered, Case.bFocused), Case.bExpected);
	}
}

TEST_F(FTalmerPointerTest, ALateLeaveOfOneControlKeepsTheRecordOfTheNext)
{
	UTalmerTestControl* First = CreateWidget<UTalmerTestControl>(GetPlayerController());
	UTalmerTestControl* Second = CreateWidget<UTalmerTestControl>(GetPlayerController());
	// Only the first control is meant to go when garbage is collected below.
	Second->AddToRoot();
	// Focus passes from First to Second, and First reports its loss only afterwards. That late
	// report must not wipe the record of Second; only Second's own loss clears it.
	TalmerUI::SetFocusedWidget(First, true);
	TalmerUI::SetFocusedWidget(Second, true);
	TalmerUI::SetFocusedWidget(First, false);
	EXPECT_EQ(TalmerUI::GetFocusedWidget(), Second);
	TalmerUI::SetFocusedWidget(nullptr, false);
	EXPECT_EQ(TalmerUI::GetFocusedWidget(), Second);
	TalmerUI::SetFocusedWidget(Second, false);
	EXPECT_EQ(TalmerUI::GetFocusedWidget(), nullptr);

	// The record must not keep a control alive or hand out a stale pointer. First is not rooted,
	// so the collection removes it, and it must not be used after this point.
	TalmerUI::SetFocusedWidget(First, true);
	First->MarkAsGarbage();
	CollectGarbage();
	EXPECT_EQ(TalmerUI::GetFocusedWidget(), nullptr) << "a control that is gone is no record";

	TalmerUI::SetFocusable(Second, false);
	EXPECT_FALSE(Second->IsFocusable());
	TalmerUI::SetFocusable(Second, true);
	EXPECT_TRUE(Second->IsFocusable());
	TalmerUI::SetFocusable(nullptr, true);
}

using FTalmerUserWidgetTest = FTalmerWidgetTestBase;

// Creating the widget is enough: its default tree is built and its members are bound by name
// before it is added to the screen.
TEST_F(FTalmerUserWidgetTest, AWidgetBuiltInCodeBindsItsNamedWidgets)
{
	UTalmerTestScreen* Screen = CreateWidget<UTalmerTestScreen>(GetPlayerController());
	ASSERT_NE(Screen, nullptr);
	EXPECT_TRUE(Screen->AreWidgetsBound());
	EXPECT_EQ(Screen->GetVisibility(), ESlateVisibility::Visible);
	ASSERT_NE(Screen->GetContent(), nullptr);
	EXPECT_EQ(Screen->GetContent()->GetFName(), FName(TEXT("Content")));
	ASSERT_NE(Screen->ControlB, nullptr);
	EXPECT_EQ(Screen->ControlB->GetFName(), FName(TEXT("ControlB")));
	// Nested widgets build their own default trees.
	ASSERT_NE(Screen->ControlB->WidgetTree, nullptr);
	EXPECT_NE(Screen->ControlB->WidgetTree->FindWidget(TEXT("Body")), nullptr);
	EXPECT_NE(Screen->GetSettings(), nullptr);
	EXPECT_EQ(Screen->GetInputDevice(), ETalmerInputDevice::KeyboardMouse);
}

TEST_F(FTalmerUserWidgetTest, ADesignerTreeIsKeptAndBindsByNameAndClass)
{
	UTalmerTestDesignerWidget* Widget = CreateWidget<UTalmerTestDesignerWidget>(GetPlayerController());
	ASSERT_NE(Widget, nullptr);
	// A tree that already has a root is taken as it is, and the default one is not built over it.
	EXPECT_FALSE(Widget->bDefaultTreeBuilt);
	ASSERT_NE(Widget->WidgetTree->RootWidget, nullptr);
	EXPECT_EQ(Widget->WidgetTree->RootWidget->GetFName(), FName(TEXT("DesignerRoot")));
	EXPECT_NE(Widget->Title, nullptr);
	// Name and class must both fit. A widget of the right name but another class leaves the member
	// null.
	EXPECT_EQ(Widget->Icon, nullptr) << "the widget of that name is an image";
	EXPECT_EQ(Widget->Subtitle, nullptr);

	// Entering the screen does not bind a second time.
	Widget->AddToViewport(0);
	TickFrames(1);
	// The count was already 1 after creation, so adding the widget to the viewport must not raise
	// it.
	EXPECT_EQ(Widget->BindCount, 1);
}

// Two players side by side, so a widget has to find its own player's menu, not the first one.
class FTalmerTwoPlayerWidgetTest : public FTalmerWidgetTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		FTalmerWidgetTestBase::ConfigureGame(Options);
		Options.NumLocalPlayers = 2;
	}
};

TEST_F(FTalmerTwoPlayerWidgetTest, AWidgetReachesTheMenuAndDeviceOfItsOwnPlayer)
{
	UTalmerMenuSubsystem* First = TalmerMenu::GetForLocalPlayer(GetLocalPlayer(0));
	UTalmerMenuSubsystem* Second = TalmerMenu::GetForLocalPlayer(GetLocalPlayer(1));
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	// Only the second player is switched to the gamepad, so a widget that asked the first player's
	// menu would report the wrong device.
	TalmerMenu::SetInputDevice(Second, true);

	UTalmerTestScreen* OfFirst = CreateWidget<UTalmerTestScreen>(GetPlayerController(0));
	UTalmerTestScreen* OfSecond = CreateWidget<UTalmerTestScreen>(GetPlayerController(1));
	UTalmerTestScreen* OfNobody = CreateWidget<UTalmerTestScreen>(GetPlayerController(0));
	ASSERT_TRUE(OfFirst && OfSecond && OfNobody);
	// Created for the first player and then detached. It must report no menu and fall back to
	// keyboard and mouse, not turn to the first player.
	OfNobody->SetOwningPlayer(nullptr);
	ASSERT_NE(OfSecond->ControlB, nullptr);

	const struct
	{
		const char* What;
		const UTalmerUserWidget* Widget;
		UTalmerMenuSubsystem* Menu;
		ETalmerInputDevice Device;
	} Cases[] = {
		{"the first player's screen", OfFirst, First, ETalmerInputDevice::KeyboardMouse},
		{"the second player's screen", OfSecond, Second, ETalmerInputDevice::Gamepad},
		{"a control inside the second player's screen", OfSecond->ControlB, Second, ETalmerInputDevice::Gamepad},
		{"a widget of no player", OfNobody, nullptr, ETalmerInputDevice::KeyboardMouse},
	};
	for (const auto& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		EXPECT_EQ(Case.Widget->GetMenu(), Case.Menu);
		EXPECT_EQ(Case.Widget->GetInputDevice(), Case.Device);
	}
}

TEST_F(FTalmerUserWidgetTest, RefreshedTextsShowTheNewLanguageWithoutARebuild)
{
	UTalmerTestScreen* Screen = CreateWidget<UTalmerTestScreen>(GetPlayerController());
	ASSERT_NE(Screen, nullptr);
	Screen->AddToViewport(100);
	TickFrames(1);
	// Read after one frame, when the label has been laid out; before that there is no size to
	// compare with.
	const FVector2D EnglishSize = Screen->Label->GetDesiredSize();

	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("de")));
	// The refresh works on the existing widgets: the same label shows the new text, and the screen
	// stays in the viewport.
	TalmerUI::RefreshTexts(Screen);
	TickFrames(1);
	EXPECT_EQ(Screen->Label->GetText().ToString(), FString(TEXT("Fortsetzen")));
	// The label is laid out again with the German word, which is longer.
	EXPECT_GT(Screen->Label->GetDesiredSize().X, EnglishSize.X);
	EXPECT_TRUE(Screen->IsInViewport());
	// A null widget must be accepted without effect.
	TalmerUI::RefreshTexts(nullptr);
}
