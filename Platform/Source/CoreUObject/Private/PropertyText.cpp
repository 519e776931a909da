/*
 * Turns reflected property values into text and back, in the parenthesised list form that
 * FConfigValueText splits and quotes. ExportText and ImportText each choose a branch by the
 * property's kind and call themselves for array and set elements, map pairs and struct members, so
 * nested values need no code of their own. Import builds arrays, sets, maps and structs in
 * temporaries and copies them over the target at the end, so one bad element leaves the target as
 * it was. Object references go through FindReferencedObject, which consults one shared pointer
 * that FPropertyTextOuterScope sets and restores.
 */
#include "UObject/PropertyText.h"

#include "Misc/ConfigUtilities.h"
#include "UObject/Class.h"
#include "UObject/SoftObjectPath.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
	FString Trimmed(const FString& Text)
	{
		return Text.TrimStartAndEnd();
	}

	// Callers strip quotes first, so a quoted "None" clears a name or reference just as a bare one
	// does.
	bool IsNoneText(const FString& Text)
	{
		return Text.IsEmpty() || Text.Equals(TEXT("None"), ESearchCase::IgnoreCase);
	}

	// Bare words are written bare; anything a list or struct reader would split or strip is quoted.
	bool NeedsQuotes(const FString& Text)
	{
		// Written bare, an empty text would leave nothing between two commas of a list; as a pair
		// of quotes it stays an item.
		if (Text.IsEmpty())
		{
			return true;
		}
		for (TCHAR C : Text.View())
		{
			if (FChar::IsWhitespace(C) || C == TEXT(',') || C == TEXT('(') || C == TEXT(')') || C == TEXT('[') || C == TEXT(']') || C == TEXT('"') || C == TEXT('=') || C == TEXT('\''))
			{
				return true;
			}
		}
		return false;
	}

	FString QuoteIfNeeded(const FString& Text)
	{
		return NeedsQuotes(Text) ? FConfigValueText::QuoteString(Text) : Text;
	}

	// Quoted text loses its quotes; bare text is taken as it is. False for a broken quote.
	bool ReadStringValue(const FString& Text, FString& Out)
	{
		const FString Value = Trimmed(Text);
		// Only a quote at the very start makes this quoted text. In ab"c the quote is an ordinary
		// character and the text is kept as it stands.
		if (!Value.IsEmpty() && Value[0] == TEXT('"'))
		{
			return FConfigValueText::ParseQuotedString(Value, Out);
		}
		Out = Value;
		return true;
	}

	// Object paths as written by hand or by the engine: Path, "Path", Class'Path', Class'"Path"'.
	bool ReadObjectPath(const FString& Text, FString& OutPath)
	{
		FString Value = Trimmed(Text);
		const int32 Tick = Value.Find(TEXT("'"), ESearchCase::CaseSensitive);
		if (Tick != INDEX_NONE)
		{
			// The shortest form with a tick is two ticks with nothing between them, hence Tick +
			// 2; a lone or unclosed tick is refused.
			if (Value.Len() < Tick + 2 || Value[Value.Len() - 1] != TEXT('\''))
			{
				return false;
			}
			// For Class'Path' the tick is at 5 and the length is 11, so Mid(6, 4) takes Path.
			// Double quotes inside the ticks are still there and come off in the call below.
			Value = Value.Mid(Tick + 1, Value.Len() - Tick - 2);
		}
		return ReadStringValue(Value, OutPath);
	}

	// Out is written only on success, and words or numbers outside the two lists fail: 2 is not
	// taken as true.
	bool ParseBoolText(const FString& Text, bool& Out)
	{
		FString Value;
		if (!ReadStringValue(Text, Value))
		{
			return false;
		}
		if (Value == TEXT("True") || Value == TEXT("Yes") || Value == TEXT("On") || Value == TEXT("1"))
		{
			Out = true;
			return true;
		}
		if (Value == TEXT("False") || Value == TEXT("No") || Value == TEXT("Off") || Value == TEXT("0"))
		{
			Out = false;
			return true;
		}
		return false;
	}

	// Tries the text as an enumerator's name first and as a number second. The number goes into a
	// temporary so it can be checked before Value changes: for an enum with the values 0 to 2, the
	// text 7 parses, fails the check and leaves Value alone.
	bool ImportEnumValue(const UEnum* Enum, const FNumericProperty* Underlying, const FString& Text, void* Value)
	{
		FString Name;
		if (!ReadStringValue(Text, Name) || Name.IsEmpty())
		{
			return false;
		}
		if (Enum)
		{
			const int32 Index = Enum->GetIndexByNameString(Name);
			if (Index != INDEX_NONE)
			{
				Underlying->SetIntPropertyValue(Value, Enum->GetValueByIndex(Index));
				return true;
			}
		}
		// A number is accepted only where it names an enumerator (or where no enum is known).
		FPropertyTempValue Number(Underlying);
		if (!Underlying->SetNumericPropertyValueFromString(Number.Get(), *Name))
		{
			return false;
		}
		if (Enum && !Enum->IsValidEnumValue(Underlying->GetSignedIntPropertyValue(Number.Get())))
		{
			return false;
		}
		Underlying->CopyCompleteValue(Value, Number.Get());
		return true;
	}

	// A value that matches no enumerator, or a property without an enum, comes out as its number.
	FString ExportEnumValue(const UEnum* Enum, const FNumericProperty* Underlying, const void* Value)
	{
		if (Enum)
		{
			const int32 Index = Enum->GetIndexByValue(Underlying->GetSignedIntPropertyValue(Value));
			if (Index != INDEX_NONE)
			{
				return Enum->GetNameStringByIndex(Index);
			}
		}
		return Underlying->GetNumericPropertyValueToString(Value);
	}

	// The object whose inner objects plain names refer to first; set by FPropertyTextOuterScope.
	UObject*& ImportOuter()
	{
		// One pointer for the whole process, null while no scope has set it. It is returned by
		// reference so the scope's constructor and destructor can assign it.
		static UObject* Outer = nullptr;
		return Outer;
	}

	// Widget_3 is plain; /Game/Map, Map.Widget and Map:Widget are not, since a slash, dot or colon
	// already says where to look.
	bool IsPlainObjectName(const FString& Path)
	{
		int32 Unused = INDEX_NONE;
		return !Path.IsEmpty() && !Path.FindChar(TEXT('/'), Unused) && !Path.FindChar(TEXT('.'), Unused) && !Path.FindChar(TEXT(':'), Unused) && !Path.FindChar(TEXT('\''), Unused);
	}

	// Takes one of three routes: classes by path, plain names inside the open scope's object, and
	// the rest in memory first and then by loading. Null means not found, which ImportText reports
	// as a failure.
	UObject* FindReferencedObject(const FObjectPropertyBase* Property, const FString& Path)
	{
		if (const FClassProperty* ClassProperty = CastField<FClassProperty>(Property))
		{
			(void)ClassProperty;
			return FindClassByPath(Path);
		}
		// Inside a content file a plain name is one of the file's own objects, never a namesake
		// somewhere else in memory.
		if (UObject* Outer = ImportOuter(); Outer && IsPlainObjectName(Path))
		{
			// There is no second try here: a name missing under Outer gives null, not a wider
			// search or a load.
			return StaticFindObject(Property->PropertyClass, Outer, *Path);
		}
		UObject* Found = StaticFindObject(Property->PropertyClass, nullptr, *Path);
		return Found ? Found : StaticLoadObject(Property->PropertyClass, nullptr, *Path);
	}

	bool ImportStructValue(const FStructProperty* Property, const FString& Text, void* Value)
	{
		const UScriptStruct* Struct = Property->Struct;
		if (!Struct)
		{
			return false;
		}
		if (Struct->HasNativeTextForm())
		{
			const FString Value16 = Trimmed(Text);
			FPropertyTempValue Temp(Property);
			// The reader starts from the current value, so a field it leaves alone keeps what it
			// had when the temporary is copied back.
			Property->CopyCompleteValue(Temp.Get(), Value);
			// Cursor points into Value16's buffer and the end test below measures against that
			// buffer, so Value16 must stay unchanged until then.
			const TCHAR* Cursor = *Value16;
			if (!Struct->ImportNativeText(Cursor, Temp.Get()))
			{
				return false;
			}
			// Only trailing spaces may be left over; the reader stops at the NUL terminator.
			while (*Cursor && FChar::IsWhitespace(*Cursor))
			{
				++Cursor;
			}
			// An embedded NUL also ends the loop above early; comparing with the full length
			// catches it, as it catches other text left after the value.
			if (Cursor != *Value16 + Value16.Len())
			{
				return false;
			}
			Property->CopyCompleteValue(Value, Temp.Get());
			return true;
		}
		return FPropertyText::ImportStruct(Struct, Text, Value);
	}

	template <typename AddElementFn>
	bool ImportElements(const FString& Text, const FProperty* ElementProperty, AddElementFn&& AddElement)
	{
		TArray<FString> Items;
		if (!FConfigValueText::SplitList(Text, Items))
		{
			return false;
		}
		for (const FString& Item : Items)
		{
			// A fresh temporary for each item, so nothing read for one element can show through in
			// the next.
			FPropertyTempValue Element(ElementProperty);
			if (!FPropertyText::ImportText(ElementProperty, Item, Element.Get()))
			{
				return false;
			}
			// Elements ahead of a bad one have been handed over by the time the function fails, so
			// callers must collect into a temporary container and drop it on false.
			AddElement(Element.Get());
		}
		return true;
	}
}

