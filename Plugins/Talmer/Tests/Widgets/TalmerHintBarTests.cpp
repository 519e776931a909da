/*
 * Checks the row of key hints at the foot of a screen: which keys it shows for the device in use,
 * what a click on a hint does, and when its items are built anew. A test pushes a screen with
 * extra hints, switches the device through simulated input, and reads the bar back as one line of
 * text. Rebuilds are measured by counting item objects before and after a change. The screen's own
 * hints come first, so indices 0, 1 and 2 are Navigate, Select and Back, and the extras start at
 * 3.
 */
#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenu.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "UObject/UObjectIterator.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerHintBarTestTypes.h"
#include "Widgets/TalmerHintItem.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerKitTestTypes.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <gtest/gtest.h>

namespace
{
	// Finds a named part inside a widget's tree. The result is null when the widget, its tree or
	// the name is missing, or when the part is of another type, so a renamed part shows up as null
	// here.
	template <typename T>
	T* PartOf(const UUserWidget* Widget, const TCHAR* Name)
	{
		return Widget && Widget->WidgetTree ? Widget->WidgetTree->FindWidget<T>(FName(Name)) : nullptr;
	}

	// Gives the items in the order of the row, hidden ones included, so an index stays the same
	// when the device changes. A child of another type becomes a null entry and still counts.
	TArray<UTalmerHintItem*> ItemsOf(const UTalmerHintBar* Bar)
	{
		TArray<UTalmerHintItem*> Items;
		if (const UHorizontalBox* Box = PartOf<UHorizontalBox>(Bar, TEXT("HintBox")))
		{
			for (UWidget* Child : Box->GetAllChildren())
			{
				Items.Add(Cast<UTalmerHintItem>(Child));
			}
		}
		return Items;
	}

	// The bar as the player reads it: each shown hint's keys and label, hidden hints left out.
	FString Read(const UTalmerHintBar* Bar)
	{
		TArray<FString> Hints;
		for (const UTalmerHintItem* Item : ItemsOf(Bar))
		{
			if (!Item || Item->GetVisibility() == ESlateVisibility::Collapsed)
			{
				continue;
			}
			TArray<FString> Keys;
			if (const UHorizontalBox* Icons = PartOf<UHorizontalBox>(Item, TEXT("Icons")))
			{
				for (UWidget* Child : Icons->GetAllChildren())
				{
					const UTalmerKeyIcon* Icon = Cast<UTalmerKeyIcon>(Child);
					// An unexpected child is written as a question mark, so it spoils the
					// comparison instead of vanishing from it.
					Keys.Add(Icon ? Icon->Key.GetFName().ToString() : TEXT("?"));
				}
			}
			const UTextBlock* Label = PartOf<UTextBlock>(Item, TEXT("LabelText"));
			// The icons Up and Down with the label Navigate become "Up Down:Navigate"; several
			// hints are then joined with " | ".
			Hints.Add(FString::Join(Keys, TEXT(" ")) + TEXT(":") + (Label ? Label->GetText().ToString() : TEXT("?")));
		}
		return FString::Join(Hints, TEXT(" | "));
	}

	FTalmerHint MakeHint(ETalmerMenuAction Action, const TCHAR* Label, TArray<FKey> MouseKeys = {}, bool bHorizontal = false)
	{
		FTalmerHint Hint;
		Hint.Action = Action;
		Hint.Label = FText::FromString(Label);
		Hint.MouseKeys = MoveTemp(MouseKeys);
		Hint.bHorizontal = bHorizontal;
		return Hint;
	}

	FString ReferencePath(const TCHAR* Name)
	{
		return FString(TEXT(TALMER_TEST_REFERENCE_DIR)) / Name;
	}

	// Items are made anew on every rebuild, so the items ever made in a bar count its rebuilds.
	int32 ItemsMadeIn(const UTalmerHintBar* Bar)
	{
		int32 Count = 0;
		// The search also finds items that have left the row but are not collected yet. Tests
		// therefore compare two counts, and no garbage collection may fall between them.
		for (TObjectIterator<UTalmerHintItem> It; It; ++It)
		{
			if (It->GetOuter() == Bar->WidgetTree)
			{
				++Count;
			}
		}
		return Count;
	}
}

