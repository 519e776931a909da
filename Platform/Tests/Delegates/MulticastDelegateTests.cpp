/*
 * Checks the multicast delegate's promises: bindings run in the order they were added, handles
 * remove exactly one, and the list may change while it is being broadcast. Most handlers append a
 * letter or a number to a log, so one string or array comparison shows both who ran and when. The
 * fixture serves the tests in which a handler changes the list from inside a call. The others
 * cover removal by object, objects that die before or during a broadcast, reference arguments and
 * copying.
 */
#include "DelegateTestObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnValue, int32);

	class UListener : public UObject
	{
	public:
		void Record(int32 Value) { Values.Add(Value); }
		// Tag is fixed when the handler is added and follows the broadcast value: 1 with a tag of
		// 7 would be stored as 17.
		void RecordTagged(int32 Value, int32 Tag) { Values.Add(Value * 10 + Tag); }
		TArray<int32> Values;
	};

	// Not a UObject, so it is bound by raw or shared pointer instead.
	class FSharedListener
	{
	public:
		void Record(int32 Value) { Values.Add(Value); }
		TArray<int32> Values;
	};

	// Handlers A, B and C log their name; one of them may also change the delegate mid-broadcast.
	class FMutationDuringBroadcast : public ::testing::Test
	{
	protected:
		// Logs the name before running the side effect, so a handler that removes itself still
		// shows up for that call. The handle is returned for the test to store in A, B or C.
		FDelegateHandle AddLogger(char Name, std::function<void()> SideEffect = nullptr)
		{
			return Delegate.AddLambda([this, Name, SideEffect](int32)
									  {
				Log += Name;
				// An empty std::function throws when called, so handlers without a side effect
				// must skip it.
				if (SideEffect)
				{
					SideEffect();
				} });
		}

		FOnValue Delegate;
		std::string Log;
		// Side effects read these through the fixture when they run, not when they are added. That
		// lets A's handler remove B even though B is assigned later.
		FDelegateHandle A, B, C;
	};
}

TEST(MulticastDelegate, BroadcastCallsEveryBindingInOrderAndHandlesRemoveOne)
{
	FOnValue Delegate;
	std::string Log;
	FDelegateHandle A = Delegate.AddLambda([&Log](int32 V)
										   { Log += "a" + std::to_string(V); });
	FDelegateHandle B = Delegate.AddLambda([&Log](int32 V)
										   { Log += "b" + std::to_string(V); });
	FDelegateHandle C = Delegate.AddLambda([&Log](int32 V)
										   { Log += "c" + std::to_string(V); });
	EXPECT_TRUE(A.IsValid());
	EXPECT_NE(A, B);
	EXPECT_NE(B, C);

	Delegate.Broadcast(1);
	EXPECT_EQ(Log, "a1b1c1");

	EXPECT_TRUE(Delegate.Remove(B));
	// A handle works once: removing it again, or passing a default handle, finds nothing and
	// returns false.
	EXPECT_FALSE(Delegate.Remove(B));
	EXPECT_FALSE(Delegate.Remove(FDelegateHandle()));
	Log.clear();
	Delegate.Broadcast(2);
	EXPECT_EQ(Log, "a2c2");

	// Resetting a copy only clears that copy; the delegate is not involved.
	FDelegateHandle Stale = B;
	Stale.Reset();
	EXPECT_FALSE(Stale.IsValid());
}

TEST(MulticastDelegate, AddOfBoundDelegateKeepsItsHandleAndUnboundAddsNothing)
{
	FOnValue Delegate;
	int32 Calls = 0;
	FOnValue::FDelegate Single = FOnValue::FDelegate::CreateLambda([&Calls](int32)
																   { ++Calls; });
	// The list takes over the single delegate's own handle, so the binding can be removed later
	// without keeping Add's result.
	EXPECT_EQ(Delegate.Add(Single), Single.GetHandle());
	EXPECT_FALSE(Delegate.Add(FOnValue::FDelegate()).IsValid());
	Delegate.Broadcast(0);
	EXPECT_EQ(Calls, 1);
	EXPECT_TRUE(Delegate.Remove(Single.GetHandle()));
	EXPECT_FALSE(Delegate.IsBound());
}

