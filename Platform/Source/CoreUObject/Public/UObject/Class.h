#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

#include <concepts>
#include <string_view>

class FField;
class FProperty;
class UClass;
class UEnum;
class UScriptStruct;

// Defined with the property classes (UObject/UnrealType.h).
template <typename FieldType>
FORCEINLINE FieldType* CastField(FField* Field);

// The compiler's own spelling of a type ("UTestBase", "EFoo::Type", "UE::Math::TVector<double>").
// Reflected types are registered under it, so a property can find the class, struct or enum of
// its member's type even where that type is only forward-declared.
template <typename T>
constexpr std::string_view TalmerTypeName()
{
	std::string_view Name = __PRETTY_FUNCTION__;
	const std::size_t Start = Name.find("T = ") + 4;
	std::size_t End = Name.find_first_of(";]", Start);
	return Name.substr(Start, End - Start);
}

// Base of reflected types: a name in a package plus metadata from meta=(...) specifiers.
class UField : public UObject
{
	DECLARE_CLASS_INTRINSIC(UField, UObject)
public:
	bool HasMetaData(const FName& Key) const { return MetaData.Contains(Key); }
	const FString& GetMetaData(const FName& Key) const;
	void SetMetaData(const FName& Key, const FString& Value) { MetaData.Add(Key, Value); }
	const TMap<FName, FString>& GetMetaDataMap() const { return MetaData; }
	// DisplayName metadata if present, else the name made readable.
	FString GetDisplayNameString() const;

private:
	TMap<FName, FString> MetaData;
};

// A type with properties: classes, script structs and functions.
class UStruct : public UField
{
	DECLARE_CLASS_INTRINSIC(UStruct, UField)
public:
	~UStruct() override;

	UStruct* GetSuperStruct() const { return SuperStruct; }
	void SetSuperStruct(UStruct* InSuper) { SuperStruct = InSuper; }
	bool IsChildOf(const UStruct* SomeBase) const;
	template <typename T>
	bool IsChildOf() const
	{
		return IsChildOf(T::StaticClass());
	}

	// Properties declared by this type only, in declaration order.
	const TArray<FProperty*>& GetOwnProperties() const;
	// Every property including those of the super types, base first, in declaration order.
	const TArray<FProperty*>& GetAllProperties() const;
	FProperty* FindPropertyByName(FName InName) const;
	// Takes ownership. Used by the registration code and by script classes.
	void AddProperty(FProperty* Property);

	int32 GetPropertiesSize() const { return PropertiesSize; }
	int32 GetMinAlignment() const { return MinAlignment; }
	void SetPropertiesSize(int32 Size, int32 Alignment)
	{
		PropertiesSize = Size;
		MinAlignment = Alignment;
	}
	// The compiler's spelling of the C++ type ("UTestBase", "FVector"); empty for script types.
	const FString& GetCppTypeName() const { return CppTypeName; }
	void SetCppTypeName(const FString& In) { CppTypeName = In; }

	// Resolves the types named by properties (object classes, structs, enums) once every
	// compiled-in type is registered. Called by every accessor above.
	void ConditionalLink() const;

private:
	UStruct* SuperStruct = nullptr;
	TArray<FProperty*> OwnProperties;
	mutable TArray<FProperty*> AllProperties;
	// AllProperties by name, the first (base-most) of a name winning; rebuilt with it.
	mutable TMap<FName, FProperty*> AllPropertiesByName;
	mutable bool bLinked = false;
	mutable bool bAllPropertiesValid = false;
	int32 PropertiesSize = 0;
	int32 MinAlignment = 1;
	FString CppTypeName;
};

// A struct's value operations, filled in from its C++ type by TCppStructOps.
struct FCppStructOps
{
	int32 Size = 0;
	int32 Alignment = 1;
	void (*Construct)(void* Dest) = nullptr;
	void (*Destruct)(void* Dest) = nullptr;
	void (*Copy)(void* Dest, const void* Src) = nullptr;
	// Null when the type has no operator==; then values are compared property by property.
	bool (*Identical)(const void* A, const void* B) = nullptr;
};