// A screen with a footer on the player's stack, the style's confirm and back sounds set and every
// UI sound recorded.
class FTalmerHintBarTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal failure in the base SetUp does not stop this function by itself, and the lines
		// below need the running game.
		if (HasFatalFailure())
		{
			return;
		}
		FSlateApplication::Get().SetViewportSize(FVector2D(1280.f, 720.f));
		Style = TalmerTestStyle::EditableLook(TalmerUI::GetBaseStyle());
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		TalmerTestStyle::SetUISound(TalmerUI::GetBaseStyle(), ETalmerUISound::Back, TalmerTestSounds::MakeSound(TEXT("BackWave")));
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Slot, USoundBase*)
											  { Heard.Add(Slot); });
		// Kept for the whole test, which holds because the tests of this fixture stay on one map.
		Menu = TalmerMenu::GetForLocalPlayer(GetLocalPlayer());
		ASSERT_NE(Menu, nullptr);
		TickFrames(1);
	}

	UTalmerTestHintScreen* Push(TArray<FTalmerHint> ExtraHints = {})
	{
		UTalmerTestHintScreen* Screen = Cast<UTalmerTestHintScreen>(TalmerMenu::PushScreen(Menu, UTalmerTestHintScreen::StaticClass()));
		if (Screen)
		{
			// The screen is already open when its extra hints arrive, so RefreshHints has to bring
			// them into the bar. The default empty list also clears what a pooled screen still
			// carried from its last use.
			Screen->ExtraHints = MoveTemp(ExtraHints);
			Screen->RefreshHints();
		}
		TickSeconds(0.5);
		return Screen;
	}

	void UseGamepad()
	{
		// The push of the stick makes the gamepad the device in use; the return to zero keeps the
		// stick from staying tilted and moving the focus on.
		FUITestHelpers::SendAnalog(EKeys::Gamepad_LeftY, 0.8f);
		FUITestHelpers::SendAnalog(EKeys::Gamepad_LeftY, 0.f);
	}

	void UseMouse()
	{
		// Two different places, so at least one of the moves changes the position wherever the
		// pointer was before.
		FUITestHelpers::MoveMouseTo(FVector2D(600.f, 300.f));
		FUITestHelpers::MoveMouseTo(FVector2D(640.f, 340.f));
	}

	UTalmerStyleLook* Style = nullptr;
	UTalmerMenuSubsystem* Menu = nullptr;
	TArray<ETalmerUISound> Heard;
};

TEST_F(FTalmerHintBarTest, TheBarShowsTheKeysOfTheDeviceInUseAndSwitchesWithRealInput)
{
	UTalmerTestHintScreen* Screen = Push({MakeHint(ETalmerMenuAction::TabPrevious, TEXT("Switch Tab")),
										  MakeHint(ETalmerMenuAction::Primary, TEXT("Scroll"), {EKeys::MouseScrollUp, EKeys::MouseScrollDown}),
										  MakeHint(ETalmerMenuAction::Navigate, TEXT("Adjust"), {}, true), MakeHint(ETalmerMenuAction::Secondary, TEXT("Reset"))});
	ASSERT_NE(Screen, nullptr);
	UTalmerHintBar* Bar = Screen->GetHintBar();
	ASSERT_NE(Bar, nullptr) << "the footer's bar is the screen's";

	// The three hints of the screen come first, then the extras in the order they were pushed. The
	// horizontal flag turns Up and Down into Left and Right for Adjust.
	const FString Keyboard = TEXT("Up Down:Navigate | Enter:Select | Escape:Back | Q E:Switch Tab | MouseScrollUp MouseScrollDown:Scroll | Left Right:Adjust | R:Reset");
	// Scroll has mouse keys and no entry here. Both navigation hints show the same stick, since
	// the horizontal flag makes no difference on the gamepad.
	const FString Gamepad = TEXT("Gamepad_LeftStick_Up:Navigate | Gamepad_FaceButton_Bottom:Select | Gamepad_FaceButton_Right:Back | "
								 "Gamepad_LeftShoulder Gamepad_RightShoulder:Switch Tab | Gamepad_LeftStick_Up:Adjust | Gamepad_FaceButton_Top:Reset");
	EXPECT_EQ(Read(Bar), Keyboard);
	EXPECT_EQ(Bar->GetDevice(), ETalmerInputDevice::KeyboardMouse);

	UseGamepad();
	EXPECT_EQ(Read(Bar), Gamepad) << "the mouse-only hint is hidden on the gamepad";
	// Three hints of the screen and four extras: the Scroll item keeps its place in the row while
	// it is hidden.
	EXPECT_EQ(ItemsOf(Bar).Num(), 7) << "hidden, not gone";

	UseMouse();
	EXPECT_EQ(Read(Bar), Keyboard);

	// A gamepad button counts as much as a stick, and a key as much as the mouse.
	FUITestHelpers::TapKey(EKeys::Gamepad_DPad_Down);
	EXPECT_EQ(Read(Bar), Gamepad);
	FUITestHelpers::TapKey(EKeys::Down);
	EXPECT_EQ(Read(Bar), Keyboard);

	// The items are laid out left to right, 30 apart, the icons of one item 4 apart (in units of
	// the layout, which the viewport draws at its own scale).
	TickFrames(2);
	const TArray<UTalmerHintItem*> Items = ItemsOf(Bar);
	const float Scale = Items[0]->GetCachedGeometry().Scale;
	// Absolute positions are in pixels, so they are divided by the scale; local sizes are in
	// layout units already and are added as they are.
	const auto LeftOf = [Scale](const UWidget* Widget)
	{ return Widget->GetCachedGeometry().GetAbsolutePosition().X / Scale; };
	const float FirstEnd = LeftOf(Items[0]) + Items[0]->GetCachedGeometry().GetLocalSize().X;
	// If the first item ended at 100, the second would have to start at 130.
	EXPECT_NEAR(LeftOf(Items[1]) - FirstEnd, 30.f, 0.01f);
	const TArray<UWidget*> Icons = PartOf<UHorizontalBox>(Items[0], TEXT("Icons"))->GetAllChildren();
	ASSERT_EQ(Icons.Num(), 2);
	EXPECT_NEAR(LeftOf(Icons[1]) - LeftOf(Icons[0]) - Icons[0]->GetCachedGeometry().GetLocalSize().X, 4.f, 0.01f);
	EXPECT_FLOAT_EQ(Icons[0]->GetCachedGeometry().GetLocalSize().Y, 28.f) << "hint icons are 28 high";

	Bar->SetHints({});
	EXPECT_EQ(ItemsOf(Bar).Num(), 0) << "no hints: an empty row";
}

