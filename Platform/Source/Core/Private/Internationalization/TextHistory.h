/*
 * Defines the sources a text can have, one class per way of making it, behind a common base that
 * caches the string to show. A reader asks the base for the display string; derived classes supply
 * BuildDisplayString, or set a fixed string once. Each class keeps the inputs rather than just the
 * result, so the string can be built again after a culture change and two texts can be compared by
 * source. The formatting helpers at the end turn patterns into such strings.
 */
#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Text.h"
#include "Internationalization/TextInspector.h"
#include "Misc/Optional.h"
#include "Templates/Function.h"
#include "UObject/NameTypes.h"

// What a text was made from, and the string it shows built from that. The source never changes
// after construction; the shown string is rebuilt when the text revision has moved on.
class FTextHistory
{
public:
	// Virtual so that deleting a derived history through a base pointer also destroys its strings
	// and arguments.
	virtual ~FTextHistory() = default;

	virtual ETextSourceKind GetSourceKind() const = 0;
	virtual bool IsCultureInvariant() const { return false; }
	// Same source, for FText::IdenticalTo with DeepCompare.
	virtual bool IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const { return false; }

	// Returns a reference into this history, so it must not be used after the history is
	// destroyed, and a later rebuild can change what it refers to.
	const FString& GetDisplayString() const;

protected:
	// Built against the current culture.
	virtual FString BuildDisplayString() const = 0;
	// Texts that never change with culture set their string once and skip the revision check.
	void SetStaticDisplayString(FString InString)
	{
		// Meant for construction: nothing sets bStatic back to false, so the history stays fixed
		// from then on.
		DisplayString = std::move(InString);
		bStatic = true;
	}

private:
	// Mutable because GetDisplayString is const yet has to refresh the cached string.
	mutable FString DisplayString;
	// Starts at 0, a value DirtyTextRevision keeps the global counter away from, so a string that
	// was never built does not pass for a current one.
	mutable int32 Revision = 0;
	bool bStatic = false;
};

// FromString, FromName, AsCultureInvariant and transforms.
class FTextHistory_String final : public FTextHistory
{
public:
	explicit FTextHistory_String(FString InString) { SetStaticDisplayString(std::move(InString)); }
	ETextSourceKind GetSourceKind() const override { return ETextSourceKind::String; }
	bool IsCultureInvariant() const override { return true; }
	bool IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const override;

protected:
	// There is no source to build from: the constructor has already stored the finished string, so
	// that one is handed back.
	FString BuildDisplayString() const override { return GetDisplayString(); }
};

// Source is kept beside the namespace and key, so the text still has its original wording when no
// translation is registered under them.
class FTextHistory_Localized final : public FTextHistory
{
public:
	FTextHistory_Localized(FString InNamespace, FString InKey, FString InSource)
		: Namespace(std::move(InNamespace)), Key(std::move(InKey)), Source(std::move(InSource)) {}
	ETextSourceKind GetSourceKind() const override { return ETextSourceKind::Localized; }
	bool IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const override;

	const FString Namespace;
	const FString Key;
	const FString Source;

protected:
	FString BuildDisplayString() const override;
};

// Holds a table id and a key, not the entry's string, so the wording has to be looked up in the
// table.
class FTextHistory_StringTableEntry final : public FTextHistory
{
public:
	FTextHistory_StringTableEntry(FName InTableId, FString InKey, EStringTableLoadingPolicy InPolicy)
		: TableId(InTableId), Key(std::move(InKey)), LoadingPolicy(InPolicy) {}
	ETextSourceKind GetSourceKind() const override { return ETextSourceKind::StringTable; }
	bool IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const override;

	// The table's namespace and the entry's source string, when both exist.
	bool FindNamespaceAndSource(FString& OutNamespace, FString& OutSource) const;

	const FName TableId;
	const FString Key;
	const EStringTableLoadingPolicy LoadingPolicy;

protected:
	FString BuildDisplayString() const override;

private:
	// Mutable so that a const member such as BuildDisplayString can change it. The flag belongs to
	// this history, not to the table entry.
	mutable bool bReportedMissing = false;
};

