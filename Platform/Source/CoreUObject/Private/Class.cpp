/*
 * Keeps the process-wide registry of reflected types and builds those types: the built-in classes
 * by hand, the generated ones from parameter tables, and script classes at run time. Compiled-in
 * code queues registration callbacks; EnsureInitialized first bootstraps the built-in classes,
 * then drains the queue, and the by-name lookups call it before reading the registry. Properties
 * are linked lazily, at the first accessor call after registration, and default objects are
 * likewise made on first request. The rest answers questions about the built types: inheritance,
 * properties, functions, interfaces, script overrides and enumerators.
 */
#include "ObjectInternals.h"
#include "Templates/Casts.h"
#include "UObject/GeneratedCppIncludes.h"
#include "UObject/Interface.h"
#include "UObject/ObjectConfig.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

#include <string>
#include <unordered_map>

// ---------------------------------------------------------------------------------------------
// Registries

namespace
{
	// The maps are keyed by C++ type name, compared exactly and with case. A class can sit under
	// two keys, or under none when it was made by script, so AllClasses is the list to walk when
	// looking for classes of both sorts.
	struct FTypeRegistry
	{
		std::unordered_map<std::string, UClass*> ClassesByCpp;
		std::unordered_map<std::string, UScriptStruct*> StructsByCpp;
		std::unordered_map<std::string, UEnum*> EnumsByCpp;
		TArray<UClass*> AllClasses;
	};
	FTypeRegistry& Registry()
	{
		// Made on first use and never deleted, so it works for callers that run during static
		// initialisation and stays valid while other statics are destroyed at exit.
		static FTypeRegistry* Value = new FTypeRegistry();
		return *Value;
	}

	struct FPendingRegistration
	{
		ETalmerCompiledInKind Kind;
		void (*Register)();
	};
	std::vector<FPendingRegistration>& PendingRegistrations()
	{
		// A function-local static, because registrations can arrive from static initialisers
		// before the globals of this source have been constructed.
		static std::vector<FPendingRegistration>* Value = new std::vector<FPendingRegistration>();
		return *Value;
	}

	struct FHooks
	{
		TFunction<UObject*(const FSoftObjectPath&)> SoftObjectLoader;
		TFunction<void(UObject*)> CdoCreated;
		FObjectConfigHooks Config;
	};
	FHooks& Hooks()
	{
		static FHooks* Value = new FHooks();
		return *Value;
	}

	// GBootstrapping is true only while the built-in classes are half made; GProcessingPending is
	// true while the queue is drained. Both turn nested calls into early returns instead of
	// recursion.
	bool GBootstrapping = false;
	bool GBootstrapped = false;
	bool GProcessingPending = false;

	// Flags a class takes over from its parent. CLASS_Abstract and CLASS_Interface are left out on
	// purpose of the rule: a child of an abstract class is abstract only if its own flags say so.
	const EClassFlags InheritedClassFlags = (EClassFlags)(CLASS_Transient | CLASS_Optional | CLASS_DefaultConfig | CLASS_Config | CLASS_PerObjectConfig | CLASS_ConfigDoNotCheckDefaults | CLASS_NotPlaceable | CLASS_Const | CLASS_Deprecated | CLASS_DefaultToInstanced | CLASS_GlobalUserConfig | CLASS_ProjectUserConfig);

	// Creates a type object without the normal construction path. T's constructor takes no
	// arguments, so class, outer, name and flags travel through the initializer stack instead.
	template <typename T>
	T* MakeTypeObject(UClass* MetaClass, UObject* Outer, FName Name, EObjectFlags Flags)
	{
		FObjectInitializer Init;
		Init.Class = MetaClass;
		Init.Outer = Outer;
		Init.Name = Name;
		Init.Flags = Flags;
		// The stack holds a pointer to a local, so the push and pop must stay paired around the
		// constructor call and nothing may return between them.
		FUObjectInternals::InitializerStack().push_back(&Init);
		T* Object = new T();
		FUObjectInternals::InitializerStack().pop_back();
		FUObjectInternals::ClearInternalFlags(Object, EInternalObjectFlags::PendingConstruction);
		return Object;
	}
}

int TalmerRegisterCompiledIn(ETalmerCompiledInKind Kind, void (*Register)())
{
	// Only queues the callback; nothing is built until the object system is initialised. The
	// constant result lets the call serve as the initialiser of a static variable.
	PendingRegistrations().push_back(FPendingRegistration{Kind, Register});
	return 0;
}

bool TalmerObjects::IsBootstrapping()
{
	return GBootstrapping;
}

void TalmerObjects::ProcessPendingRegistrations()
{
	// The construct functions call EnsureInitialized, which leads back here, so a nested call has
	// to return while the outer loop goes on.
	if (GProcessingPending || GBootstrapping || PendingRegistrations().empty())
	{
		return;
	}
	GProcessingPending = true;
	// One pass per kind: enums are registered before the structs, and both before the classes,
	// whose properties may use them.
	for (ETalmerCompiledInKind Kind : {ETalmerCompiledInKind::Enum, ETalmerCompiledInKind::Struct, ETalmerCompiledInKind::Class})
	{
		// Goes by index and reads the size again at each step, since a callback may append to the
		// list and a reallocation would invalidate iterators.
		for (size_t I = 0; I < PendingRegistrations().size(); ++I)
		{
			if (PendingRegistrations()[I].Kind == Kind)
			{
				PendingRegistrations()[I].Register();
			}
		}
	}
	PendingRegistrations().clear();
	GProcessingPending = false;
}

