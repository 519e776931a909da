#pragma once

#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Templates/Function.h"

#include <type_traits>

// Flags of a console object. The top byte says who last set a variable's value; a Set from a
// lower-priority source than the current one is refused.
enum EConsoleVariableFlags : uint32
{
	ECVF_FlagMask = 0x0000ffff,
	ECVF_Default = 0x0,
	ECVF_Cheat = 0x1,
	ECVF_ReadOnly = 0x4,
	ECVF_Unregistered = 0x8,
	ECVF_CreatedFromIni = 0x10,
	ECVF_RenderThreadSafe = 0x20,
	ECVF_Scalability = 0x40,
	ECVF_ScalabilityGroup = 0x80,

	ECVF_SetByMask = 0xff000000,
	ECVF_SetByConstructor = 0x00000000,
	ECVF_SetByScalability = 0x01000000,
	ECVF_SetByGameSetting = 0x02000000,
	ECVF_SetByProjectSetting = 0x03000000,
	ECVF_SetBySystemSettingsIni = 0x04000000,
	ECVF_SetByDeviceProfile = 0x05000000,
	ECVF_SetByConsoleVariablesIni = 0x06000000,
	ECVF_SetByCommandline = 0x07000000,
	ECVF_SetByCode = 0x08000000,
	ECVF_SetByConsole = 0x09000000,
};

inline EConsoleVariableFlags operator|(EConsoleVariableFlags A, EConsoleVariableFlags B)
{
	return (EConsoleVariableFlags)((uint32)A | (uint32)B);
}
inline EConsoleVariableFlags operator&(EConsoleVariableFlags A, EConsoleVariableFlags B)
{
	return (EConsoleVariableFlags)((uint32)A & (uint32)B);
}

// "SetByConsole" and friends, for logs.
const TCHAR* GetConsoleVariableSetByName(EConsoleVariableFlags SetBy);

enum class EConsoleVariableType
{
	Int,
	Float,
	Bool,
	String
};

class IConsoleVariable;
DECLARE_DELEGATE_OneParam(FConsoleVariableDelegate, IConsoleVariable*);
DECLARE_MULTICAST_DELEGATE_OneParam(FConsoleVariableMulticastDelegate, IConsoleVariable*);

class IConsoleObject
{
public:
	virtual ~IConsoleObject() = default;

	virtual const TCHAR* GetHelp() const = 0;
	virtual void SetHelp(const TCHAR* Value) = 0;
	virtual EConsoleVariableFlags GetFlags() const = 0;
	virtual void SetFlags(EConsoleVariableFlags Value) = 0;
	void ClearFlags(EConsoleVariableFlags Value) { SetFlags((EConsoleVariableFlags)((uint32)GetFlags() & ~(uint32)Value)); }
	bool TestFlags(EConsoleVariableFlags Value) const { return ((uint32)GetFlags() & (uint32)Value) != 0; }
	virtual IConsoleVariable* AsVariable() { return nullptr; }
};

// A typed value with a default. Set parses text into the variable's type; text that does not
// parse is refused like a lower-priority Set. Every accepted Set (even to the same value) calls
// the changed callbacks.
class IConsoleVariable : public IConsoleObject
{
public:
	virtual void Set(const TCHAR* InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) = 0;
	void Set(const FString& InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) { Set(*InValue, SetBy); }
	virtual void Set(int32 InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) = 0;
	virtual void Set(float InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) = 0;
	virtual void Set(bool InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) = 0;

	virtual int32 GetInt() const = 0;
	virtual float GetFloat() const = 0;
	virtual bool GetBool() const = 0;
	virtual FString GetString() const = 0;
	virtual FString GetDefaultValue() const = 0;
	virtual FString GetName() const = 0;
	virtual EConsoleVariableType GetType() const = 0;
	bool IsVariableInt() const { return GetType() == EConsoleVariableType::Int; }
	bool IsVariableFloat() const { return GetType() == EConsoleVariableType::Float; }
	bool IsVariableBool() const { return GetType() == EConsoleVariableType::Bool; }
	bool IsVariableString() const { return GetType() == EConsoleVariableType::String; }

	// Replaces the single callback; the multicast one below is for any number of listeners.
	virtual void SetOnChangedCallback(const FConsoleVariableDelegate& Callback) = 0;
	virtual FConsoleVariableMulticastDelegate& OnChangedDelegate() = 0;

	EConsoleVariableFlags GetSetBy() const { return (EConsoleVariableFlags)((uint32)GetFlags() & (uint32)ECVF_SetByMask); }
};

// One Set as it happened, kept for tests.
struct FConsoleVariableSetRecord
{
	FString Name;
	FString Value;
	EConsoleVariableFlags SetBy = ECVF_SetByConstructor;
	bool bAccepted = false;
};

class IConsoleManager
{
public:
	static IConsoleManager& Get();
	virtual ~IConsoleManager() = default;

	// Registering a name that exists returns the existing variable (reviving it if it was
	// unregistered) and leaves its value alone.
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, bool DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
	IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const TCHAR* DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) { return RegisterConsoleVariable(Name, FString(DefaultValue), Help, Flags); }

	// By name, ignoring case; null if unknown or unregistered.
	virtual IConsoleVariable* FindConsoleVariable(const TCHAR* Name) const = 0;
	virtual IConsoleObject* FindConsoleObject(const TCHAR* Name) const = 0;
	// The object stays allocated (pointers held elsewhere stay valid) but can no longer be found.
	virtual void UnregisterConsoleObject(IConsoleObject* Object, bool bKeepState = true) = 0;
	virtual void UnregisterConsoleObject(const TCHAR* Name, bool bKeepState = true) = 0;
	virtual void ForEachConsoleVariable(TFunction<void(IConsoleVariable*)> Visitor) const = 0;

	// Test hooks: every Set since the last reset, and the reset itself, which puts every
	// variable back to its default (set by constructor) without calling callbacks.
	virtual TArray<FConsoleVariableSetRecord> GetSetLog() const = 0;
	virtual void ResetForTests() = 0;
};

// Registers a variable for as long as this object lives (typically a file-scope static).
template <typename T>
class TAutoConsoleVariable
{
public:
	TAutoConsoleVariable(const TCHAR* Name, const T& DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default)
		: Variable(IConsoleManager::Get().RegisterConsoleVariable(Name, DefaultValue, Help, Flags))
	{
	}
	~TAutoConsoleVariable()
	{
		IConsoleManager::Get().UnregisterConsoleObject(Variable);
	}
	TAutoConsoleVariable(const TAutoConsoleVariable&) = delete;
	TAutoConsoleVariable& operator=(const TAutoConsoleVariable&) = delete;

	T GetValueOnGameThread() const { return GetValue(); }
	T GetValueOnAnyThread() const { return GetValue(); }
	T GetValueOnRenderThread() const { return GetValue(); }
	IConsoleVariable* AsVariable() const { return Variable; }
	IConsoleVariable* operator->() const { return Variable; }

private:
	T GetValue() const
	{
		if constexpr (std::is_same_v<T, int32>)
		{
			return Variable->GetInt();
		}
		else if constexpr (std::is_same_v<T, float>)
		{
			return Variable->GetFloat();
		}
		else if constexpr (std::is_same_v<T, bool>)
		{
			return Variable->GetBool();
		}
		else
		{
			return Variable->GetString();
		}
	}

	IConsoleVariable* Variable;
};
