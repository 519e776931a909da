/*
 * Checks how key icons and action prompts look and when they redraw, inside a running game with a
 * player's screen. The fixture builds one host widget holding an opaque backdrop and an empty row;
 * tests fill the row through AddIcon or AddPrompt, call Show so that layout and painting happen,
 * then change a setting, binding, style entry or language and look again. Looks are compared as
 * text: Describe turns an icon's widget tree into one line that is matched against an expected
 * string. One test reads captured pixels instead. The style and the language outlive a single
 * widget, so the tests that change them put them back before they end.
 */
#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "Internationalization/Internationalization.h"
#include "Menu/TalmerMenu.h"
#include "Misc/Paths.h"
#include "Rendering/SlateFrameBuffer.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerActionPrompt.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerKitTestTypes.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include "Support/TalmerPixelChecks.h"

#include <gtest/gtest.h>

namespace
{
	using TalmerPixelChecks::Over;
	using TalmerPixelChecks::PixelNear;

	// The project's input: Jump on Space and the A button, Map on M only, Use on the right mouse
	// button as its second keyboard and mouse key.
	const TCHAR* const InputIni = TEXT(
		"[/Script/Engine.InputSettings]\n"
		"+ActionMappings=(ActionName=\"Jump\",Key=SpaceBar)\n"
		"+ActionMappings=(ActionName=\"Jump\",Key=Gamepad_FaceButton_Bottom)\n"
		"+ActionMappings=(ActionName=\"Map\",Key=M)\n"
		"+ActionMappings=(ActionName=\"Use\",Key=E)\n"
		"+ActionMappings=(ActionName=\"Use\",Key=RightMouseButton)\n"
		"+ActionMappings=(ActionName=\"Use\",Key=Gamepad_FaceButton_Left)\n");

	// Sets just the name; the id's other fields keep their defaults.
	FTalmerBindingId Binding(const TCHAR* Name)
	{
		FTalmerBindingId Id;
		Id.Name = Name;
		return Id;
	}

	// Finds a part by its name in the widget's own tree. The result is null for a null widget, a
	// missing tree, an unknown name or a part of another class, and Describe relies on that to
	// leave such parts out.
	template <typename T>
	T* PartOf(const UUserWidget* Widget, const TCHAR* Name)
	{
		return Widget && Widget->WidgetTree ? Widget->WidgetTree->FindWidget<T>(FName(Name)) : nullptr;
	}

	// Works backwards from a brush's resource to the name of the built-in texture by trying each
	// enum value in turn. A resource that matches none is reported under its own object name,
	// which is how the tests recognise a texture they created themselves.
	FString TextureName(const UObject* Resource)
	{
		if (!Resource)
		{
			return TEXT("none");
		}
		const UEnum* Enum = StaticEnum<ETalmerTexture>();
		// The search ends at Sun, so an enum value placed after it would be reported by its object
		// name and not by its enum name.
		for (int32 Value = 0; Value <= static_cast<int32>(ETalmerTexture::Sun); ++Value)
		{
			if (TalmerUI::GetTexture(static_cast<ETalmerTexture>(Value)) == Resource)
			{
				return Enum->GetNameStringByValue(Value);
			}
		}
		return Resource->GetName();
	}

	// %g drops trailing zeros and keeps six significant digits, so 30.0 becomes "30" and the float
	// nearest to 24.6 still reads "24.6". The expected strings depend on this.
	FString Number(float Value)
	{
		return FString::Printf(TEXT("%g"), Value);
	}

	// What the icon draws: its visible parts with their textures, the label with its point size,
	// and the icon's size ("auto" width: as wide as the label, at least the given minimum).
	FString Describe(const UTalmerKeyIcon* Icon)
	{
		TArray<FString> Parts;
		// The order is part of the format: fill, outline, glyph, label, size. The expected strings
		// are compared whole, so changing the order here breaks them all.
		for (const TCHAR* Name : {TEXT("Fill"), TEXT("Outline"), TEXT("Glyph")})
		{
			const UImage* Image = PartOf<UImage>(Icon, Name);
			// Collapsed is the one state that counts as not drawn; a part that is merely Hidden
			// would still be listed.
			if (!Image || Image->GetVisibility() == ESlateVisibility::Collapsed)
			{
				continue;
			}
			FString Part = FString::Printf(TEXT("%s=%s"), Name, *TextureName(Image->GetBrush().GetResourceObject()));
			// Size and angle are written for the glyph alone; the fill and the outline are
			// described by their texture.
			if (FCString::Strcmp(Name, TEXT("Glyph")) == 0)
			{
				const FVector2D Size = Image->GetBrush().ImageSize;
				Part += FString::Printf(TEXT("(%sx%s)"), *Number(Size.X), *Number(Size.Y));
				// An unturned glyph gets no angle, so the d-pad reads "DPad(30x30)" for up and
				// "DPad(30x30)@90" for right.
				if (Image->GetRenderTransformAngle() != 0.f)
				{
					Part += TEXT("@") + Number(Image->GetRenderTransformAngle());
				}
			}
			Parts.Add(Part);
		}
		const UTextBlock* Label = PartOf<UTextBlock>(Icon, TEXT("LabelText"));
		if (Label && Label->GetVisibility() != ESlateVisibility::Collapsed)
		{
			Parts.Add(FString::Printf(TEXT("Label=%s@%s"), *Label->GetText().ToString(), *Number(Label->GetFont().Size)));
		}
		if (const USizeBox* Root = PartOf<USizeBox>(Icon, TEXT("Root")))
		{
			// A width override is a fixed width, as in "45x24.6". Without one the label decides,
			// and the minimum goes in brackets: "auto(30)x30" is a cap 30 high that is at least 30
			// wide. A bound that is not set is written as 0.
			const FString Width = Root->bOverride_WidthOverride ? Number(Root->GetWidthOverride())
																: FString::Printf(TEXT("auto(%s)"), *Number(Root->bOverride_MinDesiredWidth ? Root->GetMinDesiredWidth() : 0.f));
			Parts.Add(FString::Printf(TEXT("%sx%s"), *Width, *Number(Root->bOverride_HeightOverride ? Root->GetHeightOverride() : 0.f)));
		}
		return FString::Join(Parts, TEXT(" "));
	}

