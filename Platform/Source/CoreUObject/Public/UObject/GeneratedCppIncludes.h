#pragma once

// What the generated registration units include and call. Not for hand-written code, except
// for registering Core structs (TalmerConstructStruct with a hand-written Build function).

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/Interface.h"
#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <bit>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <utility>

struct FTalmerMetaPair
{
	const TCHAR* Key;
	const TCHAR* Value;
};
typedef std::initializer_list<FTalmerMetaPair> FTalmerMetaList;

template <typename TOwner, typename TMember>
FORCEINLINE int32 TalmerMemberOffset(TMember TOwner::*Member)
{
	// Data member pointers are plain offsets in the ABIs we build for.
	static_assert(sizeof(Member) == sizeof(std::ptrdiff_t));
	return (int32)std::bit_cast<std::ptrdiff_t>(Member);
}

// The call entry of a reflected function, made from its member pointer: arguments arrive by
// address in declaration order, so a binding by name can call it without knowing its type.
// Going through the member pointer means a native event's entry point runs, and with it any
// script override.
namespace TalmerFunctionEntry
{
	template <typename ParamType>
	ParamType Arg(void* Address)
	{
		return static_cast<ParamType>(*static_cast<std::remove_cvref_t<ParamType>*>(Address));
	}

	template <auto Target, typename ClassType, typename RetType, typename... ParamTypes, std::size_t... Indices>
	void Call(UObject* Object, [[maybe_unused]] void* const* Args, void* Result, std::index_sequence<Indices...>)
	{
		auto Run = [&]() -> RetType
		{
			if constexpr (std::is_void_v<ClassType>)
			{
				return Target(Arg<ParamTypes>(Args[Indices])...);
			}
			else
			{
				return (static_cast<ClassType*>(Object)->*Target)(Arg<ParamTypes>(Args[Indices])...);
			}
		};
		if constexpr (std::is_void_v<RetType>)
		{
			Run();
		}
		else if (Result != nullptr)
		{
			*static_cast<std::remove_cvref_t<RetType>*>(Result) = Run();
		}
		else
		{
			Run();
		}
	}

	template <typename ClassType, typename RetType, typename... ParamTypes>
	struct TEntryOf
	{
		static const void* SignatureId() { return TalmerFunctionSignatureId<RetType, ParamTypes...>(); }
		template <auto Target>
		static void Invoke(UObject* Object, void* const* Args, void* Result)
		{
			Call<Target, ClassType, RetType, ParamTypes...>(Object, Args, Result, std::index_sequence_for<ParamTypes...>());
		}
	};

	template <typename FunctionType>
	struct TEntry;
	template <typename C, typename R, typename... P>
	struct TEntry<R (C::*)(P...)> : TEntryOf<C, R, P...>
	{
	};
	template <typename C, typename R, typename... P>
	struct TEntry<R (C::*)(P...) const> : TEntryOf<const C, R, P...>
	{
	};
	template <typename C, typename R, typename... P>
	struct TEntry<R (C::*)(P...) noexcept> : TEntryOf<C, R, P...>
	{
	};
	template <typename C, typename R, typename... P>
	struct TEntry<R (C::*)(P...) const noexcept> : TEntryOf<const C, R, P...>
	{
	};
	template <typename R, typename... P>
	struct TEntry<R (*)(P...)> : TEntryOf<void, R, P...>
	{
	};
}

template <typename FunctionType>
struct TalmerNetParams;
template <typename C, typename... P>
struct TalmerNetParams<void (C::*)(P...)>
{
	static void Add([[maybe_unused]] UStruct* Function)
	{
		int32 Index = 0;
		(AddOne<std::remove_cvref_t<P>>(Function, Index++), ...);
	}
	template <typename T>
	static void AddOne(UStruct* Function, int32 Index)
	{
		FProperty* Prop = TPropertyFactory<T>::Create(FName(*FString::Printf(TEXT("Param%d"), Index)));
		Prop->Offset_Internal = 0;
		Prop->PropertyFlags = CPF_Parm;
		Function->AddProperty(Prop);
	}
};

// Fills a class or struct with what the generator found in its declaration.
class FReflectionBuilder
{
public:
	explicit FReflectionBuilder(UStruct* InTarget)
		: Target(InTarget) {}

