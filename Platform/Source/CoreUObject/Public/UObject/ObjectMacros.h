/*
 * Gives the reflection system its vocabulary: markers for the code generator, a macro that names
 * each type's generated body, and the bit flags carried by objects, classes, properties, functions
 * and structs. Each flag enum is followed by ENUM_CLASS_FLAGS, which adds typed bitwise operators,
 * and EnumHasAnyFlags and EnumHasAllFlags test the combined values. Apart from the zero values and
 * RF_AllFlags, every named flag is a single bit, so a new one needs a bit its enum does not use
 * yet.
 */
#pragma once

#include "CoreTypes.h"

// Markers read by the reflection code generator. They expand to nothing: the generator finds
// them in the header text, and the compiler only sees the declarations they annotate.
#define UCLASS(...)
// The variadic form takes any list of specifiers, commas and nested parentheses included, and the
// preprocessor drops it.
#define USTRUCT(...)
#define UENUM(...)
#define UPROPERTY(...)
#define UFUNCTION(...)
#define UINTERFACE(...)
#define UDELEGATE(...)
#define UMETA(...)
#define UPARAM(...)

// GENERATED_BODY() pastes the header's file id (defined by its .generated.h) with the line it
// stands on, naming the macro the generator wrote for exactly that class or struct.
#define TALMER_BODY_MACRO_COMBINE_INNER(A, B, C, D) A##B##C##D
// The extra level is needed because ## stops its operands from being expanded. Passing through
// here first turns CURRENT_FILE_ID and __LINE__ into their values; pasted directly, they would end
// up in the name as those literal words.
#define TALMER_BODY_MACRO_COMBINE(A, B, C, D) TALMER_BODY_MACRO_COMBINE_INNER(A, B, C, D)
#define GENERATED_BODY(...) TALMER_BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
#define GENERATED_UCLASS_BODY(...) TALMER_BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
#define GENERATED_USTRUCT_BODY(...) TALMER_BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
#define GENERATED_IINTERFACE_BODY(...) TALMER_BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)
#define GENERATED_UINTERFACE_BODY(...) TALMER_BODY_MACRO_COMBINE(CURRENT_FILE_ID, _, __LINE__, _GENERATED_BODY)

// Each operator casts to the underlying type, works on the integers and casts back, so a
// combination keeps the enum type instead of decaying to a number. operator! is true only when no
// bit is set. operator~ flips every bit of the underlying type, unnamed ones too, so its result is
// useful as a mask: Flags & ~RF_Transient clears one flag and keeps the rest.
#define ENUM_CLASS_FLAGS(Enum)                                                      \
	inline constexpr Enum& operator|=(Enum& A, Enum B)                              \
	{                                                                               \
		return A = (Enum)((__underlying_type(Enum))A | (__underlying_type(Enum))B); \
	}                                                                               \
	inline constexpr Enum& operator&=(Enum& A, Enum B)                              \
	{                                                                               \
		return A = (Enum)((__underlying_type(Enum))A & (__underlying_type(Enum))B); \
	}                                                                               \
	inline constexpr Enum& operator^=(Enum& A, Enum B)                              \
	{                                                                               \
		return A = (Enum)((__underlying_type(Enum))A ^ (__underlying_type(Enum))B); \
	}                                                                               \
	inline constexpr Enum operator|(Enum A, Enum B)                                 \
	{                                                                               \
		return (Enum)((__underlying_type(Enum))A | (__underlying_type(Enum))B);     \
	}                                                                               \
	inline constexpr Enum operator&(Enum A, Enum B)                                 \
	{                                                                               \
		return (Enum)((__underlying_type(Enum))A & (__underlying_type(Enum))B);     \
	}                                                                               \
	inline constexpr Enum operator^(Enum A, Enum B)                                 \
	{                                                                               \
		return (Enum)((__underlying_type(Enum))A ^ (__underlying_type(Enum))B);     \
	}                                                                               \
	inline constexpr bool operator!(Enum E)                                         \
	{                                                                               \
		return !(__underlying_type(Enum))E;                                         \
	}                                                                               \
	inline constexpr Enum operator~(Enum E)                                         \
	{                                                                               \
		return (Enum) ~(__underlying_type(Enum))E;                                  \
	}

// One shared bit is enough: Flags 5 and Contains 6 share bit 4, so the answer is true. An empty
// Contains always gives false.
template <typename Enum>
constexpr bool EnumHasAnyFlags(Enum Flags, Enum Contains)
{
	return ((__underlying_type(Enum))Flags & (__underlying_type(Enum))Contains) != 0;
}
// Every bit of Contains must be present: Flags 5 and Contains 6 give 4, which is not 6, so the
// answer is false. An empty Contains always gives true.
template <typename Enum>
constexpr bool EnumHasAllFlags(Enum Flags, Enum Contains)
{
	return ((__underlying_type(Enum))Flags & (__underlying_type(Enum))Contains) == (__underlying_type(Enum))Contains;
}

