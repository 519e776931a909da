#pragma once

#include "CoreMinimal.h"

class UImage;
class UTextBlock;
class UVerticalBox;
class UWidget;
class UWidgetTree;

// What the browser and the host screen share: their wide frame, the busy spinner and the status
// line. Game thread only.
namespace TalmerSessionScreens
{
	// The browser's degrees per second, also the host screen's.
	inline constexpr float SpinnerDegreesPerSecond = 300.f;

	// "RootOverlay" as the tree's root, an optional "Blur", the "Backdrop" and the "Content" box,
	// which it returns; null without a tree or style.
	UVerticalBox* MakeWideFrame(UWidgetTree* Tree);
	// The accent-tinted spinner image, Size by Size.
	UImage* MakeSpinner(UWidgetTree* Tree, float Size);
	// The title in the title font at 0.58 of the style's title size.
	UTextBlock* MakeTitle(UWidgetTree* Tree, const FText& Text);

	// An empty text collapses the status line; the spinner shows only while bBusy.
	void SetStatus(UTextBlock* StatusText, UImage* Spinner, const FText& Text, bool bBusy);
	// Turns a shown spinner on by the frame's share of a turn; the angle wraps at 360.
	void TurnSpinner(UImage* Spinner, float& InOutAngle, float DeltaSeconds);

	// Collapsed when hidden, so the row closes up.
	void ShowOrCollapse(UWidget* Widget, bool bShown);

	// The width of a column of the browser, its header's and its rows' cells alike: at least
	// Width, and room for the header (with its sort arrow) in the longest of the languages.
	float GetColumnWidth(const TCHAR* HeaderKey, float Width);
}
