#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Layout/Geometry.h"
#include "Math/Color.h"
#include "Templates/SubclassOf.h"
#include "WidgetBlueprintLibrary.generated.h"

class APlayerController;
class FSlateWindowElementList;
class FWidgetStyle;
class UUserWidget;
class UWidget;
struct FSlateBrush;
struct FSlateFontInfo;
struct FSlateRect;

// What a user widget's NativeOnPaint draws with: the widget's geometry and the list it paints
// into. Every draw goes on a layer above the widget's children; MaxLayer is the highest used.
struct UMG_API FPaintContext
{
	FPaintContext(const FGeometry& InAllottedGeometry, const FSlateRect& InMyCullingRect, FSlateWindowElementList& InOutDrawElements, int32 InLayerId,
				  const FWidgetStyle& InWidgetStyle, bool bInParentEnabled)
		: AllottedGeometry(InAllottedGeometry), MyCullingRect(InMyCullingRect), OutDrawElements(InOutDrawElements), LayerId(InLayerId),
		  WidgetStyle(InWidgetStyle), bParentEnabled(bInParentEnabled), MaxLayer(InLayerId)
	{
	}

	const FGeometry& AllottedGeometry;
	const FSlateRect& MyCullingRect;
	FSlateWindowElementList& OutDrawElements;
	int32 LayerId = 0;
	const FWidgetStyle& WidgetStyle;
	bool bParentEnabled = true;
	int32 MaxLayer = 0;
};

// The functions widgets and their scripts call that belong to no one widget.
UCLASS()
class UMG_API UWidgetBlueprintLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// Every live user widget of the class (subclasses too) in the context's world, nested ones and
	// ones not shown included. With bTopLevelOnly, only those on the viewport or a player screen.
	static void GetAllWidgetsOfClass(UObject* WorldContextObject, TArray<UUserWidget*>& FoundWidgets, TSubclassOf<UUserWidget> WidgetClass,
									 bool bTopLevelOnly = true);

	// Drawing in NativeOnPaint. Positions and sizes are in the widget's local units; the tint
	// multiplies the brush's own and the opacity handed down the tree.
	static void DrawBox(FPaintContext& Context, FVector2D Position, FVector2D Size, const FSlateBrush& Brush, FLinearColor Tint = FLinearColor::White);
	static void DrawLine(FPaintContext& Context, FVector2D PositionA, FVector2D PositionB, FLinearColor Tint = FLinearColor::White, bool bAntiAlias = true,
						 float Thickness = 1.f);
	static void DrawLines(FPaintContext& Context, const TArray<FVector2D>& Points, FLinearColor Tint = FLinearColor::White, bool bAntiAlias = true,
						  float Thickness = 1.f);
	// Text whose line box's top left is at Position.
	static void DrawText(FPaintContext& Context, const FString& InString, FVector2D Position, FLinearColor Tint = FLinearColor::White);
	static void DrawTextFormatted(FPaintContext& Context, const FText& Text, FVector2D Position, const FSlateFontInfo& Font, FLinearColor Tint = FLinearColor::White);

	// Input modes and focus (see APlayerController::SetInputMode).
	static void SetInputMode_GameOnly(APlayerController* PlayerController);
	static void SetInputMode_UIOnlyEx(APlayerController* PlayerController, UWidget* InWidgetToFocus = nullptr);
	static void SetInputMode_GameAndUIEx(APlayerController* PlayerController, UWidget* InWidgetToFocus = nullptr, bool bHideCursorDuringCapture = true);
	// Every user's focus to the game viewport.
	static void SetFocusToGameViewport();
};
