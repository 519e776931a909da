/*
 * Checks the reflection layer against fixture types: how members become FProperty objects, how
 * values are read and written through them, and how structs and enums are described. The tests
 * start from a StaticClass, StaticStruct or StaticEnum descriptor, find a property by name, narrow
 * it with CastField, then write through the reflected route and compare with the plain C++ member,
 * or the other way round. Tests that change values do so on objects or temporaries they create
 * themselves, while the descriptors are shared by the whole process. Many expectations repeat
 * names, order, defaults and counts of the fixture types, so a change to a fixture member usually
 * needs a matching change here.
 */
#include "CoreUObject.h"
#include "DelegateTestTypes.h"
#include "Math/Vector.h"
#include "Misc/Guid.h"
#include "TestTypes.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
	// Searches UTestBase only, and gives null for a name it has no property for. Many callers
	// dereference the result or the cast of it at once, so renaming a fixture member can crash a
	// test instead of failing it.
	FProperty* Prop(const TCHAR* Name)
	{
		return UTestBase::StaticClass()->FindPropertyByName(FName(Name));
	}
}

// Runs one table over the fixture members, then looks inside the kinds that refer to another type,
// because a correct kind name alone does not show that the right struct, enum or class was
// attached.
TEST(Properties, EveryMemberKindIsDeducedFromItsType)
{
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* Kind;
		const TCHAR* CppType;
	};
	// Kind is the property class and CppType the spelling of the declared type. The two enum rows
	// differ on purpose: an enum class gives an EnumProperty, while a namespaced enum held in
	// TEnumAsByte gives a ByteProperty. ObjectRef and Child share a kind and are told apart only
	// by their C++ type.
	const FCase Cases[] = {
		{TEXT("IntValue"), TEXT("IntProperty"), TEXT("int32")},
		{TEXT("FloatValue"), TEXT("FloatProperty"), TEXT("float")},
		{TEXT("StringValue"), TEXT("StrProperty"), TEXT("FString")},
		{TEXT("NameValue"), TEXT("NameProperty"), TEXT("FName")},
		{TEXT("TextValue"), TEXT("TextProperty"), TEXT("FText")},
		{TEXT("Mode"), TEXT("EnumProperty"), TEXT("ETestMode")},
		{TEXT("Legacy"), TEXT("ByteProperty"), TEXT("TEnumAsByte<ETestLegacy::Type>")},
		{TEXT("Struct"), TEXT("StructProperty"), TEXT("FTestStruct")},
		{TEXT("Numbers"), TEXT("ArrayProperty"), TEXT("TArray<int32>")},
		{TEXT("Structs"), TEXT("ArrayProperty"), TEXT("TArray<FTestStruct>")},
		{TEXT("Scores"), TEXT("MapProperty"), TEXT("TMap<FString, int32>")},
		{TEXT("Tags"), TEXT("SetProperty"), TEXT("TSet<FName>")},
		{TEXT("ObjectRef"), TEXT("ObjectProperty"), TEXT("UObject*")},
		{TEXT("Child"), TEXT("ObjectProperty"), TEXT("UTestOther*")},
		{TEXT("ObjectArray"), TEXT("ArrayProperty"), TEXT("TArray<UObject*>")},
		{TEXT("SoftRef"), TEXT("SoftObjectProperty"), TEXT("TSoftObjectPtr<UTestBase>")},
		{TEXT("SoftClass"), TEXT("SoftClassProperty"), TEXT("TSoftClassPtr<UTestBase>")},
		{TEXT("SubclassRef"), TEXT("ClassProperty"), TEXT("TSubclassOf<UTestBase>")},
		{TEXT("WeakRef"), TEXT("WeakObjectProperty"), TEXT("TWeakObjectPtr<UObject>")},
	};
	for (const FCase& Case : Cases)
	{
		FProperty* Property = Prop(Case.Name);
		// An ASSERT, because the lines below dereference the property. It leaves the whole test,
		// so later rows are not tried after a missing member.
		ASSERT_NE(Property, nullptr) << FString(Case.Name).ToUtf8();
		// GetClassName returns a raw character pointer. Wrapping it in FString compares the text;
		// comparing two raw pointers would compare addresses.
		EXPECT_EQ(FString(Property->GetClassName()), Case.Kind) << FString(Case.Name).ToUtf8();
		EXPECT_EQ(Property->GetCPPType(), Case.CppType) << FString(Case.Name).ToUtf8();
		EXPECT_EQ(Property->GetOwnerStruct(), UTestBase::StaticClass());
	}

	EXPECT_EQ(CastField<FStructProperty>(Prop(TEXT("Struct")))->Struct, FTestStruct::StaticStruct());
	EXPECT_EQ(CastField<FEnumProperty>(Prop(TEXT("Mode")))->GetEnum(), StaticEnum<ETestMode>());
	EXPECT_EQ(CastField<FByteProperty>(Prop(TEXT("Legacy")))->Enum, StaticEnum<ETestLegacy::Type>());
	EXPECT_EQ(CastField<FObjectProperty>(Prop(TEXT("Child")))->PropertyClass, UTestOther::StaticClass());
	EXPECT_EQ(CastField<FClassProperty>(Prop(TEXT("SubclassRef")))->MetaClass, UTestBase::StaticClass());
	EXPECT_EQ(CastField<FSoftClassProperty>(Prop(TEXT("SoftClass")))->MetaClass, UTestBase::StaticClass());
	// CastField also accepts a base class: an int property is numeric, a string property is not
	// and gives null.
	EXPECT_NE(CastField<FNumericProperty>(Prop(TEXT("IntValue"))), nullptr);
	EXPECT_EQ(CastField<FNumericProperty>(Prop(TEXT("StringValue"))), nullptr);
	EXPECT_EQ(Prop(TEXT("NativeOnlyRef")), nullptr);
}

