#pragma once

#include "Camera/CameraTypes.h"
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "GameFramework/Controller.h"
#include "GameFramework/PlayerInput.h"
#include "Templates/SubclassOf.h"

#include "PlayerController.generated.h"

class APlayerCameraManager;
class SWidget;
class UInputComponent;
class ULocalPlayer;
class UNetConnection;
class UPlayer;

// Whether the mouse is kept inside the game's viewport.
enum class EMouseLockMode : uint8
{
	DoNotLock,
	LockOnCapture,
	LockAlways,
	LockInFullscreen,
};

// When the game's viewport takes the mouse.
enum class EMouseCaptureMode : uint8
{
	NoCapture,
	CapturePermanently,
	CapturePermanently_IncludingInitialMouseDown,
	CaptureDuringMouseDown,
	CaptureDuringRightMouseDown,
};

// The three ways a player's input is shared between the game and the user interface.
enum class EInputModeKind : uint8
{
	// No mode set yet (the engine starts in game-only behaviour).
	None,
	GameOnly,
	UIOnly,
	GameAndUI,
};

// The input mode last applied to a player controller, with the flags it carried. The user
// interface reads it to route keys, focus and the mouse; tests read it to see what was asked.
struct ENGINE_API FAppliedInputMode
{
	EInputModeKind Kind = EInputModeKind::None;
	TSharedPtr<SWidget> WidgetToFocus;
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
	bool bHideCursorDuringCapture = false;
	bool bConsumeCaptureMouseDown = false;
	// How many times any mode was applied (the same mode twice counts twice).
	int32 ApplyCount = 0;
};

struct ENGINE_API FInputModeDataBase
{
	virtual ~FInputModeDataBase() = default;
	virtual void ApplyInputMode(FAppliedInputMode& InOutMode) const = 0;
	virtual const TCHAR* GetDebugDisplayName() const = 0;
};

// Keys and the mouse go to the user interface only.
struct ENGINE_API FInputModeUIOnly : public FInputModeDataBase
{
	FInputModeUIOnly& SetWidgetToFocus(TSharedPtr<SWidget> InWidgetToFocus)
	{
		WidgetToFocus = InWidgetToFocus;
		return *this;
	}
	FInputModeUIOnly& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
	{
		MouseLockMode = InMouseLockMode;
		return *this;
	}
	void ApplyInputMode(FAppliedInputMode& InOutMode) const override;
	const TCHAR* GetDebugDisplayName() const override { return TEXT("UI Only"); }

	TSharedPtr<SWidget> WidgetToFocus;
	EMouseLockMode MouseLockMode = EMouseLockMode::LockInFullscreen;
};

// The user interface sees input first; what it does not handle goes to the game.
struct ENGINE_API FInputModeGameAndUI : public FInputModeDataBase
{
	FInputModeGameAndUI& SetWidgetToFocus(TSharedPtr<SWidget> InWidgetToFocus)
	{
		WidgetToFocus = InWidgetToFocus;
		return *this;
	}
	FInputModeGameAndUI& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
	{
		MouseLockMode = InMouseLockMode;
		return *this;
	}
	FInputModeGameAndUI& SetHideCursorDuringCapture(bool InHideCursorDuringCapture)
	{
		bHideCursorDuringCapture = InHideCursorDuringCapture;
		return *this;
	}
	void ApplyInputMode(FAppliedInputMode& InOutMode) const override;
	const TCHAR* GetDebugDisplayName() const override { return TEXT("Game and UI"); }

	TSharedPtr<SWidget> WidgetToFocus;
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
	bool bHideCursorDuringCapture = true;
};

// Input goes to the game; the viewport captures the mouse.
struct ENGINE_API FInputModeGameOnly : public FInputModeDataBase
{
	FInputModeGameOnly& SetConsumeCaptureMouseDown(bool InConsumeCaptureMouseDown)
	{
		bConsumeCaptureMouseDown = InConsumeCaptureMouseDown;
		return *this;
	}
	void ApplyInputMode(FAppliedInputMode& InOutMode) const override;
	const TCHAR* GetDebugDisplayName() const override { return TEXT("Game Only"); }

	bool bConsumeCaptureMouseDown = true;
};

DECLARE_MULTICAST_DELEGATE_OneParam(FOnPlayerInputModeApplied, APlayerController*);

// The controller of a human player: it owns the player's input (UPlayerInput, processed every
// frame through the stack of input components: pushed ones first, then its own, then its
// pawn's), the control rotation the look input turns, the input mode shared with the user
// interface, the mouse-cursor flag and the camera manager that makes the player's view.
//
// Made by the game mode at login; SetPlayer hands it its (local) player, which sets up the input
// system. Each frame its tick processes the input (also while the game is paused, where only
// bindings that execute when paused run) and turns the gathered look input into the control
// rotation; the camera manager updates the view after the world's other ticks.
UCLASS(config = Game)
class ENGINE_API APlayerController : public AController
{
	GENERATED_BODY()

public:
	APlayerController();

	// The player this controller belongs to; sets up the input system and the camera manager.
	virtual void SetPlayer(UPlayer* InPlayer);
	ULocalPlayer* GetLocalPlayer() const;
	virtual void InitInputSystem();
	virtual void SpawnPlayerCameraManager();

