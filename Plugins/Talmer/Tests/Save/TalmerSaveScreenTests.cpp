/*
 * Drives the save and load screen in a running game by keys, mouse and direct calls, and checks
 * its cards, hints, preview, dialogs and sounds against the slots on disk. A test usually prepares
 * slots, opens the screen in save or load mode and activates a card; where a dialog comes up, it
 * is answered through Finish. Sounds gather in Heard until Settle empties it, so they must be
 * checked before the next Settle. The screen keeps its list from when it was built or last
 * refreshed, and some tests change the slots behind it to see how it copes.
 */
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerDialog.h"
#include "GameFramework/PlayerController.h"
#include "GameTestEngine.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Menu/TalmerMenu.h"
#include "Save/TalmerDefaultSaveProvider.h"
#include "Save/TalmerSaveCard.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveScreen.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerProjectSettings.h"
#include "TalmerSaveTestTypes.h"
#include "UITestHelpers.h"
#include "UnrealClient.h"
#include "Widgets/TalmerHintBar.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	const FName ConfirmId(TEXT("Confirm"));
	const FName CancelId(TEXT("Cancel"));
}

// A player in the gameplay map with sounds in every slot the save screen plays.
class FTalmerSaveScreenTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		// A fixed size, set before a screen is opened, keeps the layout and the sampled pixel
		// positions the same from run to run.
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Confirm, TalmerTestSounds::MakeSound(TEXT("ConfirmWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Error, TalmerTestSounds::MakeSound(TEXT("ErrorWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Notification, TalmerTestSounds::MakeSound(TEXT("NotificationWave")));
		// Records the sounds in the order they are played, so a test can compare the whole list or
		// look for a single one.
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Sound, USoundBase*)
											  { Heard.Add(Sound); });
		// Off by default for these tests; the one that loads from within a game turns it on again
		// itself.
		TalmerMenu::SetPauseMenuEnabled(Menu(), false);
		TickFrames(2);
	}

	UTalmerMenuSubsystem* Menu() const { return TalmerMenu::GetForPlayerController(GetPlayerController()); }
	UTalmerSaveSubsystem* Saves() const { return UTalmerSaveSubsystem::Get(GetPlayerController()); }

	void Settle()
	{
		// Lets screens finish opening or closing, then forgets what was heard meanwhile. Calling
		// it before a sound check would leave nothing to check.
		TickSeconds(0.6);
		Heard.Reset();
	}

	// Gives null if no save screen came up. The sounds of opening are already dropped on return,
	// so Heard starts empty for the test.
	UTalmerSaveScreen* Open(bool bSaveMode)
	{
		UTalmerSaveScreen* Screen = Cast<UTalmerSaveScreen>(TalmerMenu::OpenSaveScreen(Menu(), bSaveMode));
		Settle();
		return Screen;
	}

	// Saves slot names in order, a couple of seconds apart so the newest is known.
	void SaveSlots(std::initializer_list<const TCHAR*> Names)
	{
		for (const TCHAR* Name : Names)
		{
			ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), Name)) << TCHAR_TO_UTF8(Name);
			TickSeconds(2.0);
		}
	}

	// Null when the top screen is something else, which is how tests show that no question was
	// asked.
	UTalmerDialog* Dialog() const { return Cast<UTalmerDialog>(TalmerMenu::GetTopScreen(Menu())); }

	TArray<FString> HintLabels(const UTalmerSaveScreen* Screen) const
	{
		TArray<FTalmerHint> Hints;
		Screen->GetHints(Hints);
		TArray<FString> Labels;
		for (const FTalmerHint& Hint : Hints)
		{
			Labels.Add(Hint.Label.ToString());
		}
		return Labels;
	}

	// Reads the texts from the card widgets in screen order, so it checks what the player sees and
	// not the list behind it.
	TArray<FString> CardNames(const UTalmerSaveScreen* Screen) const
	{
		TArray<FString> Names;
		for (const UTalmerSaveCard* Card : Screen->Cards)
		{
			Names.Add(Card->NameText->GetText().ToString());
		}
		return Names;
	}

	FTalmerSaveSettingsGuard SettingsGuard;
	TArray<ETalmerUISound> Heard;
};

