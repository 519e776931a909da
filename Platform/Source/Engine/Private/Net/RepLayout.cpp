/*
 * Turns property values into compact bytes and back, for replicated state and for the arguments of
 * remote calls. A layout, cached per class, fixes the order of the replicated properties. Sending
 * compares an object with a shadow of what was last sent and writes the differences under numbered
 * handles; receiving stages all values, applies them, and then runs the notifications. Remote
 * calls use the same value readers and writers, one parameter after another. Property names and
 * types are not sent, so both ends need matching declarations, and each write function must stay
 * in step with its read counterpart.
 */
#include "Net/RepLayout.h"

#include "Net/UnrealNetwork.h"
#include "UObject/Object.h"
#include "UObject/PropertyText.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/UnrealType.h"

#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogRepLayout, Log, All);

namespace
{
	// Appends to an array owned by the caller, which must outlive the writer.
	class FRepWriter
	{
	public:
		explicit FRepWriter(TArray<uint8>& InBytes)
			: Bytes(InBytes)
		{
		}

		void U8(uint8 Value) { Bytes.Add(Value); }
		// Low seven bits first, high bit set while more follow: 200 becomes 0xC8 0x01. The cast to
		// uint8 drops the bits that later bytes will carry.
		void VarUInt(uint64 Value)
		{
			while (Value >= 0x80)
			{
				U8((uint8)(Value | 0x80));
				Value >>= 7;
			}
			U8((uint8)Value);
		}
		// Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1
		// and -3 become 0, 1, 2 and 5. Written as plain 64-bit values, negatives would take ten
		// bytes.
		void VarInt(int64 Value) { VarUInt(((uint64)Value << 1) ^ (uint64)(Value >> 63)); }
		void Raw(const void* Data, int32 Num) { Bytes.Append((const uint8*)Data, Num); }
		// Text beyond the cap is cut off, because the reader refuses a longer length outright.
		void String(const FString& Value)
		{
			const std::string Utf8 = Value.ToUtf8();
			const int32 Num = (int32)FMath::Min<size_t>(Utf8.size(), (size_t)FRepLayout::MaxStringBytes);
			VarUInt((uint64)Num);
			Raw(Utf8.data(), Num);
		}

		TArray<uint8>& Bytes;
	};

	// Every read is checked against the bytes left; once a read fails every later one fails.
	class FRepReader
	{
	public:
		// A null pointer or a negative size counts as no data, so the first read fails instead of
		// touching memory.
		FRepReader(const uint8* InData, int32 InNum)
			: Data(InData), Num(InData ? FMath::Max(0, InNum) : 0)
		{
		}

		uint8 U8()
		{
			if (bError || Offset >= Num)
			{
				bError = true;
				return 0;
			}
			return Data[Offset++];
		}
		uint64 VarUInt()
		{
			uint64 Value = 0;
			for (int32 Shift = 0; Shift < 64; Shift += 7)
			{
				const uint8 Byte = U8();
				if (bError)
				{
					return 0;
				}
				// Nine bytes have filled 63 bits by now, leaving room for one. A tenth byte above
				// 1 would overflow or ask for an eleventh.
				if (Shift == 63 && Byte > 1)
				{
					break;
				}
				Value |= (uint64)(Byte & 0x7F) << Shift;
				if ((Byte & 0x80) == 0)
				{
					return Value;
				}
			}
			bError = true;
			return 0;
		}
		// Undoes the writer's folding: 5 gives 2 ^ -1 = -3. A failed read also gives 0, so callers
		// have to ask Failed.
		int64 VarInt()
		{
			const uint64 Raw = VarUInt();
			return (int64)(Raw >> 1) ^ -(int64)(Raw & 1);
		}
		bool Raw(void* Out, int32 Count)
		{
			// Compares Count with the bytes left, since adding it to Offset could overflow.
			if (bError || Count < 0 || Num - Offset < Count)
			{
				bError = true;
				return false;
			}
			std::memcpy(Out, Data + Offset, (size_t)Count);
			Offset += Count;
			return true;
		}
		bool String(FString& Out)
		{
			const uint64 Length = VarUInt();
			if (bError || Length > (uint64)FRepLayout::MaxStringBytes || Length > (uint64)(Num - Offset))
			{
				bError = true;
				return false;
			}
			Out = FString(std::string((const char*)Data + Offset, (size_t)Length));
			Offset += (int32)Length;
			return true;
		}
		// A count that cannot ask for more elements than the cap.
		bool Count(int32& Out)
		{
			const uint64 Value = VarUInt();
			if (bError || Value > (uint64)FRepLayout::MaxArrayNum)
			{
				bError = true;
				return false;
			}
			Out = (int32)Value;
			return true;
		}
		void Fail() { bError = true; }
		bool Failed() const { return bError; }
		// Used after the last value to refuse messages with bytes left over.
		bool AtEnd() const { return Offset == Num; }

