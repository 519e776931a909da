#pragma once

#include "HttpFwd.h"
#include "Interfaces/IHttpBase.h"

namespace EHttpResponseCodes
{
	enum Type
	{
		Unknown = 0,
		Ok = 200,
		NoContent = 204,
		Moved = 301,
		Redirect = 302,
		NotModified = 304,
		BadRequest = 400,
		NotFound = 404,
		ServerError = 500,
	};
}

// A finished transfer: the final answer after any redirects.
class IHttpResponse : public IHttpBase
{
public:
	virtual int32 GetResponseCode() const = 0;
	// The body decoded as UTF-8; malformed bytes become U+FFFD.
	virtual FString GetContentAsString() const = 0;
	// The address the answer came from, after redirects.
	virtual FString GetEffectiveURL() const = 0;
};
