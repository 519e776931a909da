/*
 * Lists the player's key bindings in two columns, either for the gamepad or for keyboard and
 * mouse, without letting them be changed here. Showing the screen, the tab actions and the tick
 * set bShowGamepad and then call Refresh, which drops the old rows and builds new ones from the
 * settings layout. bFollowDevice decides whether the tick may switch the layout to the device in
 * use. BuildDefaultTree creates widgets under names that BindWidgets looks up and Refresh fills,
 * so those names must agree. The primary action opens the settings at the controls tab.
 */
#include "Settings/Screens/TalmerInputGuideScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenu.h"
#include "Settings/KeyBinding/TalmerAllBindingsSetting.h"
#include "Settings/KeyBinding/TalmerKeyBindingSetting.h"
#include "Settings/KeyBinding/TalmerKeyBindings.h"
#include "Settings/Rows/TalmerSettingsLayout.h"
#include "Settings/Rows/TalmerSettingsScreen.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerKeyIcon.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Handed to SelectTabById when the settings open from the guide, so it has to stay equal to
	// the id which that tab has there.
	const FName ControlsTabId(TEXT("Controls"));

	// Width for both columns together, without the screen padding. BuildDefaultTree adds the
	// padding of both sides: with 60 on the left and 60 on the right, the limit becomes 1520.
	constexpr float GuideContentWidth = 1400.f;
	constexpr float RowHeight = 48.f;
	constexpr float KeyIconHeight = 30.f;

	// A key together with the modifier bits that go with it; with 0, the row draws the icon
	// without any text before it.
	struct FShownKey
	{
		FKey Key;
		uint8 Modifiers = 0;
	};

	// The keys a row shows for the layout: the gamepad slot alone, or both keyboard and mouse slots
	// with their modifiers. Empty slots are left out.
	TArray<FShownKey> CollectKeys(const UTalmerSettingsSubsystem& Settings, const FTalmerBindingId& Binding, bool bGamepad)
	{
		TArray<FShownKey> Keys;
		auto AddSlot = [&](ETalmerBindingSlot Slot, bool bWithModifiers)
		{
			const FKey Key = Settings.GetBindingKey(Binding, Slot);
			if (Key.IsValid())
			{
				// Where bWithModifiers is false the modifiers are not even looked up, so a gamepad
				// key is shown alone.
				Keys.Add({Key, bWithModifiers ? Settings.GetBindingModifiers(Binding, Slot) : uint8(0)});
			}
		};
		if (bGamepad)
		{
			AddSlot(ETalmerBindingSlot::Gamepad, false);
		}
		else
		{
			AddSlot(ETalmerBindingSlot::Primary, true);
			AddSlot(ETalmerBindingSlot::Secondary, true);
		}
		return Keys;
	}
}

UTalmerInputGuideScreen::UTalmerInputGuideScreen()
{
	Transition = ETalmerTransition::SlideFromBottom;
}

