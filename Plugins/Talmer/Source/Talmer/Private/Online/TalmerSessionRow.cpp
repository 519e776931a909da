#include "Online/TalmerSessionRow.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "InputCoreTypes.h"
#include "Online/TalmerMultiplayerScreen.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerSessionScreenParts.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerUIState.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	FLinearColor Mix(const FLinearColor& A, const FLinearColor& B, float Alpha)
	{
		return FLinearColor(A.R + (B.R - A.R) * Alpha, A.G + (B.G - A.G) * Alpha, A.B + (B.B - A.B) * Alpha, A.A + (B.A - A.A) * Alpha);
	}

	bool IsJoinKey(const FKey& Key)
	{
		return Key == EKeys::Enter || Key == EKeys::SpaceBar || Key == EKeys::Gamepad_FaceButton_Bottom;
	}

	// The cells line up under the browser's column headers, which take the same widths.
	UTextBlock* AddCell(UWidgetTree* Tree, UHorizontalBox* Line, const TCHAR* Name, const TCHAR* HeaderKey, float Width, ETextJustify Justify)
	{
		const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
		USizeBox* Cell = TalmerUI::MakeSizeBox(Tree, FName(*(FString(Name) + TEXT("Cell"))), TalmerSessionScreens::GetColumnWidth(HeaderKey, Width), 0.f);
		TalmerUI::AddChild(Line, Cell, HAlign_Left, VAlign_Center);
		UTextBlock* Text = TalmerUI::MakeText(Tree, Name, FText::GetEmpty(), ETalmerFont::Small, Style ? Style->TextMuted : FLinearColor::Gray, Justify);
		if (Text)
		{
			Text->SetClipping(EWidgetClipping::ClipToBounds);
			// A long name, or a mode with its state in a longer language, goes on a second line of
			// the row rather than under the next column.
			Text->SetAutoWrapText(true);
		}
		TalmerUI::AddChild(Cell, Text, HAlign_Fill, VAlign_Center);
		return Text;
	}
}

void UTalmerSessionRow::Setup(UTalmerMultiplayerScreen* InBrowser, const FTalmerSessionResult& InSession)
{
	Browser = InBrowser;
	Session = InSession;
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (LockIcon)
	{
		// Hidden, not collapsed: the names of open and locked games line up.
		LockIcon->SetVisibility(Session.bPasswordProtected ? ESlateVisibility::HitTestInvisible : ESlateVisibility::Hidden);
	}
	if (NameText)
	{
		NameText->SetText(FText::FromString(Session.ServerName));
	}
	if (MapText)
	{
		MapText->SetText(Session.MapName);
	}
	if (ModeText)
	{
		ModeText->SetText(Session.bInLobby ? Session.ModeName
										   : FText::Format(FText::FromString(TEXT("{0} \u00B7 {1}")), Session.ModeName, TalmerText::Get(TEXT("MP.InProgress"))));
	}
	if (PlayersText)
	{
		PlayersText->SetText(FText::Format(FText::FromString(TEXT("{0} / {1}")), FText::AsNumber(Session.Players), FText::AsNumber(Session.MaxPlayers)));
		const bool bFull = Session.MaxPlayers >= 1 && Session.Players >= Session.MaxPlayers;
		if (Style)
		{
			PlayersText->SetColorAndOpacity(FSlateColor(bFull ? Style->Danger : Style->TextMuted));
		}
	}
	if (PingText)
	{
		PingText->SetText(TalmerText::Format(TEXT("MP.Ping"), FText::AsNumber(Session.PingMs)));
	}
	SetRenderOpacity(Session.bCompatible ? 1.f : IncompatibleOpacity);
}

void UTalmerSessionRow::BuildDefaultTree(UWidgetTree* Tree)
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Tree || !Style)
	{
		return;
	}
	USizeBox* Root = TalmerUI::MakeSizeBox(Tree, TEXT("Root"), 0.f, 52.f);
	if (!Root)
	{
		return;
	}
	Tree->RootWidget = Root;
	UOverlay* Stack = TalmerUI::Construct<UOverlay>(Tree, TEXT("Stack"));
	TalmerUI::AddChild(Root, Stack);
	// White brushes: the highlight colours them every frame.
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Background"), TalmerUI::MakeBoxBrush(ETalmerTexture::Panel, FLinearColor::White)));
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("Outline"), TalmerUI::MakeBoxBrush(ETalmerTexture::PanelOutline, FLinearColor::White)));
	FSlateBrush AccentBrush = TalmerUI::MakeColorBrush(Style->Accent);
	AccentBrush.ImageSize = FVector2D(3.f, 3.f);
	TalmerUI::AddChild(Stack, TalmerUI::MakeImage(Tree, TEXT("AccentBar"), AccentBrush), HAlign_Left, VAlign_Fill, FMargin(0.f, 10.f, 0.f, 10.f));

	UHorizontalBox* Line = TalmerUI::Construct<UHorizontalBox>(Tree, TEXT("Line"));
	TalmerUI::AddChild(Stack, Line, HAlign_Fill, VAlign_Center, FMargin(16.f, 0.f, 12.f, 0.f));
	USizeBox* LockBox = TalmerUI::MakeSizeBox(Tree, TEXT("LockBox"), 26.f, 20.f);
	TalmerUI::AddChild(Line, LockBox, HAlign_Left, VAlign_Center);
	TalmerUI::AddChild(LockBox, TalmerUI::MakeImage(Tree, TEXT("LockIcon"), TalmerUI::MakeIconBrush(ETalmerTexture::Lock, FVector2D(18.f, 18.f), Style->Accent)), HAlign_Left,
					   VAlign_Center);
	UTextBlock* Name = TalmerUI::MakeText(Tree, TEXT("NameText"), FText::GetEmpty(), ETalmerFont::Body, Style->Text);
	if (Name)
	{
		Name->SetClipping(EWidgetClipping::ClipToBounds);
	}
	TalmerUI::AddChild(Line, Name, HAlign_Fill, VAlign_Center, FMargin(4.f, 0.f, 12.f, 0.f), 1.f);
	AddCell(Tree, Line, TEXT("MapText"), TEXT("MP.ColMap"), 230.f, ETextJustify::Left);
	AddCell(Tree, Line, TEXT("ModeText"), TEXT("MP.ColMode"), 190.f, ETextJustify::Left);
	AddCell(Tree, Line, TEXT("PlayersText"), TEXT("MP.ColPlayers"), 120.f, ETextJustify::Right);
	AddCell(Tree, Line, TEXT("PingText"), TEXT("MP.ColPing"), 96.f, ETextJustify::Right);
}

