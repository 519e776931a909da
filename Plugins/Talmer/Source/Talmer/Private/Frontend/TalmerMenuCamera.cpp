/*
 * Runs the camera behind the menu. Movement has two layers: the actor glides between points chosen
 * by the open screens, while the camera component drifts relative to the actor, so neither
 * disturbs the other. Each tick updates the drift, takes the view of the first local player, and
 * then picks a point and glides towards it. The first tick that finds a menu subsystem also sets
 * the music, if overridden, and shows the start screen.
 */
#include "Frontend/TalmerMenuCamera.h"

#include "Camera/CameraComponent.h"
#include "Components/SceneComponent.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Widgets/TalmerScreen.h"

#include <cmath>

ATalmerMenuCamera::ATalmerMenuCamera()
	: StartScreen(ETalmerStartScreen::TitleScreen), bOverrideMenuMusic(false), MenuMusic(nullptr), DriftDistance(260.f), DriftPeriod(48.f), SwayDegrees(2.5f), BobDistance(30.f),
	  BlendSeconds(1.2f)
{
	PrimaryActorTick.bCanEverTick = true;
	// Keeps the drift and the glides going while the game is paused.
	PrimaryActorTick.bTickEvenWhenPaused = true;
	Pivot = CreateDefaultSubobject<USceneComponent>(TEXT("Pivot"));
	SetRootComponent(Pivot);
	Camera = CreateDefaultSubobject<UCameraComponent>(TEXT("Camera"));
	Camera->SetupAttachment(Pivot);
	Camera->SetFieldOfView(70.f);
	Camera->SetConstraintAspectRatio(false);
}

void ATalmerMenuCamera::BeginPlay()
{
	Super::BeginPlay();
	DriftTime = 0.f;
	const USceneComponent* Root = GetRootComponent();
	// Taken before the first Tick can move the actor. It is the base for the offsets of points
	// without a target and the place to return to when no point matches.
	HomeTransform = Root ? Root->GetComponentTransform() : FTransform::Identity;
}

void ATalmerMenuCamera::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UpdateDrift(DeltaSeconds);

	UWorld* World = GetWorld();
	APlayerController* PC = World ? World->GetFirstPlayerController() : nullptr;
	if (!PC || !PC->IsLocalController())
	{
		return;
	}
	// Checked every tick, so the camera takes the view back from whatever took it.
	if (!bViewTargetSet || PC->GetViewTarget() != this)
	{
		PC->SetViewTarget(this);
		bViewTargetSet = true;
	}
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(PC);
	if (!Menu)
	{
		return;
	}
	// Without points the actor is left where it was placed and just the drift moves the view.
	if (ScreenPoints.Num() > 0)
	{
		ActivePoint = ChoosePoint(*Menu);
		GlideTo(ActivePoint, DeltaSeconds);
	}
	if (!bStartScreenShown)
	{
		// Tick gets here again each frame, so the flag keeps the music and start screen requests
		// to a single time.
		bStartScreenShown = true;
		if (bOverrideMenuMusic)
		{
			Menu->SetMenuMusic(MenuMusic, 0.f);
		}
		Menu->ShowStartScreen(StartScreen);
	}
}

void ATalmerMenuCamera::UpdateDrift(float DeltaSeconds)
{
	DriftTime += DeltaSeconds;
	// A period of zero or less holds the angle at 0 instead of dividing by it. With a period of 48
	// the angle reaches half of PI after 12 seconds.
	const float Angle = DriftPeriod > 0.f ? DriftTime * 2.f * PI / DriftPeriod : 0.f;
	if (!Camera)
	{
		return;
	}
	// The distances are full widths, hence the halves: a DriftDistance of 260 swings from -130 to
	// 130. Height runs at twice the rate of the sideways move, so the path crosses itself instead
	// of following a line.
	const FVector Location(0.f, std::sin(Angle) * DriftDistance * 0.5f, std::sin(2.f * Angle + 0.7f) * BobDistance * 0.5f);
	// Pitch gets a quarter of the sway, 0.625 degrees for 2.5. Its factor of 1.5 makes the whole
	// motion repeat after two periods, not one.
	const FRotator Rotation(std::sin(1.5f * Angle) * SwayDegrees * 0.25f, std::sin(Angle + 1.3f) * SwayDegrees, 0.f);
	Camera->SetRelativeLocationAndRotation(Location, Rotation);
}

