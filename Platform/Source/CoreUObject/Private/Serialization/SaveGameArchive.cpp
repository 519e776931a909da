/*
 * Writes an object's saved properties to a byte record and builds a new object from one. A record
 * is a header with the class path, then one tag for each property value (name, type, size, array
 * index, value), ended by the name None; structs with reflected members nest a tag list of the
 * same form. The reader matches tags to the current class by name and type and uses the size to
 * step over those that do not fit, so properties can come and go between saves. Errors stay set on
 * the archive, so several steps run on and the error is tested later.
 */
#include "Serialization/SaveGameArchive.h"

#include "Internationalization/TextInspector.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <cstring>
#include <string_view>
#include <utility>

DEFINE_LOG_CATEGORY_STATIC(LogSaveGame, Log, All);

namespace
{
	// The first four bytes of a record; ReadHeader rejects data that starts otherwise before it
	// looks at anything else.
	const uint8 SaveGameMagic[4] = {'G', 'V', 'A', 'S'};

	// Numbers without an enum are stored as their raw bytes, so an array of them (a picture's
	// bytes) moves as one block instead of element by element.
	bool IsPlainNumber(const FProperty* Property)
	{
		// Bools and enums have other saved forms: a byte of 0 or 1, and the enumerator's name.
		if (CastField<FBoolProperty>(Property) || CastField<FEnumProperty>(Property))
		{
			return false;
		}
		const FNumericProperty* Numeric = CastField<FNumericProperty>(Property);
		return Numeric && !Numeric->GetIntPropertyEnum();
	}
	// These fill header fields that ReadHeader reads past without comparing. Of the version
	// fields, only FileVersion can turn a record away.
	const uint16 EngineVersionMajor = 5;
	const uint16 EngineVersionMinor = 3;
	const uint16 EngineVersionPatch = 0;
	const uint32 EngineChangelist = 0;
	const TCHAR* const EngineBranch = TEXT("Talmer");
	// A GUID and an int32 per custom version entry.
	const int64 CustomVersionEntrySize = 16 + 4;
	// Struct values nest their own tag lists; garbled data must not be able to recurse without end.
	const int32 MaxNestingDepth = 32;

	// Marks the end of a tag list, and also stands in the type of a byte property that has no
	// enum.
	const TCHAR* const NoneName = TEXT("None");

	// The values are stored in records, so existing ones must keep their numbers.
	enum class ETextForm : uint8
	{
		String = 0,
		CultureInvariant = 1,
		Localized = 2,
		StringTable = 3,
	};

	// Reads a byte block, never beyond a movable end: the end is pulled in to a tag's last byte
	// while its value is read, so a garbled count inside a value cannot reach into the next tag.
	class FSaveGameReader final : public FArchive
	{
	public:
		// Keeps a pointer to the caller's bytes and no copy, so the array must outlive the reader
		// and stay unchanged.
		explicit FSaveGameReader(const TArray<uint8>& InBytes)
			: Data(InBytes.GetData()), Limit(InBytes.Num())
		{
			SetIsLoading(true);
			SetIsPersistent(true);
			SetIsSaveGame(true);
		}

		// FArchive
		void Serialize(void* Dest, int64 Num) override
		{
			if (Num <= 0)
			{
				if (Num < 0)
				{
					SetError();
				}
				return;
			}
			// Subtracting keeps the test from overflowing, which Offset + Num could do for a huge
			// Num. A failed read fills Dest with zeros, so callers that test for errors later do
			// not work on uninitialised memory, and reads after an error give zeros too.
			if (IsError() || Num > Limit - Offset)
			{
				SetError();
				std::memset(Dest, 0, (SIZE_T)Num);
				return;
			}
			std::memcpy(Dest, Data + Offset, (SIZE_T)Num);
			Offset += Num;
		}
		int64 Tell() override { return Offset; }
		// Reports the narrowed end, so a size check made against it stays inside the current tag.
		int64 TotalSize() override { return Limit; }
		void Seek(int64 InPos) override
		{
			if (InPos < 0 || InPos > Limit)
			{
				SetError();
				return;
			}
			Offset = InPos;
		}
		FString GetArchiveName() const override { return TEXT("FSaveGameReader"); }

		// Narrows the readable range to end at NewLimit; returns the previous end for RestoreLimit.
		int64 NarrowLimit(int64 NewLimit)
		{
			// The end only moves inwards: a nested tag cannot claim more than the tag around it.
			// Each caller gives back the value it received, innermost first.
			const int64 Previous = Limit;
			if (NewLimit < Limit)
			{
				Limit = NewLimit;
			}
			return Previous;
		}
		void RestoreLimit(int64 Previous) { Limit = Previous; }

	private:
		const uint8* Data;
		int64 Offset = 0;
		int64 Limit;
	};

	// Used by both writing and reading, so a property marked transient since a save was made is
	// skipped on load and not filled.
	bool IsSavedProperty(const FProperty* Property)
	{
		return !Property->HasAnyPropertyFlags((EPropertyFlags)(CPF_Transient | CPF_SkipSerialization));
	}

