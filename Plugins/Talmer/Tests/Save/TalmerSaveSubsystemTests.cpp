/*
 * Drives the save subsystem inside a running game and checks its thumbnails, its choice of
 * provider and its autosaves. Known pictures are handed to the screenshot request, frames or
 * seconds are ticked so that the subsystem can pick them up, and the pixels, PNG bytes and events
 * that result are compared with values worked out beforehand. The project's save settings are
 * shared by the whole process, so a guard in the fixture puts them back after each test.
 */
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "Modules/ModuleManager.h"
#include "Save/TalmerDefaultSaveProvider.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveProvider.h"
#include "Save/TalmerSaveSubsystem.h"
#include "TalmerProjectSettings.h"
#include "TalmerSaveTestTypes.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"
#include "UnrealClient.h"

#include <gtest/gtest.h>

namespace
{
	// Every pixel of the picture tells where it came from.
	FColor SourceColor(int32 X, int32 Y)
	{
		// The moduli wrap at different places, so a shifted row or column shows up as a wrong
		// colour. Pixel (300, 250) gives red 300 % 251 = 49, green 250 % 241 = 9 and blue (2100 +
		// 3250) % 239 = 92. Alpha is 17 so that the thumbnail's 255 cannot be a plain copy.
		return FColor((uint8)(X % 251), (uint8)(Y % 241), (uint8)((X * 7 + Y * 13) % 239), 17);
	}

	TArray<FColor> MakePicture(int32 Width, int32 Height)
	{
		TArray<FColor> Pixels;
		Pixels.Reserve(Width * Height);
		for (int32 Y = 0; Y < Height; ++Y)
		{
			for (int32 X = 0; X < Width; ++X)
			{
				Pixels.Add(SourceColor(X, Y));
			}
		}
		return Pixels;
	}

	TArray<uint8> EncodePng(int32 Width, int32 Height)
	{
		return UTalmerSaveSubsystem::EncodeThumbnailPng(MakePicture(Width, Height), Width, Height);
	}
}

class FTalmerSaveSubsystemTest : public FTalmerUITestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	UTalmerSaveSubsystem* Saves() const { return UTalmerSaveSubsystem::Get(GetPlayerController()); }

	// Built with the fixture, before SetUp runs, so it holds the save settings as they were before
	// the test changed them.
	FTalmerSaveSettingsGuard SettingsGuard;

	// Takes a screenshot of the given picture into the thumbnail.
	void Capture(int32 Width, int32 Height)
	{
		// The picture must be in place before the capture asks for a screenshot. A failed ASSERT
		// leaves only this helper; the calling test goes on.
		ASSERT_TRUE(FScreenshotRequest::SetPictureForTests(Width, Height, MakePicture(Width, Height)));
		Saves()->CaptureThumbnail();
		TickFrames(3);
		ASSERT_FALSE(Saves()->IsThumbnailPending());
	}
};

TEST_F(FTalmerSaveSubsystemTest, TheThumbnailIsAPictureOfTheGameTakenOnALaterFrame)
{
	UTalmerSaveSubsystem* Subsystem = Saves();
	ASSERT_NE(Subsystem, nullptr);
	EXPECT_EQ(UTalmerSaveSubsystem::Get(nullptr), nullptr);
	EXPECT_EQ(Subsystem->ThumbnailWidth, 0) << "no picture before the first capture";
	EXPECT_TRUE(Subsystem->GetThumbnailPng().IsEmpty());

	Subsystem->CaptureThumbnail();
	EXPECT_TRUE(Subsystem->IsThumbnailPending());
	EXPECT_TRUE(Subsystem->ThumbnailPixels.IsEmpty()) << "the picture comes with a later frame";
	// A second request while one is on its way asks for no second screenshot.
	Subsystem->CaptureThumbnail();
	TickFrames(3);
	EXPECT_FALSE(Subsystem->IsThumbnailPending());
	const FVector2D Size = FUITestHelpers::GetViewport()->GetViewportSize();
	EXPECT_EQ(Subsystem->ThumbnailWidth, UTalmerSaveSubsystem::ThumbnailTargetWidth);
	// The height follows the viewport's aspect: 1280x720, for example, gives 720 * 384 / 1280 =
	// 216.
	EXPECT_EQ(Subsystem->ThumbnailHeight, FMath::RoundToInt(Size.Y * 384.f / Size.X));
	EXPECT_EQ(Subsystem->ThumbnailPixels.Num(), Subsystem->ThumbnailWidth * Subsystem->ThumbnailHeight);
}

