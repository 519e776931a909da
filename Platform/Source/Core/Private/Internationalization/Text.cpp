/*
 * Implements texts as light handles on a shared, immutable source, called a history, which knows
 * how to build its display string. The factories on FText store the raw ingredients, such as a
 * key, a number or a pattern with arguments, and ToString asks the history for the string. The
 * history caches it and builds it again once the global text revision has moved on, so existing
 * texts follow a change of culture, translation or string table. Comparison and FTextInspector
 * work on the stored ingredients, choosing the concrete history class by its source kind.
 */
#include "Internationalization/Text.h"

#include "CultureData.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/StringTableRegistry.h"
#include "Internationalization/TextInspector.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Logging/LogMacros.h"
#include "Misc/DateTime.h"
#include "TextHistory.h"

DEFINE_LOG_CATEGORY_STATIC(LogStringTable, Log, All);

namespace
{
	// One shared history serves default-constructed texts, so they need no allocation and
	// IdenticalTo matches them by address.
	const TSharedRef<const FTextHistory>& GetEmptyHistory()
	{
		static const TSharedRef<const FTextHistory> Empty = MakeShared<const FTextHistory_String>(FString());
		return Empty;
	}

	const FString& GetMissingStringTableEntryString()
	{
		static const FString Missing(TEXT("<MISSING STRING TABLE ENTRY>"));
		return Missing;
	}

	// GetCurrentCulture returns its reference by value, so Holder keeps that culture alive while
	// the caller uses the result. With an explicit culture Holder is left alone, and the result
	// lives as long as the caller's pointer does.
	const FCulture& CultureOrCurrent(const FCulturePtr& Culture, FCultureRef& Holder)
	{
		if (Culture.IsValid())
		{
			return *Culture;
		}
		Holder = FInternationalization::Get().GetCurrentCulture();
		return *Holder;
	}
}

// FTextHistory

const FString& FTextHistory::GetDisplayString() const
{
	if (bStatic)
	{
		return DisplayString;
	}
	// Read before building: if building moves the revision on (a string table loaded on demand),
	// the next call builds again and sees the final state.
	const int32 CurrentRevision = FTextLocalizationManager::Get().GetTextRevision();
	if (Revision != CurrentRevision)
	{
		// The revision is stored before the build. If the cache is at 6 and the global revision is
		// 7, 7 is stored; when the build then loads a table and the global value becomes 8, the
		// next call sees 7 against 8 and builds once more.
		Revision = CurrentRevision;
		DisplayString = BuildDisplayString();
	}
	return DisplayString;
}

// Separate string histories match when lexical comparison is asked for. With DeepCompare alone
// this returns false, even for equal strings.
bool FTextHistory_String::IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const
{
	return EnumHasAnyFlags(Flags, ETextIdenticalModeFlags::LexicalCompareInvariants) && Other.GetSourceKind() == ETextSourceKind::String && GetDisplayString().Equals(Other.GetDisplayString(), ESearchCase::CaseSensitive);
}

FString FTextHistory_Localized::BuildDisplayString() const
{
	TOptional<FString> Localized = FTextLocalizationManager::Get().FindLocalizedString(Namespace, Key);
	return Localized.IsSet() ? std::move(Localized.GetValue()) : Source;
}

// The kind check must come first, because the cast below is valid just for a localized history.
// The source string is compared too, so the same key with changed source text is not identical.
bool FTextHistory_Localized::IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const
{
	if (Other.GetSourceKind() != ETextSourceKind::Localized)
	{
		return false;
	}
	const FTextHistory_Localized& OtherLocalized = static_cast<const FTextHistory_Localized&>(Other);
	return FTextKey(Namespace) == FTextKey(OtherLocalized.Namespace) && FTextKey(Key) == FTextKey(OtherLocalized.Key) && Source.Equals(OtherLocalized.Source, ESearchCase::CaseSensitive);
}

