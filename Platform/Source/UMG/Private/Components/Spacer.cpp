/*
 * Stores a size and hands it to an SSpacer, at once if one is live, otherwise when
 * SynchronizeProperties runs after the rebuild.
 */
#include "Components/Spacer.h"

#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SSpacer.h"

void USpacer::SetSize(const FVector2D& InSize)
{
	Size = InSize;
	if (MySpacer)
	{
		MySpacer->SetSize(Size);
	}
}

TSharedRef<SWidget> USpacer::RebuildWidget()
{
	MySpacer = SNew(SSpacer);
	return MySpacer.ToSharedRef();
}

void USpacer::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MySpacer)
	{
		MySpacer->SetSize(Size);
	}
}

void USpacer::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySpacer.Reset();
}
