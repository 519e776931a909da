/*
 * Implements property descriptors that construct, compare, assign and walk values known only by
 * address. Descriptors often start with just the C++ name of their class, struct or enum, and
 * LinkInternal looks up the reflected type, so the type pointers can be null before linking.
 * Containers own their inner properties and hand element work to them. Reference visiting passes
 * object pointers to a callback that may replace them; maps and sets then rebuild themselves,
 * because their keys cannot be altered in place. Helpers for parsing and printing numbers sit
 * alongside.
 */
#include "UObject/UnrealType.h"

#include "ObjectInternals.h"
#include "Templates/Casts.h"
#include "UObject/Interface.h"

#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

// ---------------------------------------------------------------------------------------------
// FField, FProperty

UClass* FField::GetOwnerClass() const
{
	// Yields null when the owner is not a class, for instance when the field belongs to a struct.
	return Cast<UClass>(Owner);
}

const FString& FField::GetMetaData(const FName& Key) const
{
	// The fallback is static because the method returns a reference, which must outlive the call.
	static const FString Empty;
	const FString* Found = MetaData.Find(Key);
	return Found ? *Found : Empty;
}

bool FField::GetBoolMetaData(const FName& Key) const
{
	const FString* Found = MetaData.Find(Key);
	// A key that is present without a value counts as set, so a bare flag is true. A missing key
	// or other text, such as "no", gives false.
	return Found && (Found->IsEmpty() || *Found == TEXT("true") || *Found == TEXT("1"));
}

int32 FField::GetIntMetaData(const FName& Key) const
{
	const FString* Found = MetaData.Find(Key);
	// Zero is the answer both for a missing key and for text that does not start with a number, so
	// callers cannot tell these from a real 0.
	return Found ? FCString::Atoi(**Found) : 0;
}

float FField::GetFloatMetaData(const FName& Key) const
{
	const FString* Found = MetaData.Find(Key);
	return Found ? FCString::Atof(**Found) : 0.0f;
}

FString FField::GetDisplayNameString() const
{
	const FString* Found = MetaData.Find(FName(TEXT("DisplayName")));
	// An explicit DisplayName wins. Otherwise the text is derived from the field name, and the
	// second argument tells the helper whether it is formatting the name of a bool.
	return Found ? *Found : FName::NameToDisplayString(GetName(), CastField<FBoolProperty>(this) != nullptr);
}

// The caller owns the returned memory and must release it through DestroyAndFreeValue of the same
// property, which repeats this alignment. Plain delete would neither run DestroyValue nor match
// the aligned allocation.
void* FProperty::AllocateAndInitializeValue() const
{
	// An alignment or size of zero or less is raised to 1, which keeps the allocation request
	// valid.
	const std::size_t Align = (std::size_t)(Alignment > 0 ? Alignment : 1);
	void* Memory = ::operator new((std::size_t)(ElementSize > 0 ? ElementSize : 1), std::align_val_t(Align));
	InitializeValue(Memory);
	return Memory;
}

void FProperty::DestroyAndFreeValue(void* Value) const
{
	if (Value == nullptr)
	{
		return;
	}
	// The value must be destroyed while its memory still exists. The alignment is then computed
	// exactly as it was at allocation, because aligned delete requires the same number that was
	// given to new.
	DestroyValue(Value);
	const std::size_t Align = (std::size_t)(Alignment > 0 ? Alignment : 1);
	::operator delete(Value, std::align_val_t(Align));
}

// ---------------------------------------------------------------------------------------------
// Numbers

bool TalmerNumeric::ParseInteger(const TCHAR* Text, bool bSigned, int64& OutSigned, uint64& OutUnsigned)
{
	if (Text == nullptr)
	{
		return false;
	}
	const std::string Utf8 = FString(Text).TrimStartAndEnd().ToUtf8();
	if (Utf8.empty())
	{
		return false;
	}
	const char* Begin = Utf8.c_str();
	char* End = nullptr;
	// The library sets errno on overflow but does not clear it on success, so an older ERANGE
	// would otherwise make a valid number look overflowed below.
	errno = 0;
	// Negative text takes the signed route, because strtoull would accept the minus sign and wrap
	// the result. "-5" yields -5 and an unsigned 0.
	if (Utf8[0] == '-')
	{
		const long long V = std::strtoll(Begin, &End, 10);
		if (End == Begin || *End != 0)
		{
			return false;
		}
		OutSigned = V; // strtoll saturates on overflow
		OutUnsigned = 0;
		return true;
	}
	const unsigned long long V = std::strtoull(Begin, &End, 10);
	// The whole text must be consumed: "12abc" stops at 'a' and is refused, and text without
	// digits leaves End at Begin. The outputs are not written in either case.
	if (End == Begin || *End != 0)
	{
		return false;
	}
	OutUnsigned = (errno == ERANGE) ? ~0ull : V;
	// Values above the signed range are clamped instead of turning negative: 9223372036854775808
	// is kept in OutUnsigned, while OutSigned becomes 9223372036854775807.
	OutSigned = OutUnsigned > (uint64)INT64_MAX ? INT64_MAX : (int64)OutUnsigned;
	return true;
}