TEST_F(FMutationDuringBroadcast, HandlerRemovesItself)
{
	A = AddLogger('A');
	B = AddLogger('B', [this]
				  { Delegate.Remove(B); });
	C = AddLogger('C');
	Delegate.Broadcast(0);
	EXPECT_EQ(Log, "ABC");
	Delegate.Broadcast(0);
	// The first round gives ABC because B logs before it leaves, and the second adds AC.
	EXPECT_EQ(Log, "ABCAC");
}

TEST_F(FMutationDuringBroadcast, HandlerRemovesALaterHandler)
{
	A = AddLogger('A', [this]
				  { Delegate.Remove(B); });
	B = AddLogger('B');
	C = AddLogger('C');
	Delegate.Broadcast(0);
	EXPECT_EQ(Log, "AC");
}

TEST_F(FMutationDuringBroadcast, HandlerRemovesAnEarlierHandler)
{
	A = AddLogger('A');
	// The entry removed lies before the running one. If the list closed up at once, the loop could
	// step over C, so the first round must still end in C.
	B = AddLogger('B', [this]
				  { Delegate.Remove(A); });
	C = AddLogger('C');
	Delegate.Broadcast(0);
	Delegate.Broadcast(0);
	EXPECT_EQ(Log, "ABCBC");
}

TEST_F(FMutationDuringBroadcast, AddedHandlerWaitsForTheNextBroadcast)
{
	A = AddLogger('A', [this]
				  {
		// A runs in every round, so this check makes it add C only once. C is missing from the
		// first round and follows B in the second.
		if (!C.IsValid())
		{
			C = AddLogger('C');
		} });
	B = AddLogger('B');
	Delegate.Broadcast(0);
	EXPECT_EQ(Log, "AB");
	Delegate.Broadcast(0);
	EXPECT_EQ(Log, "ABABC");
}

TEST_F(FMutationDuringBroadcast, ClearStopsTheRestAndAllowsNewBindings)
{
	A = AddLogger('A', [this]
				  {
		// Clear drops the binding that is running, yet the lambda still uses its captured pointer
		// on the next line. The delegate must keep the callable alive until it returns.
		Delegate.Clear();
		C = AddLogger('C'); });
	B = AddLogger('B');
	Delegate.Broadcast(0);
	EXPECT_EQ(Log, "A");
	Delegate.Broadcast(0);
	EXPECT_EQ(Log, "AC");
}

// A nested broadcast must not compact the list under the outer one's loop.
TEST_F(FMutationDuringBroadcast, NestedBroadcastAfterRemovalKeepsOuterLoopIntact)
{
	int32 Depth = 0;
	A = AddLogger('A', [this, &Depth]
				  {
		// Only A's first call goes deeper, which bounds the nesting.
		if (Depth++ == 0)
		{
			Delegate.Remove(A);
			Delegate.Broadcast(0);
		} });
	B = AddLogger('B');
	C = AddLogger('C', [this]
				  { Delegate.Remove(B); });
	Delegate.Broadcast(0);
	// Outer: A (removes itself, nested: B C - C removes B), then outer continues: B is gone, C.
	EXPECT_EQ(Log, "ABCC");
	Log.clear();
	Delegate.Broadcast(0);
	EXPECT_EQ(Log, "C");
}

TEST(MulticastDelegate, RemoveAllDropsEveryBindingOfThatObjectOnly)
{
	UListener Listener;
	UListener Other;
	FSharedListener Raw;
	TSharedRef<FSharedListener> Shared = MakeShared<FSharedListener>();
	int32 Loose = 0;
	int32 WeakCalls = 0;

	FOnValue Delegate;
	Delegate.AddUObject(&Listener, &UListener::Record);
	Delegate.AddUObject(&Listener, &UListener::RecordTagged, 7);
	Delegate.AddWeakLambda(&Listener, [&WeakCalls](int32)
						   { ++WeakCalls; });
	Delegate.AddUObject(&Other, &UListener::Record);
	Delegate.AddRaw(&Raw, &FSharedListener::Record);
	Delegate.AddSP(Shared, &FSharedListener::Record);
	Delegate.AddLambda([&Loose](int32)
					   { ++Loose; });

	EXPECT_TRUE(Delegate.IsBoundToObject(&Listener));
	// The plain member function, the one with a bound tag and the weak lambda all count as
	// Listener's bindings.
	EXPECT_EQ(Delegate.RemoveAll(&Listener), 3);
	EXPECT_FALSE(Delegate.IsBoundToObject(&Listener));
	EXPECT_EQ(Delegate.RemoveAll(&Raw), 1);
	// The plain lambda has no object, but null must not match it; it still runs below.
	EXPECT_EQ(Delegate.RemoveAll(nullptr), 0);

	Delegate.Broadcast(1);
	EXPECT_TRUE(Listener.Values.IsEmpty());
	EXPECT_EQ(WeakCalls, 0);
	EXPECT_TRUE(Raw.Values.IsEmpty());
	EXPECT_EQ(Other.Values, TArray<int32>({1}));
	EXPECT_EQ(Shared->Values, TArray<int32>({1}));
	EXPECT_EQ(Loose, 1);
}

