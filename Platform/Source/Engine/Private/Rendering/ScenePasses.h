#pragma once

// What the scene renderer's stages hand each other: the scene as gathered from the world, a view
// set up for projection, and the buffers the passes draw into. One stage per source: gathering
// (ScenePassGather.cpp), the sky (ScenePassSky.cpp), the meshes (ScenePassMeshes.cpp).

#include "Containers/Array.h"
#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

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

// The picture being drawn (sRGB BGRA8, as FColor) and its depth: 1 / forward distance, 0 where
// only sky is, so nearer is larger.
struct FSceneTarget
{
	FColor* Pixels = nullptr;
	float* Depth = nullptr;
	int32 Width = 0;
	int32 Height = 0;
};

namespace ScenePasses
{
	uint64 Mix(uint64 Seed, uint64 Value);
	uint64 MixFloat(uint64 Seed, float Value);

	// Stage 1: the visible meshes, the sun and the air of the world's levels.
	void Gather(const UWorld* World, TArray<AActor*>& ActorScratch, FSceneSnapshot& Out);
	// Stage 2: the view's rectangle filled with sky, its depth emptied.
	void DrawSky(const FSceneLighting& Lighting, const FSceneViewSetup& View, FSceneTarget& Target);
	// Stage 3: the meshes over it, nearest in front. Returns the triangles rasterised.
	int32 DrawMeshes(const FSceneSnapshot& Scene, const FSceneViewSetup& View, FSceneTarget& Target, TArray<FVector>& VertexScratch);
}

// What the renderer keeps between pictures.
struct FSceneRenderState
{
	// A view's rows are drawn in bands at the same time, each band with scratch of its own.
	static constexpr int32 MaxBands = 16;

	FSceneSnapshot Scene;
	TArray<AActor*> Actors;
	TArray<FVector> BandVertices[MaxBands];
	int32 BandTriangles[MaxBands] = {};
	TArray<float> Depth;
};