bool TalmerNumeric::ParseFloat(const TCHAR* Text, double& Out)
{
	if (Text == nullptr)
	{
		return false;
	}
	std::string Utf8 = FString(Text).TrimStartAndEnd().ToUtf8();
	// strtod would stop at a C++ float suffix and the full-consumption test would then fail, so
	// one is removed first: "1.5f" parses as 1.5. A lone "f" becomes empty and is refused.
	if (!Utf8.empty() && (Utf8.back() == 'f' || Utf8.back() == 'F'))
	{
		Utf8.pop_back();
	}
	if (Utf8.empty())
	{
		return false;
	}
	const char* Begin = Utf8.c_str();
	char* End = nullptr;
	const double V = std::strtod(Begin, &End);
	if (End == Begin || *End != 0)
	{
		return false;
	}
	Out = V;
	return true;
}

FString TalmerNumeric::FloatToString(double Value, bool bIsDouble)
{
	// Narrowing to float first makes the text describe the value a float can hold, not the more
	// precise double passed in.
	return FString::SanitizeFloat(bIsDouble ? Value : (double)(float)Value);
}

FString FByteProperty::GetCPPType() const
{
	return Enum ? FString(TEXT("TEnumAsByte<")) + Enum->GetCppType() + TEXT(">") : FString(TEXT("uint8"));
}

void FByteProperty::LinkInternal()
{
	// A byte with no enum name is a plain number and skips the lookup. If the lookup fails, Enum
	// stays null and GetCPPType reports uint8.
	if (Enum == nullptr && !EnumCppName.empty())
	{
		Enum = FindEnumByCppTypeName(EnumCppName);
		if (Enum == nullptr)
		{
			UE_LOG(LogUObject, Warning, TEXT("%s: enum %s is not reflected"), *GetName(), *FString(std::string(EnumCppName)));
		}
	}
}

#if TALMER_HAS_FTEXT
// Only the resulting strings are compared, so two texts that read the same are equal whatever else
// they carry, while "Yes" and "yes" differ.
bool FTextProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	return GetPropertyValue(A).ToString().Equals(GetPropertyValue(B).ToString(), ESearchCase::CaseSensitive);
}
#endif

// ---------------------------------------------------------------------------------------------
// Enums and structs

FEnumProperty::FEnumProperty(FName InName, FNumericProperty* InUnderlying, std::string_view InEnumCppName)
	: FProperty(InName, InUnderlying->ElementSize, InUnderlying->Alignment), UnderlyingProp(InUnderlying), EnumCppName(InEnumCppName)
{
}

// The enum property owns the numeric property it was built with. The constructor also reads that
// property's size and alignment, so it must not be null.
FEnumProperty::~FEnumProperty()
{
	delete UnderlyingProp;
}

FString FEnumProperty::GetCPPType() const
{
	// The registered C++ name stands in until the enum is linked, or for good if it is not
	// reflected.
	return Enum ? Enum->GetCppType() : FString(std::string(EnumCppName));
}

void FEnumProperty::LinkInternal()
{
	if (Enum == nullptr)
	{
		Enum = FindEnumByCppTypeName(EnumCppName);
		if (Enum == nullptr)
		{
			UE_LOG(LogUObject, Warning, TEXT("%s: enum %s is not reflected"), *GetName(), *FString(std::string(EnumCppName)));
		}
	}
}

FStructProperty::FStructProperty(FName InName, const FCppStructOps& InOps, UScriptStruct* InStruct, std::string_view InStructCppName)
	: FProperty(InName, InOps.Size, InOps.Alignment), Struct(InStruct), Ops(InOps), StructCppName(InStructCppName)
{
}

