/*
 * Sends saving, loading, listing and deleting through one provider object, and adds thumbnails,
 * autosaves, play time and the finishing of a load. An autosave first asks for a screenshot; the
 * file is written when the picture arrives, or by the ticker once it has waited too long.
 * SetPendingLoad keeps a record together with the world of that moment, and the ticker puts the
 * player in place once a different, matching world has a pawn. The ticker runs each frame from
 * Initialize to Deinitialize and drives both waits.
 */
#include "Save/TalmerSaveSubsystem.h"

#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "HAL/PlatformTime.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "Loading/TalmerLoadingSubsystem.h"
#include "Modules/ModuleManager.h"
#include "Save/TalmerDefaultSaveProvider.h"
#include "Save/TalmerSaveGame.h"
#include "Save/TalmerSaveProvider.h"
#include "TalmerProjectSettings.h"
#include "UnrealClient.h"

#include <cmath>
#include <cstring>

// Thumbnails go through the image-wrapper module by name; every program with saves needs it.
TALMER_LINK_MODULE(ImageWrapper)

namespace
{
	TSharedPtr<IImageWrapper> MakePngWrapper()
	{
		// Asserts if the module cannot be loaded, while a wrapper that cannot be made comes back
		// null, so callers test the result.
		IImageWrapperModule& Module = FModuleManager::LoadModuleChecked<IImageWrapperModule>(FName(TEXT("ImageWrapper")));
		return Module.CreateImageWrapper(EImageFormat::PNG);
	}

	// The thumbnail is every second pixel of every second row of each target pixel's box of the
	// screenshot, averaged: cheap enough for the frame that delivers it, and for a screenshot of
	// twice the thumbnail's size exactly one source pixel per target pixel.
	void Downsample(int32 Width, int32 Height, const TArray<FColor>& Colors, int32 TargetHeight, TArray<FColor>& OutPixels)
	{
		const int32 TargetWidth = UTalmerSaveSubsystem::ThumbnailTargetWidth;
		OutPixels.SetNumUninitialized(TargetWidth * TargetHeight);
		const float SY = (float)Height / (float)TargetHeight;
		const float SX = (float)Width / (float)TargetWidth;
		for (int32 Y = 0; Y < TargetHeight; ++Y)
		{
			const int32 Y0 = (int32)std::floor((float)Y * SY);
			// At least one row is taken even when the screenshot is smaller than the thumbnail:
			// with SY 0.5 and Y 0 both edges floor to 0, and Y1 becomes 1. The cap at Height keeps
			// float rounding from reaching past the last row.
			const int32 Y1 = FMath::Min(FMath::Max((int32)std::floor((float)(Y + 1) * SY), Y0 + 1), Height);
			for (int32 X = 0; X < TargetWidth; ++X)
			{
				const int32 X0 = (int32)std::floor((float)X * SX);
				// With SX 7.5, target pixel 0 covers columns 0 to 6 and reads 0, 2, 4 and 6; pixel
				// 1 starts at column 7.
				const int32 X1 = FMath::Min(FMath::Max((int32)std::floor((float)(X + 1) * SX), X0 + 1), Width);
				uint32 R = 0, G = 0, B = 0, Count = 0;
				for (int32 SourceY = Y0; SourceY < Y1; SourceY += 2)
				{
					const FColor* Row = Colors.GetData() + (int64)SourceY * Width;
					for (int32 SourceX = X0; SourceX < X1; SourceX += 2)
					{
						R += Row[SourceX].R;
						G += Row[SourceX].G;
						B += Row[SourceX].B;
						++Count;
					}
				}
				// An empty box would divide by zero; this way it turns out black.
				Count = FMath::Max(Count, 1u);
				OutPixels[Y * TargetWidth + X] = FColor((uint8)(R / Count), (uint8)(G / Count), (uint8)(B / Count), 255);
			}
		}
	}

