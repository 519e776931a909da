#pragma once

// What the scene renderer's stages hand each other: the scene as gathered from the world, a view
// set up for projection, and the buffers the passes draw into. One stage per source: gathering
// (ScenePassGather.cpp), the sky (ScenePassSky.cpp), the meshes (ScenePassMeshes.cpp).

#include "Containers/Array.h"
#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class AActor;
class UStaticMesh;
class UWorld;
struct FSceneRenderView;

struct FSceneMeshInstance
{
	const UStaticMesh* Mesh = nullptr;
	FTransform Transform;
	FLinearColor Color;
};

// Light and air, in linear colours.
struct FSceneLighting
{
	// Towards the sun, unit length; SunColor is black without one.
	FVector ToSun = FVector(0.f, 0.f, 1.f);
	FLinearColor SunColor = FLinearColor(0.f, 0.f, 0.f, 1.f);
	FLinearColor SkyZenith = FLinearColor(0.f, 0.f, 0.f, 1.f);
	FLinearColor SkyHorizon = FLinearColor(0.f, 0.f, 0.f, 1.f);
	float FogDensity = 0.f;
	float FogStartDistance = 0.f;
	float FogMaxOpacity = 1.f;
	FLinearColor FogColor = FLinearColor(0.f, 0.f, 0.f, 1.f);

	bool HasFog() const { return FogDensity > 0.f && FogMaxOpacity > 0.f; }
	bool IsSkyBlack() const;
	// How much of a surface's colour the fog replaces at a distance along the view, 0..256.
	int32 FogAmount(float Distance) const;
};

struct FSceneSnapshot
{
	TArray<FSceneMeshInstance> Meshes;
	FSceneLighting Lighting;
	// Of everything above, so an unchanged scene is known without drawing it.
	uint64 Hash = 0;
};

// A view ready for projection: camera space is (right, up, forward) from Origin, and a point at
// forward distance Z lands at (CentreX + Right * Focal / Z, CentreY - Up * Focal / Z).
struct FSceneViewSetup
{
	FVector Origin;
	FVector Forward;
	FVector Right;
	FVector Up;
	float Focal = 1.f;
	float CentreX = 0.f;
	float CentreY = 0.f;
	float Near = 10.f;
	int32 X0 = 0;
	int32 Y0 = 0;
	int32 X1 = 0;
	int32 Y1 = 0;

	static FSceneViewSetup Make(const FSceneRenderView& View);
	uint64 Hash(uint64 Seed) const;
};

// The picture being drawn (sRGB BGRA8, as FColor) and the depth of some of its rows: 1 / forward
// distance, 0 where only sky is, so nearer is larger. Pixels holds whole rows from PixelsY0 on (the
// whole picture, or only the rows being drawn), Depth whole rows from DepthY0 on, as many as the
// rows being drawn.
struct FSceneTarget
{
	FColor* Pixels = nullptr;
	int32 PixelsY0 = 0;
	float* Depth = nullptr;
	int32 DepthY0 = 0;
	int32 Width = 0;
	int32 Height = 0;
	// The largest depth of any span filled: the nearest point the picture shows.
	float NearestQ = 0.f;
	// The columns of the rows being drawn that any triangle may fill: only their depth is ever read,
	// so the sky clears no other.
	int32 DepthX0 = 0;
	int32 DepthX1 = INT32_MAX;

	FColor* PixelRow(int32 Y) const { return Pixels + (int64)(Y - PixelsY0) * Width; }
	float* DepthRow(int32 Y) const { return Depth + (int64)(Y - DepthY0) * Width; }
};

// How much fog (0..256) a distance gets, looked up: the exponential is worked out once per
// picture for evenly spaced distances up to where the fog stops growing.
struct FSceneFogTable
{
	static constexpr int32 Entries = 1024;