	template <typename TOwner, typename TMember>
	FProperty* Property(const TCHAR* Name, TMember TOwner::*Member, EPropertyFlags Flags, FTalmerMetaList Meta = {}, const TCHAR* RepNotify = nullptr)
	{
		FProperty* Prop = TPropertyFactory<TMember>::Create(FName(Name));
		Prop->Offset_Internal = TalmerMemberOffset(Member);
		Prop->PropertyFlags = Flags;
		if (RepNotify != nullptr)
		{
			Prop->RepNotifyFunc = FName(RepNotify);
		}
		for (const FTalmerMetaPair& Pair : Meta)
		{
			Prop->SetMetaData(FName(Pair.Key), FString(Pair.Value));
		}
		Target->AddProperty(Prop);
		return Prop;
	}
	void Function(const TCHAR* Name, EFunctionFlags Flags, FTalmerMetaList Meta = {});
	// A function of a class, with the call entry made from Entry (its member pointer).
	template <auto Entry>
	void Function(const TCHAR* Name, EFunctionFlags Flags, FTalmerMetaList Meta = {})
	{
		using FEntry = TalmerFunctionEntry::TEntry<decltype(Entry)>;
		FunctionWithEntry(Name, Flags, Meta, &FEntry::template Invoke<Entry>, FEntry::SignatureId());
	}
	void FunctionWithEntry(const TCHAR* Name, EFunctionFlags Flags, FTalmerMetaList Meta, UFunction::FNativeInvokeFn Invoke, const void* SignatureId);
	// A remote function: its parameters also become properties of the function (Param0,
	// Param1...), so their values can be written to and read from a connection.
	template <auto Entry>
	void NetFunction(const TCHAR* Name, EFunctionFlags Flags, FTalmerMetaList Meta = {})
	{
		Function<Entry>(Name, Flags, Meta);
		UFunction* Added = FindOwnFunction(Name);
		if (Added != nullptr && Added->GetOwnProperties().Num() == 0)
		{
			TalmerNetParams<decltype(Entry)>::Add(Added);
		}
	}
	// The function of that name the target class declares itself; null for structs.
	UFunction* FindOwnFunction(const TCHAR* Name) const;
	void Interface(UClass* InterfaceClass);
	void Meta(FTalmerMetaList Meta);

	UStruct* Target;
};

typedef void (*FTalmerBuildFn)(FReflectionBuilder& Builder);

struct FTalmerClassParams
{
	const TCHAR* Package = nullptr;
	const TCHAR* Name = nullptr;
	std::string_view CppName;
	std::string_view AltCppName; // IFoo for UFoo interfaces
	UClass* (*SuperClass)() = nullptr;
	EClassFlags Flags = CLASS_None;
	const TCHAR* ConfigName = nullptr;
	UClass::FClassConstructorFn Constructor = nullptr;
	UClass::FAddReferencedObjectsFn AddReferencedObjects = nullptr;
	int32 Size = 0;
	int32 Alignment = 1;
	FTalmerBuildFn Build = nullptr;
};
// Makes the class object once: Slot is set before Build runs, so a class may refer to itself.
void TalmerConstructClassImpl(UClass*& Slot, const FTalmerClassParams& Params);

template <typename T>
UObject* TalmerInternalConstructor(const FObjectInitializer& Initializer)
{
	if constexpr (std::is_abstract_v<T>)
	{
		return nullptr;
	}
	else if constexpr (std::is_constructible_v<T, const FObjectInitializer&>)
	{
		return new T(Initializer);
	}
	else
	{
		return new T();
	}
}

template <typename T, typename TAlt = void>
void TalmerConstructClass(UClass*& Slot, const TCHAR* Package, const TCHAR* Name, EClassFlags Flags, const TCHAR* ConfigName, FTalmerBuildFn Build)
{
	FTalmerClassParams Params;
	Params.Package = Package;
	Params.Name = Name;
	Params.CppName = TalmerTypeName<T>();
	if constexpr (!std::is_void_v<TAlt>)
	{
		Params.AltCppName = TalmerTypeName<TAlt>();
	}
	Params.SuperClass = &T::Super::StaticClass;
	Params.Flags = Flags;
	Params.ConfigName = ConfigName;
	Params.Constructor = &TalmerInternalConstructor<T>;
	Params.AddReferencedObjects = &T::AddReferencedObjects;
	Params.Size = (int32)sizeof(T);
	Params.Alignment = (int32)alignof(T);
	Params.Build = Build;
	TalmerConstructClassImpl(Slot, Params);
}

struct FTalmerStructParams
{
	const TCHAR* Package = nullptr;
	const TCHAR* Name = nullptr;
	std::string_view CppName;
	UScriptStruct* (*SuperStruct)() = nullptr;
	FCppStructOps Ops;
	EStructFlags Flags = STRUCT_Native;
	FTalmerBuildFn Build = nullptr;
};
void TalmerConstructStructImpl(UScriptStruct*& Slot, const FTalmerStructParams& Params);

template <typename T>
void TalmerConstructStruct(UScriptStruct*& Slot, const TCHAR* Package, const TCHAR* Name, UScriptStruct* (*SuperStruct)(), FTalmerBuildFn Build, EStructFlags Flags = STRUCT_Native)
{
	FTalmerStructParams Params;
	Params.Package = Package;
	Params.Name = Name;
	Params.CppName = TalmerTypeName<T>();
	Params.SuperStruct = SuperStruct;
	Params.Ops = MakeCppStructOps<T>();
	Params.Flags = Flags;
	Params.Build = Build;
	TalmerConstructStructImpl(Slot, Params);
}

class FEnumBuilder
{
public:
	FEnumBuilder(UEnum*& Slot, const TCHAR* Package, const TCHAR* Name, std::string_view CppName, UEnum::ECppForm Form);
	void Enumerator(const TCHAR* Name, int64 Value, FTalmerMetaList Meta = {});
	void Meta(FTalmerMetaList Meta);
	void Finish();

private:
	UEnum* Enum;
	UEnum::ECppForm Form;
	TArray<TPair<FName, int64>> Names;
	TArray<TArray<TPair<FName, FString>>> EnumeratorMeta;
};

// Compiled-in types register themselves at static initialisation; the object system builds
// them on first use (enums, then structs, then classes), never during static initialisation.
enum class ETalmerCompiledInKind : uint8
{
	Enum,
	Struct,
	Class,
};
int TalmerRegisterCompiledIn(ETalmerCompiledInKind Kind, void (*Register)());
