// The scene renderer's first stage: what the world shows, read off its actors each picture (a
// handful of components, cheap next to drawing), with a hash that tells an unchanged scene.
#include "Rendering/ScenePasses.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "GameFramework/WorldSettings.h"

#include <cmath>
#include <cstring>

namespace
{
	// Alpha is left out, so two colours that differ only in alpha hash alike. The mesh stage
	// lights from R, G and B only.
	uint64 MixColor(uint64 Seed, const FLinearColor& Color)
	{
		Seed = ScenePasses::MixFloat(Seed, Color.R);
		Seed = ScenePasses::MixFloat(Seed, Color.G);
		return ScenePasses::MixFloat(Seed, Color.B);
	}

	uint64 MixVector(uint64 Seed, const FVector& V)
	{
		Seed = ScenePasses::MixFloat(Seed, V.X);
		Seed = ScenePasses::MixFloat(Seed, V.Y);
		return ScenePasses::MixFloat(Seed, V.Z);
	}
}

// Order counts: each result seeds the next call, so the same values mixed in another order give
// another hash. The unsigned arithmetic wraps on overflow, as the hash needs.
uint64 ScenePasses::Mix(uint64 Seed, uint64 Value)
{
	// splitmix64's finaliser over the running value: cheap, and every input bit reaches the hash.
	uint64 X = Seed ^ (Value + 0x9e3779b97f4a7c15ull + (Seed << 6) + (Seed >> 2));
	X = (X ^ (X >> 30)) * 0xbf58476d1ce4e5b9ull;
	X = (X ^ (X >> 27)) * 0x94d049bb133111ebull;
	return X ^ (X >> 31);
}

// Takes the float's bits rather than its value: 0 and -0 hash differently, while a NaN with
// unchanged bits hashes the same each time.
uint64 ScenePasses::MixFloat(uint64 Seed, float Value)
{
	uint32 Bits = 0;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	return Mix(Seed, Bits);
}

// Compares after encoding to eight bits a channel, so a sky too dim to reach level 1 counts as
// black. Alpha has to encode to 255 too.
bool FSceneLighting::IsSkyBlack() const
{
	return SkyZenith.ToFColor(true) == FColor(0, 0, 0, 255) && SkyHorizon.ToFColor(true) == FColor(0, 0, 0, 255);
}

// Returns a blend weight from 0 (clear) to 256 (all fog), so that blending can divide by a shift
// of 8. With density 0.02, start 1000 and distance 6000 the exponent is -1, the amount 0.632 and
// the result 162; a maximum opacity of 0.5 caps it at 128.
int32 FSceneLighting::FogAmount(float Distance) const
{
	if (!HasFog() || Distance <= FogStartDistance)
	{
		return 0;
	}
	// Density is per metre of the engine's centimetre units.
	const float Amount = 1.f - std::exp(-FogDensity * (Distance - FogStartDistance) * 0.01f);
	return (int32)(FMath::Min(Amount, FMath::Clamp(FogMaxOpacity, 0.f, 1.f)) * 256.f + 0.5f);
}

