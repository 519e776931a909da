/*
 * Finds a news item's picture and tells whether its link can be opened.
 */
#include "Frontend/TalmerNewsItem.h"

#include "HAL/PlatformProcess.h"

UTexture2D* FTalmerNewsItem::ResolveImage() const
{
	// A downloaded picture takes precedence over the item's own asset.
	if (DownloadedImage)
	{
		return DownloadedImage.Get();
	}
	// Loads on the calling thread, which waits until it is done.
	return Image.IsNull() ? nullptr : Image.LoadSynchronous();
}

bool FTalmerNewsItem::HasOpenableLink() const
{
	const bool bWebAddress = LinkUrl.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase) || LinkUrl.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase);
	return bWebAddress && FPlatformProcess::CanLaunchURL(*LinkUrl);
}
