/*
 * Joins the game to the Slate application: it puts the viewport widget into the root window, keeps
 * widget layers over the level's picture and passes unhandled input to the players. Init builds
 * the input adapter, the layer stack and the viewport widget, and Shutdown takes them down again.
 * Key and pointer events go from the adapter through InputKey or InputAxis to the player
 * controller of the Slate user. User widgets are held both in UserWidgets and as layers, and
 * adding and removing keep the two in step. The split-screen areas worked out here serve the layer
 * stack.
 */
#include "Engine/GameViewportClient.h"

#include "Blueprint/UserWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Slate/GameViewportScene.h"
#include "Slate/SGameLayerStack.h"
#include "UMGModule.h"
#include "Widgets/ISlateViewport.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWindow.h"

// Turns what reaches the viewport widget unhandled into game input.
class FGameViewportInput : public ISlateViewport
{
public:
	explicit FGameViewportInput(UGameViewportClient* InClient)
		: Client(InClient)
	{
	}

	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override
	{
		// A repeat is told apart from the first press, so the game can ignore keys that are merely
		// held.
		return Key(InKeyEvent, InKeyEvent.IsRepeat() ? IE_Repeat : IE_Pressed);
	}
	FReply OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override { return Key(InKeyEvent, IE_Released); }
	FReply OnAnalogValueChanged(const FGeometry& MyGeometry, const FAnalogInputEvent& InAnalogInputEvent) override
	{
		UGameViewportClient* Viewport = Client.Get();
		// Without a running application there is no frame time to ask for, so the axis gets 0.
		const float DeltaTime = FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetDeltaTime() : 0.f;
		return Viewport && Viewport->InputAxis((int32)InAnalogInputEvent.GetUserIndex(), InAnalogInputEvent.GetKey(), InAnalogInputEvent.GetAnalogValue(), DeltaTime, 1,
											   InAnalogInputEvent.GetKey().IsGamepadKey())
				   ? FReply::Handled()
				   : FReply::Unhandled();
	}
	FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override { return Button(MouseEvent, IE_Pressed); }
	FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override { return Button(MouseEvent, IE_Released); }
	FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override { return Button(MouseEvent, IE_DoubleClick); }
	// Sends each axis that moved as a separate sample and is handled if either was taken. A cursor
	// delta of (3, -2) becomes MouseX 3 and MouseY 2; an axis with no movement sends nothing.
	FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		UGameViewportClient* Viewport = Client.Get();
		if (!Viewport)
		{
			return FReply::Unhandled();
		}
		const FVector2D Delta = MouseEvent.GetCursorDelta();
		const float DeltaTime = FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetDeltaTime() : 0.f;
		const int32 User = (int32)MouseEvent.GetUserIndex();
		bool bHandled = false;
		if (Delta.X != 0.f)
		{
			bHandled |= Viewport->InputAxis(User, EKeys::MouseX, Delta.X, DeltaTime, 1, false);
		}
		if (Delta.Y != 0.f)
		{
			// Screen Y grows downwards; the game's mouse Y grows upwards.
			bHandled |= Viewport->InputAxis(User, EKeys::MouseY, -Delta.Y, DeltaTime, 1, false);
		}
		return bHandled ? FReply::Handled() : FReply::Unhandled();
	}
	// A wheel step has no held state, so it is sent as a press and a release at once, followed by
	// the axis value. A delta of -1 gives MouseScrollDown pressed, MouseScrollDown released, then
	// MouseWheelAxis -1. The reply depends on the press and the axis, not on the release.
	FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		UGameViewportClient* Viewport = Client.Get();
		if (!Viewport || MouseEvent.GetWheelDelta() == 0.f)
		{
			return FReply::Unhandled();
		}
		const int32 User = (int32)MouseEvent.GetUserIndex();
		const FKey ScrollKey = MouseEvent.GetWheelDelta() > 0.f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
		bool bHandled = Viewport->InputKey(User, ScrollKey, IE_Pressed, 1.f, false);
		Viewport->InputKey(User, ScrollKey, IE_Released, 0.f, false);
		const float DeltaTime = FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetDeltaTime() : 0.f;
		bHandled |= Viewport->InputAxis(User, EKeys::MouseWheelAxis, MouseEvent.GetWheelDelta(), DeltaTime, 1, false);
		return bHandled ? FReply::Handled() : FReply::Unhandled();
	}
	TWeakPtr<SWidget> GetWidget() override
	{
		UGameViewportClient* Viewport = Client.Get();
		return Viewport ? TWeakPtr<SWidget>(Viewport->GetGameViewportWidget()) : TWeakPtr<SWidget>();
	}