TEST(MulticastDelegate, HandlerRemovingAllBindingsOfItsObjectMidBroadcast)
{
	UListener Listener;
	FOnValue Delegate;
	// This lambda only captures Listener and is not bound to it, so RemoveAll leaves it in place
	// while it runs.
	Delegate.AddLambda([&Delegate, &Listener](int32)
					   { Delegate.RemoveAll(&Listener); });
	Delegate.AddUObject(&Listener, &UListener::Record);
	Delegate.Broadcast(1);
	EXPECT_TRUE(Listener.Values.IsEmpty());
	EXPECT_FALSE(Delegate.IsBoundToObject(&Listener));
}

TEST(MulticastDelegate, BindingsOfDeadObjectsAreSkipped)
{
	FFakeObjectWorld World;
	UListener Dead;
	UListener Alive;
	TSharedPtr<FSharedListener> Shared = MakeShared<FSharedListener>();
	int32 WeakCalls = 0;

	FOnValue Delegate;
	Delegate.AddUObject(&Dead, &UListener::Record);
	Delegate.AddWeakLambda(&Dead, [&WeakCalls](int32)
						   { ++WeakCalls; });
	Delegate.AddSP(Shared, &FSharedListener::Record);
	Delegate.AddUObject(&Alive, &UListener::Record);

	World.Kill(&Dead);
	// Drops the test's only shared pointer, so the AddSP binding has no live object to call.
	Shared.Reset();
	Delegate.Broadcast(3);
	EXPECT_TRUE(Dead.Values.IsEmpty());
	EXPECT_EQ(WeakCalls, 0);
	EXPECT_EQ(Alive.Values, TArray<int32>({3}));

	World.Kill(&Alive);
	EXPECT_FALSE(Delegate.IsBound());
}

TEST(MulticastDelegate, HandlerKillingALaterObjectStopsItsBinding)
{
	FFakeObjectWorld World;
	UListener Victim;
	FOnValue Delegate;
	// The victim is alive when the broadcast begins, so its state has to be checked right before
	// its own call.
	Delegate.AddLambda([&World, &Victim](int32)
					   { World.Kill(&Victim); });
	Delegate.AddUObject(&Victim, &UListener::Record);
	Delegate.Broadcast(1);
	EXPECT_TRUE(Victim.Values.IsEmpty());
}

TEST(MulticastDelegate, ReferenceArgumentsReachEveryHandler)
{
	TMulticastDelegate<void(int32&)> Delegate;
	Delegate.AddLambda([](int32& Total)
					   { Total += 1; });
	Delegate.AddLambda([](int32& Total)
					   { Total *= 10; });
	int32 Total = 1;
	Delegate.Broadcast(Total);
	// The handlers share one variable in order: (1 + 1) * 10 is 20, while the reverse order would
	// give 11.
	EXPECT_EQ(Total, 20);
}

TEST(MulticastDelegate, CopyIsIndependent)
{
	FOnValue Original;
	std::string Log;
	Original.AddLambda([&Log](int32)
					   { Log += 'a'; });
	FOnValue Copy = Original;
	Copy.AddLambda([&Log](int32)
				   { Log += 'b'; });
	Original.Clear();
	Copy.Broadcast(0);
	Original.Broadcast(0);
	// Both lambdas write to the same Log. Copy still holds the first binding after Original is
	// cleared, and Original adds nothing.
	EXPECT_EQ(Log, "ab");
}
