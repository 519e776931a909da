/*
 * Covers starting programs, opening links, the exit request and the choice of locale. While launch
 * recording is on, CreateProc and LaunchURL store what they were asked to do and start nothing, so
 * the exact arguments can be inspected afterwards. One test turns recording off, runs a real
 * program and looks at the file it makes. The records, the exit request and the locale override
 * are shared state, which the fixture's reset clears; environment variables are saved and put back
 * by the test that changes them.
 */
#include "CoreGlobals.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "ServicesTestFixture.h"

namespace
{
	std::vector<std::string> ToStd(const TArray<FString>& Strings)
	{
		std::vector<std::string> Result;
		for (const FString& S : Strings)
		{
			Result.push_back(S.ToUtf8());
		}
		return Result;
	}
}

TEST(PlatformProcess, SplitsArgumentsWithoutShellMeaning)
{
	struct FCase
	{
		const TCHAR* Parms;
		std::vector<std::string> Expected;
	};
	// Whitespace and double quotes shape the result, and a backslash keeps a quote as a character.
	// Semicolons, backticks, pipes and $( ) stay plain text. A pair of empty quotes gives one
	// empty argument, whereas blank text gives none.
	const FCase Cases[] = {
		{TEXT("a b  c"), {"a", "b", "c"}},
		{TEXT("\"two words\" x"), {"two words", "x"}},
		{TEXT("-name=\"a b\""), {"-name=a b"}},
		{TEXT("a;rm -rf ~"), {"a;rm", "-rf", "~"}},
		{TEXT("\"$(touch pwned); `id` | cat > f\""), {"$(touch pwned); `id` | cat > f"}},
		{TEXT("say \\\"hi\\\""), {"say", "\"hi\""}},
		{TEXT("\"\" x"), {"", "x"}},
		{TEXT(""), {}},
		{TEXT("  \t "), {}},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(ToStd(FPlatformProcess::SplitArguments(FString(Case.Parms))), Case.Expected) << FString(Case.Parms).ToUtf8();
	}
}

TEST_F(FServicesTest, LaunchesAreRecordedInTests)
{
	ASSERT_TRUE(FPlatformProcess::IsLaunchRecording());
	uint32 Pid = 99;
	// The quotes hold the first argument together across its spaces and semicolon; $(id) stands
	// outside them and becomes the second.
	FProcHandle Handle = FPlatformProcess::CreateProc(TEXT("/usr/bin/touch"), *FString(std::string("\"") + NativePath("x; touch ") + NativePath("pwned") + "\" $(id)"), true, false, false, &Pid, 0, TEXT("/tmp"), nullptr);
	// A recorded launch gives a valid handle that has already finished with code 0. The starting
	// values 99 and -1 prove that the process id and return code are really written.
	EXPECT_TRUE(Handle.IsValid());
	EXPECT_FALSE(FPlatformProcess::IsProcRunning(Handle));
	int32 ReturnCode = -1;
	EXPECT_TRUE(FPlatformProcess::GetProcReturnCode(Handle, &ReturnCode));
	EXPECT_EQ(ReturnCode, 0);
	EXPECT_EQ(Pid, 0u);
	// No program ran, so touch has left no file in the test folder.
	EXPECT_EQ(CountEntries(), 0);

	const TArray<FRecordedProcess> Processes = FPlatformProcess::GetRecordedProcesses();
	ASSERT_EQ(Processes.Num(), 1);
	EXPECT_EQ(Processes[0].Executable.ToUtf8(), "/usr/bin/touch");
	EXPECT_EQ(ToStd(Processes[0].Arguments), (std::vector<std::string>{NativePath("x; touch ") + NativePath("pwned"), "$(id)"}));
	EXPECT_EQ(Processes[0].WorkingDirectory.ToUtf8(), "/tmp");
	EXPECT_TRUE(Processes[0].bDetached);

	FString Error;
	EXPECT_TRUE(FPlatformProcess::LaunchURL(TEXT("https://example.com/talmer?q=1;2"), nullptr, &Error));
	EXPECT_TRUE(FPlatformProcess::LaunchURL(TEXT("mailto:someone@example.com"), nullptr, nullptr));
	// Characters outside ASCII are accepted, including one above U+FFFF, which takes a proper
	// surrogate pair.
	EXPECT_TRUE(FPlatformProcess::LaunchURL(TEXT("https://example.com/J\u00fcrgen/\u6587/\U0001F600"), nullptr, nullptr));
	// Links that would show other than where they go, or lose characters on the way out.
	const std::u16string Refused[] = {
		u"file:///etc/passwd",
		u"javascript:alert(1)",
		u"/usr/bin/xterm",
		u"https://",
		u"http://a\nb",
		u"",
		u"https://example.com/\u202Egnp.exe",
		u"https://example.com/\u2067x\u2069",
		u"https://example.com/\u200Fleft",
		u"https://example.com/\u0085next",
		u"https://example.com/\u009B",
		u"https://example.com/\xD800",
		u"https://example.com/\xDC00\xD800",
	};
	// The list holds wrong or missing schemes, a missing host, control characters, marks that
	// change the text direction, and surrogates that are alone or in the wrong order. Each must be
	// refused with a reason.
	for (const std::u16string& URL : Refused)
	{
		EXPECT_FALSE(FPlatformProcess::LaunchURL(URL.c_str(), nullptr, &Error)) << FString(URL).ToUtf8();
		EXPECT_FALSE(Error.IsEmpty());
	}
	// The parameter text is checked too, even where the address alone would pass.
	EXPECT_FALSE(FPlatformProcess::LaunchURL(TEXT("https://example.com/"), TEXT("?q=\u202E"), &Error));
	const TArray<FRecordedURL> URLs = FPlatformProcess::GetRecordedURLs();
	// Only the three accepted links were recorded.
	ASSERT_EQ(URLs.Num(), 3);
	EXPECT_EQ(URLs[0].URL.ToUtf8(), "https://example.com/talmer?q=1;2");

	ResetCoreServicesForTests();
	EXPECT_TRUE(FPlatformProcess::GetRecordedProcesses().IsEmpty());
	EXPECT_TRUE(FPlatformProcess::GetRecordedURLs().IsEmpty());
}

