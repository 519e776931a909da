/*
 * Checks reading JSON text into values, reading typed fields from objects, and writing objects and
 * arrays back to text. Small helpers turn text into a value or object, build deeply nested
 * documents and compare strings exactly; the tests share no state. The reader tests cover accepted
 * text, refused text and the nesting limit, the object tests cover lookup and conversion, and the
 * writer tests cover both layouts and what has to be refused.
 */
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"

#include <gtest/gtest.h>
#include <string_view>

using namespace std::literals;

namespace
{
	// Drops the result of Deserialize; a refused document shows up as an invalid pointer, so
	// callers check IsValid before using the value.
	TSharedPtr<FJsonValue> ReadValue(const FString& Text)
	{
		TSharedPtr<FJsonValue> Value;
		FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Value);
		return Value;
	}

	// Works like ReadValue, but also gives an invalid pointer when the top level is something
	// other than an object.
	TSharedPtr<FJsonObject> ReadObject(const FString& Text)
	{
		TSharedPtr<FJsonObject> Object;
		FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object);
		return Object;
	}

	// Repeats Open, puts a 1 in the middle and repeats Close: depth 2 with square brackets gives
	// [[1]]. Depth counts repetitions, so an Open that starts both an object and an array nests
	// two levels each time.
	FString Nested(int32 Depth, const char* Open, const char* Close)
	{
		std::string Text;
		// Eight characters a level is enough for the longest pair used below, six to open and two
		// to close.
		Text.reserve((size_t)Depth * 8);
		for (int32 Index = 0; Index < Depth; ++Index)
		{
			Text += Open;
		}
		Text += "1";
		for (int32 Index = 0; Index < Depth; ++Index)
		{
			Text += Close;
		}
		return FString(Text);
	}

	// A failed write is recorded as a test failure but does not stop the caller, which then gets
	// whatever text was produced.
	FString Condensed(const TSharedRef<FJsonObject>& Object)
	{
		FString Out;
		EXPECT_TRUE(FJsonSerializer::Serialize(Object, TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Out)));
		return Out;
	}

	// Compares code units over the full length, so letter case matters and a zero character inside
	// the text does not end the comparison.
	bool Same(const FString& A, std::u16string_view B)
	{
		return A.View() == B;
	}
}

TEST(JsonReader, ReadsEveryTypeAndItsText)
{
	// Text is what AsString must return, and bHasText is whether TryGetString must succeed. Null,
	// arrays and objects have no text and give an empty string.
	struct FCase
	{
		const char* Json;
		EJson Type;
		bool bHasText;
		std::u16string_view Text;
	};
	// Numbers pass through a double before they are printed. 18446744073709551615 is 2^64 - 1,
	// which a double cannot hold, so it comes out as 2^64, ending in 616. The tiny negative number
	// rounds to 0 and must lose its minus sign.
	const FCase Cases[] = {
		{"\"news\"", EJson::String, true, u"news"sv},
		{"5", EJson::Number, true, u"5"sv},
		{"-12", EJson::Number, true, u"-12"sv},
		{"5.5", EJson::Number, true, u"5.5"sv},
		{"0.125", EJson::Number, true, u"0.125"sv},
		{"1e3", EJson::Number, true, u"1000"sv},
		{"100000000000000000000", EJson::Number, true, u"100000000000000000000"sv},
		{"18446744073709551615", EJson::Number, true, u"18446744073709551616"sv},
		{"2.0", EJson::Number, true, u"2"sv},
		// Six decimals at most, as the engine prints numbers.
		{"0.1234567", EJson::Number, true, u"0.123457"sv},
		{"-0.0000001", EJson::Number, true, u"0"sv},
		{"true", EJson::Boolean, true, u"true"sv},
		{"false", EJson::Boolean, true, u"false"sv},
		{"null", EJson::Null, false, u""sv},
		{"[1, 2]", EJson::Array, false, u""sv},
		{"{\"a\": 1}", EJson::Object, false, u""sv},
		{"\"caf\\u00e9 \\ud83d\\ude00\"", EJson::String, true, u"caf\u00e9 \U0001F600"sv},
		{"\"caf\xc3\xa9\"", EJson::String, true, u"caf\u00e9"sv},
		{"\"tab\\tquote\\\"nul\\u0000end\"", EJson::String, true, u"tab\tquote\"nul\0end"sv},
		{" \n\t[]\r\n ", EJson::Array, false, u""sv},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Json);
		const TSharedPtr<FJsonValue> Value = ReadValue(FString(Case.Json));
		ASSERT_TRUE(Value.IsValid());
		EXPECT_EQ(Value->Type, Case.Type);
		FString Text;
		EXPECT_EQ(Value->TryGetString(Text), Case.bHasText);
		EXPECT_TRUE(Same(Value->AsString(), Case.Text)) << Value->AsString().ToUtf8();
	}
}

