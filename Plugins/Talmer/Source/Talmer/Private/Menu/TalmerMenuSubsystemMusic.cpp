// Menu music and the look of the menu background.
#include "Menu/TalmerMenuSubsystem.h"

#include "Components/AudioComponent.h"
#include "Engine/World.h"
#include "Frontend/TalmerMenuBackground.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Menu/TalmerWidgetClassSetting.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundClass.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerScreen.h"

namespace
{
	// Between the subtitle line at 10 and the toasts at 400.
	constexpr int32 MenuBackgroundZOrder = 90;

	// Without a style the time is 0, which makes the track start at full level at once.
	float StyleFadeInSeconds()
	{
		const UTalmerStyle* Style = TalmerUI::GetStyle();
		return Style ? Style->MusicFadeInSeconds : 0.f;
	}

	float StyleFadeOutSeconds()
	{
		const UTalmerStyle* Style = TalmerUI::GetStyle();
		return Style ? Style->MusicFadeOutSeconds : 0.f;
	}

	FTalmerMenuBackgroundLook MakeLook(ETalmerMenuBackground Type, UTexture2D* Image, const FString& Video, const FLinearColor& Color, float Dim)
	{
		FTalmerMenuBackgroundLook Look;
		Look.Type = Type;
		Look.Image = Image;
		Look.Video = Video;
		Look.Color = Color;
		Look.Dim = Dim;
		return Look;
	}

	const FLinearColor OpaqueBlack(0.f, 0.f, 0.f, 1.f);
}

// Lets go of the current track, fading it over the given seconds or stopping it at once for 0 or
// less. Afterwards Music is null, so a second call in a row does nothing.
void UTalmerMenuSubsystem::FadeOutMusic(float Seconds)
{
	// Forgotten before it is stopped: a finished event raised by the stop must not find it as the
	// current track, or the loop rule would start it again with nobody tracking it.
	UAudioComponent* Track = Music;
	Music = nullptr;
	if (!Track || !Track->IsPlaying())
	{
		return;
	}
	if (Seconds > 0.f)
	{
		// Music no longer points at the track, so the list keeps hold of it while it fades.
		FadingMusic.Add(Track);
		Track->FadeOut(Seconds, 0.f, EAudioFaderCurve::Linear);
	}
	else
	{
		Track->Stop();
	}
}

// Makes the given sound the current track. A null sound is a valid request for silence: the old
// track fades out over the style's time and nothing follows.
void UTalmerMenuSubsystem::StartMusicTrack(USoundBase* Sound, float FadeInSeconds)
{
	APlayerController* PC = GetPlayerController();
	UWorld* World = PC ? PC->GetWorld() : nullptr;
	if (!Sound || !World || World->GetNetMode() == NM_DedicatedServer)
	{
		FadeOutMusic(StyleFadeOutSeconds());
		return;
	}
	// The old track fades out while the new one fades in: a cross-fade.
	FadeOutMusic(FadeInSeconds);

	const UTalmerStyle* Style = TalmerUI::GetStyle();
	const float Volume = Style ? Style->MusicVolume : 1.f;
	const float StartTime = Style ? Style->MusicStartTime : 0.f;
	// The last argument turns auto-destroy off: the component has to outlive the end of its sound
	// so that HandleMusicFinished can play it again. Nothing is heard until FadeIn or Play below.
	UAudioComponent* Track = UGameplayStatics::CreateSound2D(PC, Sound, Volume, 1.f, StartTime, nullptr, false, false);
	// The old track is already on its way out here, so a failed creation leaves silence.
	if (!Track)
	{
		return;
	}
	// Menu music goes on under a menu that paused the game.
	Track->bIsUISound = true;
	Track->bAllowSpatialization = false;
	const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
	if (Settings && !Settings->MusicSoundClass.IsNull())
	{
		if (USoundClass* MusicClass = Settings->MusicSoundClass.LoadSynchronous())
		{
			Track->SoundClassOverride = MusicClass;
		}
	}
	Track->OnAudioFinishedNative.AddUObject(this, &UTalmerMenuSubsystem::HandleMusicFinished);
	if (FadeInSeconds > 0.f)
	{
		// The fade target of 1 is applied on top of the style's volume given at creation: a volume
		// of 0.5 ends at 0.5, not at full.
		Track->FadeIn(FadeInSeconds, 1.f, StartTime, EAudioFaderCurve::Linear);
	}
	else
	{
		Track->Play(StartTime);
	}
	Music = Track;
}

