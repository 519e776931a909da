/*
 * Fills a view description from the component's world transform and its own lens settings, first
 * turning the component to the owning pawn's view rotation when bUsePawnControlRotation is set.
 */
#include "Camera/CameraComponent.h"

#include "GameFramework/Pawn.h"
#include "Templates/Casts.h"
#include "UObject/UObjectGlobals.h"

UCameraComponent::UCameraComponent()
{
}

void UCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
	if (bUsePawnControlRotation)
	{
		if (const APawn* OwningPawn = Cast<APawn>(GetOwner()))
		{
			const FRotator PawnViewRotation = OwningPawn->GetViewRotation();
			if (!PawnViewRotation.Equals(GetComponentRotation()))
			{
				SetWorldRotation(PawnViewRotation);
			}
		}
	}
	DesiredView.Location = GetComponentLocation();
	// Read after the possible SetWorldRotation, so the view has the pawn's rotation in this same
	// call.
	DesiredView.Rotation = GetComponentRotation();
	DesiredView.FOV = FieldOfView;
	DesiredView.DesiredFOV = FieldOfView;
	DesiredView.AspectRatio = AspectRatio;
	DesiredView.bConstrainAspectRatio = bConstrainAspectRatio;
	DesiredView.OrthoWidth = OrthoWidth;
	DesiredView.PostProcessBlendWeight = PostProcessBlendWeight;
}