	UEnum* GetEnumOf(const FProperty* Property)
	{
		if (const FEnumProperty* EnumProp = CastField<FEnumProperty>(Property))
		{
			return EnumProp->GetEnum();
		}
		if (const FByteProperty* ByteProp = CastField<FByteProperty>(Property))
		{
			return ByteProp->GetIntPropertyEnum();
		}
		return nullptr;
	}

	// Whether a value of this property has a saved form (interfaces and delegates do not).
	bool HasSavedForm(const FProperty* Property)
	{
		if (CastField<FInterfaceProperty>(Property))
		{
			return false;
		}
		// WriteType and BuildTypeDescription use the struct pointer without a check, so
		// HasSavedForm must be asked before either of them.
		if (const FStructProperty* StructProp = CastField<FStructProperty>(Property))
		{
			return StructProp->Struct != nullptr;
		}
		if (const FEnumProperty* EnumProp = CastField<FEnumProperty>(Property))
		{
			return EnumProp->GetEnum() != nullptr;
		}
		if (const FArrayProperty* ArrayProp = CastField<FArrayProperty>(Property))
		{
			// A container is only as savable as what it holds, so an array of interfaces is left
			// out whole.
			return HasSavedForm(ArrayProp->Inner);
		}
		if (const FSetProperty* SetProp = CastField<FSetProperty>(Property))
		{
			return HasSavedForm(SetProp->ElementProp);
		}
		if (const FMapProperty* MapProp = CastField<FMapProperty>(Property))
		{
			return HasSavedForm(MapProp->KeyProp) && HasSavedForm(MapProp->ValueProp);
		}
		return CastField<FBoolProperty>(Property) || CastField<FNumericProperty>(Property) || CastField<FStrProperty>(Property) || CastField<FNameProperty>(Property) || CastField<FTextProperty>(Property) || CastField<FObjectPropertyBase>(Property);
	}

	// ---------------------------------------------------------------------------------------------
	// Types. The type of a tag is a small tree (an array of structs of some name); both sides
	// flatten it to one string ("ArrayProperty(StructProperty(Item))") to compare.

	enum class ETypeExtra : uint8
	{
		None,
		TypeName, // struct or enum name
		OneInner,
		KeyAndValue,
	};

	struct FKindInfo
	{
		std::u16string_view Name;
		ETypeExtra Extra;
	};

	// Extra must agree with what WriteType writes after the kind's name; otherwise the reader
	// would take the fields that follow for something else. A kind absent from this table fails
	// the load of a record that uses it.
	const FKindInfo KnownKinds[] = {
		{TEXT("BoolProperty"), ETypeExtra::None},
		{TEXT("Int8Property"), ETypeExtra::None},
		{TEXT("Int16Property"), ETypeExtra::None},
		{TEXT("IntProperty"), ETypeExtra::None},
		{TEXT("Int64Property"), ETypeExtra::None},
		{TEXT("ByteProperty"), ETypeExtra::TypeName},
		{TEXT("UInt16Property"), ETypeExtra::None},
		{TEXT("UInt32Property"), ETypeExtra::None},
		{TEXT("UInt64Property"), ETypeExtra::None},
		{TEXT("FloatProperty"), ETypeExtra::None},
		{TEXT("DoubleProperty"), ETypeExtra::None},
		{TEXT("StrProperty"), ETypeExtra::None},
		{TEXT("NameProperty"), ETypeExtra::None},
		{TEXT("TextProperty"), ETypeExtra::None},
		{TEXT("EnumProperty"), ETypeExtra::TypeName},
		{TEXT("StructProperty"), ETypeExtra::TypeName},
		{TEXT("ObjectProperty"), ETypeExtra::None},
		{TEXT("ClassProperty"), ETypeExtra::None},
		{TEXT("WeakObjectProperty"), ETypeExtra::None},
		{TEXT("SoftObjectProperty"), ETypeExtra::None},
		{TEXT("SoftClassProperty"), ETypeExtra::None},
		{TEXT("ArrayProperty"), ETypeExtra::OneInner},
		{TEXT("SetProperty"), ETypeExtra::OneInner},
		{TEXT("MapProperty"), ETypeExtra::KeyAndValue},
	};

	const FKindInfo* FindKind(const FString& Name)
	{
		for (const FKindInfo& Kind : KnownKinds)
		{
			if (Name.View() == Kind.Name)
			{
				return &Kind;
			}
		}
		return nullptr;
	}

	// Writes the kind's name, then what sets it apart: an array of Item structs gives the three
	// strings ArrayProperty, StructProperty and Item. BuildTypeDescription must make the same
	// choices in the same order, or a fresh save would not match its own class.
	void WriteType(FArchive& Ar, const FProperty* Property)
	{
		FString Kind(Property->GetClassName());
		Ar << Kind;
		if (const FStructProperty* StructProp = CastField<FStructProperty>(Property))
		{
			FString StructName = StructProp->Struct->GetName();
			Ar << StructName;
		}
		else if (CastField<FEnumProperty>(Property) || CastField<FByteProperty>(Property))
		{
			UEnum* Enum = GetEnumOf(Property);
			FString EnumName = Enum ? Enum->GetName() : FString(NoneName);
			Ar << EnumName;
		}
		else if (const FArrayProperty* ArrayProp = CastField<FArrayProperty>(Property))
		{
			WriteType(Ar, ArrayProp->Inner);
		}
		else if (const FSetProperty* SetProp = CastField<FSetProperty>(Property))
		{
			WriteType(Ar, SetProp->ElementProp);
		}
		else if (const FMapProperty* MapProp = CastField<FMapProperty>(Property))
		{
			WriteType(Ar, MapProp->KeyProp);
			WriteType(Ar, MapProp->ValueProp);
		}
	}

