#pragma once

#include "CoreTypes.h"
#include "Fonts/FontMeasure.h"
#include "Rendering/DrawElements.h"
#include "Rendering/RenderingCommon.h"
#include "Rendering/SlateDamageTracker.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Rendering/SlateRenderer.h"
#include "Templates/SharedPointer.h"

class FSlateRasterizer;

// Paints element lists into frames on the CPU. Colours are blended in linear space and stored as
// sRGB; then two post passes run over the whole frame:
//
// - Colour-vision deficiency: in linear RGB, the simulation matrix of the chosen deficiency (the
//   full-strength protanopia, deuteranopia and tritanopia matrices of Machado, Oliveira and Fernandes,
//   2009) is blended with the identity by Severity / 10. Simulate shows what the viewer with that
//   deficiency sees. Correct adds the colour difference that viewer loses back into the channels they
//   do see (daltonisation: the lost part, original - simulated, is moved by a fixed shift matrix), and
//   with bShowCorrectionWithDeficiency the corrected image is shown as that viewer sees it.
// - Display gamma: each sRGB-encoded channel c in 0..1 becomes c ^ (2.2 / DisplayGamma), so the
//   default 2.2 changes nothing, a larger gamma brightens and a smaller one darkens.
//
// Work per frame is proportional to the pixels drawn; once warm, drawing allocates nothing.
//
// A backdrop blur is kept from one frame to the next while the elements drawn before it, its
// rectangle and its strength stay the same; then it is copied, not made again, and what it wholly
// covers is not drawn under it. A blur with an opacity below 1 (fading with its screen) is blended
// over the pixels beneath it, which it keeps while it fades, so a fade over an unchanged frame
// makes its blur once and draws nothing under it after its first frame. What the frame held before the elements is only sampled for this:
// a caller that changes pixels of the frame under a blur by other means calls FlushCaches.
//
// A picture magnified over a large part of the frame keeps its samples while its texture, tint and
// place stay the same, and the rows under and over it as last drawn (16 bytes a pixel it covers in
// all): later frames blend the kept samples, or copy a row once the pixels under it have held still
// from one frame to the next (under a moving scene no row is copied out to be kept).
// They depend on what is drawn alone, so FlushCaches leaves them; a frame without it lets them go.
class FSlateSoftwareRenderer : public FSlateRenderer
{
public:
	FSlateSoftwareRenderer();
	~FSlateSoftwareRenderer() override;
	FSlateSoftwareRenderer(const FSlateSoftwareRenderer&) = delete;
	FSlateSoftwareRenderer& operator=(const FSlateSoftwareRenderer&) = delete;

