// A found game's row in the server browser: its cells under the browser's column headers, its
// lock and its greyed look when this build cannot join, and the join it asks of the browser when
// pressed.
#include "Online/TalmerSessionRow.h"

#include "Blueprint/WidgetTree.h"
#include "Components/HorizontalBox.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/TextBlock.h"
#include "Online/TalmerMultiplayerScreen.h"
#include "Style/TalmerStyleLook.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerSessionScreenParts.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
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

UTalmerSessionRow::UTalmerSessionRow()
{
	// A join starts as the key goes down; the row's outline is fainter than a save card's.
	bActivateOnKeyRelease = false;
	RestingOutlineOpacity = 0.5f;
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
	UOverlay* Stack = BuildCardFrame(Tree, 52.f);
	if (!Stack)
	{
		return;
	}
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
	Super::BindWidgets();
	FindNamedWidget(AccentBar, TEXT("AccentBar"));
	FindNamedWidget(LockIcon, TEXT("LockIcon"));
	FindNamedWidget(NameText, TEXT("NameText"));
	FindNamedWidget(MapText, TEXT("MapText"));
	FindNamedWidget(ModeText, TEXT("ModeText"));
	FindNamedWidget(PlayersText, TEXT("PlayersText"));
	FindNamedWidget(PingText, TEXT("PingText"));
}

void UTalmerSessionRow::ApplyHighlight(const UTalmerStyleLook& Style)
{
	Super::ApplyHighlight(Style);
	const float Amount = GetHighlightAmount();
	if (AccentBar)
	{
		AccentBar->SetRenderOpacity(Amount);
	}
	if (NameText)
	{
		const float Alpha = 0.85f + (Style.Text.A - 0.85f) * Amount;
		NameText->SetColorAndOpacity(FSlateColor(Style.Text.CopyWithNewOpacity(Alpha)));
	}
}

void UTalmerSessionRow::HandleActivated()
{
	PlayMenuSound(ETalmerUISound::Confirm);
	if (UTalmerMultiplayerScreen* Screen = Browser.Get())
	{
		Screen->JoinSession(Session);
	}
}
