#pragma once

#include "Containers/Array.h"
#include "CoreMinimal.h"
#include "Math/Vector.h"
#include "UObject/Object.h"

#include "StaticMesh.generated.h"

// Geometry a static mesh component places in the level: a closed triangle list whose triangles
// wind clockwise seen from outside, so the renderer can drop those facing away from the view.
//
// The engine's basic shapes exist as assets under /Engine/BasicShapes/ (Cube, Plane, Sphere,
// Cylinder, Cone), each one metre (100 units) across and centred on its origin; the plane is the
// cube's top face size lying at Z 0 and seen from above.
UCLASS()
class ENGINE_API UStaticMesh : public UObject
{
	GENERATED_BODY()

public:
	UStaticMesh();

	const TArray<FVector>& GetPositions() const { return Positions; }
	// Three indices into the positions per triangle.
	const TArray<int32>& GetIndices() const { return Indices; }
	int32 GetNumTriangles() const { return Indices.Num() / 3; }
	// A sphere around every position, in the mesh's own space.
	FVector GetBoundsOrigin() const { return BoundsOrigin; }
	float GetBoundsRadius() const { return BoundsRadius; }

	// Replaces the geometry; triangles naming a missing position are dropped.
	void SetGeometry(TArray<FVector> InPositions, const TArray<int32>& InIndices);

	// Makes the basic shapes' assets when they are not there yet (after the object system was
	// reset, say), so maps and LoadObject find them by path.
	static void EnsureBasicShapes();

private:
	TArray<FVector> Positions;
	TArray<int32> Indices;
	FVector BoundsOrigin = FVector::ZeroVector;
	float BoundsRadius = 0.f;
};
