/*
 * Lets delegates call a UFunction by name through two global function pointers, which a static
 * object fills in at start-up. FunctionWithEntry stores a native entry and a signature id on a
 * class's function; FindScriptFunction later hands that function out only if both fit, and
 * InvokeScriptFunction runs it. The rest finds a class's own functions and reports delegate type
 * names.
 */
#include "Templates/Casts.h"
#include "UObject/Class.h"
#include "UObject/DelegateProperty.h"
#include "UObject/GeneratedCppIncludes.h"
#include "UObject/ScriptDelegates.h"

// Calls by function name, for delegates bound by scripts. Kept beside the registration of call
// entries so every program that has them also has the lookup.
namespace
{
	const void* FindScriptFunction(const UObject* Object, FName FunctionName, const void* SignatureId)
	{
		const UClass* Class = Object != nullptr ? Object->GetClass() : nullptr;
		const UFunction* Function = Class != nullptr ? Class->FindFunctionByName(FunctionName) : nullptr;
		// Signature ids are compared by address, so a function registered for other parameters is
		// refused here instead of being given arguments it would misread.
		if (Function == nullptr || Function->NativeInvoke == nullptr || Function->SignatureId != SignatureId)
		{
			return nullptr;
		}
		return Function;
	}

	void InvokeScriptFunction(const void* Function, UObject* Object, void* const* Args, void* Result)
	{
		static_cast<const UFunction*>(Function)->NativeInvoke(Object, Args, Result);
	}

	// Function pointers only: safe during static initialisation.
	struct FConnectScriptFunctions
	{
		FConnectScriptFunctions()
		{
			GFindScriptFunction = &FindScriptFunction;
			GInvokeScriptFunction = &InvokeScriptFunction;
		}
	} GConnectScriptFunctions;
}

void FReflectionBuilder::FunctionWithEntry(const TCHAR* Name, EFunctionFlags Flags, FTalmerMetaList Meta, UFunction::FNativeInvokeFn Invoke, const void* SignatureId)
{
	UClass* Class = Cast<UClass>(Target);
	if (Class == nullptr)
	{
		return;
	}
	Function(Name, Flags, Meta);
	// The lookup leaves out parent classes, so an inherited function of the same name is not
	// altered.
	if (UFunction* Added = Class->FindFunctionByName(FName(Name), false))
	{
		Added->NativeInvoke = Invoke;
		Added->SignatureId = SignatureId;
	}
}

UFunction* FReflectionBuilder::FindOwnFunction(const TCHAR* Name) const
{
	UClass* Class = Cast<UClass>(Target);
	return Class ? Class->FindFunctionByName(FName(Name), false) : nullptr;
}

FString FMulticastDelegateProperty::GetCPPType() const
{
	return FString(std::string(CppName));
}

FString FDelegateProperty::GetCPPType() const
{
	return FString(std::string(CppName));
}
