/*
 * Defines the names under which settings are stored and looked up, one shared constant for each so
 * that callers don't repeat the text. The part before the dot groups related settings. These texts
 * also stand before the "=" in the settings file, so changing one cuts off values already saved
 * under the old text. A new one must not contain "=" or begin with "[", ";" or "#", or the file
 * writer leaves it out.
 */
#include "Settings/Values/TalmerSettingIds.h"

namespace TalmerSettingIds
{
	// These constants are built during static initialization, so a static initializer in another
	// source file must not rely on them being ready.
	const FName DisplayBrightness(TEXT("Display.Brightness"));
	const FName DisplayMotionBlur(TEXT("Display.MotionBlur"));
	const FName DisplayAntiAliasingMethod(TEXT("Display.AntiAliasingMethod"));
	const FName DisplayHDR(TEXT("Display.HDR"));
	const FName DisplayUpscaler(TEXT("Display.Upscaler"));
	const FName DisplayFrameGeneration(TEXT("Display.FrameGeneration"));

	const FName AudioMaster(TEXT("Audio.Master"));
	const FName AudioMusic(TEXT("Audio.Music"));
	const FName AudioEffects(TEXT("Audio.Effects"));
	const FName AudioDialogue(TEXT("Audio.Dialogue"));
	const FName AudioInterface(TEXT("Audio.Interface"));
	const FName AudioQuality(TEXT("Audio.Quality"));
	const FName AudioOutputDevice(TEXT("Audio.OutputDevice"));

	const FName ControlsMouseSensitivity(TEXT("Controls.MouseSensitivity"));
	const FName ControlsGamepadSensitivity(TEXT("Controls.GamepadSensitivity"));
	const FName ControlsInvertLook(TEXT("Controls.InvertLook"));
	const FName ControlsInvertLookX(TEXT("Controls.InvertLookX"));
	const FName ControlsStickDeadZone(TEXT("Controls.StickDeadZone"));
	const FName ControlsVibration(TEXT("Controls.Vibration"));
	const FName ControlsButtonPrompts(TEXT("Controls.ButtonPrompts"));
	const FName ControlsToggleMode(TEXT("Controls.ToggleMode"));

	// The settings file lists ids in alphabetical order within a section, so this group comes
	// before the Audio one there, whatever the order here.
	const FName AccessibilitySubtitles(TEXT("Accessibility.Subtitles"));
	const FName AccessibilitySubtitleSize(TEXT("Accessibility.SubtitleSize"));
	const FName AccessibilitySubtitleBackground(TEXT("Accessibility.SubtitleBackground"));
	const FName AccessibilitySpeakerNames(TEXT("Accessibility.SpeakerNames"));
	const FName AccessibilitySpeakerColors(TEXT("Accessibility.SpeakerColors"));
	const FName AccessibilityColorVision(TEXT("Accessibility.ColorVision"));
	const FName AccessibilityColorVisionStrength(TEXT("Accessibility.ColorVisionStrength"));
	const FName AccessibilityInterfaceScale(TEXT("Accessibility.InterfaceScale"));
	const FName AccessibilityTextSize(TEXT("Accessibility.TextSize"));
	const FName AccessibilityHighContrast(TEXT("Accessibility.HighContrast"));
	const FName AccessibilitySafeZone(TEXT("Accessibility.SafeZone"));
	const FName AccessibilityCameraShake(TEXT("Accessibility.CameraShake"));
	const FName AccessibilityReduceMotion(TEXT("Accessibility.ReduceMotion"));
	const FName AccessibilityHoldToConfirm(TEXT("Accessibility.HoldToConfirm"));

	const FName GameLanguage(TEXT("Game.Language"));
	const FName GameDifficulty(TEXT("Game.Difficulty"));
	const FName GameFieldOfView(TEXT("Game.FieldOfView"));
	const FName GameShowHUD(TEXT("Game.ShowHUD"));
	const FName GameShowCrosshair(TEXT("Game.ShowCrosshair"));
	const FName GameShowHints(TEXT("Game.ShowHints"));

	// The name is stored as text and the icon as a number, so they land in different sections of
	// the settings file, [Strings] and [Values].
	const FName ProfileName(TEXT("Profile.Name"));
	const FName ProfileIcon(TEXT("Profile.Icon"));

	// The text begins with "Talmer" although the constant's name doesn't, so search for the text
	// when looking in a settings file.
	const FName SetupDone(TEXT("Talmer.SetupDone"));
	const FName WarningSeen(TEXT("Talmer.WarningSeen"));
}
