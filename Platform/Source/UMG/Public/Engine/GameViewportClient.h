#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "InputCoreTypes.h"
#include "Math/Color.h"
#include "Templates/SharedPointer.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"
#include "GameViewportClient.generated.h"

class APlayerController;
class FGameViewportInput;
class SGameLayerStack;
class SViewport;
class SWidget;
class UGameInstance;
class ULocalPlayer;
class UUserWidget;
class UWorld;

DECLARE_MULTICAST_DELEGATE_ThreeParams(FOnScreenshotCaptured, int32 /*Width*/, int32 /*Height*/, const TArray<FColor>& /*Colors*/);

// Shows the game: the viewport widget in the UI's window, the widget layers on it, and the hand-off
// of input no widget handled to the game.
//
// Layers: every widget added to the viewport (AddToViewport) or to a player's screen
// (AddToPlayerScreen) lives in ONE stack ordered by z-order, so the two kinds compare on one scale;
// equal z-orders keep the order they were added in (later on top). A viewport widget covers the
// whole viewport; a player-screen widget covers its player's split-screen area: one player the
// whole viewport; two the top and bottom halves; three the top half and the two bottom quarters;
// four the quarters (left to right, top to bottom), by local player index.
//
// A map change empties the screen of the old map: at the clean-up of a world, every user widget
// of that world (through its owning player, or its outer chain) leaves the viewport.
//
// Scale: the layers are laid out at the interface scale the project's UUserInterfaceSettings give
// for the viewport's size (a layout made for 1080 lines fits 540 at half size), times the UI's
// own application scale. Drawing, hit testing and the widgets' geometry all see that one scale.
//
// Input: what reaches the viewport unhandled goes to the player controller of the local player
// whose controller id is the event's user index (keys and buttons as InputKey, analog values and
// mouse movement as InputAxis).
UCLASS(transient)
class UMG_API UGameViewportClient : public UObject
{
	GENERATED_BODY()

public:
	UGameViewportClient();

	// The game's viewport (GEngine->GameViewport), null before the UI started for this engine.
	static UGameViewportClient* Get();

	void Init(UGameInstance* OwningGameInstance);
	// Takes the viewport out of the window and lets go of every widget on it.
	void Shutdown();

	UGameInstance* GetGameInstance() const;
	// UObject
	UWorld* GetWorld() const override;

	// Layers

	void AddViewportWidgetContent(TSharedRef<SWidget> ViewportContent, const int32 ZOrder = 0);
	void RemoveViewportWidgetContent(TSharedRef<SWidget> ViewportContent);
	void AddViewportWidgetForPlayer(ULocalPlayer* Player, TSharedRef<SWidget> ViewportContent, const int32 ZOrder);
	void RemoveViewportWidgetForPlayer(ULocalPlayer* Player, TSharedRef<SWidget> ViewportContent);
	void RemoveAllViewportWidgets();

	// What AddToViewport / AddToPlayerScreen / RemoveFromParent of a user widget call. A null
	// player puts the widget on the whole viewport. False when it is on the screen already.
	bool AddUserWidget(UUserWidget* Widget, ULocalPlayer* Player, int32 ZOrder);
	bool RemoveUserWidget(UUserWidget* Widget);
	// The user widgets on the screen, in the order they were added.
	const TArray<TObjectPtr<UUserWidget>>& GetUserWidgets() const { return UserWidgets; }

	// Pixels.
	void GetViewportSize(FVector2D& OutViewportSize) const;
	FVector2D GetViewportSize() const;
	// The player's split-screen area as fractions of the viewport; false for a player not in this
	// game.
	bool GetPlayerScreenArea(const ULocalPlayer* Player, FVector2D& OutOrigin, FVector2D& OutSize) const;
	// Pixels per slate unit of the widgets on the viewport.
	float GetDPIScale() const;

	TSharedPtr<SViewport> GetGameViewportWidget() const { return ViewportWidget; }
	TSharedPtr<SWidget> GetLayerWidget() const;

	// Game input for the player of the user index; false when there is no such player controller.
	bool InputKey(int32 UserIndex, FKey Key, EInputEvent EventType, float AmountDepressed = 1.f, bool bGamepad = false);
	bool InputAxis(int32 UserIndex, FKey Key, float Delta, float DeltaTime, int32 NumSamples = 1, bool bGamepad = false);

	// A screenshot was taken: its size and pixels (sRGB colours, rows top to bottom).
	static FOnScreenshotCaptured& OnScreenshotCaptured();

	// UObject
	void BeginDestroy() override;

private:
	APlayerController* FindPlayerControllerForUser(int32 UserIndex) const;
	// The layers' scale relative to the window, whose own scale already holds the display's DPI.
	float GetLayerScale() const;
	void HandleWorldCleanup(UWorld* World, bool bSessionEnded, bool bCleanupResources);

	UPROPERTY(Transient)
	TArray<TObjectPtr<UUserWidget>> UserWidgets;

	TWeakObjectPtr<UGameInstance> GameInstance;
	TSharedPtr<FGameViewportInput> ViewportInput;
	TSharedPtr<SViewport> ViewportWidget;
	TSharedPtr<SGameLayerStack> Layers;
};
