// The subsystem's own life, and the front over its parts: each call goes to the part that owns
// its concern.
#include "Menu/TalmerMenuSubsystem.h"

#include "Components/AudioComponent.h"
#include "Containers/Ticker.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenuBackdrop.h"
#include "Menu/TalmerMenuInput.h"
#include "Menu/TalmerMenuMusic.h"
#include "Menu/TalmerMenuProcessState.h"
#include "Menu/TalmerScreenStack.h"
#include "Menu/TalmerStartFlow.h"
#include "TalmerLog.h"
#include "UObject/GCObject.h"
#include "UObject/SoftObjectPath.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerSubtitleWidget.h"

namespace
{
	// Behind a picture, a live scene or a video, where the dim shows over it.
	const FLinearColor OpaqueBlack(0.f, 0.f, 0.f, 1.f);
}

// The parts are made here and not in Initialize, so the methods below can use them without null
// checks. Each keeps a reference to this menu, and the music part also binds references to the
// menu's own fields, so no part may outlive the menu. A part's constructor should do no more than
// store what it is given, because the menu itself is still being built.
UTalmerMenuSubsystem::UTalmerMenuSubsystem()
	: ScreenStack(MakeUnique<FTalmerScreenStack>(*this)), StartFlow(MakeUnique<FTalmerStartFlow>(*this)), MusicPlayer(MakeUnique<FTalmerMenuMusic>(*this)),
	  Backdrop(MakeUnique<FTalmerMenuBackdrop>(*this)), Input(MakeUnique<FTalmerMenuInput>(*this))
{
}

// Defined here, where the headers of the parts are included: deleting a part through its unique
// pointer needs the complete type.
UTalmerMenuSubsystem::~UTalmerMenuSubsystem() = default;

void UTalmerMenuSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// The order of the list counts: FindMenuForUser falls back to the first menu with a controller
	// when no player has the asked index.
	FTalmerMenuProcessState::Get().LiveMenus.Add(this);
	AcquireInputProcessor();
	// The ticker does not keep the menu alive. If the menu is gone when it fires, the lambda
	// returns false, which makes the ticker drop it.
	TWeakObjectPtr<UTalmerMenuSubsystem> WeakThis(this);
	TickerHandle = FTicker::GetCoreTicker().AddTicker(TEXT("TalmerMenu"), 0.f,
													  [WeakThis](float DeltaTime)
													  {
														  UTalmerMenuSubsystem* Menu = WeakThis.Get();
														  return Menu ? Menu->Tick(DeltaTime) : false;
													  });
	WorldCleanupHandle = FWorldDelegates::OnWorldCleanup.AddUObject(this, &UTalmerMenuSubsystem::HandleWorldCleanup);
}

void UTalmerMenuSubsystem::Deinitialize()
{
	// Must come before the release below, which keeps the processor while the list holds a valid
	// menu, and this one is still valid. With two players the first to leave finds the other's
	// entry and the processor stays; the second leaves the list empty and it goes. Stale entries
	// are cleared on the way.
	FTalmerMenuProcessState::Get().LiveMenus.RemoveAll(
		[this](const TWeakObjectPtr<UTalmerMenuSubsystem>& Entry)
		{
			return !Entry.IsValid() || Entry.Get() == this;
		});
	ReleaseInputProcessorIfUnused();
	if (TickerHandle.IsValid())
	{
		FTicker::GetCoreTicker().RemoveTicker(TickerHandle);
		TickerHandle.Reset();
	}
	FWorldDelegates::OnWorldCleanup.Remove(WorldCleanupHandle);
	WorldCleanupHandle.Reset();
	// A player leaving with its menus open must not leave the focus rectangle hidden for good.
	RestoreFocusRule();
	Super::Deinitialize();
}

// The parts are plain C++ objects, whose pointers the collector cannot find by itself. A part that
// comes to hold objects of its own has to be added here.
void UTalmerMenuSubsystem::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UTalmerMenuSubsystem* This = static_cast<UTalmerMenuSubsystem*>(InThis);
	This->ScreenStack->AddReferencedObjects(Collector);
	This->MusicPlayer->AddReferencedObjects(Collector);
	This->Backdrop->AddReferencedObjects(Collector);
	Super::AddReferencedObjects(InThis, Collector);
}

// --- Screen stack ---

UTalmerScreen* UTalmerMenuSubsystem::PushScreen(TSubclassOf<UTalmerScreen> ScreenClass)
{
	return ScreenStack->Push(ScreenClass.Get());
}

