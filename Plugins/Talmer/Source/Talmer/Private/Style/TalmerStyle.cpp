/*
 * Sets the default look of the menus, replaces parts of it from presets, and answers lookups for
 * fonts and interface sounds. ApplyPreset copies a preset's values into the style's own fields, so
 * GetFont picks up the new title typeface and letter spacing without knowing about presets. The
 * preset looks are shared constants and are only read.
 */
#include "Style/TalmerStyle.h"

#include "Engine/Font.h"
#include "Style/TalmerStyleInternal.h"
#include "Style/TalmerUIStyle.h"

namespace
{
	// A six-digit sRGB code as the engine converts it, with the alpha set afterwards.
	FLinearColor Hex(const TCHAR* Code, float Alpha)
	{
		FLinearColor Color(FColor::FromHex(FString(Code)));
		Color.A = Alpha;
		return Color;
	}

	// Everything a preset overwrites; the rest of the style stays as it was.
	struct FPresetLook
	{
		// The looks below are filled in by position, so the field order here must match them.
		// Swapping two neighbouring colours would still compile and simply mix up the values.
		FLinearColor Background;
		FLinearColor Surface;
		FLinearColor SurfaceHighlight;
		FLinearColor Border;
		FLinearColor Accent;
		FLinearColor AccentText;
		FLinearColor Text;
		FLinearColor TextMuted;
		FLinearColor Danger;
		FLinearColor Backdrop;
		int32 TitleLetterSpacing;
		int32 LabelLetterSpacing;
		const TCHAR* TitleTypeface;
		float BackgroundBlur;
		float SlideDistance;
		ETalmerEasing TransitionEasing;
		float TransitionTime;
	};

	// Returns null for a preset without a look of its own, Custom included, which tells
	// ApplyPreset to leave the values alone.
	const FPresetLook* FindPresetLook(ETalmerStylePreset Preset)
	{
		// These are built on the first call and last for the rest of the program, so the returned
		// pointer stays valid.
		static const FPresetLook Clean = {
			Hex(TEXT("EEF1F5"), 0.97f), Hex(TEXT("FFFFFF"), 0.96f), Hex(TEXT("DCE5F2"), 0.98f), FLinearColor(0.f, 0.f, 0.f, 0.12f),
			Hex(TEXT("2F6FED"), 1.f), Hex(TEXT("FFFFFF"), 1.f), Hex(TEXT("141922"), 1.f), Hex(TEXT("566070"), 1.f),
			Hex(TEXT("D23B3B"), 1.f), Hex(TEXT("0E131B"), 0.45f), 110, 140, TEXT("Bold"), 10.f, 30.f, ETalmerEasing::EaseOut, 0.24f};
		static const FPresetLook DarkSciFi = {
			Hex(TEXT("04080E"), 0.95f), Hex(TEXT("08131E"), 0.9f), Hex(TEXT("0F2A3D"), 0.95f), Hex(TEXT("3FD2FF"), 0.2f),
			Hex(TEXT("2EE6FF"), 1.f), Hex(TEXT("021319"), 1.f), Hex(TEXT("E4FAFF"), 1.f), Hex(TEXT("7AA3B3"), 1.f),
			Hex(TEXT("FF4D6D"), 1.f), Hex(TEXT("010409"), 0.7f), 420, 320, TEXT("Regular"), 4.f, 18.f, ETalmerEasing::Exponential, 0.2f};
		static const FPresetLook Fantasy = {
			Hex(TEXT("130D07"), 0.95f), Hex(TEXT("231910"), 0.9f), Hex(TEXT("3B2A17"), 0.95f), Hex(TEXT("D9B26F"), 0.24f),
			Hex(TEXT("D9A441"), 1.f), Hex(TEXT("1A1006"), 1.f), Hex(TEXT("F4E8CF"), 1.f), Hex(TEXT("B39C78"), 1.f),
			Hex(TEXT("C8452F"), 1.f), Hex(TEXT("0A0603"), 0.65f), 60, 200, TEXT("Bold"), 8.f, 40.f, ETalmerEasing::Back, 0.32f};
		static const FPresetLook Minimal = {
			Hex(TEXT("000000"), 0.9f), FLinearColor(1.f, 1.f, 1.f, 0.04f), FLinearColor(1.f, 1.f, 1.f, 0.1f), FLinearColor(1.f, 1.f, 1.f, 0.08f),
			Hex(TEXT("FFFFFF"), 1.f), Hex(TEXT("000000"), 1.f), Hex(TEXT("FFFFFF"), 1.f), Hex(TEXT("8C8C8C"), 1.f),
			Hex(TEXT("FF5A5A"), 1.f), Hex(TEXT("000000"), 0.72f), 300, 200, TEXT("Light"), 0.f, 0.f, ETalmerEasing::EaseInOut, 0.2f};

		switch (Preset)
		{
			case ETalmerStylePreset::Clean:
				return &Clean;
			case ETalmerStylePreset::DarkSciFi:
				return &DarkSciFi;
			case ETalmerStylePreset::Fantasy:
				return &Fantasy;
			case ETalmerStylePreset::Minimal:
				return &Minimal;
			default:
				return nullptr;
		}
	}

