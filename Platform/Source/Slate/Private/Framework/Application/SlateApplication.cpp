/*
 * Keeps one application object that lays out and paints a widget tree, turns the result into
 * pixels and routes input back into it. A tick advances time, validates focus, paints the root
 * window into a list of draw elements and a hit-test grid, then corrects hover. RenderFrame later
 * compares that list with what was last drawn and repaints the rectangles that differ. Platform
 * messages become events that go to the pre-processors first (characters skip them), then along a
 * widget path taken from focus, capture or the grid. Handlers answer with replies, which
 * ProcessReply turns into changes of capture, focus and navigation. Focus, hover, capture and
 * pressed buttons are kept per user, and user 0 must exist.
 */
#include "Framework/Application/SlateApplication.h"

#include "GenericPlatform/InputKeyManager.h"
#include "Null/NullApplication.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Rendering/SlateViewportScene.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWindow.h"

#include <cstring>

// The strong reference that keeps the application alive. CurrentBaseApplication is a plain pointer
// to the same object, so Create and Shutdown change the two together.
TSharedPtr<FSlateApplication> FSlateApplication::CurrentApplication;

namespace
{
	// Real users (local players) come first; virtual users are numbered after them.
	constexpr int32 FirstVirtualUserIndex = 8;
	// A focus handler that moves focus again may do so only this deep, so two widgets handing
	// focus to each other cannot loop forever.
	constexpr int32 MaxFocusChangeDepth = 8;

	// Nothing reads a copy of the frame under a blur once it no longer holds: emptying alone would
	// keep its storage, as large as the blur.
	void ReleaseBackdropCopy(TArray<FColor>& Copy, bool& bOutValid)
	{
		Copy.Empty();
		Copy.Shrink();
		bOutValid = false;
	}

	// Offers the event to one widget of a path; disabled widgets never see it.
	template <typename HandlerType>
	bool OfferTo(const FArrangedWidget& Arranged, HandlerType& Handler, FReply& OutReply)
	{
		if (!Arranged.Widget->IsEnabledInTree())
		{
			return false;
		}
		// OutReply is overwritten even when the widget declines, so after a failed offer it may
		// hold leftovers of that widget's answer. The routers therefore return a fresh unhandled
		// reply when nobody took the event.
		OutReply = Handler(Arranged.Widget.Get(), Arranged.Geometry);
		if (!OutReply.IsEventHandled())
		{
			return false;
		}
		OutReply.SetHandler(Arranged.Widget.ToSharedPtr());
		return true;
	}

	// Leaf to root: the first widget that handles the event ends it.
	template <typename HandlerType>
	FReply RouteBubble(const FWidgetPath& Path, HandlerType&& Handler)
	{
		FReply Reply = FReply::Unhandled();
		// Paths run from the root window at index 0 to the innermost widget at the end, as
		// FindPathToWidget builds them, so counting down walks from leaf to root.
		for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
		{
			if (OfferTo(Path.Widgets[Index], Handler, Reply))
			{
				return Reply;
			}
		}
		return FReply::Unhandled();
	}

	// Root to leaf, for the preview events.
	template <typename HandlerType>
	FReply RouteTunnel(const FWidgetPath& Path, HandlerType&& Handler)
	{
		FReply Reply = FReply::Unhandled();
		for (int32 Index = 0; Index < Path.Widgets.Num(); ++Index)
		{
			if (OfferTo(Path.Widgets[Index], Handler, Reply))
			{
				return Reply;
			}
		}
		return FReply::Unhandled();
	}

	// Used while a widget has the pointer captured: the last widget of the path alone gets the
	// event and nothing bubbles to its parents. Unlike OfferTo it does not ask whether the widget
	// is enabled, so a captor disabled in mid-drag still receives the button release that lets it
	// end the drag.
	template <typename HandlerType>
	FReply RouteToLeaf(const FWidgetPath& Path, HandlerType&& Handler)
	{
		if (!Path.IsValid())
		{
			return FReply::Unhandled();
		}
		const FArrangedWidget& Arranged = Path.Widgets.Last();
		FReply Reply = Handler(Arranged.Widget.Get(), Arranged.Geometry);
		if (Reply.IsEventHandled())
		{
			Reply.SetHandler(Arranged.Widget.ToSharedPtr());
		}
		return Reply;
	}

	// The pre-processors may (un)register others while handling; they work on a copy of the list.
	template <typename HandlerType>
	bool RunPreProcessors(const TArray<TSharedPtr<IInputProcessor>>& PreProcessors, HandlerType&& Handler)
	{
		if (PreProcessors.Num() == 0)
		{
			return false;
		}
		// The copy holds strong references, so a processor that unregisters itself while handling
		// stays alive until the loop ends. One that is unregistered by an earlier processor still
		// gets this event.
		const TArray<TSharedPtr<IInputProcessor>> Snapshot = PreProcessors;
		for (const TSharedPtr<IInputProcessor>& PreProcessor : Snapshot)
		{
			// The first processor to return true consumes the event: later processors do not see
			// it, and the callers then skip the widgets.
			if (PreProcessor && Handler(*PreProcessor))
			{
				return true;
			}
		}
		return false;
	}

	// Buttons outside the five listed come out as EKeys::Invalid.
	FKey MouseButtonToKey(EMouseButtons::Type Button)
	{
		switch (Button)
		{
			case EMouseButtons::Left:
				return EKeys::LeftMouseButton;
			case EMouseButtons::Middle:
				return EKeys::MiddleMouseButton;
			case EMouseButtons::Right:
				return EKeys::RightMouseButton;
			case EMouseButtons::Thumb01:
				return EKeys::ThumbMouseButton;
			case EMouseButtons::Thumb02:
				return EKeys::ThumbMouseButton2;
			default:
				return EKeys::Invalid;
		}
	}
}

// Runs on the null platform application, for use without a real platform behind it.
FSlateApplication& FSlateApplication::Create()
{
	return Create(MakeShared<FNullApplication>());
}

// Replaces a running application rather than adding a second. The global pointers are set before
// the renderer is made, and the message handler is installed last, so platform messages cannot
// reach an application that has no renderer yet. The returned reference must not be kept beyond
// the next Create or Shutdown.
FSlateApplication& FSlateApplication::Create(const TSharedRef<GenericApplication>& InPlatformApplication)
{
	Shutdown();
	CurrentApplication = MakeShared<FSlateApplication>().ToSharedPtr();
	CurrentBaseApplication = CurrentApplication.Get();
	CurrentApplication->InitializeRenderer(InPlatformApplication.ToSharedPtr());
	InPlatformApplication->SetMessageHandler(CurrentApplication.ToSharedRef());
	return *CurrentApplication;
}

void FSlateApplication::Shutdown()
{
	if (!CurrentApplication)
	{
		return;
	}
	// This local reference keeps the object alive to the end of the function. Without it,
	// resetting CurrentApplication could destroy the application in the middle of its own
	// teardown.
	TSharedPtr<FSlateApplication> Application = CurrentApplication;
	if (Application->PlatformApplication)
	{
		// The platform holds the application as its message handler; let go of it.
		Application->PlatformApplication->SetMessageHandler(MakeShared<FGenericApplicationMessageHandler>());
	}
	// Processors and users are dropped while the global pointers still lead to the application, so
	// code run by their destruction can still find it.
	Application->InputPreProcessors.Reset();
	Application->Users.Reset();
	CurrentBaseApplication = nullptr;
	CurrentApplication.Reset();
}

// User 0 is made at once because GetCursorPos, OnMouseMove, QueryCursor and others index Users[0]
// without a check.
FSlateApplication::FSlateApplication()
	: RootWindow(SNew(SWindow)), NavigationConfig(MakeShared<FNavigationConfig>())
{
	Users.SetNum(1);
	Users[0] = MakeShared<FSlateUser>(0).ToSharedPtr();
}

FSlateApplication::~FSlateApplication()
{
	// An older instance that somebody still held may be destroyed after Create has made a new one.
	// The comparison keeps it from clearing the pointer to its successor.
	if (CurrentBaseApplication == this)
	{
		CurrentBaseApplication = nullptr;
	}
}

void FSlateApplication::InitializeRenderer(const TSharedPtr<GenericApplication>& InPlatformApplication)
{
	PlatformApplication = InPlatformApplication;
	Renderer = MakeShared<FSlateSoftwareRenderer>().ToSharedPtr();
}

// The cast is unchecked: Renderer must be null or hold an FSlateSoftwareRenderer, which is what
// InitializeRenderer puts there. Callers test the result for null.
FSlateSoftwareRenderer* FSlateApplication::GetSoftwareRenderer() const
{
	return static_cast<FSlateSoftwareRenderer*>(Renderer.Get());
}

// Frame

void FSlateApplication::PumpMessages()
{
	if (PlatformApplication)
	{
		// The new frame's delta is not known yet at this point, so the platform gets the one
		// stored by the last TickAndDrawWidgets.
		PlatformApplication->PumpMessages(LastDeltaTime);
	}
}

// Layout and paint run on each tick, pixels only with bRenderEveryFrame. Without it the draw
// elements and the hit-test grid are up to date, but the frame buffer stays as it was until
// someone calls RenderFrame.
void FSlateApplication::Tick(float DeltaTime)
{
	TickAndDrawWidgets(DeltaTime);
	if (bRenderEveryFrame)
	{
		RenderFrame();
	}
	PostTickEvent.Broadcast(DeltaTime);
}

