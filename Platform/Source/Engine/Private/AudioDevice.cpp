/*
 * Keeps the list of playing sounds and works out their time, fades, pause state and volume; an
 * optional output sink is given the device after an update. StartSound adds an entry and a play
 * record and returns an id. Stopping just sets bPendingStop: Update is where entries leave the
 * list and components are told. The manager owns the device, ties it to world tick and cleanup,
 * reports its objects to the garbage collector and updates it once per frame however many worlds
 * tick. Worlds that may not play audio get an empty handle.
 */
#include "AudioDevice.h"

#include "Components/AudioComponent.h"
#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Misc/App.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundClass.h"
#include "Sound/SoundMix.h"
#include "UObject/GCObject.h"

USoundClass* FActiveSound::GetSoundClass() const
{
	if (USoundClass* Override = SoundClassOverride.Get())
	{
		return Override;
	}
	const USoundBase* PlayedSound = Sound.Get();
	return PlayedSound ? PlayedSound->GetSoundClass() : nullptr;
}

namespace
{
	// Frame steps summed in floats fall a hair short of the whole; a fade or a sound that is
	// this close to its end is at its end.
	constexpr float TimeTolerance = 1.0e-4f;
}

float FAudioDevice::FClassOverride::CurrentVolume() const
{
	// The zero check also guards the division below.
	if (FadeTime <= 0.0f || Elapsed >= FadeTime - TimeTolerance)
	{
		return TargetVolume;
	}
	// Linear: going from 1.0 to 0.5 over 2 seconds, after 0.5 seconds the result is 1.0 - 0.5 *
	// 0.25 = 0.875.
	return StartVolume + (TargetVolume - StartVolume) * (Elapsed / FadeTime);
}

FAudioDevice::FAudioDevice() = default;

void FAudioDevice::SetTransientMasterVolume(float InVolume)
{
	TransientMasterVolume = FMath::Clamp(InVolume, 0.0f, 1.0f);
}

void FAudioDevice::PushSoundMixModifier(USoundMix* SoundMix)
{
	if (SoundMix == nullptr)
	{
		return;
	}
	for (FMixEntry& Entry : ActiveMixes)
	{
		if (Entry.Mix == SoundMix)
		{
			// Pushes are counted, yet the mix stays one entry, so pushing it twice does not apply
			// its volume twice.
			++Entry.PushCount;
			return;
		}
	}
	ActiveMixes.Add(FMixEntry{SoundMix, 1});
}

void FAudioDevice::PopSoundMixModifier(USoundMix* SoundMix)
{
	for (int32 Index = 0; Index < ActiveMixes.Num(); ++Index)
	{
		if (ActiveMixes[Index].Mix == SoundMix)
		{
			// A mix pushed twice needs two pops before it goes. Popping a mix that is not active
			// does nothing.
			if (--ActiveMixes[Index].PushCount <= 0)
			{
				ActiveMixes.RemoveAt(Index);
			}
			return;
		}
	}
}

void FAudioDevice::ClearSoundMixModifiers()
{
	ActiveMixes.Empty();
}

bool FAudioDevice::IsSoundMixActive(const USoundMix* SoundMix) const
{
	return ActiveMixes.ContainsByPredicate([SoundMix](const FMixEntry& Entry)
										   { return Entry.Mix == SoundMix; });
}

FAudioDevice::FClassOverride* FAudioDevice::FindOverride(const USoundMix* Mix, const USoundClass* SoundClass)
{
	for (FClassOverride& Override : ClassOverrides)
	{
		if (Override.Mix == Mix && Override.SoundClass == SoundClass)
		{
			return &Override;
		}
	}
	return nullptr;
}

const FAudioDevice::FClassOverride* FAudioDevice::FindOverride(const USoundMix* Mix, const USoundClass* SoundClass) const
{
	// The cast lets both versions share one search, which itself changes nothing.
	return const_cast<FAudioDevice*>(this)->FindOverride(Mix, SoundClass);
}