void UTalmerInputGuideScreen::Refresh()
{
	// The parity of RowCount picks the column of the next row, so it starts at 0 again for each
	// rebuild and the first row lands on the left.
	RowCount = 0;
	// Comes before the check below, so the heading follows the layout even when the columns cannot
	// be filled.
	if (DeviceText)
	{
		DeviceText->SetText(TalmerText::Get(bShowGamepad ? TEXT("Guide.Gamepad") : TEXT("Guide.Keyboard")));
	}

	UTalmerSettingsSubsystem* Settings = GetSettings();
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!LeftColumn || !RightColumn || !WidgetTree || !Settings || !Style)
	{
		return;
	}
	// The new rows are added behind what a column already holds, so without clearing, each switch
	// of device would show another full set below the old one.
	LeftColumn->ClearChildren();
	RightColumn->ClearChildren();

	// The guide lists what the settings screen would let the player rebind, main-menu-only tabs
	// included; the copies live only while the rows are built.
	APlayerController* Player = GetOwningPlayer();
	TArray<UTalmerSetting*> Entries;
	for (const FTalmerSettingsCategory& Category : UTalmerSettingsLayout::Get()->Categories)
	{
		for (const UTalmerSetting* Template : Category.Settings)
		{
			if (!Template || !(Template->IsA<UTalmerSetting_KeyBinding>() || Template->IsA<UTalmerSetting_AllBindings>()))
			{
				continue;
			}
			// The template belongs to the layout and is const here, while SetContext and
			// ExpandChildren work on the object they are called on, so they get a copy of their
			// own.
			UTalmerSetting* Copy = DuplicateObject<UTalmerSetting>(Template, this);
			if (!Copy)
			{
				continue;
			}
			Copy->SetContext(Settings, Player);
			TArray<UTalmerSetting*> Children;
			Copy->ExpandChildren(Children, this);
			// A setting that expands is replaced by its children, which get the rows in its place.
			// One without children is listed itself.
			if (Children.Num() > 0)
			{
				Entries.Append(Children);
			}
			else
			{
				Entries.Add(Copy);
			}
		}
	}
	if (Entries.Num() == 0)
	{
		// A layout without binding rows still shows the project's bindings.
		UTalmerSetting_AllBindings* All = NewObject<UTalmerSetting_AllBindings>(this);
		All->SetContext(Settings, Player);
		All->ExpandChildren(Entries, this);
	}

	for (UTalmerSetting* Entry : Entries)
	{
		FTalmerBindingId Binding;
		FName ConflictGroup;
		// GetBinding has to fill a conflict group too, which the guide has no use for. A setting
		// that names no binding, or is not available now, gets no row and does not move RowCount.
		if (!Entry || !Entry->GetBinding(Binding, ConflictGroup) || !Entry->IsAvailable())
		{
			continue;
		}
		const TArray<FShownKey> Keys = CollectKeys(*Settings, Binding, bShowGamepad);

		USizeBox* Row = TalmerUI::MakeSizeBox(WidgetTree, NAME_None, 0.f, RowHeight);
		UHorizontalBox* Line = WidgetTree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass());
		TalmerUI::AddChild(Row, Line);
		// An action without a key on this device keeps its row: the label turns to the muted
		// colour and the unbound text takes the place of the icons.
		UTextBlock* Label = TalmerUI::MakeText(WidgetTree, NAME_None, Entry->GetLabel(), ETalmerFont::Body, Keys.Num() > 0 ? Style->Text : Style->TextMuted);
		if (Label)
		{
			// A long action name in a longer language takes a second line of the row beside its keys.
			Label->SetAutoWrapText(true);
		}
		TalmerUI::AddChild(Line, Label, HAlign_Fill, VAlign_Center, FMargin(0.f, 0.f, 12.f, 0.f), 1.f);
		if (Keys.Num() == 0)
		{
			TalmerUI::AddChild(Line, TalmerUI::MakeText(WidgetTree, NAME_None, TalmerText::Get(TEXT("Key.Unbound")), ETalmerFont::Small, Style->TextMuted), HAlign_Right,
							   VAlign_Center);
		}
		for (int32 Index = 0; Index < Keys.Num(); ++Index)
		{
			// The separator goes in front of every key but the first, and a modifier text in front
			// of its own icon. Ctrl with S in the primary slot and F5 in the secondary one read as
			// Ctrl + S / F5.
			if (Index > 0)
			{
				TalmerUI::AddChild(Line, TalmerUI::MakeText(WidgetTree, NAME_None, FText::FromString(TEXT("/")), ETalmerFont::Small, Style->TextMuted), HAlign_Right,
								   VAlign_Center, FMargin(8.f, 0.f, 8.f, 0.f));
			}
			if (Keys[Index].Modifiers != 0)
			{
				const FText Modifiers = FText::Format(FText::FromString(TEXT("{0} +")), TalmerInput::GetModifiersText(Keys[Index].Modifiers));
				TalmerUI::AddChild(Line, TalmerUI::MakeText(WidgetTree, NAME_None, Modifiers, ETalmerFont::Small, Style->TextMuted), HAlign_Right, VAlign_Center,
								   FMargin(0.f, 0.f, 6.f, 0.f));
			}
			UTalmerKeyIcon* Icon = WidgetTree->ConstructWidget<UTalmerKeyIcon>(UTalmerKeyIcon::StaticClass());
			if (Icon)
			{
				Icon->IconHeight = KeyIconHeight;
				Icon->SetKey(Keys[Index].Key);
			}
			TalmerUI::AddChild(Line, Icon, HAlign_Right, VAlign_Center);
		}

		// Rows alternate between the columns in list order: left, right, left, ...
		UVerticalBox* Column = RowCount % 2 == 1 ? RightColumn.Get() : LeftColumn.Get();
		TalmerUI::AddChild(Column, Row, HAlign_Fill, VAlign_Fill);
		FSlateBrush DividerBrush = TalmerUI::MakeColorBrush(Style->Border);
		DividerBrush.ImageSize = FVector2D(8.f, 1.f);
		TalmerUI::AddChild(Column, TalmerUI::MakeImage(WidgetTree, NAME_None, DividerBrush), HAlign_Fill, VAlign_Fill);
		// Counted only once a row is in place. Counting skipped entries as well would put two
		// neighbouring rows into the same column.
		++RowCount;
	}
}

// Rebuilds the rows even when the layout asked for is the one already shown.
void UTalmerInputGuideScreen::ShowGamepad(bool bGamepad)
{
	bShowGamepad = bGamepad;
	Refresh();
}

void UTalmerInputGuideScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	// One hint covers both tab actions: with just two layouts, stepping back and stepping forward
	// end on the same one.
	OutHints.Add(FTalmerHint(ETalmerMenuAction::TabPrevious, TalmerText::Get(TEXT("Guide.SwitchDevice"))));
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(TEXT("Guide.Customize"))));
	AddBackHint(OutHints);
}

void UTalmerInputGuideScreen::OnShown()
{
	// Each showing follows the device again, also after a layout was picked by hand. The device is
	// read before Refresh, so the first rows already fit it and the first tick need not build them
	// again.
	bFollowDevice = true;
	bShowGamepad = IsGamepadInUse();
	Refresh();
	Super::OnShown();
}

