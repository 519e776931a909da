#include "Components/Image.h"

#include "Engine/Texture2D.h"
#include "Slate/TextureBrushResolver.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Images/SImage.h"

void UImage::SetBrush(const FSlateBrush& InBrush)
{
	Brush = InBrush;
	KeepResourceAlive();
	if (MyImage)
	{
		MyImage->SetImage(&Brush);
	}
}

void UImage::SetBrushFromTexture(UTexture2D* Texture, bool bMatchSize)
{
	Brush.SetResourceObject(Texture);
	if (Texture && bMatchSize)
	{
		Brush.ImageSize = FVector2D((float)Texture->GetSizeX(), (float)Texture->GetSizeY());
	}
	SetBrush(Brush);
}

void UImage::SetBrushResourceObject(UObject* ResourceObject)
{
	Brush.SetResourceObject(ResourceObject);
	SetBrush(Brush);
}

void UImage::SetBrushTintColor(const FSlateColor& TintColor)
{
	Brush.TintColor = TintColor;
	SetBrush(Brush);
}

void UImage::SetBrushSize(const FVector2D& DesiredSize)
{
	Brush.ImageSize = DesiredSize;
	SetBrush(Brush);
}

void UImage::SetColorAndOpacity(const FLinearColor& InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	if (MyImage)
	{
		MyImage->SetColorAndOpacity(FSlateColor(ColorAndOpacity));
	}
}

void UImage::SetOpacity(float InOpacity)
{
	FLinearColor Color = ColorAndOpacity;
	Color.A = InOpacity;
	SetColorAndOpacity(Color);
}

void UImage::SetDesiredSizeOverride(const FVector2D& DesiredSize)
{
	DesiredSizeOverride = DesiredSize;
	if (MyImage)
	{
		MyImage->SetDesiredSizeOverride(DesiredSizeOverride);
	}
}

TSharedRef<SWidget> UImage::RebuildWidget()
{
	MyImage = SNew(SImage);
	// The brush is this widget's own and changes only through its setters, which tell the image:
	// it need not be measured again every frame.
	MyImage->SetVolatile(false);
	return MyImage.ToSharedRef();
}

void UImage::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	TextureBrushResolver::EnsureRegistered();
	KeepResourceAlive();
	if (!MyImage)
	{
		return;
	}
	// The Slate image draws this widget's own brush, so later edits need no copy.
	MyImage->SetImage(&Brush);
	MyImage->SetColorAndOpacity(FSlateColor(ColorAndOpacity));
	MyImage->SetDesiredSizeOverride(DesiredSizeOverride);
}

void UImage::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// The Slate image may be held elsewhere after this widget is gone: it must not keep our brush.
	if (MyImage)
	{
		MyImage->SetImage(nullptr);
	}
	MyImage.Reset();
}

void UImage::KeepResourceAlive()
{
	BrushResource = Brush.GetResourceObject();
}
