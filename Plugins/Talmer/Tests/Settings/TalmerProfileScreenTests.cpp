// The profile screen as a player meets it: the name field and the preview that follows it, the
// picture grid with keyboard and d-pad navigation, saving (also above a settings screen with
// unapplied changes) and leaving without saving.
#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "Frontend/TalmerDialog.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/TalmerMenu.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Screens/TalmerProfileScreen.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Support/TalmerTestSounds.h"
#include "Support/TalmerTestStyle.h"
#include "TalmerLibrary.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerUIHelpers.h"
#include "Widgets/TalmerUIState.h"

#include <gtest/gtest.h>

namespace
{
	using namespace TalmerSettingIds;

	// With six pictures to a row this gives one full row and a second one of five. The missing
	// last cell is what the navigation test needs.
	constexpr int32 PictureCount = 11;
}

// The gameplay map with the eight built-in pictures and three of the project's, a player name
// from the command line (the name that applies while none is stored), and the UI sounds recorded.
class FTalmerProfileScreenTest : public FTalmerUITestBase
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override { Options.CommandLine = TEXT("-TalmerPlayerName=Nomad"); }

	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		if (HasFatalFailure())
		{
			return;
		}
		// A fixed size keeps the mouse positions and the captured pixels of these tests at known
		// places.
		FSlateApplication::Get().SetViewportSize(FVector2D(1920.f, 1080.f));
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		ASSERT_NE(Settings, nullptr);
		Menu = TalmerMenu::GetForPlayerController(GetPlayerController());
		ASSERT_NE(Menu, nullptr);

		UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
		// These are the class defaults that the whole process shares. Both sources of pictures are
		// set outright, so the count doesn't depend on how the project is configured.
		Project->bBuiltInProfileIcons = true;
		Project->ProfileIcons.Reset();
		for (const TCHAR* Name : {TEXT("T_Fox"), TEXT("T_Owl"), TEXT("T_Elk")})
		{
			UTexture2D* Texture = UTexture2D::CreateTransient(8, 8, PF_B8G8R8A8, FName(Name));
			ASSERT_NE(Texture, nullptr);
			// The project settings hold soft pointers, which don't keep an object alive, and a
			// transient texture has no asset to load again. Without the root reference a garbage
			// collection could remove the pictures.
			Texture->AddToRoot();
			Project->ProfileIcons.Add(TSoftObjectPtr<UTexture2D>(Texture));
		}

		UTalmerStyle* Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
		// Applied and Back are the two sounds the tests count, one for saving and one for leaving.
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Applied, TalmerTestSounds::MakeSound(TEXT("AppliedWave")));
		TalmerTestStyle::SetUISound(Style, ETalmerUISound::Back, TalmerTestSounds::MakeSound(TEXT("BackWave")));
		TalmerUI::OnUISoundPlayed().AddLambda([this](ETalmerUISound Slot, USoundBase*)
											  { Heard.Add(Slot); });
		// Parks the mouse five pixels in from the corner of the 1920 x 1080 view, so that each
		// test starts with it in the same place.
		FUITestHelpers::MoveMouseTo(FVector2D(1915.f, 1075.f));
		TickFrames(1);
	}

	// Gives null when the profile screen didn't open, which the tests check first. The 30 frames
	// let the screen settle before anything in it is clicked or read.
	UTalmerProfileScreen* Open()
	{
		UTalmerProfileScreen* Screen = Cast<UTalmerProfileScreen>(TalmerMenu::OpenProfile(Menu));
		TickFrames(30);
		return Screen;
	}

	// Two frames do for moving focus. Keys that close a screen are given 20 or 30.
	void Tap(const FKey& Key, int32 Frames = 2)
	{
		FUITestHelpers::TapKey(Key);
		TickFrames(Frames);
	}

	// Starts editing the field and empties it, as a player would with the backspace key.
	void ClearField(UTalmerProfileScreen* Screen)
	{
		// Clicking the field starts the editing, and the field is still being edited on return, so
		// the tests can type straight away. They press Enter to end it.
		ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->NameField));
		TickFrames(1);
		ASSERT_TRUE(Screen->NameField->IsEditing());
		// The length is read once, before the first key, and one backspace is sent for each
		// character. The check after the loop catches a key that didn't arrive.
		for (int32 Count = Screen->NameField->GetText().Len(); Count > 0; --Count)
		{
			FUITestHelpers::TapKey(EKeys::BackSpace);
		}
		ASSERT_EQ(Screen->NameField->GetText(), FString());
	}

	static int32 FocusedPicture(const UTalmerProfileScreen* Screen)
	{
		// When the focused widget is no button the cast gives null, and a button outside the grid
		// isn't in the list. Both end as INDEX_NONE.
		return Screen->IconButtons.IndexOfByKey(Cast<UTalmerButton>(FUITestHelpers::GetFocusedWidget()));
	}

	// The index of the one picture shown as selected; -2 when more than one is.
	static int32 SelectedPicture(const UTalmerProfileScreen* Screen)
	{
		int32 Selected = INDEX_NONE;
		for (int32 Index = 0; Index < Screen->IconButtons.Num(); ++Index)
		{
			if (Screen->IconButtons[Index]->IsSelected())
			{
				// The first selected picture sets the index and a second turns it into -2. A third
				// leaves it at -2, as that is no longer INDEX_NONE.
				Selected = Selected == INDEX_NONE ? Index : -2;
			}
		}
		return Selected;
	}

	static FString PreviewName(const UTalmerProfileScreen* Screen) { return Screen->PreviewName ? Screen->PreviewName->GetText().ToString() : FString(TEXT("<none>")); }

	// Null both for a missing image widget and for a brush that draws nothing.
	static UObject* PreviewPicture(const UTalmerProfileScreen* Screen) { return Screen->PreviewIcon ? Screen->PreviewIcon->GetBrush().GetResourceObject() : nullptr; }

	static UTexture2D* Picture(int32 Index)
	{
		FLinearColor Tint;
		return UTalmerLibrary::GetProfileIcon(Index, Tint);
	}

	FString SettingsFileText() const
	{
		// Stays empty when the file can't be read.
		FString Text;
		FFileHelper::LoadFileToString(Text, *Settings->GetSettingsFilePath());
		return Text;
	}

	// Loads the slot afresh, so the tests see what was written and not what the settings hold in
	// memory. Null when there is no save or it is of another class.
	const UTalmerUserSettingsSave* SavedSlot() const { return Cast<UTalmerUserSettingsSave>(UGameplayStatics::LoadGameFromSlot(Settings->GetSlotName(), 0)); }

	int32 CountHeard(ETalmerUISound Sound) const
	{
		return Heard.FilterByPredicate([Sound](ETalmerUISound Slot)
									   { return Slot == Sound; })
			.Num();
	}

	UTalmerSettingsSubsystem* Settings = nullptr;
	UTalmerMenuSubsystem* Menu = nullptr;
	TArray<ETalmerUISound> Heard;
};

