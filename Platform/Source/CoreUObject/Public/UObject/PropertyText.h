#pragma once

#include "CoreMinimal.h"

class FProperty;
class UObject;
class UStruct;

// The engine's text forms of reflected values, one reader and writer shared by config, data
// assets and object duplication:
//   bool        True / False (reads also true, yes, no, on, off, 1, 0)
//   numbers     42, -7, 0.5, 90.0 (integers saturate at the type's range; junk is refused)
//   FString     "quoted \"with\" escapes" (reads also bare text)
//   FName       Name, "Name with, commas", None
//   FText       NSLOCTEXT("Ns", "Key", "Source"), INVTEXT("x"), LOCTABLE("Table", "Key"), "x"
//   enums       Bar (reads also EFoo::Bar); unknown names are refused
//   objects     /Script/Talmer.TalmerMainMenu, Class'/Game/Foo.Foo', None
//   soft paths  /Game/Foo.Foo, "/Game/Foo.Foo", None
//   structs     (A=1,B=(C=2)); missing members keep their value, unknown ones are skipped;
//               structs with a native text form (keys, GUIDs...) use it
//   arrays      (1,2,3)      sets (a,b)      maps (("a", 1),("b", 2))
// Import never changes the value unless the whole text was read: malformed text answers false
// and leaves it as it was.
struct FPropertyText
{
	// Value points at the value itself (not the object or struct holding it).
	static bool ExportText(const FProperty* Property, const void* Value, FString& OutText);
	static FString ExportText(const FProperty* Property, const void* Value);
	static bool ImportText(const FProperty* Property, const FString& Text, void* Value);

	// The same through the object or struct holding the member.
	static FString ExportText_InContainer(const FProperty* Property, const void* Container, int32 ArrayIndex = 0);
	static bool ImportText_InContainer(const FProperty* Property, const FString& Text, void* Container, int32 ArrayIndex = 0);

	// A whole struct as "(A=1,B=2)" and back (the form ImportText uses for struct members).
	static FString ExportStruct(const UStruct* Struct, const void* Data);
	static bool ImportStruct(const UStruct* Struct, const FString& Text, void* Data);

	// True for the property kinds config stores as the plain ini value (FString, FName): their
	// value is the text itself, with no quotes to strip.
	static bool IsPlainStringProperty(const FProperty* Property);
};

// While one lives, an object reference written as a plain name ("Row") means the object of that
// name inside Outer, and nothing else: the form a content file uses for the objects it creates
// inline and refers to from its own properties. Scopes nest; the game thread only.
struct FPropertyTextOuterScope
{
	explicit FPropertyTextOuterScope(UObject* Outer);
	~FPropertyTextOuterScope();
	FPropertyTextOuterScope(const FPropertyTextOuterScope&) = delete;
	FPropertyTextOuterScope& operator=(const FPropertyTextOuterScope&) = delete;

private:
	UObject* Previous;
};