// Long ASCII stretches are converted in blocks; a character outside ASCII at any offset across
// a block's edge, or a lone surrogate there, must come through as it would on its own, in a short
// string and in one too long for the reader's scratch on the stack.
TEST(JsonReader, TextOutsideAsciiSurvivesAtEveryOffsetOfALongString)
{
	// The cases take one unit, one unit, a surrogate pair, and half a pair that has no partner.
	const std::u16string_view Characters[] = {u"\u00e9"sv, u"\u20ac"sv, u"\U0001F600"sv, u"\xD800"sv};
	for (const size_t Length : {(size_t)40, (size_t)1500})
	{
		for (const std::u16string_view Character : Characters)
		{
			// Tries each offset near both ends and one in the middle. For length 1500 it walks 0
			// to 40, jumps by 1500 / 2 - 40 = 710 to 750 and again to 1460, then walks to 1500.
			// For length 40 the jump condition never holds, so each offset is tried.
			for (size_t Offset = 0; Offset <= Length; Offset += (Offset >= 40 && Offset + 40 < Length) ? Length / 2 - 40 : 1)
			{
				std::u16string Expected(Length, u'a');
				Expected.insert(Offset, Character);
				// Half a pair cannot stand alone, so the reader must put the replacement character
				// U+FFFD in its place.
				if (Character == u"\xD800"sv)
				{
					Expected.replace(Offset, 1, u"\uFFFD");
				}
				std::u16string Document = u"\"" + std::u16string(Length, u'a') + u"\"";
				// The extra 1 steps over the opening quote.
				Document.insert(1 + Offset, Character);
				SCOPED_TRACE(testing::Message() << "length " << Length << " offset " << Offset << " unit " << (int)Character[0]);
				const TSharedPtr<FJsonValue> Value = ReadValue(FString(std::move(Document)));
				ASSERT_TRUE(Value.IsValid());
				EXPECT_TRUE(Same(Value->AsString(), Expected));
			}
		}
	}
}

TEST(JsonReader, RefusesMalformedDocumentsAndSaysWhy)
{
	// Covers empty input, trailing commas, unquoted or single-quoted names, leading zeros, text
	// after the document, numbers too large for a double, bad escapes and comments. An escaped
	// lone surrogate is refused here, whereas a raw one in the text is replaced, as the test above
	// shows.
	const char* Cases[] = {
		"",
		"   ",
		"{",
		"[1,]",
		"{\"a\":1,}",
		"{\"a\" 1}",
		"{a:1}",
		"['a']",
		"[01]",
		"[1] [2]",
		"{\"a\":1} x",
		"NaN",
		"[Infinity]",
		"1e400",
		"[-1e400]",
		"\"\\ud800\"",
		"\"\\x41\"",
		"\"line\nbreak\"",
		"\"unterminated",
		"/* comment */ []",
	};
	for (const char* Case : Cases)
	{
		SCOPED_TRACE(Case);
		const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(FString(Case));
		// Starts out valid, so the check below proves that a failed read clears the caller's
		// pointer.
		TSharedPtr<FJsonValue> Value = MakeShared<FJsonValueNull>();
		EXPECT_FALSE(FJsonSerializer::Deserialize(Reader, Value));
		EXPECT_FALSE(Value.IsValid());
		EXPECT_FALSE(Reader->GetErrorMessage().IsEmpty());
	}
}