float FAudioDevice::GetAdjusterVolume(const USoundMix* Mix, const USoundClass* AdjusterClass) const
{
	// An override beats the mix's own adjuster, and a class with neither gets the neutral 1.0. Mix
	// must not be null here.
	if (const FClassOverride* Override = FindOverride(Mix, AdjusterClass))
	{
		return Override->CurrentVolume();
	}
	for (const FSoundClassAdjuster& Adjuster : Mix->SoundClassEffects)
	{
		if (Adjuster.SoundClassObject == AdjusterClass)
		{
			return Adjuster.VolumeAdjuster;
		}
	}
	return 1.0f;
}

void FAudioDevice::SetSoundMixClassOverride(USoundMix* SoundMix, USoundClass* SoundClass, float Volume, float Pitch, float FadeInTime, bool bApplyToChildren)
{
	if (SoundMix == nullptr || SoundClass == nullptr)
	{
		return;
	}
	// Read before the entry is added or changed: a fresh entry would answer this lookup with its
	// own defaults. The fade thus starts from the volume in force now.
	const float StartVolume = GetAdjusterVolume(SoundMix, SoundClass);
	FClassOverride* Override = FindOverride(SoundMix, SoundClass);
	if (Override == nullptr)
	{
		Override = &ClassOverrides.AddDefaulted_GetRef();
		Override->Mix = SoundMix;
		Override->SoundClass = SoundClass;
	}
	Override->StartVolume = StartVolume;
	Override->TargetVolume = Volume;
	Override->Pitch = Pitch;
	Override->FadeTime = FMath::Max(0.0f, FadeInTime);
	Override->Elapsed = 0.0f;
	Override->bApplyToChildren = bApplyToChildren;
	// Takes back a clear in progress; left set, Update would remove the override at the end of the
	// new fade.
	Override->bClearing = false;
}

void FAudioDevice::ClearSoundMixClassOverride(USoundMix* SoundMix, USoundClass* SoundClass, float FadeOutTime)
{
	for (int32 Index = 0; Index < ClassOverrides.Num(); ++Index)
	{
		FClassOverride& Override = ClassOverrides[Index];
		if (Override.Mix != SoundMix || Override.SoundClass != SoundClass)
		{
			continue;
		}
		// The volume the mix gives the class without the override, 1.0 if it has no adjuster for
		// it.
		float OwnVolume = 1.0f;
		for (const FSoundClassAdjuster& Adjuster : SoundMix->SoundClassEffects)
		{
			if (Adjuster.SoundClassObject == SoundClass)
			{
				OwnVolume = Adjuster.VolumeAdjuster;
			}
		}
		if (FadeOutTime <= 0.0f)
		{
			ClassOverrides.RemoveAt(Index);
			return;
		}
		// Fades from the present volume to the mix's own value. Update removes the entry once it
		// gets there, so the removal makes no audible step.
		Override.StartVolume = Override.CurrentVolume();
		Override.TargetVolume = OwnVolume;
		Override.FadeTime = FadeOutTime;
		Override.Elapsed = 0.0f;
		Override.bClearing = true;
		return;
	}
}