private:
	// Turns the event into an amount: 0 for a release, 1 for a press or a repeat. The reply is
	// Unhandled when the client is gone or InputKey finds no controller for the user.
	FReply Key(const FKeyEvent& InKeyEvent, EInputEvent Event)
	{
		UGameViewportClient* Viewport = Client.Get();
		const FKey& Pressed = InKeyEvent.GetKey();
		return Viewport && Viewport->InputKey((int32)InKeyEvent.GetUserIndex(), Pressed, Event, Event == IE_Released ? 0.f : 1.f, Pressed.IsGamepadKey())
				   ? FReply::Handled()
				   : FReply::Unhandled();
	}
	// Mouse buttons travel the same road as keys; a double click counts as fully pressed, amount
	// 1, and is never marked as gamepad input.
	FReply Button(const FPointerEvent& MouseEvent, EInputEvent Event)
	{
		UGameViewportClient* Viewport = Client.Get();
		return Viewport && Viewport->InputKey((int32)MouseEvent.GetUserIndex(), MouseEvent.GetEffectingButton(), Event, Event == IE_Released ? 0.f : 1.f, false)
				   ? FReply::Handled()
				   : FReply::Unhandled();
	}

	// Weak, because the viewport widget may hold this adapter after the client is gone; every
	// handler resolves it before use.
	TWeakObjectPtr<UGameViewportClient> Client;
};

UGameViewportClient::UGameViewportClient() = default;

UGameViewportClient* UGameViewportClient::Get()
{
	return GEngine ? GEngine->GameViewport : nullptr;
}

FOnScreenshotCaptured& UGameViewportClient::OnScreenshotCaptured()
{
	// One event shared by all viewport clients, made on first use.
	static FOnScreenshotCaptured Event;
	return Event;
}

// Can be called again: the new game instance is taken over first, and the widget set-up below runs
// only while there is no viewport widget and Slate is running.
void UGameViewportClient::Init(UGameInstance* OwningGameInstance)
{
	GameInstance = OwningGameInstance;
	// Bound here rather than once at creation: the world events may be cleared between games.
	if (!FWorldDelegates::OnWorldCleanup.IsBoundToObject(this))
	{
		FWorldDelegates::OnWorldCleanup.AddUObject(this, &UGameViewportClient::HandleWorldCleanup);
	}
	// A second Init (the game instance arrived later) keeps the widgets already on the screen.
	if (!FSlateApplication::IsInitialized() || ViewportWidget.IsValid())
	{
		return;
	}
	ViewportInput = MakeShared<FGameViewportInput>(this);
	Layers = SNew(SGameLayerStack);
	// The stack's callbacks hold the client weakly, since the stack can be kept alive by Slate
	// references. Once the client is gone, they report no player area and a scale of 1.
	TWeakObjectPtr<UGameViewportClient> WeakThis(this);
	Layers->GetPlayerArea = [WeakThis](const ULocalPlayer* Player, FVector2D& OutOrigin, FVector2D& OutSize)
	{
		const UGameViewportClient* Self = WeakThis.Get();
		return Self && Self->GetPlayerScreenArea(Player, OutOrigin, OutSize);
	};
	Layers->GetLayerScale = [WeakThis]()
	{
		const UGameViewportClient* Self = WeakThis.Get();
		return Self ? Self->GetLayerScale() : 1.f;
	};
	ViewportWidget = SNew(SViewport).ViewportInterface(ViewportInput)[Layers.ToSharedRef()];
	FSlateApplication& Application = FSlateApplication::Get();
	// The widget is placed in the window and registered before focus is sent to the game viewport,
	// which needs a registered viewport to go to.
	Application.GetRootWindow()->SetContent(ViewportWidget.ToSharedRef());
	Application.RegisterGameViewport(ViewportWidget.ToSharedRef());
	Application.SetViewportScene(MakeShared<FGameViewportScene>(this).ToSharedPtr());
	Application.SetAllUserFocusToGameViewport();
}

