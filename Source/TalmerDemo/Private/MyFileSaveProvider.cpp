#include "MyFileSaveProvider.h"

#include "Components/SceneComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Save/TalmerSaveSubsystem.h"

namespace
{
	// Staged copies wait under these names until both files of a save are written; neither ends
	// in ".txt", so a staged text is never listed as a save.
	const TCHAR* const StagedSuffix = TEXT(".new");

	// The files are the player's; the game writes a few lines and a small picture. One far larger
	// is left unread (the save is not offered, or shows without its picture) rather than held
	// whole in memory.
	constexpr int64 MaxTextFileBytes = 64 * 1024;
	constexpr int64 MaxPictureFileBytes = 8 * 1024 * 1024;

	bool HasReadableSize(const FString& Path, int64 MaxBytes)
	{
		const int64 Size = IFileManager::Get().FileSize(*Path);
		if (Size > MaxBytes)
		{
			UE_LOG(LogTemp, Warning, TEXT("%s is %lld bytes, over the %lld this save system reads; it is left unread"), *Path, (long long)Size, (long long)MaxBytes);
			return false;
		}
		return Size >= 0;
	}

	// A position the reader finds only in order: without X it takes neither Y nor Z.
	FVector ParseLocation(const FString& Line)
	{
		FVector Location = FVector::ZeroVector;
		if (FParse::Value(*Line, TEXT("X="), Location.X) && FParse::Value(*Line, TEXT("Y="), Location.Y))
		{
			FParse::Value(*Line, TEXT("Z="), Location.Z);
		}
		return Location;
	}
}

FString UMyFileSaveProvider::GetSaveFolder()
{
	return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("MySaves"));
}

bool UMyFileSaveProvider::IsPlainSlotId(const FString& SlotId)
{
	if (SlotId.IsEmpty() || SlotId.Len() > MaxSlotIdLength || SlotId.Contains(TEXT("..")))
	{
		return false;
	}
	for (int32 Index = 0; Index < SlotId.Len(); ++Index)
	{
		const TCHAR Char = SlotId[Index];
		if (Char == '/' || Char == '\\' || Char == ':' || Char < 0x20 || (Char >= 0x7f && Char <= 0x9f))
		{
			return false;
		}
	}
	return true;
}

FString UMyFileSaveProvider::GetFilePath(const FString& SlotId, const TCHAR* Extension)
{
	return FPaths::Combine(GetSaveFolder(), SlotId + Extension);
}

FString UMyFileSaveProvider::FindFreeSlotId()
{
	IFileManager& Files = IFileManager::Get();
	for (int32 Number = 1;; ++Number)
	{
		const FString SlotId = FString::Printf(TEXT("slot%d"), Number);
		if (!Files.FileExists(*GetFilePath(SlotId, TEXT(".txt"))))
		{
			return SlotId;
		}
	}
}

bool UMyFileSaveProvider::CanSave_Implementation(APlayerController* Player)
{
	return Player && Player->GetPawn();
}

bool UMyFileSaveProvider::SaveToSlot_Implementation(APlayerController* Player, const FString& SlotId)
{
	const UWorld* World = Player ? Player->GetWorld() : nullptr;
	const FString Id = SlotId.IsEmpty() ? FindFreeSlotId() : SlotId;
	if (!World || !IsPlainSlotId(Id))
	{
		return false;
	}
	const APawn* Pawn = Player->GetPawn();
	const USceneComponent* Root = Pawn ? Pawn->GetRootComponent() : nullptr;
	const FVector Location = Root ? Root->GetComponentLocation() : FVector::ZeroVector;
	const FString Text = UTalmerSaveSubsystem::GetLevelName(World) + TEXT("\n") + FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Location.X, Location.Y, Location.Z);

	// Both files are staged before either replaces its old one, and the text goes in last: a save
	// that fails half-way leaves the old save whole, and its picture with it.
	IFileManager& Files = IFileManager::Get();
	const FString TextFile = GetFilePath(Id, TEXT(".txt"));
	const FString PngFile = GetFilePath(Id, TEXT(".png"));
	const FString StagedText = TextFile + StagedSuffix;
	const FString StagedPng = PngFile + StagedSuffix;
	if (!FFileHelper::SaveStringToFile(Text, *StagedText))
	{
		Files.Delete(*StagedText);
		return false;
	}
	const UTalmerSaveSubsystem* Saves = UTalmerSaveSubsystem::Get(Player);
	if (Saves)
	{
		// The picture is not worth failing a save for, but an old one must not stay with a new save.
		if (!FFileHelper::SaveArrayToFile(Saves->GetThumbnailPng(), *StagedPng) || !Files.Move(*PngFile, *StagedPng))
		{
			Files.Delete(*StagedPng);
			Files.Delete(*PngFile);
		}
	}
	if (!Files.Move(*TextFile, *StagedText))
	{
		Files.Delete(*StagedText);
		return false;
	}
	return true;
}