// Changes the button style while the bar is on screen and expects a new icon, with a picture in
// place of the letter.
TEST_F(FTalmerHintBarTest, TheGamepadIconsFollowThePromptStyleSetting)
{
	UTalmerTestHintScreen* Screen = Push();
	ASSERT_NE(Screen, nullptr);
	UseGamepad();
	// Fetches the icon through the bar each time, because a rebuild replaces the items and an icon
	// kept from before would no longer be in the row. Item 1 is Select.
	auto SelectIcon = [Screen]() -> UTalmerKeyIcon*
	{
		const TArray<UTalmerHintItem*> Items = ItemsOf(Screen->GetHintBar());
		const UHorizontalBox* Icons = Items.Num() > 1 ? PartOf<UHorizontalBox>(Items[1], TEXT("Icons")) : nullptr;
		return Icons && Icons->GetChildrenCount() > 0 ? Cast<UTalmerKeyIcon>(Icons->GetChildAt(0)) : nullptr;
	};
	UTalmerKeyIcon* Xbox = SelectIcon();
	ASSERT_NE(Xbox, nullptr);
	EXPECT_EQ(PartOf<UTextBlock>(Xbox, TEXT("LabelText"))->GetText().ToString(), FString(TEXT("A")));

	GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>()->SetValue(TalmerSettingIds::ControlsButtonPrompts, 1.f);
	UTalmerKeyIcon* PlayStation = SelectIcon();
	ASSERT_NE(PlayStation, nullptr);
	// The first icon has not been collected, so a different address means a different object and
	// not a reused one.
	EXPECT_NE(PlayStation, Xbox) << "rebuilt";
	EXPECT_EQ(PartOf<UTextBlock>(PlayStation, TEXT("LabelText"))->GetVisibility(), ESlateVisibility::Collapsed);
	const UImage* Glyph = PartOf<UImage>(PlayStation, TEXT("Glyph"));
	EXPECT_EQ(Glyph->GetBrush().GetResourceObject(), TalmerUI::GetTexture(ETalmerTexture::PadCross));
}

