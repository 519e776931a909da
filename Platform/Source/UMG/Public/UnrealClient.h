#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"

class FSlateFrameBuffer;

// Asks for a screenshot of the game's viewport: it is taken at the end of a later frame, written
// under Saved/Screenshots/, and handed to UGameViewportClient::OnScreenshotCaptured.
class UMG_API FScreenshotRequest
{
public:
	// bShowUI false: the game's picture without any widget. bAddFilenameSuffix: a numbered name
	// (ScreenShot00000.png, ...) that does not overwrite earlier shots.
	static void RequestScreenshot(bool bInShowUI, bool bAddFilenameSuffix = true);
	// A relative name is under Saved/Screenshots/; ".png" is added when missing.
	static void RequestScreenshot(const FString& InFilename, bool bInShowUI, bool bAddFilenameSuffix);

	static bool IsScreenshotRequested() { return bIsScreenshotRequested; }
	static bool ShouldShowUI() { return bShowUI; }
	static const FString& GetFilename() { return Filename; }
	// The file the last screenshot was written to.
	static const FString& GetLastScreenshotFilename() { return LastFilename; }
	// The UI frame number when asked (FSlateApplication::GetFrameNumber).
	static uint64 GetRequestFrame() { return RequestFrame; }

	// Test hook: the screenshots taken from now on show this picture (Width x Height, rows top to
	// bottom; empty Pixels: filled with Fill) in place of the frame, written and delivered as
	// usual. False, and the hook unchanged, for a size below 1 x 1, above 16384 on a side or
	// pixels that do not match the size. Reset clears it.
	static bool SetPictureForTests(int32 Width, int32 Height, const TArray<FColor>& Pixels = TArray<FColor>(), FColor Fill = FColor(0, 0, 0, 255));
	static void ClearPictureForTests();
	// The picture of the hook, or null.
	static const FSlateFrameBuffer* GetPictureForTests();

	static void Reset();
	// Called by the frame when the shot has been taken.
	static void OnScreenshotTaken(const FString& WrittenFilename);

private:
	static FString MakeNumberedFilename(const FString& Base);

	static bool bIsScreenshotRequested;
	static bool bShowUI;
	static FString Filename;
	static FString LastFilename;
	static uint64 RequestFrame;
};