template <typename T>
FCppStructOps MakeCppStructOps()
{
	FCppStructOps Ops;
	Ops.Size = (int32)sizeof(T);
	Ops.Alignment = (int32)alignof(T);
	Ops.Construct = [](void* Dest)
	{ new (Dest) T(); };
	Ops.Destruct = [](void* Dest)
	{ static_cast<T*>(Dest)->~T(); };
	Ops.Copy = [](void* Dest, const void* Src)
	{ *static_cast<T*>(Dest) = *static_cast<const T*>(Src); };
	if constexpr (requires(const T& A, const T& B) { { A == B } -> std::convertible_to<bool>; })
	{
		Ops.Identical = [](const void* A, const void* B) -> bool
		{ return *static_cast<const T*>(A) == *static_cast<const T*>(B); };
	}
	return Ops;
}

class UScriptStruct : public UStruct
{
	DECLARE_CLASS_INTRINSIC(UScriptStruct, UStruct)
public:
	// A custom text form for structs whose engine text is not "(Member=Value,...)" (soft paths,
	// GUIDs, keys). Export writes the value; import reads from Buffer, advances it past what it
	// consumed and returns false on malformed input without touching the value.
	typedef bool (*FExportTextFn)(FString& Out, const void* Value);
	typedef bool (*FImportTextFn)(const TCHAR*& Buffer, void* Value);

	EStructFlags StructFlags = STRUCT_NoFlags;

	const FCppStructOps& GetCppStructOps() const { return Ops; }
	void SetCppStructOps(const FCppStructOps& InOps);
	int32 GetStructureSize() const { return Ops.Size; }

	void InitializeStruct(void* Dest, int32 ArrayDim = 1) const;
	void DestroyStruct(void* Dest, int32 ArrayDim = 1) const;
	void ClearScriptStruct(void* Dest, int32 ArrayDim = 1) const;
	void CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim = 1) const;
	bool CompareScriptStruct(const void* A, const void* B, uint32 PortFlags = 0) const;

	bool HasNativeTextForm() const { return ExportTextFn != nullptr && ImportTextFn != nullptr; }
	void SetNativeTextForm(FExportTextFn InExport, FImportTextFn InImport)
	{
		ExportTextFn = InExport;
		ImportTextFn = InImport;
	}
	bool ExportNativeText(FString& Out, const void* Value) const { return ExportTextFn && ExportTextFn(Out, Value); }
	bool ImportNativeText(const TCHAR*& Buffer, void* Value) const { return ImportTextFn && ImportTextFn(Buffer, Value); }

	// "FTestStruct" -> "TestStruct" is the object name; this is the C++ spelling with prefix.
	FString GetStructCPPName() const { return TEXT("F") + GetName(); }

	// Whether values hold strong object references anywhere inside, nested structs and
	// containers included. Worked out once over the type graph, which may loop (a struct holding
	// an array of itself), and then remembered: the collector asks at every value it visits.
	bool ContainsObjectReference() const;

private:
	FCppStructOps Ops;
	mutable int8 ObjectReferenceState = -1; // -1 not known yet, else 0 / 1
	FExportTextFn ExportTextFn = nullptr;
	FImportTextFn ImportTextFn = nullptr;
};

// A function known to reflection. Only what native events and lookups by name need.
class UFunction : public UStruct
{
	DECLARE_CLASS_INTRINSIC(UFunction, UStruct)
public:
	typedef void (*FNativeInvokeFn)(UObject* Object, void* const* Args, void* Result);