void UTalmerMenuSubsystem::PrepareScreen(TSubclassOf<UTalmerScreen> ScreenClass)
{
	ScreenStack->Prepare(ScreenClass.Get());
}

void UTalmerMenuSubsystem::PopScreen(UTalmerScreen* Screen)
{
	ScreenStack->Pop(Screen);
}

void UTalmerMenuSubsystem::CloseAllScreens()
{
	ScreenStack->CloseAll();
}

const TArray<UTalmerScreen*>& UTalmerMenuSubsystem::GetScreens() const
{
	return ScreenStack->GetScreens();
}

const TArray<UTalmerScreen*>& UTalmerMenuSubsystem::GetClosingScreens() const
{
	return ScreenStack->GetClosing();
}

const TArray<UTalmerScreen*>& UTalmerMenuSubsystem::GetPooledScreens() const
{
	return ScreenStack->GetPool();
}

UTalmerScreen* UTalmerMenuSubsystem::GetTopScreen() const
{
	return ScreenStack->GetTop();
}

bool UTalmerMenuSubsystem::IsMenuOpen() const
{
	return ScreenStack->GetScreens().Num() > 0;
}

void UTalmerMenuSubsystem::RebuildScreensForLook()
{
	ScreenStack->RebuildForLook();
}

// Null for a null controller and for one without a local player, such as a server's copy of a
// remote player's. Callers have to check the result.
UTalmerMenuSubsystem* UTalmerMenuSubsystem::GetForPlayerController(const APlayerController* PlayerController)
{
	const ULocalPlayer* LocalPlayer = PlayerController ? PlayerController->GetLocalPlayer() : nullptr;
	return LocalPlayer ? LocalPlayer->GetSubsystem<UTalmerMenuSubsystem>() : nullptr;
}

// Looked up afresh at each call, since the controller changes with the world. Null while the
// player has no world or no controller in it, so callers check it each time.
APlayerController* UTalmerMenuSubsystem::GetPlayerController() const
{
	const ULocalPlayer* LocalPlayer = GetLocalPlayer();
	UWorld* World = LocalPlayer ? LocalPlayer->GetWorld() : nullptr;
	return World ? LocalPlayer->GetPlayerController(World) : nullptr;
}

// Falls back when the setting is empty, fails to load or names something other than a screen
// class. Fallback may itself be null, and then so is the result.
UClass* UTalmerMenuSubsystem::ResolveScreenClass(const FSoftObjectPath& Setting, UClass* Fallback)
{
	if (!Setting.IsNull())
	{
		// Loads in place, so the first use of a class that is not in memory can hold up the frame.
		UObject* Loaded = Setting.TryLoad();
		UClass* Class = Cast<UClass>(Loaded);
		if (Class && Class->IsChildOf(UTalmerScreen::StaticClass()))
		{
			return Class;
		}
		// A missing asset is reported by the loader; one that is no screen is not.
		if (Class)
		{
			UE_LOG(LogTalmer, Warning, TEXT("%s is not a screen class; using %s."), *Setting.ToString(), Fallback ? *Fallback->GetName() : TEXT("none"));
		}
	}
	return Fallback;
}

// --- Key routing ---

ETalmerInputDevice UTalmerMenuSubsystem::GetInputDevice() const
{
	return Input->GetDevice();
}

// The callback hears each captured key: true ends the capture, false keeps it waiting for the next
// one. With bInCaptureAxes, mouse travel is captured as well as keys.
void UTalmerMenuSubsystem::BeginKeyCapture(TFunction<bool(const FKey&)> Callback, bool bInCaptureAxes)
{
	Input->BeginKeyCapture(MoveTemp(Callback), bInCaptureAxes);
}

// Call this after BeginKeyCapture, which clears any earlier release callback. It is used only
// while a capture runs, and returning true from it ends that capture.
void UTalmerMenuSubsystem::SetKeyReleaseCallback(TFunction<bool(const FKey&)> Callback)
{
	Input->SetKeyReleaseCallback(MoveTemp(Callback));
}

bool UTalmerMenuSubsystem::IsCapturingKeyReleases() const
{
	return Input->IsCapturingKeyReleases();
}

const TSet<FKey>& UTalmerMenuSubsystem::GetConsumedKeys() const
{
	return Input->GetConsumedKeys();
}

void UTalmerMenuSubsystem::EndKeyCapture()
{
	Input->EndKeyCapture();
}

bool UTalmerMenuSubsystem::IsCapturingKeys() const
{
	return Input->IsCapturingKeys();
}

