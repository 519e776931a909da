// The level under the interface: what a map places is drawn from the player's camera into the
// frame and into shots without widgets, and a frame is drawn again only when the view or the scene
// moved.
#include "Camera/CameraComponent.h"
#include "Camera/PlayerCameraManager.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/StaticMesh.h"
#include "Engine/StaticMeshActor.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/WorldSettings.h"
#include "Rendering/SceneRenderer.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Rendering/SlateViewportScene.h"
#include "UITestHelpers.h"
#include "UObject/UObjectGlobals.h"
#include "UnrealClient.h"
#include "Widgets/Layout/SBackgroundBlur.h"
#include "Widgets/Layout/SBox.h"

#include <cstring>
#include <limits>

namespace
{
	// A floor under a sky, a near red block in front of a far blue one on the camera's line, a
	// white block on either side (one near, one far) to show the fog, and a camera looking down
	// the line.
	const TCHAR* const SceneMap = TEXT(
		"[GameMode]\n"
		"Class=/Script/Engine.GameModeBase\n"
		"DefaultPawnClass=None\n"
		"[WorldSettings]\n"
		"SkyZenithColor=(R=0.05,G=0.1,B=0.6,A=1)\n"
		"SkyHorizonColor=(R=0.6,G=0.7,B=0.8,A=1)\n"
		"FogDensity=0.05\n"
		"FogStartDistance=300\n"
		"FogInscatteringColor=(R=1,G=0,B=1,A=1)\n"
		"[Actor Sun]\n"
		"Class=/Script/Engine.DirectionalLight\n"
		"Rotation=(Pitch=-60,Yaw=0,Roll=0)\n"
		"[Actor Floor]\n"
		"Class=/Script/Engine.StaticMeshActor\n"
		"Scale=(X=100,Y=100,Z=1)\n"
		"[Component Floor.StaticMeshComponent0]\n"
		"StaticMesh=/Engine/BasicShapes/Plane.Plane\n"
		"Color=(R=0.2,G=0.5,B=0.2,A=1)\n"
		"[Actor Near]\n"
		"Class=/Script/Engine.StaticMeshActor\n"
		"Location=(X=400,Y=0,Z=60)\n"
		"[Component Near.StaticMeshComponent0]\n"
		"StaticMesh=/Engine/BasicShapes/Cube.Cube\n"
		"Color=(R=1,G=0,B=0,A=1)\n"
		"[Actor Far]\n"
		"Class=/Script/Engine.StaticMeshActor\n"
		"Location=(X=1500,Y=0,Z=60)\n"
		"Scale=(X=3,Y=3,Z=3)\n"
		"[Component Far.StaticMeshComponent0]\n"
		"StaticMesh=/Engine/BasicShapes/Cube.Cube\n"
		"Color=(R=0,G=0,B=1,A=1)\n"
		"[Actor NearWhite]\n"
		"Class=/Script/Engine.StaticMeshActor\n"
		"Location=(X=400,Y=-250,Z=60)\n"
		"[Component NearWhite.StaticMeshComponent0]\n"
		"StaticMesh=/Engine/BasicShapes/Cube.Cube\n"
		"Color=(R=1,G=1,B=1,A=1)\n"
		"[Actor FarWhite]\n"
		"Class=/Script/Engine.StaticMeshActor\n"
		"Location=(X=2400,Y=1500,Z=150)\n"
		"Scale=(X=6,Y=6,Z=6)\n"
		"[Component FarWhite.StaticMeshComponent0]\n"
		"StaticMesh=/Engine/BasicShapes/Cube.Cube\n"
		"Color=(R=1,G=1,B=1,A=1)\n"
		"[Actor Eye]\n"
		"Class=/Script/Engine.Actor\n"
		"Location=(X=-100,Y=0,Z=80)\n"
		"[Component Eye.Camera]\n"
		"Class=/Script/Engine.CameraComponent\n"
		"FieldOfView=70\n");

	constexpr int32 Width = 320;
	constexpr int32 Height = 180;

	class FSceneViewTest : public FTalmerUITestBase
	{
	protected:
		void ConfigureOptions(FTestEngineOptions& InOutOptions) override { InOutOptions.ProjectFiles.Add(TEXT("Content/Maps/Scene.umap"), SceneMap); }
		void ConfigureGame(FGameTestOptions& InOutOptions) override { InOutOptions.Map = TEXT("/Game/Maps/Scene"); }
		void SetUp() override
		{
			FTalmerUITestBase::SetUp();
			if (HasFatalFailure())
			{
				return;
			}
			FSlateApplication::Get().SetViewportSize(FVector2D((float)Width, (float)Height));
			Eye = FindActor(TEXT("Eye"));
			ASSERT_NE(Eye, nullptr);
			GetPlayerController()->SetViewTarget(Eye);
			TickFrames(2);
		}

		// Pictures of a drifting camera, W x H, in one view or two side by side from column Split:
		// a renderer noting its changes has the pixels of one that does not, and marks exactly
		// the blocks whose pixels differ from the picture before.
		void NoteChangesOverADrift(int32 W, int32 H, int32 Split);

		AActor* FindActor(const TCHAR* Name) const
		{
			TArray<AActor*> Actors;
			GetWorld()->GetActors(Actors);
			for (AActor* Actor : Actors)
			{
				if (Actor->GetName() == Name)
				{
					return Actor;
				}
			}
			return nullptr;
		}

