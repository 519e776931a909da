/*
 * Tests binding UObject functions to events and delegates by name, through their reflected
 * properties. A test creates a source and listeners, builds a script delegate with ByName, adds it
 * through the property or the event itself, raises the event and then reads Heard. Each handler
 * writes its own prefix there, so the entries show which function ran, with what arguments and how
 * often. Bindings hold their listener weakly, so the garbage collection test roots the objects
 * that have to survive.
 */
#include "CoreUObject.h"
#include "DelegateTestTypes.h"
#include "UObject/DelegateProperty.h"
#include "UObject/ScriptDelegates.h"

#include <gtest/gtest.h>

void UTestEventListener::HandleScored(FName Player, int32 Score)
{
	Heard.Add(FString::Printf(TEXT("Scored %s %d"), *Player.ToString(), Score));
}

// Takes the same parameters as HandleScored but by const reference, a form that binding has to
// accept as well.
void UTestEventListener::HandleScoredByRef(const FName& Player, const int32& Score)
{
	Heard.Add(FString::Printf(TEXT("ByRef %s %d"), *Player.ToString(), Score));
}

// Its single string parameter does not fit the score event, so binding it there has to be refused.
void UTestEventListener::HandleWrongParams(FString Player)
{
	Heard.Add(TEXT("Wrong ") + Player);
}

// The native body of HandleScoredEvent. Its prefix tells it apart from the script override
// installed in a later test.
void UTestEventListener::HandleScoredEvent_Implementation(FName Player, int32 Score)
{
	Heard.Add(FString::Printf(TEXT("Native %s %d"), *Player.ToString(), Score));
}

void UTestEventListener::HandleNamed(const FString& Name)
{
	Heard.Add(TEXT("Named ") + Name);
}

int32 UTestEventListener::Doubled(int32 Value) const
{
	return Value * 2;
}

// The parameters would fit the event, so missing reflection is the one reason left to refuse it.
void UTestEventListener::NotReflected(FName Player, int32 Score)
{
	Heard.Add(TEXT("NotReflected"));
}

namespace
{
	// The lookup gives null when no property has that name and kind. The first test asserts on
	// this; the others use the result directly.
	FMulticastDelegateProperty* ScoredProperty()
	{
		return FindFProperty<FMulticastDelegateProperty>(UTestEventSource::StaticClass(), FName(TEXT("OnScored")));
	}

	// The result of BindUFunction is not looked at, so a null object or an unfit function still
	// yields a delegate. Refusing it is up to the AddDelegate or BindDelegate call that receives
	// it.
	FScriptDelegate ByName(UObject* Object, const TCHAR* FunctionName)
	{
		FScriptDelegate Delegate;
		Delegate.BindUFunction(Object, FName(FunctionName));
		return Delegate;
	}
}

TEST(DelegateProperties, EventsAreReflectedWithTheirKindAndFlags)
{
	FMulticastDelegateProperty* Scored = ScoredProperty();
	ASSERT_NE(Scored, nullptr);
	EXPECT_STREQ((const char*)FString(Scored->GetClassName()).ToUtf8().c_str(), "MulticastDelegateProperty");
	EXPECT_EQ(Scored->GetCPPType(), FString(TEXT("FTestScoreEvent")));
	EXPECT_TRUE(Scored->HasAnyPropertyFlags(CPF_BlueprintAssignable));
	EXPECT_EQ(Scored->SignatureId, FTestScoreEvent::GetSignatureId());
	// Bindings are weak: nothing for the collector to follow.
	EXPECT_FALSE(Scored->ContainsObjectReference());

	FDelegateProperty* Named = FindFProperty<FDelegateProperty>(UTestEventSource::StaticClass(), FName(TEXT("OnNamed")));
	ASSERT_NE(Named, nullptr);
	EXPECT_FALSE(Named->HasAnyPropertyFlags(CPF_BlueprintAssignable));
	// The name exists, but it is asked for as a struct, so the lookup must check the kind of
	// property too.
	EXPECT_EQ(FindFProperty<FStructProperty>(UTestEventSource::StaticClass(), FName(TEXT("OnScored"))), nullptr);
}