bool UTalmerInputGuideScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	switch (Action)
	{
		case ETalmerMenuAction::Back:
			return CloseOnBack();
		case ETalmerMenuAction::TabPrevious:
		case ETalmerMenuAction::TabNext:
			// A layout chosen by hand stays until the guide is shown again.
			PlayMenuSound(ETalmerUISound::Tab);
			// If this stayed true, the next NativeTick would find the layout different from the
			// device in use and switch it straight back.
			bFollowDevice = false;
			bShowGamepad = !bShowGamepad;
			Refresh();
			return true;
		case ETalmerMenuAction::Primary:
			OpenControlsSettings();
			return true;
		default:
			return false;
	}
}

// Takes the shared screen frame and adjusts the parts it finds in it by name; a part that is not
// found is passed over. Without a frame or a style nothing of the guide is built, and Refresh then
// stops at its own check.
void UTalmerInputGuideScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UVerticalBox* Frame = TalmerUI::MakeScreenFrame(Tree, TalmerText::Get(TEXT("Guide.Title")));
	if (!Frame || !Style)
	{
		return;
	}
	// The guide's two columns want more room than a settings list: a wider column, a slightly
	// darker backdrop, and no spacer holding the column at the style's width.
	if (USizeBox* MaxWidth = Tree->FindWidget<USizeBox>(TEXT("MaxWidth")))
	{
		MaxWidth->SetMaxDesiredWidth(Style->ScreenPadding.Left + GuideContentWidth + Style->ScreenPadding.Right);
	}
	if (UImage* Backdrop = Tree->FindWidget<UImage>(TEXT("Backdrop")))
	{
		// A copy of the style's colour, so the changed opacity stays with this screen's backdrop.
		FLinearColor Color = Style->Background;
		Color.A = 0.92f;
		Backdrop->SetBrush(TalmerUI::MakeColorBrush(Color));
	}
	if (UWidget* WidthKeeper = Tree->FindWidget(TEXT("WidthKeeper")))
	{
		WidthKeeper->RemoveFromParent();
	}

	// Created empty; the first Refresh writes the name of the device into it.
	TalmerUI::AddChild(Frame, TalmerUI::MakeText(Tree, TEXT("DeviceText"), FText::GetEmpty(), ETalmerFont::Label, Style->Accent), HAlign_Left, VAlign_Fill,
					   FMargin(2.f, 18.f, 0.f, 0.f));

	UScrollBox* Scroll = Tree->ConstructWidget<UScrollBox>(UScrollBox::StaticClass(), TEXT("GuideScroll"));
	TalmerUI::HideScrollShadows(Scroll);
	TalmerUI::AddChild(Frame, Scroll, HAlign_Fill, VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f), 1.f);
	UHorizontalBox* Columns = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Columns"));
	TalmerUI::AddChild(Scroll, Columns, HAlign_Fill);
	// The margins of 30 on the two facing sides leave a gap of 60 between the columns.
	TalmerUI::AddChild(Columns, Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("LeftColumn")), HAlign_Fill, VAlign_Top, FMargin(0.f, 0.f, 30.f, 0.f),
					   1.f);
	TalmerUI::AddChild(Columns, Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("RightColumn")), HAlign_Fill, VAlign_Top, FMargin(30.f, 0.f, 0.f, 0.f),
					   1.f);

	TalmerUI::AddFooter(Tree, Frame);
}

void UTalmerInputGuideScreen::BindWidgets()
{
	Super::BindWidgets();
	// Refresh tests DeviceText and both columns before it uses them, so a tree that lacks one of
	// them does no harm.
	FindNamedWidget(TitleText, TEXT("TitleText"));
	FindNamedWidget(DeviceText, TEXT("DeviceText"));
	FindNamedWidget(LeftColumn, TEXT("LeftColumn"));
	FindNamedWidget(RightColumn, TEXT("RightColumn"));
}

void UTalmerInputGuideScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	const bool bGamepad = IsGamepadInUse();
	if (bFollowDevice && bGamepad != bShowGamepad)
	{
		// Stored before the rebuild, which reads it, and so that the next tick finds layout and
		// device equal. The rows are therefore rebuilt on a change of device and not on every
		// frame.
		bShowGamepad = bGamepad;
		Refresh();
	}
}

bool UTalmerInputGuideScreen::IsGamepadInUse() const
{
	return GetInputDevice() == ETalmerInputDevice::Gamepad;
}

// Without a menu nothing happens, not even the sound. If what opens is not a settings screen, it
// stays on the tab it chose itself.
void UTalmerInputGuideScreen::OpenControlsSettings()
{
	UTalmerMenuSubsystem* Menu = TalmerMenu::GetForPlayerController(GetOwningPlayer());
	if (!Menu)
	{
		return;
	}
	PlayMenuSound(ETalmerUISound::Confirm);
	// Opens above the guide, which shows again when the settings close.
	if (UTalmerSettingsScreen* SettingsScreen = Cast<UTalmerSettingsScreen>(TalmerMenu::OpenSettings(Menu)))
	{
		SettingsScreen->SelectTabById(ControlsTabId);
	}
}
