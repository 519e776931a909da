#pragma once

#include "Blueprint/WidgetTree.h"
#include "Components/VerticalBox.h"
#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Text/TalmerText.h"
#include "UObject/Object.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerUserWidget.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include "TalmerKitTestTypes.generated.h"

// Starts with an empty tree, so a test builds into it whatever it is about; counts the key presses
// that reach it from its children.
UCLASS()
class UTalmerTestWidgetHost : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	int32 KeyDowns = 0;

protected:
	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override
	{
		++KeyDowns;
		return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
	}
};

// A screen built on the full-screen frame and its footer, as the screens of the menus are.
UCLASS()
class UTalmerTestFrameScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UWidget* GetContent() const
	{
		return Content.Get();
	}

protected:
	void BuildDefaultTree(UWidgetTree* Tree) override
	{
		TalmerUI::AddFooter(Tree, TalmerUI::MakeScreenFrame(Tree, TalmerText::Get(TEXT("Menu.Settings"))));
	}
};

// Hears a button's reflected click event the way a visual script does.
UCLASS()
class UTalmerClickListener : public UObject
{
	GENERATED_BODY()

public:
	int32 Clicks = 0;
	// Runs inside the handler (after counting).
	TFunction<void()> Reaction;

	UFUNCTION()
	void HandleClicked()
	{
		++Clicks;
		if (Reaction)
		{
			Reaction();
		}
	}
};