bool FPropertyText::IsPlainStringProperty(const FProperty* Property)
{
	return CastField<FStrProperty>(Property) != nullptr || CastField<FNameProperty>(Property) != nullptr;
}

// Returns false for a null argument or a kind with no branch here, such as a delegate. The
// caller's Value is only read.
bool FPropertyText::ExportText(const FProperty* Property, const void* Value, FString& OutText)
{
	if (!Property || !Value)
	{
		return false;
	}
	if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
	{
		OutText = Bool->GetPropertyValue(Value) ? TEXT("True") : TEXT("False");
		return true;
	}
	if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
	{
		OutText = ExportEnumValue(Enum->GetEnum(), Enum->GetUnderlyingProperty(), Value);
		return true;
	}
	if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
	{
		OutText = Numeric->GetIntPropertyEnum() ? ExportEnumValue(Numeric->GetIntPropertyEnum(), Numeric, Value) : Numeric->GetNumericPropertyValueToString(Value);
		return true;
	}
	if (const FStrProperty* Str = CastField<FStrProperty>(Property))
	{
		// Quoted even for a single word, unlike names below, which get quotes only where a reader
		// would split or strip them.
		OutText = FConfigValueText::QuoteString(Str->GetPropertyValue(Value));
		return true;
	}
	if (const FNameProperty* Name = CastField<FNameProperty>(Property))
	{
		const FName NameValue = Name->GetPropertyValue(Value);
		OutText = NameValue.IsNone() ? FString(TEXT("None")) : QuoteIfNeeded(NameValue.ToString());
		return true;
	}
#if TALMER_HAS_FTEXT
	if (const FTextProperty* TextProperty = CastField<FTextProperty>(Property))
	{
		OutText = FConfigValueText::ExportText(TextProperty->GetPropertyValue(Value));
		return true;
	}
#endif
	if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
	{
		if (!Struct->Struct)
		{
			return false;
		}
		if (Struct->Struct->HasNativeTextForm())
		{
			return Struct->Struct->ExportNativeText(OutText, Value);
		}
		OutText = ExportStruct(Struct->Struct, Value);
		return true;
	}
	if (const FSoftObjectProperty* Soft = CastField<FSoftObjectProperty>(Property))
	{
		// Reads the stored path without resolving it, so a target that is not loaded is still
		// written.
		const FSoftObjectPath Path = Soft->GetSoftObjectPath(Value);
		OutText = Path.IsNull() ? FString(TEXT("None")) : QuoteIfNeeded(Path.ToString());
		return true;
	}
	if (const FObjectPropertyBase* Object = CastField<FObjectPropertyBase>(Property))
	{
		const UObject* Referenced = Object->GetObjectPropertyValue(Value);
		OutText = Referenced ? QuoteIfNeeded(Referenced->GetPathName()) : FString(TEXT("None"));
		return true;
	}
	if (const FInterfaceProperty* Interface = CastField<FInterfaceProperty>(Property))
	{
		const UObject* Referenced = Interface->GetObjectValue(Value);
		OutText = Referenced ? QuoteIfNeeded(Referenced->GetPathName()) : FString(TEXT("None"));
		return true;
	}
	if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
	{
		FScriptArrayHelper Helper(Array, Value);
		TArray<FString> Items;
		for (int32 Index = 0; Index < Helper.Num(); ++Index)
		{
			Items.Add(ExportText(Array->Inner, Helper.GetRawPtr(Index)));
		}
		// Strings nested in the list arrive already quoted, so their commas cannot split it: the
		// elements a,b and c give ("a,b","c").
		OutText = TEXT("(") + FString::Join(Items, TEXT(",")) + TEXT(")");
		return true;
	}
	if (const FSetProperty* Set = CastField<FSetProperty>(Property))
	{
		FScriptSetHelper Helper(Set, Value);
		TArray<FString> Items;
		for (int32 Index = 0; Index < Helper.Num(); ++Index)
		{
			Items.Add(ExportText(Set->ElementProp, Helper.GetElementPtr(Index)));
		}
		OutText = TEXT("(") + FString::Join(Items, TEXT(",")) + TEXT(")");
		return true;
	}
	if (const FMapProperty* Map = CastField<FMapProperty>(Property))
	{
		FScriptMapHelper Helper(Map, Value);
		TArray<FString> Items;
		for (int32 Index = 0; Index < Helper.Num(); ++Index)
		{
			// Each pair is a list of its own inside the outer one: a map of string to int with two
			// entries gives (("a", 1),("b", 2)). ImportText splits twice to undo this.
			Items.Add(TEXT("(") + ExportText(Map->KeyProp, Helper.GetKeyPtr(Index)) + TEXT(", ") + ExportText(Map->ValueProp, Helper.GetValuePtr(Index)) + TEXT(")"));
		}
		OutText = TEXT("(") + FString::Join(Items, TEXT(",")) + TEXT(")");
		return true;
	}
	return false;
}

