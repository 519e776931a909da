#pragma once

#include "CoreMinimal.h"

#include <string>

// The text a serializer reads a document from, kept as the UTF-8 the parser reads (converted
// once, when the reader is made). The whole text is one document: anything after it but white
// space makes the read fail.
class JSON_API FJsonReaderBase
{
public:
	explicit FJsonReaderBase(const FString& Text);
	virtual ~FJsonReaderBase() = default;

	// Why the last read failed; empty after a successful one.
	const FString& GetErrorMessage() const { return ErrorMessage; }
	void SetErrorMessage(const FString& InMessage) { ErrorMessage = InMessage; }

	// The document's bytes; the buffer goes on past them with the zeros the parser may read.
	const char* GetUtf8() const { return Utf8.data(); }
	size_t GetUtf8Length() const { return Utf8Length; }

private:
	std::string Utf8;
	size_t Utf8Length = 0;
	FString ErrorMessage;
};

template <class CharType = TCHAR>
class TJsonReader : public FJsonReaderBase
{
public:
	explicit TJsonReader(const FString& Text)
		: FJsonReaderBase(Text)
	{
	}
};

template <class CharType = TCHAR>
class TJsonReaderFactory
{
public:
	static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString) { return MakeShared<TJsonReader<CharType>>(JsonString); }
};
