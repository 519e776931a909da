#include "Text/TalmerText.h"

#include "Internationalization/PolyglotTextData.h"
#include "Internationalization/StringTableCore.h"
#include "Internationalization/StringTableRegistry.h"
#include "Internationalization/TextKey.h"
#include "Internationalization/TextLocalizationManager.h"

namespace
{
	// A row: the key, then the text of each built-in culture in the order of GetBuiltInCultures.
	constexpr int32 NumTextColumns = 5;
	using FTalmerTextRow = const TCHAR* const[1 + NumTextColumns];

	const FTalmerTextRow BuiltInRows[] = {
#include "Text/TalmerTextTable.inl"
	};

	const TCHAR* const TableName = TEXT("Talmer");

	FName GetTableId()
	{
		static const FName TableId(TableName);
		return TableId;
	}
}

namespace TalmerText
{
	const TArray<FString>& GetBuiltInCultures()
	{
		static const TArray<FString> Cultures = {TEXT("en"), TEXT("de"), TEXT("fr"), TEXT("es"), TEXT("pt-BR")};
		return Cultures;
	}

	FText Get(const TCHAR* Key)
	{
		// Screens ask for the same few hundred texts each time they are shown (hints, options,
		// labels). One text per key keeps the string it last displayed until the language or a
		// table changes, where a new text would look its entry up again on every showing. By the
		// table's own kind of key, so "Play" and "play" stay two; one set per thread, as a text
		// builds that string without a lock. The table is still looked for each time, as a new
		// text would: a project's own table may come after the first texts were asked for.
		FStringTableRegistry::Get().FindOrLoadStringTable(GetTableId());
		// Nearly every key is a literal asked for from the same place each time: found by its
		// address first, checked against its characters, as an address may come back holding
		// another key.
		struct FSeen
		{
			FTextKey Key;
			FText Text;
		};
		constexpr int32 MaxSeenAddresses = 4096;
		thread_local TMap<const TCHAR*, FSeen> SeenAt;
		if (const FSeen* Seen = Key ? SeenAt.Find(Key) : nullptr)
		{
			const TCHAR* Held = Seen->Key.GetChars();
			const TCHAR* Asked = Key;
			while (*Held && *Held == *Asked)
			{
				++Held;
				++Asked;
			}
			if (*Held == *Asked)
			{
				return Seen->Text;
			}
		}
		thread_local TMap<FTextKey, FText> Known;
		FTextKey Name(Key ? FString(Key) : FString());
		const FText* Found = Known.Find(Name);
		const FText Text = Found ? *Found : FText::FromStringTable(GetTableId(), Name.GetString(), EStringTableLoadingPolicy::FindOrLoad);
		if (!Found)
		{
			Known.Add(Name, Text);
		}
		if (Key)
		{
			// Keys built at run time would otherwise leave an address each behind.
			if (SeenAt.Num() >= MaxSeenAddresses)
			{
				SeenAt.Reset();
			}
			SeenAt.Add(Key, FSeen{MoveTemp(Name), Text});
		}
		return Text;
	}

	FText Format(const TCHAR* Key, const FText& Arg)
	{
		return FText::Format(FTextFormat(Get(Key)), Arg);
	}

	FText Format2(const TCHAR* Key, const FText& Arg0, const FText& Arg1)
	{
		return FText::Format(FTextFormat(Get(Key)), Arg0, Arg1);
	}

	FText FormatValue(float Value, ETalmerValueFormat Format)
	{
		switch (Format)
		{
			case ETalmerValueFormat::Number:
				return FText::AsNumber(FMath::RoundToInt(Value));
			case ETalmerValueFormat::Decimal:
			{
				FNumberFormattingOptions Options;
				Options.SetMinimumFractionalDigits(1);
				Options.SetMaximumFractionalDigits(1);
				return FText::AsNumber(Value, &Options);
			}
			case ETalmerValueFormat::Degrees:
				return TalmerText::Format(TEXT("Value.Degrees"), FText::AsNumber(FMath::RoundToInt(Value)));
			case ETalmerValueFormat::Percent:
			default:
			{
				FNumberFormattingOptions Options;
				Options.SetMaximumFractionalDigits(0);
				return FText::AsPercent(Value, &Options);
			}
		}
	}

	TArray<FString> GetTranslations(const TCHAR* Key)
	{
		TArray<FString> Texts;
		for (const FTalmerTextRow& Row : BuiltInRows)
		{
			if (Key && FCString::Strcmp(Row[0], Key) == 0)
			{
				for (int32 Column = 1; Column <= NumTextColumns; ++Column)
				{
					Texts.Add(Row[Column]);
				}
				break;
			}
		}
		return Texts;
	}

	void RegisterBuiltInTable(bool bRegisterTranslations)
	{
		FStringTableRegistry& Registry = FStringTableRegistry::Get();
		FStringTableConstPtr Table = Registry.FindStringTable(GetTableId());
		if (!Table.IsValid())
		{
			FStringTableRef NewTable = FStringTable::NewStringTable();
			NewTable->SetNamespace(TableName);
			for (const FTalmerTextRow& Row : BuiltInRows)
			{
				NewTable->SetSourceString(Row[0], Row[1]);
			}
			Registry.RegisterStringTable(GetTableId(), NewTable);
			Table = NewTable;
		}

		if (!bRegisterTranslations)
		{
			return;
		}

		// The translations are keyed by namespace and key, so they also reach the entries of a
		// project's own table of this id whose namespace is ours. Such an entry keeps its own
		// text as the native one: the native string is what the native culture shows, and a
		// project that brought its own table wants its wording there, not ours.
		const bool bOwnNamespace = Table->GetNamespace().Equals(TableName, ESearchCase::CaseSensitive);
		const TArray<FString>& Cultures = GetBuiltInCultures();
		TArray<FPolyglotTextData> Entries;
		Entries.Reserve(UE_ARRAY_COUNT(BuiltInRows));
		for (const FTalmerTextRow& Row : BuiltInRows)
		{
			FString NativeString;
			if (!bOwnNamespace || !Table->GetSourceString(Row[0], NativeString))
			{
				NativeString = Row[1];
			}
			FPolyglotTextData& Entry = Entries.Emplace_GetRef(ELocalizedTextSourceCategory::Game, TableName, Row[0], NativeString, Cultures[0]);
			for (int32 Culture = 1; Culture < NumTextColumns; ++Culture)
			{
				Entry.AddLocalizedString(Cultures[Culture], Row[1 + Culture]);
			}
		}
		FTextLocalizationManager::Get().RegisterPolyglotTextData(Entries);
	}
}