void ScenePasses::Gather(const UWorld* World, TArray<AActor*>& ActorScratch, FSceneSnapshot& Out)
{
	Out.Meshes.Reset();
	Out.Lighting = FSceneLighting();
	uint64 Hash = 0x2545f4914f6cdd1dull;
	// No world gives an empty scene with default lighting and the bare starting hash.
	if (World == nullptr)
	{
		Out.Hash = Hash;
		return;
	}
	FSceneLighting& Lighting = Out.Lighting;
	if (const AWorldSettings* Settings = World->GetWorldSettings())
	{
		Lighting.SkyZenith = Settings->SkyZenithColor;
		Lighting.SkyHorizon = Settings->SkyHorizonColor;
		// Values that are not finite are replaced here, before they reach the fog's exponential or
		// the hash: density falls back to no fog, opacity to 1.
		Lighting.FogDensity = FMath::IsFinite(Settings->FogDensity) ? FMath::Max(0.f, Settings->FogDensity) : 0.f;
		Lighting.FogStartDistance = FMath::IsFinite(Settings->FogStartDistance) ? Settings->FogStartDistance : 0.f;
		Lighting.FogMaxOpacity = FMath::IsFinite(Settings->FogMaxOpacity) ? FMath::Clamp(Settings->FogMaxOpacity, 0.f, 1.f) : 1.f;
		Lighting.FogColor = Settings->FogInscatteringColor;
	}
	bool bSunFound = false;
	World->GetActors(ActorScratch);
	for (const AActor* Actor : ActorScratch)
	{
		if (Actor->IsHidden())
		{
			continue;
		}
		for (const UActorComponent* Component : Actor->GetComponents())
		{
			if (const UStaticMeshComponent* MeshComponent = Cast<UStaticMeshComponent>(Component))
			{
				const UStaticMesh* Mesh = MeshComponent->GetStaticMesh();
				// PrepareMeshes uses Mesh without a null check, so instances without one must be
				// dropped here.
				if (Mesh && Mesh->GetNumTriangles() > 0 && MeshComponent->IsVisible())
				{
					FSceneMeshInstance& Instance = Out.Meshes.AddDefaulted_GetRef();
					Instance.Mesh = Mesh;
					Instance.Transform = MeshComponent->GetComponentTransform();
					Instance.Color = MeshComponent->GetColor();
				}
			}
			else if (const UDirectionalLightComponent* Light = Cast<UDirectionalLightComponent>(Component))
			{
				// One sun lights the level, as the first one placed.
				if (!bSunFound && Light->IsVisible())
				{
					// Set even when the intensity is 0: a dark first light still keeps later ones
					// from becoming the sun.
					bSunFound = true;
					// Negated to point towards the sun, since the mesh stage takes its dot product
					// with outward normals.
					Lighting.ToSun = (-Light->GetDirection()).GetSafeNormal();
					// Intensity 10 is full strength: 5 halves the light's colour and 20 doubles
					// it, with no upper cap.
					const float Strength = FMath::IsFinite(Light->Intensity) ? FMath::Max(0.f, Light->Intensity) / 10.f : 0.f;
					const FLinearColor Colour(Light->LightColor);
					Lighting.SunColor = FLinearColor(Colour.R * Strength, Colour.G * Strength, Colour.B * Strength, 1.f);
				}
			}
		}
	}
	for (const FSceneMeshInstance& Instance : Out.Meshes)
	{
		// The mesh counts by its address, not its vertices, so hashes compare only within one run
		// of the process.
		Hash = Mix(Hash, (uint64)(UPTRINT)Instance.Mesh);
		Hash = MixVector(Hash, Instance.Transform.GetLocation());
		const FQuat Rotation = Instance.Transform.GetRotation();
		Hash = MixVector(Hash, FVector(Rotation.X, Rotation.Y, Rotation.Z));
		Hash = MixFloat(Hash, Rotation.W);
		Hash = MixVector(Hash, Instance.Transform.GetScale3D());
		Hash = MixColor(Hash, Instance.Color);
	}
	// Each lighting field filled in above is mixed here; a new one must be added too, or a change
	// in it would leave the hash as it was.
	Hash = MixVector(Hash, Lighting.ToSun);
	Hash = MixColor(Hash, Lighting.SunColor);
	Hash = MixColor(Hash, Lighting.SkyZenith);
	Hash = MixColor(Hash, Lighting.SkyHorizon);
	Hash = MixFloat(Hash, Lighting.FogDensity);
	Hash = MixFloat(Hash, Lighting.FogStartDistance);
	Hash = MixFloat(Hash, Lighting.FogMaxOpacity);
	Hash = MixColor(Hash, Lighting.FogColor);
	Out.Hash = Mix(Hash, (uint64)Out.Meshes.Num());
}
