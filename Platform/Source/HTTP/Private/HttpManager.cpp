/*
 * Runs the started requests through one curl multi handle, driven by the core ticker. A request
 * stays in Active while curl works on it, then moves to Finished when it ends, is cancelled or
 * times out, and CallCompletions runs its delegate. The ticker entry is added when work arrives
 * and leaves when both lists are empty. Flush repeats the same steps in a blocking loop.
 */
#include "HttpManager.h"

#include "Containers/Ticker.h"
#include "CurlHttp.h"
#include "HttpModule.h"

#include <chrono>
#include <curl/curl.h>
#include <mutex>

namespace
{
	void InitCurlOnce()
	{
		static std::once_flag Once;
		std::call_once(Once, []
					   { curl_global_init(CURL_GLOBAL_DEFAULT); });
	}
}

FHttpManager::FHttpManager()
{
	// Curl's global setup has to be done before the first handle is made.
	InitCurlOnce();
	Multi = curl_multi_init();
}

FHttpManager::~FHttpManager()
{
	// Takes the easy handles out of the multi handle before that is cleaned up below.
	DropAll();
	// The ticker is not touched here: at the end of the process it may already be gone. Its
	// delegate sees the manager is gone and leaves on its next call.
	TickToken.reset();
	Alive.reset();
	if (Multi)
	{
		curl_multi_cleanup(static_cast<CURLM*>(Multi));
		Multi = nullptr;
	}
}

float FHttpManager::GetFlushTimeLimit(EHttpFlushReason FlushReason)
{
	switch (FlushReason)
	{
		case EHttpFlushReason::Background:
		case EHttpFlushReason::Shutdown:
			return 2.0f;
		case EHttpFlushReason::FullFlush:
			return 60.0f;
		case EHttpFlushReason::Default:
		default:
			return 10.0f;
	}
}

void FHttpManager::EnsureTicking()
{
	if (!IsTicking())
	{
		TickToken = std::make_shared<int>(0);
		// WeakAlive is tested first, so Tick is not called on a manager that has been destroyed.
		FTSTicker::GetCoreTicker().AddTicker(TEXT("HttpManager"), 0.0f, [this, Token = TickToken, WeakAlive = std::weak_ptr<int>(Alive)](float DeltaSeconds)
											 { return !WeakAlive.expired() && Tick(DeltaSeconds); });
	}
}

bool FHttpManager::StartRequest(const TSharedRef<FCurlHttpRequest>& Request)
{
	if (Multi == nullptr)
	{
		return false;
	}
	const FHttpModule& Module = FHttpModule::Get();
	if (!Request->CreateTransfer(Module.GetHttpTotalTimeout(), Module.GetHttpConnectionTimeout(), Module.GetMaxResponseBodyBytes(), Module.GetMaxRedirects()))
	{
		return false;
	}
	if (curl_multi_add_handle(static_cast<CURLM*>(Multi), static_cast<CURL*>(Request->GetTransfer())) != CURLM_OK)
	{
		// The handle never entered the multi handle, so it can be freed directly.
		Request->AbortTransfer();
		return false;
	}
	Active.Add(Request);
	EnsureTicking();
	return true;
}

void FHttpManager::CancelRequest(FCurlHttpRequest& Request)
{
	for (int32 Index = 0; Index < Active.Num(); ++Index)
	{
		if (&Active[Index].Get() == &Request)
		{
			// This reference keeps the request alive after RemoveAt drops the one in Active.
			const TSharedRef<FCurlHttpRequest> Cancelled = Active[Index];
			Active.RemoveAt(Index);
			// Must come before AbortTransfer, which frees the handle.
			curl_multi_remove_handle(static_cast<CURLM*>(Multi), static_cast<CURL*>(Cancelled->GetTransfer()));
			Cancelled->AbortTransfer();
			QueueCompletion(Cancelled);
			return;
		}
	}
}

void FHttpManager::QueueCompletion(const TSharedRef<FCurlHttpRequest>& Request)
{
	if (Request->MarkCompletionQueued())
	{
		Finished.Add(Request);
		// Needed for a request that failed before it started, when nothing else may be ticking.
		EnsureTicking();
	}
}

// No completion runs for the requests dropped here, including those already waiting in Finished.
void FHttpManager::DropAll()
{
	for (const TSharedRef<FCurlHttpRequest>& Request : Active)
	{
		curl_multi_remove_handle(static_cast<CURLM*>(Multi), static_cast<CURL*>(Request->GetTransfer()));
		Request->AbortTransfer();
	}
	Active.Reset();
	Finished.Reset();
}

