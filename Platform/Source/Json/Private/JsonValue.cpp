/*
 * Converts JSON values between kinds and compares them. Each kind overrides the virtual TryGet*
 * getters it can answer; the base versions fail. The other getters build on those: narrower
 * numbers go through the double getter and a range check, and the As* getters replace a failure
 * with an empty result. CompareEqual walks two trees through the As* getters.
 */
#include "Dom/JsonValue.h"

#include "Dom/JsonObject.h"

#include <cmath>
#include <limits>

namespace
{
	// AsArray and AsObject return references, so a failed read needs something that outlives the
	// call. All such callers share these two.
	const TArray<TSharedPtr<FJsonValue>> EmptyArray;
	const TSharedPtr<FJsonObject> NullObject;

	// Nearest integer of the target type, or false when the value is not a number in its range.
	template <typename IntType>
	bool ToInteger(const FJsonValue& Value, IntType& OutNumber)
	{
		double Number = 0.0;
		if (!Value.TryGetNumber(Number) || !std::isfinite(Number))
		{
			return false;
		}
		// Halves round away from zero, and rounding comes before the range check: for int32,
		// 2147483647.4 is accepted and 2147483647.5 is refused.
		const double Rounded = std::round(Number);
		// Compare against the first value past the range: the largest int64 itself has no exact double.
		const double Lowest = (double)std::numeric_limits<IntType>::lowest();
		// Halving before adding 1 avoids integer overflow, and the result is an exact power of
		// two: for int32, 1073741823 + 1 doubled is 2147483648.
		const double PastHighest = 2.0 * ((double)(std::numeric_limits<IntType>::max() / 2 + 1));
		if (Rounded < Lowest || Rounded >= PastHighest)
		{
			return false;
		}
		OutNumber = (IntType)Rounded;
		return true;
	}
}

double FJsonValue::AsNumber() const
{
	double Number = 0.0;
	// Number cannot be returned after a failure: the string getter stores its result before
	// checking that it is finite.
	return TryGetNumber(Number) ? Number : 0.0;
}

FString FJsonValue::AsString() const
{
	FString Text;
	return TryGetString(Text) ? Text : FString();
}

bool FJsonValue::AsBool() const
{
	bool bValue = false;
	return TryGetBool(bValue) && bValue;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	return TryGetArray(Array) ? *Array : EmptyArray;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	return TryGetObject(Object) ? *Object : NullObject;
}

bool FJsonValue::TryGetNumber(float& OutNumber) const
{
	double Number = 0.0;
	// The check comes before the cast because converting a double outside float's range is
	// undefined. 1e39 is refused and OutNumber keeps its old value.
	if (!TryGetNumber(Number) || std::fabs(Number) > (double)std::numeric_limits<float>::max())
	{
		return false;
	}
	OutNumber = (float)Number;
	return true;
}

bool FJsonValue::TryGetNumber(int32& OutNumber) const
{
	return ToInteger(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(uint32& OutNumber) const
{
	return ToInteger(*this, OutNumber);
}

bool FJsonValue::TryGetNumber(int64& OutNumber) const
{
	return ToInteger(*this, OutNumber);
}

bool FJsonValue::CompareEqual(const FJsonValue& Lhs, const FJsonValue& Rhs)
{
	// No conversion happens here: the number 5 and the string "5" differ.
	if (Lhs.Type != Rhs.Type)
	{
		return false;
	}
	switch (Lhs.Type)
	{
		case EJson::None:
		case EJson::Null:
			return true;
		case EJson::String:
			// Values compare exactly; only field names ignore case.
			return Lhs.AsString().Equals(Rhs.AsString(), ESearchCase::CaseSensitive);
		case EJson::Number:
			return Lhs.AsNumber() == Rhs.AsNumber();
		case EJson::Boolean:
			return Lhs.AsBool() == Rhs.AsBool();
		case EJson::Array:
		{
			const TArray<TSharedPtr<FJsonValue>>& A = Lhs.AsArray();
			const TArray<TSharedPtr<FJsonValue>>& B = Rhs.AsArray();
			if (A.Num() != B.Num())
			{
				return false;
			}
			for (int32 Index = 0; Index < A.Num(); ++Index)
			{
				// Two null pointers count as equal elements. The validity tests must come first,
				// as they guard the dereferences.
				if (A[Index].IsValid() != B[Index].IsValid() || (A[Index].IsValid() && !CompareEqual(*A[Index], *B[Index])))
				{
					return false;
				}
			}
			return true;
		}
		case EJson::Object:
		{
			const TSharedPtr<FJsonObject>& A = Lhs.AsObject();
			const TSharedPtr<FJsonObject>& B = Rhs.AsObject();
			// An object value may hold a null pointer; two such values are equal.
			if (!A.IsValid() || !B.IsValid())
			{
				return A.IsValid() == B.IsValid();
			}
			if (A->Values.Num() != B->Values.Num())
			{
				return false;
			}
			// With equal counts and names unique ignoring case, looking up A's fields in B is
			// enough: {"a":1,"b":2} equals {"B":2,"A":1}.
			for (const auto& Pair : A->Values)
			{
				const TSharedPtr<FJsonValue> Other = B->TryGetField(Pair.Key);
				if (!Other.IsValid() || !Pair.Value.IsValid() || !CompareEqual(*Pair.Value, *Other))
				{
					return false;
				}
			}
			return true;
		}
	}
	return false;
}

bool FJsonValueString::TryGetString(FString& OutString) const
{
	OutString = Value;
	return true;
}

bool FJsonValueString::TryGetNumber(double& OutNumber) const
{
	// Atod gives 0 for text it cannot parse, so without this test "abc" would read as 0.
	if (!Value.IsNumeric())
	{
		return false;
	}
	OutNumber = FCString::Atod(*Value);
	// A string of 400 nines is numeric but overflows to infinity, which is refused here.
	return std::isfinite(OutNumber);
}

bool FJsonValueString::TryGetBool(bool& OutBool) const
{
	// The whole text must match, so "TRUE" converts while "1" and "yes" fail.
	if (Value.Equals(FString(TEXT("true")), ESearchCase::IgnoreCase))
	{
		OutBool = true;
		return true;
	}
	if (Value.Equals(FString(TEXT("false")), ESearchCase::IgnoreCase))
	{
		OutBool = false;
		return true;
	}
	return false;
}

bool FJsonValueNumber::TryGetNumber(double& OutNumber) const
{
	OutNumber = Value;
	return true;
}

bool FJsonValueNumber::TryGetString(FString& OutString) const
{
	// The engine's rule: at most six decimals, trailing zeros and a bare point dropped.
	OutString = FString::SanitizeFloat(Value, 0);
	return true;
}

bool FJsonValueNumber::TryGetBool(bool& OutBool) const
{
	OutBool = Value != 0.0;
	return true;
}

bool FJsonValueBoolean::TryGetNumber(double& OutNumber) const
{
	OutNumber = bValue ? 1.0 : 0.0;
	return true;
}

bool FJsonValueBoolean::TryGetString(FString& OutString) const
{
	OutString = FString(bValue ? TEXT("true") : TEXT("false"));
	return true;
}

bool FJsonValueBoolean::TryGetBool(bool& OutBool) const
{
	OutBool = bValue;
	return true;
}

bool FJsonValueArray::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	// Points into this value, so the result must not be used after the value is destroyed.
	OutArray = &Value;
	return true;
}

bool FJsonValueObject::TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const
{
	// Success tells only that this is an object value; the shared pointer pointed to may itself be
	// null.
	OutObject = &Value;
	return true;
}