TEST_F(FTalmerProfileScreenTest, PicturesFillTheGridSixToARowAndArrowsAndDPadMoveBetweenThem)
{
	UTalmerProfileScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	ASSERT_EQ(Screen->IconButtons.Num(), PictureCount);
	for (int32 Index = 0; Index < PictureCount; ++Index)
	{
		int32 Row = -1;
		int32 Column = -1;
		// Index 7, for example, has to sit in row 1, column 1.
		UTalmerUIHelpers::GetGridCell(Screen->IconGrid, Screen->IconButtons[Index], 6, Row, Column);
		EXPECT_EQ(Row, Index / 6) << Index;
		EXPECT_EQ(Column, Index % 6) << Index;
	}
	EXPECT_EQ(FUITestHelpers::GetFocusedWidget(), Screen->NameField) << "the name field takes focus first";

	Tap(EKeys::Down);
	const int32 Entered = FocusedPicture(Screen);
	// Which picture Down reaches depends on where the field lies above the grid, so the whole
	// first row is accepted. The steps to the left then bring focus to a known start at 0.
	ASSERT_TRUE(Entered >= 0 && Entered < 6) << "the first row of the grid is below the field: " << Entered;
	for (int32 Step = 0; Step < Entered; ++Step)
	{
		Tap(EKeys::Left);
	}
	ASSERT_EQ(FocusedPicture(Screen), 0);
	for (int32 Step = 0; Step < 5; ++Step)
	{
		Tap(EKeys::Right);
	}
	EXPECT_EQ(FocusedPicture(Screen), 5);
	Tap(EKeys::Right);
	EXPECT_EQ(FocusedPicture(Screen), INDEX_NONE) << "the end of a row leaves the grid: it wraps neither into the next row nor back to its start";
	// The last step took focus out of the grid, so it is put back on picture 5 by hand.
	Screen->IconButtons[5]->SetUserFocus(GetPlayerController());
	TickFrames(1);

	// Down from a column the short last row lacks lands on its nearest picture to the left.
	Tap(EKeys::Down);
	// Picture 5 stands in column 5, while the second row holds 6 to 10 in columns 0 to 4. The
	// nearest one to the left is 10.
	EXPECT_EQ(FocusedPicture(Screen), 10);
	Tap(EKeys::Gamepad_DPad_Left);
	EXPECT_EQ(FocusedPicture(Screen), 9);
	Tap(EKeys::Gamepad_DPad_Up);
	// Up from 9, in column 3 of the second row, is 9 - 6 = 3.
	EXPECT_EQ(FocusedPicture(Screen), 3);
	Tap(EKeys::Gamepad_DPad_Right);
	EXPECT_EQ(FocusedPicture(Screen), 4);

	// Confirming a picture chooses it and the preview shows it in its tint.
	EXPECT_EQ(SelectedPicture(Screen), 0);
	Tap(EKeys::Gamepad_FaceButton_Bottom);
	EXPECT_EQ(Screen->GetSelectedIcon(), 4);
	EXPECT_EQ(SelectedPicture(Screen), 4);
	FLinearColor Tint;
	UTexture2D* Heart = UTalmerLibrary::GetProfileIcon(4, Tint);
	EXPECT_EQ(PreviewPicture(Screen), Heart);
	// The tint belongs to the picture and is returned beside its texture, so the right image in
	// the wrong colour would fail here.
	EXPECT_EQ(Screen->PreviewIcon->GetBrush().TintColor.GetSpecifiedColor(), Tint);
	EXPECT_EQ(Screen->PreviewIcon->GetBrush().ImageSize, FVector2D(128.f, 128.f));

	// Focus comes back to the picture that had it last.
	Screen->NameField->SetUserFocus(GetPlayerController());
	TickFrames(1);
	Screen->RestoreFocus();
	TickFrames(1);
	EXPECT_EQ(FocusedPicture(Screen), 4);
}

