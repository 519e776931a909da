/*
 * Provides widgets for tests that build their trees in code and record what reaches them. The
 * screen's BuildDefaultTree creates its children under fixed names and BindWidgets looks the same
 * names up to fill the pointers, so the two lists must agree. The last widget fills its tree
 * inside Initialize instead, and its flag and counter show whether the default tree was built and
 * how often binding ran.
 */
#pragma once

#include "Blueprint/WidgetTree.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/Spacer.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBox.h"
#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Text/TalmerText.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerUserWidget.h"

#include "TalmerWidgetTestTypes.generated.h"

// A focusable control that counts the Enter presses it receives.
UCLASS()
class UTalmerTestControl : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UTalmerTestControl()
	{
		// Set in the constructor, so it already holds when the Slate widget is built.
		bIsFocusable = true;
	}

	int32 EnterPresses = 0;

protected:
	void BuildDefaultTree(UWidgetTree* Tree) override
	{
		USpacer* Spacer = Tree->ConstructWidget<USpacer>(USpacer::StaticClass(), TEXT("Body"));
		// A spacer draws nothing; the size gives the control an area of 200 by 40 units in the
		// layout.
		Spacer->SetSize(FVector2D(200.f, 40.f));
		Tree->RootWidget = Spacer;
	}

	FReply NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent) override
	{
		if (InKeyEvent.GetKey() == EKeys::Enter)
		{
			// Key repeats are not filtered out, so holding Enter can count more than once. The
			// handled reply keeps Enter from bubbling to the parents, while other keys take the
			// base class's path.
			++EnterPresses;
			return FReply::Handled();
		}
		return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
	}
};

// A screen built in code: "Content" holds three controls and a label.
UCLASS()
class UTalmerTestScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	// The reflected pointers keep the widgets visible to the garbage collector; Transient leaves
	// them out of saved data.
	UPROPERTY(Transient)
	TObjectPtr<UTalmerTestControl> ControlA;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerTestControl> ControlB;

	UPROPERTY(Transient)
	TObjectPtr<UTalmerTestControl> ControlC;

	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> Label;

	UWidget* GetContent() const
	{
		return Content.Get();
	}

protected:
	void BuildDefaultTree(UWidgetTree* Tree) override
	{
		UOverlay* Root = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("RootOverlay"));
		Tree->RootWidget = Root;
		UVerticalBox* Box = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Content"));
		Root->AddChild(Box);
		// The array order is the order from top to bottom, with the label added below the three
		// controls.
		for (const TCHAR* Name : {TEXT("ControlA"), TEXT("ControlB"), TEXT("ControlC")})
		{
			Box->AddChild(Tree->ConstructWidget<UTalmerTestControl>(UTalmerTestControl::StaticClass(), Name));
		}
		UTextBlock* Text = Tree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), TEXT("Label"));
		Text->SetText(TalmerText::Get(TEXT("Menu.Continue")));
		Box->AddChild(Text);
	}

	void BindWidgets() override
	{
		Super::BindWidgets();
		FindNamedWidget(ControlA, TEXT("ControlA"));
		FindNamedWidget(ControlB, TEXT("ControlB"));
		FindNamedWidget(ControlC, TEXT("ControlC"));
		FindNamedWidget(Label, TEXT("Label"));
	}
};

// A test screen whose own first choice for focus is its second control.
UCLASS()
class UTalmerTestDefaultFocusScreen : public UTalmerTestScreen
{
	GENERATED_BODY()

protected:
	UWidget* GetDefaultFocusTarget() const override
	{
		// Null until BindWidgets has found the control.
		return ControlB;
	}
};

// Stands for a widget made in the designer: its tree is in place before initialisation.
UCLASS()
class UTalmerTestDesignerWidget : public UTalmerUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> Title;

	// "Icon" is an image in the designer's tree.
	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> Icon;

	// The designer's tree has no "Subtitle".
	UPROPERTY(Transient)
	TObjectPtr<UTextBlock> Subtitle;

	bool bDefaultTreeBuilt = false;
	int32 BindCount = 0;

	bool Initialize() override
	{
		// Initialize can be called more than once; the guard keeps a later call from building the
		// tree again under the same names.
		if (!IsInitialized())
		{
			if (!WidgetTree)
			{
				WidgetTree = NewObject<UWidgetTree>(this, FName(TEXT("WidgetTree")), RF_Transient);
			}
			UOverlay* Root = WidgetTree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("DesignerRoot"));
			WidgetTree->RootWidget = Root;
			Root->AddChild(WidgetTree->ConstructWidget<UTextBlock>(UTextBlock::StaticClass(), TEXT("Title")));
			Root->AddChild(WidgetTree->ConstructWidget<UImage>(UImage::StaticClass(), TEXT("Icon")));
		}
		// Runs last, so the base class finds a root widget already in the tree.
		return Super::Initialize();
	}

protected:
	void BuildDefaultTree(UWidgetTree* Tree) override
	{
		bDefaultTreeBuilt = true;
		Tree->RootWidget = Tree->ConstructWidget<UOverlay>(UOverlay::StaticClass(), TEXT("DefaultRoot"));
	}

	void BindWidgets() override
	{
		++BindCount;
		FindNamedWidget(Title, TEXT("Title"));
		// The tree holds a UImage under this name while the pointer wants a text block, so this
		// lookup meets a widget of another type.
		FindNamedWidget(Icon, TEXT("Icon"));
		FindNamedWidget(Subtitle, TEXT("Subtitle"));
	}
};