	private:
		const uint8* Data;
		int32 Num;
		int32 Offset = 0;
		bool bError = false;
	};

	// For one byte the limit is 1 << 7 = 128, so -128 to 127 pass. Eight bytes return early, as
	// any int64 fits and the shift would overflow.
	bool FitsSigned(int64 Value, int32 Size)
	{
		if (Size >= 8)
		{
			return true;
		}
		const int64 Limit = (int64)1 << (Size * 8 - 1);
		return Value >= -Limit && Value < Limit;
	}

	// One byte allows values below 256. The size test comes first because shifting by 64 bits is
	// undefined.
	bool FitsUnsigned(uint64 Value, int32 Size)
	{
		return Size >= 8 || Value < ((uint64)1 << (Size * 8));
	}

	void WriteValue(FRepWriter& Writer, const FProperty* Property, const void* Value, INetGUIDResolver* Resolver);
	bool ReadValue(FRepReader& Reader, const FProperty* Property, void* Value, INetGUIDResolver* Resolver);

	// Floating point goes as raw bytes at 4 or 8 bytes wide. Integers are variable length, so
	// their size depends on the value and not on the type: an int64 holding 1 takes one byte.
	void WriteNumeric(FRepWriter& Writer, const FNumericProperty* Numeric, const void* Value)
	{
		if (Numeric->IsFloatingPoint())
		{
			if (Numeric->ElementSize == 4)
			{
				const float Float = (float)Numeric->GetFloatingPointPropertyValue(Value);
				Writer.Raw(&Float, 4);
			}
			else
			{
				const double Double = Numeric->GetFloatingPointPropertyValue(Value);
				Writer.Raw(&Double, 8);
			}
		}
		else if (Numeric->IsSigned())
		{
			Writer.VarInt(Numeric->GetSignedIntPropertyValue(Value));
		}
		else
		{
			Writer.VarUInt(Numeric->GetUnsignedIntPropertyValue(Value));
		}
	}

	// An integer too wide for the property is refused, not truncated: 300 for a one-byte unsigned
	// property fails. When an enum is given, the value must also be one of its entries. The
	// property is set only after these checks.
	bool ReadNumeric(FRepReader& Reader, const FNumericProperty* Numeric, void* Value, const UEnum* Enum)
	{
		if (Numeric->IsFloatingPoint())
		{
			if (Numeric->ElementSize == 4)
			{
				float Float = 0.0f;
				if (!Reader.Raw(&Float, 4))
				{
					return false;
				}
				Numeric->SetFloatingPointPropertyValue(Value, (double)Float);
			}
			else
			{
				double Double = 0.0;
				if (!Reader.Raw(&Double, 8))
				{
					return false;
				}
				Numeric->SetFloatingPointPropertyValue(Value, Double);
			}
			return true;
		}
		if (Numeric->IsSigned())
		{
			const int64 Read = Reader.VarInt();
			if (Reader.Failed() || !FitsSigned(Read, Numeric->ElementSize) || (Enum && !Enum->IsValidEnumValue(Read)))
			{
				return false;
			}
			Numeric->SetIntPropertyValue(Value, Read);
			return true;
		}
		const uint64 Read = Reader.VarUInt();
		if (Reader.Failed() || !FitsUnsigned(Read, Numeric->ElementSize) || (Enum && !Enum->IsValidEnumValue((int64)Read)))
		{
			return false;
		}
		Numeric->SetIntPropertyValue(Value, Read);
		return true;
	}

