/*
 * Wraps a shared pointer to one binding in a value type that can be created, copied, queried and
 * called. The Create functions check the signature at compile time, turn a null target into an
 * unbound delegate, and otherwise allocate the matching binding; the Bind functions assign such a
 * result over the current one. Calls copy the shared pointer first, test IsSafeToExecute, and only
 * then run the binding. Because copies share one binding, they also share its payload and functor
 * state.
 */
#pragma once

#include "CoreTypes.h"
#include "Delegates/DelegateInstancesImpl.h"
#include "Misc/AssertionMacros.h"
#include "Templates/SharedPointer.h"

#include <memory>
#include <type_traits>
#include <utility>

template <typename FuncType>
class TDelegate;

// Single-cast delegate: at most one binding. Copies share the binding (bindings are immutable
// apart from a mutable lambda's own state), so copying is cheap and a copy keeps the handle.
template <typename RetType, typename... ArgTypes>
class TDelegate<RetType(ArgTypes...)>
{
public:
	using FuncType = RetType(ArgTypes...);
	using RetValType = RetType;
	using FInstance = IBaseDelegateInstance<FuncType>;
	using FInstancePtr = std::shared_ptr<FInstance>;

	TDelegate() = default;
	// Deliberately implicit, so nullptr can be passed or assigned where a delegate is expected;
	// assigning it drops the binding.
	TDelegate(std::nullptr_t) {}
	// Takes a share of an existing binding. A null pointer is accepted and gives an unbound
	// delegate.
	explicit TDelegate(FInstancePtr InInstance)
		: Instance(std::move(InInstance)) {}

	// Makers

	template <typename FunctionType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateStatic(FunctionType* InFunction, VarTypes&&... Vars)
	{
		static_assert(DelegatePrivate::TIsBindable<RetType, FunctionType*, void(ArgTypes...), VarTypes...>::Value, "function does not match the delegate's signature and payload");
		if (InFunction == nullptr)
		{
			return TDelegate();
		}
		// Payload types are decayed, so the binding holds its own values: an int variable is
		// copied and later changes to it are not seen, and a string literal is kept as a pointer
		// to its characters.
		return TDelegate(std::make_shared<TStaticDelegateInstance<FuncType, FunctionType*, std::decay_t<VarTypes>...>>(InFunction, std::forward<VarTypes>(Vars)...));
	}

