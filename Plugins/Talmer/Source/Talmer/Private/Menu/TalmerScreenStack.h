#pragma once

#include "CoreMinimal.h"

class FReferenceCollector;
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

	UTalmerScreen* Push(UClass* Class);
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

private:
	void HandleClosingFinished(UTalmerScreen* Screen);

	UTalmerMenuSubsystem& Menu;
	// The menu's own Stack, where scripts and the collector find it.
	TArray<UTalmerScreen*>& Stack;
	TArray<UTalmerScreen*> Closing;
	TArray<UTalmerScreen*> Pool;
	bool bClosingAll = false;
};
