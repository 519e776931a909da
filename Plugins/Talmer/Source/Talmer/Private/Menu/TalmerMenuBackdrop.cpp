/*
 * Decides what is drawn behind the menu screens and owns the widget that draws it. GetLook picks
 * the look from an override or from the style, and Update creates or removes the widget to suit
 * the open screens. Update has to be called again when the screens change, whereas SetOverride and
 * ResetOverride go through Rebuild, because a living widget keeps its old look.
 */
#include "Menu/TalmerMenuBackdrop.h"

#include "Blueprint/UserWidget.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "Menu/TalmerMenuHooks.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Menu/TalmerStartFlow.h"
#include "Menu/TalmerWidgetClassSetting.h"
#include "Style/TalmerStyle.h"
#include "Style/TalmerUIStyle.h"
#include "TalmerAssetSetting.h"
#include "TalmerProjectSettings.h"
#include "UObject/GCObject.h"
#include "Widgets/TalmerScreen.h"

namespace
{
	constexpr int32 MenuBackgroundZOrder = 90;

	FTalmerMenuBackgroundLook MakeLook(ETalmerMenuBackground Type, UTexture2D* Image, const FString& Video, const FLinearColor& Color, float Dim)
	{
		FTalmerMenuBackgroundLook Look;
		Look.Type = Type;
		Look.Image = Image;
		Look.Video = Video;
		Look.Color = Color;
		Look.Dim = Dim;
		return Look;
	}
}

FTalmerMenuBackdrop::FTalmerMenuBackdrop(UTalmerMenuSubsystem& InMenu)
	: Menu(InMenu), MenuBackgroundOverride(InMenu.MenuBackgroundOverride), bBackgroundOverridden(InMenu.bBackgroundOverridden)
{
}

FTalmerMenuBackgroundLook FTalmerMenuBackdrop::GetLook() const
{
	if (bBackgroundOverridden)
	{
		return MenuBackgroundOverride;
	}
	const UTalmerStyle* Style = TalmerUI::GetStyle();
	if (!Style)
	{
		return FTalmerMenuBackgroundLook();
	}
	const ETalmerMenuBackground Type = Style->MenuBackground;
	UTexture2D* Image = nullptr;
	// The picture is loaded only for the type that shows it, so the other types neither load it
	// nor warn about it.
	if (Type == ETalmerMenuBackground::Image)
	{
		Image = TalmerAsset::LoadOrWarn(Style->MenuBackgroundImage, TEXT("Menu background image"), TEXT("the background shows no picture"), WarnedImage);
	}
	float Dim = Style->MenuBackgroundDim;
	if (Type == ETalmerMenuBackground::LiveScene)
	{
		Dim = Style->LiveSceneDim;
	}
	else if (Type == ETalmerMenuBackground::Color)
	{
		// A plain colour is shown exactly as chosen, so the general dimming is left out.
		Dim = 0.f;
	}
	return MakeLook(Type, Image, Style->MenuBackgroundVideo, Style->MenuBackgroundColor, Dim);
}

void FTalmerMenuBackdrop::SetOverride(ETalmerMenuBackground Type, UTexture2D* Image, const FString& Video, const FLinearColor& Color, float Dim)
{
	MenuBackgroundOverride = MakeLook(Type, Image, Video, Color, Dim);
	bBackgroundOverridden = true;
	Rebuild();
}

void FTalmerMenuBackdrop::ResetOverride()
{
	// Only the flag is cleared; GetLook ignores the stored override while it is off.
	bBackgroundOverridden = false;
	Rebuild();
}

void FTalmerMenuBackdrop::Rebuild()
{
	// The widget reads the look only when it is built, so a new look needs a new widget.
	if (Widget)
	{
		Widget->RemoveFromParent();
		Widget = nullptr;
	}
	Update();
}

void FTalmerMenuBackdrop::Update()
{
	const FTalmerMenuBackgroundLook Look = GetLook();
	// A live scene without dimming needs no widget at all, since there is nothing to draw over the
	// game.
	const bool bSomethingToShow = Look.Type != ETalmerMenuBackground::LiveScene || Look.Dim > 0.f;
	const bool bWanted = bSomethingToShow && Menu.GetScreens().ContainsByPredicate(
												 [](const UTalmerScreen* Screen)
												 {
													 return Screen && Screen->bShowMenuBackground;
												 });
	if (bWanted)
	{
		// An existing widget gives a null PC on purpose, so the return below covers both "already
		// shown" and "no player yet".
		APlayerController* PC = Widget ? nullptr : Menu.GetPlayerController();
		if (!PC)
		{
			return;
		}
		UClass* const Required = TalmerMenuHooks::Get().MenuBackgroundClass;
		if (!Required)
		{
			return;
		}
		const UTalmerProjectSettings* Settings = UTalmerProjectSettings::Get();
		UClass* Class = TalmerMenu::ResolveWidgetClass(Settings ? Settings->MenuBackgroundClass.ToSoftObjectPath() : FSoftObjectPath(), Required);
		if (UUserWidget* Background = CreateWidget<UUserWidget>(PC, Class))
		{
			Widget = Background;
			Background->AddToPlayerScreen(MenuBackgroundZOrder);
		}
		return;
	}
	// While a start screen replaces the whole stack the background stays, so it does not flicker.
	if (Widget && !(Menu.StartFlow->IsOpeningStartScreen() && Menu.GetScreens().Num() == 0))
	{
		Widget->RemoveFromParent();
		Widget = nullptr;
	}
}

// Removes the widget at once, without the exception Update makes while a start screen opens.
void FTalmerMenuBackdrop::Drop()
{
	if (Widget)
	{
		Widget->RemoveFromParent();
	}
	Widget = nullptr;
}

void FTalmerMenuBackdrop::AddReferencedObjects(FReferenceCollector& Collector)
{
	// The garbage collector does not see pointers held by a plain C++ class, so the widget and the
	// override's picture are reported here to keep them alive.
	Collector.AddReferencedObject(Widget);
	Collector.AddReferencedObject(MenuBackgroundOverride.Image);
}
