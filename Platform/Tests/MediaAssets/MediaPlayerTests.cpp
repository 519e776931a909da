/*
 * Drives UMediaPlayer and UMediaTexture with a real clip on a clock the test steps by hand.
 * MakePlayer wires a player's events to one shared listener, MakeTexture binds a texture to a
 * player, and Tick advances the engine. A test then compares three things: the player's own state,
 * the colour at the texture's centre, and the order of lines in the log. State such as the clock
 * changes inside the call, while pictures and announcements arrive with a later tick, so where a
 * check stands relative to Tick matters.
 */
#include "FileMediaSource.h"
#include "HAL/FileManager.h"
#include "MediaPlayer.h"
#include "MediaPlayerEventLog.h"
#include "MediaTestClip.h"
#include "MediaTexture.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TestEngine.h"
#include "TestPrinters.h"
#include "UObject/UObjectGlobals.h"

#include <string>

using namespace MediaTestClip;

namespace
{
	const FColor Red(255, 0, 0, 255);
	const FColor Green(0, 255, 0, 255);
	const FColor Blue(0, 0, 255, 255);

	std::string Describe(const FColor& Colour)
	{
		return "(" + std::to_string(Colour.R) + ", " + std::to_string(Colour.G) + ", " + std::to_string(Colour.B) + ", " + std::to_string(Colour.A) + ")";
	}

	// The object system on the virtual clock, stepping the core ticker 30 times a second.
	class FMediaPlayerTest : public FTalmerTestBase
	{
	protected:
		// One step is one frame of the clip, so after N ticks from the start the clock stands at N
		// / 30 seconds.
		static constexpr double Step = 1.0 / 30.0;

		// The object system has to be up before the first NewObject. Rooting the listener keeps
		// garbage collection from taking it, since a plain C++ pointer in the fixture does not.
		void SetUp() override
		{
			FTalmerTestBase::SetUp();
			InitCoreUObject();
			Listener = NewObject<UMediaPlayerEventLog>(GetTransientPackage());
			Listener->AddToRoot();
		}

		// The events are bound before the player is handed out, so no open can go unrecorded.
		// Players made in one test write to the same log, and its lines do not say which player
		// spoke.
		UMediaPlayer* MakePlayer()
		{
			UMediaPlayer* Player = NewObject<UMediaPlayer>(GetTransientPackage());
			Player->AddToRoot();
			Player->OnMediaOpened.AddDynamic(Listener, &UMediaPlayerEventLog::HandleOpened);
			Player->OnMediaOpenFailed.AddDynamic(Listener, &UMediaPlayerEventLog::HandleOpenFailed);
			Player->OnEndReached.AddDynamic(Listener, &UMediaPlayerEventLog::HandleEndReached);
			return Player;
		}

		UMediaTexture* MakeTexture(UMediaPlayer* Player)
		{
			UMediaTexture* Texture = NewObject<UMediaTexture>(GetTransientPackage());
			Texture->AddToRoot();
			Texture->SetMediaPlayer(Player);
			Texture->UpdateResource();
			return Texture;
		}

		// Delta applies to each of the Frames steps, not to their sum: Tick(2, 1.0 / 240.0)
		// advances 1/120 of a second.
		void Tick(int32 Frames = 1, double Delta = Step)
		{
			for (int32 Frame = 0; Frame < Frames; ++Frame)
			{
				Engine().TickOnce(Delta);
			}
		}

		// A file in the project folder holding Bytes.
		FString WriteFile(const FString& RelativePath, const TArray<uint8>& Bytes)
		{
			// The path is made absolute so that the source does not depend on the working
			// directory.
			const FString Path = FPaths::ConvertRelativePathToFull(Engine().GetProjectDir() / RelativePath);
			EXPECT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Path));
			return Path;
		}

		TArray<uint8> ClipBytes()
		{
			TArray<uint8> Bytes;
			EXPECT_TRUE(FFileHelper::LoadFileToArray(Bytes, *ColoursPath()));
			return Bytes;
		}

		UMediaPlayerEventLog* Listener = nullptr;
	};
}

