/*
 * Checks how dynamic delegates store, compare, call and drop bindings made from an object and one
 * of its member functions. The tests bind handlers that append what they receive to arrays on the
 * listener, broadcast or execute, and then read those arrays to see who was called. Lists of
 * bindings come first, with duplicates, inherited functions, dead objects and a removal in the
 * middle of a broadcast; single bindings follow, with and without a return value. The declarations
 * at the end are checked at compile time, so a macro that yields the wrong type stops the build
 * instead of failing a test.
 */
#include "DelegateTestObjects.h"

#include <gtest/gtest.h>

#include <type_traits>

// Dynamic macros take every parameter as a type and a name with a comma between them, so two
// parameters mean four arguments after the delegate's name.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnScoreChanged, int32, NewScore, const FString&, Reason);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnPinged);
DECLARE_DYNAMIC_DELEGATE_OneParam(FOnPicked, int32, Index);
DECLARE_DYNAMIC_DELEGATE_RetVal_OneParam(int32, FGetDoubled, int32, Value);

namespace
{
	class UScoreListener : public UObject
	{
	public:
		void HandleScoreChanged(int32 NewScore, const FString& Reason) { Scores.Add(NewScore); }
		// Has the same signature as HandleScoreChanged but fills another array, so a test can tell
		// which of two functions on one object ran.
		void HandleOtherScore(int32 NewScore, const FString& Reason) { Others.Add(NewScore); }
		void HandlePicked(int32 Index) { Scores.Add(Index); }
		int32 Doubled(int32 Value) const { return Value * 2; }
		TArray<int32> Scores;
		TArray<int32> Others;
	};

	// Adds nothing of its own, so a handler named through this class is the one inherited from
	// UScoreListener.
	class UDerivedListener : public UScoreListener
	{
	};
}

TEST(DynamicMulticastDelegate, AddBroadcastAndRemove)
{
	UScoreListener Listener;
	FOnScoreChanged OnScoreChanged;
	EXPECT_FALSE(OnScoreChanged.IsBound());

	OnScoreChanged.AddDynamic(&Listener, &UScoreListener::HandleScoreChanged);
	OnScoreChanged.AddDynamic(&Listener, &UScoreListener::HandleOtherScore);
	EXPECT_TRUE(OnScoreChanged.IsBound());
	EXPECT_TRUE(OnScoreChanged.IsAlreadyBound(&Listener, &UScoreListener::HandleScoreChanged));

	OnScoreChanged.Broadcast(10, TEXT("goal"));
	EXPECT_EQ(Listener.Scores, TArray<int32>({10}));
	EXPECT_EQ(Listener.Others, TArray<int32>({10}));

	// Takes out one of the two bindings on the same object. The next broadcast therefore leaves
	// Scores at 10 while Others grows to 10, 20.
	OnScoreChanged.RemoveDynamic(&Listener, &UScoreListener::HandleScoreChanged);
	EXPECT_FALSE(OnScoreChanged.IsAlreadyBound(&Listener, &UScoreListener::HandleScoreChanged));
	EXPECT_TRUE(OnScoreChanged.IsAlreadyBound(&Listener, &UScoreListener::HandleOtherScore));
	OnScoreChanged.Broadcast(20, TEXT("goal"));
	EXPECT_EQ(Listener.Scores, TArray<int32>({10}));
	EXPECT_EQ(Listener.Others, TArray<int32>({10, 20}));

	OnScoreChanged.Clear();
	EXPECT_FALSE(OnScoreChanged.IsBound());
}

