/*
 * Checks property replication and remote calls end to end without a network, by passing byte
 * arrays between two lobby objects in one process. The fixture holds a server copy, a client copy,
 * the class layout and a shadow state that remembers what was last sent. Property tests change the
 * server copy, send the difference from the shadow, apply the bytes to the client copy and compare
 * state and notification logs. Remote call tests force a callspace, take the recorded calls and
 * replay them on a receiver. Both kinds also feed damaged bytes in and expect a refusal.
 */
#include "Net/RepLayout.h"
#include "Net/UnrealNetwork.h"
#include "ReplicationTestTypes.h"
#include "TestEngine.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <functional>

namespace
{
	// Both ends name objects by GUID; each end maps a GUID to its own copy.
	class FMapResolver : public INetGUIDResolver
	{
	public:
		// Fills both directions together so that sending and receiving agree. Mapping one GUID to
		// different objects in two resolvers is how a test plays two machines.
		void Map(uint32 Guid, UObject* Object)
		{
			ToGuid.Add(Object, Guid);
			ToObject.Add(Guid, Object);
		}
		FNetworkGUID GetNetGUID(const UObject* Object) override
		{
			const uint32* Found = ToGuid.Find(Object);
			// An unmapped object, null included, gets GUID 0 rather than an error.
			return FNetworkGUID(Found ? *Found : 0);
		}
		// FindRef yields a null pointer for a GUID that was never mapped.
		UObject* GetObjectFromNetGUID(FNetworkGUID Guid) override { return ToObject.FindRef(Guid.Value); }

	private:
		TMap<const UObject*, uint32> ToGuid;
		TMap<uint32, UObject*> ToObject;
	};

	// Values follow from the arguments so that elements differ: team 2 with 3 stats gives score
	// 3.0 and Stat0=0, Stat1=10, Stat2=20. bReady and PlayerState keep their defaults.
	FRepTestPlayer MakePlayer(const TCHAR* Name, int32 Team, int32 NumStats)
	{
		FRepTestPlayer Player;
		Player.PlayerName = Name;
		Player.Team = Team;
		Player.Score = 1.5f * (float)Team;
		for (int32 Index = 0; Index < NumStats; ++Index)
		{
			Player.Stats.Add(FRepTestStat{FName(*FString::Printf(TEXT("Stat%d"), Index)), Index * 10});
		}
		return Player;
	}

	// Every replicated property of the two objects holds the same value.
	bool SameReplicatedState(const URepTestLobby* A, const URepTestLobby* B)
	{
		for (const FProperty* Property : GetReplicatedProperties(URepTestLobby::StaticClass()))
		{
			if (!Property->Identical_InContainer(A, B))
			{
				return false;
			}
		}
		return true;
	}

	// Shares one server/client pair and one shadow per test. The shadow outlives each update, so a
	// second update carries just what changed since the first.
	class FReplicationTest : public FTalmerTestBase
	{
	protected:
		void SetUp() override
		{
			FTalmerTestBase::SetUp();
			Server = NewObject<URepTestLobby>();
			Client = NewObject<URepTestLobby>();
			// The fixture's plain pointers are invisible to the garbage collector, so both objects
			// are rooted until TearDown.
			Server->AddToRoot();
			Client->AddToRoot();
			Layout = FRepLayout::Get(URepTestLobby::StaticClass());
			Shadow = Layout->CreateShadowState();
		}
		void TearDown() override
		{
			Shadow.reset();
			Server->RemoveFromRoot();
			Client->RemoveFromRoot();
			FTalmerTestBase::TearDown();
		}

		// One update from the server copy to the client copy; its size in bytes (0: nothing sent).
		int32 Replicate(bool bIsOwner = false, INetGUIDResolver* SendResolver = nullptr, INetGUIDResolver* ReceiveResolver = nullptr)
		{
			FRepSendContext Context;
			Context.bIsOwner = bIsOwner;
			Context.Resolver = SendResolver;
			TArray<uint8> Bytes;
			// False means that nothing differs from the shadow, and the buffer must then still be
			// empty. The client is not touched in that case.
			if (!Layout->SendProperties(Server, *Shadow, Context, Bytes))
			{
				EXPECT_EQ(Bytes.Num(), 0);
				return 0;
			}
			EXPECT_TRUE(Layout->ReceiveProperties(Client, Bytes.GetData(), Bytes.Num(), ReceiveResolver));
			return Bytes.Num();
		}

