/*
 * Turns a window's element list into pixels in a frame buffer, then corrects those pixels in place
 * for display gamma and colour vision deficiency. Drawing, caching and memory queries are
 * forwarded to one rasterizer that the renderer owns. The two setters store clamped settings and,
 * when something really changed, rebuild a 256-entry gamma table and a 3x3 colour matrix that
 * later post-processing reads. DrawWindow draws and post-processes in one call, while the
 * DrawElements overloads and DrawClearedRegion only draw.
 */
#include "Rendering/SlateSoftwareRenderer.h"

#include "Math/UnrealMathUtility.h"
#include "Rendering/SlateRasterizer.h"

#include <cmath>
#include <cstring>

namespace
{
	// Full-strength simulation matrices in linear RGB (Machado, Oliveira and Fernandes 2009), rows
	// giving output R, G, B.
	constexpr float ProtanopiaMatrix[9] = {0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f, -0.003882f, -0.048116f, 1.051998f};
	constexpr float DeuteranopiaMatrix[9] = {0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f, -0.011820f, 0.042940f, 0.968881f};
	constexpr float TritanopiaMatrix[9] = {1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f, 0.004733f, 0.691367f, 0.303900f};

	// How the colour difference a viewer cannot see is moved into channels they can: red-green
	// viewers get it in green and blue, blue-yellow viewers in red and green.
	constexpr float RedGreenShift[9] = {0.f, 0.f, 0.f, 0.7f, 1.f, 0.f, 0.7f, 0.f, 1.f};
	// Lost blue is added to red and green at 0.7 strength. The zero blue row means the correction
	// leaves blue itself alone.
	constexpr float BlueYellowShift[9] = {1.f, 0.f, 0.7f, 0.f, 1.f, 0.7f, 0.f, 0.f, 0.f};

	constexpr float Identity[9] = {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f};

	// Row-major 3x3 product A * B, so applied to a colour the result acts as B first and then A.
	void Multiply(const float A[9], const float B[9], float Out[9])
	{
		// Building the product in a local array lets Out be the same array as A or B.
		float R[9];
		for (int32 Row = 0; Row < 3; ++Row)
		{
			for (int32 Col = 0; Col < 3; ++Col)
			{
				R[Row * 3 + Col] = A[Row * 3 + 0] * B[0 * 3 + Col] + A[Row * 3 + 1] * B[1 * 3 + Col] + A[Row * 3 + 2] * B[2 * 3 + Col];
			}
		}
		std::memcpy(Out, R, sizeof(R));
	}
}

FSlateSoftwareRenderer::FSlateSoftwareRenderer()
	: Rasterizer(new FSlateRasterizer()), FontMeasure(FSlateFontMeasure::Create())
{
	// Reads the gamma and deficiency settings, so those members must hold their values before this
	// runs. It fills the table and matrix before the first draw.
	RebuildPostProcess();
}

FSlateSoftwareRenderer::~FSlateSoftwareRenderer()
{
	delete Rasterizer;
}

void FSlateSoftwareRenderer::DrawWindow(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame)
{
	DrawElements(ElementList, Frame);
	// Must follow the draw, and run once per drawn frame: it rewrites pixels in place, so a second
	// pass would apply the correction on top of itself.
	ApplyPostProcess(Frame);
}

void FSlateSoftwareRenderer::DrawWindow(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region)
{
	Rasterizer->Draw(ElementList, Frame, Region);
	// Limited to the same region, so pixels outside it that were already corrected are not
	// corrected again.
	ApplyPostProcess(Frame, Region);
}

// Leaves gamma and the colour matrix unapplied, which lets several key ranges be drawn into one
// region before a single post-process pass.
void FSlateSoftwareRenderer::DrawElements(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region, uint64 MinKey,
										  uint64 MaxKey)
{
	Rasterizer->Draw(ElementList, Frame, Region, MinKey, MaxKey);
}

void FSlateSoftwareRenderer::DrawClearedRegion(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame, const FSlatePixelRect& Region)
{
	Rasterizer->DrawCleared(ElementList, Frame, Region);
}

int32 FSlateSoftwareRenderer::GetElementsReusedLastDraw() const
{
	return Rasterizer->GetElementsReusedLastDraw();
}

SIZE_T FSlateSoftwareRenderer::GetReusedPixelMemoryBytes() const
{
	return Rasterizer->GetReusedPixelMemoryBytes();
}

void FSlateSoftwareRenderer::DrawElements(const FSlateWindowElementList& ElementList, FSlateFrameBuffer& Frame)
{
	Rasterizer->Draw(ElementList, Frame);
}

void FSlateSoftwareRenderer::FlushCaches()
{
	Rasterizer->FlushCaches();
}

