/*
 * Draws a row of symbols on a near-black panel, each at its own dark base level, to show what the
 * current brightness makes visible. The default tree names the symbols and BindWidgets finds them
 * again by those names. Every tick then reads the stored brightness and recolours them when it has
 * changed, so whoever changes the setting need not call this widget.
 */
#include "Settings/Screens/TalmerBrightnessPreview.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Math/UnrealMathUtility.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerTexture.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Barely visible, faint and clearly visible at the neutral gamma.
	constexpr float BaseLevels[UTalmerBrightnessPreview::SymbolCount] = {0.0035f, 0.012f, 0.045f};

	constexpr float PreviewHeight = 150.f;
	constexpr float SymbolSize = 76.f;
	constexpr float SymbolGap = 34.f;

	FName SymbolName(int32 Index)
	{
		return FName(*FString::Printf(TEXT("Symbol%d"), Index));
	}
}

float UTalmerBrightnessPreview::GetBaseLevel(int32 Index)
{
	// An index outside the table gives black instead of reading past the array.
	return Index >= 0 && Index < SymbolCount ? BaseLevels[Index] : 0.f;
}

float UTalmerBrightnessPreview::ShadeFor(float BaseLevel, float Brightness)
{
	const float Clamped = FMath::Clamp(Brightness, 0.f, 1.f);
	// A brightness of 0.5 gives 2.2 / 2.2 = 1 and leaves the base level as it is. At 0 the
	// exponent is about 1.29 and 0.012 sinks to about 0.003; at 1 it is about 0.81 and 0.012 rises
	// to about 0.027.
	const float Exponent = 2.2f / (Clamped + 1.7f);
	return FMath::Pow(BaseLevel, Exponent);
}

void UTalmerBrightnessPreview::BuildDefaultTree(UWidgetTree* Tree)
{
	if (!Tree)
	{
		return;
	}
	USizeBox* Root = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 0.f, PreviewHeight);
	if (!Root)
	{
		return;
	}
	Tree->RootWidget = Root;
	UOverlay* Stack = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("Stack"));
	TalmerUI::AddChild(Root, Stack);
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Black"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor(0.002f, 0.002f, 0.002f, 1.f))));
	UHorizontalBox* Row = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Symbols"));
	TalmerUI::AddChild(Stack, Row, HAlign_Center, VAlign_Center);
	for (int32 Index = 0; Index < SymbolCount; ++Index)
	{
		UImage* Symbol = TalmerUI::MakeImage(Tree, SymbolName(Index), TalmerUI::MakeIconBrush(ETalmerTexture::Sun, FVector2D(SymbolSize, SymbolSize), FLinearColor::White));
		// The gap sits on the left of each symbol but the first, which keeps the row centred.
		TalmerUI::AddChild(Row, Symbol, HAlign_Center, VAlign_Center, FMargin(Index == 0 ? 0.f : SymbolGap, 0.f, 0.f, 0.f));
	}
}

void UTalmerBrightnessPreview::BindWidgets()
{
	Super::BindWidgets();
	// Emptied first, so binding again does not list the same symbols twice.
	Symbols.Reset();
	if (!WidgetTree)
	{
		return;
	}
	for (int32 Index = 0; Index < SymbolCount; ++Index)
	{
		if (UImage* Symbol = Cast<UImage>(WidgetTree->FindWidget(SymbolName(Index))))
		{
			Symbols.Add(Symbol);
		}
	}
}

void UTalmerBrightnessPreview::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);

	const UTalmerSettingsSubsystem* Settings = GetSettings();
	const float Value = Settings ? Settings->GetValue(TalmerSettingIds::DisplayBrightness, 0.5f) : 0.5f;
	// The brightness is polled each frame, but the brushes are touched only after a change.
	if (FMath::Abs(Value - LastValue) <= 1e-8f)
	{
		return;
	}
	LastValue = Value;
	for (int32 Index = 0; Index < Symbols.Num() && Index < SymbolCount; ++Index)
	{
		if (UImage* Symbol = Symbols[Index])
		{
			const float Shade = ShadeFor(BaseLevels[Index], Value);
			Symbol->SetColorAndOpacity(FLinearColor(Shade, Shade, Shade, 1.f));
		}
	}
}
