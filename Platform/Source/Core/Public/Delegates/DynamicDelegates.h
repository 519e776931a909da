#pragma once

#include "CoreTypes.h"
#include "Delegates/DelegateObjectSeam.h"
#include "Delegates/MulticastDelegateBase.h"
#include "Misc/AssertionMacros.h"
#include "UObject/NameTypes.h"
#include "UObject/ScriptDelegates.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Script-visible delegates: bound to a UObject and one of its functions, known by name. Code
// binds with a typed member pointer, kept alongside the name so calling needs no lookup; scripts
// bind by name alone, and the function is then called through reflection.

namespace DelegatePrivate
{
	template <typename MethodType>
	struct TMethodClass;
	template <typename RetType, typename ClassType, typename... ArgTypes>
	struct TMethodClass<RetType (ClassType::*)(ArgTypes...)>
	{
		using Type = ClassType;
	};
	template <typename RetType, typename ClassType, typename... ArgTypes>
	struct TMethodClass<RetType (ClassType::*)(ArgTypes...) const>
	{
		using Type = const ClassType;
	};
	template <typename RetType, typename ClassType, typename... ArgTypes>
	struct TMethodClass<RetType (ClassType::*)(ArgTypes...) noexcept>
	{
		using Type = ClassType;
	};
	template <typename RetType, typename ClassType, typename... ArgTypes>
	struct TMethodClass<RetType (ClassType::*)(ArgTypes...) const noexcept>
	{
		using Type = const ClassType;
	};

	// "&UMyClass::HandleClicked" -> "HandleClicked": the name the function is known by.
	inline const TCHAR* StripFunctionNameText(const TCHAR* Text)
	{
		if (Text == nullptr)
		{
			return u"";
		}
		const TCHAR* Start = Text;
		for (const TCHAR* Cursor = Text; *Cursor != 0; ++Cursor)
		{
			if (*Cursor == u':' || *Cursor == u'&' || *Cursor == u' ' || *Cursor == u'(' || *Cursor == u')')
			{
				Start = Cursor + 1;
			}
		}
		return Start;
	}

	inline bool SameObjectRef(const FDelegateObjectRef& A, const FDelegateObjectRef& B)
	{
		return A.Object == B.Object && A.Index == B.Index && A.Serial == B.Serial;
	}
}

// A UObject method bound by name and member pointer. The object pointer is held in the class
// that declares the method, so the same function bound through a derived pointer still matches.
template <typename FuncType, typename MethodType>
class TDynamicMethodDelegateInstance;

template <typename RetType, typename... ArgTypes, typename MethodType>
class TDynamicMethodDelegateInstance<RetType(ArgTypes...), MethodType> final : public IBaseDelegateInstance<RetType(ArgTypes...)>
{
	using ClassType = typename DelegatePrivate::TMethodClass<MethodType>::Type;

public:
	TDynamicMethodDelegateInstance(ClassType* InObject, MethodType InMethod, FName InFunctionName)
		: ObjectRef(DelegateObjectSeam::MakeRef(static_cast<const UObject*>(InObject))), Object(InObject), Method(InMethod), FunctionName(InFunctionName)
	{
	}

	FName GetFunctionName() const override { return FunctionName; }
	const void* GetBoundObject() const override { return ObjectRef.Object; }
	UObject* GetUObject() const override { return DelegateObjectSeam::Resolve(ObjectRef); }
	bool IsSafeToExecute() const override { return DelegateObjectSeam::IsAlive(ObjectRef); }

	RetType Execute(ArgTypes... Args) const override
	{
		if (!IsSafeToExecute())
		{
			return DelegatePrivate::DefaultReturn<RetType>();
		}
		if constexpr (std::is_void_v<RetType>)
		{
			std::invoke(Method, Object, std::forward<ArgTypes>(Args)...);
		}
		else
		{
			return std::invoke(Method, Object, std::forward<ArgTypes>(Args)...);
		}
	}

	// Same object (not a new one at a reused address) and same function.
	bool Matches(const FDelegateObjectRef& InObjectRef, MethodType InMethod) const { return Method == InMethod && DelegatePrivate::SameObjectRef(ObjectRef, InObjectRef); }

private:
	FDelegateObjectRef ObjectRef;
	// Only dereferenced after the liveness check passes.
	ClassType* Object;
	MethodType Method;
	FName FunctionName;
};

// A function found by name on a UObject (a script's binding), called through reflection.
template <typename FuncType>
class TScriptFunctionDelegateInstance;