// Cheap to call repeatedly and called by most entry points here. The one-time part runs once,
// while the queue is checked on each call, so types queued later are built by the next lookup.
void TalmerObjects::EnsureInitialized()
{
	if (GBootstrapping)
	{
		return;
	}
	static bool bInitialized = false;
	if (!bInitialized)
	{
		// Set before the work starts, so that calls made from within the steps below do not start
		// them again.
		bInitialized = true;
		BootstrapIntrinsicClasses();
		GetTransientPackage();
		RegisterCoreStructs();
		// Config fills default objects unless a test put its own hook in first.
		if (!Hooks().CdoCreated)
		{
			FObjectConfig::InstallHooks();
		}
	}
	ProcessPendingRegistrations();
}

// Empty names are skipped, so a class registered with two empty names appears in AllClasses only.
// Registering a name again redirects it to the new class.
void TalmerObjects::RegisterClassObject(UClass* Class, std::string_view CppName, std::string_view AltCppName)
{
	if (!CppName.empty())
	{
		Registry().ClassesByCpp[std::string(CppName)] = Class;
	}
	if (!AltCppName.empty())
	{
		Registry().ClassesByCpp[std::string(AltCppName)] = Class;
	}
	Registry().AllClasses.Add(Class);
}

void TalmerObjects::RegisterStructObject(UScriptStruct* Struct, std::string_view CppName)
{
	Registry().StructsByCpp[std::string(CppName)] = Struct;
}

void TalmerObjects::RegisterEnumObject(UEnum* Enum, std::string_view CppName)
{
	Registry().EnumsByCpp[std::string(CppName)] = Enum;
}

// Removes a type from the registry so that lookups cannot return a dangling pointer. The maps are
// searched by value because the same class may be stored under both its main and its alternative
// name.
void TalmerObjects::ForgetType(UObject* Object)
{
	FTypeRegistry& R = Registry();
	if (UClass* Class = Cast<UClass>(Object))
	{
		R.AllClasses.Remove(Class);
		for (auto It = R.ClassesByCpp.begin(); It != R.ClassesByCpp.end();)
		{
			// erase returns the iterator after the removed entry; advancing the erased one would
			// be invalid.
			It = It->second == Class ? R.ClassesByCpp.erase(It) : std::next(It);
		}
	}
	else if (UScriptStruct* Struct = Cast<UScriptStruct>(Object))
	{
		for (auto It = R.StructsByCpp.begin(); It != R.StructsByCpp.end();)
		{
			It = It->second == Struct ? R.StructsByCpp.erase(It) : std::next(It);
		}
	}
	else if (UEnum* Enum = Cast<UEnum>(Object))
	{
		for (auto It = R.EnumsByCpp.begin(); It != R.EnumsByCpp.end();)
		{
			It = It->second == Enum ? R.EnumsByCpp.erase(It) : std::next(It);
		}
	}
}

UClass* FindClassByCppTypeName(std::string_view CppName)
{
	TalmerObjects::EnsureInitialized();
	auto Found = Registry().ClassesByCpp.find(std::string(CppName));
	return Found == Registry().ClassesByCpp.end() ? nullptr : Found->second;
}

UScriptStruct* FindStructByCppTypeName(std::string_view CppName)
{
	TalmerObjects::EnsureInitialized();
	auto Found = Registry().StructsByCpp.find(std::string(CppName));
	return Found == Registry().StructsByCpp.end() ? nullptr : Found->second;
}

UEnum* FindEnumByCppTypeName(std::string_view CppName)
{
	TalmerObjects::EnsureInitialized();
	auto Found = Registry().EnumsByCpp.find(std::string(CppName));
	return Found == Registry().EnumsByCpp.end() ? nullptr : Found->second;
}

namespace
{
	// Looks for a live object first and falls back to the C++ name. Text starting with "/" is
	// searched as a full path, with no outer; anything else, such as "Object", is searched by name
	// in any package. Surrounding blanks are ignored, and blank text gives null.
	template <typename T>
	T* FindTypeByPath(const FString& PathOrName, const std::unordered_map<std::string, T*>& ByCpp)
	{
		TalmerObjects::EnsureInitialized();
		const FString Name = PathOrName.TrimStartAndEnd();
		if (Name.IsEmpty())
		{
			return nullptr;
		}
		if (UObject* Found = StaticFindObject(T::StaticClass(), Name.StartsWith(TEXT("/")) ? nullptr : ANY_PACKAGE, *Name))
		{
			return static_cast<T*>(Found);
		}
		auto It = ByCpp.find(Name.ToUtf8());
		return It == ByCpp.end() ? nullptr : It->second;
	}
}

UClass* FindClassByPath(const FString& PathOrName)
{
	// The map is passed by reference before initialisation has run; that works because the
	// registry object never moves and initialisation only fills it.
	return FindTypeByPath<UClass>(PathOrName, Registry().ClassesByCpp);
}

UScriptStruct* FindStructByPath(const FString& PathOrName)
{
	return FindTypeByPath<UScriptStruct>(PathOrName, Registry().StructsByCpp);
}

UEnum* FindEnumByPath(const FString& PathOrName)
{
	return FindTypeByPath<UEnum>(PathOrName, Registry().EnumsByCpp);
}

// Appends to Results without clearing it. The class itself and classes pending kill are left out.
// Without bRecursive only direct children match, so a null ClassToLookFor then yields the classes
// that have no parent, while with bRecursive it yields nothing.
void GetDerivedClasses(const UClass* ClassToLookFor, TArray<UClass*>& Results, bool bRecursive)
{
	TalmerObjects::EnsureInitialized();
	for (UClass* Class : Registry().AllClasses)
	{
		if (Class == ClassToLookFor || Class->IsPendingKill())
		{
			continue;
		}
		if (bRecursive ? Class->IsChildOf(ClassToLookFor) : Class->GetSuperClass() == ClassToLookFor)
		{
			Results.Add(Class);
		}
	}
}

// Returns a copy, so the caller may register or forget types while walking it. Classes pending
// kill are included here, unlike in GetDerivedClasses.
TArray<UClass*> GetAllClasses()
{
	TalmerObjects::EnsureInitialized();
	return Registry().AllClasses;
}

