#pragma once

#include "CoreMinimal.h"
#include "JsonGlobals.h"

class FJsonObject;

// One JSON value. The typed getters convert where the engine converts: a number or a boolean
// reads as text (5 as "5", 0.5 as "0.5", true as "true"), a numeric string reads as a number;
// null, arrays and objects have no text. The As* getters give an empty result where a TryGet*
// would fail.
class JSON_API FJsonValue
{
public:
	virtual ~FJsonValue() = default;

	double AsNumber() const;
	FString AsString() const;
	bool AsBool() const;
	const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
	const TSharedPtr<FJsonObject>& AsObject() const;

	virtual bool TryGetNumber(double& OutNumber) const { return false; }
	// Integers take the nearest value and fail outside their range or for non-numbers.
	bool TryGetNumber(float& OutNumber) const;
	bool TryGetNumber(int32& OutNumber) const;
	bool TryGetNumber(uint32& OutNumber) const;
	bool TryGetNumber(int64& OutNumber) const;
	virtual bool TryGetString(FString& OutString) const { return false; }
	virtual bool TryGetBool(bool& OutBool) const { return false; }
	virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const { return false; }
	virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const { return false; }

	bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

	// Same type and same contents, objects compared field by field whatever their order.
	static bool CompareEqual(const FJsonValue& Lhs, const FJsonValue& Rhs);

	EJson Type = EJson::None;

protected:
	FJsonValue() = default;
};

class JSON_API FJsonValueString : public FJsonValue
{
public:
	explicit FJsonValueString(const FString& InValue)
		: Value(InValue)
	{
		Type = EJson::String;
	}
	explicit FJsonValueString(FString&& InValue)
		: Value(MoveTemp(InValue))
	{
		Type = EJson::String;
	}

	// FJsonValue
	bool TryGetString(FString& OutString) const override;
	bool TryGetNumber(double& OutNumber) const override;
	bool TryGetBool(bool& OutBool) const override;

protected:
	FString Value;
};

class JSON_API FJsonValueNumber : public FJsonValue
{
public:
	explicit FJsonValueNumber(double InValue)
		: Value(InValue)
	{
		Type = EJson::Number;
	}

	// FJsonValue
	bool TryGetNumber(double& OutNumber) const override;
	bool TryGetString(FString& OutString) const override;
	bool TryGetBool(bool& OutBool) const override;

protected:
	double Value;
};

class JSON_API FJsonValueBoolean : public FJsonValue
{
public:
	explicit FJsonValueBoolean(bool bInValue)
		: bValue(bInValue)
	{
		Type = EJson::Boolean;
	}

	// FJsonValue
	bool TryGetNumber(double& OutNumber) const override;
	bool TryGetString(FString& OutString) const override;
	bool TryGetBool(bool& OutBool) const override;

protected:
	bool bValue;
};

class JSON_API FJsonValueArray : public FJsonValue
{
public:
	explicit FJsonValueArray(const TArray<TSharedPtr<FJsonValue>>& InValue)
		: Value(InValue)
	{
		Type = EJson::Array;
	}
	explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>>&& InValue)
		: Value(MoveTemp(InValue))
	{
		Type = EJson::Array;
	}

	// FJsonValue
	bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override;

protected:
	TArray<TSharedPtr<FJsonValue>> Value;
};

class JSON_API FJsonValueObject : public FJsonValue
{
public:
	explicit FJsonValueObject(TSharedPtr<FJsonObject> InValue)
		: Value(MoveTemp(InValue))
	{
		Type = EJson::Object;
	}

	// FJsonValue
	bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override;

protected:
	TSharedPtr<FJsonObject> Value;
};

class JSON_API FJsonValueNull : public FJsonValue
{
public:
	FJsonValueNull() { Type = EJson::Null; }
};