float FAudioDevice::GetMixVolumeForClass(const USoundClass* SoundClass) const
{
	if (SoundClass == nullptr)
	{
		return 1.0f;
	}
	// Adjustments multiply, within a mix and across mixes: 0.5 for the class itself and 0.8 handed
	// down from a parent give 0.4.
	float Volume = 1.0f;
	for (const FMixEntry& Entry : ActiveMixes)
	{
		const USoundMix* Mix = Entry.Mix;
		// Every adjuster of the mix whose class is the sound's class, or a parent of it that
		// hands its adjustment down to child classes.
		TArray<const USoundClass*> Seen;
		auto Consider = [&](const USoundClass* AdjusterClass, bool bApplyToChildren)
		{
			if (AdjusterClass == nullptr || Seen.Contains(AdjusterClass))
			{
				return;
			}
			if (AdjusterClass == SoundClass || (bApplyToChildren && SoundClass->IsChildOfClass(AdjusterClass)))
			{
				Seen.Add(AdjusterClass);
				Volume *= GetAdjusterVolume(Mix, AdjusterClass);
			}
		};
		// Overrides go first, as they may name classes the mix has no adjuster for. Seen then
		// keeps the mix's adjuster for the same class from being multiplied in again.
		for (const FClassOverride& Override : ClassOverrides)
		{
			if (Override.Mix == Mix)
			{
				Consider(Override.SoundClass, Override.bApplyToChildren);
			}
		}
		for (const FSoundClassAdjuster& Adjuster : Mix->SoundClassEffects)
		{
			Consider(Adjuster.SoundClassObject, Adjuster.bApplyToChildren);
		}
	}
	return Volume;
}

uint64 FAudioDevice::StartSound(const FStartParams& Params)
{
	// 0 stands for no sound: FindActiveSound finds nothing for it, and components test for it.
	if (Params.Sound == nullptr || !Params.Sound->IsPlayable())
	{
		return 0;
	}
	// This reference points into the array and would dangle if ActiveSounds grew; nothing below
	// adds to it.
	FActiveSound& Active = ActiveSounds.AddDefaulted_GetRef();
	Active.Id = NextActiveSoundId++;
	Active.Sound = Params.Sound;
	Active.World = Params.World;
	// Kept beside the weak pointer so that Update can tell a world that has gone from one that was
	// not given. bHasComponent does the same for the component.
	Active.bHasWorld = Params.World != nullptr;
	Active.Component = Params.Component;
	Active.bHasComponent = Params.Component != nullptr;
	Active.SoundClassOverride = Params.SoundClassOverride;
	Active.VolumeMultiplier = Params.VolumeMultiplier;
	Active.PitchMultiplier = Params.PitchMultiplier;
	Active.bIsUISound = Params.bIsUISound;
	Active.PlaybackTime = FMath::Max(0.0f, Params.StartTime);
	if (Params.FadeInDuration > 0.0f)
	{
		Active.FadeVolume = 0.0f;
		Active.FadeStartVolume = 0.0f;
		Active.FadeTargetVolume = Params.FadeInVolume;
		Active.FadeDuration = Params.FadeInDuration;
	}
	else
	{
		// Without a fade the three levels agree, so the sound is at its volume from the start.
		Active.FadeVolume = Active.FadeStartVolume = Active.FadeTargetVolume = Params.FadeInVolume;
	}
	// Worked out here and not left to the next Update, so a sound started in a paused world is
	// silent at once and its record says so.
	Active.bPausedByWorld = !Active.bIsUISound && Params.World && Params.World->IsPaused();

	FAudioPlayRecord& Record = PlayRecords.AddDefaulted_GetRef();
	Record.ActiveSoundId = Active.Id;
	Record.Sound = Params.Sound;
	// The path is stored as text, readable even when the sound itself has gone.
	Record.SoundPath = Params.Sound->GetPathName();
	USoundClass* SoundClass = Active.GetSoundClass();
	Record.SoundClass = SoundClass;
	Record.SoundClassPath = SoundClass ? SoundClass->GetPathName() : FString();
	Record.World = Params.World;
	Record.Time = FApp::GetCurrentTime();
	Record.Frame = GFrameCounter;
	Record.StartTime = Active.PlaybackTime;
	Record.VolumeMultiplier = Params.VolumeMultiplier;
	Record.PitchMultiplier = Params.PitchMultiplier;
	Record.bIsUISound = Params.bIsUISound;
	Record.bHasComponent = Active.bHasComponent;
	// Comes last because it reads the fields set above. A sound that fades in records 0, as
	// FadeVolume starts there.
	Record.Volume = GetEffectiveVolume(Active);
	return Active.Id;
}

