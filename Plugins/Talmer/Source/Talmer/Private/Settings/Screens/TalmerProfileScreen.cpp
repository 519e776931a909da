/*
 * Lets the player edit a profile name and picture and stores both only on saving. OnShown loads
 * the stored values, builds the picture buttons and selects one; a click then goes through
 * SelectIcon, which moves the marking and redraws the preview. Typing reaches RefreshPreview
 * through the field's change event, with NativeTick comparing the text against LastName as a
 * second path. SaveProfile, run by the button or the primary action, passes the name and
 * SelectedIcon on and closes the screen, while Back goes to CloseOnBack without storing them.
 */
#include "Settings/Screens/TalmerProfileScreen.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/UniformGridPanel.h"
#include "Components/VerticalBox.h"
#include "Engine/Texture2D.h"
#include "Settings/Values/TalmerProfile.h"
#include "Settings/Values/TalmerSettingIds.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerProjectSettings.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerUIHelpers.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	// Used both to place the buttons and to set up the navigation between them; with two different
	// numbers, moving up or down would miss the button drawn there.
	constexpr int32 IconColumns = 6;
	constexpr float IconButtonMinWidth = 64.f;
	constexpr float PreviewIconSize = 128.f;
	constexpr float NameFieldMinWidth = 420.f;

	// Halves round up; values beyond any picture index are only clamped later, so they are held
	// inside the integer range first.
	int32 RoundStoredIndex(float Value)
	{
		// 2.5 gives 3 and 2.4 gives 2, while -7 is held at -1 and 5e12 at 1000000000. Casting a
		// value outside the integer range would be undefined, so the clamp has to come before the
		// cast.
		const double Rounded = FMath::FloorToDouble(static_cast<double>(Value) + 0.5);
		return static_cast<int32>(FMath::Clamp(Rounded, -1.0, 1.0e9));
	}

	// Empty text gives false too, so the preview treats an empty name and one made of blanks
	// alike.
	bool HasVisibleCharacter(const FString& Text)
	{
		for (int32 Index = 0; Index < Text.Len(); ++Index)
		{
			if (!FChar::IsWhitespace(Text[Index]))
			{
				return true;
			}
		}
		return false;
	}
}

UTalmerProfileScreen::UTalmerProfileScreen()
{
	Transition = ETalmerTransition::SlideFromRight;
}

void UTalmerProfileScreen::SaveProfile()
{
	// Trimming turns a name of nothing but blanks into an empty one. The preview shows the text
	// untrimmed, as it stands in the field.
	const FString Name = GetFieldText().TrimStartAndEnd();
	TalmerProfile::Set(this, Name, SelectedIcon);
	PlayMenuSound(ETalmerUISound::Applied);
	// The values are stored even if the screen is closing already, but closing must not be started
	// a second time.
	if (!bClosing)
	{
		CloseScreen();
	}
}

void UTalmerProfileScreen::SelectIcon(int32 Index)
{
	const int32 Count = TalmerProfile::GetIconCount();
	// Takes any index and pulls it to the nearest picture: with 8 pictures, -1 becomes 0 and 12
	// becomes 7, and with none it is 0. The clamped index is also what SaveProfile stores, so a
	// saved index that is now too high turns into the last picture.
	SelectedIcon = Count > 0 ? FMath::Clamp(Index, 0, Count - 1) : 0;
	ShowSelection();
	RefreshPreview();
}

void UTalmerProfileScreen::RefreshPreview()
{
	if (PreviewIcon)
	{
		PreviewIcon->SetBrush(TalmerUI::MakeProfileIconBrush(SelectedIcon, PreviewIconSize));
	}
	// Recorded even when there is no preview text to fill. Otherwise NativeTick would see a
	// difference on every frame and refresh each time.
	LastName = GetFieldText();
	if (PreviewName)
	{
		// A blank name is saved as no name, so the preview shows the name that then applies.
		PreviewName->SetText(HasVisibleCharacter(LastName) ? FText::FromString(LastName) : FText::FromString(TalmerProfile::GetName(this)));
	}
}

UWidget* UTalmerProfileScreen::GetDefaultFocusTarget() const
{
	return NameField;
}

void UTalmerProfileScreen::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddNavigateHint(OutHints);
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Primary, TalmerText::Get(TEXT("Action.Save"))));
	AddBackHint(OutHints);
}

