#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "InputCoreTypes.h"
#include "Menu/TalmerMenuBackgroundLook.h"
#include "Menu/TalmerStartScreen.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "Templates/SubclassOf.h"
#include "Types/TalmerDialogButton.h"
#include "Types/TalmerInputDevice.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/WeakObjectPtr.h"

#include "TalmerMenuSubsystem.generated.h"

class APawn;
class APlayerCameraManager;
class APlayerController;
class FTalmerMenuBackdrop;
class FTalmerMenuInput;
class FTalmerMenuMusic;
class FTalmerScreenStack;
class FTalmerStartFlow;
class UAudioComponent;
class USoundBase;
class UTalmerDialog;
class UTalmerMenuBackground;
class UTalmerQuickMatchScreen;
class UTalmerScoreboard;
class UTalmerScreen;
class UTalmerSubtitleWidget;
class UTalmerToast;
class UWidget;
class UWorld;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerInputDeviceChanged, ETalmerInputDevice, Device);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerScreenEvent, UTalmerScreen*, Screen);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FTalmerMenuSignal);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerMenuSlotEvent, FString, SlotId);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FTalmerMenuNamedEvent, FName, EventName);

// A lock a script put on a menu entry; it wins over the entry's own lock state.
struct FTalmerEntryLock
{
	bool bLocked = false;
	FText Reason;
};

// The menus of one local player. The screen stack, the start flow, the menu music, the menu
// background and the key routing are parts of their own that this class owns; what stays here
// is what several of them settle together: the input mode, the pause and the per-frame upkeep.
// The screen at stack index i is drawn at z-order 102 + 2 * i on the player's screen, leaving the
// odd orders between screens free for what belongs to one of them.
UCLASS()
class TALMER_API UTalmerMenuSubsystem : public ULocalPlayerSubsystem
{
	GENERATED_BODY()

public:
	// A closed screen kept for reuse costs a widget tree; this bounds what a long session keeps.
	static constexpr int32 MaxPooledScreens = 12;

	UTalmerMenuSubsystem();
	~UTalmerMenuSubsystem() override;

	// USubsystem
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// Gives game-only input back to the player.
	UFUNCTION(BlueprintCallable)
	virtual void ApplyGameInput();

	// Scripts find the events by name and bind their own functions to them.
	UPROPERTY(BlueprintAssignable)
	FTalmerInputDeviceChanged OnInputDeviceChanged;

	// Hints and key glyphs must be rebuilt.
	FSimpleMulticastDelegate OnPromptsChanged;

	UPROPERTY(BlueprintAssignable)
	FTalmerScreenEvent OnScreenOpened;

	// Raised when the screen's closing starts.
	UPROPERTY(BlueprintAssignable)
	FTalmerScreenEvent OnScreenClosed;

	UPROPERTY(BlueprintAssignable)
	FTalmerMenuSignal OnNewGame;

	UPROPERTY(BlueprintAssignable)
	FTalmerMenuSlotEvent OnContinue;

	UPROPERTY(BlueprintAssignable)
	FTalmerMenuSignal OnIntroFinished;

	UPROPERTY(BlueprintAssignable)
	FTalmerMenuNamedEvent OnMenuEvent;

	// Opens a screen of ScreenClass on top; null without a player controller or a screen class.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* PushScreen(TSubclassOf<UTalmerScreen> ScreenClass);

	// Makes a screen of ScreenClass ahead of its push, while little else happens (the entry that
	// opens it took focus): the next push of that class takes it built. Nothing while one is open
	// or ready.
	void PrepareScreen(TSubclassOf<UTalmerScreen> ScreenClass);

	// Closes Screen and every screen above it, the top first; nothing when the stack lacks it.
	UFUNCTION(BlueprintCallable)
	void PopScreen(UTalmerScreen* Screen);

	UFUNCTION(BlueprintCallable)
	void CloseAllScreens();

	UFUNCTION(BlueprintPure)
	const TArray<UTalmerScreen*>& GetScreens() const;

	// Screens taken off the stack whose closing transition still runs.
	const TArray<UTalmerScreen*>& GetClosingScreens() const;

	// Closed screens kept for reuse, oldest first.
	const TArray<UTalmerScreen*>& GetPooledScreens() const;