enum EObjectFlags : uint32
{
	RF_NoFlags = 0,
	RF_Public = 1u << 0,
	RF_Standalone = 1u << 1, // kept alive by the collector even when nothing references it
	RF_MarkAsNative = 1u << 2,
	RF_Transactional = 1u << 3,
	// The default ExcludeFlags of GetObjectsOfClass and ForEachObjectOfClass, so default objects
	// are left out unless the caller passes other flags.
	RF_ClassDefaultObject = 1u << 4,
	RF_ArchetypeObject = 1u << 5,
	RF_Transient = 1u << 6,
	RF_MarkAsRootSet = 1u << 7, // added to the root set when created
	RF_TagGarbageTemp = 1u << 8,
	RF_NeedInitialization = 1u << 9,
	RF_NeedLoad = 1u << 10,
	RF_WasLoaded = 1u << 12,
	RF_LoadCompleted = 1u << 14,
	// Bit 18 stands before bits 15 to 17, so look through the whole list before choosing a bit for
	// a new flag.
	RF_DefaultSubObject = 1u << 18,
	RF_BeginDestroyed = 1u << 15,
	RF_FinishDestroyed = 1u << 16,
	RF_MirroredGarbage = 1u << 17,
	// A mask rather than a state: it covers all 32 bits, including those without a name here.
	RF_AllFlags = 0xffffffffu,
};
ENUM_CLASS_FLAGS(EObjectFlags)

// Flags kept outside the object flags: state the collector owns.
enum class EInternalObjectFlags : uint32
{
	None = 0,
	Garbage = 1u << 0,
	RootSet = 1u << 1,
	Unreachable = 1u << 2,
	PendingConstruction = 1u << 3,
};
// A scoped enum has no bitwise operators of its own, so Garbage | RootSet would not compile
// without this. It also does not convert to EObjectFlags, which matters because both enums use the
// same low bits: Garbage and RF_Public are both 1.
ENUM_CLASS_FLAGS(EInternalObjectFlags)

enum EClassFlags : uint32
{
	CLASS_None = 0,
	CLASS_Abstract = 1u << 0,
	CLASS_DefaultConfig = 1u << 1,
	CLASS_Config = 1u << 2,
	CLASS_Transient = 1u << 3,
	CLASS_Optional = 1u << 4,
	CLASS_MatchedSerializers = 1u << 5,
	CLASS_ProjectUserConfig = 1u << 6,
	CLASS_Native = 1u << 7,
	CLASS_NotPlaceable = 1u << 9,
	CLASS_PerObjectConfig = 1u << 10,
	CLASS_EditInlineNew = 1u << 12,
	CLASS_CollapseCategories = 1u << 13,
	CLASS_Interface = 1u << 14,
	CLASS_Const = 1u << 16,
	CLASS_MinimalAPI = 1u << 19,
	CLASS_RequiredAPI = 1u << 20,
	CLASS_DefaultToInstanced = 1u << 21,
	CLASS_GlobalUserConfig = 1u << 23,
	CLASS_Deprecated = 1u << 25,
	CLASS_Intrinsic = 1u << 28,
	CLASS_Constructed = 1u << 29,
	CLASS_ConfigDoNotCheckDefaults = 1u << 30,
	// The top bit of uint32, so the u suffix matters: a signed 1 shifted this far gives a negative
	// value, which cannot initialise an enumerator of an unsigned type.
	CLASS_NewerVersionExists = 1u << 31,
};
ENUM_CLASS_FLAGS(EClassFlags)