void FSlateApplication::TickAndDrawWidgets(float DeltaTime)
{
	// Time moves first because the pre-processors, the paint arguments and the analog navigation
	// of this frame all work with the new values.
	CurrentTime += (double)DeltaTime;
	LastDeltaTime = DeltaTime;
	if (PlatformApplication)
	{
		PlatformApplication->Tick(DeltaTime);
	}
	if (InputPreProcessors.Num() > 0)
	{
		// Pre-processors take the cursor by reference, so a platform without one is given a null
		// cursor in its place.
		TSharedRef<ICursor> Cursor = PlatformApplication && PlatformApplication->Cursor ? PlatformApplication->Cursor.ToSharedRef()
																						: TSharedRef<ICursor>(MakeShared<FNullCursor>());
		const TArraySnapshotStorage<TSharedPtr<IInputProcessor>>::FScope Snapshot(PreProcessorTickSnapshot, InputPreProcessors);
		for (const TSharedPtr<IInputProcessor>& PreProcessor : Snapshot)
		{
			// No null check is needed here, since RegisterInputPreProcessor refuses null pointers.
			PreProcessor->Tick(DeltaTime, *this, Cursor);
		}
	}
	// Focus is checked before painting so that widgets do not paint as focused on behalf of one
	// that has left the window. Hover has to wait until after painting, which fills the hit-test
	// grid it reads.
	ValidateFocus();
	DrawWindows();
	UpdateHoverAfterLayout();
}

// Measures the tree first, then paints it from the root. Painting draws no pixels: it fills
// DrawElements for RenderFrame, HittestGrid for pointer lookups, and the cached geometry that
// widget paths use.
void FSlateApplication::DrawWindows()
{
	const float Scale = GetApplicationScale();
	RootWindow->SlatePrepass(Scale);

	// Both collections describe exactly one paint. Leftovers would draw stale elements and send
	// clicks to widgets that have moved or gone.
	DrawElements.ResetElementList();
	HittestGrid.Clear();
	// Counted up before painting so that the paint arguments carry the new number, while
	// LastPaintedFrame follows only afterwards. During the paint of frame 42, LastPaintedFrame is
	// still 41.
	++FrameNumber;
	const FGeometry RootGeometry = RootWindow->GetWindowGeometryInScreen(Scale);
	const FVector2D Size = RootWindow->GetClientSizeInScreen();
	FPaintArgs Args(nullptr, &HittestGrid, CurrentTime, LastDeltaTime);
	Args.SetFrameNumber(FrameNumber);
	RootWindow->Paint(Args, RootGeometry, FSlateRect(0.f, 0.f, Size.X, Size.Y), DrawElements, 0, FWidgetStyle(), true);
	LastPaintedFrame = FrameNumber;
}

// Brings the frame buffer up to date with the last painted element list. It settles first whether
// anything forces the whole frame, then asks Damage for the rectangles to redraw, repaints each
// through RepaintRect and hands their common bounds to the native window. When nothing changed it
// returns early, leaving buffer and screen as they are.
void FSlateApplication::RenderFrame(ESlateRepaint Repaint)
{
	const FVector2D Size = RootWindow->GetClientSizeInScreen();
	// Sizes are rounded to whole pixels and kept at 1 or more, so a window of 0 by 0 still gives a
	// valid buffer of one pixel, and 1279.6 becomes 1280.
	const int32 Width = FMath::Max(1, FMath::RoundToInt(Size.X));
	const int32 Height = FMath::Max(1, FMath::RoundToInt(Size.Y));
	FrameBuffer.Resize(Width, Height);
	FSlateSoftwareRenderer* SoftwareRenderer = GetSoftwareRenderer();
	// New post passes change every pixel the frame holds.
	const uint32 PostProcessRevision = SoftwareRenderer ? SoftwareRenderer->GetPostProcessRevision() : 0u;
	// A new picture of the game changes what every widget is blended over (and what every blur
	// reads); one that held still leaves the frame to the widgets' own changes.
	bool bScenePicture = false;
	uint64 SceneRevision = 0;
	if (ViewportScene)
	{
		// What is kept of the frame over the old picture is of no use over the new one, and would
		// otherwise sit beside the new picture's buffers while it is drawn.
		ViewportScene->UpdatePicture(Width, Height,
									 [this]()
									 {
										 ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
										 if (FSlateSoftwareRenderer* Renderer = GetSoftwareRenderer())
										 {
											 Renderer->FlushCaches();
										 }
									 });
		bScenePicture = ViewportScene->HasPicture();
		SceneRevision = ViewportScene->GetPictureRevision();
	}
	// The scene coming or going (black under the widgets again) is a change too.
	const bool bSceneChanged = bScenePicture != bScenePictureUnder || (bScenePicture && SceneRevision != DrawnSceneRevision);
	// Remembered on each call, so the next frame compares against this picture and does not take
	// it for a change again.
	bScenePictureUnder = bScenePicture;
	DrawnSceneRevision = SceneRevision;
	if (bSceneChanged)
	{
		// Makes the FindDamage call below report the whole frame, whatever the element list says.
		Damage.Invalidate();
		ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
		if (SoftwareRenderer)
		{
			SoftwareRenderer->FlushCaches();
		}
	}
	// After a coarse blur, a frame in which nothing else changed is the one that shows it in full.
	bool bMoving = true;
	if (bReducedBlurOnScreen && bCoarseBlursWhileMoving)
	{
		// A probe: it has to run before the Invalidate below, after which everything would count
		// as changed. Suppose frame 10 showed a coarse blur. If frame 11 has no damage, bMoving
		// becomes false, coarse blurs are switched off and the whole frame is redrawn in full
		// quality. Frame 12 then finds nothing to do.
		Damage.FindDamage(DrawElements, Width, Height, DamageRects);
		bMoving = DamageRects.Num() > 0;
	}
	if (SoftwareRenderer)
	{
		SoftwareRenderer->SetCoarseBlursWhileMoving(bCoarseBlursWhileMoving && bMoving && Repaint != ESlateRepaint::Full);
	}
	// A coarse blur on screen forces a whole redraw even while things still move, because
	// RepaintRect keeps no copy of such a blur from which a part could be repaired.
	if (Repaint == ESlateRepaint::Full || PostProcessRevision != DrawnPostProcessRevision || bReducedBlurOnScreen)
	{
		Damage.Invalidate();
	}
	Damage.FindDamage(DrawElements, Width, Height, DamageRects);
	// A rectangle may take part of the front-most blur's area only while the copy of its pixels
	// still holds; without one, the frame is drawn whole (and the copy made).
	const FSlateTopBlur& TopBlur = Damage.GetTopBlur();
	// The copy must belong to this very blur area, with nothing beneath it changed. An empty but
	// valid copy means that the renderer keeps the blur itself, so it is asked again here, as it
	// may have dropped it since.
	const bool bBackdropUsable = TopBlur.bPresent && !TopBlur.bBeneathChanged && bBlurBackdropValid && BlurBackdropArea == TopBlur.Area &&
								 (BlurBackdrop.Num() > 0 || (SoftwareRenderer && SoftwareRenderer->HoldsShownBlur(TopBlur.Area.Intersection(FSlatePixelRect(0, 0, Width, Height)))));
	for (const FSlatePixelRect& Rect : DamageRects)
	{
		// Trouble comes only from a partial overlap. With a blur spanning x 100 to 300, a
		// rectangle from 250 to 400 would need blurred pixels it cannot make from its own part,
		// while one from 0 to 400 that also covers the blur's height makes the blur anew.
		if (TopBlur.bPresent && Rect.Intersects(TopBlur.Area) && !Rect.Contains(TopBlur.Area) && !bBackdropUsable)
		{
			Damage.Invalidate();
			Damage.FindDamage(DrawElements, Width, Height, DamageRects);
			// FindDamage has just refilled the array this loop walks over, so the loop must end
			// here.
			break;
		}
	}
	if (!TopBlur.bPresent)
	{
		ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
	}
	// Reset ahead of the early return, so that an idle frame reports no painted pixels and nothing
	// presented.
	LastRepaint = FSlateRepaintStats();
	bReducedBlurOnScreen = false;
	if (DamageRects.Num() == 0)
	{
		return;
	}
	// The renderer's counter is compared before and after the drawing: any difference means that a
	// coarse blur is now on screen and the next frame has to replace it.
	const uint32 ReducedBefore = SoftwareRenderer ? SoftwareRenderer->GetReducedBlursMade() : 0u;
	for (const FSlatePixelRect& Rect : DamageRects)
	{
		RepaintRect(Rect);
		// Painted pixels and bounds can be far apart. Two 10 by 10 rectangles in opposite corners
		// of a 1920 by 1080 frame give 200 painted pixels, but bounds as large as the frame, and
		// the bounds are what gets presented.
		LastRepaint.PaintedPixels += Rect.GetArea();
		LastRepaint.Bounds = LastRepaint.Bounds.Union(Rect);
	}
	LastRepaint.NumRects = DamageRects.Num();
	bReducedBlurOnScreen = SoftwareRenderer && SoftwareRenderer->GetReducedBlursMade() != ReducedBefore;
	// Recorded only once the rectangles are painted, because from here on the next FindDamage
	// compares against this list. Recording it earlier would lose the changes if the function
	// returned before drawing them.
	Damage.MarkDrawn(DrawElements, Width, Height);
	DrawnPostProcessRevision = PostProcessRevision;
	// A blur over the level is made again only when the level's picture (or what else lies under
	// the blur) changed, and the next picture is drawn with a depth as large as the frame: the
	// scratch held until then would sit beside it, the largest buffers of a frame at once.
	if (SoftwareRenderer && bScenePicture)
	{
		SoftwareRenderer->ReleaseBlurScratch();
	}
	++NumRepaints;
	// Without a native window the picture simply stays in FrameBuffer, where it can still be read.
	if (const TSharedPtr<FGenericWindow>& NativeWindow = RootWindow->GetNativeWindow())
	{
		const FSlatePixelRect& B = LastRepaint.Bounds;
		// Rectangles are held as edges with the far edge excluded, while the region takes a size:
		// X0 = 40 and X1 = 100 give a width of 60.
		const FFrameRegion Changed(B.X0, B.Y0, B.X1 - B.X0, B.Y1 - B.Y0);
		// The row length is given in bytes, at four bytes for each pixel.
		LastRepaint.bPresented = NativeWindow->PresentRegion(FrameBuffer.GetData(), Width, Height, Width * 4, Changed);
		NumPresents += LastRepaint.bPresented ? 1 : 0;
	}
}