	// The directory macro must expand to a plain string literal, because TEXT puts its prefix on
	// it.
	FString ReferencePath(const TCHAR* Name)
	{
		return FString(TEXT(TALMER_TEST_REFERENCE_DIR)) / Name;
	}
}

// Key icons and prompts in a row at the top left of the player's screen, over a plain backdrop of
// the style's background colour.
class FTalmerKeyIconTest : public FTalmerUITestBase
{
protected:
	// The bindings in InputIni have to be in the project's settings before the game starts, since
	// the prompt tests look up Jump, Map and Use by name.
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		Options.ProjectIni.Add(TEXT("Input"), InputIni);
	}

	void ConfigureGame(FGameTestOptions& Options) override
	{
		Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay");
	}

	void SetUp() override
	{
		FTalmerUITestBase::SetUp();
		// A fatal failure in the base SetUp returns from that function only, so it has to be
		// checked here before the game's objects are used.
		if (HasFatalFailure())
		{
			return;
		}
		// A viewport cut to the strip of icons, which are looked at pixel by pixel at their own size.
		FSlateApplication::Get().SetViewportSize(FVector2D(640.f, 120.f));
		// With one layout unit to a pixel, an icon 64 units high covers 64 pixels, and the
		// positions given to PixelAt can be read as pixels.
		FUITestHelpers::LayOutOneUnitPerPixel();
		// The style is handed out as const; the cast lets tests add entries to KeyIcons. This is
		// the style object itself and not a copy, so such entries have to be taken out again.
		Style = const_cast<UTalmerStyle*>(TalmerUI::GetBaseStyle());
		Settings = GetGameInstance()->GetSubsystem<UTalmerSettingsSubsystem>();
		Menu = TalmerMenu::GetForLocalPlayer(GetLocalPlayer());
		ASSERT_NE(Settings, nullptr);
		ASSERT_NE(Menu, nullptr);

		Host = CreateWidget<UTalmerTestWidgetHost>(GetPlayerController());
		ASSERT_NE(Host, nullptr);
		UOverlay* Root = Host->WidgetTree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("HostRoot"));
		// The tree is put together by hand, and its root has to be in place before Show, because
		// the host's Slate widgets are built from it.
		Host->WidgetTree->RootWidget = Root;
		FLinearColor Backdrop = Style->Background;
		// Full opacity keeps the game's scene from showing through, so a sampled pixel depends on
		// the widgets alone.
		Backdrop.A = 1.f;
		// Overlay children are painted in the order they are added, so the backdrop goes in before
		// the row.
		TalmerUI::AddChild(Root, TalmerUI::MakeImage(Host->WidgetTree, TEXT("HostBackdrop"), TalmerUI::MakeColorBrush(Backdrop)));
		Row = Host->WidgetTree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Row"));
		// The margin of 8 leaves a strip of bare backdrop beside the row, which the pixel test
		// samples.
		TalmerUI::AddChild(Root, Row, HAlign_Left, VAlign_Top, FMargin(8.f, 8.f, 0.f, 0.f));
	}

	// Adds an icon at the right end of the row. The icon belongs to the host's widget tree, and
	// its height is set before its key so that the first look already uses it.
	UTalmerKeyIcon* AddIcon(const FKey& Key, float Height = 30.f)
	{
		UTalmerKeyIcon* Icon = Host->WidgetTree->ConstructWidget<UTalmerKeyIcon>(UTalmerKeyIcon::StaticClass());
		Icon->IconHeight = Height;
		Icon->SetKey(Key);
		// The child count is read before the icon joins the row, so the first icon sits at the
		// left edge and later ones keep a gap of 8.
		TalmerUI::AddChild(Row, Icon, HAlign_Left, VAlign_Top, FMargin(Row->GetChildrenCount() == 0 ? 0.f : 8.f, 0.f, 0.f, 0.f));
		return Icon;
	}

	// Like AddIcon, with a gap of 16. Action and label are written straight to the fields, which
	// leaves SetAction to the test that is about calling it.
	UTalmerActionPrompt* AddPrompt(const TCHAR* Name, const FText& Label)
	{
		UTalmerActionPrompt* Prompt = Host->WidgetTree->ConstructWidget<UTalmerActionPrompt>(UTalmerActionPrompt::StaticClass());
		Prompt->Action = Binding(Name);
		Prompt->Label = Label;
		TalmerUI::AddChild(Row, Prompt, HAlign_Left, VAlign_Top, FMargin(Row->GetChildrenCount() == 0 ? 0.f : 16.f, 0.f, 0.f, 0.f));
		return Prompt;
	}

	// Two frames are run so that the widgets are laid out and painted; cached geometry means
	// nothing before that. It may be called again after the host was removed from its parent, and
	// then shows the same icons.
	void Show()
	{
		Host->AddToPlayerScreen(102);
		TickFrames(2);
	}

	// Changes the setting and nothing else. An icon already on screen keeps its look until it is
	// refreshed, its prompt's action is set again, or it is taken away and shown again.
	void UsePlayStationPrompts(bool bPlayStation)
	{
		Settings->SetValue(TalmerSettingIds::ControlsButtonPrompts, bPlayStation ? 1.f : 0.f);
	}

	// Takes a position in the widget's own space and rounds down to the pixel that contains it.
	// Callers pass pixel centres: 8.5 in an icon that starts at 8 gives 16.5, so pixel 16. The
	// frame must have been captured with the layout the widget still has.
	static FColor PixelAt(const FSlateFrameBuffer& Frame, const UWidget* Widget, const FVector2D& Local)
	{
		const FVector2D At = Widget->GetCachedGeometry().LocalToAbsolute(Local);
		return Frame.GetPixel(FMath::FloorToInt(At.X), FMath::FloorToInt(At.Y));
	}

	// These are filled by SetUp and are plain pointers that own nothing; the row lives in the
	// host's widget tree.
	UTalmerStyle* Style = nullptr;
	UTalmerSettingsSubsystem* Settings = nullptr;
	UTalmerMenuSubsystem* Menu = nullptr;
	UTalmerTestWidgetHost* Host = nullptr;
	UHorizontalBox* Row = nullptr;
};