// Base members must come before derived ones, so the first two names come from UTestBase and the
// last is the single property UTestDerived adds. New members of UTestBase may go after FloatValue
// without disturbing these checks.
TEST(Properties, IterationIsInDeclarationOrderBaseFirstWithFlags)
{
	TArray<FString> Names;
	for (TFieldIterator<FProperty> It(UTestDerived::StaticClass()); It; ++It)
	{
		Names.Add(It->GetName());
	}
	ASSERT_GE(Names.Num(), 3);
	EXPECT_EQ(Names[0], TEXT("IntValue"));
	EXPECT_EQ(Names[1], TEXT("FloatValue"));
	EXPECT_EQ(Names.Last(), TEXT("DerivedOnly"));
	// Own properties leave out inherited ones, hence 1 here although the iterator above yields at
	// least 3.
	EXPECT_EQ(UTestDerived::StaticClass()->GetOwnProperties().Num(), 1);

	int32 ObjectProperties = 0;
	// The range keeps only properties that cast to the requested class. The six are ObjectRef,
	// Child, SoftRef, SoftClass, SubclassRef and WeakRef; ObjectArray is an array property and is
	// passed over even though its elements are objects. Adding an object reference to UTestBase
	// changes the count.
	for (FObjectPropertyBase* Property : TFieldRange<FObjectPropertyBase>(UTestBase::StaticClass()))
	{
		EXPECT_NE(Property->PropertyClass, nullptr);
		++ObjectProperties;
	}
	EXPECT_EQ(ObjectProperties, 6);

	// The "All" form needs both bits set; the "Any" form used below is satisfied by one. Metadata
	// is separate from the flags and is read back as text, so the clamp is "0" and not a number.
	EXPECT_TRUE(Prop(TEXT("IntValue"))->HasAllPropertyFlags((EPropertyFlags)(CPF_Config | CPF_Edit)));
	EXPECT_EQ(Prop(TEXT("IntValue"))->GetMetaData(TEXT("ClampMin")), TEXT("0"));
	EXPECT_EQ(Prop(TEXT("IntValue"))->GetDisplayNameString(), TEXT("Integer"));
	EXPECT_FALSE(Prop(TEXT("IntValue"))->HasMetaData(TEXT("ClampMax")));
	EXPECT_TRUE(Prop(TEXT("FloatValue"))->HasAnyPropertyFlags(CPF_SaveGame));
	EXPECT_FALSE(Prop(TEXT("FloatValue"))->HasAnyPropertyFlags(CPF_Config));
	EXPECT_TRUE(Prop(TEXT("TransientValue"))->HasAnyPropertyFlags(CPF_Transient));
	EXPECT_TRUE(Prop(TEXT("Health"))->HasAllPropertyFlags((EPropertyFlags)(CPF_Net | CPF_RepNotify)));
	EXPECT_EQ(Prop(TEXT("Health"))->RepNotifyFunc, FName(TEXT("OnRep_Health")));
	EXPECT_TRUE(Prop(TEXT("Child"))->HasAnyPropertyFlags(CPF_InstancedReference));
}

