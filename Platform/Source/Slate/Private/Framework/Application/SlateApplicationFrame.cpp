// One frame of the application: ticking the pre-processors, laying out and painting the window
// into the element list, and drawing only what changed since the frame before into the frame
// buffer (a new picture of the game or new post passes repaint it all; the pixels under the
// front-most blur are kept so that what moves over it does not blur again). In a window, widgets
// that hold still over a moving level are kept drawn in a layer of their own, which each new
// picture of the level only has laid over it.

#include "Framework/Application/SlateApplication.h"

#include "Null/NullApplication.h"
#include "Rendering/SlateLayerComposite.h"
#include "Rendering/SlateSoftwareRenderer.h"
#include "Rendering/SlateViewportScene.h"
#include "Widgets/SWindow.h"

namespace
{
	// Nothing reads a copy of the frame under a blur once it no longer holds: emptying alone would
	// keep its storage, as large as the blur.
	void ReleaseBackdropCopy(TArray<FColor>& Copy, bool& bOutValid)
	{
		Copy.Empty();
		Copy.Shrink();
		bOutValid = false;
	}
}

// Frame

namespace
{
	// Whether a kept interface layer (or one about to be made, when !bLayerValid) stands for the
	// elements as they are now: a blur reads the level under it, which the layer does not hold;
	// elements on their way somewhere (a screen fading or sliding in) would have a layer made for
	// one frame only, and one changing over most of the frame is drawn no faster kept than drawn
	// directly. Leaves in Rects what changed since the layer was drawn.
	bool LayerHolds(FSlateDamageTracker& Tracker, const FSlateWindowElementList& Elements, int32 Width, int32 Height, TArray<FSlatePixelRect>& Rects, bool bLayerValid)
	{
		Tracker.FindDamage(Elements, Width, Height, Rects);
		const FSlatePixelRect Whole(0, 0, Width, Height);
		int64 Changed = 0;
		for (const FSlatePixelRect& Rect : Rects)
		{
			Changed += Rect.Intersection(Whole).GetArea();
		}
		return !Tracker.GetTopBlur().bPresent && (bLayerValid ? Changed * 8 <= (int64)Width * Height : Changed == 0);
	}

	// Adds to Rects the runs of set blocks of a picture's note of changes (see
	// ISlateViewportScene::GetPictureChanges), a run that a row shares with the row above making
	// one rectangle with it: a picture mostly changes along edges that move, a few blocks a row.
	void AddChangedRuns(const uint64* Changes, int32 WordsPerRow, int32 BlockPixels, int32 Width, int32 Height, TArray<FSlatePixelRect>& Rects)
	{
		const int32 Blocks = WordsPerRow * 64;
		// The rectangles that reached the row before, in the order of their runs.
		TArray<int32> Lists[2];
		for (int32 Y = 0; Y < Height; ++Y)
		{
			const uint64* Words = Changes + (int64)Y * WordsPerRow;
			// The first block from From on whose bit is bSet (Blocks when there is none).
			const auto Find = [Words, WordsPerRow, Blocks](int32 From, bool bSet)
			{
				int32 Word = From >> 6;
				if (Word >= WordsPerRow)
				{
					return Blocks;
				}
				uint64 Bits = (bSet ? Words[Word] : ~Words[Word]) & (~0ull << (From & 63));
				while (Bits == 0)
				{
					if (++Word >= WordsPerRow)
					{
						return Blocks;
					}
					Bits = bSet ? Words[Word] : ~Words[Word];
				}
				return Word * 64 + __builtin_ctzll(Bits);
			};
			const TArray<int32>& Open = Lists[Y & 1];
			TArray<int32>& Next = Lists[(Y + 1) & 1];
			int32 Above = 0;
			Next.Reset();
			for (int32 Block = Find(0, true); Block < Blocks;)
			{
				const int32 End = Find(Block + 1, false);
				const int32 X0 = Block * BlockPixels;
				const int32 X1 = FMath::Min(Width, End * BlockPixels);
				Block = Find(End, true);
				if (X0 >= X1)
				{
					continue;
				}
				while (Above < Open.Num() && Rects[Open[Above]].X0 < X0)
				{
					++Above;
				}
				if (Above < Open.Num() && Rects[Open[Above]].X0 == X0 && Rects[Open[Above]].X1 == X1)
				{
					Rects[Open[Above]].Y1 = Y + 1;
					Next.Add(Open[Above]);
					++Above;
				}
				else
				{
					Next.Add(Rects.Add(FSlatePixelRect(X0, Y, X1, Y + 1)));
				}
			}
		}
	}
}