// Gives back what can be rebuilt. The frame buffer itself stays, so the current picture survives.
// As the blur copy is no longer valid, the next rectangle that cuts through a blur makes
// RenderFrame redraw the whole frame.
void FSlateApplication::ReleaseRenderingMemory()
{
	if (FSlateSoftwareRenderer* SoftwareRenderer = GetSoftwareRenderer())
	{
		SoftwareRenderer->ReleaseMemory();
	}
	ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
}

// Redraws one rectangle from the bottom up: the scene picture or black, the elements in order of
// their sort key, then the post passes. The front-most blur decides the route: made anew when the
// rectangle covers it, put back from the kept pixels when the rectangle only cuts it, and ignored
// when they do not touch.
void FSlateApplication::RepaintRect(const FSlatePixelRect& Rect)
{
	const bool bScene = bScenePictureUnder && ViewportScene;
	if (bScene)
	{
		ViewportScene->CopyPicture(FrameBuffer, Rect);
	}
	else
	{
		FrameBuffer.ClearRect(Rect.X0, Rect.Y0, Rect.X1, Rect.Y1, FLinearColor::Black);
	}
	FSlateSoftwareRenderer* SoftwareRenderer = GetSoftwareRenderer();
	if (!SoftwareRenderer)
	{
		return;
	}
	const FSlateTopBlur& TopBlur = Damage.GetTopBlur();
	constexpr uint64 LastKey = ~0ull;
	if (TopBlur.bPresent && Rect.Contains(TopBlur.Area))
	{
		const uint32 ReducedBefore = SoftwareRenderer->GetReducedBlursMade();
		// Both ends of a key range are drawn. With the blur at key 57 this pass draws 0 to 57, the
		// copy is taken, and the pass further down draws 58 to the end. The copy thus holds the
		// finished blur but nothing that lies on top of it.
		SoftwareRenderer->DrawElements(DrawElements, FrameBuffer, Rect, 0, TopBlur.SortKey);
		// A coarse blur is drawn again whole with the next frame, so no part of a frame is ever
		// drawn over a copy of it.
		if (SoftwareRenderer->GetReducedBlursMade() == ReducedBefore)
		{
			// Over the level the scratch the blur was made in goes first (see RenderFrame).
			if (bScene)
			{
				SoftwareRenderer->ReleaseBlurScratch();
			}
			SaveBlurBackdrop(TopBlur.Area);
		}
		else
		{
			// The old copy no longer matches the screen, so a later partial repaint must not use
			// it.
			bBlurBackdropValid = false;
		}
		SoftwareRenderer->DrawElements(DrawElements, FrameBuffer, Rect, TopBlur.SortKey + 1, LastKey);
	}
	else if (TopBlur.bPresent && Rect.Intersects(TopBlur.Area))
	{
		// Nothing beneath the blur changed: its pixels are those of the copy (the blur itself is
		// not drawn again); what is drawn over it is.
		if (TopBlur.SortKey > 0 && !TopBlur.Area.Contains(Rect))
		{
			SoftwareRenderer->DrawElements(DrawElements, FrameBuffer, Rect, 0, TopBlur.SortKey - 1);
		}
		// Must come after the elements beneath, which were drawn over the full rectangle including
		// the blur's part. The paste replaces their sharp pixels with the blurred ones.
		RestoreBlurBackdrop(Rect.Intersection(TopBlur.Area));
		SoftwareRenderer->DrawElements(DrawElements, FrameBuffer, Rect, TopBlur.SortKey + 1, LastKey);
	}
	else if (bScene)
	{
		// Over the scene the region is not of one colour, so pixels kept from a draw over another
		// picture of it would be wrong.
		SoftwareRenderer->DrawElements(DrawElements, FrameBuffer, Rect, 0, LastKey);
	}
	else
	{
		SoftwareRenderer->DrawClearedRegion(DrawElements, FrameBuffer, Rect);
	}
	// Runs last and on this rectangle only. The blur copy was taken before this step, so pixels
	// put back from it go through the post passes once, not twice.
	SoftwareRenderer->ApplyPostProcess(FrameBuffer, Rect);
}

// Keeps the pixels of a freshly drawn blur for later partial repaints, in one of three ways:
// nothing for a fading blur, an empty but valid copy when the renderer holds the blur, or a real
// copy of the area. It must run before anything is drawn over the blur.
void FSlateApplication::SaveBlurBackdrop(const FSlatePixelRect& InArea)
{
	const FSlatePixelRect Area = InArea.Intersection(FSlatePixelRect(0, 0, FrameBuffer.GetWidth(), FrameBuffer.GetHeight()));
	// A blur the renderer keeps whole is put back from there: a copy of it would be a second
	// frame-sized buffer of the same pixels. An empty copy stands for that.
	// A fading one changes with the next frame, which draws it again: no copy is worth making.
	const FSlateSoftwareRenderer* SoftwareRenderer = GetSoftwareRenderer();
	if (SoftwareRenderer && SoftwareRenderer->WasLastBlurFading())
	{
		ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
		return;
	}
	if (SoftwareRenderer && SoftwareRenderer->HoldsShownBlur(Area))
	{
		ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
	}
	else
	{
		FrameBuffer.CopyRect(Area.X0, Area.Y0, Area.X1, Area.Y1, BlurBackdrop);
	}
	// Stored unclipped, because RenderFrame compares it with the blur's own area, which may reach
	// past the frame. RestoreBlurBackdrop clips it again in the same way.
	BlurBackdropArea = InArea;
	bBlurBackdropValid = true;
}

void FSlateApplication::RestoreBlurBackdrop(const FSlatePixelRect& InRect)
{
	// The clipped area must come out just as it did when saved, for its width is the row length of
	// the copy. An area from x -20 to 200 is clipped to 0 to 200, so rows are 200 pixels long and
	// a rectangle starting at x 50 begins 50 pixels into each row.
	const FSlatePixelRect Area = BlurBackdropArea.Intersection(FSlatePixelRect(0, 0, FrameBuffer.GetWidth(), FrameBuffer.GetHeight()));
	const FSlatePixelRect Rect = InRect.Intersection(Area);
	if (BlurBackdrop.Num() == 0)
	{
		// RenderFrame used the backdrop only while the renderer still held it.
		const FSlateSoftwareRenderer* SoftwareRenderer = GetSoftwareRenderer();
		if (SoftwareRenderer)
		{
			SoftwareRenderer->PasteShownBlur(FrameBuffer, Rect);
		}
		return;
	}
	FrameBuffer.PasteRect(BlurBackdrop, Area.X0, Area.Y0, Area.X1 - Area.X0, Rect.X0, Rect.Y0, Rect.X1, Rect.Y1);
}

// Walks from the focused widget up its parents and keeps focus only if that walk reaches the root
// window. Visibility plays no part here: a hidden widget keeps its focus, although GetFocusPath
// returns an empty path for it, so keys pass it by.
void FSlateApplication::ValidateFocus()
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (!User || !User->FocusPath.IsValid())
		{
			continue;
		}
		// Focus on a widget that left the window (or was destroyed) is cleared.
		const TSharedPtr<SWidget> Focused = User->GetFocusedWidget();
		bool bAttached = false;
		for (const SWidget* Widget = Focused.Get(); Widget; Widget = Widget->GetParentWidgetPtr())
		{
			if (Widget == &RootWindow.Get())
			{
				bAttached = true;
				break;
			}
		}
		if (!bAttached)
		{
			const FFocusEvent FocusEvent(EFocusCause::Cleared, (uint32)User->UserIndex);
			// The path is cleared before the widget is told, so a handler asking about focus finds
			// it already gone. This bypasses SetUserFocusPath, hence no OnFocusChanging is sent.
			User->FocusPath.Reset();
			User->FocusCause = EFocusCause::Cleared;
			if (Focused)
			{
				Focused->OnFocusLost(FocusEvent);
			}
		}
	}
}

// Sends enter and leave events when the layout moved under a resting pointer. Users holding
// capture are passed over, because hover stands still during capture and ProcessMouseButtonUpEvent
// corrects it afterwards.
void FSlateApplication::UpdateHoverAfterLayout()
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (!User || !User->bHasCursorPosition || User->HasCapture())
		{
			continue;
		}
		// Only a change of the widget under the pointer costs a path (layout moved or replaced it).
		const TSharedPtr<SWidget> Under = HittestGrid.FindWidgetAt(User->CursorPosition);
		const TSharedPtr<SWidget> Hovered = User->HoverPath.GetLastWidget().Pin();
		// Equal pointers are not enough when both are null. The hovered widget may have been
		// destroyed while its parents are still in the hover path, and those must get their leave
		// event, so a path that is still valid goes on to UpdateHover.
		if (Under.Get() == Hovered.Get() && (Under || !User->HoverPath.IsValid()))
		{
			continue;
		}
		// The current and the last position are the same, since it was the widgets that moved and
		// not the pointer.
		const FPointerEvent Event((uint32)User->UserIndex, 0, User->CursorPosition, User->CursorPosition, User->PressedButtons, EKeys::Invalid, 0.f, ModifierKeys);
		UpdateHover(*User, LocateWidgetAt(User->CursorPosition), Event);
	}
}

