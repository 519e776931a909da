// A type with the references a widget tree has (one to a neighbour, a list of children), so a
// collection over many of them walks reflected references as a game's collection does.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "BenchObjectTypes.generated.h"

UCLASS()
class UBenchNode : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TObjectPtr<UObject> Neighbour = nullptr;

	UPROPERTY()
	TArray<TObjectPtr<UObject>> Children;
};