// A value with no text form gives an empty string here; the overload with OutText tells that apart
// from a real result.
FString FPropertyText::ExportText(const FProperty* Property, const void* Value)
{
	FString Text;
	ExportText(Property, Value, Text);
	return Text;
}

// Previous is filled by the initialiser before the body replaces the pointer. Scopes must close in
// the reverse order of opening, as local variables do; a null Outer turns the plain-name rule off
// until the scope ends.
FPropertyTextOuterScope::FPropertyTextOuterScope(UObject* Outer)
	: Previous(ImportOuter())
{
	ImportOuter() = Outer;
}

FPropertyTextOuterScope::~FPropertyTextOuterScope()
{
	ImportOuter() = Previous;
}

// The branches follow ExportText, so a kind added to one needs its counterpart in the other.
// Returns false for a null argument, for text that does not parse and for a kind with no branch.
bool FPropertyText::ImportText(const FProperty* Property, const FString& Text, void* Value)
{
	if (!Property || !Value)
	{
		return false;
	}
	if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
	{
		bool bValue = false;
		if (!ParseBoolText(Text, bValue))
		{
			return false;
		}
		Bool->SetPropertyValue(Value, bValue);
		return true;
	}
	if (const FEnumProperty* Enum = CastField<FEnumProperty>(Property))
	{
		return ImportEnumValue(Enum->GetEnum(), Enum->GetUnderlyingProperty(), Text, Value);
	}
	if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
	{
		if (Numeric->GetIntPropertyEnum())
		{
			return ImportEnumValue(Numeric->GetIntPropertyEnum(), Numeric, Text, Value);
		}
		FString Number;
		if (!ReadStringValue(Text, Number) || Number.IsEmpty())
		{
			return false;
		}
		if (Numeric->IsFloatingPoint())
		{
			// Infinities and NaN have no text form that reads back; a float saturates like an int.
			double Parsed = 0.0;
			if (!TalmerNumeric::ParseFloat(*Number, Parsed) || !std::isfinite(Parsed))
			{
				return false;
			}
			// Narrowing a double beyond the float range is undefined in C++, so it is clamped
			// first: 1e39 becomes about 3.4e38. A double property is larger than a float and skips
			// this.
			if (Numeric->ElementSize == (int32)sizeof(float))
			{
				Parsed = std::clamp(Parsed, -(double)std::numeric_limits<float>::max(), (double)std::numeric_limits<float>::max());
			}
			Numeric->SetFloatingPointPropertyValue(Value, Parsed);
			return true;
		}
		return Numeric->SetNumericPropertyValueFromString(Value, *Number);
	}
	if (const FStrProperty* Str = CastField<FStrProperty>(Property))
	{
		FString String;
		if (!ReadStringValue(Text, String))
		{
			return false;
		}
		Str->SetPropertyValue(Value, String);
		return true;
	}
	if (const FNameProperty* Name = CastField<FNameProperty>(Property))
	{
		FString String;
		if (!ReadStringValue(Text, String))
		{
			return false;
		}
		// Text that asks for None is a success and must be settled before the name is made,
		// because below a None result counts as failure.
		if (IsNoneText(String))
		{
			Name->SetPropertyValue(Value, NAME_None);
			return true;
		}
		// Names the table cannot hold come back as None; that would lose the text silently.
		const FName NameValue(String);
		if (NameValue.IsNone())
		{
			return false;
		}
		Name->SetPropertyValue(Value, NameValue);
		return true;
	}
#if TALMER_HAS_FTEXT
	if (const FTextProperty* TextProperty = CastField<FTextProperty>(Property))
	{
		FText Imported;
		if (!FConfigValueText::ImportText(Text, Imported))
		{
			return false;
		}
		TextProperty->SetPropertyValue(Value, Imported);
		return true;
	}
#endif
	if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
	{
		return ImportStructValue(Struct, Text, Value);
	}
	if (const FSoftObjectProperty* Soft = CastField<FSoftObjectProperty>(Property))
	{
		FString Path;
		if (!ReadObjectPath(Text, Path))
		{
			return false;
		}
		if (IsNoneText(Path))
		{
			Soft->SetSoftObjectPath(Value, FSoftObjectPath());
			return true;
		}
		const FSoftObjectPath SoftPath(Path);
		if (SoftPath.IsNull())
		{
			return false;
		}
		// A class already in memory is checked now; one not loaded yet is checked when it loads.
		if (const FSoftClassProperty* SoftClass = CastField<FSoftClassProperty>(Soft))
		{
			const UClass* Loaded = FindClassByPath(SoftPath.ToString());
			if (Loaded && SoftClass->MetaClass && !Loaded->IsChildOf(SoftClass->MetaClass))
			{
				return false;
			}
		}
		Soft->SetSoftObjectPath(Value, SoftPath);
		return true;
	}
	if (const FObjectPropertyBase* Object = CastField<FObjectPropertyBase>(Property))
	{
		FString Path;
		if (!ReadObjectPath(Text, Path))
		{
			return false;
		}
		if (IsNoneText(Path))
		{
			return Object->SetObjectPropertyValue(Value, nullptr);
		}
		UObject* Referenced = FindReferencedObject(Object, Path);
		// The setter's own answer is passed on, so an object it refuses fails the import.
		return Referenced && Object->SetObjectPropertyValue(Value, Referenced);
	}
	if (const FInterfaceProperty* Interface = CastField<FInterfaceProperty>(Property))
	{
		FString Path;
		if (!ReadObjectPath(Text, Path))
		{
			return false;
		}
		if (IsNoneText(Path))
		{
			return Interface->SetObjectValue(Value, nullptr);
		}
		// No class filter and no load: the object must be in memory under this path, and
		// SetObjectValue decides whether it fits the interface.
		UObject* Referenced = StaticFindObject(nullptr, nullptr, *Path);
		return Referenced && Interface->SetObjectValue(Value, Referenced);
	}
	if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
	{
		FPropertyTempValue Result(Array);
		FScriptArrayHelper Helper(Array, Result.Get());
		const bool bOk = ImportElements(Text, Array->Inner, [&](const void* Element)
										{
			// The element's pointer is fetched after AddValue, since growing the array may move
			// its storage.
			const int32 Index = Helper.AddValue();
			Array->Inner->CopyCompleteValue(Helper.GetRawPtr(Index), Element); });
		if (bOk)
		{
			// Replaces the old contents; the imported elements are not added to them.
			Array->CopyCompleteValue(Value, Result.Get());
		}
		return bOk;
	}
	if (const FSetProperty* Set = CastField<FSetProperty>(Property))
	{
		FPropertyTempValue Result(Set);
		FScriptSetHelper Helper(Set, Result.Get());
		const bool bOk = ImportElements(Text, Set->ElementProp, [&](const void* Element)
										{ Helper.AddElement(Element); });
		if (bOk)
		{
			Set->CopyCompleteValue(Value, Result.Get());
		}
		return bOk;
	}
	if (const FMapProperty* Map = CastField<FMapProperty>(Property))
	{
		TArray<FString> Pairs;
		if (!FConfigValueText::SplitList(Text, Pairs))
		{
			return false;
		}
		FPropertyTempValue Result(Map);
		FScriptMapHelper Helper(Map, Result.Get());
		for (const FString& PairText : Pairs)
		{
			TArray<FString> KeyAndValue;
			// A pair must split into exactly two items; (a) and (a, 1, 2) both fail the whole map,
			// with Value untouched.
			if (!FConfigValueText::SplitList(PairText, KeyAndValue) || KeyAndValue.Num() != 2)
			{
				return false;
			}
			FPropertyTempValue PairKey(Map->KeyProp);
			FPropertyTempValue PairValue(Map->ValueProp);
			if (!ImportText(Map->KeyProp, KeyAndValue[0], PairKey.Get()) || !ImportText(Map->ValueProp, KeyAndValue[1], PairValue.Get()))
			{
				return false;
			}
			Helper.AddPair(PairKey.Get(), PairValue.Get());
		}
		Map->CopyCompleteValue(Value, Result.Get());
		return true;
	}
	return false;
}

