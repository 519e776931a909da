/*
 * Stores a callable together with extra arguments copied in at bind time, and runs it through one
 * virtual Execute. The concrete bindings differ in what they call and in how they judge that the
 * target can still run: a null test, a weak pointer, the object system's liveness check, or no
 * test at all for an owned functor. Execute hands the stored payload to a shared invoke helper,
 * which appends it to the call arguments; the compile-time traits test that same argument order.
 * IsSafeToExecute has to come before Execute, since the static and functor bindings do not test
 * again.
 */
#pragma once

#include "CoreTypes.h"
#include "Delegates/DelegateObjectSeam.h"
#include "Delegates/IDelegateInstance.h"
#include "Templates/SharedPointer.h"

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

template <typename FuncType>
class IBaseDelegateInstance;

// A binding that can be called with the delegate's arguments.
template <typename RetType, typename... ArgTypes>
class IBaseDelegateInstance<RetType(ArgTypes...)> : public IDelegateInstance
{
public:
	// Callers check IsSafeToExecute first; an instance whose target died returns a default.
	virtual RetType Execute(ArgTypes... Args) const = 0;
};

namespace DelegatePrivate
{
	// The value handed back when a binding cannot run (unbound or target gone).
	template <typename RetType>
	RetType DefaultReturn()
	{
		if constexpr (std::is_void_v<RetType>)
		{
			return;
		}
		else if constexpr (std::is_reference_v<RetType>)
		{
			// A reference must name something that outlives this call, hence the static. There is
			// one object per return type, so a value written through the reference is still there
			// when the default is next handed out.
			static std::remove_reference_t<RetType> Dummy{};
			return Dummy;
		}
		else
		{
			// Value-initialised, so an int gives 0, a bool false and a pointer null. The return
			// type must be default-constructible for any binding that calls this, even if its
			// target never dies, because the virtual Execute is compiled along with the binding.
			return RetType{};
		}
	}

	// Calls Callable with the call arguments followed by the bound payload.
	template <typename RetType, typename CallableType, typename PayloadTuple, std::size_t... Indices, typename... ArgTypes>
	RetType InvokeWithPayload(CallableType&& Callable, PayloadTuple& Payload, std::index_sequence<Indices...>, ArgTypes&&... Args)
	{
		// The void branch drops whatever the callable returns, so a function returning int can sit
		// behind a void delegate. Returning that value from here would not compile.
		if constexpr (std::is_void_v<RetType>)
		{
			std::invoke(std::forward<CallableType>(Callable), std::forward<ArgTypes>(Args)..., std::get<Indices>(Payload)...);
		}
		else
		{
			// Payload elements go in as lvalues rather than being forwarded, so they survive for
			// the next call. With argument 5 and payload (2.0f, true), Indices is 0, 1 and the
			// call becomes Callable(5, 2.0f, true).
			return std::invoke(std::forward<CallableType>(Callable), std::forward<ArgTypes>(Args)..., std::get<Indices>(Payload)...);
		}
	}

	// Here std::invoke takes the method first and the object second, then the call arguments and
	// the payload. The object pointer is dereferenced without a test, so callers must have checked
	// it and the method for null.
	template <typename RetType, typename ObjectType, typename MethodType, typename PayloadTuple, std::size_t... Indices, typename... ArgTypes>
	RetType InvokeMethodWithPayload(ObjectType* Object, MethodType Method, PayloadTuple& Payload, std::index_sequence<Indices...>, ArgTypes&&... Args)
	{
		if constexpr (std::is_void_v<RetType>)
		{
			std::invoke(Method, Object, std::forward<ArgTypes>(Args)..., std::get<Indices>(Payload)...);
		}
		else
		{
			return std::invoke(Method, Object, std::forward<ArgTypes>(Args)..., std::get<Indices>(Payload)...);
		}
	}

