#pragma once

#include "Containers/ArraySnapshot.h"

#include "Application/SlateApplicationBase.h"
#include "Containers/Array.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Framework/Application/IInputProcessor.h"
#include "Framework/Application/NavigationConfig.h"
#include "Framework/Application/SlateUser.h"
#include "GenericPlatform/GenericApplication.h"
#include "GenericPlatform/GenericApplicationMessageHandler.h"
#include "Input/Events.h"
#include "Input/HittestGrid.h"
#include "Input/Reply.h"
#include "Layout/WidgetPath.h"
#include "Rendering/DrawElements.h"
#include "Rendering/SlateDamageTracker.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

class FSlateSoftwareRenderer;
class ISlateViewportScene;
class SViewport;

// How much of the frame a render draws.
enum class ESlateRepaint : uint8
{
	// What changed since the frame drawn before (nothing when nothing changed).
	Changed,
	// Everything, as for a screenshot.
	Full,
};

// What the last render drew and showed.
struct FSlateRepaintStats
{
	int32 NumRects = 0;
	int64 PaintedPixels = 0;
	// The rectangle around everything drawn (empty when nothing was).
	FSlatePixelRect Bounds;
	bool bPresented = false;
	// The frame was made by laying the kept interface layer over the level's picture, and how many
	// pixels of that layer had to be drawn anew for it.
	bool bFromLayer = false;
	int64 LayerPixelsDrawn = 0;
};
class SWidget;
class SWindow;

// The UI of the process: one root window the size of the viewport, the users and their focus,
// input routing, and the frame (tick, layout, paint, render).
//
// Input goes first to the registered pre-processors, in order; one that returns true consumes the
// event. Then keys travel along the focus path of the event's user: OnPreviewKeyDown tunnels from
// the window to the focused widget, then OnKeyDown bubbles back up. Pointer events go to the
// front-most hit-testable widget under that user's pointer (or to the widget that captured the
// mouse) and bubble up from there; hover enter and leave follow the pointer and the layout. A
// navigation key nobody handled moves focus (explicit rules first, then the nearest focusable
// widget in that direction). What no widget handled goes to the game viewport, for the user the
// event came from.
//
// Application scale multiplies all layout: a slate unit is GetApplicationScale() pixels (the
// scale set here times the window's DPI scale). Font sizes are points at 96 DPI.
class FSlateApplication : public FSlateApplicationBase, public FGenericApplicationMessageHandler, public TSharedFromThis<FSlateApplication>
{
public:
	// Creates the application over the headless platform, or over the given platform application
	// (the windowed host), and makes it the process's instance.
	static FSlateApplication& Create();
	static FSlateApplication& Create(const TSharedRef<GenericApplication>& InPlatformApplication);
	static bool IsInitialized() { return CurrentApplication.IsValid(); }
	static FSlateApplication& Get() { return *CurrentApplication; }
	static void Shutdown();

	FSlateApplication();
	~FSlateApplication() override;

	const TSharedPtr<GenericApplication>& GetPlatformApplication() const { return PlatformApplication; }
	TSharedPtr<ICursor> GetPlatformCursor() const { return PlatformApplication ? PlatformApplication->Cursor : TSharedPtr<ICursor>(); }
	FSlateSoftwareRenderer* GetSoftwareRenderer() const;

	// Frame