FString FPropertyText::ExportText_InContainer(const FProperty* Property, const void* Container, int32 ArrayIndex)
{
	// ArrayIndex picks one element of a fixed-size member; a null property or container gives
	// empty text.
	return (Property && Container) ? ExportText(Property, Property->ContainerPtrToValuePtr<void>(Container, ArrayIndex)) : FString();
}

bool FPropertyText::ImportText_InContainer(const FProperty* Property, const FString& Text, void* Container, int32 ArrayIndex)
{
	return Property && Container && ImportText(Property, Text, Property->ContainerPtrToValuePtr<void>(Container, ArrayIndex));
}

// Members are written as Name=Value, giving for instance (X=1,Y=2), and transient ones are left
// out. A null struct or null data gives ().
FString FPropertyText::ExportStruct(const UStruct* Struct, const void* Data)
{
	TArray<FString> Items;
	if (Struct && Data)
	{
		for (const FProperty* Member : Struct->GetAllProperties())
		{
			if (!Member->HasAnyPropertyFlags(CPF_Transient))
			{
				Items.Add(Member->GetName() + TEXT("=") + ExportText(Member, Member->ContainerPtrToValuePtr<void>(Data)));
			}
		}
	}
	return TEXT("(") + FString::Join(Items, TEXT(",")) + TEXT(")");
}