	// The call arguments are wrapped in a function type, void(ArgTypes...), because two packs side
	// by side could not be told apart. The specialisation unwraps them and takes the remaining
	// types as payload.
	template <typename RetType, typename CallableType, typename ArgList, typename... PayloadTypes>
	struct TIsBindable;
	template <typename RetType, typename CallableType, typename... ArgTypes, typename... PayloadTypes>
	struct TIsBindable<RetType, CallableType, void(ArgTypes...), PayloadTypes...>
	{
		// Payload is tested as decayed lvalues, exactly as a binding stores and passes it. For
		// void(int) with a float payload the question is whether the callable accepts (int,
		// float&), so a float&& parameter is refused. A non-void delegate also needs the result to
		// convert implicitly to RetType.
		static constexpr bool Value = std::is_void_v<RetType> ? std::is_invocable_v<CallableType, ArgTypes..., std::decay_t<PayloadTypes>&...> : std::is_invocable_r_v<RetType, CallableType, ArgTypes..., std::decay_t<PayloadTypes>&...>;
	};

	template <typename RetType, typename ObjectType, typename MethodType, typename ArgList, typename... PayloadTypes>
	struct TIsMethodBindable;
	template <typename RetType, typename ObjectType, typename MethodType, typename... ArgTypes, typename... PayloadTypes>
	struct TIsMethodBindable<RetType, ObjectType, MethodType, void(ArgTypes...), PayloadTypes...>
	{
		// The member-function test is needed because std::invoke also accepts pointers to data
		// members. ObjectType keeps its const, so a const object matches only const methods.
		static constexpr bool Value = std::is_member_function_pointer_v<MethodType> && (std::is_void_v<RetType> ? std::is_invocable_v<MethodType, ObjectType*, ArgTypes..., std::decay_t<PayloadTypes>&...> : std::is_invocable_r_v<RetType, MethodType, ObjectType*, ArgTypes..., std::decay_t<PayloadTypes>&...>);
	};
}

// Common part of every concrete binding: the payload copied in at bind time. Mutable so bound
// functions may take payload by non-const reference, as the call is logically const.
template <typename FuncType, typename... PayloadTypes>
class TDelegateInstanceWithPayload;

template <typename RetType, typename... ArgTypes, typename... PayloadTypes>
class TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...> : public IBaseDelegateInstance<RetType(ArgTypes...)>
{
protected:
	// Each argument initialises the tuple element at the same position, so both packs must have
	// the same length.
	template <typename... InPayloadTypes>
	explicit TDelegateInstanceWithPayload(InPayloadTypes&&... InPayload)
		: Payload(std::forward<InPayloadTypes>(InPayload)...)
	{
	}

	using FIndices = std::index_sequence_for<PayloadTypes...>;
	// Lives as long as the binding, so changes made by a handler carry over. A handler that takes
	// int& and increments a payload of 0 sees 0 on the first call and 1 on the second.
	mutable std::tuple<PayloadTypes...> Payload;
};

// A free function or static member.
template <typename FuncType, typename FunctionPtrType, typename... PayloadTypes>
class TStaticDelegateInstance;

template <typename RetType, typename... ArgTypes, typename FunctionPtrType, typename... PayloadTypes>
class TStaticDelegateInstance<RetType(ArgTypes...), FunctionPtrType, PayloadTypes...> final : public TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>
{
	using Super = TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>;

public:
	template <typename... InPayloadTypes>
	explicit TStaticDelegateInstance(FunctionPtrType InFunction, InPayloadTypes&&... InPayload)
		: Super(std::forward<InPayloadTypes>(InPayload)...), Function(InFunction)
	{
	}

	bool IsSafeToExecute() const override { return Function != nullptr; }

	RetType Execute(ArgTypes... Args) const override
	{
		// Goes straight to the call; the null test is left to IsSafeToExecute.
		return DelegatePrivate::InvokeWithPayload<RetType>(Function, this->Payload, typename Super::FIndices(), std::forward<ArgTypes>(Args)...);
	}

private:
	FunctionPtrType Function;
};

// A lambda or other functor, owned by the binding.
template <typename FuncType, typename FunctorType, typename... PayloadTypes>
class TFunctorDelegateInstance;

template <typename RetType, typename... ArgTypes, typename FunctorType, typename... PayloadTypes>
class TFunctorDelegateInstance<RetType(ArgTypes...), FunctorType, PayloadTypes...> final : public TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>
{
	using Super = TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>;

public:
	// InFunctorType is deduced apart from FunctorType so that a temporary functor is moved in
	// while a named one is copied.
	template <typename InFunctorType, typename... InPayloadTypes>
	explicit TFunctorDelegateInstance(InFunctorType&& InFunctor, InPayloadTypes&&... InPayload)
		: Super(std::forward<InPayloadTypes>(InPayload)...), Functor(std::forward<InFunctorType>(InFunctor))
	{
	}

