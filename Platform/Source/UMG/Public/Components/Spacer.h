/*
 * Takes up room without drawing or holding children, by handing its stored Size to an SSpacer.
 */
#pragma once

#include "Components/Widget.h"
#include "CoreMinimal.h"
#include "Spacer.generated.h"

class SSpacer;

// Empty space of a given size.
UCLASS()
class UMG_API USpacer : public UWidget
{
	GENERATED_BODY()

public:
	const FVector2D& GetSize() const { return Size; }
	void SetSize(const FVector2D& InSize);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	FVector2D Size = FVector2D(1.f, 1.f);

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;

private:
	// Null until RebuildWidget has run, so Size has to hold the value until then.
	TSharedPtr<SSpacer> MySpacer;
};