	EFunctionFlags FunctionFlags = FUNC_None;
	// Calls the native function on an object of the owner class with the address of each
	// argument; Result, when not null, receives the return value. Null for interface functions.
	FNativeInvokeFn NativeInvoke = nullptr;
	// The parameters and return type it takes (TalmerFunctionSignatureId).
	const void* SignatureId = nullptr;
	bool HasAnyFunctionFlags(EFunctionFlags Flags) const { return (FunctionFlags & Flags) != 0; }
	UClass* GetOwnerClass() const;
};

// Script overrides of native events, stored type-erased and checked against the signature the
// caller expects so a mismatched registration is ignored rather than called wrongly.
struct FScriptOverrideBase
{
	virtual ~FScriptOverrideBase() = default;
	const void* SignatureId = nullptr;
};
template <typename Signature>
struct TScriptOverride : FScriptOverrideBase
{
	TFunction<Signature> Func;
};

class UClass : public UStruct
{
	DECLARE_CLASS_INTRINSIC(UClass, UStruct)
public:
	typedef UObject* (*FClassConstructorFn)(const FObjectInitializer& Initializer);
	typedef void (*FAddReferencedObjectsFn)(UObject* Object, FReferenceCollector& Collector);

	struct FImplementedInterface
	{
		UClass* Class = nullptr;
		bool bImplementedByK2 = false; // added to a script class, not inherited in C++
	};

	EClassFlags ClassFlags = CLASS_None;
	// Config=Game -> "Game": the ini file the class's config properties live in.
	FName ClassConfigName;
	UClass* ClassWithin = nullptr;
	FClassConstructorFn ClassConstructor = nullptr;
	FAddReferencedObjectsFn ClassAddReferencedObjects = nullptr;
	TArray<FImplementedInterface> Interfaces;

	UClass* GetSuperClass() const { return static_cast<UClass*>(GetSuperStruct()); }
	bool HasAnyClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) != 0; }
	bool HasAllClassFlags(EClassFlags Flags) const { return (ClassFlags & Flags) == Flags; }
	bool IsNative() const { return HasAnyClassFlags(CLASS_Native); }
	FName GetConfigName() const { return ClassConfigName; }
	// "U" for UObject classes, "A" for actors, "I" for interfaces' native side.
	const TCHAR* GetPrefixCPP() const;
	// The nearest native class in the super chain (the class itself when native).
	UClass* GetNativeClass() const;

	// The class default object, made on first request (then the config loader hook runs).
	UObject* GetDefaultObject(bool bCreateIfNeeded = true) const;
	template <typename T>
	T* GetDefaultObject() const
	{
		return static_cast<T*>(GetDefaultObject());
	}
	FName GetDefaultObjectName() const;

	bool ImplementsInterface(const UClass* SomeInterface) const;
	void AddInterface(UClass* InterfaceClass, bool bImplementedByK2 = true);

	UFunction* FindFunctionByName(FName InName, bool bIncludeSuper = true) const;
	UFunction* AddFunction(FName InName, EFunctionFlags Flags);

	// Native events: the first class in the chain from this one up that has an override wins.
	const FScriptOverrideBase* FindScriptOverrideRaw(FName FunctionName) const;
	template <typename Signature>
	const TFunction<Signature>* FindScriptOverride(FName FunctionName) const
	{
		const FScriptOverrideBase* Found = FindScriptOverrideRaw(FunctionName);
		if (Found && Found->SignatureId == &TalmerSignatureTag<Signature>)
		{
			return &static_cast<const TScriptOverride<Signature>*>(Found)->Func;
		}
		return nullptr;
	}
	template <typename Signature>
	void SetScriptOverride(FName FunctionName, TFunction<Signature> Func)
	{
		TSharedPtr<TScriptOverride<Signature>> Override = MakeShared<TScriptOverride<Signature>>();
		Override->SignatureId = &TalmerSignatureTag<Signature>;
		Override->Func = MoveTemp(Func);
		ScriptOverrides.Add(FunctionName, Override);
	}
	bool IsFunctionImplementedInScript(FName FunctionName) const { return FindScriptOverrideRaw(FunctionName) != nullptr; }
	void ClearScriptOverrides() { ScriptOverrides.Empty(); }

