#pragma once

#include "Components/SlateWrapperTypes.h"
#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class FReferenceCollector;
class SWidget;
class UBackgroundBlur;
class UClass;
class UTalmerMenuSubsystem;
class UTalmerScreen;

// The screen stack of one local player: the open screens (bottom first), the screens whose
// closing transition still runs and a pool of closed screens kept for reuse. A screen is in at
// most one of the three at any time. What a push or a pop changes beyond the stack (background,
// input mode, pause, the pause menu's track, the events) is asked of the menu it belongs to.
class FTalmerScreenStack
{
public:
	explicit FTalmerScreenStack(UTalmerMenuSubsystem& InMenu);
	// A blur still drawn under a screen leaves the viewport with the stack.
	~FTalmerScreenStack();

	UTalmerScreen* Push(UClass* Class);
	// A screen of Class made and built ahead, for a push expected soon (the next push of Class
	// takes it); nothing while one of Class is open or waits to be taken, here or in the pool, or
	// while a screen opens or closes.
	void Prepare(UClass* Class);
	// The steps of a push once the screen exists: shown on top, above the one it covers.
	void PlaceOnTop(UTalmerScreen* Screen);
	void Pop(UTalmerScreen* Screen);
	// Closes the whole stack, ending any key capture.
	void CloseAll();
	void RebuildForLook();
	// Forgets every screen without closing transitions and returns the open ones, topmost first.
	TArray<UTalmerScreen*> DropAll();

	const TArray<UTalmerScreen*>& GetScreens() const { return Stack; }
	const TArray<UTalmerScreen*>& GetClosing() const { return Closing; }
	const TArray<UTalmerScreen*>& GetPool() const { return Pool; }
	UTalmerScreen* GetTop() const { return Stack.Num() > 0 ? Stack.Last() : nullptr; }
	// The lowest open screen of Class (or a subclass); closing ones count unless bSkipClosing.
	UTalmerScreen* FindOpen(const UClass* Class, bool bSkipClosing = false) const;

	void AddReferencedObjects(FReferenceCollector& Collector);

	// Once a frame: gives a screen's backdrop blur back to it once the transition that drew the
	// blur under the screen beneath is over.
	void Tick();

private:
	void HandleClosingFinished(UTalmerScreen* Screen);
	// A screen that hides the one beneath it fades in over that one (or out, revealing it) while
	// that one fades the other way. Its backdrop blur, drawn where it belongs, would blur a screen
	// that changes every frame and so be made anew every frame; drawn just under the screen
	// beneath, it blurs only what lies under both, which holds still, so it is made once and
	// blended by the screen's opacity. Once only the screen above shows, the blur goes back in it
	// over the same pixels, and is taken from what was kept.
	void BeginBlurUnder(UTalmerScreen* Over, UTalmerScreen* Beneath, bool bOverCloses);
	void EndBlurUnder();

	struct FBlurUnder
	{
		TWeakObjectPtr<UTalmerScreen> Over;
		TWeakObjectPtr<UTalmerScreen> Beneath;
		TWeakObjectPtr<UBackgroundBlur> Blur;
		TSharedPtr<SWidget> Widget;
		ESlateVisibility BlurVisibility = ESlateVisibility::Visible;
		bool bOverCloses = false;
	};

	UTalmerMenuSubsystem& Menu;
	// The menu's own Stack, where scripts and the collector find it.
	TArray<UTalmerScreen*>& Stack;
	TArray<UTalmerScreen*> Closing;
	TArray<UTalmerScreen*> Pool;
	// At most one screen made ahead of its push (see Prepare).
	UTalmerScreen* Prepared = nullptr;
	bool bClosingAll = false;
	FBlurUnder BlurUnder;
};
