#pragma once

#include "Blueprint/WidgetTree.h"
#include "Components/Overlay.h"
#include "Components/Spacer.h"
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Widgets/TalmerDropdown.h"
#include "Widgets/TalmerDropdownPopup.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include "TalmerDropdownTestTypes.generated.h"

// A full-screen screen holding one dropdown, "Picker", that a test places where it wants.
UCLASS()
class UTalmerDropdownHostScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerDropdownHostScreen()
	{
		bPoolable = false;
	}

	UTalmerDropdown* GetPicker() const
	{
		return WidgetTree ? WidgetTree->FindWidget<UTalmerDropdown>(TEXT("Picker")) : nullptr;
	}

	UWidget* GetDesiredFocusTarget() const override
	{
		return GetPicker();
	}

protected:
	void BuildDefaultTree(UWidgetTree* Tree) override
	{
		UOverlay* Root = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("RootOverlay"));
		Tree->RootWidget = Root;
		UTalmerDropdown* Picker = Tree->ConstructWidget<UTalmerDropdown>(UTalmerDropdown::StaticClass(), TEXT("Picker"));
		TalmerUI::AddChild(Root, Picker, HAlign_Left, VAlign_Top, FMargin(60.f, 80.f, 0.f, 0.f));
	}
};

// A screen of another kind, for a DropdownClass setting that names the wrong class.
UCLASS()
class UTalmerNotAnOptionList : public UTalmerScreen
{
	GENERATED_BODY()

protected:
	void BuildDefaultTree(UWidgetTree* Tree) override
	{
		Tree->RootWidget = Tree->ConstructWidget<USpacer>(USpacer::StaticClass(), TEXT("Content"));
	}
};

// A project's own option list.
UCLASS()
class UTalmerProjectOptionList : public UTalmerDropdownPopup
{
	GENERATED_BODY()
};

// Hears the index events of a dropdown and a choose-option action the way a visual script does.
UCLASS()
class UTalmerIndexListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FString> Heard;

	UFUNCTION()
	void HandleChanged(int32 Index)
	{
		Heard.Add(FString::Printf(TEXT("changed:%d"), Index));
	}

	UFUNCTION()
	void HandleChosen(int32 Index)
	{
		Heard.Add(FString::Printf(TEXT("chosen:%d"), Index));
	}

	UFUNCTION()
	void HandleCancelled(int32 Index)
	{
		Heard.Add(FString::Printf(TEXT("cancelled:%d"), Index));
	}
};

// Closes every screen the moment it opens, before its opener has set it up.
UCLASS()
class UTalmerCloseOnOpen : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleOpened(UTalmerScreen* Screen)
	{
		if (Screen)
		{
			Screen->CloseScreen();
		}
	}
};