		URepTestLobby* Server = nullptr;
		URepTestLobby* Client = nullptr;
		TSharedPtr<const FRepLayout> Layout;
		TUniquePtr<FRepShadowState> Shadow;
	};
}

TEST_F(FReplicationTest, AnUpdateAppliesEveryPropertyBeforeEachNotificationRunsOnce)
{
	Server->Players = {MakePlayer(TEXT("Ann"), 0, 2), MakePlayer(TEXT("Bob"), 1, 0)};
	Server->Phase = ERepTestPhase::Countdown;
	Server->CountdownEnd = 12.25f;
	Server->Chat = {TEXT("hi"), TEXT("gl hf")};
	Server->LocalOnly = 99;

	EXPECT_GT(Replicate(), 0);
	EXPECT_TRUE(SameReplicatedState(Server, Client));
	EXPECT_EQ(Client->LocalOnly, 0) << "not replicated";
	// Three properties share OnRep_State; it runs once, and only after Chat arrived too.
	const TArray<FString> Expected = {TEXT("State phase=1 players=2 chat=2"), TEXT("Chat phase=1 players=2 chat=2")};
	// Phase 1 is Countdown. Had State run before Chat was applied, its line would read chat=0. The
	// comparison also fixes the order of the two notifications.
	EXPECT_EQ(Client->NotifyLog, Expected);

	// Up to date: nothing to send.
	Client->NotifyLog.Empty();
	EXPECT_EQ(Replicate(), 0);
	EXPECT_TRUE(Client->NotifyLog.IsEmpty());

	// A change deep inside one element reaches the client and notifies only its property.
	Server->Players[0].Stats[1].Value = 77;
	// The second stat of the first player goes from 10 to 77. Chat did not change, so OnRep_Chat
	// must stay silent.
	EXPECT_GT(Replicate(), 0);
	EXPECT_EQ(Client->Players[0].Stats[1].Value, 77);
	EXPECT_EQ(Client->NotifyLog, TArray<FString>({TEXT("State phase=1 players=2 chat=2")}));

	// Shrinking and growing arrays.
	Server->Players.RemoveAt(0);
	Server->Chat.Add(TEXT("third"));
	// Bob moves into index 0, so besides the list shrinking from 2 to 1, the nested stats at that
	// index shrink from 2 to 0, while Chat grows to 3.
	Replicate();
	EXPECT_TRUE(SameReplicatedState(Server, Client));
}

TEST_F(FReplicationTest, OnlyChangedElementsAreSent)
{
	for (int32 Index = 0; Index < 64; ++Index)
	{
		Server->Players.Add(MakePlayer(*FString::Printf(TEXT("Player%02d"), Index), Index % 4, 3));
	}
	const int32 Full = Replicate();
	Server->Players[40].bReady = true;
	const int32 OneElement = Replicate();
	EXPECT_TRUE(SameReplicatedState(Server, Client));
	EXPECT_GT(OneElement, 0);
	// One changed record must cost less than a twentieth of the full list: if the full update took
	// 4000 bytes, this one has to stay under 200. Multiplying avoids the rounding of an integer
	// division.
	EXPECT_LT(OneElement * 20, Full) << "one record of 64 costs a small part of the whole list";

	// A receiver whose copy already holds the value is not notified of it.
	Client->NotifyLog.Empty();
	// The client gets the value behind the sender's back. The shadow still holds 0, so the sender
	// does send 5.0, and it is the receiver that finds no difference and skips the notification.
	Client->CountdownEnd = 5.0f;
	Server->CountdownEnd = 5.0f;
	EXPECT_GT(Replicate(), 0);
	EXPECT_TRUE(Client->NotifyLog.IsEmpty());
}