TEST_F(FTalmerSaveScreenTest, TheCardsFollowTheModeAndTheFreeNumberedSlots)
{
	struct FCase
	{
		const char* What;
		bool bSaveMode;
		int32 MaxSlots;
		TArray<FString> Slots;
		// A slot whose file is there but unreadable.
		FString Damaged;
		TArray<FString> ExpectedCards;
		TArray<FString> ExpectedHints;
	};
	// A New Save card leads the list when saving while a numbered slot is free; the autosave takes
	// up none. With a limit of 2, slot 00 and the autosave give three cards. Navigate needs at
	// least two cards, and Delete is absent while the selected first card is New Save. An
	// unreadable file gets no card but still occupies its slot.
	const FCase Cases[] = {
		{"loading with no saves", false, 12, {}, {}, {}, {TEXT("Back")}},
		{"saving with no saves", true, 12, {}, {}, {TEXT("New Save")}, {TEXT("Save"), TEXT("Back")}},
		{"loading two saves", false, 12, {TEXT("Talmer_Save_00"), TEXT("Talmer_Save_01")}, {}, {TEXT("Save 2"), TEXT("Save 1")}, {TEXT("Navigate"), TEXT("Load"), TEXT("Delete"), TEXT("Back")}},
		{"saving with every numbered slot taken", true, 2, {TEXT("Talmer_Save_00"), TEXT("Talmer_Save_01"), TEXT("Autosave")}, {}, {TEXT("Autosave"), TEXT("Save 2"), TEXT("Save 1")}, {TEXT("Navigate"), TEXT("Save"), TEXT("Delete"), TEXT("Back")}},
		{"saving with the autosave taking the count but a numbered slot free", true, 2, {TEXT("Talmer_Save_00"), TEXT("Autosave")}, {}, {TEXT("New Save"), TEXT("Autosave"), TEXT("Save 1")}, {TEXT("Navigate"), TEXT("Save"), TEXT("Back")}},
		{"saving with an unreadable save in the last free slot", true, 2, {TEXT("Talmer_Save_00")}, TEXT("Talmer_Save_01"), {TEXT("Save 1")}, {TEXT("Save"), TEXT("Delete"), TEXT("Back")}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// The cases share one game and its slots. The largest number of saves in a case is three,
		// so clearing 00 to 02 and the autosave is enough.
		for (int32 Index = 0; Index < 3; ++Index)
		{
			UGameplayStatics::DeleteGameInSlot(FString::Printf(TEXT("Talmer_Save_%02d"), Index), 0);
		}
		UGameplayStatics::DeleteGameInSlot(TEXT("Talmer_Save_Auto"), 0);
		GetMutableDefault<UTalmerProjectSettings>()->MaxSaveSlots = Case.MaxSlots;
		for (const FString& Slot : Case.Slots)
		{
			ASSERT_TRUE(Saves()->SaveToSlot(GetPlayerController(), Slot));
			TickSeconds(2.0);
		}
		if (!Case.Damaged.IsEmpty())
		{
			// Too short to be read as a record, yet the file exists, so the slot must not be
			// offered for a new save.
			ASSERT_TRUE(UGameplayStatics::SaveDataToSlot({'G', 'V', 'A', 'S', 1}, Case.Damaged, 0));
		}
		UTalmerSaveScreen* Screen = Open(Case.bSaveMode);
		ASSERT_NE(Screen, nullptr);
		EXPECT_EQ(Screen->TitleText->GetText().ToString(), Case.bSaveMode ? TEXT("Save Game") : TEXT("Load Game"));
		EXPECT_EQ(CardNames(Screen), Case.ExpectedCards);
		EXPECT_EQ(HintLabels(Screen), Case.ExpectedHints);
		EXPECT_EQ(Screen->EmptyText->GetVisibility(), Case.ExpectedCards.IsEmpty() ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		if (Case.ExpectedCards.IsEmpty())
		{
			EXPECT_EQ(Screen->GetSelectedCard(), nullptr);
			EXPECT_TRUE(Screen->PreviewName->GetText().IsEmpty());
		}
		else
		{
			EXPECT_EQ(Screen->GetSelectedCard(), Screen->Cards[0]);
			EXPECT_EQ(Screen->PreviewName->GetText().ToString(), Case.ExpectedCards[0]);
			// Focus, selection and preview have to agree on the first card, since Enter and the
			// hints act on it.
			EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->Cards[0]) << "the first card takes focus";
		}
		// The next case changes the slots and the limit, so it needs a screen built afresh.
		TalmerMenu::CloseAllScreens(Menu());
		Settle();
	}
}

TEST_F(FTalmerSaveScreenTest, CardsShowTheSavesPictureDateAndPlayTime)
{
	ASSERT_TRUE(FScreenshotRequest::SetPictureForTests(768, 432));
	// The picture arrives in a later frame and goes into the next save, so the capture and the
	// frames after it must come before SaveSlots.
	Saves()->CaptureThumbnail();
	TickFrames(3);
	Saves()->PlayTime = 3725.5f;
	SaveSlots({TEXT("")});
	UTalmerSaveScreen* Screen = Open(true);
	ASSERT_EQ(Screen->Cards.Num(), 2);
	const UTalmerSaveCard* New = Screen->Cards[0];
	const UTalmerSaveCard* Saved = Screen->Cards[1];
	EXPECT_TRUE(New->IsNewSlot());
	EXPECT_EQ(New->PlusText->GetVisibility(), ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(New->Thumbnail->GetBrush().GetResourceObject(), nullptr);
	EXPECT_TRUE(New->DateText->GetText().IsEmpty());

	EXPECT_EQ(Saved->PlusText->GetVisibility(), ESlateVisibility::Collapsed);
	ASSERT_NE(Saved->SlotInfo.Thumbnail, nullptr);
	// The card draws the very texture the slot list carries, not a copy of it.
	EXPECT_EQ(Saved->Thumbnail->GetBrush().GetResourceObject(), Saved->SlotInfo.Thumbnail);
	EXPECT_EQ(Saved->DetailsText->GetText().ToString(), TEXT("Talmer Gameplay"));
	const FString Date = UTalmerSaveCard::FormatSaveDate(Saved->SlotInfo.Timestamp).ToString();
	// The card joins date and play time with a middle dot on one line, while the preview below
	// puts them on lines of their own.
	EXPECT_EQ(Saved->DateText->GetText().ToString(), Date + TEXT("  \u00B7  Play time 1:02:05"));

	// Moving the preview also moves the target of the hints: Delete appears for the saved card and
	// goes again for the New Save card.
	Screen->ShowPreview(Screen->Cards[1]);
	EXPECT_EQ(Screen->PreviewImage->GetBrush().GetResourceObject(), Saved->SlotInfo.Thumbnail);
	EXPECT_EQ(Screen->PreviewName->GetText().ToString(), TEXT("Save 1"));
	EXPECT_EQ(Screen->PreviewDetails->GetText().ToString(), TEXT("Talmer Gameplay\n") + Date + TEXT("\nPlay time 1:02:05"));
	EXPECT_EQ(HintLabels(Screen), TArray<FString>({TEXT("Navigate"), TEXT("Save"), TEXT("Delete"), TEXT("Back")}));
	Screen->ShowPreview(Screen->Cards[0]);
	EXPECT_EQ(Screen->PreviewImage->GetBrush().GetResourceObject(), nullptr);
	EXPECT_EQ(HintLabels(Screen), TArray<FString>({TEXT("Navigate"), TEXT("Save"), TEXT("Back")})) << "nothing to delete on the new-save card";
}

// Without a picture handed in, the thumbnail is the level as the pawn sees it, and the card shows it.
TEST_F(FTalmerSaveScreenTest, ACardsThumbnailIsAPictureOfTheLevel)
{
	Saves()->CaptureThumbnail();
	TickFrames(3);
	ASSERT_FALSE(Saves()->ThumbnailPixels.IsEmpty());
	int32 Unlike = 0;
	// Counts the pixels that differ from the first one. An evenly coloured picture gives 0, and
	// more than a quarter must differ to pass.
	for (const FColor& Pixel : Saves()->ThumbnailPixels)
	{
		Unlike += Pixel != Saves()->ThumbnailPixels[0] ? 1 : 0;
	}
	EXPECT_GT(Unlike, Saves()->ThumbnailPixels.Num() / 4) << "sky, walls and floor, not one colour";

	SaveSlots({TEXT("")});
	UTalmerSaveScreen* Screen = Open(true);
	ASSERT_EQ(Screen->Cards.Num(), 2);
	const UTalmerSaveCard* Saved = Screen->Cards[1];
	ASSERT_NE(Saved->SlotInfo.Thumbnail, nullptr);
	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	// The geometry is the one the widget was last drawn with, in absolute coordinates, so it can
	// be used to look up pixels in the captured frame.
	const FGeometry& Geometry = Saved->Thumbnail->GetCachedGeometry();
	const FVector2D Corner = Geometry.GetAbsolutePosition();
	const FVector2D Size = Geometry.GetAbsoluteSize();
	// With a height above 20, the nine samples below lie more than two pixels apart and do not all
	// read the same spot.
	ASSERT_GT(Size.X, 40.f);
	ASSERT_GT(Size.Y, 20.f);
	// Top to bottom through the card's picture: the sky above the far wall, the floor below.
	TSet<uint32> Colours;
	// Samples the middle column from one tenth to nine tenths of the height, which leaves out the
	// edges of the picture.
	for (int32 Step = 1; Step < 10; ++Step)
	{
		const FColor Pixel = Frame.GetPixel(FMath::RoundToInt(Corner.X + Size.X * 0.5f), FMath::RoundToInt(Corner.Y + Size.Y * (float)Step / 10.f));
		// Dividing by 16 puts near shades together: 200 and 205 both give 12. Slight shading thus
		// does not pass for a different colour.
		Colours.Add(((uint32)Pixel.R / 16) << 16 | ((uint32)Pixel.G / 16) << 8 | ((uint32)Pixel.B / 16));
	}
	EXPECT_GE(Colours.Num(), 3) << "the card shows the level's picture";
}

TEST_F(FTalmerSaveScreenTest, ANewSaveIsMadeAtOnceAndAnOverwriteAsksFirst)
{
	UTalmerSaveScreen* Screen = Open(true);
	ASSERT_EQ(Screen->Cards.Num(), 1);
	// The New Save card is the only one and has the focus, so Enter reaches it without any
	// navigation.
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(2);
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Talmer_Save_00"), 0));
	EXPECT_EQ(Dialog(), nullptr) << "no question for a new save";
	EXPECT_TRUE(Heard.Contains(ETalmerUISound::Notification));
	EXPECT_FALSE(Heard.Contains(ETalmerUISound::Confirm)) << "the activation played its own sound";
	Settle();
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu())) << "a successful save closes the screen";

	// Puts time between the two saves, so that the overwrite's timestamp is clearly later than the
	// first.
	TickSeconds(2.0);
	Screen = Open(true);
	ASSERT_EQ(Screen->Cards.Num(), 2);
	const FDateTime Before = Screen->Cards[1]->SlotInfo.Timestamp;
	// Cancel comes first because the screen has to stay open with the same card for the second
	// round, in which Confirm does the overwrite.
	for (const FName Answer : {CancelId, ConfirmId})
	{
		Screen->ActivateCard(Screen->Cards[1]);
		UTalmerDialog* Question = Dialog();
		ASSERT_NE(Question, nullptr);
		EXPECT_EQ(Question->GetTitle().ToString(), TEXT("Overwrite this save?"));
		EXPECT_EQ(Question->GetShownMessage().ToString(), TEXT("Save 1 will be replaced with your current progress."));
		ASSERT_EQ(Question->GetButtons().Num(), 2);
		EXPECT_EQ(Question->GetButtons()[1].Label.ToString(), TEXT("Save"));
		// Overwriting keeps the ordinary button look; the danger look is checked for deleting.
		EXPECT_FALSE(Question->GetButtons()[1].bDanger);
		Question->Finish(Answer);
		Settle();
	}
	EXPECT_GT(UTalmerDefaultSaveProvider::ReadRecord(TEXT("Talmer_Save_00"))->Timestamp, Before);
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Talmer_Save_01"), 0)) << "the overwrite went into the chosen slot";
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu()));
}

