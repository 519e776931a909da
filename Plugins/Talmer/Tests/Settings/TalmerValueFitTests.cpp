// A value text between a row's arrows stays between them in every built-in language: the
// longest the built-in rows show is the system-default language on a system whose language has a
// long name, on the game tab and in the first-launch setup.
#include "Components/Image.h"
#include "Fonts/FontMeasure.h"
#include "Internationalization/Internationalization.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Settings/Rows/TalmerLanguageSetting.h"
#include "Settings/TalmerSettingsScreenFixture.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	// Finds the row by the class of its setting, since its label changes with the language. Walks
	// the whole widget tree of either screen and keeps the first match; null when the screen, its
	// tree or the row is missing.
	UTalmerSettingRow* FindLanguageRow(UUserWidget* Screen)
	{
		UTalmerSettingRow* Found = nullptr;
		if (Screen && Screen->WidgetTree)
		{
			Screen->WidgetTree->ForEachWidget(
				[&Found](UWidget* Widget)
				{
					UTalmerSettingRow* Row = Cast<UTalmerSettingRow>(Widget);
					if (!Found && Row && Row->Setting && Row->Setting->IsA<UTalmerSetting_Language>())
					{
						Found = Row;
					}
				});
		}
		return Found;
	}

	// Uses the geometry cached by the last layout, so frames must have been ticked since the
	// widget appeared or moved. The result is in absolute coordinates, which lets bounds of
	// different widgets be compared.
	FSlateRect Bounds(const UWidget* Widget)
	{
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		const FVector2D TopLeft = Geometry.GetAbsolutePosition();
		return FSlateRect(TopLeft, TopLeft + Geometry.GetAbsoluteSize());
	}

	// The part of the frame a widget was drawn in.
	FSlateFrameBuffer Crop(const FSlateFrameBuffer& Frame, const FSlateRect& Rect)
	{
		// The edges are rounded first and the size is taken from them, so it follows whole pixels:
		// 10.4 to 20.6 becomes 10 to 21, 11 pixels wide. The minimum of 1 avoids an empty buffer.
		const int32 Left = FMath::RoundToInt(Rect.Left);
		const int32 Top = FMath::RoundToInt(Rect.Top);
		FSlateFrameBuffer Part(FMath::Max(1, FMath::RoundToInt(Rect.Right) - Left), FMath::Max(1, FMath::RoundToInt(Rect.Bottom) - Top));
		for (int32 Y = 0; Y < Part.GetHeight(); ++Y)
		{
			for (int32 X = 0; X < Part.GetWidth(); ++X)
			{
				Part.SetPixel(X, Y, Frame.GetPixel(Left + X, Top + Y));
			}
		}
		return Part;
	}
}

class FTalmerValueFitTest : public FTalmerSettingsScreenTest
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		// The base options come first, so that they cannot overwrite the language set here.
		FTalmerSettingsScreenTest::ConfigureOptions(Options);
		// Its native name is the longest a built-in language row shows.
		Options.SystemLanguage = TEXT("en-US");
	}
};

TEST_F(FTalmerValueFitTest, TheLanguageValueStaysBetweenItsArrowsInEveryLanguage)
{
	struct FPlace
	{
		const TCHAR* Name;
		// A plain function pointer is enough because the lambdas capture nothing. The first one
		// spells out its return type, as it returns a derived screen pointer and would not convert
		// otherwise.
		UTalmerScreen* (*Open)(UTalmerMenuSubsystem&);
	};
	const FPlace Places[] = {
		{TEXT("GameTab"), [](UTalmerMenuSubsystem& Menu) -> UTalmerScreen*
		 {
			 UTalmerSettingsScreen* Screen = Cast<UTalmerSettingsScreen>(Menu.OpenSettings());
			 if (Screen)
			 {
				 // The language row sits on this tab, so the tab has to be showing before the row
				 // can be found and measured.
				 Screen->SelectTabById(TEXT("Game"));
			 }
			 return Screen;
		 }},
		{TEXT("Setup"), [](UTalmerMenuSubsystem& Menu)
		 { return Menu.OpenFirstLaunchSetup(); }},
	};
	const TSharedRef<FSlateFontMeasure> Measure = FSlateApplicationBase::GetFontMeasureService();
	for (const TCHAR* Culture : {TEXT("en"), TEXT("de"), TEXT("fr"), TEXT("es"), TEXT("pt-BR")})
	{
		// Switched before the screens open, so they are built in this language; false keeps the
		// choice out of the saved configuration.
		ASSERT_TRUE(UKismetInternationalizationLibrary::SetCurrentCulture(Culture, false)) << TCHAR_TO_UTF8(Culture);
		TickFrames(5);
		for (const FPlace& Place : Places)
		{
			const FString What = FString::Printf(TEXT("%s in %s"), Place.Name, Culture);
			UTalmerScreen* Screen = Place.Open(*Menu);
			ASSERT_NE(Screen, nullptr) << TCHAR_TO_UTF8(*What);
			TickSeconds(1.0);
			const UTalmerSettingRow* Row = FindLanguageRow(Screen);
			ASSERT_NE(Row, nullptr) << TCHAR_TO_UTF8(*What);
			ASSERT_TRUE(Row->ValueText && Row->LeftArrow && Row->RightArrow) << TCHAR_TO_UTF8(*What);
			const FString Value = Row->ValueText->GetText().ToString();
			// The translated wording around the name differs between languages, hence Contains.
			// Without this check a short value could pass and the longest case would go untested.
			ASSERT_TRUE(Value.Contains(TEXT("English (United States)"))) << TCHAR_TO_UTF8(*What) << ": " << TCHAR_TO_UTF8(*Value);

			// The text is given the room between the arrows, and what it draws fits that room.
			const FSlateRect Room = Bounds(Row->ValueText);
			// Half a pixel of slack absorbs rounding in the layout.
			EXPECT_GE(Room.Left, Bounds(Row->LeftArrow).Right - 0.5f) << TCHAR_TO_UTF8(*What);
			EXPECT_LE(Room.Right, Bounds(Row->RightArrow).Left + 0.5f) << TCHAR_TO_UTF8(*What);
			const STextBlock* Slate = static_cast<const STextBlock*>(Row->ValueText->GetCachedWidget().Get());
			ASSERT_NE(Slate, nullptr);
			const FString Drawn = Slate->GetLineAsDrawn(0);
			EXPECT_LE(Measure->Measure(Drawn, Slate->GetFont()).X, Room.GetSize().X + 0.5f) << TCHAR_TO_UTF8(*What) << ": " << TCHAR_TO_UTF8(*Drawn);
			EXPECT_EQ(Slate->GetWrappedText().Lines.Num(), 1) << TCHAR_TO_UTF8(*What);

			FSlateFrameBuffer Frame;
			ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
			FString Message;
			// One picture for each place and language, ten in all, for example
			// LanguageRowGameTab_de.png.
			const FString Reference = FString(TEXT(TALMER_TEST_REFERENCE_DIR)) + TEXT("/LanguageRow") + Place.Name + TEXT("_") + Culture + TEXT(".png");
			EXPECT_TRUE(FUITestHelpers::MatchesReference(Crop(Frame, Bounds(Row)), Reference, 8, 0.005, Message)) << TCHAR_TO_UTF8(*What) << ": " << TCHAR_TO_UTF8(*Message);

			// Closes this place and lets it disappear before the next one opens, so that it cannot
			// show up in the next measurement or picture.
			Menu->CloseAllScreens();
			TickSeconds(1.0);
		}
	}
}