// Window and scale

void FSlateApplication::SetViewportSize(const FVector2D& InSize)
{
	RootWindow->Resize(InSize);
}

FVector2D FSlateApplication::GetViewportSize() const
{
	return RootWindow->GetClientSizeInScreen();
}

void FSlateApplication::SetApplicationScale(float InScale)
{
	// Zero, negative and NaN scales fail the first test and are ignored. An unchanged scale is
	// skipped too, to spare a needless layout.
	if (InScale > 0.f && InScale != ApplicationScale)
	{
		ApplicationScale = InScale;
		RootWindow->Invalidate(EInvalidateWidgetReason::Layout);
	}
}

float FSlateApplication::GetApplicationScale() const
{
	// The scale set by the program multiplies that of the window's display: 1.5 on a display with
	// factor 2 lays out at 3.
	return ApplicationScale * RootWindow->GetDPIScaleFactor();
}

// The ratios are fractions of the viewport's size, so the margins follow a resize. A left ratio of
// 0.05 at a width of 1920 gives 96.
FMargin FSlateApplication::GetSafeZoneSize() const
{
	const FVector2D ViewportSize = GetViewportSize();
	return FMargin(SafeZoneRatio.Left * ViewportSize.X, SafeZoneRatio.Top * ViewportSize.Y, SafeZoneRatio.Right * ViewportSize.X,
				   SafeZoneRatio.Bottom * ViewportSize.Y);
}

// Users

FSlateUser& FSlateApplication::GetOrCreateUser(int32 UserIndex)
{
	// Negative indices fall back to user 0.
	UserIndex = FMath::Max(UserIndex, 0);
	if (UserIndex >= Users.Num())
	{
		// The array may have gaps. Asking for user 3 when only user 0 exists makes four slots,
		// with 1 and 2 left null, which is why loops over Users test each entry.
		Users.SetNum(UserIndex + 1);
	}
	if (!Users[UserIndex])
	{
		Users[UserIndex] = MakeShared<FSlateUser>(UserIndex, UserIndex >= FirstVirtualUserIndex).ToSharedPtr();
	}
	return *Users[UserIndex];
}

// Creates nothing, unlike GetOrCreateUser: an index out of range or a gap gives null.
TSharedPtr<FSlateUser> FSlateApplication::GetUser(int32 UserIndex) const
{
	return Users.IsValidIndex(UserIndex) ? Users[UserIndex] : TSharedPtr<FSlateUser>();
}

FSlateUser& FSlateApplication::FindOrCreateVirtualUser(int32 VirtualUserIndex)
{
	// Virtual user 2 lands in slot 10. The slots below the first virtual index are left to real
	// users.
	return GetOrCreateUser(FirstVirtualUserIndex + FMath::Max(VirtualUserIndex, 0));
}

int32 FSlateApplication::GetNumUsers() const
{
	int32 Count = 0;
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		// Gaps in the array are not users, so its length would count too many.
		Count += User ? 1 : 0;
	}
	return Count;
}

int32 FSlateApplication::GetNumRealUsers() const
{
	int32 Count = 0;
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		Count += (User && !User->IsVirtualUser()) ? 1 : 0;
	}
	return Count;
}

void FSlateApplication::ForEachUser(const TFunction<void(FSlateUser&)>& InPredicate)
{
	// Walks a copy because the callback may create users, and growing the array would pull it out
	// from under the loop. Users added meanwhile are not visited.
	for (const TSharedPtr<FSlateUser>& User : TArray<TSharedPtr<FSlateUser>>(Users))
	{
		if (User)
		{
			InPredicate(*User);
		}
	}
}

// Widget paths

bool FSlateApplication::FindPathToWidget(const TSharedRef<SWidget>& InWidget, FWidgetPath& OutWidgetPath) const
{
	// The output is filled only after the checks below have passed, so a failed search leaves an
	// empty path, which callers use as their sign of failure.
	OutWidgetPath = FWidgetPath();
	TArray<SWidget*> Chain;
	for (SWidget* Widget = &InWidget.Get(); Widget; Widget = Widget->GetParentWidgetPtr())
	{
		// One hidden ancestor is enough to make the widget unreachable, so focus and capture
		// cannot be given to anything inside a hidden panel.
		if (!Widget->GetVisibility().IsVisible())
		{
			return false;
		}
		Chain.Add(Widget);
	}
	// The topmost parent must be the root window; a widget not attached to it has no path.
	if (Chain.Num() == 0 || Chain.Last() != &RootWindow.Get())
	{
		return false;
	}
	// The chain was gathered from the widget upwards and is turned round here to run root first.
	// The geometry is the one cached on each widget, so positions are those of its last layout and
	// not freshly computed.
	for (int32 Index = Chain.Num() - 1; Index >= 0; --Index)
	{
		SWidget* Widget = Chain[Index];
		OutWidgetPath.Widgets.AddWidget(FArrangedWidget(Widget->AsShared(), Widget->GetCachedGeometry()));
	}
	OutWidgetPath.TopLevelWindow = RootWindow.ToSharedPtr();
	return true;
}

// Looks in the grid of the last paint, so a widget added since is not found. The path is empty
// when nothing lies under the point or the widget found has been hidden or removed meanwhile.
FWidgetPath FSlateApplication::LocateWidgetAt(const FVector2D& ScreenspacePosition) const
{
	FWidgetPath Path;
	if (const TSharedPtr<SWidget> Hit = HittestGrid.FindWidgetAt(ScreenspacePosition))
	{
		FindPathToWidget(Hit.ToSharedRef(), Path);
	}
	return Path;
}

// The key handlers use this to offer the viewport an unhandled event only if the bubbling has not
// already passed through it.
bool FSlateApplication::IsOnGameViewportPath(const FWidgetPath& Path) const
{
	const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin();
	return Viewport && Path.ContainsWidget(Viewport.Get());
}

// Focus

FWidgetPath FSlateApplication::GetFocusPath(FSlateUser& User) const
{
	FWidgetPath Path;
	if (const TSharedPtr<SWidget> Focused = User.GetFocusedWidget())
	{
		FindPathToWidget(Focused.ToSharedRef(), Path);
	}
	return Path;
}

// Focuses the widget or, failing that, its nearest ancestor that supports keyboard focus. For a
// path of window, button and text where only the button does, asking for the text focuses the
// button. A null widget clears focus and counts as success. A false result leaves focus where it
// was.
bool FSlateApplication::SetUserFocus(uint32 UserIndex, const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	FSlateUser& User = GetOrCreateUser((int32)UserIndex);
	if (!WidgetToFocus)
	{
		SetUserFocusPath(User, FWidgetPath(), ReasonFocusIsChanging);
		return true;
	}
	FWidgetPath Path;
	if (!FindPathToWidget(WidgetToFocus.ToSharedRef(), Path))
	{
		return false;
	}
	int32 FocusIndex = Path.Widgets.Num() - 1;
	while (FocusIndex >= 0 && !Path.Widgets[FocusIndex].Widget->SupportsKeyboardFocus())
	{
		--FocusIndex;
	}
	if (FocusIndex < 0)
	{
		return false;
	}
	return SetUserFocusPath(User, Path.GetPathDownTo(FocusIndex), ReasonFocusIsChanging);
}

// Carries out each change of focus except the cleanup in ValidateFocus. The widgets of both paths
// hear of the coming change first, then the stored path is switched, and finally the old widget
// loses and the new one receives focus. Handlers may call back into this method at any of these
// steps.
bool FSlateApplication::SetUserFocusPath(FSlateUser& User, const FWidgetPath& NewFocusPath, EFocusCause Cause)
{
	const TSharedPtr<SWidget> OldFocus = User.GetFocusedWidget();
	const TSharedPtr<SWidget> NewFocus = NewFocusPath.IsValid() ? NewFocusPath.GetLastWidget().ToSharedPtr() : TSharedPtr<SWidget>();
	// Only the innermost widgets are compared. Focusing the same widget again sends no events and
	// keeps the earlier path and cause.
	if (OldFocus.Get() == NewFocus.Get())
	{
		return true;
	}
	if (FocusChangeDepth >= MaxFocusChangeDepth)
	{
		return false;
	}
	++FocusChangeDepth;

	const FFocusEvent FocusEvent(Cause, (uint32)User.UserIndex);
	// A copy, since a handler that moves focus replaces User.FocusPath while this loop is still
	// reading the old one.
	const FWeakWidgetPath OldPath = User.FocusPath;
	for (const TWeakPtr<SWidget>& Weak : OldPath.Widgets)
	{
		if (const TSharedPtr<SWidget> Widget = Weak.Pin())
		{
			Widget->OnFocusChanging(OldPath, NewFocusPath, FocusEvent);
		}
	}
	for (const FArrangedWidget& Arranged : NewFocusPath.Widgets)
	{
		// Widgets on both paths, such as the root window, were already told by the loop above and
		// must not hear of the change twice.
		if (!OldPath.ContainsWidget(&Arranged.Widget.Get()))
		{
			Arranged.Widget->OnFocusChanging(OldPath, NewFocusPath, FocusEvent);
		}
	}

	// Switched before the two notifications, so that handlers asking who has focus get the new
	// answer.
	User.FocusPath = NewFocusPath.ToWeak();
	User.FocusCause = Cause;
	if (OldFocus)
	{
		OldFocus->OnFocusLost(FocusEvent);
	}
	// OnFocusLost may have moved focus elsewhere. The new widget is told it received focus only if
	// it still has it.
	if (NewFocus && User.HasFocus(NewFocus.Get()))
	{
		const FReply Reply = NewFocus->OnFocusReceived(NewFocusPath.GetLastWidgetGeometry().Geometry, FocusEvent);
		if (Reply.IsEventHandled())
		{
			// A reply to gaining focus may pass it on at once, for instance from a panel to its
			// first field. That re-enters this method one level deeper, which is what
			// FocusChangeDepth counts.
			ProcessReply(NewFocusPath, Reply, (uint32)User.UserIndex, 0);
		}
	}
	--FocusChangeDepth;
	return true;
}