// All icons are created and shown once, then looked at in two passes, one for each prompt style,
// where a case is checked only in the pass of its own style.
TEST_F(FTalmerKeyIconTest, EachKindOfKeyHasItsOwnLookInBothGamepadStyles)
{
	struct FCase
	{
		FKey Key;
		bool bPlayStation;
		const TCHAR* Expected;
	};
	// Every icon here is 30 high, so the sizes can be read as proportions: a mouse glyph is 22.5
	// wide (0.75 of 30), a trigger pill 45 by 24.6 (1.5 and 0.82), a shoulder pill 45 by 23.4 (1.5
	// and 0.78). The row runs past the 640 wide viewport, which does not matter because Describe
	// reads widget properties and not pixels.
	const FCase Cases[] = {
		// Keyboard caps: short labels larger, long ones smaller; the cap grows with its label.
		{EKeys::A, false, TEXT("Fill=KeyCap Outline=KeyCapOutline Label=A@13 auto(30)x30")},
		{EKeys::Escape, false, TEXT("Fill=KeyCap Outline=KeyCapOutline Label=Esc@13 auto(30)x30")},
		{EKeys::SpaceBar, false, TEXT("Fill=KeyCap Outline=KeyCapOutline Label=Space@11 auto(30)x30")},
		{EKeys::Up, false, TEXT("Fill=KeyCap Outline=KeyCapOutline Label=\u2191@13 auto(30)x30")},
		// The mouse: its glyphs for buttons, wheel and movement; other buttons are caps.
		{EKeys::LeftMouseButton, false, TEXT("Glyph=MouseLeft(22.5x30) 22.5x30")},
		{EKeys::RightMouseButton, false, TEXT("Glyph=MouseRight(22.5x30) 22.5x30")},
		{EKeys::MouseScrollDown, false, TEXT("Glyph=MouseMiddle(22.5x30) 22.5x30")},
		{EKeys::MouseY, false, TEXT("Glyph=MouseMove(22.5x30) 22.5x30")},
		{EKeys::ThumbMouseButton, false, TEXT("Fill=KeyCap Outline=KeyCapOutline Label=M4@13 auto(30)x30")},
		// Face buttons: letters in the Xbox style, shapes in the PlayStation style.
		{EKeys::Gamepad_FaceButton_Bottom, false, TEXT("Fill=Circle Outline=Ring Label=A@14 30x30")},
		{EKeys::Gamepad_FaceButton_Bottom, true, TEXT("Fill=Circle Outline=Ring Glyph=PadCross(30x30) 30x30")},
		{EKeys::Gamepad_FaceButton_Right, true, TEXT("Fill=Circle Outline=Ring Glyph=PadCircle(30x30) 30x30")},
		{EKeys::Gamepad_FaceButton_Left, true, TEXT("Fill=Circle Outline=Ring Glyph=PadSquare(30x30) 30x30")},
		{EKeys::Gamepad_FaceButton_Top, false, TEXT("Fill=Circle Outline=Ring Label=Y@14 30x30")},
		{EKeys::Gamepad_FaceButton_Top, true, TEXT("Fill=Circle Outline=Ring Glyph=PadTriangle(30x30) 30x30")},
		// The d-pad glyph points up and is turned for the other directions.
		{EKeys::Gamepad_DPad_Up, false, TEXT("Glyph=DPad(30x30) 30x30")},
		{EKeys::Gamepad_DPad_Right, false, TEXT("Glyph=DPad(30x30)@90 30x30")},
		{EKeys::Gamepad_DPad_Left, true, TEXT("Glyph=DPad(30x30)@270 30x30")},
		// Triggers and stick clicks: wide pills.
		{EKeys::Gamepad_LeftTrigger, false, TEXT("Fill=Pill Outline=PillOutline Label=LT@12 45x24.6")},
		{EKeys::Gamepad_RightTriggerAxis, true, TEXT("Fill=Pill Outline=PillOutline Label=R2@12 45x24.6")},
		{EKeys::Gamepad_RightThumbstick, true, TEXT("Fill=Pill Outline=PillOutline Label=R3@12 45x24.6")},
		// Stick directions and axes: the stick with the side's letter.
		{EKeys::Gamepad_LeftStick_Up, false, TEXT("Glyph=Stick(30x30) Label=L@11 30x30")},
		{EKeys::Gamepad_RightX, true, TEXT("Glyph=Stick(30x30) Label=R@11 30x30")},
		// Shoulders and special buttons: pills that widen for long names.
		{EKeys::Gamepad_LeftShoulder, false, TEXT("Fill=Pill Outline=PillOutline Label=LB@11 45x23.4")},
		{EKeys::Gamepad_RightShoulder, true, TEXT("Fill=Pill Outline=PillOutline Label=R1@11 45x23.4")},
		{EKeys::Gamepad_Special_Left, false, TEXT("Fill=Pill Outline=PillOutline Label=View@9 auto(23.4)x23.4")},
		{EKeys::Gamepad_Special_Right, true, TEXT("Fill=Pill Outline=PillOutline Label=Options@9 auto(23.4)x23.4")},
		// No key: a dash.
		{FKey(), false, TEXT("Label=\u2014@15 auto(30)x30")},
	};
	TArray<UTalmerKeyIcon*> Icons;
	for (const FCase& Case : Cases)
	{
		// Icons and Cases run in parallel: the icon at an index belongs to the case at that index,
		// so no case may be skipped here.
		Icons.Add(AddIcon(Case.Key));
	}
	Show();
	for (bool bPlayStation : {false, true})
	{
		UsePlayStationPrompts(bPlayStation);
		for (int32 Index = 0; Index < Icons.Num(); ++Index)
		{
			const FCase& Case = Cases[Index];
			if (Case.bPlayStation != bPlayStation)
			{
				continue;
			}
			SCOPED_TRACE(TCHAR_TO_UTF8(*FString::Printf(TEXT("%s %s"), *Case.Key.GetFName().ToString(), bPlayStation ? TEXT("PlayStation") : TEXT("Xbox"))));
			// The setting was changed after the icons were drawn, so each has to be told to redraw
			// before it is described.
			Icons[Index]->Refresh();
			EXPECT_EQ(Describe(Icons[Index]), FString(Case.Expected));
			EXPECT_EQ(Icons[Index]->GetVisibility(), ESlateVisibility::HitTestInvisible) << "an icon never takes the pointer";
		}
	}
}

