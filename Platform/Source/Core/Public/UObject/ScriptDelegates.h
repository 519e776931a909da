#pragma once

#include "CoreTypes.h"
#include "Delegates/DelegateObjectSeam.h"
#include "UObject/NameTypes.h"

#include <type_traits>

// Bindings by function name, as visual scripts make them: an object held weakly and the name of
// one of its reflected functions. Core cannot see reflection; CoreUObject fills in the two hooks
// below when it starts, and until then nothing can be bound by name.

// One address per call signature, compared to tell whether a function can take a call.
template <typename T>
inline constexpr char TalmerSignatureTag = 0;

// Parameters are matched by value type; a non-const reference stays distinct because the
// function writes through it.
template <typename T>
using TTalmerSignatureParam = std::conditional_t<std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>, T, std::remove_cvref_t<T>>;

template <typename RetType, typename... ArgTypes>
const void* TalmerFunctionSignatureId()
{
	return &TalmerSignatureTag<std::remove_cvref_t<RetType>(TTalmerSignatureParam<ArgTypes>...)>;
}

// The reflected function of the object's class (or a super) with this name and signature, as an
// opaque handle for GInvokeScriptFunction; null when there is none or it takes other parameters.
extern const void* (*GFindScriptFunction)(const UObject* Object, FName FunctionName, const void* SignatureId);

// Calls a function found by GFindScriptFunction on a live object of that class. Args holds the
// address of each argument in order; Result receives the return value when not null.
extern void (*GInvokeScriptFunction)(const void* Function, UObject* Object, void* const* Args, void* Result);

namespace DelegatePrivate
{
	inline const void* FindScriptFunction(const FDelegateObjectRef& ObjectRef, FName FunctionName, const void* SignatureId)
	{
		if (GFindScriptFunction == nullptr || FunctionName.IsNone() || !DelegateObjectSeam::IsAlive(ObjectRef))
		{
			return nullptr;
		}
		return GFindScriptFunction(ObjectRef.Object, FunctionName, SignatureId);
	}

	template <typename RetType, typename... ArgTypes>
	RetType InvokeScriptFunction(const void* Function, UObject* Object, ArgTypes&... Args)
	{
		// One extra slot so a call without arguments still has an array.
		void* const ArgPtrs[] = {const_cast<void*>(static_cast<const void*>(&Args))..., nullptr};
		if constexpr (std::is_void_v<RetType>)
		{
			GInvokeScriptFunction(Function, Object, ArgPtrs, nullptr);
		}
		else
		{
			std::remove_cvref_t<RetType> Result{};
			GInvokeScriptFunction(Function, Object, ArgPtrs, &Result);
			return Result;
		}
	}
}

// An object and the name of a function on it. Holds the object weakly: a binding never keeps
// it alive, and once it is gone the binding is simply unbound.
class FScriptDelegate
{
public:
	void BindUFunction(UObject* InObject, const FName& InFunctionName)
	{
		ObjectRef = DelegateObjectSeam::MakeRef(InObject);
		FunctionName = InObject != nullptr ? InFunctionName : FName();
	}
	void Unbind()
	{
		ObjectRef = FDelegateObjectRef();
		FunctionName = FName();
	}
	void Clear() { Unbind(); }

	// The object is alive and a function is named; whether that function exists and takes the
	// caller's arguments is checked where the call is made.
	bool IsBound() const { return !FunctionName.IsNone() && DelegateObjectSeam::IsAlive(ObjectRef); }
	bool IsBoundToObject(const void* InUserObject) const { return InUserObject != nullptr && ObjectRef.Object == InUserObject && IsBound(); }
	UObject* GetUObject() const { return DelegateObjectSeam::Resolve(ObjectRef); }
	FName GetFunctionName() const { return FunctionName; }
	const FDelegateObjectRef& GetObjectRef() const { return ObjectRef; }

	// Calls the function when the object is alive and has a function of this name taking these
	// arguments (by value or const reference); returns whether it ran.
	template <typename... ArgTypes>
	bool ExecuteIfBound(ArgTypes&&... Args) const
	{
		const void* Function = DelegatePrivate::FindScriptFunction(ObjectRef, FunctionName, TalmerFunctionSignatureId<void, std::remove_cvref_t<ArgTypes>...>());
		if (Function == nullptr)
		{
			return false;
		}
		DelegatePrivate::InvokeScriptFunction<void>(Function, const_cast<UObject*>(ObjectRef.Object), Args...);
		return true;
	}

	// Same function on the same object (not a new one at a reused address).
	bool operator==(const FScriptDelegate& Other) const
	{
		return FunctionName == Other.FunctionName && ObjectRef.Object == Other.ObjectRef.Object && ObjectRef.Index == Other.ObjectRef.Index && ObjectRef.Serial == Other.ObjectRef.Serial;
	}
	bool operator!=(const FScriptDelegate& Other) const { return !(*this == Other); }

private:
	FDelegateObjectRef ObjectRef;
	FName FunctionName;
};
