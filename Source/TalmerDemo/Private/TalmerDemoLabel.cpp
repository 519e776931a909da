/*
 * Shows a two-line caption, the demo's title and its controls, over the game while a gameplay map
 * is loaded. Between Initialize and Deinitialize the subsystem listens to the engine's map-loaded
 * event; a load that belongs to its own game instance takes the old caption off the viewport and,
 * if the map's name contains the gameplay marker, builds and adds a new one. The widget works out
 * its own visibility from the first local player's menu, so no menu has to tell it anything.
 */
#include "TalmerDemoLabel.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Menu/TalmerMenu.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "UObject/CoreUObjectDelegates.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
	const TCHAR* const CaptionTitle = TEXT("TALMER DEMO");
	const TCHAR* const CaptionControls = TEXT("WASD / left stick: move    Mouse / right stick: look    Space / A: jump    Esc / Start: pause menu");

	// Asked by Slate whenever it lays out or paints, so a menu that opens hides the caption at once.
	EVisibility CaptionVisibility(const TWeakObjectPtr<UGameInstance>& WeakGameInstance)
	{
		const UGameInstance* GameInstance = WeakGameInstance.Get();
		const APlayerController* Player = GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
		const UTalmerMenuSubsystem* Menu = Player ? TalmerMenu::GetForPlayerController(Player) : nullptr;
		// Drawn but never hit: a click on the caption belongs to the game.
		return Menu && TalmerMenu::IsMenuOpen(Menu) ? EVisibility::Collapsed : EVisibility::HitTestInvisible;
	}

	// Works without a style as well: fonts, colours and the left padding each fall back to a plain
	// default when GetStyle returns null.
	TSharedRef<SWidget> BuildCaption(UGameInstance* GameInstance)
	{
		const UTalmerStyle* Style = TalmerUI::GetStyle();
		FLinearColor ControlsColor = Style ? Style->Text : FLinearColor::White;
		ControlsColor.A = 0.8f;
		// Weak, because the visibility lambda lives as long as the widget and must not keep the
		// game instance alive.
		const TWeakObjectPtr<UGameInstance> WeakGameInstance(GameInstance);

		const TSharedRef<SVerticalBox> Lines = SNew(SVerticalBox);
		Lines->AddSlot().AutoHeight()[SNew(STextBlock).Text(FText::FromString(CaptionTitle)).Font(Style ? Style->GetFont(ETalmerFont::Label) : FSlateFontInfo()).ColorAndOpacity(FSlateColor(Style ? Style->Accent : FLinearColor::White))];
		Lines->AddSlot().AutoHeight().Padding(0.f, 6.f, 0.f, 0.f)
			[SNew(STextBlock)
				 .Text(FText::FromString(CaptionControls))
				 .Font(Style ? Style->GetFont(ETalmerFont::Small) : FSlateFontInfo())
				 .ColorAndOpacity(FSlateColor(ControlsColor))
				 .ShadowOffset(FVector2D(0.f, 1.f))
				 .ShadowColorAndOpacity(FLinearColor(0.f, 0.f, 0.f, 0.6f))];

		const TSharedRef<SVerticalBox> Caption = SNew(SVerticalBox).Visibility(TAttribute<EVisibility>::CreateLambda([WeakGameInstance]()
																													 { return CaptionVisibility(WeakGameInstance); }));
		// The empty slot takes up the spare height and so pushes the lines to the bottom, 40 units
		// above the edge.
		Caption->AddSlot().FillHeight(1.f);
		Caption->AddSlot().AutoHeight().Padding(Style ? Style->ScreenPadding.Left : 0.f, 0.f, 0.f, 40.f)[Lines];
		return Caption;
	}
}

void UTalmerDemoLabel::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	PostLoadMapHandle = FCoreUObjectDelegates::PostLoadMapWithWorld.AddWeakLambda(this, [this](UWorld* World)
																				  { HandlePostLoadMap(World); });
}

void UTalmerDemoLabel::Deinitialize()
{
	if (PostLoadMapHandle.IsValid())
	{
		FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(PostLoadMapHandle);
		PostLoadMapHandle.Reset();
	}
	Super::Deinitialize();
}

void UTalmerDemoLabel::HandlePostLoadMap(UWorld* World)
{
	UGameInstance* GameInstance = GetGameInstance();
	// The engine has one game viewport; with several game instances in a process it serves one.
	UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport : nullptr;
	// The event is global, so a load for another game instance has to be dropped before the
	// current caption is touched.
	if (!World || !GameInstance || World->GetGameInstance() != GameInstance || !Viewport || Viewport->GetGameInstance() != GameInstance)
	{
		return;
	}
	if (const TSharedPtr<SWidget> Previous = Caption.Pin())
	{
		Viewport->RemoveViewportWidgetContent(Previous.ToSharedRef());
	}
	// The old caption goes before the map's name is looked at; otherwise it would stay on screen
	// after a change from a gameplay map to a menu map.
	Caption.Reset();
	if (!World->GetMapName().Contains(GameplayMapMarker, ESearchCase::IgnoreCase))
	{
		return;
	}
	const TSharedRef<SWidget> NewCaption = BuildCaption(GameInstance);
	Viewport->AddViewportWidgetContent(NewCaption, CaptionZOrder);
	Caption = NewCaption;
}