TEST_F(FTalmerKeyIconTest, LabelsAreBoldTightAndCapsFitTheirLabelButAreNeverNarrowerThanHigh)
{
	UTalmerKeyIcon* Letter = AddIcon(EKeys::A);
	UTalmerKeyIcon* Word = AddIcon(EKeys::SpaceBar);
	// At height 30 this key's label has size 9; scaled down to height 12 that would be 3.6, well
	// under the lower limit checked below.
	UTalmerKeyIcon* Tiny = AddIcon(EKeys::Gamepad_Special_Left, 12.f);
	Show();

	const FSlateFontInfo& Font = PartOf<UTextBlock>(Letter, TEXT("LabelText"))->GetFont();
	EXPECT_EQ(Font.TypefaceFontName, FName(TEXT("Bold")));
	EXPECT_EQ(Font.LetterSpacing, 0);
	EXPECT_EQ(PartOf<UTextBlock>(Tiny, TEXT("LabelText"))->GetFont().Size, 8.f) << "labels never shrink below 8";

	// This is the size after layout, where Describe gives only the minimum width of a cap. It
	// shows that the minimum of 30 really holds for a narrow letter.
	EXPECT_FLOAT_EQ(Letter->GetCachedGeometry().GetLocalSize().X, 30.f) << "one letter: a square cap";
	EXPECT_FLOAT_EQ(Letter->GetCachedGeometry().GetLocalSize().Y, 30.f);
	EXPECT_GT(Word->GetCachedGeometry().GetLocalSize().X, 45.f) << "a word widens the cap";
	EXPECT_FLOAT_EQ(Word->GetCachedGeometry().GetLocalSize().Y, 30.f);
}

