// Static mesh assets and the engine's basic shapes, built in code at the sizes the engine ships
// them (one metre across, centred), so levels can place them without mesh files.
#include "Engine/StaticMesh.h"

#include "Math/UnrealMathUtility.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

namespace
{
	// The shapes run from -50 to 50, which makes them 100 units across.
	constexpr float Half = 50.f;

	// Adds a quad whose corners run clockwise seen from outside.
	void AddQuad(TArray<int32>& Indices, int32 A, int32 B, int32 C, int32 D)
	{
		// Two triangles share the diagonal from A to C, and both keep the order of the corners, so
		// they face the same way.
		Indices.Append({A, B, C, A, C, D});
	}

	void BuildCube(TArray<FVector>& P, TArray<int32>& I)
	{
		for (int32 Corner = 0; Corner < 8; ++Corner)
		{
			// The bits of Corner choose the signs of X, Y and Z: corner 5 is binary 101 and lies
			// at (50, -50, 50).
			P.Add(FVector((Corner & 1) ? Half : -Half, (Corner & 2) ? Half : -Half, (Corner & 4) ? Half : -Half));
		}
		// Seen from outside with X forward, Y right, Z up, each face's corners clockwise.
		AddQuad(I, 4, 6, 7, 5); // top (+Z)
		AddQuad(I, 0, 1, 3, 2); // bottom (-Z)
		AddQuad(I, 1, 5, 7, 3); // front (+X)
		AddQuad(I, 0, 2, 6, 4); // back (-X)
		AddQuad(I, 2, 3, 7, 6); // right (+Y)
		AddQuad(I, 0, 4, 5, 1); // left (-Y)
	}

	void BuildPlane(TArray<FVector>& P, TArray<int32>& I)
	{
		P.Append({FVector(-Half, -Half, 0.f), FVector(Half, -Half, 0.f), FVector(Half, Half, 0.f), FVector(-Half, Half, 0.f)});
		// Takes the corner positions in the same order as the cube's top face, so the plane faces
		// +Z.
		AddQuad(I, 0, 3, 2, 1);
	}

	void BuildSphere(TArray<FVector>& P, TArray<int32>& I)
	{
		constexpr int32 Rings = 10;
		constexpr int32 Segments = 16;
		// Rings run from pole to pole, both included: 11 rings of 16 points make 176 positions,
		// which is why the loop below stops one ring earlier.
		for (int32 Ring = 0; Ring <= Rings; ++Ring)
		{
			const float Polar = PI * (float)Ring / (float)Rings;
			for (int32 Segment = 0; Segment < Segments; ++Segment)
			{
				const float Azimuth = 2.f * PI * (float)Segment / (float)Segments;
				P.Add(FVector(Half * FMath::Sin(Polar) * FMath::Cos(Azimuth), Half * FMath::Sin(Polar) * FMath::Sin(Azimuth), Half * FMath::Cos(Polar)));
			}
		}
		for (int32 Ring = 0; Ring < Rings; ++Ring)
		{
			for (int32 Segment = 0; Segment < Segments; ++Segment)
			{
				// Wraps the last segment round to the first to close the seam: after 15 comes 0.
				const int32 Next = (Segment + 1) % Segments;
				const int32 A = Ring * Segments + Segment;
				const int32 B = Ring * Segments + Next;
				const int32 C = (Ring + 1) * Segments + Next;
				const int32 D = (Ring + 1) * Segments + Segment;
				// The poles' rings collapse to a point: their degenerate triangles are left out.
				if (Ring > 0)
				{
					I.Append({A, B, C});
				}
				if (Ring < Rings - 1)
				{
					I.Append({A, C, D});
				}
			}
		}
	}

