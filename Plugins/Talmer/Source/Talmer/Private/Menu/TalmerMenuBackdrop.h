#pragma once

#include "CoreMinimal.h"
#include "Menu/TalmerMenuBackgroundLook.h"
#include "UObject/SoftObjectPath.h"

class FReferenceCollector;
class UUserWidget;
class UTexture2D;
class UTalmerMenuSubsystem;

// The menu background of one local player: the widget under the screens while one of them asks
// for it, and the look code chose in place of the style's.
class FTalmerMenuBackdrop
{
public:
	explicit FTalmerMenuBackdrop(UTalmerMenuSubsystem& InMenu);

	// The override when code set one, else the style's look.
	FTalmerMenuBackgroundLook GetLook() const;
	void SetOverride(ETalmerMenuBackground Type, UTexture2D* Image, const FString& Video, const FLinearColor& Color, float Dim);
	void ResetOverride();
	// Shows the widget while a screen wants it and there is something to show, else drops it.
	void Update();
	// Removes the widget (the world that held it ended); the override stays.
	void Drop();

	// Of the registered background class (the menu's accessor gives it its type).
	UUserWidget* GetWidget() const { return Widget; }

	void AddReferencedObjects(FReferenceCollector& Collector);

private:
	// Drops the widget and lets Update build one with the new look.
	void Rebuild();

	UTalmerMenuSubsystem& Menu;
	UUserWidget* Widget = nullptr;
	// The menu's own members, where scripts and the collector find them.
	FTalmerMenuBackgroundLook& MenuBackgroundOverride;
	bool& bBackgroundOverridden;
	// GetLook is asked at every stack change; a bad image is said once.
	mutable FSoftObjectPath WarnedImage;
};
