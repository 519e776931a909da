#include "Frontend/TalmerDialog.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/ProgressBar.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Math/UnrealMathUtility.h"
#include "Menu/TalmerMenu.h"
#include "Settings/Values/TalmerSettingsSubsystem.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "UObject/Package.h"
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
	// A pooled dialog still holds the script bindings of its last question: a handler bound for
	// that one must not hear this answer.
	OnResult.Clear();
	Buttons = InButtons;
	// The player always has a way to answer.
	if (Buttons.IsEmpty())
	{
		FTalmerDialogButton& Ok = Buttons.AddDefaulted_GetRef();
		Ok.Id = TEXT("OK");
		Ok.Label = FText::FromString(TEXT("OK"));
		Ok.bPrimary = true;
	}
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
	const UTalmerSettingsSubsystem* Settings = GetSettings();
	// A lone button is the only way out: holding it would only slow the player down.
	const bool bHold = Settings && Settings->IsHoldToConfirm() && Buttons.Num() > 1;
	TWeakObjectPtr<UTalmerDialog> WeakThis(this);
	for (int32 Index = 0; Index < Buttons.Num(); ++Index)
	{
		const FTalmerDialogButton& Entry = Buttons[Index];
		UTalmerButton* Button = TalmerUI::MakeButton(WidgetTree, NAME_None, Entry.Label, StyleOf(Entry), ButtonMinWidth);
		if (!Button)
		{
			continue;
		}
		if (bHold && (Entry.bPrimary || Entry.bDanger))
		{
			Button->bHoldToConfirm = true;
			Button->SetDetail(TalmerText::Get(TEXT("Hint.Hold")));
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
	// Back is the reflex of a player who wants out: it never destroys anything while a harmless
	// answer exists.
	for (const FTalmerDialogButton& Button : Buttons)
	{
		if (!Button.bPrimary && !Button.bDanger)
		{
			return Button.Id;
		}
	}
	if (!TimeoutAnswer.IsNone())
	{
		return TimeoutAnswer;
	}
	for (const FTalmerDialogButton& Button : Buttons)
	{
		if (!Button.bDanger)
		{
			return Button.Id;
		}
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

UWidget* UTalmerDialog::GetDefaultFocusTarget() const
{
	// A plain confirmation starts on its answer; a dangerous one on a harmless button, so a
	// confirm pressed out of habit destroys nothing.
	const int32 Count = FMath::Min(ButtonWidgets.Num(), Buttons.Num());
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Buttons[Index].bPrimary && !Buttons[Index].bDanger && IsUsable(ButtonWidgets[Index]))
		{
			return ButtonWidgets[Index];
		}
	}
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (!Buttons[Index].bDanger && IsUsable(ButtonWidgets[Index]))
		{
			return ButtonWidgets[Index];
		}
	}
	return Count > 0 && IsUsable(ButtonWidgets[0]) ? ButtonWidgets[0] : nullptr;
}

void UTalmerDialog::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddSelectHint(OutHints);
	AddBackHint(OutHints);
}

void UTalmerDialog::AnswerBack()
{
	Finish(GetBackAnswer());
}

void UTalmerDialog::BuildCardMiddle(UWidgetTree* Tree, UVerticalBox* Column)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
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

TArray<FTalmerDialogButton> UTalmerDialog::MakeConfirmButtons(const FText& ConfirmLabel, bool bDanger)
{
	FTalmerDialogButton Cancel;
	Cancel.Id = TEXT("Cancel");
	Cancel.Label = TalmerText::Get(TEXT("Action.Cancel"));
	FTalmerDialogButton Confirm;
	Confirm.Id = TEXT("Confirm");
	Confirm.Label = ConfirmLabel.IsEmpty() ? TalmerText::Get(TEXT("Action.Confirm")) : ConfirmLabel;
	Confirm.bPrimary = true;
	Confirm.bDanger = bDanger;
	return {Cancel, Confirm};
}

UTalmerConfirmAction* UTalmerConfirmAction::Confirm(UObject* WorldContext, FText Title, FText Message, FText ConfirmLabel, bool bDanger)
{
	UTalmerConfirmAction* Action = NewObject<UTalmerConfirmAction>(GetTransientPackage());
	Action->Context = WorldContext;
	Action->Title = Title;
	Action->Message = Message;
	Action->ConfirmLabel = ConfirmLabel;
	Action->bDanger = bDanger;
	// Nothing else holds the action while the question is open.
	Action->RegisterWithGameInstance(WorldContext);
	return Action;
}

void UTalmerConfirmAction::Activate()
{
	if (bFinished)
	{
		return;
	}
	UWorld* World = (Context && GEngine) ? GEngine->GetWorldFromContextObject(Context, EGetWorldErrorMode::ReturnNull) : nullptr;
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
	UTalmerMenuSubsystem* Menu = Player ? TalmerMenu::GetForLocalPlayer(Player) : nullptr;
	if (!Menu)
	{
		Answer(NAME_None);
		return;
	}
	TWeakObjectPtr<UTalmerConfirmAction> WeakThis(this);
	UTalmerScreen* Shown = TalmerMenu::ShowDialog(
		Menu,
		Title, Message, UTalmerDialog::MakeConfirmButtons(ConfirmLabel, bDanger),
		[WeakThis](FName ButtonId)
		{
			if (UTalmerConfirmAction* Action = WeakThis.Get())
			{
				Action->Answer(ButtonId);
			}
		},
		0.f, NAME_None);
	// A dialog class that is no question never answers; the script hears a cancel now.
	if (!Cast<UTalmerDialog>(Shown))
	{
		Answer(NAME_None);
	}
}

void UTalmerConfirmAction::Answer(FName ButtonId)
{
	if (bFinished)
	{
		return;
	}
	bFinished = true;
	if (ButtonId == FName(TEXT("Confirm")))
	{
		OnConfirmed.Broadcast(ButtonId);
	}
	else
	{
		OnCancelled.Broadcast(ButtonId);
	}
	SetReadyToDestroy();
}
