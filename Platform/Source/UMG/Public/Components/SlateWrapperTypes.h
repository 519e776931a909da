#pragma once

#include "CoreMinimal.h"
#include "Layout/Visibility.h"
#include "SlateWrapperTypes.generated.h"

// A widget's visibility as the designer sets it; converted to EVisibility for Slate.
UENUM(BlueprintType)
enum class ESlateVisibility : uint8
{
	// Drawn and hit-testable.
	Visible,
	// Takes no space and is not drawn.
	Collapsed,
	// Takes space but is not drawn.
	Hidden,
	// Drawn; neither it nor its children can be hit.
	HitTestInvisible,
	// Drawn; it cannot be hit, its children can.
	SelfHitTestInvisible,
};

// How a child of a box takes the space along the box's axis.
UENUM(BlueprintType)
enum class ESlateSizeRule : uint8
{
	// As much as it wants.
	Automatic,
	// A share of what is left, by weight.
	Fill,
};

USTRUCT(BlueprintType)
struct UMG_API FSlateChildSize
{
	GENERATED_BODY()

	FSlateChildSize() = default;
	explicit FSlateChildSize(ESlateSizeRule InSizeRule)
		: Value(1.f), SizeRule(InSizeRule)
	{
	}

	// The weight of a Fill child; unused for Automatic.
	UPROPERTY(EditAnywhere)
	float Value = 1.f;

	UPROPERTY(EditAnywhere)
	ESlateSizeRule SizeRule = ESlateSizeRule::Fill;
};

namespace UWidgetSlateVisibility
{
	UMG_API EVisibility ConvertSerializedVisibilityToRuntime(ESlateVisibility Visibility);
	UMG_API ESlateVisibility ConvertRuntimeToSerializedVisibility(const EVisibility& Visibility);
}