void FAudioDevice::StopSound(uint64 ActiveSoundId)
{
	if (FActiveSound* Active = FindActiveSound(ActiveSoundId))
	{
		// The entry stays until Update, which removes it and tells the component. Until then its
		// effective volume is already 0.
		Active->bPendingStop = true;
	}
}

void FAudioDevice::StopSoundsOfWorld(const UWorld* World)
{
	for (FActiveSound& Active : ActiveSounds)
	{
		// Get(true) also returns a world already marked for destruction, which may be the case
		// during cleanup. The second test takes in sounds whose world has vanished altogether.
		if (Active.World.Get(true) == World || (Active.bHasWorld && !Active.World.IsValid()))
		{
			Active.bPendingStop = true;
		}
	}
}

FActiveSound* FAudioDevice::FindActiveSound(uint64 ActiveSoundId)
{
	if (ActiveSoundId == 0)
	{
		return nullptr;
	}
	for (FActiveSound& Active : ActiveSounds)
	{
		if (Active.Id == ActiveSoundId)
		{
			return &Active;
		}
	}
	return nullptr;
}

const FActiveSound* FAudioDevice::FindActiveSound(uint64 ActiveSoundId) const
{
	return const_cast<FAudioDevice*>(this)->FindActiveSound(ActiveSoundId);
}

float FAudioDevice::GetEffectiveVolume(const FActiveSound& Active) const
{
	const USoundBase* PlayedSound = Active.Sound.Get();
	if (PlayedSound == nullptr || Active.bPendingStop || Active.bPausedByWorld)
	{
		return 0.0f;
	}
	const USoundClass* SoundClass = Active.GetSoundClass();
	const float ClassVolume = SoundClass ? SoundClass->GetHierarchicalVolume() : 1.0f;
	// A plain product, so one factor of 0 silences the sound. Master 0.5, mix 0.8 and component
	// 0.5, with the rest at 1.0, give 0.2.
	const float Volume = TransientMasterVolume * GetMixVolumeForClass(SoundClass) * ClassVolume * PlayedSound->Volume * Active.VolumeMultiplier * Active.FadeVolume;
	return FMath::Max(0.0f, Volume);
}

float FAudioDevice::GetEffectiveVolume(uint64 ActiveSoundId) const
{
	const FActiveSound* Active = FindActiveSound(ActiveSoundId);
	return Active ? GetEffectiveVolume(*Active) : 0.0f;
}