void UTalmerProfileScreen::OnShown()
{
	const UTalmerSettingsSubsystem* Settings = GetSettings();
	// May still lie outside the list of pictures here; the SelectIcon call below clamps it.
	SelectedIcon = Settings ? RoundStoredIndex(Settings->GetValue(TalmerSettingIds::ProfileIcon, 0.f)) : 0;
	if (NameField)
	{
		NameField->SetText(TalmerProfile::GetName(this));
	}
	BuildIconButtons();
	// Has to follow BuildIconButtons, because it marks a button in the list that was just filled.
	// It also draws the first preview from the name set above.
	SelectIcon(SelectedIcon);
	Super::OnShown();
}

bool UTalmerProfileScreen::HandleMenuAction(ETalmerMenuAction Action)
{
	switch (Action)
	{
		case ETalmerMenuAction::Primary:
			SaveProfile();
			return true;
		case ETalmerMenuAction::Back:
			return CloseOnBack();
		default:
			return false;
	}
}

void UTalmerProfileScreen::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	UVerticalBox* Frame = TalmerUI::MakeScreenFrame(Tree, TalmerText::Get(TEXT("Menu.Profile")));
	if (!Frame || !Style)
	{
		return;
	}
	UHorizontalBox* Body = Tree->ConstructWidget<UHorizontalBox>(UHorizontalBox::StaticClass(), TEXT("Body"));
	TalmerUI::AddChild(Frame, Body, HAlign_Fill, VAlign_Fill, FMargin(), 1.f);
	TalmerUI::AddFooter(Tree, Frame);

	UVerticalBox* EditColumn = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("EditColumn"));
	TalmerUI::AddChild(Body, EditColumn, HAlign_Fill, VAlign_Top, FMargin(), 1.3f);
	UOverlay* PreviewPanel = TalmerUI::MakeCard(Tree, TEXT("PreviewPanel"));
	TalmerUI::AddChild(Body, PreviewPanel, HAlign_Fill, VAlign_Top, FMargin(40.f, 0.f, 0.f, 0.f), 1.f);

	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	// Falls back to 16 characters when there are no project settings.
	const int32 MaxLength = Project ? Project->ProfileNameMaxLength : 16;
	TalmerUI::AddChild(EditColumn, TalmerUI::MakeText(Tree, TEXT("NameLabel"), TalmerText::Get(TEXT("Profile.Name")), ETalmerFont::Label, Style->TextMuted), HAlign_Left);
	TalmerUI::AddChild(EditColumn, TalmerUI::MakeTextField(Tree, TEXT("NameField"), FText::GetEmpty(), false, MaxLength, NameFieldMinWidth), HAlign_Left, VAlign_Fill,
					   FMargin(0.f, 10.f, 0.f, 0.f));
	TalmerUI::AddChild(EditColumn, TalmerUI::MakeText(Tree, TEXT("IconLabel"), TalmerText::Get(TEXT("Profile.Icon")), ETalmerFont::Label, Style->TextMuted), HAlign_Left,
					   VAlign_Fill, FMargin(0.f, 30.f, 0.f, 0.f));
	UUniformGridPanel* Grid = Tree->ConstructWidget<UUniformGridPanel>(UUniformGridPanel::StaticClass(), TEXT("IconGrid"));
	if (Grid)
	{
		Grid->SetSlotPadding(FMargin(5.f));
	}
	// The negative margin lines the first picture up with the field above despite its slot padding.
	TalmerUI::AddChild(EditColumn, Grid, HAlign_Left, VAlign_Fill, FMargin(-5.f, 10.f, 0.f, 0.f));

	UVerticalBox* PreviewColumn = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("PreviewColumn"));
	TalmerUI::AddChild(PreviewPanel, PreviewColumn, HAlign_Center, VAlign_Center, FMargin(30.f, 40.f, 30.f, 40.f));
	// The box has the size that RefreshPreview gives the picture's brush, so both must keep using
	// the same constant.
	USizeBox* IconBox = TalmerUI::MakeSizeBox(Tree, TEXT("PreviewIconBox"), PreviewIconSize, PreviewIconSize);
	TalmerUI::AddChild(PreviewColumn, IconBox, HAlign_Center);
	// Holds no picture until RefreshPreview sets one.
	TalmerUI::AddChild(IconBox, TalmerUI::MakeImage(Tree, TEXT("PreviewIcon"), TalmerUI::MakeNoBrush()));
	TalmerUI::AddChild(PreviewColumn, TalmerUI::MakeText(Tree, TEXT("PreviewName"), FText::GetEmpty(), ETalmerFont::Heading, Style->Text, ETextJustify::Center), HAlign_Center,
					   VAlign_Fill, FMargin(0.f, 18.f, 0.f, 0.f));
	TalmerUI::AddChild(PreviewColumn, TalmerUI::MakeButton(Tree, TEXT("SaveButton"), TalmerText::Get(TEXT("Action.Save")), ETalmerButtonStyle::Primary, 200.f), HAlign_Center,
					   VAlign_Fill, FMargin(0.f, 26.f, 0.f, 0.f));
}

