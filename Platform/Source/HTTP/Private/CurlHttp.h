#pragma once

#include "HAL/PlatformTime.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"

#include <string>
#include <vector>

class FHttpManager;

// Received header lines, in order. A name given more than once reads as its values joined
// with ", ", as HTTP defines.
class FHttpHeaderList
{
public:
	// A server sends a few dozen at most; past this many a response is refused, not kept.
	static constexpr int32 MaxReceivedHeaders = 128;

	// One header line as the server sent it (status lines start the list again: the headers so
	// far belonged to a redirect). False once the list would pass MaxReceivedHeaders.
	bool ReceiveLine(const char* Data, size_t Bytes);

	void Add(const FString& Name, const FString& Value) { Entries.Add(TPair<FString, FString>(Name, Value)); }
	void Set(const FString& Name, const FString& Value);
	void Reset() { Entries.Reset(); }
	FString Get(const FString& Name) const;
	TArray<FString> GetAll() const;
	const TArray<TPair<FString, FString>>& GetEntries() const { return Entries; }

private:
	TArray<TPair<FString, FString>> Entries;
};

class FCurlHttpResponse : public IHttpResponse
{
public:
	// IHttpBase
	FString GetURL() const override { return URL; }
	FString GetHeader(const FString& HeaderName) const override { return Headers.Get(HeaderName); }
	TArray<FString> GetAllHeaders() const override { return Headers.GetAll(); }
	FString GetContentType() const override { return Headers.Get(FString(TEXT("Content-Type"))); }
	uint64 GetContentLength() const override { return (uint64)Content.Num(); }
	const TArray<uint8>& GetContent() const override { return Content; }

	// IHttpResponse
	int32 GetResponseCode() const override { return ResponseCode; }
	FString GetContentAsString() const override;
	FString GetEffectiveURL() const override { return EffectiveURL; }

	FString URL;
	FString EffectiveURL;
	int32 ResponseCode = 0;
	FHttpHeaderList Headers;
	TArray<uint8> Content;
};

class FCurlHttpRequest : public IHttpRequest, public TSharedFromThis<FCurlHttpRequest>
{
public:
	FCurlHttpRequest() = default;
	~FCurlHttpRequest() override;

	// IHttpBase
	FString GetURL() const override { return URL; }
	FString GetHeader(const FString& HeaderName) const override { return Headers.Get(HeaderName); }
	TArray<FString> GetAllHeaders() const override { return Headers.GetAll(); }
	FString GetContentType() const override { return Headers.Get(FString(TEXT("Content-Type"))); }
	uint64 GetContentLength() const override { return (uint64)Content.Num(); }
	const TArray<uint8>& GetContent() const override { return Content; }

	// IHttpRequest
	FString GetVerb() const override { return Verb; }
	void SetVerb(const FString& InVerb) override;
	void SetURL(const FString& InURL) override;
	void SetHeader(const FString& HeaderName, const FString& HeaderValue) override;
	void SetContent(const TArray<uint8>& ContentPayload) override;
	void SetContentAsString(const FString& ContentString) override;
	void SetTimeout(float InTimeoutSecs) override;
	void ClearTimeout() override { Timeout.Reset(); }
	TOptional<float> GetTimeout() const override { return Timeout; }
	bool ProcessRequest() override;
	void CancelRequest() override;
	EHttpRequestStatus::Type GetStatus() const override { return Status; }
	FHttpResponsePtr GetResponse() const override { return Response; }
	float GetElapsedTime() const override;
	FHttpRequestCompleteDelegate& OnProcessRequestComplete() override { return CompleteDelegate; }

	// For the manager.
	// Makes the transfer handle with every safety option; false when that is not possible.
	bool CreateTransfer(float TotalTimeout, float ConnectionTimeout, int64 MaxBodyBytes, int32 MaxRedirects);
	void* GetTransfer() const { return Transfer; }
	// The handle is done with: its result becomes the status (and the response on success).
	void FinishTransfer(int CurlResult);
	// Ends the transfer as failed (cancelled or timed out).
	void AbortTransfer();
	void DestroyTransfer();
	bool HasTimedOut(double Now) const { return Status == EHttpRequestStatus::Processing && Now - StartTime >= EffectiveTimeout; }
	// False when the completion was already queued: it runs once.
	bool MarkCompletionQueued();

private:
	static size_t ReceiveBody(char* Data, size_t Size, size_t Count, void* User);
	static size_t ReceiveHeader(char* Data, size_t Size, size_t Count, void* User);

	FString URL;
	FString Verb = FString(TEXT("GET"));
	FHttpHeaderList Headers;
	TArray<uint8> Content;
	TOptional<float> Timeout;
	EHttpRequestStatus::Type Status = EHttpRequestStatus::NotStarted;
	TSharedPtr<FCurlHttpResponse> Response;
	FHttpRequestCompleteDelegate CompleteDelegate;
	double StartTime = 0.0;
	double EffectiveTimeout = 0.0;
	bool bCompletionPending = false;

	// The transfer under way.
	void* Transfer = nullptr;
	void* RequestHeaderList = nullptr;
	std::vector<uint8> ReceivedBody;
	FHttpHeaderList ReceivedHeaders;
	int64 MaxBody = 0;
	bool bBodyOverCap = false;
};