TEST_F(FTalmerProfileScreenTest, ThePreviewFollowsTheNameAsItIsTypedAndBackStoresNothing)
{
	// Stored values that differ from the fallbacks, the name Nomad and picture 0, so the screen
	// can't show them by chance.
	Settings->SetString(ProfileName, TEXT("Ada"));
	Settings->SetValue(ProfileIcon, 2.f);
	UTalmerProfileScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->NameField->GetText(), TEXT("Ada"));
	EXPECT_EQ(PreviewName(Screen), TEXT("Ada"));
	EXPECT_EQ(PreviewPicture(Screen), Picture(2));

	ClearField(Screen);
	TickFrames(1);
	EXPECT_EQ(PreviewName(Screen), TEXT("Ada")) << "an empty field previews the stored name";
	FUITestHelpers::TypeText(TEXT("   "));
	TickFrames(1);
	EXPECT_EQ(PreviewName(Screen), TEXT("Ada")) << "so does a field of blanks";
	// One backspace for each of the three blanks, so that the next name starts at the front of the
	// field.
	for (int32 Count = 0; Count < 3; ++Count)
	{
		FUITestHelpers::TapKey(EKeys::BackSpace);
	}
	FUITestHelpers::TypeText(TEXT("Mira"));
	TickFrames(1);
	EXPECT_EQ(PreviewName(Screen), TEXT("Mira"));
	// Only the letter case changes between two ticks.
	FUITestHelpers::TapKey(EKeys::BackSpace);
	FUITestHelpers::TypeChar(TEXT('A'));
	TickFrames(1);
	// FString compares without regard to case, so "Mira" would equal "MirA". The UTF-8 text is
	// compared instead, where the two differ.
	EXPECT_EQ(Screen->NameField->GetText().ToUtf8(), "MirA");
	EXPECT_EQ(PreviewName(Screen).ToUtf8(), "MirA") << "letter case counts";

	// A picture chosen, then left with back: nothing is stored.
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(1);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->IconButtons[7]));
	TickFrames(2);
	EXPECT_EQ(PreviewPicture(Screen), Picture(7));
	Tap(EKeys::Escape, 30);
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu));
	EXPECT_EQ(CountHeard(ETalmerUISound::Back), 1);
	EXPECT_EQ(CountHeard(ETalmerUISound::Applied), 0);
	// The fallbacks, an empty text and -1, can't be mistaken for the stored profile, so these
	// lines prove that Ada and picture 2 are still there.
	EXPECT_EQ(Settings->GetString(ProfileName, FString()), TEXT("Ada"));
	EXPECT_EQ(Settings->GetValue(ProfileIcon, -1.f), 2.f);

	// A pooled screen starts from the stored profile again.
	Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->NameField->GetText(), TEXT("Ada"));
	EXPECT_EQ(SelectedPicture(Screen), 2);
}