		FSlateFrameBuffer Capture()
		{
			FSlateFrameBuffer Frame;
			EXPECT_TRUE(FUITestHelpers::CaptureFrame(Frame));
			return Frame;
		}

		AActor* Eye = nullptr;
	};

	// Every width of loop, the widest there is here first: on a processor without the widest, the
	// eight-wide ones are checked twice.
	constexpr FSceneRenderer::EKernels AllKernels[] = {FSceneRenderer::EKernels::Widest, FSceneRenderer::EKernels::EightWide, FSceneRenderer::EKernels::Plain};

	int32 ChannelDistance(const FColor& A, const FColor& B)
	{
		return FMath::Abs((int32)A.R - (int32)B.R) + FMath::Abs((int32)A.G - (int32)B.G) + FMath::Abs((int32)A.B - (int32)B.B);
	}
}

TEST_F(FSceneViewTest, TheLevelIsSeenFromThePlayersCameraInTheFrameAndInShotsWithoutWidgets)
{
	const FSlateFrameBuffer Frame = Capture();
	ASSERT_EQ(Frame.GetWidth(), Width);
	// The near red block hides the blue one behind it on the same line.
	const FColor Centre = Frame.GetPixel(Width / 2, Height / 2 + 10);
	EXPECT_GT(Centre.R, 150) << "red block in the middle";
	EXPECT_LT(Centre.B, 80);
	// The sky above: bluer towards the top, as the zenith is.
	const FColor Top = Frame.GetPixel(Width / 2, 2);
	const FColor Horizonward = Frame.GetPixel(Width / 2, Height / 2 - 25);
	EXPECT_GT(Top.B, Top.R + 60);
	EXPECT_GT(Horizonward.R, Top.R);
	// The floor below is green and lit.
	const FColor Floor = Frame.GetPixel(Width / 2, Height - 3);
	EXPECT_GT(Floor.G, Floor.R);
	EXPECT_GT(Floor.G, 60);
	// Of the two white blocks, the far one has taken on much more of the magenta fog.
	const FColor NearWhite = Frame.GetPixel(40, 100);
	const FColor FarWhite = Frame.GetPixel(300, 75);
	EXPECT_GT((int32)NearWhite.G, (int32)FarWhite.G + 40) << "fog takes green away";

	// A shot without widgets is the same picture.
	int32 Shots = 0;
	TArray<FColor> Shot;
	const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda([&](int32 W, int32 H, const TArray<FColor>& Pixels)
																						 {
		++Shots;
		Shot = Pixels; });
	FScreenshotRequest::RequestScreenshot(false, false);
	TickFrames(2);
	UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
	ASSERT_EQ(Shots, 1);
	EXPECT_TRUE(Shot == Frame.GetPixels());
}

TEST_F(FSceneViewTest, AFrameIsDrawnAgainOnlyWhenTheViewOrTheSceneMoved)
{
	FSlateApplication& Application = FSlateApplication::Get();
	Application.RenderFrame();
	TickFrames(1);
	Application.RenderFrame();
	EXPECT_EQ(Application.GetLastRepaint().PaintedPixels, 0) << "still camera, still scene";
	const FSlateFrameBuffer Before = Capture();

	struct FCase
	{
		const TCHAR* What;
		TFunction<void()> Change;
		TFunction<void()> Undo;
	};
	AActor* Near = FindActor(TEXT("Near"));
	ASSERT_NE(Near, nullptr);
	UStaticMeshComponent* NearMesh = Cast<AStaticMeshActor>(Near)->GetStaticMeshComponent();
	AWorldSettings* Settings = GetWorld()->GetWorldSettings();
	const FCase Cases[] = {
		{TEXT("camera moved"), [&]
		 { Eye->SetActorLocation(FVector(-100.f, 30.f, 80.f)); },
		 [&]
		 { Eye->SetActorLocation(FVector(-100.f, 0.f, 80.f)); }},
		{TEXT("block moved"), [&]
		 { Near->SetActorLocation(FVector(400.f, 40.f, 60.f)); },
		 [&]
		 { Near->SetActorLocation(FVector(400.f, 0.f, 60.f)); }},
		{TEXT("block recoloured"), [&]
		 { NearMesh->SetColor(FLinearColor(0.f, 1.f, 0.f)); },
		 [&]
		 { NearMesh->SetColor(FLinearColor(1.f, 0.f, 0.f)); }},
		{TEXT("block hidden"), [&]
		 { Near->SetActorHiddenInGame(true); },
		 [&]
		 { Near->SetActorHiddenInGame(false); }},
		{TEXT("fog thinned"), [&]
		 { Settings->FogDensity = 0.01f; },
		 [&]
		 { Settings->FogDensity = 0.05f; }},
	};
	for (const FCase& Case : Cases)
	{
		Case.Change();
		TickFrames(1);
		Application.RenderFrame();
		EXPECT_EQ(Application.GetLastRepaint().PaintedPixels, (int64)Width * Height) << TCHAR_TO_UTF8(Case.What);
		EXPECT_FALSE(CompareFrames(Before, Application.GetFrameBuffer(), 8).IsWithin(0.01)) << TCHAR_TO_UTF8(Case.What);
		TickFrames(1);
		Application.RenderFrame();
		EXPECT_EQ(Application.GetLastRepaint().PaintedPixels, 0) << TCHAR_TO_UTF8(Case.What) << ": and held still";
		Case.Undo();
		TickFrames(1);
		EXPECT_EQ(CompareFrames(Before, Capture(), 0).PixelsOverTolerance, 0) << TCHAR_TO_UTF8(Case.What) << ": and back";
	}
}

