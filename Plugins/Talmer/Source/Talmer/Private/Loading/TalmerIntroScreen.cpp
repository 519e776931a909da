/*
 * Plays the project's intro as a row of steps, each a video or a card with logo and text, on one
 * set of widgets. Each tick reads the clip's length, lets Advance move the clock and the step
 * index, starts a step whose index is new, then sets fades and reveals from the step's time. Keys,
 * video events and failures mostly do not end a step themselves: they set EndRequestedAt, from
 * which StepEnd and UpdateLook work out the fade-out. When the steps run out or everything is
 * skipped, EndIntro stops the media and hands over to the menu once.
 */
#include "Loading/TalmerIntroScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ProgressBar.h"
#include "Components/ScaleBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Texture2D.h"
#include "FileMediaSource.h"
#include "GameFramework/PlayerController.h"
#include "Loading/TalmerIntroSequence.h"
#include "MediaPlayer.h"
#include "MediaSoundComponent.h"
#include "MediaSource.h"
#include "MediaTexture.h"
#include "Menu/TalmerMenu.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Sound/SoundBase.h"
#include "Sound/SoundClass.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// However a step is made, the intro moves on in the end.
	constexpr float MaxStepSeconds = 600.f;
	// A video that has not started playing by then never will: its step moves on.
	constexpr float VideoStartSeconds = 2.f;
	// The hold-to-skip note stays this long after the last key.
	constexpr float SkipNoteSeconds = 2.f;
	// Used when a step gives no full logo size; the width then follows from the texture.
	constexpr float DefaultLogoHeight = 360.f;
	constexpr float SlideDistance = 48.f;
	// A step without an end of its own; the cap still ends it.
	constexpr float NoEnd = 1.0e30f;
}

// The base class is told not to close on Back because HandleMenuAction takes that action and ends
// the intro through SkipAll.
UTalmerIntroScreen::UTalmerIntroScreen()
{
	bCloseOnBack = false;
	bShowMouseCursor = false;
	bAnyKeyContinues = true;
	Transition = ETalmerTransition::Fade;
}

// Puts the run back to its start, so the same screen can be shown again. The steps are copied, and
// the rest of the class reads that copy. For the three times set to -1, a negative value means not
// set.
void UTalmerIntroScreen::OnShown()
{
	Super::OnShown();
	const UTalmerIntroSequence* Sequence = UTalmerIntroSequence::Get();
	Steps = Sequence ? Sequence->Steps : TArray<FTalmerIntroStep>();
	StepIndex = 0;
	StepTime = 0.f;
	HoldTime = 0.f;
	EndRequestedAt = -1.f;
	MediaDuration = -1.f;
	VideoOpenedAt = -1.f;
	// Differs from StepIndex, which makes the first tick start step 0.
	StartedIndex = -1;
	bFinished = false;
	HeldKeys.Reset();
	// With nothing to play the intro ends on its first frame: ending inside the push would
	// announce a screen that is already gone.
	bDone = Steps.IsEmpty();
	if (SkipBox)
	{
		SkipBox->SetVisibility(ESlateVisibility::Collapsed);
	}
}

// The shorter of the step's own length and the clip's, or zero or less while neither is known. A
// Duration of 5 with an 8 second clip gives 5, a Duration of 10 gives 8, and a Duration of 0
// leaves it to the clip.
float UTalmerIntroScreen::VideoEnd(const FTalmerIntroStep& Step) const
{
	if (Step.Duration > 0.f && (MediaDuration <= 0.f || Step.Duration < MediaDuration))
	{
		return Step.Duration;
	}
	return MediaDuration;
}

// Time within the step at which it is over. A requested end wins over the planned one and leaves
// room for the fade: a request at 3.2 with a FadeOut of 0.5 ends at 3.7.
float UTalmerIntroScreen::StepEnd(const FTalmerIntroStep& Step) const
{
	if (EndRequestedAt >= 0.f)
	{
		return EndRequestedAt + FMath::Max(Step.FadeOut, 0.f);
	}
	if (Step.Type == ETalmerIntroStepType::Video)
	{
		const float End = VideoEnd(Step);
		return End > 0.f ? End : NoEnd;
	}
	// For a card a Duration of 0 is a real length and ends it at once; only a negative one waits
	// for a key or the cap.
	return Step.Duration >= 0.f ? Step.Duration : NoEnd;
}