void FSlateApplication::PumpMessages()
{
	if (PlatformApplication)
	{
		PlatformApplication->PumpMessages(LastDeltaTime);
	}
}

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
	CurrentTime += (double)DeltaTime;
	LastDeltaTime = DeltaTime;
	if (PlatformApplication)
	{
		PlatformApplication->Tick(DeltaTime);
	}
	if (InputPreProcessors.Num() > 0)
	{
		TSharedRef<ICursor> Cursor = PlatformApplication && PlatformApplication->Cursor ? PlatformApplication->Cursor.ToSharedRef()
																						: TSharedRef<ICursor>(MakeShared<FNullCursor>());
		const TArraySnapshotStorage<TSharedPtr<IInputProcessor>>::FScope Snapshot(PreProcessorTickSnapshot, InputPreProcessors);
		for (const TSharedPtr<IInputProcessor>& PreProcessor : Snapshot)
		{
			PreProcessor->Tick(DeltaTime, *this, Cursor);
		}
	}
	ValidateFocus();
	DrawWindows();
	UpdateHoverAfterLayout();
}

void FSlateApplication::DrawWindows()
{
	const float Scale = GetApplicationScale();
	RootWindow->SlatePrepass(Scale);

	DrawElements.ResetElementList();
	HittestGrid.Clear();
	++FrameNumber;
	const FGeometry RootGeometry = RootWindow->GetWindowGeometryInScreen(Scale);
	const FVector2D Size = RootWindow->GetClientSizeInScreen();
	FPaintArgs Args(nullptr, &HittestGrid, CurrentTime, LastDeltaTime);
	Args.SetFrameNumber(FrameNumber);
	Args.SetPaintKeepingAllowed(true);
	RootWindow->Paint(Args, RootGeometry, FSlateRect(0.f, 0.f, Size.X, Size.Y), DrawElements, 0, FWidgetStyle(), true);
	LastPaintedFrame = FrameNumber;
}

