#pragma once

#include "Components/Widget.h"
#include "CoreMinimal.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Image.generated.h"

class SImage;
class UTexture2D;

// A brush, tinted by the brush's own tint times ColorAndOpacity. It wants the brush's image size.
UCLASS()
class UMG_API UImage : public UWidget
{
	GENERATED_BODY()

public:
	const FSlateBrush& GetBrush() const { return Brush; }
	void SetBrush(const FSlateBrush& InBrush);
	// The texture drawn as an image; with bMatchSize the image size becomes the texture's size.
	// A null texture leaves the brush without a resource (plain tinted white).
	void SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize = false);
	void SetBrushResourceObject(UObject* ResourceObject);
	void SetBrushTintColor(const FSlateColor& TintColor);
	void SetBrushSize(const FVector2D& DesiredSize);
	const FLinearColor& GetColorAndOpacity() const { return ColorAndOpacity; }
	void SetColorAndOpacity(const FLinearColor& InColorAndOpacity);
	void SetOpacity(float InOpacity);
	// Replaces the brush's image size as the desired size.
	void SetDesiredSizeOverride(const FVector2D& DesiredSize);

	// UWidget
	void SynchronizeProperties() override;
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override;

	FSlateBrush Brush;

	UPROPERTY(EditAnywhere)
	FLinearColor ColorAndOpacity = FLinearColor::White;

protected:
	// UWidget
	TSharedRef<SWidget> RebuildWidget() override;

private:
	void KeepResourceAlive();

	// The brush's resource, seen by the collector (the brush itself is not).
	UPROPERTY(Transient)
	TObjectPtr<UObject> BrushResource;

	TOptional<FVector2D> DesiredSizeOverride;
	TSharedPtr<SImage> MyImage;
};
