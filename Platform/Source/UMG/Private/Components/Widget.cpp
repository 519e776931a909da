/*
 * Connects a UObject widget to the Slate widget that draws it. TakeWidget builds the Slate widget
 * on first use, caches it in MyWidget and pushes the stored properties into it; later calls return
 * the same one until ReleaseSlateResources drops it. Property setters store their value and
 * forward it only while MyWidget is valid, so they work before a build as well. The remaining code
 * finds the owning user widget, player and world, and handles navigation rules and focus.
 */
#include "Components/Widget.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetNavigation.h"
#include "Blueprint/WidgetTree.h"
#include "Components/PanelSlot.h"
#include "Components/PanelWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Framework/UMGSlateBridge.h"
#include "GameFramework/PlayerController.h"
#include "Slate/SUMGPlaceholder.h"
#include "Slate/UMGWidgetMetaData.h"
#include "Types/NavigationMetaData.h"
#include "Widgets/DeclarativeSyntaxSupport.h"

UWidget::UWidget() = default;

TSharedRef<SWidget> UWidget::TakeWidget()
{
	if (!MyWidget.IsValid())
	{
		TSharedRef<SWidget> Built = RebuildWidget();
		// The null widget is shared by every empty slot: it must never carry one widget's state.
		if (&Built.Get() == &SNullWidget::NullWidget.Get())
		{
			Built = SNew(SUMGPlaceholder);
		}
		// Tags the Slate widget with the object it was built for.
		Built->AddMetadata(MakeShared<FUMGWidgetMetaData>(this));
		// The cache must be filled before SynchronizeProperties, which returns early while
		// MyWidget is empty and would leave the new widget without its stored state.
		MyWidget = Built.ToSharedPtr();
		SynchronizeProperties();
		OnWidgetRebuilt();
	}
	else
	{
		OnCachedWidgetTaken();
	}
	return MyWidget.ToSharedRef();
}

TSharedRef<SWidget> UWidget::RebuildWidget()
{
	// Fallback for classes that do not override this: a placeholder of their own, created anew on
	// each rebuild.
	return SNew(SUMGPlaceholder);
}

void UWidget::SynchronizeProperties()
{
	if (!MyWidget.IsValid())
	{
		return;
	}
	MyWidget->SetVisibility(UWidgetSlateVisibility::ConvertSerializedVisibilityToRuntime(Visibility));
	MyWidget->SetEnabled(bIsEnabled);
	MyWidget->SetRenderOpacity(RenderOpacity);
	MyWidget->SetClipping(Clipping);
	UpdateRenderTransform();
	BuildNavigation();
}

void UWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	// Drops only this object's reference; the Slate widget lives on while anything else holds it.
	// The flag matters to overrides that have children.
	MyWidget.Reset();
}

UPanelWidget* UWidget::GetParent() const
{
	// A widget without a slot has no parent.
	return Slot ? Slot->Parent.Get() : nullptr;
}

void UWidget::RemoveFromParent()
{
	if (UPanelWidget* Parent = GetParent())
	{
		Parent->RemoveChild(this);
	}
}

UUserWidget* UWidget::GetOwningUserWidget() const
{
	// Starts at the outer, not at this object, so a user widget gets the one that contains it and
	// never itself. The nearest match wins.
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (UUserWidget* UserWidget = Cast<UUserWidget>(Outer))
		{
			return UserWidget;
		}
	}
	return nullptr;
}

APlayerController* UWidget::GetOwningPlayer() const
{
	const UUserWidget* Owner = GetOwningUserWidget();
	return Owner ? Owner->GetOwningPlayer() : nullptr;
}

ULocalPlayer* UWidget::GetOwningLocalPlayer() const
{
	const UUserWidget* Owner = GetOwningUserWidget();
	return Owner ? Owner->GetOwningLocalPlayer() : nullptr;
}

UGameInstance* UWidget::GetGameInstance() const
{
	// A widget created directly under a game instance is found through its outers; otherwise the
	// owning local player leads to it.
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (UGameInstance* GameInstance = Cast<UGameInstance>(Outer))
		{
			return GameInstance;
		}
	}
	if (const ULocalPlayer* LocalPlayer = GetOwningLocalPlayer())
	{
		return LocalPlayer->GetGameInstance();
	}
	return nullptr;
}

UWorld* UWidget::GetWorld() const
{
	if (const UUserWidget* Owner = GetOwningUserWidget())
	{
		return Owner->GetWorld();
	}
	// With no owning user widget, the first outer that knows a world supplies it.
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (UWorld* World = Outer->GetWorld())
		{
			return World;
		}
	}
	return nullptr;
}

