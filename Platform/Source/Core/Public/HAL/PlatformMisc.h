#pragma once

#include "Containers/UnrealString.h"
#include "CoreTypes.h"

struct FPlatformMisc
{
	// Asks the engine loop to leave (see IsEngineExitRequested). Even bForce only raises the
	// flag: ending the process from here would take a test run down with it.
	static void RequestExit(bool bForce, const TCHAR* CallSite = nullptr);
	static void RequestExitWithStatus(bool bForce, uint8 ReturnCode, const TCHAR* CallSite = nullptr);
	static bool WasForcedExitRequested();
	static uint8 GetRequestedExitCode();

	// Empty when the variable is not set.
	static FString GetEnvironmentVariable(const TCHAR* VariableName);
	// An empty value removes the variable.
	static void SetEnvironmentVar(const TCHAR* VariableName, const TCHAR* Value);

	// The system's locale as a culture name ("de-DE" from LANG=de_DE.UTF-8; "en-US" when the
	// environment names none), unless overridden.
	static FString GetDefaultLocale();
	// The system's language; the same culture name as the locale here.
	static FString GetDefaultLanguage();
	// Test hook: pretend the system is set to this culture ("pt-BR"); empty removes the override.
	static void SetDefaultLocaleOverride(const FString& Locale);

	// Fills the buffer from the kernel's random source; false when it cannot deliver them all.
	static bool GetSystemRandomBytes(void* OutBytes, SIZE_T NumBytes);

	// Exit request and locale override cleared.
	static void ResetForTests();
};
