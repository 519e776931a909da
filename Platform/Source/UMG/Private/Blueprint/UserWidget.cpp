/*
 * Gives a user widget its life cycle: it is made for a player, put on the screen, built into
 * Slate, constructed, destructed and released. The creation overloads work out an outer object and
 * an owner, then meet in one function that makes the object and initializes it. Building wraps the
 * widget tree's root in an object widget, through which later appearance changes reach the screen.
 * One flag pairs construct with destruct, also when the Slate tree is kept while off screen. For
 * that case a shared map, keyed by root, remembers the nested user widgets until the tree changes.
 * Input handlers are defaults for subclasses to replace.
 */
#include "Blueprint/UserWidget.h"

#include "Application/SlateApplicationBase.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Layout/ChildrenChanges.h"
#include "Logging/LogMacros.h"
#include "Slate/SObjectWidget.h"
#include "Slate/UMGWidgetMetaData.h"
#include "UMGModule.h"

DEFINE_LOG_CATEGORY_STATIC(LogUMGUserWidget, Log, All);

UUserWidget::UUserWidget()
{
	// A user widget lets the pointer through to its children unless told otherwise.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

// Runs its work once per object and returns true on later calls too, so both creation and
// RebuildWidget can call it without checking. A tree that is already set is kept; otherwise an
// empty one is made with this widget as its outer.
bool UUserWidget::Initialize()
{
	if (bInitialized)
	{
		return true;
	}
	if (!WidgetTree)
	{
		WidgetTree = NewObject<UWidgetTree>(this, FName(TEXT("WidgetTree")), RF_Transient);
	}
	// Set before the handler runs, so a handler that leads back into Initialize returns at the top
	// instead of being run again.
	bInitialized = true;
	NativeOnInitialized();
	return true;
}

// Making

UUserWidget* UUserWidget::CreateInstanceInternal(UObject* Outer, UClass* UserWidgetClass, FName WidgetName, APlayerController* InOwningPlayer,
												 ULocalPlayer* InOwningLocalPlayer)
{
	// Callers pass the class on unchecked, so null, unrelated and abstract classes are all turned
	// away here, before anything is allocated.
	if (!Outer || !UserWidgetClass || !UserWidgetClass->IsChildOf(UUserWidget::StaticClass()) || UserWidgetClass->HasAnyClassFlags(CLASS_Abstract))
	{
		// A null class has no name to report, so that case returns null without a log line.
		if (UserWidgetClass)
		{
			UE_LOG(LogUMGUserWidget, Warning, TEXT("CreateWidget: %s is not a user widget class that can be made"), *UserWidgetClass->GetName());
		}
		return nullptr;
	}
	FUMGModule::EnsureEngineHooks();
	UUserWidget* Widget = NewObject<UUserWidget>(Outer, UserWidgetClass, WidgetName, RF_Transactional);
	if (!Widget)
	{
		return nullptr;
	}
	Widget->OwningPlayer = InOwningPlayer;
	// An explicit local player wins over the controller's own. Both owners are set before
	// Initialize, so NativeOnInitialized can already ask for the owning player.
	Widget->OwningLocalPlayer = InOwningLocalPlayer ? InOwningLocalPlayer : (InOwningPlayer ? InOwningPlayer->GetLocalPlayer() : nullptr);
	Widget->Initialize();
	return Widget;
}

UUserWidget* UUserWidget::CreateWidgetInstance(APlayerController& OwnerPC, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName)
{
	// A controller that is not local has no screen here to show a widget on, so the request ends
	// with a warning and null.
	if (!OwnerPC.IsLocalController())
	{
		UE_LOG(LogUMGUserWidget, Warning, TEXT("CreateWidget: %s is not a local player controller"), *OwnerPC.GetName());
		return nullptr;
	}
	UGameInstance* GameInstance = OwnerPC.GetGameInstance();
	// The game instance is preferred as outer; the controller stands in only when it has none. The
	// owner is recorded separately, so the choice of outer does not change which player the widget
	// belongs to.
	UObject* Outer = GameInstance ? static_cast<UObject*>(GameInstance) : static_cast<UObject*>(&OwnerPC);
	return CreateInstanceInternal(Outer, UserWidgetClass.Get(), WidgetName, &OwnerPC, OwnerPC.GetLocalPlayer());
}

UUserWidget* UUserWidget::CreateWidgetInstance(UGameInstance& GameInstance, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName)
{
	// The local player and its controller are looked up separately. With a player but no
	// controller yet, the widget still records the player, and GetOwningPlayer finds the
	// controller through it later.
	ULocalPlayer* FirstPlayer = GameInstance.GetFirstGamePlayer();
	return CreateInstanceInternal(&GameInstance, UserWidgetClass.Get(), WidgetName, GameInstance.GetFirstLocalPlayerController(), FirstPlayer);
}

// Falls back in steps: the first local controller for this world, then the game instance alone,
// then the world itself as outer with no owner. The last step leaves GetWorld to find the world
// through the outer chain.
UUserWidget* UUserWidget::CreateWidgetInstance(UWorld& World, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName)
{
	if (UGameInstance* GameInstance = World.GetGameInstance())
	{
		APlayerController* PlayerController = GameInstance->GetFirstLocalPlayerController(&World);
		if (PlayerController)
		{
			return CreateWidgetInstance(*PlayerController, UserWidgetClass, WidgetName);
		}
		return CreateWidgetInstance(*GameInstance, UserWidgetClass, WidgetName);
	}
	return CreateInstanceInternal(&World, UserWidgetClass.Get(), WidgetName, nullptr, nullptr);
}

UUserWidget* UUserWidget::CreateWidgetInstance(UWidget& OwningWidget, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName)
{
	// A widget's tree, when it is a user widget, else the tree the widget is in.
	UUserWidget* AsUserWidget = Cast<UUserWidget>(&OwningWidget);
	if (AsUserWidget && AsUserWidget->WidgetTree)
	{
		return CreateWidgetInstance(*AsUserWidget->WidgetTree, UserWidgetClass, WidgetName);
	}
	if (UWidgetTree* Tree = Cast<UWidgetTree>(OwningWidget.GetOuter()))
	{
		return CreateWidgetInstance(*Tree, UserWidgetClass, WidgetName);
	}
	// Reached for a widget outside any widget tree: it becomes the outer itself and passes on its
	// own owners.
	return CreateInstanceInternal(&OwningWidget, UserWidgetClass.Get(), WidgetName, OwningWidget.GetOwningPlayer(), OwningWidget.GetOwningLocalPlayer());
}

UUserWidget* UUserWidget::CreateWidgetInstance(UWidgetTree& OwningWidgetTree, TSubclassOf<UUserWidget> UserWidgetClass, FName WidgetName)
{
	// A nested widget belongs to the same player as the widget whose tree it is in.
	UUserWidget* Owner = OwningWidgetTree.GetOwningUserWidget();
	return CreateInstanceInternal(&OwningWidgetTree, UserWidgetClass.Get(), WidgetName, Owner ? Owner->GetOwningPlayer() : nullptr,
								  Owner ? Owner->GetOwningLocalPlayer() : nullptr);
}

// Ownership

APlayerController* UUserWidget::GetOwningPlayer() const
{
	if (APlayerController* PlayerController = OwningPlayer.Get())
	{
		return PlayerController;
	}
	if (ULocalPlayer* LocalPlayer = OwningLocalPlayer.Get())
	{
		// With no live controller recorded, the answer is looked up through the local player on
		// each call, so it follows whichever controller that player has now. GetWorld does not
		// call back into this method, so the two cannot loop.
		return LocalPlayer->GetPlayerController(GetWorld());
	}
	// A nested widget made before its owner had a player follows the owner.
	return Super::GetOwningPlayer();
}

ULocalPlayer* UUserWidget::GetOwningLocalPlayer() const
{
	if (ULocalPlayer* LocalPlayer = OwningLocalPlayer.Get())
	{
		return LocalPlayer;
	}
	if (APlayerController* PlayerController = OwningPlayer.Get())
	{
		return PlayerController->GetLocalPlayer();
	}
	return Super::GetOwningLocalPlayer();
}

// A controller that is not local is ignored and leaves both owners as they were. Null is accepted
// and clears both.
void UUserWidget::SetOwningPlayer(APlayerController* LocalPlayerController)
{
	if (LocalPlayerController && !LocalPlayerController->IsLocalController())
	{
		return;
	}
	OwningPlayer = LocalPlayerController;
	OwningLocalPlayer = LocalPlayerController ? LocalPlayerController->GetLocalPlayer() : nullptr;
}

void UUserWidget::SetOwningLocalPlayer(ULocalPlayer* LocalPlayer)
{
	OwningLocalPlayer = LocalPlayer;
	// GetOwningPlayer prefers the recorded controller, so one that belongs to another player has
	// to go, or the two getters would name different players. A controller that already matches is
	// kept.
	if (OwningPlayer.IsValid() && OwningPlayer->GetLocalPlayer() != LocalPlayer)
	{
		OwningPlayer = nullptr;
	}
}

// Tries the controller's world, then the local player's, then each outer from the nearest
// outwards. A live controller decides the answer alone, even if its world is null, while a local
// player without a world lets the search go on.
UWorld* UUserWidget::GetWorld() const
{
	if (APlayerController* PlayerController = OwningPlayer.Get())
	{
		return PlayerController->GetWorld();
	}
	if (ULocalPlayer* LocalPlayer = OwningLocalPlayer.Get())
	{
		if (UWorld* World = LocalPlayer->GetWorld())
		{
			return World;
		}
	}
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (UWorld* World = Cast<UWorld>(Outer))
		{
			return World;
		}
		if (UWorld* World = Outer->GetWorld())
		{
			return World;
		}
	}
	return nullptr;
}