void FSlateApplication::RenderFrame(ESlateRepaint Repaint)
{
	const FVector2D Size = RootWindow->GetClientSizeInScreen();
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
	// A blur fading in or out with its screen over a level that moves is made once for the fade
	// and blended from then on: a frame of the fade is seen for a moment, through the fading
	// screen, and the fade's end makes the blur anew over the level as it is then.
	const bool bKeepFades = bCoarseBlursWhileMoving && SoftwareRenderer && SoftwareRenderer->WasLastBlurFading();
	const auto FlushRendererCaches = [this, bKeepFades]()
	{
		if (FSlateSoftwareRenderer* Renderer = GetSoftwareRenderer())
		{
			bKeepFades ? Renderer->FlushCachesKeepingFades() : Renderer->FlushCaches();
		}
	};
	if (ViewportScene)
	{
		// A still interface laid from its layer leaves the frame little to do besides the level's
		// picture: drawn on one thread it takes a few milliseconds more of a frame that has them,
		// and saves the process the CPU that waking the workers and splitting it in bands costs.
		// The frame that brings the interface a change (a screen opening on a key) has the most to
		// draw, so it is asked of the layer first. A picture laid under a layer is laid only where
		// it changed, so it notes where that is; one drawn for the usual way is not.
		const bool bUnderLayer = bKeepInterfaceLayer && bInterfaceLayerValid && LayerHolds(LayerDamage, DrawElements, Width, Height, LayerRects, true);
		ViewportScene->SetDrawnOnOneThread(bUnderLayer);
		ViewportScene->SetChangesTracked(bUnderLayer);
		// What is kept of the frame over the old picture is of no use over the new one, and would
		// otherwise sit beside the new picture's buffers while it is drawn.
		ViewportScene->UpdatePicture(Width, Height,
									 [this, &FlushRendererCaches]()
									 {
										 ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
										 FlushRendererCaches();
									 });
		bScenePicture = ViewportScene->HasPicture();
		SceneRevision = ViewportScene->GetPictureRevision();
	}
	// The scene coming or going (black under the widgets again) is a change too.
	const bool bSceneChanged = bScenePicture != bScenePictureUnder || (bScenePicture && SceneRevision != DrawnSceneRevision);
	bScenePictureUnder = bScenePicture;
	DrawnSceneRevision = SceneRevision;
	if (bSceneChanged)
	{
		Damage.Invalidate();
		ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
		FlushRendererCaches();
	}
	if (bKeepInterfaceLayer && bScenePicture && SoftwareRenderer && RenderWithLayer(Repaint, bSceneChanged, PostProcessRevision, Width, Height))
	{
		return;
	}
	// What is drawn the usual way goes into the frame buffer and from there to the window.
	bLaidPictureHolds = false;
	// After a coarse blur, a frame in which nothing else changed is the one that shows it in full.
	// A level whose camera still moves, by less than a pixel this frame, is drawn again in a frame
	// or two: the coarse blur over it stands until then rather than a full one being made for a
	// frame, so a drifting level keeps one look under the blur and costs no frame in between.
	bool bMoving = true;
	if (bReducedBlurOnScreen && bCoarseBlursWhileMoving)
	{
		Damage.FindDamage(DrawElements, Width, Height, DamageRects);
		bMoving = DamageRects.Num() > 0;
		const bool bLevelMoving = bScenePicture && ViewportScene->IsPictureMoving();
		if (!bMoving && bLevelMoving && Repaint != ESlateRepaint::Full && PostProcessRevision == DrawnPostProcessRevision)
		{
			LastRepaint = FSlateRepaintStats();
			return;
		}
	}
	if (SoftwareRenderer)
	{
		SoftwareRenderer->SetCoarseBlursWhileMoving(bCoarseBlursWhileMoving && bMoving && Repaint != ESlateRepaint::Full);
	}
	if (Repaint == ESlateRepaint::Full || PostProcessRevision != DrawnPostProcessRevision || bReducedBlurOnScreen)
	{
		Damage.Invalidate();
	}
	Damage.FindDamage(DrawElements, Width, Height, DamageRects);
	// A rectangle may take part of the front-most blur's area only while the copy of its pixels
	// still holds; without one, the frame is drawn whole (and the copy made).
	const FSlateTopBlur& TopBlur = Damage.GetTopBlur();
	const bool bBackdropUsable = TopBlur.bPresent && !TopBlur.bBeneathChanged && bBlurBackdropValid && BlurBackdropArea == TopBlur.Area &&
								 (BlurBackdrop.Num() > 0 || (SoftwareRenderer && SoftwareRenderer->HoldsShownBlur(TopBlur.Area.Intersection(FSlatePixelRect(0, 0, Width, Height)))));
	for (const FSlatePixelRect& Rect : DamageRects)
	{
		if (TopBlur.bPresent && Rect.Intersects(TopBlur.Area) && !Rect.Contains(TopBlur.Area) && !bBackdropUsable)
		{
			Damage.Invalidate();
			Damage.FindDamage(DrawElements, Width, Height, DamageRects);
			break;
		}
	}
	if (!TopBlur.bPresent)
	{
		ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
	}
	LastRepaint = FSlateRepaintStats();
	bReducedBlurOnScreen = false;
	if (DamageRects.Num() == 0)
	{
		return;
	}
	const uint32 ReducedBefore = SoftwareRenderer ? SoftwareRenderer->GetReducedBlursMade() : 0u;
	for (const FSlatePixelRect& Rect : DamageRects)
	{
		RepaintRect(Rect);
		LastRepaint.PaintedPixels += Rect.GetArea();
		LastRepaint.Bounds = LastRepaint.Bounds.Union(Rect);
	}
	LastRepaint.NumRects = DamageRects.Num();
	bReducedBlurOnScreen = SoftwareRenderer && SoftwareRenderer->GetReducedBlursMade() != ReducedBefore;
	Damage.MarkDrawn(DrawElements, Width, Height);
	// A frame after one laid into the window is drawn whole (its damage was let go of).
	bFrameBehindWindow = false;
	DrawnPostProcessRevision = PostProcessRevision;
	// A blur over the level is made again only when the level's picture (or what else lies under
	// the blur) changed, and the next picture is drawn with a depth as large as the frame: the
	// scratch held until then would sit beside it, the largest buffers of a frame at once.
	if (SoftwareRenderer && bScenePicture)
	{
		SoftwareRenderer->ReleaseBlurScratch();
	}
	++NumRepaints;
	if (const TSharedPtr<FGenericWindow>& NativeWindow = RootWindow->GetNativeWindow())
	{
		const FSlatePixelRect& B = LastRepaint.Bounds;
		const FFrameRegion Changed(B.X0, B.Y0, B.X1 - B.X0, B.Y1 - B.Y0);
		LastRepaint.bPresented = NativeWindow->PresentRegion(FrameBuffer.GetData(), Width, Height, Width * 4, Changed);
		NumPresents += LastRepaint.bPresented ? 1 : 0;
	}
}

