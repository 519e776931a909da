/*
 * Checks the headless application: when it is chosen, which frames its window accepts, and that it
 * stays silent. The window tests build the application directly, then make a window and initialise
 * it before presenting or reshaping. A recording handler and a counting sound source are attached
 * in one of them, and both must still read zero after the loop has run. The clipboard and the DPI
 * scale are checked without creating an application.
 */
#include "HAL/PlatformApplication.h"
#include "HAL/PlatformApplicationMisc.h"
#include "HAL/PlatformAudioOutput.h"
#include "HostTestHandler.h"
#include "Null/NullApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
	FGenericWindowDefinition MakeDefinition(int32 Width, int32 Height, EWindowMode::Type Mode)
	{
		FGenericWindowDefinition Definition;
		Definition.Title = TEXT("Test");
		Definition.Width = Width;
		Definition.Height = Height;
		Definition.WindowMode = Mode;
		return Definition;
	}

	class FCountingAudioSource : public IAudioOutputSource
	{
	public:
		virtual void GenerateFrames(float* OutSamples, int32 NumFrames) override { FramesPulled += NumFrames; }
		int64 FramesPulled = 0;
	};
}

TEST(NullApplication, IsChosenWithoutAWindowOrWithoutADisplay)
{
	EXPECT_NE(dynamic_cast<FNullApplication*>(&FPlatformApplication::Create(false).Get()), nullptr);

	// Each test runs in its own process, so the environment can be changed freely.
	unsetenv("DISPLAY");
	// Both variables have to go: X11 and Wayland clients each find their server through their own
	// one, so either left in place could still lead to a display.
	unsetenv("WAYLAND_DISPLAY");
	EXPECT_NE(dynamic_cast<FNullApplication*>(&FPlatformApplication::Create(true).Get()), nullptr);
}

TEST(NullApplication, CountsPresentedFramesAndRefusesBadOnes)
{
	FNullApplication App;
	TSharedRef<FGenericWindow> Window = App.MakeWindow();
	App.InitializeWindow(Window, MakeDefinition(64, 32, EWindowMode::Windowed), nullptr, true);
	// The cast is unchecked and relies on FNullApplication making FNullWindow objects; it gives
	// access to the size of the last accepted frame.
	FNullWindow& NullWindow = static_cast<FNullWindow&>(Window.Get());
	EXPECT_TRUE(Window->IsVisible());
	EXPECT_EQ(Window->GetOSWindowHandle(), nullptr);

	std::vector<uint32> Pixels(64 * 32, 0xFF336699u);
	EXPECT_TRUE(Window->Present(Pixels.data(), 64, 32, 64 * 4));
	// A stride with padding past the row is fine.
	EXPECT_TRUE(Window->Present(Pixels.data(), 32, 32, 64 * 4, EFramePixelFormat::RGBA8));
	EXPECT_EQ(NullWindow.GetLastPresentedWidth(), 32);

	// Refused, and not counted.
	EXPECT_FALSE(Window->Present(nullptr, 64, 32, 64 * 4));
	EXPECT_FALSE(Window->Present(Pixels.data(), 0, 32, 64 * 4));
	EXPECT_FALSE(Window->Present(Pixels.data(), 64, -1, 64 * 4));
	// A row of 64 pixels needs 256 bytes, and this stride gives 252.
	EXPECT_FALSE(Window->Present(Pixels.data(), 64, 32, 63 * 4));
	// The row would need 0x40000000 * 4 = 2^32 bytes, which wraps to 0 in 32 bits, so a stride
	// check done in int32 would let it pass.
	EXPECT_FALSE(Window->Present(Pixels.data(), 0x40000000, 1, 0x7fffffff));
	EXPECT_EQ(Window->GetPresentedFrameCount(), 2);
	EXPECT_EQ(NullWindow.GetLastPresentedWidth(), 32);
	EXPECT_EQ(NullWindow.GetLastPresentedHeight(), 32);

	Window->Destroy();
	EXPECT_FALSE(Window->Present(Pixels.data(), 64, 32, 64 * 4));
	EXPECT_EQ(Window->GetPresentedFrameCount(), 2);
	// The destroyed window is still listed at this point.
	ASSERT_EQ(App.GetWindows().Num(), 1);
}

