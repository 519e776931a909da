#pragma once

#include "CoreMinimal.h"

// What requests and responses share: the address and the headers.
class IHttpBase
{
public:
	virtual ~IHttpBase() = default;

	virtual FString GetURL() const = 0;
	// Header names compare ignoring case; empty when there is no such header.
	virtual FString GetHeader(const FString& HeaderName) const = 0;
	// "Name: Value" for every header.
	virtual TArray<FString> GetAllHeaders() const = 0;
	virtual FString GetContentType() const = 0;
	virtual uint64 GetContentLength() const = 0;
	virtual const TArray<uint8>& GetContent() const = 0;
};