	FString BuildTypeDescription(const FProperty* Property);

	const FString& DescribeType(const FProperty* Property)
	{
		// Built once for each property, because tags are compared with it on loading. The text
		// holds struct and enum names, so it would go stale if one were renamed afterwards.
		if (Property->TagTypeCache.IsEmpty())
		{
			Property->TagTypeCache = BuildTypeDescription(Property);
		}
		return Property->TagTypeCache;
	}

	FString BuildTypeDescription(const FProperty* Property)
	{
		FString Result(Property->GetClassName());
		if (const FStructProperty* StructProp = CastField<FStructProperty>(Property))
		{
			Result += TEXT("(") + StructProp->Struct->GetName() + TEXT(")");
		}
		else if (CastField<FEnumProperty>(Property) || CastField<FByteProperty>(Property))
		{
			UEnum* Enum = GetEnumOf(Property);
			// A byte without an enum becomes ByteProperty(None), so giving it an enum later
			// changes its type and old tags for it are skipped.
			Result += TEXT("(") + (Enum ? Enum->GetName() : FString(NoneName)) + TEXT(")");
		}
		else if (const FArrayProperty* ArrayProp = CastField<FArrayProperty>(Property))
		{
			Result += TEXT("(") + DescribeType(ArrayProp->Inner) + TEXT(")");
		}
		else if (const FSetProperty* SetProp = CastField<FSetProperty>(Property))
		{
			Result += TEXT("(") + DescribeType(SetProp->ElementProp) + TEXT(")");
		}
		else if (const FMapProperty* MapProp = CastField<FMapProperty>(Property))
		{
			// A map from string to int gives MapProperty(StrProperty,IntProperty).
			Result += TEXT("(") + DescribeType(MapProp->KeyProp) + TEXT(",") + DescribeType(MapProp->ValueProp) + TEXT(")");
		}
		return Result;
	}

	// Reads a type written by WriteType into the DescribeType form. An unknown kind cannot be
	// skipped (its extra fields are unknown), so it fails the load.
	bool ReadType(FArchive& Ar, FString& OutDescription, int32 Depth)
	{
		FString KindName;
		Ar << KindName;
		const FKindInfo* Kind = Ar.IsError() ? nullptr : FindKind(KindName);
		// Depth counts from 0, so at most three kinds may nest, as in a map of arrays of structs.
		// This also stops garbled data from recursing further.
		if (Kind == nullptr || Depth > 2)
		{
			Ar.SetError();
			return false;
		}
		OutDescription = FString(Kind->Name);
		switch (Kind->Extra)
		{
			case ETypeExtra::None:
				return true;
			case ETypeExtra::TypeName:
			{
				FString TypeName;
				Ar << TypeName;
				OutDescription += TEXT("(") + TypeName + TEXT(")");
				break;
			}
			case ETypeExtra::OneInner:
			{
				FString Inner;
				// The result can be ignored, because a failure stays set on the archive and
				// decides the return value at the end.
				ReadType(Ar, Inner, Depth + 1);
				OutDescription += TEXT("(") + Inner + TEXT(")");
				break;
			}
			case ETypeExtra::KeyAndValue:
			{
				FString Key;
				FString Value;
				ReadType(Ar, Key, Depth + 1) && ReadType(Ar, Value, Depth + 1);
				OutDescription += TEXT("(") + Key + TEXT(",") + Value + TEXT(")");
				break;
			}
		}
		return !Ar.IsError();
	}

	// The fewest bytes one value of this property takes, to bound element counts before
	// anything is allocated.
	int64 MinValueSize(const FProperty* Property)
	{
		if (CastField<FBoolProperty>(Property))
		{
			return 1;
		}
		if (CastField<FTextProperty>(Property))
		{
			// One byte for the form and an int32 length for its first string.
			return 5;
		}
		// Nine bytes are an int32 length and the five characters of None with its terminator. A
		// struct saved as native text needs only the int32 length of its string.
		if (const FStructProperty* StructProp = CastField<FStructProperty>(Property))
		{
			// The shortest struct is its end marker alone.
			return StructProp->Struct->GetAllProperties().Num() > 0 || !StructProp->Struct->HasNativeTextForm() ? 9 : 4;
		}
		if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
		{
			// An enum is stored by name and so starts with a length; other numbers take their size
			// in memory.
			return Numeric->IsEnum() ? 4 : Numeric->ElementSize;
		}
		// Strings, names, enumerators, paths and container counts all start with an int32.
		return 4;
	}