FString FStructProperty::GetCPPType() const
{
	return FString(std::string(StructCppName));
}

// Construction, destruction and copying go through the C++ operations table, not the reflected
// struct, so they work even when Struct is null.
void FStructProperty::InitializeValue(void* Dest) const
{
	Ops.Construct(Dest);
}

void FStructProperty::DestroyValue(void* Dest) const
{
	Ops.Destruct(Dest);
}

void FStructProperty::CopyCompleteValue(void* Dest, const void* Src) const
{
	Ops.Copy(Dest, Src);
}

bool FStructProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	// The reflected comparison is preferred because it can honour PortFlags. Without it the native
	// comparer is used, and a type that has neither is reported as different even from an equal
	// value.
	if (Struct)
	{
		return Struct->CompareScriptStruct(A, B, PortFlags);
	}
	return Ops.Identical ? Ops.Identical(A, B) : false;
}

namespace
{
	// Declared ahead because the two searches call each other.
	bool StructReachesObjectReference(const UScriptStruct* Struct, TSet<const UScriptStruct*>& Visited);

	// Containers and structs are followed here, by kind, rather than through their own
	// ContainsObjectReference, which would ask the struct again and never end on a cycle.
	bool PropertyReachesObjectReference(const FProperty* Property, TSet<const UScriptStruct*>& Visited)
	{
		if (const FStructProperty* StructProp = CastField<FStructProperty>(Property))
		{
			// An unresolved struct has no members to search and counts as holding no references.
			return StructProp->Struct && StructReachesObjectReference(StructProp->Struct, Visited);
		}
		if (const FArrayProperty* ArrayProp = CastField<FArrayProperty>(Property))
		{
			return PropertyReachesObjectReference(ArrayProp->Inner, Visited);
		}
		if (const FSetProperty* SetProp = CastField<FSetProperty>(Property))
		{
			return PropertyReachesObjectReference(SetProp->ElementProp, Visited);
		}
		if (const FMapProperty* MapProp = CastField<FMapProperty>(Property))
		{
			return PropertyReachesObjectReference(MapProp->KeyProp, Visited) || PropertyReachesObjectReference(MapProp->ValueProp, Visited);
		}
		return Property->ContainsObjectReference();
	}

	// A struct already visited is either still being searched further up (its other members get
	// their turn there) or was searched without finding any, so it adds nothing a second time.
	bool StructReachesObjectReference(const UScriptStruct* Struct, TSet<const UScriptStruct*>& Visited)
	{
		if (Visited.Contains(Struct))
		{
			return false;
		}
		// Marked before its members are searched, which is what ends recursion. If A holds an
		// array of A, the inner visit finds A already present and returns false, and the outer
		// loop goes on to A's next member.
		Visited.Add(Struct);
		for (const FProperty* Property : Struct->GetAllProperties())
		{
			if (PropertyReachesObjectReference(Property, Visited))
			{
				return true;
			}
		}
		return false;
	}
}

bool UScriptStruct::ContainsObjectReference() const
{
	// A negative state means not yet computed; afterwards 0 or 1 is reused. Nested struct
	// properties should have their Struct set before the first call, since an unresolved one
	// contributes false to the stored answer.
	if (ObjectReferenceState < 0)
	{
		// The set is fresh for this search and shared by its whole recursion. Only the answer for
		// this outermost struct is stored, because a false returned for a nested one may just mean
		// it was already being searched.
		TSet<const UScriptStruct*> Visited;
		ObjectReferenceState = StructReachesObjectReference(this, Visited) ? 1 : 0;
	}
	return ObjectReferenceState == 1;
}

bool FStructProperty::ContainsObjectReference() const
{
	return Struct != nullptr && Struct->ContainsObjectReference();
}

void FStructProperty::VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const
{
	if (Struct == nullptr)
	{
		return;
	}
	for (FProperty* Property : Struct->GetAllProperties())
	{
		// Members without references are skipped. The others are visited in place, at their own
		// address inside the struct value, so a replacement made by the visitor lands directly in
		// the struct.
		if (Property->ContainsObjectReference())
		{
			Property->VisitObjectReferences(Property->ContainerPtrToValuePtr<void>(Value), Visitor);
		}
	}
}

