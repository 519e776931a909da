#pragma once

#include "Delegates/Delegate.h"
#include "HttpFwd.h"
#include "Interfaces/IHttpBase.h"

namespace EHttpRequestStatus
{
	enum Type
	{
		NotStarted,
		Processing,
		// The transfer did not finish: refused before starting, cancelled, timed out, cut at the
		// body cap, too many redirects.
		Failed,
		// No connection could be made.
		Failed_ConnectionError,
		// An answer arrived, whatever its response code.
		Succeeded,
	};

	inline bool IsFinished(Type Status)
	{
		return Status == Failed || Status == Failed_ConnectionError || Status == Succeeded;
	}
}

// Called once per processed request, on the game thread from the core ticker. bConnectedSuccessfully
// is true when an answer arrived (a 404 too); on failure the response is null.
DECLARE_DELEGATE_ThreeParams(FHttpRequestCompleteDelegate, FHttpRequestPtr /*Request*/, FHttpResponsePtr /*Response*/, bool /*bConnectedSuccessfully*/);

// One HTTP transfer. Made by FHttpModule::CreateRequest, set up, then started once with
// ProcessRequest; the module keeps it alive until its completion has run.
class IHttpRequest : public IHttpBase
{
public:
	virtual FString GetVerb() const = 0;
	virtual void SetVerb(const FString& Verb) = 0;
	virtual void SetURL(const FString& URL) = 0;
	// A name that is not an HTTP token, or a value with a line break or NUL, is not set.
	virtual void SetHeader(const FString& HeaderName, const FString& HeaderValue) = 0;
	virtual void SetContent(const TArray<uint8>& ContentPayload) = 0;
	virtual void SetContentAsString(const FString& ContentString) = 0;
	// The whole transfer's limit in seconds, in place of the module's; 0 or less means the module's.
	virtual void SetTimeout(float InTimeoutSecs) = 0;
	virtual void ClearTimeout() = 0;
	virtual TOptional<float> GetTimeout() const = 0;

	// Starts the transfer. False when it was already started or cannot start (an address that is
	// not http or https, a malformed verb); the completion still runs, on the next tick, failed.
	virtual bool ProcessRequest() = 0;
	// Stops a transfer under way; its completion runs on the next tick, failed.
	virtual void CancelRequest() = 0;

	virtual EHttpRequestStatus::Type GetStatus() const = 0;
	virtual FHttpResponsePtr GetResponse() const = 0;
	// Seconds since ProcessRequest, on the process clock.
	virtual float GetElapsedTime() const = 0;

	virtual FHttpRequestCompleteDelegate& OnProcessRequestComplete() = 0;
};
