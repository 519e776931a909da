#include "Frontend/TalmerDialog.h"

#include "Math/UnrealMathUtility.h"
#include "Widgets/TalmerUIState.h"

UTalmerDialog::UTalmerDialog()
{
	bModal = true;
}

void UTalmerDialog::Setup(FText InTitle, FText InMessage, const TArray<FTalmerDialogButton>& InButtons, float CountdownSeconds, FName TimeoutResult)
{
	Title = InTitle;
	Message = InMessage;
	Buttons = InButtons;
	// A countdown that is no positive number waits for the player.
	CountdownTotal = (FMath::IsFinite(CountdownSeconds) && CountdownSeconds > 0.f) ? CountdownSeconds : 0.f;
	CountdownLeft = CountdownTotal;
	TimeoutAnswer = TimeoutResult;
	ShownSeconds = CountdownTotal > 0.f ? FMath::CeilToInt(CountdownLeft) : 0;
	UpdateShownMessage();
}

void UTalmerDialog::Finish(FName ButtonId)
{
	if (bFinished)
	{
		return;
	}
	bFinished = true;
	CloseScreen();
	TUniqueFunction<void(FName)> Callback = MoveTemp(ResultCallback);
	ResultCallback = nullptr;
	if (Callback)
	{
		Callback(ButtonId);
	}
	OnResult.Broadcast(ButtonId);
}

float UTalmerDialog::GetCountdownShare() const
{
	return CountdownTotal > 0.f ? FMath::Clamp(CountdownLeft / CountdownTotal, 0.f, 1.f) : 0.f;
}

void UTalmerDialog::AdvanceCountdown(float DeltaSeconds)
{
	if (bFinished || CountdownTotal <= 0.f || !(DeltaSeconds > 0.f))
	{
		return;
	}
	CountdownLeft = FMath::Max(0.f, CountdownLeft - DeltaSeconds);
	const int32 Seconds = FMath::CeilToInt(CountdownLeft);
	if (Seconds < ShownSeconds)
	{
		ShownSeconds = Seconds;
		UpdateShownMessage();
		TalmerUI::PlayUISound(this, ETalmerUISound::CountdownTick);
	}
	if (CountdownLeft <= 0.f)
	{
		Finish(TimeoutAnswer);
	}
}

void UTalmerDialog::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	AdvanceCountdown(InDeltaTime);
}

void UTalmerDialog::UpdateShownMessage()
{
	ShownMessage = CountdownTotal > 0.f ? FText::Format(FTextFormat(Message), FText::AsNumber(ShownSeconds)) : Message;
}
