#pragma once

#include "Components/EditableText.h"
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UMGWidgetTypesTestObjects.generated.h"

// Listens to an editable text the way a game's text field does: records every change and commit
// and, with MaxLength above 0, cuts a longer text from inside the change event.
UCLASS()
class UEditableTextEventRecorder : public UObject
{
	GENERATED_BODY()

public:
	void Listen(UEditableText* InTarget);

	UFUNCTION()
	void HandleTextChanged(const FText& Text);

	UFUNCTION()
	void HandleTextCommitted(const FText& Text, ETextCommit::Type CommitMethod);

	UPROPERTY()
	TObjectPtr<UEditableText> Target;

	int32 MaxLength = 0;
	TArray<FString> Changes;
	TArray<FString> CommittedTexts;
	TArray<ETextCommit::Type> CommitKinds;
};
