#pragma once

#include "UObject/UnrealType.h"

#include <type_traits>

// Dynamic delegates as properties, so a script can find an event by name on a class and bind one
// of its own functions to it. Bindings hold their objects weakly: the collector does not follow
// them, and a binding whose object was collected is skipped and dropped.

// A DECLARE_DYNAMIC_MULTICAST_DELEGATE_* member.
class FMulticastDelegateProperty : public FProperty
{
public:
	DECLARE_FIELD_CAST_FLAGS(MulticastDelegateProperty, Property)

	FMulticastDelegateProperty(FName InName, int32 InSize, int32 InAlignment, const void* InSignatureId, std::string_view InCppName)
		: FProperty(InName, InSize, InAlignment), SignatureId(InSignatureId), CppName(InCppName) {}
	const TCHAR* GetClassName() const override { return TEXT("MulticastDelegateProperty"); }
	FString GetCPPType() const override;

	// Binds the script delegate to the event of Container (the object or struct holding it).
	// False when the object is gone or has no function of that name taking the event's
	// parameters; binding the same object and function again keeps the one binding (true).
	virtual bool AddDelegate(const FScriptDelegate& Delegate, void* Container) const = 0;
	// Returns whether a binding was removed.
	virtual bool RemoveDelegate(const FScriptDelegate& Delegate, void* Container) const = 0;
	virtual void ClearDelegate(void* Container) const = 0;
	virtual bool IsBound(const void* Container) const = 0;

	// What a bound function's parameters must be (see TalmerFunctionSignatureId).
	const void* SignatureId = nullptr;

private:
	std::string_view CppName;
};

// A DECLARE_DYNAMIC_DELEGATE_* member: one binding at most.
class FDelegateProperty : public FProperty
{
public:
	DECLARE_FIELD_CAST_FLAGS(DelegateProperty, Property)

	FDelegateProperty(FName InName, int32 InSize, int32 InAlignment, const void* InSignatureId, std::string_view InCppName)
		: FProperty(InName, InSize, InAlignment), SignatureId(InSignatureId), CppName(InCppName) {}
	const TCHAR* GetClassName() const override { return TEXT("DelegateProperty"); }
	FString GetCPPType() const override;

	// Replaces the binding; false (and unbound) when the function is missing or does not fit.
	virtual bool BindDelegate(const FScriptDelegate& Delegate, void* Container) const = 0;
	virtual void ClearDelegate(void* Container) const = 0;
	virtual bool IsBound(const void* Container) const = 0;

	const void* SignatureId = nullptr;

private:
	std::string_view CppName;
};

template <typename T>
class TMulticastDelegatePropertyImpl final : public FMulticastDelegateProperty
{
public:
	explicit TMulticastDelegatePropertyImpl(FName InName)
		: FMulticastDelegateProperty(InName, (int32)sizeof(T), (int32)alignof(T), T::GetSignatureId(), TalmerTypeName<T>()) {}
	void InitializeValue(void* Dest) const override { new (Dest) T(); }
	void DestroyValue(void* Dest) const override { static_cast<T*>(Dest)->~T(); }
	void CopyCompleteValue(void* Dest, const void* Src) const override { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); }
	// Bindings are wiring, not data: two events compare equal when neither has any.
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return A == B || (!static_cast<const T*>(A)->IsBound() && !static_cast<const T*>(B)->IsBound()); }
	bool AddDelegate(const FScriptDelegate& Delegate, void* Container) const override { return Container != nullptr && Value(Container).AddUnique(Delegate); }
	bool RemoveDelegate(const FScriptDelegate& Delegate, void* Container) const override { return Container != nullptr && Value(Container).Remove(Delegate); }
	void ClearDelegate(void* Container) const override
	{
		if (Container != nullptr)
		{
			Value(Container).Clear();
		}
	}
	bool IsBound(const void* Container) const override { return Container != nullptr && ContainerPtrToValuePtr<T>(Container)->IsBound(); }

private:
	T& Value(void* Container) const { return *ContainerPtrToValuePtr<T>(Container); }
};

template <typename T>
class TDelegatePropertyImpl final : public FDelegateProperty
{
public:
	explicit TDelegatePropertyImpl(FName InName)
		: FDelegateProperty(InName, (int32)sizeof(T), (int32)alignof(T), T::GetSignatureId(), TalmerTypeName<T>()) {}
	void InitializeValue(void* Dest) const override { new (Dest) T(); }
	void DestroyValue(void* Dest) const override { static_cast<T*>(Dest)->~T(); }
	void CopyCompleteValue(void* Dest, const void* Src) const override { *static_cast<T*>(Dest) = *static_cast<const T*>(Src); }
	bool Identical(const void* A, const void* B, uint32 PortFlags = 0) const override { return A == B || (!static_cast<const T*>(A)->IsBound() && !static_cast<const T*>(B)->IsBound()); }
	bool BindDelegate(const FScriptDelegate& Delegate, void* Container) const override { return Container != nullptr && ContainerPtrToValuePtr<T>(Container)->BindUFunction(Delegate.GetUObject(), Delegate.GetFunctionName()); }
	void ClearDelegate(void* Container) const override
	{
		if (Container != nullptr)
		{
			ContainerPtrToValuePtr<T>(Container)->Unbind();
		}
	}
	bool IsBound(const void* Container) const override { return Container != nullptr && ContainerPtrToValuePtr<T>(Container)->IsBound(); }
};

template <typename T>
FProperty* TalmerMakeDelegateProperty(FName Name)
{
	if constexpr (std::is_base_of_v<TDynamicMulticastDelegate<typename T::FuncType>, T>)
	{
		return new TMulticastDelegatePropertyImpl<T>(Name);
	}
	else
	{
		return new TDelegatePropertyImpl<T>(Name);
	}
}
