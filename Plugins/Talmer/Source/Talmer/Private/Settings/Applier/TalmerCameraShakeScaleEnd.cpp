/*
 * Weakens camera shake by a player setting. Modifiers run in ascending priority, so the begin
 * modifier stores the view, the engine adds its shake, and this one scales the difference between
 * the two.
 */
#include "Settings/Applier/TalmerCameraShakeScaleEnd.h"

#include "Camera/PlayerCameraManager.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Settings/Applier/TalmerCameraShakeScaleBegin.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"

UTalmerCameraShakeScaleEnd::UTalmerCameraShakeScaleEnd()
{
	// One above the engine's camera-shake modifier.
	Priority = 128;
}

void UTalmerCameraShakeScaleEnd::InstallOn(APlayerCameraManager* Camera)
{
	// Installing twice would scale the shake twice; repeated calls therefore do nothing.
	if (!Camera || Camera->FindCameraModifierByClass(UTalmerCameraShakeScaleEnd::StaticClass()))
	{
		return;
	}
	UTalmerCameraShakeScaleBegin* NewBegin = Cast<UTalmerCameraShakeScaleBegin>(Camera->AddNewCameraModifier(UTalmerCameraShakeScaleBegin::StaticClass()));
	UTalmerCameraShakeScaleEnd* NewEnd = Cast<UTalmerCameraShakeScaleEnd>(Camera->AddNewCameraModifier(UTalmerCameraShakeScaleEnd::StaticClass()));
	if (NewEnd)
	{
		// May be null, in which case ModifyCamera leaves the view alone.
		NewEnd->Begin = NewBegin;
	}
}

bool UTalmerCameraShakeScaleEnd::ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV)
{
	if (!Begin || !Begin->bHasView)
	{
		return false;
	}
	const APlayerCameraManager* Camera = GetCameraOwner();
	const UWorld* World = Camera ? Camera->GetWorld() : nullptr;
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	const UTalmerSettingsSubsystem* Settings = GameInstance ? GameInstance->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr;
	if (!Settings)
	{
		return false;
	}
	const float Scale = Settings->GetCameraShakeScale();
	// At full strength the view is already right.
	if (Scale >= 0.999f)
	{
		return false;
	}
	const FMinimalViewInfo& Before = Begin->SavedView;
	// At scale 0.5 a shake of 10 units leaves 5; at 0 the stored view returns.
	InOutPOV.Location = Before.Location + (InOutPOV.Location - Before.Location) * Scale;
	// The shake's turn is taken the short way round, so 179 to -179 is two degrees, not 358.
	InOutPOV.Rotation.Pitch = Before.Rotation.Pitch + FRotator::NormalizeAxis(InOutPOV.Rotation.Pitch - Before.Rotation.Pitch) * Scale;
	// From 179 to -179 at scale 0.5, the difference of -358 becomes 2 and the yaw 180.
	InOutPOV.Rotation.Yaw = Before.Rotation.Yaw + FRotator::NormalizeAxis(InOutPOV.Rotation.Yaw - Before.Rotation.Yaw) * Scale;
	InOutPOV.Rotation.Roll = Before.Rotation.Roll + FRotator::NormalizeAxis(InOutPOV.Rotation.Roll - Before.Rotation.Roll) * Scale;
	InOutPOV.FOV = Before.FOV + (InOutPOV.FOV - Before.FOV) * Scale;
	return false;
}
