/*
 * Checks the conversion between property values and their text form, for single properties and for
 * whole objects. Text is imported into one object, exported again, and the exported text is
 * imported into a second object to show that nothing was lost. Failing imports are checked for
 * leaving the old value in place. Properties are looked up by name on the test class, so the name
 * strings in the tables must match its members.
 */
#include "ConfigTestTypes.h"
#include "Internationalization/TextInspector.h"
#include "UObject/ObjectConfig.h"
#include "UObject/PropertyText.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
	// Gives null for a name the class does not have; the table loops assert on that, so a misspelt
	// row stops with its name instead of crashing.
	const FProperty* FindTestProperty(const char* Name)
	{
		return UConfigTestObject::StaticClass()->FindPropertyByName(FName(Name));
	}

	std::string Export(const FProperty* Property, const UObject* Object)
	{
		return FPropertyText::ExportText_InContainer(Property, Object).ToUtf8();
	}
}

class ConfigPropertyTextTest : public ::testing::Test
{
protected:
	// Object receives the value under test, and Other receives the re-imported copy. Both are made
	// anew for each test, but within a test they keep their values from one table row to the next.
	void SetUp() override
	{
		Object = NewObject<UConfigTestObject>();
		Other = NewObject<UConfigTestObject>();
		ASSERT_NE(Object, nullptr);
	}

	UConfigTestObject* Object = nullptr;
	UConfigTestObject* Other = nullptr;
};

TEST_F(ConfigPropertyTextTest, EveryFormImportsExportsAndRoundTrips)
{
	struct FCase
	{
		const char* Property;
		const char* Input;
		const char* Expected; // the exported form
	};
	// The order of rows matters, because they share one Object: the partial Struct rows rely on
	// the full one above them. Integers out of range clamp to the type's limit, so 300 becomes 127
	// in an int8, and 1e39 becomes the largest finite float. Whole floats export with ".0".
	// Enumerators are read with or without their type name but written without it. A repeated map
	// key keeps the last value, and the set treats "a" as equal to "A" because names ignore case.
	const FCase Cases[] = {
		{"bFlag", "True", "True"},
		{"bFlag", "yes", "True"},
		{"bFlag", "true", "True"},
		{"bFlag", "1", "True"},
		{"bFlag", "0", "False"},
		{"bFlag", "no", "False"},
		{"Small", "-128", "-128"},
		{"Small", "300", "127"},
		{"Byte", "255", "255"},
		{"Int", " 42 ", "42"},
		{"Int", "-7", "-7"},
		{"Int", "99999999999", "2147483647"},
		{"Big", "-9000000000", "-9000000000"},
		{"Unsigned", "18446744073709551615", "18446744073709551615"},
		{"Float", "0.5", "0.5"},
		{"Float", "90", "90.0"},
		{"Float", "-1.25", "-1.25"},
		{"Float", "1e39", "340282346638528859811704183484516925440.0"},
		{"Double", "0.1", "0.1"},
		{"String", "\"say \\\"hi\\\"\\n\\\\\"", "\"say \\\"hi\\\"\\n\\\\\""},
		{"String", "bare words", "\"bare words\""},
		{"String", "\"\"", "\"\""},
		{"Name", "Foo", "Foo"},
		{"Name", "\"With, comma\"", "\"With, comma\""},
		{"Name", "None", "None"},
		{"Text", "NSLOCTEXT(\"Menu\", \"Play\", \"Play, now\")", "NSLOCTEXT(\"Menu\", \"Play\", \"Play, now\")"},
		{"Text", "LOCTABLE(\"/Talmer/ST_Menu\", \"Quit\")", "LOCTABLE(\"/Talmer/ST_Menu\", \"Quit\")"},
		{"Text", "INVTEXT(\"1.0.3\")", "INVTEXT(\"1.0.3\")"},
		{"Mode", "High", "High"},
		{"Mode", "EConfigTestMode::Low", "Low"},
		{"Mode", "\"Off\"", "Off"},
		{"Struct", "(A=5,B=(C=2,Label=\"x,y\"),S=\"s\",F=1.5,Mode=High)", "(A=5,B=(C=2,Label=\"x,y\"),S=\"s\",F=1.5,Mode=High)"},
		// Members the text leaves out keep the value they had (here: from the line above).
		{"Struct", "(A=9)", "(A=9,B=(C=2,Label=\"x,y\"),S=\"s\",F=1.5,Mode=High)"},
		{"Struct", "( Removed=1 , A = 2 )", "(A=2,B=(C=2,Label=\"x,y\"),S=\"s\",F=1.5,Mode=High)"},
		{"Ints", "(1,2,3)", "(1,2,3)"},
		{"Ints", " ( 4 , 5 ) ", "(4,5)"},
		{"Ints", "()", "()"},
		{"Strings", "(\"a,b\",c,\"(d)\")", "(\"a,b\",\"c\",\"(d)\")"},
		{"Structs", "((A=1),(A=2,S=\"two\"))", "((A=1,B=(C=0,Label=\"\"),S=\"struct default\",F=0.5,Mode=Off),(A=2,B=(C=0,Label=\"\"),S=\"two\",F=0.5,Mode=Off))"},
		{"Scores", "((\"alice\", 10),(\"bob\", 20))", "((\"alice\", 10),(\"bob\", 20))"},
		{"Scores", "((\"alice\", 1),(\"alice\", 2))", "((\"alice\", 2))"},
		{"Named", "((Foo, (C=1,Label=\"l\")))", "((Foo, (C=1,Label=\"l\")))"},
		{"Tags", "(A,B,a)", "(A,B)"},
		{"Ref", "None", "None"},
		{"Class", "/Script/ConfigObjectTests.ConfigTestSettings", "/Script/ConfigObjectTests.ConfigTestSettings"},
		{"Class", "Class'/Script/ConfigObjectTests.ConfigTestObject'", "/Script/ConfigObjectTests.ConfigTestObject"},
		{"SettingsClass", "/Script/ConfigObjectTests.ConfigTestSubSettings", "/Script/ConfigObjectTests.ConfigTestSubSettings"},
		{"Soft", "/Game/Foo.Foo", "/Game/Foo.Foo"},
		{"Soft", "\"/Game/Bar.Bar\"", "/Game/Bar.Bar"},
		{"Soft", "None", "None"},
		{"SoftClass", "/Script/ConfigObjectTests.ConfigTestSettings", "/Script/ConfigObjectTests.ConfigTestSettings"},
	};
	for (const FCase& Case : Cases)
	{
		const FProperty* Property = FindTestProperty(Case.Property);
		ASSERT_NE(Property, nullptr) << Case.Property;
		ASSERT_TRUE(FPropertyText::ImportText_InContainer(Property, FString(Case.Input), Object)) << Case.Property << " <- " << Case.Input;
		// Comparing against the expected text fixes the canonical form, which may differ from the
		// input: "yes" comes out as True, and a bare word in a string array comes out quoted.
		const std::string Exported = Export(Property, Object);
		EXPECT_EQ(Exported, Case.Expected) << Case.Property << " <- " << Case.Input;

		// The exported form reads back as the identical value.
		ASSERT_TRUE(FPropertyText::ImportText_InContainer(Property, FString(Exported), Other)) << Exported;
		// Text properties skip the value comparison and rely on the comparison of exported forms
		// below.
		if (!CastField<FTextProperty>(Property))
		{
			EXPECT_TRUE(Property->Identical_InContainer(Object, Other)) << Case.Property << " <- " << Exported;
		}
		EXPECT_EQ(Export(Property, Other), Exported);
	}
}