void FStructProperty::LinkInternal()
{
	if (Struct == nullptr)
	{
		Struct = FindStructByCppTypeName(StructCppName);
		if (Struct == nullptr)
		{
			UE_LOG(LogUObject, Warning, TEXT("%s: struct %s is not reflected"), *GetName(), *FString(std::string(StructCppName)));
		}
	}
	if (Struct)
	{
		// Runs also when the constructor supplied Struct, so a nested struct gets linked along
		// with the property that holds it.
		Struct->ConditionalLink();
	}
}

// ---------------------------------------------------------------------------------------------
// Object references

FObjectPropertyBase::FObjectPropertyBase(FName InName, int32 InSize, int32 InAlignment, std::string_view InClassCppName)
	: FProperty(InName, InSize, InAlignment), ClassCppName(InClassCppName)
{
}

void FObjectPropertyBase::LinkInternal()
{
	// With an empty class name PropertyClass stays null, which AcceptsObject treats as no
	// restriction.
	if (PropertyClass == nullptr && !ClassCppName.empty())
	{
		PropertyClass = FindClassByCppTypeName(ClassCppName);
		if (PropertyClass == nullptr)
		{
			// A soft reference is a path, held to its class only by the typed pointer that loads
			// it; a class this build does not reflect (a part not written yet) is nothing wrong
			// with it. A live pointer that takes any object is.
			if (CastField<FSoftObjectProperty>(this) == nullptr)
			{
				UE_LOG(LogUObject, Warning, TEXT("%s: class %s is not reflected; any object is accepted"), *GetName(), *FString(std::string(ClassCppName)));
			}
			// Falling back to the root class lets every object pass, and the non-null pointer
			// keeps a later link from repeating the lookup and its warning.
			PropertyClass = UObject::StaticClass();
		}
	}
}

bool FObjectPropertyBase::AcceptsObject(const UObject* Object) const
{
	// Null is accepted for any class, so a reference can always be cleared.
	return Object == nullptr || PropertyClass == nullptr || Object->IsA(PropertyClass);
}

FString FObjectProperty::GetCPPType() const
{
	return (PropertyClass ? PropertyClass->GetPrefixCPP() + PropertyClass->GetName() : FString(std::string(ClassCppName))) + TEXT("*");
}

// Value must point to a raw UObject pointer. A refused object leaves the stored pointer as it was,
// and the result tells the caller which happened.
bool FObjectProperty::SetObjectPropertyValue(void* Value, UObject* NewValue) const
{
	if (!AcceptsObject(NewValue))
	{
		return false;
	}
	*static_cast<UObject**>(Value) = NewValue;
	return true;
}

FClassProperty::FClassProperty(FName InName, std::string_view InMetaClassCppName)
	: FObjectProperty(InName, TalmerTypeName<UClass>()), MetaClassCppName(InMetaClassCppName)
{
}

FString FClassProperty::GetCPPType() const
{
	return FString(TEXT("TSubclassOf<")) + (MetaClass ? MetaClass->GetPrefixCPP() + MetaClass->GetName() : FString(std::string(MetaClassCppName))) + TEXT(">");
}

bool FClassProperty::AcceptsObject(const UObject* Object) const
{
	if (Object == nullptr)
	{
		return true;
	}
	// The stored value is itself a class, so the test is on inheritance rather than on what it is
	// an instance of: a meta class Base accepts the class object of Derived, but not an object
	// created from Derived.
	const UClass* Class = Cast<UClass>(Object);
	return Class && (MetaClass == nullptr || Class->IsChildOf(MetaClass));
}

void FClassProperty::LinkInternal()
{
	// Two limits are linked separately: the base call resolves the type of the pointer, here
	// UClass, and the rest resolves which classes it may name.
	FObjectProperty::LinkInternal();
	if (MetaClass == nullptr && !MetaClassCppName.empty())
	{
		MetaClass = FindClassByCppTypeName(MetaClassCppName);
		if (MetaClass == nullptr)
		{
			UE_LOG(LogUObject, Warning, TEXT("%s: class %s is not reflected"), *GetName(), *FString(std::string(MetaClassCppName)));
			// With the root class as the limit, any class object is accepted, so an unreflected
			// meta class loosens the check instead of blocking assignment.
			MetaClass = UObject::StaticClass();
		}
	}
}

