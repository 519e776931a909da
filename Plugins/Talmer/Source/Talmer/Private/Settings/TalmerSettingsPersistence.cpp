#include "Engine/Engine.h"
#include "GameFramework/GameUserSettings.h"
#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Settings/TalmerSettingsFile.h"
#include "Settings/TalmerSettingsSubsystem.h"
#include "Settings/TalmerUserSettingsSave.h"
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

	bool ShouldWriteFile()
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		return Project && Project->bWriteSettingsFile;
	}
}

FString UTalmerSettingsSubsystem::GetSlotName() const
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	return Project && !Project->SettingsSlotName.IsEmpty() ? Project->SettingsSlotName : FString(DefaultSlotName);
}

FString UTalmerSettingsSubsystem::GetSettingsFilePath() const
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	const FString Configured = Project ? Project->SettingsFileName : FString();
	return FPaths::Combine(FPaths::ProjectSavedDir(), IsPlainFileName(Configured) ? Configured : FString(DefaultFileName));
}

bool UTalmerSettingsSubsystem::ShouldOverlaySettingsFile() const
{
	if (!ShouldWriteFile())
	{
		return false;
	}
	const FString Path = GetSettingsFilePath();
	if (!IFileManager::Get().FileExists(*Path))
	{
		return false;
	}
	FDateTime SlotTime;
	if (!UGameplayStatics::GetSaveGameTimeStamp(GetSlotName(), SettingsUserIndex, SlotTime))
	{
		return true;
	}
	// Equal times count as current: every save writes the file right after the slot, and a coarse
	// clock may give both the same time.
	return IFileManager::Get().GetTimeStamp(*Path) >= SlotTime;
}

void UTalmerSettingsSubsystem::LoadSettings()
{
	Save = nullptr;
	const FString SlotName = GetSlotName();
	if (UGameplayStatics::DoesSaveGameExist(SlotName, SettingsUserIndex))
	{
		TArray<uint8> Bytes;
		if (UGameplayStatics::LoadDataFromSlot(Bytes, SlotName, SettingsUserIndex) && Bytes.Num() > 3 && Bytes[0] == 'G' && Bytes[1] == 'V' && Bytes[2] == 'A' && Bytes[3] == 'S')
		{
			Save = Cast<UTalmerUserSettingsSave>(UGameplayStatics::LoadGameFromMemory(Bytes));
		}
	}
	if (!Save)
	{
		Save = NewObject<UTalmerUserSettingsSave>(this);
	}
	TalmerSettingsFile::RemoveDuplicateOverrides(Save->KeyOverrides);

	if (ShouldOverlaySettingsFile())
	{
		ReadSettingsFile();
	}
}

void UTalmerSettingsSubsystem::SaveSettings()
{
	if (Save)
	{
		UGameplayStatics::SaveGameToSlot(Save, GetSlotName(), SettingsUserIndex);
	}
	if (GEngine)
	{
		if (UGameUserSettings* UserSettings = GEngine->GetGameUserSettings())
		{
			UserSettings->SaveSettings();
		}
	}
	WriteSettingsFile();
}

void UTalmerSettingsSubsystem::SaveSettingsOutsideEdit(const TArray<FName>& Ids)
{
	if (!bEditing || !Save || !Snapshot)
	{
		SaveSettings();
		return;
	}
	// The ids are decided now, whatever becomes of the edit.
	for (const FName Id : Ids)
	{
		if (const float* Value = Save->Values.Find(Id))
		{
			Snapshot->Values.Add(Id, *Value);
		}
		else
		{
			Snapshot->Values.Remove(Id);
		}
		if (const FString* Text = Save->Strings.Find(Id))
		{
			Snapshot->Strings.Add(Id, *Text);
		}
		else
		{
			Snapshot->Strings.Remove(Id);
		}
	}
	if (!HasPendingChanges())
	{
		SaveSettings();
		return;
	}
	// The snapshot is what was last applied, now with the ids: saving it leaves the edit's own
	// changes, the display settings the engine keeps among them, for the edit to apply or discard.
	SaveRecord(Snapshot);
}

void UTalmerSettingsSubsystem::SaveRecord(UTalmerUserSettingsSave* Record) const
{
	if (!Record)
	{
		return;
	}
	UGameplayStatics::SaveGameToSlot(Record, GetSlotName(), SettingsUserIndex);
	WriteSettingsFileOf(*Record);
}

bool UTalmerSettingsSubsystem::WriteSettingsFile() const
{
	return Save ? WriteSettingsFileOf(*Save) : false;
}

bool UTalmerSettingsSubsystem::WriteSettingsFileOf(const UTalmerUserSettingsSave& Record) const
{
	if (!ShouldWriteFile())
	{
		return false;
	}
	const TArray<FString> Lines = TalmerSettingsFile::BuildLines(Record.Values, Record.Strings, Record.KeyOverrides);
	// The file helpers write a temporary file and rename it over the old one, so a failed write
	// leaves the previous file whole (and older than the slot, which keeps it from being read).
	return FFileHelper::SaveStringArrayToFile(Lines, *GetSettingsFilePath(), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM, &IFileManager::Get(), FILEWRITE_None, LINE_TERMINATOR_CRLF);
}

bool UTalmerSettingsSubsystem::ReadSettingsFile()
{
	if (!Save || !ShouldWriteFile())
	{
		return false;
	}
	TArray<FString> Lines;
	if (!FFileHelper::LoadFileToStringArray(Lines, *GetSettingsFilePath()))
	{
		return false;
	}
	TalmerSettingsFile::FContents Contents = TalmerSettingsFile::ParseLines(Lines);
	// A section the file does not have leaves the record's own: a file cut short, or one a player
	// trimmed to a few lines, must not wipe what the slot holds.
	if (Contents.bHasValues)
	{
		Save->Values = MoveTemp(Contents.Values);
	}
	if (Contents.bHasStrings)
	{
		Save->Strings = MoveTemp(Contents.Strings);
	}
	if (Contents.bHasKeys)
	{
		TalmerSettingsFile::RemoveDuplicateOverrides(Contents.KeyOverrides);
		Save->KeyOverrides = MoveTemp(Contents.KeyOverrides);
	}
	return true;
}