	UFUNCTION(BlueprintPure)
	UTalmerScreen* GetTopScreen() const;

	UFUNCTION(BlueprintPure)
	bool IsMenuOpen() const;

	// Re-creates the open screens built with an older style in place; raises no open or close events.
	UFUNCTION(BlueprintCallable)
	void RebuildScreensForLook();

	static UTalmerMenuSubsystem* GetForPlayerController(const APlayerController* PlayerController);

	// The owning local player's controller in the local player's world; null when either is missing.
	APlayerController* GetPlayerController() const;

	// The class a soft class setting names when it loads as a screen class, else Fallback.
	static UClass* ResolveScreenClass(const FSoftObjectPath& Setting, UClass* Fallback);
	template <typename T>
	static UClass* ResolveScreenClass(const TSoftClassPtr<T>& Setting, UClass* Fallback)
	{
		return ResolveScreenClass(Setting.ToSoftObjectPath(), Fallback);
	}

	// Decisions after a stack change; input mode, pause and background are settled by the upkeep.
	void UpdateInputMode(bool bFocusTop);
	// A level arrived with screens open: its new controller has none of the menu's input mode yet, so
	// the mode is set on it from scratch and focus goes to the top screen. Nothing without a screen.
	void ReapplyMenuInputMode();
	void UpdatePause();
	void UpdateMenuBackground();
	void EndKeyCapture();

	// Every live menu subsystem, in creation order (stale entries possible between clean-ups).
	static const TArray<TWeakObjectPtr<UTalmerMenuSubsystem>>& GetLiveMenus();
	// Drops the menus' process-wide state (TalmerProcessState::Reset does, with the rest).
	static void ResetProcessState();

	static int32 ZOrderForStackIndex(int32 Index) { return 102 + 2 * Index; }

	// --- Input routing (key table, key capture, last input device) ---

	UFUNCTION(BlueprintPure)
	ETalmerInputDevice GetInputDevice() const;

	// The next key, mouse button, wheel step or (with axes) mouse movement goes to Callback until it
	// returns true. A caller that wants releases too sets a release callback after this call.
	void BeginKeyCapture(TFunction<bool(const FKey&)> Callback, bool bInCaptureAxes);
	// Releases go to Callback while the capture begun last runs; true ends the capture.
	void SetKeyReleaseCallback(TFunction<bool(const FKey&)> Callback);
	bool IsCapturingKeyReleases() const;
	// Keys whose press a menu used; their repeats and releases are the menu's too.
	const TSet<FKey>& GetConsumedKeys() const;
	void SetInputDevice(bool bGamepad);
	// Whether the key press is consumed.
	bool HandleKey(const FKey& Key, bool bIsRepeat);
	// Whether the key release is consumed.
	bool HandleKeyRelease(const FKey& Key);
	void HandleMouseMoveCapture(const FVector2D& Delta);
	bool HandleMouseButtonDown(const FKey& Button);
	bool HandleMouseButtonUp(const FKey& Button);
	bool HandleMouseWheel(float WheelDelta);
	bool IsCapturingKeys() const;

	// The menu an event of that user goes to; null when no menu has a player controller.
	static UTalmerMenuSubsystem* FindMenuForUser(int32 UserIndex);
	// The one pre-processor of the process; empty while no menu lives.
	static TSharedPtr<class FTalmerInputProcessor> GetInputProcessor();
	// Creates the pre-processor when none exists and makes sure the running UI has it.
	static void AcquireInputProcessor();
	// Removes the pre-processor once no menu lives any more.
	static void ReleaseInputProcessorIfUnused();
	// Unregisters and drops the pre-processor whatever menus still live, as the module does when it
	// shuts down; nothing when none is held.
	static void ReleaseInputProcessor();

	// --- End of input routing ---

	// --- Input mode, pause and per-frame upkeep ---
	// Hides the engine's focus rectangle while a menu is open (process-wide: the settings object
	// is shared by every player) and gives the earlier rule back once a stack empties.
	static void UpdateFocusRule(bool bMenuOpen);
	// Writes back a saved focus rule; nothing when none is saved.
	static void RestoreFocusRule();
	// Whether the menus hold the player's input mode (set while a screen is open).
	bool IsMenuInputActive() const { return bMenuInputActive; }
	// Whether the pause in force is the stack's own, lifted when no pausing screen is left.
	bool IsPausedByMenu() const { return bPausedByMenu; }
	// Whether game-only input goes back to the player once no level is loading.
	bool IsGameInputRestorePending() const { return bRestoreInputPending; }
	// --- end of upkeep ---