TEST_F(FReplicationTest, ObjectReferencesResolveToTheReceiversOwnCopy)
{
	UObject* ServerPlayer = NewObject<URepTestLobby>();
	UObject* ClientPlayer = NewObject<URepTestLobby>();
	UObject* Unknown = NewObject<URepTestLobby>();
	FMapResolver ServerSide;
	FMapResolver ClientSide;
	ServerSide.Map(7, ServerPlayer);
	ClientSide.Map(7, ClientPlayer);
	// GUID 8 is mapped on the sending side alone, which sets up the unresolvable reference below.
	ServerSide.Map(8, Unknown);

	Server->Target = ServerPlayer;
	Server->Players = {MakePlayer(TEXT("Ann"), 0, 0)};
	Server->Players[0].PlayerState = ServerPlayer;
	Replicate(false, &ServerSide, &ClientSide);
	// Both a top-level reference and one nested in an array element must go through the resolver;
	// ServerPlayer here would mean that the sender's pointer had leaked across.
	EXPECT_EQ(Client->Target, ClientPlayer);
	EXPECT_EQ(Client->Players[0].PlayerState, ClientPlayer);

	// The client has no copy of GUID 8: the reference is null there, not a stale pointer.
	Server->Target = Unknown;
	Replicate(false, &ServerSide, &ClientSide);
	// Target held ClientPlayer until now, so this shows that an unresolved reference overwrites
	// the old value.
	EXPECT_EQ(Client->Target, nullptr);
}

TEST_F(FReplicationTest, ConditionsPickTheReceivers)
{
	const struct
	{
		const char* Name;
		bool bIsOwner;
		int32 OwnerSecret;
		int32 InitialSeed;
		int32 ForOthers;
	} Cases[] = {
		{"owner", true, 11, 22, 0},
		{"other", false, 0, 22, 33},
	};
	for (const auto& Case : Cases)
	{
		URepTestLobby* Receiver = NewObject<URepTestLobby>();
		// Each receiver needs a shadow of its own. With a shared one, the second case would find
		// the values already marked as sent and the first assertion would fail.
		TUniquePtr<FRepShadowState> Own = Layout->CreateShadowState();
		Server->OwnerSecret = 11;
		Server->InitialSeed = 22;
		Server->ForOthers = 33;
		FRepSendContext Context;
		Context.bIsOwner = Case.bIsOwner;
		TArray<uint8> Bytes;
		ASSERT_TRUE(Layout->SendProperties(Server, *Own, Context, Bytes));
		ASSERT_TRUE(Layout->ReceiveProperties(Receiver, Bytes.GetData(), Bytes.Num(), nullptr));
		EXPECT_EQ(Receiver->OwnerSecret, Case.OwnerSecret) << Case.Name;
		EXPECT_EQ(Receiver->InitialSeed, Case.InitialSeed) << Case.Name;
		EXPECT_EQ(Receiver->ForOthers, Case.ForOthers) << Case.Name;

		// The initial-only value never follows a later change.
		Server->InitialSeed = 23;
		Bytes.Empty();
		// InitialSeed is the sole change since the first send, so there must be nothing to send at
		// all, for owner and non-owner alike.
		EXPECT_FALSE(Layout->SendProperties(Server, *Own, Context, Bytes)) << Case.Name;
		Server->InitialSeed = 22;
	}
}