TEST_F(FTalmerKeyIconTest, AStyleTextureForAKeyWinsOverEveryDrawnLook)
{
	// The texture is twice as wide as high, so its icon must be 60 wide at height 30 and 80 wide
	// at height 40.
	UTexture2D* Wide = UTexture2D::CreateTransient(64, 32);
	ASSERT_NE(Wide, nullptr);
	// Nothing the garbage collector is sure to see refers to the new texture yet, so it is rooted
	// for the length of the test and released at the end.
	Wide->AddToRoot();
	// The entries are added before the icons are made, so the icons find them when they first
	// draw.
	Style->KeyIcons.Add(EKeys::LeftMouseButton, Wide);
	Style->KeyIcons.Add(EKeys::Gamepad_FaceButton_Bottom, Wide);

	UTalmerKeyIcon* Mouse = AddIcon(EKeys::LeftMouseButton);
	UTalmerKeyIcon* Face = AddIcon(EKeys::Gamepad_FaceButton_Bottom, 40.f);
	// A key without an entry, to show that the others do not affect it.
	UTalmerKeyIcon* Other = AddIcon(EKeys::RightMouseButton);
	Show();
	EXPECT_EQ(Describe(Mouse), FString::Printf(TEXT("Glyph=%s(60x30) 60x30"), *Wide->GetName())) << "kept at the texture's aspect";
	EXPECT_EQ(Describe(Face), FString::Printf(TEXT("Glyph=%s(80x40) 80x40"), *Wide->GetName()));
	EXPECT_EQ(Describe(Other), FString(TEXT("Glyph=MouseRight(22.5x30) 22.5x30")));

	// Taken out of the style: the drawn look is back on the next refresh.
	Style->KeyIcons.Reset();
	Mouse->Refresh();
	EXPECT_EQ(Describe(Mouse), FString(TEXT("Glyph=MouseLeft(22.5x30) 22.5x30")));
	Wide->RemoveFromRoot();
}