// Lookups are by a per-struct table, which must follow properties added after the first lookup.
TEST(Properties, LookupByNameSeesBaseOwnAndLaterProperties)
{
	UClass* Derived = UTestDerived::StaticClass();
	EXPECT_EQ(Derived->FindPropertyByName(TEXT("IntValue")), Prop(TEXT("IntValue")));
	// The lower-case spelling must find DerivedOnly, so name lookup ignores case.
	EXPECT_EQ(Derived->FindPropertyByName(TEXT("derivedonly")), Derived->GetOwnProperties()[0]);
	EXPECT_EQ(Derived->FindPropertyByName(TEXT("Missing")), nullptr);
	EXPECT_EQ(Derived->FindPropertyByName(NAME_None), nullptr);

	UClass* Script = NewScriptClass(Derived, TEXT("BP_Lookup_C"));
	ASSERT_NE(Script, nullptr);
	// This miss has to come before AddProperty: it makes the class answer a lookup first, so the
	// find after the addition shows that a table already in use picks up the new property.
	EXPECT_EQ(Script->FindPropertyByName(TEXT("ScriptOnly")), nullptr);
	FIntProperty* Added = new FIntProperty(FName(TEXT("ScriptOnly")));
	Script->AddProperty(Added);
	EXPECT_EQ(Script->FindPropertyByName(TEXT("ScriptOnly")), Added);
	EXPECT_EQ(Script->FindPropertyByName(TEXT("DerivedOnly")), Derived->GetOwnProperties()[0]);
}

// Covers two ways to a value. ContainerPtrToValuePtr turns the object into the address of the
// member, for calls that take a value pointer; the _InContainer calls take the object itself.
// Passing the object where a value pointer is expected would write to the wrong memory, and the
// void pointers give no compile-time protection.
TEST(Properties, ValuesAreReachedThroughTheContainer)
{
	UTestBase* Object = NewObject<UTestBase>();
	FIntProperty* Int = CastField<FIntProperty>(Prop(TEXT("IntValue")));
	*Int->ContainerPtrToValuePtr<int32>(Object) = 42;
	EXPECT_EQ(Object->IntValue, 42);
	EXPECT_EQ(Int->GetPropertyValue_InContainer(Object), 42);

	FNumericProperty* Float = CastField<FNumericProperty>(Prop(TEXT("FloatValue")));
	void* FloatValue = Float->ContainerPtrToValuePtr<void>(Object);
	EXPECT_TRUE(Float->SetNumericPropertyValueFromString(FloatValue, TEXT("2.25")));
	EXPECT_FLOAT_EQ(Object->FloatValue, 2.25f);
	// Text that does not parse returns false and must leave the earlier 2.25 in place.
	EXPECT_FALSE(Float->SetNumericPropertyValueFromString(FloatValue, TEXT("abc")));
	EXPECT_FLOAT_EQ(Object->FloatValue, 2.25f);
	EXPECT_EQ(Float->GetNumericPropertyValueToString(FloatValue), TEXT("2.25"));

	// Integers clamp instead of wrapping.
	FNumericProperty* Byte = CastField<FNumericProperty>(Prop(TEXT("Legacy")));
	// 300 does not fit in one byte, so 255 is stored and the call still reports success. Wrapping
	// would have left 300 - 256 = 44.
	EXPECT_TRUE(Byte->SetNumericPropertyValueFromString(Byte->ContainerPtrToValuePtr<void>(Object), TEXT("300")));
	EXPECT_EQ(Object->Legacy.GetIntValue(), 255);
	// The cast comes before the shift because shifting a 32-bit int by 40 is undefined. The low 32
	// bits of the result are zero, so wrapping would store 0 where clamping gives INT32_MAX.
	Int->SetIntPropertyValue(Int->ContainerPtrToValuePtr<void>(Object), (int64)1 << 40);
	EXPECT_EQ(Object->IntValue, INT32_MAX);

	FEnumProperty* Mode = CastField<FEnumProperty>(Prop(TEXT("Mode")));
	// An enum property has no integer setter used here; its underlying numeric property does the
	// write, at the address worked out by the enum property. The text "Done" is first turned into
	// its value, 4.
	Mode->GetUnderlyingProperty()->SetIntPropertyValue(Mode->ContainerPtrToValuePtr<void>(Object), (int64)Mode->GetEnum()->GetValueByNameString(TEXT("Done")));
	EXPECT_EQ(Object->Mode, ETestMode::Done);

	FStrProperty* String = CastField<FStrProperty>(Prop(TEXT("StringValue")));
	String->SetPropertyValue_InContainer(Object, TEXT("Set"));
	EXPECT_EQ(Object->StringValue, TEXT("Set"));

	FObjectPropertyBase* Child = CastField<FObjectPropertyBase>(Prop(TEXT("Child")));
	UTestOther* Other = NewObject<UTestOther>();
	EXPECT_TRUE(Child->SetObjectPropertyValue_InContainer(Object, Other));
	EXPECT_EQ(Object->Child, Other);
	// An object of the wrong class is refused and the value kept.
	EXPECT_FALSE(Child->SetObjectPropertyValue_InContainer(Object, NewObject<UTestBase>()));
	EXPECT_EQ(Object->Child, Other);

	FClassProperty* Subclass = CastField<FClassProperty>(Prop(TEXT("SubclassRef")));
	// The value here is itself a class, and the check is against the MetaClass: UTestDerived
	// descends from UTestBase and is taken, UTestOther does not and is refused with the old value
	// kept.
	EXPECT_TRUE(Subclass->SetObjectPropertyValue_InContainer(Object, UTestDerived::StaticClass()));
	EXPECT_EQ(Object->SubclassRef.Get(), UTestDerived::StaticClass());
	EXPECT_FALSE(Subclass->SetObjectPropertyValue_InContainer(Object, UTestOther::StaticClass()));
	EXPECT_EQ(Object->SubclassRef.Get(), UTestDerived::StaticClass());

	FSoftObjectProperty* Soft = CastField<FSoftObjectProperty>(Prop(TEXT("SoftRef")));
	Soft->SetSoftObjectPath(Soft->ContainerPtrToValuePtr<void>(Object), FSoftObjectPath(TEXT("/Game/X.X")));
	EXPECT_EQ(Object->SoftRef.ToString(), TEXT("/Game/X.X"));
	EXPECT_EQ(Soft->GetSoftObjectPath(Soft->ContainerPtrToValuePtr<void>(Object)).GetAssetName(), TEXT("X"));
}

