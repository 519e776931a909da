#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include "DataAsset.generated.h"

// An asset made of reflected properties only. In content it is a text file (.uasset) whose
// "[Asset]" section names the class and whose other lines set properties:
//   [Asset]
//   Class=/Script/Talmer.TalmerStyle
//   TransitionTime=0.25
//   Tags=("a","b")
UCLASS(Abstract)
class ENGINE_API UDataAsset : public UObject
{
	GENERATED_BODY()

public:
	bool IsAsset() const override { return true; }
};

// A data asset the asset manager can list by type ("Map", "Style"...). The type is the class's
// name unless a subclass says otherwise.
struct FPrimaryAssetId
{
	FPrimaryAssetId() = default;
	FPrimaryAssetId(FName InType, FName InName)
		: PrimaryAssetType(InType), PrimaryAssetName(InName) {}

	bool IsValid() const { return !PrimaryAssetType.IsNone() && !PrimaryAssetName.IsNone(); }
	FString ToString() const { return IsValid() ? PrimaryAssetType.ToString() + TEXT(":") + PrimaryAssetName.ToString() : FString(); }
	bool operator==(const FPrimaryAssetId& Other) const { return PrimaryAssetType == Other.PrimaryAssetType && PrimaryAssetName == Other.PrimaryAssetName; }

	FName PrimaryAssetType;
	FName PrimaryAssetName;
};

UCLASS(Abstract)
class ENGINE_API UPrimaryDataAsset : public UDataAsset
{
	GENERATED_BODY()

public:
	virtual FPrimaryAssetId GetPrimaryAssetId() const;
};