bool FSlateApplication::SetKeyboardFocus(const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	return SetUserFocus(0, WidgetToFocus, ReasonFocusIsChanging);
}

void FSlateApplication::SetAllUserFocus(const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging)
{
	ForEachUser([&](FSlateUser& User)
				{ SetUserFocus((uint32)User.UserIndex, WidgetToFocus, ReasonFocusIsChanging); });
}

void FSlateApplication::SetAllUserFocusToGameViewport(EFocusCause ReasonFocusIsChanging)
{
	if (const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin())
	{
		SetAllUserFocus(Viewport, ReasonFocusIsChanging);
	}
}

void FSlateApplication::ClearUserFocus(uint32 UserIndex, EFocusCause ReasonFocusIsChanging)
{
	// Looks the user up without creating one, as a user that does not exist has no focus to clear.
	if (const TSharedPtr<FSlateUser> User = GetUser((int32)UserIndex))
	{
		SetUserFocusPath(*User, FWidgetPath(), ReasonFocusIsChanging);
	}
}

void FSlateApplication::ClearKeyboardFocus(EFocusCause ReasonFocusIsChanging)
{
	ClearUserFocus(0, ReasonFocusIsChanging);
}

void FSlateApplication::ClearAllUserFocus(EFocusCause ReasonFocusIsChanging)
{
	ForEachUser([&](FSlateUser& User)
				{ SetUserFocusPath(User, FWidgetPath(), ReasonFocusIsChanging); });
}

TSharedPtr<SWidget> FSlateApplication::GetUserFocusedWidget(uint32 UserIndex) const
{
	const TSharedPtr<FSlateUser> User = GetUser((int32)UserIndex);
	return User ? User->GetFocusedWidget() : TSharedPtr<SWidget>();
}

// With several users on the same widget, the one with the lowest index is returned.
// HasAnyUserFocus picks in the same order.
TOptional<int32> FSlateApplication::GetUserFocusIndex(const SWidget* Widget) const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->HasFocus(Widget))
		{
			return User->UserIndex;
		}
	}
	return TOptional<int32>();
}

TOptional<EFocusCause> FSlateApplication::HasUserFocus(const SWidget* Widget, int32 UserIndex) const
{
	const TSharedPtr<FSlateUser> User = GetUser(UserIndex);
	if (User && User->HasFocus(Widget))
	{
		return User->FocusCause;
	}
	return TOptional<EFocusCause>();
}

TOptional<EFocusCause> FSlateApplication::HasAnyUserFocus(const SWidget* Widget) const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->HasFocus(Widget))
		{
			return User->FocusCause;
		}
	}
	return TOptional<EFocusCause>();
}

bool FSlateApplication::HasUserFocusedDescendants(const SWidget* Widget, int32 UserIndex) const
{
	const TSharedPtr<FSlateUser> User = GetUser(UserIndex);
	return User && User->HasFocusedDescendants(Widget);
}

bool FSlateApplication::HasFocusedDescendants(const SWidget* Widget) const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->HasFocusedDescendants(Widget))
		{
			return true;
		}
	}
	return false;
}

bool FSlateApplication::HasMouseCapture(const SWidget* Widget) const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->DoesWidgetHaveCapture(Widget))
		{
			return true;
		}
	}
	return false;
}

bool FSlateApplication::IsWidgetDirectlyHovered(const SWidget* Widget) const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->IsWidgetDirectlyUnderCursor(Widget))
		{
			return true;
		}
	}
	return false;
}

// Navigation

EUINavigation FSlateApplication::GetNavigationDirectionFromKey(const FKeyEvent& InKeyEvent) const
{
	return NavigationConfig->GetNavigationDirectionFromKey(InKeyEvent);
}

// The start is the widget this user has focused, so without a focused and visible widget nothing
// happens and the result is false.
bool FSlateApplication::NavigateFromWidget(uint32 UserIndex, EUINavigation Direction, ENavigationGenesis Genesis)
{
	FSlateUser& User = GetOrCreateUser((int32)UserIndex);
	return AttemptNavigation(User, FNavigationEvent(ModifierKeys, UserIndex, Direction, Genesis));
}

// Moves focus one step in a direction: the focused widget and its parents are asked for a rule,
// the rule gives a destination, and SetUserFocus goes there. The result says whether the request
// was used up, which can be true although focus stayed put.
bool FSlateApplication::AttemptNavigation(FSlateUser& User, const FNavigationEvent& NavigationEvent)
{
	const EUINavigation Direction = NavigationEvent.GetNavigationType();
	if (Direction == EUINavigation::Invalid || Direction == EUINavigation::Num)
	{
		return false;
	}
	const FWidgetPath FocusPath = GetFocusPath(User);
	if (!FocusPath.IsValid())
	{
		return false;
	}

	// The first widget from the focused one upwards that does not let the request escape decides.
	FNavigationReply Reply = FNavigationReply::Escape();
	TSharedPtr<SWidget> BoundaryWidget;
	for (int32 Index = FocusPath.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const FArrangedWidget& Arranged = FocusPath.Widgets[Index];
		FNavigationReply WidgetReply = Arranged.Widget->OnNavigation(Arranged.Geometry, NavigationEvent);
		if (WidgetReply.GetBoundaryRule() != EUINavigationRule::Escape)
		{
			Reply = WidgetReply;
			BoundaryWidget = Arranged.Widget.ToSharedPtr();
			break;
		}
	}

	const TSharedRef<SWidget> Focused = FocusPath.GetLastWidget();
	TSharedPtr<SWidget> Destination;
	switch (Reply.GetBoundaryRule())
	{
		case EUINavigationRule::Explicit:
			// The widget names the destination itself; null leaves focus in place and the request
			// unhandled.
			Destination = Reply.GetFocusRecipient();
			break;
		case EUINavigationRule::Custom:
		case EUINavigationRule::CustomBoundary:
			Destination = Reply.GetFocusDelegate()(Direction);
			break;
		default:
		{
			const FSlateRect StartRect = Focused->GetCachedGeometry().GetRenderBoundingRect();
			// The search stays within the widget that set the rule, or within the whole client
			// area when every widget let the request escape.
			const FSlateRect BoundaryRect = BoundaryWidget ? BoundaryWidget->GetCachedGeometry().GetRenderBoundingRect()
														   : FSlateRect(FVector2D::ZeroVector, RootWindow->GetClientSizeInScreen());
			const bool bTabbing = Direction == EUINavigation::Next || Direction == EUINavigation::Previous;
			// Next and Previous start over at the end even if no widget asked for it, so tabbing
			// runs in a circle. A direction such as left or right does so only where a widget
			// answered with Wrap.
			const bool bWrap = Reply.GetBoundaryRule() == EUINavigationRule::Wrap || (bTabbing && Reply.GetBoundaryRule() == EUINavigationRule::Escape);
			Destination = HittestGrid.FindNextFocusableWidget(&Focused.Get(), StartRect, BoundaryRect, Direction, bWrap, BoundaryWidget.Get());
			break;
		}
	}

	// Finding the focused widget again is not a move. SetUserFocus would report success for it, so
	// it is ruled out first.
	if (Destination && Destination.Get() != &Focused.Get() && SetUserFocus(NavigationEvent.GetUserIndex(), Destination, EFocusCause::Navigation))
	{
		return true;
	}
	// A widget that stops navigation has handled it, even when focus stays.
	return Reply.GetBoundaryRule() == EUINavigationRule::Stop || Reply.GetBoundaryRule() == EUINavigationRule::Wrap;
}

// Replies