	// "UEDPIE_0_Arena" is the editor's copy of "Arena"; saves name the level itself.
	FString RemovePlayInEditorPrefix(const FString& LongPackageName)
	{
		static const FString Prefix(TEXT("UEDPIE_"));
		const int32 Slash = LongPackageName.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
		// For "/Game/Maps/UEDPIE_0_Arena" the last slash is at 10, so the name starts at 11. The
		// digits end at index 8 of the name, where the underscore stands, and the result is
		// "/Game/Maps/Arena".
		const int32 NameStart = Slash == INDEX_NONE ? 0 : Slash + 1;
		const FString Name = LongPackageName.Mid(NameStart);
		if (!Name.StartsWith(Prefix, ESearchCase::CaseSensitive))
		{
			return LongPackageName;
		}
		int32 Index = Prefix.Len();
		while (Index < Name.Len() && Name[Index] >= '0' && Name[Index] <= '9')
		{
			++Index;
		}
		// Without digits, or without an underscore after them, the prefix is part of the level's
		// real name: "UEDPIE_Arena" stays as it is.
		if (Index == Prefix.Len() || Index >= Name.Len() || Name[Index] != '_')
		{
			return LongPackageName;
		}
		return LongPackageName.Left(NameStart) + Name.Mid(Index + 1);
	}
}

UTalmerSaveSubsystem* UTalmerSaveSubsystem::Get(const UObject* WorldContext)
{
	// Null at any step of the chain gives a null subsystem, so callers have to test the result.
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerSaveSubsystem>() : nullptr;
}

void UTalmerSaveSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// The ticker holds no strong reference; once the subsystem is gone the lambda returns false,
	// which removes it from the ticker.
	TWeakObjectPtr<UTalmerSaveSubsystem> WeakThis(this);
	TickerHandle = FTSTicker::GetCoreTicker().AddTicker(TEXT("TalmerSave"), 0.f, [WeakThis](float DeltaTime)
														{
															UTalmerSaveSubsystem* Self = WeakThis.Get();
															return Self ? Self->Tick(DeltaTime) : false; });
}

void UTalmerSaveSubsystem::Deinitialize()
{
	if (TickerHandle.IsValid())
	{
		FTSTicker::GetCoreTicker().RemoveTicker(TickerHandle);
		TickerHandle.Reset();
	}
	StopWaitingForScreenshot();
	Super::Deinitialize();
}

UObject* UTalmerSaveSubsystem::GetProvider()
{
	// The class is chosen on the first call and kept, so a later change of the setting has no
	// effect on this subsystem.
	if (Provider)
	{
		return Provider;
	}
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	UClass* Class = Settings ? Settings->SaveProviderClass.LoadSynchronous() : nullptr;
	// The Execute_ calls elsewhere in this class assert on an object without the interface, so a
	// class lacking it must not get through.
	if (Class && Class->ImplementsInterface(UTalmerSaveProvider::StaticClass()) && !Class->HasAnyClassFlags(CLASS_Abstract | CLASS_Interface))
	{
		Provider = NewObject<UObject>(this, Class);
	}
	// A class that cannot be made (abstract, or failing to construct) would leave every save and
	// load without storage; the default provider keeps the game saving.
	if (!Provider)
	{
		Provider = NewObject<UTalmerDefaultSaveProvider>(this);
	}
	return Provider;
}

bool UTalmerSaveSubsystem::SaveToSlot(APlayerController* Player, const FString& SlotId)
{
	const bool bSaved = ITalmerSaveProvider::Execute_SaveToSlot(GetProvider(), Player, SlotId);
	// Sent for failed saves too; listeners must look at the flag.
	OnAfterSave.Broadcast(SlotId, bSaved);
	return bSaved;
}

bool UTalmerSaveSubsystem::LoadFromSlot(APlayerController* Player, const FString& SlotId)
{
	// Sent before the provider runs, so listeners hear of the attempt even when the load then
	// fails.
	OnLoadSlot.Broadcast(SlotId);
	return ITalmerSaveProvider::Execute_LoadFromSlot(GetProvider(), Player, SlotId);
}

bool UTalmerSaveSubsystem::DeleteSlot(APlayerController* Player, const FString& SlotId)
{
	return ITalmerSaveProvider::Execute_DeleteSlot(GetProvider(), Player, SlotId);
}

