/*
 * Supplies the screen and the recorder that the text field tests work with. The screen builds a
 * column with a text field above a second focusable control and names the field as its focus
 * target, so it opens with the field focused. The listener is bound to the field's events and
 * keeps the reported strings in order.
 */
#pragma once

#include "Blueprint/WidgetTree.h"
#include "Components/VerticalBox.h"
#include "CoreMinimal.h"
#include "Widgets/TalmerScreen.h"
#include "Widgets/TalmerTextField.h"
#include "Widgets/TalmerWidgetBuilders.h"
#include "Widgets/TalmerWidgetTestTypes.h"

#include "TalmerTextFieldTestTypes.generated.h"

// A name prompt: a text field over another control that focus can move to.
UCLASS()
class UTalmerTextFieldTestScreen : public UTalmerScreen
{
	GENERATED_BODY()

public:
	// Looked up by name on each call, so the name must match the one in BuildDefaultTree; a
	// missing or differently typed widget gives null.
	UTalmerTextField* Field() const { return Cast<UTalmerTextField>(WidgetTree->FindWidget(TEXT("Field"))); }
	UTalmerTestControl* Other() const { return Cast<UTalmerTestControl>(WidgetTree->FindWidget(TEXT("Other"))); }

	UWidget* GetDesiredFocusTarget() const override { return Field(); }

protected:
	void BuildDefaultTree(UWidgetTree* Tree) override
	{
		UVerticalBox* Column = Tree->ConstructWidget<UVerticalBox>(UVerticalBox::StaticClass(), TEXT("Content"));
		Tree->RootWidget = Column;
		TalmerUI::AddChild(Column, TalmerUI::MakeTextField(Tree, TEXT("Field"), FText::FromString(TEXT("Name")), false, 32, 300.f), HAlign_Left);
		TalmerUI::AddChild(Column, Tree->ConstructWidget<UTalmerTestControl>(UTalmerTestControl::StaticClass(), TEXT("Other")), HAlign_Left);
	}
};

// Records what a text field reports.
UCLASS()
class UTalmerTextFieldListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FString> Committed;
	TArray<FString> Changed;

	// A dynamic delegate finds its handler by name through reflection, so the UFUNCTION mark is
	// required for AddDynamic.
	UFUNCTION()
	void HandleCommitted(FString Text) { Committed.Add(Text); }

	UFUNCTION()
	void HandleChanged(FString Text) { Changed.Add(Text); }
};