// With the FindOrLoad policy this may run the table loader and so move the text revision on. Both
// outputs are filled when it returns true.
bool FTextHistory_StringTableEntry::FindNamespaceAndSource(FString& OutNamespace, FString& OutSource) const
{
	FStringTableRegistry& Registry = FStringTableRegistry::Get();
	const FStringTableConstPtr Table = LoadingPolicy == EStringTableLoadingPolicy::FindOrLoad ? Registry.FindOrLoadStringTable(TableId) : Registry.FindStringTable(TableId);
	if (!Table.IsValid() || !Table->GetSourceString(Key, OutSource))
	{
		return false;
	}
	OutNamespace = Table->GetNamespace();
	return true;
}

FString FTextHistory_StringTableEntry::BuildDisplayString() const
{
	FString Namespace;
	FString Source;
	if (!FindNamespaceAndSource(Namespace, Source))
	{
		// A missing entry is looked up again after each revision change, so the flag limits the
		// warning to one for this history.
		if (!bReportedMissing)
		{
			bReportedMissing = true;
			UE_LOG(LogStringTable, Warning, TEXT("No string table entry '%s' in table '%s'."), *Key, *TableId.ToString());
		}
		return GetMissingStringTableEntryString();
	}
	// The translation is looked up under the table's namespace, and the table's own source string
	// stands in when there is none.
	TOptional<FString> Localized = FTextLocalizationManager::Get().FindLocalizedString(Namespace, Key);
	return Localized.IsSet() ? std::move(Localized.GetValue()) : Source;
}

bool FTextHistory_StringTableEntry::IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const
{
	if (Other.GetSourceKind() != ETextSourceKind::StringTable)
	{
		return false;
	}
	const FTextHistory_StringTableEntry& OtherEntry = static_cast<const FTextHistory_StringTableEntry&>(Other);
	// The loading policy is not compared, as it affects how the table is found and not which entry
	// is meant.
	return TableId == OtherEntry.TableId && FTextKey(Key) == FTextKey(OtherEntry.Key);
}

FString FTextHistory_Formatted::BuildDisplayString() const
{
	// The pattern is a text itself, so its translated form is filled in and may place the
	// arguments in another order.
	const FString& Pattern = Format.GetSourceText().ToString();
	if (bNamed)
	{
		return TextFormatting::FormatPattern(Pattern, [this](const FString& Name) -> const FFormatArgumentValue*
											 { return NamedArguments.Find(Name); });
	}
	// Ordered arguments are addressed by decimal index. At most nine digits are accepted, so the
	// largest value, 999999999, still fits an int32. For "12" the index goes from 0 to 1 to 12,
	// and it is then checked against the argument list; a name that is not a number or is out of
	// range gives null.
	return TextFormatting::FormatPattern(Pattern, [this](const FString& Name) -> const FFormatArgumentValue*
										 {
		if (Name.IsEmpty() || Name.Len() > 9)
		{
			return nullptr;
		}
		int32 Index = 0;
		for (int32 CharIndex = 0; CharIndex < Name.Len(); ++CharIndex)
		{
			if (!FChar::IsDigit(Name[CharIndex]))
			{
				return nullptr;
			}
			Index = Index * 10 + (Name[CharIndex] - u'0');
		}
		return OrderedArguments.IsValidIndex(Index) ? &OrderedArguments[Index] : nullptr; });
}

bool FTextHistory_Formatted::IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const
{
	if (Other.GetSourceKind() != ETextSourceKind::Formatted)
	{
		return false;
	}
	const FTextHistory_Formatted& OtherFormatted = static_cast<const FTextHistory_Formatted&>(Other);
	if (bNamed != OtherFormatted.bNamed || !Format.IdenticalTo(OtherFormatted.Format, Flags))
	{
		return false;
	}
	if (bNamed)
	{
		// With equal counts, finding each of our names in the other map proves that both hold the
		// same names. Without this check, extra arguments on the other side would go unnoticed.
		if (NamedArguments.Num() != OtherFormatted.NamedArguments.Num())
		{
			return false;
		}
		for (const auto& Pair : NamedArguments)
		{
			const FFormatArgumentValue* OtherValue = OtherFormatted.NamedArguments.Find(Pair.Key);
			if (!OtherValue || !Pair.Value.IdenticalTo(*OtherValue, Flags))
			{
				return false;
			}
		}
		return true;
	}
	// The counts must match before the loop, which indexes both arrays with the same index.
	if (OrderedArguments.Num() != OtherFormatted.OrderedArguments.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < OrderedArguments.Num(); ++Index)
	{
		if (!OrderedArguments[Index].IdenticalTo(OtherFormatted.OrderedArguments[Index], Flags))
		{
			return false;
		}
	}
	return true;
}