TEST_F(FServicesTest, RealLaunchPassesArgumentsLiterally)
{
	// Has to come before CreateProc, which would otherwise record the launch and make no file.
	FPlatformProcess::SetLaunchRecording(false);
	// Through a shell this would make "x", "pwned" and more; spawned directly it makes one oddly
	// named file.
	const std::string Odd = NativePath("x; touch pwned; $(touch pwned2) `touch pwned3`");
	uint32 Pid = 0;
	// The test folder is also the working directory, so stray files made by a shell would show up
	// in the count below.
	FProcHandle Handle = FPlatformProcess::CreateProc(TEXT("touch"), *FString("\"" + Odd + "\""), false, true, true, &Pid, 0, *FString(TempDir), nullptr);
	ASSERT_TRUE(Handle.IsValid());
	EXPECT_GT(Pid, 0u);
	// The return code and the file are settled only once the process has ended.
	FPlatformProcess::WaitForProc(Handle);
	int32 ReturnCode = -1;
	EXPECT_TRUE(FPlatformProcess::GetProcReturnCode(Handle, &ReturnCode));
	EXPECT_EQ(ReturnCode, 0);
	EXPECT_TRUE(IFileManager::Get().FileExists(*FString(Odd)));
	EXPECT_FALSE(IFileManager::Get().FileExists(*TempPath("pwned")));
	EXPECT_EQ(CountEntries(), 1);
	FPlatformProcess::CloseProc(Handle);

	// A program that cannot be started gives an invalid handle. Null is accepted for the process
	// id and the working directory.
	FProcHandle Missing = FPlatformProcess::CreateProc(TEXT("/nonexistent/program"), TEXT(""), false, false, false, nullptr, 0, nullptr, nullptr);
	EXPECT_FALSE(Missing.IsValid());
	EXPECT_TRUE(FPlatformProcess::GetRecordedProcesses().IsEmpty());
}

