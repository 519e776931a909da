#include "Components/Visual.h"

void UVisual::BeginDestroy()
{
	// Slate widgets must not outlive the object they report to. Only this object's own: the
	// children may be going in the same collection and release theirs themselves.
	ReleaseSlateResources(false);
	Super::BeginDestroy();
}
