#pragma once

#include "CoreMinimal.h"
#include "Templates/Casts.h"
#include "UObject/Class.h"

// The binary save-game record: a header, the record's class path and its properties as tags.
//
//   "GVAS"                          4 bytes
//   int32 SaveGameFileVersion       FSaveGameSerializer::FileVersion
//   int32 PackageVersionUE4, int32 PackageVersionUE5
//   uint16 Major, Minor, Patch, uint32 Changelist, FString Branch   (engine version)
//   int32 CustomVersionFormat, int32 CustomVersionCount (0; on load each entry is skipped)
//   FString ClassPath               "/Script/Talmer.TalmerUserSettingsSave"
//   tags..., FString "None"
//
// A tag is: FString Name, type, int64 Size, int32 ArrayIndex, [uint8 value of a BoolProperty],
// then Size bytes of value. The type is the kind name ("IntProperty", "StrProperty", ...) followed
// by what the kind needs: StructProperty its struct name, EnumProperty and ByteProperty their enum
// name ("None" for a plain byte), ArrayProperty and SetProperty their element type, MapProperty
// its key and value types (nested types are written the same way).
//
// Values: numbers as raw little-endian bytes; strings and names as FString; enumerators by name
// ("EFoo::Bar"), so reordering an enum keeps saves valid; structs as their own tag list (or, for
// structs with only a native text form such as soft paths, that text); object and class references
// and soft paths as path strings (empty for none); arrays and sets as int32 count and elements;
// maps as int32 count and key/value pairs. Texts keep their source: uint8 form, then
// 0 = plain string, 1 = culture-invariant string, 2 = namespace, key and source string,
// 3 = string-table id and key; generated texts (formats, numbers, dates) are kept as the string
// they showed when saved.
//
// What is saved: every reflected property that is not Transient (nor SkipSerialization), in
// declaration order, base classes first, whatever its other flags: a save game stores its whole
// record, and the SaveGame flag is not needed. Properties of kinds with no saved form
// (interfaces) are left out.
//
// What loading tolerates: tags for properties the class no longer has, or whose type changed, are
// skipped by their size and the property keeps its default; properties with no tag keep the value
// their constructor gave them; an enumerator name that no longer exists keeps the default too.
// Anything malformed (bad magic or version, a truncation anywhere, a size or count larger than the
// bytes left, a value that does not fill its tag) fails the whole load.
struct FSaveGameSerializer
{
	static constexpr int32 FileVersion = 3;
	static constexpr int32 PackageVersionUE4 = 522;
	static constexpr int32 PackageVersionUE5 = 1009;
	static constexpr int32 CustomVersionFormat = 3;

	// Writes Object's class path and properties to OutBytes (replacing what was there). False for
	// a null object.
	static bool SaveToMemory(const UObject* Object, TArray<uint8>& OutBytes);

	// Makes a new object of the class the record names and fills it from the record. The class is
	// looked up among the classes already registered by its exact path and must be RequiredBase or
	// derive from it (and not be abstract); nothing is loaded to find it. Null on any failure: a
	// null RequiredBase, an unknown or unsuitable class, or malformed bytes. No half-read object
	// is ever returned.
	static UObject* LoadFromMemory(const TArray<uint8>& Bytes, const UClass* RequiredBase, UObject* Outer = nullptr);

	template <typename T>
	static T* LoadFromMemory(const TArray<uint8>& Bytes, UObject* Outer = nullptr)
	{
		return Cast<T>(LoadFromMemory(Bytes, T::StaticClass(), Outer));
	}
};
