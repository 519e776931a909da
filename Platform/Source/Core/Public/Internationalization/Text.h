#pragma once

#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Culture.h"
#include "Internationalization/FastDecimalFormat.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

#include <type_traits>
#include <utility>

struct FDateTime;
class FText;
class FTextHistory;
class FFormatArgumentValue;
class FTextFormat;

namespace EDateTimeStyle
{
	enum Type
	{
		// Medium.
		Default,
		Short,
		Medium,
		Long,
		Full,
	};
}

enum class EMemoryUnitStandard : uint8
{
	// Powers of 1024: KiB, MiB, ...
	IEC,
	// Powers of 1000: kB, MB, ...
	SI,
};

enum class EStringTableLoadingPolicy : uint8
{
	// Only a table that is already registered.
	Find,
	// Ask the string-table loader for a table that is not registered yet.
	FindOrLoad,
};

enum class ETextIdenticalModeFlags : uint8
{
	None = 0,
	// Also two texts made separately from the same source (same namespace and key, same table
	// entry, same format and arguments).
	DeepCompare = 1 << 0,
	// Also two culture-invariant texts with the same string.
	LexicalCompareInvariants = 1 << 1,
};
FORCEINLINE ETextIdenticalModeFlags operator|(ETextIdenticalModeFlags A, ETextIdenticalModeFlags B)
{
	return (ETextIdenticalModeFlags)((uint8)A | (uint8)B);
}
FORCEINLINE bool EnumHasAnyFlags(ETextIdenticalModeFlags Flags, ETextIdenticalModeFlags Test)
{
	return ((uint8)Flags & (uint8)Test) != 0;
}

// How closely CompareTo looks, from the letters alone up to every code unit.
namespace ETextComparisonLevel
{
	enum Type
	{
		// The culture's own level (tertiary).
		Default,
		// Base letters: "a", "A" and "ä" are the same.
		Primary,
		// Base letters, then accents: case does not count.
		Secondary,
		// Base letters, then accents, then case.
		Tertiary,
		// As tertiary; the collation here has no punctuation level of its own.
		Quaternary,
		// As tertiary, then the code units, so only identical strings compare equal.
		Quinary,
	};
}

typedef TArray<FFormatArgumentValue> FFormatOrderedArguments;
typedef TMap<FString, FFormatArgumentValue> FFormatNamedArguments;

// Text shown to a player. A text keeps what it was made from (a key into the translations, a
// string-table entry, a format and its arguments, a number...) and builds the string it shows
// against the current culture, so a text made before a language switch shows the new language
// afterwards. The built string is kept until the next switch, so showing a text is cheap.
// Copies share their source and are cheap.
class FText
{
public:
	FText();

	static const FText& GetEmpty();
	// Texts from plain strings are never translated.
	static FText FromString(const FString& String);
	static FText FromString(FString&& String);
	static FText FromName(const FName& Name);
	static FText AsCultureInvariant(const FString& String);
	static FText AsCultureInvariant(FString&& String);
	static FText AsCultureInvariant(const FText& Text);
	// The text with this namespace and key, shown as Source where no translation exists. This is
	// what NSLOCTEXT and LOCTEXT make; importers of text properties use it too.
	static FText AsLocalizable_Advanced(const FString& Namespace, const FString& Key, const FString& Source);
	// The entry Key of the string table TableId. A table that is not registered yet is asked of
	// the string-table loader; a missing table or entry shows "<MISSING STRING TABLE ENTRY>".
	static FText FromStringTable(const FName TableId, const FString& Key, EStringTableLoadingPolicy LoadingPolicy = EStringTableLoadingPolicy::FindOrLoad);

	// Numbers in the current culture (or TargetCulture): "1,234,567.5" in English,
	// "1.234.567,5" in German. Without options: grouping on, up to three fractional digits,
	// halves rounded to even.
	template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>>
	static FText AsNumber(T Value, const FNumberFormattingOptions* Options = nullptr, const FCulturePtr& TargetCulture = nullptr)
	{
		if constexpr (std::is_floating_point_v<T>)
		{
			return AsNumberDouble((double)Value, Options, TargetCulture, false);
		}
		else if constexpr (std::is_signed_v<T>)
		{
			return AsNumberInt64((int64)Value, Options, TargetCulture);
		}
		else
		{
			return AsNumberUInt64((uint64)Value, Options, TargetCulture);
		}
	}
	// 0.5 -> "50%" ("50 %" in German).
	static FText AsPercent(double Value, const FNumberFormattingOptions* Options = nullptr, const FCulturePtr& TargetCulture = nullptr)
	{
		return AsNumberDouble(Value, Options, TargetCulture, true);
	}
	// 1536 -> "1.5 KiB". Without options: at most one fractional digit.
	static FText AsMemory(uint64 NumBytes, const FNumberFormattingOptions* Options = nullptr, const FCulturePtr& TargetCulture = nullptr, EMemoryUnitStandard UnitStandard = EMemoryUnitStandard::IEC);