// ---------------------------------------------------------------------------------------------
// Hooks

void SetSoftObjectLoader(TFunction<UObject*(const FSoftObjectPath& Path)> Loader)
{
	Hooks().SoftObjectLoader = MoveTemp(Loader);
}

const TFunction<UObject*(const FSoftObjectPath& Path)>& GetSoftObjectLoader()
{
	return Hooks().SoftObjectLoader;
}

void SetClassDefaultObjectCreatedHook(TFunction<void(UObject* DefaultObject)> Hook)
{
	// Applies to default objects created from now on; existing ones are not revisited. A hook set
	// before the first EnsureInitialized also keeps the config hooks from being installed there.
	Hooks().CdoCreated = MoveTemp(Hook);
}

const TFunction<void(UObject*)>& TalmerObjects::GetCdoCreatedHook()
{
	return Hooks().CdoCreated;
}

void SetObjectConfigHooks(const FObjectConfigHooks& InHooks)
{
	Hooks().Config = InHooks;
}

const FObjectConfigHooks& TalmerObjects::GetConfigHooks()
{
	return Hooks().Config;
}

void TalmerObjects::ResetHooks()
{
	// Drops the loader, the default object hook and the config hooks together, including a default
	// object hook that a test put in.
	Hooks() = FHooks();
	// Config belongs to the object system: default objects of config classes are always filled.
	FObjectConfig::InstallHooks();
}

// ---------------------------------------------------------------------------------------------
// Intrinsic classes: the object system's own types, made by hand before anything else.

namespace
{
	// These stay null until BootstrapIntrinsicClasses fills them; the StaticClass functions of the
	// built-in types return them directly.
	UClass* GIntrinsicObject = nullptr;
	UClass* GIntrinsicField = nullptr;
	UClass* GIntrinsicStruct = nullptr;
	UClass* GIntrinsicScriptStruct = nullptr;
	UClass* GIntrinsicFunction = nullptr;
	UClass* GIntrinsicClass = nullptr;
	UClass* GIntrinsicEnum = nullptr;
	UClass* GIntrinsicPackage = nullptr;
	UClass* GIntrinsicInterface = nullptr;

	// Slot and Super are addresses of the globals above, not class pointers, because the table is
	// written before any of the classes exists.
	struct FIntrinsicDef
	{
		UClass** Slot;
		const TCHAR* Name;
		std::string_view CppName;
		UClass** Super;
		UClass::FClassConstructorFn Constructor;
		int32 Size;
		int32 Alignment;
		EClassFlags Flags;
	};

	template <typename T>
	FIntrinsicDef Intrinsic(UClass** Slot, const TCHAR* Name, UClass** Super, EClassFlags Flags = CLASS_None)
	{
		return FIntrinsicDef{Slot, Name, TalmerTypeName<T>(), Super, &TalmerInternalConstructor<T>, (int32)sizeof(T), (int32)alignof(T), Flags};
	}
}

// Breaks the circle in which a class object needs a class, a name and a package that are
// themselves objects. It allocates bare class objects, then connects them, then makes the package,
// and finally names and registers them. A nested call returns at once, so during this time
// StaticClass gives whatever its slot holds.
void TalmerObjects::BootstrapIntrinsicClasses()
{
	if (GBootstrapped || GBootstrapping)
	{
		return;
	}
	GBootstrapping = true;
	const FIntrinsicDef Defs[] = {
		Intrinsic<UObject>(&GIntrinsicObject, TEXT("Object"), nullptr),
		Intrinsic<UField>(&GIntrinsicField, TEXT("Field"), &GIntrinsicObject, CLASS_Abstract),
		Intrinsic<UStruct>(&GIntrinsicStruct, TEXT("Struct"), &GIntrinsicField),
		Intrinsic<UScriptStruct>(&GIntrinsicScriptStruct, TEXT("ScriptStruct"), &GIntrinsicStruct),
		Intrinsic<UFunction>(&GIntrinsicFunction, TEXT("Function"), &GIntrinsicStruct),
		Intrinsic<UClass>(&GIntrinsicClass, TEXT("Class"), &GIntrinsicStruct),
		Intrinsic<UEnum>(&GIntrinsicEnum, TEXT("Enum"), &GIntrinsicField),
		Intrinsic<UPackage>(&GIntrinsicPackage, TEXT("Package"), &GIntrinsicObject),
		Intrinsic<UInterface>(&GIntrinsicInterface, TEXT("Interface"), &GIntrinsicObject, (EClassFlags)(CLASS_Interface | CLASS_Abstract)),
	};
	const EObjectFlags TypeFlags = (EObjectFlags)(RF_Public | RF_Standalone | RF_MarkAsNative);
	// First pass: allocation only. The class of these objects is not known yet, so they start with
	// no class, outer or name.
	for (const FIntrinsicDef& Def : Defs)
	{
		*Def.Slot = MakeTypeObject<UClass>(nullptr, nullptr, NAME_None, TypeFlags);
	}
	// Second pass: all slots are filled now, so the metaclass and the parents can be set whatever
	// their place in the table. The class object for UClass ends up with itself as its class.
	for (const FIntrinsicDef& Def : Defs)
	{
		UClass* Class = *Def.Slot;
		FUObjectInternals::SetClass(Class, GIntrinsicClass);
		Class->SetSuperStruct(Def.Super ? *Def.Super : nullptr);
		Class->ClassFlags = (EClassFlags)(Def.Flags | CLASS_Native | CLASS_Intrinsic | CLASS_Constructed);
		Class->ClassConstructor = Def.Constructor;
		Class->ClassAddReferencedObjects = &UObject::AddReferencedObjects;
		Class->SetPropertiesSize(Def.Size, Def.Alignment);
		Class->SetCppTypeName(FString(std::string(Def.CppName)));
	}
	// Packages can be made now that the package class exists.
	UPackage* Package = MakeTypeObject<UPackage>(GIntrinsicPackage, nullptr, FName(TEXT("/Script/CoreUObject")), RF_Public);
	// Rooted, like the classes below, so that garbage collection does not take it.
	Package->AddToRoot();
	// Third pass: the classes get their outer and name only now, because the package had to be
	// made from one of them.
	for (const FIntrinsicDef& Def : Defs)
	{
		UClass* Class = *Def.Slot;
		FUObjectInternals::SetOuterAndName(Class, Package, FName(Def.Name));
		Class->AddToRoot();
		RegisterClassObject(Class, Def.CppName, std::string_view());
	}
	GBootstrapping = false;
	GBootstrapped = true;
}

