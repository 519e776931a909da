/*
 * Draws what lies behind the menu screens: a flat colour, a still picture, a looping video, or
 * nothing, so that the live scene shows. NativeConstruct calls ApplyLook, which reads the look
 * from the menu subsystem and sets three stacked layers: the fill, the picture over it and the
 * dimming on top. BuildDefaultTree creates those layers by name and BindWidgets finds them by the
 * same names. The media objects live from ApplyLook until StopVideo, which runs on destruct.
 */
#include "Frontend/TalmerMenuBackground.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/ScaleBox.h"
#include "FileMediaSource.h"
#include "GameFramework/PlayerController.h"
#include "MediaPlayer.h"
#include "MediaTexture.h"
#include "Menu/TalmerMenuSubsystem.h"
#include "Widgets/TalmerWidgetBuilders.h"

namespace
{
	const FLinearColor OpaqueBlack(0.f, 0.f, 0.f, 1.f);
}

UTalmerMenuBackground::UTalmerMenuBackground()
{
}

void UTalmerMenuBackground::NativeConstruct()
{
	Super::NativeConstruct();
	ApplyLook();
}

void UTalmerMenuBackground::NativeDestruct()
{
	StopVideo();
	Super::NativeDestruct();
}

void UTalmerMenuBackground::ApplyLook()
{
	// Behind the screens: it never takes the mouse.
	SetVisibility(ESlateVisibility::HitTestInvisible);

	// Without a menu subsystem the default-constructed look applies.
	FTalmerMenuBackgroundLook Look;
	if (const UTalmerMenuSubsystem* Menu = UTalmerMenuSubsystem::GetForPlayerController(GetOwningPlayer()))
	{
		Look = Menu->GetMenuBackgroundLook();
	}

	if (Fill)
	{
		// Image and Video looks are backed by opaque black, which shows where the picture above is
		// transparent or collapsed.
		Fill->SetColorAndOpacity(Look.Type == ETalmerMenuBackground::Color ? Look.Color : OpaqueBlack);
		// The live scene shows through where nothing is filled.
		Fill->SetVisibility(Look.Type == ETalmerMenuBackground::LiveScene ? ESlateVisibility::Collapsed : ESlateVisibility::HitTestInvisible);
	}
	if (DimImage)
	{
		// A colour is the whole look; dimming it would only change the colour.
		DimImage->SetColorAndOpacity(FLinearColor(0.f, 0.f, 0.f, Look.Type == ETalmerMenuBackground::Color ? 0.f : Look.Dim));
		DimImage->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	if (!BackgroundImage)
	{
		return;
	}
	// Collapsed first, so an Image look without a texture leaves just the black fill and the
	// dimming.
	BackgroundImage->SetVisibility(ESlateVisibility::Collapsed);
	if (Look.Type == ETalmerMenuBackground::Image && Look.Image)
	{
		// Passing true gives the brush the texture's own size, from which the scale box takes the
		// shape to crop.
		BackgroundImage->SetBrushFromTexture(Look.Image, true);
		BackgroundImage->SetVisibility(ESlateVisibility::HitTestInvisible);
	}
	else if (Look.Type == ETalmerMenuBackground::Video && !Look.Video.IsEmpty() && !MediaPlayer)
	{
		Source = NewObject<UFileMediaSource>(this);
		Source->SetFilePath(TalmerUI::ResolveMediaPath(Look.Video));
		MediaPlayer = NewObject<UMediaPlayer>(this);
		// Set before OpenSource, so playback starts by itself once the file has opened.
		MediaPlayer->PlayOnOpen = true;
		MediaPlayer->SetLooping(true);
		MediaTexture = NewObject<UMediaTexture>(this);
		MediaTexture->SetMediaPlayer(MediaPlayer);
		MediaTexture->UpdateResource();
		BackgroundImage->SetBrushResourceObject(MediaTexture);
		BackgroundImage->SetVisibility(ESlateVisibility::HitTestInvisible);
		// A file that does not open leaves the picture blank.
		MediaPlayer->OpenSource(Source);
	}
}

void UTalmerMenuBackground::StopVideo()
{
	if (MediaPlayer)
	{
		MediaPlayer->Close();
		// Clearing the pointer also lets ApplyLook start a video again, as it does so only while
		// MediaPlayer is null.
		MediaPlayer = nullptr;
	}
	MediaTexture = nullptr;
	Source = nullptr;
}

void UTalmerMenuBackground::BuildDefaultTree(UWidgetTree* Tree)
{
	UOverlay* Root = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("RootOverlay"));
	Tree->RootWidget = Root;

	// The brushes are white because ApplyLook colours the layers by tint, which multiplies the
	// brush colour. Children added later draw over earlier ones.
	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("Fill"), TalmerUI::MakeColorBrush(FLinearColor::White)));

	// The picture covers the whole screen, cropped where its shape differs.
	UScaleBox* Scale = Tree->ConstructWidget<UScaleBox>(UScaleBox::StaticClass(), TEXT("BackgroundScale"));
	Scale->SetStretch(EStretch::ScaleToFill);
	TalmerUI::AddChild(Root, Scale);
	FSlateBrush PictureBrush = TalmerUI::MakeColorBrush(FLinearColor::White);
	// Gives the picture a 16:9 shape, which a video keeps. In an area of 1920 by 1200 it is scaled
	// by 1200 / 1080 to about 2133 wide, and some 213 units of width are cropped.
	PictureBrush.ImageSize = FVector2D(1920.f, 1080.f);
	TalmerUI::AddChild(Scale, TalmerUI::MakeImage(Tree, TEXT("BackgroundImage"), PictureBrush));

	TalmerUI::AddChild(Root, TalmerUI::MakeImage(Tree, TEXT("DimImage"), TalmerUI::MakeColorBrush(FLinearColor::White)));
}

void UTalmerMenuBackground::BindWidgets()
{
	FindNamedWidget(Fill, TEXT("Fill"));
	FindNamedWidget(BackgroundImage, TEXT("BackgroundImage"));
	FindNamedWidget(DimImage, TEXT("DimImage"));
}