	// Picks the encoding by property kind. ReadValue makes the same choices, so a kind added or
	// changed here needs the same change there, or every value after it is read from the wrong
	// place.
	void WriteValue(FRepWriter& Writer, const FProperty* Property, const void* Value, INetGUIDResolver* Resolver)
	{
		if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
		{
			Writer.U8(Bool->GetPropertyValue(Value) ? 1 : 0);
		}
		else if (const FEnumProperty* EnumProp = CastField<FEnumProperty>(Property))
		{
			WriteNumeric(Writer, EnumProp->GetUnderlyingProperty(), Value);
		}
		else if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
		{
			WriteNumeric(Writer, Numeric, Value);
		}
		else if (const FStrProperty* Str = CastField<FStrProperty>(Property))
		{
			Writer.String(Str->GetPropertyValue(Value));
		}
		else if (const FNameProperty* Name = CastField<FNameProperty>(Property))
		{
			Writer.String(Name->GetPropertyValue(Value).ToString());
		}
#if TALMER_HAS_FTEXT
		else if (const FTextProperty* Text = CastField<FTextProperty>(Property))
		{
			Writer.String(Text->GetPropertyValue(Value).ToString());
		}
#endif
		else if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
		{
			// Members follow one another with no count or tag. The reader walks the same list and
			// skips by the same flag.
			for (const FProperty* Member : Struct->Struct->GetAllProperties())
			{
				if (!Member->HasAnyPropertyFlags(CPF_RepSkip))
				{
					WriteValue(Writer, Member, Member->ContainerPtrToValuePtr<void>(Value), Resolver);
				}
			}
		}
		else if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			FScriptArrayHelper Helper(Array, Value);
			// Capped because the reader refuses a larger count and would then reject the whole
			// message.
			const int32 Count = FMath::Min(Helper.Num(), FRepLayout::MaxArrayNum);
			Writer.VarUInt((uint64)Count);
			for (int32 Index = 0; Index < Count; ++Index)
			{
				WriteValue(Writer, Array->Inner, Helper.GetRawPtr(Index), Resolver);
			}
		}
		else if (CastField<FObjectPropertyBase>(Property) && !CastField<FSoftObjectProperty>(Property))
		{
			// Null, an object without a GUID and a missing resolver all become 0, which reads back
			// as null.
			const UObject* Object = CastField<FObjectPropertyBase>(Property)->GetObjectPropertyValue(Value);
			Writer.VarUInt(Object && Resolver ? Resolver->GetNetGUID(Object).Value : 0);
		}
		else
		{
			// Kinds without a binary form here (soft references, maps, sets) go as their text.
			Writer.String(FPropertyText::ExportText(Property, Value));
		}
	}

	// On failure Value may be partly overwritten, for example half the members of a struct.
	// Callers therefore read into staged or privately owned storage, not into the live object.
	bool ReadValue(FRepReader& Reader, const FProperty* Property, void* Value, INetGUIDResolver* Resolver)
	{
		if (const FBoolProperty* Bool = CastField<FBoolProperty>(Property))
		{
			const uint8 Byte = Reader.U8();
			// Only 0 and 1 are written for a bool, so any other byte means the message is
			// malformed.
			if (Reader.Failed() || Byte > 1)
			{
				return false;
			}
			Bool->SetPropertyValue(Value, Byte == 1);
			return true;
		}
		if (const FEnumProperty* EnumProp = CastField<FEnumProperty>(Property))
		{
			return ReadNumeric(Reader, EnumProp->GetUnderlyingProperty(), Value, EnumProp->GetEnum());
		}
		if (const FNumericProperty* Numeric = CastField<FNumericProperty>(Property))
		{
			return ReadNumeric(Reader, Numeric, Value, Numeric->GetIntPropertyEnum());
		}
		if (const FStrProperty* Str = CastField<FStrProperty>(Property))
		{
			FString Read;
			if (!Reader.String(Read))
			{
				return false;
			}
			Str->SetPropertyValue(Value, Read);
			return true;
		}
		if (const FNameProperty* Name = CastField<FNameProperty>(Property))
		{
			FString Read;
			if (!Reader.String(Read))
			{
				return false;
			}
			Name->SetPropertyValue(Value, FName(*Read));
			return true;
		}
#if TALMER_HAS_FTEXT
		if (const FTextProperty* Text = CastField<FTextProperty>(Property))
		{
			FString Read;
			if (!Reader.String(Read))
			{
				return false;
			}
			Text->SetPropertyValue(Value, FText::FromString(Read));
			return true;
		}
#endif
		if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
		{
			for (const FProperty* Member : Struct->Struct->GetAllProperties())
			{
				if (!Member->HasAnyPropertyFlags(CPF_RepSkip) && !ReadValue(Reader, Member, Member->ContainerPtrToValuePtr<void>(Value), Resolver))
				{
					return false;
				}
			}
			return true;
		}
		if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			int32 Count = 0;
			if (!Reader.Count(Count))
			{
				return false;
			}
			FScriptArrayHelper Helper(Array, Value);
			// Count has passed the cap by now, so a message cannot ask for an unbounded
			// allocation. The old elements go, as all of them are about to be read.
			Helper.EmptyAndAddValues(Count);
			for (int32 Index = 0; Index < Count; ++Index)
			{
				if (!ReadValue(Reader, Array->Inner, Helper.GetRawPtr(Index), Resolver))
				{
					return false;
				}
			}
			return true;
		}
		if (CastField<FObjectPropertyBase>(Property) && !CastField<FSoftObjectProperty>(Property))
		{
			const uint64 Guid = Reader.VarUInt();
			if (Reader.Failed() || Guid > 0xFFFFFFFFull)
			{
				return false;
			}
			UObject* Object = Guid != 0 && Resolver ? Resolver->GetObjectFromNetGUID(FNetworkGUID((uint32)Guid)) : nullptr;
			// A reference the receiver cannot resolve, or to an object of the wrong class, is null.
			if (!CastField<FObjectPropertyBase>(Property)->SetObjectPropertyValue(Value, Object))
			{
				CastField<FObjectPropertyBase>(Property)->SetObjectPropertyValue(Value, nullptr);
			}
			return true;
		}
		FString Text;
		return Reader.String(Text) && FPropertyText::ImportText(Property, Text, Value);
	}

	// A replicated array: its new length, then the elements that differ from the receiver's
	// copy as (index, value), indices increasing.
	void WriteArrayDelta(FRepWriter& Writer, const FArrayProperty* Array, const void* Current, const void* Shadow, INetGUIDResolver* Resolver)
	{
		FScriptArrayHelper Now(Array, Current);
		FScriptArrayHelper Was(Array, Shadow);
		const int32 Count = FMath::Min(Now.Num(), FRepLayout::MaxArrayNum);
		TArray<int32> Changed;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// Elements beyond the end of the old array have nothing to compare with and count as
			// changed.
			if (Index >= Was.Num() || !Array->Inner->Identical(Now.GetRawPtr(Index), Was.GetRawPtr(Index)))
			{
				Changed.Add(Index);
			}
		}
		// If the receiver has 1, 2, 3 and the array is now 1, 5, 3, 4, this writes 4 and 2, then
		// (1, 5) and (3, 4). Shrinking to 1, 2 writes only 2 and 0.
		Writer.VarUInt((uint64)Count);
		Writer.VarUInt((uint64)Changed.Num());
		for (int32 Index : Changed)
		{
			Writer.VarUInt((uint64)Index);
			WriteValue(Writer, Array->Inner, Now.GetRawPtr(Index), Resolver);
		}
	}

	// Staged must already hold the receiver's current array, because the message carries only the
	// changed elements. Resizing to the new length drops or adds elements at the end before the
	// changes are read in.
	bool ReadArrayDelta(FRepReader& Reader, const FArrayProperty* Array, void* Staged, INetGUIDResolver* Resolver)
	{
		int32 Count = 0;
		int32 NumChanged = 0;
		if (!Reader.Count(Count) || !Reader.Count(NumChanged) || NumChanged > Count)
		{
			return false;
		}
		FScriptArrayHelper Helper(Array, Staged);
		Helper.Resize(Count);
		int32 Previous = -1;
		for (int32 Entry = 0; Entry < NumChanged; ++Entry)
		{
			const uint64 Index = Reader.VarUInt();
			// Indices must rise strictly, so no element is set twice; starting Previous at -1 lets
			// index 0 through.
			if (Reader.Failed() || Index >= (uint64)Count || (int64)Index <= Previous)
			{
				return false;
			}
			Previous = (int32)Index;
			if (!ReadValue(Reader, Array->Inner, Helper.GetRawPtr((int32)Index), Resolver))
			{
				return false;
			}
		}
		return true;
	}

	// bInitial is true only for the first SendProperties call on a shadow, so it concerns one
	// connection and not the lifetime of the object.
	bool ShouldSend(ELifetimeCondition Condition, bool bInitial, bool bIsOwner)
	{
		switch (Condition)
		{
			case COND_Never:
				return false;
			case COND_InitialOnly:
				return bInitial;
			case COND_OwnerOnly:
				return bIsOwner;
			case COND_SkipOwner:
				return !bIsOwner;
			case COND_InitialOrOwner:
				return bInitial || bIsOwner;
			default:
				// Roles, replays and custom conditions are the net driver's; here they send.
				return true;
		}
	}
}

