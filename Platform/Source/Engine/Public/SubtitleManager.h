#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

DECLARE_MULTICAST_DELEGATE_OneParam(FOnSetSubtitleText, const FText&);

// Hands the subtitle lines of playing dialogue to whoever shows them. The engine has one.
class ENGINE_API FSubtitleManager
{
public:
	static FSubtitleManager* GetSubtitleManager();

	// Raised with each line to show, and with an empty text when the subtitles end.
	FOnSetSubtitleText& OnSetSubtitleText() { return OnSetSubtitleTextDelegate; }

	// Drops every binding (test hook).
	void ResetForTests() { OnSetSubtitleTextDelegate.Clear(); }

private:
	FOnSetSubtitleText OnSetSubtitleTextDelegate;
};
