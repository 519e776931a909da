/*
 * Keeps saves as UTalmerSaveGame records in the engine's save slots. Saving turns a slot id into a
 * slot name, fills a record from the player, the world and the save subsystem, lets OnBeforeSave
 * listeners change it and writes it. Loading reads a record, starts the travel to its level and
 * only then hands the record to the subsystem as the pending load. Listing reads the numbered
 * slots and the autosave, and caches their thumbnails between calls. Saving, loading and deleting
 * all check the slot name first.
 */
#include "Save/TalmerDefaultSaveProvider.h"

#include "Engine/Texture2D.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Misc/PackageName.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveSubsystem.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"

namespace
{
	constexpr int32 UserIndex = 0;
	const TCHAR* const AutosaveId = TEXT("Autosave");

	int32 GetMaxSaveSlots()
	{
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		return Settings ? Settings->MaxSaveSlots : 0;
	}

	FText NumberedName(int32 Number)
	{
		return TalmerText::Format(TEXT("Save.SlotName"), FText::AsNumber(Number));
	}

	// Takes the part after the last slash and spaces it out: "/Game/Maps/IceCave" reads "Ice
	// Cave".
	FText LevelDetails(const FString& LevelName)
	{
		const int32 Slash = LevelName.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
		const FString Short = Slash == INDEX_NONE ? LevelName : LevelName.Mid(Slash + 1);
		return FText::FromString(FName::NameToDisplayString(Short, false));
	}
}

FString UTalmerDefaultSaveProvider::GetSlotName(int32 Index) const
{
	// Index counts from 0 and is padded to two digits, so 7 gives the prefix plus "07", while the
	// name shown to the player counts from 1.
	return FString::Printf(TEXT("%s%02d"), *SlotPrefix, Index);
}

FString UTalmerDefaultSaveProvider::GetAutosaveSlotName() const
{
	return SlotPrefix + TEXT("Auto");
}

// Tells whether a name may serve as a slot. It refuses names that are empty, could act as a path
// or hold control characters, and those that belong to the settings.
bool UTalmerDefaultSaveProvider::IsUsableSlotName(const FString& SlotName) const
{
	if (SlotName.IsEmpty() || SlotName.StartsWith(TEXT(".")) || SlotName.Contains(TEXT("..")))
	{
		return false;
	}
	for (int32 Index = 0; Index < SlotName.Len(); ++Index)
	{
		const TCHAR Char = SlotName[Index];
		if (Char == '/' || Char == '\\' || Char < 0x20 || (Char >= 0x7f && Char <= 0x9f))
		{
			return false;
		}
	}
	// The settings record lives in the same storage; a save under its name would replace it.
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (Project && !Project->SettingsSlotName.IsEmpty() && SlotName.Equals(Project->SettingsSlotName, ESearchCase::IgnoreCase))
	{
		return false;
	}
	// The settings subsystem's own slot name is checked as well as the project's. It is reached
	// through the outer object; if a link of that chain is missing, this last check is passed
	// over.
	const UTalmerSaveSubsystem* Saves = Cast<UTalmerSaveSubsystem>(GetOuter());
	const UGameInstance* GameInstance = Saves ? Saves->GetGameInstance() : nullptr;
	const UTalmerSettingsSubsystem* Settings = GameInstance ? GameInstance->GetSubsystem<UTalmerSettingsSubsystem>() : nullptr;
	return !Settings || !SlotName.Equals(Settings->GetSlotName(), ESearchCase::IgnoreCase);
}

UTalmerSaveGame* UTalmerDefaultSaveProvider::ReadRecord(const FString& SlotName)
{
	TArray<uint8> Bytes;
	// The engine's save files begin with the bytes "GVAS". The length is tested before the bytes
	// are read, and data without the tag never reaches LoadGameFromMemory.
	if (!UGameplayStatics::LoadDataFromSlot(Bytes, SlotName, UserIndex) || Bytes.Num() <= 3 || Bytes[0] != 'G' || Bytes[1] != 'V' || Bytes[2] != 'A' || Bytes[3] != 'S')
	{
		return nullptr;
	}
	return Cast<UTalmerSaveGame>(UGameplayStatics::LoadGameFromMemory(Bytes));
}

bool UTalmerDefaultSaveProvider::CanSave_Implementation(APlayerController* Player)
{
	return Player && Player->GetPawn();
}

bool UTalmerDefaultSaveProvider::DeleteSlot_Implementation(APlayerController* Player, const FString& SlotId)
{
	return IsUsableSlotName(SlotId) && UGameplayStatics::DeleteGameInSlot(SlotId, UserIndex);
}