// Bootstraps on demand, so StaticClass of a built-in type works before EnsureInitialized has run.
// It does not process the queued registrations, which keeps it usable from inside them.
#define TALMER_IMPLEMENT_INTRINSIC(TClass, Slot)    \
	UClass* TClass::StaticClass()                   \
	{                                               \
		TalmerObjects::BootstrapIntrinsicClasses(); \
		return Slot;                                \
	}

TALMER_IMPLEMENT_INTRINSIC(UObject, GIntrinsicObject)
TALMER_IMPLEMENT_INTRINSIC(UField, GIntrinsicField)
TALMER_IMPLEMENT_INTRINSIC(UStruct, GIntrinsicStruct)
TALMER_IMPLEMENT_INTRINSIC(UScriptStruct, GIntrinsicScriptStruct)
TALMER_IMPLEMENT_INTRINSIC(UFunction, GIntrinsicFunction)
TALMER_IMPLEMENT_INTRINSIC(UClass, GIntrinsicClass)
TALMER_IMPLEMENT_INTRINSIC(UEnum, GIntrinsicEnum)
TALMER_IMPLEMENT_INTRINSIC(UPackage, GIntrinsicPackage)
TALMER_IMPLEMENT_INTRINSIC(UInterface, GIntrinsicInterface)

// ---------------------------------------------------------------------------------------------
// Registration of generated types

void TalmerConstructClassImpl(UClass*& Slot, const FTalmerClassParams& Params)
{
	// Finishing the pending registrations first may build this very class (when code asks for
	// it before the object system started).
	TalmerObjects::EnsureInitialized();
	// Slot is the caller's cached class pointer. A filled slot means the class has been built, and
	// building it again would give one type two class objects.
	if (Slot != nullptr)
	{
		return;
	}
	UClass* Super = Params.SuperClass ? Params.SuperClass() : nullptr;
	UPackage* Package = TalmerObjects::GetOrCreateScriptPackage(Params.Package);
	// Checked a second time because fetching the parent can build other types, and one of those
	// may have asked for this class.
	if (Slot != nullptr)
	{
		return;
	}
	const FName Name(Params.Name);
	// A clash is reported, and the class is still made and registered under its C++ name.
	if (FUObjectInternals::FindInOuter(Package, Name) != nullptr)
	{
		UE_LOG(LogUObject, Error, TEXT("Two reflected types named %s in %s"), Params.Name, Params.Package);
	}
	UClass* Class = MakeTypeObject<UClass>(UClass::StaticClass(), Package, Name, (EObjectFlags)(RF_Public | RF_Standalone | RF_MarkAsNative));
	// Published before the members are built, so that a property referring to its own class finds
	// it here instead of starting the construction again.
	Slot = Class;
	Class->SetSuperStruct(Super);
	Class->ClassFlags = (EClassFlags)(Params.Flags | CLASS_Native | CLASS_Constructed | (Super ? (Super->ClassFlags & InheritedClassFlags) : CLASS_None));
	// The class's own config name wins, then the parent's. A config class left without either, for
	// instance one that names none and whose parent has none, uses "Engine".
	if (Params.ConfigName != nullptr)
	{
		Class->ClassConfigName = FName(Params.ConfigName);
	}
	else if (Super)
	{
		Class->ClassConfigName = Super->ClassConfigName;
	}
	if (Class->HasAnyClassFlags(CLASS_Config) && Class->ClassConfigName.IsNone())
	{
		Class->ClassConfigName = FName(TEXT("Engine"));
	}
	Class->ClassWithin = Super ? Super->ClassWithin : nullptr;
	Class->ClassConstructor = Params.Constructor;
	Class->ClassAddReferencedObjects = Params.AddReferencedObjects;
	Class->SetPropertiesSize(Params.Size, Params.Alignment);
	Class->SetCppTypeName(FString(std::string(Params.CppName)));
	Class->AddToRoot();
	TalmerObjects::RegisterClassObject(Class, Params.CppName, Params.AltCppName);
	// Comes last: the builder adds properties, functions and interfaces to a class that already
	// has its parent, size and registry entry.
	if (Params.Build)
	{
		FReflectionBuilder Builder(Class);
		Params.Build(Builder);
	}
}

// Follows the same steps as the class version, with the slot checked again after the parent is
// fetched. Size and alignment come from the struct operations, and no flags are inherited from the
// parent.
void TalmerConstructStructImpl(UScriptStruct*& Slot, const FTalmerStructParams& Params)
{
	TalmerObjects::EnsureInitialized();
	if (Slot != nullptr)
	{
		return;
	}
	UScriptStruct* Super = Params.SuperStruct ? Params.SuperStruct() : nullptr;
	UPackage* Package = TalmerObjects::GetOrCreateScriptPackage(Params.Package);
	if (Slot != nullptr)
	{
		return;
	}
	UScriptStruct* Struct = MakeTypeObject<UScriptStruct>(UScriptStruct::StaticClass(), Package, FName(Params.Name), (EObjectFlags)(RF_Public | RF_Standalone | RF_MarkAsNative));
	Slot = Struct;
	Struct->SetSuperStruct(Super);
	Struct->StructFlags = Params.Flags;
	Struct->SetCppStructOps(Params.Ops);
	Struct->SetCppTypeName(FString(std::string(Params.CppName)));
	Struct->AddToRoot();
	TalmerObjects::RegisterStructObject(Struct, Params.CppName);
	if (Params.Build)
	{
		FReflectionBuilder Builder(Struct);
		Params.Build(Builder);
	}
}

