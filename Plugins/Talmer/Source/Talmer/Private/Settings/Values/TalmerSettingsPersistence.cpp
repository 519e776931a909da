#include "Settings/Values/TalmerSettingsPersistence.h"

#include "Engine/Engine.h"
#include "GameFramework/GameUserSettings.h"
#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/SecureHash.h"
#include "Settings/Values/TalmerSettingsFile.h"
#include "Settings/Values/TalmerUserSettingsSave.h"
#include "TalmerLog.h"
#include "TalmerProcessResets.h"
#include "TalmerProjectSettings.h"

namespace
{
	const TCHAR* const DefaultSlotName = TEXT("TalmerSettings");
	const TCHAR* const DefaultFileName = TEXT("TalmerSettings.ini");
	constexpr int32 SettingsUserIndex = 0;

	// The configured name is joined to the saved-data folder, so it must name a file in that folder
	// and nothing else: no folder parts, no drive, no "." or "..".
	bool IsPlainFileName(const FString& Name)
	{
		if (Name.IsEmpty())
		{
			return false;
		}
		bool bOnlyDots = true;
		for (int32 Index = 0; Index < Name.Len(); ++Index)
		{
			const TCHAR Char = Name[Index];
			if (Char == '/' || Char == '\\' || Char == ':' || Char < 0x20 || Char == 0x7F)
			{
				return false;
			}
			bOnlyDots &= Char == '.';
		}
		return !bOnlyDots;
	}

	// A slot name also becomes a file name, in the engine's save folder; beyond a plain file name it
	// must not hold what file systems refuse (wildcards, quotes) or silently drop (a trailing dot or
	// space), or every save to it would fail without a word.
	bool IsSafeSlotName(const FString& Name)
	{
		if (!IsPlainFileName(Name))
		{
			return false;
		}
		for (int32 Index = 0; Index < Name.Len(); ++Index)
		{
			const TCHAR Char = Name[Index];
			if (Char == '*' || Char == '?' || Char == '"' || Char == '<' || Char == '>' || Char == '|')
			{
				return false;
			}
		}
		const TCHAR Last = Name[Name.Len() - 1];
		return Last != '.' && Last != ' ';
	}

	// The configured name when it is empty or safe, else the default with one warning per name
	// (the name is asked for on every save).
	FString ChooseName(const FString& Configured, bool bSafe, const TCHAR* Default, const TCHAR* Setting, FString& LastWarned)
	{
		if (Configured.IsEmpty())
		{
			return Default;
		}
		if (bSafe)
		{
			return Configured;
		}
		if (LastWarned != Configured)
		{
			LastWarned = Configured;
			UE_LOG(LogTalmer, Warning, TEXT("%s \"%s\" is not a plain file name; using \"%s\"."), Setting, *Configured.ReplaceCharWithEscapedChar(), Default);
		}
		return Default;
	}

	// The bytes of the file exactly as written, so that the digest the slot keeps is of them.
	TArray<uint8> EncodeSettingsFile(const UTalmerUserSettingsSave& Record)
	{
		FString Text;
		for (const FString& Line : TalmerSettingsFile::BuildLines(Record.Values, Record.Strings, Record.KeyOverrides))
		{
			Text += Line;
			Text += TEXT("\r\n");
		}
		TArray<uint8> Bytes;
		FFileHelper::StringToBuffer(Bytes, Text, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
		return Bytes;
	}

	FString DigestOf(const TArray<uint8>& Bytes)
	{
		return FMD5::HashBytes(Bytes.GetData(), Bytes.Num());
	}

	bool ShouldWriteFile()
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		return Project && Project->bWriteSettingsFile;
	}

	// The file is the player's to edit and is read at every start. The game writes a few
	// kilobytes; a tool may add tens of thousands of key lines, still a few megabytes. One far
	// larger is refused unread rather than held whole in memory.
	constexpr int64 MaxSettingsFileBytes = 4 * 1024 * 1024;

	bool HasReadableSize(const FString& Path)
	{
		const int64 Size = IFileManager::Get().FileSize(*Path);
		if (Size > MaxSettingsFileBytes)
		{
			UE_LOG(LogTalmer, Warning, TEXT("%s is %lld bytes, over the %lld a settings file may have; it is not read and the settings keep their saved or default values"), *Path, (long long)Size, (long long)MaxSettingsFileBytes);
			return false;
		}
		return Size >= 0;
	}
}

namespace
{
	// The names last warned about, so a bad setting is said once and not at every save.
	struct FWarnedNames
	{
		FString SlotName;
		FString FileName;
	};

	FWarnedNames& WarnedNames()
	{
		static FWarnedNames Names;
		return Names;
	}
}

void TalmerProcessResets::ForgetSettingsNameWarnings()
{
	WarnedNames() = FWarnedNames();
}

FString FTalmerSettingsPersistence::GetSlotName() const
{
	FString& LastWarned = WarnedNames().SlotName;
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const FString Configured = Project ? Project->SettingsSlotName : FString();
	return ChooseName(Configured, IsSafeSlotName(Configured), DefaultSlotName, TEXT("SettingsSlotName"), LastWarned);
}

FString FTalmerSettingsPersistence::GetSettingsFilePath() const
{
	FString& LastWarned = WarnedNames().FileName;
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const FString Configured = Project ? Project->SettingsFileName : FString();
	return FPaths::Combine(FPaths::ProjectSavedDir(), ChooseName(Configured, IsPlainFileName(Configured), DefaultFileName, TEXT("SettingsFileName"), LastWarned));
}