TEST_F(FSceneViewTest, CamerasInsideOrCloseToMeshesDrawWhatIsInFront)
{
	// In the block its faces all face away and are dropped: the far blue block shows through. Just
	// over the floor, looking down, with its corners far behind, the floor is cut at the near plane
	// and fills the view from top to bottom in its lit colour.
	struct FCase
	{
		FVector Location;
		FRotator Rotation;
		int32 Y;
		FColor Expected;
	};
	const FCase Cases[] = {
		{FVector(400.f, 0.f, 60.f), FRotator(0.f, 0.f, 0.f), Height / 2, FColor(0, 0, 255, 255)},
		{FVector(-3000.f, 0.f, 12.f), FRotator(-30.f, 90.f, 0.f), 2, FColor(117, 181, 136, 255)},
		{FVector(-3000.f, 0.f, 12.f), FRotator(-30.f, 90.f, 0.f), Height - 2, FColor(117, 181, 136, 255)},
	};
	for (const FCase& Case : Cases)
	{
		Eye->SetActorLocationAndRotation(Case.Location, Case.Rotation);
		TickFrames(1);
		const FSlateFrameBuffer Frame = Capture();
		const FColor Pixel = Frame.GetPixel(Width / 2, Case.Y);
		EXPECT_LT(ChannelDistance(Pixel, Case.Expected), 90) << TCHAR_TO_UTF8(*Case.Location.ToString()) << " " << (int32)Pixel.R << "," << (int32)Pixel.G << "," << (int32)Pixel.B;
	}
}