// Undoes Init and may run twice, as BeginDestroy calls it too: the second time the pointers are
// already null and the Slate part is skipped. The user widgets must go before Layers is reset,
// because RemoveUserWidget takes their Slate content out through it.
void UGameViewportClient::Shutdown()
{
	FWorldDelegates::OnWorldCleanup.RemoveAll(this);
	// Widgets leave the screen while their objects are still whole.
	RemoveAllViewportWidgets();
	if (FSlateApplication::IsInitialized() && ViewportWidget.IsValid())
	{
		FSlateApplication& Application = FSlateApplication::Get();
		// Registration and window content are each undone only if they are still this client's, so
		// a viewport that has taken its place is left alone.
		if (Application.GetGameViewport() == ViewportWidget)
		{
			Application.UnregisterGameViewport();
			Application.SetViewportScene(nullptr);
		}
		if (Application.GetRootWindow()->GetContent() == ViewportWidget.ToSharedRef())
		{
			Application.GetRootWindow()->SetContent(SNullWidget::NullWidget);
		}
	}
	ViewportWidget.Reset();
	Layers.Reset();
	ViewportInput.Reset();
}

// Covers a client that is destroyed without an earlier Shutdown call.
void UGameViewportClient::BeginDestroy()
{
	Shutdown();
	Super::BeginDestroy();
}

UGameInstance* UGameViewportClient::GetGameInstance() const
{
	return GameInstance.Get();
}

UWorld* UGameViewportClient::GetWorld() const
{
	const UGameInstance* Owner = GameInstance.Get();
	return Owner ? Owner->GetWorld() : nullptr;
}

// Null until Init has run with Slate present, and again after Shutdown.
TSharedPtr<SWidget> UGameViewportClient::GetLayerWidget() const
{
	return Layers;
}

// Layers

void UGameViewportClient::AddViewportWidgetContent(TSharedRef<SWidget> ViewportContent, const int32 ZOrder)
{
	if (Layers.IsValid())
	{
		// No player and no user widget: the content covers the whole viewport and is not tracked
		// in UserWidgets.
		Layers->AddLayer(ViewportContent, ZOrder, nullptr, false, nullptr);
	}
}

void UGameViewportClient::RemoveViewportWidgetContent(TSharedRef<SWidget> ViewportContent)
{
	if (Layers.IsValid())
	{
		Layers->RemoveLayer(ViewportContent);
	}
}

void UGameViewportClient::AddViewportWidgetForPlayer(ULocalPlayer* Player, TSharedRef<SWidget> ViewportContent, const int32 ZOrder)
{
	// A null player is turned away here, so content meant for one player does not end up across
	// the whole screen.
	if (Layers.IsValid() && Player)
	{
		Layers->AddLayer(ViewportContent, ZOrder, Player, true, nullptr);
	}
}

void UGameViewportClient::RemoveViewportWidgetForPlayer(ULocalPlayer* Player, TSharedRef<SWidget> ViewportContent)
{
	// The content alone identifies its layer, so the player is not needed to find it.
	RemoveViewportWidgetContent(ViewportContent);
}

// Takes user widgets off one by one so that each is destructed, then clears the layers that
// remain, which are the plain Slate content.
void UGameViewportClient::RemoveAllViewportWidgets()
{
	// Loops over a copy, because RemoveUserWidget takes entries out of UserWidgets.
	const TArray<TObjectPtr<UUserWidget>> OnScreen = UserWidgets;
	for (const TObjectPtr<UUserWidget>& Widget : OnScreen)
	{
		if (Widget)
		{
			RemoveUserWidget(Widget);
		}
	}
	UserWidgets.Reset();
	if (Layers.IsValid())
	{
		Layers->ClearLayers();
	}
}