void UTalmerProfileScreen::BindWidgets()
{
	Super::BindWidgets();
	if (FindNamedWidget(NameField, TEXT("NameField")))
	{
		// The frame's widgets tick while it is drawn, after its layout was measured: a name taken
		// over on the tick would be drawn in the width of the one before. The key that changed
		// the field comes before the layout, so the preview follows it at once.
		NameField->OnTextChangedNative.RemoveAll(this);
		NameField->OnTextChangedNative.AddWeakLambda(this, [this](const FString&)
													 { RefreshPreview(); });
	}
	FindNamedWidget(IconGrid, TEXT("IconGrid"));
	FindNamedWidget(PreviewIcon, TEXT("PreviewIcon"));
	FindNamedWidget(PreviewName, TEXT("PreviewName"));
	if (FindNamedWidget(SaveButton, TEXT("SaveButton")))
	{
		// Taking off this screen's earlier handler first means that binding again to the same
		// button does not save twice on one click. The weak lambda is not called once the screen
		// is gone.
		SaveButton->OnClickedNative.RemoveAll(this);
		SaveButton->OnClickedNative.AddWeakLambda(this, [this]()
												  { SaveProfile(); });
	}
}

// After the change event has run, LastName equals the field and nothing happens here. The
// comparison names its case rule because == on two FStrings ignores case, so typing Anna over anna
// would go unseen.
void UTalmerProfileScreen::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	// The preview follows the name as it is typed; a change of letter case counts.
	if (NameField && !NameField->GetText().Equals(LastName, ESearchCase::CaseSensitive))
	{
		RefreshPreview();
	}
}

void UTalmerProfileScreen::BuildIconButtons()
{
	// Emptied before the early return, so ShowSelection never works on the buttons of an earlier
	// showing.
	IconButtons.Reset();
	// The buttons of an earlier showing are gone; focus must not return to one of them.
	FocusTarget = nullptr;
	if (!IconGrid || !WidgetTree)
	{
		return;
	}
	IconGrid->ClearChildren();
	const int32 Count = TalmerProfile::GetIconCount();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		UTalmerButton* Button = WidgetTree->ConstructWidget<UTalmerButton>(UTalmerButton::StaticClass());
		if (!Button)
		{
			continue;
		}
		Button->ButtonStyle = ETalmerButtonStyle::Standard;
		Button->MinWidth = IconButtonMinWidth;
		FLinearColor Tint = FLinearColor::White;
		UTexture2D* Picture = TalmerProfile::GetIcon(Index, Tint);
		Button->SetIconTinted(Picture, Tint);
		// Filled row by row: with 6 columns, index 8 lands in row 1, column 2, both counted from
		// 0.
		IconGrid->AddChildToUniformGrid(Button, Index / IconColumns, Index % IconColumns);
		// Index is captured by value, so each button keeps its own number after the loop has moved
		// on. The buttons are new, so there is no earlier handler to remove.
		Button->OnClickedNative.AddWeakLambda(this, [this, Index]()
											  { SelectIcon(Index); });
		// Remembers the picture button that was focused last, until the buttons are built again.
		Button->OnFocusedNative.AddWeakLambda(this, [this](UTalmerButton* Focused)
											  { FocusTarget = Focused; });
		IconButtons.Add(Button);
	}
	// Runs after the loop, when all the buttons are in the grid.
	UTalmerUIHelpers::SetupGridNavigation(IconGrid, IconColumns, false, false);
}

void UTalmerProfileScreen::ShowSelection()
{
	// Goes over all buttons and not just the chosen one, since the one selected before has to lose
	// its marking.
	for (int32 Index = 0; Index < IconButtons.Num(); ++Index)
	{
		if (IconButtons[Index])
		{
			IconButtons[Index]->SetSelected(Index == SelectedIcon);
		}
	}
}

// Gives empty text when the tree has no name field, so callers need no check of their own.
FString UTalmerProfileScreen::GetFieldText() const
{
	return NameField ? NameField->GetText() : FString();
}
