/*
 * Connects a player to the game: it forwards raw input to PlayerInput, and on each tick of a local
 * controller has that input dispatched to a stack of input components, then turns the collected
 * look input into control rotation. Handlers add to RotationInput during dispatch, and
 * UpdateRotation applies and clears it, so the order within the tick matters. PlayerInput is
 * created through SetPlayer, and until then key queries answer false or zero. The camera manager
 * may be absent, as on a dedicated server, so view code falls back to the base controller or skips
 * the work. Pausing goes through the game mode.
 */
#include "GameFramework/PlayerController.h"

#include "Camera/PlayerCameraManager.h"
#include "Components/InputComponent.h"
#include "Engine/Engine.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetConnection.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

// Writes the same five fields as the other two modes, so switching modes leaves no setting of the
// previous one behind. A field added to the applied state has to be set in all three.
void FInputModeUIOnly::ApplyInputMode(FAppliedInputMode& InOutMode) const
{
	InOutMode.Kind = EInputModeKind::UIOnly;
	InOutMode.WidgetToFocus = WidgetToFocus;
	InOutMode.MouseLockMode = MouseLockMode;
	InOutMode.bHideCursorDuringCapture = false;
	InOutMode.bConsumeCaptureMouseDown = false;
}

void FInputModeGameAndUI::ApplyInputMode(FAppliedInputMode& InOutMode) const
{
	InOutMode.Kind = EInputModeKind::GameAndUI;
	InOutMode.WidgetToFocus = WidgetToFocus;
	InOutMode.MouseLockMode = MouseLockMode;
	InOutMode.bHideCursorDuringCapture = bHideCursorDuringCapture;
	InOutMode.bConsumeCaptureMouseDown = false;
}

void FInputModeGameOnly::ApplyInputMode(FAppliedInputMode& InOutMode) const
{
	InOutMode.Kind = EInputModeKind::GameOnly;
	// No widget keeps the focus in this mode, so one left by an earlier UI mode is dropped here.
	InOutMode.WidgetToFocus.Reset();
	// The game viewport takes the mouse and keeps it.
	InOutMode.MouseLockMode = EMouseLockMode::LockOnCapture;
	InOutMode.bHideCursorDuringCapture = true;
	InOutMode.bConsumeCaptureMouseDown = bConsumeCaptureMouseDown;
}

APlayerController::APlayerController()
{
	bIsPlayerController = true;
	bReplicates = true;
	// The controller replicates to its owning client only; other clients get no copy of it.
	bOnlyRelevantToOwner = true;
	bWantsPlayerState = true;
	PrimaryActorTick.bCanEverTick = true;
	// Input is read while paused too (bindings decide whether they run then).
	PrimaryActorTick.bTickEvenWhenPaused = true;
	// Ticking before physics lets movement requested by this frame's input take part in this
	// frame's simulation.
	PrimaryActorTick.TickGroup = TG_PrePhysics;
	PlayerCameraManagerClass = APlayerCameraManager::StaticClass();
}

// One event shared by all controllers, which is why the broadcast passes the controller whose mode
// changed.
FOnPlayerInputModeApplied& APlayerController::OnInputModeApplied()
{
	static FOnPlayerInputModeApplied Event;
	return Event;
}

void APlayerController::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	// A dedicated server renders no view, so PlayerCameraManager stays null there and its users
	// must check for that.
	if (GetNetMode() != NM_DedicatedServer)
	{
		SpawnPlayerCameraManager();
	}
}

// Does nothing if a manager already exists, so a repeated call cannot leave a second one behind.
void APlayerController::SpawnPlayerCameraManager()
{
	UWorld* World = GetWorld();
	if (!World || PlayerCameraManager)
	{
		return;
	}
	FActorSpawnParameters Params;
	Params.Owner = this;
	Params.Instigator = GetInstigator();
	UClass* Class = PlayerCameraManagerClass ? PlayerCameraManagerClass.Get() : APlayerCameraManager::StaticClass();
	PlayerCameraManager = World->SpawnActor<APlayerCameraManager>(Class, Params);
	// If the configured class could not be spawned, the stock class is tried, so a bad setting
	// does not leave the player without a camera.
	if (!PlayerCameraManager)
	{
		PlayerCameraManager = World->SpawnActor<APlayerCameraManager>(APlayerCameraManager::StaticClass(), Params);
	}
	if (PlayerCameraManager)
	{
		PlayerCameraManager->InitializeFor(this);
	}
}