void FSlateApplication::SetKeepInterfaceLayer(bool bIn)
{
	bKeepInterfaceLayer = bIn;
	ReleaseInterfaceLayer();
	Damage.Invalidate();
}

void FSlateApplication::PrepareBetweenFrames()
{
	// Only over a level, with no blur on screen and none of one kept: the storage would sit beside
	// the blur's own, the largest buffers a frame has (a blur just gone is let go with the next
	// whole frame).
	const int32 Width = FrameBuffer.GetWidth();
	const int32 Height = FrameBuffer.GetHeight();
	const FSlateSoftwareRenderer* SoftwareRenderer = GetSoftwareRenderer();
	if (!bKeepInterfaceLayer || bInterfaceLayerValid || HoldsInterfaceLayerStorage() || !bScenePictureUnder || LayerDamage.GetTopBlur().bPresent ||
		BlurBackdrop.Num() > 0 || (SoftwareRenderer && SoftwareRenderer->GetBlurMemoryBytes() > 0) || Width <= 0 || Height <= 0)
	{
		return;
	}
	InterfaceLayer.Resize(Width, Height);
}

void FSlateApplication::ReleaseInterfaceLayer()
{
	InterfaceLayer = FSlateFrameBuffer();
	bInterfaceLayerValid = false;
}