TEST_F(FTalmerHintBarTest, ClickingAHintTriggersItsActionOnTheScreen)
{
	UTalmerTestHintScreen* Screen = Push({MakeHint(ETalmerMenuAction::Primary, TEXT("Details"))});
	ASSERT_NE(Screen, nullptr);
	UTalmerHintBar* Bar = Screen->GetHintBar();
	UseMouse();
	TickSeconds(0.2);
	TArray<UTalmerHintItem*> Items = ItemsOf(Bar);
	// The screen's three hints and the one extra, which makes Details item 3.
	ASSERT_EQ(Items.Num(), 4);

	// The navigation hint only informs.
	Heard.Reset();
	FUITestHelpers::ClickWidget(Items[0]);
	EXPECT_TRUE(Screen->Handled.IsEmpty());
	EXPECT_TRUE(Heard.IsEmpty());

	// A handler that plays nothing: the click confirms.
	FUITestHelpers::ClickWidget(Items[3]);
	// The test screen handles Primary and returns true without a sound, so the confirm sound has
	// to come from the click on the hint.
	EXPECT_EQ(Screen->Handled, (TArray<ETalmerMenuAction>{ETalmerMenuAction::Primary}));
	EXPECT_EQ(Heard, (TArray<ETalmerUISound>{ETalmerUISound::Confirm}));

	// A handler with its own sound is heard alone.
	TickSeconds(0.1);
	Heard.Reset();
	Screen->bPrimaryPlaysSound = true;
	FUITestHelpers::ClickWidget(Items[3]);
	// The comparison is exact: a confirm sound added to the handler's own back sound would fail
	// here.
	EXPECT_EQ(Heard, (TArray<ETalmerUISound>{ETalmerUISound::Back}));

	// Select presses Enter on the control the screen wants focused.
	UTalmerButton* Play = TalmerUI::MakeButton(Screen->WidgetTree, TEXT("Play"), FText::FromString(TEXT("Play")));
	TalmerUI::AddChild(Cast<UVerticalBox>(Screen->GetContent()), Play, HAlign_Left);
	// Select acts on the control the screen names as its focus target, so a button is put there
	// that counts its clicks.
	Screen->FocusTarget = Play;
	int32 Plays = 0;
	Play->OnClickedNative.AddLambda([&Plays]()
									{ ++Plays; });
	TickFrames(2);
	// Read again after the screen has changed, so the clicks below go to the items now in the row.
	Items = ItemsOf(Bar);
	FUITestHelpers::ClickWidget(Items[1]);
	EXPECT_EQ(Plays, 1);
	// The two entries come from the two clicks on Details; the click on Select must not add a
	// third.
	EXPECT_EQ(Screen->Handled.Num(), 2) << "accept goes to the focused control, not to the handler";

	// The mouse over a hint brightens its label.
	const UTextBlock* Label = PartOf<UTextBlock>(Items[3], TEXT("LabelText"));
	// The pointer is still on Select, so the label of Details has its resting colour.
	EXPECT_EQ(Label->GetColorAndOpacity().GetSpecifiedColor(), Style->TextMuted);
	FUITestHelpers::HoverWidget(Items[3]);
	EXPECT_EQ(Label->GetColorAndOpacity().GetSpecifiedColor(), Style->Text);
	FUITestHelpers::MoveMouseTo(FVector2D(20.f, 20.f));
	EXPECT_EQ(Label->GetColorAndOpacity().GetSpecifiedColor(), Style->TextMuted);

	// Back closes the screen, with the back sound only.
	TickSeconds(0.1);
	Heard.Reset();
	FUITestHelpers::ClickWidget(Items[2]);
	// Only the last entry is looked at, since the two Primary actions from above are still
	// recorded.
	EXPECT_EQ(Screen->Handled.Last(), ETalmerMenuAction::Back);
	EXPECT_EQ(Heard, (TArray<ETalmerUISound>{ETalmerUISound::Back}));
	// The screen closes over time, so the stack is checked for being empty once that has ended.
	TickSeconds(0.5);
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu));
}