// Each value is freed by the property that allocated it, so Properties and Values must stay
// parallel.
FRepShadowState::~FRepShadowState()
{
	for (int32 Index = 0; Index < Values.Num(); ++Index)
	{
		Properties[Index]->DestroyAndFreeValue(Values[Index]);
	}
}

// Joins what the class's default object registers for replication with the class's list of
// replicated properties, through RepIndex. A null class gives a layout without commands.
FRepLayout::FRepLayout(const UClass* InClass)
	: OwnerClass(InClass)
{
	if (!InClass)
	{
		return;
	}
	const TArray<FProperty*>& Replicated = GetReplicatedProperties(InClass);
	TArray<FLifetimeProperty> Lifetime;
	if (const UObject* Defaults = InClass->GetDefaultObject())
	{
		Defaults->GetLifetimeReplicatedProps(Lifetime);
	}
	// Handles follow declaration order, whatever order the class registered them in, so both
	// ends agree without exchanging the list.
	Lifetime.Sort([](const FLifetimeProperty& A, const FLifetimeProperty& B)
				  { return A.RepIndex < B.RepIndex; });
	for (const FLifetimeProperty& Entry : Lifetime)
	{
		if (Entry.RepIndex >= Replicated.Num())
		{
			continue;
		}
		// The position in Commands, plus one, is the handle sent over the network. Adding or
		// reordering replicated properties on one end alone would shift the meaning of handles.
		FCommand Command;
		Command.Property = Replicated[Entry.RepIndex];
		Command.Condition = Entry.Condition;
		Command.RepNotifyCondition = Entry.RepNotifyCondition;
		Command.RepNotify = Command.Property->GetRepNotifyFunc();
		Commands.Add(Command);
	}
}