// What the player sees in the frame of a keystroke, not only what the preview holds: the name
// drawn in the preview card is the whole name typed so far, never the one before the last key.
TEST_F(FTalmerProfileScreenTest, TheFrameOfEachKeystrokeDrawsTheWholeNameInThePreview)
{
	UTalmerProfileScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	ClearField(Screen);
	TickFrames(5);
	FVector2D Center;
	// The middle is taken once and used for each frame, so all captures cover the same part of the
	// screen while the name grows.
	ASSERT_TRUE(FUITestHelpers::GetWidgetCenter(Screen->PreviewName, Center));
	// Reads a band of 401 by 41 pixels around the name: 200 to each side, 20 above and below, and
	// the middle itself.
	auto Band = [&Center]()
	{
		FSlateFrameBuffer Frame;
		TArray<FColor> Pixels;
		if (!FUITestHelpers::CaptureFrame(Frame))
		{
			return Pixels;
		}
		for (int32 Y = FMath::RoundToInt(Center.Y) - 20; Y <= FMath::RoundToInt(Center.Y) + 20; ++Y)
		{
			for (int32 X = FMath::RoundToInt(Center.X) - 200; X <= FMath::RoundToInt(Center.X) + 200; ++X)
			{
				Pixels.Add(Frame.GetPixel(X, Y));
			}
		}
		return Pixels;
	};
	for (const TCHAR Character : {TEXT('M'), TEXT('i'), TEXT('r'), TEXT('a')})
	{
		FUITestHelpers::TypeChar(Character);
		TickFrames(1);
		// Taken one tick after the key and compared with the picture five frames later. A preview
		// that lagged a frame behind would still draw the shorter name here.
		const TArray<FColor> AtOnce = Band();
		TickFrames(5);
		EXPECT_TRUE(AtOnce == Band()) << "the frame after typing '" << (char)Character << "' differs from the settled one";
	}
	// Equal frames alone don't show that the letters arrived, so the name itself is checked at the
	// end.
	EXPECT_EQ(PreviewName(Screen), TEXT("Mira"));
}

TEST_F(FTalmerProfileScreenTest, SavingStoresTheTrimmedNameAndPictureAndTheNextOpeningShowsThem)
{
	UTalmerProfileScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->NameField->GetText(), TEXT("Nomad")) << "no stored name: the player name that applies";

	ClearField(Screen);
	// The blanks at both ends are there to be trimmed. The stored name has to be "Rook".
	FUITestHelpers::TypeText(TEXT("  Rook  "));
	// Enter finishes the name first. While the field is being edited, the F that saves the profile
	// below would be one more letter in it.
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(1);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->IconButtons[9]));
	TickFrames(2);
	Tap(EKeys::F, 30);

	EXPECT_EQ(CountHeard(ETalmerUISound::Applied), 1);
	EXPECT_FALSE(TalmerMenu::IsMenuOpen(Menu)) << "saving closes the screen";
	EXPECT_EQ(Settings->GetString(ProfileName, FString()), TEXT("Rook"));
	EXPECT_EQ(Settings->GetValue(ProfileIcon, -1.f), 9.f);
	const UTalmerUserSettingsSave* Saved = SavedSlot();
	ASSERT_NE(Saved, nullptr);
	// FindRef gives an empty text or 0 for a missing key, so "Rook" and 9 also prove that both
	// entries were written.
	EXPECT_EQ(Saved->Strings.FindRef(ProfileName), TEXT("Rook"));
	EXPECT_EQ(Saved->Values.FindRef(ProfileIcon), 9.f);
	// The line break right after the name is part of the check: a blank kept at its end would
	// stand between them.
	EXPECT_TRUE(SettingsFileText().Contains(TEXT("Profile.Name=Rook\r\n")));

	Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->NameField->GetText(), TEXT("Rook"));
	EXPECT_EQ(SelectedPicture(Screen), 9);
	EXPECT_EQ(PreviewName(Screen), TEXT("Rook"));
	EXPECT_EQ(PreviewPicture(Screen), Picture(9));
}