// When the slot is already filled, Enum stays null, and Meta and Finish then do nothing. Otherwise
// the enum is published at once but has no enumerators until Finish is called.
FEnumBuilder::FEnumBuilder(UEnum*& Slot, const TCHAR* Package, const TCHAR* Name, std::string_view CppName, UEnum::ECppForm InForm)
	: Enum(nullptr), Form(InForm)
{
	TalmerObjects::EnsureInitialized();
	UPackage* Outer = TalmerObjects::GetOrCreateScriptPackage(Package);
	if (Slot != nullptr)
	{
		// Built meanwhile by the pending registrations; this builder does nothing.
		return;
	}
	Enum = MakeTypeObject<UEnum>(UEnum::StaticClass(), Outer, FName(Name), (EObjectFlags)(RF_Public | RF_Standalone | RF_MarkAsNative));
	Enum->SetCppType(FString(std::string(CppName)));
	Enum->AddToRoot();
	Slot = Enum;
	TalmerObjects::RegisterEnumObject(Enum, CppName);
}

// Only collects. Names and EnumeratorMeta grow together, so an enumerator without metadata still
// gets an empty entry and the indices of the two lists keep matching.
void FEnumBuilder::Enumerator(const TCHAR* Name, int64 Value, FTalmerMetaList Meta)
{
	Names.Add(TPair<FName, int64>(FName(Name), Value));
	TArray<TPair<FName, FString>>& EntryMeta = EnumeratorMeta.AddDefaulted_GetRef();
	for (const FTalmerMetaPair& Pair : Meta)
	{
		EntryMeta.Add(TPair<FName, FString>(FName(Pair.Key), FString(Pair.Value)));
	}
}

void FEnumBuilder::Meta(FTalmerMetaList Meta)
{
	if (Enum == nullptr)
	{
		return;
	}
	for (const FTalmerMetaPair& Pair : Meta)
	{
		Enum->SetMetaData(FName(Pair.Key), FString(Pair.Value));
	}
}

void FEnumBuilder::Finish()
{
	if (Enum == nullptr)
	{
		return;
	}
	// Must come before the loop: SetEnums makes room for the metadata of each enumerator, and
	// SetEnumeratorMetaData ignores an index that has no room.
	Enum->SetEnums(Names, Form);
	for (int32 I = 0; I < EnumeratorMeta.Num(); ++I)
	{
		for (const TPair<FName, FString>& Pair : EnumeratorMeta[I])
		{
			Enum->SetEnumeratorMetaData(I, Pair.Key, Pair.Value);
		}
	}
}

// Has no effect when the target is a struct. Adding a name the class already has updates the flags
// of the existing function instead of making a second one.
void FReflectionBuilder::Function(const TCHAR* Name, EFunctionFlags Flags, FTalmerMetaList Meta)
{
	UClass* Class = Cast<UClass>(Target);
	if (Class == nullptr)
	{
		return;
	}
	UFunction* Function = Class->AddFunction(FName(Name), Flags);
	for (const FTalmerMetaPair& Pair : Meta)
	{
		Function->SetMetaData(FName(Pair.Key), FString(Pair.Value));
	}
}

void FReflectionBuilder::Interface(UClass* InterfaceClass)
{
	if (UClass* Class = Cast<UClass>(Target))
	{
		Class->AddInterface(InterfaceClass, false);
	}
}

void FReflectionBuilder::Meta(FTalmerMetaList Meta)
{
	for (const FTalmerMetaPair& Pair : Meta)
	{
		Target->SetMetaData(FName(Pair.Key), FString(Pair.Value));
	}
}

// ---------------------------------------------------------------------------------------------
// UField, UStruct

const FString& UField::GetMetaData(const FName& Key) const
{
	// The result is a reference, so a missing key needs an object that outlives the call.
	static const FString Empty;
	const FString* Found = MetaData.Find(Key);
	return Found ? *Found : Empty;
}

// A DisplayName entry is used even when its text is empty. Without one the name is split into
// words, so "OpenMap" becomes "Open Map".
FString UField::GetDisplayNameString() const
{
	const FString* Found = MetaData.Find(FName(TEXT("DisplayName")));
	return Found ? *Found : FName::NameToDisplayString(GetName(), false);
}

// A struct owns the properties added to it and no others; AllProperties also points at those of
// the parents, which delete their own.
UStruct::~UStruct()
{
	for (FProperty* Property : OwnProperties)
	{
		delete Property;
	}
}

// A type counts as a child of itself; a null base gives false.
bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
	if (SomeBase == nullptr)
	{
		return false;
	}
	for (const UStruct* Struct = this; Struct; Struct = Struct->SuperStruct)
	{
		if (Struct == SomeBase)
		{
			return true;
		}
	}
	return false;
}

// Resolves what the properties refer to, once per struct. It is const and lazy so that the
// accessors can trigger it.
void UStruct::ConditionalLink() const
{
	if (bLinked)
	{
		return;
	}
	TalmerObjects::EnsureInitialized();
	// While compiled-in types are still being registered, a type a property names may come later
	// in the list (a remote function's parameter of another module's class): linking now would
	// miss it for good. The first accessor after registration links.
	if (GProcessingPending)
	{
		return;
	}
	// Set before the properties are linked, so that a property whose type leads back to this
	// struct returns early instead of recursing for ever.
	bLinked = true;
	if (SuperStruct)
	{
		SuperStruct->ConditionalLink();
	}
	for (FProperty* Property : OwnProperties)
	{
		Property->LinkInternal();
	}
}

