#pragma once

#include "Components/Widget.h"
#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Input/NavigationReply.h"
#include "Input/Reply.h"
#include "Layout/Margin.h"
#include "Math/Color.h"
#include "Styling/SlateColor.h"
#include "Templates/Casts.h"
#include "Templates/SubclassOf.h"
#include "UObject/WeakObjectPtr.h"
#include "UserWidget.generated.h"

class APlayerController;
class FCaptureLostEvent;
class FPaintArgs;
class FSlateWindowElementList;
class FWidgetStyle;
class SObjectWidget;
class UGameInstance;
class ULocalPlayer;
class UWidgetTree;
class UWorld;
struct FPaintContext;
struct FSlateRect;

// A widget made of other widgets (its WidgetTree), owned by a player, that can be put on the
// screen by itself. Made with CreateWidget.
//
// Life cycle:
// - NativeOnInitialized: once per object, when CreateWidget initialises it (its tree exists and
//   its owning player is set, so it can build its tree here).
// - NativePreConstruct, then NativeConstruct: every time it enters the screen (its Slate widget
//   is built: AddToViewport, AddToPlayerScreen, or its parent's tree being built or it being added
//   to a panel that is on the screen). Children construct before their parents.
// - NativeDestruct: every time it leaves the screen (RemoveFromParent, or its panel or its
//   ancestor leaving). Construct and destruct always alternate. A widget taken off the viewport
//   or a player screen keeps its Slate widgets, and constructs again when it is added again.
// - NativeTick: every frame it is painted (visible, in a shown tree), parents before children.
//
// Input and focus reach the Native handlers through its Slate widget; each returns Unhandled by
// default, and a key nobody handles goes on to navigation and then to the player's game input.
UCLASS(Abstract)
class UMG_API UUserWidget : public UWidget
{
	GENERATED_BODY()

public:
	UUserWidget();

	// Runs NativeOnInitialized the first time; true when the widget is (now) initialised.
	virtual bool Initialize();
	bool IsInitialized() const { return bInitialized; }

	// The screen

	// On the whole viewport, above every widget of a lower z-order (player screens included).
	void AddToViewport(int32 ZOrder = 0);
	// On the owning player's part of the screen (its split-screen area). False without a local
	// player or when already on the screen. The z-order is compared with AddToViewport's on one
	// scale: a player-screen widget at 100 is above a viewport widget at 50 and below one at 150.
	bool AddToPlayerScreen(int32 ZOrder = 0);
	// UWidget: leaves the viewport or the player screen as well as a panel.
	void RemoveFromParent() override;
	// On the viewport or a player screen (not: inside another widget).
	bool IsInViewport() const { return bIsInViewport; }

	// Placement on the viewport or player screen: by default the widget fills it. With a
	// position, the widget's alignment point (0..1 of its size) sits at that position (from the
	// layer's top left; in pixels, or in slate units with bRemoveDPIScale false) and it takes its
	// desired size or the size given here.
	void SetPositionInViewport(FVector2D Position, bool bRemoveDPIScale = true);
	void SetDesiredSizeInViewport(FVector2D Size);
	void SetAlignmentInViewport(FVector2D Alignment);
	void SetAnchorsInViewport(FVector2D InAnchors) {}
	bool HasViewportPosition() const { return bHasViewportPosition; }
	FVector2D GetViewportPosition() const { return ViewportPosition; }
	FVector2D GetDesiredSizeInViewport() const { return ViewportSize; }
	FVector2D GetAlignmentInViewport() const { return ViewportAlignment; }

	// Ownership

	// UWidget
	APlayerController* GetOwningPlayer() const override;
	ULocalPlayer* GetOwningLocalPlayer() const override;
	void SetOwningPlayer(APlayerController* LocalPlayerController);
	// Set instead of a player controller (a widget made for a local player before it has one).
	void SetOwningLocalPlayer(ULocalPlayer* LocalPlayer);
	// UObject
	UWorld* GetWorld() const override;

	// Appearance

	const FMargin& GetPadding() const { return Padding; }
	void SetPadding(FMargin InPadding);
	void SetColorAndOpacity(FLinearColor InColorAndOpacity);
	const FLinearColor& GetColorAndOpacity() const { return ColorAndOpacity; }
	void SetForegroundColor(FSlateColor InForegroundColor);
	// Whether the widget itself can hold focus (its children decide for themselves).
	bool IsFocusable() const { return bIsFocusable; }
	void SetIsFocusable(bool bInIsFocusable);
	// Kept for callers that block the game's input actions while the widget has focus.
	void SetInputActionBlocking(bool bShouldBlock) {}

	UPROPERTY()
	TObjectPtr<UWidgetTree> WidgetTree;

