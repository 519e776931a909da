/*
 * Shows text through an STextBlock while keeping its own copy of the text, font, colours and
 * layout choices. The copy lets setters work before the Slate widget is built, and lets a widget
 * rebuilt after a release come back with the same look. Direct writes to the public fields bypass
 * the setters, so a built widget shows them only after SynchronizeProperties.
 */
#pragma once

#include "Components/Widget.h"
#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Internationalization/Text.h"
#include "Styling/SlateColor.h"
#include "Types/SlateEnums.h"
#include "TextBlock.generated.h"

class STextBlock;

// A run of text in one font, measured with the real font metrics; wraps at a given width or,
// with auto-wrap, at the width its parent gives it.
UCLASS()
class UMG_API UTextBlock : public UWidget
{
	GENERATED_BODY()

public:
	UTextBlock();

	// Refers to the member itself, so a later SetText changes what the caller sees; copy it to
	// keep the old text.
	const FText& GetText() const { return Text; }
	void SetText(const FText& InText);
	const FSlateFontInfo& GetFont() const { return Font; }
	void SetFont(const FSlateFontInfo& InFont);
	const FSlateColor& GetColorAndOpacity() const { return ColorAndOpacity; }
	void SetColorAndOpacity(const FSlateColor& InColorAndOpacity);
	// Alpha of the text colour only.
	void SetOpacity(float InOpacity);
	ETextJustify GetJustification() const { return Justification; }
	void SetJustification(ETextJustify InJustification);
	bool GetAutoWrapText() const { return bAutoWrapText; }
	void SetAutoWrapText(bool bInAutoWrapText);
	// 0: no fixed wrap width.
	void SetWrapTextAt(float InWrapTextAt);
	ETextTransformPolicy GetTextTransformPolicy() const { return TextTransformPolicy; }
	void SetTextTransformPolicy(ETextTransformPolicy InTransformPolicy);
	ETextOverflowPolicy GetTextOverflowPolicy() const { return OverflowPolicy; }
	void SetTextOverflowPolicy(ETextOverflowPolicy InOverflowPolicy);
	void SetShadowOffset(const FVector2D& InShadowOffset);
	void SetShadowColorAndOpacity(const FLinearColor& InShadowColorAndOpacity);
	void SetMinDesiredWidth(float InMinDesiredWidth);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	UPROPERTY(EditAnywhere)
	FText Text;

	FSlateFontInfo Font;
	FSlateColor ColorAndOpacity = FSlateColor(FLinearColor::White);

	// Has no visible effect while ShadowColorAndOpacity keeps its transparent default.
	UPROPERTY(EditAnywhere)
	FVector2D ShadowOffset = FVector2D(1.f, 1.f);

	// Transparent: no shadow.
	UPROPERTY(EditAnywhere)
	FLinearColor ShadowColorAndOpacity = FLinearColor::Transparent;

	// This and the two policies below carry no UPROPERTY, so reflection does not see them, unlike
	// bAutoWrapText.
	ETextJustify Justification = ETextJustify::Left;
	ETextTransformPolicy TextTransformPolicy = ETextTransformPolicy::None;
	ETextOverflowPolicy OverflowPolicy = ETextOverflowPolicy::Clip;

	UPROPERTY(EditAnywhere)
	bool bAutoWrapText = false;

	UPROPERTY(EditAnywhere)
	float WrapTextAt = 0.f;

	UPROPERTY(EditAnywhere)
	float MinDesiredWidth = 0.f;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;

private:
	// Takes no arguments, so the shadow members must hold their new values before the call.
	void PushShadow();

	TSharedPtr<STextBlock> MyTextBlock;
};