TArray<FTalmerSaveSlot> UTalmerSaveSubsystem::ListSaves(APlayerController* Player)
{
	return ITalmerSaveProvider::Execute_ListSaves(GetProvider(), Player);
}

bool UTalmerSaveSubsystem::HasAnySave(APlayerController* Player)
{
	return ListSaves(Player).Num() > 0;
}

bool UTalmerSaveSubsystem::CanSave(APlayerController* Player)
{
	return ITalmerSaveProvider::Execute_CanSave(GetProvider(), Player);
}

// True means the autosave was accepted, not that it was written; the outcome comes later through
// OnAfterSave. A second call before the write replaces the player and restarts the wait, so the
// two end in one save.
bool UTalmerSaveSubsystem::Autosave(APlayerController* Player)
{
	if (!CanSave(Player))
	{
		return false;
	}
	AutosavePlayer = Player;
	AutosaveDelay = 0.f;
	CaptureThumbnail();
	return true;
}

void UTalmerSaveSubsystem::PerformAutosave()
{
	APlayerController* Player = AutosavePlayer.Get();
	// Cleared before saving, so that a screenshot arriving after the ticker's fallback, or the
	// reverse, does not save a second time.
	AutosavePlayer.Reset();
	if (!Player)
	{
		return;
	}
	static const FString AutosaveId(TEXT("Autosave"));
	const bool bSaved = ITalmerSaveProvider::Execute_SaveToSlot(GetProvider(), Player, AutosaveId);
	OnAfterSave.Broadcast(AutosaveId, bSaved);
}

void UTalmerSaveSubsystem::CaptureThumbnail()
{
	// An overdue request is dropped first, otherwise its handle would block the new one below.
	if (ScreenshotHandle.IsValid() && FPlatformTime::Seconds() - ScreenshotRequestTime > ThumbnailGiveUpSeconds)
	{
		StopWaitingForScreenshot();
	}
	// A request still under way serves this caller as well. Without a viewport nothing is
	// requested, and a waiting autosave is left to the ticker.
	if (ScreenshotHandle.IsValid() || !GEngine || !GEngine->GameViewport)
	{
		return;
	}
	// The delegate is shared by all viewport clients, so a screenshot asked for elsewhere also
	// ends this wait. The false below leaves the interface out of the picture.
	ScreenshotHandle = UGameViewportClient::OnScreenshotCaptured().AddUObject(this, &UTalmerSaveSubsystem::HandleScreenshotCaptured);
	ScreenshotRequestTime = FPlatformTime::Seconds();
	FScreenshotRequest::RequestScreenshot(false);
}

void UTalmerSaveSubsystem::StopWaitingForScreenshot()
{
	if (ScreenshotHandle.IsValid())
	{
		UGameViewportClient::OnScreenshotCaptured().Remove(ScreenshotHandle);
		ScreenshotHandle.Reset();
	}
}

void UTalmerSaveSubsystem::HandleScreenshotCaptured(int32 Width, int32 Height, const TArray<FColor>& Colors)
{
	// Unbinds first, so each request takes one picture, even one refused below. After a refusal a
	// waiting autosave is still written by the ticker, with the thumbnail held from before.
	StopWaitingForScreenshot();
	if (Width <= 0 || Height <= 0 || (int64)Width * Height != Colors.Num())
	{
		return;
	}
	// Keeps the aspect ratio, rounded to the nearest pixel: 1920 by 1080 gives 0.5625 of the
	// target width. At least 1, as a very wide picture would otherwise round to no rows.
	const int32 TargetHeight = FMath::Max(1, (int32)std::floor((float)Height * (float)ThumbnailTargetWidth / (float)Width + 0.5f));
	Downsample(Width, Height, Colors, TargetHeight, ThumbnailPixels);
	ThumbnailWidth = ThumbnailTargetWidth;
	ThumbnailHeight = TargetHeight;
	// Runs after the pixels and both sizes are stored, so a provider that asks for the thumbnail
	// during the save gets the new one.
	if (AutosavePlayer.IsValid())
	{
		PerformAutosave();
	}
}