	// Input entry points for game keys and analog values (the viewport and tests call these).
	virtual bool InputKey(const FInputKeyParams& Params);
	virtual bool InputKey(FKey Key, EInputEvent EventType, float AmountDepressed, bool bGamepad);
	virtual bool InputAxis(FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad);
	bool IsInputKeyDown(const FKey Key) const;
	bool WasInputKeyJustPressed(const FKey Key) const;
	bool WasInputKeyJustReleased(const FKey Key) const;
	float GetInputAnalogKeyState(const FKey Key) const;
	// Releases every held key; the releases reach the bindings on the next frame.
	virtual void FlushPressedKeys();

	// Components pushed here are processed before the controller's own (last pushed first).
	void PushInputComponent(UInputComponent* Input);
	bool PopInputComponent(UInputComponent* Input);
	virtual void BuildInputStack(TArray<UInputComponent*>& InputStack);

	void SetInputMode(const FInputModeDataBase& InData);
	const FAppliedInputMode& GetAppliedInputMode() const { return AppliedInputMode; }
	// Raised after every SetInputMode, for the user interface to follow.
	static FOnPlayerInputModeApplied& OnInputModeApplied();
	virtual bool ShouldShowMouseCursor() const { return bShowMouseCursor; }

	// Look input, scaled by the Input*Scale values and applied to the control rotation in the
	// next processed frame.
	virtual void AddYawInput(float Val);
	virtual void AddPitchInput(float Val);
	virtual void AddRollInput(float Val);
	const FRotator& GetRotationInput() const { return RotationInput; }

	// Camera
	AActor* GetViewTarget() const;
	virtual void SetViewTarget(AActor* NewViewTarget, FViewTargetTransitionParams TransitionParams = FViewTargetTransitionParams());
	virtual void SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime = 0.f, EViewTargetBlendFunction BlendFunc = VTBlend_Linear, float BlendExp = 0.f, bool bLockOutgoing = false);
	virtual void AutoManageActiveCameraTarget(AActor* SuggestedTarget);

	// Travel of this player's game (a client joins a server with "127.0.0.1:7777?Name=Ann").
	virtual void ClientTravel(const FString& URL, ETravelType TravelType, bool bSeamless = false);
	// On the kicked client, before its connection closes: why the server removed it.
	virtual void ClientWasKicked(const FText& KickReason) {}
	UNetConnection* GetNetConnection() const override { return NetConnection; }

	// Pauses through the game mode; false when it refuses (or unpausing is refused).
	virtual bool SetPause(bool bPause);
	virtual bool IsPaused() const;

	// The frame: input, then the control rotation.
	virtual void PlayerTick(float DeltaTime);
	virtual void TickPlayerInput(const float DeltaSeconds, const bool bGamePaused);
	virtual void ProcessPlayerInput(const float DeltaTime, const bool bGamePaused);
	virtual void UpdateRotation(float DeltaTime);
	// The world calls this for every local player controller after its tick groups.
	virtual void UpdateCameraManager(float DeltaSeconds);

	// AController
	void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const override;
	bool IsLocalController() const override;
	void SetPawn(APawn* InPawn) override;

	// AActor
	void PostInitializeComponents() override;
	void TickActor(float DeltaTime, ELevelTick TickType, FActorTickFunction& ThisTickFunction) override;
	void Destroyed() override;

	UPROPERTY(Transient)
	TObjectPtr<UPlayer> Player;

	// On the server, the connection of a remote player; on a client, the link to the server.
	UPROPERTY(Transient)
	TObjectPtr<UNetConnection> NetConnection;

	UPROPERTY(Transient)
	TObjectPtr<UPlayerInput> PlayerInput;

	UPROPERTY(Transient)
	TObjectPtr<UInputComponent> InputComponent;

	UPROPERTY(Transient)
	TObjectPtr<APlayerCameraManager> PlayerCameraManager;

	UPROPERTY(EditAnywhere)
	TSubclassOf<APlayerCameraManager> PlayerCameraManagerClass;

	// Whether the mouse cursor shows over the game.
	UPROPERTY(EditAnywhere)
	bool bShowMouseCursor = false;

	UPROPERTY(EditAnywhere)
	bool bEnableClickEvents = false;

	UPROPERTY(EditAnywhere)
	bool bEnableMouseOverEvents = false;

	// Whether force feedback (vibration) plays for this player.
	UPROPERTY(EditAnywhere)
	bool bForceFeedbackEnabled = true;

	UPROPERTY(EditAnywhere)
	float ForceFeedbackScale = 1.f;

	// The camera manager follows the possessed pawn as view target.
	UPROPERTY(EditAnywhere)
	bool bAutoManageActiveCameraTarget = true;

	UPROPERTY(Config, EditAnywhere)
	float InputYawScale = 2.5f;

	UPROPERTY(Config, EditAnywhere)
	float InputPitchScale = -2.5f;

	UPROPERTY(Config, EditAnywhere)
	float InputRollScale = 1.f;

protected:
	virtual void SetupInputComponent();

	// AController
	void OnPossess(APawn* InPawn) override;
	void OnUnPossess() override;

	FRotator RotationInput;

private:
	UPROPERTY(Transient)
	TArray<TObjectPtr<UInputComponent>> CurrentInputStack;
	// Rebuilt every frame; kept so that a steady frame allocates nothing.
	TArray<UInputComponent*> InputStackScratch;
	bool bProcessingInput = false;

	FAppliedInputMode AppliedInputMode;
};