	// The sound slots in the order of ETalmerUISound.
	using FSoundMember = TObjectPtr<USoundBase> UTalmerStyle::*;
	// Pointers to members let one table serve any style object. The assertion below catches a
	// missing entry but not two in the wrong order, which would play the wrong sound.
	const FSoundMember SoundMembers[] = {
		&UTalmerStyle::HoverSound,
		&UTalmerStyle::ConfirmSound,
		&UTalmerStyle::BackSound,
		&UTalmerStyle::TabSound,
		&UTalmerStyle::SliderTickSound,
		&UTalmerStyle::ToggleOnSound,
		&UTalmerStyle::ToggleOffSound,
		&UTalmerStyle::ErrorSound,
		&UTalmerStyle::MenuOpenSound,
		&UTalmerStyle::MenuCloseSound,
		&UTalmerStyle::ListenSound,
		&UTalmerStyle::KeyBoundSound,
		&UTalmerStyle::AppliedSound,
		&UTalmerStyle::CountdownTickSound,
		&UTalmerStyle::NotificationSound,
	};
	static_assert(sizeof(SoundMembers) / sizeof(SoundMembers[0]) == (size_t)ETalmerUISound::Count, "one sound slot per UI sound");
}

// Preset starts as Custom, which has no look to copy, so applying it leaves these defaults in
// place. FontFamily starts null, which makes GetFont use the engine font.
UTalmerStyleLook::UTalmerStyleLook()
	: Preset(ETalmerStylePreset::Custom), MainMenuLayout(ETalmerMainMenuLayout::LeftColumn), TitleTypeface(TEXT("Bold")), Background(Hex(TEXT("0B0E14"), 0.96f)), Surface(Hex(TEXT("141923"), 0.88f)), SurfaceHighlight(Hex(TEXT("232B3A"), 0.95f)), Border(1.f, 1.f, 1.f, 0.09f), Accent(Hex(TEXT("E9A93B"), 1.f)), AccentText(Hex(TEXT("17120A"), 1.f)), Text(Hex(TEXT("F2F4F8"), 1.f)), TextMuted(Hex(TEXT("9AA4B5"), 1.f)), Danger(Hex(TEXT("EF5B5B"), 1.f)), Backdrop(Hex(TEXT("05070B"), 0.62f)), FontFamily(nullptr), TitleSize(72), HeadingSize(34), MenuButtonSize(24), BodySize(18), SmallSize(15), LabelSize(13), TitleLetterSpacing(180), LabelLetterSpacing(160), ScreenPadding(110.f, 80.f, 110.f, 80.f), MenuButtonWidth(420.f), MenuButtonHeight(58.f), RowHeight(56.f), MaxContentWidth(1560.f), TransitionTime(0.24f), bAnimations(true), TransitionEasing(ETalmerEasing::EaseOut), SlideDistance(36.f), HighlightSpeed(14.f), BackgroundBlur(8.f)
{
}

