#pragma once

#include "CoreMinimal.h"

class UObject;
class UClass;

// The path of an object that may not be loaded: "/Talmer/Style/DA_Talmer_Style.DA_Talmer_Style",
// optionally with a sub-object path after ':' ("/Game/Map.Map:PersistentLevel.Door").
// A path without an asset name ("/Game/Foo") means "/Game/Foo.Foo". Quoted class forms
// ("Class'/Game/Foo.Foo'") and "None" are accepted; anything that is not a long package path is
// kept as null.
struct FSoftObjectPath
{
	FSoftObjectPath() = default;
	FSoftObjectPath(const FString& Path) { SetPath(Path); }
	FSoftObjectPath(const TCHAR* Path) { SetPath(FString(Path)); }
	FSoftObjectPath(const UObject* Object);

	void SetPath(const FString& Path);
	void Reset()
	{
		AssetPath.Empty();
		SubPathString.Empty();
	}

	// The whole path, empty when null.
	FString ToString() const;
	// "/Pkg/Name.Asset" without any sub-object path.
	const FString& GetAssetPathString() const { return AssetPath; }
	const FString& GetSubPathString() const { return SubPathString; }
	// "/Pkg/Name"
	FString GetLongPackageName() const;
	FName GetLongPackageFName() const { return FName(GetLongPackageName()); }
	// "Asset"
	FString GetAssetName() const;
	FName GetAssetFName() const { return FName(GetAssetName()); }

	bool IsNull() const { return AssetPath.IsEmpty(); }
	bool IsValid() const { return !IsNull(); }
	bool IsAsset() const { return !IsNull() && SubPathString.IsEmpty(); }
	bool IsSubobject() const { return !SubPathString.IsEmpty(); }

	// The object if it is already in memory, else null. Never loads.
	UObject* ResolveObject() const;
	// Resolves, or asks the asset loader (see SetSoftObjectLoader in UObjectGlobals.h).
	UObject* TryLoad() const;

	bool operator==(const FSoftObjectPath& Other) const { return AssetPath.Equals(Other.AssetPath, ESearchCase::IgnoreCase) && SubPathString.Equals(Other.SubPathString, ESearchCase::IgnoreCase); }
	bool operator!=(const FSoftObjectPath& Other) const { return !(*this == Other); }

	static FSoftObjectPath GetOrCreateIDForObject(const UObject* Object) { return FSoftObjectPath(Object); }

private:
	FString AssetPath;
	FString SubPathString;
};

FORCEINLINE uint32 GetTypeHash(const FSoftObjectPath& Path)
{
	return GetTypeHash(Path.ToString());
}

// A soft path known to name a class ("/Game/UI/WBP_Menu.WBP_Menu_C", "/Script/Talmer.TalmerMenu").
struct FSoftClassPath : public FSoftObjectPath
{
	FSoftClassPath() = default;
	FSoftClassPath(const FString& Path)
		: FSoftObjectPath(Path) {}
	FSoftClassPath(const TCHAR* Path)
		: FSoftObjectPath(Path) {}
	FSoftClassPath(const UClass* Class);
	explicit FSoftClassPath(const FSoftObjectPath& Path)
		: FSoftObjectPath(Path) {}

	UClass* ResolveClass() const;
	UClass* TryLoadClass(const UClass* RequiredBase = nullptr) const;
	template <typename T>
	UClass* TryLoadClass() const
	{
		return TryLoadClass(T::StaticClass());
	}
};
typedef FSoftClassPath FStringClassReference;
typedef FSoftObjectPath FStringAssetReference;