FString FWeakObjectProperty::GetCPPType() const
{
	return FString(TEXT("TWeakObjectPtr<")) + (PropertyClass ? PropertyClass->GetPrefixCPP() + PropertyClass->GetName() : FString(std::string(ClassCppName))) + TEXT(">");
}

// Follows the raw pointer version, but Value must be an FWeakObjectPtr, whose assignment operator
// does the storing.
bool FWeakObjectProperty::SetObjectPropertyValue(void* Value, UObject* NewValue) const
{
	if (!AcceptsObject(NewValue))
	{
		return false;
	}
	*static_cast<FWeakObjectPtr*>(Value) = NewValue;
	return true;
}

FString FSoftObjectProperty::GetCPPType() const
{
	return FString(TEXT("TSoftObjectPtr<")) + (PropertyClass ? PropertyClass->GetPrefixCPP() + PropertyClass->GetName() : FString(std::string(ClassCppName))) + TEXT(">");
}

// Value must be an FSoftObjectPtr. It is replaced as a whole, so the path and cached object of the
// former target do not linger.
bool FSoftObjectProperty::SetObjectPropertyValue(void* Value, UObject* NewValue) const
{
	if (!AcceptsObject(NewValue))
	{
		return false;
	}
	*static_cast<FSoftObjectPtr*>(Value) = FSoftObjectPtr(NewValue);
	return true;
}

FSoftClassProperty::FSoftClassProperty(FName InName, std::string_view InMetaClassCppName)
	: FSoftObjectProperty(InName, TalmerTypeName<UClass>()), MetaClassCppName(InMetaClassCppName)
{
}

FString FSoftClassProperty::GetCPPType() const
{
	return FString(TEXT("TSoftClassPtr<")) + (MetaClass ? MetaClass->GetPrefixCPP() + MetaClass->GetName() : FString(std::string(MetaClassCppName))) + TEXT(">");
}

// Applies the same inheritance rule as FClassProperty, since a soft class reference also names a
// class rather than an instance.
bool FSoftClassProperty::AcceptsObject(const UObject* Object) const
{
	if (Object == nullptr)
	{
		return true;
	}
	const UClass* Class = Cast<UClass>(Object);
	return Class && (MetaClass == nullptr || Class->IsChildOf(MetaClass));
}

void FSoftClassProperty::LinkInternal()
{
	FSoftObjectProperty::LinkInternal();
	if (MetaClass == nullptr && !MetaClassCppName.empty())
	{
		MetaClass = FindClassByCppTypeName(MetaClassCppName);
		// Unlike FClassProperty, this falls back without a warning, in line with the leniency
		// shown to soft object references.
		if (MetaClass == nullptr)
		{
			MetaClass = UObject::StaticClass();
		}
	}
}

FInterfaceProperty::FInterfaceProperty(FName InName, FGetInterfaceFn InGetInterface, std::string_view InInterfaceCppName)
	: FProperty(InName, (int32)sizeof(FScriptInterface), (int32)alignof(FScriptInterface)), GetInterface(InGetInterface), InterfaceCppName(InInterfaceCppName)
{
}

FString FInterfaceProperty::GetCPPType() const
{
	return FString(TEXT("TScriptInterface<")) + FString(std::string(InterfaceCppName)) + TEXT(">");
}

void FInterfaceProperty::VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const
{
	FScriptInterface* Interface = static_cast<FScriptInterface*>(Value);
	UObject* Object = Interface->GetObject();
	Visitor(Object);
	// The visitor works on a local copy, because the stored value pairs the object with its
	// interface pointer. A replacement has to go through SetObjectValue so that both halves change
	// together.
	if (Object != Interface->GetObject())
	{
		SetObjectValue(Value, Object);
	}
}

void FInterfaceProperty::LinkInternal()
{
	// A failed lookup leaves the class null and logs nothing. SetObjectValue then skips its
	// ImplementsInterface test.
	if (InterfaceClass == nullptr)
	{
		InterfaceClass = FindClassByCppTypeName(InterfaceCppName);
	}
}

// Keeps the object and interface pointers in step: null resets both, and an object is stored with
// the interface address that GetInterface finds for it. An object that fails the check leaves the
// old pair untouched.
bool FInterfaceProperty::SetObjectValue(void* Value, UObject* Object) const
{
	FScriptInterface* Interface = static_cast<FScriptInterface*>(Value);
	if (Object == nullptr)
	{
		*Interface = FScriptInterface();
		return true;
	}
	if (InterfaceClass && !Object->ImplementsInterface(InterfaceClass))
	{
		return false;
	}
	*Interface = FScriptInterface(Object, GetInterface(Object));
	return true;
}

