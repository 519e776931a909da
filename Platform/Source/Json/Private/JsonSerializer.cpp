/*
 * Converts between JSON text and trees of FJsonValue. Reading goes through Parse, which runs
 * simdjson over the reader's UTF-8 and has MakeValue copy the result into a tree; the Deserialize
 * functions then check the kind of the root. Writing walks the tree with WriteValue, which
 * recurses through WriteArrayElements and WriteObjectFields, and ends in Finish. Errors in reading
 * are left as a message on the reader, while writing reports only success or failure.
 * JsonMaxNestingDepth bounds the recursion both ways.
 */
#include "Serialization/JsonSerializer.h"

#include "Containers/StringConv.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <simdjson.h>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
	// The parser has validated the UTF-8 it hands out, so decoding needs no error paths. Text is
	// mostly ASCII, which is widened sixteen bytes at a time. Out has room for Utf8.size() units
	// (no text has more UTF-16 units than UTF-8 bytes); gives the number written.
	size_t DecodeUtf8(std::string_view Utf8, char16_t* Out)
	{
		char16_t* Write = Out;
		const unsigned char* Read = (const unsigned char*)Utf8.data();
		const unsigned char* End = Read + Utf8.size();
		while (Read < End)
		{
#if defined(__SSE2__)
			while (End - Read >= 16)
			{
				const __m128i Bytes = _mm_loadu_si128((const __m128i*)Read);
				// The mask holds the top bit of each byte, so nonzero means a non-ASCII byte
				// somewhere in the block. The code below then decodes one character and the outer
				// loop tries blocks again.
				if (_mm_movemask_epi8(Bytes) != 0)
				{
					break;
				}
				// Interleaving with zero bytes widens each byte to a little-endian unit: 0x41
				// becomes 0x0041. The low eight bytes go first, then the high eight.
				_mm_storeu_si128((__m128i*)Write, _mm_unpacklo_epi8(Bytes, _mm_setzero_si128()));
				_mm_storeu_si128((__m128i*)(Write + 8), _mm_unpackhi_epi8(Bytes, _mm_setzero_si128()));
				Read += 16;
				Write += 16;
			}
			// The block loop may have consumed the text exactly, as with 16 ASCII bytes; reading a
			// lead byte then would run past the end.
			if (Read >= End)
			{
				break;
			}
#endif
			// The lead byte alone gives the sequence length. For example C3 A9 takes the two-byte
			// branch: (3 << 6) | 0x29 is 0xE9.
			const unsigned char Lead = *Read;
			if (Lead < 0x80)
			{
				*Write++ = (char16_t)Lead;
				Read += 1;
			}
			else if (Lead < 0xE0)
			{
				*Write++ = (char16_t)(((Lead & 0x1F) << 6) | (Read[1] & 0x3F));
				Read += 2;
			}
			else if (Lead < 0xF0)
			{
				*Write++ = (char16_t)(((Lead & 0x0F) << 12) | ((Read[1] & 0x3F) << 6) | (Read[2] & 0x3F));
				Read += 3;
			}
			else
			{
				// Code points from four bytes need a surrogate pair. F0 9F 98 80 gives 0x1F600;
				// less 0x10000 that is 0xF600, whose upper bits make D83D and lower ten bits DE00.
				const char32_t CodePoint = ((char32_t)(Lead & 0x07) << 18) | ((char32_t)(Read[1] & 0x3F) << 12) | ((char32_t)(Read[2] & 0x3F) << 6) | (Read[3] & 0x3F);
				*Write++ = (char16_t)(0xD800 + ((CodePoint - 0x10000) >> 10));
				*Write++ = (char16_t)(0xDC00 + ((CodePoint - 0x10000) & 0x3FF));
				Read += 4;
			}
		}
		return (size_t)(Write - Out);
	}

	// Decoded into scratch and copied once into a string made at its size: a string sized first
	// and written after is filled unit by unit in between.
	FString ToFString(std::string_view Utf8)
	{
		constexpr size_t StackUnits = 512;
		// The byte count bounds the unit count, so it can pick the buffer before anything is
		// decoded.
		if (Utf8.size() <= StackUnits)
		{
			char16_t Units[StackUnits];
			return FString(std::u16string(Units, DecodeUtf8(Utf8, Units)));
		}
		// Plain new leaves the units uninitialised, which saves a fill; only the part DecodeUtf8
		// has written is copied.
		const std::unique_ptr<char16_t[]> Units(new char16_t[Utf8.size()]);
		return FString(std::u16string(Units.get(), DecodeUtf8(Utf8, Units.get())));
	}

	FString DescribeError(simdjson::error_code Code)
	{
		return FString(std::string(simdjson::error_message(Code)));
	}

	// The parser checks nesting against its limit before anything is built, so the recursion
	// here never goes deeper than JsonMaxNestingDepth.
	TSharedPtr<FJsonValue> MakeValue(simdjson::dom::element Element)
	{
		// Each case has already established the element's type, which is what lets value_unsafe
		// skip the error check.
		switch (Element.type())
		{
			case simdjson::dom::element_type::ARRAY:
			{
				const simdjson::dom::array Array = Element.get_array().value_unsafe();
				TArray<TSharedPtr<FJsonValue>> Elements;
				// Only a reservation: simdjson caps the reported size of very large containers,
				// and Add grows the array as needed.
				Elements.Reserve((int32)Array.size());
				for (simdjson::dom::element Child : Array)
				{
					Elements.Add(MakeValue(Child));
				}
				return MakeShared<FJsonValueArray>(MoveTemp(Elements));
			}
			case simdjson::dom::element_type::OBJECT:
			{
				const simdjson::dom::object Fields = Element.get_object().value_unsafe();
				const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
				Object->Values.Reserve((int32)Fields.size());
				for (simdjson::dom::key_value_pair Field : Fields)
				{
					// A repeated name replaces the earlier value.
					Object->Values.Add(ToFString(Field.key), MakeValue(Field.value));
				}
				return MakeShared<FJsonValueObject>(TSharedPtr<FJsonObject>(Object));
			}
			case simdjson::dom::element_type::STRING:
				return MakeShared<FJsonValueString>(ToFString(Element.get_string().value_unsafe()));
			case simdjson::dom::element_type::INT64:
				// Integers beyond 2^53 are rounded here: 9007199254740993 becomes
				// 9007199254740992.
				return MakeShared<FJsonValueNumber>((double)Element.get_int64().value_unsafe());
			case simdjson::dom::element_type::UINT64:
				return MakeShared<FJsonValueNumber>((double)Element.get_uint64().value_unsafe());
			case simdjson::dom::element_type::DOUBLE:
				return MakeShared<FJsonValueNumber>(Element.get_double().value_unsafe());
			case simdjson::dom::element_type::BOOL:
				return MakeShared<FJsonValueBoolean>(Element.get_bool().value_unsafe());
			case simdjson::dom::element_type::NULL_VALUE:
			default:
				return MakeShared<FJsonValueNull>();
		}
	}

	// Integers too long for 64 bits are valid JSON that the parser will not take as integers;
	// marking each with an exponent makes it read as the nearest double, which is what every
	// number becomes here anyway. Only documents that hold such a number pay for the copy.
	std::string WidenLongIntegers(const char* Text, size_t Length)
	{
		std::string Out;
		// Leaves room for 32 two-character markers before the string has to grow.
		Out.reserve(Length + 64 + simdjson::SIMDJSON_PADDING);
		bool bInString = false;
		for (size_t Index = 0; Index < Length;)
		{
			const char C = Text[Index];
			// String contents are copied unchanged, so long digit runs inside quotes are not
			// marked.
			if (bInString)
			{
				Out += C;
				if (C == '\\' && Index + 1 < Length)
				{
					Out += Text[Index + 1];
					Index += 2;
					continue;
				}
				bInString = C != '"';
				++Index;
				continue;
			}
			if (C == '"')
			{
				bInString = true;
				Out += C;
				++Index;
				continue;
			}
			if (C == '-' || (C >= '0' && C <= '9'))
			{
				const size_t Start = Index;
				Index += C == '-' ? 1 : 0;
				while (Index < Length && Text[Index] >= '0' && Text[Index] <= '9')
				{
					++Index;
				}
				Out.append(Text + Start, Index - Start);
				const bool bFraction = Index < Length && (Text[Index] == '.' || Text[Index] == 'e' || Text[Index] == 'E');
				// Any 18-digit integer fits in 64 bits, so shorter runs are left alone. The length
				// includes the sign, and some marked integers would have fitted, which is harmless
				// as they become doubles anyway. 123456789012345678901 becomes
				// 123456789012345678901e0. Long fraction digits form a run of their own after the
				// point and may gain the marker too, with the same value.
				if (!bFraction && Index - Start >= 19)
				{
					Out += "e0";
				}
				continue;
			}
			Out += C;
			++Index;
		}
		const size_t Widened = Out.size();
		// Growing and then shrinking keeps the capacity, so zeroed padding remains allocated
		// behind the text for the parser to read into.
		Out.resize(Widened + simdjson::SIMDJSON_PADDING, '\0');
		Out.resize(Widened);
		return Out;
	}

	bool Parse(FJsonReaderBase& Reader, TSharedPtr<FJsonValue>& OutValue)
	{
		OutValue.Reset();
		// One parser per thread keeps its buffers between documents.
		thread_local simdjson::dom::parser Parser;
		// Capacity alone cannot show that the first allocation was made: for empty text 0 < 0 is
		// false, and the nesting limit would not have been set.
		thread_local bool bAllocated = false;
		const char* Text = Reader.GetUtf8();
		size_t Length = Reader.GetUtf8Length();
		std::string Widened;
		// The second pass runs only after a number error, on the widened copy. A number error that
		// remains is reported like any other.
		for (int32 Attempt = 0; Attempt < 2; ++Attempt)
		{
			// Checked on both passes, since the widened text can outgrow the capacity that was
			// enough for the original. The buffers only grow: a 100-byte document allocates for
			// 4096, and a later one of 3000 reuses that.
			if (!bAllocated || Parser.capacity() < Length)
			{
				// The parser counts the document itself as a level.
				const simdjson::error_code Allocated = Parser.allocate(Length < 4096 ? 4096 : Length, (size_t)JsonMaxNestingDepth + 1);
				if (Allocated != simdjson::SUCCESS)
				{
					Reader.SetErrorMessage(DescribeError(Allocated));
					return false;
				}
				bAllocated = true;
			}
			simdjson::dom::element Root;
			// Passing false makes the parser read the text in place, so SIMDJSON_PADDING bytes
			// must be readable past Length. The reader's constructor and WidenLongIntegers both
			// provide them.
			const simdjson::error_code Parsed = Parser.parse(Text, Length, false).get(Root);
			if (Parsed == simdjson::NUMBER_ERROR && Attempt == 0)
			{
				Widened = WidenLongIntegers(Text, Length);
				Text = Widened.data();
				Length = Widened.size();
				continue;
			}
			if (Parsed != simdjson::SUCCESS)
			{
				Reader.SetErrorMessage(DescribeError(Parsed));
				return false;
			}
			Reader.SetErrorMessage(FString());
			// Root points into the thread's parser, whose next parse overwrites it, so everything
			// is copied into the tree now.
			OutValue = MakeValue(Root);
			return true;
		}
		return false;
	}

	// Identifier is null for array elements and unnamed roots. Depth is the number of arrays and
	// objects already open around the value.
	bool WriteValue(const FJsonValue* Value, const FString* Identifier, FJsonWriterBase& Writer, int32 Depth);

	bool WriteArrayElements(const TArray<TSharedPtr<FJsonValue>>& Array, FJsonWriterBase& Writer, int32 Depth)
	{
		for (const TSharedPtr<FJsonValue>& Element : Array)
		{
			if (!WriteValue(Element.Get(), nullptr, Writer, Depth))
			{
				return false;
			}
		}
		return true;
	}

	bool WriteObjectFields(const FJsonObject& Object, FJsonWriterBase& Writer, int32 Depth)
	{
		for (const auto& Pair : Object.Values)
		{
			if (!WriteValue(Pair.Value.Get(), &Pair.Key, Writer, Depth))
			{
				return false;
			}
		}
		return true;
	}

	// A missing value (null pointer) is written as null, as the engine does.
	bool WriteValue(const FJsonValue* Value, const FString* Identifier, FJsonWriterBase& Writer, int32 Depth)
	{
		if (Value == nullptr || Value->IsNull())
		{
			Identifier ? Writer.WriteNull(*Identifier) : Writer.WriteNull();
			return true;
		}
		switch (Value->Type)
		{
			case EJson::String:
				Identifier ? Writer.WriteValue(*Identifier, Value->AsString()) : Writer.WriteValue(Value->AsString());
				return true;
			case EJson::Number:
				Identifier ? Writer.WriteValue(*Identifier, Value->AsNumber()) : Writer.WriteValue(Value->AsNumber());
				// Stops the walk as soon as the writer has refused a number.
				return !Writer.HasFailed();
			case EJson::Boolean:
				Identifier ? Writer.WriteValue(*Identifier, Value->AsBool()) : Writer.WriteValue(Value->AsBool());
				return true;
			case EJson::Array:
				// Only containers are limited; a plain value at this depth is still written. The
				// check also ends the walk of a tree that contains itself.
				if (Depth >= JsonMaxNestingDepth)
				{
					return false;
				}
				Identifier ? Writer.WriteArrayStart(*Identifier) : Writer.WriteArrayStart();
				// On failure the end bracket is not written, so the output so far is incomplete
				// and must be discarded.
				if (!WriteArrayElements(Value->AsArray(), Writer, Depth + 1))
				{
					return false;
				}
				Writer.WriteArrayEnd();
				return true;
			case EJson::Object:
			{
				if (Depth >= JsonMaxNestingDepth)
				{
					return false;
				}
				Identifier ? Writer.WriteObjectStart(*Identifier) : Writer.WriteObjectStart();
				const TSharedPtr<FJsonObject>& Object = Value->AsObject();
				// An object value with no object behind it is written as an empty object.
				if (Object.IsValid() && !WriteObjectFields(*Object, Writer, Depth + 1))
				{
					return false;
				}
				Writer.WriteObjectEnd();
				return true;
			}
			default:
				return false;
		}
	}

	// After a failure the writer is not closed. Without bCloseWriter it stays open on success too,
	// so the caller can add more and must close it.
	bool Finish(bool bWritten, FJsonWriterBase& Writer, bool bCloseWriter)
	{
		if (!bWritten || Writer.HasFailed())
		{
			return false;
		}
		return bCloseWriter ? Writer.Close() : true;
	}
}

