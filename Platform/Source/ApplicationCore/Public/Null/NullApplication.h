#pragma once

#include "GenericPlatform/GenericApplication.h"

// The cursor of a headless run: it only remembers what it was told.
class FNullCursor : public ICursor
{
public:
	// ICursor
	virtual FVector2D GetPosition() const override { return Position; }
	virtual void SetPosition(const int32 X, const int32 Y) override { Position = FVector2D((float)X, (float)Y); }
	virtual EMouseCursor::Type GetType() const override { return Type; }
	virtual void SetType(const EMouseCursor::Type InNewCursor) override { Type = InNewCursor; }
	virtual void Show(bool bShow) override { bIsShown = bShow; }
	virtual bool IsShown() const override { return bIsShown && Type != EMouseCursor::None; }

private:
	FVector2D Position = FVector2D::ZeroVector;
	EMouseCursor::Type Type = EMouseCursor::Default;
	bool bIsShown = true;
};

// A window with nothing on screen: it keeps the mode and size asked for and counts the frames it
// was given (GetPresentedFrameCount, the size of the last one).
class FNullWindow : public FGenericWindow
{
public:
	// FGenericWindow
	virtual bool PresentRegion(const void* Pixels, int32 Width, int32 Height, int32 StrideBytes, const FFrameRegion& Changed,
							   EFramePixelFormat Format = EFramePixelFormat::BGRA8) override;

	int32 GetLastPresentedWidth() const { return LastPresentedWidth; }
	int32 GetLastPresentedHeight() const { return LastPresentedHeight; }

private:
	int32 LastPresentedWidth = 0;
	int32 LastPresentedHeight = 0;
};

// The headless platform: no display, no input, no sound device. Tests and headless runs use it;
// it never touches the windowing library.
class FNullApplication : public GenericApplication
{
public:
	FNullApplication();

	// GenericApplication
	virtual TSharedRef<FGenericWindow> MakeWindow() override;

	// Every window made, in order.
	const TArray<TSharedRef<FNullWindow>>& GetWindows() const { return Windows; }

private:
	TArray<TSharedRef<FNullWindow>> Windows;
};