	// --- Menu music and menu background ---
	// Makes sure the music in force plays; restarts it when the pause menu's track is playing.
	UFUNCTION(BlueprintCallable)
	void PlayMenuMusic();

	// Overrides the style's track (null: silence); cross-fades when another track plays. A
	// negative time uses the style's fade times.
	UFUNCTION(BlueprintCallable)
	void SetMenuMusic(USoundBase* Sound, float CrossfadeSeconds);

	// A negative time uses the style's fade-out time. The override stays.
	UFUNCTION(BlueprintCallable)
	void StopMenuMusic(float FadeOutSeconds);

	UFUNCTION(BlueprintPure)
	USoundBase* GetMenuMusic() const;

	UFUNCTION(BlueprintPure)
	bool IsMenuMusicPlaying() const;

	// The override when code set one, else the style's look.
	UFUNCTION(BlueprintPure)
	FTalmerMenuBackgroundLook GetMenuBackgroundLook() const;

	UFUNCTION(BlueprintCallable)
	void SetMenuBackgroundColor(FLinearColor Color);

	UFUNCTION(BlueprintCallable)
	void SetMenuBackgroundImage(UTexture2D* Image, float Dim);

	UFUNCTION(BlueprintCallable)
	void SetMenuBackgroundLiveScene(float Dim);

	UFUNCTION(BlueprintCallable)
	void SetMenuBackgroundVideo(FString File, float Dim);

	UFUNCTION(BlueprintCallable)
	void ResetMenuBackground();

	// Fades the current track out over FadeInSeconds while Sound fades in over the same time.
	void StartMusicTrack(USoundBase* Sound, float FadeInSeconds);
	// As StartMusicTrack, for a track that ends when the pause menu closes.
	void StartPauseMenuTrack(USoundBase* Sound, float FadeInSeconds);
	// Fades the current track out (at once for 0 or less) and forgets it.
	void FadeOutMusic(float Seconds);

	// The track playing now; at most one.
	UAudioComponent* GetMusicTrack() const;
	// Tracks fading out, kept until they stop.
	const TArray<UAudioComponent*>& GetFadingMusic() const;
	// Whether the track playing was started for the pause menu.
	bool IsPauseMenuTrack() const;

	// The background widget while shown.
	UTalmerMenuBackground* GetMenuBackgroundWidget() const;
	// --- end of music and background ---

	// --- Toasts and subtitles ---
	// A notification card above every screen; null without a player controller.
	UFUNCTION(BlueprintCallable)
	UTalmerToast* ShowToast(const FText& Title, const FText& Message, float Seconds, bool bPlaySound);

	UFUNCTION(BlueprintPure)
	int32 GetToastCount() const { return Toasts.Num(); }

	// Shown toasts, oldest first; the tick forgets finished ones.
	const TArray<UTalmerToast*>& GetToasts() const { return Toasts; }

	// The subtitle line, made by the tick when the project uses one.
	UTalmerSubtitleWidget* GetSubtitleWidget() const { return Subtitles; }
	// --- end of toasts and subtitles ---

	// --- Option list ---
	// Opens the option list (the project's DropdownClass when it is an option list, else the
	// plugin's own) under Source, or centred without one. OnChoice is answered exactly once: with
	// the chosen index, or with -1 when the list closes without a choice, whoever closes it. Null
	// when no list could be opened (no player controller); OnChoice is then dropped unanswered.
	UTalmerScreen* ShowDropdown(FText Title, const TArray<FText>& Options, int32 Selected, UWidget* Source, TUniqueFunction<void(int32)> OnChoice);
	// --- end of option list ---

	// --- Dialogs, prompts, scoreboard, entry locks and screen openers ---
	// Every question put to the player answers its callback exactly once, whoever ends it: a
	// dialog closed without a choice (a pop of a screen below it, the whole stack closing, a start
	// screen, the world ending) answers what Back would have answered, a prompt answers (false,
	// its text) (UTalmerScreen::OnClosing). The project's dialog classes are used only when they
	// are of the kind asked for; anything else falls back to the plugin's own class.

