#include "Settings/Values/TalmerSettingsFile.h"

#include "Containers/Set.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Templates/TypeHash.h"

#include <cmath>

namespace
{
	const TCHAR* const HeaderLines[] = {
		TEXT("; Settings of this game, written each time the settings are saved."),
		TEXT("; Edit values while the game is closed. Delete a line to use its default; delete the file to use the saved settings."),
		TEXT("; Resolution, window mode and graphics quality are in Config/<Platform>/GameUserSettings.ini."),
	};
	const TCHAR* const KeysComment = TEXT("; Mapping|Action or Axis|Axis direction|Slot=Key|Modifiers (1 Shift, 2 Ctrl, 4 Alt, 8 Cmd). No key = the slot is empty.");

	enum class ESection
	{
		None,
		Values,
		Strings,
		Keys,
		Other,
	};

	bool IsSpace(TCHAR Char)
	{
		return Char == ' ' || Char == '\t' || Char == '\r' || Char == '\n' || Char == '\v' || Char == '\f';
	}

	bool HasControlCharacter(const FString& Text)
	{
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			if (Text[Index] < 0x20 || Text[Index] == 0x7F)
			{
				return true;
			}
		}
		return false;
	}

	// A name the reader gives back as itself at the start of a line: one starting with one of these
	// characters would be read as a comment or a section, a "=" (or, for a binding, a "|") would end
	// it early, and the reader trims the ends.
	bool IsWritableName(FName Name, bool bBindingName)
	{
		if (Name.IsNone())
		{
			return false;
		}
		const FString Text = Name.ToString();
		if (Text.IsEmpty() || Text[0] == '[' || Text[0] == ';' || Text[0] == '#' || IsSpace(Text[0]) || IsSpace(Text[Text.Len() - 1]) || HasControlCharacter(Text))
		{
			return false;
		}
		return Text.Find(TEXT("="), ESearchCase::CaseSensitive) == INDEX_NONE && (!bBindingName || Text.Find(TEXT("|"), ESearchCase::CaseSensitive) == INDEX_NONE);
	}

	// A name that becomes itself as an FName: not empty, not "None" (which is no name at all), without
	// control characters (the name table would cut it at a NUL) and short enough for the name table,
	// which would turn a longer one into None.
	bool MakeName(const FString& Text, FName& OutName)
	{
		if (Text.IsEmpty() || Text.Len() >= NAME_SIZE || HasControlCharacter(Text))
		{
			return false;
		}
		OutName = FName(Text);
		return !OutName.IsNone();
	}

	// Digits with at most one point after an optional sign; no exponent, no other characters.
	bool IsPlainNumber(const FString& Text)
	{
		if (Text.IsEmpty())
		{
			return false;
		}
		int32 Index = (Text[0] == '+' || Text[0] == '-') ? 1 : 0;
		bool bPoint = false;
		for (; Index < Text.Len(); ++Index)
		{
			const TCHAR Char = Text[Index];
			if (Char == '.')
			{
				if (bPoint)
				{
					return false;
				}
				bPoint = true;
			}
			else if (Char < '0' || Char > '9')
			{
				return false;
			}
		}
		return true;
	}

	const TCHAR* SourceText(ETalmerBindingSource Source)
	{
		switch (Source)
		{
			case ETalmerBindingSource::AxisMapping:
				return TEXT("Axis");
			case ETalmerBindingSource::EnhancedInput:
				return TEXT("Enhanced");
			default:
				return TEXT("Action");
		}
	}

	const TCHAR* SlotText(ETalmerBindingSlot Slot)
	{
		switch (Slot)
		{
			case ETalmerBindingSlot::Secondary:
				return TEXT("Secondary");
			case ETalmerBindingSlot::Gamepad:
				return TEXT("Gamepad");
			default:
				return TEXT("Primary");
		}
	}

	template <typename ValueType>
	TArray<FName> SortedWritableIds(const TMap<FName, ValueType>& Map)
	{
		TArray<FName> Ids;
		for (const auto& Pair : Map)
		{
			if (IsWritableName(Pair.Key, false))
			{
				Ids.Add(Pair.Key);
			}
		}
		Ids.Sort([](const FName& A, const FName& B)
				 { return A.LexicalLess(B); });
		return Ids;
	}

	// Every part between "|", empty ones included.
	TArray<FString> SplitAtBars(const FString& Text)
	{
		TArray<FString> Parts;
		int32 Start = 0;
		for (int32 Index = 0; Index <= Text.Len(); ++Index)
		{
			if (Index == Text.Len() || Text[Index] == '|')
			{
				Parts.Add(Text.Mid(Start, Index - Start));
				Start = Index + 1;
			}
		}
		return Parts;
	}

	bool ParseKeyLine(const FString& Name, const FString& Value, FTalmerKeyOverride& OutOverride)
	{
		const TArray<FString> Parts = SplitAtBars(Name);
		if (Parts.Num() < 4)
		{
			return false;
		}
		FName BindingName;
		if (!MakeName(Parts[0], BindingName))
		{
			return false;
		}

		FString KeyName = Value;
		FString ModifierText;
		const int32 Bar = Value.Find(TEXT("|"), ESearchCase::CaseSensitive);
		if (Bar != INDEX_NONE)
		{
			KeyName = Value.Left(Bar);
			ModifierText = Value.RightChop(Bar + 1);
		}
		KeyName.TrimStartAndEndInline();
		if (KeyName.Len() >= NAME_SIZE || HasControlCharacter(KeyName))
		{
			return false;
		}

		OutOverride.Binding.Name = BindingName;
		if (Parts[1].Equals(TEXT("Axis"), ESearchCase::IgnoreCase))
		{
			OutOverride.Binding.Source = ETalmerBindingSource::AxisMapping;
		}
		else if (Parts[1].Equals(TEXT("Enhanced"), ESearchCase::IgnoreCase))
		{
			OutOverride.Binding.Source = ETalmerBindingSource::EnhancedInput;
		}
		else
		{
			OutOverride.Binding.Source = ETalmerBindingSource::ActionMapping;
		}
		// Text that is no number reads as 0, so as the positive direction; so does "nan".
		const double Direction = FCString::Atod(*Parts[2]);
		OutOverride.Binding.AxisScale = Direction < 0.0 ? -1.f : 1.f;
		if (Parts[3].Equals(TEXT("Secondary"), ESearchCase::IgnoreCase))
		{
			OutOverride.Slot = ETalmerBindingSlot::Secondary;
		}
		else if (Parts[3].Equals(TEXT("Gamepad"), ESearchCase::IgnoreCase))
		{
			OutOverride.Slot = ETalmerBindingSlot::Gamepad;
		}
		else
		{
			OutOverride.Slot = ETalmerBindingSlot::Primary;
		}
		// A name the engine does not know is kept as read; it reads as an unbound slot.
		OutOverride.Key = KeyName.IsEmpty() ? FKey() : FKey(FName(KeyName));
		const int64 Modifiers = FCString::Atoi64(*ModifierText);
		OutOverride.Modifiers = (uint8)(Modifiers < 0 ? 0 : (Modifiers > 15 ? 15 : Modifiers));
		return true;
	}
}