	// ---------------------------------------------------------------------------------------------
	// Writing

	void WriteTaggedProperties(FArchive& Ar, const UStruct* Struct, const void* Container, int32 Depth);

	FString EnumeratorName(const UEnum* Enum, int64 Value)
	{
		return Enum->IsValidEnumValue(Value) ? Enum->GetNameByValue(Value).ToString() : FString();
	}

	// Each form has a fixed number of strings that ReadText relies on: three for localized, two
	// for a string table, one otherwise. No count is written, so the two functions must change
	// together.
	void WriteText(FArchive& Ar, const FText& Text)
	{
		uint8 Form = (uint8)ETextForm::String;
		TArray<FString> Parts;
		switch (FTextInspector::GetSourceKind(Text))
		{
			case ETextSourceKind::Localized:
				Form = (uint8)ETextForm::Localized;
				Parts = {FTextInspector::GetNamespace(Text).Get(FString()), FTextInspector::GetKey(Text).Get(FString()), FTextInspector::GetSourceString(Text)};
				break;
			case ETextSourceKind::StringTable:
			{
				FName TableId;
				FString Key;
				if (FTextInspector::GetTableIdAndKey(Text, TableId, Key))
				{
					Form = (uint8)ETextForm::StringTable;
					Parts = {TableId.ToString(), Key};
				}
				else
				{
					// Without a table id and key only the displayed text can be kept, under the
					// plain form set at the top.
					Parts = {Text.ToString()};
				}
				break;
			}
			case ETextSourceKind::String:
				Form = (uint8)(Text.IsCultureInvariant() ? ETextForm::CultureInvariant : ETextForm::String);
				Parts = {Text.ToString()};
				break;
			default:
				Parts = {Text.ToString()};
				break;
		}
		Ar << Form;
		for (FString& Part : Parts)
		{
			Ar << Part;
		}
	}

	// Must mirror ReadValue branch for branch, since the value's bytes do not say what kind they
	// are. Depth grows only on entering a struct, not on entering a container.
	void WriteValue(FArchive& Ar, const FProperty* Property, const void* Value, int32 Depth)
	{
		if (const FBoolProperty* BoolProp = CastField<FBoolProperty>(Property))
		{
			uint8 Byte = BoolProp->GetPropertyValue(Value) ? 1 : 0;
			Ar << Byte;
		}
		else if (const FEnumProperty* EnumProp = CastField<FEnumProperty>(Property))
		{
			FString Name = EnumeratorName(EnumProp->GetEnum(), EnumProp->GetUnderlyingProperty()->GetSignedIntPropertyValue(Value));
			Ar << Name;
		}
		else if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
		{
			if (UEnum* Enum = Numeric->GetIntPropertyEnum())
			{
				FString Name = EnumeratorName(Enum, Numeric->GetSignedIntPropertyValue(Value));
				Ar << Name;
			}
			else
			{
				Ar.Serialize(const_cast<void*>(Value), Numeric->ElementSize);
			}
		}
		else if (const FStrProperty* StrProp = CastField<FStrProperty>(Property))
		{
			FString Copy = StrProp->GetPropertyValue(Value);
			Ar << Copy;
		}
		else if (const FNameProperty* NameProp = CastField<FNameProperty>(Property))
		{
			FName Copy = NameProp->GetPropertyValue(Value);
			Ar << Copy;
		}
		else if (const FTextProperty* TextProp = CastField<FTextProperty>(Property))
		{
			WriteText(Ar, TextProp->GetPropertyValue(Value));
		}
		else if (const FStructProperty* StructProp = CastField<FStructProperty>(Property))
		{
			const UScriptStruct* Struct = StructProp->Struct;
			// Native text is used only for structs with no reflected members; a struct that has
			// both is saved as tags. ReadValue makes the same test, and the two must agree.
			if (Struct->GetAllProperties().Num() == 0 && Struct->HasNativeTextForm())
			{
				FString Text;
				Struct->ExportNativeText(Text, Value);
				Ar << Text;
			}
			else
			{
				WriteTaggedProperties(Ar, Struct, Value, Depth + 1);
			}
		}
		else if (const FSoftObjectProperty* SoftProp = CastField<FSoftObjectProperty>(Property))
		{
			// Takes the path itself and not the object, so a target that is not loaded is still
			// saved.
			FString Path = SoftProp->GetSoftObjectPath(Value).ToString();
			Ar << Path;
		}
		else if (const FObjectPropertyBase* ObjectProp = CastField<FObjectPropertyBase>(Property))
		{
			UObject* Object = ObjectProp->GetObjectPropertyValue(Value);
			FString Path = Object ? Object->GetPathName() : FString();
			Ar << Path;
		}
		else if (const FArrayProperty* ArrayProp = CastField<FArrayProperty>(Property))
		{
			FScriptArrayHelper Helper(ArrayProp, Value);
			int32 Num = Helper.Num();
			Ar << Num;
			if (Num > 0 && IsPlainNumber(ArrayProp->Inner))
			{
				// All elements follow the count directly: 1000 int32 values go out as one block of
				// 4000 bytes. The bytes are the same as if each element had been written by
				// itself.
				Ar.Serialize(Helper.GetRawPtr(0), (int64)Num * ArrayProp->Inner->ElementSize);
			}
			else
			{
				for (int32 Index = 0; Index < Num; ++Index)
				{
					WriteValue(Ar, ArrayProp->Inner, Helper.GetRawPtr(Index), Depth);
				}
			}
		}
		else if (const FSetProperty* SetProp = CastField<FSetProperty>(Property))
		{
			FScriptSetHelper Helper(SetProp, Value);
			int32 Num = Helper.Num();
			Ar << Num;
			for (int32 Index = 0; Index < Num; ++Index)
			{
				WriteValue(Ar, SetProp->ElementProp, Helper.GetElementPtr(Index), Depth);
			}
		}
		else if (const FMapProperty* MapProp = CastField<FMapProperty>(Property))
		{
			FScriptMapHelper Helper(MapProp, Value);
			int32 Num = Helper.Num();
			Ar << Num;
			for (int32 Index = 0; Index < Num; ++Index)
			{
				WriteValue(Ar, MapProp->KeyProp, Helper.GetKeyPtr(Index), Depth);
				WriteValue(Ar, MapProp->ValueProp, Helper.GetValuePtr(Index), Depth);
			}
		}
	}