	// Null when no dialog could be opened (no player controller); OnResult is then dropped
	// without an answer.
	UTalmerScreen* ShowDialog(FText Title, FText Message, TArray<FTalmerDialogButton> Buttons, TUniqueFunction<void(FName)> OnResult, float CountdownSeconds,
							  FName TimeoutResult);

	// Cancel and Confirm; OnConfirm runs only for Confirm.
	void ShowConfirm(FText Title, FText Message, FText ConfirmLabel, bool bDanger, TUniqueFunction<void()> OnConfirm);

	// Always answers: at once with (false, DefaultText) when no prompt could be opened.
	UTalmerScreen* ShowTextInput(FText Title, FText Message, FString DefaultText, bool bPassword, int32 MaxLength,
								 TUniqueFunction<void(bool, const FString&)> OnResult);

	// Whether a script locked or unlocked the entry; its state and reason when it did.
	bool GetEntryLockOverride(FName EntryId, bool& bOutLocked, FText& OutReason) const;

	// For scripts, which listen to the dialog's OnResult.
	UFUNCTION(BlueprintCallable)
	UTalmerDialog* K2_ShowDialog(const FText& Title, const FText& Message, const TArray<FTalmerDialogButton>& Buttons);

	// Shown over the game in the whole viewport; every showing makes a new widget.
	UFUNCTION(BlueprintCallable)
	void ShowScoreboard(bool bShow);

	UFUNCTION(BlueprintPure)
	bool IsScoreboardVisible() const;

	UTalmerScoreboard* GetScoreboard() const { return Scoreboard; }

	// Locks are overwritten, never removed (unlocking stores an unlock); the entry menus on the
	// stack show the change at once.
	UFUNCTION(BlueprintCallable)
	void SetMenuEntryLocked(FName EntryId, bool bLocked, FText Reason);

	// Openers: each pushes the project's class for that screen when it is of that kind, else the
	// plugin's own; null when nothing was pushed.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenSettings();
	// The settings screen made ahead (see PrepareScreen): its tabs and rows are the most a push
	// builds.
	void PrepareSettings();

	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenCredits();

	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenMultiplayer();

	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenHostGame();

	UFUNCTION(BlueprintCallable)
	UTalmerQuickMatchScreen* OpenQuickMatch();

	// The lobby screen already on the stack when there is one.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenLobby();

	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenProfile();

	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenBrightnessCalibration();

	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenInputGuide();

	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenFirstLaunchSetup();

	// The news screen opens at Item.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenNews(int32 Item);

	// The item the next news screen opens at; 0 unless OpenNews asked for one.
	int32 GetPendingNewsItem() const { return PendingNewsItem; }
	// The item asked for, used up: the news screen calls it when it is shown.
	int32 TakePendingNewsItem();

	// Null for any local player but the game instance's first.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenLocalJoin();

	// Always a new screen, never one from the pool, in the mode asked for from its first frame.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenSaveScreen(bool bSaveMode);

	// --- end of dialogs, prompts, scoreboard, entry locks and openers ---

	// --- Start screens, start gates and the pause menu ---
	// Before the title screen or the main menu, three gates run, each at most once in this
	// menu's life: the intro, the warning and the first-launch setup. A gate that shows a screen
	// interrupts the chain; the intro's end or the gate screen's continuation resumes it.

	// None opens nothing; the title screen becomes the main menu once it was shown, when the
	// project shows it only once.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* ShowStartScreen(ETalmerStartScreen Screen);

	// Closes every screen, runs the gates still due, then opens the title screen.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* ShowTitleScreen();

	// Closes every screen, runs the gates still due, then opens the main menu.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* ShowMainMenu();

	// Plays the intro now, over whatever was open; it ends in the main menu unless a start gate
	// asked for the title screen.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* PlayIntro();

	UFUNCTION(BlueprintPure)
	bool IsIntroPlaying() const;

	// Called by the intro screen once, when the intro ends or is skipped.
	UTalmerScreen* FinishIntro();

	// Null while a pause menu is open already.
	UFUNCTION(BlueprintCallable)
	UTalmerScreen* OpenPauseMenu();

	// Closes the pause menu and every screen above it.
	UFUNCTION(BlueprintCallable)
	void ClosePauseMenu();

