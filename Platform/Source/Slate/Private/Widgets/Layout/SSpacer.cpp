/*
 * A spacer widget that takes its size as an attribute and turns volatile whenever that attribute
 * is bound.
 */
#include "Widgets/Layout/SSpacer.h"

SSpacer::SSpacer()
{
	SetCanTick(false);
}

void SSpacer::Construct(const FArguments& InArgs)
{
	Size = InArgs._Size;
	SetVolatile(Size.IsBound());
}

void SSpacer::SetSize(const TAttribute<FVector2D>& InSize)
{
	Size = InSize;
	SetVolatile(Size.IsBound());
	Invalidate(EInvalidateWidgetReason::Layout);
}
