/*
 * Lists the live user widgets of a world, adds Slate draw elements to a paint context, and sets a
 * player controller's input mode or the focus. Each drawing call that emits an element first
 * raises Context.MaxLayer and draws on the new layer, so later calls paint over earlier ones. The
 * single-line and plain-text forms only prepare arguments and pass them to the fuller forms, which
 * raise the layer. No state is kept here between calls.
 */
#include "Blueprint/WidgetBlueprintLibrary.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Rendering/DrawElements.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateBrush.h"
#include "Styling/WidgetStyle.h"
#include "UObject/UObjectIterator.h"

void UWidgetBlueprintLibrary::GetAllWidgetsOfClass(UObject* WorldContextObject, TArray<UUserWidget*>& FoundWidgets, TSubclassOf<UUserWidget> WidgetClass,
												   bool bTopLevelOnly)
{
	// Emptied before the checks, so a caller that reuses its array never sees old results after an
	// early return.
	FoundWidgets.Reset();
	UClass* Wanted = WidgetClass.Get();
	UWorld* World = GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject) : nullptr;
	if (!Wanted || !World)
	{
		return;
	}
	// Every live user widget of the world counts, shown or not, nested or not.
	for (TObjectIterator<UUserWidget> It; It; ++It)
	{
		UUserWidget* Widget = *It;
		// The iterator walks the objects of the whole process, so class default objects and
		// widgets of other worlds must be filtered out. IsA also accepts subclasses of the wanted
		// class.
		if (!IsValid(Widget) || Widget->HasAnyFlags(RF_ClassDefaultObject) || !Widget->IsA(Wanted) || Widget->GetWorld() != World)
		{
			continue;
		}
		// A widget nested in another one is not itself in the viewport, so this test drops it.
		if (bTopLevelOnly && !Widget->IsInViewport())
		{
			continue;
		}
		FoundWidgets.Add(Widget);
	}
}

// Drawing

void UWidgetBlueprintLibrary::DrawBox(FPaintContext& Context, FVector2D Position, FVector2D Size, const FSlateBrush& Brush, FLinearColor Tint)
{
	Context.MaxLayer++;
	// The three colours multiply per channel: a brush alpha of 0.5, a style opacity of 0.5 and a
	// Tint alpha of 1 give 0.25.
	const FLinearColor Color = Brush.GetTint(Context.WidgetStyle) * Context.WidgetStyle.GetColorAndOpacityTint() * Tint;
	FSlateDrawElement::MakeBox(Context.OutDrawElements, Context.MaxLayer, Context.AllottedGeometry.ToPaintGeometry(Position, Size), &Brush, ESlateDrawEffect::None,
							   Color);
}

void UWidgetBlueprintLibrary::DrawLine(FPaintContext& Context, FVector2D PositionA, FVector2D PositionB, FLinearColor Tint, bool bAntiAlias, float Thickness)
{
	TArray<FVector2D> Points;
	Points.Add(PositionA);
	Points.Add(PositionB);
	DrawLines(Context, Points, Tint, bAntiAlias, Thickness);
}

void UWidgetBlueprintLibrary::DrawLines(FPaintContext& Context, const TArray<FVector2D>& Points, FLinearColor Tint, bool bAntiAlias, float Thickness)
{
	// Returning before the layer is raised means that a list too short for a line uses up no
	// layer.
	if (Points.Num() < 2)
	{
		return;
	}
	Context.MaxLayer++;
	// The paint geometry is that of the whole widget, so the points are in its local space.
	FSlateDrawElement::MakeLines(Context.OutDrawElements, Context.MaxLayer, Context.AllottedGeometry.ToPaintGeometry(), Points, ESlateDrawEffect::None,
								 Tint * Context.WidgetStyle.GetColorAndOpacityTint(), bAntiAlias, Thickness);
}

void UWidgetBlueprintLibrary::DrawText(FPaintContext& Context, const FString& InString, FVector2D Position, FLinearColor Tint)
{
	DrawTextFormatted(Context, FText::FromString(InString), Position, FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10.f), Tint);
}

void UWidgetBlueprintLibrary::DrawTextFormatted(FPaintContext& Context, const FText& Text, FVector2D Position, const FSlateFontInfo& Font, FLinearColor Tint)
{
	Context.MaxLayer++;
	const FGeometry& Geometry = Context.AllottedGeometry;
	// Position moves the text area without shrinking it: in a 200 by 100 widget, text at (50, 20)
	// gets an area that ends at (250, 120).
	FSlateDrawElement::MakeText(Context.OutDrawElements, Context.MaxLayer, Geometry.ToPaintGeometry(Position, Geometry.GetLocalSize()), Text.ToString(), Font,
								ESlateDrawEffect::None, Tint * Context.WidgetStyle.GetColorAndOpacityTint());
}

// Input modes and focus

void UWidgetBlueprintLibrary::SetInputMode_GameOnly(APlayerController* PlayerController)
{
	if (PlayerController)
	{
		PlayerController->SetInputMode(FInputModeGameOnly());
	}
}

void UWidgetBlueprintLibrary::SetInputMode_UIOnlyEx(APlayerController* PlayerController, UWidget* InWidgetToFocus)
{
	if (PlayerController)
	{
		FInputModeUIOnly Mode;
		if (InWidgetToFocus)
		{
			// TakeWidget builds the Slate widget if there is none yet, so a widget can be named as
			// focus target before it is shown.
			Mode.SetWidgetToFocus(InWidgetToFocus->TakeWidget().ToSharedPtr());
		}
		PlayerController->SetInputMode(Mode);
	}
}

void UWidgetBlueprintLibrary::SetInputMode_GameAndUIEx(APlayerController* PlayerController, UWidget* InWidgetToFocus, bool bHideCursorDuringCapture)
{
	if (PlayerController)
	{
		FInputModeGameAndUI Mode;
		if (InWidgetToFocus)
		{
			Mode.SetWidgetToFocus(InWidgetToFocus->TakeWidget().ToSharedPtr());
		}
		// The mode must be complete before SetInputMode, which applies it.
		Mode.SetHideCursorDuringCapture(bHideCursorDuringCapture);
		PlayerController->SetInputMode(Mode);
	}
}

void UWidgetBlueprintLibrary::SetFocusToGameViewport()
{
	// FSlateApplication::Get() needs a running Slate application, which a dedicated server, for
	// one, does not have.
	if (FSlateApplication::IsInitialized())
	{
		FSlateApplication::Get().SetAllUserFocusToGameViewport();
	}
}
