/*
 * Describes C++ members at run time, so that code holding only an untyped pointer can initialise,
 * copy, compare, read and write them. TPropertyFactory picks the property class from the member's
 * type at compile time, building inner properties for containers and enums by recursion. It
 * records most referenced types as text, and LinkInternal resolves them, so linking has to come
 * before type checks. Callers add a property's offset to an object's address and pass the result
 * to the virtual operations, going through the FScript helpers for container elements. CastField
 * tells the kinds apart with a bit test.
 */
#pragma once

#include "Containers/EnumAsByte.h"
#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "UObject/Class.h"
#include "UObject/ObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/WeakObjectPtr.h"

#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#if __has_include("Internationalization/Text.h")
#include "Internationalization/Text.h"
// Switches FTextProperty and its branch in TPropertyFactory on or off together, so this header
// still compiles where Text.h is not on the include path.
#define TALMER_HAS_FTEXT 1
#else
#define TALMER_HAS_FTEXT 0
#endif

// Properties describe one member of a reflected class or struct (or the element of a container)
// and operate on its value without knowing its C++ type. "Container" below means the object or
// struct holding the member; "value" means the member itself (ContainerPtrToValuePtr).

typedef TFunction<void(UObject*& Reference)> FObjectReferenceVisitor;

// One bit per property class. A field answers with its class's bit and the bits of every class
// it derives from, so CastField is one AND instead of a walk over the type system: the
// serialisers and the property importer test a property's kind many times per value. The bits
// after the last one used are free for property classes still to come.
enum class EFieldCastFlags : uint64
{
	None = 0,
	// Each kind needs a bit of its own, because CastField treats any overlap as a match. The
	// constants are written 1ull since a plain int could not hold the shifts from 32 upwards.
	Field = 1ull << 0,
	Property = 1ull << 1,
	BoolProperty = 1ull << 2,
	NumericProperty = 1ull << 3,
	Int8Property = 1ull << 4,
	Int16Property = 1ull << 5,
	UInt16Property = 1ull << 6,
	IntProperty = 1ull << 7,
	UInt32Property = 1ull << 8,
	Int64Property = 1ull << 9,
	UInt64Property = 1ull << 10,
	FloatProperty = 1ull << 11,
	DoubleProperty = 1ull << 12,
	ByteProperty = 1ull << 13,
	StrProperty = 1ull << 14,
	NameProperty = 1ull << 15,
	TextProperty = 1ull << 16,
	EnumProperty = 1ull << 17,
	StructProperty = 1ull << 18,
	ObjectPropertyBase = 1ull << 19,
	ObjectProperty = 1ull << 20,
	ClassProperty = 1ull << 21,
	WeakObjectProperty = 1ull << 22,
	SoftObjectProperty = 1ull << 23,
	SoftClassProperty = 1ull << 24,
	InterfaceProperty = 1ull << 25,
	ArrayProperty = 1ull << 26,
	MapProperty = 1ull << 27,
	SetProperty = 1ull << 28,
	MulticastDelegateProperty = 1ull << 29,
	// Shifts 0 to 30 are taken, so the next kind starts at 31 and 33 bits of the uint64 remain.
	DelegateProperty = 1ull << 30,
};

// In the body of property class F<Kind> deriving from F<SuperKind>: gives the class its cast
// bit on top of its base's. A class without it still casts, through dynamic_cast (CastField).
#define DECLARE_FIELD_CAST_FLAGS(Kind, SuperKind)                                    \
public:                                                                              \
	using FCastFlagsOwner = F##Kind;                                                 \
	static constexpr uint64 StaticClassCastFlagsPrivate()                            \
	{                                                                                \
		return (uint64)EFieldCastFlags::Kind;                                        \
	}                                                                                \
	static constexpr uint64 StaticClassCastFlags()                                   \
	{                                                                                \
		return F##SuperKind::StaticClassCastFlags() | StaticClassCastFlagsPrivate(); \
	}                                                                                \
	uint64 GetCastFlags() const override                                             \
	{                                                                                \
		return StaticClassCastFlags();                                               \
	}

// The named, owner-aware base of the properties. It holds the metadata and the cast-flag hooks,
// and knows nothing about values; those operations begin in FProperty.
class FField
{
public:
	explicit FField(FName InName)
		: NamePrivate(InName) {}
	// Virtual because properties are handled through base pointers: the factory returns
	// FProperty*, and deleting one has to reach the derived destructor.
	virtual ~FField() = default;
	using FCastFlagsOwner = FField;
	// The class's own bit alone, which is what CastField tests. StaticClassCastFlags adds the bits
	// of the bases, and that sum is what an instance reports about itself.
	static constexpr uint64 StaticClassCastFlagsPrivate() { return (uint64)EFieldCastFlags::Field; }
	static constexpr uint64 StaticClassCastFlags() { return StaticClassCastFlagsPrivate(); }
	// This field's class bit and its bases' (EFieldCastFlags).
	virtual uint64 GetCastFlags() const { return StaticClassCastFlags(); }
	// Not copyable: derived properties hold raw pointers to inner properties, such as
	// FArrayProperty::Inner, and a member-by-member copy would leave two properties sharing one
	// inner.
	FField(const FField&) = delete;
	FField& operator=(const FField&) = delete;

	FName GetFName() const { return NamePrivate; }
	FString GetName() const { return NamePrivate.ToString(); }
	FString GetAuthoredName() const { return GetName(); }
	// The class or struct that declares this property; null for the inner property of a container.
	UStruct* GetOwnerStruct() const { return Owner; }
	UClass* GetOwnerClass() const;
	// Only records the pointer; it does not add the property to the owner's own list. The owner is
	// not deleted with the field.
	void SetOwnerStruct(UStruct* InOwner) { Owner = InOwner; }
	// "IntProperty", "StructProperty", "ArrayProperty"...: the engine's names of property kinds.
	virtual const TCHAR* GetClassName() const = 0;

	// Tells a key that is absent from one stored with an empty value, which GetMetaData cannot do
	// since it gives an empty string for both.
	bool HasMetaData(const FName& Key) const { return MetaData.Contains(Key); }
	// Empty when absent.
	const FString& GetMetaData(const FName& Key) const;
	void SetMetaData(const FName& Key, const FString& Value) { MetaData.Add(Key, Value); }
	bool GetBoolMetaData(const FName& Key) const;
	int32 GetIntMetaData(const FName& Key) const;
	float GetFloatMetaData(const FName& Key) const;
	const TMap<FName, FString>& GetMetaDataMap() const { return MetaData; }
	// DisplayName metadata if present, else the name made readable ("bShowHints" -> "Show Hints").
	FString GetDisplayNameString() const;

private:
	FName NamePrivate;
	UStruct* Owner = nullptr;
	// Free-form key and value text. The typed getters above read from these strings, so a number
	// or a bool is stored here as text too.
	TMap<FName, FString> MetaData;
};

// Adds layout (offset, size, alignment, flags) and the virtual value operations. It stores no
// member value itself, so one property object serves every instance of its owner, each call being
// given the address to work on.
class FProperty : public FField
{
	DECLARE_FIELD_CAST_FLAGS(Property, Field)

public:
	FProperty(FName InName, int32 InElementSize, int32 InAlignment)
		: FField(InName), ElementSize(InElementSize), Alignment(InAlignment) {}

	// How many values lie side by side in the container. ElementSize is the size of one of them,
	// so ElementSize 4 with ArrayDim 3 gives a GetSize of 12.
	int32 ArrayDim = 1;
	int32 ElementSize = 0;
	int32 Alignment = 1;
	EPropertyFlags PropertyFlags = CPF_None;
	// ReplicatedUsing=OnRep_Foo: the function to call after a replicated change.
	FName RepNotifyFunc;
	// Bytes from the start of the container to the first value. It stays 0 until set, and until
	// then ContainerPtrToValuePtr answers the container's own address.
	int32 Offset_Internal = 0;
	// The save-game tags' spelling of this property's type, built on first use: loading compares
	// it with every tag, and a linked property's type never changes.
	mutable FString TagTypeCache;

	int32 GetOffset_ForInternal() const { return Offset_Internal; }
	int32 GetOffset() const { return Offset_Internal; }
	int32 GetSize() const { return ElementSize * ArrayDim; }
	int32 GetMinAlignment() const { return Alignment; }
	EPropertyFlags GetPropertyFlags() const { return PropertyFlags; }
	// True when at least one of the bits is set, while HasAllPropertyFlags needs them all. With
	// PropertyFlags 5 and Flags 3, the AND is 1: this answers true and the other false. For Flags
	// 0 this is false and the other true.
	bool HasAnyPropertyFlags(EPropertyFlags Flags) const { return (PropertyFlags & Flags) != 0; }
	bool HasAllPropertyFlags(EPropertyFlags Flags) const { return (PropertyFlags & Flags) == Flags; }
	// Adds bits to those already set. To replace a flag, clear the old one with ClearPropertyFlags
	// first.
	void SetPropertyFlags(EPropertyFlags Flags) { PropertyFlags = (EPropertyFlags)(PropertyFlags | Flags); }
	void ClearPropertyFlags(EPropertyFlags Flags) { PropertyFlags = (EPropertyFlags)(PropertyFlags & ~Flags); }
	FName GetRepNotifyFunc() const { return RepNotifyFunc; }

