// The button's content and what it does: the label, detail, icon, lock and selection it shows,
// and the click (with its sounds) that a release or a completed hold leads to. Its look is in
// TalmerButtonLook.cpp, its input and per-frame animation in TalmerButtonInput.cpp.

#include "Widgets/TalmerButton.h"

#include "Components/HorizontalBoxSlot.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Style/TalmerIcons.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Widgets/TalmerButtonLook.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

using namespace TalmerButtonLook;

namespace
{
	constexpr float MinHoldSeconds = 0.05f;
}

UTalmerButton::UTalmerButton()
	: ButtonStyle(ETalmerButtonStyle::Standard), MinWidth(0.f), bHoldToConfirm(false), HoldSeconds(1.f)
{
}

void UTalmerButton::BeginDestroy()
{
	// Only a Menu button that was constructed holds a handle. The localization manager outlives
	// the button, so the binding is taken off before destruction goes on.
	if (TextRevisionHandle.IsValid())
	{
		FTextLocalizationManager::Get().OnTextRevisionChangedEvent.Remove(TextRevisionHandle);
		TextRevisionHandle.Reset();
	}
	Super::BeginDestroy();
}

void UTalmerButton::Click()
{
	if (!GetIsEnabled())
	{
		return;
	}
	// A locked button is still enabled, so it reaches this point and answers with the error sound
	// and OnLockedClicked; a disabled one stays silent.
	if (bLocked)
	{
		PlayMenuSound(ETalmerUISound::Error);
		OnLockedClicked.Broadcast();
		return;
	}
	// Counted before the broadcasts: if a handler plays a UI sound of its own, the count has moved
	// and the confirm sound is left out, so the two do not overlap.
	const int32 SoundsBefore = TalmerUI::GetUISoundCount();
	OnClicked.Broadcast();
	OnClickedNative.Broadcast();
	if (TalmerUI::GetUISoundCount() == SoundsBefore)
	{
		PlayMenuSound(ETalmerUISound::Confirm);
	}
}

float UTalmerButton::GetHoldProgress() const
{
	if (!bHoldToConfirm)
	{
		return 0.f;
	}
	// The lower bound keeps a HoldSeconds of 0 from dividing by zero. With HoldSeconds at 1, a
	// hold of 0.25 seconds gives 0.25.
	return FMath::Clamp(HoldElapsed / FMath::Max(HoldSeconds, MinHoldSeconds), 0.f, 1.f);
}

void UTalmerButton::SetLabel(const FText& InLabel)
{
	Label = InLabel;
	if (LabelText)
	{
		LabelText->SetText(Label);
		FitMenuLabelToRoom();
	}
}

// Also runs when the language changes. It starts from the style's full font each time, so a
// shorter label gets its size back. With MinWidth 300 and the menu pads of 30 and 20, the label
// has 250 to fit in.
void UTalmerButton::FitMenuLabelToRoom()
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (ButtonStyle == ETalmerButtonStyle::Menu && Style && LabelText)
	{
		const FButtonLook Look = GetLook(ButtonStyle);
		const float Width = MinWidth > 0.f ? MinWidth : Style->MenuButtonWidth;
		LabelText->SetFont(FitMenuLabel(Label, TalmerUI::GetFont(Look.Font), Width - Look.LeftPad - Look.RightPad));
	}
}

void UTalmerButton::SetDetail(const FText& InDetail)
{
	Detail = InDetail;
	if (DetailText)
	{
		DetailText->SetText(Detail);
		Show(DetailText, !Detail.IsEmpty());
	}
}

void UTalmerButton::SetIcon(UTexture2D* Icon)
{
	// Kept even when there is no image yet, as NativeConstruct passes it in again once the parts
	// are bound.
	PendingIcon = Icon;
	if (!IconImage)
	{
		return;
	}
	const bool bIconOnly = Icon && Label.IsEmpty();
	const float Size = bIconOnly ? 30.f : 22.f;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	// Holds what the brush and layout below depend on. A new input to them must be added here too,
	// or a change to it would be taken for the icon already shown.
	FAppliedIcon Applied;
	Applied.Icon = Icon;
	Applied.Image = IconImage;
	Applied.Style = Style;
	Applied.StyleVersion = TalmerUI::GetStyleVersion();
	Applied.Tint = IconTint;
	Applied.bTinted = bIconTinted;
	Applied.bIconOnly = bIconOnly;
	if (AppliedIcon && *AppliedIcon == Applied)
	{
		// A construction showed the label again; an icon alone keeps it hidden.
		Show(LabelText, !bIconOnly);
		return;
	}
	AppliedIcon = Applied;

	FSlateBrush Brush = TalmerUI::MakeNoBrush();
	if (Icon)
	{
		Brush.DrawAs = ESlateBrushDrawType::Image;
		Brush.SetResourceObject(Icon);
		Brush.ImageSize = FVector2D(Size, Size);
		Brush.TintColor = FSlateColor(bIconTinted ? IconTint : (Style ? Style->TextMuted : FLinearColor::White));
	}
	IconImage->SetBrush(Brush);

	if (USizeBox* Box = Cast<USizeBox>(IconImage->GetParent()))
	{
		Show(Box, Icon != nullptr);
		Box->SetWidthOverride(Size);
		Box->SetHeightOverride(Size);
		if (UHorizontalBoxSlot* Slot = Cast<UHorizontalBoxSlot>(Box->Slot))
		{
			// An icon alone fills the row and sits in its centre; beside a label it takes its own
			// width, 18 from the left edge.
			Slot->SetPadding(FMargin(bIconOnly ? 0.f : 18.f, 0.f, 0.f, 0.f));
			Slot->SetHorizontalAlignment(bIconOnly ? HAlign_Center : HAlign_Left);
			Slot->SetSize(FSlateChildSize(bIconOnly ? ESlateSizeRule::Fill : ESlateSizeRule::Automatic));
		}
	}
	Show(LabelText, !bIconOnly);
}

void UTalmerButton::SetIconTinted(UTexture2D* Icon, FLinearColor Tint)
{
	// Both are set before SetIcon, which reads them, and they stay in force for later SetIcon
	// calls.
	bIconTinted = true;
	IconTint = Tint;
	SetIcon(Icon);
}

// The lock uses the detail text and the icon for itself: unlocking clears both, so a caller with
// its own detail or icon sets them again afterwards.
void UTalmerButton::SetLocked(bool bInLocked, const FText& Reason)
{
	bLocked = bInLocked;
	SetDetail(bLocked ? Reason : FText::GetEmpty());
	SetIcon(bLocked ? TalmerUI::GetTexture(ETalmerTexture::Lock) : nullptr);
	UpdateVisuals();
}

// Changes only the look; no event is sent, so a caller may set it from a click handler without
// setting off another click.
void UTalmerButton::SetSelected(bool bInSelected)
{
	bSelected = bInSelected;
	UpdateVisuals();
}