// The options are copied, so the caller's pointer need not outlive the call. Null leaves them
// unset, and the defaults are then chosen when the string is built.
FTextHistory_Number::FTextHistory_Number(ETextSourceKind InKind, EValueType InValueType, int64 InInt, uint64 InUInt, double InDouble, const FNumberFormattingOptions* InOptions, const FCulturePtr& InCulture)
	: Kind(InKind), ValueType(InValueType), IntValue(InInt), UIntValue(InUInt), DoubleValue(InDouble), TargetCulture(InCulture)
{
	if (InOptions)
	{
		Options = *InOptions;
	}
}

FString FTextHistory_Number::BuildDisplayString() const
{
	// A shared reference cannot be null, so Holder starts with the current culture even when a
	// target culture is given.
	FCultureRef Holder = FInternationalization::Get().GetCurrentCulture();
	const FCulture& Culture = CultureOrCurrent(TargetCulture, Holder);
	if (Kind == ETextSourceKind::Memory)
	{
		static const TCHAR* const IECUnits[] = {TEXT("B"), TEXT("KiB"), TEXT("MiB"), TEXT("GiB"), TEXT("TiB"), TEXT("PiB"), TEXT("EiB")};
		static const TCHAR* const SIUnits[] = {TEXT("B"), TEXT("kB"), TEXT("MB"), TEXT("GB"), TEXT("TB"), TEXT("PB"), TEXT("EB")};
		const bool bIEC = MemoryStandard == EMemoryUnitStandard::IEC;
		const double Base = bIEC ? 1024.0 : 1000.0;
		double Value = (double)UIntValue;
		int32 Unit = 0;
		// Both unit lists have seven names, so stopping at 6 keeps the index in range however
		// large the value. For 1536 bytes, IEC divides once to 1.5 and gives "1.5 KiB" with a
		// point as decimal separator; SI divides once to 1.536, which the default single
		// fractional digit shows as "1.5 kB".
		while (Value >= Base && Unit < 6)
		{
			Value /= Base;
			++Unit;
		}
		const FNumberFormattingOptions Default = FNumberFormattingOptions().SetMaximumFractionalDigits(1);
		const FNumberFormattingOptions& Used = Options.IsSet() ? Options.GetValue() : Default;
		// Plain bytes are formatted from the integer, because a double cannot hold every large
		// uint64 exactly and a byte count has no fraction.
		const FString Number = Unit == 0 ? FastDecimalFormat::NumberToString(UIntValue, Culture.GetDecimalNumberFormattingRules(), Used) : FastDecimalFormat::NumberToString(Value, Culture.GetDecimalNumberFormattingRules(), Used);
		return Number + TEXT(" ") + (bIEC ? IECUnits[Unit] : SIUnits[Unit]);
	}
	const FNumberFormattingOptions& Used = Options.IsSet() ? Options.GetValue() : FNumberFormattingOptions::DefaultWithGrouping();
	if (Kind == ETextSourceKind::Percent)
	{
		// The stored value is a ratio, so 0.25 is formatted as 25 under the percent rules.
		return FastDecimalFormat::NumberToString(DoubleValue * 100.0, Culture.GetPercentFormattingRules(), Used);
	}
	const FDecimalNumberFormattingRules& Rules = Culture.GetDecimalNumberFormattingRules();
	switch (ValueType)
	{
		case EValueType::Int:
			return FastDecimalFormat::NumberToString(IntValue, Rules, Used);
		case EValueType::UInt:
			return FastDecimalFormat::NumberToString(UIntValue, Rules, Used);
		case EValueType::Double:
			return FastDecimalFormat::NumberToString(DoubleValue, Rules, Used);
	}
	return FString();
}

