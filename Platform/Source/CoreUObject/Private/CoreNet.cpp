/*
 * Holds one validation failure reason per thread; a later failure replaces it, and taking it
 * clears it.
 */
#include "UObject/CoreNet.h"

#include "CoreMinimal.h"

namespace
{
	thread_local FString GValidateFailure;
}

void RPC_ValidateFailed(const TCHAR* Reason)
{
	GValidateFailure = Reason && *Reason ? FString(Reason) : FString(TEXT("validation failed"));
}

FString RPC_TakeValidateFailure()
{
	FString Reason = MoveTemp(GValidateFailure);
	GValidateFailure.Empty();
	return Reason;
}
