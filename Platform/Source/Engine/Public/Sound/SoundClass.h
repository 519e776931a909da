#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "SoundClass.generated.h"

USTRUCT(BlueprintType)
struct FSoundClassProperties
{
	GENERATED_BODY()

	// Scales every sound of the class and, through the hierarchy, of its child classes.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Volume = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Pitch = 1.0f;
};

// A node of the sound-class tree: sounds name a class, mixes adjust classes, and a class's
// volume multiplies into every class below it.
UCLASS(BlueprintType)
class ENGINE_API USoundClass : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSoundClassProperties Properties;

	UPROPERTY(EditAnywhere)
	TArray<TObjectPtr<USoundClass>> ChildClasses;

	UPROPERTY(VisibleAnywhere)
	TObjectPtr<USoundClass> ParentClass;

	// Links Child under this class (and out of its old parent); refuses links that would make
	// a cycle.
	bool AddChildClass(USoundClass* Child);

	// True when Ancestor is this class or one of its parents.
	bool IsChildOfClass(const USoundClass* Ancestor) const;

	// Properties.Volume of this class times that of every parent.
	float GetHierarchicalVolume() const;

	// UObject
	// A class read from content names its parent or its children; both sides are linked here.
	virtual void PostLoad() override;
};
