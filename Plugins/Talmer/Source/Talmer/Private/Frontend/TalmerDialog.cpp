#include "Frontend/TalmerDialog.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/ProgressBar.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Math/UnrealMathUtility.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr float ButtonMinWidth = 150.f;
	constexpr float ButtonGap = 12.f;

	ETalmerButtonStyle StyleOf(const FTalmerDialogButton& Button)
	{
		// Danger wins over primary: a destructive answer never looks like the safe one.
		if (Button.bDanger)
		{
			return ETalmerButtonStyle::Danger;
		}
		return Button.bPrimary ? ETalmerButtonStyle::Primary : ETalmerButtonStyle::Standard;
	}

	bool IsUsable(const UWidget* Widget)
	{
		return IsValid(Widget) && Widget->IsVisible() && Widget->GetIsEnabled();
	}
}

UTalmerDialog::UTalmerDialog()
{
	CardWidth = 660.f;
}

void UTalmerDialog::Setup(FText InTitle, FText InMessage, const TArray<FTalmerDialogButton>& InButtons, float CountdownSeconds, FName TimeoutResult)
{
	BeginQuestion(InTitle, InMessage);
	Buttons = InButtons;
	// A countdown that is no positive number waits for the player.
	CountdownTotal = (FMath::IsFinite(CountdownSeconds) && CountdownSeconds > 0.f) ? CountdownSeconds : 0.f;
	CountdownLeft = CountdownTotal;
	TimeoutAnswer = TimeoutResult;
	ShownSeconds = CountdownTotal > 0.f ? FMath::CeilToInt(CountdownLeft) : 0;
	UpdateShownMessage();
	if (CountdownBar)
	{
		if (UWidget* BarBox = CountdownBar->GetParent())
		{
			BarBox->SetVisibility(CountdownTotal > 0.f ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Collapsed);
		}
		CountdownBar->SetPercent(1.f);
	}
	RebuildButtons();
	RefreshHints();
	// The buttons are new: focus moves to the one the question starts on.
	if (!bClosing && !bObscured)
	{
		RequestFocus();
	}
}

void UTalmerDialog::RebuildButtons()
{
	ButtonWidgets.Reset();
	if (!ButtonRow || !WidgetTree)
	{
		return;
	}
	ButtonRow->ClearChildren();
	TWeakObjectPtr<UTalmerDialog> WeakThis(this);
	for (int32 Index = 0; Index < Buttons.Num(); ++Index)
	{
		const FTalmerDialogButton& Entry = Buttons[Index];
		UTalmerButton* Button = TalmerUI::MakeButton(WidgetTree, NAME_None, Entry.Label, StyleOf(Entry), ButtonMinWidth);
		if (!Button)
		{
			continue;
		}
		const FName Id = Entry.Id;
		Button->OnClickedNative.AddLambda(
			[WeakThis, Id]()
			{
				if (UTalmerDialog* Dialog = WeakThis.Get())
				{
					Dialog->Finish(Id);
				}
			});
		// Focus comes back to the button that had it last.
		Button->OnFocusedNative.AddLambda(
			[WeakThis](UTalmerButton* Focused)
			{
				if (UTalmerDialog* Dialog = WeakThis.Get())
				{
					Dialog->FocusTarget = Focused;
				}
			});
		TalmerUI::AddChild(ButtonRow, Button, HAlign_Right, VAlign_Center, FMargin(Index == 0 ? 0.f : ButtonGap, 0.f, 0.f, 0.f));
		ButtonWidgets.Add(Button);
	}
}

void UTalmerDialog::Finish(FName ButtonId)
{
	if (!TakeAnswer())
	{
		return;
	}
	// The pop comes first, so a caller that asks again at once finds this dialog gone.
	if (!bClosing)
	{
		CloseScreen();
	}
	TUniqueFunction<void(FName)> Callback = MoveTemp(ResultCallback);
	ResultCallback = nullptr;
	if (Callback)
	{
		Callback(ButtonId);
	}
	OnResult.Broadcast(ButtonId);
}

FName UTalmerDialog::GetBackAnswer() const
{
	for (const FTalmerDialogButton& Button : Buttons)
	{
		if (!Button.bPrimary)
		{
			return Button.Id;
		}
	}
	if (!TimeoutAnswer.IsNone())
	{
		return TimeoutAnswer;
	}
	return Buttons.Num() > 0 ? Buttons[0].Id : NAME_None;
}