TEST_F(FTalmerSaveScreenTest, AFailedSaveStaysWithTheErrorSound)
{
	UTalmerSaveScreen* Screen = Open(true);
	ASSERT_EQ(Screen->Cards.Num(), 1);
	// The numbered slot fills up behind the screen's back.
	GetMutableDefault<UTalmerProjectSettings>()->MaxSaveSlots = 1;
	// Saves past the open screen. It still shows its New Save card although slot 00, the only one
	// within the limit of 1, is now taken.
	SaveSlots({TEXT("")});
	Heard.Reset();
	Screen->ActivateCard(Screen->Cards[0]);
	// The whole list is compared, so neither a confirm nor a notification sound may come with the
	// error.
	EXPECT_EQ(Heard, TArray<ETalmerUISound>({ETalmerUISound::Error}));
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), Screen);
}

TEST_F(FTalmerSaveScreenTest, DeletingAsksWithTheDangerLookAndRefreshes)
{
	SaveSlots({TEXT(""), TEXT("")});
	UTalmerSaveScreen* Screen = Open(true);
	ASSERT_EQ(CardNames(Screen), TArray<FString>({TEXT("New Save"), TEXT("Save 2"), TEXT("Save 1")}));
	EXPECT_FALSE(Screen->TriggerAction(ETalmerMenuAction::Secondary)) << "the new-save card has nothing to delete";
	EXPECT_EQ(Dialog(), nullptr);

	// Cards[1] is the newer save, Save 2 in slot 01, and the delete action works on the card being
	// previewed.
	Screen->ShowPreview(Screen->Cards[1]);
	// After Cancel the same save must still be selected, as the second round expects the same
	// question about Save 2.
	for (const FName Answer : {CancelId, ConfirmId})
	{
		EXPECT_TRUE(Screen->TriggerAction(ETalmerMenuAction::Secondary));
		UTalmerDialog* Question = Dialog();
		ASSERT_NE(Question, nullptr);
		EXPECT_EQ(Question->GetTitle().ToString(), TEXT("Delete this save?"));
		EXPECT_EQ(Question->GetShownMessage().ToString(), TEXT("Save 2 will be deleted permanently."));
		EXPECT_TRUE(Question->GetButtons()[1].bDanger);
		Question->Finish(Answer);
		Settle();
	}
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Talmer_Save_01"), 0));
	// The screen object stays while its cards are made anew, so the names are read from Cards
	// again.
	EXPECT_EQ(CardNames(Screen), TArray<FString>({TEXT("New Save"), TEXT("Save 1")}));
	EXPECT_EQ(TalmerMenu::GetTopScreen(Menu()), Screen);
}