// The helper changes an array whose element type is known only through the Inner property. It
// hands out raw element addresses, and Inner reads or writes them. The test goes from plain
// integers to an array inside a struct inside an array, then to comparing and copying whole
// arrays.
TEST(Properties, ArrayHelperWorksOnAnyElementType)
{
	UTestBase* Object = NewObject<UTestBase>();
	FArrayProperty* Numbers = CastField<FArrayProperty>(Prop(TEXT("Numbers")));
	FScriptArrayHelper_InContainer NumberHelper(Numbers, Object);
	// Returns the index of the first new element, which is 0 because the array was empty.
	const int32 First = NumberHelper.AddValues(3);
	EXPECT_EQ(First, 0);
	FIntProperty* Inner = CastField<FIntProperty>(Numbers->Inner);
	ASSERT_NE(Inner, nullptr);
	for (int32 I = 0; I < 3; ++I)
	{
		Inner->SetPropertyValue(NumberHelper.GetRawPtr(I), (I + 1) * 10);
	}
	// The array starts as 10, 20, 30. Removing index 0 leaves 20, 30, and inserting one element at
	// index 2, the end, appends a zeroed value, giving 20, 30, 0.
	NumberHelper.RemoveValues(0);
	NumberHelper.InsertValues(2, 1);
	EXPECT_EQ(Object->Numbers, (TArray<int32>{20, 30, 0}));
	// Index 3 equals the element count, one past the last element, so the answer is null and not
	// an address beyond the data.
	EXPECT_EQ(NumberHelper.GetRawPtr(3), nullptr);
	NumberHelper.RemoveValues(2, 5); // out of range: ignored
	EXPECT_EQ(NumberHelper.Num(), 3);

	// Arrays of structs: elements are built through the inner struct's own properties.
	FArrayProperty* Structs = CastField<FArrayProperty>(Prop(TEXT("Structs")));
	FStructProperty* StructInner = CastField<FStructProperty>(Structs->Inner);
	ASSERT_NE(StructInner, nullptr);
	FScriptArrayHelper_InContainer StructHelper(Structs, Object);
	StructHelper.Resize(2);
	FArrayProperty* Inners = FindFProperty<FArrayProperty>(StructInner->Struct, TEXT("Inners"));
	ASSERT_NE(Inners, nullptr);
	// The container of Inners is the struct element, not Object, because the property's offset
	// counts from the start of the struct that declares it. The element address is taken after
	// Resize, since growing an array may move its elements.
	FScriptArrayHelper InnerHelper(Inners, Inners->ContainerPtrToValuePtr<void>(StructHelper.GetRawPtr(1)));
	InnerHelper.AddValue();
	FStructProperty* InnerStruct = CastField<FStructProperty>(Inners->Inner);
	FStrProperty* Label = FindFProperty<FStrProperty>(InnerStruct->Struct, TEXT("Label"));
	Label->SetPropertyValue_InContainer(InnerHelper.GetRawPtr(0), TEXT("deep"));
	ASSERT_EQ(Object->Structs.Num(), 2);
	// The element was made by Resize and never written, so 1.5 is the struct's own default: new
	// elements are constructed, not just zero-filled.
	EXPECT_FLOAT_EQ(Object->Structs[0].Weight, 1.5f);
	ASSERT_EQ(Object->Structs[1].Inners.Num(), 1);
	EXPECT_EQ(Object->Structs[1].Inners[0].Label, TEXT("deep"));

	// Identical compares element by element.
	UTestBase* Other = NewObject<UTestBase>();
	EXPECT_FALSE(Structs->Identical_InContainer(Object, Other));
	// The destination comes first. The copy must be deep: the next edit changes a label inside
	// Other only, and the arrays then have to differ.
	Structs->CopyCompleteValue_InContainer(Other, Object);
	EXPECT_TRUE(Structs->Identical_InContainer(Object, Other));
	// Only the case changes, so string values are compared case-sensitively here, unlike property
	// names in lookups.
	Other->Structs[1].Inners[0].Label = TEXT("DEEP");
	EXPECT_FALSE(Structs->Identical_InContainer(Object, Other));
}