const TArray<FProperty*>& UStruct::GetOwnProperties() const
{
	ConditionalLink();
	return OwnProperties;
}

// Builds the list on first use and again after AddProperty. Inherited properties come first, so
// the order runs from the topmost parent down to this struct.
const TArray<FProperty*>& UStruct::GetAllProperties() const
{
	ConditionalLink();
	if (!bAllPropertiesValid)
	{
		AllProperties.Reset();
		if (SuperStruct)
		{
			AllProperties.Append(SuperStruct->GetAllProperties());
		}
		AllProperties.Append(OwnProperties);
		AllPropertiesByName.Reset();
		for (FProperty* Property : AllProperties)
		{
			// The first property of a name is kept, so when a parent and a child share one, the
			// lookup by name returns the parent's.
			if (AllPropertiesByName.Find(Property->GetFName()) == nullptr)
			{
				AllPropertiesByName.Add(Property->GetFName(), Property);
			}
		}
		bAllPropertiesValid = true;
	}
	return AllProperties;
}

FProperty* UStruct::FindPropertyByName(FName InName) const
{
	// Called for its side effect: it brings AllPropertiesByName up to date.
	GetAllProperties();
	FProperty* const* Found = AllPropertiesByName.Find(InName);
	return Found ? *Found : nullptr;
}

// Takes ownership: the destructor deletes the property, so it must come from new and belong to one
// struct only.
void UStruct::AddProperty(FProperty* Property)
{
	if (Property == nullptr)
	{
		return;
	}
	Property->SetOwnerStruct(this);
	OwnProperties.Add(Property);
	bAllPropertiesValid = false;
	// ConditionalLink does its work just once, so a property that arrives afterwards has to be
	// linked here.
	if (bLinked)
	{
		Property->LinkInternal();
	}
}

// ---------------------------------------------------------------------------------------------
// UScriptStruct

void UScriptStruct::SetCppStructOps(const FCppStructOps& InOps)
{
	Ops = InOps;
	SetPropertiesSize(Ops.Size, Ops.Alignment);
}

// Dest must have room for ArrayDim elements of Ops.Size bytes each. Without a construct operation
// the memory is left as it was.
void UScriptStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
	for (int32 I = 0; I < ArrayDim && Ops.Construct; ++I)
	{
		// Widened before multiplying: element 70000 of a 40000-byte struct lies at offset
		// 2800000000, which does not fit in int32.
		Ops.Construct((uint8*)Dest + (SIZE_T)I * (SIZE_T)Ops.Size);
	}
}

void UScriptStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
	for (int32 I = 0; I < ArrayDim && Ops.Destruct; ++I)
	{
		Ops.Destruct((uint8*)Dest + (SIZE_T)I * (SIZE_T)Ops.Size);
	}
}

// Destroys and rebuilds the elements in place, so Dest must hold constructed elements on entry and
// does so again on return.
void UScriptStruct::ClearScriptStruct(void* Dest, int32 ArrayDim) const
{
	DestroyStruct(Dest, ArrayDim);
	InitializeStruct(Dest, ArrayDim);
}

void UScriptStruct::CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim) const
{
	for (int32 I = 0; I < ArrayDim && Ops.Copy; ++I)
	{
		Ops.Copy((uint8*)Dest + (SIZE_T)I * (SIZE_T)Ops.Size, (const uint8*)Src + (SIZE_T)I * (SIZE_T)Ops.Size);
	}
}

// Compares one element, not an array. If the struct or a parent has reflected properties, only
// those decide, and a difference in a plain C++ member goes unnoticed. Without properties the
// struct's own comparison is used, and failing that only the same address counts as equal.
bool UScriptStruct::CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const
{
	const TArray<FProperty*>& Properties = GetAllProperties();
	if (!Properties.IsEmpty())
	{
		for (FProperty* Property : Properties)
		{
			if (!Property->Identical_InContainer(A, B, PortFlags))
			{
				return false;
			}
		}
		return true;
	}
	return Ops.Identical ? Ops.Identical(A, B) : A == B;
}

// ---------------------------------------------------------------------------------------------
// UFunction, UClass

UClass* UFunction::GetOwnerClass() const
{
	// AddFunction makes the class the outer of its functions, which is what this relies on.
	return Cast<UClass>(GetOuter());
}

// Judged by the C++ name of the nearest native class, so a script class gets the prefix of its
// native ancestor. The case-sensitive test keeps a lower-case "a" from counting.
const TCHAR* UClass::GetPrefixCPP() const
{
	const UClass* Native = GetNativeClass();
	if (Native && Native->GetCppTypeName().StartsWith(TEXT("A"), ESearchCase::CaseSensitive))
	{
		return TEXT("A");
	}
	return TEXT("U");
}

UClass* UClass::GetNativeClass() const
{
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
	{
		if (Class->IsNative())
		{
			return const_cast<UClass*>(Class);
		}
	}
	return nullptr;
}

FName UClass::GetDefaultObjectName() const
{
	return FName(TEXT("Default__") + GetName());
}