	void WriteTaggedProperties(FArchive& Ar, const UStruct* Struct, const void* Container, int32 Depth)
	{
		// Deeper than the reader accepts: fail here rather than write a record that cannot load.
		if (Depth > MaxNestingDepth)
		{
			// The object's own tags are at depth 0, so structs may nest 32 deep inside it. The
			// error makes SaveToMemory drop the whole record.
			Ar.SetError();
			return;
		}
		for (FProperty* Property : Struct->GetAllProperties())
		{
			if (!IsSavedProperty(Property) || !HasSavedForm(Property))
			{
				continue;
			}
			const bool bIsBool = CastField<FBoolProperty>(Property) != nullptr;
			// Each element of a fixed-size member gets a tag of its own with its index, so
			// shrinking the member later loses only the elements that no longer fit.
			for (int32 ArrayIndex = 0; ArrayIndex < Property->ArrayDim; ++ArrayIndex)
			{
				const void* Value = Property->ContainerPtrToValuePtr<void>(Container, ArrayIndex);
				FString Name = Property->GetName();
				Ar << Name;
				WriteType(Ar, Property);
				// The size is only known once the value is written: write a placeholder and patch it.
				const int64 SizePos = Ar.Tell();
				int64 Size = 0;
				int32 Index = ArrayIndex;
				Ar << Size << Index;
				if (bIsBool)
				{
					// A single bool lives in the tag itself: its size stays 0 and its byte follows
					// the index, so there is nothing to patch. Bools inside containers go through
					// WriteValue.
					uint8 Byte = CastField<FBoolProperty>(Property)->GetPropertyValue(Value) ? 1 : 0;
					Ar << Byte;
					continue;
				}
				const int64 ValueStart = Ar.Tell();
				WriteValue(Ar, Property, Value, Depth);
				const int64 ValueEnd = Ar.Tell();
				Size = ValueEnd - ValueStart;
				// Overwrites the eight placeholder bytes, with 4 for an int32 value for example.
				// The writer must then return to ValueEnd, or the next tag would land on top of
				// this value.
				Ar.Seek(SizePos);
				Ar << Size;
				Ar.Seek(ValueEnd);
			}
		}
		FString End(NoneName);
		Ar << End;
	}

	// ---------------------------------------------------------------------------------------------
	// Reading. Every function reads into a value that belongs to the object being loaded; on any
	// error that object is thrown away, so nothing needs undoing here.

	bool ReadTaggedProperties(FSaveGameReader& Ar, const UStruct* Struct, void* Container, int32 Depth);

	// Reads an int32 element count and checks the bytes left could hold that many elements.
	int32 ReadCount(FSaveGameReader& Ar, int64 MinElementSize)
	{
		int32 Count = 0;
		Ar << Count;
		// Multiplied in 64 bits so that a large count does not wrap. With 100 bytes left and
		// elements of at least 8 bytes, a count of 12 passes and 13 fails, before the caller
		// allocates for it.
		if (Count < 0 || !Ar.RequireBytes((int64)Count * MinElementSize))
		{
			Ar.SetError();
			return 0;
		}
		return Count;
	}

	void ReadEnumerator(FSaveGameReader& Ar, const UEnum* Enum, const FNumericProperty* Target, void* Value)
	{
		FString Name;
		Ar << Name;
		// A name the enum does not have is no error: the target keeps the value it already holds.
		const int32 Index = Ar.IsError() ? INDEX_NONE : Enum->GetIndexByNameString(Name);
		if (Index != INDEX_NONE)
		{
			Target->SetIntPropertyValue(Value, Enum->GetValueByIndex(Index));
		}
	}