	template <typename ValueType = void>
	ValueType* ContainerPtrToValuePtr(void* Container, int32 ArrayIndex = 0) const
	{
		// Byte arithmetic: with an offset of 16 and an ElementSize of 4, ArrayIndex 2 lands at 16
		// + 4 * 2 = 24 bytes. Neither the index nor the type is checked, so Container must really
		// be an instance of the owner, and ArrayIndex must be below ArrayDim.
		return (ValueType*)((uint8*)Container + Offset_Internal + ElementSize * ArrayIndex);
	}
	template <typename ValueType = void>
	const ValueType* ContainerPtrToValuePtr(const void* Container, int32 ArrayIndex = 0) const
	{
		return (const ValueType*)((const uint8*)Container + Offset_Internal + ElementSize * ArrayIndex);
	}

	// Value operations. Initialize/Destroy work on raw memory of ElementSize bytes (placement);
	// Copy and Identical on constructed values.
	virtual void InitializeValue(void* Dest) const = 0;
	// Ends the value's lifetime without freeing its memory. Afterwards the bytes are raw again,
	// and InitializeValue has to run before they are copied to or compared.
	virtual void DestroyValue(void* Dest) const = 0;
	virtual void CopyCompleteValue(void* Dest, const void* Src) const = 0;
	// Another name for CopyCompleteValue; both copy one value of ElementSize bytes.
	void CopySingleValue(void* Dest, const void* Src) const { CopyCompleteValue(Dest, Src); }
	// Strings compare case-sensitively; containers and structs element by element.
	virtual bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const = 0;
	// Back to the type's default value.
	virtual void ClearValue(void* Dest) const
	{
		// Dest must hold a constructed value. Destroying first releases whatever it owns, such as
		// a string's buffer, which constructing over it would leak.
		DestroyValue(Dest);
		InitializeValue(Dest);
	}

	// The _InContainer forms take the object rather than the member and work on the value at index
	// 0. For a property with ArrayDim above 1, step through the rest with ContainerPtrToValuePtr
	// and the plain operations.
	void InitializeValue_InContainer(void* Container) const { InitializeValue(ContainerPtrToValuePtr(Container)); }
	void DestroyValue_InContainer(void* Container) const { DestroyValue(ContainerPtrToValuePtr(Container)); }
	void CopyCompleteValue_InContainer(void* Dest, const void* Src) const { CopyCompleteValue(ContainerPtrToValuePtr(Dest), ContainerPtrToValuePtr(Src)); }
	bool Identical_InContainer(const void* A, const void* B, uint32 PortFlags = 0) const { return Identical(ContainerPtrToValuePtr(A), ContainerPtrToValuePtr(B), PortFlags); }

	// Strong object references inside the value (UObject*, TObjectPtr, TSubclassOf, containers and
	// structs holding them). The visitor may replace or null a reference.
	virtual bool ContainsObjectReference() const { return false; }
	// Does nothing by default, matching ContainsObjectReference's false. A property class that
	// holds strong references has to override both: a caller that asks first would otherwise skip
	// its values.
	virtual void VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const {}

	// The C++ spelling, for messages: "int32", "TArray<FString>", "FVector".
	virtual FString GetCPPType() const = 0;

	// A heap temporary of this property's type, e.g. to parse a map key before adding it.
	void* AllocateAndInitializeValue() const;
	// Takes a pointer from AllocateAndInitializeValue of the same property, since the destructor
	// that runs is chosen by the property and not by the memory. FPropertyTempValue pairs the two
	// calls.
	void DestroyAndFreeValue(void* Value) const;

	// Resolves the types this property names (called when its owner is linked).
	virtual void LinkInternal() {}
};

namespace TalmerFieldCast
{
	// Whether FieldType declared its own cast bit (an inherited FCastFlagsOwner names a base).
	template <typename FieldType>
	constexpr bool HasOwnCastFlags = std::is_same_v<typename FieldType::FCastFlagsOwner, std::remove_cv_t<FieldType>>;
}

// Answers null for a null field or for one of another kind. It also matches derived kinds, because
// a field reports the bits of its bases: an FByteProperty reports 1 + 2 + 8 + 8192 = 8203, so a
// cast to FNumericProperty (bit 8) succeeds, while one to FStrProperty (bit 16384) gives null.
template <typename FieldType>
FORCEINLINE FieldType* CastField(FField* Field)
{
	// Decided at compile time. A class that only inherits FCastFlagsOwner, such as
	// TProperty_Numeric<int32> or TArrayPropertyImpl<FString>, has no bit of its own; testing the
	// inherited one would accept its siblings too.
	if constexpr (TalmerFieldCast::HasOwnCastFlags<FieldType>)
	{
		// Tests the target's own bit, not its full StaticClassCastFlags. The full mask contains
		// the Field bit, which every field carries, so a non-zero AND against it would match any
		// property.
		return (Field && (Field->GetCastFlags() & FieldType::StaticClassCastFlagsPrivate())) ? static_cast<FieldType*>(Field) : nullptr;
	}
	else
	{
		return dynamic_cast<FieldType*>(Field);
	}
}
template <typename FieldType>
FORCEINLINE const FieldType* CastField(const FField* Field)
{
	// Removes const only to share the overload above; the result becomes const again on return.
	return CastField<FieldType>(const_cast<FField*>(Field));
}
// For callers that already know the kind, where a mismatch or a null field is a programming error.
// Use CastField when another kind is a normal case.
template <typename FieldType>
FORCEINLINE FieldType* CastFieldChecked(FField* Field)
{
	FieldType* Result = CastField<FieldType>(Field);
	check(Result != nullptr);
	return Result;
}
template <typename FieldType>
FORCEINLINE const FieldType* CastFieldChecked(const FField* Field)
{
	const FieldType* Result = CastField<FieldType>(Field);
	check(Result != nullptr);
	return Result;
}

// Value operations for a property whose C++ type is fixed.
template <typename TBase, typename TCppType>
class TPropertyWithValue : public TBase
{
public:
	// Lets template code that has only the property class name the C++ type of its value.
	typedef TCppType CppType;
	// Size and alignment come from the C++ type itself, so they cannot drift from the member's
	// real layout.
	explicit TPropertyWithValue(FName InName)
		: TBase(InName, (int32)sizeof(TCppType), (int32)alignof(TCppType)) {}

	// The parentheses matter: they value-initialise, so bool starts as false and numbers as 0.
	// Without them a plain type would keep whatever bytes were in the memory.
	void InitializeValue(void* Dest) const override { new (Dest) TCppType(); }
	void DestroyValue(void* Dest) const override { static_cast<TCppType*>(Dest)->~TCppType(); }
	// Assigns rather than constructs, so Dest must already hold a live value. On raw memory, an
	// FString assignment would treat stray bytes as a buffer it owns.
	void CopyCompleteValue(void* Dest, const void* Src) const override { *static_cast<TCppType*>(Dest) = *static_cast<const TCppType*>(Src); }

	// These accessors cast without any check. Value must point at a TCppType, which the caller
	// makes sure of by finding the property with CastField first; the _InContainer forms take the
	// owning object instead.
	static TCppType& GetPropertyValue(void* Value) { return *static_cast<TCppType*>(Value); }
	static const TCppType& GetPropertyValue(const void* Value) { return *static_cast<const TCppType*>(Value); }
	static void SetPropertyValue(void* Value, const TCppType& In) { *static_cast<TCppType*>(Value) = In; }
	TCppType& GetPropertyValue_InContainer(void* Container, int32 ArrayIndex = 0) const { return *this->template ContainerPtrToValuePtr<TCppType>(Container, ArrayIndex); }
	const TCppType& GetPropertyValue_InContainer(const void* Container, int32 ArrayIndex = 0) const { return *this->template ContainerPtrToValuePtr<TCppType>(Container, ArrayIndex); }
	void SetPropertyValue_InContainer(void* Container, const TCppType& In, int32 ArrayIndex = 0) const { *this->template ContainerPtrToValuePtr<TCppType>(Container, ArrayIndex) = In; }
	TCppType* GetPropertyValuePtr(void* Value) const { return static_cast<TCppType*>(Value); }
	const TCppType* GetPropertyValuePtr(const void* Value) const { return static_cast<const TCppType*>(Value); }
};

// ---------------------------------------------------------------------------------------------
// Plain values