void UWidget::SetVisibility(ESlateVisibility InVisibility)
{
	Visibility = InVisibility;
	if (MyWidget.IsValid())
	{
		MyWidget->SetVisibility(UWidgetSlateVisibility::ConvertSerializedVisibilityToRuntime(Visibility));
	}
}

bool UWidget::IsVisible() const
{
	// Looks only at the stored setting. A widget inside a collapsed parent still counts as
	// visible, and so does one that has no Slate widget yet; IsRendered tells whether it was
	// actually painted.
	return Visibility == ESlateVisibility::Visible || Visibility == ESlateVisibility::HitTestInvisible || Visibility == ESlateVisibility::SelfHitTestInvisible;
}

bool UWidget::IsRendered() const
{
	return MyWidget.IsValid() && MyWidget->WasPaintedLastFrame();
}

void UWidget::SetIsEnabled(bool bInIsEnabled)
{
	bIsEnabled = bInIsEnabled;
	if (MyWidget.IsValid())
	{
		MyWidget->SetEnabled(bIsEnabled);
	}
}

void UWidget::SetRenderOpacity(float InOpacity)
{
	RenderOpacity = InOpacity;
	if (MyWidget.IsValid())
	{
		MyWidget->SetRenderOpacity(InOpacity);
	}
}

void UWidget::SetRenderTransform(const FWidgetTransform& InTransform)
{
	RenderTransform = InTransform;
	UpdateRenderTransform();
}

void UWidget::SetRenderTranslation(const FVector2D& Translation)
{
	RenderTransform.Translation = Translation;
	UpdateRenderTransform();
}

void UWidget::SetRenderScale(const FVector2D& Scale)
{
	RenderTransform.Scale = Scale;
	UpdateRenderTransform();
}

void UWidget::SetRenderShear(const FVector2D& Shear)
{
	RenderTransform.Shear = Shear;
	UpdateRenderTransform();
}

void UWidget::SetRenderTransformAngle(float Angle)
{
	RenderTransform.Angle = Angle;
	UpdateRenderTransform();
}

void UWidget::SetRenderTransformPivot(const FVector2D& Pivot)
{
	// The pivot is separate from RenderTransform, so it can be sent alone without converting the
	// transform again.
	RenderTransformPivot = Pivot;
	if (MyWidget.IsValid())
	{
		MyWidget->SetRenderTransformPivot(Pivot);
	}
}

void UWidget::SetClipping(EWidgetClipping InClipping)
{
	Clipping = InClipping;
	if (MyWidget.IsValid())
	{
		MyWidget->SetClipping(InClipping);
	}
}

void UWidget::UpdateRenderTransform()
{
	if (!MyWidget.IsValid())
	{
		return;
	}
	// An identity transform is sent as an unset optional, which tells Slate there is no render
	// transform at all.
	if (RenderTransform.IsIdentity())
	{
		MyWidget->SetRenderTransform(TOptional<FSlateRenderTransform>());
	}
	else
	{
		MyWidget->SetRenderTransform(TOptional<FSlateRenderTransform>(RenderTransform.ToSlateRenderTransform()));
	}
	MyWidget->SetRenderTransformPivot(RenderTransformPivot);
}

bool UWidget::IsHovered() const
{
	return MyWidget.IsValid() && MyWidget->IsHovered();
}

const FGeometry& UWidget::GetCachedGeometry() const
{
	// Static because a reference is returned: a local geometry would be gone by the time the
	// caller read it.
	static const FGeometry Empty;
	return MyWidget.IsValid() ? MyWidget->GetCachedGeometry() : Empty;
}

FVector2D UWidget::GetDesiredSize() const
{
	// Slate computes this value during its prepass, so it can lag behind a recent change until the
	// next one; ForceLayoutPrepass brings it up to date at once.
	return MyWidget.IsValid() ? MyWidget->GetDesiredSize() : FVector2D::ZeroVector;
}

void UWidget::InvalidateLayoutAndVolatility()
{
	if (MyWidget.IsValid())
	{
		MyWidget->Invalidate(EInvalidateWidgetReason::Layout);
	}
}

void UWidget::ForceLayoutPrepass()
{
	if (MyWidget.IsValid())
	{
		// At the scale the widget is laid out at where it stands (the viewport's may differ from
		// the application's); a widget never laid out takes the application's.
		MyWidget->SlatePrepass(MyWidget->GetPrepassLayoutScaleMultiplier().Get(UMGSlateBridge::GetApplicationScale()));
	}
}

// Navigation

