/*
 * Declares a spread of reflected types for exercising the object system: enums, nested structs, an
 * interface and classes whose properties cover plain values, containers and several kinds of
 * object reference. UTestBase carries most of these, and UTestDerived overrides one of its events
 * and adds a property, which gives inheritance something to show. Some pointers have no UPROPERTY;
 * reflection cannot see them, so native code has to deal with them.
 */
#pragma once

#include "CoreMinimal.h"
#include "Math/Vector.h"
#include "Templates/SubclassOf.h"
#include "UObject/Interface.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/WeakObjectPtr.h"
#include "TestTypes.generated.h"

UENUM()
enum class ETestMode : uint8
{
	Idle,
	// Done continues from here as 4, so the values are 0, 3 and 4, and a value cannot serve as an
	// index into the names.
	Running = 3 UMETA(DisplayName = "Is Running"),
	Done,
};

UENUM()
namespace ETestLegacy
{
	enum Type
	{
		First,
		Second,
	};
}

USTRUCT()
struct FTestInner
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Value = 0;

	UPROPERTY()
	FString Label;
};

USTRUCT()
struct FTestStruct
{
	GENERATED_BODY()

	UPROPERTY()
	float Weight = 1.5f;

	UPROPERTY()
	FVector Offset;

	UPROPERTY()
	TArray<FTestInner> Inners;

	UPROPERTY()
	UObject* Ref = nullptr;
};

UINTERFACE()
class UTestGreeter : public UInterface
{
	GENERATED_BODY()
};

class ITestGreeter
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintNativeEvent)
	FString Greet(const FString& Who) const;
};

UCLASS()
class UTestOther : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 X = 0;

	// Not a property; it stays null unless set from outside, and the int it points to must outlive
	// this object's BeginDestroy.
	int32* DestroyCounter = nullptr;

	void BeginDestroy() override;
};

// Holds other objects only through reflected properties, as most of a game's objects do.
UCLASS()
class UTestNode : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TObjectPtr<UObject> Ref;

	UPROPERTY()
	TArray<TObjectPtr<UObject>> Refs;
};

UCLASS(config = Game)
class UTestBase : public UObject, public ITestGreeter
{
	GENERATED_BODY()

public:
	UTestBase();

	// Config, with the class's config = Game, lets the Game ini override the 1 given here.
	UPROPERTY(Config, EditAnywhere, meta = (ClampMin = 0, DisplayName = "Integer"))
	int32 IntValue = 1;

	UPROPERTY(SaveGame)
	float FloatValue = 0.5f;

	UPROPERTY()
	FString StringValue;

	UPROPERTY()
	FName NameValue;

	UPROPERTY()
	FText TextValue;

	UPROPERTY()
	ETestMode Mode = ETestMode::Idle;

	UPROPERTY()
	TEnumAsByte<ETestLegacy::Type> Legacy;

	UPROPERTY()
	FTestStruct Struct;

	UPROPERTY()
	TArray<int32> Numbers;

	UPROPERTY()
	TArray<FTestStruct> Structs;

	UPROPERTY()
	TMap<FString, int32> Scores;

	UPROPERTY()
	TSet<FName> Tags;

	UPROPERTY()
	UObject* ObjectRef = nullptr;

	// Made by the constructor, owned by this object.
	UPROPERTY(Instanced)
	TObjectPtr<UTestOther> Child;

	UPROPERTY()
	TArray<TObjectPtr<UObject>> ObjectArray;

	UPROPERTY()
	TMap<FName, UObject*> ObjectMap;

	UPROPERTY()
	TSoftObjectPtr<UTestBase> SoftRef;

	UPROPERTY()
	TSoftClassPtr<UTestBase> SoftClass;

	UPROPERTY()
	TSubclassOf<UTestBase> SubclassRef;

	// Does not keep its target alive, unlike ObjectRef, and reads as null once the target is gone.
	UPROPERTY()
	TWeakObjectPtr<UObject> WeakRef;

	UPROPERTY(Transient)
	int32 TransientValue = 0;

	UPROPERTY(ReplicatedUsing = OnRep_Health)
	int32 Health = 100;

	// Invisible to reflection: kept alive through AddReferencedObjects.
	UObject* NativeOnlyRef = nullptr;

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

	UFUNCTION(BlueprintNativeEvent)
	int32 Compute(int32 In);

	UFUNCTION(BlueprintImplementableEvent)
	void OnPinged(const FString& From);

	UFUNCTION(BlueprintCallable)
	void OnRep_Health() {}

	// Goes through the generated Compute, which dispatches to Compute_Implementation: for 4, a
	// UTestBase gives 5 and a UTestDerived 40.
	int32 CallCompute(int32 In) { return Compute(In); }

	// ITestGreeter
	FString Greet_Implementation(const FString& Who) const override;
};

UCLASS()
class UTestDerived : public UTestBase
{
	GENERATED_BODY()

public:
	UTestDerived();

	int32 Compute_Implementation(int32 In) override;

	UPROPERTY()
	int32 DerivedOnly = 7;
};

UCLASS(Abstract)
class UTestAbstract : public UObject
{
	GENERATED_BODY()
};

// Named by the two classes below and never reflected: a part of a game not written yet.
class UTestUnwritten;

UCLASS()
class UTestSoftToUnwritten : public UObject
{
	GENERATED_BODY()

public:
	// A soft reference identifies its target by path, so holding one does not need the target
	// loaded.
	UPROPERTY()
	TSoftObjectPtr<UTestUnwritten> Later;

	UPROPERTY()
	TSoftClassPtr<UTestUnwritten> LaterClass;
};

UCLASS()
class UTestPointerToUnwritten : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TObjectPtr<UTestUnwritten> Now;
};