// Creates the default object on first request. The parent's is created first, because a script
// class copies its values from it.
UObject* UClass::GetDefaultObject(bool bCreateIfNeeded) const
{
	if (ClassDefaultObject != nullptr || !bCreateIfNeeded)
	{
		return ClassDefaultObject;
	}
	// Classes whose default object is under construction. A constructor that asks for the default
	// object of its own class gets null instead of endless recursion.
	static std::vector<const UClass*> BeingCreated;
	for (const UClass* Class : BeingCreated)
	{
		if (Class == this)
		{
			return nullptr;
		}
	}
	UClass* Super = GetSuperClass();
	UObject* SuperDefault = Super ? Super->GetDefaultObject() : nullptr;
	BeingCreated.push_back(this);
	FStaticConstructObjectParameters Params(this);
	// The default object lives beside its class in the same outer, under a name such as
	// "Default__Object".
	Params.Outer = GetOuter();
	Params.Name = GetDefaultObjectName();
	Params.SetFlags = (EObjectFlags)(RF_Public | RF_ClassDefaultObject | RF_ArchetypeObject);
	UObject* Default = StaticConstructObject_Internal(Params);
	BeingCreated.pop_back();
	ClassDefaultObject = Default;
	if (Default == nullptr)
	{
		return nullptr;
	}
	// A script class runs its parent's constructor, which knows nothing of values changed later on
	// the parent's default object; those are copied here. Native classes rely on their
	// constructor.
	if (!IsNative() && SuperDefault)
	{
		TalmerObjects::CopyPropertiesForInit(Super, Default, SuperDefault, false);
	}
	// Runs after ClassDefaultObject is set and the values are copied, so the hook sees the
	// finished object and may itself call GetDefaultObject.
	if (const TFunction<void(UObject*)>& Hook = TalmerObjects::GetCdoCreatedHook())
	{
		Hook(Default);
	}
	return Default;
}

// Interfaces listed on a parent class count, and so does an interface that derives from the one
// asked for.
bool UClass::ImplementsInterface(const UClass* SomeInterface) const
{
	if (SomeInterface == nullptr)
	{
		return false;
	}
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
	{
		for (const FImplementedInterface& Implemented : Class->Interfaces)
		{
			if (Implemented.Class && Implemented.Class->IsChildOf(SomeInterface))
			{
				return true;
			}
		}
	}
	return false;
}

// Null, a class that is not an interface and a repeated entry are ignored. Only this class's own
// list is checked for repeats, so an interface the parent has can be listed again.
void UClass::AddInterface(UClass* InterfaceClass, bool bImplementedByK2)
{
	if (InterfaceClass == nullptr || !InterfaceClass->HasAnyClassFlags(CLASS_Interface))
	{
		return;
	}
	for (const FImplementedInterface& Implemented : Interfaces)
	{
		if (Implemented.Class == InterfaceClass)
		{
			return;
		}
	}
	FImplementedInterface Entry;
	Entry.Class = InterfaceClass;
	Entry.bImplementedByK2 = bImplementedByK2;
	Interfaces.Add(Entry);
}

// Searches from this class upwards, so a function redeclared in a child hides the parent's.
UFunction* UClass::FindFunctionByName(FName InName, bool bIncludeSuper) const
{
	for (const UClass* Class = this; Class; Class = bIncludeSuper ? Class->GetSuperClass() : nullptr)
	{
		for (UFunction* Function : Class->Functions)
		{
			if (Function->GetFName() == InName)
			{
				return Function;
			}
		}
	}
	return nullptr;
}

UFunction* UClass::AddFunction(FName InName, EFunctionFlags Flags)
{
	// Looks in this class only, so redeclaring a parent's function makes a separate one. An
	// existing function keeps its address, and pointers to it stay good.
	if (UFunction* Existing = FindFunctionByName(InName, false))
	{
		Existing->FunctionFlags = Flags;
		return Existing;
	}
	UFunction* Function = MakeTypeObject<UFunction>(UFunction::StaticClass(), this, InName, (EObjectFlags)(RF_Public | (HasAnyFlags(RF_MarkAsNative) ? RF_MarkAsNative : RF_NoFlags)));
	Function->FunctionFlags = Flags;
	Function->AddToRoot();
	Functions.Add(Function);
	return Function;
}

// The override nearest to this class wins. The map entry keeps ownership, so the returned pointer
// is good only as long as that entry or another shared owner exists.
const FScriptOverrideBase* UClass::FindScriptOverrideRaw(FName FunctionName) const
{
	for (const UClass* Class = this; Class; Class = Class->GetSuperClass())
	{
		// Most classes of a chain override nothing in script; they are passed without a lookup.
		if (Class->ScriptOverrides.Num() == 0)
		{
			continue;
		}
		if (const TSharedPtr<FScriptOverrideBase>* Found = Class->ScriptOverrides.Find(FunctionName))
		{
			return Found->Get();
		}
	}
	return nullptr;
}

// Makes a class at run time with the parent's constructor and the parent's size, so its instances
// have no room for further C++ members. Returns null for a null or interface parent, for the name
// None, and for a name already taken in the outer.
UClass* NewScriptClass(UClass* Parent, FName Name, UObject* Outer)
{
	TalmerObjects::EnsureInitialized();
	if (Parent == nullptr || Name.IsNone() || Parent->HasAnyClassFlags(CLASS_Interface))
	{
		return nullptr;
	}
	if (Outer == nullptr)
	{
		Outer = GetTransientPackage();
	}
	if (FUObjectInternals::FindInOuter(Outer, Name) != nullptr)
	{
		UE_LOG(LogUObject, Warning, TEXT("A script class named %s already exists in %s"), *Name.ToString(), *Outer->GetName());
		return nullptr;
	}
	UClass* Class = MakeTypeObject<UClass>(UClass::StaticClass(), Outer, Name, (EObjectFlags)(RF_Public | RF_Standalone));
	Class->SetSuperStruct(Parent);
	// CLASS_Native is not set, which is how GetNativeClass and GetDefaultObject tell script
	// classes apart.
	Class->ClassFlags = (EClassFlags)((Parent->ClassFlags & InheritedClassFlags) | CLASS_Constructed);
	Class->ClassConfigName = Parent->ClassConfigName;
	Class->ClassWithin = Parent->ClassWithin;
	Class->ClassConstructor = Parent->ClassConstructor;
	Class->ClassAddReferencedObjects = Parent->ClassAddReferencedObjects;
	Class->SetPropertiesSize(Parent->GetPropertiesSize(), Parent->GetMinAlignment());
	Class->AddToRoot();
	// Empty C++ names put it in AllClasses only: GetDerivedClasses sees it, while
	// FindClassByCppTypeName does not.
	TalmerObjects::RegisterClassObject(Class, std::string_view(), std::string_view());
	return Class;
}