TArray<FString> TalmerSettingsFile::BuildLines(const TMap<FName, float>& Values, const TMap<FName, FString>& Strings, const TArray<FTalmerKeyOverride>& KeyOverrides)
{
	TArray<FString> Lines;
	for (const TCHAR* Header : HeaderLines)
	{
		Lines.Add(Header);
	}
	Lines.Add(FString());

	Lines.Add(TEXT("[Values]"));
	for (const FName& Id : SortedWritableIds(Values))
	{
		Lines.Add(Id.ToString() + TEXT("=") + FString::SanitizeFloat((double)Values.FindChecked(Id)));
	}
	Lines.Add(FString());

	Lines.Add(TEXT("[Strings]"));
	for (const FName& Id : SortedWritableIds(Strings))
	{
		// A text always stays on its line.
		const FString Text = Strings.FindChecked(Id).Replace(TEXT("\r"), TEXT(""), ESearchCase::CaseSensitive).Replace(TEXT("\n"), TEXT(" "), ESearchCase::CaseSensitive);
		Lines.Add(Id.ToString() + TEXT("=") + Text);
	}
	Lines.Add(FString());

	Lines.Add(KeysComment);
	Lines.Add(TEXT("[Keys]"));
	for (const FTalmerKeyOverride& Override : KeyOverrides)
	{
		if (!IsWritableName(Override.Binding.Name, true))
		{
			continue;
		}
		// The file keeps only the sign of an axis scale.
		const TCHAR* Direction = Override.Binding.AxisScale < 0.f ? TEXT("-1") : TEXT("1");
		const FString KeyName = Override.Key.IsValid() ? Override.Key.GetFName().ToString() : FString();
		Lines.Add(Override.Binding.Name.ToString() + TEXT("|") + SourceText(Override.Binding.Source) + TEXT("|") + Direction + TEXT("|") + SlotText(Override.Slot) + TEXT("=") + KeyName + TEXT("|") + FString::FromInt(Override.Modifiers));
	}
	return Lines;
}