void FAudioDevice::Update(float DeltaSeconds)
{
	// Stops a nested call from changing the lists while the loops below walk them.
	if (bInUpdate)
	{
		return;
	}
	bInUpdate = true;
	const float Delta = FMath::Max(0.0f, DeltaSeconds);

	// Runs backwards so that RemoveAt does not shift entries still to be visited.
	for (int32 Index = ClassOverrides.Num() - 1; Index >= 0; --Index)
	{
		FClassOverride& Override = ClassOverrides[Index];
		Override.Elapsed = FMath::Min(Override.Elapsed + Delta, FMath::Max(Override.FadeTime, 0.0f));
		if (Override.bClearing && Override.Elapsed >= Override.FadeTime - TimeTolerance)
		{
			ClassOverrides.RemoveAt(Index);
		}
	}

	for (FActiveSound& Active : ActiveSounds)
	{
		const UWorld* World = Active.World.Get();
		if (Active.bHasComponent && !Active.Component.IsValid())
		{
			// The component went away without stopping its sound.
			Active.bPendingStop = true;
		}
		if (Active.bHasWorld && World == nullptr)
		{
			Active.bPendingStop = true;
		}
		const USoundBase* PlayedSound = Active.Sound.Get();
		if (PlayedSound == nullptr)
		{
			Active.bPendingStop = true;
		}
		if (Active.bPendingStop)
		{
			continue;
		}
		// UI sounds play on through a pause. For the others the skip below freezes playback time
		// and fade together.
		Active.bPausedByWorld = !Active.bIsUISound && World && World->IsPaused();
		if (Active.bPausedByWorld)
		{
			continue;
		}
		// Pitch scales playback but not fades: at pitch 2, a step of 0.1 seconds moves the sound
		// on by 0.2 and its fade by 0.1. A negative pitch counts as 0 and holds the sound in
		// place.
		Active.PlaybackTime += Delta * FMath::Max(0.0f, Active.PitchMultiplier);
		if (Active.FadeDuration > 0.0f)
		{
			Active.FadeElapsed = FMath::Min(Active.FadeElapsed + Delta, Active.FadeDuration);
			const float Alpha = Active.FadeElapsed / Active.FadeDuration;
			Active.FadeVolume = Active.FadeStartVolume + (Active.FadeTargetVolume - Active.FadeStartVolume) * Alpha;
			if (Active.FadeElapsed >= Active.FadeDuration - TimeTolerance)
			{
				// A zero duration marks the fade as done. The target is then set outright, since
				// the tolerance may have ended the fade slightly short of it.
				Active.FadeDuration = 0.0f;
				Active.FadeVolume = Active.FadeTargetVolume;
				if (Active.bStopWhenFadeDone)
				{
					Active.bPendingStop = true;
				}
			}
		}
		// With the tolerance, a sound of 1 second is over at 0.9999. A looping sound does not end
		// by time.
		if (!PlayedSound->IsLooping() && Active.PlaybackTime >= PlayedSound->GetDuration() - TimeTolerance)
		{
			Active.bPendingStop = true;
		}
	}

	// Components hear of their sound after it left the list, so a handler can start a new one.
	TArray<FActiveSound> Finished;
	// Index stays put after a removal because the next entry has moved into its slot; components
	// are thus told in the order of the list.
	for (int32 Index = 0; Index < ActiveSounds.Num();)
	{
		if (ActiveSounds[Index].bPendingStop)
		{
			Finished.Add(ActiveSounds[Index]);
			ActiveSounds.RemoveAt(Index);
		}
		else
		{
			++Index;
		}
	}
	// Released before the notices: the list is settled by now, and the loop below walks a local
	// copy that handlers cannot disturb.
	bInUpdate = false;
	for (const FActiveSound& Done : Finished)
	{
		// Null for a sound detached on restart, or when the component has gone.
		if (UAudioComponent* Component = Done.Component.Get())
		{
			Component->PlaybackCompleted(Done.Id, false);
		}
	}
	// Comes last, so the sink sees the list without the finished sounds and with those that
	// handlers have just started.
	if (OutputSink)
	{
		OutputSink->OnDeviceUpdated(*this, Delta);
	}
}

void FAudioDevice::AddReferencedObjects(FReferenceCollector& Collector)
{
	// Reporting the sound and its class override keeps them alive while the entry exists. World
	// and component are left out, so playing does not prolong their lives.
	for (FActiveSound& Active : ActiveSounds)
	{
		if (USoundBase* PlayedSound = Active.Sound.Get())
		{
			Collector.AddReferencedObject(PlayedSound);
		}
		if (USoundClass* Override = Active.SoundClassOverride.Get())
		{
			Collector.AddReferencedObject(Override);
		}
	}
	for (FMixEntry& Entry : ActiveMixes)
	{
		Collector.AddReferencedObject(Entry.Mix);
	}
	for (FClassOverride& Override : ClassOverrides)
	{
		Collector.AddReferencedObject(Override.Mix);
		Collector.AddReferencedObject(Override.SoundClass);
	}
	// The collector can set a reference to null when its object is being destroyed. Such entries
	// go at once, because the volume code uses the mix without a null check.
	ActiveMixes.RemoveAll([](const FMixEntry& Entry)
						  { return Entry.Mix == nullptr; });
	ClassOverrides.RemoveAll([](const FClassOverride& Override)
							 { return Override.Mix == nullptr || Override.SoundClass == nullptr; });
}