// Only sound, background, music and gamepad defaults are set here; the base class constructor has
// already filled in the look.
UTalmerStyle::UTalmerStyle()
	: UISoundVolume(1.f), HoverSoundInterval(0.08f), SliderSoundInterval(0.05f), MenuBackground(ETalmerMenuBackground::LiveScene), MenuBackgroundColor(0.01f, 0.012f, 0.018f, 1.f), MenuBackgroundDim(0.2f), LiveSceneDim(0.f), MusicVolume(1.f), MusicFadeInSeconds(1.5f), MusicFadeOutSeconds(1.f), bLoopMusic(true), MusicStartTime(0.f), bKeepMusicInPauseMenu(false), DefaultGamepadStyle(ETalmerGamepadStyle::Xbox)
{
}

// Overwrites just the fields held in FPresetLook, so edits made to those are lost, while font
// sizes, layout and sounds keep their values.
void UTalmerStyle::ApplyPreset(ETalmerStylePreset InPreset)
{
	if (const FPresetLook* Look = FindPresetLook(InPreset))
	{
		Background = Look->Background;
		Surface = Look->Surface;
		SurfaceHighlight = Look->SurfaceHighlight;
		Border = Look->Border;
		Accent = Look->Accent;
		AccentText = Look->AccentText;
		Text = Look->Text;
		TextMuted = Look->TextMuted;
		Danger = Look->Danger;
		Backdrop = Look->Backdrop;
		TitleLetterSpacing = Look->TitleLetterSpacing;
		LabelLetterSpacing = Look->LabelLetterSpacing;
		TitleTypeface = FName(Look->TitleTypeface);
		BackgroundBlur = Look->BackgroundBlur;
		SlideDistance = Look->SlideDistance;
		TransitionEasing = Look->TransitionEasing;
		TransitionTime = Look->TransitionTime;
	}
	// The preset is now part of the values: applying it again on a copy must change nothing.
	Preset = ETalmerStylePreset::Custom;
}

FSlateFontInfo UTalmerStyle::GetFont(ETalmerFont Font) const
{
	// Starting values for body text, also used for a font the switch does not name. Small changes
	// only the size and keeps the rest.
	int32 Size = BodySize;
	FName Typeface(TEXT("Regular"));
	int32 LetterSpacing = 0;
	switch (Font)
	{
		case ETalmerFont::Title:
			Size = TitleSize;
			// A title typeface that was cleared falls back to Regular, so no empty name reaches
			// the font.
			Typeface = TitleTypeface.IsNone() ? FName(TEXT("Regular")) : TitleTypeface;
			LetterSpacing = TitleLetterSpacing;
			break;
		case ETalmerFont::Heading:
			Size = HeadingSize;
			Typeface = FName(TEXT("Bold"));
			LetterSpacing = 40;
			break;
		case ETalmerFont::MenuButton:
			Size = MenuButtonSize;
			Typeface = FName(TEXT("Bold"));
			LetterSpacing = 60;
			break;
		case ETalmerFont::Small:
			Size = SmallSize;
			break;
		case ETalmerFont::Label:
			Size = LabelSize;
			Typeface = FName(TEXT("Bold"));
			LetterSpacing = LabelLetterSpacing;
			break;
		default:
			break;
	}

	// The style's own font wins over the engine font. If neither exists, the info is built without
	// a font object but still carries the size and typeface.
	const UObject* FontObject = FontFamily ? static_cast<const UObject*>(FontFamily.Get()) : TalmerUI::Private::GetEngineFont();
	FSlateFontInfo Info = FontObject ? FSlateFontInfo(FontObject, (float)Size, Typeface, FFontOutlineSettings())
									 : FSlateFontInfo(static_cast<const UObject*>(nullptr), (float)Size, Typeface);
	// Set afterwards because neither constructor call above passes the spacing.
	Info.LetterSpacing = LetterSpacing;
	return Info;
}

USoundBase* UTalmerStyle::GetUISound(ETalmerUISound Sound) const
{
	const int32 Index = (int32)Sound;
	// Count is one past the last slot, so it is refused along with anything outside the table.
	if (Index < 0 || Index >= (int32)ETalmerUISound::Count)
	{
		return nullptr;
	}
	// Reads the slot from this style. The result is null when no sound is assigned, so callers
	// must allow for silence.
	return (this->*SoundMembers[Index]).Get();
}

const UTalmerStyleLook* TalmerUI::GetStyleLook()
{
	// Converts to the base class, for callers that need only the look; a null style stays null.
	return TalmerUI::GetStyle();
}