// A refused file is reported twice: at once by the return value, and on the next tick by the
// event. Handlers therefore never run inside OpenSource.
TEST_F(FMediaPlayerTest, OnlyADecodableClipOpensAndEitherWayTheVerdictComesOnTheNextTick)
{
	TArray<uint8> Garbage;
	for (int32 Index = 0; Index < 4096; ++Index)
	{
		// A fixed pattern keeps the noise the same on every run; the cast wraps it to a byte, so
		// index 7 gives 270 - 256 = 14.
		Garbage.Add((uint8)(Index * 37 + 11));
	}
	TArray<uint8> Truncated = ClipBytes();
	Truncated.SetNum(48);
	TArray<uint8> Text;
	for (const char Letter : std::string("not really a movie"))
	{
		Text.Add((uint8)Letter);
	}
	struct FCase
	{
		const char* What;
		FString Path;
	};
	const FCase Cases[] = {
		{"a missing file", FPaths::ConvertRelativePathToFull(Engine().GetProjectDir() / TEXT("Content/Movies/Missing.mp4"))},
		{"noise", WriteFile(TEXT("Content/Movies/Noise.mp4"), Garbage)},
		{"text named like a movie", WriteFile(TEXT("Content/Movies/Text.mp4"), Text)},
		{"the first bytes of a clip", WriteFile(TEXT("Content/Movies/Cut.mp4"), Truncated)},
	};
	UMediaPlayer* Player = MakePlayer();
	for (const FCase& Case : Cases)
	{
		// One player serves all the cases, so the log is emptied to make the count of one below
		// belong to this case alone.
		Listener->Log.Reset();
		UFileMediaSource* Source = MakeSource(Case.Path);
		EXPECT_FALSE(Player->OpenSource(Source)) << Case.What;
		EXPECT_FALSE(Player->IsReady()) << Case.What;
		EXPECT_FALSE(Player->Play()) << Case.What;
		EXPECT_EQ(Player->GetDuration(), FTimespan::FromSeconds(0.0)) << Case.What;
		EXPECT_TRUE(Listener->Log.IsEmpty()) << Case.What << ": announced from inside the call";
		Tick();
		ASSERT_EQ(Listener->Log.Num(), 1) << Case.What;
		EXPECT_EQ(Listener->Log[0], TEXT("failed ") + Source->GetUrl()) << Case.What;
	}
	// No tick follows this call before the next open, so a late failure notice from it could show
	// up in the count checked below.
	EXPECT_FALSE(Player->OpenSource(nullptr));

	Listener->Log.Reset();
	UFileMediaSource* Clip = MakeSource(ColoursPath());
	ASSERT_TRUE(Player->OpenSource(Clip));
	EXPECT_TRUE(Player->IsReady());
	EXPECT_TRUE(Player->IsPlaying()) << "players play what they open unless told otherwise";
	EXPECT_EQ(Player->GetUrl(), TEXT("file://") + ColoursPath());
	EXPECT_NEAR(Player->GetDuration().GetTotalSeconds(), 3.0, 1e-3) << "the container's length";
	EXPECT_EQ(Player->GetVideoDimensions(), FIntPoint(64, 32));
	EXPECT_EQ(Player->GetTime(), FTimespan::FromSeconds(0.0));
	// Three ticks rather than one, to show that the open is announced once and not on each tick.
	Tick(3);
	ASSERT_EQ(Listener->Log.Num(), 1);
	EXPECT_EQ(Listener->Log[0], TEXT("opened ") + Clip->GetUrl());

	// A failed open closes what played before.
	EXPECT_FALSE(Player->OpenSource(MakeSource(Cases[1].Path)));
	EXPECT_FALSE(Player->IsPlaying());
	EXPECT_TRUE(Player->GetUrl().IsEmpty());
}