void UTalmerSessionRow::BindWidgets()
{
	FindNamedWidget(Background, TEXT("Background"));
	FindNamedWidget(Outline, TEXT("Outline"));
	FindNamedWidget(AccentBar, TEXT("AccentBar"));
	FindNamedWidget(LockIcon, TEXT("LockIcon"));
	FindNamedWidget(NameText, TEXT("NameText"));
	FindNamedWidget(MapText, TEXT("MapText"));
	FindNamedWidget(ModeText, TEXT("ModeText"));
	FindNamedWidget(PlayersText, TEXT("PlayersText"));
	FindNamedWidget(PingText, TEXT("PingText"));
}

void UTalmerSessionRow::NativeConstruct()
{
	Super::NativeConstruct();
	TalmerUI::SetFocusable(this, true);
	ApplyHighlight();
}

void UTalmerSessionRow::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	Super::NativeTick(MyGeometry, InDeltaTime);
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	const float Target = TalmerUI::IsHighlighted(bHovered, bFocused) ? 1.f : 0.f;
	HighlightAmount = TalmerUI::Approach(HighlightAmount, Target, Style ? Style->HighlightSpeed : 14.f, InDeltaTime);
	ApplyHighlight();
}

void UTalmerSessionRow::ApplyHighlight()
{
	const UTalmerStyleLook* Style = TalmerUI::GetStyleLook();
	if (!Style)
	{
		return;
	}
	if (Background)
	{
		Background->SetColorAndOpacity(Mix(Style->Surface, Style->SurfaceHighlight, HighlightAmount));
	}
	if (Outline)
	{
		Outline->SetColorAndOpacity(Mix(Style->Border.CopyWithNewOpacity(Style->Border.A * 0.5f), Style->Accent, HighlightAmount));
	}
	if (AccentBar)
	{
		AccentBar->SetRenderOpacity(HighlightAmount);
	}
	if (NameText)
	{
		const float Alpha = 0.85f + (Style->Text.A - 0.85f) * HighlightAmount;
		NameText->SetColorAndOpacity(FSlateColor(Style->Text.CopyWithNewOpacity(Alpha)));
	}
}

void UTalmerSessionRow::Join()
{
	if (UTalmerMultiplayerScreen* Screen = Browser.Get())
	{
		Screen->JoinSession(Session);
	}
}

FReply UTalmerSessionRow::NativeOnFocusReceived(const FGeometry& InGeometry, const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusReceived(InGeometry, InFocusEvent);
	bFocused = true;
	PlayMenuSound(ETalmerUISound::Hover);
	return FReply::Handled();
}

void UTalmerSessionRow::NativeOnFocusLost(const FFocusEvent& InFocusEvent)
{
	Super::NativeOnFocusLost(InFocusEvent);
	bFocused = false;
	bPressed = false;
}

FReply UTalmerSessionRow::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (!IsJoinKey(InKeyEvent.GetKey()) || InKeyEvent.IsRepeat())
	{
		return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
	}
	PlayMenuSound(ETalmerUISound::Confirm);
	Join();
	return FReply::Handled();
}

FReply UTalmerSessionRow::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return Super::NativeOnMouseButtonDown(InGeometry, InMouseEvent);
	}
	bPressed = true;
	FReply Reply = FReply::Handled();
	if (!HasAnyUserFocus())
	{
		Reply.SetUserFocus(TakeWidget(), EFocusCause::Mouse);
	}
	return Reply;
}

FReply UTalmerSessionRow::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bPressed)
	{
		return Super::NativeOnMouseButtonUp(InGeometry, InMouseEvent);
	}
	bPressed = false;
	PlayMenuSound(ETalmerUISound::Confirm);
	Join();
	return FReply::Handled();
}

void UTalmerSessionRow::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bHovered = true;
	TalmerUI::SetFocusedWidget(this, true);
	if (TalmerUI::IsUsingMouse())
	{
		PlayMenuSound(ETalmerUISound::Hover);
	}
}

void UTalmerSessionRow::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bHovered = false;
	bPressed = false;
	TalmerUI::SetFocusedWidget(this, false);
}