// Counts the items built after one change of device. A bar that had bound itself twice would
// rebuild twice and double the number.
TEST_F(FTalmerHintBarTest, TheBarRebuildsOncePerChangeHoweverOftenItWasConstructed)
{
	// A screen popped and pushed again comes back from the pool with the same bar.
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	UTalmerTestHintScreen* Screen = Push();
	ASSERT_NE(Screen, nullptr);
	UTalmerHintBar* Bar = Screen->GetHintBar();
	TalmerMenu::PopScreen(Menu, Screen);
	TickSeconds(0.5);
	// The same screen has to come back with the same bar; with a new one, the counts below would
	// say nothing about repeated construction.
	ASSERT_EQ(Push(), Screen);
	ASSERT_EQ(Screen->GetHintBar(), Bar);

	int32 Before = ItemsMadeIn(Bar);
	UseGamepad();
	// Three hints give three new items; a second binding left from the first showing would make it
	// six.
	EXPECT_EQ(ItemsMadeIn(Bar) - Before, 3) << "one rebuild of three hints";

	// Constructed again without a destruct between: still one binding.
	UTalmerTestHintBar* Extra = CreateWidget<UTalmerTestHintBar>(GetPlayerController());
	ASSERT_NE(Extra, nullptr);
	Extra->AddToPlayerScreen(300);
	TickFrames(1);
	Extra->SetHints({MakeHint(ETalmerMenuAction::Back, TEXT("Back"))});
	// Runs the construction a second time while the bar is on screen, so the first binding has not
	// been removed by a destruct.
	Extra->ConstructAgain();
	Before = ItemsMadeIn(Extra);
	// The bar was last on the gamepad, so this is a real change of device and has to cause a
	// rebuild.
	UseMouse();
	EXPECT_EQ(ItemsMadeIn(Extra) - Before, 1);
	EXPECT_EQ(Read(Extra), FString(TEXT("Escape:Back")));

	// Given its hints again, the bar keeps its items; hints that differ in any part build it anew.
	Before = ItemsMadeIn(Extra);
	// A new but equal list of hints, so the bar has to compare contents to see that nothing
	// changed.
	Extra->SetHints({MakeHint(ETalmerMenuAction::Back, TEXT("Back"))});
	EXPECT_EQ(ItemsMadeIn(Extra), Before);
	// The order matters, as each entry is compared with the one before it: first the label
	// changes, then the action, the mouse keys, the direction and the number of hints, and last
	// the row is emptied.
	const TArray<FTalmerHint> Changes[] = {
		{MakeHint(ETalmerMenuAction::Back, TEXT("Leave"))},
		{MakeHint(ETalmerMenuAction::Accept, TEXT("Leave"))},
		{MakeHint(ETalmerMenuAction::Accept, TEXT("Leave"), {EKeys::RightMouseButton})},
		{MakeHint(ETalmerMenuAction::Accept, TEXT("Leave"), {EKeys::RightMouseButton}, true)},
		{MakeHint(ETalmerMenuAction::Accept, TEXT("Leave"), {EKeys::RightMouseButton}, true), MakeHint(ETalmerMenuAction::Back, TEXT("Back"))},
		{},
	};
	for (const TArray<FTalmerHint>& Hints : Changes)
	{
		Before = ItemsMadeIn(Extra);
		Extra->SetHints(Hints);
		EXPECT_EQ(ItemsMadeIn(Extra) - Before, Hints.Num());
		// Needed for the empty list above all: there the count of new items is 0 whether the bar
		// took the change or ignored it, and only the row tells.
		EXPECT_EQ(ItemsOf(Extra).Num(), Hints.Num());
	}
	// Gives the bar a hint again, because an empty bar would make no items on a change of device
	// even if it still listened.
	Extra->SetHints({MakeHint(ETalmerMenuAction::Back, TEXT("Back"))});

	// Off the screen it no longer listens.
	Extra->RemoveFromParent();
	Before = ItemsMadeIn(Extra);
	UseGamepad();
	EXPECT_EQ(ItemsMadeIn(Extra), Before);
}