TEST_F(FReplicationTest, MalformedUpdatesChangeNothing)
{
	Server->Players = {MakePlayer(TEXT("Ann"), 2, 2)};
	Server->Phase = ERepTestPhase::Match;
	Server->Chat = {TEXT("x")};
	TArray<uint8> Valid;
	ASSERT_TRUE(Layout->SendProperties(Server, *Shadow, FRepSendContext(), Valid));

	// A value that the valid update would replace makes a partly applied update show up as a
	// difference.
	Client->Chat = {TEXT("mine")};
	// Snapshots the client's replicated properties, offers it the bytes and expects a refusal with
	// state and log unchanged. As a refusal leaves no trace, the next case starts from the same
	// client.
	auto ExpectRefused = [this](const TArray<uint8>& Bytes, const std::string& What)
	{
		URepTestLobby* Before = NewObject<URepTestLobby>();
		for (const FProperty* Property : GetReplicatedProperties(URepTestLobby::StaticClass()))
		{
			Property->CopyCompleteValue_InContainer(Before, Client);
		}
		EXPECT_FALSE(Layout->ReceiveProperties(Client, Bytes.GetData(), Bytes.Num(), nullptr)) << What;
		EXPECT_TRUE(SameReplicatedState(Before, Client)) << What;
		EXPECT_TRUE(Client->NotifyLog.IsEmpty()) << What;
	};
	// Tries each proper prefix of a valid update, the empty one included. The full length is left
	// out because it must succeed.
	for (int32 Length = 0; Length < Valid.Num(); ++Length)
	{
		TArray<uint8> Cut(Valid.GetData(), Length);
		ExpectRefused(Cut, "cut at " + std::to_string(Length));
	}

	// Hand-made updates: handle, then value. Handles: 1 Players, 2 Phase, 3 CountdownEnd, 4 Chat.
	const struct
	{
		const char* Name;
		// For Chat, the bytes after the handle are the element count, the number of changed
		// elements, then an index and value for each. So 4, 1, 1, 0, 50, 'a', 0 announces a string
		// of 50 at index 0 of a one-element array with two bytes left.
		TArray<uint8> Bytes;
	} Cases[] = {
		{"trailing byte", [&Valid]
		 { TArray<uint8> B = Valid; B.Add(0); return B; }()},
		{"handle past the last property", {99, 0}},
		{"handles out of order", {2, 1, 2, 0, 0}},
		{"an enum value it does not have", {2, 9, 0}},
		{"array longer than the cap", {4, 0xFF, 0xFF, 0x7F, 0, 0}},
		{"more changed elements than elements", {4, 1, 2, 0, 0, 0}},
		{"element index repeated", {4, 2, 2, 0, 0, 0, 0, 0}},
		{"string longer than the bytes", {4, 1, 1, 0, 50, 'a', 0}},
		{"bool that is neither", {1, 1, 1, 0, 0, 0, 2}},
		{"varint that never ends", {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
	};
	for (const auto& Case : Cases)
	{
		ExpectRefused(Case.Bytes, Case.Name);
	}

	// The valid update still applies afterwards.
	EXPECT_TRUE(Layout->ReceiveProperties(Client, Valid.GetData(), Valid.Num(), nullptr));
	// Chat goes from "mine" to "x", so the earlier refusals did not leave the client unable to
	// take a good update.
	EXPECT_TRUE(SameReplicatedState(Server, Client));
}

TEST_F(FReplicationTest, RemoteCallsRunWhereTheirCallspaceSays)
{
	// Without a net driver the object answers Local: the body runs at once, through _Validate.
	Server->ServerSay(TEXT("hello"), 3);
	Server->ServerSay(TEXT("refused"), 12);
	// Team 12 fails the 0 to 7 check, so its body never logs.
	EXPECT_EQ(Server->CallLog, TArray<FString>({TEXT("Say hello 3")}));
	EXPECT_EQ(RPC_TakeValidateFailure(), TEXT("ServerSay_Validate"));
	// Taking the failure also clears it, so a second take comes back empty.
	EXPECT_TRUE(RPC_TakeValidateFailure().IsEmpty());
	EXPECT_TRUE(Server->SentCalls.IsEmpty());

	// On a client: the call leaves with its arguments and runs only on the far side.
	Client->ForcedCallspace = FunctionCallspace::Remote;
	Client->ServerSay(TEXT("ready?"), 1);
	FRepTestPlayer Player = MakePlayer(TEXT("Ann"), 2, 3);
	Client->ForcedCallspace = FunctionCallspace::Remote | FunctionCallspace::Local;
	Client->MulticastAnnounce(Player, ERepTestPhase::Match);
	// Absorbed neither runs the body nor sends the call: ClientKicked adds nothing to CallLog or
	// SentCalls, which leaves two sent calls.
	Client->ForcedCallspace = FunctionCallspace::Absorbed;
	Client->ClientKicked();
	EXPECT_EQ(Client->CallLog, TArray<FString>({TEXT("Announce Ann 2 stats=3 phase=2")})) << "a multicast also runs here";
	ASSERT_EQ(Client->SentCalls.Num(), 2);

	URepTestLobby* Receiver = NewObject<URepTestLobby>();
	for (const auto& Sent : Client->SentCalls)
	{
		FRemoteCallParams Params(Sent.Key);
		// Parameters must be read successfully before Invoke. The assertion ends the test if they
		// are not, so a half-read call is never run.
		ASSERT_TRUE(Params.Read(Sent.Value.GetData(), Sent.Value.Num(), nullptr)) << Sent.Key->GetName().ToUtf8();
		EXPECT_TRUE(Params.Invoke(Receiver));
	}
	EXPECT_EQ(Receiver->CallLog, TArray<FString>({TEXT("Say ready? 1"), TEXT("Announce Ann 2 stats=3 phase=2")}));

	// A peer's call that its _Validate refuses does not run, and the receiver learns why.
	Client->SentCalls.Empty();
	Client->ForcedCallspace = FunctionCallspace::Remote;
	// Team -1 still leaves the client, since the sending path does not run _Validate; the refusal
	// comes from Invoke on the receiver.
	Client->ServerSay(TEXT("cheat"), -1);
	ASSERT_EQ(Client->SentCalls.Num(), 1);
	FRemoteCallParams Refused(Client->SentCalls[0].Key);
	ASSERT_TRUE(Refused.Read(Client->SentCalls[0].Value.GetData(), Client->SentCalls[0].Value.Num(), nullptr));
	FString Failure;
	EXPECT_FALSE(Refused.Invoke(Receiver, &Failure));
	EXPECT_EQ(Failure, TEXT("ServerSay_Validate"));
	// The count stays at the two calls replayed earlier, so the refused body did not run.
	EXPECT_EQ(Receiver->CallLog.Num(), 2);

	// Parameters cut short or followed by junk are refused before anything runs.
	const TArray<uint8>& Bytes = Client->SentCalls[0].Value;
	for (int32 Length = 0; Length < Bytes.Num(); ++Length)
	{
		// A fresh object per length keeps one failed read from influencing the next.
		FRemoteCallParams Cut(Client->SentCalls[0].Key);
		EXPECT_FALSE(Cut.Read(Bytes.GetData(), Length, nullptr)) << Length;
	}
	TArray<uint8> Longer = Bytes;
	Longer.Add(1);
	FRemoteCallParams Extended(Client->SentCalls[0].Key);
	EXPECT_FALSE(Extended.Read(Longer.GetData(), Longer.Num(), nullptr));
}

TEST_F(FReplicationTest, RemoteFunctionsCarryTheirFlagsAndParameters)
{
	const struct
	{
		const TCHAR* Name;
		EFunctionFlags Flags;
		int32 NumParams;
	} Cases[] = {
		{TEXT("ServerSay"), (EFunctionFlags)(FUNC_Net | FUNC_NetServer | FUNC_NetReliable | FUNC_NetValidate), 2},
		{TEXT("ClientKicked"), (EFunctionFlags)(FUNC_Net | FUNC_NetClient | FUNC_NetReliable), 0},
		{TEXT("MulticastAnnounce"), (EFunctionFlags)(FUNC_Net | FUNC_NetMulticast), 2},
	};
	for (const auto& Case : Cases)
	{
		const UFunction* Function = URepTestLobby::StaticClass()->FindFunctionByName(FName(Case.Name));
		ASSERT_NE(Function, nullptr) << FString(Case.Name).ToUtf8();
		// Masks out flags unrelated to networking. The comparison is exact within the mask, so a
		// flag too many fails as well as one missing: MulticastAnnounce is unreliable and must not
		// carry FUNC_NetReliable.
		const EFunctionFlags NetFlags = (EFunctionFlags)(FUNC_Net | FUNC_NetServer | FUNC_NetClient | FUNC_NetMulticast | FUNC_NetReliable | FUNC_NetValidate);
		EXPECT_EQ(Function->FunctionFlags & NetFlags, Case.Flags) << FString(Case.Name).ToUtf8();
		EXPECT_EQ(Function->GetOwnProperties().Num(), Case.NumParams) << FString(Case.Name).ToUtf8();
	}

	// Registering a property that does not replicate is refused.
	TArray<FLifetimeProperty> Props;
	// LocalOnly is a real property but lacks the Replicated specifier. The refusal must also leave
	// the output list empty.
	EXPECT_FALSE(RegisterReplicatedLifetimeProperty(URepTestLobby::StaticClass(), FName(TEXT("LocalOnly")), Props, FDoRepLifetimeParams()));
	EXPECT_TRUE(Props.IsEmpty());
}