// The screen

void UUserWidget::AddToViewport(int32 ZOrder)
{
	FUMGModule::EnsureEngineHooks();
	UGameViewportClient* Viewport = UGameViewportClient::Get();
	if (!Viewport)
	{
		UE_LOG(LogUMGUserWidget, Warning, TEXT("%s: no game viewport to add to"), *GetName());
		return;
	}
	// No player is passed here, unlike AddToPlayerScreen, which hands over the owning local player
	// and fails without one.
	Viewport->AddUserWidget(this, nullptr, ZOrder);
}

bool UUserWidget::AddToPlayerScreen(int32 ZOrder)
{
	FUMGModule::EnsureEngineHooks();
	ULocalPlayer* LocalPlayer = GetOwningLocalPlayer();
	UGameViewportClient* Viewport = UGameViewportClient::Get();
	if (!LocalPlayer || !Viewport)
	{
		UE_LOG(LogUMGUserWidget, Warning, TEXT("%s: AddToPlayerScreen needs an owning local player and a game viewport"), *GetName());
		return false;
	}
	return Viewport->AddUserWidget(this, LocalPlayer, ZOrder);
}

void UUserWidget::RemoveFromParent()
{
	// A widget on the viewport is taken off there and never reaches the base class, which deals
	// with ordinary parents. The flag is cleared even when the viewport is already gone, so the
	// widget does not go on claiming to be on screen.
	if (bIsInViewport)
	{
		if (UGameViewportClient* Viewport = UGameViewportClient::Get())
		{
			Viewport->RemoveUserWidget(this);
		}
		bIsInViewport = false;
		return;
	}
	Super::RemoveFromParent();
}

