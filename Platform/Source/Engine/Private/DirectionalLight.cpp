// The directional light actor and its component.
#include "Engine/DirectionalLight.h"

#include "Components/DirectionalLightComponent.h"

UDirectionalLightComponent::UDirectionalLightComponent() = default;

void UDirectionalLightComponent::SetLightColor(const FLinearColor& NewLightColor)
{
	// ToFColor(true) applies the sRGB curve and stores 8 bits per channel, so a linear 0.5 becomes
	// about 188 rather than 128.
	LightColor = NewLightColor.ToFColor(true);
}

ADirectionalLight::ADirectionalLight()
{
	LightComponent = CreateDefaultSubobject<UDirectionalLightComponent>(FName(TEXT("LightComponent")));
	RootComponent = LightComponent.Get();
	PrimaryActorTick.bCanEverTick = false;
}