bool FTextHistory_Number::IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const
{
	// Numbers, percentages and memory sizes share this class, so the kinds have to match exactly
	// before the cast.
	if (Other.GetSourceKind() != Kind)
	{
		return false;
	}
	const FTextHistory_Number& OtherNumber = static_cast<const FTextHistory_Number&>(Other);
	const bool bSameOptions = Options.IsSet() == OtherNumber.Options.IsSet() && (!Options.IsSet() || Options->IsIdentical(*OtherNumber.Options));
	// The value type counts as well, so a signed 1 and an unsigned 1 are not identical. Cultures
	// are compared by address.
	return ValueType == OtherNumber.ValueType && IntValue == OtherNumber.IntValue && UIntValue == OtherNumber.UIntValue && DoubleValue == OtherNumber.DoubleValue && bSameOptions && TargetCulture.Get() == OtherNumber.TargetCulture.Get() && MemoryStandard == OtherNumber.MemoryStandard;
}

FString FTextHistory_DateTime::BuildDisplayString() const
{
	FCultureRef Holder = FInternationalization::Get().GetCurrentCulture();
	const FCulture& Culture = CultureOrCurrent(TargetCulture, Holder);
	const FCultureData& Data = Culture.GetCultureData();
	// Styles from Short to Full index the pattern arrays by their value less one. A style outside
	// that range uses Medium, so the index stays within those four.
	const auto StyleIndex = [](EDateTimeStyle::Type Style)
	{ return Style >= EDateTimeStyle::Short && Style <= EDateTimeStyle::Full ? (int32)Style - 1 : (int32)EDateTimeStyle::Medium - 1; };
	const int32 DateIndex = StyleIndex(DateStyle);
	const int32 TimeIndex = StyleIndex(TimeStyle);
	if (Kind == ETextSourceKind::Date)
	{
		return TextFormatting::FormatDateTimePattern(Data.DatePatterns[DateIndex], Ticks, Culture);
	}
	if (Kind == ETextSourceKind::Time)
	{
		return TextFormatting::FormatDateTimePattern(Data.TimePatterns[TimeIndex], Ticks, Culture);
	}
	// The joining pattern follows the date's style, and may quote literals of its own ('at').
	const FString Date = TextFormatting::FormatDateTimePattern(Data.DatePatterns[DateIndex], Ticks, Culture);
	const FString Time = TextFormatting::FormatDateTimePattern(Data.TimePatterns[TimeIndex], Ticks, Culture);
	const FString& Join = Data.DateTimePatterns[DateIndex];
	FString Result;
	bool bQuoted = false;
	// In the join pattern {0} stands for the time and {1} for the date, so "{1} 'at' {0}" gives
	// the date, " at " and the time. Quotes switch literal mode and are not copied. The date and
	// time are formatted beforehand and inserted as they are, so braces or quotes in them are not
	// read as pattern.
	for (int32 Index = 0; Index < Join.Len(); ++Index)
	{
		const TCHAR Char = Join[Index];
		if (Char == u'\'')
		{
			bQuoted = !bQuoted;
		}
		else if (!bQuoted && Char == u'{' && Index + 2 < Join.Len() && Join[Index + 2] == u'}' && (Join[Index + 1] == u'0' || Join[Index + 1] == u'1'))
		{
			Result += Join[Index + 1] == u'0' ? Time : Date;
			// Two steps here and one from the loop pass over the three characters of the
			// placeholder.
			Index += 2;
		}
		else
		{
			Result += Char;
		}
	}
	return Result;
}

bool FTextHistory_DateTime::IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const
{
	if (Other.GetSourceKind() != Kind)
	{
		return false;
	}
	const FTextHistory_DateTime& OtherDate = static_cast<const FTextHistory_DateTime&>(Other);
	return Ticks == OtherDate.Ticks && DateStyle == OtherDate.DateStyle && TimeStyle == OtherDate.TimeStyle && TargetCulture.Get() == OtherDate.TargetCulture.Get();
}

// FText

FText::FText()
	: History(GetEmptyHistory())
{
}

