#pragma once

#include "CoreMinimal.h"
#include "Loading/TalmerLoadingScreenState.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateTypes.h"
#include "Templates/SharedPointer.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class UTexture2D;

// The loading screen the movie player paints on its own thread while the game thread is held in
// a blocking map load. It looks like the loading widget, so nothing jumps when the game thread
// stops and resumes. Built on the game thread; afterwards its bound attributes run on the movie
// thread and read only the shared state (its progress and its fixed tip fields) and what was
// copied here at construction, never an engine object or the UI application.
class TALMER_API STalmerLoadingScreen : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(STalmerLoadingScreen)
		: _Background(nullptr)
	{
	}
	SLATE_ARGUMENT(TSharedPtr<FTalmerLoadingScreenState>, State)
	// Kept referenced by the loading for the whole load.
	SLATE_ARGUMENT(UTexture2D*, Background)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	// What the bound attributes show at clock time Now; the movie thread calls these.
	float GetPercent() const;
	FText GetPercentText() const;
	FText GetTipText(double Now) const;
	float GetSpinnerAngle(double Now) const;

private:
	TSharedPtr<FTalmerLoadingScreenState> State;
	// Display strings fixed at construction: a text resolved on the movie thread could rebuild
	// its cached string while the game thread reads it.
	TArray<FText> TipTexts;
	TArray<FText> PercentTexts;

	FSlateBrush BackdropBrush;
	FSlateBrush DimBrush;
	FSlateBrush GlowBrush;
	FSlateBrush VignetteBrush;
	FSlateBrush SpinnerBrush;
	FSlateBrush AccentLineBrush;
	FSlateBrush BackgroundBrush;
	FProgressBarStyle BarStyle;
};