// Shows the widget in the player's area, or over the whole viewport when Player is null. Returns
// false without changing anything if the widget is null, there are no layers, or the widget is
// already placed in the viewport or under a parent.
bool UGameViewportClient::AddUserWidget(UUserWidget* Widget, ULocalPlayer* Player, int32 ZOrder)
{
	if (!Widget || !Layers.IsValid())
	{
		return false;
	}
	if (Widget->bIsInViewport || Widget->GetParent())
	{
		// One place on the screen at a time: the caller removes it first.
		return false;
	}
	// Recorded before TakeWidget, so code that runs during construction already sees the widget as
	// on the screen.
	UserWidgets.Add(Widget);
	Widget->bIsInViewport = true;
	// A widget that was here before comes back with the Slate tree it kept (TakeWidget constructs it).
	Layers->AddLayer(Widget->TakeWidget(), ZOrder, Player, Player != nullptr, Widget);
	return true;
}

// Takes the widget off in a fixed order: records, layer, focus, then destruction. Returns false
// for a null widget or one this viewport does not show.
bool UGameViewportClient::RemoveUserWidget(UUserWidget* Widget)
{
	if (!Widget || !UserWidgets.Contains(Widget))
	{
		return false;
	}
	// The records are cleared first, so a nested removal of the same widget, started by its own
	// destruct code, ends at the check above.
	UserWidgets.Remove(Widget);
	Widget->bIsInViewport = false;
	if (TSharedPtr<SWidget> SlateWidget = Widget->GetCachedWidget())
	{
		if (Layers.IsValid())
		{
			Layers->RemoveLayer(SlateWidget.ToSharedRef());
		}
		// The kept tree lives on off the screen: focus inside it ends now, so no key reaches it.
		if (FSlateApplication::IsInitialized())
		{
			FSlateApplication& Slate = FSlateApplication::Get();
			// Users are gathered first and cleared afterwards, which keeps focus changes, and the
			// widget code they may set off, out of the walk over the users.
			TArray<int32> FocusedUsers;
			Slate.ForEachUser([&SlateWidget, &FocusedUsers](FSlateUser& User)
							  {
								  if (User.HasFocus(SlateWidget.Get()) || User.HasFocusedDescendants(SlateWidget.Get()))
								  {
									  FocusedUsers.Add(User.GetUserIndex());
								  } });
			for (const int32 UserIndex : FocusedUsers)
			{
				Slate.ClearUserFocus((uint32)UserIndex, EFocusCause::Cleared);
			}
		}
	}
	// Leaving the screen is the end of this construction, but not of the Slate tree: building it
	// is most of the cost of showing a screen again, and the next add constructs over it.
	Widget->DestructKeepingSlateTree();
	return true;
}

// Removes the user widgets that belong to the world going away. Plain Slate layers are not in
// UserWidgets and are not touched here.
void UGameViewportClient::HandleWorldCleanup(UWorld* World, bool bSessionEnded, bool bCleanupResources)
{
	if (!World)
	{
		return;
	}
	// The old map's widgets would otherwise go on being drawn over the next map and take its
	// clicks, with nothing left that knows about them. Widgets of another world (a second game
	// instance in the process) or of none stay.
	const TArray<TObjectPtr<UUserWidget>> OnScreen = UserWidgets;
	// Again a copy, since removal changes UserWidgets during the loop.
	for (const TObjectPtr<UUserWidget>& Widget : OnScreen)
	{
		if (Widget && Widget->GetWorld() == World)
		{
			RemoveUserWidget(Widget);
		}
	}
}

// Size and split screen

void UGameViewportClient::GetViewportSize(FVector2D& OutViewportSize) const
{
	OutViewportSize = GetViewportSize();
}

FVector2D UGameViewportClient::GetViewportSize() const
{
	// Zero when no application runs.
	return FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetViewportSize() : FVector2D::ZeroVector;
}

float UGameViewportClient::GetLayerScale() const
{
	const UUserInterfaceSettings* Settings = GetDefault<UUserInterfaceSettings>();
	if (!Settings || !FSlateApplication::IsInitialized())
	{
		return 1.f;
	}
	const FVector2D Size = GetViewportSize();
	// The settings take whole pixels, so a width of 1279.6 is looked up as 1280.
	const float Scale = Settings->GetDPIScaleBasedOnSize(FIntPoint(FMath::RoundToInt(Size.X), FMath::RoundToInt(Size.Y)));
	// The window's own factor is divided out so that it is not applied twice: a settings scale of
	// 1.5 in a window at 1.25 gives layers at 1.2. The floor of 0.01 prevents division by zero.
	return Scale / FMath::Max(FSlateApplication::Get().GetRootWindow()->GetDPIScaleFactor(), 0.01f);
}