	// Dates and times in the culture's patterns. The value is shown as it is (taken as UTC); the
	// time zone argument is kept for callers written against the engine and otherwise unused.
	static FText AsDate(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle = EDateTimeStyle::Default, const FString& TimeZone = FString(), const FCulturePtr& TargetCulture = nullptr);
	static FText AsTime(const FDateTime& DateTime, EDateTimeStyle::Type TimeStyle = EDateTimeStyle::Default, const FString& TimeZone = FString(), const FCulturePtr& TargetCulture = nullptr);
	static FText AsDateTime(const FDateTime& DateTime, EDateTimeStyle::Type DateStyle = EDateTimeStyle::Default, EDateTimeStyle::Type TimeStyle = EDateTimeStyle::Default, const FString& TimeZone = FString(), const FCulturePtr& TargetCulture = nullptr);

	// "{0} of {1}" with ordered arguments, "{Name}" with named ones. Arguments are inserted as
	// they are and never read as patterns; "`{" and "`}" write a brace; an argument that is not
	// given stays in the result as written ("{5}"). The result follows culture switches.
	static FText Format(FTextFormat Fmt, const FFormatOrderedArguments& Arguments);
	static FText Format(FTextFormat Fmt, FFormatOrderedArguments&& Arguments);
	static FText Format(FTextFormat Fmt, const FFormatNamedArguments& Arguments);
	static FText Format(FTextFormat Fmt, FFormatNamedArguments&& Arguments);
	template <typename... ArgTypes, typename = std::enable_if_t<(sizeof...(ArgTypes) > 0) && (std::is_constructible_v<FFormatArgumentValue, ArgTypes&&> && ...)>>
	static FText Format(FTextFormat Fmt, ArgTypes&&... Args);
	template <typename... ArgTypes>
	static FText FormatOrdered(FTextFormat Fmt, ArgTypes&&... Args);
	// FormatNamed(Fmt, TEXT("Name"), Value, TEXT("Other"), OtherValue, ...).
	template <typename... ArgTypes>
	static FText FormatNamed(FTextFormat Fmt, ArgTypes&&... Args);

	// The string shown in the current culture.
	const FString& ToString() const;
	bool IsEmpty() const { return ToString().IsEmpty(); }
	bool IsEmptyOrWhitespace() const;
	bool IsCultureInvariant() const;
	bool IsFromStringTable() const;

	// Same shown string (case-sensitive, and case-insensitive).
	bool EqualTo(const FText& Other) const;
	bool EqualToCaseIgnored(const FText& Other) const;
	// Order of the shown strings by the current culture's collation: negative when this text
	// sorts first, 0 when equal at that level, positive after. Letters sort by their base letter
	// first ("ä" with "a" in German), accents and case only break ties.
	int32 CompareTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel = ETextComparisonLevel::Default) const;
	// CompareTo at the secondary level: accents count, case does not.
	int32 CompareToCaseIgnored(const FText& Other) const;
	// Same text: the same instance or a copy of it (see ETextIdenticalModeFlags for more).
	bool IdenticalTo(const FText& Other, ETextIdenticalModeFlags CompareModeFlags = ETextIdenticalModeFlags::None) const;

	// The shown string in upper or lower case, as a culture-invariant text.
	FText ToUpper() const;
	FText ToLower() const;

private:
	explicit FText(TSharedRef<const FTextHistory> InHistory);
	static FText AsNumberInt64(int64 Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture);
	static FText AsNumberUInt64(uint64 Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture);
	static FText AsNumberDouble(double Value, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture, bool bPercent);
	template <typename NameType, typename ValueType, typename... Rest>
	static void AddNamedArguments(FFormatNamedArguments& Out, NameType&& Name, ValueType&& Value, Rest&&... More);
	static void AddNamedArguments(FFormatNamedArguments&) {}

	TSharedRef<const FTextHistory> History;

	friend class FTextInspector;
};

enum class EFormatArgumentType : uint8
{
	Int,
	UInt,
	Float,
	Double,
	Text,
};