// Moves the clocks and the step index and touches no widget or player. NativeTick reacts to the
// changed index or bDone afterwards.
void UTalmerIntroScreen::Advance(float DeltaSeconds, bool bKeyHeld)
{
	if (bDone)
	{
		return;
	}
	StepTime += DeltaSeconds;
	if (!Steps.IsValidIndex(StepIndex))
	{
		bDone = true;
		return;
	}
	const FTalmerIntroStep& Step = Steps[StepIndex];
	// The hold has to be unbroken: one frame without a key starts it again from zero.
	if (!Step.bHoldToSkip || !bKeyHeld)
	{
		HoldTime = 0.f;
	}
	else if (Step.bSkippable && StepTime >= Step.MinDuration && EndRequestedAt < 0.f)
	{
		// Time held before MinDuration does not count. With a MinDuration of 1 and HoldSeconds of
		// 1.5, a key held from the start ends the step at about 2.5 seconds, plus the fade-out.
		HoldTime += DeltaSeconds;
		if (HoldTime >= Step.HoldSeconds)
		{
			EndRequestedAt = StepTime;
		}
	}
	// The cap is tested apart from StepEnd, so it also cuts short a very long fade.
	if (StepTime >= StepEnd(Step) || StepTime >= MaxStepSeconds)
	{
		// All these values are relative to one step and must be cleared together; an old
		// EndRequestedAt would end the next step early. Time past the end is dropped, not carried
		// over.
		StepTime = 0.f;
		HoldTime = 0.f;
		++StepIndex;
		EndRequestedAt = -1.f;
		MediaDuration = -1.f;
		VideoOpenedAt = -1.f;
		bDone = StepIndex >= Steps.Num();
	}
}

void UTalmerIntroScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// Ticks may still arrive after the handover.
	if (bFinished)
	{
		return;
	}
	TimeSinceKey += InDeltaTime;
	if (MediaPlayer)
	{
		const float Length = static_cast<float>(MediaPlayer->GetDuration().GetTotalSeconds());
		// The player reports no length until the clip is open; ignoring zero keeps MediaDuration
		// at not set.
		if (Length > 0.f)
		{
			MediaDuration = Length;
		}
	}
	Advance(InDeltaTime, HeldKeys.Num() > 0);
	// Nothing below may run after the handover, since the media is gone.
	if (bDone)
	{
		EndIntro();
		return;
	}
	// Runs in the same tick as the step change, so the old player is dropped before its length
	// could be read again for the new step.
	if (StartedIndex != StepIndex)
	{
		StartStep();
	}
	if (!Steps.IsValidIndex(StepIndex))
	{
		return;
	}
	// A video that opened and then stalled would hold a step without a length of its own for
	// the whole cap.
	if (VideoOpenedAt >= 0.f && StepTime - VideoOpenedAt >= VideoStartSeconds && (!MediaPlayer || !MediaPlayer->IsPlaying()))
	{
		// Cleared so that the stall is acted on once.
		VideoOpenedAt = -1.f;
		RequestEnd();
	}
	UpdateLook(Steps[StepIndex]);
}