void UWidget::SetNavigationRuleExplicit(EUINavigation Direction, UWidget* InWidget)
{
	if (!Navigation)
	{
		// Created on first use with this widget as its outer; widgets without rules carry no
		// navigation object.
		Navigation = NewObject<UWidgetNavigation>(this);
	}
	if (FWidgetNavigationData* Data = Navigation->GetNavigationData(Direction))
	{
		Data->Rule = EUINavigationRule::Explicit;
		// Pointer and name are set together so they describe the same target; a null widget gives
		// NAME_None.
		Data->Widget = InWidget;
		Data->WidgetToFocus = InWidget ? InWidget->GetFName() : NAME_None;
	}
	BuildNavigation();
}

void UWidget::SetNavigationRuleBase(EUINavigation Direction, EUINavigationRule Rule)
{
	if (Rule == EUINavigationRule::Explicit || Rule == EUINavigationRule::Custom || Rule == EUINavigationRule::CustomBoundary)
	{
		// These need a target; without one the rule would send focus nowhere.
		return;
	}
	if (!Navigation)
	{
		Navigation = NewObject<UWidgetNavigation>(this);
	}
	if (FWidgetNavigationData* Data = Navigation->GetNavigationData(Direction))
	{
		Data->Rule = Rule;
		// The old target is cleared so that a direction that was explicit before does not keep
		// pointing at it.
		Data->Widget = nullptr;
		Data->WidgetToFocus = NAME_None;
	}
	BuildNavigation();
}

void UWidget::SetAllNavigationRules(EUINavigationRule Rule, FName WidgetToFocus)
{
	for (int32 Index = 0; Index < (int32)EUINavigation::Num; ++Index)
	{
		// Every direction goes through SetNavigationRuleBase, so rules that need a target are
		// turned away here too and leave the existing ones unchanged.
		SetNavigationRuleBase((EUINavigation)Index, Rule);
	}
}

void UWidget::BuildNavigation()
{
	if (!MyWidget.IsValid())
	{
		return;
	}
	// Old metadata is removed first, so repeated calls do not pile up entries, and going back to
	// default rules leaves none behind.
	MyWidget->RemoveMetaData<FNavigationMetaData>();
	if (Navigation && !Navigation->IsDefault())
	{
		TSharedRef<FNavigationMetaData> MetaData = MakeShared<FNavigationMetaData>();
		Navigation->UpdateMetaData(MetaData.Get());
		MyWidget->AddMetadata(MetaData);
	}
}

// Focus

int32 UWidget::GetUserIndexForPlayer(const APlayerController* PlayerController)
{
	// A null controller or one without a local player maps to user 0.
	const ULocalPlayer* LocalPlayer = PlayerController ? PlayerController->GetLocalPlayer() : nullptr;
	return LocalPlayer ? LocalPlayer->GetControllerId() : 0;
}

void UWidget::SetKeyboardFocus()
{
	if (TSharedPtr<SWidget> Widget = MyWidget)
	{
		UMGSlateBridge::SetUserFocus(0, Widget, EFocusCause::SetDirectly);
	}
}

void UWidget::SetUserFocus(APlayerController* PlayerController)
{
	// Refused here because GetUserIndexForPlayer would turn null into user 0 and move that user's
	// focus.
	if (!PlayerController)
	{
		return;
	}
	if (TSharedPtr<SWidget> Widget = MyWidget)
	{
		UMGSlateBridge::SetUserFocus(GetUserIndexForPlayer(PlayerController), Widget, EFocusCause::SetDirectly);
	}
}

bool UWidget::HasKeyboardFocus() const
{
	return MyWidget.IsValid() && MyWidget->HasKeyboardFocus();
}

bool UWidget::HasUserFocus(APlayerController* PlayerController) const
{
	// Slate returns an optional focus cause, and a set one means the user has focus. The null
	// check comes first so that a missing player is not taken for user 0.
	return PlayerController && MyWidget.IsValid() && MyWidget->HasUserFocus(GetUserIndexForPlayer(PlayerController)).IsSet();
}

bool UWidget::HasAnyUserFocus() const
{
	return MyWidget.IsValid() && MyWidget->HasAnyUserFocus().IsSet();
}

bool UWidget::HasFocusedDescendants() const
{
	return MyWidget.IsValid() && MyWidget->HasFocusedDescendants();
}

bool UWidget::HasUserFocusedDescendants(APlayerController* PlayerController) const
{
	return PlayerController && MyWidget.IsValid() && MyWidget->HasUserFocusedDescendants(GetUserIndexForPlayer(PlayerController));
}
