#pragma once

#include "CoreMinimal.h"
#include "Misc/DateTime.h"
#include "UObject/ObjectPtr.h"

#include "TalmerSaveSlot.generated.h"

class UTexture2D;

// One existing save as a list shows it: a copy taken while listing, owning no storage. A slot with
// an empty SlotId stands for a new save.
USTRUCT(BlueprintType)
struct TALMER_API FTalmerSaveSlot
{
	GENERATED_BODY()

	// What LoadFromSlot, DeleteSlot and SaveToSlot take back; its form is the provider's.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString SlotId;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText DisplayName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText Details;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FDateTime Timestamp;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float PlayTimeSeconds = 0.f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAutosave = false;

	// Null when the record has no readable thumbnail.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<UTexture2D> Thumbnail;
};
