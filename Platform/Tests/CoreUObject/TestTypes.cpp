/*
 * Gives the test classes their defaults and native event bodies; Compute and two defaults differ
 * between base and derived, so a result shows which supplied it.
 */
#include "TestTypes.h"

#include "UObject/GCObject.h"
#include "UObject/UObjectGlobals.h"

UTestBase::UTestBase()
{
	StringValue = TEXT("Base");
	// Default subobject: the class default object owns one too.
	Child = CreateDefaultSubobject<UTestOther>(TEXT("ChildObject"));
}

void UTestBase::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UTestBase* This = static_cast<UTestBase*>(InThis);
	Collector.AddReferencedObject(This->NativeOnlyRef, This);
	Super::AddReferencedObjects(InThis, Collector);
}

int32 UTestBase::Compute_Implementation(int32 In)
{
	return In + 1;
}

FString UTestBase::Greet_Implementation(const FString& Who) const
{
	return TEXT("Hello ") + Who;
}

UTestDerived::UTestDerived()
{
	// The base part is already built, so these replace its 1 and "Base".
	IntValue = 10;
	StringValue = TEXT("Derived");
}

int32 UTestDerived::Compute_Implementation(int32 In)
{
	return In * 10;
}

void UTestOther::BeginDestroy()
{
	// Counting is optional; null skips it.
	if (DestroyCounter)
	{
		++*DestroyCounter;
	}
	Super::BeginDestroy();
}
