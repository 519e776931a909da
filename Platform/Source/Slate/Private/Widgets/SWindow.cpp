/*
 * Keeps a window's content in slot 0 of one overlay, with any other layers stacked above it, and
 * holds the client size and DPI factor as layout state. Construct has to run first, because the
 * overlay slot methods use Layers directly.
 */
#include "Widgets/SWindow.h"

void SWindow::Construct(const FArguments& InArgs)
{
	ClientSize = InArgs._ClientSize;
	Title = InArgs._Title;
	SAssignNew(Layers, SOverlay) + SOverlay::Slot(0)[InArgs._Content.Widget];
	ChildSlot[Layers.ToSharedRef()];
}

void SWindow::SetContent(const TSharedRef<SWidget>& InContent)
{
	if (Layers && Layers->GetNumWidgets() > 0)
	{
		Layers->GetSlot(0)[InContent];
	}
}

TSharedRef<SWidget> SWindow::GetContent() const
{
	return Layers && Layers->GetNumWidgets() > 0 ? Layers->GetSlot(0).GetWidget() : SNullWidget::NullWidget;
}

SOverlay::FOverlaySlot& SWindow::AddOverlaySlot(int32 ZOrder)
{
	// The content stays the bottom layer.
	return Layers->AddSlot(ZOrder == INDEX_NONE ? INDEX_NONE : FMath::Max(ZOrder, 1));
}

bool SWindow::RemoveOverlaySlot(const TSharedRef<SWidget>& InContent)
{
	// Compares identity, so the content cannot be taken out as if it were an overlay; SetContent
	// replaces it.
	if (&GetContent().Get() == &InContent.Get())
	{
		return false;
	}
	return Layers->RemoveSlot(InContent);
}

void SWindow::Resize(const FVector2D& NewClientSize)
{
	const FVector2D Clamped = FVector2D::Max(NewClientSize, FVector2D(1.f, 1.f));
	if (Clamped != ClientSize)
	{
		ClientSize = Clamped;
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

void SWindow::SetDPIScaleFactor(float InFactor)
{
	if (InFactor > 0.f && InFactor != DPIScaleFactor)
	{
		DPIScaleFactor = InFactor;
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

FGeometry SWindow::GetWindowGeometryInScreen(float ApplicationScale) const
{
	// The floor keeps the division below finite. At scale 2 a 1920 by 1080 client area becomes 960
	// by 540 slate units.
	const float Scale = FMath::Max(ApplicationScale, 0.01f);
	return FGeometry::MakeRoot(ClientSize / Scale, FSlateLayoutTransform(Scale));
}