TEST_F(FTalmerSaveSubsystemTest, TheThumbnailSamplesEverySecondPixelOfItsBox)
{
	// Twice the thumbnail's size: each thumbnail pixel is exactly one source pixel, not a blend.
	Capture(768, 432);
	ASSERT_EQ(Saves()->ThumbnailWidth, 384);
	ASSERT_EQ(Saves()->ThumbnailHeight, 216);
	int32 Wrong = 0;
	for (int32 Y = 0; Y < 216; ++Y)
	{
		for (int32 X = 0; X < 384; ++X)
		{
			const FColor Got = Saves()->ThumbnailPixels[Y * 384 + X];
			const FColor Want = SourceColor(2 * X, 2 * Y);
			if (Got.R != Want.R || Got.G != Want.G || Got.B != Want.B || Got.A != 255)
			{
				// The count goes up inside the streamed text, so the check below sees the new
				// value: the sixth wrong pixel ends the test, instead of up to 82944 failures.
				ADD_FAILURE_AT(__FILE__, __LINE__) << "(" << X << ", " << Y << ")" << (++Wrong > 5 ? " and more" : "");
				if (Wrong > 5)
				{
					return;
				}
			}
		}
	}
}

TEST_F(FTalmerSaveSubsystemTest, TheThumbnailKeepsTheAspectOfAnyScreenshot)
{
	struct FCase
	{
		int32 Width, Height, ExpectedHeight;
	};
	// The expected height is Height * 384 / Width, rounded: 1080 * 384 / 1920 = 216 and 100 * 384
	// / 200 = 192. For 1000x1 that is 0.384, which would round to 0, so a least height of 1
	// applies. At 384x10000 the scale is 1 and no upper limit cuts the height.
	const FCase Cases[] = {{1920, 1080, 216}, {1000, 1, 1}, {200, 100, 192}, {384, 10000, 10000}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Width << "x" << Case.Height);
		Capture(Case.Width, Case.Height);
		ASSERT_EQ(Saves()->ThumbnailWidth, 384);
		EXPECT_EQ(Saves()->ThumbnailHeight, Case.ExpectedHeight);
		ASSERT_EQ(Saves()->ThumbnailPixels.Num(), 384 * Case.ExpectedHeight);
	}
	// Narrower than the thumbnail: source columns repeat.
	Capture(200, 100);
	// Column X works out as source column X * 200 / 384 with the fraction dropped: column 1 gives
	// 0.52, so 0, and column 383 gives 199.48, so 199, the last one.
	const FColor Left = Saves()->ThumbnailPixels[1];
	EXPECT_EQ(Left.R, SourceColor(0, 0).R) << "column 1 of 384 still reads source column 0 of 200";
	EXPECT_EQ(Saves()->ThumbnailPixels[383].R, SourceColor(199, 0).R);
}

TEST_F(FTalmerSaveSubsystemTest, AScreenshotThatNeverArrivesIsGivenUpAfterTwoSeconds)
{
	Saves()->CaptureThumbnail();
	// The request is lost, as when the viewport stops drawing.
	FScreenshotRequest::Reset();
	TickSeconds(1.5);
	EXPECT_TRUE(Saves()->IsThumbnailPending());
	Saves()->CaptureThumbnail();
	// This makes 2.2 seconds since the first request but only 0.7 since the second, so a request
	// made while one is pending does not restart the wait.
	TickSeconds(0.7);
	EXPECT_FALSE(Saves()->IsThumbnailPending()) << "a lost screenshot must not block captures for the session";

	Capture(768, 432);
	EXPECT_EQ(Saves()->ThumbnailHeight, 216) << "a later capture works again";
}

