#pragma once

#include "CoreTypes.h"
#include "Fonts/FontMeasure.h"
#include "Rendering/RenderingCommon.h"
#include "Templates/SharedPointer.h"

// What the rest of the UI asks of whatever draws it.
class FSlateRenderer
{
public:
	virtual ~FSlateRenderer() = default;

	virtual TSharedRef<FSlateFontMeasure> GetFontMeasureService() const = 0;
	// Severity 0..10. Correct shifts colours so the viewer can tell them apart; otherwise the view
	// is shown as that viewer sees it. bShowCorrectionWithDeficiency shows the correction as seen
	// by the viewer.
	virtual void SetColorVisionDeficiencyType(EColorVisionDeficiency Type, int32 Severity, bool bCorrectDeficiency, bool bShowCorrectionWithDeficiency) = 0;
};