FText::FText(TSharedRef<const FTextHistory> InHistory)
	: History(std::move(InHistory))
{
}

const FText& FText::GetEmpty()
{
	static const FText Empty;
	return Empty;
}

FText FText::FromString(const FString& String)
{
	return FText(MakeShared<const FTextHistory_String>(String));
}

FText FText::FromString(FString&& String)
{
	return FText(MakeShared<const FTextHistory_String>(std::move(String)));
}

FText FText::FromName(const FName& Name)
{
	return FromString(Name.ToString());
}

FText FText::AsCultureInvariant(const FString& String)
{
	return FromString(String);
}

FText FText::AsCultureInvariant(FString&& String)
{
	return FromString(std::move(String));
}

// A text that is already invariant is returned with its history shared. Otherwise the current
// display string is frozen into a new text, which no longer follows the culture.
FText FText::AsCultureInvariant(const FText& Text)
{
	return Text.IsCultureInvariant() ? Text : FromString(Text.ToString());
}

FText FText::AsLocalizable_Advanced(const FString& Namespace, const FString& Key, const FString& Source)
{
	return FText(MakeShared<const FTextHistory_Localized>(Namespace, Key, Source));
}

FText FText::FromStringTable(const FName TableId, const FString& Key, EStringTableLoadingPolicy LoadingPolicy)
{
	if (LoadingPolicy == EStringTableLoadingPolicy::FindOrLoad)
	{
		// Loads the table when the text is made rather than at first display. The result can be
		// ignored, because the history looks the table up itself; if it is missing, the text is
		// still created and shows the placeholder until the entry exists.
		FStringTableRegistry::Get().FindOrLoadStringTable(TableId);
	}
	return FText(MakeShared<const FTextHistory_StringTableEntry>(TableId, Key, LoadingPolicy));
}

// The number factories set the value slots they do not use to zero, so IdenticalSource can compare
// all of them without looking at the type.
FText FText::AsNumberInt64(int64 Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture)
{
	return FText(MakeShared<const FTextHistory_Number>(ETextSourceKind::Number, FTextHistory_Number::EValueType::Int, Value, 0, 0.0, Options, TargetCulture));
}

FText FText::AsNumberUInt64(uint64 Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture)
{
	return FText(MakeShared<const FTextHistory_Number>(ETextSourceKind::Number, FTextHistory_Number::EValueType::UInt, 0, Value, 0.0, Options, TargetCulture));
}

FText FText::AsNumberDouble(double Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture, bool bPercent)
{
	return FText(MakeShared<const FTextHistory_Number>(bPercent ? ETextSourceKind::Percent : ETextSourceKind::Number, FTextHistory_Number::EValueType::Double, 0, 0, Value, Options, TargetCulture));
}

FText FText::AsMemory(uint64 NumBytes, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture, EMemoryUnitStandard UnitStandard)
{
	// Created as non-const so that the unit standard can be set, then shared as const. The
	// assignment has to come before the history is handed to the text.
	TSharedRef<FTextHistory_Number> History = MakeShared<FTextHistory_Number>(ETextSourceKind::Memory, FTextHistory_Number::EValueType::UInt, 0, NumBytes, 0.0, Options, TargetCulture);
	History->MemoryStandard = UnitStandard;
	return FText(TSharedRef<const FTextHistory>(History));
}

FText FText::AsDate(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle, const FString& TimeZone, const FCulturePtr& TargetCulture)
{
	// Stores the ticks and not a formatted string, so the date can be written again for another
	// culture. The time style plays no part in a date and gets a fixed value, which keeps it from
	// affecting comparison.
	return FText(MakeShared<const FTextHistory_DateTime>(ETextSourceKind::Date, DateTime.GetTicks(), DateStyle, EDateTimeStyle::Default, TargetCulture));
}

FText FText::AsTime(const FDateTime& DateTime, EDateTimeStyle::Type TimeStyle, const FString& TimeZone, const FCulturePtr& TargetCulture)
{
	return FText(MakeShared<const FTextHistory_DateTime>(ETextSourceKind::Time, DateTime.GetTicks(), EDateTimeStyle::Default, TimeStyle, TargetCulture));
}

