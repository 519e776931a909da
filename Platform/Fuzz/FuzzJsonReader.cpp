// Hostile JSON text must read or fail cleanly, never crash or recurse without bound; whatever
// reads must write out and read back to the same values.
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	const FString Text(std::string(reinterpret_cast<const char*>(Data), Size));
	TSharedPtr<FJsonValue> Value;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Value))
	{
		if (Value.IsValid())
		{
			__builtin_trap();
		}
		return 0;
	}
	// The lookups a feed reader makes.
	if (const TSharedPtr<FJsonObject>& Object = Value->AsObject())
	{
		FString Field;
		Object->TryGetStringField(TEXT("title"), Field);
		const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
		Object->TryGetArrayField(TEXT("news"), Array);
	}
	FString Out;
	if (!FJsonSerializer::Serialize(Value, FString(), TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Out)))
	{
		__builtin_trap();
	}
	TSharedPtr<FJsonValue> Back;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Out), Back) || !FJsonValue::CompareEqual(*Value, *Back))
	{
		__builtin_trap();
	}
	return 0;
}