// Links player and controller in both directions, then creates the input objects. A null player is
// ignored and does not detach the current one.
void APlayerController::SetPlayer(UPlayer* InPlayer)
{
	if (!InPlayer)
	{
		return;
	}
	Player = InPlayer;
	if (InPlayer->PlayerController != this)
	{
		InPlayer->SetPlayerController(this);
	}
	InitInputSystem();
}

void APlayerController::ClientTravel(const FString& URL, ETravelType TravelType, bool bSeamless)
{
	if (GEngine && GetWorld())
	{
		GEngine->SetClientTravel(GetWorld(), *URL, TravelType);
	}
}

// Null when there is no player or when the player is a network connection.
ULocalPlayer* APlayerController::GetLocalPlayer() const
{
	return Cast<ULocalPlayer>(Player);
}

void APlayerController::InitInputSystem()
{
	// An existing object is kept, so calling SetPlayer again does not lose key state or mappings.
	// The controller is made its outer, which GetOuterAPlayerController depends on.
	if (!PlayerInput)
	{
		PlayerInput = NewObject<UPlayerInput>(this, UPlayerInput::StaticClass(), TEXT("PlayerInput"));
	}
	SetupInputComponent();
}

void APlayerController::SetupInputComponent()
{
	if (!InputComponent)
	{
		InputComponent = NewObject<UInputComponent>(this, UInputComponent::StaticClass(), TEXT("PC_InputComponent0"));
		InputComponent->RegisterComponent();
	}
}

bool APlayerController::InputKey(const FInputKeyParams& Params)
{
	return PlayerInput ? PlayerInput->InputKey(Params) : false;
}

bool APlayerController::InputKey(FKey Key, EInputEvent EventType, float AmountDepressed, bool bGamepad)
{
	return InputKey(FInputKeyParams(Key, EventType, AmountDepressed, bGamepad));
}

bool APlayerController::InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
	return PlayerInput ? PlayerInput->InputAxis(Key, Delta, DeltaTime, NumSamples, bGamepad) : false;
}

bool APlayerController::IsInputKeyDown(const FKey Key) const
{
	return PlayerInput && PlayerInput->IsPressed(Key);
}

bool APlayerController::WasInputKeyJustPressed(const FKey Key) const
{
	return PlayerInput && PlayerInput->WasJustPressed(Key);
}

bool APlayerController::WasInputKeyJustReleased(const FKey Key) const
{
	return PlayerInput && PlayerInput->WasJustReleased(Key);
}

float APlayerController::GetInputAnalogKeyState(const FKey Key) const
{
	return PlayerInput ? PlayerInput->GetKeyValue(Key) : 0.f;
}

void APlayerController::FlushPressedKeys()
{
	if (PlayerInput)
	{
		PlayerInput->FlushPressedKeys();
	}
}

void APlayerController::PushInputComponent(UInputComponent* Input)
{
	if (!Input)
	{
		return;
	}
	// Removing first means that pushing a component again moves it instead of listing it twice.
	CurrentInputStack.RemoveSingle(Input);
	// Among pushed components a higher priority goes nearer the top (processed earlier).
	int32 Index = CurrentInputStack.Num();
	// The strict comparison puts a newcomer above others of equal priority. With priorities 0 and
	// 5 on the stack, pushing another 0 passes the 5 and stops at the first 0, giving 0, new 0, 5.
	while (Index > 0 && CurrentInputStack[Index - 1] && CurrentInputStack[Index - 1]->Priority > Input->Priority)
	{
		--Index;
	}
	CurrentInputStack.Insert(Input, Index);
}

