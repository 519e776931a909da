#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

// The outermost object of every path: "/Script/Talmer" for native types, "/Game/Maps/Menu" or
// "/Talmer/Style/DA_Talmer_Style" for assets, "/Engine/Transient" for throw-away objects.
class UPackage : public UObject
{
	DECLARE_CLASS_INTRINSIC(UPackage, UObject)
public:
	bool IsDirty() const { return bDirty; }
	void SetDirtyFlag(bool bIsDirty) { bDirty = bIsDirty; }
	bool MarkPackageDirty()
	{
		bDirty = true;
		return true;
	}

private:
	bool bDirty = false;
};

UPackage* GetTransientPackage();
// Finds or makes the package with that long name ("/Game/Maps/Menu"). Null for names that are
// not long package names.
UPackage* CreatePackage(const TCHAR* PackageName);
UPackage* FindPackage(UObject* InOuter, const TCHAR* PackageName);
