/*
 * Reads back, prints and compares the single typed value that an FVariantData holds. Every getter
 * checks the type tag first and writes only on an exact match, so a caller presets its output with
 * a default and learns nothing from the call about whether it was replaced. No conversion is made
 * between types: a value set as Int32 is not delivered to an int64 output.
 */
#include "OnlineSubsystemTypes.h"

void FVariantData::GetValue(int32& OutValue) const
{
	if (Type == EOnlineKeyValuePairDataType::Int32)
	{
		// SetValue widened the number from an int32, so narrowing it again loses nothing.
		OutValue = (int32)Int64Value;
	}
}

void FVariantData::GetValue(uint32& OutValue) const
{
	if (Type == EOnlineKeyValuePairDataType::UInt32)
	{
		OutValue = (uint32)UInt64Value;
	}
}

void FVariantData::GetValue(int64& OutValue) const
{
	if (Type == EOnlineKeyValuePairDataType::Int64)
	{
		OutValue = Int64Value;
	}
}

void FVariantData::GetValue(uint64& OutValue) const
{
	if (Type == EOnlineKeyValuePairDataType::UInt64)
	{
		OutValue = UInt64Value;
	}
}

void FVariantData::GetValue(double& OutValue) const
{
	if (Type == EOnlineKeyValuePairDataType::Double)
	{
		OutValue = DoubleValue;
	}
}

void FVariantData::GetValue(float& OutValue) const
{
	if (Type == EOnlineKeyValuePairDataType::Float)
	{
		OutValue = (float)DoubleValue;
	}
}

void FVariantData::GetValue(bool& OutValue) const
{
	if (Type == EOnlineKeyValuePairDataType::Bool)
	{
		OutValue = bBoolValue;
	}
}

void FVariantData::GetValue(FString& OutValue) const
{
	if (Type == EOnlineKeyValuePairDataType::String)
	{
		OutValue = StringValue;
	}
}

FString FVariantData::ToString() const
{
	switch (Type)
	{
		case EOnlineKeyValuePairDataType::Int32:
		case EOnlineKeyValuePairDataType::Int64:
			return FString::Printf(TEXT("%lld"), (long long)Int64Value);
		case EOnlineKeyValuePairDataType::UInt32:
		case EOnlineKeyValuePairDataType::UInt64:
			return FString::Printf(TEXT("%llu"), (unsigned long long)UInt64Value);
		case EOnlineKeyValuePairDataType::Float:
			return FString::SanitizeFloat((float)DoubleValue);
		case EOnlineKeyValuePairDataType::Double:
			return FString::SanitizeFloat(DoubleValue);
		case EOnlineKeyValuePairDataType::Bool:
			return bBoolValue ? TEXT("true") : TEXT("false");
		case EOnlineKeyValuePairDataType::String:
			return StringValue;
		default:
			return FString();
	}
}

// The tags must match before any value is looked at, so an Int32 of 5 and an Int64 of 5 are
// unequal.
bool operator==(const FVariantData& X, const FVariantData& Y)
{
	if (X.Type != Y.Type)
	{
		return false;
	}
	switch (X.Type)
	{
		case EOnlineKeyValuePairDataType::String:
			return X.StringValue.Equals(Y.StringValue, ESearchCase::CaseSensitive);
		case EOnlineKeyValuePairDataType::Bool:
			return X.bBoolValue == Y.bBoolValue;
		case EOnlineKeyValuePairDataType::Float:
		case EOnlineKeyValuePairDataType::Double:
			return X.DoubleValue == Y.DoubleValue;
		default:
			// Serves the four integer types and Empty. Reset zeroes the field a type does not use,
			// so comparing both fields is right for signed and unsigned alike, and two empty
			// values are equal.
			return X.Int64Value == Y.Int64Value && X.UInt64Value == Y.UInt64Value;
	}
}