	UFUNCTION(BlueprintCallable)
	void TogglePauseMenu();

	// Raises or lowers the count of those who want the pause keys to open the pause menu; the
	// count never goes below zero.
	UFUNCTION(BlueprintCallable)
	void SetPauseMenuEnabled(bool bEnabled);

	UFUNCTION(BlueprintPure)
	bool IsPauseMenuEnabled() const;

	// How many want the pause keys to open the pause menu.
	int32 GetPauseMenuEnableCount() const;

	UFUNCTION(BlueprintPure)
	bool IsPauseMenuOpen() const;
	// --- end of start screens, start gates and the pause menu ---

	// UObject
	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

private:
	// The parts reach each other through the menu they belong to.
	friend class FTalmerScreenStack;
	friend class FTalmerStartFlow;
	friend class FTalmerMenuMusic;
	friend class FTalmerMenuBackdrop;
	friend class FTalmerMenuInput;
	// Wires the features into the upkeep (the settings' event, the scoreboard's keys).
	friend struct FTalmerMenuFeatures;
	// Stages a track from an engine whose device reports a stop from inside Stop, which no track
	// this menu starts does on the platform's device.
	friend class FTalmerMenuMusicTest;

	UFUNCTION()
	void HandleSettingChanged(FName Id);

	bool Tick(float DeltaTime);
	void HandleWorldCleanup(UWorld* World, bool bSessionEnded, bool bCleanupResources);
	void HandleMusicFinished(UAudioComponent* Component);
	// For FTalmerMenuMusicTest: makes Track the one playing now, as if this menu had started it.
	void AdoptMusicTrack(UAudioComponent* Track);

	// Open screens, bottom first; the last is the top. The screen stack works on it.
	UPROPERTY(Transient)
	TArray<UTalmerScreen*> Stack;

	// Toasts, subtitles and the scoreboard.
	UPROPERTY(Transient)
	TArray<UTalmerToast*> Toasts;

	UPROPERTY(Transient)
	UTalmerSubtitleWidget* Subtitles = nullptr;

	// Shown over the game in play; the first tick after a screen opens hides it.
	UPROPERTY(Transient)
	UTalmerScoreboard* Scoreboard = nullptr;

	// Menu music, which the music part plays: the track playing now (at most one), the ones still
	// fading out, and the track code chose in place of the style's.
	UPROPERTY(Transient)
	UAudioComponent* Music = nullptr;

	UPROPERTY(Transient)
	TArray<UAudioComponent*> FadingMusic;

	UPROPERTY(Transient)
	USoundBase* MusicOverride = nullptr;

	bool bMusicOverridden = false;
	// The track playing was started for the pause menu and ends when it closes.
	bool bPauseMenuMusic = false;

	// The look code chose in place of the style's, in force while bBackgroundOverridden is set.
	bool bBackgroundOverridden = false;

	UPROPERTY(Transient)
	FTalmerMenuBackgroundLook MenuBackgroundOverride;

	// Locks set by scripts, by entry id.
	TMap<FName, FTalmerEntryLock> EntryLocks;

	int32 PendingNewsItem = 0;

	// Input mode, pause and per-frame upkeep.
	float CursorRevealDelay = 0.f;
	int32 TextRefreshCountdown = 0;
	// Style version seen by the last tick; 0 until the first (the version itself starts at 1).
	int32 LastStyleVersion = 0;
	bool bPausedByMenu = false;
	bool bMenuInputActive = false;
	bool bSavedShowMouseCursor = false;
	bool bRestoreInputPending = false;
	// The pawn and camera manager the last tick saw, to notice a new one.
	TWeakObjectPtr<APawn> KnownPawn;
	TWeakObjectPtr<APlayerCameraManager> KnownCameraManager;

	// Made with the subsystem, so every call finds them.
	TUniquePtr<FTalmerScreenStack> ScreenStack;
	TUniquePtr<FTalmerStartFlow> StartFlow;
	TUniquePtr<FTalmerMenuMusic> MusicPlayer;
	TUniquePtr<FTalmerMenuBackdrop> Backdrop;
	TUniquePtr<FTalmerMenuInput> Input;

	FDelegateHandle TickerHandle;
	FDelegateHandle WorldCleanupHandle;
};
