/*
 * Appends JSON text to the caller's string as calls arrive. Every value and opening bracket first
 * passes BeginElement, which checks that it may stand there and writes the comma, line break and
 * name; the caller then adds the value itself. Scopes remembers each open bracket's kind and
 * whether it has content. The first error sets bFailed, which stops all later output but leaves
 * the text already written, so Close must be checked before the string is used.
 */
#include "Serialization/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
	void AppendAscii(FString& Out, const char* Text, size_t Length)
	{
		std::u16string& Data = Out.GetStd();
		for (size_t Index = 0; Index < Length; ++Index)
		{
			// Each byte becomes one UTF-16 unit, which is right for ASCII only.
			Data += (char16_t)(unsigned char)Text[Index];
		}
	}

	// Text must not be the output string itself, because the loop appends while iterating over it.
	void AppendQuoted(FString& Out, const FString& Text)
	{
		std::u16string& Data = Out.GetStd();
		Data += u'"';
		for (const char16_t C : Text.GetStd())
		{
			switch (C)
			{
				case u'"':
					Data += u"\\\"";
					break;
				case u'\\':
					Data += u"\\\\";
					break;
				case u'\b':
					Data += u"\\b";
					break;
				case u'\f':
					Data += u"\\f";
					break;
				case u'\n':
					Data += u"\\n";
					break;
				case u'\r':
					Data += u"\\r";
					break;
				case u'\t':
					Data += u"\\t";
					break;
				default:
					if (C < 0x20)
					{
						char Escape[8];
						const int Written = std::snprintf(Escape, sizeof(Escape), "\\u%04x", (unsigned)C);
						AppendAscii(Out, Escape, (size_t)Written);
					}
					else
					{
						Data += C;
					}
			}
		}
		Data += u'"';
	}
}

FJsonWriterBase::FJsonWriterBase(FString* InOut, bool bInPretty, int32 InInitialIndent)
	: Out(InOut), InitialIndent(InInitialIndent > 0 ? InInitialIndent : 0), bPretty(bInPretty)
{
	// Starting out failed keeps every later call from dereferencing a null Out.
	bFailed = Out == nullptr;
}

void FJsonWriterBase::WriteRaw(const char* Text)
{
	AppendAscii(*Out, Text, std::strlen(Text));
}

void FJsonWriterBase::WriteIndent()
{
	// Counts the scopes open at this moment, so closing a scope must pop it first for its bracket
	// to line up with the line that opened it.
	const int32 Depth = InitialIndent + Scopes.Num();
	Out->GetStd().append((size_t)Depth, u'\t');
}

bool FJsonWriterBase::BeginElement(const FString* Identifier)
{
	if (bFailed)
	{
		return false;
	}
	if (Scopes.IsEmpty())
	{
		// One value at the top level, without a name.
		if (bRootWritten || Identifier != nullptr)
		{
			bFailed = true;
			return false;
		}
		bRootWritten = true;
		return true;
	}
	FScope& Scope = Scopes.Last();
	// Elements of an object need a name and elements of an array must not have one.
	if (Scope.bObject != (Identifier != nullptr))
	{
		bFailed = true;
		return false;
	}
	// The flag is read before it is set, so only the second and later elements get a comma. Pretty
	// printing 1 and 2 in an array gives "[", a line with "1", then ",", a line with "2".
	if (Scope.bHasElements)
	{
		WriteRaw(",");
	}
	Scope.bHasElements = true;
	if (bPretty)
	{
		WriteRaw("\n");
		WriteIndent();
	}
	if (Identifier)
	{
		AppendQuoted(*Out, *Identifier);
		WriteRaw(bPretty ? ": " : ":");
	}
	return true;
}

void FJsonWriterBase::OpenScope(const FString* Identifier, bool bObject)
{
	if (BeginElement(Identifier))
	{
		WriteRaw(bObject ? "{" : "[");
		// Pushed only after BeginElement and the bracket, so the comma and indent belong to the
		// enclosing scope.
		Scopes.Add(FScope{bObject, false});
	}
}

void FJsonWriterBase::WriteObjectStart()
{
	OpenScope(nullptr, true);
}

void FJsonWriterBase::WriteObjectStart(const FString& Identifier)
{
	OpenScope(&Identifier, true);
}

