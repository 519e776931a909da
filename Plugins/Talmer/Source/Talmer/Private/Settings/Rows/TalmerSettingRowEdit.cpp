// What changes a settings row's setting, each only while the setting is editable: a step of the
// arrows, a choice from the dropdown list, the slider set from the pointer, the action run, and the
// key slots' requests passed on to the screen, which rebinds. A change is reported to the owner,
// which refreshes the rows that depend on it, or else the row refreshes itself.
#include "Settings/Rows/TalmerSettingRow.h"

#include "Components/HorizontalBox.h"
#include "Components/Overlay.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenu.h"
#include "Settings/KeyBinding/TalmerKeySlot.h"
#include "Settings/Rows/TalmerSetting.h"
#include "TalmerProjectSettings.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/TalmerButton.h"

// Player input on a row ends here as calls on its Setting: a handler first tests IsEditable, then
// writes the value or runs the action, and then has the display brought up to date. Setting is
// used without a null test of its own after that guard, so the guard has to stay first. The key
// slot handlers write nothing and only pass the request on, and dragging the slider refreshes this
// row alone.
void UTalmerSettingRow::RefreshAfterChange()
{
	if (OnChanged.IsBound())
	{
		OnChanged.Execute(this);
	}
	else
	{
		Refresh();
	}
}

void UTalmerSettingRow::ShowOwnDescription()
{
	OnDescribe.ExecuteIfBound(this);
}

void UTalmerSettingRow::HandleSlotRebind(UTalmerKeySlot* KeySlot)
{
	OnRebindRequested.ExecuteIfBound(this, KeySlot->BindingSlot);
}

void UTalmerSettingRow::HandleSlotClear(UTalmerKeySlot* KeySlot)
{
	OnClearRequested.ExecuteIfBound(this, KeySlot->BindingSlot);
}

// Focus lands on the slot, not on the row, so the row's own focus handler does not run and the
// slot has to report it.
void UTalmerSettingRow::HandleSlotFocused(UTalmerKeySlot* KeySlot)
{
	ShowOwnDescription();
}

void UTalmerSettingRow::ChangeValue(int32 Delta)
{
	if (!IsEditable())
	{
		return;
	}
	Setting->StepValue(Delta);
	if (RowType == ETalmerSettingType::Toggle)
	{
		// Read after StepValue, so the sound matches the new state: index 1 is on.
		PlayMenuSound(Setting->GetIndex() == 1 ? ETalmerUISound::ToggleOn : ETalmerUISound::ToggleOff);
	}
	else
	{
		PlayMenuSound(ETalmerUISound::SliderTick);
	}
	RefreshAfterChange();
}

bool UTalmerSettingRow::UsesDropdown() const
{
	if (RowType != ETalmerSettingType::Choice || !IsEditable())
	{
		return false;
	}
	switch (Setting->Dropdown)
	{
		case ETalmerDropdownMode::Always:
			return true;
		case ETalmerDropdownMode::Never:
			return false;
		default:
		{
			const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
			// With a minimum of 6, five options keep the arrows and six open a list. A minimum
			// below 1 turns the list off for settings that leave the choice to the project.
			const int32 MinOptions = Project ? Project->DropdownMinOptions : 6;
			return MinOptions >= 1 && Setting->GetOptions().Num() >= MinOptions;
		}
	}
}

void UTalmerSettingRow::OpenDropdown()
{
	UTalmerMenuSubsystem* Menu = TalmerMenu::GetForPlayerController(GetOwningPlayer());
	if (!Menu || !IsEditable())
	{
		return;
	}
	PlayMenuSound(ETalmerUISound::Confirm);
	// The answer comes later, when the row may already be gone, so the callback must not hold a
	// plain pointer to it.
	TWeakObjectPtr<UTalmerSettingRow> WeakThis(this);
	UWidget* Anchor = ChoiceBox ? static_cast<UWidget*>(ChoiceBox.Get()) : this;
	TalmerMenu::ShowDropdown(Menu, Setting->GetLabel(), Setting->GetOptions(), Setting->GetIndex(), Anchor,
							 [WeakThis](int32 Index)
							 {
								 if (UTalmerSettingRow* Row = WeakThis.Get())
								 {
									 Row->HandleDropdownChoice(Index);
								 }
							 });
}

// Editability is tested again because it may have changed while the list was open. Choosing the
// current option makes no write, sound or refresh.
void UTalmerSettingRow::HandleDropdownChoice(int32 Index)
{
	// A list closed without a choice answers -1.
	if (Index < 0 || !IsEditable() || Index == Setting->GetIndex())
	{
		return;
	}
	Setting->SetIndex(Index);
	PlayMenuSound(ETalmerUISound::SliderTick);
	RefreshAfterChange();
}

void UTalmerSettingRow::SetSliderFromPointer(const FPointerEvent& PointerEvent)
{
	if (!IsEditable() || !SliderTrack)
	{
		return;
	}
	const FGeometry& Geometry = SliderTrack->GetCachedGeometry();
	const float Width = Geometry.GetLocalSize().X;
	// A track not laid out yet has no usable width, and the division below needs one.
	if (Width <= 1.f)
	{
		return;
	}
	const float Fraction = FMath::Clamp(Geometry.AbsoluteToLocal(PointerEvent.GetScreenSpacePosition()).X / Width, 0.f, 1.f);
	float Min = 0.f;
	float Max = 1.f;
	float Step = 0.05f;
	Setting->GetRange(Min, Max, Step);
	float Value = Min + (Max - Min) * Fraction;
	if (Step > 0.f)
	{
		// Snaps to the nearest step counted from Min: with a range of 70 to 110, a step of 1 and a
		// fraction of 0.33, 83.2 becomes 83.
		Value = Min + FMath::FloorToFloat((Value - Min) / Step + 0.5f) * Step;
		// Rounding can pass the end when the range is no whole number of steps: 0 to 1 by 0.6
		// gives 1.2 at the far end, cut back to 1.
		Value = FMath::Clamp(Value, FMath::Min(Min, Max), FMath::Max(Min, Max));
	}
	// Pointer moves within one step stop here, so they neither write nor sound again.
	if (FMath::Abs(Value - Setting->GetNumber()) > 0.00000001f)
	{
		Setting->SetNumber(Value);
		PlayMenuSound(ETalmerUISound::SliderTick);
		Refresh();
	}
}

void UTalmerSettingRow::HandleActionClicked()
{
	if (!IsEditable())
	{
		return;
	}
	Setting->Execute();
	RefreshAfterChange();
}

void UTalmerSettingRow::HandleActionFocused(UTalmerButton* Button)
{
	ShowOwnDescription();
}
