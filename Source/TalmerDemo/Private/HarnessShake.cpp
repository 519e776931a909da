#include "HarnessShake.h"

void UHarnessShakePattern::UpdateShakePattern(const FCameraShakeUpdateParams& Params, FCameraShakeUpdateResult& OutResult)
{
	// Patterns scale their own offsets; the shake hands the scale in.
	OutResult.Location = FVector(0.f, 0.f, Lift * Params.GetTotalScale());
	OutResult.Rotation = FRotator::ZeroRotator;
	OutResult.FOV = 0.f;
}

UHarnessShake::UHarnessShake()
{
	SetRootShakePattern(CreateDefaultSubobject<UHarnessShakePattern>(TEXT("Pattern")));
}