bool FJsonSerializer::DeserializeObject(FJsonReaderBase& Reader, TSharedPtr<FJsonObject>& OutObject)
{
	OutObject.Reset();
	TSharedPtr<FJsonValue> Value;
	if (!Parse(Reader, Value))
	{
		return false;
	}
	// Parse succeeded, so Value is not null. Valid JSON with another root, such as [1], fails
	// here, and the message replaces the one Parse cleared.
	if (Value->Type != EJson::Object)
	{
		Reader.SetErrorMessage(FString(TEXT("Expected an object")));
		return false;
	}
	OutObject = Value->AsObject();
	return true;
}

bool FJsonSerializer::DeserializeArray(FJsonReaderBase& Reader, TArray<TSharedPtr<FJsonValue>>& OutArray)
{
	OutArray.Reset();
	TSharedPtr<FJsonValue> Value;
	if (!Parse(Reader, Value))
	{
		return false;
	}
	if (Value->Type != EJson::Array)
	{
		Reader.SetErrorMessage(FString(TEXT("Expected an array")));
		return false;
	}
	OutArray = Value->AsArray();
	return true;
}

// Accepts any root, including a bare number, string or null.
bool FJsonSerializer::DeserializeValue(FJsonReaderBase& Reader, TSharedPtr<FJsonValue>& OutValue)
{
	return Parse(Reader, OutValue);
}