TEST_F(FTalmerSaveSubsystemTest, PngThumbnailsRoundTripAndEverythingElseIsRefused)
{
	Capture(768, 432);
	const TArray<uint8> Png = Saves()->GetThumbnailPng();
	ASSERT_FALSE(Png.IsEmpty());
	UTexture2D* Texture = UTalmerSaveSubsystem::ThumbnailFromPng(Png);
	ASSERT_NE(Texture, nullptr);
	EXPECT_EQ(Texture->GetSizeX(), 384);
	EXPECT_EQ(Texture->GetSizeY(), 216);
	EXPECT_EQ(Texture->GetPixelFormat(), PF_B8G8R8A8);
	const TArray<uint8>& Pixels = Texture->GetResourceData().Pixels;
	ASSERT_EQ(Pixels.Num(), 384 * 216 * 4);
	// FColor lies in memory as blue, green, red, alpha on little-endian platforms, the same order
	// as PF_B8G8R8A8, so texture and thumbnail can be compared as raw bytes, four to a pixel.
	EXPECT_EQ(0, std::memcmp(Pixels.GetData(), Saves()->ThumbnailPixels.GetData(), Pixels.Num())) << "BGRA bytes come back as they were saved";

	TArray<uint8> Truncated = Png;
	Truncated.SetNum(Png.Num() / 2);
	TArray<uint8> Garbage = Png;
	// XOR with a non-zero value always alters a byte. The first 40 bytes stay whole, so the data
	// still begins like a PNG and its damage shows only on decoding.
	for (int32 Index = 40; Index < Garbage.Num(); Index += 3)
	{
		Garbage[Index] ^= 0x5a;
	}
	const TArray<uint8> NotAPicture = {'G', 'V', 'A', 'S', 0, 1, 2, 3};
	struct FCase
	{
		const char* What;
		TArray<uint8> Bytes;
	};
	// Each oversized case passes the limit by one pixel on one side only, so width and height must
	// both be checked.
	const FCase Refused[] = {
		{"empty", {}},
		{"not a picture", NotAPicture},
		{"cut in half", Truncated},
		{"scrambled after the header", Garbage},
		{"wider than any thumbnail", EncodePng(UTalmerSaveSubsystem::MaxThumbnailDimension + 1, 1)},
		{"taller than any thumbnail", EncodePng(1, UTalmerSaveSubsystem::MaxThumbnailDimension + 1)},
	};
	for (const FCase& Case : Refused)
	{
		EXPECT_EQ(UTalmerSaveSubsystem::ThumbnailFromPng(Case.Bytes), nullptr) << Case.What;
	}
	EXPECT_NE(UTalmerSaveSubsystem::ThumbnailFromPng(EncodePng(UTalmerSaveSubsystem::MaxThumbnailDimension, 1)), nullptr) << "the limit itself is allowed";
	// 4x4 gives 16 pixels where 4x5 needs 20; the encoder answers with an empty array.
	EXPECT_TRUE(UTalmerSaveSubsystem::EncodeThumbnailPng(MakePicture(4, 4), 4, 5).IsEmpty()) << "pixels that do not fill the size";
}

TEST_F(FTalmerSaveSubsystemTest, AProjectProviderThatCannotServeFallsBackToTheDefault)
{
	// The first three fail for different reasons: a class that cannot be instantiated, one without
	// the provider interface, and a path that names no class.
	const TCHAR* const Cases[] = {
		TEXT("/Script/TalmerTests.TalmerTestAbstractProvider"),
		TEXT("/Script/TalmerTests.TalmerTestNotAProvider"),
		TEXT("/Script/TalmerTests.NoSuchClass"),
		TEXT(""),
	};
	for (const TCHAR* Path : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Path));
		GetMutableDefault<UTalmerProjectSettings>()->SaveProviderClass = FSoftObjectPath(Path);
		// A provider is made once and then kept, so each case needs a new subsystem to have the
		// setting read again; the game's own may already hold one.
		UTalmerSaveSubsystem* Subsystem = NewObject<UTalmerSaveSubsystem>(GetGameInstance());
		UObject* Provider = Subsystem->GetProvider();
		ASSERT_NE(Provider, nullptr);
		EXPECT_EQ(Provider->GetClass(), UTalmerDefaultSaveProvider::StaticClass());
		EXPECT_EQ(Subsystem->GetProvider(), Provider) << "made once";
	}
}