float UGameViewportClient::GetDPIScale() const
{
	// Puts the application's scale back on top: with an application scale of 1.25 and a layer
	// scale of 1.2 the result is 1.5.
	return FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetApplicationScale() * GetLayerScale() : GetLayerScale();
}

// Gives a player's split-screen area as fractions of the viewport, from the player's place in the
// local player list. On false the outputs are left as they were, for a null or unlisted player or
// without a game instance.
bool UGameViewportClient::GetPlayerScreenArea(const ULocalPlayer* Player, FVector2D& OutOrigin, FVector2D& OutSize) const
{
	const UGameInstance* Owner = GameInstance.Get();
	if (!Player || !Owner)
	{
		return false;
	}
	// The list holds non-const pointers, so the cast is only for the search; the player is not
	// changed.
	const int32 Index = Owner->GetLocalPlayers().Find(const_cast<ULocalPlayer*>(Player));
	const int32 Count = Owner->GetNumLocalPlayers();
	if (Index == INDEX_NONE)
	{
		return false;
	}
	switch (Count)
	{
		case 1:
			OutOrigin = FVector2D(0.f, 0.f);
			OutSize = FVector2D(1.f, 1.f);
			return true;
		case 2:
			// Two players are stacked: index 0 starts at Y 0 and index 1 at Y 0.5, both at full
			// width.
			OutOrigin = FVector2D(0.f, Index * 0.5f);
			OutSize = FVector2D(1.f, 0.5f);
			return true;
		case 3:
			// The first of three players has the whole upper half; the others share the lower one,
			// so index 2 starts at (0.5, 0.5).
			if (Index == 0)
			{
				OutOrigin = FVector2D(0.f, 0.f);
				OutSize = FVector2D(1.f, 0.5f);
			}
			else
			{
				OutOrigin = FVector2D((Index - 1) * 0.5f, 0.5f);
				OutSize = FVector2D(0.5f, 0.5f);
			}
			return true;
		default:
			// Quarters filled row by row: index 1 is at the top right, (0.5, 0), and index 2 at
			// the bottom left, (0, 0.5). A count of 0 cannot arrive here, because the index was
			// found in the list.
			OutOrigin = FVector2D((Index % 2) * 0.5f, (Index / 2) * 0.5f);
			OutSize = FVector2D(0.5f, 0.5f);
			return true;
	}
}

// Game input

APlayerController* UGameViewportClient::FindPlayerControllerForUser(int32 UserIndex) const
{
	// The Slate user index is matched against the players' controller ids. Null when there is no
	// game instance, no such player, or no controller for that player in the current world.
	const UGameInstance* Owner = GameInstance.Get();
	const ULocalPlayer* Player = Owner ? Owner->FindLocalPlayerFromControllerId(UserIndex) : nullptr;
	return Player ? Player->GetPlayerController(Owner->GetWorld()) : nullptr;
}

// True means that a controller was there to receive the key, not that the game did anything with
// it. The Slate reply is built from this, so a user with no controller leaves the event unhandled.
bool UGameViewportClient::InputKey(int32 UserIndex, FKey Key, EInputEvent EventType, float AmountDepressed, bool bGamepad)
{
	APlayerController* PlayerController = FindPlayerControllerForUser(UserIndex);
	if (!PlayerController)
	{
		return false;
	}
	PlayerController->InputKey(Key, EventType, AmountDepressed, bGamepad);
	return true;
}

bool UGameViewportClient::InputAxis(int32 UserIndex, FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
	APlayerController* PlayerController = FindPlayerControllerForUser(UserIndex);
	if (!PlayerController)
	{
		return false;
	}
	// As with InputKey, the controller's own result does not affect the return value.
	PlayerController->InputAxis(Key, Delta, DeltaTime, NumSamples, bGamepad);
	return true;
}
