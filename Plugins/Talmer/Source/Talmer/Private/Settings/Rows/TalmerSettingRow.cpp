// A settings row: its default tree (label, and the value area with arrows and pips, a slider, key
// slots or an action button), its set-up for one setting, and how it shows the setting's current
// value. What changes the value lives in TalmerSettingRowEdit.cpp, how the row answers keys, the
// pointer and focus in TalmerSettingRowInput.cpp.
#include "Settings/Rows/TalmerSettingRow.h"

#include "Application/SlateApplicationBase.h"
#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Fonts/FontMeasure.h"
#include "InputCoreTypes.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Settings/KeyBinding/TalmerKeyBindingSetting.h"
#include "Settings/KeyBinding/TalmerKeySlot.h"
#include "Settings/Rows/TalmerSetting.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// A row that cannot be changed now is drawn at this opacity.
	constexpr float LockedOpacity = 0.42f;
	// Choices with more options than this show no pips: they would be too small to tell apart.
	constexpr int32 MaxPips = 12;
	// Room for a value between the arrows of the default tree before it is first drawn: the value
	// area less both arrows with their padding.
	constexpr float DefaultValueRoom = 450.f - 2.f * (22.f + 8.f + 8.f);
	// The narrowest the slider's number is given: room for "100%".
	constexpr float SliderNumberWidth = 74.f;

	// A value too long for its room is set in the style's small text; what is longer still the
	// text block cuts with an ellipsis, so a value never runs over its arrows.
	void FitValueText(UTextBlock* Text)
	{
		// The cached width is zero until the text has been drawn once. Until then the default room
		// is used: 450 - 2 * 38 = 374.
		const float Drawn = Text->GetCachedGeometry().GetLocalSize().X;
		const float Room = Drawn > 1.f ? Drawn : DefaultValueRoom;
		// Measured in the body font whatever the text uses now, so a value set small goes back to
		// normal size when a shorter one follows.
		const FSlateFontInfo Body = TalmerUI::GetFont(ETalmerFont::Body);
		const bool bFits = FSlateApplicationBase::GetFontMeasureService()->Measure(Text->GetText().ToString(), Body).X <= Room + 0.5f;
		Text->SetFont(bFits ? Body : TalmerUI::GetFont(ETalmerFont::Small));
	}

	// Weights share out the free width among the filled slots of a box: 0.25 and 0.75 give a
	// quarter and three quarters. A missing part, or one that does not sit in a horizontal box, is
	// skipped.
	void SetFillWeight(UWidget* Part, float Weight)
	{
		if (UHorizontalBoxSlot* Slot = Part ? Cast<UHorizontalBoxSlot>(Part->Slot) : nullptr)
		{
			FSlateChildSize Size(ESlateSizeRule::Fill);
			Size.Value = Weight;
			Slot->SetSize(Size);
		}
	}

	// Takes null, so a tree that lacks one of the named parts still works.
	void SetShown(UWidget* Widget, ESlateVisibility Visibility)
	{
		if (Widget)
		{
			Widget->SetVisibility(Visibility);
		}
	}
}

UTalmerSettingRow::UTalmerSettingRow()
{
}

USizeBox* UTalmerSettingRow::MakeSliderBar(UWidgetTree* Tree, FName Name, float Height, const FLinearColor& Color)
{
	USizeBox* Bar = TalmerUI::MakeSizeBox(Tree, Name, 0.f, Height);
	if (Bar)
	{
		// Named after its bar, as in "SliderFillImage", so the two bars of one tree do not ask for
		// the same object name.
		const FName ImageName(*(Name.ToString() + TEXT("Image")));
		TalmerUI::AddChild(Bar, TalmerUI::MakeImage(Tree, ImageName, TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, Color)));
	}
	return Bar;
}

