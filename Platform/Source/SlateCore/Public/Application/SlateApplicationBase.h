#pragma once

#include "CoreTypes.h"
#include "Fonts/FontMeasure.h"
#include "Input/Events.h"
#include "Layout/Margin.h"
#include "Math/Vector2D.h"
#include "Misc/Optional.h"
#include "Rendering/SlateRenderer.h"
#include "Templates/SharedPointer.h"
#include "Types/SlateEnums.h"

class SWidget;

// What widgets ask of the application they live in, without depending on it: who holds focus,
// where the cursor is, which renderer measures text. The application (FSlateApplication) is the
// one process-wide instance.
class FSlateApplicationBase
{
public:
	virtual ~FSlateApplicationBase();

	static bool IsInitialized() { return CurrentBaseApplication != nullptr; }
	static FSlateApplicationBase& Get() { return *CurrentBaseApplication; }

	FSlateRenderer* GetRenderer() const { return Renderer.Get(); }
	// The renderer's font measure, or a standalone one when no application runs (widgets built
	// in tools and tests still measure real text).
	static TSharedRef<FSlateFontMeasure> GetFontMeasureService();

	virtual TOptional<EFocusCause> HasUserFocus(const SWidget* Widget, int32 UserIndex) const = 0;
	virtual TOptional<EFocusCause> HasAnyUserFocus(const SWidget* Widget) const = 0;
	virtual bool HasUserFocusedDescendants(const SWidget* Widget, int32 UserIndex) const = 0;
	virtual bool HasFocusedDescendants(const SWidget* Widget) const = 0;
	virtual bool HasMouseCapture(const SWidget* Widget) const = 0;
	virtual bool IsWidgetDirectlyHovered(const SWidget* Widget) const = 0;
	// The direction a key moves focus in, EUINavigation::Invalid for keys that do not navigate.
	virtual EUINavigation GetNavigationDirectionFromKey(const FKeyEvent& InKeyEvent) const = 0;
	virtual FVector2D GetCursorPos() const = 0;
	virtual double GetCurrentTime() const = 0;
	// The frame last painted (see FPaintArgs::GetFrameNumber).
	virtual uint64 GetLastPaintedFrame() const = 0;
	// How far in from each edge of the viewport the title-safe area begins, in pixels.
	virtual FMargin GetSafeZoneSize() const = 0;
	// Application scale times the window's DPI scale: how many pixels a slate unit is.
	virtual float GetApplicationScale() const = 0;

protected:
	FSlateApplicationBase();

	static FSlateApplicationBase* CurrentBaseApplication;
	TSharedPtr<FSlateRenderer> Renderer;
};