class FBoolProperty : public TPropertyWithValue<FProperty, bool>
{
	DECLARE_FIELD_CAST_FLAGS(BoolProperty, Property)

public:
	using TPropertyWithValue::TPropertyWithValue;
	const TCHAR* GetClassName() const override { return TEXT("BoolProperty"); }
	FString GetCPPType() const override { return TEXT("bool"); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return GetPropertyValue(A) == GetPropertyValue(B); }
	// The value is a whole C++ bool with its own address, not one bit in a shared word, so the
	// generic pointer-based operations work on it directly.
	bool IsNativeBool() const { return true; }
};

// Every number kind answers through the same type-erased interface; integers set from out-of-range
// values are clamped to the type's range rather than wrapped.
class FNumericProperty : public FProperty
{
	DECLARE_FIELD_CAST_FLAGS(NumericProperty, Property)

public:
	using FProperty::FProperty;
	virtual bool IsFloatingPoint() const = 0;
	virtual bool IsInteger() const = 0;
	virtual bool IsSigned() const = 0;
	// The enum of a byte property declared as TEnumAsByte<EFoo::Type>; null otherwise.
	virtual UEnum* GetIntPropertyEnum() const { return nullptr; }
	bool IsEnum() const { return GetIntPropertyEnum() != nullptr; }

	// The two overloads differ only in signedness, so a plain int argument is ambiguous and does
	// not compile. Cast to int64 or uint64, which also decides how a negative number is treated.
	virtual void SetIntPropertyValue(void* Data, int64 Value) const = 0;
	virtual void SetIntPropertyValue(void* Data, uint64 Value) const = 0;
	virtual void SetFloatingPointPropertyValue(void* Data, double Value) const = 0;
	// Parses a decimal number (integers: optional sign, digits; floats: as Atod). False if the
	// text is not a number, leaving the value unchanged.
	virtual bool SetNumericPropertyValueFromString(void* Data, const TCHAR* Value) const = 0;
	virtual int64 GetSignedIntPropertyValue(const void* Data) const = 0;
	virtual uint64 GetUnsignedIntPropertyValue(const void* Data) const = 0;
	virtual double GetFloatingPointPropertyValue(const void* Data) const = 0;
	// Integers in decimal, floats with FString::SanitizeFloat ("1.5", "2.0").
	virtual FString GetNumericPropertyValueToString(const void* Data) const = 0;
};

namespace TalmerNumeric
{
	bool ParseInteger(const TCHAR* Text, bool bSigned, int64& OutSigned, uint64& OutUnsigned);
	bool ParseFloat(const TCHAR* Text, double& Out);
	FString FloatToString(double Value, bool bIsDouble);
	// Brings a signed 64-bit number into T's range. For int8, 300 gives 127 and -200 gives -128;
	// for uint8, 300 gives 255 and -5 gives 0.
	template <typename T>
	T ClampSigned(int64 V)
	{
		if constexpr (std::is_signed_v<T>)
		{
			// The limits are widened to int64 instead of narrowing V, since a narrowed V would
			// already have wrapped before the comparison.
			if (V < (int64)std::numeric_limits<T>::lowest())
				return std::numeric_limits<T>::lowest();
			if (V > (int64)std::numeric_limits<T>::max())
				return std::numeric_limits<T>::max();
			return (T)V;
		}
		else
		{
			// Has to come before the cast below: -5 as a uint64 is a huge number and would clamp
			// to the maximum rather than to 0.
			if (V < 0)
				return 0;
			if ((uint64)V > (uint64)std::numeric_limits<T>::max())
				return std::numeric_limits<T>::max();
			return (T)V;
		}
	}
	template <typename T>
	T ClampUnsigned(uint64 V)
	{
		// Only the upper end needs a test, as V cannot be negative. It also serves signed targets:
		// 200 into an int8 gives 127.
		if (V > (uint64)std::numeric_limits<T>::max())
			return std::numeric_limits<T>::max();
		return (T)V;
	}
	template <typename T>
	T ClampDouble(double V)
	{
		if constexpr (std::is_floating_point_v<T>)
		{
			// Floating-point targets are converted, not clamped; a double stored into a float is
			// rounded to float precision.
			return (T)V;
		}
		else
		{
			// True only for NaN, which is unequal to itself. It must be caught first: NaN fails
			// both range tests below and would reach the integer cast, where the result is
			// undefined.
			if (!(V == V))
				return 0;
			if (V <= (double)std::numeric_limits<T>::lowest())
				return std::numeric_limits<T>::lowest();
			// The comparison is >= on purpose. The int64 maximum has no exact double and rounds up
			// to 2^63, one past the range; with > a V of exactly 2^63 would reach the cast and
			// overflow it.
			if (V >= (double)std::numeric_limits<T>::max())
				return std::numeric_limits<T>::max();
			// Drops the fraction towards zero, so 3.9 becomes 3 and -3.9 becomes -3.
			return (T)V;
		}
	}
}

// Implements the number interface once for every width and kind. It has no cast bit of its own;
// the concrete classes made by TALMER_NUMERIC_PROPERTY, and FByteProperty, declare theirs.
template <typename T>
class TProperty_Numeric : public TPropertyWithValue<FNumericProperty, T>
{
public:
	using TPropertyWithValue<FNumericProperty, T>::TPropertyWithValue;
	bool IsFloatingPoint() const override { return std::is_floating_point_v<T>; }
	bool IsInteger() const override { return std::is_integral_v<T>; }
	bool IsSigned() const override { return std::is_signed_v<T>; }
	// Compares with the type's own ==. For floats this means that 0.0 and -0.0 are identical, and
	// that NaN differs even from itself.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return *static_cast<const T*>(A) == *static_cast<const T*>(B); }
	// Integers clamp, while floats take the nearest value they can hold: 16777217 stored in a
	// float property reads back as 16777216.
	void SetIntPropertyValue(void* Data, int64 Value) const override { *static_cast<T*>(Data) = std::is_floating_point_v<T> ? (T)Value : TalmerNumeric::ClampSigned<T>(Value); }
	void SetIntPropertyValue(void* Data, uint64 Value) const override { *static_cast<T*>(Data) = std::is_floating_point_v<T> ? (T)Value : TalmerNumeric::ClampUnsigned<T>(Value); }
	void SetFloatingPointPropertyValue(void* Data, double Value) const override { *static_cast<T*>(Data) = TalmerNumeric::ClampDouble<T>(Value); }
	bool SetNumericPropertyValueFromString(void* Data, const TCHAR* Text) const override
	{
		if constexpr (std::is_floating_point_v<T>)
		{
			// Parsed into a local so that a failure leaves Data as it was.
			double V = 0;
			if (!TalmerNumeric::ParseFloat(Text, V))
			{
				return false;
			}
			*static_cast<T*>(Data) = (T)V;
		}
		else
		{
			// Both results are declared because ParseInteger serves both kinds; only the one
			// matching T's signedness is read afterwards. The number is parsed at 64 bits and then
			// clamped, so "300" for an int8 property stores 127 and still returns true.
			int64 S = 0;
			uint64 U = 0;
			if (!TalmerNumeric::ParseInteger(Text, std::is_signed_v<T>, S, U))
			{
				return false;
			}
			*static_cast<T*>(Data) = std::is_signed_v<T> ? TalmerNumeric::ClampSigned<T>(S) : TalmerNumeric::ClampUnsigned<T>(U);
		}
		return true;
	}
	// A plain conversion, without clamping. A uint64 above the int64 range comes back negative, so
	// read unsigned properties through GetUnsignedIntPropertyValue; IsSigned tells which one fits.
	int64 GetSignedIntPropertyValue(const void* Data) const override { return (int64) * static_cast<const T*>(Data); }
	// Negative integers are sign-extended: an int8 of -1 reads as 18446744073709551615.
	uint64 GetUnsignedIntPropertyValue(const void* Data) const override { return (uint64) * static_cast<const T*>(Data); }
	// Exact for integers up to 2^53 in size. Beyond that int64 and uint64 values may round:
	// 9007199254740993 comes back as 9007199254740992.
	double GetFloatingPointPropertyValue(const void* Data) const override { return (double)*static_cast<const T*>(Data); }
	FString GetNumericPropertyValueToString(const void* Data) const override
	{
		if constexpr (std::is_floating_point_v<T>)
		{
			// The flag keeps what widening loses: a float 0.1 becomes about 0.100000001490116 as a
			// double, and FloatToString could not tell that from a double holding that number.
			return TalmerNumeric::FloatToString((double)*static_cast<const T*>(Data), std::is_same_v<T, double>);
		}
		else if constexpr (std::is_signed_v<T>)
		{
			// Widened to 64 bits, so that a single overload serves every signed width and int8
			// prints as a number.
			return FString(std::to_string((long long)*static_cast<const T*>(Data)));
		}
		else
		{
			return FString(std::to_string((unsigned long long)*static_cast<const T*>(Data)));
		}
	}
};

