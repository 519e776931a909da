#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Style/TalmerStyleTypes.h"

class UObject;
class USoundBase;
class UTalmerUserWidget;
class UUserWidget;

DECLARE_MULTICAST_DELEGATE_TwoParams(FTalmerUISoundPlayed, ETalmerUISound, USoundBase*);

// The interface state every widget of every local player shares: one copy per process, used on
// the game thread only. Times are platform seconds.
namespace TalmerUI
{
	// UI sounds. Each slot (a style sound, or Count for sounds played as assets) has its own
	// minimum interval, so different sounds may play in one frame but the same sound never twice
	// within its interval, whichever widget or player asks.

	// Plays the effective style's sound for Sound; false for Count and beyond, an empty slot, or
	// when the throttle or the world refuses it.
	TALMER_API bool PlayUISound(const UObject* WorldContext, ETalmerUISound Sound);
	// Plays a sound that is no style slot, throttled under Count.
	TALMER_API bool PlayUISoundAsset(const UObject* WorldContext, USoundBase* Sound);
	TALMER_API bool PlayLimitedSound(const UObject* WorldContext, ETalmerUISound Slot, USoundBase* Sound);
	// Hover sounds stay silent for Seconds from now; never shortens an earlier suppression.
	TALMER_API void SuppressHoverSounds(double Seconds);
	// Rises by one for every UI sound that plays: clickable widgets compare it around their click
	// handlers to play the confirm sound only when the handlers played none.
	TALMER_API int32 GetUISoundCount();
	TALMER_API FTalmerUISoundPlayed& OnUISoundPlayed();

	// Pointer mode: whether the mouse is the active pointer.
	TALMER_API void SetUsingMouse(bool bUsingMouse);
	TALMER_API bool IsUsingMouse();
	// Focus always shows; while the mouse is the pointer, so does the hovered control (one that
	// takes no focus, such as a tab, lights up under the pointer too). Pointing at a control that
	// takes focus gives it the focus, so hover and keys share one highlighted control.
	TALMER_API bool IsHighlighted(bool bHovered, bool bFocused);

	// The control the mouse pointer entered last. Recording it while the mouse is the pointer
	// gives it the owning player's focus when it can take it and no text box is being typed in.
	// Clearing only forgets Widget itself, so a late leave of one control cannot wipe the record
	// of the next.
	TALMER_API void SetFocusedWidget(UTalmerUserWidget* Widget, bool bFocused);
	TALMER_API UTalmerUserWidget* GetFocusedWidget();

	TALMER_API void SetFocusable(UUserWidget* Widget, bool bFocusable);

	// One frame of a frame-rate independent exponential approach; the delta counts at most 0.1 s,
	// and the result snaps to Target within 0.001 of it.
	TALMER_API float Approach(float Current, float Target, float Speed, float DeltaSeconds);

	// Makes every text block of the widget's tree (nested widgets' trees too) resolve its text
	// again, so a language switch shows without rebuilding.
	TALMER_API void RefreshTexts(UUserWidget* Widget);

	// Back to a fresh process: no sound played, nothing suppressed, counter 0, no pointer, no
	// control recorded, no listeners. For the test harness.
	TALMER_API void ResetWidgetState();
}