TEST_F(FTalmerKeyIconTest, TheDrawnIconsShowTheirColoursOnScreen)
{
	// At 64 pixels the round textures are drawn one to one, so their pixels can be worked out.
	UTalmerKeyIcon* Cap = AddIcon(EKeys::A, 64.f);
	// The same key is added twice on purpose: one icon will keep the Xbox look and the other will
	// change to the PlayStation look, so one frame shows both.
	UTalmerKeyIcon* XboxA = AddIcon(EKeys::Gamepad_FaceButton_Bottom, 64.f);
	UTalmerKeyIcon* Cross = AddIcon(EKeys::Gamepad_FaceButton_Bottom, 64.f);
	UTalmerKeyIcon* Pad = AddIcon(EKeys::Gamepad_DPad_Left, 64.f);
	// This icon and the three after it are not sampled below; they are covered by the comparison
	// with the reference picture.
	AddIcon(EKeys::LeftMouseButton, 64.f);
	AddIcon(EKeys::Gamepad_LeftTrigger, 64.f);
	AddIcon(EKeys::Gamepad_LeftStick_Up, 64.f);
	AddIcon(EKeys::Gamepad_Special_Right, 64.f);
	Show();
	UsePlayStationPrompts(true);
	// Only this icon is refreshed after the style changed. Refreshing XboxA as well would turn it
	// into a cross and break the checks of its green ring.
	Cross->Refresh();
	// The refreshed icon needs one more frame to be painted before the capture.
	TickFrames(1);

	FSlateFrameBuffer Frame;
	ASSERT_TRUE(FUITestHelpers::CaptureFrame(Frame));
	// Four pixels left of the row lies inside its margin of 8, where nothing but the backdrop is
	// drawn. Taking the colour from the frame gives the later blends the value that is really on
	// screen.
	const FColor Backdrop = PixelAt(Frame, Row, FVector2D(-4.f, 4.f));
	const FLinearColor Fill(Style->SurfaceHighlight.R, Style->SurfaceHighlight.G, Style->SurfaceHighlight.B, 1.f);
	const FColor FillOnScreen = Over(Backdrop, Fill);
	// Building a linear colour from the hex bytes converts them from sRGB, which puts them in the
	// same space as the style's colours.
	const FLinearColor XboxGreen(FColor::FromHex(TEXT("5DC26A")));
	const FLinearColor PlayStationBlue(FColor::FromHex(TEXT("8FB2EE")));

	// The key cap: filled inside, its outline at the bottom edge.
	EXPECT_TRUE(PixelNear(PixelAt(Frame, Cap, FVector2D(8.5f, 32.5f)), FillOnScreen)) << "inside the cap, left of its letter";
	FLinearColor CapOutline = Style->TextMuted;
	// The outline is partly transparent, so the expected colour is a blend over the fill and not
	// the outline colour itself.
	CapOutline.A = 0.75f;
	EXPECT_TRUE(PixelNear(PixelAt(Frame, Cap, FVector2D(20.5f, 62.5f)), Over(FillOnScreen, CapOutline))) << "the thick bottom edge of the cap";

	// The Xbox A: a dark disc with a green ring (radius 27 of 64).
	EXPECT_TRUE(PixelNear(PixelAt(Frame, XboxA, FVector2D(10.5f, 32.5f)), FillOnScreen));
	FLinearColor Ring = XboxGreen;
	Ring.A = 0.9f;
	// The centre is at 32, so a ring of radius 27 crosses the middle row at 32 - 27 = 5, which is
	// pixel centre 5.5. The check before it, at 10.5, is already inside the ring.
	EXPECT_TRUE(PixelNear(PixelAt(Frame, XboxA, FVector2D(5.5f, 32.5f)), Over(FillOnScreen, Ring)));

	// The PlayStation cross: blue strokes through the middle of the disc.
	EXPECT_TRUE(PixelNear(PixelAt(Frame, Cross, FVector2D(32.5f, 32.5f)), Over(FillOnScreen, PlayStationBlue), 4));
	// Twelve pixels straight above the middle lies between two diagonal strokes, so the plain disc
	// shows there.
	EXPECT_TRUE(PixelNear(PixelAt(Frame, Cross, FVector2D(32.5f, 20.5f)), FillOnScreen)) << "between the arms of the cross";

	// The d-pad turned to the left: its filled arm points left, and the right arm is only outlined.
	EXPECT_TRUE(PixelNear(PixelAt(Frame, Pad, FVector2D(15.5f, 32.5f)), Over(Backdrop, Style->Text), 4)) << "the filled arm, on the left";
	// 15.5 and 49.5 are both 17 away from 32.5, so the two checks mirror each other and a glyph
	// turned the wrong way fails them.
	EXPECT_TRUE(PixelNear(PixelAt(Frame, Pad, FVector2D(49.5f, 32.5f)), Backdrop, 4)) << "the hollow arm, on the right";

	FString Message;
	// Compares the whole frame, so adding, removing or reordering icons in this test calls for a
	// new reference picture.
	EXPECT_TRUE(FUITestHelpers::MatchesReference(Frame, ReferencePath(TEXT("TalmerKeyIcons.png")), 8, 0.01, Message)) << TCHAR_TO_UTF8(*Message);
}