// One layout per class is kept for as long as the program runs. SendProperties compares a shadow's
// layout by pointer, so a shadow made from a separate layout of the same class would be turned
// away.
TSharedRef<const FRepLayout> FRepLayout::Get(const UClass* Class)
{
	static TMap<const UClass*, TSharedRef<const FRepLayout>> Layouts;
	if (const TSharedRef<const FRepLayout>* Found = Layouts.Find(Class))
	{
		return *Found;
	}
	return Layouts.Add(Class, TSharedRef<const FRepLayout>(MakeShared<FRepLayout>(Class)));
}

// Allocates one value per command, in the same order, so an index into Commands also fits the
// shadow. The layout must be held by a shared pointer, as Get does, for AsShared to work; the
// shadow's reference then keeps it alive.
TUniquePtr<FRepShadowState> FRepLayout::CreateShadowState() const
{
	TUniquePtr<FRepShadowState> Shadow(new FRepShadowState());
	Shadow->Layout = AsShared();
	const UObject* Defaults = OwnerClass ? OwnerClass->GetDefaultObject() : nullptr;
	for (const FCommand& Command : Commands)
	{
		void* Value = Command.Property->AllocateAndInitializeValue();
		if (Defaults)
		{
			Command.Property->CopyCompleteValue(Value, Command.Property->ContainerPtrToValuePtr<void>(Defaults));
		}
		Shadow->Properties.Add(Command.Property);
		Shadow->Values.Add(Value);
	}
	return Shadow;
}

