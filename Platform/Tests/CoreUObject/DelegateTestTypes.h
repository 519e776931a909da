/*
 * Declares three dynamic delegate types, a source object holding one of each, and a listener whose
 * handlers match their signatures exactly, loosely or not at all.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "DelegateTestTypes.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FTestScoreEvent, FName, Player, int32, Score);
DECLARE_DYNAMIC_DELEGATE_OneParam(FTestNameDelegate, const FString&, Name);
DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(int32, FTestDoubleDelegate, int32, Value);

// Raises events, as a widget or subsystem does.
UCLASS()
class UTestEventSource : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintAssignable)
	FTestScoreEvent OnScored;

	UPROPERTY()
	FTestNameDelegate OnNamed;

	UPROPERTY()
	FTestDoubleDelegate OnDouble;
};

// Binds by function name, as a visual script does.
UCLASS()
class UTestEventListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleScored(FName Player, int32 Score);

	UFUNCTION()
	void HandleScoredByRef(const FName& Player, const int32& Score);

	// Takes one FString where FTestScoreEvent passes an FName and an int32, so the signatures
	// differ.
	UFUNCTION()
	void HandleWrongParams(FString Player);

	// The native body goes in HandleScoredEvent_Implementation, as the generated code defines this
	// name itself.
	UFUNCTION(BlueprintNativeEvent)
	void HandleScoredEvent(FName Player, int32 Score);

	UFUNCTION()
	void HandleNamed(const FString& Name);

	UFUNCTION()
	int32 Doubled(int32 Value) const;

	// The parameters fit OnScored, but without UFUNCTION reflection has no entry to find by name.
	void NotReflected(FName Player, int32 Score);

	TArray<FString> Heard;
};