	void ReadText(FSaveGameReader& Ar, FText& Out)
	{
		uint8 Form = 0;
		Ar << Form;
		FString First;
		// Every known form starts with a string, so the first one is read before the form is
		// looked at.
		Ar << First;
		switch ((ETextForm)Form)
		{
			case ETextForm::String:
				Out = FText::FromString(std::move(First));
				break;
			case ETextForm::CultureInvariant:
				Out = FText::AsCultureInvariant(std::move(First));
				break;
			case ETextForm::Localized:
			{
				FString Key;
				FString Source;
				Ar << Key << Source;
				Out = FText::AsLocalizable_Advanced(First, Key, Source);
				break;
			}
			case ETextForm::StringTable:
			{
				FString Key;
				Ar << Key;
				// Making an FName adds its text to the name table, so this waits until the strings
				// are known to have been read.
				if (!Ar.IsError())
				{
					Out = FText::FromStringTable(FName(First), Key);
				}
				break;
			}
			default:
				Ar.SetError();
				break;
		}
	}

	void ReadValue(FSaveGameReader& Ar, const FProperty* Property, void* Value, int32 Depth)
	{
		if (Ar.IsError())
		{
			return;
		}
		if (const FBoolProperty* BoolProp = CastField<FBoolProperty>(Property))
		{
			uint8 Byte = 0;
			Ar << Byte;
			// The writer stores only 0 or 1, so another byte means the data is garbled.
			if (Byte > 1)
			{
				Ar.SetError();
			}
			BoolProp->SetPropertyValue(Value, Byte != 0);
		}
		else if (const FEnumProperty* EnumProp = CastField<FEnumProperty>(Property))
		{
			ReadEnumerator(Ar, EnumProp->GetEnum(), EnumProp->GetUnderlyingProperty(), Value);
		}
		else if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
		{
			if (UEnum* Enum = Numeric->GetIntPropertyEnum())
			{
				ReadEnumerator(Ar, Enum, Numeric, Value);
			}
			else
			{
				Ar.Serialize(Value, Numeric->ElementSize);
			}
		}
		else if (const FStrProperty* StrProp = CastField<FStrProperty>(Property))
		{
			Ar << StrProp->GetPropertyValue(Value);
		}
		else if (const FNameProperty* NameProp = CastField<FNameProperty>(Property))
		{
			Ar << NameProp->GetPropertyValue(Value);
		}
		else if (const FTextProperty* TextProp = CastField<FTextProperty>(Property))
		{
			ReadText(Ar, TextProp->GetPropertyValue(Value));
		}
		else if (const FStructProperty* StructProp = CastField<FStructProperty>(Property))
		{
			const UScriptStruct* Struct = StructProp->Struct;
			if (Struct->GetAllProperties().Num() == 0 && Struct->HasNativeTextForm())
			{
				FString Text;
				Ar << Text;
				const TCHAR* Buffer = *Text;
				// Text the struct cannot parse costs only this one value: its bytes have been
				// consumed, so reading goes on with what follows.
				if (!Ar.IsError() && !Text.IsEmpty() && !Struct->ImportNativeText(Buffer, Value))
				{
					UE_LOG(LogSaveGame, Warning, TEXT("Save game: '%s' is not a valid %s; keeping the default"), *Text, *Struct->GetName());
				}
			}
			else
			{
				ReadTaggedProperties(Ar, Struct, Value, Depth + 1);
			}
		}
		else if (const FSoftObjectProperty* SoftProp = CastField<FSoftObjectProperty>(Property))
		{
			FString Path;
			Ar << Path;
			SoftProp->SetSoftObjectPath(Value, FSoftObjectPath(Path));
		}
		else if (const FObjectPropertyBase* ObjectProp = CastField<FObjectPropertyBase>(Property))
		{
			FString Path;
			Ar << Path;
			// References are resolved among objects in memory only; a save never causes a load.
			UObject* Object = (Ar.IsError() || Path.IsEmpty()) ? nullptr : StaticFindObject(CastField<FClassProperty>(Property) ? UClass::StaticClass() : ObjectProp->PropertyClass, nullptr, *Path);
			// An empty path, or one with no matching object in memory, clears the reference and
			// does not fail the load.
			ObjectProp->SetObjectPropertyValue(Value, Object);
		}
		else if (const FArrayProperty* ArrayProp = CastField<FArrayProperty>(Property))
		{
			const int32 Count = ReadCount(Ar, MinValueSize(ArrayProp->Inner));
			FScriptArrayHelper Helper(ArrayProp, Value);
			// Count is 0 if the check in ReadCount failed, so a garbled count does not cause a
			// huge allocation. The elements exist before they are read, so an enum element with an
			// unknown name keeps its initial value.
			Helper.EmptyAndAddValues(Count);
			if (Count > 0 && IsPlainNumber(ArrayProp->Inner))
			{
				Ar.Serialize(Helper.GetRawPtr(0), (int64)Count * ArrayProp->Inner->ElementSize);
			}
			else
			{
				for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
				{
					ReadValue(Ar, ArrayProp->Inner, Helper.GetRawPtr(Index), Depth);
				}
			}
		}
		else if (const FSetProperty* SetProp = CastField<FSetProperty>(Property))
		{
			const int32 Count = ReadCount(Ar, MinValueSize(SetProp->ElementProp));
			FScriptSetHelper Helper(SetProp, Value);
			Helper.EmptyElements();
			for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
			{
				// The element is read in full before it is added, since a set places its elements
				// by their value.
				FPropertyTempValue Element(SetProp->ElementProp);
				ReadValue(Ar, SetProp->ElementProp, Element.Get(), Depth);
				Helper.AddElement(Element.Get());
			}
		}
		else if (const FMapProperty* MapProp = CastField<FMapProperty>(Property))
		{
			// An entry needs room for both parts: a string and an int32 take at least 4 + 4 bytes.
			const int32 Count = ReadCount(Ar, MinValueSize(MapProp->KeyProp) + MinValueSize(MapProp->ValueProp));
			FScriptMapHelper Helper(MapProp, Value);
			Helper.EmptyValues();
			for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
			{
				FPropertyTempValue Key(MapProp->KeyProp);
				FPropertyTempValue Pair(MapProp->ValueProp);
				ReadValue(Ar, MapProp->KeyProp, Key.Get(), Depth);
				ReadValue(Ar, MapProp->ValueProp, Pair.Get(), Depth);
				Helper.AddPair(Key.Get(), Pair.Get());
			}
		}
		else
		{
			// Not reached through a tag list, where HasSavedForm has already turned such kinds
			// away.
			Ar.SetError();
		}
	}

