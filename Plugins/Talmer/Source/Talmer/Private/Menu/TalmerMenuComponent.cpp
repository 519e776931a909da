/*
 * Starts one player's menus from a component in the level or on a pawn or controller. It finds the
 * player controller, then gives that player's menu the pause menu count, an optional music
 * override and the start screen. BeginPlay tries at once; while the controller or its menu is not
 * there yet, the tick tries again until it succeeds or the time runs out. EndPlay gives the pause
 * menu count back.
 */
#include "Menu/TalmerMenuComponent.h"

#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenuSubsystem.h"

UTalmerMenuComponent::UTalmerMenuComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	PrimaryComponentTick.bStartWithTickEnabled = true;
	// The player may only be ready once a paused level has begun play.
	PrimaryComponentTick.bTickEvenWhenPaused = true;
	StartScreen = ETalmerStartScreen::None;
	bOverrideMenuMusic = false;
	MenuMusic = nullptr;
	bEnablePauseMenu = true;
}

UTalmerMenuSubsystem* UTalmerMenuComponent::GetMenu() const
{
	return UTalmerMenuSubsystem::GetForPlayerController(PlayerController.Get());
}

APlayerController* UTalmerMenuComponent::GetPlayer() const
{
	return PlayerController.Get();
}

void UTalmerMenuComponent::BeginPlay()
{
	Super::BeginPlay();
	if (TryActivate())
	{
		SetComponentTickEnabled(false);
	}
}

void UTalmerMenuComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	ActivationSeconds += DeltaTime;
	// The attempt comes before the time check, so the tick that passes the limit still gets one
	// last try.
	if (TryActivate() || ActivationSeconds > MaxActivationSeconds)
	{
		SetComponentTickEnabled(false);
	}
}

void UTalmerMenuComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (bActivated && bEnablePauseMenu)
	{
		// Only the count this component raised is given back, and only to the menu it raised.
		if (UTalmerMenuSubsystem* Menu = GetMenu())
		{
			Menu->SetPauseMenuEnabled(false);
		}
	}
	bActivated = false;
	Super::EndPlay(EndPlayReason);
}

APlayerController* UTalmerMenuComponent::FindPlayerController() const
{
	AActor* Owner = GetOwner();
	if (APlayerController* OwnerController = Cast<APlayerController>(Owner))
	{
		return OwnerController;
	}
	if (const APawn* Pawn = Cast<APawn>(Owner))
	{
		// An unpossessed pawn gives null here, so TryActivate fails and the tick asks again once
		// the pawn may have its controller.
		return Cast<APlayerController>(Pawn->GetController());
	}
	const UWorld* World = GetWorld();
	return World ? World->GetFirstPlayerController() : nullptr;
}

bool UTalmerMenuComponent::TryActivate()
{
	if (bActivated)
	{
		return true;
	}
	APlayerController* Controller = FindPlayerController();
	if (!Controller)
	{
		return false;
	}
	if (!Controller->IsLocalController())
	{
		// A server's copy of a remote player's controller has no screen to show menus on.
		return true;
	}
	UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(Controller);
	if (!Menu)
	{
		return false;
	}
	// Kept for GetMenu, through which EndPlay finds the menu whose count was raised.
	PlayerController = Controller;
	bActivated = true;
	if (bEnablePauseMenu)
	{
		Menu->SetPauseMenuEnabled(true);
	}
	if (bOverrideMenuMusic)
	{
		// Set before the start screen opens, so a screen that asks for music gets the override.
		// The 0 swaps a track that is already playing at once, without the style's fades; a null
		// MenuMusic means silence.
		Menu->SetMenuMusic(MenuMusic, 0.f);
	}
	Menu->ShowStartScreen(StartScreen);
	return true;
}