bool UTalmerDefaultSaveProvider::SaveToSlot_Implementation(APlayerController* Player, const FString& SlotId)
{
	UWorld* World = Player ? Player->GetWorld() : nullptr;
	UTalmerSaveSubsystem* Saves = Player ? UTalmerSaveSubsystem::Get(Player) : nullptr;
	if (!World || !Saves)
	{
		return false;
	}
	// Both the id "Autosave" and the slot name that ListSaves reports mean the autosave, so
	// overwriting its listed entry keeps it marked as one.
	const bool bAutosave = SlotId.Equals(AutosaveId, ESearchCase::IgnoreCase) || SlotId.Equals(GetAutosaveSlotName(), ESearchCase::IgnoreCase);
	FString SlotName = bAutosave ? GetAutosaveSlotName() : SlotId;
	int32 SlotIndex = INDEX_NONE;
	if (!bAutosave)
	{
		const int32 MaxSlots = GetMaxSaveSlots();
		for (int32 Index = 0; Index < MaxSlots; ++Index)
		{
			const FString Numbered = GetSlotName(Index);
			// An empty id asks for the first free slot. The name set here matches the next test at
			// once, which records the index and ends the loop: with slots 0 and 1 taken, index 2
			// is used and shown as number 3.
			if (SlotName.IsEmpty() && !UGameplayStatics::DoesSaveGameExist(Numbered, UserIndex))
			{
				SlotName = Numbered;
			}
			if (SlotName.Equals(Numbered, ESearchCase::IgnoreCase))
			{
				SlotIndex = Index;
				break;
			}
		}
	}
	// An empty id is still empty here when all slots are taken, so a full set of saves ends in
	// this refusal.
	if (!IsUsableSlotName(SlotName))
	{
		return false;
	}

	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	UClass* RecordClass = Project ? Project->SaveGameClass.LoadSynchronous() : nullptr;
	// A class that is missing or not derived from UTalmerSaveGame falls back to the base record,
	// which has all the fields filled below.
	if (!RecordClass || !RecordClass->IsChildOf(UTalmerSaveGame::StaticClass()))
	{
		RecordClass = UTalmerSaveGame::StaticClass();
	}
	UTalmerSaveGame* Record = Cast<UTalmerSaveGame>(UGameplayStatics::CreateSaveGameObject(RecordClass));
	if (!Record)
	{
		return false;
	}
	Record->DisplayName = bAutosave ? TalmerText::Get(TEXT("Save.Autosave")) : NumberedName(SlotIndex + 1);
	Record->bAutosave = bAutosave;
	Record->SaveVersion = Project ? Project->SaveVersion : 0;
	Record->Timestamp = FDateTime::Now();
	Record->LevelName = UTalmerSaveSubsystem::GetLevelName(World);
	Record->PlayTimeSeconds = Saves->PlayTime;
	// The flag is set only together with a transform, so a record made without a pawn can be told
	// from one made at the origin.
	if (const APawn* Pawn = Player->GetPawn())
	{
		Record->bHasPlayerTransform = true;
		Record->PlayerTransform = Pawn->GetActorTransform();
	}
	Record->ControlRotation = Player->GetControlRotation();
	if (!Saves->ThumbnailPixels.IsEmpty())
	{
		Record->ThumbnailPng = UTalmerSaveSubsystem::EncodeThumbnailPng(Saves->ThumbnailPixels, Saves->ThumbnailWidth, Saves->ThumbnailHeight);
	}
	// Comes after all fields are filled and before the write, so listeners can change any of them
	// and have it stored.
	Saves->OnBeforeSave.Broadcast(Record);
	return UGameplayStatics::SaveGameToSlot(Record, SlotName, UserIndex);
}

bool UTalmerDefaultSaveProvider::LoadFromSlot_Implementation(APlayerController* Player, const FString& SlotId)
{
	UTalmerSaveSubsystem* Saves = Player ? UTalmerSaveSubsystem::Get(Player) : nullptr;
	UTalmerSaveGame* Record = IsUsableSlotName(SlotId) ? ReadRecord(SlotId) : nullptr;
	if (!Saves || !Record)
	{
		return false;
	}
	FString Level = Record->LevelName;
	// A record that names no level loads into the project's new game map.
	if (Level.IsEmpty())
	{
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		Level = Project ? Project->NewGameMap.ToSoftObjectPath().GetLongPackageName() : FString();
	}
	if (Level.IsEmpty() || !FPackageName::DoesPackageExist(Level))
	{
		return false;
	}
	// A travel asked for during a loading is dropped; arming the record then would restore it into
	// whatever level that loading brings, and the play time would belong to neither game.
	UTalmerLoadingSubsystem* Loading = UTalmerLoadingSubsystem::Get(Player);
	if (!Loading || Loading->IsLoading())
	{
		return false;
	}
	Loading->OpenLevel(Level, FString());
	// OpenLevel's outcome is read from the loading state. If no loading began, the record must not
	// be armed, or a later level would receive it.
	if (!Loading->IsLoading())
	{
		return false;
	}
	Saves->SetPendingLoad(Record);
	// Replaced only once the travel is under way, so a failed load leaves the running game's play
	// time alone.
	Saves->PlayTime = Record->PlayTimeSeconds;
	return true;
}