	// Fills Container from a tag list up to its end marker. Tags may come in any order, and
	// properties without a matching tag keep what Container already held.
	bool ReadTaggedProperties(FSaveGameReader& Ar, const UStruct* Struct, void* Container, int32 Depth)
	{
		if (Depth > MaxNestingDepth)
		{
			Ar.SetError();
			return false;
		}
		while (!Ar.IsError())
		{
			FString Name;
			Ar << Name;
			// The end marker is required: data that stops without one runs into the limit and
			// fails as an error.
			if (Ar.IsError() || Name.View() == NoneName)
			{
				break;
			}
			FString Type;
			int64 Size = 0;
			int32 ArrayIndex = 0;
			if (!ReadType(Ar, Type, 0))
			{
				break;
			}
			Ar << Size << ArrayIndex;
			const bool bIsBool = Type.View() == TEXT("BoolProperty");
			uint8 BoolValue = 0;
			if (bIsBool)
			{
				// This byte is not counted in Size, so it is read even if the tag turns out to
				// match nothing; otherwise the next tag would be read one byte off.
				Ar << BoolValue;
				if (BoolValue > 1)
				{
					Ar.SetError();
				}
			}
			// Tested before ValueEnd is formed, so that the end lies within the readable range and
			// not ahead of the current position.
			if (Ar.IsError() || Size < 0 || !Ar.RequireBytes(Size))
			{
				Ar.SetError();
				break;
			}
			const int64 ValueEnd = Ar.Tell() + Size;

			// Looked up without adding: a name the table has never seen cannot be a property.
			const FName PropertyName(Name, FNAME_Find);
			FProperty* Property = PropertyName.IsNone() ? nullptr : Struct->FindPropertyByName(PropertyName);
			// The order matters: HasSavedForm has to rule out a missing struct type before
			// DescribeType uses it. If a property changed from int to float, the tag says
			// IntProperty and the class says FloatProperty, so the old value is skipped and the
			// default stays.
			const bool bMatches = Property && IsSavedProperty(Property) && HasSavedForm(Property) && ArrayIndex >= 0 && ArrayIndex < Property->ArrayDim && Type.Equals(DescribeType(Property), ESearchCase::IgnoreCase);
			if (bMatches)
			{
				void* Value = Property->ContainerPtrToValuePtr<void>(Container, ArrayIndex);
				if (bIsBool)
				{
					CastField<FBoolProperty>(Property)->SetPropertyValue(Value, BoolValue != 0);
				}
				else
				{
					const int64 PreviousLimit = Ar.NarrowLimit(ValueEnd);
					ReadValue(Ar, Property, Value, Depth);
					// A value that does not fill its tag means the sizes and the data disagree.
					if (!Ar.IsError() && Ar.Tell() != ValueEnd)
					{
						Ar.SetError();
					}
					Ar.RestoreLimit(PreviousLimit);
				}
			}
			// Steps over the value of a tag that matched nothing; after a value read in full the
			// reader is already here.
			Ar.Seek(ValueEnd);
		}
		return !Ar.IsError();
	}