TEST_F(FTalmerProfileScreenTest, AnAllBlankNameIsSavedAsNoNameSoThePlayerNameAppliesAgain)
{
	Settings->SetString(ProfileName, TEXT("Ada"));
	// The name has to be in the file first. Only then does its absence at the end show that saving
	// removed it.
	Settings->SaveSettings();
	ASSERT_TRUE(SettingsFileText().Contains(TEXT("Profile.Name=Ada")));

	UTalmerProfileScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	ClearField(Screen);
	FUITestHelpers::TypeText(TEXT("    "));
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(1);
	// Saves by the button on the screen, where the test above used the key.
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->SaveButton));
	TickFrames(30);

	EXPECT_FALSE(Settings->HasValue(ProfileName)) << "the stored name is removed, not stored blank";
	EXPECT_FALSE(SettingsFileText().Contains(TEXT("Profile.Name")));
	// With no stored name the one from the command line applies again, outside the screen as well
	// as in its field.
	EXPECT_EQ(UTalmerLibrary::GetProfileName(GetPlayerController()), TEXT("Nomad"));
	Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->NameField->GetText(), TEXT("Nomad"));
	EXPECT_EQ(PreviewName(Screen), TEXT("Nomad"));
}

TEST_F(FTalmerProfileScreenTest, TheStoredPictureIsRoundedAndHeldToThePicturesThereAre)
{
	struct FCase
	{
		float Stored;
		int32 Expected;
	};
	// 2.5 rounds up to 3 and 2.49 down to 2. 10.5 would round to 11 and is held to 10, the last of
	// eleven pictures, and negative values end at 0. 3.0e9 is beyond the largest int32,
	// 2147483647, and still has to give the last picture instead of wrapping.
	const FCase Cases[] = {{2.5f, 3}, {2.49f, 2}, {10.4f, 10}, {10.5f, 10}, {250.f, 10}, {-0.5f, 0}, {-3.f, 0}, {3.0e9f, 10}};
	for (const FCase& Case : Cases)
	{
		Settings->SetValue(ProfileIcon, Case.Stored);
		UTalmerProfileScreen* Screen = Open();
		ASSERT_NE(Screen, nullptr);
		EXPECT_EQ(Screen->GetSelectedIcon(), Case.Expected) << Case.Stored;
		EXPECT_EQ(SelectedPicture(Screen), Case.Expected) << Case.Stored;
		EXPECT_EQ(PreviewPicture(Screen), Picture(Case.Expected)) << Case.Stored;
		// Closed after each case, so that the next Open reads the newly stored value instead of
		// meeting a screen that is already up.
		Screen->CloseScreen();
		TickFrames(30);
	}

	// No pictures at all: an empty grid, picture 0, a preview that draws nothing, and 0 saved.
	UTalmerProjectSettings* Project = GetMutableDefault<UTalmerProjectSettings>();
	// Both sources have to go: turning off the built-in pictures alone would leave the three of
	// the project.
	Project->bBuiltInProfileIcons = false;
	Project->ProfileIcons.Reset();
	Settings->SetValue(ProfileIcon, 4.f);
	UTalmerProfileScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	EXPECT_EQ(Screen->IconButtons.Num(), 0);
	EXPECT_EQ(Screen->IconGrid->GetChildrenCount(), 0);
	EXPECT_EQ(Screen->GetSelectedIcon(), 0);
	EXPECT_EQ(PreviewPicture(Screen), nullptr);
	// No index is valid in an empty list, so the choice stays at 0.
	Screen->SelectIcon(3);
	EXPECT_EQ(Screen->GetSelectedIcon(), 0);
	// Replaces the stored 4, which no longer names a picture, with 0. The fallback of -1 below
	// shows that the 0 was really stored.
	Screen->SaveProfile();
	EXPECT_EQ(Settings->GetValue(ProfileIcon, -1.f), 0.f);
}