// ---------------------------------------------------------------------------------------------
// Containers

FArrayProperty::FArrayProperty(FName InName, int32 InSize, int32 InAlignment, FProperty* InInner)
	: FProperty(InName, InSize, InAlignment), Inner(InInner)
{
}

// The array owns its element property, so one inner property must not be shared between
// containers.
FArrayProperty::~FArrayProperty()
{
	delete Inner;
}

bool FArrayProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	const int32 Num = ArrayNum(A);
	if (Num != ArrayNum(B))
	{
		return false;
	}
	// Order matters: [1, 2] and [2, 1] have equal lengths but differ at index 0.
	for (int32 I = 0; I < Num; ++I)
	{
		// The element accessor takes a mutable address, hence the casts; nothing is written here.
		if (!Inner->Identical(ArrayGetRawPtr(const_cast<void*>(A), I), ArrayGetRawPtr(const_cast<void*>(B), I), PortFlags))
		{
			return false;
		}
	}
	return true;
}

void FArrayProperty::VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const
{
	const int32 Num = ArrayNum(Value);
	for (int32 I = 0; I < Num; ++I)
	{
		// An array element's position does not depend on its content, so the visitor may change it
		// in place without any rebuild.
		Inner->VisitObjectReferences(ArrayGetRawPtr(Value, I), Visitor);
	}
}

// Returns the index of the first added element: adding 2 to an array of 3 returns 3 and leaves 5.
// A count of zero or less changes nothing and returns the current length.
int32 FScriptArrayHelper::AddValues(int32 Count)
{
	const int32 First = Num();
	if (Count > 0)
	{
		Property->ArrayResize(Array, First + Count);
	}
	return First;
}

void FScriptArrayHelper::InsertValues(int32 Index, int32 Count)
{
	// Index may equal the length, which appends. A request out of range is dropped without notice.
	if (Count > 0 && Index >= 0 && Index <= Num())
	{
		Property->ArrayInsertDefaulted(Array, Index, Count);
	}
}

void FScriptArrayHelper::RemoveValues(int32 Index, int32 Count)
{
	// The range must fit completely, with no partial removal: of 5 elements, 2 can be removed at
	// index 3, but the same request at index 4 does nothing.
	if (Count > 0 && Index >= 0 && Index + Count <= Num())
	{
		Property->ArrayRemove(Array, Index, Count);
	}
}

// True means the array grew, not that the index is valid: with length 2, index 4 grows it to 5 and
// returns true, while index 1 returns false because it already exists.
bool FScriptArrayHelper::ExpandForIndex(int32 Index)
{
	if (Index < 0)
	{
		return false;
	}
	if (Index >= Num())
	{
		Property->ArrayResize(Array, Index + 1);
		return true;
	}
	return false;
}

FMapProperty::FMapProperty(FName InName, int32 InSize, int32 InAlignment, FProperty* InKey, FProperty* InValue)
	: FProperty(InName, InSize, InAlignment), KeyProp(InKey), ValueProp(InValue)
{
}

// Both inner properties belong to the map and are deleted with it.
FMapProperty::~FMapProperty()
{
	delete KeyProp;
	delete ValueProp;
}

bool FMapProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	const int32 Num = MapNum(A);
	if (Num != MapNum(B))
	{
		return false;
	}
	void* MutableA = const_cast<void*>(A);
	void* MutableB = const_cast<void*>(B);
	for (int32 I = 0; I < Num; ++I)
	{
		// Entries are matched by key, not by position, so insertion order has no effect. Since
		// keys are unique and the counts are equal, finding each key of A in B is enough; no
		// reverse pass is needed.
		const int32 Other = MapFindIndex(B, MapGetKeyPtr(MutableA, I));
		if (Other == INDEX_NONE || !ValueProp->Identical(MapGetValuePtr(MutableA, I), MapGetValuePtr(MutableB, Other), PortFlags))
		{
			return false;
		}
	}
	return true;
}