void UTalmerMenuSubsystem::HandleMusicFinished(UAudioComponent* Component)
{
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	// Only the current track loops. One that FadeOutMusic let go of also reports its end here, but
	// no longer matches Music.
	if (Component && Component == Music && Style && Style->bLoopMusic)
	{
		// The loop goes back to the very beginning, not to the start time of the first play.
		Component->Play(0.f);
	}
}

// Can be called repeatedly: a wanted track that is already playing goes on undisturbed. It is
// started anew if it is silent, if another sound is playing, or if the pause menu's music has
// taken over.
void UTalmerMenuSubsystem::PlayMenuMusic()
{
	USoundBase* Wanted = GetMenuMusic();
	if (!Music || !Music->IsPlaying() || Music->Sound != Wanted || bPauseMenuMusic)
	{
		bPauseMenuMusic = false;
		StartMusicTrack(Wanted, StyleFadeInSeconds());
	}
}

void UTalmerMenuSubsystem::SetMenuMusic(USoundBase* Sound, float CrossfadeSeconds)
{
	MusicOverride = Sound;
	// A separate flag, because a null override is meaningful: it asks for no menu music rather
	// than the style's.
	bMusicOverridden = true;
	if (!Music || !Music->IsPlaying() || Music->Sound == Sound)
	{
		// Nothing to change now; the next PlayMenuMusic starts the override.
		return;
	}
	const bool bOwnTimes = CrossfadeSeconds >= 0.f;
	// Faded here first because StartMusicTrack would use the fade-in time for the old track too.
	// With style times of 2 seconds out and 1 in, a negative crossfade lets the old track take 2
	// and the new one 1. Music is null after this, so the fade inside StartMusicTrack finds
	// nothing.
	FadeOutMusic(bOwnTimes ? CrossfadeSeconds : StyleFadeOutSeconds());
	StartMusicTrack(Sound, bOwnTimes ? CrossfadeSeconds : StyleFadeInSeconds());
}

void UTalmerMenuSubsystem::StopMenuMusic(float FadeOutSeconds)
{
	// A negative time asks for the style's fade, while 0 stops the track at once.
	FadeOutMusic(FadeOutSeconds < 0.f ? StyleFadeOutSeconds() : FadeOutSeconds);
	bPauseMenuMusic = false;
}

USoundBase* UTalmerMenuSubsystem::GetMenuMusic() const
{
	if (bMusicOverridden)
	{
		return MusicOverride;
	}
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	return Style ? Style->MenuMusic.Get() : nullptr;
}

bool UTalmerMenuSubsystem::IsMenuMusicPlaying() const
{
	return Music && Music->IsPlaying();
}

// An override set at runtime replaces the style's look as a whole; the two are not mixed field by
// field.
FTalmerMenuBackgroundLook UTalmerMenuSubsystem::GetMenuBackgroundLook() const
{
	if (bBackgroundOverridden)
	{
		return MenuBackgroundOverride;
	}
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	if (!Style)
	{
		return FTalmerMenuBackgroundLook();
	}
	const ETalmerMenuBackground Type = Style->MenuBackground;
	UTexture2D* Image = nullptr;
	// The image is loaded only when it will be shown, since the synchronous load blocks the game
	// thread.
	if (Type == ETalmerMenuBackground::Image && !Style->MenuBackgroundImage.IsNull())
	{
		Image = Style->MenuBackgroundImage.LoadSynchronous();
	}
	// The general dim serves images and videos. The live scene has a value of its own, and a plain
	// color is shown exactly as chosen.
	float Dim = Style->MenuBackgroundDim;
	if (Type == ETalmerMenuBackground::LiveScene)
	{
		Dim = Style->LiveSceneDim;
	}
	else if (Type == ETalmerMenuBackground::Color)
	{
		Dim = 0.f;
	}
	return MakeLook(Type, Image, Style->MenuBackgroundVideo, Style->MenuBackgroundColor, Dim);
}