float UTalmerDialog::GetCountdownShare() const
{
	return CountdownTotal > 0.f ? FMath::Clamp(CountdownLeft / CountdownTotal, 0.f, 1.f) : 0.f;
}

void UTalmerDialog::AdvanceCountdown(float DeltaSeconds)
{
	if (HasFinished() || CountdownTotal <= 0.f || !(DeltaSeconds > 0.f))
	{
		return;
	}
	CountdownLeft = FMath::Max(0.f, CountdownLeft - DeltaSeconds);
	const int32 Seconds = FMath::CeilToInt(CountdownLeft);
	if (Seconds < ShownSeconds)
	{
		ShownSeconds = Seconds;
		UpdateShownMessage();
		// The last tick is the one for "1"; the end is the answer itself.
		if (CountdownLeft > 0.f)
		{
			TalmerUI::PlayUISound(this, ETalmerUISound::CountdownTick);
		}
	}
	if (CountdownBar)
	{
		CountdownBar->SetPercent(GetCountdownShare());
	}
	if (CountdownLeft <= 0.f)
	{
		Finish(TimeoutAnswer);
	}
}

UWidget* UTalmerDialog::GetDesiredFocusTarget() const
{
	if (UWidget* Target = Super::GetDesiredFocusTarget())
	{
		return Target;
	}
	// A plain confirmation starts on its answer; a dangerous one on the way out.
	for (int32 Index = 0; Index < ButtonWidgets.Num() && Index < Buttons.Num(); ++Index)
	{
		if (Buttons[Index].bPrimary && !Buttons[Index].bDanger && IsUsable(ButtonWidgets[Index]))
		{
			return ButtonWidgets[Index];
		}
	}
	return ButtonWidgets.Num() > 0 && IsUsable(ButtonWidgets[0]) ? ButtonWidgets[0] : nullptr;
}

void UTalmerDialog::GetHints(TArray<FTalmerHint>& OutHints) const
{
	OutHints.Add(FTalmerHint(ETalmerMenuAction::Accept, TalmerText::Get(TEXT("Action.Select"))));

	OutHints.Add(FTalmerHint(ETalmerMenuAction::Back, TalmerText::Get(TEXT("Action.Back"))));
}

void UTalmerDialog::AnswerBack()
{
	Finish(GetBackAnswer());
}

void UTalmerDialog::BuildCardMiddle(UWidgetTree* Tree, UVerticalBox* Column)
{
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	if (!Style)
	{
		return;
	}

	USizeBox* BarBox = TalmerUI::MakeSizeBox(Tree, TEXT("CountdownBox"), 0.f, 4.f);
	TalmerUI::AddChild(Column, BarBox, HAlign_Fill, VAlign_Fill, FMargin(0.f, 22.f, 0.f, 0.f));
	UProgressBar* Bar = Tree->ConstructWidget<UProgressBar>(UProgressBar::StaticClass(), TEXT("CountdownBar"));
	if (Bar)
	{
		FProgressBarStyle BarStyle;
		BarStyle.BackgroundImage = TalmerUI::MakeBoxBrush(ETalmerTexture::Pill, Style->Border);
		BarStyle.FillImage = TalmerUI::MakeBoxBrush(ETalmerTexture::Pill, FLinearColor::White);
		TalmerUI::SetProgressBarStyle(Bar, BarStyle);
		Bar->SetFillColorAndOpacity(Style->Accent);
		Bar->SetPercent(1.f);
	}
	TalmerUI::AddChild(BarBox, Bar);
}

void UTalmerDialog::BindWidgets()
{
	Super::BindWidgets();
	if (!WidgetTree)
	{
		return;
	}
	FindNamedWidget(ButtonRow, TEXT("ButtonRow"));
	FindNamedWidget(CountdownBar, TEXT("CountdownBar"));
}

void UTalmerDialog::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	AdvanceCountdown(InDeltaTime);
}

void UTalmerDialog::UpdateShownMessage()
{
	ShownMessage = CountdownTotal > 0.f ? FText::Format(FTextFormat(Message), FText::AsNumber(ShownSeconds)) : Message;
	if (MessageText)
	{
		MessageText->SetText(ShownMessage);
	}
}