private:
	friend struct FUObjectInternals;
	mutable UObject* ClassDefaultObject = nullptr;
	TMap<FName, TSharedPtr<FScriptOverrideBase>> ScriptOverrides;
	TArray<UFunction*> Functions;
};

class UEnum : public UField
{
	DECLARE_CLASS_INTRINSIC(UEnum, UField)
public:
	enum class ECppForm : uint8
	{
		Regular,    // enum EFoo { A, B }
		Namespaced, // namespace EFoo { enum Type { A, B }; }
		EnumClass,  // enum class EFoo : uint8 { A, B }
	};

	// Names as "EFoo::Bar" for namespaced and enum-class forms, "Bar" for regular ones.
	// There is no implicit _MAX entry: NumEnums counts exactly the declared enumerators.
	void SetEnums(const TArray<TPair<FName, int64>>& InNames, ECppForm InForm);
	ECppForm GetCppForm() const { return CppForm; }
	const FString& GetCppType() const { return CppType; }
	void SetCppType(const FString& In) { CppType = In; }

	int32 NumEnums() const { return Names.Num(); }
	FName GetNameByIndex(int32 Index) const;
	int64 GetValueByIndex(int32 Index) const;
	// The enumerator without its "EFoo::" prefix.
	FString GetNameStringByIndex(int32 Index) const;
	FString GetAuthoredNameStringByIndex(int32 Index) const { return GetNameStringByIndex(Index); }
	int32 GetIndexByValue(int64 Value) const;
	// Accepts "EFoo::Bar" and "Bar", ignoring case. INDEX_NONE when unknown.
	int32 GetIndexByName(FName InName) const;
	int32 GetIndexByNameString(const FString& InName) const;

	FName GetNameByValue(int64 Value) const;
	FString GetNameStringByValue(int64 Value) const;
	int64 GetValueByName(FName InName) const;
	int64 GetValueByNameString(const FString& InName) const;
	bool IsValidEnumValue(int64 Value) const { return GetIndexByValue(Value) != INDEX_NONE; }
	bool IsValidEnumName(FName InName) const { return GetIndexByName(InName) != INDEX_NONE; }
	int64 GetMaxEnumValue() const;

	// Per-enumerator metadata from UMETA(...).
	bool HasMetaData(const TCHAR* Key, int32 NameIndex = INDEX_NONE) const;
	FString GetMetaData(const TCHAR* Key, int32 NameIndex = INDEX_NONE) const;
	void SetEnumeratorMetaData(int32 NameIndex, FName Key, const FString& Value);
	// UMETA(DisplayName=...) if present, else the short name.
	FString GetDisplayNameStringByIndex(int32 Index) const;
	FString GetDisplayNameStringByValue(int64 Value) const { return GetDisplayNameStringByIndex(GetIndexByValue(Value)); }
#if __has_include("Internationalization/Text.h")
	FText GetDisplayNameTextByIndex(int32 Index) const;
	FText GetDisplayNameTextByValue(int64 Value) const
	{
		return GetDisplayNameTextByIndex(GetIndexByValue(Value));
	}
#endif

	template <typename EnumType>
	static FString GetValueAsString(EnumType Value);
	template <typename EnumType>
	static FString GetDisplayValueAsString(EnumType Value);

private:
	TArray<TPair<FName, int64>> Names;
	TArray<TMap<FName, FString>> EnumeratorMeta;
	ECppForm CppForm = ECppForm::Regular;
	FString CppType;
};

// Registry lookups by the compiler's spelling of a type; they finish pending registrations first.
UClass* FindClassByCppTypeName(std::string_view CppName);
UScriptStruct* FindStructByCppTypeName(std::string_view CppName);
UEnum* FindEnumByCppTypeName(std::string_view CppName);