// Keys and values are passed to the helpers as untyped pointers, so what they point to must have
// exactly the type of the key, value or element property. The indices checked here follow
// insertion order.
TEST(Properties, MapAndSetHelpersAddFindAndRemove)
{
	UTestBase* Object = NewObject<UTestBase>();
	FMapProperty* Scores = CastField<FMapProperty>(Prop(TEXT("Scores")));
	FScriptMapHelper_InContainer Map(Scores, Object);
	{
		// Temporaries hold one key and one value of the types the map's properties describe, and
		// are reused for several entries. They go out of scope before the map is read, so the
		// later checks also show that the map holds its own copies.
		FPropertyTempValue Key(Scores->KeyProp);
		FPropertyTempValue Value(Scores->ValueProp);
		CastField<FStrProperty>(Scores->KeyProp)->SetPropertyValue(Key.Get(), TEXT("Alice"));
		CastField<FIntProperty>(Scores->ValueProp)->SetPropertyValue(Value.Get(), 5);
		EXPECT_EQ(Map.AddPair(Key.Get(), Value.Get()), 0);
		CastField<FStrProperty>(Scores->KeyProp)->SetPropertyValue(Key.Get(), TEXT("Bob"));
		*(int32*)Map.FindOrAdd(Key.Get()) = 7;
		// Adding an existing key replaces its value.
		CastField<FStrProperty>(Scores->KeyProp)->SetPropertyValue(Key.Get(), TEXT("Alice"));
		CastField<FIntProperty>(Scores->ValueProp)->SetPropertyValue(Value.Get(), 6);
		// Index 0 again: the existing Alice entry is updated from 5 to 6 and no third pair
		// appears, so the count below stays 2.
		EXPECT_EQ(Map.AddPair(Key.Get(), Value.Get()), 0);
	}
	EXPECT_EQ(Map.Num(), 2);
	EXPECT_EQ(*Object->Scores.Find(TEXT("Alice")), 6);
	EXPECT_EQ(*Object->Scores.Find(TEXT("Bob")), 7);
	EXPECT_EQ(*(FString*)Map.GetKeyPtr(1), TEXT("Bob"));
	EXPECT_EQ(*(int32*)Map.GetValuePtr(1), 7);
	EXPECT_EQ(Map.GetKeyPtr(2), nullptr);
	const FString Missing(TEXT("Carol"));
	EXPECT_EQ(Map.FindMapIndexWithKey(&Missing), INDEX_NONE);
	EXPECT_EQ(Map.FindValueFromHash(&Missing), nullptr);
	// Index 0 is Alice, the first key added, so Bob must be the one left.
	Map.RemoveAt(0);
	EXPECT_EQ(Object->Scores.Num(), 1);
	EXPECT_TRUE(Object->Scores.Contains(TEXT("Bob")));
	Map.EmptyValues();
	EXPECT_TRUE(Object->Scores.IsEmpty());

	FSetProperty* Tags = CastField<FSetProperty>(Prop(TEXT("Tags")));
	FScriptSetHelper_InContainer Set(Tags, Object);
	const FName A(TEXT("A"));
	const FName B(TEXT("B"));
	EXPECT_EQ(Set.AddElement(&A), 0);
	EXPECT_EQ(Set.AddElement(&B), 1);
	// Adding a duplicate returns the index of the element already there and leaves the count at 2.
	EXPECT_EQ(Set.AddElement(&A), 0);
	EXPECT_EQ(Set.Num(), 2);
	EXPECT_EQ(Set.FindElementIndex(&B), 1);
	Set.RemoveAt(0);
	EXPECT_TRUE(Object->Tags.Contains(B));
	EXPECT_FALSE(Object->Tags.Contains(A));
}

