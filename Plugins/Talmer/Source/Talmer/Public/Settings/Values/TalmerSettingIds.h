#pragma once

#include "CoreMinimal.h"

// The setting ids the whole front end shares. A project adds its own ids freely (its extra volumes,
// value rows of its settings layout); these are the ones the plugin itself reads. They are set during
// static initialisation, so other static initialisers must spell the id out instead.
namespace TalmerSettingIds
{
	extern TALMER_API const FName DisplayBrightness;
	extern TALMER_API const FName DisplayMotionBlur;
	extern TALMER_API const FName DisplayAntiAliasingMethod;
	extern TALMER_API const FName DisplayHDR;
	extern TALMER_API const FName DisplayUpscaler;
	extern TALMER_API const FName DisplayFrameGeneration;

	extern TALMER_API const FName AudioMaster;
	extern TALMER_API const FName AudioMusic;
	extern TALMER_API const FName AudioEffects;
	extern TALMER_API const FName AudioDialogue;
	extern TALMER_API const FName AudioInterface;
	extern TALMER_API const FName AudioQuality;
	extern TALMER_API const FName AudioOutputDevice;

	extern TALMER_API const FName ControlsMouseSensitivity;
	extern TALMER_API const FName ControlsGamepadSensitivity;
	extern TALMER_API const FName ControlsInvertLook;
	extern TALMER_API const FName ControlsInvertLookX;
	extern TALMER_API const FName ControlsStickDeadZone;
	extern TALMER_API const FName ControlsVibration;
	extern TALMER_API const FName ControlsButtonPrompts;
	extern TALMER_API const FName ControlsToggleMode;

	extern TALMER_API const FName AccessibilitySubtitles;
	extern TALMER_API const FName AccessibilitySubtitleSize;
	extern TALMER_API const FName AccessibilitySubtitleBackground;
	extern TALMER_API const FName AccessibilitySpeakerNames;
	extern TALMER_API const FName AccessibilitySpeakerColors;
	extern TALMER_API const FName AccessibilityColorVision;
	extern TALMER_API const FName AccessibilityColorVisionStrength;
	extern TALMER_API const FName AccessibilityInterfaceScale;
	extern TALMER_API const FName AccessibilityTextSize;
	extern TALMER_API const FName AccessibilityHighContrast;
	extern TALMER_API const FName AccessibilitySafeZone;
	extern TALMER_API const FName AccessibilityCameraShake;
	extern TALMER_API const FName AccessibilityReduceMotion;
	extern TALMER_API const FName AccessibilityHoldToConfirm;

	extern TALMER_API const FName GameLanguage;
	extern TALMER_API const FName GameDifficulty;
	extern TALMER_API const FName GameFieldOfView;
	extern TALMER_API const FName GameShowHUD;
	extern TALMER_API const FName GameShowCrosshair;
	extern TALMER_API const FName GameShowHints;

	extern TALMER_API const FName ProfileName;
	extern TALMER_API const FName ProfileIcon;

	extern TALMER_API const FName SetupDone;
	extern TALMER_API const FName WarningSeen;
}
