#include "Widgets/SNullWidget.h"

#include "Widgets/SLeafWidget.h"

namespace
{
	class SNullWidgetContent final : public SLeafWidget
	{
	public:
		// Made during static initialisation: it must not touch anything else that is (names, say).
		SNullWidgetContent() { SetCanTick(false); }

	protected:
		// SWidget
		FVector2D ComputeDesiredSize(float) const override { return FVector2D::ZeroVector; }
		int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId, const FWidgetStyle&, bool) const override
		{
			return LayerId;
		}
	};
}

TSharedRef<SWidget> SNullWidget::NullWidget = []
{
	TSharedRef<SWidget> Widget = MakeShared<SNullWidgetContent>();
	Widget->SetVisibility(EVisibility::SelfHitTestInvisible);
	return Widget;
}();
