#pragma once

#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "CoreMinimal.h"
#include "Menu/TalmerStackTestTypes.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerBackgroundTestTypes.generated.h"

// A screen that wants the menu background behind it (and draws nothing itself).
UCLASS()
class UTalmerBackdropTestScreen : public UTalmerStackTestScreen
{
	GENERATED_BODY()

public:
	UTalmerBackdropTestScreen()
	{
		bShowMenuBackground = true;
	}
};

// A full-screen patch of one colour, to find out what is drawn above or below it.
UCLASS()
class UTalmerBackgroundProbe : public UTalmerUserWidget
{
	GENERATED_BODY()

protected:
	void BuildDefaultTree(UWidgetTree* Tree) override
	{
		UImage* Patch = Tree->ConstructWidget<UImage>(UImage::StaticClass(), TEXT("Patch"));
		FSlateBrush Brush;
		Brush.TintColor = FSlateColor(FLinearColor(0.f, 0.f, 1.f, 1.f));
		Patch->SetBrush(Brush);
		Tree->RootWidget = Patch;
	}
};