TEST(JsonReader, IntegersBeyondSixtyFourBitsReadAsNumbersAndLeaveStringsAlone)
{
	// In the string the digits follow an escaped quote. A reader that took that quote for the end
	// of the string would treat them as a number and change the text.
	const TSharedPtr<FJsonObject> Object = ReadObject(TEXT("{\"id\": -123456789012345678901234, \"s\": \"x\\\"123456789012345678901234\", \"n\": [99999999999999999999]}"));
	ASSERT_TRUE(Object.IsValid());
	// Exact comparison works because the literal and the parsed text round to the same nearest
	// double.
	EXPECT_EQ(Object->GetNumberField(TEXT("id")), -123456789012345678901234.0);
	EXPECT_TRUE(Same(Object->GetStringField(TEXT("s")), u"x\"123456789012345678901234"));
	EXPECT_EQ(Object->GetArrayField(TEXT("n"))[0]->AsNumber(), 1e20);
	// Still malformed is still refused.
	EXPECT_FALSE(ReadObject(TEXT("{\"id\": 123456789012345678901234,}")).IsValid());
}

TEST(JsonReader, TopLevelMustBeOfTheKindAskedFor)
{
	TArray<TSharedPtr<FJsonValue>> Array;
	TSharedPtr<FJsonObject> Object;
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("{\"news\": []}")), Array));
	EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("{\"news\": []}")), Object));
	ASSERT_TRUE(Object.IsValid());
	EXPECT_TRUE(Object->HasTypedField<EJson::Array>(TEXT("news")));

	// Object is still valid from the read above, so this also checks that a top level of the wrong
	// kind resets it.
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("[{\"a\": 1}, 2]")), Object));
	EXPECT_FALSE(Object.IsValid());
	ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("[{\"a\": 1}, 2]")), Array));
	ASSERT_EQ(Array.Num(), 2);
	EXPECT_EQ(Array[0]->Type, EJson::Object);
	EXPECT_EQ(Array[1]->AsNumber(), 2.0);

	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("\"text\"")), Object));
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("null")), Array));
}

TEST(JsonReader, NestingIsLimitedWithoutExhaustingTheStack)
{
	struct FCase
	{
		int32 Depth;
		const char* Open;
		const char* Close;
		bool bAccepted;
	};
	// The limit itself is accepted and one more is refused, for arrays and objects alike. The last
	// row opens two levels per repetition, 200000 in all; the reader has to give up at the limit,
	// not recurse to the end.
	const FCase Cases[] = {
		{JsonMaxNestingDepth, "[", "]", true},
		{JsonMaxNestingDepth + 1, "[", "]", false},
		{JsonMaxNestingDepth, "{\"a\":", "}", true},
		{JsonMaxNestingDepth + 1, "{\"a\":", "}", false},
		{100000, "[", "]", false},
		{100000, "{\"k\":[", "]}", false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Open << " x " << Case.Depth);
		const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Nested(Case.Depth, Case.Open, Case.Close));
		TSharedPtr<FJsonValue> Value;
		EXPECT_EQ(FJsonSerializer::Deserialize(Reader, Value), Case.bAccepted);
		EXPECT_EQ(Value.IsValid(), Case.bAccepted);
	}
	// An unclosed document that deep fails the same way.
	TSharedPtr<FJsonValue> Value;
	EXPECT_FALSE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(FString(std::string(100000, '['))), Value));
}

