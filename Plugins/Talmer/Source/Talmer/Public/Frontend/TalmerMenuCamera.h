#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerCameraPoint.h"
#include "GameFramework/Actor.h"
#include "Math/Transform.h"
#include "Menu/TalmerStartScreen.h"

#include "TalmerMenuCamera.generated.h"

class UCameraComponent;
class USceneComponent;
class USoundBase;
class UTalmerMenuSubsystem;

// The living background of a menu level: it becomes the first local player's view, drifts, sways
// and bobs slowly, and glides to a viewpoint for each kind of screen that is open. On its first
// tick with a local player it asks that player's menu for the start screen. It works while the
// game is paused.
UCLASS()
class TALMER_API ATalmerMenuCamera : public AActor
{
	GENERATED_BODY()

public:
	ATalmerMenuCamera();

	// The root: glides between the viewpoints as a whole.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	TObjectPtr<USceneComponent> Pivot;

	// Drifts, sways and bobs relative to the pivot.
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly)
	TObjectPtr<UCameraComponent> Camera;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerStartScreen StartScreen;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bOverrideMenuMusic;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<USoundBase> MenuMusic;

	// Sideways drift range; the drift moves half of it to each side.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float DriftDistance;

	// Seconds of one drift cycle; 0 or less holds drift, sway and bob at their rest offsets.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float DriftPeriod;

	// Yaw sway in degrees; the pitch sways a quarter of it.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float SwayDegrees;

	// Vertical bob range; half of it up and down.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float BobDistance;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FTalmerCameraPoint> ScreenPoints;

	// Time scale of the glide between viewpoints; 0 or less cuts.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float BlendSeconds;

	// The index into ScreenPoints in use; -1 is home.
	UFUNCTION(BlueprintCallable)
	int32 GetActivePoint() const { return ActivePoint; }

	// The share of the remaining way the glide covers in a frame of DeltaSeconds.
	float GetBlendFactor(float DeltaSeconds) const;

	// AActor
	void BeginPlay() override;
	void Tick(float DeltaSeconds) override;

private:
	void UpdateDrift(float DeltaSeconds);
	int32 ChoosePoint(const UTalmerMenuSubsystem& Menu);
	// The loaded screen class of a point; null when it has none or it cannot be loaded. A path that
	// failed is not tried again every tick: only a new path is.
	UClass* ResolveScreenClass(const FTalmerCameraPoint& Point);
	void GlideTo(int32 Point, float DeltaSeconds);

	FTransform HomeTransform = FTransform::Identity;
	TArray<FSoftObjectPath> FailedScreenClasses;
	float DriftTime = 0.f;
	int32 ActivePoint = -1;
	bool bViewTargetSet = false;
	bool bStartScreenShown = false;
};
