/*
 * Checks the delegate contract: how targets are bound, what a call passes, when a binding stops
 * and what copies share. Small target classes record or combine their arguments, so the result
 * shows whether and how a target was reached. Shared-pointer targets die by losing their last
 * reference, while object targets die through the fake world, which must exist before the binding
 * is made and while it is checked. Where a failure report is expected, the assertion counter is
 * cleared first and then read.
 */
#include "DelegateTestObjects.h"

#include <gtest/gtest.h>

namespace
{
	DECLARE_DELEGATE_RetVal_TwoParams(int32, FCombine, int32, int32);
	DECLARE_DELEGATE_OneParam(FOnValue, int32);

	int32 StaticCombine(int32 A, int32 B, int32 Payload)
	{
		// Gives each argument its own decimal digit: 1, 2 and payload 3 make 123, so a swapped or
		// missing argument changes the result.
		return A * 100 + B * 10 + Payload;
	}

	class FPlain
	{
	public:
		int32 Combine(int32 A, int32 B, int32 Payload) { return A * 100 + B * 10 + Payload + Offset; }
		int32 CombineConst(int32 A, int32 B, int32 Payload) const { return A * 100 + B * 10 + Payload + Offset; }
		int32 Offset = 0;
	};

	class FShared : public TSharedFromThis<FShared>
	{
	public:
		int32 Combine(int32 A, int32 B, int32 Payload) { return A * 100 + B * 10 + Payload; }
		void Record(int32 Value) { Values.Add(Value); }
		// Binding from a bare this relies on the weak self-pointer in TSharedFromThis, which is
		// set only once a shared pointer owns the object.
		FOnValue MakeSelfBound() { return FOnValue::CreateSP(this, &FShared::Record); }
		TArray<int32> Values;
	};

	class UThing : public UObject
	{
	public:
		int32 Combine(int32 A, int32 B, int32 Payload) { return A * 100 + B * 10 + Payload; }
		void Record(int32 Value) { Values.Add(Value); }
		TArray<int32> Values;
	};

	class UDerivedThing : public UThing
	{
	};
}

