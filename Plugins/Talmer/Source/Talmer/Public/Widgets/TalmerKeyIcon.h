#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerKeyIcon.generated.h"

class UImage;
class USizeBox;
class UTextBlock;

// One input key drawn as a small picture: a key cap with its label for keyboard keys, a coloured
// round face button (letters or shape glyphs by the player's gamepad style), a turned d-pad, a
// stick, a pill for the other gamepad buttons, a mouse glyph, or the style's own texture for the
// key. Everything comes from the textures drawn in code and the effective style's colours, read
// afresh on every Refresh. Takes no pointer input: whatever holds it decides what a click means.
UCLASS()
class TALMER_API UTalmerKeyIcon : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerKeyIcon();

	// UObject
	void BeginDestroy() override;

	// Set through SetKey, which redraws.
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FKey Key;

	// Every part of the icon scales with it.
	UPROPERTY(EditAnywhere)
	float IconHeight;

	UFUNCTION(BlueprintCallable)
	void SetKey(FKey InKey);

	// Rebuilds the look from scratch for the current key, height, style and gamepad style.
	UFUNCTION(BlueprintCallable)
	void Refresh();

protected:
	// UTalmerUserWidget
	void BuildDefaultTree(UWidgetTree* Tree) override;
	void BindWidgets() override;

	// UUserWidget
	void NativeConstruct() override;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<USizeBox> Root;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> Fill;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> Outline;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UImage> Glyph;

	UPROPERTY(Transient, BlueprintReadOnly)
	TObjectPtr<UTextBlock> LabelText;

private:
	// The label at Scale x IconHeight (never below 8), bold and without letter spacing.
	void ShowLabel(const FText& Text, const FLinearColor& Color, float Scale);
	// Width 0 or less: as wide as the label needs, never narrower than high.
	void SetIconSize(float Width, float Height);

	// What a Refresh drew from, so that a construction with nothing changed (the icon's screen
	// shown again from the pool) keeps the look it has.
	struct FDrawnFrom
	{
		FKey Key;
		float IconHeight = 0.f;
		const UObject* Style = nullptr;
		const UObject* StyleTexture = nullptr;
		int32 StyleVersion = 0;
		int32 TextRevision = 0;
		int32 PadStyle = 0;
		TArray<const UObject*> Parts;
		bool operator==(const FDrawnFrom& Other) const
		{
			return Key == Other.Key && IconHeight == Other.IconHeight && Style == Other.Style && StyleTexture == Other.StyleTexture && StyleVersion == Other.StyleVersion &&
				   TextRevision == Other.TextRevision && PadStyle == Other.PadStyle && Parts == Other.Parts;
		}
	};
	FDrawnFrom GetDrawSources() const;
	TOptional<FDrawnFrom> DrawnFrom;
	// A key's label is a text of the language shown, and its cap is sized by how long it reads.
	void OnTextRevisionChanged();
	FDelegateHandle TextRevisionHandle;
};