// Builds the value area for all row types at once, stacked in ValueStack; Setup then shows the one
// that fits and collapses the others. BindWidgets and SizeSliderNumber find the parts by the names
// given here, so a name has to change in both places.
void UTalmerSettingRow::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style)
	{
		return;
	}
	USizeBox* RootBox = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 0.f, Style->RowHeight);
	if (!RootBox)
	{
		return;
	}
	Tree->RootWidget = RootBox;
	UOverlay* Stack = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("Stack"));
	TalmerUI::AddChild(RootBox, Stack);
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor::White)));
	FSlateBrush AccentBrush = TalmerUI::MakeColorBrush(Style->Accent);
	// Only the width of 3 matters: the slot stretches the bar over the height of the row, less 12
	// at either end.
	AccentBrush.ImageSize = FVector2D(3.f, 8.f);
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("AccentBar"), AccentBrush), HAlign_Left, VAlign_Fill, FMargin(0.f, 12.f, 0.f, 12.f));

	UHorizontalBox* Line = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Line"));
	TalmerUI::AddChild(Stack, Line, HAlign_Fill, VAlign_Fill, FMargin(26.f, 0.f, 14.f, 0.f));
	TalmerUI::AddChild(Line, TalmerUI::MakeText(Tree, TEXT("LabelText"), FText::GetEmpty(), ETalmerFont::Body, Style->Text, ETextJustify::Left), HAlign_Left, VAlign_Center,
					   FMargin(), 1.f);
	// This width, the arrows' 22 and their padding of 8 on each side also make up
	// DefaultValueRoom, so they have to change together.
	USizeBox* ValueArea = TalmerUI::MakeSizeBox(Tree, TEXT("ValueArea"), 450.f, 0.f);
	TalmerUI::AddChild(Line, ValueArea, HAlign_Right, VAlign_Fill);
	UOverlay* ValueStack = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("ValueStack"));
	TalmerUI::AddChild(ValueArea, ValueStack);

	// Choice and toggle: arrows around the value, pips under it.
	UHorizontalBox* Choice = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("ChoiceBox"));
	TalmerUI::AddChild(ValueStack, Choice, HAlign_Fill, VAlign_Center);
	const FSlateBrush ArrowBrush = TalmerUI::MakeIconBrush(ETalmerTexture::Chevron, FVector2D(22.f, 22.f), Style->TextMuted);
	UImage* Left = TalmerUI::MakeImage(Tree, TEXT("LeftArrow"), ArrowBrush);
	if (Left)
	{
		// The chevron points right; turned about its centre it points back.
		Left->SetRenderTransformPivot(FVector2D(0.5f, 0.5f));
		Left->SetRenderTransformAngle(180.f);
	}
	TalmerUI::AddChild(Choice, Left, HAlign_Left, VAlign_Center, FMargin(8.f, 0.f, 8.f, 0.f));
	UVerticalBox* Middle = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("ChoiceMiddle"));
	TalmerUI::AddChild(Choice, Middle, HAlign_Fill, VAlign_Center, FMargin(), 1.f);
	TalmerUI::AddChild(Middle, TalmerUI::MakeText(Tree, TEXT("ValueText"), FText::GetEmpty(), ETalmerFont::Body, Style->Text, ETextJustify::Center), HAlign_Fill, VAlign_Fill);
	UHorizontalBox* PipBox = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Pips"));
	TalmerUI::AddChild(Middle, PipBox, HAlign_Center, VAlign_Fill, FMargin(0.f, 5.f, 0.f, 0.f));
	TalmerUI::AddChild(Choice, TalmerUI::MakeImage(Tree, TEXT("RightArrow"), ArrowBrush), HAlign_Right, VAlign_Center, FMargin(8.f, 0.f, 8.f, 0.f));

	// Slider: a filled bar, the knob and the rest of the bar, weighted by the value.
	UHorizontalBox* Slider = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("SliderBox"));
	TalmerUI::AddChild(ValueStack, Slider, HAlign_Fill, VAlign_Center);
	UOverlay* Track = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("SliderTrack"));
	TalmerUI::AddChild(Slider, Track, HAlign_Fill, VAlign_Center, FMargin(8.f, 0.f, 18.f, 0.f), 1.f);
	UHorizontalBox* Parts = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("SliderParts"));
	TalmerUI::AddChild(Track, Parts, HAlign_Fill, VAlign_Center);
	// The equal weights are only a start: RefreshSlider replaces them with the share of the value.
	TalmerUI::AddChild(Parts, MakeSliderBar(Tree, TEXT("SliderFill"), 6.f, Style->Accent), HAlign_Fill, VAlign_Center, FMargin(), 0.5f);
	USizeBox* Knob = TalmerUI::MakeSizeBox(Tree, TEXT("Knob"), 20.f, 20.f);
	if (Knob)
	{
		TalmerUI::AddChild(Knob, TalmerUI::MakeImage(Tree, TEXT("KnobImage"), TalmerUI::MakeIconBrush(ETalmerTexture::Circle, FVector2D(20.f, 20.f), Style->Text)));
	}
	// The negative margin draws both bars 4 units into the knob's box, so no gap shows beside its
	// round edge.
	TalmerUI::AddChild(Parts, Knob, HAlign_Center, VAlign_Center, FMargin(-4.f, 0.f, -4.f, 0.f));
	TalmerUI::AddChild(Parts, MakeSliderBar(Tree, TEXT("SliderRest"), 6.f, Style->Border.CopyWithNewOpacity(0.22f)), HAlign_Fill, VAlign_Center, FMargin(), 0.5f);
	USizeBox* NumberBox = TalmerUI::MakeSizeBox(Tree, TEXT("SliderNumberBox"), SliderNumberWidth, 0.f);
	if (NumberBox)
	{
		TalmerUI::AddChild(NumberBox, TalmerUI::MakeText(Tree, TEXT("SliderText"), FText::GetEmpty(), ETalmerFont::Body, Style->Text, ETextJustify::Right), HAlign_Fill,
						   VAlign_Center);
	}
	TalmerUI::AddChild(Slider, NumberBox, HAlign_Right, VAlign_Center);

	// Stays empty here: the number of slots depends on the setting, so MakeKeySlots fills it
	// during Setup.
	UHorizontalBox* Bindings = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("BindingBox"));
	TalmerUI::AddChild(ValueStack, Bindings, HAlign_Right, VAlign_Center);
	TalmerUI::AddChild(ValueStack, TalmerUI::MakeButton(Tree, TEXT("ActionButton"), FText::GetEmpty(), ETalmerButtonStyle::Standard, 180.f), HAlign_Right, VAlign_Center);
}

