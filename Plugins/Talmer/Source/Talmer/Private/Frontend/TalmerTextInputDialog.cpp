/*
 * Asks the player for a line of text and hands it to a callback exactly once. Setup loads the
 * question into an already built dialog; the buttons, the field's commit and cancel events and
 * Back then all lead to Finish, which closes the dialog and answers. The async action below wraps
 * the same prompt for callers that want events: AskForText stores the request, Activate opens the
 * prompt, and Answer broadcasts the result and releases the action.
 */
#include "Frontend/TalmerTextInputDialog.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Math/UnrealMathUtility.h"
#include "Menu/TalmerMenu.h"
#include "Style/TalmerUIStyle.h"
#include "Text/TalmerText.h"
#include "UObject/Package.h"
#include "Widgets/TalmerButton.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	constexpr float ButtonMinWidth = 160.f;
	// Holds only until Setup puts the caller's limit into the field.
	constexpr int32 DefaultMaxLength = 32;
}

UTalmerTextInputDialog::UTalmerTextInputDialog()
{
	CardWidth = 620.f;
}

void UTalmerTextInputDialog::Setup(FText InTitle, FText InMessage, const FString& DefaultText, bool bInPassword, int32 InMaxLength,
								   TUniqueFunction<void(bool, const FString&)> InCallback)
{
	BeginQuestion(InTitle, InMessage);
	bPassword = bInPassword;
	// A limit below 1 would leave nothing to type, so 0 or -5 becomes 1. There is no upper bound
	// here.
	MaxLength = FMath::Max(1, InMaxLength);
	Callback = MoveTemp(InCallback);
	if (InputField)
	{
		// Limit and password mode are set before the text, so the default text enters a field
		// already configured for this question.
		InputField->MaxLength = MaxLength;
		InputField->SetPasswordMode(bPassword);
		InputField->SetText(DefaultText);
	}
}

FString UTalmerTextInputDialog::GetEnteredText() const
{
	return InputField ? InputField->GetText() : FString();
}

void UTalmerTextInputDialog::Finish(bool bConfirmed)
{
	// Closing the dialog below can lead back here through OnClosing; that second call finds the
	// answer taken and stops.
	if (!TakeAnswer())
	{
		return;
	}
	// Moved out before the dialog closes: the handler may put a new question to this same dialog,
	// and Setup would then replace Callback while it is running.
	TUniqueFunction<void(bool, const FString&)> Answer = MoveTemp(Callback);
	Callback = nullptr;
	// A cancelled password goes nowhere: the caller gave up on it, and a handler that logs or
	// keeps what it receives must not see it.
	const FString Text = (bConfirmed || !bPassword) ? GetEnteredText() : FString();
	// The text had to be read before this point, because OnClosing empties a password field. If
	// the dialog is already closing, only the answer is left to give.
	if (!bClosing)
	{
		CloseScreen();
	}
	if (Answer)
	{
		// Comes last and uses only locals, so the handler is free to open another screen.
		Answer(bConfirmed, Text);
	}
}

void UTalmerTextInputDialog::OnShown()
{
	Super::OnShown();
	// With mouse and keyboard the player can type straight away. With another device the field
	// merely gets the focus and the player starts the editing. Focus has not necessarily arrived
	// yet, so NativeTick does the start.
	bStartEditingWhenFocused = InputField && GetInputDevice() == ETalmerInputDevice::KeyboardMouse;
	bEditingStartedByDialog = false;
}

void UTalmerTextInputDialog::OnClosing()
{
	// The answer goes out first (a close by anyone else answers here), then the typed password
	// leaves the field, so a pooled prompt does not carry it to the next question.
	Super::OnClosing();
	bStartEditingWhenFocused = false;
	bEditingStartedByDialog = false;
	if (bPassword && InputField)
	{
		InputField->SetText(FString());
	}
}

void UTalmerTextInputDialog::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	if (bStartEditingWhenFocused && InputField && !bClosing && (HasAnyUserFocus() || HasFocusedDescendants()))
	{
		// Cleared first so that editing starts once per showing. The second flag is set before
		// BeginEditing so that a cancel is attributed correctly from the first moment.
		bStartEditingWhenFocused = false;
		bEditingStartedByDialog = true;
		InputField->BeginEditing();
	}
}

UWidget* UTalmerTextInputDialog::GetDefaultFocusTarget() const
{
	return InputField;
}

void UTalmerTextInputDialog::GetHints(TArray<FTalmerHint>& OutHints) const
{
	AddNavigateHint(OutHints);
	AddSelectHint(OutHints);
	AddBackHint(OutHints, TEXT("Action.Cancel"));
}

void UTalmerTextInputDialog::AnswerBack()
{
	Finish(false);
}

void UTalmerTextInputDialog::BuildCardMiddle(UWidgetTree* Tree, UVerticalBox* Column)
{
	// The password mode and length given here are placeholders that Setup replaces.
	TalmerUI::AddChild(Column, TalmerUI::MakeTextField(Tree, TEXT("InputField"), FText::GetEmpty(), false, DefaultMaxLength, 0.f), HAlign_Fill, VAlign_Fill,
					   FMargin(0.f, 22.f, 0.f, 0.f));
}