// Caches per slot name the PNG bytes, the decoded pixels and the texture. The bytes act as the
// key: a save overwritten with another picture is decoded again, an unchanged one is not.
UTexture2D* UTalmerDefaultSaveProvider::GetThumbnail(const FString& SlotName, TArray<uint8>&& Png)
{
	if (Png.IsEmpty())
	{
		ListedThumbnails.Remove(SlotName);
		return nullptr;
	}
	FListedThumbnail& Listed = ListedThumbnails.FindOrAdd(SlotName);
	if (Listed.Png != Png)
	{
		Listed.Texture = nullptr;
		// The PNG is remembered even when decoding fails, so the same broken picture is not
		// decoded again at every listing. Its empty pixels then give no texture.
		if (!UTalmerSaveSubsystem::DecodeThumbnailPng(Png, Listed.Pixels, Listed.Width, Listed.Height))
		{
			Listed.Pixels.Empty();
			Listed.Pixels.Shrink();
			Listed.Width = 0;
			Listed.Height = 0;
		}
		Listed.Png = MoveTemp(Png);
	}
	if (UTexture2D* Texture = Listed.Texture.Get())
	{
		return Texture;
	}
	// If only the texture is gone, it is made again from the kept pixels without decoding.
	UTexture2D* Texture = Listed.Pixels.IsEmpty() ? nullptr : UTalmerSaveSubsystem::ThumbnailFromPixels(Listed.Pixels, Listed.Width, Listed.Height);
	Listed.Texture = Texture;
	return Texture;
}

TArray<FTalmerSaveSlot> UTalmerDefaultSaveProvider::ListSaves_Implementation(APlayerController* Player)
{
	TArray<FTalmerSaveSlot> Slots;
	const int32 MaxSlots = GetMaxSaveSlots();
	// The pass after the last numbered slot stands for the autosave: with three slots, 0 to 2 are
	// numbered and 3 is the autosave. A negative maximum counts as 0 and leaves the autosave
	// alone.
	for (int32 Index = 0; Index <= FMath::Max(MaxSlots, 0); ++Index)
	{
		const bool bAutosaveSlot = Index == FMath::Max(MaxSlots, 0);
		const FString SlotName = bAutosaveSlot ? GetAutosaveSlotName() : GetSlotName(Index);
		if (!UGameplayStatics::DoesSaveGameExist(SlotName, UserIndex))
		{
			continue;
		}
		UTalmerSaveGame* Record = ReadRecord(SlotName);
		// An unreadable record is not listed, though its slot still counts as taken when a free
		// one is sought.
		if (!Record)
		{
			continue;
		}
		FTalmerSaveSlot& Slot = Slots.AddDefaulted_GetRef();
		Slot.SlotId = SlotName;
		Slot.DisplayName = !Record->DisplayName.IsEmpty() ? Record->DisplayName : bAutosaveSlot ? TalmerText::Get(TEXT("Save.Autosave"))
																								: NumberedName(Index + 1);
		Slot.Details = !Record->Details.IsEmpty() ? Record->Details : LevelDetails(Record->LevelName);
		Slot.Timestamp = Record->Timestamp;
		Slot.PlayTimeSeconds = Record->PlayTimeSeconds;
		Slot.bAutosave = Record->bAutosave;
		Slot.Thumbnail = GetThumbnail(SlotName, MoveTemp(Record->ThumbnailPng));
	}
	TArray<FString> Remembered;
	// The keys are copied first because entries are removed from the map during the loop. This
	// drops the thumbnails of saves that are no longer listed.
	ListedThumbnails.GetKeys(Remembered);
	for (const FString& SlotName : Remembered)
	{
		if (!Slots.ContainsByPredicate([&SlotName](const FTalmerSaveSlot& Slot)
									   { return Slot.SlotId == SlotName; }))
		{
			ListedThumbnails.Remove(SlotName);
		}
	}
	// Newest first.
	Slots.Sort([](const FTalmerSaveSlot& A, const FTalmerSaveSlot& B)
			   { return A.Timestamp > B.Timestamp; });
	return Slots;
}