bool APlayerController::PopInputComponent(UInputComponent* Input)
{
	// Binding values are cleared only if the component really was on the stack; otherwise its last
	// axis values would linger with nothing updating them.
	if (Input && CurrentInputStack.RemoveSingle(Input) > 0)
	{
		Input->ClearBindingValues();
		return true;
	}
	return false;
}

// Appends to the list without emptying it, so the caller supplies an empty one. ProcessInputStack
// reads it from the end, so pushed components come first, then the controller's own, then the
// pawn's.
void APlayerController::BuildInputStack(TArray<UInputComponent*>& InputStack)
{
	// Bottom to top: the pawn gets what nobody above it consumed.
	APawn* ControlledPawn = GetPawn();
	if (ControlledPawn && ControlledPawn->InputEnabled() && ControlledPawn->InputComponent)
	{
		InputStack.Add(ControlledPawn->InputComponent);
	}
	if (InputComponent)
	{
		InputStack.Add(InputComponent);
	}
	for (UInputComponent* Pushed : CurrentInputStack)
	{
		if (IsValid(Pushed))
		{
			InputStack.Add(Pushed);
		}
	}
}

void APlayerController::SetInputMode(const FInputModeDataBase& InData)
{
	InData.ApplyInputMode(AppliedInputMode);
	// The count changes even when the same mode is applied twice, so a reapplied mode can be told
	// from an untouched one. The broadcast follows so that listeners see the finished state.
	++AppliedInputMode.ApplyCount;
	OnInputModeApplied().Broadcast(this);
}

// Adds to what UpdateRotation will consume, so several calls in a frame sum up: with a scale of
// 2.5, inputs of 1 and 2 give 7.5 degrees. Ignored look input adds zero.
void APlayerController::AddYawInput(float Val)
{
	RotationInput.Yaw += !IsLookInputIgnored() ? Val * InputYawScale : 0.f;
}

void APlayerController::AddPitchInput(float Val)
{
	RotationInput.Pitch += !IsLookInputIgnored() ? Val * InputPitchScale : 0.f;
}

void APlayerController::AddRollInput(float Val)
{
	RotationInput.Roll += !IsLookInputIgnored() ? Val * InputRollScale : 0.f;
}

AActor* APlayerController::GetViewTarget() const
{
	AActor* Target = PlayerCameraManager ? PlayerCameraManager->GetViewTarget() : nullptr;
	return Target ? Target : AController::GetViewTarget();
}

void APlayerController::SetViewTarget(AActor* NewViewTarget, FViewTargetTransitionParams TransitionParams)
{
	if (PlayerCameraManager)
	{
		PlayerCameraManager->SetViewTarget(NewViewTarget, TransitionParams);
	}
}

void APlayerController::SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime, EViewTargetBlendFunction BlendFunc, float BlendExp, bool bLockOutgoing)
{
	FViewTargetTransitionParams Params;
	Params.BlendTime = BlendTime;
	Params.BlendFunction = BlendFunc;
	Params.BlendExp = BlendExp;
	Params.bLockOutgoing = bLockOutgoing;
	SetViewTarget(NewViewTarget, Params);
}

void APlayerController::AutoManageActiveCameraTarget(AActor* SuggestedTarget)
{
	if (bAutoManageActiveCameraTarget)
	{
		// With no suggestion the controller itself becomes the view target.
		SetViewTarget(SuggestedTarget ? SuggestedTarget : this);
	}
}

// Returns whether the request took effect. The game mode exists only on the authority, so a
// network client gets false.
bool APlayerController::SetPause(bool bPause)
{
	UWorld* World = GetWorld();
	AGameModeBase* GameMode = World ? World->GetAuthGameMode() : nullptr;
	if (!GameMode)
	{
		return false;
	}
	if (bPause)
	{
		return GameMode->SetPause(this);
	}
	GameMode->ClearPause();
	// ClearPause may leave the game paused, so the result is read back instead of assumed.
	return !IsPaused();
}

bool APlayerController::IsPaused() const
{
	const UWorld* World = GetWorld();
	return World && World->IsPaused();
}

void APlayerController::TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction)
{
	// On a server, controllers of remote players skip input and rotation here.
	if (IsLocalController())
	{
		PlayerTick(DeltaTime);
	}
	Super::TickActor(DeltaTime, TickType, ThisTickFunction);
}