void UTalmerTextInputDialog::FillButtonRow(UWidgetTree* Tree, UHorizontalBox* Row)
{
	TalmerUI::AddChild(Row, TalmerUI::MakeButton(Tree, TEXT("CancelButton"), TalmerText::Get(TEXT("Action.Cancel")), ETalmerButtonStyle::Standard, ButtonMinWidth),
					   HAlign_Right, VAlign_Center);
	TalmerUI::AddChild(Row, TalmerUI::MakeButton(Tree, TEXT("OkButton"), TalmerText::Get(TEXT("Action.Confirm")), ETalmerButtonStyle::Primary, ButtonMinWidth),
					   HAlign_Right, VAlign_Center, FMargin(12.f, 0.f, 0.f, 0.f));
}

void UTalmerTextInputDialog::BindWidgets()
{
	Super::BindWidgets();
	if (!WidgetTree)
	{
		return;
	}
	FindNamedWidget(InputField, TEXT("InputField"));
	FindNamedWidget(OkButton, TEXT("OkButton"));
	FindNamedWidget(CancelButton, TEXT("CancelButton"));
	// Binding runs again on every construction; the controls answer through one binding each.
	if (bControlsBound)
	{
		return;
	}
	bControlsBound = true;
	TWeakObjectPtr<UTalmerTextInputDialog> WeakThis(this);
	// Shared by the handlers below. It holds the dialog weakly, so a control that outlives it
	// calls nothing.
	auto FinishWith = [WeakThis](bool bConfirmed)
	{
		if (UTalmerTextInputDialog* Dialog = WeakThis.Get())
		{
			Dialog->Finish(bConfirmed);
		}
	};
	if (OkButton)
	{
		OkButton->OnClickedNative.AddLambda([FinishWith]()
											{ FinishWith(true); });
	}
	if (CancelButton)
	{
		CancelButton->OnClickedNative.AddLambda([FinishWith]()
												{ FinishWith(false); });
	}
	if (InputField)
	{
		// Committing the field counts as pressing OK. The text passed in is ignored because Finish
		// reads the field itself.
		InputField->OnCommittedNative.AddLambda([FinishWith](const FString&)
												{ FinishWith(true); });
		InputField->OnEditingCancelledNative.AddLambda([WeakThis]()
													   {
			UTalmerTextInputDialog* Dialog = WeakThis.Get();
			// If the dialog started the editing, one cancel dismisses the whole question. If the
			// player started it, cancel only leaves the field and the dialog stays open.
			if (Dialog && Dialog->bEditingStartedByDialog && !Dialog->bClosing)
			{
				Dialog->PlayMenuSound(ETalmerUISound::Back);
				Dialog->Finish(false);
			} });
	}
}

// Only records the request. Nothing opens before Activate, which gives the caller time to bind
// OnConfirmed and OnCancelled.
UTalmerAskTextAction* UTalmerAskTextAction::AskForText(UObject* WorldContext, FText Title, FText Message, const FString& DefaultText, bool bPassword,
													   int32 MaxLength)
{
	UTalmerAskTextAction* Action = NewObject<UTalmerAskTextAction>(GetTransientPackage());
	Action->Context = WorldContext;
	Action->Title = Title;
	Action->Message = Message;
	Action->DefaultText = DefaultText;
	Action->bPassword = bPassword;
	// Keeps the limit between 1 and 1000: 0 becomes 1 and 5000 becomes 1000.
	Action->MaxLength = FMath::Clamp(MaxLength, 1, 1000);
	// Nothing else holds the action while the prompt is open.
	Action->RegisterWithGameInstance(WorldContext);
	return Action;
}

void UTalmerAskTextAction::Activate()
{
	if (bFinished)
	{
		return;
	}
	UWorld* World = (Context && GEngine) ? GEngine->GetWorldFromContextObject(Context, EGetWorldErrorMode::ReturnNull) : nullptr;
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	// The prompt goes to the first local player, whichever object asked for it.
	ULocalPlayer* Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
	UTalmerMenuSubsystem* Menu = Player ? TalmerMenu::GetForLocalPlayer(Player) : nullptr;
	if (!Menu)
	{
		// With no menu to ask, the action still ends as cancelled, so a caller waiting on its
		// events is not left hanging.
		Answer(false, DefaultText);
		return;
	}
	TWeakObjectPtr<UTalmerAskTextAction> WeakThis(this);
	// The menu answers even when it cannot open a prompt, with the default text, cancelled.
	TalmerMenu::ShowTextInput(Menu, Title, Message, DefaultText, bPassword, MaxLength,
							  [WeakThis](bool bConfirmed, const FString& Text)
							  {
								  if (UTalmerAskTextAction* Action = WeakThis.Get())
								  {
									  Action->Answer(bConfirmed, Text);
								  }
							  });
}

void UTalmerAskTextAction::Answer(bool bConfirmed, const FString& Text)
{
	if (bFinished)
	{
		return;
	}
	// Set before the broadcast, so a handler that reaches this action again cannot cause a second
	// answer.
	bFinished = true;
	if (bConfirmed)
	{
		OnConfirmed.Broadcast(Text);
	}
	else
	{
		OnCancelled.Broadcast(Text);
	}
	// Last, because it gives up the registration that keeps the action alive.
	SetReadyToDestroy();
}