bool UMyFileSaveProvider::LoadFromSlot_Implementation(APlayerController* Player, const FString& SlotId)
{
	// A travel asked for during a loading is dropped; arming a position then would move the pawn
	// in whatever level that loading brings.
	UTalmerLoadingSubsystem* Loading = Player ? UTalmerLoadingSubsystem::Get(Player) : nullptr;
	if (!Loading || Loading->IsLoading() || !IsPlainSlotId(SlotId))
	{
		return false;
	}
	TArray<FString> Lines;
	const FString TextPath = GetFilePath(SlotId, TEXT(".txt"));
	if (!HasReadableSize(TextPath, MaxTextFileBytes) || !FFileHelper::LoadFileToStringArray(Lines, *TextPath) || Lines.Num() < 2 || Lines[0].IsEmpty() || !FPackageName::DoesPackageExist(Lines[0]))
	{
		return false;
	}
	Loading->OnLoadingFinished.AddUniqueDynamic(this, &UMyFileSaveProvider::HandleLoadingFinished);
	PendingLocation = ParseLocation(Lines[1]);
	bHasPendingLocation = true;
	Loading->OpenLevel(Lines[0], FString());
	if (!Loading->IsLoading())
	{
		bHasPendingLocation = false;
		return false;
	}
	PendingLevel = Loading->GetLoadingLevel();
	return true;
}

void UMyFileSaveProvider::HandleLoadingFinished(FString Level)
{
	const bool bArmed = bHasPendingLocation && Level.Equals(PendingLevel, ESearchCase::IgnoreCase);
	bHasPendingLocation = false;
	PendingLevel.Reset();
	const UTalmerSaveSubsystem* Saves = Cast<UTalmerSaveSubsystem>(GetOuter());
	const UGameInstance* GameInstance = Saves ? Saves->GetGameInstance() : nullptr;
	const APlayerController* Player = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
	APawn* Pawn = Player ? Player->GetPawn() : nullptr;
	// A loading whose travel failed ends in the old level; the position is not meant for it.
	if (!bArmed || !Pawn || !UTalmerSaveSubsystem::GetLevelName(Pawn->GetWorld()).Equals(Level, ESearchCase::IgnoreCase))
	{
		return;
	}
	Pawn->SetActorLocation(PendingLocation, false, nullptr, ETeleportType::TeleportPhysics);
}

bool UMyFileSaveProvider::DeleteSlot_Implementation(APlayerController* Player, const FString& SlotId)
{
	if (!IsPlainSlotId(SlotId))
	{
		return false;
	}
	IFileManager& Files = IFileManager::Get();
	Files.Delete(*GetFilePath(SlotId, TEXT(".png")));
	return Files.Delete(*GetFilePath(SlotId, TEXT(".txt")));
}

TArray<FTalmerSaveSlot> UMyFileSaveProvider::ListSaves_Implementation(APlayerController* Player)
{
	IFileManager& Files = IFileManager::Get();
	TArray<FString> Names;
	Files.FindFiles(Names, *FPaths::Combine(GetSaveFolder(), TEXT("*.txt")), true, false);
	TArray<FTalmerSaveSlot> Slots;
	for (const FString& Name : Names)
	{
		const FString SlotId = FPaths::GetBaseFilename(Name);
		// A file put there by hand under a name no request could reach is not offered.
		if (!IsPlainSlotId(SlotId))
		{
			continue;
		}
		FTalmerSaveSlot& Slot = Slots.AddDefaulted_GetRef();
		Slot.SlotId = SlotId;
		Slot.DisplayName = FText::FromString(SlotId);
		Slot.Details = NSLOCTEXT("MyGame", "OwnSystem", "My own save system");
		Slot.Timestamp = Files.GetTimeStamp(*GetFilePath(SlotId, TEXT(".txt")));
		TArray<uint8> Png;
		const FString PicturePath = GetFilePath(SlotId, TEXT(".png"));
		if (HasReadableSize(PicturePath, MaxPictureFileBytes) && FFileHelper::LoadFileToArray(Png, *PicturePath))
		{
			Slot.Thumbnail = UTalmerSaveSubsystem::ThumbnailFromPng(Png);
		}
	}
	Slots.Sort([](const FTalmerSaveSlot& A, const FTalmerSaveSlot& B)
			   { return A.Timestamp > B.Timestamp; });
	return Slots;
}
