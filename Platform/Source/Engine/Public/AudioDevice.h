#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineBaseTypes.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

class FAudioDevice;
class UAudioComponent;
class USoundBase;
class USoundClass;
class USoundMix;
class UWorld;

// One start of a sound, as a player would have heard it begin.
struct FAudioPlayRecord
{
	uint64 ActiveSoundId = 0;
	TWeakObjectPtr<USoundBase> Sound;
	FString SoundPath;
	TWeakObjectPtr<USoundClass> SoundClass;
	FString SoundClassPath;
	TWeakObjectPtr<UWorld> World;
	// The clock (FApp::GetCurrentTime) and frame when it started.
	double Time = 0.0;
	uint64 Frame = 0;
	// Seconds into the sound where playback began.
	float StartTime = 0.0f;
	// Everything multiplied together at the start (see FAudioDevice::GetEffectiveVolume).
	float Volume = 0.0f;
	float VolumeMultiplier = 1.0f;
	float PitchMultiplier = 1.0f;
	bool bIsUISound = false;
	// Whether a component plays it (SpawnSound2D, CreateSound2D) or not (PlaySound2D).
	bool bHasComponent = false;
};

// How a fade moves between its two volumes. Only the linear curve is modelled; the others are
// accepted and fade linearly too.
enum class EAudioFaderCurve : uint8
{
	Linear,
	Logarithmic,
	SCurve,
	Sin,
};

// A sound that is playing on a device.
struct FActiveSound
{
	uint64 Id = 0;
	TWeakObjectPtr<USoundBase> Sound;
	TWeakObjectPtr<UWorld> World;
	bool bHasWorld = false;
	TWeakObjectPtr<UAudioComponent> Component;
	bool bHasComponent = false;
	TWeakObjectPtr<USoundClass> SoundClassOverride;
	float VolumeMultiplier = 1.0f;
	float PitchMultiplier = 1.0f;
	bool bIsUISound = false;
	// Seconds into the sound.
	float PlaybackTime = 0.0f;

	// The fade in progress: FadeVolume moves from FadeStartVolume to FadeTargetVolume over
	// FadeDuration seconds; with bStopWhenFadeDone the sound then stops (a fade-out).
	float FadeVolume = 1.0f;
	float FadeStartVolume = 1.0f;
	float FadeTargetVolume = 1.0f;
	float FadeDuration = 0.0f;
	float FadeElapsed = 0.0f;
	bool bStopWhenFadeDone = false;

	// Stopped; it leaves the device (and its component hears of it) on the next update.
	bool bPendingStop = false;
	// Paused with its world (never for interface sounds); paused sounds are silent.
	bool bPausedByWorld = false;

	// The class it plays under: the override, else the sound's own (or the default) class.
	USoundClass* GetSoundClass() const;
};

// Where the mixed result would go. The device itself only computes who plays at what volume; a
// windowed host installs a sink that turns that into sound on a real output.
class IAudioOutputSink
{
public:
	virtual ~IAudioOutputSink() = default;
	// After every device update, with the sounds playing now and their effective volumes.
	virtual void OnDeviceUpdated(const FAudioDevice& Device, float DeltaSeconds) = 0;
};

// The sounds a game plays and what a player hears of them. The effective volume of a playing
// sound is
//   transient master volume
//   x the class adjusters of every active mix (with overrides) that reach the sound's class
//   x the class's own volume and that of each parent class
//   x the sound's volume x the playing component's volume multiplier x its fade,
// and 0 while the sound is paused. Every start is recorded (GetPlayRecords).
//
// Updates run once per frame, in the world step (after the actors of the first world ticked that
// frame); sounds whose world is paused stand still unless they are interface sounds.
class ENGINE_API FAudioDevice
{
public:
	struct FStartParams
	{
		USoundBase* Sound = nullptr;
		UWorld* World = nullptr;
		UAudioComponent* Component = nullptr;
		USoundClass* SoundClassOverride = nullptr;
		float VolumeMultiplier = 1.0f;
		float PitchMultiplier = 1.0f;
		float StartTime = 0.0f;
		bool bIsUISound = false;
		// Fade in from silence to FadeInVolume over FadeInDuration (none when 0).
		float FadeInDuration = 0.0f;
		float FadeInVolume = 1.0f;
	};

	FAudioDevice();

	// Master volume set by the game at run time (the player's master slider), 0..1.
	void SetTransientMasterVolume(float InVolume);
	float GetTransientMasterVolume() const { return TransientMasterVolume; }

	// Mixes. A mix counts once however often it was pushed; popping removes one push.
	void PushSoundMixModifier(USoundMix* SoundMix);
	void PopSoundMixModifier(USoundMix* SoundMix);
	void ClearSoundMixModifiers();
	bool IsSoundMixActive(const USoundMix* SoundMix) const;
	// Replaces (or adds) the mix's adjuster for the class, reaching the new volume over FadeInTime
	// seconds. Kept for the mix whether or not it is active; it applies while it is.
	void SetSoundMixClassOverride(USoundMix* SoundMix, USoundClass* SoundClass, float Volume, float Pitch, float FadeInTime, bool bApplyToChildren);
	// Goes back to the mix's own adjuster for the class.
	void ClearSoundMixClassOverride(USoundMix* SoundMix, USoundClass* SoundClass, float FadeOutTime);
	// The product of the active mixes' adjusters that reach SoundClass.
	float GetMixVolumeForClass(const USoundClass* SoundClass) const;