template <typename RetType, typename... ArgTypes>
class TScriptFunctionDelegateInstance<RetType(ArgTypes...)> final : public IBaseDelegateInstance<RetType(ArgTypes...)>
{
public:
	// Function is what GFindScriptFunction returned for this object, name and signature.
	TScriptFunctionDelegateInstance(const FScriptDelegate& InDelegate, const void* InFunction)
		: ObjectRef(InDelegate.GetObjectRef()), FunctionName(InDelegate.GetFunctionName()), Function(InFunction)
	{
	}

	FName GetFunctionName() const override { return FunctionName; }
	const void* GetBoundObject() const override { return ObjectRef.Object; }
	UObject* GetUObject() const override { return DelegateObjectSeam::Resolve(ObjectRef); }
	bool IsSafeToExecute() const override { return DelegateObjectSeam::IsAlive(ObjectRef); }

	RetType Execute(ArgTypes... Args) const override
	{
		if (!IsSafeToExecute())
		{
			return DelegatePrivate::DefaultReturn<RetType>();
		}
		return DelegatePrivate::InvokeScriptFunction<RetType>(Function, const_cast<UObject*>(ObjectRef.Object), Args...);
	}

private:
	FDelegateObjectRef ObjectRef;
	FName FunctionName;
	const void* Function;
};

namespace DelegatePrivate
{
	// Null when the object is gone or has no reflected function of that name taking FuncType's
	// parameters.
	template <typename FuncType>
	std::shared_ptr<IBaseDelegateInstance<FuncType>> MakeScriptInstance(const FScriptDelegate& InDelegate, const void* SignatureId)
	{
		const void* Function = FindScriptFunction(InDelegate.GetObjectRef(), InDelegate.GetFunctionName(), SignatureId);
		if (Function == nullptr)
		{
			return nullptr;
		}
		return std::make_shared<TScriptFunctionDelegateInstance<FuncType>>(InDelegate, Function);
	}

	// A binding of this object and function however it was made: by member pointer or by name.
	inline bool MatchesByName(const IDelegateInstance& Entry, const void* Object, FName FunctionName)
	{
		return Object != nullptr && Entry.GetBoundObject() == Object && Entry.GetFunctionName() == FunctionName;
	}

	template <typename FuncType, typename UserClass, typename MethodType>
	std::shared_ptr<IBaseDelegateInstance<FuncType>> MakeDynamicInstance(UserClass* InUserObject, MethodType InMethod, const TCHAR* InFunctionNameText)
	{
		using FInstance = TDynamicMethodDelegateInstance<FuncType, MethodType>;
		using ClassType = typename TMethodClass<MethodType>::Type;
		static_assert(std::is_base_of_v<std::remove_const_t<ClassType>, std::remove_const_t<UserClass>>, "the function must belong to the object's class or a base of it");
		return std::make_shared<FInstance>(static_cast<ClassType*>(InUserObject), InMethod, FName(StripFunctionNameText(InFunctionNameText)));
	}

	template <typename FuncType, typename MethodType>
	bool MatchesDynamic(const IBaseDelegateInstance<FuncType>& Entry, const FDelegateObjectRef& ObjectRef, MethodType Method)
	{
		const auto* Dynamic = dynamic_cast<const TDynamicMethodDelegateInstance<FuncType, MethodType>*>(&Entry);
		return Dynamic != nullptr && Dynamic->Matches(ObjectRef, Method);
	}

	template <typename UserClass>
	FDelegateObjectRef MakeDynamicObjectRef(UserClass* InUserObject)
	{
		return DelegateObjectSeam::MakeRef(static_cast<const UObject*>(InUserObject));
	}
}

template <typename FuncType>
class TDynamicDelegate;

// Single dynamic delegate; bind with BindDynamic(Object, &UClass::Function).
template <typename RetType, typename... ArgTypes>
class TDynamicDelegate<RetType(ArgTypes...)>
{
public:
	using FuncType = RetType(ArgTypes...);

	// What a function bound by name must take and return.
	static const void* GetSignatureId() { return TalmerFunctionSignatureId<RetType, ArgTypes...>(); }

