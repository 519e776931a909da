/*
 * Wraps callables behind a fixed signature and tests for an empty wrapper before each call.
 * TFunction leaves storage and copying to std::function, while TUniqueFunction hides the
 * callable's type behind a small virtual interface held by a unique_ptr, which makes it move-only.
 */
#pragma once

#include "CoreTypes.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

template <typename FuncType>
class TFunction;

// Copyable callable; calling an unbound function returns a default value instead of throwing.
template <typename Ret, typename... Args>
class TFunction<Ret(Args...)>
{
public:
	TFunction() = default;
	TFunction(std::nullptr_t) {}
	// Excluding TFunction itself keeps a copy from a non-const TFunction on the copy constructor
	// instead of wrapping one function inside another. The invocable test removes this overload
	// for types that cannot take Args.
	template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TFunction> && std::is_invocable_v<F&, Args...>>>
	TFunction(F&& Func)
		: Impl(std::forward<F>(Func))
	{
	}

	explicit operator bool() const { return (bool)Impl; }
	bool IsSet() const { return (bool)Impl; }
	void Reset() { Impl = nullptr; }

	Ret operator()(Args... InArgs) const
	{
		if (!Impl)
		{
			if constexpr (std::is_void_v<Ret>)
			{
				return;
			}
			else
			{
				// An empty int function returns 0 here. A non-void Ret must be constructible from
				// nothing, or calls do not compile.
				return Ret();
			}
		}
		return Impl(std::forward<Args>(InArgs)...);
	}

private:
	std::function<Ret(Args...)> Impl;
};

template <typename FuncType>
class TUniqueFunction;

// Move-only callable, for callables that own something that cannot be copied.
template <typename Ret, typename... Args>
class TUniqueFunction<Ret(Args...)>
{
	struct FCallableBase
	{
		// The unique_ptr deletes through this base, so the destructor must be virtual for the held
		// callable to be destroyed.
		virtual ~FCallableBase() = default;
		virtual Ret Call(Args... InArgs) = 0;
	};
	template <typename F>
	struct TCallable final : FCallableBase
	{
		// F is already decayed, so this is a plain rvalue overload: temporaries are moved in, and
		// lvalues take the copying constructor below.
		explicit TCallable(F&& In)
			: Func(std::move(In)) {}
		explicit TCallable(const F& In)
			: Func(In) {}
		Ret Call(Args... InArgs) override { return Func(std::forward<Args>(InArgs)...); }
		F Func;
	};

public:
	TUniqueFunction() = default;
	TUniqueFunction(std::nullptr_t) {}
	template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TUniqueFunction> && std::is_invocable_v<std::decay_t<F>&, Args...>>>
	TUniqueFunction(F&& Func)
		: Impl(std::make_unique<TCallable<std::decay_t<F>>>(std::forward<F>(Func)))
	{
	}
	TUniqueFunction(TUniqueFunction&&) = default;
	TUniqueFunction& operator=(TUniqueFunction&&) = default;

	explicit operator bool() const { return (bool)Impl; }
	bool IsSet() const { return (bool)Impl; }
	void Reset() { Impl.reset(); }

	// Const only protects the pointer, not what it points to, so a mutable callable can still
	// change its own state.
	Ret operator()(Args... InArgs) const
	{
		if (!Impl)
		{
			if constexpr (std::is_void_v<Ret>)
			{
				return;
			}
			else
			{
				return Ret();
			}
		}
		return Impl->Call(std::forward<Args>(InArgs)...);
	}

private:
	std::unique_ptr<FCallableBase> Impl;
};

// An alias of the owning type: the callable is stored, not merely referred to, and must be
// copyable.
template <typename FuncType>
using TFunctionRef = TFunction<FuncType>;