// Opacity is the lower of two ramps, one rising from the start and one falling to the end. With
// both fades at 1 second and a Duration of 4, it is 0.5 at 0.5 seconds, 1 at 2 seconds and 0.25 at
// 3.75 seconds.
void UTalmerIntroScreen::UpdateLook(const FTalmerIntroStep& Step)
{
	const float In = Step.FadeIn > 0.f ? StepTime / Step.FadeIn : 1.f;
	float Out = 1.f;
	// Without a fade-out the step stays at full opacity to its end, and the divisions below never
	// meet a zero.
	if (Step.FadeOut > 0.f)
	{
		if (EndRequestedAt >= 0.f)
		{
			// Reaches 0 exactly when StepEnd ends the step. A skip during the fade-in does not
			// jump: with both fades at 1 second and a skip at 0.4, the opacity rises to 0.7 and
			// then falls.
			Out = (EndRequestedAt + Step.FadeOut - StepTime) / Step.FadeOut;
		}
		else if (Step.Type == ETalmerIntroStepType::Video)
		{
			const float End = VideoEnd(Step);
			// While the end is unknown there is nothing to fade towards.
			Out = End > 0.f ? (End - StepTime) / Step.FadeOut : 1.f;
		}
		else if (Step.Duration >= 0.f)
		{
			Out = (Step.Duration - StepTime) / Step.FadeOut;
		}
	}
	const float Fade = FMath::Clamp(FMath::Min(In, Out), 0.f, 1.f);

	if (Step.Type == ETalmerIntroStepType::Video)
	{
		if (VideoImage)
		{
			VideoImage->SetRenderOpacity(Fade);
		}
	}
	else
	{
		if (CardBox)
		{
			const float Reveal = Step.RevealTime > 0.f ? FMath::Clamp(StepTime / Step.RevealTime, 0.f, 1.f) : 1.f;
			const float Eased = TalmerUI::Ease(Step.Easing, Reveal);
			// Clamped for opacity only; an easing that overshoots can still carry the scale or the
			// slide past its end.
			CardBox->SetRenderOpacity(Fade * (Step.Reveal == ETalmerIntroReveal::None ? 1.f : FMath::Clamp(Eased, 0.f, 1.f)));
			// Reduced motion drops the scaling and the slide; the reveal's opacity still runs.
			const UTalmerSettingsSubsystem* Settings = GetSettings();
			const bool bReduceMotion = Settings && Settings->IsReduceMotion();
			FVector2D Scale(1.f, 1.f);
			FVector2D Offset(0.f, 0.f);
			if (!bReduceMotion && Step.Reveal == ETalmerIntroReveal::Scale)
			{
				// Grows from 0.9 to 1; half way through the eased reveal it is 0.95.
				Scale = FVector2D(0.9f + 0.1f * Eased, 0.9f + 0.1f * Eased);
			}
			else if (!bReduceMotion && Step.Reveal == ETalmerIntroReveal::SlideUp)
			{
				// Starts 48 units low and rises into place; at an eased value of 0.25 it is still
				// 36 low.
				Offset = FVector2D(0.f, (1.f - Eased) * SlideDistance);
			}
			// Set even when nothing moves, because the card is shared by the steps and would keep
			// the last one's scale and offset.
			CardBox->SetRenderScale(Scale);
			CardBox->SetRenderTranslation(Offset);
		}
		if (!bStingPlayed && StepTime >= Step.StingDelay)
		{
			// Set before the load, so a step without a sound does not try again every frame.
			bStingPlayed = true;
			if (USoundBase* Sting = Step.Sting.LoadSynchronous())
			{
				TalmerUI::PlayUISoundAsset(this, Sting);
			}
		}
	}

	if (SkipBox)
	{
		// Only steps that need a held key show the note, and only while a key is down or shortly
		// after one was pressed.
		const bool bShowNote = Step.bSkippable && Step.bHoldToSkip && (HeldKeys.Num() > 0 || TimeSinceKey < SkipNoteSeconds);
		SkipBox->SetVisibility(bShowNote ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		SkipBox->SetRenderOpacity(Fade);
	}
	if (SkipBar)
	{
		// The floor of 0.1 keeps a HoldSeconds of 0 from dividing by zero. A hold of 0.6 out of
		// 1.5 fills the bar to 0.4.
		SkipBar->SetPercent(Step.bHoldToSkip ? FMath::Clamp(HoldTime / FMath::Max(Step.HoldSeconds, 0.1f), 0.f, 1.f) : 0.f);
	}
}

// Media of the step before is stopped first, since the player members are reused.
void UTalmerIntroScreen::StartStep()
{
	StopMedia();
	StartedIndex = StepIndex;
	bStingPlayed = false;
	// A key still held from the step before must not skip this one.
	HeldKeys.Reset();
	if (!Steps.IsValidIndex(StepIndex))
	{
		return;
	}
	const FTalmerIntroStep& Step = Steps[StepIndex];
	const bool bVideo = Step.Type == ETalmerIntroStepType::Video;
	if (CardBox)
	{
		CardBox->SetVisibility(bVideo ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
		// Starts unseen; UpdateLook sets the real opacity later in the same tick, so no full
		// picture flashes up.
		CardBox->SetRenderOpacity(0.f);
	}
	if (VideoImage)
	{
		VideoImage->SetVisibility(bVideo ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		VideoImage->SetRenderOpacity(0.f);
	}
	if (Background)
	{
		FLinearColor Color = bVideo ? FLinearColor::Black : Step.BackgroundColor;
		// The backdrop must cover what lies behind the intro, whatever alpha the step's colour
		// has.
		Color.A = 1.f;
		Background->SetColorAndOpacity(Color);
	}
	if (bVideo)
	{
		StartVideo(Step);
	}
	else
	{
		ShowCard(Step);
	}
	K2_OnStepStarted(StartedIndex);
}

// A media source asset wins over a file path. Texture, sound and event handlers are connected
// before the source is opened, so that playback starting on open already has its outputs. With no
// usable source the step asks for its end.
void UTalmerIntroScreen::StartVideo(const FTalmerIntroStep& Step)
{
	UMediaSource* Source = Step.MediaSource.LoadSynchronous();
	if (!Source && !Step.VideoFile.IsEmpty())
	{
		UFileMediaSource* File = NewObject<UFileMediaSource>(this);
		File->SetFilePath(TalmerUI::ResolveMediaPath(Step.VideoFile));
		Source = File;
	}
	OpenedSource = Source;
	bool bOpened = false;
	if (Source)
	{
		MediaPlayer = NewObject<UMediaPlayer>(this);
		MediaPlayer->PlayOnOpen = true;
		MediaPlayer->SetLooping(false);
		MediaPlayer->OnEndReached.AddDynamic(this, &UTalmerIntroScreen::HandleVideoEnded);
		MediaPlayer->OnMediaOpenFailed.AddDynamic(this, &UTalmerIntroScreen::HandleVideoOpenFailed);
		MediaTexture = NewObject<UMediaTexture>(this);
		MediaTexture->SetMediaPlayer(MediaPlayer);
		MediaTexture->UpdateResource();
		if (VideoImage)
		{
			VideoImage->SetBrushResourceObject(MediaTexture);
		}
		// The sound component belongs to the player controller; without one the video plays
		// without sound.
		if (APlayerController* Owner = GetOwningPlayer())
		{
			MediaSound = NewObject<UMediaSoundComponent>(Owner);
			MediaSound->bIsUISound = true;
			USoundClass* SoundClass = Step.VideoSoundClass.LoadSynchronous();
			// A step without its own sound class uses the project's music class.
			if (!SoundClass)
			{
				const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
				SoundClass = Project ? Project->MusicSoundClass.LoadSynchronous() : nullptr;
			}
			MediaSound->SoundClass = SoundClass;
			MediaSound->SetVolumeMultiplier(Step.VideoVolume);
			MediaSound->SetMediaPlayer(MediaPlayer);
			MediaSound->RegisterComponent();
			MediaSound->Start();
		}
		// True only means that opening has begun; a later failure comes through
		// HandleVideoOpenFailed.
		bOpened = MediaPlayer->OpenSource(Source);
	}
	if (bOpened)
	{
		// NativeTick measures the stall from this moment.
		VideoOpenedAt = StepTime;
	}
	else
	{
		RequestEnd();
	}
}

// Fills the shared card widgets from the step. Parts the step leaves empty are collapsed, so
// nothing from an earlier card remains.
void UTalmerIntroScreen::ShowCard(const FTalmerIntroStep& Step)
{
	if (LogoImage)
	{
		UTexture2D* Logo = Step.Logo.LoadSynchronous();
		LogoImage->SetVisibility(Logo ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		if (Logo)
		{
			FVector2D Size = Step.LogoSize;
			if (Size.X <= 0.f || Size.Y <= 0.f)
			{
				// One missing dimension replaces both. A 1024x512 logo becomes 720x360; the lower
				// bound of 1 guards the division.
				Size = FVector2D(DefaultLogoHeight * Logo->GetSizeX() / FMath::Max(Logo->GetSizeY(), 1), DefaultLogoHeight);
			}
			LogoImage->SetBrushFromTexture(Logo);
			LogoImage->SetBrushSize(Size);
			LogoImage->SetColorAndOpacity(Step.LogoTint);
		}
	}
	auto ShowLine = [](UTextBlock* Line, const FText& Text, const FLinearColor& Color)
	{
		if (!Line)
		{
			return;
		}
		Line->SetText(Text);
		Line->SetColorAndOpacity(FSlateColor(Color));
		Line->SetVisibility(Text.IsEmpty() ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	};
	ShowLine(TitleText, Step.Title, Step.TextColor);
	FLinearColor Muted = Step.TextColor;
	// The tagline uses the title's colour at 60 percent of its alpha.
	Muted.A *= 0.6f;
	ShowLine(TaglineText, Step.Tagline, Muted);
}

// For ends the player did not ask for, so it ignores bSkippable and MinDuration. The first request
// stands; moving it later would restart the fade.
void UTalmerIntroScreen::RequestEnd()
{
	if (!bDone && EndRequestedAt < 0.f)
	{
		EndRequestedAt = StepTime;
	}
}

// A single key press may end a step only if the step allows skipping, has run for MinDuration and
// does not ask for a hold. Held keys are counted in Advance instead.
void UTalmerIntroScreen::RequestSkip()
{
	if (bDone || !Steps.IsValidIndex(StepIndex))
	{
		return;
	}
	const FTalmerIntroStep& Step = Steps[StepIndex];
	if (Step.bSkippable && StepTime >= Step.MinDuration && EndRequestedAt < 0.f && !Step.bHoldToSkip)
	{
		EndRequestedAt = StepTime;
	}
}

void UTalmerIntroScreen::SkipStep()
{
	RequestSkip();
}

// Ends at once without a fade, and without regard to whether single steps can be skipped.
void UTalmerIntroScreen::SkipAll()
{
	bDone = true;
	EndIntro();
}

void UTalmerIntroScreen::HandleVideoEnded()
{
	if (bDone || EndRequestedAt >= 0.f || !Steps.IsValidIndex(StepIndex))
	{
		return;
	}
	// The clip's end lands a frame or so before its reported length, when its fade-out is
	// nearly over: starting that fade again would flash the last picture back. The fade that
	// runs goes on, and the step ends with the clip's length at the latest.
	const FTalmerIntroStep& Step = Steps[StepIndex];
	const float End = VideoEnd(Step);
	const float FadeOut = FMath::Max(Step.FadeOut, 0.f);
	// A 10 second clip with a FadeOut of 1 that ends at 9.97 gets 9, so the fade goes on at 0.03
	// and the step ends at 10. A clip that stops at 4 fades from 4 to 5. The lower bound of 0
	// matters when the fade is longer than the clip, as a negative value would mean no request.
	EndRequestedAt = End > 0.f ? FMath::Max(0.f, FMath::Min(StepTime, End - FadeOut)) : StepTime;
}

void UTalmerIntroScreen::HandleVideoOpenFailed(FString FailedUrl)
{
	// The stall check has nothing left to wait for.
	VideoOpenedAt = -1.f;
	RequestEnd();
}

// Escape and the pause keys end the whole intro if the sequence allows it, or if there is none.
// Otherwise they count like any other key, and can skip or be held.
void UTalmerIntroScreen::OnKeyPressed(const FKey& Key)
{
	TimeSinceKey = 0.f;
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (Key == EKeys::Escape || (Project && Project->PauseKeys.Contains(Key)))
	{
		const UTalmerIntroSequence* Sequence = UTalmerIntroSequence::Get();
		if (!Sequence || Sequence->bEscapeSkipsAll)
		{
			SkipAll();
			return;
		}
	}
	// Added before the skip is tried; NativeTick reads this set to tell Advance that a key is
	// held.
	HeldKeys.Add(Key);
	RequestSkip();
}

void UTalmerIntroScreen::OnKeyReleased(const FKey& Key)
{
	HeldKeys.Remove(Key);
}

bool UTalmerIntroScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	if (Action == ETalmerMenuAction::Back)
	{
		// Reported as handled, so the base class does not act on Back as well.
		SkipAll();
		return true;
	}
	return Super::HandleMenuAction(Action);
}

// bDone says that the steps are over, bFinished that the menu has been told. Setting bFinished
// first keeps a second call, even one made during the handover, from finishing the intro twice.
// The media stops before the menu takes over, so its sound cannot run into the next screen.
void UTalmerIntroScreen::EndIntro()
{
	if (bFinished)
	{
		return;
	}
	bFinished = true;
	StopMedia();
	if (UTalmerMenuSubsystem* Menu = TalmerMenu::GetForPlayerController(GetOwningPlayer()))
	{
		TalmerMenu::FinishIntro(Menu);
	}
}

// Can be called at any time and more than once. The handlers are removed before the player closes,
// so that closing it cannot report an end for a step that is being left.
void UTalmerIntroScreen::StopMedia()
{
	if (MediaPlayer)
	{
		MediaPlayer->OnEndReached.RemoveDynamic(this, &UTalmerIntroScreen::HandleVideoEnded);
		MediaPlayer->OnMediaOpenFailed.RemoveDynamic(this, &UTalmerIntroScreen::HandleVideoOpenFailed);
		MediaPlayer->Close();
		MediaPlayer = nullptr;
	}
	if (MediaSound)
	{
		MediaSound->Stop();
		MediaSound->SetMediaPlayer(nullptr);
		MediaSound = nullptr;
	}
	OpenedSource = nullptr;
	MediaTexture = nullptr;
	VideoOpenedAt = -1.f;
}

void UTalmerIntroScreen::NativeDestruct()
{
	// Covers a screen removed before the intro came to its end.
	StopMedia();
	Super::NativeDestruct();
}

// Builds the stock layout from back to front: background, video, card, skip note. The names must
// match those in BindWidgets, or the part is never found and stays unused.
void UTalmerIntroScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	UOverlay* Root = TalmerUI::Construct<UOverlay>(Tree, TEXT("RootOverlay"));
	Tree->RootWidget = Root;
	// White, because the step's colour is multiplied onto it.
	UImage* Backdrop = TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeColorBrush(FLinearColor::White));
	if (Backdrop)
	{
		Backdrop->SetColorAndOpacity(FLinearColor::Black);
	}
	TalmerUI::AddChild(Root, Backdrop);

	UScaleBox* VideoScale = TalmerUI::Construct<UScaleBox>(Tree, TEXT("VideoScale"));
	if (VideoScale)
	{
		// Shows the whole frame, with the background visible beside it if the shapes differ.
		VideoScale->SetStretch(EStretch::ScaleToFit);
	}
	TalmerUI::AddChild(Root, VideoScale);
	FSlateBrush VideoBrush = TalmerUI::MakeColorBrush(FLinearColor::White);
	VideoBrush.ImageSize = FVector2D(1920.f, 1080.f);
	TalmerUI::AddChild(VideoScale, TalmerUI::MakeImage(Tree, TEXT("VideoImage"), VideoBrush));

	UVerticalBox* Card = TalmerUI::Construct<UVerticalBox>(Tree, TEXT("CardBox"));
	if (Card)
	{
		// Makes the scale reveal grow from the card's centre.
		Card->SetRenderTransformPivot(FVector2D(0.5f, 0.5f));
	}
	TalmerUI::AddChild(Root, Card, HAlign_Center, VAlign_Center);
	TalmerUI::AddChild(Card, TalmerUI::MakeImage(Tree, TEXT("LogoImage"), TalmerUI::MakeColorBrush(FLinearColor::White)), HAlign_Center, VAlign_Fill);

	UTextBlock* Title = TalmerUI::MakeText(Tree, TEXT("TitleText"), FText::GetEmpty(), ETalmerFont::Title, FLinearColor::White, ETextJustify::Center);
	if (Title)
	{
		FSlateFontInfo Font = Title->GetFont();
		Font.Size = FMath::RoundToInt(0.56f * static_cast<float>(Style->TitleSize));
		Font.LetterSpacing = 360;
		Title->SetFont(Font);
		Title->SetTextTransformPolicy(ETextTransformPolicy::ToUpper);
	}
	TalmerUI::AddChild(Card, Title, HAlign_Center, VAlign_Fill, FMargin(0.f, 44.f, 0.f, 0.f));
	UTextBlock* Tagline = TalmerUI::MakeText(Tree, TEXT("TaglineText"), FText::GetEmpty(), ETalmerFont::Label, FLinearColor::White, ETextJustify::Center);
	if (Tagline)
	{
		Tagline->SetTextTransformPolicy(ETextTransformPolicy::ToUpper);
	}
	TalmerUI::AddChild(Card, Tagline, HAlign_Center, VAlign_Fill, FMargin(0.f, 14.f, 0.f, 0.f));

	UHorizontalBox* Skip = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("SkipBox"));
	TalmerUI::AddChild(Root, Skip, HAlign_Right, VAlign_Bottom, FMargin(0.f, 0.f, Style->ScreenPadding.Right, 56.f));
	UTextBlock* Note = TalmerUI::MakeText(Tree, TEXT("SkipText"), TalmerText::Get(TEXT("Intro.HoldToSkip")), ETalmerFont::Label, Style->TextMuted);
	if (Note)
	{
		Note->SetTextTransformPolicy(ETextTransformPolicy::ToUpper);
	}
	TalmerUI::AddChild(Skip, Note, HAlign_Right, VAlign_Center, FMargin(0.f, 0.f, 16.f, 0.f));
	USizeBox* BarBox = TalmerUI::MakeSizeBox(Tree, TEXT("SkipBarBox"), 96.f, 3.f);
	TalmerUI::AddChild(Skip, BarBox, HAlign_Right, VAlign_Center);
	UProgressBar* Bar = Tree->ConstructWidget<UProgressBar>(UProgressBar::StaticClass(), TEXT("SkipBar"));
	if (Bar)
	{
		FProgressBarStyle BarStyle;
		BarStyle.BackgroundImage = TalmerUI::MakeColorBrush(Style->Border);
		// White again, so that the accent colour set below comes out unchanged.
		BarStyle.FillImage = TalmerUI::MakeColorBrush(FLinearColor::White);
		BarStyle.MarqueeImage = TalmerUI::MakeColorBrush(FLinearColor::White);
		TalmerUI::SetProgressBarStyle(Bar, BarStyle);
		Bar->SetFillColorAndOpacity(Style->Accent);
		Bar->SetPercent(0.f);
	}
	TalmerUI::AddChild(BarBox, Bar);
}

// Finds the parts by name, whoever built the tree. A layout may leave some out: the code that uses
// them checks for null first.
void UTalmerIntroScreen::BindWidgets()
{
	Super::BindWidgets();
	if (!WidgetTree)
	{
		return;
	}
	FindNamedWidget(Background, TEXT("Background"));
	FindNamedWidget(VideoImage, TEXT("VideoImage"));
	FindNamedWidget(CardBox, TEXT("CardBox"));
	FindNamedWidget(LogoImage, TEXT("LogoImage"));
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(TaglineText, TEXT("TaglineText"));
	FindNamedWidget(SkipBox, TEXT("SkipBox"));
	FindNamedWidget(SkipText, TEXT("SkipText"));
	FindNamedWidget(SkipBar, TEXT("SkipBar"));
}