	// Delivers the platform's pending input and window messages.
	void PumpMessages();
	// One UI frame: pre-processors tick, then widgets are laid out, ticked and painted into the
	// element list; the frame buffer is rendered too (what changed of it) when rendering every
	// frame is on.
	void Tick(float DeltaTime);
	// The frame without rendering pixels (what a game does when nothing looks at the frame).
	void TickAndDrawWidgets(float DeltaTime);
	// Rasterises the last painted element list into the frame buffer and presents it in the native
	// window when there is one. By default only the pixels of what changed since the frame drawn
	// before are drawn and uploaded, and a frame where nothing changed is neither drawn nor
	// presented; the pixels are the same as a full repaint's either way.
	void RenderFrame(ESlateRepaint Repaint = ESlateRepaint::Changed);
	// Lets go of what rendering keeps from frame to frame (blurred backdrops, kept pictures, the
	// copy of the front-most blur) while the frame buffer keeps its pixels: for a time the UI's
	// frame is not drawn, such as a blocking load under another thread's loading screen. The next
	// frame makes again what it needs.
	void ReleaseRenderingMemory();
	const FSlateRepaintStats& GetLastRepaint() const { return LastRepaint; }
	// Renders that drew some pixels, and those that reached a native window.
	uint64 GetNumRepaints() const { return NumRepaints; }
	uint64 GetNumPresents() const { return NumPresents; }
	void SetRenderEveryFrame(bool bInRenderEveryFrame) { bRenderEveryFrame = bInRenderEveryFrame; }
	bool GetRenderEveryFrame() const { return bRenderEveryFrame; }
	// For frames shown on a display for a moment each: a blur made anew while anything moves is
	// drawn coarse, and the first frame after the movement draws it in full.
	void SetCoarseBlursWhileMoving(bool bIn) { bCoarseBlursWhileMoving = bIn; }
	// For frames shown on a display: while the elements over the level's picture hold still (and
	// none of them blurs), they are drawn once into a kept layer, and a new picture of the level
	// only has that layer laid over it. Where the elements are translucent a pixel may differ by a
	// level a channel from drawing them over the picture directly.
	void SetKeepInterfaceLayer(bool bIn);
	// For the wait between frames: the interface layer's storage, let go under a blur, is made
	// again once the blur is gone, so the frame that draws the layer anew does not also take the
	// system's time for a frame's worth of fresh pages.
	void PrepareBetweenFrames();
	bool HoldsInterfaceLayerStorage() const { return InterfaceLayer.GetPixels().Num() > 0; }
	const FSlateFrameBuffer& GetFrameBuffer() const { return FrameBuffer; }
	const FSlateWindowElementList& GetDrawElements() const { return DrawElements; }
	const FHittestGrid& GetHittestGrid() const { return HittestGrid; }
	float GetDeltaTime() const { return LastDeltaTime; }
	uint64 GetFrameNumber() const { return FrameNumber; }
	// Called at the end of every painted frame (screenshots and the windowed host hook in here).
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnPostTick, float);
	FOnPostTick& OnPostTick() { return PostTickEvent; }

	// Window and scale

	const TSharedRef<SWindow>& GetRootWindow() const { return RootWindow; }
	void SetViewportSize(const FVector2D& InSize);
	FVector2D GetViewportSize() const;
	void SetApplicationScale(float InScale);
	float GetBaseApplicationScale() const { return ApplicationScale; }
	// Fraction of the viewport kept clear on each side by safe zones (0 on a monitor).
	void SetSafeZoneRatio(const FMargin& InRatio) { SafeZoneRatio = InRatio; }
	const FMargin& GetSafeZoneRatio() const { return SafeZoneRatio; }

	// Users and focus

	// The user, made on first use. User 0 is the keyboard and mouse.
	FSlateUser& GetOrCreateUser(int32 UserIndex);
	TSharedPtr<FSlateUser> GetUser(int32 UserIndex) const;
	// A user whose pointer code moves (a gamepad-driven cursor); its index is past the real users'.
	FSlateUser& FindOrCreateVirtualUser(int32 VirtualUserIndex);
	int32 GetNumUsers() const;
	void ForEachUser(const TFunction<void(FSlateUser&)>& InPredicate);

	// Focus goes to the widget, or to its nearest ancestor that supports keyboard focus; false when
	// neither it nor an ancestor can take focus or it is not shown in the window.
	bool SetUserFocus(uint32 UserIndex, const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	bool SetKeyboardFocus(const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	void SetAllUserFocus(const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	void SetAllUserFocusToGameViewport(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	void ClearUserFocus(uint32 UserIndex, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	void ClearKeyboardFocus(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	void ClearAllUserFocus(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	TSharedPtr<SWidget> GetUserFocusedWidget(uint32 UserIndex) const;
	TSharedPtr<SWidget> GetKeyboardFocusedWidget() const { return GetUserFocusedWidget(0); }
	// The index of the user whose focus the widget holds, if any.
	TOptional<int32> GetUserFocusIndex(const SWidget* Widget) const;

	// Moves focus from the user's focused widget in a direction, as a navigation key would.
	bool NavigateFromWidget(uint32 UserIndex, EUINavigation Direction, ENavigationGenesis Genesis = ENavigationGenesis::User);

	// Pointer

	FVector2D GetCursorPos() const override;
	FVector2D GetLastCursorPos() const;
	// Moves user 0's cursor; hover follows at the next frame.
	void SetCursorPos(const FVector2D& MouseCoordinate);
	void SetPlatformCursorVisibility(bool bNewVisibility);
	bool IsCursorVisible() const;
	// Asks the widgets under the cursor (or the mouse captor) which cursor to show, and shows it.
	void QueryCursor();
	TSharedPtr<SWidget> GetMouseCaptor() const;
	bool HasAnyMouseCaptor() const;
	void ReleaseAllPointerCapture();
	void ReleaseMouseCaptureForUser(int32 UserIndex);
	const FModifierKeysState& GetModifierKeys() const { return ModifierKeys; }
	const TSet<FKey>& GetPressedMouseButtons() const;

	// Widget paths

	// The path from the window down to a widget, each with its geometry of the last paint; false
	// when the widget is not in the window or is hidden or collapsed.
	bool FindPathToWidget(const TSharedRef<SWidget>& InWidget, FWidgetPath& OutWidgetPath) const;
	// The path to the front-most hit-testable widget at a window-space point.
	FWidgetPath LocateWidgetAt(const FVector2D& ScreenspacePosition) const;

	// Input pre-processors

	// At Index in the list (-1 or past the end: last). False for null or one already registered.
	bool RegisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor, const int32 Index = -1);
	void UnregisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor);
	int32 FindInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor) const;
	int32 GetNumInputPreProcessors() const { return InputPreProcessors.Num(); }

	// Game viewport: the widget that receives what no other widget handled.

	void RegisterGameViewport(const TSharedRef<SViewport>& InViewport);
	// The game's picture under the widgets (null: black). Rendering asks it to catch up first; a
	// picture that changed redraws the frame, one that did not leaves it be.
	void SetViewportScene(const TSharedPtr<ISlateViewportScene>& InScene)
	{
		ViewportScene = InScene;
		Damage.Invalidate();
	}
	const TSharedPtr<ISlateViewportScene>& GetViewportScene() const { return ViewportScene; }
	void UnregisterGameViewport();
	TSharedPtr<SViewport> GetGameViewport() const { return GameViewportWidget.Pin(); }

	// Navigation

	const TSharedRef<FNavigationConfig>& GetNavigationConfig() const { return NavigationConfig; }
	void SetNavigationConfig(const TSharedRef<FNavigationConfig>& InNavigationConfig) { NavigationConfig = InNavigationConfig; }

	// Input events (true: some pre-processor, widget or the game handled it)

	bool ProcessKeyDownEvent(const FKeyEvent& InKeyEvent);
	bool ProcessKeyUpEvent(const FKeyEvent& InKeyEvent);
	bool ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent);
	bool ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent);
	bool ProcessMouseMoveEvent(const FPointerEvent& MouseEvent, bool bIsSynthetic = false);
	bool ProcessMouseButtonDownEvent(const TSharedPtr<FGenericWindow>& PlatformWindow, const FPointerEvent& InMouseEvent);
	bool ProcessMouseButtonDownEvent(const FPointerEvent& InMouseEvent) { return ProcessMouseButtonDownEvent(nullptr, InMouseEvent); }
	bool ProcessMouseButtonDoubleClickEvent(const TSharedPtr<FGenericWindow>& PlatformWindow, const FPointerEvent& InMouseEvent);
	bool ProcessMouseButtonDoubleClickEvent(const FPointerEvent& InMouseEvent) { return ProcessMouseButtonDoubleClickEvent(nullptr, InMouseEvent); }
	bool ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent);
	bool ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent = nullptr);
	bool ProcessMotionDetectedEvent(const FMotionEvent& MotionEvent);

	// FGenericApplicationMessageHandler: platform messages turned into the events above.
	bool OnKeyChar(const TCHAR Character, const bool bIsRepeat) override;
	bool OnKeyDown(const int32 KeyCode, const uint32 CharacterCode, const bool bIsRepeat) override;
	bool OnKeyUp(const int32 KeyCode, const uint32 CharacterCode, const bool bIsRepeat) override;
	bool OnMouseDown(const TSharedPtr<FGenericWindow>& Window, const EMouseButtons::Type Button, const FVector2D CursorPos) override;
	bool OnMouseUp(const EMouseButtons::Type Button, const FVector2D CursorPos) override;
	bool OnMouseDoubleClick(const TSharedPtr<FGenericWindow>& Window, const EMouseButtons::Type Button, const FVector2D CursorPos) override;
	bool OnMouseWheel(const float Delta, const FVector2D CursorPos) override;
	bool OnMouseMove() override;
	bool OnRawMouseMove(const int32 X, const int32 Y) override;
	bool OnControllerAnalog(FName KeyName, int32 ControllerId, float AnalogValue) override;
	bool OnControllerButtonPressed(FName KeyName, int32 ControllerId, bool bIsRepeat) override;
	bool OnControllerButtonReleased(FName KeyName, int32 ControllerId, bool bIsRepeat) override;
	void OnSizeChanged(const TSharedRef<FGenericWindow>& Window, const int32 Width, const int32 Height, bool bWasMinimized = false) override;
	void OnWindowClose(const TSharedRef<FGenericWindow>& Window) override;
	// The player asked to close the window; whoever runs the loop decides what that means.
	FSimpleMulticastDelegate& OnWindowCloseRequested() { return WindowCloseRequestedEvent; }

	// FSlateApplicationBase
	TOptional<EFocusCause> HasUserFocus(const SWidget* Widget, int32 UserIndex) const override;
	TOptional<EFocusCause> HasAnyUserFocus(const SWidget* Widget) const override;
	bool HasUserFocusedDescendants(const SWidget* Widget, int32 UserIndex) const override;
	bool HasFocusedDescendants(const SWidget* Widget) const override;
	bool HasMouseCapture(const SWidget* Widget) const override;
	bool IsWidgetDirectlyHovered(const SWidget* Widget) const override;
	EUINavigation GetNavigationDirectionFromKey(const FKeyEvent& InKeyEvent) const override;
	double GetCurrentTime() const override { return CurrentTime; }
	uint64 GetLastPaintedFrame() const override { return LastPaintedFrame; }
	FMargin GetSafeZoneSize() const override;
	float GetApplicationScale() const override;