FText FText::AsDateTime(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle, EDateTimeStyle::Type TimeStyle, const FString& TimeZone, const FCulturePtr& TargetCulture)
{
	return FText(MakeShared<const FTextHistory_DateTime>(ETextSourceKind::DateTime, DateTime.GetTicks(), DateStyle, TimeStyle, TargetCulture));
}

// The history keeps its own arguments, because the pattern has to be filled again after a revision
// change, when the caller's container may be gone.
FText FText::Format(FTextFormat Fmt, const FFormatOrderedArguments& Arguments)
{
	return FText(MakeShared<const FTextHistory_Formatted>(std::move(Fmt), Arguments));
}

FText FText::Format(FTextFormat Fmt, FFormatOrderedArguments&& Arguments)
{
	return FText(MakeShared<const FTextHistory_Formatted>(std::move(Fmt), std::move(Arguments)));
}

FText FText::Format(FTextFormat Fmt, const FFormatNamedArguments& Arguments)
{
	return FText(MakeShared<const FTextHistory_Formatted>(std::move(Fmt), Arguments));
}

FText FText::Format(FTextFormat Fmt, FFormatNamedArguments&& Arguments)
{
	return FText(MakeShared<const FTextHistory_Formatted>(std::move(Fmt), std::move(Arguments)));
}

const FString& FText::ToString() const
{
	return History->GetDisplayString();
}

// Judges the display string, so the answer can differ between cultures. An empty string counts as
// true.
bool FText::IsEmptyOrWhitespace() const
{
	const FString& String = ToString();
	for (int32 Index = 0; Index < String.Len(); ++Index)
	{
		if (!FChar::IsWhitespace(String[Index]))
		{
			return false;
		}
	}
	return true;
}

bool FText::IsCultureInvariant() const
{
	return History->IsCultureInvariant();
}

bool FText::IsFromStringTable() const
{
	return History->GetSourceKind() == ETextSourceKind::StringTable;
}

// Compares what is shown now. A localized text and a plain string can be equal here and still not
// be identical under IdenticalTo.
bool FText::EqualTo(const FText& Other) const
{
	return ToString().Equals(Other.ToString(), ESearchCase::CaseSensitive);
}

bool FText::EqualToCaseIgnored(const FText& Other) const
{
	return ToString().Equals(Other.ToString(), ESearchCase::IgnoreCase);
}

// Copies of one text share a history and match at once. Texts created separately need DeepCompare,
// or LexicalCompareInvariants when this one is a plain string; with neither flag the answer is
// false even for equal contents. The flags are passed down so that the arguments of formatted
// texts are compared by the same rule.
bool FText::IdenticalTo(const FText& Other, ETextIdenticalModeFlags CompareModeFlags) const
{
	if (&History.Get() == &Other.History.Get())
	{
		return true;
	}
	const bool bDeep = EnumHasAnyFlags(CompareModeFlags, ETextIdenticalModeFlags::DeepCompare);
	const bool bLexicalInvariant = EnumHasAnyFlags(CompareModeFlags, ETextIdenticalModeFlags::LexicalCompareInvariants) && History->GetSourceKind() == ETextSourceKind::String;
	return (bDeep || bLexicalInvariant) && History->IdenticalSource(*Other.History, CompareModeFlags);
}

// The result is a plain string made from the current display string, so it loses its key and does
// not change with the culture.
FText FText::ToUpper() const
{
	return FromString(ToString().ToUpper());
}

FText FText::ToLower() const
{
	return FromString(ToString().ToLower());
}

// FFormatArgumentValue