void FSlateSoftwareRenderer::FlushCachesKeepingFades()
{
	Rasterizer->FlushCaches(true);
}

void FSlateSoftwareRenderer::ReleaseBlurScratch()
{
	Rasterizer->ReleaseBlurScratch();
}

void FSlateSoftwareRenderer::ReleaseMemory()
{
	Rasterizer->ReleaseMemory();
}

void FSlateSoftwareRenderer::TrimHeapIfAsked()
{
	// A static call, so it uses none of this renderer's own state.
	FSlateRasterizer::TrimHeapIfAsked();
}

void FSlateSoftwareRenderer::TrimHeap()
{
	FSlateRasterizer::TrimHeap();
}

SIZE_T FSlateSoftwareRenderer::GetBlurMemoryBytes() const
{
	return Rasterizer->GetBlurMemoryBytes();
}

void FSlateSoftwareRenderer::SetCoarseBlursWhileMoving(bool bIn)
{
	Rasterizer->SetCoarseWhileMoving(bIn);
}

void FSlateSoftwareRenderer::SetElementBands(int32 Bands)
{
	Rasterizer->SetElementBands(Bands);
}

uint32 FSlateSoftwareRenderer::GetReducedBlursMade() const
{
	return Rasterizer->GetReducedBlursMade();
}

uint32 FSlateSoftwareRenderer::GetBlursMade() const
{
	return Rasterizer->GetBlursMade();
}

bool FSlateSoftwareRenderer::HoldsShownBlur(const FSlatePixelRect& Area) const
{
	return Rasterizer->HoldsShownBlur(Area);
}

bool FSlateSoftwareRenderer::PasteShownBlur(FSlateFrameBuffer& Frame, const FSlatePixelRect& Rect) const
{
	return Rasterizer->PasteShownBlur(Frame, Rect);
}

bool FSlateSoftwareRenderer::WasLastBlurFading() const
{
	return Rasterizer->WasLastBlurFading();
}

SIZE_T FSlateSoftwareRenderer::GetKeptPictureMemoryBytes() const
{
	return Rasterizer->GetKeptPictureMemoryBytes();
}

SIZE_T FSlateSoftwareRenderer::GetKeptTextMemoryBytes() const
{
	return Rasterizer->GetKeptTextMemoryBytes();
}

SIZE_T FSlateSoftwareRenderer::GetHeldMemoryBytes() const
{
	return Rasterizer->GetHeldMemoryBytes();
}

void FSlateSoftwareRenderer::SetDisplayGamma(float InGamma)
{
	// NaN or infinity falls back to 2.2, which makes the gamma step an identity.
	const float NewGamma = FMath::IsFinite(InGamma) ? FMath::Clamp(InGamma, 0.5f, 5.f) : 2.2f;
	// Handed down every frame: only a real change makes the frame stale.
	if (NewGamma == DisplayGamma)
	{
		return;
	}
	DisplayGamma = NewGamma;
	RebuildPostProcess();
}

void FSlateSoftwareRenderer::SetColorVisionDeficiencyType(EColorVisionDeficiency InType, int32 InSeverity, bool bInCorrectDeficiency, bool bInShowCorrectionWithDeficiency)
{
	// The clamped severity is compared, so passing 15 while 10 is stored counts as no change.
	if (InType == DeficiencyType && FMath::Clamp(InSeverity, 0, 10) == DeficiencySeverity && bInCorrectDeficiency == bCorrectDeficiency &&
		bInShowCorrectionWithDeficiency == bShowCorrectionWithDeficiency)
	{
		return;
	}
	DeficiencyType = InType;
	DeficiencySeverity = FMath::Clamp(InSeverity, 0, 10);
	bCorrectDeficiency = bInCorrectDeficiency;
	bShowCorrectionWithDeficiency = bInShowCorrectionWithDeficiency;
	RebuildPostProcess();
}

