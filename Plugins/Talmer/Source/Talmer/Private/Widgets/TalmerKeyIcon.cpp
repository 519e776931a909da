/*
 * Draws the picture of one input key from a small set of stacked parts: fill, outline, glyph and
 * label. SetKey leads to Refresh, which hides all four parts, takes the first look that fits the
 * key and shows only the parts that look needs. Refresh also records in DrawnFrom what the drawing
 * was based on, and NativeConstruct compares that record with the present state to skip a needless
 * redraw. A change of language redraws an icon that was drawn before, because sizes depend on the
 * label's length.
 */
#include "Widgets/TalmerKeyIcon.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerWidgetBuilders.h"
#include "Widgets/TalmerWidgetServices.h"

namespace
{
	// Look of one face button under the two colour schemes. The glyph serves the PlayStation look
	// only; the other look writes the key's label instead.
	struct FFaceButton
	{
		const FKey* Key;
		const TCHAR* XboxHex;
		const TCHAR* PlayStationHex;
		ETalmerTexture PlayStationGlyph;
	};

	const FFaceButton* FindFaceButton(const FKey& Key)
	{
		// The table is static, so the pointer handed out stays valid after the call.
		static const FFaceButton FaceButtons[] = {
			{&EKeys::Gamepad_FaceButton_Bottom, TEXT("5DC26A"), TEXT("8FB2EE"), ETalmerTexture::PadCross},
			{&EKeys::Gamepad_FaceButton_Right, TEXT("E55B57"), TEXT("EC7378"), ETalmerTexture::PadCircle},
			{&EKeys::Gamepad_FaceButton_Left, TEXT("4E8EE8"), TEXT("D99AD0"), ETalmerTexture::PadSquare},
			{&EKeys::Gamepad_FaceButton_Top, TEXT("EDC042"), TEXT("4CC9A9"), ETalmerTexture::PadTriangle},
		};
		for (const FFaceButton& Face : FaceButtons)
		{
			if (*Face.Key == Key)
			{
				return &Face;
			}
		}
		return nullptr;
	}

	// Degrees the d-pad glyph (drawn pointing up) is turned by; negative for no d-pad key.
	float DPadAngle(const FKey& Key)
	{
		if (Key == EKeys::Gamepad_DPad_Up)
		{
			return 0.f;
		}
		if (Key == EKeys::Gamepad_DPad_Right)
		{
			return 90.f;
		}
		if (Key == EKeys::Gamepad_DPad_Down)
		{
			return 180.f;
		}
		if (Key == EKeys::Gamepad_DPad_Left)
		{
			return 270.f;
		}
		// Zero is a real angle (up), so a key that is no d-pad key needs a negative value.
		return -1.f;
	}

	bool IsOneOf(const FKey& Key, std::initializer_list<const FKey*> Keys)
	{
		for (const FKey* Each : Keys)
		{
			if (*Each == Key)
			{
				return true;
			}
		}
		return false;
	}

	// Thumbstick clicks and triggers: a wide pill with a short name.
	bool IsPillKey(const FKey& Key)
	{
		return IsOneOf(Key, {&EKeys::Gamepad_LeftThumbstick, &EKeys::Gamepad_RightThumbstick, &EKeys::Gamepad_LeftTrigger, &EKeys::Gamepad_RightTrigger,
							 &EKeys::Gamepad_LeftTriggerAxis, &EKeys::Gamepad_RightTriggerAxis});
	}

	bool IsStickKey(const FKey& Key)
	{
		return IsOneOf(Key, {&EKeys::Gamepad_LeftX, &EKeys::Gamepad_LeftY, &EKeys::Gamepad_RightX, &EKeys::Gamepad_RightY, &EKeys::Gamepad_Left2D,
							 &EKeys::Gamepad_Right2D, &EKeys::Gamepad_LeftStick_Up, &EKeys::Gamepad_LeftStick_Down, &EKeys::Gamepad_LeftStick_Left,
							 &EKeys::Gamepad_LeftStick_Right, &EKeys::Gamepad_RightStick_Up, &EKeys::Gamepad_RightStick_Down, &EKeys::Gamepad_RightStick_Left,
							 &EKeys::Gamepad_RightStick_Right});
	}