// Arguments come either by position or by name. The constructor used fixes bNamed, and the other
// container stays empty; test bNamed rather than emptiness, as a format may be given no arguments
// at all.
class FTextHistory_Formatted final : public FTextHistory
{
public:
	FTextHistory_Formatted(FTextFormat InFormat, FFormatOrderedArguments InArguments)
		: Format(std::move(InFormat)), OrderedArguments(std::move(InArguments)), bNamed(false) {}
	FTextHistory_Formatted(FTextFormat InFormat, FFormatNamedArguments InArguments)
		: Format(std::move(InFormat)), NamedArguments(std::move(InArguments)), bNamed(true) {}
	ETextSourceKind GetSourceKind() const override { return ETextSourceKind::Formatted; }
	bool IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const override;

	const FTextFormat Format;
	const FFormatOrderedArguments OrderedArguments;
	const FFormatNamedArguments NamedArguments;
	const bool bNamed;

protected:
	FString BuildDisplayString() const override;
};

// One class serves several source kinds, so the kind is passed in rather than fixed by the type.
class FTextHistory_Number final : public FTextHistory
{
public:
	// Tells which of the three value fields counts. Integers are not folded into the double, which
	// cannot hold each of them exactly: 9007199254740993 would become 9007199254740992.
	enum class EValueType : uint8
	{
		Int,
		UInt,
		Double,
	};
	FTextHistory_Number(ETextSourceKind InKind, EValueType InValueType, int64 InInt, uint64 InUInt, double InDouble, const FNumberFormattingOptions* InOptions, const FCulturePtr& InCulture);
	ETextSourceKind GetSourceKind() const override { return Kind; }
	bool IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const override;

protected:
	FString BuildDisplayString() const override;

private:
	const ETextSourceKind Kind;
	const EValueType ValueType;
	const int64 IntValue;
	const uint64 UIntValue;
	const double DoubleValue;
	// Held by value, so the history does not depend on the lifetime of the object the
	// constructor's pointer refers to.
	TOptional<FNumberFormattingOptions> Options;
	const FCulturePtr TargetCulture;
	// Not a constructor parameter and not const: FText, as a friend, can set it afterwards. That
	// has to happen before the display string is first built, or the cached string would still
	// show the old unit.
	EMemoryUnitStandard MemoryStandard = EMemoryUnitStandard::IEC;

	friend class FText;
};

// Ticks stay unformatted, so the same moment can be written again in another culture's pattern.
class FTextHistory_DateTime final : public FTextHistory
{
public:
	FTextHistory_DateTime(ETextSourceKind InKind, int64 InTicks, EDateTimeStyle::Type InDateStyle, EDateTimeStyle::Type InTimeStyle, const FCulturePtr& InCulture)
		: Kind(InKind), Ticks(InTicks), DateStyle(InDateStyle), TimeStyle(InTimeStyle), TargetCulture(InCulture) {}
	ETextSourceKind GetSourceKind() const override { return Kind; }
	bool IdenticalSource(const FTextHistory& Other, ETextIdenticalModeFlags Flags) const override;

protected:
	FString BuildDisplayString() const override;

private:
	const ETextSourceKind Kind;
	const int64 Ticks;
	const EDateTimeStyle::Type DateStyle;
	const EDateTimeStyle::Type TimeStyle;
	const FCulturePtr TargetCulture;
};

namespace TextFormatting
{
	// Replaces the arguments of Pattern; GetArgument answers null for an argument not given.
	FString FormatPattern(const FString& Pattern, const TFunction<const FFormatArgumentValue*(const FString& Name)>& GetArgument);
	// Civil date and time from ticks (100 ns since 0001-01-01) in the culture's pattern.
	FString FormatDateTimePattern(const FString& Pattern, int64 Ticks, const FCulture& Culture);
}