TalmerSettingsFile::FContents TalmerSettingsFile::ParseLines(const TArray<FString>& Lines)
{
	FContents Contents;
	ESection Section = ESection::None;
	int32 LineNumber = 0;
	const auto Skip = [&Contents, &LineNumber](const TCHAR* Reason)
	{
		Contents.SkippedLines.Add({LineNumber, Reason});
	};
	for (const FString& RawLine : Lines)
	{
		++LineNumber;
		const FString Line = RawLine.TrimStartAndEnd();
		if (Line.IsEmpty() || Line[0] == ';' || Line[0] == '#')
		{
			continue;
		}
		if (Line[0] == '[' && Line[Line.Len() - 1] == ']' && Line.Len() >= 2)
		{
			const FString Name = Line.Mid(1, Line.Len() - 2);
			if (Name.Equals(TEXT("Values"), ESearchCase::IgnoreCase))
			{
				Section = ESection::Values;
				Contents.bHasValues = true;
			}
			else if (Name.Equals(TEXT("Strings"), ESearchCase::IgnoreCase))
			{
				Section = ESection::Strings;
				Contents.bHasStrings = true;
			}
			else if (Name.Equals(TEXT("Keys"), ESearchCase::IgnoreCase))
			{
				Section = ESection::Keys;
				Contents.bHasKeys = true;
			}
			else
			{
				Section = ESection::Other;
			}
			continue;
		}

		FString Name;
		FString Value;
		if (Section == ESection::None || Section == ESection::Other)
		{
			Skip(TEXT("not in a [Values], [Strings] or [Keys] section"));
			continue;
		}
		if (!Line.Split(TEXT("="), &Name, &Value, ESearchCase::CaseSensitive, ESearchDir::FromStart))
		{
			Skip(TEXT("no \"=\""));
			continue;
		}
		Name.TrimStartAndEndInline();
		Value.TrimStartAndEndInline();

		switch (Section)
		{
			case ESection::Values:
			{
				FName Id;
				if (!MakeName(Name, Id))
				{
					Skip(TEXT("not a usable setting id"));
					break;
				}
				if (!IsPlainNumber(Value))
				{
					Skip(TEXT("the value is not a plain number"));
					break;
				}
				// So many digits that the number does not fit a float is no setting anyone typed.
				const float Number = (float)FCString::Atod(*Value);
				if (std::isfinite(Number))
				{
					Contents.Values.Add(Id, Number);
				}
				else
				{
					Skip(TEXT("the number is too large"));
				}
				break;
			}
			case ESection::Strings:
			{
				FName Id;
				if (MakeName(Name, Id))
				{
					Contents.Strings.Add(Id, Value);
				}
				else
				{
					Skip(TEXT("not a usable setting id"));
				}
				break;
			}
			case ESection::Keys:
			{
				FTalmerKeyOverride Override;
				if (ParseKeyLine(Name, Value, Override))
				{
					Contents.KeyOverrides.Add(Override);
				}
				else
				{
					Skip(TEXT("not a key line: Mapping|Source|Direction|Slot=Key|Modifiers"));
				}
				break;
			}
			default:
				break;
		}
	}
	return Contents;
}

namespace
{
	// What makes two overrides stand for one slot, as TalmerInput::IsSameBinding and the slot judge
	// it, so that the seen ones can be looked up instead of searched: a file of many key lines
	// must not take a time that grows with their square.
	struct FOverrideSlot
	{
		FName Name;
		ETalmerBindingSource Source = ETalmerBindingSource::ActionMapping;
		// Only axis bindings have a direction; for the others it is always 0.
		int32 Direction = 0;
		ETalmerBindingSlot Slot = ETalmerBindingSlot::Primary;

		explicit FOverrideSlot(const FTalmerKeyOverride& Override)
			: Name(Override.Binding.Name), Source(Override.Binding.Source), Slot(Override.Slot)
		{
			if (Source == ETalmerBindingSource::AxisMapping)
			{
				const float Scale = Override.Binding.AxisScale;
				Direction = Scale < 0.f ? -1 : (Scale > 0.f ? 1 : 0);
			}
		}

		bool operator==(const FOverrideSlot& Other) const
		{
			return Name == Other.Name && Source == Other.Source && Direction == Other.Direction && Slot == Other.Slot;
		}

		friend uint32 GetTypeHash(const FOverrideSlot& Key)
		{
			return HashCombine(HashCombine(GetTypeHash(Key.Name), (uint32)Key.Source * 16u + (uint32)Key.Slot), (uint32)(Key.Direction + 1));
		}
	};
}

void TalmerSettingsFile::RemoveDuplicateOverrides(TArray<FTalmerKeyOverride>& KeyOverrides)
{
	TArray<FTalmerKeyOverride> Kept;
	Kept.Reserve(KeyOverrides.Num());
	TSet<FOverrideSlot> Seen;
	for (const FTalmerKeyOverride& Override : KeyOverrides)
	{
		bool bSeen = false;
		Seen.Add(FOverrideSlot(Override), &bSeen);
		if (!bSeen)
		{
			Kept.Add(Override);
		}
	}
	KeyOverrides = MoveTemp(Kept);
}