	// The mouse glyph of a mouse key; false for keys the mouse glyphs do not cover.
	bool GetMouseGlyph(const FKey& Key, ETalmerTexture& OutTexture)
	{
		if (Key == EKeys::LeftMouseButton)
		{
			OutTexture = ETalmerTexture::MouseLeft;
		}
		else if (Key == EKeys::RightMouseButton)
		{
			OutTexture = ETalmerTexture::MouseRight;
		}
		else if (IsOneOf(Key, {&EKeys::MiddleMouseButton, &EKeys::MouseScrollUp, &EKeys::MouseScrollDown}))
		{
			OutTexture = ETalmerTexture::MouseMiddle;
		}
		else if (IsOneOf(Key, {&EKeys::MouseX, &EKeys::MouseY, &EKeys::Mouse2D}))
		{
			OutTexture = ETalmerTexture::MouseMove;
		}
		else
		{
			// OutTexture is left untouched here, so the caller may read it only after a true
			// result.
			return false;
		}
		return true;
	}

	// Parts of an icon never take the pointer.
	void ShowPart(UWidget* Part)
	{
		if (Part)
		{
			Part->SetVisibility(ESlateVisibility::HitTestInvisible);
		}
	}

	void ShowImage(UImage* Image, const FSlateBrush& Brush)
	{
		if (Image)
		{
			Image->SetBrush(Brush);
			ShowPart(Image);
		}
	}

	// Halves go up: 12.5 becomes 13, and 12.4 becomes 12.
	int32 RoundHalfUp(float Value)
	{
		return FMath::FloorToInt(Value + 0.5f);
	}
}

UTalmerKeyIcon::UTalmerKeyIcon()
	: IconHeight(30.f)
{
}

void UTalmerKeyIcon::BeginDestroy()
{
	if (TextRevisionHandle.IsValid())
	{
		// The localization manager outlives the icon, so the binding is taken off before the
		// object goes away.
		FTextLocalizationManager::Get().OnTextRevisionChangedEvent.Remove(TextRevisionHandle);
		TextRevisionHandle.Reset();
	}
	Super::BeginDestroy();
}

void UTalmerKeyIcon::OnTextRevisionChanged()
{
	// The label's text follows the language on its own; its size and the cap's do not. An icon not
	// drawn yet is drawn in the new language when it is.
	if (DrawnFrom)
	{
		// For example, a key cap label that grows from three to four characters in the new
		// language moves from font scale 0.42 to 0.36.
		Refresh();
	}
}

void UTalmerKeyIcon::SetKey(FKey InKey)
{
	Key = InKey;
	Refresh();
}

// Collects everything the look depends on. Whatever new input Refresh starts to read must be added
// here too, or NativeConstruct will take an outdated picture for a current one.
UTalmerKeyIcon::FDrawnFrom UTalmerKeyIcon::GetDrawSources() const
{
	FDrawnFrom Sources;
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	Sources.Key = Key;
	Sources.IconHeight = IconHeight;
	Sources.Style = Style;
	if (Style)
	{
		const TObjectPtr<UTexture2D>* Found = Style->KeyIcons.Find(Key);
		Sources.StyleTexture = Found ? Found->Get() : nullptr;
		Sources.PadStyle = static_cast<int32>(TalmerWidgetServices::GetGamepadStyle(this, Style->DefaultGamepadStyle));
	}
	Sources.StyleVersion = TalmerUI::GetStyleVersion();
	Sources.TextRevision = FTextLocalizationManager::Get().GetTextRevision();
	// The part widgets count as well: a drawing made before they were bound, or on other widgets,
	// does not match and is done again.
	Sources.Parts = {Root, Fill, Outline, Glyph, LabelText};
	return Sources;
}