void FJsonWriterBase::WriteArrayStart()
{
	OpenScope(nullptr, false);
}

void FJsonWriterBase::WriteArrayStart(const FString& Identifier)
{
	OpenScope(&Identifier, false);
}

void FJsonWriterBase::WriteObjectEnd()
{
	if (bFailed || Scopes.IsEmpty() || !Scopes.Last().bObject)
	{
		bFailed = true;
		return;
	}
	// Read before Pop discards the scope. Without elements the closing bracket follows directly,
	// giving "{}" even when pretty printing.
	const bool bHadElements = Scopes.Last().bHasElements;
	Scopes.Pop();
	if (bPretty && bHadElements)
	{
		WriteRaw("\n");
		WriteIndent();
	}
	WriteRaw("}");
}

void FJsonWriterBase::WriteArrayEnd()
{
	if (bFailed || Scopes.IsEmpty() || Scopes.Last().bObject)
	{
		bFailed = true;
		return;
	}
	const bool bHadElements = Scopes.Last().bHasElements;
	Scopes.Pop();
	if (bPretty && bHadElements)
	{
		WriteRaw("\n");
		WriteIndent();
	}
	WriteRaw("]");
}

void FJsonWriterBase::WriteValue(const FString& Value)
{
	if (BeginElement(nullptr))
	{
		AppendQuoted(*Out, Value);
	}
}

void FJsonWriterBase::WriteValue(const FString& Identifier, const FString& Value)
{
	if (BeginElement(&Identifier))
	{
		AppendQuoted(*Out, Value);
	}
}

void FJsonWriterBase::WriteValue(double Value)
{
	// Tested before BeginElement, so a refused number leaves no stray comma behind.
	if (!std::isfinite(Value))
	{
		bFailed = true;
		return;
	}
	if (BeginElement(nullptr))
	{
		// The shortest form of a double takes at most 24 characters, as in
		// -1.7976931348623157e+308, so the conversion always fits. No terminator is written, hence
		// the explicit length.
		char Text[32];
		const std::to_chars_result Result = std::to_chars(Text, Text + sizeof(Text), Value);
		AppendAscii(*Out, Text, (size_t)(Result.ptr - Text));
	}
}

void FJsonWriterBase::WriteValue(const FString& Identifier, double Value)
{
	// Here an early test also keeps a name without a value out of the text.
	if (!std::isfinite(Value))
	{
		bFailed = true;
		return;
	}
	if (BeginElement(&Identifier))
	{
		char Text[32];
		const std::to_chars_result Result = std::to_chars(Text, Text + sizeof(Text), Value);
		AppendAscii(*Out, Text, (size_t)(Result.ptr - Text));
	}
}

void FJsonWriterBase::WriteValue(int64 Value)
{
	// Integers are not routed through double, which would lose digits above 2^53: 9007199254740993
	// is written exactly.
	if (BeginElement(nullptr))
	{
		char Text[32];
		const std::to_chars_result Result = std::to_chars(Text, Text + sizeof(Text), Value);
		AppendAscii(*Out, Text, (size_t)(Result.ptr - Text));
	}
}

void FJsonWriterBase::WriteValue(const FString& Identifier, int64 Value)
{
	if (BeginElement(&Identifier))
	{
		char Text[32];
		const std::to_chars_result Result = std::to_chars(Text, Text + sizeof(Text), Value);
		AppendAscii(*Out, Text, (size_t)(Result.ptr - Text));
	}
}

void FJsonWriterBase::WriteValue(bool bValue)
{
	if (BeginElement(nullptr))
	{
		WriteRaw(bValue ? "true" : "false");
	}
}

void FJsonWriterBase::WriteValue(const FString& Identifier, bool bValue)
{
	if (BeginElement(&Identifier))
	{
		WriteRaw(bValue ? "true" : "false");
	}
}

void FJsonWriterBase::WriteNull()
{
	if (BeginElement(nullptr))
	{
		WriteRaw("null");
	}
}

void FJsonWriterBase::WriteNull(const FString& Identifier)
{
	if (BeginElement(&Identifier))
	{
		WriteRaw("null");
	}
}

bool FJsonWriterBase::Close()
{
	// Writes nothing and changes no state, so it can be called again. Scopes left open are
	// reported, not closed.
	return !bFailed && bRootWritten && Scopes.IsEmpty();
}
