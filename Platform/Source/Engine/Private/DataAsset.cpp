#include "Engine/DataAsset.h"

#include "UObject/Class.h"

FPrimaryAssetId UPrimaryDataAsset::GetPrimaryAssetId() const
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return FPrimaryAssetId();
	}
	// The type is the native class's name, as the engine names the types of data assets.
	UClass* NativeClass = GetClass()->GetNativeClass();
	return FPrimaryAssetId(NativeClass ? NativeClass->GetFName() : GetClass()->GetFName(), GetFName());
}