	// Binds a reflected function by name. False, and unbound, when the object is gone or has no
	// such function taking the delegate's parameters.
	bool BindUFunction(UObject* InObject, const FName& InFunctionName)
	{
		FScriptDelegate Script;
		Script.BindUFunction(InObject, InFunctionName);
		std::shared_ptr<IBaseDelegateInstance<FuncType>> Instance = DelegatePrivate::MakeScriptInstance<FuncType>(Script, GetSignatureId());
		Delegate = Instance != nullptr ? TDelegate<FuncType>(std::move(Instance)) : TDelegate<FuncType>();
		return IsBound();
	}

	template <typename UserClass, typename MethodType>
	void __Internal_BindDynamic(UserClass* InUserObject, MethodType InMethod, const TCHAR* InFunctionNameText)
	{
		if (!ensureMsgf(InUserObject != nullptr && InMethod != nullptr, "BindDynamic needs an object and a function"))
		{
			Unbind();
			return;
		}
		Delegate = TDelegate<FuncType>(DelegatePrivate::MakeDynamicInstance<FuncType>(InUserObject, InMethod, InFunctionNameText));
	}

	template <typename UserClass, typename MethodType>
	bool __Internal_IsAlreadyBound(UserClass* InUserObject, MethodType InMethod) const
	{
		const auto& Instance = Delegate.GetDelegateInstance();
		return InUserObject != nullptr && Instance != nullptr && Instance->IsSafeToExecute() && DelegatePrivate::MatchesDynamic<FuncType>(*Instance, DelegatePrivate::MakeDynamicObjectRef(InUserObject), InMethod);
	}

	bool IsBound() const { return Delegate.IsBound(); }
	bool IsBoundToObject(const void* InUserObject) const { return Delegate.IsBoundToObject(InUserObject); }
	UObject* GetUObject() const { return Delegate.GetUObject(); }
	FName GetFunctionName() const
	{
		const auto& Instance = Delegate.GetDelegateInstance();
		return Instance != nullptr ? Instance->GetFunctionName() : FName();
	}
	void Unbind() { Delegate.Unbind(); }
	void Clear() { Delegate.Unbind(); }

	RetType Execute(ArgTypes... Args) const { return Delegate.Execute(std::forward<ArgTypes>(Args)...); }

	bool ExecuteIfBound(ArgTypes... Args) const
		requires std::is_void_v<RetType>
	{
		return Delegate.ExecuteIfBound(std::forward<ArgTypes>(Args)...);
	}

private:
	TDelegate<FuncType> Delegate;
};

template <typename FuncType>
class TDynamicMulticastDelegate;

// Multicast dynamic delegate: a set of (object, function) bindings, each bound at most once.
template <typename... ArgTypes>
class TDynamicMulticastDelegate<void(ArgTypes...)>
{
public:
	using FuncType = void(ArgTypes...);

	// What a function bound by name must take.
	static const void* GetSignatureId() { return TalmerFunctionSignatureId<void, ArgTypes...>(); }

	// Binds a reflected function by name, as a script does. False when the object is gone or has
	// no such function taking the event's parameters. A binding is identified by its object and
	// function, so binding the same pair again (by name or by member pointer) keeps the one.
	bool AddUnique(const FScriptDelegate& InDelegate)
	{
		if (Contains(InDelegate))
		{
			return true;
		}
		std::shared_ptr<IBaseDelegateInstance<FuncType>> Instance = DelegatePrivate::MakeScriptInstance<FuncType>(InDelegate, GetSignatureId());
		if (Instance == nullptr)
		{
			return false;
		}
		InvocationList.Add(std::move(Instance));
		return true;
	}
	// The same as AddUnique: a second binding of the same pair could never be removed on its own.
	bool Add(const FScriptDelegate& InDelegate) { return AddUnique(InDelegate); }

	// Removes the binding of that object and function, however it was made; returns whether there was one.
	bool Remove(const FScriptDelegate& InDelegate)
	{
		const void* Object = InDelegate.GetObjectRef().Object;
		const FName FunctionName = InDelegate.GetFunctionName();
		return InvocationList.RemoveIf([Object, FunctionName](const IDelegateInstance& Entry)
									   { return DelegatePrivate::MatchesByName(Entry, Object, FunctionName); }) > 0;
	}

	bool Contains(const FScriptDelegate& InDelegate) const
	{
		if (!InDelegate.IsBound())
		{
			return false;
		}
		const void* Object = InDelegate.GetObjectRef().Object;
		const FName FunctionName = InDelegate.GetFunctionName();
		return InvocationList.ContainsIf([Object, FunctionName](const IDelegateInstance& Entry)
										 { return DelegatePrivate::MatchesByName(Entry, Object, FunctionName); });
	}