TEST(PlatformProcess, KnowsTheMachineAndProgram)
{
	EXPECT_NE(FString(FPlatformProcess::ComputerName()).Len(), 0);
	EXPECT_NE(FString(FPlatformProcess::UserName()).Len(), 0);
	const std::string Exe = FString(FPlatformProcess::ExecutablePath()).ToUtf8();
	// Ties the test to the name of its own program, so renaming the test target breaks this check.
	EXPECT_EQ(std::string(FString(FPlatformProcess::ExecutableName()).ToUtf8()), "CoreServicesTests");
	EXPECT_EQ(FString(FPlatformProcess::BaseDir()).ToUtf8() + "CoreServicesTests", Exe);
}

TEST_F(FServicesTest, ExitRequestIsAFlagForTheLoop)
{
	EXPECT_FALSE(IsEngineExitRequested());
	// Even a forced request returns and just sets flags; ending the process here would end the
	// test run.
	FPlatformMisc::RequestExit(true, TEXT("QuitButton"));
	EXPECT_TRUE(IsEngineExitRequested());
	EXPECT_TRUE(FPlatformMisc::WasForcedExitRequested());
	EXPECT_EQ(GetEngineExitRequestReason().ToUtf8(), "QuitButton");
	// The first reason is kept, and a later request does not replace it.
	RequestEngineExit(TEXT("Later"));
	EXPECT_EQ(GetEngineExitRequestReason().ToUtf8(), "QuitButton");

	ResetCoreServicesForTests();
	EXPECT_FALSE(IsEngineExitRequested());
	EXPECT_FALSE(FPlatformMisc::WasForcedExitRequested());
}

TEST_F(FServicesTest, DefaultLocaleFromEnvironmentOrOverride)
{
	struct FCase
	{
		const char* LcAll;
		const char* Lang;
		const char* Expected;
	};
	// LC_ALL outranks LANG even when it is "C", which gives en-US and does not fall through to
	// LANG. The encoding and the modifier are cut off and the underscore becomes a dash, so
	// "fr_FR.UTF-8@euro" gives "fr-FR".
	const FCase Cases[] = {
		{"", "de_DE.UTF-8", "de-DE"},
		{"", "pt_BR", "pt-BR"},
		{"fr_FR.UTF-8@euro", "de_DE.UTF-8", "fr-FR"},
		{"C", "de_DE.UTF-8", "en-US"},
		{"", "POSIX", "en-US"},
		{"", "", "en-US"},
	};
	// The environment belongs to the whole process, so the three values are kept here and put back
	// at the end for later tests.
	const FString SavedLcAll = FPlatformMisc::GetEnvironmentVariable(TEXT("LC_ALL"));
	const FString SavedMessages = FPlatformMisc::GetEnvironmentVariable(TEXT("LC_MESSAGES"));
	const FString SavedLang = FPlatformMisc::GetEnvironmentVariable(TEXT("LANG"));
	// Emptied so that a setting of the machine running the test cannot sway the table.
	FPlatformMisc::SetEnvironmentVar(TEXT("LC_MESSAGES"), TEXT(""));
	for (const FCase& Case : Cases)
	{
		FPlatformMisc::SetEnvironmentVar(TEXT("LC_ALL"), *FString(Case.LcAll));
		FPlatformMisc::SetEnvironmentVar(TEXT("LANG"), *FString(Case.Lang));
		EXPECT_EQ(FPlatformMisc::GetDefaultLocale().ToUtf8(), Case.Expected) << Case.LcAll << " / " << Case.Lang;
	}
	FPlatformMisc::SetDefaultLocaleOverride(FString(TEXT("pt-BR")));
	EXPECT_EQ(FPlatformMisc::GetDefaultLanguage().ToUtf8(), "pt-BR");
	ResetCoreServicesForTests();
	// The last row left LC_ALL and LANG empty, so without the override the fallback returns.
	EXPECT_EQ(FPlatformMisc::GetDefaultLanguage().ToUtf8(), "en-US");
	EXPECT_TRUE(FPlatformMisc::GetEnvironmentVariable(TEXT("LC_ALL")).IsEmpty());

	FPlatformMisc::SetEnvironmentVar(TEXT("LC_ALL"), *SavedLcAll);
	FPlatformMisc::SetEnvironmentVar(TEXT("LC_MESSAGES"), *SavedMessages);
	FPlatformMisc::SetEnvironmentVar(TEXT("LANG"), *SavedLang);
}