// Returns true only if something was written. The bytes are built aside and appended after
// whatever the caller has put in OutBytes, which stays untouched on false.
bool FRepLayout::SendProperties(const UObject* Object, FRepShadowState& Shadow, const FRepSendContext& Context, TArray<uint8>& OutBytes) const
{
	if (!Object || Shadow.Layout.Get() != this || Shadow.Values.Num() != Commands.Num() || !Object->IsA(OwnerClass))
	{
		return false;
	}
	const bool bInitial = !Shadow.bInitialSent;
	// Set even if nothing turns out to differ, so initial-only properties get this one pass and no
	// other.
	Shadow.bInitialSent = true;
	TArray<uint8> Bytes;
	FRepWriter Writer(Bytes);
	bool bAny = false;
	for (int32 Index = 0; Index < Commands.Num(); ++Index)
	{
		const FCommand& Command = Commands[Index];
		// A property held back keeps its old shadow value. If the owner changes later and the
		// condition lets it through, the difference is still found and sent.
		if (!ShouldSend(Command.Condition, bInitial, Context.bIsOwner))
		{
			continue;
		}
		const void* Current = Command.Property->ContainerPtrToValuePtr<void>(Object);
		void* Last = Shadow.Values[Index];
		if (Command.Property->Identical(Current, Last))
		{
			continue;
		}
		// Shifted by one because 0 ends the list: the first command goes out as 1.
		Writer.VarUInt((uint64)Index + 1);
		if (const FArrayProperty* Array = CastField<FArrayProperty>(Command.Property))
		{
			WriteArrayDelta(Writer, Array, Current, Last, Context.Resolver);
		}
		else
		{
			WriteValue(Writer, Command.Property, Current, Context.Resolver);
		}
		// From here on the receiver is taken to have this value, and it is not sent again until it
		// changes. That holds only if the bytes are actually delivered.
		Command.Property->CopyCompleteValue(Last, Current);
		bAny = true;
	}
	if (!bAny)
	{
		return false;
	}
	Writer.VarUInt(0);
	OutBytes.Append(Bytes);
	return true;
}

// Runs in three passes: read into staged copies, apply those that differ, then notify. False means
// the object has not been changed.
bool FRepLayout::ReceiveProperties(UObject* Object, const uint8* Data, int32 Num, INetGUIDResolver* Resolver, TArray<FName>* OutNotified) const
{
	if (!Object || !Object->IsA(OwnerClass))
	{
		return false;
	}
	// A value that has been read but not applied. Its memory comes from the command's property,
	// which must also free it.
	struct FStaged
	{
		int32 Index;
		void* Value;
	};
	TArray<FStaged> Staged;
	auto FreeStaged = [this, &Staged]()
	{
		for (const FStaged& Each : Staged)
		{
			Commands[Each.Index].Property->DestroyAndFreeValue(Each.Value);
		}
		Staged.Empty();
	};

	// Everything is read before anything is applied, so a malformed update changes nothing.
	FRepReader Reader(Data, Num);
	int32 Previous = 0;
	for (;;)
	{
		const uint64 Handle = Reader.VarUInt();
		// Handles must rise strictly, so no property is staged twice; 0 is exempt as the end mark.
		// With three commands, 1, 3, 0 is valid, while 3, 1 and 4 are refused.
		if (Reader.Failed() || Handle > (uint64)Commands.Num() || (Handle != 0 && (int64)Handle <= Previous))
		{
			FreeStaged();
			return false;
		}
		if (Handle == 0)
		{
			break;
		}
		Previous = (int32)Handle;
		const int32 Index = (int32)Handle - 1;
		const FProperty* Property = Commands[Index].Property;
		void* Value = Property->AllocateAndInitializeValue();
		// Recorded before the read, so that FreeStaged also releases this value if the read fails.
		Staged.Add(FStaged{Index, Value});
		bool bRead;
		if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
		{
			// Elements that are not sent keep the receiver's own.
			Property->CopyCompleteValue(Value, Property->ContainerPtrToValuePtr<void>(Object));
			bRead = ReadArrayDelta(Reader, Array, Value, Resolver);
		}
		else
		{
			bRead = ReadValue(Reader, Property, Value, Resolver);
		}
		if (!bRead)
		{
			FreeStaged();
			return false;
		}
	}
	if (!Reader.AtEnd())
	{
		FreeStaged();
		return false;
	}

	TArray<FName> Notifies;
	for (const FStaged& Each : Staged)
	{
		const FCommand& Command = Commands[Each.Index];
		void* Target = Command.Property->ContainerPtrToValuePtr<void>(Object);
		// Compared with what the object holds now. A value that this side had already set itself
		// counts as unchanged and notifies only under REPNOTIFY_Always.
		const bool bChanged = !Command.Property->Identical(Target, Each.Value);
		if (bChanged)
		{
			Command.Property->CopyCompleteValue(Target, Each.Value);
		}
		// A notification shared by several properties runs once per update.
		if (!Command.RepNotify.IsNone() && (bChanged || Command.RepNotifyCondition == REPNOTIFY_Always) && !Notifies.Contains(Command.RepNotify))
		{
			Notifies.Add(Command.RepNotify);
		}
	}
	FreeStaged();

	// Runs after all values are in place, so a notification sees the whole update and not just its
	// own property.
	for (FName Notify : Notifies)
	{
		UFunction* Function = Object->FindFunction(Notify);
		if (!Function || !Function->NativeInvoke || Function->SignatureId != TalmerFunctionSignatureId<void>())
		{
			UE_LOG(LogRepLayout, Warning, TEXT("%s has no notification %s without arguments"), *Object->GetName(), *Notify.ToString());
			continue;
		}
		// A function without parameters needs no addresses, but a C++ array cannot be empty, hence
		// the single null.
		void* NoArgs[] = {nullptr};
		Function->NativeInvoke(Object, NoArgs, nullptr);
		if (OutNotified)
		{
			OutNotified->Add(Notify);
		}
	}
	return true;
}