TEST_F(FTalmerProfileScreenTest, SavingAboveUnappliedSettingsLeavesThemPendingAndOffTheDisk)
{
	UGameUserSettings* UserSettings = GEngine->GetGameUserSettings();
	ASSERT_NE(UserSettings, nullptr);
	FString ShadowBefore;
	// The value in the engine's config before anything changes. It is compared with a second
	// reading after the save, so the test needs no fixed level.
	GConfig->GetString(TEXT("ScalabilityGroups"), TEXT("sg.ShadowQuality"), ShadowBefore, GGameUserSettingsIni);

	// The player changes the music volume and the shadows on the settings screen and, without
	// applying, opens the profile from there.
	UTalmerSettingsScreen* SettingsScreen = Cast<UTalmerSettingsScreen>(TalmerMenu::OpenSettings(Menu));
	ASSERT_NE(SettingsScreen, nullptr);
	TickFrames(30);
	Settings->SetValue(AudioMusic, 0.3f);
	// Picks a level other than the current one, 2 when it is 0 and 0 otherwise, so there is a real
	// change that could leak into the config.
	UserSettings->SetShadowQuality(UserSettings->GetShadowQuality() == 0 ? 2 : 0);
	ASSERT_TRUE(Settings->HasPendingChanges());

	// The profile opens on top of the settings screen, which stays open below it with its changes
	// unapplied.
	UTalmerProfileScreen* Screen = Open();
	ASSERT_NE(Screen, nullptr);
	ClearField(Screen);
	FUITestHelpers::TypeText(TEXT("Rook"));
	FUITestHelpers::TapKey(EKeys::Enter);
	TickFrames(1);
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Screen->IconButtons[5]));
	TickFrames(2);
	Tap(EKeys::F, 30);
	// Saving closes the profile alone and brings the settings screen back to the top.
	ASSERT_EQ(TalmerMenu::GetTopScreen(Menu), SettingsScreen);

	// On disk: the profile, and the music volume as it was applied.
	const UTalmerUserSettingsSave* Saved = SavedSlot();
	ASSERT_NE(Saved, nullptr);
	EXPECT_EQ(Saved->Strings.FindRef(ProfileName), TEXT("Rook"));
	EXPECT_EQ(Saved->Values.FindRef(ProfileIcon), 5.f);
	// No music volume was ever applied in this test, so the save has no entry for it at all.
	// Finding 0.3 or any other value would mean the pending edit had been written.
	EXPECT_FALSE(Saved->Values.Contains(AudioMusic));
	const FString File = SettingsFileText();
	EXPECT_TRUE(File.Contains(TEXT("Profile.Name=Rook\r\n")));
	EXPECT_FALSE(File.Contains(TEXT("Audio.Music")));
	FString ShadowAfter;
	GConfig->GetString(TEXT("ScalabilityGroups"), TEXT("sg.ShadowQuality"), ShadowAfter, GGameUserSettingsIni);
	EXPECT_EQ(ShadowAfter, ShadowBefore) << "the engine's own settings are not saved with the profile";

	// In the game: the edit still in force and still pending.
	EXPECT_EQ(Settings->GetValue(AudioMusic, 0.f), 0.3f);
	EXPECT_TRUE(Settings->HasPendingChanges());

	// Leaving the settings and discarding undoes the edit but not the saved profile.
	Tap(EKeys::Escape, 20);
	UTalmerDialog* Dialog = Cast<UTalmerDialog>(TalmerMenu::GetTopScreen(Menu));
	ASSERT_NE(Dialog, nullptr) << "the settings ask about the unapplied changes";
	const int32 Discard = Dialog->GetButtons().IndexOfByPredicate([](const FTalmerDialogButton& Button)
																  { return Button.Id == FName(TEXT("Discard")); });
	ASSERT_TRUE(Dialog->ButtonWidgets.IsValidIndex(Discard));
	ASSERT_TRUE(FUITestHelpers::ClickWidget(Dialog->ButtonWidgets[Discard]));
	TickFrames(30);
	// The volume from before the edit. It is 0.8 and not the fallback of 0 passed here, so the
	// setting has a value of its own although none is stored.
	EXPECT_EQ(Settings->GetValue(AudioMusic, 0.f), 0.8f);
	// The name and picture were saved after the settings screen opened, so a discard that went
	// back to the state at its opening would lose them.
	EXPECT_EQ(Settings->GetString(ProfileName, FString()), TEXT("Rook"));
	EXPECT_EQ(Settings->GetValue(ProfileIcon, -1.f), 5.f);
	EXPECT_FALSE(Settings->HasPendingChanges());
}