bool FJsonSerializer::SerializeObject(const FJsonObject& Object, FJsonWriterBase& Writer, bool bCloseWriter)
{
	Writer.WriteObjectStart();
	// Depth starts at 1 because the root object is already open.
	const bool bWritten = WriteObjectFields(Object, Writer, 1);
	if (bWritten)
	{
		Writer.WriteObjectEnd();
	}
	return Finish(bWritten, Writer, bCloseWriter);
}

bool FJsonSerializer::SerializeArray(const TArray<TSharedPtr<FJsonValue>>& Array, FJsonWriterBase& Writer, bool bCloseWriter)
{
	Writer.WriteArrayStart();
	const bool bWritten = WriteArrayElements(Array, Writer, 1);
	if (bWritten)
	{
		Writer.WriteArrayEnd();
	}
	return Finish(bWritten, Writer, bCloseWriter);
}

bool FJsonSerializer::SerializeValue(const TSharedPtr<FJsonValue>& Value, const FString& Identifier, FJsonWriterBase& Writer, bool bCloseWriter)
{
	// An empty Identifier means the value is written without a name. Depth starts at 0 because
	// WriteValue opens the root container itself.
	const bool bWritten = WriteValue(Value.Get(), Identifier.IsEmpty() ? nullptr : &Identifier, Writer, 0);
	return Finish(bWritten, Writer, bCloseWriter);
}