void UUserWidget::SetPositionInViewport(FVector2D Position, bool bRemoveDPIScale)
{
	// Positions are kept in the viewport's slate units: a pixel position has the viewport's scale
	// taken out unless the caller did that already.
	float Scale = 1.f;
	if (bRemoveDPIScale)
	{
		if (const UGameViewportClient* Viewport = UGameViewportClient::Get())
		{
			Scale = Viewport->GetDPIScale();
		}
		else if (FSlateApplicationBase::IsInitialized())
		{
			Scale = FSlateApplicationBase::Get().GetApplicationScale();
		}
	}
	// With a scale of 1.5, pixel position (300, 150) is stored as (200, 100). A scale of zero or
	// less counts as 1, which avoids dividing by zero.
	ViewportPosition = Position / (Scale > 0.f ? Scale : 1.f);
	bHasViewportPosition = true;
	InvalidateLayoutAndVolatility();
	// The parent arranges this widget, so it is the parent's layout that must be redone. Before
	// the widget is built or placed there is nothing to invalidate, and the stored position waits.
	if (MyWidget.IsValid() && MyWidget->GetParentWidgetPtr())
	{
		MyWidget->GetParentWidgetPtr()->Invalidate(EInvalidateWidgetReason::Layout);
	}
}

void UUserWidget::SetDesiredSizeInViewport(FVector2D Size)
{
	// Taken as it is, without the scale handling that positions get.
	ViewportSize = Size;
	if (MyWidget.IsValid() && MyWidget->GetParentWidgetPtr())
	{
		MyWidget->GetParentWidgetPtr()->Invalidate(EInvalidateWidgetReason::Layout);
	}
}