void UTalmerSettingRow::BindWidgets()
{
	Super::BindWidgets();
	FindNamedWidget(Root, TEXT("Root"));
	FindNamedWidget(Background, TEXT("Background"));
	FindNamedWidget(AccentBar, TEXT("AccentBar"));
	FindNamedWidget(LabelText, TEXT("LabelText"));
	FindNamedWidget(ChoiceBox, TEXT("ChoiceBox"));
	FindNamedWidget(LeftArrow, TEXT("LeftArrow"));
	FindNamedWidget(RightArrow, TEXT("RightArrow"));
	FindNamedWidget(ValueText, TEXT("ValueText"));
	FindNamedWidget(Pips, TEXT("Pips"));
	FindNamedWidget(SliderBox, TEXT("SliderBox"));
	FindNamedWidget(SliderTrack, TEXT("SliderTrack"));
	FindNamedWidget(SliderFill, TEXT("SliderFill"));
	FindNamedWidget(SliderRest, TEXT("SliderRest"));
	FindNamedWidget(SliderText, TEXT("SliderText"));
	FindNamedWidget(BindingBox, TEXT("BindingBox"));
	// AddUObject adds to the handlers already there instead of replacing them, so this must run
	// only once for a button, or one click would be handled twice.
	if (FindNamedWidget(ActionButton, TEXT("ActionButton")))
	{
		ActionButton->OnClickedNative.AddUObject(this, &UTalmerSettingRow::HandleActionClicked);
		ActionButton->OnFocusedNative.AddUObject(this, &UTalmerSettingRow::HandleActionFocused);
	}
}