TEST_F(FTalmerSaveSubsystemTest, AnAutosaveRunsOnceWithTheFreshPictureOrAfterASecond)
{
	UTalmerSaveSubsystem* Subsystem = Saves();
	UTalmerSaveEventLog* Log = NewObject<UTalmerSaveEventLog>();
	Log->Listen(Subsystem);
	const TArray<FString>& Saved = Log->Events;
	APlayerController* PC = GetPlayerController();
	TickFrames(2);
	ASSERT_NE(PC->GetPawn(), nullptr);

	ASSERT_TRUE(FScreenshotRequest::SetPictureForTests(768, 432, MakePicture(768, 432)));
	ASSERT_TRUE(Subsystem->Autosave(PC));
	TickFrames(3);
	ASSERT_EQ(Saved, TArray<FString>({TEXT("before save"), TEXT("saved Autosave ok")})) << "the screenshot's arrival runs the save";
	const UTalmerSaveGame* Record = UTalmerDefaultSaveProvider::ReadRecord(TEXT("Talmer_Save_Auto"));
	ASSERT_NE(Record, nullptr);
	EXPECT_TRUE(Record->bAutosave);
	EXPECT_EQ(Record->ThumbnailPng, Subsystem->GetThumbnailPng());
	TickSeconds(2.0);
	EXPECT_EQ(Saved.Num(), 2) << "once per arming";

	// No screenshot comes: the save still happens just after a second.
	ASSERT_TRUE(Subsystem->Autosave(PC));
	FScreenshotRequest::Reset();
	TickSeconds(0.9);
	EXPECT_EQ(Saved.Num(), 2);
	// 0.9 + 0.2 = 1.1 seconds since arming: the fallback has fired, and the save's two events
	// bring the count from 2 to 4.
	TickSeconds(0.2);
	EXPECT_EQ(Saved.Num(), 4);

	// Without a pawn there is nothing to save, and nothing is armed.
	PC->UnPossess();
	EXPECT_FALSE(Subsystem->Autosave(PC));
	TickSeconds(1.5);
	EXPECT_EQ(Saved.Num(), 4);
}

TEST_F(FTalmerSaveSubsystemTest, EveryRequestReachesTheProvidersScriptOrNativeImplementation)
{
	// A provider made only in a visual script: what it implements answers, the rest says no.
	UClass* ScriptClass = NewScriptClass(UTalmerTestNotAProvider::StaticClass(), TEXT("BP_TalmerScriptProvider_C"));
	ASSERT_NE(ScriptClass, nullptr);
	ScriptClass->AddInterface(UTalmerSaveProvider::StaticClass());
	// The override below captures this by reference, so it must outlive every call to the
	// provider.
	TArray<FString> Asked;
	SetScriptOverride(ScriptClass, TEXT("SaveToSlot"), &ITalmerSaveProvider::SaveToSlot, [&Asked](UObject*, APlayerController*, const FString& SlotId)
					  {
						  Asked.Add(TEXT("save ") + SlotId);
						  return SlotId == TEXT("Good"); });
	SetScriptOverride(ScriptClass, TEXT("ListSaves"), &ITalmerSaveProvider::ListSaves, [](UObject*, APlayerController*)
					  {
						  FTalmerSaveSlot Slot;
						  Slot.SlotId = TEXT("Scripted");
						  return TArray<FTalmerSaveSlot>({Slot}); });
	UTalmerSaveSubsystem* Subsystem = Saves();
	Subsystem->Provider = NewObject<UObject>(Subsystem, ScriptClass);
	UTalmerSaveEventLog* Log = NewObject<UTalmerSaveEventLog>();
	Log->Listen(Subsystem);
	APlayerController* PC = GetPlayerController();

	EXPECT_TRUE(Subsystem->SaveToSlot(PC, TEXT("Good")));
	EXPECT_FALSE(Subsystem->SaveToSlot(PC, TEXT("Bad")));
	EXPECT_EQ(Asked, TArray<FString>({TEXT("save Good"), TEXT("save Bad")}));
	// The script implements neither loading nor deleting, so both return false. The load is still
	// announced, as the event list at the end shows, while the delete leaves no entry.
	EXPECT_FALSE(Subsystem->LoadFromSlot(PC, TEXT("Scripted")));
	EXPECT_FALSE(Subsystem->DeleteSlot(PC, TEXT("Scripted")));
	EXPECT_FALSE(Subsystem->CanSave(PC));
	EXPECT_FALSE(Subsystem->Autosave(PC)) << "a provider that cannot save arms nothing";
	ASSERT_EQ(Subsystem->ListSaves(PC).Num(), 1);
	EXPECT_EQ(Subsystem->ListSaves(PC)[0].SlotId, TEXT("Scripted"));
	EXPECT_TRUE(Subsystem->HasAnySave(PC));
	EXPECT_EQ(Log->Events, TArray<FString>({TEXT("saved Good ok"), TEXT("saved Bad failed"), TEXT("load Scripted")})) << "failures are announced too";
	Log->RemoveFromRoot();
}