// The pair (object, function) is the identity of a dynamic binding.
TEST(DynamicMulticastDelegate, SameObjectAndFunctionBindOnce)
{
	UScoreListener First;
	UScoreListener Second;
	FOnScoreChanged OnScoreChanged;
	OnScoreChanged.AddUniqueDynamic(&First, &UScoreListener::HandleScoreChanged);
	OnScoreChanged.AddUniqueDynamic(&First, &UScoreListener::HandleScoreChanged);
	// The same function on another object is a different pair, so this one is added.
	OnScoreChanged.AddUniqueDynamic(&Second, &UScoreListener::HandleScoreChanged);

	// The count is reset so that the single failure expected below can only come from the
	// AddDynamic call. AddUniqueDynamic accepts a repeated pair quietly, while AddDynamic reports
	// it as a failed assertion.
	TalmerAssert::ResetFailureCount();
	OnScoreChanged.AddDynamic(&First, &UScoreListener::HandleScoreChanged);
	EXPECT_EQ(TalmerAssert::GetFailureCount(), 1);

	EXPECT_FALSE(OnScoreChanged.IsAlreadyBound(&First, &UScoreListener::HandleOtherScore));
	// A duplicate kept in the list would call First twice and leave 1, 1 in its Scores.
	OnScoreChanged.Broadcast(1, TEXT(""));
	EXPECT_EQ(First.Scores, TArray<int32>({1}));
	EXPECT_EQ(Second.Scores, TArray<int32>({1}));
}

TEST(DynamicMulticastDelegate, InheritedFunctionMatchesThroughEitherPointer)
{
	UDerivedListener Derived;
	UScoreListener* AsBase = &Derived;
	FOnScoreChanged OnScoreChanged;
	OnScoreChanged.AddDynamic(&Derived, &UDerivedListener::HandleScoreChanged);
	EXPECT_TRUE(OnScoreChanged.IsAlreadyBound(AsBase, &UScoreListener::HandleScoreChanged));
	// Removal through the base pointer has to find the binding made through the derived one;
	// otherwise the list would still be bound.
	OnScoreChanged.RemoveDynamic(AsBase, &UScoreListener::HandleScoreChanged);
	EXPECT_FALSE(OnScoreChanged.IsBound());
}

TEST(DynamicMulticastDelegate, DeadObjectsAreSkippedAndReusedAddressIsANewObject)
{
	FFakeObjectWorld World;
	UScoreListener Listener;
	FOnScoreChanged OnScoreChanged;
	OnScoreChanged.AddDynamic(&Listener, &UScoreListener::HandleScoreChanged);

	// The listener is a local variable, so its memory outlives the kill and its Scores can still
	// be read afterwards.
	World.Kill(&Listener);
	OnScoreChanged.Broadcast(5, TEXT(""));
	EXPECT_TRUE(Listener.Scores.IsEmpty());
	// Nothing was removed by hand: a list whose only object is dead already counts as unbound.
	EXPECT_FALSE(OnScoreChanged.IsBound());

	// The address is the same as before, but the old binding must not match the new object, so
	// comparing addresses alone is not enough.
	World.Reincarnate(&Listener);
	EXPECT_FALSE(OnScoreChanged.IsAlreadyBound(&Listener, &UScoreListener::HandleScoreChanged));
	OnScoreChanged.AddUniqueDynamic(&Listener, &UScoreListener::HandleScoreChanged);
	OnScoreChanged.Broadcast(6, TEXT(""));
	// A single 6 shows that only the new binding ran and that the old one did not come back to
	// life with the address.
	EXPECT_EQ(Listener.Scores, TArray<int32>({6}));
}

TEST(DynamicMulticastDelegate, HandlerRemovesTheNextBindingMidBroadcast)
{
	class URemover : public UObject
	{
	public:
		void HandlePinged()
		{
			++Calls;
			// Changes the list while Broadcast is still walking it.
			Delegate->RemoveDynamic(Next, &URemover::HandlePinged);
		}
		FOnPinged* Delegate = nullptr;
		URemover* Next = nullptr;
		int32 Calls = 0;
	};
	FOnPinged OnPinged;
	URemover First;
	URemover Second;
	// Each object is set to remove the other, so whichever runs first silences its partner and the
	// call counts also reveal the order.
	First.Delegate = &OnPinged;
	First.Next = &Second;
	Second.Delegate = &OnPinged;
	Second.Next = &First;
	OnPinged.AddDynamic(&First, &URemover::HandlePinged);
	OnPinged.AddDynamic(&Second, &URemover::HandlePinged);
	OnPinged.Broadcast();
	EXPECT_EQ(First.Calls, 1);
	EXPECT_EQ(Second.Calls, 0);
	// RemoveAll returns how many bindings it dropped. First is still bound because Second never
	// got to run and remove it.
	EXPECT_EQ(OnPinged.RemoveAll(&First), 1);
	EXPECT_FALSE(OnPinged.IsBound());
}