private:
	void InitializeRenderer(const TSharedPtr<GenericApplication>& InPlatformApplication);
	void DrawWindows();
	// Draws one rectangle of the frame from scratch.
	void RepaintRect(const FSlatePixelRect& Rect);
	// The pixels of the front-most blur's area right after it was drawn, and putting part back.
	void SaveBlurBackdrop(const FSlatePixelRect& Area);
	void RestoreBlurBackdrop(const FSlatePixelRect& Rect);
	// The frame from the kept interface layer over the level's picture; false when it is to be
	// drawn the usual way (the layer is then let go).
	bool RenderWithLayer(ESlateRepaint Repaint, bool bSceneChanged, uint32 PostProcessRevision, int32 Width, int32 Height);
	void ReleaseInterfaceLayer();
	void ValidateFocus();
	void UpdateHoverAfterLayout();

	FWidgetPath GetFocusPath(FSlateUser& User) const;
	bool SetUserFocusPath(FSlateUser& User, const FWidgetPath& NewFocusPath, EFocusCause Cause);
	void ProcessReply(const FWidgetPath& EventPath, const FReply& Reply, uint32 UserIndex, uint32 PointerIndex);
	bool AttemptNavigation(FSlateUser& User, const FNavigationEvent& NavigationEvent);
	void UpdateHover(FSlateUser& User, const FWidgetPath& NewPath, const FPointerEvent& PointerEvent);
	void SetCaptor(FSlateUser& User, const TSharedPtr<SWidget>& NewCaptor, uint32 PointerIndex);
	// The path events of a pointer take: to the captor when there is one, else to what is under it.
	FWidgetPath GetPointerPath(FSlateUser& User, const FVector2D& Position, bool& bOutCaptured) const;
	void GetPointerPath(FSlateUser& User, const FVector2D& Position, bool& bOutCaptured, FWidgetPath& OutPath) const;
	void LocateWidgetAt(const FVector2D& ScreenspacePosition, FWidgetPath& OutPath) const;
	bool IsOnGameViewportPath(const FWidgetPath& Path) const;
	bool RoutePointerDown(FSlateUser& User, const FPointerEvent& MouseEvent);
	FPointerEvent MakePlatformPointerEvent(const FVector2D& Position, const FKey& EffectingButton, float WheelDelta) const;
	int32 GetNumRealUsers() const;

	static TSharedPtr<FSlateApplication> CurrentApplication;

	TSharedPtr<GenericApplication> PlatformApplication;
	TSharedRef<SWindow> RootWindow;
	TArray<TSharedPtr<FSlateUser>> Users;
	TArray<TSharedPtr<IInputProcessor>> InputPreProcessors;
	TArraySnapshotStorage<TSharedPtr<IInputProcessor>> PreProcessorTickSnapshot;
	TArraySnapshotStorage<TSharedPtr<IInputProcessor>> PreProcessorEventSnapshot;
	// Storage for the paths an event is routed along (see SlateApplicationPaths.h).
	static constexpr int32 NumKeptPaths = 4;
	mutable FWidgetPath KeptPaths[NumKeptPaths];
	mutable int32 NumKeptPathsInUse = 0;
	FWeakWidgetPath KeptWeakPaths[NumKeptPaths];
	int32 NumKeptWeakPathsInUse = 0;
	TWeakPtr<SViewport> GameViewportWidget;
	TSharedPtr<ISlateViewportScene> ViewportScene;
	// The last render took the viewport scene's picture as what is under the widgets.
	bool bScenePictureUnder = false;
	uint64 DrawnSceneRevision = 0;
	TSharedRef<FNavigationConfig> NavigationConfig;
	FModifierKeysState ModifierKeys;
	FSlateWindowElementList DrawElements;
	FHittestGrid HittestGrid;
	FSlateFrameBuffer FrameBuffer;
	FSlateDamageTracker Damage;
	TArray<FSlatePixelRect> DamageRects;
	FSlateRepaintStats LastRepaint;
	uint64 NumRepaints = 0;
	uint64 NumPresents = 0;
	uint32 DrawnPostProcessRevision = 0;
	TArray<FColor> BlurBackdrop;
	FSlatePixelRect BlurBackdropArea;
	bool bBlurBackdropValid = false;
	// The last frame drew a blur coarse (its strength was moving): the next is drawn whole.
	bool bReducedBlurOnScreen = false;
	bool bKeepInterfaceLayer = false;
	// Holds the elements LayerDamage last marked drawn, over transparent black.
	bool bInterfaceLayerValid = false;
	FSlateFrameBuffer InterfaceLayer;
	// The last layered frame went straight into the window's memory, not the frame buffer.
	bool bFrameBehindWindow = false;
	// What the layered frames were last laid into (the window's memory or the frame buffer) holds
	// the layer over the picture of LaidPictureRevision everywhere: a new picture that says where
	// it differs from that one is laid only there.
	bool bLaidPictureHolds = false;
	bool bLaidInPlace = false;
	uint64 LaidPictureRevision = 0;
	FSlateDamageTracker LayerDamage;
	TArray<FSlatePixelRect> LayerRects;
	FOnPostTick PostTickEvent;
	FSimpleMulticastDelegate WindowCloseRequestedEvent;
	FMargin SafeZoneRatio;
	double CurrentTime = 0.0;
	float LastDeltaTime = 0.f;
	float ApplicationScale = 1.f;
	uint64 FrameNumber = 0;
	uint64 LastPaintedFrame = 0;
	int32 FocusChangeDepth = 0;
	bool bRenderEveryFrame = false;
	bool bCoarseBlursWhileMoving = false;
};