void UUserWidget::SetAlignmentInViewport(FVector2D Alignment)
{
	ViewportAlignment = Alignment;
	if (MyWidget.IsValid() && MyWidget->GetParentWidgetPtr())
	{
		MyWidget->GetParentWidgetPtr()->Invalidate(EInvalidateWidgetReason::Layout);
	}
}

// Appearance

void UUserWidget::SetPadding(FMargin InPadding)
{
	// The value is stored whether or not a Slate widget exists. A live one gets it at once;
	// otherwise SynchronizeProperties hands it over. Colour and foreground below work the same
	// way.
	Padding = InPadding;
	if (ObjectWidget.IsValid())
	{
		ObjectWidget->SetPadding(Padding);
	}
}

void UUserWidget::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	if (ObjectWidget.IsValid())
	{
		ObjectWidget->SetColorAndOpacity(ColorAndOpacity);
	}
}

void UUserWidget::SetForegroundColor(FSlateColor InForegroundColor)
{
	ForegroundColor = InForegroundColor;
	if (ObjectWidget.IsValid())
	{
		ObjectWidget->SetForegroundColor(ForegroundColor);
	}
}

// Building

TSharedRef<SWidget> UUserWidget::RebuildWidget()
{
	// Covers user widgets that did not come through CreateInstanceInternal, so the tree exists
	// before its root is read. A tree without a root gives the null widget as content.
	Initialize();
	TSharedRef<SWidget> Content = WidgetTree && WidgetTree->RootWidget ? WidgetTree->RootWidget->TakeWidget() : SNullWidget::NullWidget;
	TSharedRef<SObjectWidget> Built = SNew(SObjectWidget, this)[Content];
	ObjectWidget = Built.ToSharedPtr();
	return Built;
}

void UUserWidget::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (ObjectWidget.IsValid())
	{
		ObjectWidget->SetPadding(Padding);
		ObjectWidget->SetColorAndOpacity(ColorAndOpacity);
		ObjectWidget->SetForegroundColor(ForegroundColor);
	}
}

void UUserWidget::OnWidgetRebuilt()
{
	// The flag lets construct run once until a destruct clears it, and is set first so that a
	// handler causing another rebuild call does not construct twice.
	if (!bConstructed)
	{
		bConstructed = true;
		NativePreConstruct();
		NativeConstruct();
	}
}

// Slate content that already exists is being handed out again. If the widget was destructed with
// its tree kept, it and its nested user widgets are constructed again; if it is still constructed,
// nothing happens.
void UUserWidget::OnCachedWidgetTaken()
{
	if (!bConstructed)
	{
		ConstructKeptSlateTree();
	}
}

namespace
{
	// Declared ahead because the release below needs it, while its body sits with the map further
	// down.
	void ForgetKeptTree(const UUserWidget& Widget, const SWidget* Root);
}

// Destruct runs first, while the handler can still reach the Slate widgets. Then the children are
// released if asked, and the map entry is dropped while MyWidget still names the root it is filed
// under.
void UUserWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	if (bConstructed)
	{
		bConstructed = false;
		NativeDestruct();
	}
	if (bReleaseChildren && WidgetTree && WidgetTree->RootWidget)
	{
		WidgetTree->RootWidget->ReleaseSlateResources(true);
	}
	ObjectWidget.Reset();
	ForgetKeptTree(*this, MyWidget.Get());
	Super::ReleaseSlateResources(bReleaseChildren);
}

namespace
{
	// The user widgets nested in a Slate tree, in child order, the tree's own root left out: each
	// before the ones inside it (the order a release goes in), and each after them (a build's order).
	struct FNestedUserWidgets
	{
		TArray<TWeakObjectPtr<UUserWidget>> OuterFirst;
		TArray<TWeakObjectPtr<UUserWidget>> InnerFirst;
	};

