#pragma once

#include "CoreMinimal.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"
#include "UObject/ObjectMacros.h"
#include "UObject/SoftObjectPtr.h"

#include "TalmerCameraPoint.generated.h"

class AActor;
class UTalmerScreen;

// Where the menu camera looks while a screen of a class is open.
USTRUCT(BlueprintType)
struct FTalmerCameraPoint
{
	GENERATED_BODY()

	// Screens of this class and its subclasses use the point.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TSoftClassPtr<UTalmerScreen> Screen;

	// When set, the camera takes this actor's location and rotation.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<AActor> Target = nullptr;

	// Without a target: location relative to the camera's home.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FVector Offset = FVector::ZeroVector;

	// Without a target: rotation relative to the home rotation.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FRotator Rotation = FRotator::ZeroRotator;
};