// The UEnum of a reflected enum type (UENUM enum class, or the ::Type of a namespaced enum).
template <typename EnumType>
UEnum* StaticEnum()
{
	static UEnum* Enum = nullptr;
	if (Enum == nullptr)
	{
		Enum = FindEnumByCppTypeName(TalmerTypeName<EnumType>());
	}
	return Enum;
}

// The UScriptStruct of a reflected struct: USTRUCTs and the Core structs registered by hand.
template <typename StructType>
UScriptStruct* StaticStructOf()
{
	if constexpr (requires { StructType::StaticStruct(); })
	{
		return StructType::StaticStruct();
	}
	else
	{
		static UScriptStruct* Struct = nullptr;
		if (Struct == nullptr)
		{
			Struct = FindStructByCppTypeName(TalmerTypeName<StructType>());
		}
		return Struct;
	}
}
template <typename StructType>
struct TBaseStructure
{
	static UScriptStruct* Get() { return StaticStructOf<StructType>(); }
};

template <typename EnumType>
FString UEnum::GetValueAsString(EnumType Value)
{
	UEnum* Enum = StaticEnum<EnumType>();
	return Enum ? Enum->GetNameByValue((int64)Value).ToString() : FString();
}
template <typename EnumType>
FString UEnum::GetDisplayValueAsString(EnumType Value)
{
	UEnum* Enum = StaticEnum<EnumType>();
	return Enum ? Enum->GetDisplayNameStringByValue((int64)Value) : FString();
}

// A typed view over TFieldIterator-style walks: every property of a struct, base first.
template <typename FieldType>
class TFieldIterator
{
public:
	explicit TFieldIterator(const UStruct* InStruct, int32 /*EFieldIteratorFlags*/ = 0)
		: Properties(InStruct ? &InStruct->GetAllProperties() : nullptr) { Advance(); }
	explicit operator bool() const { return Properties && Index < Properties->Num(); }
	TFieldIterator& operator++()
	{
		++Index;
		Advance();
		return *this;
	}
	FieldType* operator*() const { return static_cast<FieldType*>((*Properties)[Index]); }
	FieldType* operator->() const { return **this; }

private:
	// Needs UObject/UnrealType.h where it is used (FProperty must be complete).
	void Advance()
	{
		while (Properties && Index < Properties->Num() && CastField<FieldType>((*Properties)[Index]) == nullptr)
		{
			++Index;
		}
	}
	const TArray<FProperty*>* Properties;
	int32 Index = 0;
};

template <typename FieldType>
class TFieldRange
{
public:
	explicit TFieldRange(const UStruct* InStruct, int32 Flags = 0)
		: Struct(InStruct) {}
	struct FIterator
	{
		TFieldIterator<FieldType> It;
		bool operator!=(const FIterator& Other) const { return (bool)It; }
		void operator++() { ++It; }
		FieldType* operator*() const { return *It; }
	};
	FIterator begin() const { return FIterator{TFieldIterator<FieldType>(Struct)}; }
	FIterator end() const { return FIterator{TFieldIterator<FieldType>(nullptr)}; }

private:
	const UStruct* Struct;
};

template <typename T>
FORCEINLINE T* GetDefault()
{
	return static_cast<T*>(T::StaticClass()->GetDefaultObject());
}
template <typename T>
FORCEINLINE T* GetDefault(const UClass* Class)
{
	return (Class && Class->IsChildOf(T::StaticClass())) ? static_cast<T*>(Class->GetDefaultObject()) : nullptr;
}
template <typename T>
FORCEINLINE T* GetMutableDefault()
{
	return static_cast<T*>(T::StaticClass()->GetDefaultObject());
}
template <typename T>
FORCEINLINE T* GetMutableDefault(UClass* Class)
{
	return (Class && Class->IsChildOf(T::StaticClass())) ? static_cast<T*>(Class->GetDefaultObject()) : nullptr;
}
