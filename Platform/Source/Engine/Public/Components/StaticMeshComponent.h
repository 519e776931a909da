#pragma once

#include "Components/SceneComponent.h"
#include "CoreMinimal.h"
#include "Math/Color.h"

#include "StaticMeshComponent.generated.h"

class UStaticMesh;

// A mesh drawn where the component is. There are no materials here: Color stands in for the base
// colour of the mesh's material, lit by the level's directional light and sky.
UCLASS()
class ENGINE_API UStaticMeshComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UStaticMeshComponent();

	// False when the mesh is the one already set.
	virtual bool SetStaticMesh(UStaticMesh* NewMesh);
	UStaticMesh* GetStaticMesh() const { return StaticMesh; }
	void SetColor(const FLinearColor& NewColor) { Color = NewColor; }
	const FLinearColor& GetColor() const { return Color; }

	UPROPERTY(EditAnywhere)
	TObjectPtr<UStaticMesh> StaticMesh;

	// Linear colour of the surface; alpha is not used.
	UPROPERTY(EditAnywhere)
	FLinearColor Color = FLinearColor(0.5f, 0.5f, 0.5f, 1.f);
};