// Follows one prompt through a rebind, a switch to the gamepad and a switch back, with waits
// chosen around the half-second poll.
TEST_F(FTalmerKeyIconTest, APromptShowsTheBoundKeyAndFollowsRebindingAndTheDevice)
{
	UTalmerActionPrompt* Jump = AddPrompt(TEXT("Jump"), FText::FromString(TEXT("Jump")));
	UTalmerActionPrompt* Map = AddPrompt(TEXT("Map"), FText::FromString(TEXT("Map")));
	Show();
	UTalmerKeyIcon* JumpIcon = PartOf<UTalmerKeyIcon>(Jump, TEXT("KeyIcon"));
	ASSERT_NE(JumpIcon, nullptr);
	EXPECT_EQ(Jump->GetShownKey(), EKeys::SpaceBar);
	EXPECT_EQ(JumpIcon->Key, EKeys::SpaceBar);
	EXPECT_EQ(PartOf<UTextBlock>(Jump, TEXT("LabelText"))->GetText().ToString(), FString(TEXT("Jump")));
	EXPECT_EQ(Jump->GetRenderOpacity(), 1.f);
	EXPECT_EQ(Map->GetRenderOpacity(), 1.f);
	EXPECT_EQ(Jump->GetVisibility(), ESlateVisibility::HitTestInvisible);

	// The player rebinds: the prompt catches up on its next poll, within half a second.
	Settings->SetBinding(Binding(TEXT("Jump")), ETalmerBindingSlot::Primary, EKeys::J, 0);
	// 0.2 seconds stays short of the next poll; with the 0.4 that follow, 0.6 have passed, more
	// than a full interval. A different poll interval means new waits throughout this test.
	TickSeconds(0.2);
	EXPECT_EQ(JumpIcon->Key, EKeys::SpaceBar) << "not before the poll";
	TickSeconds(0.4);
	EXPECT_EQ(JumpIcon->Key, EKeys::J);
	EXPECT_EQ(Describe(JumpIcon), FString(TEXT("Fill=KeyCap Outline=KeyCapOutline Label=J@13 auto(30)x30")));

	// A real gamepad press switches the device: the gamepad slot shows; Map has none and vanishes
	// from sight while it keeps its place.
	const float MapX = Map->GetCachedGeometry().GetAbsolutePosition().X;
	// None of the three actions is bound to this button, so pressing it does nothing here but
	// change the input device.
	FUITestHelpers::TapKey(EKeys::Gamepad_DPad_Down);
	ASSERT_EQ(TalmerMenu::GetInputDevice(Menu), ETalmerInputDevice::Gamepad);
	TickSeconds(0.6);
	// The rebind to J was made in the keyboard slot and has left the gamepad key alone.
	EXPECT_EQ(JumpIcon->Key, EKeys::Gamepad_FaceButton_Bottom);
	EXPECT_EQ(Describe(JumpIcon), FString(TEXT("Fill=Circle Outline=Ring Label=A@14 30x30")));
	EXPECT_FALSE(Map->GetShownKey().IsValid());
	// The prompt is hidden by opacity and not by collapsing it; collapsing would let the row close
	// up and move whatever follows.
	EXPECT_EQ(Map->GetRenderOpacity(), 0.f);
	EXPECT_TRUE(Map->IsVisible());
	EXPECT_FLOAT_EQ(Map->GetCachedGeometry().GetAbsolutePosition().X, MapX);

	// Back on the mouse: keyboard keys again.
	FUITestHelpers::MoveMouseTo(FVector2D(300.f, 60.f));
	// Two different targets make sure the pointer really moves, even if it happened to be at the
	// first one already.
	FUITestHelpers::MoveMouseTo(FVector2D(320.f, 80.f));
	ASSERT_EQ(TalmerMenu::GetInputDevice(Menu), ETalmerInputDevice::KeyboardMouse);
	TickSeconds(0.6);
	// J and not the space bar: the rebind outlasts the switch between devices.
	EXPECT_EQ(JumpIcon->Key, EKeys::J);
	EXPECT_EQ(Map->GetRenderOpacity(), 1.f);
	EXPECT_EQ(PartOf<UTalmerKeyIcon>(Map, TEXT("KeyIcon"))->Key, EKeys::M);
}

TEST_F(FTalmerKeyIconTest, SettingTheActionAgainRedrawsTheIconInTheNewPromptStyle)
{
	// The device is switched before the prompt exists, so its first look is already the gamepad
	// one.
	FUITestHelpers::TapKey(EKeys::Gamepad_DPad_Down);
	UTalmerActionPrompt* Jump = AddPrompt(TEXT("Jump"), FText::GetEmpty());
	Jump->IconHeight = 40.f;
	Show();
	UTalmerKeyIcon* Icon = PartOf<UTalmerKeyIcon>(Jump, TEXT("KeyIcon"));
	ASSERT_NE(Icon, nullptr);
	EXPECT_EQ(Describe(Icon), FString(TEXT("Fill=Circle Outline=Ring Label=A@18 40x40"))) << "the prompt's height reaches its icon";
	EXPECT_EQ(PartOf<UTextBlock>(Jump, TEXT("LabelText"))->GetVisibility(), ESlateVisibility::Collapsed) << "no label";

	// The key is the same, so polling leaves the icon as it is; setting the action redraws it.
	UsePlayStationPrompts(true);
	// Long enough for a poll to have happened, so the unchanged look below is not just a matter of
	// being early.
	TickSeconds(0.6);
	EXPECT_EQ(Describe(Icon), FString(TEXT("Fill=Circle Outline=Ring Label=A@18 40x40")));
	// Same action as before, yet the icon is redrawn. The checks follow without a tick, so both
	// the new look and the label must be in place when SetAction returns.
	Jump->SetAction(Binding(TEXT("Jump")), FText::FromString(TEXT("Jump")));
	EXPECT_EQ(Describe(Icon), FString(TEXT("Fill=Circle Outline=Ring Glyph=PadCross(40x40) 40x40")));
	EXPECT_EQ(PartOf<UTextBlock>(Jump, TEXT("LabelText"))->GetVisibility(), ESlateVisibility::HitTestInvisible);
}