TEST_F(FMediaPlayerTest, AClipPlaysOnTheClockShowsEachSecondsColourAndEndsOnce)
{
	UMediaPlayer* Player = MakePlayer();
	UMediaTexture* Texture = MakeTexture(Player);
	Texture->ClearColor = FLinearColor(1.f, 1.f, 1.f, 1.f);
	// MakeTexture updated the resource before the clear colour was set, so it is updated again to
	// carry the white.
	Texture->UpdateResource();
	EXPECT_TRUE(IsNear(CentreColour(Texture), FColor(255, 255, 255, 255))) << "the clear colour before any frame";
	ASSERT_TRUE(Player->OpenSource(MakeSource(ColoursPath())));

	struct FCheck
	{
		int32 Frame;
		FColor Colour;
	};
	// Frame numbers at 30 a second: the middle of each second, and the last frame of the first
	// two, which must not show the next colour early.
	const FCheck Checks[] = {{15, Red}, {29, Red}, {45, Green}, {59, Green}, {75, Blue}};
	int32 Ticked = 0;
	for (const FCheck& Check : Checks)
	{
		// Check.Frame counts from the start while Tick takes a difference: 15, then 14, 16, 14 and
		// 16 steps. Frame 29 begins at 0.967 s, one step before green starts at 1.0 s.
		Tick(Check.Frame - Ticked);
		Ticked = Check.Frame;
		EXPECT_NEAR(Player->GetTime().GetTotalSeconds(), Check.Frame * Step, 1e-6) << "the clock follows the engine's steps";
		EXPECT_TRUE(IsNear(CentreColour(Texture), Check.Colour)) << "frame " << Check.Frame << " shows " << Describe(CentreColour(Texture));
	}
	EXPECT_EQ(Texture->GetResourceData().SizeX, 64);
	EXPECT_EQ(Texture->GetResourceData().SizeY, 32);
	EXPECT_EQ(Texture->GetSizeX(), 64);
	EXPECT_TRUE(Player->IsPlaying());
	EXPECT_EQ(Listener->Log, TArray<FString>({TEXT("opened ") + Player->GetUrl()}));

	// The remaining 15 steps bring the clock to 90 / 30 = 3 seconds, the clip's length.
	Tick(90 - Ticked);
	EXPECT_FALSE(Player->IsPlaying()) << "a clip that does not loop stops at its end";
	EXPECT_TRUE(Player->IsReady());
	EXPECT_NEAR(Player->GetTime().GetTotalSeconds(), 3.0, 1e-3);
	EXPECT_TRUE(IsNear(CentreColour(Texture), Blue)) << "the last frame stays";
	// A further second past the end gives a repeated end event the chance to show itself.
	Tick(30);
	EXPECT_EQ(Listener->Log, TArray<FString>({TEXT("opened ") + Player->GetUrl(), TEXT("end")})) << "the end is announced once";

	// Play after the end starts over.
	ASSERT_TRUE(Player->Play());
	// Ten steps from a clock back at zero reach 0.33 s, which is red; a clock left at the end
	// would still show blue.
	Tick(10);
	EXPECT_TRUE(IsNear(CentreColour(Texture), Red)) << Describe(CentreColour(Texture));
	EXPECT_NEAR(Player->GetTime().GetTotalSeconds(), 10 * Step, 1e-6);
}

TEST_F(FMediaPlayerTest, ALoopingClipWrapsItsClockAndPictureAndAnnouncesEveryPass)
{
	UMediaPlayer* Player = MakePlayer();
	UMediaTexture* Texture = MakeTexture(Player);
	ASSERT_TRUE(Player->SetLooping(true));
	ASSERT_TRUE(Player->OpenSource(MakeSource(ColoursPath())));
	Tick(75);
	EXPECT_TRUE(IsNear(CentreColour(Texture), Blue));

	// 75 + 30 = 105 steps make 3.5 s, and taking off one 3-second length leaves 0.5 s.
	Tick(30); // 3.5 s
	EXPECT_TRUE(Player->IsPlaying());
	EXPECT_NEAR(Player->GetTime().GetTotalSeconds(), 0.5, 1e-3);
	EXPECT_TRUE(IsNear(CentreColour(Texture), Red)) << "the picture wraps with the clock: " << Describe(CentreColour(Texture));
	// 195 steps make 6.5 s. The clip's end has been crossed at 3 s and 6 s, which gives the two
	// end events counted below.
	Tick(90); // 6.5 s
	EXPECT_TRUE(IsNear(CentreColour(Texture), Red));
	EXPECT_EQ(Listener->Log.Num(), 3) << "opened, then one end per pass";
	EXPECT_EQ(Listener->Log.FilterByPredicate([](const FString& Event)
											  { return Event == TEXT("end"); })
				  .Num(),
			  2);

	// Big steps skip frames but never show a stale one.
	Tick(1, 1.2); // 1.7 s
	EXPECT_TRUE(IsNear(CentreColour(Texture), Green)) << Describe(CentreColour(Texture));
	// 1.7 + 2.0 = 3.7 s crosses the end a third time. Green was on screen before, so a stale frame
	// would be noticed.
	Tick(1, 2.0); // 0.7 s, one more pass
	EXPECT_TRUE(IsNear(CentreColour(Texture), Red)) << Describe(CentreColour(Texture));
	EXPECT_EQ(Listener->Log.Last(), TEXT("end"));
}