// ---------------------------------------------------------------------------------------------
// UEnum

void UEnum::SetEnums(const TArray<TPair<FName, int64>>& InNames, ECppForm InForm)
{
	Names = InNames;
	CppForm = InForm;
	EnumeratorMeta.SetNum(Names.Num());
}

FName UEnum::GetNameByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Key : FName();
}

// An index out of range gives -1, which looks the same as an enumerator whose value is -1; check
// the index first where that matters.
int64 UEnum::GetValueByIndex(int32 Index) const
{
	return Names.IsValidIndex(Index) ? Names[Index].Value : INDEX_NONE;
}

FString UEnum::GetNameStringByIndex(int32 Index) const
{
	if (!Names.IsValidIndex(Index))
	{
		return FString();
	}
	const FString Full = Names[Index].Key.ToString();
	int32 Colon = Full.Find(TEXT("::"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	// Skips the last "::" and what precedes it: in "EColor::Red" it is found at 6, and the text
	// from 8 on is "Red".
	return Colon == INDEX_NONE ? Full : Full.Mid(Colon + 2);
}

// When several enumerators share a value, the first one declared is returned.
int32 UEnum::GetIndexByValue(int64 Value) const
{
	for (int32 I = 0; I < Names.Num(); ++I)
	{
		if (Names[I].Value == Value)
		{
			return I;
		}
	}
	return INDEX_NONE;
}

int32 UEnum::GetIndexByName(FName InName) const
{
	// Goes through the text, so both the short and the qualified spelling are accepted.
	return GetIndexByNameString(InName.ToString());
}

// Ignores case and surrounding blanks. Text containing "::" must match the whole stored name;
// other text is matched against the short form. With "EColor::Red" stored, both "red" and
// "ecolor::red" find it; with plain "Red" stored, "EColor::Red" does not.
int32 UEnum::GetIndexByNameString(const FString& InName) const
{
	const FString Wanted = InName.TrimStartAndEnd();
	if (Wanted.IsEmpty())
	{
		return INDEX_NONE;
	}
	const int32 Colon = Wanted.Find(TEXT("::"), ESearchCase::CaseSensitive);
	for (int32 I = 0; I < Names.Num(); ++I)
	{
		if (Colon != INDEX_NONE)
		{
			if (Names[I].Key.ToString().Equals(Wanted, ESearchCase::IgnoreCase))
			{
				return I;
			}
		}
		else if (GetNameStringByIndex(I).Equals(Wanted, ESearchCase::IgnoreCase))
		{
			return I;
		}
	}
	return INDEX_NONE;
}

FName UEnum::GetNameByValue(int64 Value) const
{
	// An unknown value becomes INDEX_NONE, which GetNameByIndex turns into None.
	return GetNameByIndex(GetIndexByValue(Value));
}

FString UEnum::GetNameStringByValue(int64 Value) const
{
	return GetNameStringByIndex(GetIndexByValue(Value));
}

int64 UEnum::GetValueByName(FName InName) const
{
	return GetValueByIndex(GetIndexByName(InName));
}

int64 UEnum::GetValueByNameString(const FString& InName) const
{
	return GetValueByIndex(GetIndexByNameString(InName));
}

int64 UEnum::GetMaxEnumValue() const
{
	// Starting from zero means an enum that is empty or has only negative values, such as -3 and
	// -1, reports 0.
	int64 Max = 0;
	for (const TPair<FName, int64>& Entry : Names)
	{
		Max = Entry.Value > Max ? Entry.Value : Max;
	}
	return Max;
}

// INDEX_NONE asks about the enum itself; any other index asks about that enumerator, and an index
// out of range has no metadata.
bool UEnum::HasMetaData(const TCHAR* Key, int32 NameIndex) const
{
	if (NameIndex == INDEX_NONE)
	{
		return UField::HasMetaData(FName(Key));
	}
	return EnumeratorMeta.IsValidIndex(NameIndex) && EnumeratorMeta[NameIndex].Contains(FName(Key));
}

FString UEnum::GetMetaData(const TCHAR* Key, int32 NameIndex) const
{
	if (NameIndex == INDEX_NONE)
	{
		return UField::GetMetaData(FName(Key));
	}
	if (!EnumeratorMeta.IsValidIndex(NameIndex))
	{
		return FString();
	}
	const FString* Found = EnumeratorMeta[NameIndex].Find(FName(Key));
	return Found ? *Found : FString();
}

void UEnum::SetEnumeratorMetaData(int32 NameIndex, FName Key, const FString& Value)
{
	if (EnumeratorMeta.IsValidIndex(NameIndex))
	{
		EnumeratorMeta[NameIndex].Add(Key, Value);
	}
}

FString UEnum::GetDisplayNameStringByIndex(int32 Index) const
{
	if (!Names.IsValidIndex(Index))
	{
		return FString();
	}
	const FString Display = GetMetaData(TEXT("DisplayName"), Index);
	// A missing and an empty DisplayName are treated alike here and fall back to the short name as
	// written, without splitting it into words.
	return Display.IsEmpty() ? GetNameStringByIndex(Index) : Display;
}

#if __has_include("Internationalization/Text.h")
FText UEnum::GetDisplayNameTextByIndex(int32 Index) const
{
	return FText::FromString(GetDisplayNameStringByIndex(Index));
}
#endif
