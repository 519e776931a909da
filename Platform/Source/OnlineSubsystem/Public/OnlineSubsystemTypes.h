/*
 * Supplies the shared vocabulary of the online layer: player ids, session states and results, and
 * the tagged value that settings and search parameters carry. An FVariantData keeps separate
 * storage for signed, unsigned, floating, bool and text values, and its type tag says which one
 * counts. Every setter goes through Reset first, so the unused storage is always zero or empty,
 * and comparison depends on that. Encoders read the tag and then the matching raw accessor.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "CoreMinimal.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

// The session every game plays in, and the port kind a connect string is resolved for.
inline const FName NAME_GameSession(TEXT("GameSession"));
inline const FName NAME_PartySession(TEXT("PartySession"));
inline const FName NAME_GamePort(TEXT("GamePort"));
inline const FName NAME_BeaconPort(TEXT("BeaconPort"));

// An opaque player identity as the online service hands it out; services compare them by text.
class FUniqueNetId : public TSharedFromThis<FUniqueNetId>
{
public:
	FUniqueNetId() = default;
	// Explicit, so a plain string never turns into an id unnoticed.
	explicit FUniqueNetId(const FString& InId, FName InType = NAME_None)
		: Id(InId), Type(InType)
	{
	}
	virtual ~FUniqueNetId() = default;

	// Only the text counts; an id with text but no type is still valid.
	bool IsValid() const { return !Id.IsEmpty(); }
	FString ToString() const { return Id; }
	FString ToDebugString() const { return Id; }
	FName GetType() const { return Type; }

	// The type takes part as well as the text, so equal text from two different services gives two
	// different ids.
	friend bool operator==(const FUniqueNetId& X, const FUniqueNetId& Y) { return X.Id == Y.Id && X.Type == Y.Type; }
	friend bool operator!=(const FUniqueNetId& X, const FUniqueNetId& Y) { return !(X == Y); }

private:
	FString Id;
	FName Type;
};

// The pointee is const, so an id can be shared between holders without one changing it for the
// others. The Ptr form may be null; the Ref form may not.
typedef TSharedPtr<const FUniqueNetId> FUniqueNetIdPtr;
typedef TSharedRef<const FUniqueNetId> FUniqueNetIdRef;

// Where a found or hosted session can be reached; what it holds is the service's own business.
class FOnlineSessionInfo
{
public:
	virtual ~FOnlineSessionInfo() = default;
	virtual bool IsValid() const = 0;
	virtual FString ToString() const = 0;
	// Returns a reference, so the id must be copied if it has to outlive this object.
	virtual const FUniqueNetId& GetSessionId() const = 0;
};

namespace EOnlineSessionState
{
	enum Type
	{
		NoSession,
		Creating,
		Pending,
		Starting,
		InProgress,
		Ending,
		Ended,
		Destroying
	};
	const TCHAR* ToString(Type State);
}

namespace EOnJoinSessionCompleteResult
{
	enum Type
	{
		Success,
		SessionIsFull,
		SessionDoesNotExist,
		CouldNotRetrieveAddress,
		AlreadyInSession,
		UnknownError
	};
	const TCHAR* ToString(Type Result);
}

namespace EOnlineAsyncTaskState
{
	enum Type
	{
		NotStarted,
		InProgress,
		Done,
		Failed
	};
}

namespace EOnlineComparisonOp
{
	enum Type
	{
		Equals,
		NotEquals,
		GreaterThan,
		GreaterThanEquals,
		LessThan,
		LessThanEquals,
		Near,
		In,
		NotIn
	};
}

namespace EOnlineDataAdvertisementType
{
	enum Type
	{
		DontAdvertise,
		ViaPingOnly,
		ViaOnlineService,
		ViaOnlineServiceAndPing
	};
}

namespace EOnlineKeyValuePairDataType
{
	// LanBeaconPacket.cpp sends these numbers as one byte in front of each value, for example 6
	// for String. Inserting or reordering entries changes the packet format, so a new type goes
	// just before MAX and needs a case in the packet reader and writer, in ToString and in
	// operator==.
	enum Type : uint8
	{
		Empty,
		Int32,
		UInt32,
		Int64,
		UInt64,
		Double,
		String,
		Float,
		Bool,
		MAX
	};
}

// One value of a session setting or a search parameter.
class FVariantData
{
public:
	FVariantData() = default;
	// The constructors are deliberately usable as implicit conversions, and the argument's exact
	// type picks the tag: 5 becomes Int32, 5.0 Double and 5.0f Float.
	FVariantData(int32 InValue) { SetValue(InValue); }
	FVariantData(uint32 InValue) { SetValue(InValue); }
	FVariantData(int64 InValue) { SetValue(InValue); }
	FVariantData(uint64 InValue) { SetValue(InValue); }
	FVariantData(double InValue) { SetValue(InValue); }
	FVariantData(float InValue) { SetValue(InValue); }
	FVariantData(bool InValue) { SetValue(InValue); }
	FVariantData(const FString& InValue) { SetValue(InValue); }
	// Without this overload a text literal would become a Bool of true, because C++ prefers the
	// built-in pointer-to-bool conversion over building an FString.
	FVariantData(const TCHAR* InValue) { SetValue(FString(InValue)); }

	void SetValue(int32 InValue)
	{
		Reset(EOnlineKeyValuePairDataType::Int32);
		// Widening keeps the sign, so -1 is held as a 64-bit -1.
		Int64Value = InValue;
	}
	void SetValue(uint32 InValue)
	{
		Reset(EOnlineKeyValuePairDataType::UInt32);
		UInt64Value = InValue;
	}
	void SetValue(int64 InValue)
	{
		Reset(EOnlineKeyValuePairDataType::Int64);
		Int64Value = InValue;
	}
	void SetValue(uint64 InValue)
	{
		Reset(EOnlineKeyValuePairDataType::UInt64);
		UInt64Value = InValue;
	}
	void SetValue(double InValue)
	{
		Reset(EOnlineKeyValuePairDataType::Double);
		DoubleValue = InValue;
	}
	void SetValue(float InValue)
	{
		Reset(EOnlineKeyValuePairDataType::Float);
		// Each float has an exact double, so the getter's cast back returns the same number.
		DoubleValue = InValue;
	}
	void SetValue(bool InValue)
	{
		Reset(EOnlineKeyValuePairDataType::Bool);
		bBoolValue = InValue;
	}
	void SetValue(const FString& InValue)
	{
		Reset(EOnlineKeyValuePairDataType::String);
		StringValue = InValue;
	}

	// Each getter leaves the output alone when the value holds another type.
	void GetValue(int32& OutValue) const;
	void GetValue(uint32& OutValue) const;
	void GetValue(int64& OutValue) const;
	void GetValue(uint64& OutValue) const;
	void GetValue(double& OutValue) const;
	void GetValue(float& OutValue) const;
	void GetValue(bool& OutValue) const;
	void GetValue(FString& OutValue) const;

	EOnlineKeyValuePairDataType::Type GetType() const { return Type; }
	void Empty() { Reset(EOnlineKeyValuePairDataType::Empty); }
	// Numbers in decimal, bools as "true"/"false", strings unchanged.
	FString ToString() const;

	friend bool operator==(const FVariantData& X, const FVariantData& Y);
	friend bool operator!=(const FVariantData& X, const FVariantData& Y) { return !(X == Y); }

	// Raw access for encoders: integers sit in Int64Value/UInt64Value, both floats in DoubleValue.
	int64 GetInt64Bits() const { return Int64Value; }
	// The raw accessors do not check the tag. Asked for a kind the value does not hold, they
	// return zero, false or empty text, so look at GetType first.
	uint64 GetUInt64Bits() const { return UInt64Value; }
	double GetDoubleBits() const { return DoubleValue; }
	bool GetBoolBits() const { return bBoolValue; }
	const FString& GetStringBits() const { return StringValue; }

private:
	// Clears all storage, not just the field about to be set. Otherwise a value changed from
	// UInt64 to Int64 would keep its old unsigned number and compare unequal to a fresh Int64 of
	// the same value.
	void Reset(EOnlineKeyValuePairDataType::Type InType)
	{
		Type = InType;
		Int64Value = 0;
		UInt64Value = 0;
		DoubleValue = 0.0;
		bBoolValue = false;
		StringValue.Empty();
	}

	EOnlineKeyValuePairDataType::Type Type = EOnlineKeyValuePairDataType::Empty;
	int64 Int64Value = 0;
	uint64 UInt64Value = 0;
	double DoubleValue = 0.0;
	bool bBoolValue = false;
	FString StringValue;
};
