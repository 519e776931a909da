#pragma once

#include "CoreMinimal.h"

// Print policies: pretty prints one value per line indented with tabs, condensed prints no
// white space at all.
template <class CharType = TCHAR>
struct TPrettyJsonPrintPolicy
{
	static constexpr bool bPretty = true;
};

template <class CharType = TCHAR>
struct TCondensedJsonPrintPolicy
{
	static constexpr bool bPretty = false;
};

// Writes JSON text into a string as it is told. Numbers are written in the shortest form that
// reads back to the same double (integers without a point); a number that is not finite has no
// JSON form and makes Close fail, as does a value in the wrong place or a scope left open.
class JSON_API FJsonWriterBase
{
public:
	FJsonWriterBase(FString* InOut, bool bInPretty, int32 InInitialIndent);
	virtual ~FJsonWriterBase() = default;

	void WriteObjectStart();
	void WriteObjectStart(const FString& Identifier);
	void WriteObjectEnd();
	void WriteArrayStart();
	void WriteArrayStart(const FString& Identifier);
	void WriteArrayEnd();

	void WriteValue(const FString& Value);
	void WriteValue(const TCHAR* Value) { WriteValue(FString(Value)); }
	void WriteValue(double Value);
	void WriteValue(int32 Value) { WriteValue((int64)Value); }
	void WriteValue(int64 Value);
	void WriteValue(bool bValue);
	void WriteNull();

	void WriteValue(const FString& Identifier, const FString& Value);
	void WriteValue(const FString& Identifier, const TCHAR* Value) { WriteValue(Identifier, FString(Value)); }
	void WriteValue(const FString& Identifier, double Value);
	void WriteValue(const FString& Identifier, int32 Value) { WriteValue(Identifier, (int64)Value); }
	void WriteValue(const FString& Identifier, int64 Value);
	void WriteValue(const FString& Identifier, bool bValue);
	void WriteNull(const FString& Identifier);

	// True when exactly one complete value was written and nothing went wrong.
	bool Close();
	bool HasFailed() const { return bFailed; }

private:
	// Separator, line break and indent before the next element of the current scope.
	bool BeginElement(const FString* Identifier);
	// "{" or "[" as the next element, named by Identifier inside an object.
	void OpenScope(const FString* Identifier, bool bObject);
	void WriteRaw(const char* Text);
	void WriteIndent();

	struct FScope
	{
		bool bObject = false;
		bool bHasElements = false;
	};

	FString* Out = nullptr;
	TArray<FScope> Scopes;
	int32 InitialIndent = 0;
	bool bPretty = true;
	bool bRootWritten = false;
	bool bFailed = false;
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter : public FJsonWriterBase
{
public:
	TJsonWriter(FString* InOut, int32 InInitialIndent)
		: FJsonWriterBase(InOut, PrintPolicy::bPretty, InInitialIndent)
	{
	}
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriterFactory
{
public:
	static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* const Stream, int32 InitialIndent = 0)
	{
		return MakeShared<TJsonWriter<CharType, PrintPolicy>>(Stream, InitialIndent);
	}
};