TEST_F(FMediaPlayerTest, PauseHoldsTheClockAndSeekMovesThePictureEvenWhilePaused)
{
	UMediaPlayer* Player = MakePlayer();
	UMediaTexture* Texture = MakeTexture(Player);
	// This must be set before OpenSource, which decides there whether to start playing.
	Player->PlayOnOpen = false;
	ASSERT_TRUE(Player->OpenSource(MakeSource(ColoursPath())));
	EXPECT_TRUE(Player->IsPaused());
	Tick(20);
	EXPECT_EQ(Player->GetTime(), FTimespan::FromSeconds(0.0)) << "a paused clock stands still";
	EXPECT_TRUE(IsNear(CentreColour(Texture), Red)) << "the first frame shows before playing";

	ASSERT_TRUE(Player->Seek(FTimespan::FromSeconds(2.5)));
	EXPECT_NEAR(Player->GetTime().GetTotalSeconds(), 2.5, 1e-6);
	// The seek has already moved the clock; the picture needs a tick to follow, even though the
	// player is paused.
	Tick();
	EXPECT_TRUE(IsNear(CentreColour(Texture), Blue)) << Describe(CentreColour(Texture));
	ASSERT_TRUE(Player->Seek(FTimespan::FromSeconds(1.2)));
	Tick();
	EXPECT_TRUE(IsNear(CentreColour(Texture), Green)) << "seeking back: " << Describe(CentreColour(Texture));

	// Ticks inside one frame hand nothing new to the renderer.
	ASSERT_TRUE(Player->Play());
	// Playback starts at 1.2 s, where frame 36 begins. This step reaches 1.208 s and the next two
	// 1.217 s, all short of frame 37 at 1.233 s. The full step after them reaches 1.25 s and must
	// raise the revision.
	Tick(1, 1.0 / 120.0);
	const uint32 Revision = Texture->GetResourceData().Revision;
	Tick(2, 1.0 / 240.0);
	EXPECT_EQ(Texture->GetResourceData().Revision, Revision);
	Tick(1, Step);
	EXPECT_GT(Texture->GetResourceData().Revision, Revision);

	ASSERT_TRUE(Player->Pause());
	const FTimespan Held = Player->GetTime();
	Tick(10);
	EXPECT_EQ(Player->GetTime(), Held);
	// The player is paused at this point, and the requested time is held to the clip's length of 3
	// s.
	EXPECT_TRUE(Player->Seek(FTimespan::FromSeconds(99.0)));
	EXPECT_NEAR(Player->GetTime().GetTotalSeconds(), 3.0, 1e-3) << "a seek stays inside the clip";

	Player->Close();
	EXPECT_FALSE(Player->IsReady());
	EXPECT_FALSE(Player->IsPaused());
	EXPECT_FALSE(Player->Seek(FTimespan::FromSeconds(1.0)));
	EXPECT_EQ(Player->GetTime(), FTimespan::FromSeconds(0.0));
	EXPECT_EQ(Player->GetDuration(), FTimespan::FromSeconds(0.0));
	Tick(5);
	// The clock stood at the clip's end after the last seek, but the player was closed before
	// another tick, so no end was logged.
	EXPECT_EQ(Listener->Log.Num(), 1) << "only the open was announced, on its first tick";

	// Closing before the first tick drops the open's news.
	Listener->Log.Reset();
	ASSERT_TRUE(Player->OpenSource(MakeSource(ColoursPath())));
	// The announcement is still pending here because no tick has run since the open.
	Player->Close();
	Tick(5);
	EXPECT_TRUE(Listener->Log.IsEmpty());
}

TEST_F(FMediaPlayerTest, LoopingIsThePlayersSettingAndTexturesCanBeRebound)
{
	UMediaPlayer* Player = MakePlayer();
	EXPECT_TRUE(Player->SetLooping(true));
	ASSERT_TRUE(Player->OpenSource(MakeSource(ColoursPath())));
	Player->Close();
	EXPECT_TRUE(Player->IsLooping()) << "looping is the player's setting, not the source's";

	// Two textures on one player both show its frame; one moved to another player follows that one.
	UMediaTexture* First = MakeTexture(Player);
	UMediaTexture* Second = MakeTexture(Player);
	ASSERT_TRUE(Player->OpenSource(MakeSource(ColoursPath())));
	// 45 steps are 1.5 s, the middle of green, so a neighbouring frame would not change the
	// result.
	Tick(45);
	EXPECT_TRUE(IsNear(CentreColour(First), Green));
	EXPECT_TRUE(IsNear(CentreColour(Second), Green));

	UMediaPlayer* Other = MakePlayer();
	Second->SetMediaPlayer(Other);
	EXPECT_EQ(Second->GetMediaPlayer(), Other);
	ASSERT_TRUE(Other->OpenSource(MakeSource(ColoursPath())));
	// The two players now stand in different seconds. After one more step the first is at 1.53 s,
	// still green, and the other at 2.23 s, blue, so each colour tells which player a texture
	// follows.
	ASSERT_TRUE(Other->Seek(FTimespan::FromSeconds(2.2)));
	Tick();
	EXPECT_TRUE(IsNear(CentreColour(First), Green));
	EXPECT_TRUE(IsNear(CentreColour(Second), Blue)) << Describe(CentreColour(Second));
}