TEST_F(FSceneViewTest, ALevelWithNothingToDrawLeavesTheFrameBlack)
{
	AWorldSettings* Settings = GetWorld()->GetWorldSettings();
	Settings->SkyZenithColor = FLinearColor::Black;
	Settings->SkyHorizonColor = FLinearColor::Black;
	TArray<AActor*> Actors;
	GetWorld()->GetActors(Actors);
	for (AActor* Actor : Actors)
	{
		if (Cast<AStaticMeshActor>(Actor))
		{
			Actor->SetActorHiddenInGame(true);
		}
	}
	TickFrames(1);
	const FSlateFrameBuffer Frame = Capture();
	for (int32 Y = 0; Y < Height; Y += 7)
	{
		for (int32 X = 0; X < Width; X += 7)
		{
			ASSERT_EQ(Frame.GetPixel(X, Y), FColor(0, 0, 0, 255)) << X << "," << Y;
		}
	}
	// The basic shapes are there by path for a game's own components too.
	EXPECT_NE(LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Cone.Cone")), nullptr);
	EXPECT_EQ(LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Pyramid.Pyramid")), nullptr);
}

TEST_F(FSceneViewTest, MeshesPlacedWhereNoNumberReachesAreLeftOutAndTheRestDrawn)
{
	const FSlateFrameBuffer Before = Capture();
	const float Inf = std::numeric_limits<float>::infinity();
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	const FTransform Placements[] = {
		FTransform(FRotator::ZeroRotator, FVector(NaN, 0.f, 0.f), FVector(1.f)),
		FTransform(FRotator::ZeroRotator, FVector(300.f, 0.f, 60.f), FVector(1e30f, 1e30f, 1e30f)),
		FTransform(FRotator::ZeroRotator, FVector(300.f, Inf, 60.f), FVector(1.f)),
		FTransform(FRotator(NaN, 0.f, 0.f), FVector(300.f, 0.f, 60.f), FVector(1.f)),
	};
	UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Cube.Cube"));
	ASSERT_NE(Cube, nullptr);
	for (const FTransform& Placement : Placements)
	{
		AStaticMeshActor* Odd = Cast<AStaticMeshActor>(GetWorld()->SpawnActor(AStaticMeshActor::StaticClass(), &Placement));
		ASSERT_NE(Odd, nullptr);
		Odd->GetStaticMeshComponent()->SetStaticMesh(Cube);
		Odd->GetStaticMeshComponent()->SetWorldTransform(Placement);
		TickFrames(1);
		const FSlateFrameBuffer Frame = Capture();
		// Whatever the odd mesh covers, the sky at the top corner and the floor at the bottom
		// one are still drawn.
		EXPECT_EQ(Frame.GetPixel(0, 0), Before.GetPixel(0, 0));
		EXPECT_EQ(Frame.GetPixel(Width - 1, Height - 1), Before.GetPixel(Width - 1, Height - 1));
		Odd->Destroy();
	}
}

TEST_F(FSceneViewTest, RowsDrawnInBandsOnTheWorkersAreThoseDrawnOnOneThread)
{
	TArray<FSceneRenderView> Views;
	FSceneRenderView& View = Views.AddDefaulted_GetRef();
	View.View = GetPlayerController()->PlayerCameraManager->GetCameraCacheView();
	// An odd size, so the bands do not split the rows evenly.
	View.X1 = 1111;
	View.Y1 = 777;
	FSceneRenderer Banded;
	FSceneRenderer Single;
	Single.SetParallel(false);
	ASSERT_TRUE(Banded.Render(GetWorld(), Views, 1111, 777));
	ASSERT_TRUE(Single.Render(GetWorld(), Views, 1111, 777));
	EXPECT_TRUE(Banded.GetPixels() == Single.GetPixels());
	EXPECT_FALSE(Banded.Render(GetWorld(), Views, 1111, 777)) << "nothing moved";
}

// A renderer that notes where each picture changed draws the same pixels as one that does not, and
// its note holds every block of a row whose pixels differ from the picture before and no other:
// whatever lays the pictures somewhere lays only those blocks again.
// Noted by each width of loop, and for a picture of two views side by side
// whose edges cut blocks in two.
TEST_F(FSceneViewTest, APictureNotingItsChangesHasThePixelsAndMarksExactlyTheBlocksThatChanged)
{
	// An odd width, so the last block of a row is cut short, and bands of uneven rows.
	constexpr int32 W = 1111;
	constexpr int32 H = 333;
	for (const FSceneRenderer::EKernels Kernels : AllKernels)
	{
		for (const int32 Split : {W, 500})
		{
			SCOPED_TRACE(testing::Message() << "loops " << (int32)Kernels << ", views split at " << Split);
			FSceneRenderer::SetKernels(Kernels);
			NoteChangesOverADrift(W, H, Split);
		}
	}
	FSceneRenderer::SetKernels(FSceneRenderer::EKernels::Widest);
}

void FSceneViewTest::NoteChangesOverADrift(int32 W, int32 H, int32 Split)
{
	TArray<FSceneRenderView> Views;
	for (const int32 X0 : {0, Split})
	{
		if (X0 < W)
		{
			FSceneRenderView& View = Views.AddDefaulted_GetRef();
			View.View = GetPlayerController()->PlayerCameraManager->GetCameraCacheView();
			View.X0 = X0;
			View.X1 = X0 == 0 ? Split : W;
			View.Y1 = H;
		}
	}
	FSceneRenderer Noting;
	Noting.SetTracksChanges(true);
	FSceneRenderer Plain;
	Plain.SetParallel(false);
	constexpr int32 Block = FSceneRenderer::ChangeBlockPixels;
	const int32 Blocks = (W + Block - 1) / Block;
	TArray<FColor> Before;
	// A drift like the menu camera's: sideways, up and a turn of a fraction of a degree. One
	// picture in between notes nothing, and the one after it still marks what changed from it
	// (going back to a view drawn before, whose blocks the note saw already).
	struct FStep
	{
		FVector Moved;
		float Yaw;
		bool bNoted;
	};
	const FStep Steps[] = {{FVector(0.f, 0.f, 0.f), 0.f, true},
						   {FVector(0.f, 0.4f, 0.1f), 0.05f, true},
						   {FVector(0.f, 0.9f, 0.3f), 0.1f, true},
						   {FVector(0.f, 1.5f, 0.2f), 0.15f, true},
						   {FVector(0.f, 0.4f, 0.1f), 0.05f, false},
						   {FVector(0.f, 1.5f, 0.2f), 0.15f, true}};
	for (int32 Step = 0; Step < (int32)UE_ARRAY_COUNT(Steps); ++Step)
	{
		SCOPED_TRACE(Step);
		for (FSceneRenderView& View : Views)
		{
			View.View.Location = GetPlayerController()->PlayerCameraManager->GetCameraCacheView().Location + Steps[Step].Moved;
			View.View.Rotation.Yaw = Steps[Step].Yaw;
		}
		Noting.SetTracksChanges(Steps[Step].bNoted);
		ASSERT_TRUE(Noting.Render(GetWorld(), Views, W, H));
		ASSERT_TRUE(Plain.Render(GetWorld(), Views, W, H));
		ASSERT_TRUE(Noting.GetPixels() == Plain.GetPixels());
		EXPECT_FALSE(Plain.HasChanges()) << "only asked for";
		if (Step == 0 || !Steps[Step].bNoted)
		{
			EXPECT_FALSE(Noting.HasChanges()) << "the first picture has nothing to differ from, and one not asked notes nothing";
			Before = Plain.GetPixels();
			continue;
		}
		ASSERT_TRUE(Noting.HasChanges());
		int32 Changed = 0;
		for (int32 Y = 0; Y < H; ++Y)
		{
			const uint64* Words = Noting.GetChangedBlocks(Y);
			for (int32 B = 0; B < Blocks; ++B)
			{
				const int32 X0 = B * Block;
				const int32 Count = FMath::Min(W, X0 + Block) - X0;
				const bool bDiffers = std::memcmp(&Before[Y * W + X0], &Plain.GetPixels()[Y * W + X0], sizeof(FColor) * Count) != 0;
				const bool bMarked = ((Words[B / 64] >> (B % 64)) & 1u) != 0;
				ASSERT_EQ(bMarked, bDiffers) << "row " << Y << ", block " << B;
				Changed += bDiffers ? 1 : 0;
			}
		}
		EXPECT_GT(Changed, 0);
		EXPECT_LT(Changed, Blocks * H / 2) << "a small drift changes edges, not the whole picture";
		Before = Plain.GetPixels();
	}
	// A picture of another size, or after the buffers went, has nothing to differ from.
	ASSERT_TRUE(Noting.Render(GetWorld(), Views, W - 1, H));
	EXPECT_FALSE(Noting.HasChanges());
	Noting.ReleaseMemory();
	ASSERT_TRUE(Noting.Render(GetWorld(), Views, W, H));
	EXPECT_FALSE(Noting.HasChanges());
}

// A run that draws the level only now and then lets the buffers its bands drew in go once each
// picture is drawn, and draws the same pictures and notes the same changes as one that keeps them.
TEST_F(FSceneViewTest, BandBuffersLetGoAfterEachPictureGiveThePicturesAndNotesOfKeptOnes)
{
	struct FKeepAgain
	{
		~FKeepAgain() { FSceneRenderer::SetDefaultKeepsBandBuffers(true); }
	} KeepAgain;
	TArray<FSceneRenderView> Views;
	FSceneRenderView& View = Views.AddDefaulted_GetRef();
	View.View = GetPlayerController()->PlayerCameraManager->GetCameraCacheView();
	View.X1 = 640;
	View.Y1 = 360;
	FSceneRenderer Keeping;
	Keeping.SetTracksChanges(true);
	ASSERT_TRUE(Keeping.Render(GetWorld(), Views, 640, 360));
	EXPECT_GT(Keeping.GetBandBufferBytes(), (SIZE_T)0) << "kept between pictures by default";
	FSceneRenderer::SetDefaultKeepsBandBuffers(false);
	FSceneRenderer Releasing;
	Releasing.SetTracksChanges(true);
	ASSERT_TRUE(Releasing.Render(GetWorld(), Views, 640, 360));
	EXPECT_EQ(Releasing.GetBandBufferBytes(), (SIZE_T)0);
	EXPECT_TRUE(Releasing.GetPixels() == Keeping.GetPixels());
	Views[0].View.Location.Y += 4.f;
	ASSERT_TRUE(Keeping.Render(GetWorld(), Views, 640, 360));
	ASSERT_TRUE(Releasing.Render(GetWorld(), Views, 640, 360));
	EXPECT_EQ(Releasing.GetBandBufferBytes(), (SIZE_T)0);
	EXPECT_TRUE(Releasing.GetPixels() == Keeping.GetPixels());
	ASSERT_TRUE(Keeping.HasChanges());
	ASSERT_TRUE(Releasing.HasChanges());
	EXPECT_EQ(std::memcmp(Releasing.GetChangedBlocks(0), Keeping.GetChangedBlocks(0), sizeof(uint64) * Keeping.GetChangeWordsPerRow() * 360), 0);
}

// The wide loops (sixteen or eight sky pixels a store, as many mesh pixels a depth test) draw the
// pixels the plain ones do, over views that look up into the sky's gradient, roll its horizon and drift;
// an odd width leaves each loop's rows a tail for the narrower loops. Two blocks crossing each other
// close to the eye, too near for fog, draw long spans whose seam is wherever the depths of the two
// tie, so a depth a rounding off moves it; two blocks of two colours in one place tie everywhere,
// so a test that takes a tie for nearer shows the second colour; a third turned from them by a
// hair comes within a rounding of their depth over a band across each face, so a depth rounded
// once where the plain loops round twice shows in its colour.
TEST_F(FSceneViewTest, APictureDrawnByTheWideLoopsIsThatOfThePlainOnes)
{
	constexpr int32 W = 1111;
	constexpr int32 H = 333;
	UStaticMesh* Cube = LoadObject<UStaticMesh>(nullptr, TEXT("/Engine/BasicShapes/Cube.Cube"));
	ASSERT_NE(Cube, nullptr);
	const FTransform Together(FRotator(4.f, 50.f, -6.f), FVector(300.f, -200.f, 80.f), FVector(0.5f));
	const struct
	{
		FTransform Placement;
		FLinearColor Colour;
	} Blocks[] = {
		{FTransform(FRotator(7.f, 30.f, 5.f), FVector(150.f, -20.f, 70.f), FVector(1.2f)), FLinearColor::White},
		{FTransform(FRotator(-9.f, -25.f, 0.f), FVector(160.f, 20.f, 75.f), FVector(1.1f)), FLinearColor::White},
		{Together, FLinearColor(0.9f, 0.2f, 0.1f)},
		{Together, FLinearColor(0.1f, 0.3f, 0.9f)},
		{FTransform(FRotator(4.f, 50.0008f, -6.f), FVector(300.f, -200.f, 80.f), FVector(0.5f)), FLinearColor(0.2f, 0.9f, 0.2f)},
	};
	for (const auto& Placed : Blocks)
	{
		AStaticMeshActor* Block = Cast<AStaticMeshActor>(GetWorld()->SpawnActor(AStaticMeshActor::StaticClass(), &Placed.Placement));
		ASSERT_NE(Block, nullptr);
		Block->GetStaticMeshComponent()->SetStaticMesh(Cube);
		Block->GetStaticMeshComponent()->SetWorldTransform(Placed.Placement);
		Block->GetStaticMeshComponent()->SetColor(Placed.Colour);
	}
	TickFrames(1);
	TArray<FSceneRenderView> Views;
	FSceneRenderView& View = Views.AddDefaulted_GetRef();
	View.X1 = W;
	View.Y1 = H;
	const FMinimalViewInfo Start = GetPlayerController()->PlayerCameraManager->GetCameraCacheView();
	const FRotator Turns[] = {FRotator(0.f, 0.f, 0.f), FRotator(25.f, 10.f, 0.f), FRotator(25.f, 10.4f, 0.f), FRotator(12.f, -20.f, 15.f), FRotator(60.f, 0.f, -30.f)};
	int32 BlendedRows = 0;
	for (const FRotator& Turn : Turns)
	{
		SCOPED_TRACE(testing::Message() << "pitch " << Turn.Pitch << ", yaw " << Turn.Yaw << ", roll " << Turn.Roll);
		View.View = Start;
		View.View.Rotation = Start.Rotation + Turn;
		TArray<FColor> Pictures[UE_ARRAY_COUNT(AllKernels)];
		for (int32 Kernels = 0; Kernels < (int32)UE_ARRAY_COUNT(AllKernels); ++Kernels)
		{
			FSceneRenderer::SetKernels(AllKernels[Kernels]);
			FSceneRenderer Renderer;
			Renderer.SetParallel(false);
			ASSERT_TRUE(Renderer.Render(GetWorld(), Views, W, H));
			Pictures[Kernels] = Renderer.GetPixels();
		}
		FSceneRenderer::SetKernels(FSceneRenderer::EKernels::Widest);
		const TArray<FColor>& Plain = Pictures[UE_ARRAY_COUNT(AllKernels) - 1];
		ASSERT_EQ(Plain.Num(), W * H);
		for (int32 Kernels = 0; Kernels + 1 < (int32)UE_ARRAY_COUNT(AllKernels); ++Kernels)
		{
			SCOPED_TRACE(testing::Message() << "loops " << Kernels);
			for (int32 Y = 0; Y < H; ++Y)
			{
				ASSERT_EQ(std::memcmp(&Pictures[Kernels][Y * W], &Plain[Y * W], sizeof(FColor) * W), 0) << "row " << Y;
			}
		}
		for (int32 Y = 0; Y < H; ++Y)
		{
			BlendedRows += Plain[Y * W] != Plain[Y * W + W - 1] ? 1 : 0;
		}
	}
	EXPECT_GT(BlendedRows, 0) << "some rows' ends differ, so their colours were blended along them";
}

// A view of each width from one pixel to forty, from an odd column between two others, with a roll
// that blends the sky along its rows: every span and sky row in it ends at the view's edges, so each
// loop's last whole register, last four and last few pixels meet every count and every place in a
// block there is, beside pixels that are another view's. Each width of loop draws and notes what the
// plain ones draw, and notes exactly the blocks that changed, over a small drift.
TEST_F(FSceneViewTest, ViewsOfEveryNarrowWidthFromAnOddColumnAreDrawnAndNotedAsByThePlainLoops)
{
	constexpr int32 W = 131;
	constexpr int32 H = 48;
	constexpr int32 X0 = 37;
	constexpr int32 Block = FSceneRenderer::ChangeBlockPixels;
	const int32 Blocks = (W + Block - 1) / Block;
	FMinimalViewInfo Start = GetPlayerController()->PlayerCameraManager->GetCameraCacheView();
	Start.Rotation.Roll += 12.f;
	Start.Rotation.Pitch -= 8.f;
	const FVector Drift(0.f, 2.5f, 1.f);
	for (int32 Narrow = 1; Narrow <= 40; ++Narrow)
	{
		SCOPED_TRACE(testing::Message() << Narrow << " pixels wide");
		TArray<FSceneRenderView> Views;
		for (const TPair<int32, int32>& Columns : {TPair<int32, int32>(0, X0), TPair<int32, int32>(X0, X0 + Narrow), TPair<int32, int32>(X0 + Narrow, W)})
		{
			FSceneRenderView& View = Views.AddDefaulted_GetRef();
			View.View = Start;
			View.X0 = Columns.Key;
			View.X1 = Columns.Value;
			View.Y1 = H;
		}
		TArray<FColor> Plain[2];
		FSceneRenderer::SetKernels(FSceneRenderer::EKernels::Plain);
		for (int32 Step = 0; Step < 2; ++Step)
		{
			for (FSceneRenderView& View : Views)
			{
				View.View.Location = Start.Location + Drift * (float)Step;
			}
			FSceneRenderer Renderer;
			ASSERT_TRUE(Renderer.Render(GetWorld(), Views, W, H));
			Plain[Step] = Renderer.GetPixels();
		}
		for (const FSceneRenderer::EKernels Kernels : AllKernels)
		{
			SCOPED_TRACE(testing::Message() << "loops " << (int32)Kernels);
			FSceneRenderer::SetKernels(Kernels);
			FSceneRenderer Noting;
			Noting.SetTracksChanges(true);
			for (int32 Step = 0; Step < 2; ++Step)
			{
				for (FSceneRenderView& View : Views)
				{
					View.View.Location = Start.Location + Drift * (float)Step;
				}
				ASSERT_TRUE(Noting.Render(GetWorld(), Views, W, H));
				for (int32 Y = 0; Y < H; ++Y)
				{
					ASSERT_EQ(std::memcmp(&Noting.GetPixels()[Y * W], &Plain[Step][Y * W], sizeof(FColor) * W), 0) << "row " << Y;
				}
			}
			ASSERT_TRUE(Noting.HasChanges());
			for (int32 Y = 0; Y < H; ++Y)
			{
				const uint64* Words = Noting.GetChangedBlocks(Y);
				for (int32 B = 0; B < Blocks; ++B)
				{
					const int32 Count = FMath::Min(W, B * Block + Block) - B * Block;
					const bool bDiffers = std::memcmp(&Plain[0][Y * W + B * Block], &Plain[1][Y * W + B * Block], sizeof(FColor) * Count) != 0;
					ASSERT_EQ(((Words[B / 64] >> (B % 64)) & 1u) != 0, bDiffers) << "row " << Y << ", block " << B;
				}
			}
		}
	}
	FSceneRenderer::SetKernels(FSceneRenderer::EKernels::Widest);
}

TEST_F(FSceneViewTest, WhatIsKeptOfTheOldPictureGoesOnlyWhenANewOneIsDrawn)
{
	TArray<FSceneRenderView> Views;
	FSceneRenderView& View = Views.AddDefaulted_GetRef();
	View.View = GetPlayerController()->PlayerCameraManager->GetCameraCacheView();
	View.X1 = Width;
	View.Y1 = Height;
	FSceneRenderer Renderer;
	int32 Calls = 0;
	const TFunction<void()> Count = [&Calls]()
	{ ++Calls; };
	ASSERT_TRUE(Renderer.Render(GetWorld(), Views, Width, Height, Count));
	EXPECT_EQ(Calls, 1) << "first picture";
	EXPECT_FALSE(Renderer.Render(GetWorld(), Views, Width, Height, Count));
	EXPECT_EQ(Calls, 1) << "nothing moved";
	Views[0].View.Location.Y += 30.f;
	EXPECT_TRUE(Renderer.Render(GetWorld(), Views, Width, Height, Count));
	EXPECT_EQ(Calls, 2) << "camera moved";
	// A picture of nothing is not drawn: nothing is let go for it either.
	EXPECT_TRUE(Renderer.Render(GetWorld(), TArray<FSceneRenderView>(), Width, Height, Count));
	EXPECT_EQ(Calls, 2) << "no view";
}

TEST_F(FSceneViewTest, AShotOfTheLevelAloneIsItsPictureAfterThePostPassesAndTheFrameAfterItIsRight)
{
	FSlateApplication& Application = FSlateApplication::Get();
	FSlateSoftwareRenderer* Renderer = Application.GetSoftwareRenderer();
	ASSERT_NE(Renderer, nullptr);
	struct FCase
	{
		const char* What;
		EColorVisionDeficiency Filter;
		float EyeY;
	};
	const FCase Cases[] = {
		{"no post pass", EColorVisionDeficiency::NormalVision, 30.f},
		{"a colour filter", EColorVisionDeficiency::Protanope, -30.f},
	};
	TArray<FColor> Shot;
	const FDelegateHandle Handle = UGameViewportClient::OnScreenshotCaptured().AddLambda([&](int32 W, int32 H, const TArray<FColor>& Pixels)
																						 { Shot = Pixels; });
	for (const FCase& Case : Cases)
	{
		Renderer->SetColorVisionDeficiencyType(Case.Filter, 10, false, false);
		Application.RenderFrame();
		// The level moves just before the shot, so the shot draws the new picture itself.
		Eye->SetActorLocation(FVector(-100.f, Case.EyeY, 80.f));
		Shot.Reset();
		FScreenshotRequest::RequestScreenshot(false, false);
		TickFrames(2);
		const TArray<FColor>* Level = Application.GetViewportScene()->GetPicturePixels();
		ASSERT_NE(Level, nullptr) << Case.What;
		FSlateFrameBuffer Expected(Width, Height);
		std::memcpy(static_cast<void*>(Expected.GetData()), Level->GetData(), sizeof(FColor) * Level->Num());
		Renderer->ApplyPostProcess(Expected);
		ASSERT_EQ(Shot.Num(), Width * Height) << Case.What;
		EXPECT_TRUE(Shot == Expected.GetPixels()) << Case.What;
		EXPECT_EQ(Renderer->HasPostProcess(), Case.Filter != EColorVisionDeficiency::NormalVision) << Case.What;
		// What the interface kept of its frame may have gone with the shot: the frame over the new
		// picture is still the one drawn from nothing.
		Application.RenderFrame();
		const FSlateFrameBuffer Drawn = Application.GetFrameBuffer();
		Application.RenderFrame(ESlateRepaint::Full);
		EXPECT_EQ(CompareFrames(Drawn, Application.GetFrameBuffer(), 0).PixelsOverTolerance, 0) << Case.What;
	}
	UGameViewportClient::OnScreenshotCaptured().Remove(Handle);
	Renderer->SetColorVisionDeficiencyType(EColorVisionDeficiency::NormalVision, 0, false, false);
}

TEST_F(FSceneViewTest, AViewMovedByLessThanTheToleranceKeepsThePictureUntilTheMotionAddsUpOrStops)
{
	TArray<FSceneRenderView> Views;
	FSceneRenderView& View = Views.AddDefaulted_GetRef();
	View.View = GetPlayerController()->PlayerCameraManager->GetCameraCacheView();
	View.X1 = 640;
	View.Y1 = 360;
	const FMinimalViewInfo Start = View.View;
	FSceneRenderer Exact;
	FSceneRenderer Tolerant;
	Tolerant.SetMotionTolerance(1.f);
	ASSERT_TRUE(Tolerant.Render(GetWorld(), Views, 640, 360));
	ASSERT_TRUE(Exact.Render(GetWorld(), Views, 640, 360));
	EXPECT_FALSE(Tolerant.Render(GetWorld(), Views, 640, 360));
	EXPECT_FALSE(Tolerant.IsMoving());

	// Each step turns or slides the view by a fraction of a pixel on the screen.
	struct FCase
	{
		const char* What;
		TFunction<void(FMinimalViewInfo&)> Step;
	};
	const FCase Cases[] = {
		{"turning", [](FMinimalViewInfo& Info)
		 { Info.Rotation.Yaw += 0.01f; }},
		{"sliding sideways", [](FMinimalViewInfo& Info)
		 { Info.Location.Y += 0.05f; }},
		{"moving forwards", [](FMinimalViewInfo& Info)
		 { Info.Location.X += 0.1f; }},
	};
	for (const FCase& Case : Cases)
	{
		View.View = Start;
		Tolerant.Invalidate();
		ASSERT_TRUE(Tolerant.Render(GetWorld(), Views, 640, 360));
		const TArray<FColor> Kept = Tolerant.GetPixels();
		int32 Steps = 0;
		bool bDrawn = false;
		while (!bDrawn && Steps < 100)
		{
			Case.Step(View.View);
			++Steps;
			bDrawn = Tolerant.Render(GetWorld(), Views, 640, 360);
			EXPECT_TRUE(Tolerant.IsMoving()) << Case.What;
			if (!bDrawn)
			{
				EXPECT_TRUE(Tolerant.GetPixels() == Kept) << Case.What << ": the picture stands";
			}
		}
		EXPECT_GT(Steps, 1) << Case.What << ": a fraction of a pixel keeps the picture";
		EXPECT_LT(Steps, 100) << Case.What << ": the motion adds up to a new picture";
		// Drawn again, it is drawn from where the view is now, as a renderer without a tolerance
		// draws it.
		ASSERT_TRUE(Exact.Render(GetWorld(), Views, 640, 360));
		EXPECT_TRUE(Tolerant.GetPixels() == Exact.GetPixels()) << Case.What;

		// One more step is kept; once the view stops there, the picture is drawn from where it
		// came to rest.
		Case.Step(View.View);
		EXPECT_FALSE(Tolerant.Render(GetWorld(), Views, 640, 360)) << Case.What;
		EXPECT_TRUE(Tolerant.IsMoving()) << Case.What;
		EXPECT_TRUE(Tolerant.Render(GetWorld(), Views, 640, 360)) << Case.What << ": stopped";
		EXPECT_FALSE(Tolerant.IsMoving()) << Case.What;
		ASSERT_TRUE(Exact.Render(GetWorld(), Views, 640, 360));
		EXPECT_TRUE(Tolerant.GetPixels() == Exact.GetPixels()) << Case.What;
		EXPECT_FALSE(Tolerant.Render(GetWorld(), Views, 640, 360)) << Case.What << ": and held still";
	}

	// A step of many pixels is drawn at once, and without a tolerance (the default outside a
	// window) so is the smallest.
	View.View = Start;
	View.View.Rotation.Yaw += 5.f;
	EXPECT_TRUE(Tolerant.Render(GetWorld(), Views, 640, 360));
	ASSERT_EQ(FSceneRenderer::GetDefaultMotionTolerance(), 0.f);
	View.View.Rotation.Yaw += 0.01f;
	EXPECT_TRUE(Exact.Render(GetWorld(), Views, 640, 360));
}

// In a window the level is drawn again only once its camera moved by a pixel, and a blur over it is
// made coarsely while it moves: the frames in between, where the camera moved by less, draw
// nothing (no full blur for a single frame), and once the camera rests the blur is made in full.
TEST_F(FSceneViewTest, ACoarseBlurOverALevelStandsWhileItsCameraMovesAndIsMadeInFullOnceItRests)
{
	FSlateApplication& Application = FSlateApplication::Get();
	FSlateSoftwareRenderer* Renderer = Application.GetSoftwareRenderer();
	ASSERT_NE(Renderer, nullptr);
	const TSharedRef<SWidget> Blur = SNew(SBox).Padding(40.f)[SNew(SBackgroundBlur).BlurStrength(6.f)];
	FUITestHelpers::GetViewport()->AddViewportWidgetContent(Blur, 10);
	Application.SetCoarseBlursWhileMoving(true);
	FSceneRenderer::SetDefaultMotionTolerance(1.f);
	const int64 FrameArea = (int64)Width * Height;
	auto FrameAfterMoving = [&](float Y)
	{
		Eye->SetActorLocation(FVector(-100.f, Y, 80.f));
		TickFrames(1);
		Application.RenderFrame();
		return Application.GetLastRepaint().PaintedPixels;
	};
	FrameAfterMoving(0.f);
	FrameAfterMoving(0.f);
	FrameAfterMoving(0.f);

	const uint32 CoarseBefore = Renderer->GetReducedBlursMade();
	EXPECT_EQ(FrameAfterMoving(20.f), FrameArea) << "a move of many pixels";
	EXPECT_GT(Renderer->GetReducedBlursMade(), CoarseBefore) << "made coarsely while the level moves";
	const uint32 BlursWhileMoving = Renderer->GetBlursMade();
	for (int32 Step = 1; Step <= 5; ++Step)
	{
		EXPECT_EQ(FrameAfterMoving(20.f + 0.01f * (float)Step), 0) << "step " << Step << " moved the level by a small part of a pixel";
	}
	EXPECT_EQ(Renderer->GetBlursMade(), BlursWhileMoving) << "no blur was made for the frames in between";

	// At rest: the level is drawn from where the camera stopped, and the blur over it in full.
	int32 Frames = 0;
	const uint32 CoarseAtRest = Renderer->GetReducedBlursMade();
	uint32 FullAtRest = 0;
	while (Frames < 4 && (FullAtRest = Renderer->GetBlursMade() - (Renderer->GetReducedBlursMade() - CoarseAtRest) - BlursWhileMoving) == 0)
	{
		FrameAfterMoving(20.05f);
		++Frames;
	}
	EXPECT_GT(FullAtRest, 0u) << "the blur was made in full within a few frames of the camera resting";
	EXPECT_EQ(FrameAfterMoving(20.05f), 0) << "and then held still";

	FSceneRenderer::SetDefaultMotionTolerance(0.f);
	Application.SetCoarseBlursWhileMoving(false);
	FUITestHelpers::GetViewport()->RemoveViewportWidgetContent(Blur);
}