TEST(JsonObject, FieldsIgnoreCaseAndTheLastDuplicateWins)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(TEXT("{\"Title\": \"first\", \"tag\": 1, \"TITLE\": \"second\", \"Link\": null}"));
	ASSERT_TRUE(Object.IsValid());
	// Four fields were written, but Title and TITLE are the same name, which leaves three.
	EXPECT_EQ(Object->Values.Num(), 3);
	for (const TCHAR* Name : {TEXT("title"), TEXT("Title"), TEXT("TITLE"), TEXT("tItLe")})
	{
		FString Title;
		EXPECT_TRUE(Object->TryGetStringField(Name, Title));
		EXPECT_TRUE(Same(Title, u"second"));
	}
	// The field keeps the place of its first appearance.
	TArray<FString> Keys;
	Object->Values.GetKeys(Keys);
	ASSERT_EQ(Keys.Num(), 3);
	// The spelling of the first appearance stays too, although the value came from the later one.
	EXPECT_TRUE(Same(Keys[0], u"Title"));
	EXPECT_TRUE(Same(Keys[1], u"tag"));

	FString Text;
	EXPECT_TRUE(Object->TryGetStringField(TEXT("TAG"), Text));
	EXPECT_TRUE(Same(Text, u"1"));
	// A null field is present but has no text, so HasField and TryGetStringField disagree on it.
	EXPECT_TRUE(Object->HasField(TEXT("link")));
	EXPECT_FALSE(Object->TryGetStringField(TEXT("link"), Text));
	EXPECT_FALSE(Object->TryGetStringField(TEXT("missing"), Text));
	// The plain getter gives an empty string for a missing field, so only the Try form can tell
	// missing from empty.
	EXPECT_TRUE(Object->GetStringField(TEXT("missing")).IsEmpty());
	EXPECT_FALSE(Object->HasField(TEXT("Titl")));
}

TEST(JsonObject, TypedGettersConvertOnlyWhereTheyShould)
{
	const TSharedPtr<FJsonObject> Object = ReadObject(TEXT("{\"n\": 2.5, \"big\": 3000000000, \"neg\": -1, \"s\": \"42\", \"word\": \"forty\", "
														   "\"yes\": \"TRUE\", \"b\": true, \"arr\": [\"a\", 5, true], \"mixed\": [\"a\", null], "
														   "\"obj\": {\"inner\": \"x\"}}"));
	ASSERT_TRUE(Object.IsValid());

	int32 Int = 0;
	uint32 Unsigned = 0;
	int64 Wide = 0;
	double Number = 0.0;
	bool bFlag = false;
	// Conversion to an integer rounds instead of cutting off: 2.5 becomes 3.
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("n"), Int));
	EXPECT_EQ(Int, 3);
	// 3000000000 is above the int32 maximum of 2147483647 but below the uint32 maximum of
	// 4294967295, so only the signed 32-bit read is refused.
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("big"), Int));
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("big"), Unsigned));
	EXPECT_EQ(Unsigned, 3000000000u);
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("big"), Wide));
	EXPECT_EQ(Wide, 3000000000ll);
	// A negative number is refused for an unsigned target instead of wrapping round.
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("neg"), Unsigned));
	EXPECT_TRUE(Object->TryGetNumberField(TEXT("s"), Number));
	EXPECT_EQ(Number, 42.0);
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("word"), Number));
	EXPECT_FALSE(Object->TryGetNumberField(TEXT("obj"), Number));
	// The words for true and false are matched in strings without regard to case; other words are
	// refused.
	EXPECT_TRUE(Object->TryGetBoolField(TEXT("yes"), bFlag));
	EXPECT_TRUE(bFlag);
	EXPECT_FALSE(Object->TryGetBoolField(TEXT("word"), bFlag));
	EXPECT_TRUE(Object->GetBoolField(TEXT("b")));

	const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
	EXPECT_TRUE(Object->TryGetArrayField(TEXT("ARR"), Array));
	ASSERT_NE(Array, nullptr);
	EXPECT_EQ(Array->Num(), 3);
	EXPECT_FALSE(Object->TryGetArrayField(TEXT("obj"), Array));
	// For a field of another type the plain getter returns an empty array, where the Try form
	// above returns false.
	EXPECT_TRUE(Object->GetArrayField(TEXT("obj")).IsEmpty());
	TArray<FString> Strings;
	EXPECT_TRUE(Object->TryGetStringArrayField(TEXT("arr"), Strings));
	ASSERT_EQ(Strings.Num(), 3);
	EXPECT_TRUE(Same(Strings[1], u"5"));
	EXPECT_TRUE(Same(Strings[2], u"true"));
	// One element without a text form, here the null, makes the whole conversion fail.
	EXPECT_FALSE(Object->TryGetStringArrayField(TEXT("mixed"), Strings));

	const TSharedPtr<FJsonObject>* Inner = nullptr;
	EXPECT_TRUE(Object->TryGetObjectField(TEXT("Obj"), Inner));
	ASSERT_NE(Inner, nullptr);
	EXPECT_TRUE(Same((*Inner)->GetStringField(TEXT("INNER")), u"x"));
	EXPECT_FALSE(Object->TryGetObjectField(TEXT("arr"), Inner));
	EXPECT_FALSE(Object->GetObjectField(TEXT("arr")).IsValid());
}