	// Walks depth first and adds each user widget to one list before its children and to the other
	// after them. If A holds B and C follows A, OuterFirst is A, B, C and InnerFirst is B, A, C.
	void CollectNestedUserWidgets(const SWidget& Root, FNestedUserWidgets& Out)
	{
		const FChildren* Children = Root.GetChildren();
		const int32 Count = Children ? Children->Num() : 0;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const SWidget* Child = Children->GetChildPtrAt(Index);
			if (!Child)
			{
				continue;
			}
			UUserWidget* Nested = Cast<UUserWidget>(FUMGWidgetMetaData::FindWidget(Child));
			if (Nested)
			{
				Out.OuterFirst.Add(Nested);
			}
			CollectNestedUserWidgets(*Child, Out);
			if (Nested)
			{
				Out.InnerFirst.Add(Nested);
			}
		}
	}

	// The lists of trees kept off screen, by their root, so that a screen shown again from the
	// pool and taken off again does not walk its whole tree each time: a list holds until a child
	// anywhere under its root changes (the listener drops it then) or its widget lets go of its tree.
	struct FKeptNested
	{
		// The map key is a bare address, which a later tree could reuse, so each lookup also
		// compares the owner.
		TWeakObjectPtr<const UUserWidget> Owner;
		FNestedUserWidgets Lists;
		// Taken out for a walk over them, during which handlers may change the tree.
		bool bLent = false;
	};
	// Never destroyed: widgets and objects still alive as the process ends may reach it from
	// their own destructors.
	TMap<const SWidget*, FKeptNested>& KeptNested = *new TMap<const SWidget*, FKeptNested>();

	// Called when children change. A list covers everything under its root, so the entries of the
	// changed widget and of all its ancestors are dropped, lent ones included. The empty check
	// keeps the usual case cheap.
	void ForgetKeptTreesAbove(const SWidget& Owner)
	{
		if (KeptNested.Num() == 0)
		{
			return;
		}
		for (const SWidget* Widget = &Owner; Widget; Widget = Widget->GetParentWidgetPtr())
		{
			KeptNested.Remove(Widget);
		}
	}

	// Moves the remembered lists out if they are there, and otherwise walks the tree. A new walk
	// files an empty entry marked as lent, which ReturnNestedUserWidgets fills. If the entry is
	// already lent, as when a handler starts a second walk, the fresh lists are returned and the
	// entry is left alone.
	FNestedUserWidgets TakeNestedUserWidgets(const UUserWidget& Widget, const SWidget& Root)
	{
		FKeptNested* Kept = KeptNested.Find(&Root);
		if (Kept && Kept->Owner.Get() == &Widget && !Kept->bLent)
		{
			Kept->bLent = true;
			return MoveTemp(Kept->Lists);
		}
		FNestedUserWidgets Lists;
		CollectNestedUserWidgets(Root, Lists);
		if (!Kept || !Kept->bLent)
		{
			// Remembered lists are only valid while changes are reported, so the listener is in
			// place before the entry is added.
			SlateChildrenChanges::SetListener(&ForgetKeptTreesAbove);
			FKeptNested& Added = KeptNested.Add(&Root);
			Added.Owner = &Widget;
			Added.bLent = true;
		}
		return Lists;
	}

	// Kept again unless the tree changed while they were out.
	void ReturnNestedUserWidgets(const UUserWidget& Widget, const SWidget& Root, FNestedUserWidgets&& Lists)
	{
		FKeptNested* Kept = KeptNested.Find(&Root);
		// A missing entry means the tree changed meanwhile, and the lists are dropped. Of two
		// overlapping walks, the first to return has its lists kept; the second finds the entry no
		// longer lent.
		if (Kept && Kept->Owner.Get() == &Widget && Kept->bLent)
		{
			Kept->Lists = MoveTemp(Lists);
			Kept->bLent = false;
		}
	}

	void ForgetKeptTree(const UUserWidget& Widget, const SWidget* Root)
	{
		const FKeptNested* Kept = Root ? KeptNested.Find(Root) : nullptr;
		// An entry filed under the same root by another widget is left in place.
		if (Kept && Kept->Owner.Get() == &Widget)
		{
			KeptNested.Remove(Root);
		}
	}
}

