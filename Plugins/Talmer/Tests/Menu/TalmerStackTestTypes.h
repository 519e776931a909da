#pragma once

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetTree.h"
#include "Components/Overlay.h"
#include "Components/Spacer.h"
#include "CoreMinimal.h"
#include "Frontend/TalmerPauseMenu.h"
#include "Widgets/TalmerScreen.h"

#include "TalmerStackTestTypes.generated.h"

// A screen that takes clicks over its whole area, records how the stack drives it and carries one
// piece of state a rebuild must keep.
UCLASS()
class UTalmerStackTestScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	UTalmerStackTestScreen()
	{
		bPoolable = false;
		SetVisibility(ESlateVisibility::Visible);
	}

	int32 State = 0;
	int32 Reuses = 0;
	bool bRebuildForLook = true;

	void OnReused() override
	{
		++Reuses;
	}

	bool ShouldRebuildForLook() const override
	{
		return bRebuildForLook;
	}

	void CopyStateTo(UTalmerScreen* Replacement) override
	{
		if (UTalmerStackTestScreen* Same = Cast<UTalmerStackTestScreen>(Replacement))
		{
			Same->State = State;
			Same->bRebuildForLook = bRebuildForLook;
		}
	}

protected:
	void BuildDefaultTree(UWidgetTree* Tree) override
	{
		UOverlay* Root = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("RootOverlay"));
		Tree->RootWidget = Root;
		USpacer* Body = Tree->ConstructWidget<USpacer>(USpacer::StaticClass(), TEXT("Content"));
		Body->SetSize(FVector2D(400.f, 300.f));
		Root->AddChild(Body);
	}
};

UCLASS()
class UTalmerPoolableTestScreen : public UTalmerStackTestScreen
{
	GENERATED_BODY()

public:
	UTalmerPoolableTestScreen()
	{
		bPoolable = true;
	}
};

UCLASS()
class UTalmerTestPauseMenu : public UTalmerPauseMenu
{
	GENERATED_BODY()
};

// Fills the viewport at a chosen z-order and takes clicks: what is drawn above it is above that order.
UCLASS()
class UTalmerStackProbe : public UUserWidget
{
	GENERATED_BODY()

public:
	UTalmerStackProbe()
	{
		SetVisibility(ESlateVisibility::Visible);
	}
};

// Hears the stack's open and close events; Reaction runs inside the close event.
UCLASS()
class UTalmerScreenEventListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<UTalmerScreen*> Opened;
	TArray<UTalmerScreen*> Closed;
	TFunction<void(UTalmerScreen*)> Reaction;

	UFUNCTION()
	void HandleOpened(UTalmerScreen* Screen)
	{
		Opened.Add(Screen);
	}

	UFUNCTION()
	void HandleClosed(UTalmerScreen* Screen)
	{
		Closed.Add(Screen);
		if (Reaction)
		{
			Reaction(Screen);
		}
	}
};