void UTalmerMenuSubsystem::SetInputDevice(bool bGamepad)
{
	Input->SetDevice(bGamepad);
}

bool UTalmerMenuSubsystem::HandleKey(const FKey& Key, bool bIsRepeat)
{
	return Input->HandleKey(Key, bIsRepeat);
}

bool UTalmerMenuSubsystem::HandleKeyRelease(const FKey& Key)
{
	return Input->HandleKeyRelease(Key);
}

void UTalmerMenuSubsystem::HandleMouseMoveCapture(const FVector2D& Delta)
{
	Input->HandleMouseMoveCapture(Delta);
}

bool UTalmerMenuSubsystem::HandleMouseButtonDown(const FKey& Button)
{
	return Input->HandleMouseButtonDown(Button);
}

bool UTalmerMenuSubsystem::HandleMouseButtonUp(const FKey& Button)
{
	return Input->HandleMouseButtonUp(Button);
}

bool UTalmerMenuSubsystem::HandleMouseWheel(float WheelDelta)
{
	return Input->HandleMouseWheel(WheelDelta);
}

// --- Menu music ---

void UTalmerMenuSubsystem::PlayMenuMusic()
{
	// A wanted track that is already playing is left alone, so screens can ask for music again and
	// again without restarting it.
	MusicPlayer->Play();
}

// With no track playing this just stores the choice for the next PlayMenuMusic. Otherwise 2 fades
// the old track out and the new one in over two seconds, 0 cuts over at once and -1 takes the
// style's times.
void UTalmerMenuSubsystem::SetMenuMusic(USoundBase* Sound, float CrossfadeSeconds)
{
	MusicPlayer->SetOverride(Sound, CrossfadeSeconds);
}

void UTalmerMenuSubsystem::StopMenuMusic(float FadeOutSeconds)
{
	MusicPlayer->Stop(FadeOutSeconds);
}

// This is the track the menu would play, not the one being heard; it can be set while everything
// is silent.
USoundBase* UTalmerMenuSubsystem::GetMenuMusic() const
{
	return MusicPlayer->GetWanted();
}

bool UTalmerMenuSubsystem::IsMenuMusicPlaying() const
{
	return MusicPlayer->IsPlaying();
}

// Leaves the override alone, so the next PlayMenuMusic replaces this track unless it is the wanted
// one anyway.
void UTalmerMenuSubsystem::StartMusicTrack(USoundBase* Sound, float FadeInSeconds)
{
	MusicPlayer->StartTrack(Sound, FadeInSeconds);
}

// The track is also marked as the pause menu's, which makes the next PlayMenuMusic start afresh
// even when the sound is the same.
void UTalmerMenuSubsystem::StartPauseMenuTrack(USoundBase* Sound, float FadeInSeconds)
{
	MusicPlayer->StartPauseMenuTrack(Sound, FadeInSeconds);
}

// Unlike StopMenuMusic, this takes the time literally: zero or less stops the track at once, and
// the pause menu mark stays as it was.
void UTalmerMenuSubsystem::FadeOutMusic(float Seconds)
{
	MusicPlayer->FadeOut(Seconds);
}

UAudioComponent* UTalmerMenuSubsystem::GetMusicTrack() const
{
	return MusicPlayer->GetTrack();
}

const TArray<UAudioComponent*>& UTalmerMenuSubsystem::GetFadingMusic() const
{
	return MusicPlayer->GetFading();
}

bool UTalmerMenuSubsystem::IsPauseMenuTrack() const
{
	return MusicPlayer->IsPauseMenuTrack();
}

// Bound to each component StartTrack creates, so a track that has been replaced may report here
// too. Only the current one is looped, and only if the style asks for it.
void UTalmerMenuSubsystem::HandleMusicFinished(UAudioComponent* Component)
{
	MusicPlayer->HandleFinished(Component);
}

// Just records Track as the current one: a track before it is neither stopped nor faded, and no
// finished event is bound here.
void UTalmerMenuSubsystem::AdoptMusicTrack(UAudioComponent* Track)
{
	MusicPlayer->Adopt(Track);
}

// --- Menu background ---

FTalmerMenuBackgroundLook UTalmerMenuSubsystem::GetMenuBackgroundLook() const
{
	return Backdrop->GetLook();
}

void UTalmerMenuSubsystem::SetMenuBackgroundColor(FLinearColor Color)
{
	// The colour is itself the background, so there is nothing under it to dim.
	Backdrop->SetOverride(ETalmerMenuBackground::Color, nullptr, FString(), Color, 0.f);
}