void UUserWidget::DestructKeepingSlateTree()
{
	// This reference keeps the root alive while handlers run, even if one of them releases this
	// widget. The lists are taken before the first handler, so they describe the tree as it was.
	const TSharedPtr<SWidget> Root = MyWidget;
	FNestedUserWidgets Nested;
	if (Root.IsValid())
	{
		Nested = TakeNestedUserWidgets(*this, *Root);
	}
	// Outer first, as a release goes.
	if (bConstructed)
	{
		bConstructed = false;
		NativeDestruct();
	}
	for (const TWeakObjectPtr<UUserWidget>& Weak : Nested.OuterFirst)
	{
		UUserWidget* Inner = Weak.Get();
		// Handlers that ran earlier may have destroyed or already destructed an inner widget. The
		// weak pointer and the flag skip those, so none is destructed twice.
		if (IsValid(Inner) && Inner->bConstructed)
		{
			Inner->bConstructed = false;
			Inner->NativeDestruct();
		}
	}
	if (Root.IsValid())
	{
		ReturnNestedUserWidgets(*this, *Root, MoveTemp(Nested));
	}
}

// The counterpart of DestructKeepingSlateTree: the nested widgets are constructed first and this
// one last, so its construct handler finds them ready. OnWidgetRebuilt skips any that are already
// constructed.
void UUserWidget::ConstructKeptSlateTree()
{
	const TSharedPtr<SWidget> Root = MyWidget;
	FNestedUserWidgets Nested;
	if (Root.IsValid())
	{
		Nested = TakeNestedUserWidgets(*this, *Root);
	}
	// Inner first, as a build goes; a destruct handler may have released an inner's widgets.
	for (const TWeakObjectPtr<UUserWidget>& Weak : Nested.InnerFirst)
	{
		UUserWidget* Inner = Weak.Get();
		if (IsValid(Inner) && Inner->MyWidget.IsValid())
		{
			Inner->OnWidgetRebuilt();
		}
	}
	if (Root.IsValid())
	{
		ReturnNestedUserWidgets(*this, *Root, MoveTemp(Nested));
	}
	OnWidgetRebuilt();
}

void UUserWidget::BeginDestroy()
{
	ForgetKeptTree(*this, MyWidget.Get());
	// Collected objects get no destruct call: the objects it would touch may be going too.
	bConstructed = false;
	Super::BeginDestroy();
}

void UUserWidget::SetIsFocusable(bool bInIsFocusable)
{
	bIsFocusable = bInIsFocusable;
	// Navigation finds focusable widgets among those the last paint recorded.
	if (MyWidget.IsValid())
	{
		MyWidget->Invalidate(EInvalidateWidgetReason::Paint);
	}
}

// Painting

int32 UUserWidget::NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
							   int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FPaintContext Context(AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
	NativeOnPaint(Context);
	// The context tracks the highest layer drawn on. Starting at layer 5 and drawing up to 8
	// returns 8; drawing nothing still returns at least 5, so the result never falls below the
	// incoming layer.
	return FMath::Max(LayerId, Context.MaxLayer);
}

// Input

FReply UUserWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// Unhandled lets the event travel on to other widgets. The handlers below share this default,
	// so a user widget takes no input until a subclass overrides one.
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnKeyUp(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnKeyChar(const FGeometry& InGeometry, const FCharacterEvent& InCharEvent)
{
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnPreviewKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	// Preview events arrive on the way down to the focused widget, so an override that handles one
	// keeps the key from it.
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnAnalogValueChanged(const FGeometry& InGeometry, const FAnalogInputEvent& InAnalogEvent)
{
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnPreviewMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnMouseButtonDoubleClick(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	return FReply::Unhandled();
}

FReply UUserWidget::NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent)
{
	return FReply::Unhandled();
}

FNavigationReply UUserWidget::NativeOnNavigation(const FGeometry& MyGeometry, const FNavigationEvent& InNavigationEvent, const FNavigationReply& InDefaultReply)
{
	// Handing back the reply it was given leaves navigation as already decided; an override can
	// return another to redirect or stop it.
	return InDefaultReply;
}