// A screen shown again from the pool keeps the items of its bar; prompts that changed while it
// was away (here the gamepad's button style) make them anew when it shows again.
TEST_F(FTalmerHintBarTest, APooledBarBuildsNothingUnlessThePromptsChangedWhileItWasAway)
{
	GetMutableDefault<UTalmerProjectSettings>()->bPoolScreens = true;
	// The gamepad is in use before the screen opens, so its first items already carry gamepad
	// icons and showing it again brings no change of device.
	UseGamepad();
	UTalmerTestHintScreen* Screen = Push();
	ASSERT_NE(Screen, nullptr);
	UTalmerHintBar* Bar = Screen->GetHintBar();
	const FString Shown = Read(Bar);
	auto ShowAgain = [&]()
	{
		TalmerMenu::PopScreen(Menu, Screen);
		TickSeconds(0.5);
		// True only if both the screen and its bar are the ones from before, without which equal
		// counts would prove nothing.
		return Push() == Screen && Screen->GetHintBar() == Bar;
	};

	int32 Before = ItemsMadeIn(Bar);
	ASSERT_TRUE(ShowAgain());
	EXPECT_EQ(ItemsMadeIn(Bar), Before) << "nothing built";
	EXPECT_EQ(Read(Bar), Shown);

	TalmerMenu::PopScreen(Menu, Screen);
	TickSeconds(0.5);
	GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>()->SetValue(TalmerSettingIds::ControlsButtonPrompts, 1.f);
	// Counted after the setting has changed and before the screen returns, so the difference is
	// what showing it again has built.
	Before = ItemsMadeIn(Bar);
	ASSERT_EQ(Push(), Screen);
	// One rebuild adds as many items as the row holds; two would add twice as many.
	EXPECT_EQ(ItemsMadeIn(Bar) - Before, ItemsOf(Bar).Num()) << "built anew once";
	const UHorizontalBox* Icons = ItemsOf(Bar).Num() > 1 ? PartOf<UHorizontalBox>(ItemsOf(Bar)[1], TEXT("Icons")) : nullptr;
	const UTalmerKeyIcon* Select = Icons && Icons->GetChildrenCount() > 0 ? Cast<UTalmerKeyIcon>(Icons->GetChildAt(0)) : nullptr;
	ASSERT_NE(Select, nullptr);
	EXPECT_EQ(PartOf<UImage>(Select, TEXT("Glyph"))->GetBrush().GetResourceObject(), TalmerUI::GetTexture(ETalmerTexture::PadCross));
}

TEST_F(FTalmerHintBarTest, TheBarLooksTheSameOnEveryRunOnKeyboardAndOnGamepad)
{
	// A viewport cut to the bar: the bar is pictured at its own size.
	FSlateApplication::Get().SetViewportSize(FVector2D(820.f, 56.f));
	// Fixes the layout at one unit per pixel, so the small viewport does not shrink the bar in the
	// picture.
	FUITestHelpers::LayOutOneUnitPerPixel();
	UTalmerTestWidgetHost* Host = CreateWidget<UTalmerTestWidgetHost>(GetPlayerController());
	ASSERT_NE(Host, nullptr);
	UOverlay* Root = Host->WidgetTree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("HostRoot"));
	Host->WidgetTree->RootWidget = Root;
	FLinearColor Backdrop = Style->Background;
	// Made opaque so that the game behind the widgets cannot show through and change the picture.
	Backdrop.A = 1.f;
	// Added before the bar, because an overlay draws later children on top of earlier ones.
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Host->WidgetTree, TEXT("HostBackdrop"), TalmerUI::MakeColorBrush(Backdrop)));
	UTalmerHintBar* Bar = Host->WidgetTree->ConstructWidget<UTalmerHintBar>(UTalmerHintBar::StaticClass(), TEXT("HintBar"));
	TalmerUI::AddChild(Root, Bar, HAlign_Left, VAlign_Center, FMargin(12.f, 0.f, 0.f, 0.f));
	Bar->SetHints({MakeHint(ETalmerMenuAction::Navigate, TEXT("Navigate")), MakeHint(ETalmerMenuAction::Accept, TEXT("Select")),
				   MakeHint(ETalmerMenuAction::TabPrevious, TEXT("Switch Tab")), MakeHint(ETalmerMenuAction::Primary, TEXT("Scroll"), {EKeys::MouseScrollUp}),
				   MakeHint(ETalmerMenuAction::Back, TEXT("Back"))});
	Host->AddToPlayerScreen(102);
	// The pointer rests off the bar, so no label is lit.
	UseMouse();
	TickFrames(2);

	struct FCase
	{
		const TCHAR* Reference;
		bool bGamepad;
	};
	// Keyboard comes first, since the mouse was used last and there is no switch back within the
	// loop. On the gamepad the mouse-only Scroll hint is hidden, so the two pictures differ in
	// more than their icons.
	for (const FCase& Case : {FCase{TEXT("TalmerHintBarKeyboard.png"), false}, FCase{TEXT("TalmerHintBarGamepad.png"), true}})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Reference));
		if (Case.bGamepad)
		{
			UseGamepad();
		}
		// Lets a change of device be laid out and drawn before the frame is captured.
		TickFrames(2);
		FSlateFrameBuffer Frame;
		ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
		FString Message;
		EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, ReferencePath(Case.Reference), 8, 0.01, Message)) << TCHAR_TO_UTF8(*Message);
	}
}