	void Build(const FSceneLighting& Lighting)
	{
		// The air of a level rarely changes between its pictures: a table made for the same fog
		// stands, where making it again costs an exponential an entry.
		if (bBuilt && BuiltDensity == Lighting.FogDensity && BuiltStart == Lighting.FogStartDistance && BuiltMaxOpacity == Lighting.FogMaxOpacity)
		{
			return;
		}
		bBuilt = true;
		BuiltDensity = Lighting.FogDensity;
		BuiltStart = Lighting.FogStartDistance;
		BuiltMaxOpacity = Lighting.FogMaxOpacity;
		Start = Lighting.FogStartDistance;
		const float PerUnit = Lighting.FogDensity * 0.01f;
		// Past this the fog is within a step of its most.
		const float Span = PerUnit > 0.f ? std::log(512.f) / PerUnit : 1.f;
		Scale = (float)(Entries - 1) / Span;
		for (int32 I = 0; I < Entries; ++I)
		{
			Amount[I] = (uint16)Lighting.FogAmount(Start + (float)I / Scale);
		}
	}

	int32 At(float Q) const
	{
		const float Distance = 1.f / FMath::Max(Q, 1e-12f);
		return AtIndex((Distance - Start) * Scale);
	}

	int32 AtIndex(float Index) const { return Amount[EntryOf(Index)]; }

	// The entry an index falls in: the first below it, the last past it, and the first for an index
	// that is no number. Clamped the way the minimum and maximum instructions clamp, so nothing
	// branches on it: a row's fog crosses the start distance and the end of the table at places no
	// branch predicts.
	static int32 EntryOf(float Index)
	{
		const float Low = Index > 0.f ? Index : 0.f;
		return (int32)(Low < (float)(Entries - 1) ? Low : (float)(Entries - 1));
	}
#if defined(__SSE2__)
	static __m128i EntriesOf(__m128 Index)
	{
		return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(Index, _mm_setzero_ps()), _mm_set1_ps((float)(Entries - 1))));
	}
#endif

	float Start = 0.f;
	float Scale = 1.f;
	uint16 Amount[Entries] = {};
	// What the table was made for.
	bool bBuilt = false;
	float BuiltDensity = 0.f;
	float BuiltStart = 0.f;
	float BuiltMaxOpacity = 0.f;
};

// What the sky's rows share through a picture: worked out once, as whether the sky is black
// costs a power a channel of its two colours.
struct FSceneSkyShade
{
	bool bBlack = false;
	// The colour of every ray at or below the horizon.
	uint32 Horizon = 0xff000000u;

	static FSceneSkyShade Make(const FSceneLighting& Lighting);
};

struct FSceneTriangleShade
{
	uint32 Colour = 0;
	uint32 Fog = 0;
	bool bFogged = false;
};

// A corner on the screen: pixel position and 1 / forward distance.
struct FSceneScreenVertex
{
	float X;
	float Y;
	float Q;
};

struct FSceneScreenTriangle
{
	FSceneScreenVertex A;
	FSceneScreenVertex B;
	FSceneScreenVertex C;
	FSceneTriangleShade Shade;
	// Worked out once for every row the triangle is filled in: how depth changes across the
	// screen, its corners from top to bottom, and the rows whose pixel centres it can hold.
	float DqDx = 0.f;
	float DqDy = 0.f;
	uint8 Top = 0;
	uint8 Middle = 1;
	uint8 Bottom = 2;
	int32 FirstRow = 0;
	int32 EndRow = 0;

	const FSceneScreenVertex& Corner(uint8 Index) const { return Index == 0 ? A : (Index == 1 ? B : C); }
};

// A view's meshes made ready once for all its rows: its triangles on the screen, each with its
// colour, in the order they are drawn.
struct FSceneMeshScratch
{
	TArray<FVector> Vertices;
	TArray<FSceneScreenTriangle> Triangles;
	FSceneFogTable Fog;
};

// Of a view's triangles, for each run of GroupRows rows from GroupY0 (to GroupY1), those that
// reach it, in the order they are drawn (GroupStart holds where each run's list starts in
// GroupTriangles, and one more entry for the end).
struct FSceneMeshGroups
{
	int32 GroupY0 = 0;
	int32 GroupY1 = 0;
	int32 GroupRows = 0;
	TArray<int32> GroupStart;
	TArray<int32> GroupTriangles;
	TArray<int32> GroupFill;
};