// Reads the setting's type once into RowType, and the other methods go by that copy, so a setting
// whose type changes needs another Setup. A null setting is treated as a header: no value area is
// shown and the row takes no focus.
void UTalmerSettingRow::Setup(UTalmerSetting* InSetting, UObject* InOwner)
{
	// A row set up again for another setting (the screen shown again) starts from rest, as a new one.
	HighlightAmount = 0.f;
	bDragging = false;
	Setting = InSetting;
	// The owner is only tested, not kept. Without one the callbacks are cleared, so a reused row
	// no longer calls its former listener; with one they are left as they are.
	if (!InOwner)
	{
		OnChanged.Unbind();
		OnDescribe.Unbind();
		OnRebindRequested.Unbind();
		OnClearRequested.Unbind();
	}
	RowType = Setting ? Setting->GetSettingType() : ETalmerSettingType::Header;

	const bool bChoice = RowType == ETalmerSettingType::Choice || RowType == ETalmerSettingType::Toggle;
	// SelfHitTestInvisible takes the box itself out of hit testing but leaves its children theirs,
	// so key slots inside a shown box can still be clicked.
	SetShown(ChoiceBox, bChoice ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
	SetShown(SliderBox, RowType == ETalmerSettingType::Slider ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
	SetShown(BindingBox, RowType == ETalmerSettingType::KeyBinding ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
	SetShown(ActionButton, RowType == ETalmerSettingType::Action ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	// Key slots and the action button take focus themselves.
	TalmerUI::SetFocusable(this, IsValueRow());

	if (RowType == ETalmerSettingType::Header)
	{
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		if (LabelText && Style)
		{
			LabelText->SetFont(TalmerUI::GetFont(ETalmerFont::Label));
			LabelText->SetColorAndOpacity(FSlateColor(Style->Accent));
			LabelText->SetTextTransformPolicy(ETextTransformPolicy::ToUpper);
			if (UHorizontalBoxSlot* LabelSlot = Cast<UHorizontalBoxSlot>(LabelText->Slot))
			{
				// The padding on top pushes the label down, towards the rows that the heading
				// belongs to.
				LabelSlot->SetPadding(FMargin(6.f, 18.f, 14.f, 0.f));
			}
		}
		SetShown(Background, ESlateVisibility::Collapsed);
		SetShown(AccentBar, ESlateVisibility::Collapsed);
		if (Root && Style)
		{
			Root->SetHeightOverride(Style->RowHeight + 6.f);
		}
	}
	if (RowType == ETalmerSettingType::KeyBinding)
	{
		// Must come before Refresh, which writes the keys into the slots made here.
		MakeKeySlots();
	}
	Refresh();
	UpdateLook();
}

// Throws the old slots away and makes new ones, so the row never mixes slots of two settings. The
// array is emptied before the check for missing parts, so GetKeySlot cannot return a slot of the
// earlier setting even when none can be made.
void UTalmerSettingRow::MakeKeySlots()
{
	if (BindingBox)
	{
		BindingBox->ClearChildren();
	}
	KeySlots.Reset();
	if (!BindingBox || !WidgetTree)
	{
		return;
	}
	const UTalmerSetting_KeyBinding* KeyBinding = Cast<UTalmerSetting_KeyBinding>(Setting);
	// The gamepad slot is the third and is left out only when a key binding setting says so; a
	// setting of another class gets all three.
	const int32 Count = (KeyBinding && !KeyBinding->bGamepadSlot) ? 2 : 3;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		UTalmerKeySlot* KeySlot = WidgetTree->ConstructWidget<UTalmerKeySlot>(UTalmerKeySlot::StaticClass());
		if (!KeySlot)
		{
			continue;
		}
		KeySlot->SetOwnerRow(this);
		// A slot's position doubles as its enum value, so the order of ETalmerBindingSlot must
		// match the order on screen. GetKeySlot relies on the same match.
		KeySlot->BindingSlot = (ETalmerBindingSlot)Index;
		KeySlot->OnRebindRequested.BindUObject(this, &UTalmerSettingRow::HandleSlotRebind);
		KeySlot->OnClearRequested.BindUObject(this, &UTalmerSettingRow::HandleSlotClear);
		KeySlot->OnFocused.BindUObject(this, &UTalmerSettingRow::HandleSlotFocused);
		TalmerUI::AddChild(BindingBox, KeySlot, HAlign_Right, VAlign_Center, FMargin(Index > 0 ? 10.f : 0.f, 0.f, 0.f, 0.f));
		KeySlots.Add(KeySlot);
	}
}

// Only reads from the setting and never writes to it, so it can be called whenever the value may
// have changed. Without a setting the row keeps what it last showed.
void UTalmerSettingRow::Refresh()
{
	if (!Setting)
	{
		return;
	}
	if (LabelText)
	{
		LabelText->SetText(Setting->GetLabel());
	}
	const bool bEditable = Setting->IsEditable();
	// The opacity only shows that the row is locked; keeping the value from changing is up to
	// checks such as the one in StepValue.
	SetRenderOpacity(bEditable ? 1.f : LockedOpacity);
	switch (RowType)
	{
		case ETalmerSettingType::Choice:
		case ETalmerSettingType::Toggle:
			RefreshChoice(bEditable);
			break;
		case ETalmerSettingType::Slider:
			RefreshSlider();
			break;
		case ETalmerSettingType::KeyBinding:
			RefreshBinding();
			break;
		case ETalmerSettingType::Action:
			if (ActionButton)
			{
				ActionButton->SetLabel(Setting->GetActionLabel());
				ActionButton->SetIsEnabled(bEditable);
			}
			break;
		default:
			break;
	}
}

void UTalmerSettingRow::RefreshChoice(bool bEditable)
{
	const TArray<FText> Options = Setting->GetOptions();
	const int32 Count = Options.Num();
	// An index outside the list is drawn as the nearest option: with 3 options, 7 shows the last
	// and -1 the first. The setting itself is not corrected.
	const int32 Shown = Count > 0 ? FMath::Clamp(Setting->GetIndex(), 0, Count - 1) : 0;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (ValueText)
	{
		ValueText->SetText(Count > 0 ? Options[Shown] : FText::GetEmpty());
		ValueText->SetTextOverflowPolicy(ETextOverflowPolicy::Ellipsis);
		// Has to follow SetText, since it measures the text the block holds at that moment.
		FitValueText(ValueText);
		if (Style)
		{
			const bool bOn = RowType == ETalmerSettingType::Toggle && Shown == 1;
			ValueText->SetColorAndOpacity(FSlateColor(bOn ? Style->Accent : Style->Text));
		}
	}
	// Hidden rather than Collapsed: the arrows of a locked row keep their room, so the value does
	// not shift when the row is locked or unlocked.
	const ESlateVisibility ArrowVisibility = bEditable ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Hidden;
	SetShown(LeftArrow, ArrowVisibility);
	SetShown(RightArrow, ArrowVisibility);

	// A choice of 12 options gets 12 pips and one of 13 gets none. A toggle gets none either, as
	// its colour already tells on from off.
	const int32 WantedPips = (RowType == ETalmerSettingType::Toggle || Count > MaxPips) ? 0 : Count;
	// The pips are made again only when their number changes; stepping through the options just
	// colours the ones that are there.
	if (WantedPips != PipCount)
	{
		RebuildPips(WantedPips);
	}
	ColorPips(Shown);
}

void UTalmerSettingRow::RebuildPips(int32 Count)
{
	// Noted before the check for missing parts, so a tree without a pip box does not ask for a
	// rebuild on each refresh.
	PipCount = Count;
	if (!Pips || !WidgetTree)
	{
		return;
	}
	Pips->ClearChildren();
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const FLinearColor Tint = Style ? Style->TextMuted : FLinearColor::White;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// With no name given, the engine makes a unique one for each pip, so a rebuild does not
		// collide with pips just removed.
		UImage* Pip = TalmerUI::MakeImage(WidgetTree, NAME_None, TalmerUI::MakeIconBrush(ETalmerTexture::Circle, FVector2D(5.f, 5.f), Tint));
		TalmerUI::AddChild(Pips, Pip, HAlign_Center, VAlign_Center, FMargin(Index > 0 ? 5.f : 0.f, 0.f, 0.f, 0.f));
	}
}

void UTalmerSettingRow::ColorPips(int32 Shown)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Pips || !Style)
	{
		return;
	}
	// Goes by the children that are really in the box instead of PipCount, so an empty box is fine
	// and a child that is not an image is passed over.
	for (int32 Index = 0; Index < Pips->GetChildrenCount(); ++Index)
	{
		if (UImage* Pip = Cast<UImage>(Pips->GetChildAt(Index)))
		{
			Pip->SetColorAndOpacity(Index == Shown ? Style->Accent : Style->TextMuted.CopyWithNewOpacity(0.35f));
		}
	}
}