// Only a reflected function of that name taking the event's parameters (by value or const
// reference) can be bound; anything else is refused and never called.
TEST(DelegateProperties, BindingByNameCallsTheFunctionWithTheArguments)
{
	struct FCase
	{
		const TCHAR* Function;
		bool bBinds;
		const TCHAR* Heard;
	};
	const FCase Cases[] = {
		{TEXT("HandleScored"), true, TEXT("Scored Ana 3")},
		{TEXT("HandleScoredByRef"), true, TEXT("ByRef Ana 3")},
		{TEXT("HandleWrongParams"), false, nullptr},
		{TEXT("HandleNamed"), false, nullptr},
		{TEXT("NotReflected"), false, nullptr},
		{TEXT("NoSuchFunction"), false, nullptr},
		{TEXT(""), false, nullptr},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.Function).ToUtf8());
		// Every row gets new objects, so no binding or heard line carries over from the row
		// before.
		UTestEventSource* Source = NewObject<UTestEventSource>();
		UTestEventListener* Listener = NewObject<UTestEventListener>();
		EXPECT_EQ(ScoredProperty()->AddDelegate(ByName(Listener, Case.Function), Source), Case.bBinds);
		EXPECT_EQ(ScoredProperty()->IsBound(Source), Case.bBinds);

		// The event is raised for refused rows too, to show that nothing was bound behind the
		// false result.
		Source->OnScored.Broadcast(FName(TEXT("Ana")), 3);
		if (Case.bBinds)
		{
			EXPECT_EQ(Listener->Heard, TArray<FString>({Case.Heard}));
		}
		else
		{
			EXPECT_TRUE(Listener->Heard.IsEmpty());
		}
	}
	// A null object is refused even though the function name is a good one.
	EXPECT_FALSE(ScoredProperty()->AddDelegate(ByName(nullptr, TEXT("HandleScored")), NewObject<UTestEventSource>()));
}

// An object and function pair is one binding however often, and however, it is bound.
TEST(DelegateProperties, TheSameObjectAndFunctionBindOnce)
{
	UTestEventSource* Source = NewObject<UTestEventSource>();
	UTestEventListener* Listener = NewObject<UTestEventListener>();
	UTestEventListener* Other = NewObject<UTestEventListener>();
	const FScriptDelegate Delegate = ByName(Listener, TEXT("HandleScored"));

	EXPECT_TRUE(ScoredProperty()->AddDelegate(Delegate, Source));
	// A repeat also returns true: the result says that the binding is in place, not that it is
	// new.
	EXPECT_TRUE(ScoredProperty()->AddDelegate(Delegate, Source));
	EXPECT_TRUE(Source->OnScored.AddUnique(Delegate));
	Source->OnScored.AddUniqueDynamic(Listener, &UTestEventListener::HandleScored);
	Source->OnScored.AddDynamic(Listener, &UTestEventListener::HandleScored);
	EXPECT_TRUE(Source->OnScored.AddUnique(ByName(Other, TEXT("HandleScored"))));

	Source->OnScored.Broadcast(FName(TEXT("Bo")), 1);
	// The pair was bound five times, by name and by member pointer, yet one line is heard. Other
	// runs the same function but is another object, so it has a binding of its own.
	EXPECT_EQ(Listener->Heard, TArray<FString>({TEXT("Scored Bo 1")}));
	EXPECT_EQ(Other->Heard, TArray<FString>({TEXT("Scored Bo 1")}));

	// A binding made by member pointer is the same one a script removes by name.
	UTestEventListener* Coded = NewObject<UTestEventListener>();
	Source->OnScored.AddDynamic(Coded, &UTestEventListener::HandleScored);
	EXPECT_TRUE(Source->OnScored.Contains(ByName(Coded, TEXT("HandleScored"))));
	EXPECT_TRUE(ScoredProperty()->RemoveDelegate(ByName(Coded, TEXT("HandleScored")), Source));
	EXPECT_TRUE(ScoredProperty()->RemoveDelegate(Delegate, Source));
	// The first removal took the only entry for this pair, so a second finds nothing and returns
	// false.
	EXPECT_FALSE(ScoredProperty()->RemoveDelegate(Delegate, Source));

	Source->OnScored.Broadcast(FName(TEXT("Bo")), 2);
	// Listener still has just the line from the first broadcast, Coded was removed before it heard
	// one, and Other was never removed and heard both.
	EXPECT_EQ(Listener->Heard.Num(), 1);
	EXPECT_TRUE(Coded->Heard.IsEmpty());
	EXPECT_EQ(Other->Heard.Num(), 2);

	ScoredProperty()->ClearDelegate(Source);
	EXPECT_FALSE(Source->OnScored.IsBound());
}