TEST(DynamicDelegate, BindExecuteAndName)
{
	FFakeObjectWorld World;
	UScoreListener Listener;
	FOnPicked OnPicked;
	EXPECT_FALSE(OnPicked.ExecuteIfBound(1));

	OnPicked.BindDynamic(&Listener, &UScoreListener::HandlePicked);
	EXPECT_TRUE(OnPicked.IsBound());
	EXPECT_TRUE(OnPicked.IsAlreadyBound(&Listener, &UScoreListener::HandlePicked));
	// The name is kept without its class, although the binding was given the qualified member
	// function.
	EXPECT_EQ(OnPicked.GetFunctionName(), FName(TEXT("HandlePicked")));
	EXPECT_EQ(OnPicked.GetUObject(), &Listener);
	EXPECT_TRUE(OnPicked.ExecuteIfBound(3));
	EXPECT_EQ(Listener.Scores, TArray<int32>({3}));

	World.Kill(&Listener);
	EXPECT_FALSE(OnPicked.IsBound());
	// A dead object turns the call into a no-op that returns false, just as an unbound delegate
	// does, so Scores keeps its single 3.
	EXPECT_FALSE(OnPicked.ExecuteIfBound(4));
	EXPECT_EQ(Listener.Scores, TArray<int32>({3}));

	OnPicked.Unbind();
	EXPECT_EQ(OnPicked.GetFunctionName(), FName());
}

TEST(DynamicDelegate, RetValExecute)
{
	UScoreListener Listener;
	FGetDoubled GetDoubled;
	GetDoubled.BindDynamic(&Listener, &UScoreListener::Doubled);
	EXPECT_EQ(GetDoubled.Execute(21), 42);
}

// Every declaration family names the type engine code expects.
DECLARE_DELEGATE_FiveParams(FFive, int32, int32, int32, int32, int32);
DECLARE_DELEGATE_RetVal_ThreeParams(bool, FThreeRet, int32, float, const FString&);
DECLARE_MULTICAST_DELEGATE_FourParams(FFourMulti, int32, int32, int32, int32);
DECLARE_TS_MULTICAST_DELEGATE_OneParam(FTSMulti, int32);
// The owning class comes first and leaves no trace in the resulting type, which is checked below
// as a plain multicast delegate.
DECLARE_EVENT_TwoParams(UScoreListener, FScoreEvent, int32, int32);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_FourParams(FDynFour, int32, A, int32, B, int32, C, int32, D);
DECLARE_DYNAMIC_MULTICAST_SPARSE_DELEGATE_OneParam(FSparseOne, UScoreListener, OnSparse, int32, Value);
DECLARE_DYNAMIC_DELEGATE_RetVal(int32, FDynRet);
static_assert(std::is_same_v<FFive, TDelegate<void(int32, int32, int32, int32, int32)>>);
static_assert(std::is_same_v<FThreeRet, TDelegate<bool(int32, float, const FString&)>>);
static_assert(std::is_same_v<FFourMulti, TMulticastDelegate<void(int32, int32, int32, int32)>>);
static_assert(std::is_same_v<FTSMulti, TMulticastDelegate<void(int32)>>);
static_assert(std::is_same_v<FScoreEvent, TMulticastDelegate<void(int32, int32)>>);
// Dynamic declarations need only have the template as a base, so these checks use is_base_of where
// the others demand the identical type.
static_assert(std::is_base_of_v<TDynamicMulticastDelegate<void(int32, int32, int32, int32)>, FDynFour>);
static_assert(std::is_base_of_v<TDynamicMulticastDelegate<void(int32)>, FSparseOne>);
static_assert(std::is_base_of_v<TDynamicDelegate<int32()>, FDynRet>);
static_assert(std::is_same_v<FSimpleDelegate, TDelegate<void()>>);
static_assert(std::is_same_v<FSimpleMulticastDelegate, TMulticastDelegate<void()>>);