// Declares a complete numeric property class. KindName gives both the cast bit and the text of
// GetClassName, so it must be a member of EFieldCastFlags. uint8 is missing from the uses below
// because FByteProperty adds enum support and is written by hand.
#define TALMER_NUMERIC_PROPERTY(ClassName, CppT, KindName, CppName)            \
	class ClassName : public TProperty_Numeric<CppT>                           \
	{                                                                          \
		DECLARE_FIELD_CAST_FLAGS(KindName, NumericProperty)                    \
                                                                               \
	public:                                                                    \
		using TProperty_Numeric<CppT>::TProperty_Numeric;                      \
		const TCHAR* GetClassName() const override { return TEXT(#KindName); } \
		FString GetCPPType() const override { return TEXT(CppName); }          \
	};

TALMER_NUMERIC_PROPERTY(FInt8Property, int8, Int8Property, "int8")
TALMER_NUMERIC_PROPERTY(FInt16Property, int16, Int16Property, "int16")
TALMER_NUMERIC_PROPERTY(FUInt16Property, uint16, UInt16Property, "uint16")
TALMER_NUMERIC_PROPERTY(FIntProperty, int32, IntProperty, "int32")
TALMER_NUMERIC_PROPERTY(FUInt32Property, uint32, UInt32Property, "uint32")
TALMER_NUMERIC_PROPERTY(FInt64Property, int64, Int64Property, "int64")
TALMER_NUMERIC_PROPERTY(FUInt64Property, uint64, UInt64Property, "uint64")
TALMER_NUMERIC_PROPERTY(FFloatProperty, float, FloatProperty, "float")
TALMER_NUMERIC_PROPERTY(FDoubleProperty, double, DoubleProperty, "double")
#undef TALMER_NUMERIC_PROPERTY

// uint8, optionally carrying an old-style enum (TEnumAsByte<EFoo::Type>).
class FByteProperty : public TProperty_Numeric<uint8>
{
	DECLARE_FIELD_CAST_FLAGS(ByteProperty, NumericProperty)

public:
	using TProperty_Numeric<uint8>::TProperty_Numeric;
	// Null when the property is made, even for an enum byte: the factory stores only EnumCppName.
	// Until Enum is filled in, IsEnum answers false and the property looks like a plain uint8.
	UEnum* Enum = nullptr;
	// A view, not a copy, so the characters must outlive the property. The same holds for the
	// other CppName members in this header. It stays empty for a plain uint8.
	std::string_view EnumCppName;
	const TCHAR* GetClassName() const override { return TEXT("ByteProperty"); }
	FString GetCPPType() const override;
	UEnum* GetIntPropertyEnum() const override { return Enum; }
	void LinkInternal() override;
};

class FStrProperty : public TPropertyWithValue<FProperty, FString>
{
	DECLARE_FIELD_CAST_FLAGS(StrProperty, Property)

public:
	using TPropertyWithValue::TPropertyWithValue;
	const TCHAR* GetClassName() const override { return TEXT("StrProperty"); }
	FString GetCPPType() const override { return TEXT("FString"); }
	// "Door" and "door" count as different, so an edit that changes only the case is still seen as
	// a change.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return GetPropertyValue(A).Equals(GetPropertyValue(B), ESearchCase::CaseSensitive); }
};

class FNameProperty : public TPropertyWithValue<FProperty, FName>
{
	DECLARE_FIELD_CAST_FLAGS(NameProperty, Property)

public:
	using TPropertyWithValue::TPropertyWithValue;
	const TCHAR* GetClassName() const override { return TEXT("NameProperty"); }
	FString GetCPPType() const override { return TEXT("FName"); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return GetPropertyValue(A) == GetPropertyValue(B); }
};

#if TALMER_HAS_FTEXT
// Exists only where Text.h does. Its cast bit is reserved either way, so the other kinds keep the
// same bits in both builds.
class FTextProperty : public TPropertyWithValue<FProperty, FText>
{
	DECLARE_FIELD_CAST_FLAGS(TextProperty, Property)

public:
	using TPropertyWithValue::TPropertyWithValue;
	const TCHAR* GetClassName() const override { return TEXT("TextProperty"); }
	FString GetCPPType() const override { return TEXT("FText"); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
};
#endif

// A UENUM enum class (or any enum with a fixed underlying type): the value is the underlying
// integer, read and written through UnderlyingProp.
class FEnumProperty : public FProperty
{
	DECLARE_FIELD_CAST_FLAGS(EnumProperty, Property)

public:
	// InUnderlying must not be null: the value operations and Identical go straight through it
	// without a test.
	FEnumProperty(FName InName, FNumericProperty* InUnderlying, std::string_view InEnumCppName);
	~FEnumProperty() override;
	const TCHAR* GetClassName() const override { return TEXT("EnumProperty"); }
	FString GetCPPType() const override;
	// Starts at the integer 0, whether or not the enum has an entry with that value.
	void InitializeValue(void* Dest) const override { UnderlyingProp->InitializeValue(Dest); }
	// Nothing to do, because the value is a plain integer with no destructor.
	void DestroyValue(void* Dest) const override {}
	void CopyCompleteValue(void* Dest, const void* Src) const override { UnderlyingProp->CopyCompleteValue(Dest, Src); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return UnderlyingProp->Identical(A, B); }
	void LinkInternal() override;

	FNumericProperty* GetUnderlyingProperty() const { return UnderlyingProp; }
	UEnum* GetEnum() const { return Enum; }

	UEnum* Enum = nullptr;

private:
	// The number property for the enum's integer type; an enum declared over uint8 gets an
	// FByteProperty here. It works on the same address as this property, so both share one value
	// pointer.
	FNumericProperty* UnderlyingProp;
	std::string_view EnumCppName;
};

// A struct member (USTRUCT or a Core struct registered by hand). Values are handled by the
// struct's own C++ operations; Identical compares property by property.
class FStructProperty : public FProperty
{
	DECLARE_FIELD_CAST_FLAGS(StructProperty, Property)

public:
	// InStruct may be null: the factory passes null for a type without StaticStruct, and then
	// InStructCppName is what identifies the struct.
	FStructProperty(FName InName, const FCppStructOps& InOps, UScriptStruct* InStruct, std::string_view InStructCppName);
	const TCHAR* GetClassName() const override { return TEXT("StructProperty"); }
	FString GetCPPType() const override;
	void InitializeValue(void* Dest) const override;
	void DestroyValue(void* Dest) const override;
	void CopyCompleteValue(void* Dest, const void* Src) const override;
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	bool ContainsObjectReference() const override;
	void VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const override;
	void LinkInternal() override;

	UScriptStruct* Struct = nullptr;

private:
	// Kept by value, apart from Struct, which may still be null before linking.
	FCppStructOps Ops;
	std::string_view StructCppName;
};

// ---------------------------------------------------------------------------------------------
// Object references

class FObjectPropertyBase : public FProperty
{
	DECLARE_FIELD_CAST_FLAGS(ObjectPropertyBase, Property)

public:
	FObjectPropertyBase(FName InName, int32 InSize, int32 InAlignment, std::string_view InClassCppName);

	// The class every referenced object must be (or derive from).
	UClass* PropertyClass = nullptr;

	// For weak and soft references: the object if it is alive and loaded, never loading.
	virtual UObject* GetObjectPropertyValue(const void* Value) const = 0;
	// Refuses (false, value unchanged) an object that is not a PropertyClass (nor, for class
	// properties, a child of MetaClass). Null is always accepted.
	virtual bool SetObjectPropertyValue(void* Value, UObject* NewValue) const = 0;
	// Shorthands that step from the owning object to the member and then call the virtual version,
	// so each reference kind's own reading and checking still applies.
	UObject* GetObjectPropertyValue_InContainer(const void* Container, int32 ArrayIndex = 0) const { return GetObjectPropertyValue(ContainerPtrToValuePtr(Container, ArrayIndex)); }
	bool SetObjectPropertyValue_InContainer(void* Container, UObject* NewValue, int32 ArrayIndex = 0) const { return SetObjectPropertyValue(ContainerPtrToValuePtr(Container, ArrayIndex), NewValue); }
	// The type test, separate from storing. It is virtual because class references need a second
	// condition: FClassProperty and FSoftClassProperty override it to bring in MetaClass.
	virtual bool AcceptsObject(const UObject* Object) const;
	// Changes the rule for later assignments only; a reference already stored is not checked
	// again.
	void SetPropertyClass(UClass* InClass) { PropertyClass = InClass; }
	void LinkInternal() override;

protected:
	std::string_view ClassCppName;
};

// UObject*, TObjectPtr<UObject>.
class FObjectProperty : public FObjectPropertyBase
{
	DECLARE_FIELD_CAST_FLAGS(ObjectProperty, ObjectPropertyBase)

public:
	// Sized as one UObject*, and the value operations read the member as exactly that. A T* or
	// TObjectPtr<T> member therefore has to have the layout of a single pointer, with the UObject
	// part at the start of T.
	FObjectProperty(FName InName, std::string_view InClassCppName)
		: FObjectPropertyBase(InName, (int32)sizeof(UObject*), (int32)alignof(UObject*), InClassCppName) {}
	const TCHAR* GetClassName() const override { return TEXT("ObjectProperty"); }
	FString GetCPPType() const override;
	void InitializeValue(void* Dest) const override { *static_cast<UObject**>(Dest) = nullptr; }
	// Holding a pointer does not own the object, so there is nothing to release.
	void DestroyValue(void* Dest) const override {}
	void CopyCompleteValue(void* Dest, const void* Src) const override { *static_cast<UObject**>(Dest) = *static_cast<UObject* const*>(Src); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return *static_cast<UObject* const*>(A) == *static_cast<UObject* const*>(B); }
	bool ContainsObjectReference() const override { return true; }
	// Passes the slot itself by reference, which is how a visitor's replacement or null ends up in
	// the member. Null slots are passed too, so a visitor has to expect them.
	void VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const override { Visitor(*static_cast<UObject**>(Value)); }
	UObject* GetObjectPropertyValue(const void* Value) const override { return *static_cast<UObject* const*>(Value); }
	bool SetObjectPropertyValue(void* Value, UObject* NewValue) const override;
};

// UClass*, TSubclassOf<T>: a class that must be MetaClass or derive from it.
class FClassProperty : public FObjectProperty
{
	DECLARE_FIELD_CAST_FLAGS(ClassProperty, ObjectProperty)

public:
	FClassProperty(FName InName, std::string_view InMetaClassCppName);
	const TCHAR* GetClassName() const override { return TEXT("ClassProperty"); }
	FString GetCPPType() const override;
	bool AcceptsObject(const UObject* Object) const override;
	void SetMetaClass(UClass* InMetaClass) { MetaClass = InMetaClass; }
	void LinkInternal() override;

	// Separate from PropertyClass, which is the type of the referenced object. For a
	// TSubclassOf<AActor> member, MetaClass is AActor's class.
	UClass* MetaClass = nullptr;

private:
	std::string_view MetaClassCppName;
};

// TWeakObjectPtr<T>. Not followed by the collector.
class FWeakObjectProperty : public FObjectPropertyBase
{
	DECLARE_FIELD_CAST_FLAGS(WeakObjectProperty, ObjectPropertyBase)

public:
	FWeakObjectProperty(FName InName, std::string_view InClassCppName)
		: FObjectPropertyBase(InName, (int32)sizeof(FWeakObjectPtr), (int32)alignof(FWeakObjectPtr), InClassCppName) {}
	const TCHAR* GetClassName() const override { return TEXT("WeakObjectProperty"); }
	FString GetCPPType() const override;
	void InitializeValue(void* Dest) const override { new (Dest) FWeakObjectPtr(); }
	// Relies on FWeakObjectPtr having nothing to release, unlike FSoftObjectPtr below, whose
	// destructor has to run.
	void DestroyValue(void* Dest) const override {}
	void CopyCompleteValue(void* Dest, const void* Src) const override { *static_cast<FWeakObjectPtr*>(Dest) = *static_cast<const FWeakObjectPtr*>(Src); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return *static_cast<const FWeakObjectPtr*>(A) == *static_cast<const FWeakObjectPtr*>(B); }
	UObject* GetObjectPropertyValue(const void* Value) const override { return static_cast<const FWeakObjectPtr*>(Value)->Get(); }
	bool SetObjectPropertyValue(void* Value, UObject* NewValue) const override;
};

// TSoftObjectPtr<T>: a path. GetObjectPropertyValue answers only for loaded objects.
class FSoftObjectProperty : public FObjectPropertyBase
{
	DECLARE_FIELD_CAST_FLAGS(SoftObjectProperty, ObjectPropertyBase)

public:
	FSoftObjectProperty(FName InName, std::string_view InClassCppName)
		: FObjectPropertyBase(InName, (int32)sizeof(FSoftObjectPtr), (int32)alignof(FSoftObjectPtr), InClassCppName) {}
	const TCHAR* GetClassName() const override { return TEXT("SoftObjectProperty"); }
	FString GetCPPType() const override;
	void InitializeValue(void* Dest) const override { new (Dest) FSoftObjectPtr(); }
	void DestroyValue(void* Dest) const override { static_cast<FSoftObjectPtr*>(Dest)->~FSoftObjectPtr(); }
	void CopyCompleteValue(void* Dest, const void* Src) const override { *static_cast<FSoftObjectPtr*>(Dest) = *static_cast<const FSoftObjectPtr*>(Src); }
	// Compares the soft pointers themselves and not what Get returns, so two different paths are
	// not taken as equal merely because neither is loaded.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return *static_cast<const FSoftObjectPtr*>(A) == *static_cast<const FSoftObjectPtr*>(B); }
	UObject* GetObjectPropertyValue(const void* Value) const override { return static_cast<const FSoftObjectPtr*>(Value)->Get(); }
	bool SetObjectPropertyValue(void* Value, UObject* NewValue) const override;

	// Use this to save or show the value: GetObjectPropertyValue gives null for an unloaded
	// target, which looks the same as an unset reference.
	FSoftObjectPath GetSoftObjectPath(const void* Value) const { return static_cast<const FSoftObjectPtr*>(Value)->ToSoftObjectPath(); }
	// Paths are not checked against the class until they are loaded (LoadSynchronous does).
	void SetSoftObjectPath(void* Value, const FSoftObjectPath& Path) const { static_cast<FSoftObjectPtr*>(Value)->SetPath(Path); }
};

// TSoftClassPtr<T>.
class FSoftClassProperty : public FSoftObjectProperty
{
	DECLARE_FIELD_CAST_FLAGS(SoftClassProperty, SoftObjectProperty)

public:
	FSoftClassProperty(FName InName, std::string_view InMetaClassCppName);
	const TCHAR* GetClassName() const override { return TEXT("SoftClassProperty"); }
	FString GetCPPType() const override;
	bool AcceptsObject(const UObject* Object) const override;
	void LinkInternal() override;

	UClass* MetaClass = nullptr;

private:
	std::string_view MetaClassCppName;
};

// TScriptInterface<IFoo>: the object; the native interface pointer is recomputed on set.
class FInterfaceProperty : public FProperty
{
	DECLARE_FIELD_CAST_FLAGS(InterfaceProperty, Property)

public:
	// Turns an object into the address of its interface part. That address can differ from the
	// object's own, by an amount that depends on the object's class, so a plain cast of the
	// pointer would not do.
	typedef void* (*FGetInterfaceFn)(UObject* Object);
	FInterfaceProperty(FName InName, FGetInterfaceFn InGetInterface, std::string_view InInterfaceCppName);
	const TCHAR* GetClassName() const override { return TEXT("InterfaceProperty"); }
	FString GetCPPType() const override;
	void InitializeValue(void* Dest) const override { new (Dest) FScriptInterface(); }
	void DestroyValue(void* Dest) const override {}
	void CopyCompleteValue(void* Dest, const void* Src) const override { *static_cast<FScriptInterface*>(Dest) = *static_cast<const FScriptInterface*>(Src); }
	// Only the objects are compared: the interface pointer is derived from the object, so it adds
	// nothing.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return static_cast<const FScriptInterface*>(A)->GetObject() == static_cast<const FScriptInterface*>(B)->GetObject(); }
	bool ContainsObjectReference() const override { return true; }
	void VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const override;
	void LinkInternal() override;

	// Gives the object and not the interface pointer. Code that needs to call the interface has to
	// go through the FScriptInterface or cast the object.
	UObject* GetObjectValue(const void* Value) const { return static_cast<const FScriptInterface*>(Value)->GetObject(); }
	// Refuses objects that do not implement InterfaceClass.
	bool SetObjectValue(void* Value, UObject* Object) const;

	// The UInterface class (UFooInterface) the objects implement.
	UClass* InterfaceClass = nullptr;

private:
	FGetInterfaceFn GetInterface;
	std::string_view InterfaceCppName;
};

// ---------------------------------------------------------------------------------------------
// Containers. Elements are reached through the helpers below; the element property (Inner,
// KeyProp, ValueProp, ElementProp) then works on each element pointer.

class FArrayProperty : public FProperty
{
	DECLARE_FIELD_CAST_FLAGS(ArrayProperty, Property)

public:
	// Size and alignment are passed in because this class does not know the element type;
	// TArrayPropertyImpl supplies them. Inner must not be null, as the type name, reference test
	// and linking all go through it.
	FArrayProperty(FName InName, int32 InSize, int32 InAlignment, FProperty* InInner);
	~FArrayProperty() override;
	const TCHAR* GetClassName() const override { return TEXT("ArrayProperty"); }
	FString GetCPPType() const override { return TEXT("TArray<") + Inner->GetCPPType() + TEXT(">"); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	bool ContainsObjectReference() const override { return Inner->ContainsObjectReference(); }
	void VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const override;
	// The inner property is not in any struct's member list, so linking reaches it only through
	// here. FMapProperty and FSetProperty forward for the same reason.
	void LinkInternal() override { Inner->LinkInternal(); }

	virtual int32 ArrayNum(const void* Array) const = 0;
	// Does not check the index; FScriptArrayHelper::GetRawPtr does. The pointer lasts until the
	// array is next resized, inserted into or removed from.
	virtual void* ArrayGetRawPtr(void* Array, int32 Index) const = 0;
	// New elements are default-constructed.
	virtual void ArrayResize(void* Array, int32 NewNum) const = 0;
	virtual void ArrayInsertDefaulted(void* Array, int32 Index, int32 Count) const = 0;
	virtual void ArrayRemove(void* Array, int32 Index, int32 Count) const = 0;

	// Describes a single element. Its operations are given element addresses from ArrayGetRawPtr
	// and not an address computed from its own offset.
	FProperty* Inner;
};

class FMapProperty : public FProperty
{
	DECLARE_FIELD_CAST_FLAGS(MapProperty, Property)

public:
	FMapProperty(FName InName, int32 InSize, int32 InAlignment, FProperty* InKey, FProperty* InValue);
	~FMapProperty() override;
	const TCHAR* GetClassName() const override { return TEXT("MapProperty"); }
	FString GetCPPType() const override { return TEXT("TMap<") + KeyProp->GetCPPType() + TEXT(", ") + ValueProp->GetCPPType() + TEXT(">"); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	// Either side is enough: a TMap<FName, UObject*> holds references through its values alone.
	bool ContainsObjectReference() const override { return KeyProp->ContainsObjectReference() || ValueProp->ContainsObjectReference(); }
	void VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const override;
	void LinkInternal() override
	{
		KeyProp->LinkInternal();
		ValueProp->LinkInternal();
	}

	virtual int32 MapNum(const void* Map) const = 0;
	// Keys must not be changed in place (the map's index would not follow); use MapAddPair.
	virtual void* MapGetKeyPtr(void* Map, int32 Index) const = 0;
	virtual void* MapGetValuePtr(void* Map, int32 Index) const = 0;
	// INDEX_NONE when the key is missing. Key must point at a constructed value of the key type,
	// such as one held by an FPropertyTempValue.
	virtual int32 MapFindIndex(const void* Map, const void* Key) const = 0;
	// Adds the pair, or replaces the value of an existing key; the pair's index.
	virtual int32 MapAddPair(void* Map, const void* Key, const void* Value) const = 0;
	// The index of Key, adding it with a default value when missing.
	virtual int32 MapFindOrAdd(void* Map, const void* Key) const = 0;
	// Indices stay dense, so a removal changes what other indices refer to. When removing in a
	// loop, go from the last index down.
	virtual void MapRemoveAt(void* Map, int32 Index) const = 0;
	virtual void MapEmpty(void* Map) const = 0;

	FProperty* KeyProp;
	FProperty* ValueProp;
};

class FSetProperty : public FProperty
{
	DECLARE_FIELD_CAST_FLAGS(SetProperty, Property)

public:
	FSetProperty(FName InName, int32 InSize, int32 InAlignment, FProperty* InElement);
	~FSetProperty() override;
	const TCHAR* GetClassName() const override { return TEXT("SetProperty"); }
	FString GetCPPType() const override { return TEXT("TSet<") + ElementProp->GetCPPType() + TEXT(">"); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override;
	bool ContainsObjectReference() const override { return ElementProp->ContainsObjectReference(); }
	void VisitObjectReferences(void* Value, const FObjectReferenceVisitor& Visitor) const override;
	void LinkInternal() override { ElementProp->LinkInternal(); }

	virtual int32 SetNum(const void* Set) const = 0;
	// Elements must not be changed in place.
	virtual void* SetGetElementPtr(void* Set, int32 Index) const = 0;
	// INDEX_NONE when the element is missing. As with map keys, Element must point at a
	// constructed value of the element type.
	virtual int32 SetFindIndex(const void* Set, const void* Element) const = 0;
	// The element's index; an element already present is not added twice.
	virtual int32 SetAddElement(void* Set, const void* Element) const = 0;
	virtual void SetRemoveAt(void* Set, int32 Index) const = 0;
	virtual void SetEmpty(void* Set) const = 0;

	FProperty* ElementProp;
};

// A bounds-checked view of one array value. It holds two pointers and owns neither, so the
// property and the array must outlive it. Num is asked afresh on each call, so the checks stay
// right after the array is resized.
class FScriptArrayHelper
{
public:
	// Accepts a const array so that reading code can use the helper too. The const is cast away
	// here, so a helper made over a const value must not be used to change it.
	FScriptArrayHelper(const FArrayProperty* InProperty, const void* InArray)
		: Property(InProperty), Array(const_cast<void*>(InArray)) {}

	int32 Num() const { return Property->ArrayNum(Array); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	// Null for an index out of range.
	uint8* GetRawPtr(int32 Index = 0) const { return IsValidIndex(Index) ? (uint8*)Property->ArrayGetRawPtr(Array, Index) : nullptr; }
	// Appends one default element; its index.
	int32 AddValue() { return AddValues(1); }
	int32 AddValues(int32 Count);
	void InsertValues(int32 Index, int32 Count = 1);
	void RemoveValues(int32 Index, int32 Count = 1);
	void EmptyValues(int32 Slack = 0) { Property->ArrayResize(Array, 0); }
	// Resizing to 0 first is what makes every element new. Going straight from 2 elements to 5
	// would keep the old 2 and default only the other 3. A negative Count leaves the array empty.
	void EmptyAndAddValues(int32 Count) { Property->ArrayResize(Array, 0), Property->ArrayResize(Array, Count > 0 ? Count : 0); }
	void Resize(int32 NewNum) { Property->ArrayResize(Array, NewNum > 0 ? NewNum : 0); }
	bool ExpandForIndex(int32 Index);

protected:
	const FArrayProperty* Property;
	void* Array;
};

class FScriptArrayHelper_InContainer : public FScriptArrayHelper
{
public:
	// Takes the object that holds the array, not the array's own address, and adds the member's
	// offset. Passing the array itself would apply the offset twice and read the wrong memory.
	FScriptArrayHelper_InContainer(const FArrayProperty* InProperty, const void* Container, int32 ArrayIndex = 0)
		: FScriptArrayHelper(InProperty, InProperty->ContainerPtrToValuePtr<void>(Container, ArrayIndex)) {}
};

// The map counterpart of FScriptArrayHelper, with the same lifetime rule. To visit the pairs,
// count from 0 to GetMaxIndex and read keys with GetKeyPtr and values with GetValuePtr.
class FScriptMapHelper
{
public:
	FScriptMapHelper(const FMapProperty* InProperty, const void* InMap)
		: MapProperty(InProperty), KeyProp(InProperty->KeyProp), ValueProp(InProperty->ValueProp), Map(const_cast<void*>(InMap)) {}

	int32 Num() const { return MapProperty->MapNum(Map); }
	// Indices are dense: 0..Num()-1, in insertion order.
	int32 GetMaxIndex() const { return Num(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	uint8* GetKeyPtr(int32 Index) const { return IsValidIndex(Index) ? (uint8*)MapProperty->MapGetKeyPtr(Map, Index) : nullptr; }
	uint8* GetValuePtr(int32 Index) const { return IsValidIndex(Index) ? (uint8*)MapProperty->MapGetValuePtr(Map, Index) : nullptr; }
	int32 FindMapIndexWithKey(const void* Key) const { return MapProperty->MapFindIndex(Map, Key); }
	// A missing key gives INDEX_NONE, which IsValidIndex rejects, so the answer is null and not a
	// stray address.
	uint8* FindValueFromHash(const void* Key) const { return GetValuePtr(FindMapIndexWithKey(Key)); }
	int32 AddPair(const void* Key, const void* Value) { return MapProperty->MapAddPair(Map, Key, Value); }
	// The value for Key, added with its default when missing.
	uint8* FindOrAdd(const void* Key) { return GetValuePtr(MapProperty->MapFindOrAdd(Map, Key)); }
	void RemoveAt(int32 Index)
	{
		// An index out of range is ignored here, because TMapPropertyImpl::MapRemoveAt uses it
		// unchecked.
		if (IsValidIndex(Index))
		{
			MapProperty->MapRemoveAt(Map, Index);
		}
	}
	bool RemovePair(const void* Key);
	void EmptyValues(int32 Slack = 0) { MapProperty->MapEmpty(Map); }

	const FMapProperty* MapProperty;
	FProperty* KeyProp;
	FProperty* ValueProp;

private:
	void* Map;
};

class FScriptMapHelper_InContainer : public FScriptMapHelper
{
public:
	// As for arrays, Container is the object holding the map.
	FScriptMapHelper_InContainer(const FMapProperty* InProperty, const void* Container, int32 ArrayIndex = 0)
		: FScriptMapHelper(InProperty, InProperty->ContainerPtrToValuePtr<void>(Container, ArrayIndex)) {}
};

// The set counterpart of the map helper, with one element property in place of key and value.
// Pointers from GetElementPtr are for reading: changing an element would leave the set unable to
// find it.
class FScriptSetHelper
{
public:
	FScriptSetHelper(const FSetProperty* InProperty, const void* InSet)
		: SetProperty(InProperty), ElementProp(InProperty->ElementProp), Set(const_cast<void*>(InSet)) {}

	int32 Num() const { return SetProperty->SetNum(Set); }
	int32 GetMaxIndex() const { return Num(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Num(); }
	uint8* GetElementPtr(int32 Index) const { return IsValidIndex(Index) ? (uint8*)SetProperty->SetGetElementPtr(Set, Index) : nullptr; }
	int32 FindElementIndex(const void* Element) const { return SetProperty->SetFindIndex(Set, Element); }
	int32 AddElement(const void* Element) { return SetProperty->SetAddElement(Set, Element); }
	void RemoveAt(int32 Index)
	{
		if (IsValidIndex(Index))
		{
			SetProperty->SetRemoveAt(Set, Index);
		}
	}
	void EmptyElements(int32 Slack = 0) { SetProperty->SetEmpty(Set); }

	const FSetProperty* SetProperty;
	FProperty* ElementProp;

private:
	void* Set;
};

class FScriptSetHelper_InContainer : public FScriptSetHelper
{
public:
	FScriptSetHelper_InContainer(const FSetProperty* InProperty, const void* Container, int32 ArrayIndex = 0)
		: FScriptSetHelper(InProperty, InProperty->ContainerPtrToValuePtr<void>(Container, ArrayIndex)) {}
};

// A default-constructed temporary of a property's type, destroyed with the scope.
class FPropertyTempValue
{
public:
	// Allocates at once, so the property must outlive this object: the destructor calls it again
	// to destroy and free the value.
	explicit FPropertyTempValue(const FProperty* InProperty)
		: Property(InProperty), Value(InProperty->AllocateAndInitializeValue()) {}
	~FPropertyTempValue() { Property->DestroyAndFreeValue(Value); }
	// A copy would hold the same pointer, and both destructors would free it.
	FPropertyTempValue(const FPropertyTempValue&) = delete;
	FPropertyTempValue& operator=(const FPropertyTempValue&) = delete;
	void* Get() const { return Value; }

private:
	const FProperty* Property;
	void* Value;
};

// ---------------------------------------------------------------------------------------------
// From C++ member types to properties. The generator only names members; these templates pick
// the property kind from the member's type.

template <typename T>
struct TPropertyFactory;

// Dynamic delegates (UObject/DelegateProperty.h).
template <typename T>
FProperty* TalmerMakeDelegateProperty(FName Name);
// A type without FuncType makes the concept false rather than an error, so ordinary structs can be
// tested with it. Classes derived from the delegate templates match as well as the templates
// themselves.
template <typename T>
concept CTalmerDynamicDelegate = requires
{
	typename T::FuncType;
}
&&(std::is_base_of_v<TDynamicMulticastDelegate<typename T::FuncType>, T> || std::is_base_of_v<TDynamicDelegate<typename T::FuncType>, T>);

namespace TalmerPropertyFactory
{
	template <typename T>
	struct TIsTArray : std::false_type
	{
	};
	template <typename T>
	struct TIsTArray<TArray<T>> : std::true_type
	{
	};

	// Strips const first, so that a pointer to const T records the same name as a pointer to T.
	template <typename T>
	constexpr std::string_view CppNameOf()
	{
		return TalmerTypeName<std::remove_cv_t<T>>();
	}
}

// Supplies the typed half of FArrayProperty: each override casts the untyped pointer back to
// TArray<TElement> and calls it. InInner has to describe TElement; TPropertyFactory makes both
// from the same T.
template <typename TElement>
class TArrayPropertyImpl final : public FArrayProperty
{
	static_assert(!std::is_same_v<TElement, bool>, "TArray<bool> cannot be reflected: its storage has no element addresses");
	typedef TArray<TElement> ArrayType;

public:
	TArrayPropertyImpl(FName InName, FProperty* InInner)
		: FArrayProperty(InName, (int32)sizeof(ArrayType), (int32)alignof(ArrayType), InInner) {}
	void InitializeValue(void* Dest) const override { new (Dest) ArrayType(); }
	void DestroyValue(void* Dest) const override { static_cast<ArrayType*>(Dest)->~ArrayType(); }
	void CopyCompleteValue(void* Dest, const void* Src) const override { *static_cast<ArrayType*>(Dest) = *static_cast<const ArrayType*>(Src); }
	int32 ArrayNum(const void* Array) const override { return static_cast<const ArrayType*>(Array)->Num(); }
	// The pointer arithmetic is in whole elements, so the result can go straight to Inner's value
	// operations.
	void* ArrayGetRawPtr(void* Array, int32 Index) const override { return static_cast<ArrayType*>(Array)->GetData() + Index; }
	void ArrayResize(void* Array, int32 NewNum) const override { static_cast<ArrayType*>(Array)->SetNum(NewNum); }
	void ArrayInsertDefaulted(void* Array, int32 Index, int32 Count) const override { static_cast<ArrayType*>(Array)->InsertDefaulted(Index, Count); }
	void ArrayRemove(void* Array, int32 Index, int32 Count) const override { static_cast<ArrayType*>(Array)->RemoveAt(Index, Count); }
};

template <typename TKey, typename TValue>
class TMapPropertyImpl final : public FMapProperty
{
	typedef TMap<TKey, TValue> MapType;

public:
	TMapPropertyImpl(FName InName, FProperty* InKey, FProperty* InValue)
		: FMapProperty(InName, (int32)sizeof(MapType), (int32)alignof(MapType), InKey, InValue) {}
	void InitializeValue(void* Dest) const override { new (Dest) MapType(); }
	void DestroyValue(void* Dest) const override { static_cast<MapType*>(Dest)->~MapType(); }
	void CopyCompleteValue(void* Dest, const void* Src) const override { *static_cast<MapType*>(Dest) = *static_cast<const MapType*>(Src); }
	int32 MapNum(const void* Map) const override { return static_cast<const MapType*>(Map)->Num(); }
	// Relies on the map storing its pairs one after another, so that begin() + Index reaches a
	// pair directly. Index must be below MapNum.
	void* MapGetKeyPtr(void* Map, int32 Index) const override { return &(static_cast<MapType*>(Map)->begin() + Index)->Key; }
	void* MapGetValuePtr(void* Map, int32 Index) const override { return &(static_cast<MapType*>(Map)->begin() + Index)->Value; }
	int32 MapFindIndex(const void* Map, const void* Key) const override
	{
		const MapType& M = *static_cast<const MapType*>(Map);
		const TValue* Found = M.Find(*static_cast<const TKey*>(Key));
		// Works the index out from addresses. Both are Value members, so their place inside the
		// pair cancels out: with 16-byte pairs, a value 32 bytes after the first one has index 32
		// / 16 = 2. An empty map finds nothing, so begin() is not dereferenced.
		return Found ? (int32)(((const uint8*)Found - (const uint8*)&M.begin()->Value) / (SIZE_T)sizeof(typename MapType::ElementType)) : INDEX_NONE;
	}
	int32 MapAddPair(void* Map, const void* Key, const void* Value) const override
	{
		static_cast<MapType*>(Map)->Add(*static_cast<const TKey*>(Key), *static_cast<const TValue*>(Value));
		// Searched again after adding, since the position of the new or replaced pair is known
		// only then.
		return MapFindIndex(Map, Key);
	}
	int32 MapFindOrAdd(void* Map, const void* Key) const override
	{
		static_cast<MapType*>(Map)->FindOrAdd(*static_cast<const TKey*>(Key));
		return MapFindIndex(Map, Key);
	}
	void MapRemoveAt(void* Map, int32 Index) const override
	{
		MapType& M = *static_cast<MapType*>(Map);
		// A copy, not a reference: Remove destroys the pair that holds the key, and would
		// otherwise be comparing against a key it is taking apart.
		const TKey Key = (M.begin() + Index)->Key;
		M.Remove(Key);
	}
	void MapEmpty(void* Map) const override { static_cast<MapType*>(Map)->Empty(); }
};

template <typename TElement>
class TSetPropertyImpl final : public FSetProperty
{
	typedef TSet<TElement> SetType;

public:
	TSetPropertyImpl(FName InName, FProperty* InElement)
		: FSetProperty(InName, (int32)sizeof(SetType), (int32)alignof(SetType), InElement) {}
	void InitializeValue(void* Dest) const override { new (Dest) SetType(); }
	void DestroyValue(void* Dest) const override { static_cast<SetType*>(Dest)->~SetType(); }
	void CopyCompleteValue(void* Dest, const void* Src) const override { *static_cast<SetType*>(Dest) = *static_cast<const SetType*>(Src); }
	int32 SetNum(const void* Set) const override { return static_cast<const SetType*>(Set)->Num(); }
	// The const is cast away to fit the untyped interface, not to allow edits.
	void* SetGetElementPtr(void* Set, int32 Index) const override { return const_cast<TElement*>(&*(static_cast<SetType*>(Set)->begin() + Index)); }
	int32 SetFindIndex(const void* Set, const void* Element) const override
	{
		const SetType& S = *static_cast<const SetType*>(Set);
		const TElement* Found = S.Find(*static_cast<const TElement*>(Element));
		// Subtracting element pointers already counts in elements, so unlike the map no division
		// is needed.
		return Found ? (int32)(Found - &*S.begin()) : INDEX_NONE;
	}
	int32 SetAddElement(void* Set, const void* Element) const override
	{
		static_cast<SetType*>(Set)->Add(*static_cast<const TElement*>(Element));
		return SetFindIndex(Set, Element);
	}
	void SetRemoveAt(void* Set, int32 Index) const override
	{
		SetType& S = *static_cast<SetType*>(Set);
		// Copied for the same reason as the key in MapRemoveAt: the argument must survive the
		// removal of the element it came from.
		const TElement Element = *(S.begin() + Index);
		S.Remove(Element);
	}
	void SetEmpty(void* Set) const override { static_cast<SetType*>(Set)->Empty(); }
};

// The general case. Wrappers and containers such as TObjectPtr<T> and TArray<T> are class types
// too, and would end up as structs here; the specialisations below take them first. The caller
// receives a new property with no owner and offset 0.
template <typename T>
struct TPropertyFactory
{
	static FProperty* Create(FName Name)
	{
		using namespace TalmerPropertyFactory;
		// The order matters from the enum test on, as the tests get broader: delegates are classes
		// too and must be recognised before the struct case. long long is listed next to int64
		// because the two can be distinct types of the same size.
		if constexpr (std::is_same_v<T, bool>)
			return new FBoolProperty(Name);
		else if constexpr (std::is_same_v<T, int8>)
			return new FInt8Property(Name);
		else if constexpr (std::is_same_v<T, uint8>)
			return new FByteProperty(Name);
		else if constexpr (std::is_same_v<T, int16>)
			return new FInt16Property(Name);
		else if constexpr (std::is_same_v<T, uint16>)
			return new FUInt16Property(Name);
		else if constexpr (std::is_same_v<T, int32>)
			return new FIntProperty(Name);
		else if constexpr (std::is_same_v<T, uint32>)
			return new FUInt32Property(Name);
		else if constexpr (std::is_same_v<T, int64> || std::is_same_v<T, long long>)
			return new FInt64Property(Name);
		else if constexpr (std::is_same_v<T, uint64> || std::is_same_v<T, unsigned long long>)
			return new FUInt64Property(Name);
		else if constexpr (std::is_same_v<T, float>)
			return new FFloatProperty(Name);
		else if constexpr (std::is_same_v<T, double>)
			return new FDoubleProperty(Name);
		else if constexpr (std::is_same_v<T, FString>)
			return new FStrProperty(Name);
		else if constexpr (std::is_same_v<T, FName>)
			return new FNameProperty(Name);
#if TALMER_HAS_FTEXT
		else if constexpr (std::is_same_v<T, FText>)
			return new FTextProperty(Name);
#endif
		else if constexpr (std::is_enum_v<T>)
		{
			// Recursion on the integer type: an enum over uint8 yields an FByteProperty, one over
			// int32 an FIntProperty. The fixed name is never a member's name; it only labels the
			// inner property.
			FNumericProperty* Underlying = static_cast<FNumericProperty*>(TPropertyFactory<std::underlying_type_t<T>>::Create(FName(TEXT("UnderlyingType"))));
			return new FEnumProperty(Name, Underlying, CppNameOf<T>());
		}
		else if constexpr (std::is_pointer_v<T>)
		{
			typedef std::remove_cv_t<std::remove_pointer_t<T>> Pointee;
			// A bare UClass* says nothing about which classes are allowed, so UObject is recorded
			// as the limit. TSubclassOf<T> has its own specialisation, which records T.
			if constexpr (std::is_same_v<Pointee, UClass>)
				return new FClassProperty(Name, CppNameOf<UObject>());
			else
				return new FObjectProperty(Name, CppNameOf<Pointee>());
		}
		else if constexpr (CTalmerDynamicDelegate<T>)
			return TalmerMakeDelegateProperty<T>(Name);
		else if constexpr (std::is_class_v<T>)
		{
			// Any other class type is a struct: a USTRUCT or a Core struct registered by hand.
			UScriptStruct* Struct = nullptr;
			// Asks at compile time whether T has a StaticStruct. Hand-registered Core structs do
			// not, so Struct stays null for them and the recorded name is left to find it at link
			// time.
			if constexpr (requires { T::StaticStruct(); })
			{
				Struct = T::StaticStruct();
			}
			return new FStructProperty(Name, MakeCppStructOps<T>(), Struct, CppNameOf<T>());
		}
		else
		{
			// The condition depends on T, so it fails only when an unsupported type really gets
			// here. A plain false could stop the build for every type.
			static_assert(sizeof(T) == 0, "This member type cannot be reflected");
			return nullptr;
		}
	}
};

template <typename T>
struct TPropertyFactory<TObjectPtr<T>>
{
	// Handled as a raw pointer from here on, so TObjectPtr<UClass> also becomes a class property.
	// This holds only while TObjectPtr has the layout of one pointer.
	static FProperty* Create(FName Name) { return TPropertyFactory<T*>::Create(Name); }
};
template <typename T>
struct TPropertyFactory<TSubclassOf<T>>
{
	static FProperty* Create(FName Name) { return new FClassProperty(Name, TalmerPropertyFactory::CppNameOf<T>()); }
};
template <typename T>
struct TPropertyFactory<TWeakObjectPtr<T>>
{
	static FProperty* Create(FName Name) { return new FWeakObjectProperty(Name, TalmerPropertyFactory::CppNameOf<T>()); }
};
template <typename T>
struct TPropertyFactory<TSoftObjectPtr<T>>
{
	static FProperty* Create(FName Name) { return new FSoftObjectProperty(Name, TalmerPropertyFactory::CppNameOf<T>()); }
};
template <typename T>
struct TPropertyFactory<TSoftClassPtr<T>>
{
	static FProperty* Create(FName Name) { return new FSoftClassProperty(Name, TalmerPropertyFactory::CppNameOf<T>()); }
};
template <typename T>
struct TPropertyFactory<TScriptInterface<T>>
{
	static FProperty* Create(FName Name)
	{
		// The lambda captures nothing, so it converts to the plain function pointer
		// FGetInterfaceFn. dynamic_cast finds the interface part from the object's real class and
		// gives null if it has none. The type is dropped in the void*, so a reader must cast back
		// to exactly T*.
		return new FInterfaceProperty(
			Name, [](UObject* Object) -> void*
			{ return Object ? static_cast<void*>(dynamic_cast<T*>(Object)) : nullptr; },
			TalmerPropertyFactory::CppNameOf<T>());
	}
};
template <typename T>
struct TPropertyFactory<TEnumAsByte<T>>
{
	static FProperty* Create(FName Name)
	{
		FByteProperty* Prop = new FByteProperty(Name);
		// The only difference from a plain uint8 member. LinkInternal has this name to find the
		// UEnum by.
		Prop->EnumCppName = TalmerPropertyFactory::CppNameOf<T>();
		return Prop;
	}
};
template <typename T>
struct TPropertyFactory<TArray<T>>
{
	// Recursion again: TArray<FString> creates an FStrProperty as Inner. The element property
	// takes the array's name, so messages about an element still name the member.
	static FProperty* Create(FName Name) { return new TArrayPropertyImpl<T>(Name, TPropertyFactory<T>::Create(Name)); }
};
template <typename K, typename V>
struct TPropertyFactory<TMap<K, V>>
{
	static FProperty* Create(FName Name)
	{
		// For a member called Scores, the key property is named Scores_Key and the value property
		// Scores, so the two can be told apart by name.
		return new TMapPropertyImpl<K, V>(Name, TPropertyFactory<K>::Create(FName(Name.ToString() + TEXT("_Key"))), TPropertyFactory<V>::Create(Name));
	}
};
template <typename T>
struct TPropertyFactory<TSet<T>>
{
	static FProperty* Create(FName Name) { return new TSetPropertyImpl<T>(Name, TPropertyFactory<T>::Create(Name)); }
};

// Finds a property by name in a struct or class (including supers) with the expected kind.
template <typename PropertyType>
PropertyType* FindFProperty(const UStruct* Owner, FName Name)
{
	// Null covers a null owner, an unknown name and a property of another kind alike; CastField
	// passes a null on. A caller that must tell these apart has to call FindPropertyByName itself.
	return Owner ? CastField<PropertyType>(Owner->FindPropertyByName(Name)) : nullptr;
}

#include "UObject/DelegateProperty.h"