namespace ScenePasses
{
	uint64 Mix(uint64 Seed, uint64 Value);
	// Whether the passes may run loops wider than the baseline instruction set's (see
	// FSceneRenderer::SetWideKernels).
	bool UseWideKernels();
	// How wide the loops that need more than the baseline's registers may be here: what the
	// processor has, narrowed to what FSceneRenderer::SetKernels asks for.
	enum class EWidth : uint8
	{
		Baseline,
		Eight,
		Sixteen,
	};
	EWidth WideLoops();
	uint64 MixFloat(uint64 Seed, float Value);
	// What FLinearColor::ToFColor(true) makes of the colour, opaque, packed as the picture holds
	// it (blue in the lowest byte): the same levels, looked up rather than raised to a power.
	uint32 EncodeOpaque(float R, float G, float B);

	// Stage 1: the visible meshes, the sun and the air of the world's levels.
	void Gather(const UWorld* World, TArray<AActor*>& ActorScratch, FSceneSnapshot& Out);
	// Stage 2: the view's rectangle filled with sky, its depth emptied.
	void DrawSky(const FSceneLighting& Lighting, const FSceneSkyShade& Sky, const FSceneViewSetup& View, FSceneTarget& Target);
	// Stage 3: the meshes over it, nearest in front: made ready once for the view (lit, cut at the
	// near plane, projected), sorted for a band of its rows into runs of GroupRows rows (returns
	// the triangles that reach the band), then filled into the rows of one run.
	void PrepareMeshes(const FSceneSnapshot& Scene, const FSceneViewSetup& View, int32 Width, int32 Height, FSceneMeshScratch& Scratch);
	int32 GroupMeshes(const FSceneMeshScratch& Scratch, int32 Y0, int32 Y1, int32 GroupRows, FSceneMeshGroups& Groups);
	void DrawMeshes(const FSceneMeshScratch& Scratch, const FSceneMeshGroups& Groups, const FSceneViewSetup& View, FSceneTarget& Target);
}

// What the renderer keeps between pictures.
struct FSceneRenderState
{
	// A view's rows are drawn in bands at the same time, each band with scratch of its own, and a
	// band draws its rows a few at a time, so its depth holds only those: a frame-sized depth made
	// for each picture costs more in fresh pages than the picture does to draw, and one kept would
	// be the largest buffer of a frame.
	static constexpr int32 MaxBands = 16;
	static constexpr int32 DepthRows = 16;

	FSceneSnapshot Scene;
	TArray<AActor*> Actors;
	// The meshes of the view being drawn are made ready once for all its bands: each band would
	// otherwise light, project and set up every triangle of the view again.
	FSceneMeshScratch ViewMeshes;
	FSceneMeshGroups BandMeshes[MaxBands];
	TArray<float> BandDepth[MaxBands];
	// Where a band draws its rows, when the picture notes what it changed: the rows go into the
	// picture only where they differ from it.
	TArray<FColor> BandPixels[MaxBands];
	TArray<uint32> BandBlockColours[MaxBands];
	// For each block of the picture's rows, the one colour all its pixels have, or 0 where that is
	// not known; it holds only while pictures note their changes one after another.
	TArray<uint32> BlockColours;
	bool bBlockColoursHold = false;
	int32 BandTriangles[MaxBands] = {};
	float BandNearestQ[MaxBands] = {};
	// The views the picture was drawn from, and the nearest point each of them showed.
	TArray<FSceneViewSetup> DrawnViews;
	TArray<float> DrawnNearestQ;
	// What else the picture depends on: the scene, the size and whether it shows anything.
	uint64 DrawnSceneKey = 0;
	// Of the scene and the views the last call found, drawn or not.
	uint64 LastKey = 0;
	bool bHasLastKey = false;
};
