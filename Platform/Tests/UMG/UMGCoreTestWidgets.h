#pragma once

#include "Blueprint/UserWidget.h"
#include "Brushes/SlateColorBrush.h"
#include "Components/PanelSlot.h"
#include "Components/PanelWidget.h"
#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SSafeZone.h"
#include "Widgets/SLeafWidget.h"
#include "Widgets/SOverlay.h"
#include "UMGCoreTestWidgets.generated.h"

// What the test widgets saw, in order ("Construct Outer", "Tick Inner", "KeyDown Item0 E"...).
struct FUMGTestLog
{
	static TArray<FString>& Get();
	static void Add(const FString& Entry) { Get().Add(Entry); }
	static int32 Count(const FString& Entry);
	static int32 IndexOf(const FString& Entry);
	static void Reset() { Get().Reset(); }
};

// A solid rectangle of a desired size: enough to lay out, hit and paint.
class SUMGTestColorBox : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SUMGTestColorBox)
		: _Color(FLinearColor::White), _Size(FVector2D(10.f, 10.f))
	{
	}
	SLATE_ARGUMENT(FLinearColor, Color)
	SLATE_ARGUMENT(FVector2D, Size)
	SLATE_END_ARGS()

	SUMGTestColorBox()
		: Brush(FLinearColor::White)
	{
	}
	void Construct(const FArguments& InArgs)
	{
		Brush = FSlateColorBrush(InArgs._Color);
		Size = InArgs._Size;
	}

protected:
	FVector2D ComputeDesiredSize(float) const override { return Size; }
	int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements,
				  int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override
	{
		++Paints;
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Brush, ESlateDrawEffect::None,
								   Brush.GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
		return LayerId;
	}

public:
	mutable int32 Paints = 0;

private:
	FSlateColorBrush Brush;
	FVector2D Size = FVector2D(10.f, 10.f);
};

UCLASS()
class UUMGTestColorBox : public UWidget
{
	GENERATED_BODY()

public:
	FLinearColor Color = FLinearColor::White;
	FVector2D Size = FVector2D(10.f, 10.f);

protected:
	TSharedRef<SWidget> RebuildWidget() override { return SNew(SUMGTestColorBox).Color(Color).Size(Size); }
};

// A colour box kept inside the title-safe area; the box is the Slate widget Inner.
UCLASS()
class UUMGTestSafeBox : public UWidget
{
	GENERATED_BODY()

public:
	TSharedPtr<SWidget> Inner;

protected:
	TSharedRef<SWidget> RebuildWidget() override
	{
		Inner = SNew(SUMGTestColorBox);
		return SNew(SSafeZone)[Inner.ToSharedRef()];
	}
};

UCLASS()
class UUMGTestOverlaySlot : public UPanelSlot
{
	GENERATED_BODY()

public:
	void BuildSlot(TSharedRef<SOverlay> Overlay) { Overlay->AddSlot()[Content ? Content->TakeWidget() : SNullWidget::NullWidget]; }
};

// Children stacked over each other, each filling the panel.
UCLASS()
class UUMGTestOverlay : public UPanelWidget
{
	GENERATED_BODY()

public:
	// UVisual
	void ReleaseSlateResources(bool bReleaseChildren) override
	{
		Super::ReleaseSlateResources(bReleaseChildren);
		MyOverlay.Reset();
	}

protected:
	UClass* GetSlotClass() const override { return UUMGTestOverlaySlot::StaticClass(); }
	void OnSlotAdded(UPanelSlot* InSlot) override
	{
		if (MyOverlay.IsValid())
		{
			CastChecked<UUMGTestOverlaySlot>(InSlot)->BuildSlot(MyOverlay.ToSharedRef());
		}
	}
	void OnSlotRemoved(UPanelSlot* InSlot) override
	{
		if (MyOverlay.IsValid() && InSlot->Content)
		{
			if (TSharedPtr<SWidget> Widget = InSlot->Content->GetCachedWidget())
			{
				MyOverlay->RemoveSlot(Widget.ToSharedRef());
			}
		}
	}
	TSharedRef<SWidget> RebuildWidget() override
	{
		MyOverlay = SNew(SOverlay);
		for (UPanelSlot* Each : Slots)
		{
			if (UUMGTestOverlaySlot* Typed = Cast<UUMGTestOverlaySlot>(Each))
			{
				Typed->BuildSlot(MyOverlay.ToSharedRef());
			}
		}
		return MyOverlay.ToSharedRef();
	}

	TSharedPtr<SOverlay> MyOverlay;
};

// Records its life cycle and input in FUMGTestLog under its name; handles the keys in HandledKeys.
UCLASS()
class UUMGTestRecorder : public UUserWidget
{
	GENERATED_BODY()

public:
	TArray<FKey> HandledKeys;
	int32 Initialized = 0;
	int32 Constructed = 0;
	int32 Destructed = 0;
	int32 Ticks = 0;
	int32 Clicks = 0;
	int32 Enters = 0;
	int32 Leaves = 0;
	TArray<FKey> KeysDown;

	// UUserWidget
	void NativeOnInitialized() override;
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeTick(const FGeometry& MyGeometry, float InDeltaTime) override;
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;
};

// A recorder whose tree is an overlay holding a coloured box and a nested recorder ("Inner").
UCLASS()
class UUMGTestNestingRecorder : public UUMGTestRecorder
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TObjectPtr<UUMGTestRecorder> Inner;

	UPROPERTY()
	TObjectPtr<UUMGTestOverlay> Root;

	// UUserWidget
	void NativeOnInitialized() override;
};

// Draws through the paint context: a grey, a red and a white box, a line and a word.
UCLASS()
class UUMGTestPainter : public UUserWidget
{
	GENERATED_BODY()

public:
	UUMGTestPainter();

	// UUserWidget
	void NativeOnPaint(FPaintContext& InContext) const override;

private:
	FSlateColorBrush WhiteBrush;
};
