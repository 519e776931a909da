#pragma once

#include "Components/SlateWrapperTypes.h"
#include "Components/Visual.h"
#include "CoreMinimal.h"
#include "Layout/Clipping.h"
#include "Layout/Geometry.h"
#include "Slate/WidgetTransform.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"
#include "Widget.generated.h"

class APlayerController;
class SWidget;
class UGameInstance;
class ULocalPlayer;
class UPanelSlot;
class UPanelWidget;
class UUserWidget;
class UWidgetNavigation;
class UWidgetTree;
class UWorld;

// The base of every UMG widget: a reflected object that builds a Slate widget and keeps it in
// step with its properties.
//
// How a widget wraps its Slate widget:
// - TakeWidget() builds the Slate widget once (RebuildWidget), then SynchronizeProperties()
//   pushes every property into it and OnWidgetRebuilt() runs. Later calls return the same widget
//   until ReleaseSlateResources() drops it.
// - RebuildWidget() is what each widget type overrides: make the Slate widget (SNew), keep a typed
//   pointer to it if the setters need one, return it. Panels build their slots there.
// - SynchronizeProperties(): overrides call Super first (visibility, enabled, opacity, render
//   transform and pivot, clipping, navigation live here), then push their own properties.
// - Setters store the property and, when the Slate widget exists, push the one value into it.
// - ReleaseSlateResources(bReleaseChildren): overrides reset their typed pointers and call Super.
//
// Layout, hit-testing, focus and painting are Slate's: this class only answers from the Slate
// widget (GetCachedGeometry, the focus queries).
UCLASS(Abstract)
class UMG_API UWidget : public UVisual
{
	GENERATED_BODY()

public:
	UWidget();

	// Building

	// The Slate widget, built on first use.
	TSharedRef<SWidget> TakeWidget();
	// Null until built and after ReleaseSlateResources.
	TSharedPtr<SWidget> GetCachedWidget() const { return MyWidget; }
	virtual void SynchronizeProperties();
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	// Tree

	// The slot of the panel this widget is in, null at the top of a tree.
	UPROPERTY(Transient)
	TObjectPtr<UPanelSlot> Slot;

	UPanelWidget* GetParent() const;
	// Takes the widget out of its panel (a user widget on the screen leaves the screen).
	virtual void RemoveFromParent();
	// The user widget whose tree holds this widget, null for a widget made on its own.
	UUserWidget* GetOwningUserWidget() const;
	// The player of the user widget that owns the tree this widget is in.
	virtual APlayerController* GetOwningPlayer() const;
	virtual ULocalPlayer* GetOwningLocalPlayer() const;
	UGameInstance* GetGameInstance() const;
	// UObject
	UWorld* GetWorld() const override;

	// Appearance

	ESlateVisibility GetVisibility() const { return Visibility; }
	virtual void SetVisibility(ESlateVisibility InVisibility);
	// Visible, HitTestInvisible or SelfHitTestInvisible (the property; ancestors are not asked).
	bool IsVisible() const;
	// Whether Slate painted it in the last frame (visible down from the root and not culled).
	bool IsRendered() const;
	bool GetIsEnabled() const { return bIsEnabled; }
	virtual void SetIsEnabled(bool bInIsEnabled);
	float GetRenderOpacity() const { return RenderOpacity; }
	void SetRenderOpacity(float InOpacity);
	const FWidgetTransform& GetRenderTransform() const { return RenderTransform; }
	void SetRenderTransform(const FWidgetTransform& InTransform);
	void SetRenderTranslation(const FVector2D& Translation);
	void SetRenderScale(const FVector2D& Scale);
	void SetRenderShear(const FVector2D& Shear);
	void SetRenderTransformAngle(float Angle);
	float GetRenderTransformAngle() const { return RenderTransform.Angle; }
	// A fraction of the widget's size: (0.5, 0.5), the default, is the centre.
	const FVector2D& GetRenderTransformPivot() const { return RenderTransformPivot; }
	void SetRenderTransformPivot(const FVector2D& Pivot);
	EWidgetClipping GetClipping() const { return Clipping; }
	void SetClipping(EWidgetClipping InClipping);
	bool IsHovered() const;

	// Layout

	// The geometry of the last paint (empty before the first).
	const FGeometry& GetCachedGeometry() const;
	FVector2D GetDesiredSize() const;
	// The desired size must be computed again; with a polled attribute, every frame.
	void InvalidateLayoutAndVolatility();
	// Computes desired sizes now rather than at the next frame (after changing content).
	void ForceLayoutPrepass();

	// Navigation

	// Null until a rule is set.
	UPROPERTY()
	TObjectPtr<UWidgetNavigation> Navigation;

	void SetNavigationRuleExplicit(EUINavigation Direction, UWidget* InWidget);
	// Escape, Stop or Wrap (Explicit needs a widget: see SetNavigationRuleExplicit).
	void SetNavigationRuleBase(EUINavigation Direction, EUINavigationRule Rule);
	void SetAllNavigationRules(EUINavigationRule Rule, FName WidgetToFocus = NAME_None);

	// Focus (a player's user is its local player's controller id)

	void SetKeyboardFocus();
	void SetUserFocus(APlayerController* PlayerController);
	bool HasKeyboardFocus() const;
	bool HasUserFocus(APlayerController* PlayerController) const;
	bool HasAnyUserFocus() const;
	bool HasFocusedDescendants() const;
	bool HasUserFocusedDescendants(APlayerController* PlayerController) const;

	// The Slate user of a player controller (its local player's controller id), 0 without one.
	static int32 GetUserIndexForPlayer(const APlayerController* PlayerController);

protected:
	// Makes the Slate widget; see the class comment.
	virtual TSharedRef<SWidget> RebuildWidget();
	virtual void OnWidgetRebuilt() {}
	// TakeWidget found the Slate widget already built (a widget shown again with the tree it kept).
	virtual void OnCachedWidgetTaken() {}
	// Writes the navigation rules into the Slate widget's metadata.
	void BuildNavigation();

	UPROPERTY(EditAnywhere)
	ESlateVisibility Visibility = ESlateVisibility::Visible;

	UPROPERTY(EditAnywhere)
	bool bIsEnabled = true;

	UPROPERTY(EditAnywhere)
	float RenderOpacity = 1.f;

	UPROPERTY(EditAnywhere)
	FWidgetTransform RenderTransform;

	UPROPERTY(EditAnywhere)
	FVector2D RenderTransformPivot = FVector2D(0.5f, 0.5f);

	EWidgetClipping Clipping = EWidgetClipping::Inherit;

	// The Slate widget while built.
	TSharedPtr<SWidget> MyWidget;

private:
	void UpdateRenderTransform();
};
