#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"

// Reads whole documents into values and writes values out. A read fails (false, output reset)
// on malformed text, on a top level of the wrong kind, on a number too large for a double and on
// nesting deeper than JsonMaxNestingDepth; the reader then holds the reason.
class JSON_API FJsonSerializer
{
public:
	// The top level must be an object.
	template <class CharType>
	static bool Deserialize(const TSharedRef<TJsonReader<CharType>>& Reader, TSharedPtr<FJsonObject>& OutObject)
	{
		return DeserializeObject(*Reader, OutObject);
	}
	// The top level must be an array.
	template <class CharType>
	static bool Deserialize(const TSharedRef<TJsonReader<CharType>>& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray)
	{
		return DeserializeArray(*Reader, OutArray);
	}
	// Any top level value.
	template <class CharType>
	static bool Deserialize(const TSharedRef<TJsonReader<CharType>>& Reader, TSharedPtr<FJsonValue>& OutValue)
	{
		return DeserializeValue(*Reader, OutValue);
	}

	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedRef<FJsonObject>& Object, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		return SerializeObject(*Object, *Writer, bCloseWriter);
	}
	template <class CharType, class PrintPolicy>
	static bool Serialize(const TArray<TSharedPtr<FJsonValue>>& Array, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		return SerializeArray(Array, *Writer, bCloseWriter);
	}
	template <class CharType, class PrintPolicy>
	static bool Serialize(const TSharedPtr<FJsonValue>& Value, const FString& Identifier, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
	{
		return SerializeValue(Value, Identifier, *Writer, bCloseWriter);
	}

private:
	static bool DeserializeObject(FJsonReaderBase& Reader, TSharedPtr<FJsonObject>& OutObject);
	static bool DeserializeArray(FJsonReaderBase& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray);
	static bool DeserializeValue(FJsonReaderBase& Reader, TSharedPtr<FJsonValue>& OutValue);
	static bool SerializeObject(const FJsonObject& Object, FJsonWriterBase& Writer, bool bCloseWriter);
	static bool SerializeArray(const TArray<TSharedPtr<FJsonValue>>& Array, FJsonWriterBase& Writer, bool bCloseWriter);
	static bool SerializeValue(const TSharedPtr<FJsonValue>& Value, const FString& Identifier, FJsonWriterBase& Writer, bool bCloseWriter);
};