TEST(Structs, ScriptStructsCreateCopyAndCompareValues)
{
	UScriptStruct* Struct = FTestStruct::StaticStruct();
	EXPECT_EQ(Struct->GetPathName(), TEXT("/Script/CoreUObjectTests.TestStruct"));
	// The short name finds the same struct as the full path above.
	EXPECT_EQ(FindStructByPath(TEXT("TestStruct")), Struct);
	EXPECT_EQ(StaticStructOf<FTestStruct>(), Struct);
	EXPECT_EQ(Struct->GetStructureSize(), (int32)sizeof(FTestStruct));

	FStructProperty* Offset = FindFProperty<FStructProperty>(Struct, TEXT("Offset"));
	ASSERT_NE(Offset, nullptr);
	ASSERT_NE(Offset->Struct, nullptr);
	EXPECT_EQ(Offset->Struct, TBaseStructure<FVector>::Get());

	FStructProperty* AsProperty = CastField<FStructProperty>(Prop(TEXT("Struct")));
	FPropertyTempValue A(AsProperty);
	FPropertyTempValue B(AsProperty);
	// The temporary is built by the struct's own construction, so the default weight of 1.5 is
	// already there before anything is written.
	EXPECT_FLOAT_EQ(static_cast<FTestStruct*>(A.Get())->Weight, 1.5f);
	EXPECT_TRUE(Struct->CompareScriptStruct(A.Get(), B.Get()));
	static_cast<FTestStruct*>(A.Get())->Inners.Add(FTestInner{1, TEXT("x")});
	EXPECT_FALSE(Struct->CompareScriptStruct(A.Get(), B.Get()));
	// The destination comes first. Comparing afterwards would also succeed if the copy ran
	// backwards and emptied A, so the label is then read from B.
	Struct->CopyScriptStruct(B.Get(), A.Get());
	EXPECT_TRUE(Struct->CompareScriptStruct(A.Get(), B.Get()));
	EXPECT_EQ(static_cast<FTestStruct*>(B.Get())->Inners[0].Label, TEXT("x"));
}

TEST(Structs, CoreStructsAreDescribedByHand)
{
	struct FCase
	{
		const TCHAR* Name;
		TArray<FString> Members;
	};
	// Members are compared as a whole list, so a missing, extra or reordered name fails. Color
	// runs B, G, R, A while LinearColor runs R, G, B, A; the two must not be aligned with each
	// other.
	const FCase Cases[] = {
		{TEXT("Vector"), {TEXT("X"), TEXT("Y"), TEXT("Z")}},
		{TEXT("Vector2D"), {TEXT("X"), TEXT("Y")}},
		{TEXT("Rotator"), {TEXT("Pitch"), TEXT("Yaw"), TEXT("Roll")}},
		{TEXT("LinearColor"), {TEXT("R"), TEXT("G"), TEXT("B"), TEXT("A")}},
		{TEXT("Color"), {TEXT("B"), TEXT("G"), TEXT("R"), TEXT("A")}},
		{TEXT("Margin"), {TEXT("Left"), TEXT("Top"), TEXT("Right"), TEXT("Bottom")}},
		{TEXT("IntPoint"), {TEXT("X"), TEXT("Y")}},
		{TEXT("Guid"), {TEXT("A"), TEXT("B"), TEXT("C"), TEXT("D")}},
	};
	for (const FCase& Case : Cases)
	{
		UScriptStruct* Struct = FindStructByPath(FString(TEXT("/Script/CoreUObject.")) + Case.Name);
		ASSERT_NE(Struct, nullptr) << FString(Case.Name).ToUtf8();
		TArray<FString> Members;
		for (FProperty* Property : Struct->GetAllProperties())
		{
			Members.Add(Property->GetName());
		}
		EXPECT_EQ(Members, Case.Members) << FString(Case.Name).ToUtf8();
	}

	FVector Vector(1.f, 2.f, 3.f);
	FFloatProperty* Y = FindFProperty<FFloatProperty>(TBaseStructure<FVector>::Get(), TEXT("Y"));
	// The three components differ, so reading 2 shows that Y has its own offset and not that of X
	// or Z.
	EXPECT_FLOAT_EQ(Y->GetPropertyValue_InContainer(&Vector), 2.f);

	UScriptStruct* Guid = TBaseStructure<FGuid>::Get();
	ASSERT_TRUE(Guid->HasNativeTextForm());
	const FGuid Original(1u, 2u, 3u, 4u);
	FString Text;
	ASSERT_TRUE(Guid->ExportNativeText(Text, &Original));
	FGuid Parsed;
	// The importer moves this pointer past the text it has read, which is why a separate variable
	// is used. Standing on the terminator afterwards shows that the whole exported text was
	// consumed.
	const TCHAR* Buffer = *Text;
	EXPECT_TRUE(Guid->ImportNativeText(Buffer, &Parsed));
	EXPECT_EQ(Parsed, Original);
	EXPECT_EQ(*Buffer, 0);
	const TCHAR* Junk = TEXT("zz,");
	// A failed import must leave the destination alone, so Parsed still holds the GUID read
	// before.
	EXPECT_FALSE(Guid->ImportNativeText(Junk, &Parsed));
	EXPECT_EQ(Parsed, Original);

	UScriptStruct* SoftPath = TBaseStructure<FSoftObjectPath>::Get();
	ASSERT_NE(SoftPath, nullptr);
	FSoftObjectPath Path;
	// The path ends at the comma, which is left unread for the caller. That lets a value be parsed
	// out of a longer list.
	const TCHAR* PathText = TEXT("/Game/A.A,Next");
	EXPECT_TRUE(SoftPath->ImportNativeText(PathText, &Path));
	EXPECT_EQ(Path.ToString(), TEXT("/Game/A.A"));
	EXPECT_EQ(*PathText, TEXT(','));
}