TEST_F(FTalmerSaveScreenTest, LoadingAsksFirstInAGameAndAFailedLoadRefreshes)
{
	SaveSlots({TEXT(""), TEXT("")});
	// The save screen is opened on top of the pause menu, as a player in a running game would
	// reach it.
	TalmerMenu::SetPauseMenuEnabled(Menu(), true);
	ASSERT_NE(TalmerMenu::OpenPauseMenu(Menu()), nullptr);
	UTalmerSaveScreen* Screen = Open(false);
	ASSERT_EQ(Screen->Cards.Num(), 2);

	// A slot that went away since the list was made: the error sound and a fresh list.
	ASSERT_TRUE(UGameplayStatics::DeleteGameInSlot(TEXT("Talmer_Save_01"), 0));
	// The first card is the newest save, Save 2, whose file is now gone. The question still comes
	// up, because the missing slot is noticed when the load is tried.
	Screen->ActivateCard(Screen->Cards[0]);
	ASSERT_NE(Dialog(), nullptr);
	EXPECT_EQ(Dialog()->GetTitle().ToString(), TEXT("Load this save?"));
	EXPECT_EQ(Dialog()->GetShownMessage().ToString(), TEXT("Any unsaved progress will be lost."));
	EXPECT_EQ(Dialog()->GetButtons()[1].Label.ToString(), TEXT("Load"));
	Dialog()->Finish(ConfirmId);
	// One frame is enough for the refresh, and Settle would empty Heard before the error sound is
	// checked.
	TickFrames(1);
	EXPECT_TRUE(Heard.Contains(ETalmerUISound::Error));
	EXPECT_EQ(CardNames(Screen), TArray<FString>({TEXT("Save 1")}));
	Settle();

	// After the refresh the first card is Save 1, whose file is still there, so this load goes
	// through.
	Screen->ActivateCard(Screen->Cards[0]);
	ASSERT_NE(Dialog(), nullptr);
	Dialog()->Finish(ConfirmId);
	// Checked before any frame runs: confirming starts the loading and leaves the record pending
	// until the new world can take it.
	EXPECT_TRUE(GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>()->IsLoading());
	EXPECT_NE(Saves()->GetPendingLoad(), nullptr);
	Settle();
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu())) << "the loading screen takes over from every screen";
}