void APlayerController::PlayerTick(float DeltaTime)
{
	// Input goes first so that look input added by handlers turns the view in this same frame.
	TickPlayerInput(DeltaTime, IsPaused());
	UpdateRotation(DeltaTime);
}

void APlayerController::TickPlayerInput(const float DeltaSeconds, const bool bGamePaused)
{
	ProcessPlayerInput(DeltaSeconds, bGamePaused);
}

void APlayerController::ProcessPlayerInput(const float DeltaTime, const bool bGamePaused)
{
	if (!PlayerInput)
	{
		return;
	}
	// A handler can cause input to be processed again while the outer call is still running. The
	// nested call builds its own list, since resetting the shared one would empty the array the
	// outer call was given.
	if (bProcessingInput)
	{
		TArray<UInputComponent*> InputStack;
		BuildInputStack(InputStack);
		PlayerInput->ProcessInputStack(InputStack, DeltaTime, bGamePaused);
		return;
	}
	bProcessingInput = true;
	InputStackScratch.Reset();
	BuildInputStack(InputStackScratch);
	PlayerInput->ProcessInputStack(InputStackScratch, DeltaTime, bGamePaused);
	InputStackScratch.Reset();
	bProcessingInput = false;
}

void APlayerController::UpdateRotation(float DeltaTime)
{
	FRotator DeltaRot = RotationInput;
	FRotator ViewRotation = GetControlRotation();
	if (PlayerCameraManager)
	{
		// The camera manager receives both rotations by reference, so it can limit or alter the
		// result before it is stored.
		PlayerCameraManager->ProcessViewRotation(DeltaTime, ViewRotation, DeltaRot);
	}
	else
	{
		ViewRotation += DeltaRot;
	}
	SetControlRotation(ViewRotation);
	if (APawn* ControlledPawn = GetPawn())
	{
		ControlledPawn->FaceRotation(ViewRotation, DeltaTime);
	}
	// Without this reset the same input would be applied again next frame and the view would keep
	// turning.
	RotationInput = FRotator::ZeroRotator;
}

void APlayerController::UpdateCameraManager(float DeltaSeconds)
{
	if (PlayerCameraManager)
	{
		PlayerCameraManager->UpdateCamera(DeltaSeconds);
	}
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	if (PlayerCameraManager)
	{
		PlayerCameraManager->GetCameraViewPoint(OutLocation, OutRotation);
		return;
	}
	Super::GetPlayerViewPoint(OutLocation, OutRotation);
}

bool APlayerController::IsLocalController() const
{
	// An assigned player settles the question: a local player means local, a net connection does
	// not. Before that, the base class decides.
	if (Player)
	{
		return Cast<ULocalPlayer>(Player) != nullptr;
	}
	return Super::IsLocalController();
}

void APlayerController::SetPawn(APawn* InPawn)
{
	Super::SetPawn(InPawn);
}

void APlayerController::OnPossess(APawn* InPawn)
{
	Super::OnPossess(InPawn);
	AutoManageActiveCameraTarget(InPawn);
}

void APlayerController::OnUnPossess()
{
	Super::OnUnPossess();
	// The view returns to the controller so that it does not stay on a pawn no longer controlled.
	AutoManageActiveCameraTarget(this);
}

void APlayerController::Destroyed()
{
	// A remote player whose controller goes (game code removed it) loses its connection with it;
	// otherwise the client would go on as if it still played.
	if (NetConnection && GetNetMode() != NM_Client)
	{
		UNetConnection* Connection = NetConnection;
		// Cleared before Close, so anything that runs during closing finds no connection on this
		// controller and cannot close it a second time from here.
		NetConnection = nullptr;
		Connection->Close();
	}
	if (PlayerCameraManager)
	{
		PlayerCameraManager->Destroy();
		PlayerCameraManager = nullptr;
	}
	Super::Destroyed();
}

// Null if the input object was created under something other than a player controller.
APlayerController* UPlayerInput::GetOuterAPlayerController() const
{
	return Cast<APlayerController>(GetOuter());
}
