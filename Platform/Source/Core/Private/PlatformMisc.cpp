/*
 * Keeps the state behind exit requests, wraps environment variables, picks a default culture name
 * and fills buffers with random bytes from the kernel. Exit requests meet in
 * RequestExitWithStatus, which stores the code and the forced flag before it raises the engine's
 * own request. The locale override is guarded by a mutex and wins over the environment for as long
 * as it is not empty.
 */
#include "HAL/PlatformMisc.h"

#include "CoreGlobals.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <sys/random.h>

namespace
{
	// What the engine loop does not need to know about an exit request.
	struct FExitDetails
	{
		bool bForced = false;
		uint8 ReturnCode = 0;
	};

	FExitDetails& ExitDetails()
	{
		static FExitDetails Details;
		return Details;
	}

	std::mutex& LocaleMutex()
	{
		static std::mutex Mutex;
		return Mutex;
	}

	FString& LocaleOverride()
	{
		static FString Override;
		return Override;
	}

	// "de_DE.UTF-8@euro" -> "de-DE"; "C" and "POSIX" name no language.
	FString CultureFromPosixLocale(const char* Value)
	{
		std::string Locale(Value);
		const size_t Cut = Locale.find_first_of(".@");
		if (Cut != std::string::npos)
		{
			Locale.resize(Cut);
		}
		if (Locale.empty() || Locale == "C" || Locale == "POSIX")
		{
			return FString();
		}
		for (char& C : Locale)
		{
			if (C == '_')
			{
				C = '-';
			}
		}
		return FString(Locale);
	}
}

void FPlatformMisc::RequestExit(bool bForce, const TCHAR* CallSite)
{
	RequestExitWithStatus(bForce, 0, CallSite);
}

void FPlatformMisc::RequestExitWithStatus(bool bForce, uint8 ReturnCode, const TCHAR* CallSite)
{
	FExitDetails& Details = ExitDetails();
	// While an exit is already pending the stored code stays, yet a later call can still make the
	// exit forced: (false, 3) followed by (true, 0) leaves code 3 and bForced true.
	if (!IsEngineExitRequested())
	{
		Details.ReturnCode = ReturnCode;
	}
	Details.bForced = Details.bForced || bForce;
	RequestEngineExit(CallSite ? CallSite : TEXT("FPlatformMisc::RequestExit"));
}

bool FPlatformMisc::WasForcedExitRequested()
{
	return ExitDetails().bForced;
}

uint8 FPlatformMisc::GetRequestedExitCode()
{
	return ExitDetails().ReturnCode;
}

FString FPlatformMisc::GetEnvironmentVariable(const TCHAR* VariableName)
{
	if (!VariableName || !*VariableName)
	{
		return FString();
	}
	const char* Value = std::getenv(FTCHARToUTF8(VariableName).Get());
	return Value ? FString(Value) : FString();
}

void FPlatformMisc::SetEnvironmentVar(const TCHAR* VariableName, const TCHAR* Value)
{
	if (!VariableName || !*VariableName)
	{
		return;
	}
	const FTCHARToUTF8 Name(VariableName);
	if (!Value || !*Value)
	{
		::unsetenv(Name.Get());
	}
	else
	{
		::setenv(Name.Get(), FTCHARToUTF8(Value).Get(), 1);
	}
}

FString FPlatformMisc::GetDefaultLocale()
{
	{
		std::lock_guard<std::mutex> Lock(LocaleMutex());
		if (!LocaleOverride().IsEmpty())
		{
			// The result is copied while the lock is held, so a concurrent override cannot change
			// it halfway.
			return LocaleOverride();
		}
	}
	// The first of these that is set decides, as POSIX orders them for message language.
	for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
	{
		const char* Value = std::getenv(Variable);
		if (Value && *Value)
		{
			// A variable that names no language still ends the search: LC_ALL=C gives en-US even
			// if LANG is de_DE.UTF-8.
			const FString Culture = CultureFromPosixLocale(Value);
			return Culture.IsEmpty() ? FString(TEXT("en-US")) : Culture;
		}
	}
	return FString(TEXT("en-US"));
}

FString FPlatformMisc::GetDefaultLanguage()
{
	return GetDefaultLocale();
}

void FPlatformMisc::SetDefaultLocaleOverride(const FString& Locale)
{
	std::lock_guard<std::mutex> Lock(LocaleMutex());
	LocaleOverride() = Locale;
}

bool FPlatformMisc::GetSystemRandomBytes(void* OutBytes, SIZE_T NumBytes)
{
	uint8* Cursor = (uint8*)OutBytes;
	while (NumBytes > 0)
	{
		// getrandom may deliver fewer bytes than asked, so the loop moves on by what it got. After
		// a false return the start of the buffer may already be overwritten.
		const ssize_t Got = getrandom(Cursor, NumBytes, 0);
		if (Got < 0)
		{
			if (errno == EINTR)
			{
				continue;
			}
			return false;
		}
		Cursor += Got;
		NumBytes -= (SIZE_T)Got;
	}
	return true;
}

void FPlatformMisc::ResetForTests()
{
	ResetEngineExitRequestForTests();
	// bForced only accumulates, so without this a forced request would carry over into the next
	// test.
	ExitDetails() = FExitDetails();
	SetDefaultLocaleOverride(FString());
}
