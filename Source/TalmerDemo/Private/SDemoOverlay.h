#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class STextBlock;

// A box that takes keyboard focus and shows the last key pressed while it had it. Keys go on to
// the game afterwards (it does not handle them).
class SDemoKeyBox : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SDemoKeyBox)
	{
	}
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	const FString& GetLastKey() const { return LastKey; }

	// SWidget
	bool SupportsKeyboardFocus() const override { return true; }
	FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

private:
	FString LastKey;
};

// What the demo shows until the plugin has screens of its own: its title, the map that is
// loaded, and a focusable box that echoes keys (so a typed key can be seen to arrive).
class SDemoOverlay : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SDemoOverlay)
	{
	}
	// The line naming the map; read every frame, so a map change shows at once.
	SLATE_ATTRIBUTE(FText, MapText)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	TSharedRef<SDemoKeyBox> GetKeyBox() const { return KeyBox.ToSharedRef(); }

private:
	TSharedPtr<SDemoKeyBox> KeyBox;
};
