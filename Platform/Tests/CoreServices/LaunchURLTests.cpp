/*
 * Checks which addresses may be opened and how an accepted one reaches the system's opener. The
 * first test runs a table of addresses while launches are only recorded, and compares the check,
 * the launch, the error text and the record. The second turns recording off and starts a small
 * script in place of xdg-open, found through a changed PATH. Process-wide state such as PATH and
 * child processes is therefore part of what it has to restore and wait for.
 */
#include "HAL/PlatformProcess.h"
#include "ServicesTestFixture.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

TEST_F(FServicesTest, LaunchURLTakesOnlyPlainWebAndMailAddresses)
{
	const std::u16string Long(2048 - 18, u'a');
	struct FCase
	{
		std::u16string URL;
		std::u16string Parms;
		bool bAccepted;
	};
	const FCase Cases[] = {
		{u"https://127.0.0.1/news?id=1&x=%20y#top", u"", true},
		{u"HTTP://127.0.0.1/", u"", true},
		{u"mailto:player@127.0.0.1", u"", true},
		{u"https://127.0.0.1/" + Long, u"", true},
		{u"https://127.0.0.1/" + Long + u"b", u"", false},
		{u"https://127.0.0.1/a", u"?page=2", true},
		{u"https://127.0.0.1/a", u" --new-window", false},
		{u"https://127.0.0.1/a b", u"", false},
		{u" https://127.0.0.1/", u"", false},
		{u"https://127.0.0.1/\t", u"", false},
		{u"https://127.0.0.1/a\u00a0b", u"", false},
		{u"https://127.0.0.1/a\u2028b", u"", false},
		{u"https://127.0.0.1/a\u3000b", u"", false},
		{u"https://127.0.0.1/a\ufeffb", u"", false},
		{u"https://127.0.0.1/\"onload", u"", false},
		{u"https://127.0.0.1/'x'", u"", false},
		{u"https://127.0.0.1/`id`", u"", false},
		{u"https://127.0.0.1/a\x7f", u"", false},
		{u"ftp://127.0.0.1/", u"", false},
		{u"https:/127.0.0.1/", u"", false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString(Case.URL + Case.Parms).ToUtf8());
		FString Error;
		// The check sees the joined address, while the launch gets two parts and must judge them
		// joined. A harmless address is therefore still refused when its parameters contain a
		// space.
		EXPECT_EQ(FPlatformProcess::CanLaunchURL(FString(Case.URL + Case.Parms).GetStd().c_str()), Case.bAccepted);
		EXPECT_EQ(FPlatformProcess::LaunchURL(FString(Case.URL).GetStd().c_str(), FString(Case.Parms).GetStd().c_str(), &Error), Case.bAccepted);
		// An error text is set exactly when the address is refused.
		EXPECT_EQ(Error.IsEmpty(), Case.bAccepted);
	}
	// Only what was accepted reached the recorder.
	EXPECT_EQ(FPlatformProcess::GetRecordedURLs().Num(), 5);
}

TEST_F(FServicesTest, RealLaunchFindsTheOpenerOnThePathAndGivesItOneArgument)
{
	// A stand-in opener, first on PATH, that writes down what it was given.
	WriteBytes("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n");
	std::filesystem::permissions(NativePath("bin/xdg-open"), std::filesystem::perms::owner_all);
	const char* OldPath = std::getenv("PATH");
	// Copied, because the pointer from getenv may no longer be valid once setenv changes the
	// variable.
	const std::string SavedPath = OldPath ? OldPath : "";
	::setenv("PATH", (NativePath("bin") + ":" + SavedPath).c_str(), 1);

	FPlatformProcess::SetLaunchRecording(false);
	FString Error;
	// A shell would split or expand the characters ; $( ) | and &, so they arrive intact only if
	// the address is passed directly as one argument.
	const bool bLaunched = FPlatformProcess::LaunchURL(TEXT("https://127.0.0.1/news?a=1;b=$(id)|x&c=2"), nullptr, &Error);
	int Status = -1;
	// The opener is the only child: wait for it without any clock.
	const pid_t Child = bLaunched ? ::waitpid(-1, &Status, 0) : -1;
	::setenv("PATH", SavedPath.c_str(), 1);

	// The fatal checks come after PATH is restored, since a failed one leaves the test at once.
	ASSERT_TRUE(bLaunched) << Error.ToUtf8();
	ASSERT_GT(Child, 0);
	EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
	EXPECT_EQ(ReadBytes("bin/xdg-open.args"), "1\nhttps://127.0.0.1/news?a=1;b=$(id)|x&c=2\n");
	EXPECT_TRUE(FPlatformProcess::GetRecordedURLs().IsEmpty());

	// A refused address starts nothing.
	EXPECT_FALSE(FPlatformProcess::LaunchURL(TEXT("https://127.0.0.1/a b"), nullptr, &Error));
	// With no child left to wait for, waitpid returns -1; a running one would give 0.
	EXPECT_EQ(::waitpid(-1, &Status, WNOHANG), -1);
}