// Every way of binding reaches its target with the call arguments followed by the payload.
TEST(Delegate, EveryBindingKindPassesArgumentsThenPayload)
{
	FPlain Plain;
	const FPlain ConstPlain;
	TSharedRef<FShared> Shared = MakeShared<FShared>();
	UThing Thing;
	UDerivedThing Derived;

	struct FCase
	{
		const char* Name;
		FCombine Delegate;
	};
	const FCase Cases[] = {
		{"Static", FCombine::CreateStatic(&StaticCombine, 3)},
		{"Lambda", FCombine::CreateLambda([](int32 A, int32 B, int32 Payload)
										  { return A * 100 + B * 10 + Payload; },
										  3)},
		{"Raw", FCombine::CreateRaw(&Plain, &FPlain::Combine, 3)},
		{"RawConst", FCombine::CreateRaw(&ConstPlain, &FPlain::CombineConst, 3)},
		{"SPRef", FCombine::CreateSP(Shared, &FShared::Combine, 3)},
		{"SPPtr", FCombine::CreateSP(TSharedPtr<FShared>(Shared), &FShared::Combine, 3)},
		{"UObject", FCombine::CreateUObject(&Thing, &UThing::Combine, 3)},
		{"UObjectBaseMethod", FCombine::CreateUObject(&Derived, &UThing::Combine, 3)},
		{"WeakLambda", FCombine::CreateWeakLambda(
						   &Thing, [](int32 A, int32 B, int32 Payload)
						   { return A * 100 + B * 10 + Payload; },
						   3)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_TRUE(Case.Delegate.IsBound());
		EXPECT_EQ(Case.Delegate.Execute(1, 2), 123);
	}
}

TEST(Delegate, PayloadIsCopiedAtBindTime)
{
	FString Text = TEXT("before");
	TDelegate<FString(int32)> Delegate;
	Delegate.BindLambda([](int32 Count, const FString& Bound)
						{ return Bound + FString::FromInt(Count); },
						Text);
	// Changes only the local string; the delegate holds its own copy, so 7 is appended to
	// "before".
	Text = TEXT("after");
	EXPECT_EQ(Delegate.Execute(7), FString(TEXT("before7")));
}

TEST(Delegate, UnboundDelegateDoesNothingAndExecuteReports)
{
	FOnValue OnValue;
	EXPECT_FALSE(OnValue.IsBound());
	EXPECT_FALSE(OnValue.ExecuteIfBound(1));
	EXPECT_FALSE(OnValue.GetHandle().IsValid());

	FCombine Combine;
	// Execute on an unbound delegate counts as one failure and returns 0, whereas ExecuteIfBound
	// above just returns false.
	TalmerAssert::ResetFailureCount();
	EXPECT_EQ(Combine.Execute(1, 2), 0);
	EXPECT_EQ(TalmerAssert::GetFailureCount(), 1);

	int32 Calls = 0;
	OnValue.BindLambda([&Calls](int32)
					   { ++Calls; });
	EXPECT_TRUE(OnValue.ExecuteIfBound(1));
	OnValue.Unbind();
	EXPECT_FALSE(OnValue.ExecuteIfBound(1));
	EXPECT_EQ(Calls, 1);
}

TEST(Delegate, NullTargetsGiveUnboundDelegates)
{
	FPlain* NoPlain = nullptr;
	UThing* NoThing = nullptr;
	EXPECT_FALSE(FCombine::CreateRaw(NoPlain, &FPlain::Combine, 0).IsBound());
	EXPECT_FALSE(FCombine::CreateUObject(NoThing, &UThing::Combine, 0).IsBound());
	EXPECT_FALSE(FCombine::CreateSP(TSharedPtr<FShared>(), &FShared::Combine, 0).IsBound());
	EXPECT_FALSE(FCombine::CreateWeakLambda(
					 NoThing, [](int32, int32, int32)
					 { return 1; },
					 0)
					 .IsBound());
}

TEST(Delegate, SharedPointerBindingDoesNotKeepObjectAliveAndStopsWhenItDies)
{
	TSharedPtr<FShared> Shared = MakeShared<FShared>();
	FOnValue OnValue = FOnValue::CreateSP(Shared, &FShared::Record);
	EXPECT_EQ(Shared.GetSharedReferenceCount(), 1);
	EXPECT_TRUE(OnValue.IsBoundToObject(Shared.Get()));
	EXPECT_TRUE(OnValue.ExecuteIfBound(5));
	EXPECT_EQ(Shared->Values, TArray<int32>({5}));

	// Drops the only strong reference, since the count above was 1, so the object is destroyed and
	// the binding's weak pointer expires.
	Shared.Reset();
	EXPECT_FALSE(OnValue.IsBound());
	EXPECT_FALSE(OnValue.ExecuteIfBound(6));
}

TEST(Delegate, SharedFromThisBindsItselfOnlyWhenOwnedBySharedPointer)
{
	TSharedRef<FShared> Shared = MakeShared<FShared>();
	FOnValue OnValue = Shared->MakeSelfBound();
	EXPECT_TRUE(OnValue.ExecuteIfBound(9));
	EXPECT_EQ(Shared->Values, TArray<int32>({9}));

	// No shared pointer owns this one, so the self-binding reports one failure and comes back
	// unbound.
	FShared OnStack;
	TalmerAssert::ResetFailureCount();
	EXPECT_FALSE(OnStack.MakeSelfBound().IsBound());
	EXPECT_EQ(TalmerAssert::GetFailureCount(), 1);
}

TEST(Delegate, UObjectBindingsStopWhenObjectDies)
{
	FFakeObjectWorld World;
	UThing Thing;
	int32 LambdaCalls = 0;
	FOnValue Method = FOnValue::CreateUObject(&Thing, &UThing::Record);
	FOnValue Weak = FOnValue::CreateWeakLambda(&Thing, [&LambdaCalls](int32)
											   { ++LambdaCalls; });
	EXPECT_EQ(Method.GetUObject(), &Thing);
	EXPECT_EQ(Weak.GetUObject(), &Thing);
	EXPECT_TRUE(Method.ExecuteIfBound(1));
	EXPECT_TRUE(Weak.ExecuteIfBound(1));

	// Only marks the serial dead; Thing stays in memory, so its Values can still be read below.
	World.Kill(&Thing);
	EXPECT_FALSE(Method.IsBound());
	EXPECT_FALSE(Weak.IsBound());
	EXPECT_FALSE(Method.ExecuteIfBound(2));
	EXPECT_FALSE(Weak.ExecuteIfBound(2));
	EXPECT_EQ(Method.GetUObject(), nullptr);
	EXPECT_EQ(Thing.Values, TArray<int32>({1}));
	EXPECT_EQ(LambdaCalls, 1);
}

// A new object at the address of a dead one must not revive the old binding.
TEST(Delegate, UObjectBindingIsNotRevivedByReusedAddress)
{
	FFakeObjectWorld World;
	UThing Thing;
	FOnValue Method = FOnValue::CreateUObject(&Thing, &UThing::Record);
	World.Kill(&Thing);
	// The binding holds serial 1, which Kill marked dead. The address now gets serial 2, so the
	// binding fails on both counts.
	World.Reincarnate(&Thing);
	EXPECT_FALSE(Method.ExecuteIfBound(1));
	EXPECT_TRUE(Thing.Values.IsEmpty());
}

TEST(Delegate, ObjectsCountAsAliveUntilTheObjectSystemHooksIn)
{
	// No fake world is created here, and its destructor clears the hooks after earlier tests, so
	// nothing can report the object dead.
	UThing Thing;
	FOnValue Method = FOnValue::CreateUObject(&Thing, &UThing::Record);
	EXPECT_TRUE(Method.ExecuteIfBound(4));
	EXPECT_EQ(Thing.Values, TArray<int32>({4}));
}

// The executing binding survives its delegate being rebound from inside the call.
TEST(Delegate, HandlerMayRebindItsOwnDelegate)
{
	FOnValue OnValue;
	TArray<int32> Seen;
	TSharedPtr<int32> Token = MakeShared<int32>(42);
	OnValue.BindLambda([&OnValue, &Seen, Token](int32 Value)
					   {
		OnValue.BindLambda([&Seen](int32 Inner) { Seen.Add(-Inner); });
		Seen.Add(*Token + Value); });
	// Leaves the lambda's copy as sole owner of the 42, so the read after the inner rebind works
	// only if the running binding is still held. The first call adds 42 + 1 = 43; the second
	// reaches the new lambda and adds -2.
	Token.Reset();
	EXPECT_TRUE(OnValue.ExecuteIfBound(1));
	EXPECT_TRUE(OnValue.ExecuteIfBound(2));
	EXPECT_EQ(Seen, TArray<int32>({43, -2}));
}

TEST(Delegate, MutableLambdaKeepsStateBetweenCalls)
{
	TDelegate<int32()> Counter = TDelegate<int32()>::CreateLambda([Count = 0]() mutable
																  { return ++Count; });
	// The count lives in the lambda stored by the delegate, so the calls give 1, 2 and 3.
	Counter.Execute();
	Counter.Execute();
	EXPECT_EQ(Counter.Execute(), 3);
}

TEST(Delegate, CopiesKeepTheHandle)
{
	FOnValue A = FOnValue::CreateLambda([](int32) {});
	FOnValue B = A;
	EXPECT_TRUE(A.GetHandle().IsValid());
	EXPECT_EQ(A.GetHandle(), B.GetHandle());
	// A handle identifies a binding, not its code: an identical lambda bound separately gets
	// another handle.
	EXPECT_NE(A.GetHandle(), FOnValue::CreateLambda([](int32) {}).GetHandle());
}