// Connects the device to the garbage collector through FGCObject. It asks the manager for the
// device on each pass, so it follows the replacement made by ResetForTests. The manager owns it,
// which keeps the reference it holds valid.
class FAudioDeviceReferenceKeeper : public FGCObject
{
public:
	explicit FAudioDeviceReferenceKeeper(FAudioDeviceManager& InManager)
		: Manager(InManager) {}

	virtual void AddReferencedObjects(FReferenceCollector& Collector) override
	{
		if (FAudioDeviceHandle Device = Manager.GetMainAudioDevice())
		{
			Device->AddReferencedObjects(Collector);
		}
	}
	virtual FString GetReferencerName() const override { return TEXT("FAudioDeviceManager"); }

private:
	FAudioDeviceManager& Manager;
};

FAudioDeviceManager& FAudioDeviceManager::Get()
{
	static FAudioDeviceManager Manager;
	return Manager;
}

FAudioDeviceManager::FAudioDeviceManager()
{
	MainDevice = MakeUnique<FAudioDevice>();
}

FAudioDeviceManager::~FAudioDeviceManager() = default;

void FAudioDeviceManager::EnsureHooks()
{
	// Bound on demand: the world events may be cleared between tests.
	if (!FWorldDelegates::OnWorldPostActorTick.IsBoundToObject(this))
	{
		// The binding check matters because this runs on each request for the device; without it
		// the handlers would pile up.
		FWorldDelegates::OnWorldPostActorTick.AddRaw(this, &FAudioDeviceManager::HandleWorldPostActorTick);
	}
	if (!FWorldDelegates::OnWorldCleanup.IsBoundToObject(this))
	{
		FWorldDelegates::OnWorldCleanup.AddRaw(this, &FAudioDeviceManager::HandleWorldCleanup);
	}
	if (!ReferenceKeeper)
	{
		ReferenceKeeper = MakeUnique<FAudioDeviceReferenceKeeper>(*this);
	}
}

FAudioDeviceHandle FAudioDeviceManager::GetMainAudioDevice()
{
	EnsureHooks();
	return FAudioDeviceHandle(MainDevice.get());
}

FAudioDeviceHandle FAudioDeviceManager::GetAudioDeviceForWorld(const UWorld* World)
{
	// Callers have to test the handle, as it is empty for a null world, a world that bars audio
	// and a dedicated server.
	if (World == nullptr || !World->AllowAudioPlayback() || World->IsNetMode(NM_DedicatedServer))
	{
		return FAudioDeviceHandle();
	}
	return GetMainAudioDevice();
}

void FAudioDeviceManager::HandleWorldPostActorTick(UWorld* World, ELevelTick TickType, float DeltaSeconds)
{
	// Several worlds may tick in one frame. The first one updates the device with its own step;
	// the others would make time run too fast.
	if (LastUpdateFrame == GFrameCounter)
	{
		return;
	}
	LastUpdateFrame = GFrameCounter;
	MainDevice->Update(DeltaSeconds);
}

void FAudioDeviceManager::HandleWorldCleanup(UWorld* World, bool bSessionEnded, bool bCleanupResources)
{
	// Just marks the sounds; they leave the list at the next Update.
	MainDevice->StopSoundsOfWorld(World);
}

void FAudioDeviceManager::ResetForTests()
{
	MainDevice = MakeUnique<FAudioDevice>();
	// The largest 64-bit value, which the frame counter will not reach, so the next world tick
	// updates the new device even within the current frame.
	LastUpdateFrame = ~0ull;
}

FAudioDeviceHandle UEngine::GetMainAudioDevice()
{
	// Skips the world checks, unlike UWorld::GetAudioDevice below, which may return an empty
	// handle.
	return FAudioDeviceManager::Get().GetMainAudioDevice();
}

FAudioDeviceHandle UWorld::GetAudioDevice() const
{
	return FAudioDeviceManager::Get().GetAudioDeviceForWorld(this);
}
