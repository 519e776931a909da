/*
 * Gives typed access to the fields of a JSON object, kept in the Values map from name to shared
 * value. Typed reads look the name up through FindField and leave conversion to the value itself:
 * the Try forms report failure, while the Get forms fall back to a default. Typed setters wrap
 * their input in a new value that replaces whatever the name held, even one of another type.
 */
#include "Dom/JsonObject.h"

namespace
{
	// GetArrayField and GetObjectField return references, so their fallbacks must outlive the
	// call; a local would dangle.
	const TArray<TSharedPtr<FJsonValue>> EmptyArray;
	const TSharedPtr<FJsonObject> NullObject;
}

// Null means either that the name is absent or that its entry holds a null pointer. The result is
// borrowed: it does not keep the value alive if the field is replaced or removed.
const FJsonValue* FJsonObject::FindField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Found = Values.Find(FieldName);
	return Found ? Found->Get() : nullptr;
}

// Unlike FindField, this shares ownership, so the value survives a later RemoveField.
TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
	const TSharedPtr<FJsonValue>* Found = Values.Find(FieldName);
	return Found ? *Found : TSharedPtr<FJsonValue>();
}

// A field read from JSON null counts as present, because it holds a value object; an entry with a
// null pointer does not.
bool FJsonObject::HasField(const FString& FieldName) const
{
	return FindField(FieldName) != nullptr;
}

void FJsonObject::SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value)
{
	Values.Add(FieldName, Value);
}

void FJsonObject::RemoveField(const FString& FieldName)
{
	Values.Remove(FieldName);
}

double FJsonObject::GetNumberField(const FString& FieldName) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr ? Field->AsNumber() : 0.0;
}

// Asks for an int32 rather than casting the double, so a value that TryGetNumber refuses gives 0.
int32 FJsonObject::GetIntegerField(const FString& FieldName) const
{
	int32 Number = 0;
	return TryGetNumberField(FieldName, Number) ? Number : 0;
}

// A missing field leaves OutNumber untouched, so a caller can preset its default; the other
// overloads do the same.
bool FJsonObject::TryGetNumberField(const FString& FieldName, double& OutNumber) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int32& OutNumber) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint32& OutNumber) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int64& OutNumber) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr && Field->TryGetNumber(OutNumber);
}

void FJsonObject::SetNumberField(const FString& FieldName, double Number)
{
	Values.Add(FieldName, MakeShared<FJsonValueNumber>(Number));
}

FString FJsonObject::GetStringField(const FString& FieldName) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr ? Field->AsString() : FString();
}

bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutString) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr && Field->TryGetString(OutString);
}

// All or nothing: strings are gathered in a local array, so if the third of three elements fails,
// OutArray keeps its old contents. An empty array succeeds and empties OutArray.
bool FJsonObject::TryGetStringArrayField(const FString& FieldName, TArray<FString>& OutArray) const
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	if (!TryGetArrayField(FieldName, Array))
	{
		return false;
	}
	TArray<FString> Strings;
	for (const TSharedPtr<FJsonValue>& Element : *Array)
	{
		FString Text;
		if (!Element.IsValid() || !Element->TryGetString(Text))
		{
			return false;
		}
		Strings.Add(MoveTemp(Text));
	}
	OutArray = MoveTemp(Strings);
	return true;
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& StringValue)
{
	Values.Add(FieldName, MakeShared<FJsonValueString>(StringValue));
}

// A missing field and a stored false look the same here; TryGetBoolField tells them apart.
bool FJsonObject::GetBoolField(const FString& FieldName) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr && Field->AsBool();
}

bool FJsonObject::TryGetBoolField(const FString& FieldName, bool& OutBool) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr && Field->TryGetBool(OutBool);
}

void FJsonObject::SetBoolField(const FString& FieldName, bool bValue)
{
	Values.Add(FieldName, MakeShared<FJsonValueBoolean>(bValue));
}

const TArray<TSharedPtr<FJsonValue>>& FJsonObject::GetArrayField(const FString& FieldName) const
{
	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	// Both branches are lvalues of the same const type, so no temporary copy is made and the
	// returned reference stays bound to a lasting array.
	return TryGetArrayField(FieldName, Array) ? *Array : EmptyArray;
}

bool FJsonObject::TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr && Field->TryGetArray(OutArray);
}

void FJsonObject::SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array)
{
	Values.Add(FieldName, MakeShared<FJsonValueArray>(Array));
}

// The result can be a null pointer, so test it before use.
const TSharedPtr<FJsonObject>& FJsonObject::GetObjectField(const FString& FieldName) const
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	return TryGetObjectField(FieldName, Object) ? *Object : NullObject;
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const
{
	const FJsonValue* Field = FindField(FieldName);
	return Field != nullptr && Field->TryGetObject(OutObject);
}

void FJsonObject::SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& JsonObject)
{
	Values.Add(FieldName, MakeShared<FJsonValueObject>(JsonObject));
}
