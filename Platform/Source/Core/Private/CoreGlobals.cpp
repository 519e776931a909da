/*
 * Holds the frame counter and the process's request to exit, which is a flag and a reason and ends
 * nothing by itself. The first request wins: later ones change neither until the reset for tests.
 */
#include "CoreGlobals.h"

uint64 GFrameCounter = 0;

namespace
{
	struct FEngineExitRequest
	{
		bool bRequested = false;
		FString Reason;
	};

	FEngineExitRequest& ExitRequest()
	{
		static FEngineExitRequest Request;
		return Request;
	}
}

bool IsEngineExitRequested()
{
	return ExitRequest().bRequested;
}

void RequestEngineExit(const TCHAR* ReasonString)
{
	FEngineExitRequest& Request = ExitRequest();
	if (!Request.bRequested)
	{
		Request.Reason = FString(ReasonString);
		Request.bRequested = true;
	}
}

void RequestEngineExit(const FString& ReasonString)
{
	RequestEngineExit(*ReasonString);
}

const FString& GetEngineExitRequestReason()
{
	return ExitRequest().Reason;
}

void ResetEngineExitRequestForTests()
{
	ExitRequest() = FEngineExitRequest();
}
