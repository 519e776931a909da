#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Layout/Margin.h"
#include "Style/TalmerStyleTypes.h"
#include "Types/TalmerMainMenuLayout.h"

#include "TalmerStyleLook.generated.h"

class UFont;

// The part of the style most widgets read: palette, fonts and sizes, spacing and motion. The
// style asset (UTalmerStyle, Style/TalmerStyle.h) adds sounds, music, the menu background and
// textures; code that reads only these values includes this header alone, so editing the asset's
// header rebuilds only the code that uses what it adds. Colours are linear.
UCLASS(Abstract)
class TALMER_API UTalmerStyleLook : public UPrimaryDataAsset
{
	GENERATED_BODY()

public:
	UTalmerStyleLook();

	// Look

	// Applied on top of this style at run time; the asset itself keeps its own values.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerStylePreset Preset;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerMainMenuLayout MainMenuLayout;

	// Typeface of the Title font; empty means "Regular".
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FName TitleTypeface;

	// Palette

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor Background;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor Surface;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor SurfaceHighlight;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor Border;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor Accent;

	// Text drawn on the accent colour.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor AccentText;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor Text;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor TextMuted;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor Danger;

	// Darkens what lies behind dialogs and overlays.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FLinearColor Backdrop;

	// Fonts and sizes

	// Empty uses the engine font.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TObjectPtr<UFont> FontFamily;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 TitleSize;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 HeadingSize;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MenuButtonSize;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 BodySize;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 SmallSize;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 LabelSize;

	// Thousandths of an em.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 TitleLetterSpacing;

	// Thousandths of an em.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 LabelLetterSpacing;

	// Spacing

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FMargin ScreenPadding;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MenuButtonWidth;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MenuButtonHeight;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float RowHeight;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MaxContentWidth;

	// Motion

	// Seconds.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float TransitionTime;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAnimations;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETalmerEasing TransitionEasing;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float SlideDistance;

	// How fast highlight, focus and press amounts follow their targets.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float HighlightSpeed;

	// Above 0 adds a blur layer behind framed screens.
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float BackgroundBlur;
};

namespace TalmerUI
{
	// The effective style (TalmerUI::GetStyle) seen through the values this header declares.
	TALMER_API const UTalmerStyleLook* GetStyleLook();
}