	// The functor itself cannot go away while the binding exists. Objects it captured by pointer
	// or reference are not tracked.
	bool IsSafeToExecute() const override { return true; }

	RetType Execute(ArgTypes... Args) const override
	{
		// Functor is passed as an lvalue, so calling it does not consume it and the binding can
		// run again.
		return DelegatePrivate::InvokeWithPayload<RetType>(Functor, this->Payload, typename Super::FIndices(), std::forward<ArgTypes>(Args)...);
	}

private:
	// Mutable lambdas keep their state between calls, as they would when called directly.
	mutable FunctorType Functor;
};

// A functor that only runs while a UObject lives (the lambda usually captures it).
template <typename FuncType, typename FunctorType, typename... PayloadTypes>
class TWeakFunctorDelegateInstance;

template <typename RetType, typename... ArgTypes, typename FunctorType, typename... PayloadTypes>
class TWeakFunctorDelegateInstance<RetType(ArgTypes...), FunctorType, PayloadTypes...> final : public TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>
{
	using Super = TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>;

public:
	// The cast makes binding fail to compile unless UserClass derives from UObject. The functor is
	// copied or moved in; the object is only referred to, never owned.
	template <typename UserClass, typename InFunctorType, typename... InPayloadTypes>
	TWeakFunctorDelegateInstance(UserClass* InObject, InFunctorType&& InFunctor, InPayloadTypes&&... InPayload)
		: Super(std::forward<InPayloadTypes>(InPayload)...), ObjectRef(DelegateObjectSeam::MakeRef(static_cast<const UObject*>(InObject))), RawObject(InObject), Functor(std::forward<InFunctorType>(InFunctor))
	{
	}

	// Returned without a liveness check, so it is good for comparing addresses, not for
	// dereferencing. GetUObject is the one that turns null once the object is gone.
	const void* GetBoundObject() const override { return RawObject; }
	UObject* GetUObject() const override { return DelegateObjectSeam::Resolve(ObjectRef); }
	bool IsSafeToExecute() const override { return DelegateObjectSeam::IsAlive(ObjectRef); }

	RetType Execute(ArgTypes... Args) const override
	{
		// Tests again, so calling the instance directly after the object died gives the default
		// instead of running the functor on stale captures.
		if (!IsSafeToExecute())
		{
			return DelegatePrivate::DefaultReturn<RetType>();
		}
		return DelegatePrivate::InvokeWithPayload<RetType>(Functor, this->Payload, typename Super::FIndices(), std::forward<ArgTypes>(Args)...);
	}

private:
	FDelegateObjectRef ObjectRef;
	// As the caller passed it, so RemoveAll(this) matches whatever base the UObject sits in.
	const void* RawObject;
	mutable FunctorType Functor;
};

// A method on a plain C++ object the caller keeps alive; nothing can tell if it died.
template <typename FuncType, typename UserClass, typename MethodType, typename... PayloadTypes>
class TRawMethodDelegateInstance;

template <typename RetType, typename... ArgTypes, typename UserClass, typename MethodType, typename... PayloadTypes>
class TRawMethodDelegateInstance<RetType(ArgTypes...), UserClass, MethodType, PayloadTypes...> final : public TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>
{
	using Super = TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>;

public:
	template <typename... InPayloadTypes>
	TRawMethodDelegateInstance(UserClass* InObject, MethodType InMethod, InPayloadTypes&&... InPayload)
		: Super(std::forward<InPayloadTypes>(InPayload)...), Object(InObject), Method(InMethod)
	{
	}

	const void* GetBoundObject() const override { return Object; }
	// Both fields are set only in the constructor, so this answer never changes: it catches null,
	// not a destroyed object.
	bool IsSafeToExecute() const override { return Object != nullptr && Method != nullptr; }