void FMapProperty::VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const
{
	const int32 Num = MapNum(Value);
	// Values play no part in key lookup, so they are visited in place. This comes before the key
	// work so that a rebuild copies values that were already updated.
	if (ValueProp->ContainsObjectReference())
	{
		for (int32 I = 0; I < Num; ++I)
		{
			ValueProp->VisitObjectReferences(MapGetValuePtr(Value, I), Visitor);
		}
	}
	if (!KeyProp->ContainsObjectReference())
	{
		return;
	}
	// Keys cannot change in place: rebuild the map when the visitor replaced any.
	bool bChanged = false;
	TArray<void*> Keys;
	for (int32 I = 0; I < Num; ++I)
	{
		// The visitor gets a private copy of the key, because altering the stored one would leave
		// it filed under its old hash.
		void* Key = KeyProp->AllocateAndInitializeValue();
		KeyProp->CopyCompleteValue(Key, MapGetKeyPtr(Value, I));
		KeyProp->VisitObjectReferences(Key, Visitor);
		// Comparing the copy with the untouched original shows whether the visitor replaced a
		// reference, so an unchanged map is not rebuilt.
		bChanged |= !KeyProp->Identical(Key, MapGetKeyPtr(Value, I));
		Keys.Add(Key);
	}
	if (bChanged)
	{
		// Emptying the map destroys its values, so all of them are copied out first. Values[I]
		// stays paired with Keys[I] through the shared index.
		TArray<void*> Values;
		for (int32 I = 0; I < Num; ++I)
		{
			void* Copy = ValueProp->AllocateAndInitializeValue();
			ValueProp->CopyCompleteValue(Copy, MapGetValuePtr(Value, I));
			Values.Add(Copy);
		}
		MapEmpty(Value);
		for (int32 I = 0; I < Num; ++I)
		{
			MapAddPair(Value, Keys[I], Values[I]);
			// Each value copy is released once its pair has been added. The key copies are kept
			// for the loop below, which also serves the case where nothing changed.
			ValueProp->DestroyAndFreeValue(Values[I]);
		}
	}
	for (void* Key : Keys)
	{
		KeyProp->DestroyAndFreeValue(Key);
	}
}

bool FScriptMapHelper::RemovePair(const void* Key)
{
	// The removal works by index, so the key is looked up first; an absent key returns false and
	// leaves the map unchanged.
	const int32 Index = FindMapIndexWithKey(Key);
	if (Index == INDEX_NONE)
	{
		return false;
	}
	MapProperty->MapRemoveAt(Map, Index);
	return true;
}

FSetProperty::FSetProperty(FName InName, int32 InSize, int32 InAlignment, FProperty* InElement)
	: FProperty(InName, InSize, InAlignment), ElementProp(InElement)
{
}

// The set owns its element property in the same way as the array.
FSetProperty::~FSetProperty()
{
	delete ElementProp;
}

bool FSetProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
	const int32 Num = SetNum(A);
	if (Num != SetNum(B))
	{
		return false;
	}
	for (int32 I = 0; I < Num; ++I)
	{
		// Set elements are unique, so equal counts plus membership of every element of A in B
		// prove equality in any order. PortFlags has no influence, since the lookup does not take
		// it.
		if (SetFindIndex(B, SetGetElementPtr(const_cast<void*>(A), I)) == INDEX_NONE)
		{
			return false;
		}
	}
	return true;
}

void FSetProperty::VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const
{
	const int32 Num = SetNum(Value);
	bool bChanged = false;
	TArray<void*> Elements;
	for (int32 I = 0; I < Num; ++I)
	{
		// An element is its own key, so it is treated like a map key: copied, visited, then
		// compared with the stored original.
		void* Element = ElementProp->AllocateAndInitializeValue();
		ElementProp->CopyCompleteValue(Element, SetGetElementPtr(Value, I));
		ElementProp->VisitObjectReferences(Element, Visitor);
		bChanged |= !ElementProp->Identical(Element, SetGetElementPtr(Value, I));
		Elements.Add(Element);
	}
	if (bChanged)
	{
		// The old elements must go before the copies are added, otherwise the replaced references
		// would remain beside the new ones.
		SetEmpty(Value);
		for (void* Element : Elements)
		{
			SetAddElement(Value, Element);
		}
	}
	// The temporary copies are freed whether or not the set was rebuilt.
	for (void* Element : Elements)
	{
		ElementProp->DestroyAndFreeValue(Element);
	}
}