void FSlateApplication::ProcessReply(const FWidgetPath& EventPath, const FReply& Reply, uint32 UserIndex, uint32 PointerIndex)
{
	// Applies a reply in a fixed order: capture, then focus, then navigation. Navigation starts
	// from the widget focused at that moment, so a reply that both sets focus and navigates sets
	// out from the new widget.
	FSlateUser& User = GetOrCreateUser((int32)UserIndex);
	// When a reply asks both to capture and to release, capture wins.
	if (Reply.GetMouseCaptor())
	{
		SetCaptor(User, Reply.GetMouseCaptor(), PointerIndex);
	}
	else if (Reply.ShouldReleaseMouse())
	{
		SetCaptor(User, TSharedPtr<SWidget>(), PointerIndex);
	}

	if (Reply.ShouldSetUserFocus() && Reply.GetUserFocusRecepient())
	{
		if (Reply.AffectsAllUsers())
		{
			SetAllUserFocus(Reply.GetUserFocusRecepient(), Reply.GetFocusCause());
		}
		else
		{
			SetUserFocus(UserIndex, Reply.GetUserFocusRecepient(), Reply.GetFocusCause());
		}
	}
	else if (Reply.ShouldReleaseUserFocus())
	{
		if (Reply.AffectsAllUsers())
		{
			ClearAllUserFocus(Reply.GetFocusCause());
		}
		else
		{
			ClearUserFocus(UserIndex, Reply.GetFocusCause());
		}
	}

	// A named destination takes precedence over a direction, and the navigation rules of the
	// widgets are then not consulted.
	if (Reply.GetNavigationDestination())
	{
		SetUserFocus(UserIndex, Reply.GetNavigationDestination(), EFocusCause::Navigation);
	}
	else if (Reply.GetNavigationType() != EUINavigation::Invalid)
	{
		AttemptNavigation(User, FNavigationEvent(ModifierKeys, UserIndex, Reply.GetNavigationType(), Reply.GetNavigationGenesis()));
	}
}

// Gives the pointer to a widget or, with null, frees it. The old captor is told last, when the new
// state is in place, so its handler may ask about capture or change it again.
void FSlateApplication::SetCaptor(FSlateUser& User, const TSharedPtr<SWidget>& NewCaptor, uint32 PointerIndex)
{
	const TSharedPtr<SWidget> OldCaptor = User.GetCursorCaptor();
	if (OldCaptor.Get() == NewCaptor.Get())
	{
		return;
	}
	User.CaptorPath.Reset();
	if (NewCaptor)
	{
		FWidgetPath Path;
		// A captor that is hidden or outside the window gets no capture. The user then has none at
		// all, and the old captor is still told of its loss.
		if (FindPathToWidget(NewCaptor.ToSharedRef(), Path))
		{
			User.CaptorPath = Path.ToWeak();
		}
	}
	if (OldCaptor)
	{
		OldCaptor->OnMouseCaptureLost(FCaptureLostEvent((uint32)User.UserIndex, PointerIndex));
	}
}

TSharedPtr<SWidget> FSlateApplication::GetMouseCaptor() const
{
	const TSharedPtr<FSlateUser> User = GetUser(0);
	return User ? User->GetCursorCaptor() : TSharedPtr<SWidget>();
}

bool FSlateApplication::HasAnyMouseCaptor() const
{
	for (const TSharedPtr<FSlateUser>& User : Users)
	{
		if (User && User->HasCapture())
		{
			return true;
		}
	}
	return false;
}

void FSlateApplication::ReleaseAllPointerCapture()
{
	ForEachUser([this](FSlateUser& User)
				{ SetCaptor(User, TSharedPtr<SWidget>(), 0); });
}

void FSlateApplication::ReleaseMouseCaptureForUser(int32 UserIndex)
{
	if (const TSharedPtr<FSlateUser> User = GetUser(UserIndex))
	{
		SetCaptor(*User, TSharedPtr<SWidget>(), 0);
	}
}

const TSet<FKey>& FSlateApplication::GetPressedMouseButtons() const
{
	return Users[0]->PressedButtons;
}

// Cursor

FVector2D FSlateApplication::GetCursorPos() const
{
	return Users[0]->CursorPosition;
}

FVector2D FSlateApplication::GetLastCursorPos() const
{
	return Users[0]->PreviousCursorPosition;
}

void FSlateApplication::SetCursorPos(const FVector2D& MouseCoordinate)
{
	// The position is stored here before the platform cursor moves, so a later OnMouseMove that
	// reads this same whole-number position sends no event.
	Users[0]->SetCursorPosition(MouseCoordinate);
	if (const TSharedPtr<ICursor> Cursor = GetPlatformCursor())
	{
		Cursor->SetPosition(FMath::RoundToInt(MouseCoordinate.X), FMath::RoundToInt(MouseCoordinate.Y));
	}
}

void FSlateApplication::SetPlatformCursorVisibility(bool bNewVisibility)
{
	if (const TSharedPtr<ICursor> Cursor = GetPlatformCursor())
	{
		Cursor->Show(bNewVisibility);
	}
}

bool FSlateApplication::IsCursorVisible() const
{
	const TSharedPtr<ICursor> Cursor = GetPlatformCursor();
	return Cursor && Cursor->IsShown();
}

// Asks the widgets under user 0's pointer for a cursor shape, innermost first, and falls back to
// the default when none answers. During capture only the captor is asked, so the shape stays
// steady while a drag passes over other widgets.
void FSlateApplication::QueryCursor()
{
	FSlateUser& User = *Users[0];
	const FPointerEvent Event(0, 0, User.CursorPosition, User.PreviousCursorPosition, User.PressedButtons, EKeys::Invalid, 0.f, ModifierKeys);
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, User.CursorPosition, bCaptured);
	FCursorReply Reply = FCursorReply::Unhandled();
	for (int32 Index = Path.Widgets.Num() - 1; Index >= 0 && !Reply.IsEventHandled(); --Index)
	{
		const FArrangedWidget& Arranged = Path.Widgets[Index];
		Reply = Arranged.Widget->OnCursorQuery(Arranged.Geometry, Event);
		if (bCaptured)
		{
			break;
		}
	}
	if (const TSharedPtr<ICursor> Cursor = GetPlatformCursor())
	{
		Cursor->SetType(Reply.IsEventHandled() ? Reply.GetCursor() : EMouseCursor::Default);
	}
}

// Input pre-processors

bool FSlateApplication::RegisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor, const int32 Index)
{
	// A processor may be registered once only. A second entry would get each event twice, and a
	// single unregister would leave one of them behind.
	if (!InputProcessor || FindInputPreProcessor(InputProcessor) != INDEX_NONE)
	{
		return false;
	}
	// The position is the priority, since lower entries see events first. With two registered,
	// index 0 puts the new one in front, while -1 and 2 both append it.
	if (Index < 0 || Index >= InputPreProcessors.Num())
	{
		InputPreProcessors.Add(InputProcessor);
	}
	else
	{
		InputPreProcessors.Insert(InputProcessor, Index);
	}
	return true;
}

void FSlateApplication::UnregisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor)
{
	const int32 Index = FindInputPreProcessor(InputProcessor);
	if (Index != INDEX_NONE)
	{
		InputPreProcessors.RemoveAt(Index);
	}
}

int32 FSlateApplication::FindInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor) const
{
	for (int32 Index = 0; Index < InputPreProcessors.Num(); ++Index)
	{
		if (InputPreProcessors[Index].Get() == InputProcessor.Get())
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

// Game viewport

void FSlateApplication::RegisterGameViewport(const TSharedRef<SViewport>& InViewport)
{
	// Held weakly, as the Pin calls show: registering does not keep the viewport alive, and users
	// of it must expect it to be gone.
	GameViewportWidget = InViewport;
}

void FSlateApplication::UnregisterGameViewport()
{
	GameViewportWidget.Reset();
}

// Keys

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& InKeyEvent)
{
	// Tracked before a pre-processor can swallow the event. Otherwise a modifier press taken by
	// one would be missing from the events that follow.
	ModifierKeys.SetKeyState(InKeyEvent.GetKey(), true);
	if (RunPreProcessors(InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleKeyDownEvent(*this, InKeyEvent); }))
	{
		return true;
	}

	// From here the key goes down the focus path as a preview, then back up as a normal press,
	// then to the game viewport, and last to navigation. Each stage runs only if those before it
	// left the key unhandled.
	FSlateUser& User = GetOrCreateUser((int32)InKeyEvent.GetUserIndex());
	const FWidgetPath Path = GetFocusPath(User);
	// The event points at a local variable, so the pointer has to be taken back below before this
	// function returns.
	InKeyEvent.SetEventPath(&Path);
	FReply Reply = RouteTunnel(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							   { return Widget.OnPreviewKeyDown(Geometry, InKeyEvent); });
	if (!Reply.IsEventHandled())
	{
		Reply = RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							{ return Widget.OnKeyDown(Geometry, InKeyEvent); });
	}
	const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin();
	// The viewport is the last resort: it hears keys even when focus is elsewhere or nowhere,
	// unless it was on the path and has already declined.
	if (!Reply.IsEventHandled() && Viewport && !IsOnGameViewportPath(Path))
	{
		Reply = Viewport->OnKeyDown(Viewport->GetCachedGeometry(), InKeyEvent);
	}
	InKeyEvent.SetEventPath(nullptr);
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InKeyEvent.GetUserIndex(), 0);
		return true;
	}

	// Reached only by unhandled keys, so a text field that handles the arrow keys keeps them for
	// its caret and does not lose focus.
	const EUINavigation Direction = NavigationConfig->GetNavigationDirectionFromKey(InKeyEvent);
	if (Direction != EUINavigation::Invalid)
	{
		const ENavigationGenesis Genesis = InKeyEvent.GetKey().IsGamepadKey() ? ENavigationGenesis::Controller : ENavigationGenesis::Keyboard;
		return AttemptNavigation(User, FNavigationEvent(InKeyEvent.GetModifierKeys(), InKeyEvent.GetUserIndex(), Direction, Genesis));
	}
	return false;
}

bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& InKeyEvent)
{
	// As with the press, the release is recorded before anything can swallow it, or the modifier
	// would appear stuck.
	ModifierKeys.SetKeyState(InKeyEvent.GetKey(), false);
	if (RunPreProcessors(InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleKeyUpEvent(*this, InKeyEvent); }))
	{
		return true;
	}
	FSlateUser& User = GetOrCreateUser((int32)InKeyEvent.GetUserIndex());
	const FWidgetPath Path = GetFocusPath(User);
	FReply Reply = RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							   { return Widget.OnKeyUp(Geometry, InKeyEvent); });
	const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin();
	if (!Reply.IsEventHandled() && Viewport && !IsOnGameViewportPath(Path))
	{
		Reply = Viewport->OnKeyUp(Viewport->GetCachedGeometry(), InKeyEvent);
	}
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InKeyEvent.GetUserIndex(), 0);
	}
	return Reply.IsEventHandled();
}

// Characters go straight to the focus path without passing the pre-processors, and there is
// neither a preview stage nor navigation.
bool FSlateApplication::ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent)
{
	FSlateUser& User = GetOrCreateUser((int32)InCharacterEvent.GetUserIndex());
	const FWidgetPath Path = GetFocusPath(User);
	FReply Reply = RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							   { return Widget.OnKeyChar(Geometry, InCharacterEvent); });
	const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin();
	if (!Reply.IsEventHandled() && Viewport && !IsOnGameViewportPath(Path))
	{
		Reply = Viewport->OnKeyChar(Viewport->GetCachedGeometry(), InCharacterEvent);
	}
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InCharacterEvent.GetUserIndex(), 0);
	}
	return Reply.IsEventHandled();
}

bool FSlateApplication::ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent)
{
	if (RunPreProcessors(InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleAnalogInputEvent(*this, InAnalogInputEvent); }))
	{
		return true;
	}
	FSlateUser& User = GetOrCreateUser((int32)InAnalogInputEvent.GetUserIndex());
	const FWidgetPath Path = GetFocusPath(User);
	FReply Reply =
		RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
					{ return Widget.OnAnalogValueChanged(Geometry, InAnalogInputEvent); });
	const TSharedPtr<SViewport> Viewport = GameViewportWidget.Pin();
	if (!Reply.IsEventHandled() && Viewport && !IsOnGameViewportPath(Path))
	{
		Reply = Viewport->OnAnalogValueChanged(Viewport->GetCachedGeometry(), InAnalogInputEvent);
	}
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InAnalogInputEvent.GetUserIndex(), 0);
		return true;
	}
	// An analog value no widget wanted may still move focus. The configuration gets the current
	// time with it, and the request is always marked as coming from a controller.
	const EUINavigation Direction = NavigationConfig->GetNavigationDirectionFromAnalog(InAnalogInputEvent, CurrentTime);
	if (Direction != EUINavigation::Invalid)
	{
		return AttemptNavigation(User, FNavigationEvent(InAnalogInputEvent.GetModifierKeys(), InAnalogInputEvent.GetUserIndex(), Direction,
														ENavigationGenesis::Controller));
	}
	return false;
}

// Pointer

FWidgetPath FSlateApplication::GetPointerPath(FSlateUser& User, const FVector2D& Position, bool& bOutCaptured) const
{
	bOutCaptured = false;
	// A captor gets the pointer wherever it is on screen. If it has been hidden or detached, its
	// path cannot be built, and the pointer falls back to what lies under it, with bOutCaptured
	// left false.
	if (const TSharedPtr<SWidget> Captor = User.GetCursorCaptor())
	{
		FWidgetPath Path;
		if (FindPathToWidget(Captor.ToSharedRef(), Path))
		{
			bOutCaptured = true;
			return Path;
		}
	}
	return LocateWidgetAt(Position);
}

void FSlateApplication::UpdateHover(FSlateUser& User, const FWidgetPath& NewPath, const FPointerEvent& PointerEvent)
{
	// The new path is stored before any handler runs, so the events are worked out from this copy
	// of the old one. Going from window, panel, button to window, list sends leave to the button
	// and then the panel, and enter to the list; the window hears nothing.
	const FWeakWidgetPath OldPath = User.HoverPath;
	User.HoverPath = NewPath.ToWeak();
	// Leave from the innermost outwards, then enter from the outermost inwards.
	for (int32 Index = OldPath.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const TSharedPtr<SWidget> Widget = OldPath.Widgets[Index].Pin();
		if (Widget && !NewPath.ContainsWidget(Widget.Get()))
		{
			bool bHoveredByOther = false;
			for (const TSharedPtr<FSlateUser>& Other : Users)
			{
				// The flag on the widget is shared between users, so it stays set while another
				// user's pointer is still over the widget. The leave event is sent all the same.
				bHoveredByOther |= Other && Other.Get() != &User && Other->IsWidgetUnderCursor(Widget.Get());
			}
			Widget->bIsHovered = bHoveredByOther;
			Widget->OnMouseLeave(PointerEvent);
		}
	}
	for (const FArrangedWidget& Arranged : NewPath.Widgets)
	{
		if (!OldPath.ContainsWidget(&Arranged.Widget.Get()))
		{
			Arranged.Widget->bIsHovered = true;
			Arranged.Widget->OnMouseEnter(Arranged.Geometry, PointerEvent);
		}
	}
}

bool FSlateApplication::ProcessMouseMoveEvent(const FPointerEvent& MouseEvent, bool bIsSynthetic)
{
	FSlateUser& User = GetOrCreateUser((int32)MouseEvent.GetUserIndex());
	User.SetCursorPosition(MouseEvent.GetScreenSpacePosition());
	// Synthetic moves go to the widgets but not to the pre-processors. The position is stored
	// either way, even when a pre-processor then takes the event.
	if (!bIsSynthetic && RunPreProcessors(InputPreProcessors, [&](IInputProcessor& P)
										  { return P.HandleMouseMoveEvent(*this, MouseEvent); }))
	{
		return true;
	}
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, MouseEvent.GetScreenSpacePosition(), bCaptured);
	FReply Reply = FReply::Unhandled();
	if (bCaptured)
	{
		Reply = RouteToLeaf(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							{ return Widget.OnMouseMove(Geometry, MouseEvent); });
	}
	else
	{
		// Hover changes only while nothing is captured, so a drag does not light up the widgets it
		// crosses.
		UpdateHover(User, Path, MouseEvent);
		Reply = RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							{ return Widget.OnMouseMove(Geometry, MouseEvent); });
	}
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, MouseEvent.GetUserIndex(), MouseEvent.GetPointerIndex());
	}
	return Reply.IsEventHandled();
}

bool FSlateApplication::ProcessMouseButtonDownEvent(const TSharedPtr<FGenericWindow>& PlatformWindow, const FPointerEvent& InMouseEvent)
{
	FSlateUser& User = GetOrCreateUser((int32)InMouseEvent.GetUserIndex());
	User.SetCursorPosition(InMouseEvent.GetScreenSpacePosition());
	// The button is recorded as pressed even if a pre-processor takes the event, so the set
	// matches the mouse and not what the widgets were shown.
	User.PressedButtons.Add(InMouseEvent.GetEffectingButton());
	if (RunPreProcessors(InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleMouseButtonDownEvent(*this, InMouseEvent); }))
	{
		return true;
	}
	return RoutePointerDown(User, InMouseEvent);
}

// Shared by single presses and by double clicks no widget handled. A captor gets the press alone;
// otherwise hover is brought up to date first, then the path is offered the preview and the normal
// press.
bool FSlateApplication::RoutePointerDown(FSlateUser& User, const FPointerEvent& MouseEvent)
{
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, MouseEvent.GetScreenSpacePosition(), bCaptured);
	FReply Reply = FReply::Unhandled();
	if (bCaptured)
	{
		Reply = RouteToLeaf(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							{ return Widget.OnMouseButtonDown(Geometry, MouseEvent); });
	}
	else
	{
		UpdateHover(User, Path, MouseEvent);
		Reply = RouteTunnel(Path, [&](SWidget& Widget, const FGeometry& Geometry)
							{ return Widget.OnPreviewMouseButtonDown(Geometry, MouseEvent); });
		if (!Reply.IsEventHandled())
		{
			Reply = RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
								{ return Widget.OnMouseButtonDown(Geometry, MouseEvent); });
		}
	}
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, MouseEvent.GetUserIndex(), MouseEvent.GetPointerIndex());
	}
	// A click focuses the innermost focusable widget under it, unless a handler chose focus itself.
	if (!bCaptured && !Reply.ShouldSetUserFocus() && !Reply.ShouldReleaseUserFocus() && !Reply.GetNavigationDestination())
	{
		for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
		{
			const TSharedRef<SWidget>& Widget = Path.Widgets[Index].Widget;
			// A disabled widget is passed over, and the click may then focus an enabled ancestor.
			if (Widget->SupportsKeyboardFocus() && Widget->IsEnabledInTree())
			{
				SetUserFocusPath(User, Path.GetPathDownTo(Index), EFocusCause::Mouse);
				break;
			}
		}
	}
	return Reply.IsEventHandled();
}

bool FSlateApplication::ProcessMouseButtonDoubleClickEvent(const TSharedPtr<FGenericWindow>& PlatformWindow, const FPointerEvent& InMouseEvent)
{
	FSlateUser& User = GetOrCreateUser((int32)InMouseEvent.GetUserIndex());
	User.SetCursorPosition(InMouseEvent.GetScreenSpacePosition());
	// The second press of a double click arrives as this event in place of a normal press, so the
	// button must be recorded here too.
	User.PressedButtons.Add(InMouseEvent.GetEffectingButton());
	if (RunPreProcessors(InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleMouseButtonDoubleClickEvent(*this, InMouseEvent); }))
	{
		return true;
	}
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, InMouseEvent.GetScreenSpacePosition(), bCaptured);
	FReply Reply = bCaptured ? RouteToLeaf(Path, [&](SWidget& Widget, const FGeometry& Geometry)
										   { return Widget.OnMouseButtonDoubleClick(Geometry, InMouseEvent); })
							 : RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
										   { return Widget.OnMouseButtonDoubleClick(Geometry, InMouseEvent); });
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InMouseEvent.GetUserIndex(), InMouseEvent.GetPointerIndex());
		return true;
	}
	// Widgets that do not tell double clicks apart see a second press.
	return RoutePointerDown(User, InMouseEvent);
}