TEST(NullApplication, PumpsNothingAndKeepsWhatItWasAsked)
{
	FNullApplication App;
	const TSharedRef<FRecordingMessageHandler> Handler = MakeShared<FRecordingMessageHandler>();
	App.SetMessageHandler(Handler);
	EXPECT_EQ(&App.GetMessageHandler().Get(), &Handler.Get());

	TSharedRef<FGenericWindow> Window = App.MakeWindow();
	App.InitializeWindow(Window, MakeDefinition(1920, 1080, EWindowMode::Fullscreen), nullptr, false);
	EXPECT_FALSE(Window->IsVisible());
	Window->SetWindowMode(EWindowMode::Windowed);
	Window->ReshapeWindow(10, 20, 1280, 720);
	// A size below one pixel is ignored.
	Window->ReshapeWindow(0, 0, 0, 720);
	// Zero differs from both expected sizes, so a call that filled in nothing would fail the
	// checks.
	int32 Width = 0;
	int32 Height = 0;
	Window->GetClientSize(Width, Height);
	EXPECT_EQ(Window->GetWindowMode(), EWindowMode::Windowed);
	EXPECT_EQ(Width, 1280);
	EXPECT_EQ(Height, 720);

	const TSharedRef<FCountingAudioSource> Source = MakeShared<FCountingAudioSource>();
	App.SetAudioOutputSource(Source);
	for (int32 Frame = 0; Frame < 10; ++Frame)
	{
		// Both calls run each round, because a message or a pull for sound could come from either.
		App.PumpMessages(1.0f / 60.0f);
		App.Tick(1.0f / 60.0f);
	}
	EXPECT_EQ(Handler->CountAll(), 0);
	// There is no sound device headless: the source is kept but never pulled.
	EXPECT_EQ(App.GetAudioOutputSource().Get(), &Source.Get());
	EXPECT_EQ(Source->FramesPulled, 0);
	EXPECT_FALSE(App.IsGamepadAttached());
	EXPECT_FALSE(App.GetModifierKeys().AnyModifiersDown());

	ASSERT_TRUE(App.Cursor);
	App.Cursor->SetPosition(100, 50);
	App.Cursor->Show(false);
	EXPECT_EQ(App.Cursor->GetPosition(), FVector2D(100.f, 50.f));
	EXPECT_FALSE(App.Cursor->IsShown());
	App.Cursor->Show(true);
	App.Cursor->SetType(EMouseCursor::None);
	// Being shown takes both the Show flag and a type other than None: None hides the cursor
	// despite Show(true), and Hand brings it back without another Show.
	EXPECT_FALSE(App.Cursor->IsShown());
	App.Cursor->SetType(EMouseCursor::Hand);
	EXPECT_TRUE(App.Cursor->IsShown());
	EXPECT_EQ(App.Cursor->GetType(), EMouseCursor::Hand);
}

TEST(PlatformApplicationMisc, ClipboardWorksHeadless)
{
	// The arrow lies outside Latin-1, so a clipboard that kept one byte per character would not
	// return the same text.
	const FString Text(TEXT("Grüße \u2192 ok"));
	FPlatformApplicationMisc::ClipboardCopy(*Text);
	FString Pasted;
	FPlatformApplicationMisc::ClipboardPaste(Pasted);
	EXPECT_TRUE(Pasted.Equals(Text, ESearchCase::CaseSensitive));

	FPlatformApplicationMisc::ClipboardCopy(nullptr);
	FPlatformApplicationMisc::ClipboardPaste(Pasted);
	// Pasted still held the earlier text, so this shows that copying null empties the clipboard
	// and that pasting overwrites the string.
	EXPECT_TRUE(Pasted.IsEmpty());
	EXPECT_FLOAT_EQ(FPlatformApplicationMisc::GetDPIScaleFactorAtPoint(0.f, 0.f), 1.0f);
}