FString FFormatArgumentValue::ToFormattedString() const
{
	// Keeping this reference in a local holds the culture alive while Rules refers into it.
	// Numeric arguments use the current culture and default grouping; one that needs other options
	// can be passed as a text made with AsNumberDouble or its siblings.
	const FCultureRef Culture = FInternationalization::Get().GetCurrentCulture();
	const FDecimalNumberFormattingRules& Rules = Culture->GetDecimalNumberFormattingRules();
	const FNumberFormattingOptions& Options = FNumberFormattingOptions::DefaultWithGrouping();
	switch (Type)
	{
		case EFormatArgumentType::Int:
			return FastDecimalFormat::NumberToString(IntValue, Rules, Options);
		case EFormatArgumentType::UInt:
			return FastDecimalFormat::NumberToString(UIntValue, Rules, Options);
		case EFormatArgumentType::Float:
		case EFormatArgumentType::Double:
			return FastDecimalFormat::NumberToString(DoubleValue, Rules, Options);
		case EFormatArgumentType::Text:
			return TextValue.ToString();
	}
	return FString();
}

// The types must match before the values are compared, so a signed 5 and an unsigned 5 differ.
// Float and Double share the DoubleValue field but still count as different types.
bool FFormatArgumentValue::IdenticalTo(const FFormatArgumentValue& Other, ETextIdenticalModeFlags CompareModeFlags) const
{
	if (Type != Other.Type)
	{
		return false;
	}
	switch (Type)
	{
		case EFormatArgumentType::Int:
			return IntValue == Other.IntValue;
		case EFormatArgumentType::UInt:
			return UIntValue == Other.UIntValue;
		case EFormatArgumentType::Float:
		case EFormatArgumentType::Double:
			return DoubleValue == Other.DoubleValue;
		case EFormatArgumentType::Text:
			return TextValue.IdenticalTo(Other.TextValue, CompareModeFlags);
	}
	return false;
}

// FTextInspector

ETextSourceKind FTextInspector::GetSourceKind(const FText& Text)
{
	return Text.History->GetSourceKind();
}

// A string table text takes its namespace from the table, so this may load the table and returns
// unset if the entry is not found.
TOptional<FString> FTextInspector::GetNamespace(const FText& Text)
{
	const FTextHistory& History = *Text.History;
	if (History.GetSourceKind() == ETextSourceKind::Localized)
	{
		return static_cast<const FTextHistory_Localized&>(History).Namespace;
	}
	if (History.GetSourceKind() == ETextSourceKind::StringTable)
	{
		FString Namespace;
		FString Source;
		if (static_cast<const FTextHistory_StringTableEntry&>(History).FindNamespaceAndSource(Namespace, Source))
		{
			return Namespace;
		}
	}
	return TOptional<FString>();
}

// The key is stored in the text itself, so unlike the namespace it is available even when the
// table is missing.
TOptional<FString> FTextInspector::GetKey(const FText& Text)
{
	const FTextHistory& History = *Text.History;
	if (History.GetSourceKind() == ETextSourceKind::Localized)
	{
		return static_cast<const FTextHistory_Localized&>(History).Key;
	}
	if (History.GetSourceKind() == ETextSourceKind::StringTable)
	{
		return static_cast<const FTextHistory_StringTableEntry&>(History).Key;
	}
	return TOptional<FString>();
}

FString FTextInspector::GetSourceString(const FText& Text)
{
	const FTextHistory& History = *Text.History;
	switch (History.GetSourceKind())
	{
		case ETextSourceKind::Localized:
			return static_cast<const FTextHistory_Localized&>(History).Source;
		case ETextSourceKind::StringTable:
		{
			FString Namespace;
			FString Source;
			// The result can be ignored: if the table or the key is not found, Source stays empty
			// and is returned that way.
			static_cast<const FTextHistory_StringTableEntry&>(History).FindNamespaceAndSource(Namespace, Source);
			return Source;
		}
		default:
			// Other kinds have no separate source string, so a number or a formatted text gives
			// its current display string.
			return Text.ToString();
	}
}

// The outputs are written when the text comes from a string table and are otherwise left
// untouched. The table need not be loaded.
bool FTextInspector::GetTableIdAndKey(const FText& Text, FName& OutTableId, FString& OutKey)
{
	if (Text.History->GetSourceKind() != ETextSourceKind::StringTable)
	{
		return false;
	}
	const FTextHistory_StringTableEntry& History = static_cast<const FTextHistory_StringTableEntry&>(*Text.History);
	OutTableId = History.TableId;
	OutKey = History.Key;
	return true;
}
