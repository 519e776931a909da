// Static mesh components and the actor that places one: what a level shows. The basic shapes are
// made on the first component, so a map naming /Engine/BasicShapes/Cube finds it while its
// properties are read.
#include "Components/StaticMeshComponent.h"

#include "Engine/StaticMesh.h"
#include "Engine/StaticMeshActor.h"

UStaticMeshComponent::UStaticMeshComponent()
{
	if (!IsTemplate())
	{
		UStaticMesh::EnsureBasicShapes();
	}
}

bool UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh)
{
	if (StaticMesh == NewMesh)
	{
		return false;
	}
	StaticMesh = NewMesh;
	return true;
}

AStaticMeshActor::AStaticMeshActor()
{
	// Named as the engine names it, so maps set its mesh and colour in a section of that name.
	StaticMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>(FName(TEXT("StaticMeshComponent0")));
	RootComponent = StaticMeshComponent.Get();
	PrimaryActorTick.bCanEverTick = false;
}