// An icon taken off the screen and shown again keeps the look it drew unless what it drew from
// changed while it was away: the prompt style, or a picture the style gives its key.
TEST_F(FTalmerKeyIconTest, AnIconShownAgainRedrawsOnlyForWhatChangedWhileItWasAway)
{
	UTalmerKeyIcon* Face = AddIcon(EKeys::Gamepad_FaceButton_Bottom);
	UTalmerKeyIcon* Mouse = AddIcon(EKeys::LeftMouseButton);
	Show();
	ASSERT_EQ(Describe(Face), FString(TEXT("Fill=Circle Outline=Ring Label=A@14 30x30")));

	// Takes the host off the screen; the widget objects stay and are shown again by the next Show.
	Host->RemoveFromParent();
	TickFrames(1);
	Show();
	EXPECT_EQ(Describe(Face), FString(TEXT("Fill=Circle Outline=Ring Label=A@14 30x30")));
	EXPECT_EQ(Describe(Mouse), FString(TEXT("Glyph=MouseLeft(22.5x30) 22.5x30")));

	UTexture2D* Wide = UTexture2D::CreateTransient(64, 32);
	ASSERT_NE(Wide, nullptr);
	Wide->AddToRoot();
	Host->RemoveFromParent();
	TickFrames(1);
	UsePlayStationPrompts(true);
	// Both changes are made while the host is away and Refresh is not called, so the new looks can
	// only come from being shown again.
	Style->KeyIcons.Add(EKeys::LeftMouseButton, Wide);
	Show();
	EXPECT_EQ(Describe(Face), FString(TEXT("Fill=Circle Outline=Ring Glyph=PadCross(30x30) 30x30")));
	EXPECT_EQ(Describe(Mouse), FString::Printf(TEXT("Glyph=%s(60x30) 60x30"), *Wide->GetName()));
	// Empties the style's whole map of key pictures, so that the picture does not reach later
	// tests.
	Style->KeyIcons.Reset();
	Wide->RemoveFromRoot();
}

TEST_F(FTalmerKeyIconTest, AKeyCapFollowsTheLengthOfItsLabelInTheLanguageShown)
{
	struct FRestore
	{
		// The culture is global to the process. Restoring it in a destructor also covers the
		// asserts below, which leave the test early when they fail.
		~FRestore() { FInternationalization::Get().SetCurrentCulture(TEXT("en")); }
	} Restore;
	// "Esc" is short enough for the larger label; the French "\u00c9chap" is not.
	UTalmerKeyIcon* Escape = AddIcon(EKeys::Escape);
	UTalmerKeyIcon* Letter = AddIcon(EKeys::A);
	Show();
	const FString English = Describe(Escape);
	// The letter serves as a control: "A" is the same in both languages, so its look must stay the
	// same throughout.
	const FString LetterLook = Describe(Letter);
	ASSERT_EQ(English, FString(TEXT("Fill=KeyCap Outline=KeyCapOutline Label=Esc@13 auto(30)x30")));

	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("fr")));
	// One frame is all the icon gets to notice the new language; Refresh is not called.
	TickFrames(1);
	const FString French = TEXT("Fill=KeyCap Outline=KeyCapOutline Label=\u00c9chap@11 auto(30)x30");
	EXPECT_EQ(Describe(Escape), French) << "while shown";
	EXPECT_EQ(Describe(Letter), LetterLook);

	Host->RemoveFromParent();
	TickFrames(1);
	// The language changes back while the icon is off screen, so this time it has to catch up when
	// it is shown.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	Show();
	EXPECT_EQ(Describe(Escape), English) << "shown again";
	EXPECT_EQ(Describe(Letter), LetterLook);
}

TEST_F(FTalmerKeyIconTest, TheKeyOfABindingForEachDevice)
{
	// Use's first keyboard key cleared: its second one stands in.
	Settings->SetBinding(Binding(TEXT("Use")), ETalmerBindingSlot::Primary, FKey(), 0);
	struct FCase
	{
		const TCHAR* Name;
		ETalmerInputDevice Device;
		FKey Expected;
	};
	// The rows that expect FKey() cover an action with no gamepad key, an unknown name and an
	// empty name; each must give an invalid key.
	const FCase Cases[] = {
		{TEXT("Jump"), ETalmerInputDevice::KeyboardMouse, EKeys::SpaceBar},
		{TEXT("Jump"), ETalmerInputDevice::Gamepad, EKeys::Gamepad_FaceButton_Bottom},
		{TEXT("Map"), ETalmerInputDevice::Gamepad, FKey()},
		{TEXT("Use"), ETalmerInputDevice::KeyboardMouse, EKeys::RightMouseButton},
		{TEXT("Use"), ETalmerInputDevice::Gamepad, EKeys::Gamepad_FaceButton_Left},
		{TEXT("Unknown"), ETalmerInputDevice::KeyboardMouse, FKey()},
		{TEXT(""), ETalmerInputDevice::KeyboardMouse, FKey()},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		// The lookup is static and needs no prompt, so nothing is added to the row or shown in
		// this test.
		const FKey Key = UTalmerActionPrompt::GetActionKey(GetWorld(), Binding(Case.Name), Case.Device);
		// Comparing names also works for the rows without a key, since an invalid key has the name
		// None.
		EXPECT_EQ(Key.GetFName(), Case.Expected.GetFName());
	}
	EXPECT_FALSE(UTalmerActionPrompt::GetActionKey(nullptr, Binding(TEXT("Jump")), ETalmerInputDevice::KeyboardMouse).IsValid()) << "no settings to ask";
}