// Property flags. The generator turns UPROPERTY specifiers into these; Config, SaveGame,
// Transient and the replication flags are what the rest of the system reads.
enum EPropertyFlags : uint64
{
	CPF_None = 0,
	CPF_Edit = 0x0000000000000001ull,
	CPF_ConstParm = 0x0000000000000002ull,
	CPF_BlueprintVisible = 0x0000000000000004ull,
	CPF_ExportObject = 0x0000000000000008ull,
	CPF_BlueprintReadOnly = 0x0000000000000010ull,
	CPF_Net = 0x0000000000000020ull,
	CPF_EditFixedSize = 0x0000000000000040ull,
	CPF_Parm = 0x0000000000000080ull,
	CPF_OutParm = 0x0000000000000100ull,
	CPF_ZeroConstructor = 0x0000000000000200ull,
	CPF_ReturnParm = 0x0000000000000400ull,
	CPF_DisableEditOnTemplate = 0x0000000000000800ull,
	CPF_Transient = 0x0000000000002000ull,
	CPF_Config = 0x0000000000004000ull,
	CPF_DisableEditOnInstance = 0x0000000000010000ull,
	CPF_EditConst = 0x0000000000020000ull,
	// Separate from CPF_Config (0x40000 against 0x4000), so a test for CPF_Config alone misses a
	// property that carries only this flag.
	CPF_GlobalConfig = 0x0000000000040000ull,
	CPF_InstancedReference = 0x0000000000080000ull,
	CPF_DuplicateTransient = 0x0000000000200000ull,
	CPF_SaveGame = 0x0000000001000000ull,
	CPF_NoClear = 0x0000000002000000ull,
	CPF_BlueprintAssignable = 0x0000000010000000ull,
	CPF_Deprecated = 0x0000000020000000ull,
	CPF_RepSkip = 0x0000000080000000ull,
	// Bit 32, the first flag that does not fit in 32 bits. Property flags must be kept in a
	// uint64, or this one and the larger ones are lost.
	CPF_RepNotify = 0x0000000100000000ull,
	CPF_Interp = 0x0000000200000000ull,
	CPF_NonTransactional = 0x0000000400000000ull,
	CPF_EditorOnly = 0x0000000800000000ull,
	CPF_NoDestructor = 0x0000001000000000ull,
	CPF_AutoWeak = 0x0000004000000000ull,
	CPF_ContainsInstancedReference = 0x0000008000000000ull,
	CPF_AssetRegistrySearchable = 0x0000010000000000ull,
	CPF_SimpleDisplay = 0x0000020000000000ull,
	CPF_AdvancedDisplay = 0x0000040000000000ull,
	CPF_Protected = 0x0000080000000000ull,
	CPF_BlueprintCallable = 0x0000100000000000ull,
	CPF_BlueprintAuthorityOnly = 0x0000200000000000ull,
	CPF_TextExportTransient = 0x0000400000000000ull,
	CPF_NonPIEDuplicateTransient = 0x0000800000000000ull,
	CPF_PersistentInstance = 0x0002000000000000ull,
	CPF_UObjectWrapper = 0x0004000000000000ull,
	// The three access levels are separate bits, 52 to 54, not a number to compare; the enum
	// itself does not prevent two being set together.
	CPF_NativeAccessSpecifierPublic = 0x0010000000000000ull,
	CPF_NativeAccessSpecifierProtected = 0x0020000000000000ull,
	CPF_NativeAccessSpecifierPrivate = 0x0040000000000000ull,
	CPF_SkipSerialization = 0x0080000000000000ull,
};
// The underlying type is uint64 here, so ~CPF_Transient keeps bits 32 and up set.
ENUM_CLASS_FLAGS(EPropertyFlags)

enum EFunctionFlags : uint32
{
	FUNC_None = 0,
	FUNC_Final = 1u << 0,
	FUNC_BlueprintAuthorityOnly = 1u << 2,
	FUNC_BlueprintCosmetic = 1u << 3,
	FUNC_Net = 1u << 6,
	FUNC_NetReliable = 1u << 7,
	FUNC_Exec = 1u << 9,
	FUNC_Native = 1u << 10,
	FUNC_Event = 1u << 11,
	FUNC_Static = 1u << 13,
	FUNC_NetMulticast = 1u << 14,
	FUNC_Public = 1u << 17,
	FUNC_Private = 1u << 18,
	FUNC_Protected = 1u << 19,
	FUNC_NetServer = 1u << 21,
	FUNC_HasOutParms = 1u << 22,
	FUNC_BlueprintCallable = 1u << 26,
	FUNC_BlueprintEvent = 1u << 27,
	FUNC_BlueprintPure = 1u << 28,
	FUNC_Const = 1u << 30,
	// Bit 24, listed out of order. It is independent of FUNC_Net, FUNC_NetServer and
	// FUNC_NetMulticast, so each has to be tested by itself.
	FUNC_NetClient = 1u << 24,
	// Declared WithValidation: a _Validate decides whether the arguments may run.
	FUNC_NetValidate = 1u << 31,
};
ENUM_CLASS_FLAGS(EFunctionFlags)

enum EStructFlags : uint32
{
	STRUCT_NoFlags = 0,
	STRUCT_Native = 1u << 0,
	STRUCT_Atomic = 1u << 3,
	STRUCT_Immutable = 1u << 5,
	// Registered by hand for a Core type that cannot carry markers.
	STRUCT_CoreNative = 1u << 8,
};
ENUM_CLASS_FLAGS(EStructFlags)

// Pseudo outer meaning "search every package" in FindObject and friends.
#define ANY_PACKAGE ((UObject*)-1)