// The enumerators have values 0, 3 and 4 at indices 0, 1 and 2. The gap makes a mix-up of index
// and value visible: Running is index 1 but value 3.
TEST(Enums, NamesAndValuesBothWays)
{
	UEnum* Enum = StaticEnum<ETestMode>();
	ASSERT_NE(Enum, nullptr);
	EXPECT_EQ(Enum->GetPathName(), TEXT("/Script/CoreUObjectTests.ETestMode"));
	EXPECT_EQ(FindEnumByPath(TEXT("ETestMode")), Enum);
	EXPECT_EQ(Enum->NumEnums(), 3);
	EXPECT_EQ(Enum->GetCppForm(), UEnum::ECppForm::EnumClass);

	struct FCase
	{
		const TCHAR* Name;
		int64 Value;
	};
	// Short and qualified names both work and case is ignored, but a qualifier naming another enum
	// fails even when the short name exists. A miss is reported as INDEX_NONE, so an enumerator
	// with that same value could not be told from a failed lookup.
	const FCase Cases[] = {
		{TEXT("ETestMode::Idle"), 0},
		{TEXT("Idle"), 0},
		{TEXT("running"), 3},
		{TEXT("ETestMode::Done"), 4},
		{TEXT("EOther::Done"), INDEX_NONE},
		{TEXT("Nope"), INDEX_NONE},
		{TEXT(""), INDEX_NONE},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Enum->GetValueByNameString(Case.Name), Case.Value) << FString(Case.Name).ToUtf8();
	}
	EXPECT_EQ(Enum->GetNameByValue(3), FName(TEXT("ETestMode::Running")));
	EXPECT_EQ(Enum->GetNameStringByValue(4), TEXT("Done"));
	EXPECT_EQ(Enum->GetNameStringByIndex(1), TEXT("Running"));
	EXPECT_EQ(Enum->GetNameStringByValue(99), TEXT(""));
	// Display text may differ from the name, as it does for value 3; value 0 shows its plain name.
	EXPECT_EQ(Enum->GetDisplayNameTextByValue(3).ToString(), TEXT("Is Running"));
	EXPECT_EQ(Enum->GetDisplayNameTextByValue(0).ToString(), TEXT("Idle"));
	EXPECT_EQ(UEnum::GetValueAsString(ETestMode::Done), TEXT("ETestMode::Done"));

	UEnum* Legacy = StaticEnum<ETestLegacy::Type>();
	ASSERT_NE(Legacy, nullptr);
	EXPECT_EQ(Legacy->GetCppForm(), UEnum::ECppForm::Namespaced);
	EXPECT_EQ(Legacy->GetValueByNameString(TEXT("ETestLegacy::Second")), 1);
	EXPECT_EQ(Legacy->GetNameStringByIndex(0), TEXT("First"));
}

// A path to a class this build does not reflect is nothing wrong until it is loaded, so linking
// it says nothing; a pointer that would then take any object is worth a warning.
TEST(Properties, AReferenceToAClassNotReflectedWarnsOnlyWhenItHoldsAnObject)
{
	struct FCase
	{
		UClass* Class;
		const TCHAR* Property;
		bool bWarned;
	};
	const FCase Cases[] = {
		{UTestSoftToUnwritten::StaticClass(), TEXT("Later"), false},
		{UTestPointerToUnwritten::StaticClass(), TEXT("Now"), true},
	};
	for (const FCase& Case : Cases)
	{
		// The table above has already called StaticClass for both rows, so the count covers only
		// what is logged from the property lookup onwards. Resetting per row keeps one row's
		// warning out of the next.
		FLogSink::ResetCaptured();
		const FObjectPropertyBase* Property = CastField<FObjectPropertyBase>(Case.Class->FindPropertyByName(FName(Case.Property)));
		ASSERT_NE(Property, nullptr) << TCHAR_TO_UTF8(Case.Property);
		// Both kinds of reference fall back to UObject as their class; only the warning tells them
		// apart.
		EXPECT_EQ(Property->PropertyClass, UObject::StaticClass()) << TCHAR_TO_UTF8(Case.Property);
		EXPECT_EQ(FLogSink::CountWarningsAndErrors() > 0, Case.bWarned) << TCHAR_TO_UTF8(Case.Property) << ": "
																		<< TCHAR_TO_UTF8(*FString::Join(FLogSink::GetCapturedLines(), TEXT("\n")));
	}
}

namespace
{
	// A property class of some other module that never declared cast bits of its own.
	class FTestForeignProperty : public FIntProperty
	{
	public:
		using FIntProperty::FIntProperty;
		// Only the reported name is overridden. Whatever else places this class in the hierarchy
		// is inherited from FIntProperty.
		const TCHAR* GetClassName() const override { return TEXT("TestForeignProperty"); }
	};