TEST_F(ConfigPropertyTextTest, ReferencesToLiveObjectsRoundTrip)
{
	// The target has to exist before the import, because the path text is resolved to a live
	// object; the exported form is simply its path name.
	UConfigTestObject* Target = NewObject<UConfigTestObject>(nullptr, FName(TEXT("Target")));
	Object->Ref = Target;
	const FProperty* Ref = FindTestProperty("Ref");
	const FString Exported = FPropertyText::ExportText_InContainer(Ref, Object);
	EXPECT_EQ(Exported, Target->GetPathName());
	ASSERT_TRUE(FPropertyText::ImportText_InContainer(Ref, Exported, Other));
	EXPECT_EQ(Other->Ref, Target);

	// Structs and points with a text form of their own go through it.
	for (const char* Name : {"Vector", "SoftPath"})
	{
		const FProperty* Property = FindTestProperty(Name);
		ASSERT_NE(Property, nullptr);
		// Only Object is given the value. Other still holds its default, so the two can match only
		// if the import worked.
		if (FCString::Strcmp(*FString(Name), TEXT("Vector")) == 0)
		{
			// These components are exact in binary floating point, so rounding in the text form
			// cannot hide or cause a difference.
			Object->Vector = FVector(1.5f, -2.f, 3.25f);
		}
		else
		{
			Object->SoftPath = FSoftObjectPath(TEXT("/Game/Maps/Menu.Menu"));
		}
		const FString Text = FPropertyText::ExportText_InContainer(Property, Object);
		ASSERT_TRUE(FPropertyText::ImportText_InContainer(Property, Text, Other)) << Text.ToUtf8();
		EXPECT_TRUE(Property->Identical_InContainer(Object, Other)) << Text.ToUtf8();
	}
}