// The event does not keep its listeners alive; once one is collected its binding is skipped,
// dropped, and the event is safe to raise.
TEST(DelegateProperties, CollectedListenersAreDropped)
{
	UTestEventSource* Source = NewObject<UTestEventSource>();
	// A raw local pointer does not keep an object alive, so Source and Kept are rooted before the
	// collection. The other listener is held only by a weak pointer and can go.
	Source->AddToRoot();
	UTestEventListener* Kept = NewObject<UTestEventListener>();
	Kept->AddToRoot();
	TWeakObjectPtr<UTestEventListener> Dropped = NewObject<UTestEventListener>();
	ASSERT_TRUE(ScoredProperty()->AddDelegate(ByName(Dropped.Get(), TEXT("HandleScored")), Source));
	ASSERT_TRUE(ScoredProperty()->AddDelegate(ByName(Kept, TEXT("HandleScored")), Source));
	// Built while the object still exists, so that after the collection there is a binding to the
	// old object to test with.
	const FScriptDelegate DroppedBinding = ByName(Dropped.Get(), TEXT("HandleScored"));

	CollectGarbage();

	EXPECT_FALSE(Dropped.IsValid());
	EXPECT_FALSE(DroppedBinding.IsBound());
	EXPECT_FALSE(Source->OnScored.Contains(DroppedBinding));
	// The event still has to reach Kept although the binding added before it has lost its object.
	Source->OnScored.Broadcast(FName(TEXT("Cy")), 5);
	EXPECT_EQ(Kept->Heard, TArray<FString>({TEXT("Scored Cy 5")}));

	// A new object at a reused address is not the collected one.
	EXPECT_FALSE(Source->OnScored.AddUnique(DroppedBinding));
	// Once Kept is unrooted, the next collection takes the last listener. The broadcast then
	// reaches no one, and the event must report itself as unbound.
	Kept->RemoveFromRoot();
	CollectGarbage();
	Source->OnScored.Broadcast(FName(TEXT("Cy")), 6);
	EXPECT_FALSE(Source->OnScored.IsBound());
}

// A native event bound by name runs through its entry point, so a script override wins.
TEST(DelegateProperties, NativeEventBoundByNameRunsTheScriptOverride)
{
	UClass* ScriptClass = NewScriptClass(UTestEventListener::StaticClass(), FName(TEXT("ScriptListener")));
	ASSERT_NE(ScriptClass, nullptr);
	// The override is set on the derived class only, so an object made from the parent class keeps
	// the C++ body.
	SetScriptOverride(ScriptClass, FName(TEXT("HandleScoredEvent")), &UTestEventListener::HandleScoredEvent, [](UTestEventListener* Self, FName Player, int32 Score)
					  { Self->Heard.Add(FString::Printf(TEXT("Script %s %d"), *Player.ToString(), Score)); });
	UTestEventListener* Scripted = NewObject<UTestEventListener>(GetTransientPackage(), ScriptClass);
	UTestEventListener* Native = NewObject<UTestEventListener>();
	UTestEventSource* Source = NewObject<UTestEventSource>();

	// Both objects are bound under the same function name, so only their class can decide which
	// body runs.
	ASSERT_TRUE(Source->OnScored.AddUnique(ByName(Scripted, TEXT("HandleScoredEvent"))));
	ASSERT_TRUE(Source->OnScored.AddUnique(ByName(Native, TEXT("HandleScoredEvent"))));
	Source->OnScored.Broadcast(FName(TEXT("Di")), 7);

	EXPECT_EQ(Scripted->Heard, TArray<FString>({TEXT("Script Di 7")}));
	EXPECT_EQ(Native->Heard, TArray<FString>({TEXT("Native Di 7")}));
}

TEST(DelegateProperties, SingleDelegatesBindByName)
{
	UTestEventSource* Source = NewObject<UTestEventSource>();
	UTestEventListener* Listener = NewObject<UTestEventListener>();
	FDelegateProperty* Named = FindFProperty<FDelegateProperty>(UTestEventSource::StaticClass(), FName(TEXT("OnNamed")));
	ASSERT_NE(Named, nullptr);

	EXPECT_TRUE(Named->BindDelegate(ByName(Listener, TEXT("HandleNamed")), Source));
	EXPECT_EQ(Source->OnNamed.GetFunctionName(), FName(TEXT("HandleNamed")));
	// The return value tells whether a function was called, which lets a caller raise an unbound
	// delegate without checking first.
	EXPECT_TRUE(Source->OnNamed.ExecuteIfBound(TEXT("Eve")));
	EXPECT_EQ(Listener->Heard, TArray<FString>({TEXT("Named Eve")}));

	// A function that does not fit leaves the delegate unbound rather than bound wrongly.
	EXPECT_FALSE(Named->BindDelegate(ByName(Listener, TEXT("HandleScored")), Source));
	EXPECT_FALSE(Source->OnNamed.IsBound());
	EXPECT_FALSE(Source->OnNamed.ExecuteIfBound(TEXT("Eve")));

	// Asserted because Execute, unlike ExecuteIfBound, has to return a value and so needs a bound
	// function.
	ASSERT_TRUE(Source->OnDouble.BindUFunction(Listener, FName(TEXT("Doubled"))));
	EXPECT_EQ(Source->OnDouble.Execute(21), 42);

	// A script delegate on its own calls any fitting function by name.
	EXPECT_TRUE(ByName(Listener, TEXT("HandleNamed")).ExecuteIfBound(FString(TEXT("Fay"))));
	// With no event to check the signature, the arguments of the call itself decide. An integer
	// does not fit a string parameter, so the call returns false and adds no line, and "Named Fay"
	// stays the last one.
	EXPECT_FALSE(ByName(Listener, TEXT("HandleNamed")).ExecuteIfBound(3));
	EXPECT_EQ(Listener->Heard.Last(), FString(TEXT("Named Fay")));
}