void FHttpManager::CollectFinishedTransfers()
{
	int Running = 0;
	// Does not wait: it moves whatever data is ready and returns.
	curl_multi_perform(static_cast<CURLM*>(Multi), &Running);
	int Left = 0;
	while (CURLMsg* Message = curl_multi_info_read(static_cast<CURLM*>(Multi), &Left))
	{
		if (Message->msg != CURLMSG_DONE)
		{
			continue;
		}
		// Handle and result are copied out because the message is no longer valid after
		// curl_multi_remove_handle.
		CURL* Easy = Message->easy_handle;
		const CURLcode Result = Message->data.result;
		for (int32 Index = 0; Index < Active.Num(); ++Index)
		{
			if (Active[Index]->GetTransfer() == Easy)
			{
				const TSharedRef<FCurlHttpRequest> Done = Active[Index];
				Active.RemoveAt(Index);
				curl_multi_remove_handle(static_cast<CURLM*>(Multi), Easy);
				Done->FinishTransfer((int)Result);
				QueueCompletion(Done);
				break;
			}
		}
	}
}

// Applies each request's limit by the process clock, beside the one curl keeps itself. An expired
// request ends as Failed without a response.
void FHttpManager::CheckTimeouts()
{
	const double Now = FPlatformTime::Seconds();
	for (int32 Index = Active.Num() - 1; Index >= 0; --Index)
	{
		if (Active[Index]->HasTimedOut(Now))
		{
			const TSharedRef<FCurlHttpRequest> Expired = Active[Index];
			Active.RemoveAt(Index);
			curl_multi_remove_handle(static_cast<CURLM*>(Multi), static_cast<CURL*>(Expired->GetTransfer()));
			Expired->AbortTransfer();
			QueueCompletion(Expired);
		}
	}
}

void FHttpManager::CallCompletions()
{
	// A completion may start or cancel requests; those land in the lists for the next call.
	if (bCallingCompletions)
	{
		return;
	}
	bCallingCompletions = true;
	// Taking the whole list first lets callbacks queue new completions without changing the array
	// being walked.
	TArray<TSharedRef<FCurlHttpRequest>> Ready = MoveTemp(Finished);
	Finished.Reset();
	for (const TSharedRef<FCurlHttpRequest>& Request : Ready)
	{
		// A copy, so a callback may rebind or clear the request's delegate while it runs.
		const FHttpRequestCompleteDelegate Delegate = Request->OnProcessRequestComplete();
		const bool bConnected = Request->GetStatus() == EHttpRequestStatus::Succeeded;
		Delegate.ExecuteIfBound(FHttpRequestPtr(Request), Request->GetResponse(), bConnected);
	}
	bCallingCompletions = false;
}

bool FHttpManager::Tick(float DeltaSeconds)
{
	if (Multi && !Active.IsEmpty())
	{
		CollectFinishedTransfers();
		CheckTimeouts();
	}
	CallCompletions();
	// Tested after the completions, since a callback may have started another request. Returning
	// false takes the entry off the ticker.
	if (Active.IsEmpty() && Finished.IsEmpty())
	{
		TickToken.reset();
		return false;
	}
	return true;
}

// Blocks until both lists are empty or the limit for the reason is reached, 10 seconds by default.
// The deadline uses the steady clock, so it passes even if the process clock stands still.
void FHttpManager::Flush(EHttpFlushReason FlushReason)
{
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds((int64)(GetFlushTimeLimit(FlushReason) * 1000.0f));
	while (!Active.IsEmpty() || !Finished.IsEmpty())
	{
		if (std::chrono::steady_clock::now() >= Deadline)
		{
			while (!Active.IsEmpty())
			{
				// Each call removes the first entry, so index 0 is the next one until none are
				// left.
				CancelRequest(Active[0].Get());
			}
			CallCompletions();
			break;
		}
		if (Multi && !Active.IsEmpty())
		{
			// Sleeps until a socket is ready, at most 20 milliseconds, to keep the loop from
			// spinning.
			curl_multi_poll(static_cast<CURLM*>(Multi), nullptr, 0, 20, nullptr);
		}
		CollectFinishedTransfers();
		CheckTimeouts();
		CallCompletions();
	}
}