	// A cylinder, or a cone when the top radius is 0.
	void BuildRound(TArray<FVector>& P, TArray<int32>& I, float TopRadius)
	{
		constexpr int32 Segments = 20;
		// Start indices are read from P.Num() as the parts are added. From an empty array, a
		// cylinder's bottom ring starts at 0, its top ring at 20, and the centres are 40 and 41; a
		// cone has its tip at 20 and its bottom centre at 21.
		const int32 Bottom = P.Num();
		for (int32 Segment = 0; Segment < Segments; ++Segment)
		{
			const float Azimuth = 2.f * PI * (float)Segment / (float)Segments;
			P.Add(FVector(Half * FMath::Cos(Azimuth), Half * FMath::Sin(Azimuth), -Half));
		}
		const int32 Top = P.Num();
		if (TopRadius > 0.f)
		{
			for (int32 Segment = 0; Segment < Segments; ++Segment)
			{
				const float Azimuth = 2.f * PI * (float)Segment / (float)Segments;
				P.Add(FVector(TopRadius * FMath::Cos(Azimuth), TopRadius * FMath::Sin(Azimuth), Half));
			}
		}
		else
		{
			P.Add(FVector(0.f, 0.f, Half));
		}
		const int32 BottomCentre = P.Num();
		P.Add(FVector(0.f, 0.f, -Half));
		const int32 TopCentre = P.Num();
		if (TopRadius > 0.f)
		{
			P.Add(FVector(0.f, 0.f, Half));
		}
		for (int32 Segment = 0; Segment < Segments; ++Segment)
		{
			const int32 Next = (Segment + 1) % Segments;
			I.Append({BottomCentre, Bottom + Segment, Bottom + Next});
			if (TopRadius > 0.f)
			{
				AddQuad(I, Bottom + Segment, Top + Segment, Top + Next, Bottom + Next);
				// Next comes before Segment here, the reverse of the bottom cap, because the two
				// caps face opposite ways.
				I.Append({TopCentre, Top + Next, Top + Segment});
			}
			else
			{
				I.Append({Bottom + Segment, Top, Bottom + Next});
			}
		}
	}

	UStaticMesh* MakeShape(const TCHAR* Name, void (*Build)(TArray<FVector>&, TArray<int32>&))
	{
		const FString PackageName = FString(TEXT("/Engine/BasicShapes/")) + Name;
		const FString ObjectPath = PackageName + TEXT(".") + Name;
		// A shape that exists is returned unchanged, so repeated calls build no second copy. The
		// cube's path, for example, is /Engine/BasicShapes/Cube.Cube.
		if (UStaticMesh* Existing = FindObject<UStaticMesh>(nullptr, *ObjectPath))
		{
			return Existing;
		}
		UPackage* Package = CreatePackage(*PackageName);
		if (Package == nullptr)
		{
			return nullptr;
		}
		UStaticMesh* Mesh = NewObject<UStaticMesh>(Package, FName(Name), RF_Public | RF_Standalone);
		TArray<FVector> Positions;
		TArray<int32> Indices;
		Build(Positions, Indices);
		Mesh->SetGeometry(std::move(Positions), Indices);
		return Mesh;
	}
}

UStaticMesh::UStaticMesh() = default;

void UStaticMesh::SetGeometry(TArray<FVector> InPositions, const TArray<int32>& InIndices)
{
	Positions = std::move(InPositions);
	Indices.Reset();
	// A triangle with an index out of range is dropped whole, and one or two indices left over at
	// the end are ignored: 8 indices give at most 2 triangles.
	for (int32 Index = 0; Index + 2 < InIndices.Num(); Index += 3)
	{
		const bool bValid = Positions.IsValidIndex(InIndices[Index]) && Positions.IsValidIndex(InIndices[Index + 1]) && Positions.IsValidIndex(InIndices[Index + 2]);
		if (bValid)
		{
			Indices.Append({InIndices[Index], InIndices[Index + 1], InIndices[Index + 2]});
		}
	}
	FVector Min(0.f), Max(0.f);
	if (Positions.Num() > 0)
	{
		// Starting from a real position keeps the origin out of the box when the mesh lies away
		// from it; with no positions the bounds stay zero.
		Min = Max = Positions[0];
	}
	for (const FVector& Position : Positions)
	{
		Min = FVector(FMath::Min(Min.X, Position.X), FMath::Min(Min.Y, Position.Y), FMath::Min(Min.Z, Position.Z));
		Max = FVector(FMath::Max(Max.X, Position.X), FMath::Max(Max.Y, Position.Y), FMath::Max(Max.Z, Position.Z));
	}
	BoundsOrigin = (Min + Max) * 0.5f;
	BoundsRadius = 0.f;
	for (const FVector& Position : Positions)
	{
		// The sphere is centred on the box and reaches the farthest position: for the cube about
		// 86.6, which is 50 times the square root of 3.
		BoundsRadius = FMath::Max(BoundsRadius, (Position - BoundsOrigin).Size());
	}
}

void UStaticMesh::EnsureBasicShapes()
{
	MakeShape(TEXT("Cube"), &BuildCube);
	MakeShape(TEXT("Plane"), &BuildPlane);
	MakeShape(TEXT("Sphere"), &BuildSphere);
	// MakeShape takes a plain function pointer, so the lambda captures nothing and fixes the top
	// radius itself.
	MakeShape(TEXT("Cylinder"), [](TArray<FVector>& P, TArray<int32>& I)
			  { BuildRound(P, I, Half); });
	MakeShape(TEXT("Cone"), [](TArray<FVector>& P, TArray<int32>& I)
			  { BuildRound(P, I, 0.f); });
}