	// Binding the same object and function twice is reported and ignored: a dynamic binding is
	// identified by that pair, so a second one could never be removed on its own.
	template <typename UserClass, typename MethodType>
	void __Internal_AddDynamic(UserClass* InUserObject, MethodType InMethod, const TCHAR* InFunctionNameText)
	{
		if (!ensureMsgf(InUserObject != nullptr && InMethod != nullptr, "AddDynamic needs an object and a function"))
		{
			return;
		}
		if (!ensureMsgf(!__Internal_IsAlreadyBound(InUserObject, InMethod), "function already bound; use AddUniqueDynamic"))
		{
			return;
		}
		if (IsBoundByName(InUserObject, InFunctionNameText))
		{
			// A script bound the same function by name first: that is this binding.
			return;
		}
		InvocationList.Add(DelegatePrivate::MakeDynamicInstance<FuncType>(InUserObject, InMethod, InFunctionNameText));
	}

	template <typename UserClass, typename MethodType>
	void __Internal_AddUniqueDynamic(UserClass* InUserObject, MethodType InMethod, const TCHAR* InFunctionNameText)
	{
		if (InUserObject == nullptr || InMethod == nullptr || __Internal_IsAlreadyBound(InUserObject, InMethod) || IsBoundByName(InUserObject, InFunctionNameText))
		{
			return;
		}
		InvocationList.Add(DelegatePrivate::MakeDynamicInstance<FuncType>(InUserObject, InMethod, InFunctionNameText));
	}

	template <typename UserClass, typename MethodType>
	void __Internal_RemoveDynamic(UserClass* InUserObject, MethodType InMethod)
	{
		if (InUserObject == nullptr)
		{
			return;
		}
		const FDelegateObjectRef ObjectRef = DelegatePrivate::MakeDynamicObjectRef(InUserObject);
		InvocationList.RemoveIf([&ObjectRef, InMethod](const IBaseDelegateInstance<FuncType>& Entry)
								{ return DelegatePrivate::MatchesDynamic<FuncType>(Entry, ObjectRef, InMethod); });
	}

	template <typename UserClass, typename MethodType>
	bool __Internal_IsAlreadyBound(UserClass* InUserObject, MethodType InMethod) const
	{
		if (InUserObject == nullptr)
		{
			return false;
		}
		const FDelegateObjectRef ObjectRef = DelegatePrivate::MakeDynamicObjectRef(InUserObject);
		return InvocationList.ContainsIf([&ObjectRef, InMethod](const IBaseDelegateInstance<FuncType>& Entry)
										 { return DelegatePrivate::MatchesDynamic<FuncType>(Entry, ObjectRef, InMethod); });
	}

	// Removes every function bound on the object; returns how many.
	int32 RemoveAll(const void* InUserObject)
	{
		if (InUserObject == nullptr)
		{
			return 0;
		}
		return InvocationList.RemoveIf([InUserObject](const IDelegateInstance& Entry)
									   { return Entry.HasSameObject(InUserObject); });
	}

	void Clear() { InvocationList.Clear(); }
	bool IsBound() const { return InvocationList.IsBound(); }
	void Broadcast(ArgTypes... Args) const { InvocationList.Broadcast(Args...); }

private:
	template <typename UserClass>
	bool IsBoundByName(UserClass* InUserObject, const TCHAR* InFunctionNameText) const
	{
		const void* Object = DelegatePrivate::MakeDynamicObjectRef(InUserObject).Object;
		const FName FunctionName(DelegatePrivate::StripFunctionNameText(InFunctionNameText));
		return InvocationList.ContainsIf([Object, FunctionName](const IDelegateInstance& Entry)
										 { return DelegatePrivate::MatchesByName(Entry, Object, FunctionName); });
	}

	TDelegateInvocationList<FuncType> InvocationList;
};

#define BindDynamic(UserObject, FuncName) __Internal_BindDynamic(UserObject, FuncName, TEXT(#FuncName))
#define AddDynamic(UserObject, FuncName) __Internal_AddDynamic(UserObject, FuncName, TEXT(#FuncName))
#define AddUniqueDynamic(UserObject, FuncName) __Internal_AddUniqueDynamic(UserObject, FuncName, TEXT(#FuncName))
#define RemoveDynamic(UserObject, FuncName) __Internal_RemoveDynamic(UserObject, FuncName)
#define IsAlreadyBound(UserObject, FuncName) __Internal_IsAlreadyBound(UserObject, FuncName)
