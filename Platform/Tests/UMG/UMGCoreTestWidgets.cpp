/*
 * Widgets that UI tests place in a tree to observe the calls they receive. Life-cycle, tick and
 * key overrides update the widget's own counter or key list and append a line to one log shared by
 * all recorders, so a test can check order across widgets. Mouse overrides only count. Log entries
 * stay until a reset, so lines from earlier work still add to later counts.
 */
#include "UMGCoreTestWidgets.h"

#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetTree.h"

TArray<FString>& FUMGTestLog::Get()
{
	static TArray<FString> Log;
	return Log;
}

int32 FUMGTestLog::Count(const FString& Entry)
{
	int32 Result = 0;
	for (const FString& Each : Get())
	{
		// The whole entry must match, case included: "Tick Inner" does not count "Tick Inner2".
		Result += Each.Equals(Entry, ESearchCase::CaseSensitive) ? 1 : 0;
	}
	return Result;
}

// Finds the first match only. A missing entry gives INDEX_NONE (-1), which sorts before every real
// index, so order checks need to rule it out.
int32 FUMGTestLog::IndexOf(const FString& Entry)
{
	for (int32 Index = 0; Index < Get().Num(); ++Index)
	{
		if (Get()[Index].Equals(Entry, ESearchCase::CaseSensitive))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

void UUMGTestRecorder::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	++Initialized;
	FUMGTestLog::Add(TEXT("Initialized ") + GetName());
}

void UUMGTestRecorder::NativeConstruct()
{
	Super::NativeConstruct();
	++Constructed;
	FUMGTestLog::Add(TEXT("Construct ") + GetName());
}

void UUMGTestRecorder::NativeDestruct()
{
	// Recorded before the base class runs, the reverse of construction.
	++Destructed;
	FUMGTestLog::Add(TEXT("Destruct ") + GetName());
	Super::NativeDestruct();
}

void UUMGTestRecorder::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	++Ticks;
	FUMGTestLog::Add(TEXT("Tick ") + GetName());
}

FReply UUMGTestRecorder::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	KeysDown.Add(InKeyEvent.GetKey());
	// The user index ends the entry, as in "KeyDown Item0 E 0", so a lookup must include it.
	FUMGTestLog::Add(FString::Printf(TEXT("KeyDown %s %s %u"), *GetName(), *InKeyEvent.GetKey().GetFName().ToString(), InKeyEvent.GetUserIndex()));
	// Unhandled keys are recorded too, then bubble on to the parent widgets.
	return HandledKeys.Contains(InKeyEvent.GetKey()) ? FReply::Handled() : FReply::Unhandled();
}

FReply UUMGTestRecorder::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	++Clicks;
	return FReply::Handled();
}

void UUMGTestRecorder::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	++Enters;
}

void UUMGTestRecorder::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	++Leaves;
}

void UUMGTestNestingRecorder::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	Root = WidgetTree->ConstructWidget<UUMGTestOverlay>(UUMGTestOverlay::StaticClass(), FName(TEXT("Root")));
	WidgetTree->RootWidget = Root.Get();
	UUMGTestColorBox* Box = WidgetTree->ConstructWidget<UUMGTestColorBox>(UUMGTestColorBox::StaticClass(), FName(TEXT("Box")));
	Root->AddChild(Box);
	Inner = WidgetTree->ConstructWidget<UUMGTestRecorder>(UUMGTestRecorder::StaticClass(), FName(TEXT("Inner")));
	// Added after the box, so the overlay stacks the nested recorder on top of it.
	Root->AddChild(Inner);
}

UUMGTestPainter::UUMGTestPainter()
	: WhiteBrush(FLinearColor::White)
{
}

void UUMGTestPainter::NativeOnPaint(FPaintContext& InContext) const
{
	UWidgetBlueprintLibrary::DrawBox(InContext, FVector2D(10.f, 10.f), FVector2D(40.f, 30.f), WhiteBrush, FLinearColor::Gray);
	UWidgetBlueprintLibrary::DrawBox(InContext, FVector2D(60.f, 10.f), FVector2D(40.f, 30.f), WhiteBrush, FLinearColor::Red);
	UWidgetBlueprintLibrary::DrawBox(InContext, FVector2D(110.f, 10.f), FVector2D(40.f, 30.f), WhiteBrush, FLinearColor::White);
	UWidgetBlueprintLibrary::DrawLine(InContext, FVector2D(10.f, 80.f), FVector2D(150.f, 60.f), FLinearColor::Yellow, true, 2.f);
	UWidgetBlueprintLibrary::DrawText(InContext, TEXT("UMG"), FVector2D(10.f, 46.f), FLinearColor::White);
}