void UTalmerMenuSubsystem::SetMenuBackgroundImage(UTexture2D* Image, float Dim)
{
	Backdrop->SetOverride(ETalmerMenuBackground::Image, Image, FString(), OpaqueBlack, Dim);
}

void UTalmerMenuSubsystem::SetMenuBackgroundLiveScene(float Dim)
{
	Backdrop->SetOverride(ETalmerMenuBackground::LiveScene, nullptr, FString(), OpaqueBlack, Dim);
}

void UTalmerMenuSubsystem::SetMenuBackgroundVideo(FString File, float Dim)
{
	Backdrop->SetOverride(ETalmerMenuBackground::Video, nullptr, File, OpaqueBlack, Dim);
}

void UTalmerMenuSubsystem::ResetMenuBackground()
{
	Backdrop->ResetOverride();
}

void UTalmerMenuSubsystem::UpdateMenuBackground()
{
	Backdrop->Update();
}

// --- Start screens and the pause menu ---

UTalmerScreen* UTalmerMenuSubsystem::ShowStartScreen(ETalmerStartScreen Screen)
{
	return StartFlow->ShowStartScreen(Screen);
}

UTalmerScreen* UTalmerMenuSubsystem::ShowTitleScreen()
{
	return StartFlow->OpenStartScreen(ETalmerStartScreen::TitleScreen);
}

UTalmerScreen* UTalmerMenuSubsystem::ShowMainMenu()
{
	return StartFlow->OpenStartScreen(ETalmerStartScreen::MainMenu);
}

UTalmerScreen* UTalmerMenuSubsystem::PlayIntro()
{
	return StartFlow->PlayIntro();
}

UTalmerScreen* UTalmerMenuSubsystem::FinishIntro()
{
	return StartFlow->FinishIntro();
}

// Enabling is counted, so each call with true needs one with false. When two components have
// enabled the menu and one of them ends, the count goes from 2 to 1 and the pause key still works.
void UTalmerMenuSubsystem::SetPauseMenuEnabled(bool bEnabled)
{
	StartFlow->SetPauseMenuEnabled(bEnabled);
}

bool UTalmerMenuSubsystem::IsPauseMenuEnabled() const
{
	return StartFlow->GetPauseMenuEnableCount() > 0;
}

int32 UTalmerMenuSubsystem::GetPauseMenuEnableCount() const
{
	return StartFlow->GetPauseMenuEnableCount();
}

int32 UTalmerMenuSubsystem::TakePendingNewsItem()
{
	// Read and cleared in one go, so a news item is handed out once; 0 means that none is waiting.
	const int32 Item = PendingNewsItem;
	PendingNewsItem = 0;
	return Item;
}

// --- The end of the world ---

void UTalmerMenuSubsystem::HandleWorldCleanup(UWorld* World, bool bSessionEnded, bool bCleanupResources)
{
	const ULocalPlayer* LocalPlayer = GetLocalPlayer();
	// The delegate fires for any world of the process, so a world that is not this player's must
	// leave the menus alone.
	if (!World || !LocalPlayer || LocalPlayer->GetWorld() != World)
	{
		return;
	}
	const TArray<UTalmerScreen*> DroppedScreens = ScreenStack->DropAll();
	// The capture's callbacks may belong to a screen that was just dropped, so they must not hear
	// another key.
	Input->EndKeyCapture();
	// The enables came from the world that ended; carried over, they would let the pause key open
	// the menu in a level that never asked for it.
	StartFlow->ForgetPauseMenuEnables();
	bPausedByMenu = false;
	bMenuInputActive = false;
	bRestoreInputPending = true;
	KnownPawn.Reset();
	// Both belong to the old world's player; the tick makes a new subtitle line in the next one,
	// and a line left on the screen would go on showing the engine's subtitles twice.
	if (Subtitles)
	{
		Subtitles->RemoveFromParent();
	}
	Subtitles = nullptr;
	// The background override outlives the world, but DropAll forgets the music override, so the
	// next level has to set its own music again.
	Backdrop->Drop();
	MusicPlayer->DropAll();
	// Questions still open on the dropped stack are answered last, once the menu is in its clean
	// state: a caller that reacts by opening something finds an empty stack, not half a clean-up.
	for (UTalmerScreen* Dropped : DroppedScreens)
	{
		// An earlier screen's OnClosing can run a caller's code, which may have destroyed a screen
		// later in this list.
		if (IsValid(Dropped))
		{
			Dropped->OnClosing();
		}
	}
}