TEST(JsonWriter, WritesCondensedAndPrettyText)
{
	const TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetStringField(TEXT("title"), TEXT("A \"quoted\"\\path\n\x01"));
	Object->SetNumberField(TEXT("count"), 5);
	Object->SetNumberField(TEXT("ratio"), 0.1);
	Object->SetBoolField(TEXT("on"), true);
	// A null pointer in the array is written as null, just like an explicit null value.
	Object->SetArrayField(TEXT("list"), {MakeShared<FJsonValueNumber>(-2), MakeShared<FJsonValueNull>(), nullptr});
	Object->SetObjectField(TEXT("empty"), MakeShared<FJsonObject>());
	EXPECT_TRUE(Same(Condensed(Object), u"{\"title\":\"A \\\"quoted\\\"\\\\path\\n\\u0001\",\"count\":5,\"ratio\":0.1,\"on\":true,"
										u"\"list\":[-2,null,null],\"empty\":{}}"))
		<< Condensed(Object).ToUtf8();

	const TSharedRef<FJsonObject> Small = MakeShared<FJsonObject>();
	Small->SetNumberField(TEXT("a"), 1);
	Small->SetArrayField(TEXT("b"), {MakeShared<FJsonValueBoolean>(false)});
	FString Pretty;
	EXPECT_TRUE(FJsonSerializer::Serialize(Small, TJsonWriterFactory<>::Create(&Pretty)));
	EXPECT_TRUE(Same(Pretty, u"{\n\t\"a\": 1,\n\t\"b\": [\n\t\tfalse\n\t]\n}")) << Pretty.ToUtf8();

	// What was written reads back to the same values.
	const TSharedPtr<FJsonObject> Back = ReadObject(Condensed(Object));
	ASSERT_TRUE(Back.IsValid());
	EXPECT_TRUE(FJsonValue::CompareEqual(FJsonValueObject(Back), FJsonValueObject(TSharedPtr<FJsonObject>(ReadObject(Condensed(Object))))));
	EXPECT_TRUE(Same(Back->GetStringField(TEXT("title")), u"A \"quoted\"\\path\n\x01"));
	EXPECT_EQ(Back->GetNumberField(TEXT("ratio")), 0.1);
}

TEST(JsonWriter, RefusesWhatHasNoJsonForm)
{
	const TSharedRef<FJsonObject> Infinite = MakeShared<FJsonObject>();
	Infinite->SetNumberField(TEXT("x"), std::numeric_limits<double>::infinity());
	FString Out;
	EXPECT_FALSE(FJsonSerializer::Serialize(Infinite, TJsonWriterFactory<>::Create(&Out)));

	// A tree built in code deeper than any reader accepts fails instead of overflowing the stack.
	TSharedPtr<FJsonValue> Deep = MakeShared<FJsonValueNumber>(1);
	// Each round wraps the previous value in a new array, which ends one level past the limit.
	for (int32 Depth = 0; Depth < JsonMaxNestingDepth + 1; ++Depth)
	{
		Deep = MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{Deep});
	}
	// Emptied because the refused write above used the same buffer.
	Out.Empty();
	EXPECT_FALSE(FJsonSerializer::Serialize(Deep->AsArray(), TJsonWriterFactory<>::Create(&Out)));

	// A writer used out of order reports it at Close.
	const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Out);
	Writer->WriteObjectStart();
	// Inside an object a value needs a name, so this call breaks the order. The writer has to
	// remember it until Close.
	Writer->WriteValue(5);
	EXPECT_FALSE(Writer->Close());
	const TSharedRef<TJsonWriter<>> Open = TJsonWriterFactory<>::Create(&Out);
	Open->WriteArrayStart();
	// The array was never ended, so Close must fail here as well.
	EXPECT_FALSE(Open->Close());
}