void UTalmerSettingRow::RefreshSlider()
{
	float Min = 0.f;
	float Max = 1.f;
	float Step = 0.05f;
	Setting->GetRange(Min, Max, Step);
	const float Value = Setting->GetNumber();
	// The share of the range that lies below the value: 45 in a range of 20 to 120 gives 25 / 100
	// = 0.25. The lower limit on the divisor avoids dividing by zero when Min equals Max, and the
	// clamp holds a value outside the range to the ends of the bar.
	SliderFraction = FMath::Clamp((Value - Min) / FMath::Max(Max - Min, 0.0001f), 0.f, 1.f);
	// Only the weights are kept above zero; SliderFraction itself may be exactly 0 or 1. At 0 the
	// two bars get 0.0001 and 1.
	SetFillWeight(SliderFill, FMath::Max(SliderFraction, 0.0001f));
	SetFillWeight(SliderRest, FMath::Max(1.f - SliderFraction, 0.0001f));
	const int32 TextRevision = FTextLocalizationManager::Get().GetTextRevision();
	// The text is formatted anew only when the setting, the value or the loaded translations have
	// changed. The revision is needed because a new language can change the words while the value
	// stays the same.
	if (SliderText && (ShownSliderSetting.Get() != Setting || ShownSliderValue != Value || ShownSliderRevision != TextRevision))
	{
		SliderText->SetText(Setting->FormatNumber(Value));
		ShownSliderSetting = Setting;
		ShownSliderValue = Value;
		ShownSliderRevision = TextRevision;
	}
	SizeSliderNumber(Min, Max, Step);
}

