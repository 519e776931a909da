#pragma once

#include "Blueprint/WidgetTree.h"
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Math/Color.h"
#include "Style/TalmerStyleTypes.h"
#include "Style/TalmerTexture.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"

class UBorder;
class UImage;
class UOverlay;
class UPanelSlot;
class UPanelWidget;
class UProgressBar;
class UScrollBox;
class USizeBox;
class USpacer;
class UTalmerButton;
class UTextBlock;
class UVerticalBox;
class UWidget;
class UWidgetTree;

// The shared vocabulary of every default tree built in code: named engine widgets in the style's
// fonts, colours and brushes, and the recurring frames. The names given here are a contract: a
// designer's tree whose widgets carry the same names binds and behaves the same way.
//
// Colours and textures are read from the effective style when a builder runs, so a tree built
// after a style change shows the new look. Game thread only.
namespace TalmerUI
{
	// Panels

	// Adds Child to Panel and sets the slot by its kind: alignment and padding for overlay,
	// border, size-box and wrap-box slots; the same plus the size rule for box slots (Fill > 0
	// fills with that weight, else automatic); horizontal alignment and padding for scroll-box
	// slots. Other slot kinds stay as the engine made them. Null when either is null.
	TALMER_API UPanelSlot* AddChild(UPanelWidget* Panel, UWidget* Child, EHorizontalAlignment HAlign = HAlign_Fill, EVerticalAlignment VAlign = VAlign_Fill,
									const FMargin& Padding = FMargin(), float Fill = 0.f);

	// Widgets (each made in Tree under Name; null without a tree)

	// A widget of the given class in Tree under Name: the one maker the builders below share.
	template <typename WidgetType>
	WidgetType* Construct(UWidgetTree* Tree, FName Name)
	{
		return Tree ? Tree->ConstructWidget<WidgetType>(WidgetType::StaticClass(), Name) : nullptr;
	}

	// Title, MenuButton and Label texts show upper-cased.
	TALMER_API UTextBlock* MakeText(UWidgetTree* Tree, FName Name, const FText& Text, ETalmerFont Font, const FLinearColor& Color,
									ETextJustify Justification = ETextJustify::Left);
	TALMER_API UImage* MakeImage(UWidgetTree* Tree, FName Name, const FSlateBrush& Brush);
	// The width the widest of Texts takes in Font as MakeText shows it (upper-cased where it
	// upper-cases); 0 without the UI layer.
	TALMER_API float MeasureWidestText(const TArray<FString>& Texts, ETalmerFont Font);
	// A size of 0 or less leaves that dimension free.
	TALMER_API USizeBox* MakeSizeBox(UWidgetTree* Tree, FName Name, float Width, float Height);
	TALMER_API USpacer* MakeSpacer(UWidgetTree* Tree, FName Name, float Width, float Height);
	TALMER_API UBorder* MakeBorder(UWidgetTree* Tree, FName Name, const FSlateBrush& Brush, const FMargin& Padding);
	TALMER_API UTalmerButton* MakeButton(UWidgetTree* Tree, FName Name, const FText& Label, ETalmerButtonStyle Style = ETalmerButtonStyle::Standard,
										 float MinWidth = 0.f);
	// A bar of the accent colour, Width x 3.
	TALMER_API UImage* MakeAccentLine(UWidgetTree* Tree, FName Name, float Width);

	// Brushes

	// A solid rectangle of the colour.
	TALMER_API FSlateBrush MakeColorBrush(const FLinearColor& Color);
	// The texture drawn whole at ImageSize; draws nothing when the texture is missing.
	TALMER_API FSlateBrush MakeIconBrush(ETalmerTexture Texture, const FVector2D& ImageSize, const FLinearColor& Tint);
	// The texture as a nine-slice box by its box margin (pills keep their round ends by halving
	// the side margins). A missing texture draws a plain rectangle of 2 x Size (Size 8 when
	// negative), so a build never fails for want of a texture.
	TALMER_API FSlateBrush MakeBoxBrush(ETalmerTexture Texture, const FLinearColor& Tint, float Size = -1.f);
	TALMER_API FSlateBrush MakeNoBrush();

	// Frames

	// The full-screen frame as the tree's root (backdrop, glow, title and accent line in a
	// centred column of the style's content width); returns its "Content" box for the screen's
	// own rows.
	struct FScreenFrameLook
	{
		float BlurScale = 1.f;
		float BackdropOpacity = 0.9f;
		FVector2D GlowSize = FVector2D(1400.f, 1000.f);
		bool bAccentLine = true;
	};
	// The list screens (settings, saves) sit over a game the player should stop reading, so they
	// blur harder and darken more, and their divider takes the accent line's place.
	inline constexpr FScreenFrameLook ListScreenLook{1.5f, 0.93f, FVector2D(1500.f, 1100.f), false};
	TALMER_API UVerticalBox* MakeScreenFrame(UWidgetTree* Tree, const FText& Title, const FScreenFrameLook& Look = FScreenFrameLook());
	// The dimmed card dialog as the tree's root, CardWidth wide and centred; returns its "Column".
	TALMER_API UVerticalBox* MakeDialogFrame(UWidgetTree* Tree, float CardWidth);
	// An overlay called Name with a panel background (Name + "Background") and outline
	// (Name + "Outline") filling it.
	TALMER_API UOverlay* MakeCard(UWidgetTree* Tree, FName Name);
	// "TitleText" of a dialog: a wrapping heading.
	TALMER_API UTextBlock* MakeDialogTitle(UWidgetTree* Tree, const FText& Title);
	// "Footer" at the bottom of Box: a gap that pushes the hint bar to the right edge.
	TALMER_API void AddFooter(UWidgetTree* Tree, UVerticalBox* Box);

	// Other helpers

	// A scrolled list shows no shadows at its edges. Null is ignored.
	TALMER_API void HideScrollShadows(UScrollBox* ScrollBox);
	// A list laid straight onto a card: neither edge shadows nor a bar track are drawn, only the
	// thumb. Null is ignored.
	TALMER_API void HideButtonBackground(UScrollBox* ScrollBox);
	// Takes the background, fill and marquee images of Style. Null is ignored.
	TALMER_API void SetProgressBarStyle(UProgressBar* ProgressBar, const FProgressBarStyle& Style);

	// A media file's absolute path: "{Talmer}/..." (any case) inside the plugin's content folder,
	// other relative paths inside the project's content folder, absolute paths unchanged. An
	// empty path names no file and stays empty.
	TALMER_API FString ResolveMediaPath(const FString& Path);

	// The project's GameTitle, or its project name as a display name ("MyGame" shows "My Game").
	TALMER_API FText GetGameTitle();
}
