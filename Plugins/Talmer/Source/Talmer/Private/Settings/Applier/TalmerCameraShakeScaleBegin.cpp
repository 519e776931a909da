/*
 * Records the camera view before shakes are added, for UTalmerCameraShakeScaleEnd to compare with.
 */
#include "Settings/Applier/TalmerCameraShakeScaleBegin.h"

UTalmerCameraShakeScaleBegin::UTalmerCameraShakeScaleBegin()
{
	// One below the engine's camera-shake modifier.
	Priority = 126;
}

bool UTalmerCameraShakeScaleBegin::ModifyCamera(float DeltaTime, FMinimalViewInfo& InOutPOV)
{
	SavedView = InOutPOV;
	bHasView = true;
	// False lets the later modifiers run.
	return false;
}