void UTalmerSettingRow::SizeSliderNumber(float Min, float Max, float Step)
{
	const FString Culture = FInternationalization::Get().GetCurrentCulture()->GetName();
	// Formatting and measuring up to 201 texts is too much for each refresh, so it is done once
	// per setting and culture. A change of range on the same setting is therefore not noticed
	// here.
	if (SizedSliderSetting.Get() == Setting && SizedSliderCulture == Culture)
	{
		return;
	}
	// This box has no member of its own and is looked up by name. The setting and culture are
	// noted only after it is found, so a failed search does not count as done.
	USizeBox* NumberBox = WidgetTree ? WidgetTree->FindWidget<USizeBox>(TEXT("SliderNumberBox")) : nullptr;
	if (!NumberBox)
	{
		return;
	}
	SizedSliderSetting = Setting;
	SizedSliderCulture = Culture;
	// The box takes the widest value the slider can show, so a long word for one end of the range
	// ("No limit") neither runs into the track nor makes the track jump while dragging.
	constexpr int32 MaxSamples = 200;
	// A range of 0 to 100 with a step of 5 gives 20 steps and so 21 samples. A finer slider is
	// capped at 200 steps spread evenly over the range, and one without a step is measured at its
	// two ends only.
	const int32 Steps = Step > 0.f ? FMath::Min(FMath::CeilToInt((Max - Min) / Step), MaxSamples) : 1;
	TArray<FString> Values;
	for (int32 Index = 0; Index <= Steps; ++Index)
	{
		// The last sample is Max itself instead of a computed sum, so rounding cannot miss a
		// special word shown only at the very end.
		Values.Add(Setting->FormatNumber(Index == Steps ? Max : FMath::Min(Min + (Max - Min) * Index / FMath::Max(Steps, 1), Max)).ToString());
	}
	// Never narrower than SliderNumberWidth: a widest text of 90.3 gives 91 + 2 = 93, while one of
	// 60 stays at 74.
	NumberBox->SetWidthOverride(FMath::Max(SliderNumberWidth, FMath::CeilToFloat(TalmerUI::MeasureWidestText(Values, ETalmerFont::Body)) + 2.f));
}