// Allocates one initialized value for each parameter, in declaration order, for Read to fill and
// Invoke to pass on.
FRemoteCallParams::FRemoteCallParams(const UFunction* InFunction)
	: Function(InFunction)
{
	if (!Function)
	{
		return;
	}
	for (FProperty* Param : Function->GetOwnProperties())
	{
		if (Param->HasAnyPropertyFlags(CPF_Parm))
		{
			Params.Add(Param);
			Addresses.Add(Param->AllocateAndInitializeValue());
		}
	}
	// Gives Invoke an array to point at even when there are no parameters. Addresses is thus one
	// longer than Params, and loops must count by Params.
	Addresses.Add(nullptr);
}

FRemoteCallParams::~FRemoteCallParams()
{
	for (int32 Index = 0; Index < Params.Num(); ++Index)
	{
		Params[Index]->DestroyAndFreeValue(Addresses[Index]);
	}
}

// Args holds one address per parameter in declaration order. Index advances only on parameters, so
// other properties of the function do not shift it. On failure OutBytes may hold some of the
// arguments, and the caller has to discard them.
bool FRemoteCallParams::Write(const UFunction* Function, void* const* Args, INetGUIDResolver* Resolver, TArray<uint8>& OutBytes)
{
	if (!Function || !Function->HasAnyFunctionFlags(FUNC_Net))
	{
		return false;
	}
	FRepWriter Writer(OutBytes);
	int32 Index = 0;
	for (const FProperty* Param : Function->GetOwnProperties())
	{
		if (!Param->HasAnyPropertyFlags(CPF_Parm))
		{
			continue;
		}
		if (!Args || !Args[Index])
		{
			return false;
		}
		WriteValue(Writer, Param, Args[Index], Resolver);
		++Index;
	}
	return true;
}

// Fills this object's own storage, so a failure partway has no effect on the call's target.
// Leftover bytes count as failure too.
bool FRemoteCallParams::Read(const uint8* Data, int32 Num, INetGUIDResolver* Resolver)
{
	if (!Function)
	{
		return false;
	}
	FRepReader Reader(Data, Num);
	for (int32 Index = 0; Index < Params.Num(); ++Index)
	{
		if (!ReadValue(Reader, Params[Index], Addresses[Index], Resolver))
		{
			return false;
		}
	}
	return Reader.AtEnd();
}

// False means either that the function cannot run on this object or that it ran and left a
// validation failure; OutFailure tells which.
bool FRemoteCallParams::Invoke(UObject* Object, FString* OutFailure) const
{
	if (!Object || !Function || !Function->NativeInvoke || !Object->IsA(Function->GetOwnerClass()))
	{
		if (OutFailure)
		{
			*OutFailure = TEXT("no such function on the object");
		}
		return false;
	}
	// Discards a failure left by an earlier call, so the text taken after the invocation belongs
	// to this one.
	RPC_TakeValidateFailure();
	Function->NativeInvoke(Object, Addresses.GetData(), nullptr);
	const FString Failure = RPC_TakeValidateFailure();
	if (OutFailure)
	{
		*OutFailure = Failure;
	}
	return Failure.IsEmpty();
}
