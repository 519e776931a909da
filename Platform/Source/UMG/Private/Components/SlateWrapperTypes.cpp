/*
 * Translates visibility between the serialized enum and Slate's EVisibility. The five enum values
 * map one to one, so converting to Slate and back gives the value that went in.
 */
#include "Components/SlateWrapperTypes.h"

namespace UWidgetSlateVisibility
{
	EVisibility ConvertSerializedVisibilityToRuntime(ESlateVisibility Visibility)
	{
		switch (Visibility)
		{
			case ESlateVisibility::Collapsed:
				return EVisibility::Collapsed;
			case ESlateVisibility::Hidden:
				return EVisibility::Hidden;
			case ESlateVisibility::HitTestInvisible:
				return EVisibility::HitTestInvisible;
			case ESlateVisibility::SelfHitTestInvisible:
				return EVisibility::SelfHitTestInvisible;
			case ESlateVisibility::Visible:
			// An out-of-range value also lands here and leaves the widget visible.
			default:
				return EVisibility::Visible;
		}
	}

	ESlateVisibility ConvertRuntimeToSerializedVisibility(const EVisibility& Visibility)
	{
		// EVisibility is a class, not an enum, so it is compared step by step instead of switched
		// on.
		if (Visibility == EVisibility::Collapsed)
		{
			return ESlateVisibility::Collapsed;
		}
		if (Visibility == EVisibility::Hidden)
		{
			return ESlateVisibility::Hidden;
		}
		if (Visibility == EVisibility::HitTestInvisible)
		{
			return ESlateVisibility::HitTestInvisible;
		}
		if (Visibility == EVisibility::SelfHitTestInvisible)
		{
			return ESlateVisibility::SelfHitTestInvisible;
		}
		return ESlateVisibility::Visible;
	}
}