	// Holds a list of target classes as a parameter pack. Mismatches expands it with a comma fold,
	// which calls Check once per target in the order listed and collects the pairs that disagree,
	// so one failure message can show them together.
	template <typename... Targets>
	struct TCastTargets
	{
		// For each target class: whether CastField answered exactly as the C++ type system does.
		static TArray<FString> Mismatches(FProperty* Property)
		{
			TArray<FString> Result;
			const FField* AsConst = Property;
			// Tag is a null pointer that only carries the target type into the generic lambda; it
			// is never dereferenced.
			auto Check = [&](auto* Tag, const char* Name)
			{
				using T = std::remove_pointer_t<decltype(Tag)>;
				// dynamic_cast is the reference answer: the pointer for a matching class, null
				// otherwise. Both the mutable and the const form of CastField must agree with it.
				T* Expected = dynamic_cast<T*>(Property);
				if (CastField<T>(Property) != Expected || CastField<T>(AsConst) != Expected)
				{
					Result.Add(FString(Property->GetClassName()) + TEXT(" as ") + FString(Name));
				}
			};
			(Check((Targets*)nullptr, typeid(Targets).name()), ...);
			return Result;
		}
	};
}

// The cast bits give the same answers as dynamic_cast for every property kind against every
// property class (bases and siblings alike), null included, and a class that brought no bits of
// its own still casts.
TEST(Properties, CastsAnswerAsTheClassHierarchyDoes)
{
	using FAllTargets = TCastTargets<FField, FProperty, FBoolProperty, FNumericProperty, FInt8Property, FInt16Property, FUInt16Property, FIntProperty, FUInt32Property,
									 FInt64Property, FUInt64Property, FFloatProperty, FDoubleProperty, FByteProperty, FStrProperty, FNameProperty, FTextProperty,
									 FEnumProperty, FStructProperty, FObjectPropertyBase, FObjectProperty, FClassProperty, FWeakObjectProperty, FSoftObjectProperty,
									 FSoftClassProperty, FInterfaceProperty, FArrayProperty, FMapProperty, FSetProperty, FMulticastDelegateProperty, FDelegateProperty,
									 FTestForeignProperty, TArrayPropertyImpl<int32>>;
	const FName Name(TEXT("Value"));
	// The unique pointers own the properties, which are never added to a struct here; that is also
	// why they can share one name. A new property kind needs an entry in this list and its class
	// among the targets.
	TArray<TUniquePtr<FProperty>> Made;
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<bool>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<int8>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<int16>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<uint16>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<int32>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<uint32>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<int64>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<uint64>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<float>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<double>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<uint8>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<FString>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<FName>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<FText>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<ETestMode>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<FTestStruct>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<UTestOther*>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<TSubclassOf<UTestBase>>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<TWeakObjectPtr<UObject>>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<TSoftObjectPtr<UTestBase>>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<TSoftClassPtr<UTestBase>>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<TScriptInterface<ITestGreeter>>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<TArray<int32>>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<TMap<FString, int32>>::Create(Name)));
	Made.Add(TUniquePtr<FProperty>(TPropertyFactory<TSet<FName>>::Create(Name)));
	// Must stay last, because the check after the loops reaches it through Made.Last().
	Made.Add(MakeUnique<FTestForeignProperty>(Name));

	for (const TUniquePtr<FProperty>& Property : Made)
	{
		const TArray<FString> Mismatches = FAllTargets::Mismatches(Property.get());
		EXPECT_EQ(Mismatches.Num(), 0) << FString::Join(Mismatches, TEXT(", ")).ToUtf8();
	}
	// Events are reflected properties too.
	for (const TCHAR* Event : {TEXT("OnScored"), TEXT("OnNamed")})
	{
		// Event properties are taken from a reflected class instead of the factory, and belong to
		// that class, so they are held as plain pointers.
		FProperty* Property = UTestEventSource::StaticClass()->FindPropertyByName(FName(Event));
		ASSERT_NE(Property, nullptr) << TCHAR_TO_UTF8(Event);
		const TArray<FString> Mismatches = FAllTargets::Mismatches(Property);
		EXPECT_EQ(Mismatches.Num(), 0) << FString::Join(Mismatches, TEXT(", ")).ToUtf8();
	}
	EXPECT_NE(CastField<FIntProperty>(Made.Last().get()), nullptr);
	// The null is typed as FField* so that the template gets a field pointer. The two lines cover
	// a target with cast bits and one without.
	EXPECT_EQ(CastField<FNumericProperty>((FField*)nullptr), nullptr);
	EXPECT_EQ(CastField<FTestForeignProperty>((FField*)nullptr), nullptr);
}