	// Draws the elements over what the frame holds, then applies the post passes.
	void DrawWindow(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame);
	// The two steps on their own.
	void DrawElements(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame);
	void ApplyPostProcess(FSlateFrameBuffer& Frame) const;
	// Forgets what was kept from earlier frames (blurred backdrops), so the next frame makes it anew.
	void FlushCaches();
	// As FlushCaches, but a blur fading in or out keeps what was made for its fade (coarse, and
	// seen for a moment only through its fading screen), though the pixels under it changed.
	void FlushCachesKeepingFades();
	// Lets go of the scratch blurs are made in; the kept backdrops stay.
	void ReleaseBlurScratch();
	// Forgets everything kept from earlier frames (blurred backdrops, kept pictures) and lets go of
	// the scratch: for a renderer that will not draw for a while, or draws something else next.
	void ReleaseMemory();
	// Hands the heap's free pages back when a renderer let go of several megabytes since the last
	// time (a screen's blur and labels gone), so what is made next does not add to the peak. It
	// takes a few milliseconds: a frame loop calls it where it would wait for the next frame.
	static void TrimHeapIfAsked();
	// The same at once, unasked: for a caller that let go of a buffer of a frame's size the
	// renderer does not hold (a loading screen's last frame), which would otherwise stay in the
	// process as free heap beside whatever is made next.
	static void TrimHeap();
	// What the blur holds now: kept backdrops and the scratch they are made in.
	SIZE_T GetBlurMemoryBytes() const;
	// Counts blurs drawn coarse (their strength was changing, or, with SetCoarseBlursWhileMoving,
	// one was made anew); a caller that sees it move draws the frame again once nothing else does,
	// so the coarse one does not stay.
	uint32 GetReducedBlursMade() const;
	// Counts blurs made at all; one taken from the kept backdrops (a still screen under a dialog,
	// a blur fading with its screen over an unchanged frame) is not.
	uint32 GetBlursMade() const;
	// Whether the last blur drawn went into the frame whole and at full opacity from a backdrop
	// it keeps over all of Area: a caller that would keep a copy of the frame there to put back
	// later can put it back from the renderer (PasteShownBlur) and keep none.
	bool HoldsShownBlur(const FSlatePixelRect& Area) const;
	// Those pixels inside Rect back into the frame; false if the renderer no longer holds them.
	bool PasteShownBlur(FSlateFrameBuffer& Frame, const FSlatePixelRect& Rect) const;
	// Whether the last blur drawn showed only partly over what lies beneath (it fades with its
	// screen, so the next frame draws it again anyway).
	bool WasLastBlurFading() const;
	// For a caller that does so: every blur made anew (first drawn, or drawn over changed pixels)
	// is drawn coarse too, since the frame after the last change replaces it. The first frame of a
	// screen fading in over a blur then costs about what the frames after it do.
	void SetCoarseBlursWhileMoving(bool bIn);
	// For every renderer of the process: the blur's wide-vector loops (on by default where the
	// processor has them) or the plain ones they must match to the bit.
	static void SetWideBlurKernels(bool bWide);
	// Which loops a family of kernels runs: the widest the processor has (the default), the 256-bit
	// ones even where wider ones are there (so that they are checked on such a processor too), or
	// the plain ones. Each must give the same pixels; a tier the processor lacks falls back to the
	// next.
	enum class EKernels : uint8
	{
		Widest,
		Avx2,
		Plain,
	};
	// The blur's.
	static void SetBlurKernels(EKernels Kernels);
	// The same for the kernels that sample pictures drawn larger or smaller than their textures.
	static void SetSamplingKernels(bool bWide);
	// The same for the kernels that blend one colour through tables of what each byte becomes,
	// against the span blends they stand for.
	static void SetTableBlendKernels(bool bOn);
	// The span, tint and text kernels', for every renderer of the process.
	static void SetSpanKernels(EKernels Kernels);
	// The same for rounded boxes whose middle rows are worked out once and replayed, against the
	// general path of upright textured boxes.
	static void SetRoundedBoxShortcut(bool bOn);
	// How many bands of rows a big frame's elements are drawn in at once, each by its own thread:
	// 0 (the default) as many as there are threads to draw them, 1 on the calling thread only.
	void SetElementBands(int32 Bands);
	// DrawWindow for the pixels of one rectangle only: the rest of the frame is left as it was.
	void DrawWindow(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region);
	void ApplyPostProcess(FSlateFrameBuffer& Frame, const FSlatePixelRect& Region) const;
	// The elements whose draw order is within [MinKey, MaxKey] only, inside Region, without the post
	// passes (a frame drawn in parts).
	void DrawElements(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region, uint64 MinKey, uint64 MaxKey);
	// All the elements inside a Region the caller has just cleared to one colour, without the post
	// passes. Drawn so about every frame, the elements at the start of the list that did not
	// change since the last such draw are not drawn again: the pixels they left are kept.
	void DrawClearedRegion(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region);
	// How many elements the last draw took from those kept pixels, and what they hold.
	int32 GetElementsReusedLastDraw() const;
	SIZE_T GetReusedPixelMemoryBytes() const;
	// Grows whenever a post pass changes, so a frame drawn before shows stale colours everywhere.
	uint32 GetPostProcessRevision() const { return PostProcessRevision; }
	// Whether the post passes change any colour at all.
	bool HasPostProcess() const { return !(bGammaIdentity && bColorMatrixIdentity); }
	// What kept pictures hold now: samples and the pixels under and over them.
	SIZE_T GetKeptPictureMemoryBytes() const;
	// What lines of text over pictures hold now: the pixels under and over their ink.
	SIZE_T GetKeptTextMemoryBytes() const;
	// All it keeps from one frame to the next: blurs, pictures, lines of text and the lists of
	// them, rounded boxes, in every band.
	SIZE_T GetHeldMemoryBytes() const;

	// Clamped to [0.5, 5].
	void SetDisplayGamma(float InGamma);
	float GetDisplayGamma() const { return DisplayGamma; }
	// Severity 0..10 (clamped); NormalVision or severity 0 turns the pass off.
	// FSlateRenderer
	void SetColorVisionDeficiencyType(EColorVisionDeficiency InType, int32 InSeverity, bool bInCorrectDeficiency, bool bInShowCorrectionWithDeficiency) override;
	TSharedRef<FSlateFontMeasure> GetFontMeasureService() const override { return FontMeasure; }

	EColorVisionDeficiency GetColorVisionDeficiencyType() const { return DeficiencyType; }
	int32 GetColorVisionDeficiencySeverity() const { return DeficiencySeverity; }
	bool GetCorrectDeficiency() const { return bCorrectDeficiency; }
	bool GetShowCorrectionWithDeficiency() const { return bShowCorrectionWithDeficiency; }

private:
	void RebuildPostProcess();
	void ApplyPostProcessRun(FColor* Pixel, FColor* const End) const;

	FSlateRasterizer* Rasterizer;
	TSharedRef<FSlateFontMeasure> FontMeasure;
	float DisplayGamma = 2.2f;
	EColorVisionDeficiency DeficiencyType = EColorVisionDeficiency::NormalVision;
	int32 DeficiencySeverity = 0;
	bool bCorrectDeficiency = false;
	bool bShowCorrectionWithDeficiency = false;

	// The passes as lookup tables and one matrix, rebuilt when a setting changes.
	uint32 PostProcessRevision = 0;
	uint8 GammaTable[256];
	bool bGammaIdentity = true;
	float ColorMatrix[9];
	bool bColorMatrixIdentity = true;
};
