#pragma once

#include "Camera/CameraTypes.h"
#include "Containers/Array.h"
#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

class UWorld;
struct FSceneRenderState;

// One view of the level: a camera's final view and the pixels of the picture it fills, columns
// [X0, X1) of rows [Y0, Y1).
struct ENGINE_API FSceneRenderView
{
	FMinimalViewInfo View;
	int32 X0 = 0;
	int32 Y0 = 0;
	int32 X1 = 0;
	int32 Y1 = 0;
};

// Draws what a level shows (its static meshes, lit by its directional light and sky, faded by its
// fog, in front of its sky) on the CPU, into a picture of sRGB BGRA8 pixels that the interface is
// drawn over.
//
// The work follows what changes: a picture whose views, size and scene are the same as the last
// one's is not drawn again, and the caller is told so, so a still frame redraws no pixel of it.
// The pixels are kept between pictures, and beside them only the depth of a few rows for each band
// of rows the picture is drawn in: the rows of a view are drawn in bands on the worker threads, a
// few rows at a time; the pixels are the same however many bands and rows at a time there are.
class ENGINE_API FSceneRenderer
{
public:
	FSceneRenderer();
	~FSceneRenderer();
	FSceneRenderer(const FSceneRenderer&) = delete;
	FSceneRenderer& operator=(const FSceneRenderer&) = delete;

	// Brings the Width x Height picture up to date with the world as the views see it. True when
	// its pixels changed (or it went from showing something to nothing, or back); false when
	// everything it shows is as it was, and it was left alone. Pixels no view covers are black.
	// BeforeDrawing is called once a new picture is to be drawn, before its buffers are made.
	bool Render(const UWorld* World, const TArray<FSceneRenderView>& Views, int32 Width, int32 Height, const TFunction<void()>& BeforeDrawing = nullptr);
	// Whether the picture shows anything: false without views, or for a world with no visible
	// mesh and a black sky, whose picture would be all black (and is not drawn at all).
	bool HasPicture() const { return bHasPicture; }
	int32 GetWidth() const { return Width; }
	int32 GetHeight() const { return Height; }
	const TArray<FColor>& GetPixels() const { return Pixels; }
	// Rows are drawn in bands on the worker threads (the default), or all on the calling thread.
	void SetParallel(bool bIn) { bParallel = bIn; }
	// Triangles that reached the rasterizer in the last picture drawn (once for each band of rows
	// they were drawn in), and pictures drawn so far.
	int32 GetTrianglesDrawn() const { return TrianglesDrawn; }
	uint64 GetPicturesDrawn() const { return PicturesDrawn; }
	// The next Render draws whatever it finds.
	void Invalidate() { bValid = false; }
	// A view that moved less than this many pixels of the screen from the one the picture was drawn
	// from (measured at the nearest point the picture shows and its farthest pixel from the centre)
	// keeps the picture: a camera that drifts slowly is drawn again only once the motion shows.
	// 0 draws every change. A renderer of its own follows the process's default until it is given
	// one; a windowed run sets that default, so that runs without a display stay exact.
	void SetMotionTolerance(float Pixels) { MotionTolerance = Pixels; }
	static void SetDefaultMotionTolerance(float Pixels);
	static float GetDefaultMotionTolerance();
	// Whether the last Render found the views or the scene changed since the call before (whether it
	// drew them or not): a picture kept within the tolerance may need drawing in a moment.
	bool IsMoving() const { return bMoving; }
	// Lets go of the buffers; the next Render makes them again.
	void ReleaseMemory();
	// Whether renderers keep the buffers their bands draw in from one picture to the next (the
	// default). A run that draws a picture only now and then (a screenshot with no display) lets
	// them go once each picture is drawn, so they never sit beside what is drawn over it.
	static void SetDefaultKeepsBandBuffers(bool bKeep);
	// What the bands' buffers hold between pictures.
	SIZE_T GetBandBufferBytes() const;

	// A picture drawn over one of the same size can note which of its pixels it changed, in blocks
	// of ChangeBlockPixels of a row: a caller that laid the last picture somewhere then lays only
	// those again. Off by default, since the note costs each picture a comparison with the last.
	static constexpr int32 ChangeBlockPixels = 16;
	void SetTracksChanges(bool bIn) { bTracksChanges = bIn; }
	// Whether the last picture drawn noted its changes from the one drawn before it (both shown).
	bool HasChanges() const { return bChangesKnown; }
	// Row Y's blocks, a bit each (block B is bit B % 64 of word B / 64), set where the picture
	// changed; GetChangeWordsPerRow() words a row. Only while HasChanges().
	const uint64* GetChangedBlocks(int32 Y) const { return ChangedBlocks.GetData() + (int64)Y * ChangeWordsPerRow; }
	int32 GetChangeWordsPerRow() const { return ChangeWordsPerRow; }
	// Which loops make pictures and their notes: the widest the processor has (the default), the
	// eight-wide ones even where wider ones are there, or the plain ones. All give the same pixels
	// and note the same blocks; this is for checking that they do, on a processor that has them all.
	enum class EKernels : uint8
	{
		Widest,
		EightWide,
		Plain,
	};
	static void SetKernels(EKernels In);
	static void SetWideKernels(bool bIn) { SetKernels(bIn ? EKernels::Widest : EKernels::Plain); }

private:
	void ReleaseBandBuffers();

	TUniquePtr<FSceneRenderState> State;
	TArray<FColor> Pixels;
	int32 Width = 0;
	int32 Height = 0;
	uint64 DrawnKey = 0;
	bool bValid = false;
	bool bHasPicture = false;
	bool bParallel = true;
	bool bMoving = false;
	bool bTracksChanges = false;
	bool bChangesKnown = false;
	TArray<uint64> ChangedBlocks;
	int32 ChangeWordsPerRow = 0;
	float MotionTolerance = -1.f;
	int32 TrianglesDrawn = 0;
	uint64 PicturesDrawn = 0;
};
