#pragma once

#include "CoreMinimal.h"
#include "UObject/SoftObjectPath.h"

class FReferenceCollector;
class UAudioComponent;
class USoundBase;
class UTalmerMenuSubsystem;

// The menu music of one local player: at most one track playing, the ones still fading out, and
// the track code chose in place of the style's.
class FTalmerMenuMusic
{
public:
	explicit FTalmerMenuMusic(UTalmerMenuSubsystem& InMenu);

	// Makes sure the music in force plays; restarts it when the pause menu's track is playing.
	void Play();
	// Null is silence; a negative time uses the style's fade times.
	void SetOverride(USoundBase* Sound, float CrossfadeSeconds);
	// A negative time uses the style's fade-out time. The override stays.
	void Stop(float FadeOutSeconds);
	// The override when code set one, else the style's track.
	USoundBase* GetWanted() const;
	bool IsPlaying() const;
	bool IsPlaying(const USoundBase* Sound) const;

	void StartTrack(USoundBase* Sound, float FadeInSeconds);
	void StartPauseMenuTrack(USoundBase* Sound, float FadeInSeconds);
	// The pause menu closed: a track started for it ends with it.
	void EndPauseMenuTrack();
	void FadeOut(float Seconds);
	void HandleFinished(UAudioComponent* Component);
	void Adopt(UAudioComponent* Component) { Music = Component; }

	// Forgets the tracks that have finished fading.
	void DropFinishedFades();
	// Everything belongs to the world that ended: the track stops, nothing fades on, and the
	// override goes.
	void DropAll();

	UAudioComponent* GetTrack() const { return Music; }
	const TArray<UAudioComponent*>& GetFading() const { return FadingMusic; }
	bool IsPauseMenuTrack() const { return bPauseMenuMusic; }

	void AddReferencedObjects(FReferenceCollector& Collector);

private:
	UTalmerMenuSubsystem& Menu;
	// The menu's own members, where scripts and the collector find them.
	UAudioComponent*& Music;
	TArray<UAudioComponent*>& FadingMusic;
	USoundBase*& MusicOverride;
	bool& bMusicOverridden;
	bool& bPauseMenuMusic;
	FSoftObjectPath WarnedSoundClass;
};
