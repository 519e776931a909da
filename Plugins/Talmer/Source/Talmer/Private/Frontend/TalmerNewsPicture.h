#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateBrush.h"

struct FTalmerNewsItem;
class UObject;

namespace TalmerNews
{
	// The item's picture at Size, or the style's vertical gradient in the palette colour of the
	// item's place in the list, so pictureless items stay told apart.
	FSlateBrush MakePictureBrush(const FTalmerNewsItem& Item, int32 Index, const FVector2D& Size);

	// The news of the context's game instance; the project's own items outside a game. OutRevision
	// is the news subsystem's revision, 0 without one.
	TArray<FTalmerNewsItem> CopyNews(const UObject* WorldContext, int32& OutRevision);
}