// Each row first imports a good value and then a bad one, and expects both a false result and an
// unchanged value.
TEST_F(ConfigPropertyTextTest, MalformedTextFailsAndKeepsTheValue)
{
	struct FCase
	{
		const char* Property;
		const char* Good; // set first, must survive the bad text
		// A std::string rather than a char pointer, because one row builds its text at run time: a
		// name of 3000 characters, longer than a name may be.
		std::string Bad;
	};
	// Several rows go wrong only after a part has been read, such as "(1,x,3)" or "(A=1", so an
	// import that wrote members as it went would be caught. A plain number is refused for an enum,
	// as are nan and inf for floating point. SettingsClass refuses ConfigTestObject, an existing
	// class, because it does not derive from UDeveloperSettings.
	const FCase Cases[] = {
		{"bFlag", "True", "maybe"},
		{"bFlag", "True", ""},
		{"Int", "5", "12abc"},
		{"Int", "5", ""},
		{"Int", "5", "abc"},
		{"Float", "2.5", "fast"},
		{"Float", "2.5", "nan"},
		{"Double", "2.5", "inf"},
		{"String", "\"kept\"", "\"unterminated"},
		{"String", "\"kept\"", "\"a\" trailing"},
		{"Name", "Kept", std::string(3000, 'n')},
		{"Text", "INVTEXT(\"kept\")", "NSLOCTEXT(\"a\")"},
		{"Mode", "High", "Medium"},
		{"Mode", "High", "7"},
		{"Struct", "(A=3)", "(A=notanumber)"},
		{"Struct", "(A=3)", "(A=1,S=\"x"},
		{"Struct", "(A=3)", "(A=1"},
		{"Struct", "(A=3)", "A=1"},
		{"Struct", "(A=3)", "(B=(C=oops))"},
		{"Ints", "(1,2)", "(1,x,3)"},
		{"Ints", "(1,2)", "1,2"},
		{"Ints", "(1,2)", "((1)"},
		{"Scores", "((\"a\", 1))", "((\"b\"))"},
		{"Scores", "((\"a\", 1))", "((\"b\", x))"},
		{"Scores", "((\"a\", 1))", "((\"b\", 1, 2))"},
		{"Tags", "(A)", "("},
		{"Class", "/Script/ConfigObjectTests.ConfigTestObject", "/Script/Nope.Nope"},
		{"SettingsClass", "/Script/ConfigObjectTests.ConfigTestSettings", "/Script/ConfigObjectTests.ConfigTestObject"},
		{"SoftClass", "/Script/ConfigObjectTests.ConfigTestSettings", "not a path"},
		{"Soft", "/Game/Foo.Foo", "not a path"},
		{"Ref", "None", "/Game/Missing.Missing"},
	};
	for (const FCase& Case : Cases)
	{
		const FProperty* Property = FindTestProperty(Case.Property);
		ASSERT_NE(Property, nullptr) << Case.Property;
		ASSERT_TRUE(FPropertyText::ImportText_InContainer(Property, FString(Case.Good), Object)) << Case.Good;
		// The state is taken as exported text, so for structs and containers the comparison covers
		// every member or element, not only the one named in the bad text.
		const std::string Before = Export(Property, Object);
		EXPECT_FALSE(FPropertyText::ImportText_InContainer(Property, FString(Case.Bad), Object)) << Case.Property << " <- " << Case.Bad;
		EXPECT_EQ(Export(Property, Object), Before) << Case.Property << " <- " << Case.Bad;
	}
}

TEST_F(ConfigPropertyTextTest, WholeObjectsAsStructText)
{
	// An object is read like a struct, with its class as the type. Members the class does not
	// know, here Unknown, are skipped without making the import fail.
	ASSERT_TRUE(FPropertyText::ImportStruct(UConfigTestObject::StaticClass(), TEXT("(Int=4,Strings=(\"x\"),Struct=(A=6),Unknown=1)"), Object));
	EXPECT_EQ(Object->Int, 4);
	ASSERT_EQ(Object->Strings.Num(), 1);
	EXPECT_EQ(Object->Struct.A, 6);

	const FString Text = FPropertyText::ExportStruct(UConfigTestObject::StaticClass(), Object);
	// Other starts from defaults, so equal exports afterwards show that the text carried the
	// changed members across.
	ASSERT_TRUE(FPropertyText::ImportStruct(UConfigTestObject::StaticClass(), Text, Other)) << Text.ToUtf8();
	EXPECT_EQ(FPropertyText::ExportStruct(UConfigTestObject::StaticClass(), Other), Text);

	// A bad member anywhere leaves every member as it was.
	EXPECT_FALSE(FPropertyText::ImportStruct(UConfigTestObject::StaticClass(), TEXT("(Int=9,Float=oops)"), Object));
	// Int=9 is valid and comes before the bad Float, yet it must not stick: the value is still the
	// 4 imported at the start of the test.
	EXPECT_EQ(Object->Int, 4);
}