TArray<uint8> UTalmerSaveSubsystem::EncodeThumbnailPng(const TArray<FColor>& Pixels, int32 Width, int32 Height)
{
	if (Width <= 0 || Height <= 0 || (int64)Width * Height != Pixels.Num())
	{
		return TArray<uint8>();
	}
	TSharedPtr<IImageWrapper> Wrapper = MakePngWrapper();
	// FColor lies in memory as blue, green, red, alpha, so the pixels go in as BGRA without a
	// conversion.
	if (!Wrapper || !Wrapper->SetRaw(Pixels.GetData(), (int64)Pixels.Num() * (int64)sizeof(FColor), Width, Height, ERGBFormat::BGRA, 8))
	{
		return TArray<uint8>();
	}
	return Wrapper->GetCompressed(100);
}

TArray<uint8> UTalmerSaveSubsystem::GetThumbnailPng() const
{
	// Compresses anew on each call. Before the first capture the empty pixel array fails the size
	// check and the result is empty.
	return EncodeThumbnailPng(ThumbnailPixels, ThumbnailWidth, ThumbnailHeight);
}

UTexture2D* UTalmerSaveSubsystem::ThumbnailFromPng(const TArray<uint8>& Png)
{
	TArray<uint8> Bgra;
	int32 Width = 0;
	int32 Height = 0;
	return DecodeThumbnailPng(Png, Bgra, Width, Height) ? ThumbnailFromPixels(Bgra, Width, Height) : nullptr;
}

bool UTalmerSaveSubsystem::DecodeThumbnailPng(const TArray<uint8>& Png, TArray<uint8>& OutBgra, int32& OutWidth, int32& OutHeight)
{
	if (Png.IsEmpty())
	{
		return false;
	}
	TSharedPtr<IImageWrapper> Wrapper = MakePngWrapper();
	if (!Wrapper || !Wrapper->SetCompressed(Png.GetData(), Png.Num()))
	{
		return false;
	}
	const int32 Width = Wrapper->GetWidth();
	const int32 Height = Wrapper->GetHeight();
	// Refused on the header alone, before any pixel memory is taken.
	if (Width <= 0 || Height <= 0 || Width > MaxThumbnailDimension || Height > MaxThumbnailDimension)
	{
		return false;
	}
	// The pixels are decompressed only here; four bytes each must match the header's size exactly,
	// as ThumbnailFromPixels copies them in one block.
	if (!Wrapper->GetRaw(ERGBFormat::BGRA, 8, OutBgra) || (int64)OutBgra.Num() != (int64)Width * Height * 4)
	{
		return false;
	}
	OutWidth = Width;
	OutHeight = Height;
	return true;
}

UTexture2D* UTalmerSaveSubsystem::ThumbnailFromPixels(const TArray<uint8>& Bgra, int32 Width, int32 Height)
{
	// The limits are tested again because this can be called with pixels that did not come from
	// DecodeThumbnailPng.
	if (Width <= 0 || Height <= 0 || Width > MaxThumbnailDimension || Height > MaxThumbnailDimension || (int64)Bgra.Num() != (int64)Width * Height * 4)
	{
		return nullptr;
	}
	// Nothing here keeps a reference to the texture; the caller must hold it or garbage collection
	// takes it.
	UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8);
	if (!Texture || !Texture->GetPlatformData() || Texture->GetPlatformData()->Mips.Num() == 0)
	{
		return nullptr;
	}
	FByteBulkData& BulkData = Texture->GetPlatformData()->Mips[0].BulkData;
	void* Data = BulkData.Lock(LOCK_READ_WRITE);
	if (!Data || BulkData.GetBulkDataSize() < Bgra.Num())
	{
		if (Data)
		{
			BulkData.Unlock();
		}
		return nullptr;
	}
	std::memcpy(Data, Bgra.GetData(), Bgra.Num());
	BulkData.Unlock();
	// Set before UpdateResource, which builds the render resource from these values.
	Texture->Filter = TF_Bilinear;
	Texture->LODGroup = TEXTUREGROUP_UI;
	Texture->SRGB = true;
	Texture->UpdateResource();
	return Texture;
}