	// Sounds
	uint64 StartSound(const FStartParams& Params);
	// The sound leaves on the next update; its component is told then.
	void StopSound(uint64 ActiveSoundId);
	void StopSoundsOfWorld(const UWorld* World);
	FActiveSound* FindActiveSound(uint64 ActiveSoundId);
	const FActiveSound* FindActiveSound(uint64 ActiveSoundId) const;
	const TArray<FActiveSound>& GetActiveSounds() const { return ActiveSounds; }
	// What a player hears of the sound now (see the class comment).
	float GetEffectiveVolume(const FActiveSound& ActiveSound) const;
	float GetEffectiveVolume(uint64 ActiveSoundId) const;

	// Moves every sound and fade on by DeltaSeconds, stops what ended and tells the components.
	void Update(float DeltaSeconds);

	const TArray<FAudioPlayRecord>& GetPlayRecords() const { return PlayRecords; }
	void ClearPlayRecords() { PlayRecords.Empty(); }

	// From the audio quality level (UAudioSettings); kept for an output to honour.
	void SetMaxChannels(int32 InMaxChannels) { MaxChannels = InMaxChannels; }
	int32 GetMaxChannels() const { return MaxChannels; }

	void SetOutputSink(TSharedPtr<IAudioOutputSink> InSink) { OutputSink = InSink; }
	TSharedPtr<IAudioOutputSink> GetOutputSink() const { return OutputSink; }

	// Keeps playing sounds and mixes from being collected.
	void AddReferencedObjects(class FReferenceCollector& Collector);

private:
	struct FMixEntry
	{
		USoundMix* Mix = nullptr;
		int32 PushCount = 0;
	};
	struct FClassOverride
	{
		USoundMix* Mix = nullptr;
		USoundClass* SoundClass = nullptr;
		float StartVolume = 1.0f;
		float TargetVolume = 1.0f;
		float Pitch = 1.0f;
		float FadeTime = 0.0f;
		float Elapsed = 0.0f;
		bool bApplyToChildren = false;
		// Fading back to the mix's own adjuster; removed when done.
		bool bClearing = false;
		float CurrentVolume() const;
	};

	FClassOverride* FindOverride(const USoundMix* Mix, const USoundClass* SoundClass);
	const FClassOverride* FindOverride(const USoundMix* Mix, const USoundClass* SoundClass) const;
	// The volume the mix gives the class's adjuster now (override or the mix's own), 1 if none.
	float GetAdjusterVolume(const USoundMix* Mix, const USoundClass* AdjusterClass) const;
	void FinishSound(int32 Index);

	TArray<FActiveSound> ActiveSounds;
	TArray<FMixEntry> ActiveMixes;
	TArray<FClassOverride> ClassOverrides;
	TArray<FAudioPlayRecord> PlayRecords;
	TSharedPtr<IAudioOutputSink> OutputSink;
	uint64 NextActiveSoundId = 1;
	float TransientMasterVolume = 1.0f;
	int32 MaxChannels = 32;
	bool bInUpdate = false;
};

// A device as the engine hands it out; empty where no audio plays (a dedicated server, a world
// that allows no audio).
class ENGINE_API FAudioDeviceHandle
{
public:
	FAudioDeviceHandle() = default;
	explicit FAudioDeviceHandle(FAudioDevice* InDevice)
		: Device(InDevice) {}

	FAudioDevice* GetAudioDevice() const { return Device; }
	FAudioDevice* operator->() const { return Device; }
	FAudioDevice& operator*() const { return *Device; }
	bool IsValid() const { return Device != nullptr; }
	explicit operator bool() const { return IsValid(); }

private:
	FAudioDevice* Device = nullptr;
};

// Owns the audio devices. The process has one main device, which every world that allows audio
// plays on; it updates in the world step of each frame.
class ENGINE_API FAudioDeviceManager
{
public:
	static FAudioDeviceManager& Get();

	FAudioDeviceHandle GetMainAudioDevice();
	// The main device, or an empty handle for a world that allows no audio or is a dedicated
	// server.
	FAudioDeviceHandle GetAudioDeviceForWorld(const UWorld* World);

	// Drops every sound, mix and record and makes a fresh main device (test hook).
	void ResetForTests();

	~FAudioDeviceManager();

private:
	FAudioDeviceManager();
	void EnsureHooks();
	void HandleWorldPostActorTick(UWorld* World, ELevelTick TickType, float DeltaSeconds);
	void HandleWorldCleanup(UWorld* World, bool bSessionEnded, bool bCleanupResources);

	TUniquePtr<FAudioDevice> MainDevice;
	TUniquePtr<class FAudioDeviceReferenceKeeper> ReferenceKeeper;
	uint64 LastUpdateFrame = ~0ull;
};