// One argument of FText::Format: a number (shown in the current culture) or a text.
class FFormatArgumentValue
{
public:
	FFormatArgumentValue()
		: Type(EFormatArgumentType::Text) {}
	FFormatArgumentValue(const FText& InText)
		: Type(EFormatArgumentType::Text), TextValue(InText) {}
	FFormatArgumentValue(FText&& InText)
		: Type(EFormatArgumentType::Text), TextValue(std::move(InText)) {}
	template <typename T, typename = std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>>
	FFormatArgumentValue(T Value)
	{
		if constexpr (std::is_same_v<T, float>)
		{
			Type = EFormatArgumentType::Float;
			DoubleValue = Value;
		}
		else if constexpr (std::is_floating_point_v<T>)
		{
			Type = EFormatArgumentType::Double;
			DoubleValue = (double)Value;
		}
		else if constexpr (std::is_signed_v<T>)
		{
			Type = EFormatArgumentType::Int;
			IntValue = (int64)Value;
		}
		else
		{
			Type = EFormatArgumentType::UInt;
			UIntValue = (uint64)Value;
		}
	}

	EFormatArgumentType GetType() const { return Type; }
	int64 GetIntValue() const { return IntValue; }
	uint64 GetUIntValue() const { return UIntValue; }
	double GetDoubleValue() const { return DoubleValue; }
	const FText& GetTextValue() const { return TextValue; }

	// The argument as it is inserted into a formatted text, in the current culture.
	FString ToFormattedString() const;
	bool IdenticalTo(const FFormatArgumentValue& Other, ETextIdenticalModeFlags CompareModeFlags) const;

private:
	EFormatArgumentType Type;
	union
	{
		int64 IntValue;
		uint64 UIntValue;
		double DoubleValue = 0.0;
	};
	FText TextValue;
};

// The pattern of FText::Format. Made from a text, so a translated pattern follows culture switches.
class FTextFormat
{
public:
	FTextFormat() = default;
	FTextFormat(const FText& InText)
		: SourceText(InText) {}
	static FTextFormat FromString(const FString& InString) { return FTextFormat(FText::FromString(InString)); }

	const FText& GetSourceText() const { return SourceText; }
	bool IdenticalTo(const FTextFormat& Other, ETextIdenticalModeFlags CompareModeFlags) const { return SourceText.IdenticalTo(Other.SourceText, CompareModeFlags); }

private:
	FText SourceText;
};

template <typename... ArgTypes, typename>
FText FText::Format(FTextFormat Fmt, ArgTypes&&... Args)
{
	FFormatOrderedArguments Arguments;
	Arguments.Reserve((int32)sizeof...(ArgTypes));
	(Arguments.Emplace(std::forward<ArgTypes>(Args)), ...);
	return Format(std::move(Fmt), std::move(Arguments));
}

template <typename... ArgTypes>
FText FText::FormatOrdered(FTextFormat Fmt, ArgTypes&&... Args)
{
	FFormatOrderedArguments Arguments;
	(Arguments.Emplace(std::forward<ArgTypes>(Args)), ...);
	return Format(std::move(Fmt), std::move(Arguments));
}

template <typename NameType, typename ValueType, typename... Rest>
void FText::AddNamedArguments(FFormatNamedArguments& Out, NameType&& Name, ValueType&& Value, Rest&&... More)
{
	Out.Add(FString(std::forward<NameType>(Name)), FFormatArgumentValue(std::forward<ValueType>(Value)));
	AddNamedArguments(Out, std::forward<Rest>(More)...);
}

template <typename... ArgTypes>
FText FText::FormatNamed(FTextFormat Fmt, ArgTypes&&... Args)
{
	static_assert(sizeof...(ArgTypes) % 2 == 0, "FormatNamed takes name and value pairs");
	FFormatNamedArguments Arguments;
	AddNamedArguments(Arguments, std::forward<ArgTypes>(Args)...);
	return Format(std::move(Fmt), std::move(Arguments));
}

// Culture-invariant text: shown the same in every language.
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(TEXT(InTextLiteral))
// Localisable text with an explicit namespace.
#define NSLOCTEXT(InNamespace, InKey, InTextLiteral) FText::AsLocalizable_Advanced(TEXT(InNamespace), TEXT(InKey), TEXT(InTextLiteral))
// Localisable text in the namespace the file defines as LOCTEXT_NAMESPACE.
#define LOCTEXT(InKey, InTextLiteral) NSLOCTEXT(LOCTEXT_NAMESPACE, InKey, InTextLiteral)
// The entry of a string table.
#define LOCTABLE(InTableId, InKey) FText::FromStringTable(TEXT(InTableId), TEXT(InKey))
