#pragma once

#include "CoreMinimal.h"
#include "HttpFwd.h"
#include "Interfaces/IHttpRequest.h"
#include "Modules/ModuleInterface.h"

class FHttpManager;

// The "HTTP" module: makes requests and owns the manager that runs them. Transfers go through
// libcurl on the game thread, pumped from the core ticker without blocking, so completions
// arrive there too. Safe by default: certificates and host names are verified, only http and
// https are spoken (redirects included, at most 5), and every transfer has a connect time-out,
// a total time-out and a cap on the body it will receive.
class HTTP_API FHttpModule : public IModuleInterface
{
public:
	static FHttpModule& Get();

	FHttpRequestRef CreateRequest();
	FHttpManager& GetHttpManager();

	// Whole-transfer limit (seconds) for requests without a time-out of their own. It is
	// measured on the process clock, so under the virtual clock it passes as the test steps it.
	float GetHttpTotalTimeout() const { return HttpTotalTimeout; }
	void SetHttpTotalTimeout(float InSeconds) { HttpTotalTimeout = InSeconds > 0.0f ? InSeconds : DefaultTotalTimeout; }
	float GetHttpTimeout() const { return GetHttpTotalTimeout(); }
	void SetHttpTimeout(float InSeconds) { SetHttpTotalTimeout(InSeconds); }
	// Time allowed to make the connection, in real seconds.
	float GetHttpConnectionTimeout() const { return HttpConnectionTimeout; }
	void SetHttpConnectionTimeout(float InSeconds) { HttpConnectionTimeout = InSeconds > 0.0f ? InSeconds : DefaultConnectionTimeout; }
	// A response whose body would grow past this many bytes fails.
	int64 GetMaxResponseBodyBytes() const { return MaxResponseBodyBytes; }
	void SetMaxResponseBodyBytes(int64 InBytes) { MaxResponseBodyBytes = InBytes > 0 ? InBytes : DefaultMaxResponseBodyBytes; }
	int32 GetMaxRedirects() const { return MaxRedirects; }

	static constexpr float DefaultTotalTimeout = 180.0f;
	static constexpr float DefaultConnectionTimeout = 60.0f;
	static constexpr int64 DefaultMaxResponseBodyBytes = 16ll * 1024 * 1024;

	~FHttpModule() override;

	// IModuleInterface
	void StartupModule() override;
	void ShutdownModule() override;

private:
	FHttpManager* Manager = nullptr;
	float HttpTotalTimeout = DefaultTotalTimeout;
	float HttpConnectionTimeout = DefaultConnectionTimeout;
	int64 MaxResponseBodyBytes = DefaultMaxResponseBodyBytes;
	int32 MaxRedirects = 5;
};