// The order of the checks decides the look. Each branch shows its parts, sets the icon's size and
// returns, so a later branch can rely on the earlier ones not having matched.
void UTalmerKeyIcon::Refresh()
{
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	if (!Style)
	{
		// Nothing can be drawn without a style. Clearing the record makes NativeConstruct try
		// again.
		DrawnFrom.Reset();
		return;
	}
	DrawnFrom = GetDrawSources();
	const float A = IconHeight;
	const ETalmerGamepadStyle PadStyle = TalmerWidgetServices::GetGamepadStyle(this, Style->DefaultGamepadStyle);
	const FLinearColor FillTint = Style->SurfaceHighlight.CopyWithNewOpacity(1.f);
	const FLinearColor OutlineTint = Style->TextMuted.CopyWithNewOpacity(0.75f);

	// The icon may have shown another kind of key before, so all parts are hidden and each look
	// brings back its own.
	for (UWidget* Part : {static_cast<UWidget*>(Fill.Get()), static_cast<UWidget*>(Outline.Get()), static_cast<UWidget*>(Glyph.Get()), static_cast<UWidget*>(LabelText.Get())})
	{
		if (Part)
		{
			Part->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
	// Only the d-pad look turns the glyph. Without this reset, a glyph drawn after a d-pad key
	// would stay turned.
	if (Glyph)
	{
		Glyph->SetRenderTransformAngle(0.f);
		Glyph->SetRenderTransformPivot(FVector2D(0.5f, 0.5f));
	}

	// The style's own picture of the key wins over every drawn look.
	if (const TObjectPtr<UTexture2D>* Found = Style->KeyIcons.Find(Key))
	{
		// An entry without a loaded texture falls through to the drawn looks below.
		if (UTexture2D* Texture = Found->Get())
		{
			// The width follows the picture's proportions: a 128 by 64 texture at height 30
			// becomes 60 wide. The lower bound of 1 prevents a division by zero.
			const float Width = A * Texture->GetSizeX() / static_cast<float>(FMath::Max(Texture->GetSizeY(), 1));
			FSlateBrush Brush = TalmerUI::MakeNoBrush();
			Brush.DrawAs = ESlateBrushDrawType::Image;
			Brush.SetResourceObject(Texture);
			Brush.ImageSize = FVector2D(Width, A);
			ShowImage(Glyph, Brush);
			SetIconSize(Width, A);
			return;
		}
	}

	if (!Key.IsValid())
	{
		ShowLabel(FText::FromString(FString(TEXT("\u2014"))), Style->TextMuted, 0.5f);
		// The dash is wider than the icon is high: the icon takes its width.
		SetIconSize(0.f, A);
		return;
	}

	ETalmerTexture MouseGlyph;
	if (GetMouseGlyph(Key, MouseGlyph))
	{
		ShowImage(Glyph, TalmerUI::MakeIconBrush(MouseGlyph, FVector2D(0.75f * A, A), Style->Text));
		SetIconSize(0.75f * A, A);
		return;
	}

	const FText Label = TalmerWidgetServices::GetKeyLabel(Key, PadStyle);
	const int32 LabelLength = Label.ToString().Len();

	// Mouse keys with a glyph have returned above, so whatever else is not a gamepad key gets a
	// key cap.
	if (!Key.IsGamepadKey())
	{
		ShowImage(Fill, TalmerUI::MakeBoxBrush(ETalmerTexture::KeyCap, FillTint, 0.17f * A));
		ShowImage(Outline, TalmerUI::MakeBoxBrush(ETalmerTexture::KeyCapOutline, OutlineTint, 0.17f * A));
		// At height 30, a label of up to three characters gets size 13 (12.6 rounded) and a longer
		// one gets 11 (10.8 rounded).
		ShowLabel(Label, Style->Text, LabelLength < 4 ? 0.42f : 0.36f);
		// Width 0 lets the cap grow with its label.
		SetIconSize(0.f, A);
		return;
	}

	if (const FFaceButton* Face = FindFaceButton(Key))
	{
		// Every gamepad style other than PlayStation takes the Xbox colours and a written label.
		const bool bPlayStation = PadStyle == ETalmerGamepadStyle::PlayStation;
		const FLinearColor FaceColor(FColor::FromHex(bPlayStation ? Face->PlayStationHex : Face->XboxHex));
		ShowImage(Fill, TalmerUI::MakeIconBrush(ETalmerTexture::Circle, FVector2D(A, A), FillTint));
		ShowImage(Outline, TalmerUI::MakeIconBrush(ETalmerTexture::Ring, FVector2D(A, A), FaceColor.CopyWithNewOpacity(0.9f)));
		if (bPlayStation)
		{
			ShowImage(Glyph, TalmerUI::MakeIconBrush(Face->PlayStationGlyph, FVector2D(A, A), FaceColor));
		}
		else
		{
			ShowLabel(Label, FaceColor, 0.46f);
		}
		SetIconSize(A, A);
		return;
	}

	const float Angle = DPadAngle(Key);
	if (Angle >= 0.f)
	{
		ShowImage(Glyph, TalmerUI::MakeIconBrush(ETalmerTexture::DPad, FVector2D(A, A), Style->Text));
		if (Glyph)
		{
			// One glyph serves all four directions, turned around the centre pivot set above.
			Glyph->SetRenderTransformAngle(Angle);
		}
		SetIconSize(A, A);
		return;
	}

	if (IsPillKey(Key))
	{
		ShowImage(Fill, TalmerUI::MakeBoxBrush(ETalmerTexture::Pill, FillTint));
		ShowImage(Outline, TalmerUI::MakeBoxBrush(ETalmerTexture::PillOutline, OutlineTint));
		ShowLabel(Label, Style->Text, 0.4f);
		// At height 30 the pill is 45 wide and 24.6 high.
		SetIconSize(1.5f * A, 0.82f * A);
		return;
	}

	if (IsStickKey(Key))
	{
		ShowImage(Glyph, TalmerUI::MakeIconBrush(ETalmerTexture::Stick, FVector2D(A, A), Style->Text));
		// Only the first character of the label is written over the stick.
		ShowLabel(FText::FromString(Label.ToString().Left(1)), Style->Text, 0.36f);
		SetIconSize(A, A);
		return;
	}

	// Shoulders and the special buttons: a pill that widens for longer names.
	ShowImage(Fill, TalmerUI::MakeBoxBrush(ETalmerTexture::Pill, FillTint, 0.36f * A));
	ShowImage(Outline, TalmerUI::MakeBoxBrush(ETalmerTexture::PillOutline, OutlineTint, 0.36f * A));
	// Up to two characters fit the fixed pill; longer labels get a smaller font and a pill that
	// grows with the text.
	if (LabelLength <= 2)
	{
		ShowLabel(Label, Style->Text, 0.36f);
		SetIconSize(1.5f * A, 0.78f * A);
	}
	else
	{
		ShowLabel(Label, Style->Text, 0.3f);
		SetIconSize(0.f, 0.78f * A);
	}
}

// Scale is a share of IconHeight, even for looks that are lower than the icon. The size never
// falls below 8: scale 0.3 at height 20 gives 6, and 8 is used.
void UTalmerKeyIcon::ShowLabel(const FText& Text, const FLinearColor& Color, float Scale)
{
	if (!LabelText)
	{
		return;
	}
	FSlateFontInfo Font = TalmerUI::GetFont(ETalmerFont::Small);
	Font.TypefaceFontName = FName(TEXT("Bold"));
	Font.LetterSpacing = 0;
	Font.Size = static_cast<float>(FMath::Max(8, RoundHalfUp(Scale * IconHeight)));
	LabelText->SetFont(Font);
	LabelText->SetText(Text);
	LabelText->SetColorAndOpacity(FSlateColor(Color));
	ShowPart(LabelText);
}

// A positive width is fixed. Width 0 means as wide as the content but no narrower than the height,
// so a one-letter key cap comes out square.
void UTalmerKeyIcon::SetIconSize(float Width, float Height)
{
	if (!Root)
	{
		return;
	}
	Root->SetHeightOverride(Height);
	if (Width > 0.f)
	{
		// Each branch clears what the other one sets, since one icon can change from a fixed to a
		// growing look.
		Root->ClearMinDesiredWidth();
		Root->SetWidthOverride(Width);
	}
	else
	{
		Root->ClearWidthOverride();
		Root->SetMinDesiredWidth(Height);
	}
}

void UTalmerKeyIcon::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	USizeBox* RootBox = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 0.f, IconHeight);
	if (!RootBox)
	{
		return;
	}
	Tree->RootWidget = RootBox;
	UOverlay* Stack = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("Stack"));
	TalmerUI::AddChild(RootBox, Stack);
	// The overlay draws its children in the order they are added, so the label ends up on top of
	// glyph, outline and fill.
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Fill"), TalmerUI::MakeNoBrush()));
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Outline"), TalmerUI::MakeNoBrush()));
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Glyph"), TalmerUI::MakeNoBrush()), HAlign_Center, VAlign_Center);
	// The side margins are what a growing cap adds around its text: a label 40 wide makes an icon
	// 58 wide.
	TalmerUI::AddChild(Stack,
					   TalmerUI::MakeText(Tree, TEXT("LabelText"), FText::GetEmpty(), ETalmerFont::Small, Style ? Style->Text : FLinearColor::White, ETextJustify::Center),
					   HAlign_Center, VAlign_Center, FMargin(9.f, 0.f, 9.f, 1.f));
}

void UTalmerKeyIcon::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(Root, TEXT("Root"));
	FindNamedWidget(Fill, TEXT("Fill"));
	FindNamedWidget(Outline, TEXT("Outline"));
	FindNamedWidget(Glyph, TEXT("Glyph"));
	FindNamedWidget(LabelText, TEXT("LabelText"));
}

void UTalmerKeyIcon::NativeConstruct()
{
	Super::NativeConstruct();
	// The whole icon lets the pointer through, so a click on it reaches the widget that contains
	// it.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	// NativeConstruct can run more than once in a widget's life; the handle check keeps the event
	// from being bound twice.
	if (!TextRevisionHandle.IsValid())
	{
		TextRevisionHandle = FTextLocalizationManager::Get().OnTextRevisionChangedEvent.AddUObject(this, &UTalmerKeyIcon::OnTextRevisionChanged);
	}
	// Draws an icon that has no drawing yet, and redraws one whose key, height, style, language or
	// parts have changed since.
	if (!DrawnFrom || !(*DrawnFrom == GetDrawSources()))
	{
		Refresh();
	}
}