	UPROPERTY(EditAnywhere)
	bool bIsFocusable = false;

	// Life cycle (see the class comment)

	virtual void NativeOnInitialized() {}
	virtual void NativePreConstruct() {}
	virtual void NativeConstruct() {}
	virtual void NativeDestruct() {}
	virtual void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) {}
	bool IsConstructed() const { return bConstructed; }

	// Draws over its children: the default calls NativeOnPaint with a paint context. Returns the
	// highest layer used.
	virtual int32 NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
							  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const;
	// Custom drawing through FPaintContext (UWidgetBlueprintLibrary::DrawBox, DrawLine, DrawText).
	virtual void NativeOnPaint(FPaintContext& InContext) const {}

	// Input (unhandled by default)

	virtual FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply NativeOnKeyChar(const FGeometry& InGeometry, const FCharacterEvent& InCharEvent);
	virtual FReply NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent);
	virtual FReply NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent);
	virtual FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent);
	virtual FReply NativeOnPreviewMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent);
	virtual FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent);
	virtual FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent);
	virtual FReply NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent);
	virtual FReply NativeOnMouseButtonDoubleClick(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent);
	virtual void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) {}
	virtual void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) {}
	virtual void NativeOnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) {}
	virtual FReply NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent);
	virtual void NativeOnFocusLost(const FFocusEvent& InFocusEvent) {}
	// Focus moved to this widget or a descendant from outside, or away from all of them.
	virtual void NativeOnAddedToFocusPath(const FFocusEvent& InFocusEvent) {}
	virtual void NativeOnRemovedFromFocusPath(const FFocusEvent& InFocusEvent) {}
	// InDefaultReply is what the rules of the widget's navigation give; return it to keep them.
	virtual FNavigationReply NativeOnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent, const FNavigationReply& InDefaultReply);

	// What CreateWidget calls, one for each kind of owner.
	static UUserWidget* CreateWidgetInstance(APlayerController& OwnerPC, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName);
	static UUserWidget* CreateWidgetInstance(UGameInstance& GameInstance, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName);
	static UUserWidget* CreateWidgetInstance(UWorld& World, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName);
	static UUserWidget* CreateWidgetInstance(UWidget& OwningWidget, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName);
	static UUserWidget* CreateWidgetInstance(UWidgetTree& OwningWidgetTree, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName);

	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;
	// UObject
	void BeginDestroy() override;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;
	void OnWidgetRebuilt() override;
	void OnCachedWidgetTaken() override;
	void SynchronizeProperties() override;

	UPROPERTY(EditAnywhere)
	FMargin Padding;

	UPROPERTY(EditAnywhere)
	FLinearColor ColorAndOpacity = FLinearColor::White;

private:
	friend class UGameViewportClient;
	friend class SObjectWidget;

	static UUserWidget* CreateInstanceInternal(UObject* Outer, UClass* UserWidgetClass, FName WidgetName, APlayerController* OwningPlayer,
											   ULocalPlayer* OwningLocalPlayer);
	// Leaving the viewport keeps the Slate tree, so a widget shown again (a pooled screen) needs
	// no new one; these end and begin a construction over the kept tree, nested user widgets
	// included, in the order a release and a build would.
	void DestructKeepingSlateTree();
	void ConstructKeptSlateTree();

	TWeakObjectPtr<APlayerController> OwningPlayer;
	TWeakObjectPtr<ULocalPlayer> OwningLocalPlayer;
	TSharedPtr<SObjectWidget> ObjectWidget;
	FSlateColor ForegroundColor;
	FVector2D ViewportPosition = FVector2D::ZeroVector;
	FVector2D ViewportSize = FVector2D::ZeroVector;
	FVector2D ViewportAlignment = FVector2D::ZeroVector;
	bool bHasViewportPosition = false;
	bool bInitialized = false;
	bool bConstructed = false;
	bool bIsInViewport = false;
};

// A new user widget of the class, initialised and owned by the player of Owner: a player
// controller, a game instance (its first local player), a world (its first player controller), a
// widget or a widget tree (the player of their user widget). Null for a null owner, a null or
// abstract class, or a class that is not a user widget.
template <typename WidgetT = UUserWidget, typename OwnerT = UObject>
WidgetT* CreateWidget(OwnerT* OwningObject, TSubclassOf<UUserWidget> UserWidgetClass = WidgetT::StaticClass(), FName WidgetName = NAME_None)
{
	if (!OwningObject)
	{
		return nullptr;
	}
	return Cast<WidgetT>(UUserWidget::CreateWidgetInstance(*OwningObject, UserWidgetClass, WidgetName));
}
