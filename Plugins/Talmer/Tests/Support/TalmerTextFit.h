#pragma once

// Finds the texts of what is on the screen that do not fit where the layout put them: a text block
// whose measured width exceeds the width it was given is cut off or runs into its neighbours, and
// one that fits its own slot can still stick out of a box around it or into what stands beside it
// in a row. Looks at the frame last painted, so tick one after a change.

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/TextBlock.h"
#include "CoreMinimal.h"
#include "Layout/Children.h"
#include "UITestHelpers.h"
#include "Widgets/SWidget.h"

namespace TalmerTextFit
{
	// Rounding of the layout is not a misfit.
	constexpr float Tolerance = 1.f;

	// What the text's own slot and the boxes around it, up to the nearest scroll box, leave of its
	// measured width; empty when it fits.
	inline FString DescribeMisfit(const UTextBlock* Text)
	{
		const TSharedPtr<SWidget> Slate = Text ? Text->GetCachedWidget() : nullptr;
		if (!Slate.IsValid() || !Slate->WasPaintedLastFrame() || Text->GetText().IsEmpty())
		{
			return FString();
		}
		const FGeometry& Geometry = Slate->GetPaintSpaceGeometry();
		const float Given = Geometry.GetLocalSize().X;
		const float Wanted = Slate->GetDesiredSize().X;
		const FString Name = FString::Printf(TEXT("%s \"%s\""), *Text->GetName(), *Text->GetText().ToString());
		if (Wanted > Given + Tolerance)
		{
			return FString::Printf(TEXT("%s needs %.0f but has %.0f"), *Name, Wanted, Given);
		}

		// Where the glyphs are drawn, in window space, from the justification in the given width.
		const FSlateRect Slot = Geometry.GetRenderBoundingRect();
		const float PixelsPerUnit = Given > 0.f ? (Slot.Right - Slot.Left) / Given : 1.f;
		const float Spare = (Given - Wanted) * PixelsPerUnit;
		float Left = Slot.Left;
		if (Text->GetJustification() == ETextJustify::Right)
		{
			Left += Spare;
		}
		else if (Text->GetJustification() == ETextJustify::Center)
		{
			Left += Spare * 0.5f;
		}
		const float Right = Left + Wanted * PixelsPerUnit;
		const SWidget* Branch = Slate.Get();
		for (const SWidget* Ancestor = Slate->GetParentWidgetPtr(); Ancestor; Branch = Ancestor, Ancestor = Ancestor->GetParentWidgetPtr())
		{
			if (Ancestor->GetType() == FName(TEXT("SScrollBox")))
			{
				break;
			}
			if (!Ancestor->WasPaintedLastFrame())
			{
				continue;
			}
			const FSlateRect Box = Ancestor->GetPaintSpaceGeometry().GetRenderBoundingRect();
			if (Left < Box.Left - Tolerance || Right > Box.Right + Tolerance)
			{
				return FString::Printf(TEXT("%s spans %.0f..%.0f outside its %s at %.0f..%.0f"), *Name, Left, Right, *Ancestor->GetTypeAsString(), Box.Left, Box.Right);
			}
			// In a row, the glyphs must stay clear of what stands beside the text's own part.
			if (Ancestor->GetType() != FName(TEXT("SHorizontalBox")))
			{
				continue;
			}
			const FChildren* Children = Ancestor->GetChildren();
			for (int32 Index = 0; Children && Index < Children->Num(); ++Index)
			{
				const SWidget* Sibling = Children->GetChildPtrAt(Index);
				if (!Sibling || Sibling == Branch || !Sibling->WasPaintedLastFrame())
				{
					continue;
				}
				const FSlateRect Beside = Sibling->GetPaintSpaceGeometry().GetRenderBoundingRect();
				if (Beside.Right - Beside.Left > Tolerance && Left < Beside.Right - Tolerance && Right > Beside.Left + Tolerance && Slot.Top < Beside.Bottom && Slot.Bottom > Beside.Top)
				{
					return FString::Printf(TEXT("%s spans %.0f..%.0f into the %s beside it at %.0f..%.0f"), *Name, Left, Right, *Sibling->GetTypeAsString(), Beside.Left, Beside.Right);
				}
			}
		}
		return FString();
	}

	// Every misfit of the widgets on the screen, nested widgets included, one line each.
	inline TArray<FString> FindMisfits()
	{
		TArray<FString> Misfits;
		for (UUserWidget* TopLevel : FUITestHelpers::GetScreenWidgets())
		{
			if (!TopLevel->WidgetTree)
			{
				continue;
			}
			TopLevel->WidgetTree->ForEachWidgetAndDescendants(
				[&Misfits, TopLevel](UWidget* Widget)
				{
					const FString Misfit = DescribeMisfit(Cast<UTextBlock>(Widget));
					if (!Misfit.IsEmpty())
					{
						Misfits.Add(TopLevel->GetClass()->GetName() + TEXT(": ") + Misfit);
					}
				});
		}
		return Misfits;
	}
}
