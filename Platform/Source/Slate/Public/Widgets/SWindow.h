#pragma once

#include "GenericPlatform/GenericWindow.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"
#include "Widgets/SOverlay.h"

// The root of a widget tree: fills the viewport it is shown in and holds a stack of layers. The
// content is the bottom layer; overlay slots (menus, debug views) sit above it by z-order.
class SWindow : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SWindow)
		: _ClientSize(FVector2D(1920.f, 1080.f)), _Content()
	{
	}
	SLATE_ARGUMENT(FVector2D, ClientSize)
	SLATE_ARGUMENT(FText, Title)
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetContent(const TSharedRef<SWidget>& InContent);
	TSharedRef<SWidget> GetContent() const;
	// A layer above the content; higher z-orders draw above lower ones.
	SOverlay::FOverlaySlot& AddOverlaySlot(int32 ZOrder = INDEX_NONE);
	bool RemoveOverlaySlot(const TSharedRef<SWidget>& InContent);

	// The size in pixels of what the window shows.
	const FVector2D& GetClientSizeInScreen() const { return ClientSize; }
	FVector2D GetSizeInScreen() const { return ClientSize; }
	void Resize(const FVector2D& NewClientSize);
	// How many pixels one 96 DPI pixel takes on the window's display.
	float GetDPIScaleFactor() const { return DPIScaleFactor; }
	void SetDPIScaleFactor(float InFactor);
	const FText& GetTitle() const { return Title; }
	void SetTitle(const FText& InTitle) { Title = InTitle; }

	// The platform window the rendered frames are presented in (none when headless).
	const TSharedPtr<FGenericWindow>& GetNativeWindow() const { return NativeWindow; }
	void SetNativeWindow(const TSharedPtr<FGenericWindow>& InNativeWindow) { NativeWindow = InNativeWindow; }

	// The geometry the window is laid out in at the given application scale.
	FGeometry GetWindowGeometryInScreen(float ApplicationScale) const;

private:
	TSharedPtr<SOverlay> Layers;
	TSharedPtr<FGenericWindow> NativeWindow;
	FVector2D ClientSize = FVector2D(1920.f, 1080.f);
	FText Title;
	float DPIScaleFactor = 1.f;
};