TEST_F(FTalmerSaveScreenTest, LoadingFromTheMainMenuStartsAtOnce)
{
	SaveSlots({TEXT("")});
	UTalmerLoadingSubsystem* Loading = GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>();
	Loading->OpenLevel(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu"), FString());
	ASSERT_TRUE(Game().TickUntilMapIs(TEXT("/Talmer/Examples/Maps/Talmer_MainMenu")));
	Settle();
	// Closes whatever is open in the menu map, so that the save screen stands alone and is not
	// opened over a game's pause menu.
	TalmerMenu::CloseAllScreens(Menu());
	Settle();
	UTalmerSaveScreen* Screen = Open(false);
	ASSERT_NE(Screen, nullptr);
	ASSERT_EQ(Screen->Cards.Num(), 1);
	Screen->ActivateCard(Screen->Cards[0]);
	EXPECT_EQ(Dialog(), nullptr);
	EXPECT_TRUE(Loading->IsLoading());
	// The save was made in the gameplay map, so arriving there shows that the level came from the
	// record.
	EXPECT_TRUE(Game().TickUntilMapIs(TEXT("/Talmer/Examples/Maps/Talmer_Gameplay")));
}

TEST_F(FTalmerSaveScreenTest, ACardActivatesOnReleaseAndAHeldKeyOrALeftCardCancels)
{
	UTalmerSaveScreen* Screen = Open(true);
	ASSERT_EQ(Screen->Cards.Num(), 1);
	UTalmerSaveCard* Card = Screen->Cards[0];
	ASSERT_EQ(FUITestHelpers::GetFocusedWidget(), Card);

	FUITestHelpers::PressKey(EKeys::Enter);
	EXPECT_TRUE(Card->IsPressed());
	// The last argument marks a key repeat, as sent while a key is held down.
	FUITestHelpers::PressKey(EKeys::Enter, 0, true);
	EXPECT_FALSE(Card->IsPressed()) << "the repeat takes the press back";
	// With the press already taken back, the release must not activate the card, so no file may
	// appear.
	FUITestHelpers::ReleaseKey(EKeys::Enter);
	TickFrames(2);
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Talmer_Save_00"), 0));

	FVector2D Center;
	ASSERT_TRUE(FUITestHelpers::GetWidgetCenter(Card, Center));
	// The pointer goes to the card first so that the button press lands on it. The release at (5,
	// 5) is outside the card and must not count as a click.
	FUITestHelpers::MoveMouseTo(Center);
	FUITestHelpers::MouseButtonDown(Center);
	EXPECT_TRUE(Card->IsPressed());
	FUITestHelpers::MoveMouseTo(FVector2D(5.f, 5.f));
	FUITestHelpers::MouseButtonUp(FVector2D(5.f, 5.f));
	TickFrames(2);
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Talmer_Save_00"), 0)) << "leaving the card with the button held cancels";

	// A full click afterwards shows that the two cancelled presses left the card usable and that
	// saving itself was possible all along.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Card));
	TickFrames(2);
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Talmer_Save_00"), 0));
}