// Members the text does not mention keep their value in Data, and names the struct does not have
// are skipped, so text written for another layout of the struct still reads.
bool FPropertyText::ImportStruct(const UStruct* Struct, const FString& Text, void* Data)
{
	if (!Struct || !Data)
	{
		return false;
	}
	TArray<FString> Items;
	if (!FConfigValueText::SplitList(Text, Items))
	{
		return false;
	}

	// Every member is read into a temporary first, so a bad member leaves the whole value alone.
	struct FPending
	{
		const FProperty* Member;
		TUniquePtr<FPropertyTempValue> Value;
	};
	TArray<FPending> Pending;
	for (const FString& Item : Items)
	{
		FString MemberName, MemberText;
		if (!FConfigValueText::SplitAssignment(Item, MemberName, MemberText))
		{
			return false;
		}
		const FProperty* Member = Struct->FindPropertyByName(FName(MemberName, FNAME_Find));
		if (!Member || MemberName.IsEmpty())
		{
			continue; // a member this version no longer has
		}
		// Held by pointer, so growing Pending moves the pointer and not the value it owns.
		TUniquePtr<FPropertyTempValue> Temp = MakeUnique<FPropertyTempValue>(Member);
		// Starting from the current value lets a nested struct be given in part: (Inner=(X=5))
		// changes X and keeps Inner's other members when the whole of Inner is copied back.
		Member->CopyCompleteValue(Temp->Get(), Member->ContainerPtrToValuePtr<void>(Data));
		if (!ImportText(Member, MemberText, Temp->Get()))
		{
			return false;
		}
		Pending.Add(FPending{Member, std::move(Temp)});
	}
	// Every item has parsed by now. A member listed twice was read twice, each time from the
	// original data, and the later copy wins.
	for (const FPending& Entry : Pending)
	{
		Entry.Member->CopyCompleteValue(Entry.Member->ContainerPtrToValuePtr<void>(Data), Entry.Value->Get());
	}
	return true;
}
