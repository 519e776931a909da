/*
 * Lets headers name shared pointers to requests and responses without including their full
 * interfaces.
 */
#pragma once

#include "Templates/SharedPointer.h"

class IHttpRequest;
class IHttpResponse;

typedef TSharedPtr<IHttpRequest> FHttpRequestPtr;
typedef TSharedRef<IHttpRequest> FHttpRequestRef;
typedef TSharedPtr<IHttpResponse> FHttpResponsePtr;
typedef TSharedRef<IHttpResponse> FHttpResponseRef;