void UTalmerSaveSubsystem::ResetPlayTime()
{
	PlayTime = 0.f;
	// Also forgets a load still waiting, so a caller that needs both has to reset before
	// SetPendingLoad.
	PendingLoad = nullptr;
	PendingLoadWorld.Reset();
	PendingLoadTime = 0.f;
}

void UTalmerSaveSubsystem::SetPendingLoad(UTalmerSaveGame* Record)
{
	UGameInstance* GameInstance = GetGameInstance();
	PendingLoad = Record;
	PendingLoadTime = 0.f;
	// Must run before the travel starts: the record is applied only in a world other than this
	// one, which keeps it off the level being left.
	PendingLoadWorld = GameInstance ? GameInstance->GetWorld() : nullptr;
}

FString UTalmerSaveSubsystem::GetLevelName(const UWorld* World)
{
	return World ? RemovePlayInEditorPrefix(World->GetMapName()) : FString();
}

bool UTalmerSaveSubsystem::Tick(float DeltaTime)
{
	// Checked before anything else: a capture must not stay pending through menus with no player.
	if (ScreenshotHandle.IsValid() && FPlatformTime::Seconds() - ScreenshotRequestTime > ThumbnailGiveUpSeconds)
	{
		StopWaitingForScreenshot();
	}
	UGameInstance* GameInstance = GetGameInstance();
	UWorld* World = GameInstance ? GameInstance->GetWorld() : nullptr;
	APlayerController* PC = World ? GameInstance->GetFirstLocalPlayerController(World) : nullptr;
	// Without a controller the autosave and pending-load waits stand still. Returning true keeps
	// the ticker alive.
	if (!PC)
	{
		return true;
	}
	if (PC->GetPawn() && !World->IsPaused())
	{
		PlayTime += DeltaTime;
	}
	if (AutosavePlayer.IsValid())
	{
		AutosaveDelay += DeltaTime;
		// The fallback for a screenshot that never came; the save then goes out with whatever
		// thumbnail is held.
		if (AutosaveDelay > AutosaveWaitSeconds)
		{
			PerformAutosave();
		}
	}
	TickPendingLoad(DeltaTime, World, PC);
	return true;
}

void UTalmerSaveSubsystem::TickPendingLoad(float DeltaTime, UWorld* World, APlayerController* PC)
{
	UTalmerSaveGame* Record = PendingLoad;
	if (!Record)
	{
		return;
	}
	// A long loading is not a lost one: only time with no loading running counts toward giving up.
	const UTalmerLoadingSubsystem* Loading = GetGameInstance()->GetSubsystem<UTalmerLoadingSubsystem>();
	if (!Loading || !Loading->IsLoading())
	{
		PendingLoadTime += DeltaTime;
	}
	APawn* Pawn = PC->GetPawn();
	// A record without a level name fits any level. One for "Arena" keeps waiting while "Lobby" is
	// the current world.
	const bool bLevelMatches = Record->LevelName.IsEmpty() || GetLevelName(World).Equals(Record->LevelName, ESearchCase::IgnoreCase);
	if (World != PendingLoadWorld.Get() && bLevelMatches && Pawn)
	{
		if (Record->bHasPlayerTransform)
		{
			Pawn->SetActorLocationAndRotation(Record->PlayerTransform.GetLocation(), Record->PlayerTransform.Rotator(), false, nullptr, ETeleportType::TeleportPhysics);
		}
		PC->SetControlRotation(Record->ControlRotation);
		// Cleared before the broadcast, so a listener that sets a new pending load does not have
		// it wiped; the local Record still serves the listeners.
		PendingLoad = nullptr;
		PendingLoadWorld.Reset();
		OnAfterLoad.Broadcast(Record);
		return;
	}
	// Giving up is silent: OnAfterLoad is not sent.
	if (PendingLoadTime > PendingLoadGiveUpSeconds)
	{
		PendingLoad = nullptr;
		PendingLoadWorld.Reset();
	}
}