	RetType Execute(ArgTypes... Args) const override
	{
		if (!IsSafeToExecute())
		{
			return DelegatePrivate::DefaultReturn<RetType>();
		}
		return DelegatePrivate::InvokeMethodWithPayload<RetType>(Object, Method, this->Payload, typename Super::FIndices(), std::forward<ArgTypes>(Args)...);
	}

private:
	UserClass* Object;
	MethodType Method;
};

// A method on a shared object, held weakly: the binding never keeps the object alive.
template <typename FuncType, typename UserClass, typename MethodType, typename... PayloadTypes>
class TSPMethodDelegateInstance;

template <typename RetType, typename... ArgTypes, typename UserClass, typename MethodType, typename... PayloadTypes>
class TSPMethodDelegateInstance<RetType(ArgTypes...), UserClass, MethodType, PayloadTypes...> final : public TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>
{
	using Super = TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>;

public:
	template <typename... InPayloadTypes>
	TSPMethodDelegateInstance(const TSharedPtr<UserClass>& InObject, MethodType InMethod, InPayloadTypes&&... InPayload)
		: Super(std::forward<InPayloadTypes>(InPayload)...), Object(InObject), RawObject(InObject.Get()), Method(InMethod)
	{
	}

	const void* GetBoundObject() const override { return RawObject; }
	// Only a snapshot, since the last owner may let go right afterwards. Execute therefore relies
	// on its own pin and not on this answer.
	bool IsSafeToExecute() const override { return Method != nullptr && Object.IsValid(); }

	RetType Execute(ArgTypes... Args) const override
	{
		// Pinned for the whole call, so a handler that drops the last outside reference does
		// not destroy the object under its own feet.
		TSharedPtr<UserClass> Pinned = Object.Pin();
		if (!Pinned.IsValid() || Method == nullptr)
		{
			return DelegatePrivate::DefaultReturn<RetType>();
		}
		return DelegatePrivate::InvokeMethodWithPayload<RetType>(Pinned.Get(), Method, this->Payload, typename Super::FIndices(), std::forward<ArgTypes>(Args)...);
	}

private:
	TWeakPtr<UserClass> Object;
	// Kept separately because an expired weak pointer can no longer give the address, while
	// GetBoundObject must still return it.
	const void* RawObject;
	MethodType Method;
};

// A method on a UObject, held weakly through the object system's liveness check.
template <typename FuncType, typename UserClass, typename MethodType, typename... PayloadTypes>
class TUObjectMethodDelegateInstance;

template <typename RetType, typename... ArgTypes, typename UserClass, typename MethodType, typename... PayloadTypes>
class TUObjectMethodDelegateInstance<RetType(ArgTypes...), UserClass, MethodType, PayloadTypes...> final : public TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>
{
	using Super = TDelegateInstanceWithPayload<RetType(ArgTypes...), PayloadTypes...>;

public:
	// InObject is stored twice: converted to UObject for the liveness reference, and unconverted
	// for the call and for GetBoundObject. With multiple inheritance the two addresses can differ.
	template <typename... InPayloadTypes>
	TUObjectMethodDelegateInstance(UserClass* InObject, MethodType InMethod, InPayloadTypes&&... InPayload)
		: Super(std::forward<InPayloadTypes>(InPayload)...), ObjectRef(DelegateObjectSeam::MakeRef(static_cast<const UObject*>(InObject))), Object(InObject), Method(InMethod)
	{
	}

	const void* GetBoundObject() const override { return Object; }
	UObject* GetUObject() const override { return DelegateObjectSeam::Resolve(ObjectRef); }
	bool IsSafeToExecute() const override { return Method != nullptr && DelegateObjectSeam::IsAlive(ObjectRef); }

	RetType Execute(ArgTypes... Args) const override
	{
		if (!IsSafeToExecute())
		{
			return DelegatePrivate::DefaultReturn<RetType>();
		}
		// Uses the stored UserClass pointer and not GetUObject, whose UObject result would need a
		// downcast before the method could be called on it.
		return DelegatePrivate::InvokeMethodWithPayload<RetType>(Object, Method, this->Payload, typename Super::FIndices(), std::forward<ArgTypes>(Args)...);
	}

private:
	FDelegateObjectRef ObjectRef;
	// Only dereferenced after the liveness check passes.
	UserClass* Object;
	MethodType Method;
};