	template <typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateLambda(FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		// Tested as an lvalue of the decayed type, because that is how the binding calls its
		// stored copy. A mutable lambda passes for that reason.
		static_assert(DelegatePrivate::TIsBindable<RetType, std::decay_t<FunctorType>&, void(ArgTypes...), VarTypes...>::Value, "functor does not match the delegate's signature and payload");
		return TDelegate(std::make_shared<TFunctorDelegateInstance<FuncType, std::decay_t<FunctorType>, std::decay_t<VarTypes>...>>(std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	// The functor runs only while UserObject (a UObject) is alive.
	template <typename UserClass, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateWeakLambda(UserClass* InUserObject, FunctorType&& InFunctor, VarTypes&&... Vars)
	{
		static_assert(DelegatePrivate::TIsBindable<RetType, std::decay_t<FunctorType>&, void(ArgTypes...), VarTypes...>::Value, "functor does not match the delegate's signature and payload");
		// Without an object there is no lifetime to follow, so the functor is discarded and the
		// result is unbound.
		if (InUserObject == nullptr)
		{
			return TDelegate();
		}
		return TDelegate(std::make_shared<TWeakFunctorDelegateInstance<FuncType, std::decay_t<FunctorType>, std::decay_t<VarTypes>...>>(InUserObject, std::forward<FunctorType>(InFunctor), std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateRaw(UserClass* InUserObject, MethodType InMethod, VarTypes&&... Vars)
	{
		static_assert(DelegatePrivate::TIsMethodBindable<RetType, UserClass, MethodType, void(ArgTypes...), VarTypes...>::Value, "method does not match the delegate's signature and payload");
		// Rejecting null here means a raw binding made by this function passes its IsSafeToExecute
		// for as long as it exists.
		if (InUserObject == nullptr || InMethod == nullptr)
		{
			return TDelegate();
		}
		return TDelegate(std::make_shared<TRawMethodDelegateInstance<FuncType, UserClass, MethodType, std::decay_t<VarTypes>...>>(InUserObject, InMethod, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(const TSharedPtr<UserClass>& InUserObject, MethodType InMethod, VarTypes&&... Vars)
	{
		static_assert(DelegatePrivate::TIsMethodBindable<RetType, UserClass, MethodType, void(ArgTypes...), VarTypes...>::Value, "method does not match the delegate's signature and payload");
		// Tested before the binding is made, but the object may still die later, since the binding
		// keeps only a weak pointer.
		if (!InUserObject.IsValid() || InMethod == nullptr)
		{
			return TDelegate();
		}
		return TDelegate(std::make_shared<TSPMethodDelegateInstance<FuncType, UserClass, MethodType, std::decay_t<VarTypes>...>>(InUserObject, InMethod, std::forward<VarTypes>(Vars)...));
	}

	template <typename UserClass, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(const TSharedRef<UserClass>& InUserObject, MethodType InMethod, VarTypes&&... Vars)
	{
		return CreateSP(InUserObject.ToSharedPtr(), InMethod, std::forward<VarTypes>(Vars)...);
	}

	// For `CreateSP(this, ...)` inside a class that derives from TSharedFromThis. An object not
	// owned by a shared pointer (yet, or any more) gives an unbound delegate.
	template <typename UserClass, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(UserClass* InUserObject, MethodType InMethod, VarTypes&&... Vars)
	{
		if (InUserObject == nullptr)
		{
			return TDelegate();
		}
		// lock() gives an empty pointer when nobody owns the object, whereas shared_from_this()
		// would throw. That lets the case be reported below and answered with an unbound delegate.
		auto Shared = InUserObject->weak_from_this().lock();
		if (!ensureMsgf(Shared != nullptr, "CreateSP on an object that is not held by a shared pointer"))
		{
			return TDelegate();
		}
		// The locked pointer may have the type of a base class that enabled sharing, so it is cast
		// back to UserClass while sharing the same ownership. The overload called here does the
		// signature check and the null test on the method.
		return CreateSP(TSharedPtr<UserClass>(std::static_pointer_cast<UserClass>(Shared)), InMethod, std::forward<VarTypes>(Vars)...);
	}

	template <typename UserClass, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateUObject(UserClass* InUserObject, MethodType InMethod, VarTypes&&... Vars)
	{
		static_assert(DelegatePrivate::TIsMethodBindable<RetType, UserClass, MethodType, void(ArgTypes...), VarTypes...>::Value, "method does not match the delegate's signature and payload");
		if (InUserObject == nullptr || InMethod == nullptr)
		{
			return TDelegate();
		}
		return TDelegate(std::make_shared<TUObjectMethodDelegateInstance<FuncType, UserClass, MethodType, std::decay_t<VarTypes>...>>(InUserObject, InMethod, std::forward<VarTypes>(Vars)...));
	}

	// Binders: the same, assigned to this delegate.

	template <typename... Params>
	void BindStatic(Params&&... InParams)
	{
		*this = CreateStatic(std::forward<Params>(InParams)...);
	}
	// The new binding is complete before the old one is released, so arguments may still refer to
	// things the old one owns.
	template <typename... Params>
	void BindLambda(Params&&... InParams)
	{
		*this = CreateLambda(std::forward<Params>(InParams)...);
	}
	template <typename... Params>
	void BindWeakLambda(Params&&... InParams)
	{
		*this = CreateWeakLambda(std::forward<Params>(InParams)...);
	}
	// A null object or method does not leave the old binding in place: the maker returns an
	// unbound delegate and that is assigned.
	template <typename... Params>
	void BindRaw(Params&&... InParams)
	{
		*this = CreateRaw(std::forward<Params>(InParams)...);
	}
	// The type of the first argument picks the overload: shared pointer, shared reference or plain
	// pointer.
	template <typename... Params>
	void BindSP(Params&&... InParams)
	{
		*this = CreateSP(std::forward<Params>(InParams)...);
	}
	template <typename... Params>
	void BindUObject(Params&&... InParams)
	{
		*this = CreateUObject(std::forward<Params>(InParams)...);
	}

	// Queries

	// False when unbound or when the bound object has died.
	bool IsBound() const { return Instance != nullptr && Instance->IsSafeToExecute(); }

	// Does not consult IsSafeToExecute, so use IsBound to learn whether the binding can run.
	bool IsBoundToObject(const void* InUserObject) const { return Instance != nullptr && Instance->HasSameObject(InUserObject); }

	UObject* GetUObject() const { return Instance != nullptr ? Instance->GetUObject() : nullptr; }

	FDelegateHandle GetHandle() const { return Instance != nullptr ? Instance->GetHandle() : FDelegateHandle(); }

	// Releases only this delegate's share. Copies stay bound, and a call in progress finishes on
	// its local reference.
	void Unbind() { Instance.reset(); }

	// Calling

	// Calling a delegate that is not bound is a programming error: it is reported and answered
	// with a default value.
	RetType Execute(ArgTypes... Args) const
	{
		// A local reference keeps the binding alive if the call rebinds or unbinds this delegate.
		FInstancePtr Local = Instance;
		// The null test must come first, as it guards the virtual call after it.
		if (!ensureMsgf(Local != nullptr && Local->IsSafeToExecute(), "executing an unbound delegate"))
		{
			return DelegatePrivate::DefaultReturn<RetType>();
		}
		return Local->Execute(std::forward<ArgTypes>(Args)...);
	}

	// Limited to void delegates because the bool result leaves no room for a return value. Unlike
	// Execute, an unbound delegate is an ordinary case here and is not reported.
	bool ExecuteIfBound(ArgTypes... Args) const
		requires std::is_void_v<RetType>
	{
		FInstancePtr Local = Instance;
		if (Local == nullptr || !Local->IsSafeToExecute())
		{
			return false;
		}
		Local->Execute(std::forward<ArgTypes>(Args)...);
		return true;
	}

	// For the multicast delegate, which stores the bindings themselves.
	const FInstancePtr& GetDelegateInstance() const { return Instance; }

private:
	// Null means unbound. Non-null does not yet mean callable, because the target may have died
	// since binding.
	FInstancePtr Instance;
};
