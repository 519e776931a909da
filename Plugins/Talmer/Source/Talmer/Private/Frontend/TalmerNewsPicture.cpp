/*
 * Builds the brush for a news item's picture and copies the current news for the widgets that show
 * them.
 */
#include "Frontend/TalmerNewsPicture.h"

#include "Frontend/TalmerNewsItem.h"
#include "Frontend/TalmerNewsSubsystem.h"
#include "GameFramework/PlayerController.h"
#include "Style/TalmerColorPalette.h"
#include "TalmerProjectSettings.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace TalmerNews
{
	FSlateBrush MakePictureBrush(const FTalmerNewsItem& Item, int32 Index, const FVector2D& Size)
	{
		if (UTexture2D* Picture = Item.ResolveImage())
		{
			FSlateBrush Brush;
			Brush.SetResourceObject(Picture);
			Brush.DrawAs = ESlateBrushDrawType::Image;
			Brush.ImageSize = Size;
			return Brush;
		}
		// Reached when the item has no picture or its picture could not be loaded.
		return TalmerUI::MakeIconBrush(ETalmerTexture::GradientVertical, Size, TalmerUI::GetPaletteColor(Index));
	}

	TArray<FTalmerNewsItem> CopyNews(const UObject* WorldContext, int32& OutRevision)
	{
		if (UTalmerNewsSubsystem* News = UTalmerNewsSubsystem::Get(WorldContext))
		{
			TArray<FTalmerNewsItem> Copy = News->GetNews();
			// Handed out along with the copy, so the caller can later compare it with the
			// subsystem's revision and copy again only after a change.
			OutRevision = News->GetRevision();
			return Copy;
		}
		OutRevision = 0;
		const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
		return Project ? Project->News : TArray<FTalmerNewsItem>();
	}
}
