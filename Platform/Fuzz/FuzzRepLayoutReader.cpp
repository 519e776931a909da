// Property updates and remote-call parameters come from peers: whatever the bytes, reading them
// must not crash, and an update that is refused must leave the receiving object as it was.
#include "Net/RepLayout.h"
#include "Net/UnrealNetwork.h"
#include "ReplicationTestTypes.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <cstddef>
#include <cstdint>

namespace
{
	class FFuzzResolver : public INetGUIDResolver
	{
	public:
		FNetworkGUID GetNetGUID(const UObject* Object) override { return FNetworkGUID(Object ? 1 : 0); }
		UObject* GetObjectFromNetGUID(FNetworkGUID Guid) override { return Guid.Value == 1 ? Known : nullptr; }
		UObject* Known = nullptr;
	};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	static URepTestLobby* Receiver = []
	{
		URepTestLobby* Object = NewObject<URepTestLobby>();
		Object->AddToRoot();
		return Object;
	}();
	static URepTestLobby* Before = []
	{
		URepTestLobby* Object = NewObject<URepTestLobby>();
		Object->AddToRoot();
		return Object;
	}();
	static FFuzzResolver Resolver;
	Resolver.Known = Before;

	const int32 Num = Size > (size_t)INT32_MAX ? INT32_MAX : (int32)Size;
	const TArray<FProperty*>& Properties = GetReplicatedProperties(URepTestLobby::StaticClass());
	// Every input starts from the class defaults: a value an earlier input left behind (a NaN,
	// which equals nothing, not even itself) would otherwise make a refused update look changed.
	const URepTestLobby* Defaults = GetDefault<URepTestLobby>();
	for (const FProperty* Property : Properties)
	{
		Property->CopyCompleteValue_InContainer(Receiver, Defaults);
		Property->CopyCompleteValue_InContainer(Before, Defaults);
	}
	TSharedRef<const FRepLayout> Layout = FRepLayout::Get(URepTestLobby::StaticClass());
	if (!Layout->ReceiveProperties(Receiver, Data, Num, &Resolver))
	{
		for (const FProperty* Property : Properties)
		{
			if (!Property->Identical_InContainer(Before, Receiver))
			{
				__builtin_trap();
			}
		}
	}
	for (const TCHAR* Name : {TEXT("ServerSay"), TEXT("MulticastAnnounce")})
	{
		FRemoteCallParams Params(URepTestLobby::StaticClass()->FindFunctionByName(FName(Name)));
		Params.Read(Data, Num, &Resolver);
	}
	return 0;
}