bool FTalmerSettingsPersistence::ShouldOverlaySettingsFile(const UTalmerUserSettingsSave* Record) const
{
	if (!ShouldWriteFile())
	{
		return false;
	}
	const FString Path = GetSettingsFilePath();
	TArray<uint8> Bytes;
	if (!HasReadableSize(Path) || !FFileHelper::LoadFileToArray(Bytes, *Path))
	{
		return false;
	}
	if (Record && !Record->SettingsFileDigest.IsEmpty())
	{
		// The save writes the file before the slot, so the file either is the one the slot names or
		// is newer: edited by the player, or written by a save killed before its slot was.
		return DigestOf(Bytes) != Record->SettingsFileDigest;
	}
	// A record from before the digest was kept, or one saved without the file: only the times tell.
	FDateTime SlotTime;
	if (!UGameplayStatics::GetSaveGameTimeStamp(GetSlotName(), SettingsUserIndex, SlotTime))
	{
		return true;
	}
	// Equal times count as current: a coarse clock may give the slot and the file the same time.
	return IFileManager::Get().GetTimeStamp(*Path) >= SlotTime;
}

UTalmerUserSettingsSave* FTalmerSettingsPersistence::Load(UObject* Outer) const
{
	UTalmerUserSettingsSave* Record = nullptr;
	const FString SlotName = GetSlotName();
	if (UGameplayStatics::DoesSaveGameExist(SlotName, SettingsUserIndex))
	{
		TArray<uint8> Bytes;
		if (UGameplayStatics::LoadDataFromSlot(Bytes, SlotName, SettingsUserIndex) && Bytes.Num() > 3 && Bytes[0] == 'G' && Bytes[1] == 'V' && Bytes[2] == 'A' && Bytes[3] == 'S')
		{
			Record = Cast<UTalmerUserSettingsSave>(UGameplayStatics::LoadGameFromMemory(Bytes));
		}
	}
	if (!Record)
	{
		Record = NewObject<UTalmerUserSettingsSave>(Outer);
	}
	TalmerSettingsFile::RemoveDuplicateOverrides(Record->KeyOverrides);

	if (ShouldOverlaySettingsFile(Record))
	{
		ReadSettingsFile(*Record);
	}
	return Record;
}

bool FTalmerSettingsPersistence::Save(UTalmerUserSettingsSave* Record) const
{
	const bool bStored = SaveRecord(Record);
	if (GEngine)
	{
		if (UGameUserSettings* UserSettings = GEngine->GetGameUserSettings())
		{
			UserSettings->SaveSettings();
		}
	}
	return bStored;
}

bool FTalmerSettingsPersistence::SaveRecord(UTalmerUserSettingsSave* Record) const
{
	if (!Record)
	{
		return false;
	}
	bool bFileStored = true;
	// The file goes first and the slot records its digest. A save cut short after the file reads at
	// start as an edit and brings the values in flight; one cut short before it leaves the file the
	// slot names, so no interruption can let an older file undo a newer slot.
	Record->SettingsFileDigest.Reset();
	if (ShouldWriteFile())
	{
		const TArray<uint8> Bytes = EncodeSettingsFile(*Record);
		const FString Path = GetSettingsFilePath();
		if (FFileHelper::SaveArrayToFile(Bytes, *Path))
		{
			Record->SettingsFileDigest = DigestOf(Bytes);
		}
		else
		{
			bFileStored = false;
			// The previous file stays whole; naming it keeps it from passing for a newer edit.
			TArray<uint8> OnDisk;
			if (FFileHelper::LoadFileToArray(OnDisk, *Path))
			{
				Record->SettingsFileDigest = DigestOf(OnDisk);
			}
		}
	}
	const bool bSlotStored = UGameplayStatics::SaveGameToSlot(Record, GetSlotName(), SettingsUserIndex);
	return bSlotStored && bFileStored;
}

bool FTalmerSettingsPersistence::WriteSettingsFile(const UTalmerUserSettingsSave& Record) const
{
	if (!ShouldWriteFile())
	{
		return false;
	}
	// The file helpers write a temporary file and rename it over the old one, so a failed write
	// leaves the previous file whole.
	return FFileHelper::SaveArrayToFile(EncodeSettingsFile(Record), *GetSettingsFilePath());
}

bool FTalmerSettingsPersistence::ReadSettingsFile(UTalmerUserSettingsSave& Record) const
{
	if (!ShouldWriteFile())
	{
		return false;
	}
	const FString Path = GetSettingsFilePath();
	TArray<FString> Lines;
	if (!HasReadableSize(Path) || !FFileHelper::LoadFileToStringArray(Lines, *Path))
	{
		return false;
	}
	TalmerSettingsFile::FContents Contents = TalmerSettingsFile::ParseLines(Lines);
	for (const TalmerSettingsFile::FSkippedLine& Skipped : Contents.SkippedLines)
	{
		UE_LOG(LogTalmer, Warning, TEXT("%s, line %d skipped: %s."), *Path, Skipped.LineNumber, Skipped.Reason);
	}
	// A section the file does not have leaves the record's own: a file cut short, or one a player
	// trimmed to a few lines, must not wipe what the slot holds.
	if (Contents.bHasValues)
	{
		Record.Values = MoveTemp(Contents.Values);
	}
	if (Contents.bHasStrings)
	{
		Record.Strings = MoveTemp(Contents.Strings);
	}
	if (Contents.bHasKeys)
	{
		TalmerSettingsFile::RemoveDuplicateOverrides(Contents.KeyOverrides);
		Record.KeyOverrides = MoveTemp(Contents.KeyOverrides);
	}
	return true;
}