bool FSlateApplication::ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent)
{
	FSlateUser& User = GetOrCreateUser((int32)MouseEvent.GetUserIndex());
	User.SetCursorPosition(MouseEvent.GetScreenSpacePosition());
	User.PressedButtons.Remove(MouseEvent.GetEffectingButton());
	if (RunPreProcessors(InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleMouseButtonUpEvent(*this, MouseEvent); }))
	{
		return true;
	}
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, MouseEvent.GetScreenSpacePosition(), bCaptured);
	const FReply Reply = bCaptured ? RouteToLeaf(Path, [&](SWidget& Widget, const FGeometry& Geometry)
												 { return Widget.OnMouseButtonUp(Geometry, MouseEvent); })
								   : RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
												 { return Widget.OnMouseButtonUp(Geometry, MouseEvent); });
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, MouseEvent.GetUserIndex(), MouseEvent.GetPointerIndex());
	}
	// Compares the state found at the start of the event with the one its handlers left: true when
	// the captor let go in answer to this release.
	if (bCaptured && !User.HasCapture())
	{
		// Capture ended: hover catches up with what is under the pointer now.
		UpdateHover(User, LocateWidgetAt(MouseEvent.GetScreenSpacePosition()), MouseEvent);
	}
	return Reply.IsEventHandled();
}

bool FSlateApplication::ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent)
{
	FSlateUser& User = GetOrCreateUser((int32)InWheelEvent.GetUserIndex());
	User.SetCursorPosition(InWheelEvent.GetScreenSpacePosition());
	if (RunPreProcessors(InputPreProcessors, [&](IInputProcessor& P)
						 { return P.HandleMouseWheelOrGestureEvent(*this, InWheelEvent, InGestureEvent); }))
	{
		return true;
	}
	bool bCaptured = false;
	const FWidgetPath Path = GetPointerPath(User, InWheelEvent.GetScreenSpacePosition(), bCaptured);
	const FReply Reply = bCaptured ? RouteToLeaf(Path, [&](SWidget& Widget, const FGeometry& Geometry)
												 { return Widget.OnMouseWheel(Geometry, InWheelEvent); })
								   : RouteBubble(Path, [&](SWidget& Widget, const FGeometry& Geometry)
												 { return Widget.OnMouseWheel(Geometry, InWheelEvent); });
	if (Reply.IsEventHandled())
	{
		ProcessReply(Path, Reply, InWheelEvent.GetUserIndex(), InWheelEvent.GetPointerIndex());
	}
	return Reply.IsEventHandled();
}

// No widget is offered motion events; without a pre-processor that takes them they go unhandled.
bool FSlateApplication::ProcessMotionDetectedEvent(const FMotionEvent& MotionEvent)
{
	return RunPreProcessors(InputPreProcessors, [&](IInputProcessor& P)
							{ return P.HandleMotionDetectedEvent(*this, MotionEvent); });
}

// Platform messages

FPointerEvent FSlateApplication::MakePlatformPointerEvent(const FVector2D& Position, const FKey& EffectingButton, float WheelDelta) const
{
	const FSlateUser& User = *Users[0];
	// Before the first known position there is nothing to measure from, so the last position is
	// taken to be the current one and no sudden jump from the origin is reported. Platform mouse
	// events belong to user 0.
	return FPointerEvent(0, 0, Position, User.bHasCursorPosition ? User.CursorPosition : Position, User.PressedButtons, EffectingButton, WheelDelta, ModifierKeys);
}

bool FSlateApplication::OnKeyChar(const TCHAR Character, const bool bIsRepeat)
{
	return ProcessKeyCharEvent(FCharacterEvent(Character, ModifierKeys, 0, bIsRepeat));
}

bool FSlateApplication::OnKeyDown(const int32 KeyCode, const uint32 CharacterCode, const bool bIsRepeat)
{
	const FKey Key = FInputKeyManager::Get().GetKeyFromCodes((uint32)KeyCode, CharacterCode);
	// Worked on a copy so that the event for pressing Shift already lists Shift as held. The
	// tracked state itself is updated in ProcessKeyDownEvent.
	FModifierKeysState Modifiers = ModifierKeys;
	Modifiers.SetKeyState(Key, true);
	return ProcessKeyDownEvent(FKeyEvent(Key, Modifiers, 0, bIsRepeat, CharacterCode, (uint32)KeyCode));
}

bool FSlateApplication::OnKeyUp(const int32 KeyCode, const uint32 CharacterCode, const bool bIsRepeat)
{
	const FKey Key = FInputKeyManager::Get().GetKeyFromCodes((uint32)KeyCode, CharacterCode);
	FModifierKeysState Modifiers = ModifierKeys;
	// The mirror of OnKeyDown: the event for releasing Shift no longer lists it as held.
	Modifiers.SetKeyState(Key, false);
	return ProcessKeyUpEvent(FKeyEvent(Key, Modifiers, 0, bIsRepeat, CharacterCode, (uint32)KeyCode));
}

bool FSlateApplication::OnMouseDown(const TSharedPtr<FGenericWindow>& Window, const EMouseButtons::Type Button, const FVector2D CursorPos)
{
	return ProcessMouseButtonDownEvent(Window, MakePlatformPointerEvent(CursorPos, MouseButtonToKey(Button), 0.f));
}

bool FSlateApplication::OnMouseUp(const EMouseButtons::Type Button, const FVector2D CursorPos)
{
	return ProcessMouseButtonUpEvent(MakePlatformPointerEvent(CursorPos, MouseButtonToKey(Button), 0.f));
}

bool FSlateApplication::OnMouseDoubleClick(const TSharedPtr<FGenericWindow>& Window, const EMouseButtons::Type Button, const FVector2D CursorPos)
{
	return ProcessMouseButtonDoubleClickEvent(Window, MakePlatformPointerEvent(CursorPos, MouseButtonToKey(Button), 0.f));
}

bool FSlateApplication::OnMouseWheel(const float Delta, const FVector2D CursorPos)
{
	return ProcessMouseWheelOrGestureEvent(MakePlatformPointerEvent(CursorPos, EKeys::Invalid, Delta), nullptr);
}

bool FSlateApplication::OnMouseMove()
{
	const TSharedPtr<ICursor> Cursor = GetPlatformCursor();
	if (!Cursor)
	{
		return false;
	}
	const FVector2D Position = Cursor->GetPosition();
	// A report without movement is dropped. The first one gets through even if it equals the
	// initial value, because no position has been recorded yet.
	if (Users[0]->bHasCursorPosition && Position == Users[0]->CursorPosition)
	{
		return false;
	}
	return ProcessMouseMoveEvent(MakePlatformPointerEvent(Position, EKeys::Invalid, 0.f));
}

bool FSlateApplication::OnRawMouseMove(const int32 X, const int32 Y)
{
	// Raw movement leaves the pointer where it is and travels only as the event's delta, so it
	// still arrives when the cursor is held in place.
	const FVector2D Position = Users[0]->CursorPosition;
	FPointerEvent Event = MakePlatformPointerEvent(Position, EKeys::Invalid, 0.f);
	Event.SetCursorDelta(FVector2D((float)X, (float)Y));
	return ProcessMouseMoveEvent(Event);
}

bool FSlateApplication::OnControllerAnalog(FName KeyName, int32 ControllerId, float AnalogValue)
{
	// The controller's number serves as the user index, with negative numbers going to user 0.
	// Controller 1 thus moves the focus of user 1 and leaves that of user 0 alone.
	return ProcessAnalogInputEvent(FAnalogInputEvent(FKey(KeyName), ModifierKeys, (uint32)FMath::Max(ControllerId, 0), false, 0, 0, AnalogValue));
}

bool FSlateApplication::OnControllerButtonPressed(FName KeyName, int32 ControllerId, bool bIsRepeat)
{
	return ProcessKeyDownEvent(FKeyEvent(FKey(KeyName), ModifierKeys, (uint32)FMath::Max(ControllerId, 0), bIsRepeat, 0, 0));
}

bool FSlateApplication::OnControllerButtonReleased(FName KeyName, int32 ControllerId, bool bIsRepeat)
{
	return ProcessKeyUpEvent(FKeyEvent(FKey(KeyName), ModifierKeys, (uint32)FMath::Max(ControllerId, 0), bIsRepeat, 0, 0));
}

void FSlateApplication::OnSizeChanged(const TSharedRef<FGenericWindow>& Window, const int32 Width, const int32 Height, bool bWasMinimized)
{
	// A minimised window may report no size. The old size is kept, so restoring the window does
	// not begin with a layout at zero.
	if (!bWasMinimized && Width > 0 && Height > 0)
	{
		SetViewportSize(FVector2D((float)Width, (float)Height));
	}
}

void FSlateApplication::OnWindowClose(const TSharedRef<FGenericWindow>& Window)
{
	// Nothing is closed here: the listeners of the event decide what a close request leads to.
	WindowCloseRequestedEvent.Broadcast();
}