	bool ReadHeader(FSaveGameReader& Ar, FString& OutClassPath)
	{
		uint8 Magic[4] = {};
		Ar.Serialize(Magic, 4);
		if (Ar.IsError() || std::memcmp(Magic, SaveGameMagic, 4) != 0)
		{
			return false;
		}
		int32 FileVersion = 0;
		int32 UE4Version = 0;
		int32 UE5Version = 0;
		uint16 Major = 0;
		uint16 Minor = 0;
		uint16 Patch = 0;
		uint32 Changelist = 0;
		FString Branch;
		int32 CustomFormat = 0;
		int32 CustomCount = 0;
		Ar << FileVersion;
		// Checked before the rest is read, because the layout of the fields that follow is known
		// only for this version.
		if (FileVersion != FSaveGameSerializer::FileVersion)
		{
			return false;
		}
		Ar << UE4Version << UE5Version << Major << Minor << Patch << Changelist << Branch << CustomFormat << CustomCount;
		if (Ar.IsError() || CustomCount < 0 || !Ar.RequireBytes((int64)CustomCount * CustomVersionEntrySize))
		{
			return false;
		}
		// Custom version entries are skipped unread: three of them would move the position by 60
		// bytes. SaveToMemory writes a count of 0.
		Ar.Seek(Ar.Tell() + (int64)CustomCount * CustomVersionEntrySize);
		Ar << OutClassPath;
		return !Ar.IsError();
	}

	// Only a registered class found by its exact path, never a short name or a load.
	UClass* ResolveSaveGameClass(const FString& ClassPath, const UClass* RequiredBase)
	{
		if (!ClassPath.StartsWith(TEXT("/")))
		{
			return nullptr;
		}
		UClass* Class = FindClassByPath(ClassPath);
		if (Class == nullptr || !Class->GetPathName().Equals(ClassPath, ESearchCase::IgnoreCase))
		{
			return nullptr;
		}
		// LoadFromMemory promises its caller an object of RequiredBase or a child, and an abstract
		// class is not meant to have instances.
		if (!Class->IsChildOf(RequiredBase) || Class->HasAnyClassFlags(CLASS_Abstract))
		{
			return nullptr;
		}
		return Class;
	}
}

// On true OutBytes holds a complete record, on false it is empty; its earlier contents are lost
// either way.
bool FSaveGameSerializer::SaveToMemory(const UObject* Object, TArray<uint8>& OutBytes)
{
	OutBytes.Reset();
	if (Object == nullptr || Object->GetClass() == nullptr)
	{
		return false;
	}
	FMemoryWriter Writer(OutBytes, true);
	Writer.SetIsSaveGame(true);
	Writer.Serialize(const_cast<uint8*>(SaveGameMagic), 4);
	// The fields are copied to local variables because << takes its operand by non-const
	// reference, for writing as for reading.
	int32 Version = FileVersion;
	int32 UE4Version = PackageVersionUE4;
	int32 UE5Version = PackageVersionUE5;
	uint16 Major = EngineVersionMajor;
	uint16 Minor = EngineVersionMinor;
	uint16 Patch = EngineVersionPatch;
	uint32 Changelist = EngineChangelist;
	FString Branch(EngineBranch);
	int32 CustomFormat = CustomVersionFormat;
	int32 CustomCount = 0;
	FString ClassPath = Object->GetClass()->GetPathName();
	// ReadHeader reads these fields in this same order, with any custom version entries between
	// the count and the class path.
	Writer << Version << UE4Version << UE5Version << Major << Minor << Patch << Changelist << Branch << CustomFormat << CustomCount << ClassPath;
	WriteTaggedProperties(Writer, Object->GetClass(), Object, 0);
	if (Writer.IsError())
	{
		OutBytes.Reset();
		return false;
	}
	return true;
}

// Returns null for a record that cannot be used, and makes no object until the header and class
// are accepted. Nothing here keeps the new object alive, so the caller must hold a reference that
// the garbage collector sees.
UObject* FSaveGameSerializer::LoadFromMemory(const TArray<uint8>& Bytes, const UClass* RequiredBase, UObject* Outer)
{
	if (RequiredBase == nullptr)
	{
		return nullptr;
	}
	FSaveGameReader Reader(Bytes);
	FString ClassPath;
	if (!ReadHeader(Reader, ClassPath))
	{
		UE_LOG(LogSaveGame, Warning, TEXT("Save game: not a save-game record (bad magic, version or header)"));
		return nullptr;
	}
	UClass* Class = ResolveSaveGameClass(ClassPath, RequiredBase);
	if (Class == nullptr)
	{
		UE_LOG(LogSaveGame, Warning, TEXT("Save game: '%s' is not a known %s class"), *ClassPath, *RequiredBase->GetName());
		return nullptr;
	}
	// Construction sets the defaults that properties without a matching tag will keep.
	UObject* Object = NewObject<UObject>(Outer, Class);
	if (Object == nullptr)
	{
		return nullptr;
	}
	if (!ReadTaggedProperties(Reader, Class, Object, 0))
	{
		UE_LOG(LogSaveGame, Warning, TEXT("Save game: the %s record is malformed at byte %lld"), *ClassPath, (long long)Reader.Tell());
		// The object may be half filled by now, so it is given up to the collector and not
		// returned.
		Object->MarkAsGarbage();
		return nullptr;
	}
	if (Reader.Tell() < (int64)Bytes.Num())
	{
		UE_LOG(LogSaveGame, Warning, TEXT("Save game: the %s record is followed by %lld bytes that are not part of it; they are ignored"), *ClassPath, (long long)(Bytes.Num() - Reader.Tell()));
	}
	return Object;
}