void FSlateSoftwareRenderer::RebuildPostProcess()
{
	// Goes up on each rebuild, so a changed value means pixels processed earlier used other
	// settings.
	++PostProcessRevision;
	const float Exponent = 2.2f / DisplayGamma;
	bGammaIdentity = FMath::Abs(Exponent - 1.f) < 1e-6f;
	for (int32 I = 0; I < 256; ++I)
	{
		// With a display gamma of 4.4 the exponent is 0.5, and entry 64 becomes 128.
		GammaTable[I] = bGammaIdentity ? (uint8)I : (uint8)FMath::Clamp(FMath::RoundToInt(std::pow((float)I / 255.f, Exponent) * 255.f), 0, 255);
	}

	// Start from identity so that the early return below leaves no matrix from an earlier setting.
	std::memcpy(ColorMatrix, Identity, sizeof(ColorMatrix));
	bColorMatrixIdentity = true;
	const float* Full = nullptr;
	switch (DeficiencyType)
	{
		case EColorVisionDeficiency::Protanope:
			Full = ProtanopiaMatrix;
			break;
		case EColorVisionDeficiency::Deuteranope:
			Full = DeuteranopiaMatrix;
			break;
		case EColorVisionDeficiency::Tritanope:
			Full = TritanopiaMatrix;
			break;
		default:
			break;
	}
	if (!Full || DeficiencySeverity == 0)
	{
		return;
	}
	const float Amount = (float)DeficiencySeverity / 10.f;
	float Simulate[9];
	for (int32 I = 0; I < 9; ++I)
	{
		// Blends from identity to the full matrix. Protanope at severity 5 gives a first entry of
		// 1 + (0.152286 - 1) * 0.5 = 0.576143.
		Simulate[I] = Identity[I] + (Full[I] - Identity[I]) * Amount;
	}
	if (!bCorrectDeficiency)
	{
		std::memcpy(ColorMatrix, Simulate, sizeof(ColorMatrix));
	}
	else
	{
		// corrected = c + Shift * (c - Simulate * c) = (I + Shift * (I - Simulate)) * c
		const float* Shift = DeficiencyType == EColorVisionDeficiency::Tritanope ? BlueYellowShift : RedGreenShift;
		float Lost[9];
		for (int32 I = 0; I < 9; ++I)
		{
			// Each simulation row sums to about 1, so each row here sums to about 0 and greys pass
			// through the correction almost unchanged.
			Lost[I] = Identity[I] - Simulate[I];
		}
		float Correct[9];
		Multiply(Shift, Lost, Correct);
		for (int32 I = 0; I < 9; ++I)
		{
			Correct[I] += Identity[I];
		}
		if (bShowCorrectionWithDeficiency)
		{
			// The pixel is corrected first and then simulated, showing the corrected picture as
			// the affected viewer would see it.
			Multiply(Simulate, Correct, ColorMatrix);
		}
		else
		{
			std::memcpy(ColorMatrix, Correct, sizeof(ColorMatrix));
		}
	}
	bColorMatrixIdentity = false;
}

void FSlateSoftwareRenderer::ApplyPostProcess(FSlateFrameBuffer& Frame) const
{
	ApplyPostProcess(Frame, FSlatePixelRect(0, 0, Frame.GetWidth(), Frame.GetHeight()));
}

void FSlateSoftwareRenderer::ApplyPostProcess(FSlateFrameBuffer& Frame, const FSlatePixelRect& InRegion) const
{
	// Clipping to the frame keeps the row pointers below inside the buffer.
	const FSlatePixelRect Region = InRegion.Intersection(FSlatePixelRect(0, 0, Frame.GetWidth(), Frame.GetHeight()));
	if ((bGammaIdentity && bColorMatrixIdentity) || Region.IsEmpty())
	{
		return;
	}
	for (int32 Y = Region.Y0; Y < Region.Y1; ++Y)
	{
		// Rows are packed at exactly the frame width. Widening to 64 bits first keeps the offset
		// from overflowing on large frames.
		FColor* Row = Frame.GetData() + (int64)Y * Frame.GetWidth();
		ApplyPostProcessRun(Row + Region.X0, Row + Region.X1);
	}
}

// Handles one contiguous run, with End exclusive. Alpha is never touched.
void FSlateSoftwareRenderer::ApplyPostProcessRun(FColor* Pixel, FColor* const End) const
{
	const SlateColorTables::FTables& Tables = SlateColorTables::Get();
	const float* M = ColorMatrix;
	for (; Pixel < End; ++Pixel)
	{
		if (!bColorMatrixIdentity)
		{
			// All three channels are read before any is written, because each output mixes all of
			// them. The matrix works on linear light, hence the decode and encode around it.
			const float R = Tables.ToLinearFloat[Pixel->R];
			const float G = Tables.ToLinearFloat[Pixel->G];
			const float B = Tables.ToLinearFloat[Pixel->B];
			Pixel->R = SlateColorTables::EncodeLinear(Tables, M[0] * R + M[1] * G + M[2] * B);
			Pixel->G = SlateColorTables::EncodeLinear(Tables, M[3] * R + M[4] * G + M[5] * B);
			Pixel->B = SlateColorTables::EncodeLinear(Tables, M[6] * R + M[7] * G + M[8] * B);
		}
		if (!bGammaIdentity)
		{
			// Gamma comes last and works on the encoded bytes, including those the matrix just
			// wrote.
			Pixel->R = GammaTable[Pixel->R];
			Pixel->G = GammaTable[Pixel->G];
			Pixel->B = GammaTable[Pixel->B];
		}
	}
}