bool FSlateApplication::RenderWithLayer(ESlateRepaint Repaint, bool bSceneChanged, uint32 PostProcessRevision, int32 Width, int32 Height)
{
	const TArray<FColor>* Picture = ViewportScene->GetPicturePixels();
	const int64 FrameArea = (int64)Width * Height;
	if (!Picture || Picture->Num() != FrameArea)
	{
		ReleaseInterfaceLayer();
		return false;
	}
	// The layer's own tracker compares the elements from one frame to the next, whichever way the
	// frame before was drawn.
	const FSlatePixelRect Whole(0, 0, Width, Height);
	const bool bHolds = LayerHolds(LayerDamage, DrawElements, Width, Height, LayerRects, bInterfaceLayerValid);
	LayerDamage.MarkDrawn(DrawElements, Width, Height);
	const bool bBlur = LayerDamage.GetTopBlur().bPresent;
	if (!bHolds)
	{
		// Under a blur the layer's storage would sit beside the blur's own, the largest buffers a
		// frame has; a screen on its way in without one has the layer made again in a moment, into
		// storage already there.
		if (bBlur)
		{
			ReleaseInterfaceLayer();
		}
		bInterfaceLayerValid = false;
		return false;
	}
	FSlateSoftwareRenderer* SoftwareRenderer = GetSoftwareRenderer();
	ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
	bReducedBlurOnScreen = false;
	// Whatever the usual way draws next starts from a frame it did not draw.
	Damage.Invalidate();
	LastRepaint = FSlateRepaintStats();
	const bool bWholeFrame = bSceneChanged || Repaint == ESlateRepaint::Full || PostProcessRevision != DrawnPostProcessRevision;
	if (!bInterfaceLayerValid)
	{
		// Made when a picture is to be laid under it: a still frame over a still level has nothing
		// to draw.
		if (!bWholeFrame)
		{
			return true;
		}
		InterfaceLayer.Resize(Width, Height);
		LayerRects.Reset();
		LayerRects.Add(Whole);
	}
	for (const FSlatePixelRect& InRect : LayerRects)
	{
		const FSlatePixelRect Rect = InRect.Intersection(Whole);
		InterfaceLayer.ClearRect(Rect.X0, Rect.Y0, Rect.X1, Rect.Y1, FLinearColor::Transparent);
		SoftwareRenderer->DrawElements(DrawElements, InterfaceLayer, Rect, 0, ~0ull);
		LastRepaint.LayerPixelsDrawn += Rect.GetArea();
	}
	const bool bLayerMade = !bInterfaceLayerValid;
	bInterfaceLayerValid = true;
	if (!bWholeFrame && !bLayerMade && LayerRects.Num() == 0)
	{
		return true;
	}
	// A frame nobody reads back (all but a whole repaint, which a shot asks for) is laid straight
	// into what the window shows, which spares copying the whole frame there; the frame buffer is
	// behind the window then, and the first frame laid into it again is laid whole.
	const TSharedPtr<FGenericWindow>& NativeWindow = RootWindow->GetNativeWindow();
	bool bTargetHolds = !bFrameBehindWindow;
	FColor* InPlace = nullptr;
	if (NativeWindow && Repaint != ESlateRepaint::Full && !SoftwareRenderer->HasPostProcess())
	{
		bool bWindowHolds = false;
		InPlace = static_cast<FColor*>(NativeWindow->GetFrameInPlace(Width, Height, bWindowHolds));
		bTargetHolds = InPlace ? bWindowHolds : bTargetHolds;
	}
	// A new picture that differs from the one the target holds the layer over only in places (a
	// drifting camera moves edges and the steps of gradients, a few pixels in a hundred) is laid
	// only there: the rest of the target is what laying it whole would give.
	const bool bHeld = bTargetHolds && bLaidPictureHolds && bLaidInPlace == (InPlace != nullptr) && !bLayerMade;
	bool bChangesOnly = false;
	if (bWholeFrame || bLayerMade || !bTargetHolds)
	{
		int32 WordsPerRow = 0;
		int32 BlockPixels = 0;
		const uint64* Changes = bHeld && bSceneChanged && Repaint != ESlateRepaint::Full && PostProcessRevision == DrawnPostProcessRevision
									? ViewportScene->GetPictureChanges(LaidPictureRevision, WordsPerRow, BlockPixels)
									: nullptr;
		if (Changes && WordsPerRow * 64 * BlockPixels >= Width)
		{
			AddChangedRuns(Changes, WordsPerRow, BlockPixels, Width, Height, LayerRects);
			bChangesOnly = true;
		}
		else
		{
			LayerRects.Reset();
			LayerRects.Add(Whole);
		}
	}
	bLaidPictureHolds = bChangesOnly || (bLaidPictureHolds && bHeld) || (LayerRects.Num() == 1 && LayerRects[0].Contains(Whole));
	bLaidInPlace = InPlace != nullptr;
	LaidPictureRevision = ViewportScene->GetPictureRevision();
	if (LayerRects.Num() == 0)
	{
		// The picture changed nowhere the note saw, and the layer nowhere.
		LastRepaint.bFromLayer = true;
		return true;
	}
	if (InPlace)
	{
		SlateLayerComposite::CompositeRects(Picture->GetData(), InterfaceLayer.GetData(), InPlace, Width, Height, LayerRects.GetData(), LayerRects.Num());
	}
	for (const FSlatePixelRect& InRect : LayerRects)
	{
		const FSlatePixelRect Rect = InRect.Intersection(Whole);
		if (!InPlace)
		{
			SlateLayerComposite::Composite(Picture->GetData(), InterfaceLayer.GetData(), FrameBuffer.GetData(), Width, Height, Rect);
			SoftwareRenderer->ApplyPostProcess(FrameBuffer, Rect);
		}
		LastRepaint.PaintedPixels += Rect.GetArea();
		LastRepaint.Bounds = LastRepaint.Bounds.Union(Rect);
	}
	LastRepaint.NumRects = LayerRects.Num();
	LastRepaint.bFromLayer = true;
	DrawnPostProcessRevision = PostProcessRevision;
	bFrameBehindWindow = InPlace != nullptr;
	++NumRepaints;
	if (NativeWindow)
	{
		const FSlatePixelRect& B = LastRepaint.Bounds;
		const FFrameRegion Changed(B.X0, B.Y0, B.X1 - B.X0, B.Y1 - B.Y0);
		LastRepaint.bPresented = InPlace ? NativeWindow->PresentInPlace(Changed) : NativeWindow->PresentRegion(FrameBuffer.GetData(), Width, Height, Width * 4, Changed);
		NumPresents += LastRepaint.bPresented ? 1 : 0;
	}
	return true;
}

void FSlateApplication::ReleaseRenderingMemory()
{
	ReleaseInterfaceLayer();
	if (FSlateSoftwareRenderer* SoftwareRenderer = GetSoftwareRenderer())
	{
		SoftwareRenderer->ReleaseMemory();
	}
	ReleaseBackdropCopy(BlurBackdrop, bBlurBackdropValid);
	// The frame kept for repainting only what changed goes too (it stands beside the loading
	// screen's own while a level loads): the next frame is drawn whole into a new one.
	FrameBuffer = FSlateFrameBuffer();
	bLaidPictureHolds = false;
	Damage.Invalidate();
}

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
	SoftwareRenderer->ApplyPostProcess(FrameBuffer, Rect);
}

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
	BlurBackdropArea = InArea;
	bBlurBackdropValid = true;
}

void FSlateApplication::RestoreBlurBackdrop(const FSlatePixelRect& InRect)
{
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