void UTalmerMenuSubsystem::SetMenuBackgroundColor(FLinearColor Color)
{
	MenuBackgroundOverride = MakeLook(ETalmerMenuBackground::Color, nullptr, FString(), Color, 0.f);
	bBackgroundOverridden = true;
	RebuildMenuBackground();
}

void UTalmerMenuSubsystem::SetMenuBackgroundImage(UTexture2D* Image, float Dim)
{
	MenuBackgroundOverride = MakeLook(ETalmerMenuBackground::Image, Image, FString(), OpaqueBlack, Dim);
	bBackgroundOverridden = true;
	RebuildMenuBackground();
}

void UTalmerMenuSubsystem::SetMenuBackgroundLiveScene(float Dim)
{
	MenuBackgroundOverride = MakeLook(ETalmerMenuBackground::LiveScene, nullptr, FString(), OpaqueBlack, Dim);
	bBackgroundOverridden = true;
	RebuildMenuBackground();
}

void UTalmerMenuSubsystem::SetMenuBackgroundVideo(FString File, float Dim)
{
	MenuBackgroundOverride = MakeLook(ETalmerMenuBackground::Video, nullptr, File, OpaqueBlack, Dim);
	bBackgroundOverridden = true;
	RebuildMenuBackground();
}

void UTalmerMenuSubsystem::ResetMenuBackground()
{
	// The stored override stays but is ignored, so GetMenuBackgroundLook falls back to the style.
	bBackgroundOverridden = false;
	RebuildMenuBackground();
}

void UTalmerMenuSubsystem::RebuildMenuBackground()
{
	// The widget reads the look only when it is built, so a new look needs a new widget.
	if (MenuBackground)
	{
		MenuBackground->RemoveFromParent();
		MenuBackground = nullptr;
	}
	UpdateMenuBackground();
}

// Creates or removes the background to match the stack. An existing widget is kept as it is, so a
// changed look has to go through RebuildMenuBackground.
void UTalmerMenuSubsystem::UpdateMenuBackground()
{
	const FTalmerMenuBackgroundLook Look = GetMenuBackgroundLook();
	// An undimmed live scene needs no widget: there is nothing to draw over the game. A dim of 0.3
	// does need one.
	const bool bSomethingToShow = Look.Type != ETalmerMenuBackground::LiveScene || Look.Dim > 0.f;
	// Any screen in the stack can ask for the background, not just the top one.
	const bool bWanted = bSomethingToShow && Stack.ContainsByPredicate(
												 [](const UTalmerScreen* Screen)
												 {
													 return Screen && Screen->bShowMenuBackground;
												 });
	if (bWanted)
	{
		// An existing background leaves PC null on purpose, so the check below returns without
		// making a second one.
		APlayerController* PC = MenuBackground ? nullptr : GetPlayerController();
		if (!PC)
		{
			return;
		}
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		UClass* Class = TalmerMenu::ResolveWidgetClass(Settings ? Settings->MenuBackgroundClass.ToSoftObjectPath() : FSoftObjectPath(),
													   UTalmerMenuBackground::StaticClass());
		if (UTalmerMenuBackground* Background = CreateWidget<UTalmerMenuBackground>(PC, Class))
		{
			MenuBackground = Background;
			Background->AddToPlayerScreen(MenuBackgroundZOrder);
		}
		return;
	}
	// While a start screen replaces the whole stack the background stays, so it does not flicker.
	if (MenuBackground && !(bOpeningStartScreen && Stack.Num() == 0))
	{
		MenuBackground->RemoveFromParent();
		MenuBackground = nullptr;
	}
}