void UTalmerSettingRow::RefreshBinding()
{
	FTalmerBindingId Binding;
	FName ConflictGroup;
	UTalmerSettingsSubsystem* Settings = Setting->GetSettings();
	// GetBinding returns false unless a setting overrides it, and the keys come from the settings
	// subsystem, so without either the slots keep what they show.
	if (!Setting->GetBinding(Binding, ConflictGroup) || !Settings)
	{
		return;
	}
	for (UTalmerKeySlot* KeySlot : KeySlots)
	{
		if (KeySlot)
		{
			// Each slot asks for its own key by BindingSlot, so the result does not depend on the
			// order of KeySlots.
			KeySlot->SetKey(Settings->GetBindingKey(Binding, KeySlot->BindingSlot), Settings->GetBindingModifiers(Binding, KeySlot->BindingSlot));
		}
	}
}

// Gives the widget that should take focus on behalf of the row: the first key slot, the action
// button or the row itself. Null means there is nothing to focus, as for a header or a binding row
// without slots, so callers have to check.
UWidget* UTalmerSettingRow::GetFocusWidget() const
{
	switch (RowType)
	{
		case ETalmerSettingType::KeyBinding:
			return KeySlots.Num() > 0 ? KeySlots[0] : nullptr;
		case ETalmerSettingType::Action:
			return ActionButton.Get();
		case ETalmerSettingType::Header:
			return nullptr;
		default:
			// The rows that get here are those IsValueRow names, which Setup made focusable
			// themselves.
			return const_cast<UTalmerSettingRow*>(this);
	}
}

UTalmerKeySlot* UTalmerSettingRow::GetKeySlot(ETalmerBindingSlot Slot) const
{
	const int32 Index = (int32)Slot;
	// A row without a gamepad slot has two entries, so asking for index 2 gives null instead of
	// reading past the end.
	return Index < KeySlots.Num() ? KeySlots[Index] : nullptr;
}

// Setup makes exactly these types focusable, so a new type that is changed on the row itself has
// to be added here too.
bool UTalmerSettingRow::IsValueRow() const
{
	return RowType == ETalmerSettingType::Choice || RowType == ETalmerSettingType::Toggle || RowType == ETalmerSettingType::Slider;
}

// A row without a setting counts as locked, so code that asks here first need not test Setting
// again.
bool UTalmerSettingRow::IsEditable() const
{
	return Setting && Setting->IsEditable();
}
