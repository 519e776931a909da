#pragma once

#include "CoreMinimal.h"
#include "HttpFwd.h"

#include <memory>

class FCurlHttpRequest;

enum class EHttpFlushReason : uint8
{
	Default,
	Background,
	Shutdown,
	FullFlush,
};

// Runs the module's transfers. Tick advances them without blocking; it runs from the core
// ticker while any request is under way (or a completion is waiting), and completions are
// called from it, one at a time, on the calling thread.
class HTTP_API FHttpManager
{
public:
	FHttpManager();
	~FHttpManager();
	FHttpManager(const FHttpManager&) = delete;
	FHttpManager& operator=(const FHttpManager&) = delete;

	// Blocks, waiting on the sockets, until every request has completed (completions called),
	// for at most the real seconds of the reason's limit; what is left then is cancelled and
	// completes failed. For shutdown and for tests that wait on a real server.
	void Flush(EHttpFlushReason FlushReason);
	bool Tick(float DeltaSeconds);

	int32 GetNumRequests() const { return Active.Num() + Finished.Num(); }
	static float GetFlushTimeLimit(EHttpFlushReason FlushReason);

	// For the requests.
	bool StartRequest(const TSharedRef<FCurlHttpRequest>& Request);
	void CancelRequest(FCurlHttpRequest& Request);
	void QueueCompletion(const TSharedRef<FCurlHttpRequest>& Request);
	// Drops every request without calling completions (the module is going away).
	void DropAll();

private:
	void EnsureTicking();
	void CollectFinishedTransfers();
	void CheckTimeouts();
	void CallCompletions();

	void* Multi = nullptr;
	TArray<TSharedRef<FCurlHttpRequest>> Active;
	TArray<TSharedRef<FCurlHttpRequest>> Finished;
	// Registered while there is work. The ticker's copy of the token tells whether the ticker
	// still holds our delegate (a reset of the ticker drops it), so the manager registers again.
	bool IsTicking() const { return TickToken && TickToken.use_count() > 1; }

	std::shared_ptr<int> TickToken;
	std::shared_ptr<int> Alive = std::make_shared<int>(0);
	bool bCallingCompletions = false;
};
