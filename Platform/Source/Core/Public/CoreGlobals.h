#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

// Frames the engine loop has completed; the loop increments it once per frame.
extern uint64 GFrameCounter;

// The engine loop polls this and leaves at the end of the frame in which it turned true.
bool IsEngineExitRequested();
void RequestEngineExit(const TCHAR* ReasonString);
void RequestEngineExit(const FString& ReasonString);

// Test hooks: the reason given with the first request since the last reset, and the reset.
const FString& GetEngineExitRequestReason();
void ResetEngineExitRequestForTests();