// Looks for an already loaded class before the list of failures, so a class that failed here once
// is still found if something else loads it later.
UClass* ATalmerMenuCamera::ResolveScreenClass(const FTalmerCameraPoint& Point)
{
	if (Point.Screen.IsNull())
	{
		return nullptr;
	}
	if (UClass* Loaded = Point.Screen.Get())
	{
		return Loaded;
	}
	const FSoftObjectPath& Path = Point.Screen.ToSoftObjectPath();
	if (FailedScreenClasses.Contains(Path))
	{
		return nullptr;
	}
	UClass* Class = Point.Screen.LoadSynchronous();
	if (!Class)
	{
		// Loading from disk every tick for a class that is not there would stall the menu.
		FailedScreenClasses.Add(Path);
	}
	return Class;
}

// Searches from the top of the screen stack down, so a screen without a point of its own keeps the
// point of the screen beneath it. For one screen the first matching point wins, and IsA accepts
// subclasses, so a point for a base class hides later points for its subclasses. Returns -1 when
// nothing matches, which GlideTo takes as home.
int32 ATalmerMenuCamera::ChoosePoint(const UTalmerMenuSubsystem& Menu)
{
	const TArray<UTalmerScreen*>& Screens = Menu.GetScreens();
	for (int32 Depth = Screens.Num() - 1; Depth >= 0; --Depth)
	{
		const UTalmerScreen* Screen = Screens[Depth];
		if (!Screen)
		{
			continue;
		}
		for (int32 Index = 0; Index < ScreenPoints.Num(); ++Index)
		{
			const UClass* Class = ResolveScreenClass(ScreenPoints[Index]);
			if (Class && Screen->IsA(Class))
			{
				return Index;
			}
		}
	}
	return -1;
}

float ATalmerMenuCamera::GetBlendFactor(float DeltaSeconds) const
{
	const UTalmerSettingsSubsystem* Settings = UTalmerSettingsSubsystem::Get(this);
	if (BlendSeconds <= 0.f || (Settings && Settings->GetValue(TalmerSettingIds::AccessibilityReduceMotion, 0.f) > 0.5f))
	{
		return 1.f;
	}
	// Exponential easing, so the pace does not depend on the frame rate. With BlendSeconds at 1.2
	// a frame of 1/60 second covers about 5.4 percent of the remaining way, and after 1.2 seconds
	// about 2 percent is left, however many frames that took.
	return 1.f - std::exp(-4.f * DeltaSeconds / FMath::Max(BlendSeconds, 0.05f));
}

void ATalmerMenuCamera::GlideTo(int32 Point, float DeltaSeconds)
{
	FVector TargetLocation = HomeTransform.GetLocation();
	FQuat TargetRotation = HomeTransform.GetRotation();
	if (ScreenPoints.IsValidIndex(Point))
	{
		const FTalmerCameraPoint& Chosen = ScreenPoints[Point];
		// A target actor takes precedence over Offset and Rotation. Its transform is read on each
		// call, so the camera follows a target that moves.
		if (Chosen.Target)
		{
			TargetLocation = Chosen.Target->GetActorLocation();
			TargetRotation = Chosen.Target->GetActorQuat();
		}
		else
		{
			// The offset is in the home transform's own axes, so it turns with the way the camera
			// was placed.
			TargetLocation = HomeTransform.TransformPosition(Chosen.Offset);
			TargetRotation = HomeTransform.GetRotation() * Chosen.Rotation.Quaternion();
		}
	}
	const float Blend = GetBlendFactor(DeltaSeconds);
	const USceneComponent* Root = GetRootComponent();
	const FVector Current = Root ? GetActorLocation() : FVector::ZeroVector;
	const FQuat CurrentRotation = Root ? GetActorQuat() : FQuat::Identity;
	FQuat NewRotation = FQuat::Slerp(CurrentRotation, TargetRotation, Blend);
	if (NewRotation.Size() < SMALL_NUMBER)
	{
		NewRotation = FQuat::Identity;
	}
	SetActorLocationAndRotation(Current + (TargetLocation - Current) * Blend, NewRotation.Rotator());
}
