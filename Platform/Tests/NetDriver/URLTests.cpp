// Travel URLs that name a server, and what logs may show of them.
#include "Containers/StringConv.h"
#include "Engine/EngineBaseTypes.h"
#include "Misc/CommandLine.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

TEST(FURLServerTest, HostAndPortAreTakenFromAServerAddress)
{
	struct FCase
	{
		const TCHAR* Text;
		const TCHAR* Host;
		int32 Port;
		const TCHAR* Map;
		// Counts the entries after the question marks, with or without a value: ?listen?Port=7801
		// gives 2, and a Port=0 that is refused as a port still counts as 1.
		int32 NumOptions;
	};
	const FCase Cases[] = {
		{TEXT("127.0.0.1:7790?Name=Ann?Password=x"), TEXT("127.0.0.1"), 7790, TEXT(""), 2},
		{TEXT("127.0.0.1"), TEXT("127.0.0.1"), FURL::DefaultPort, TEXT(""), 0},
		{TEXT("localhost:8000"), TEXT("localhost"), 8000, TEXT(""), 0},
		// Maps stay maps, even with a port option (the port a listen server asks for).
		{TEXT("/Game/Maps/Arena?listen?Port=7801"), TEXT(""), 7801, TEXT("/Game/Maps/Arena"), 2},
		{TEXT("Arena?listen"), TEXT(""), FURL::DefaultPort, TEXT("Arena"), 1},
		// Not an address: too few parts, a bad or out-of-range port.
		{TEXT("1.2.3"), TEXT(""), FURL::DefaultPort, TEXT("1.2.3"), 0},
		{TEXT("127.0.0.1:99999"), TEXT(""), FURL::DefaultPort, TEXT("127.0.0.1:99999"), 0},
		{TEXT("127.0.0.1:77a"), TEXT(""), FURL::DefaultPort, TEXT("127.0.0.1:77a"), 0},
		{TEXT("/Game/Maps/Arena?Port=0"), TEXT(""), FURL::DefaultPort, TEXT("/Game/Maps/Arena"), 1},
	};
	for (const FCase& Case : Cases)
	{
		const FURL URL(Case.Text);
		EXPECT_EQ(URL.Host, FString(Case.Host)) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(URL.Port, Case.Port) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(URL.Map, FString(Case.Map)) << TCHAR_TO_UTF8(Case.Text);
		EXPECT_EQ(URL.Op.Num(), Case.NumOptions) << TCHAR_TO_UTF8(Case.Text);
	}
	EXPECT_EQ(FURL(TEXT("127.0.0.1:7790?Name=Ann")).ToString(), FString(TEXT("127.0.0.1:7790?Name=Ann")));
}

TEST(FURLServerTest, AMapWithoutAPortListensOnTheCommandLinesPort)
{
	const FString Before = FCommandLine::Get();
	// -LanBeaconPort= stands before -Port= here, so a lookup that stopped at the first text ending
	// in Port= would give 20000 instead of 7811.
	FCommandLine::Set(TEXT("-HostJoin=host -LanBeaconPort=20000 -Port=7811"));
	EXPECT_EQ(FURL(TEXT("/Game/Maps/Lobby?listen")).Port, 7811);
	EXPECT_EQ(FURL(TEXT("/Game/Maps/Lobby?listen?Port=7802")).Port, 7802) << "the URL's own port wins";
	EXPECT_EQ(FURL(TEXT("127.0.0.1")).Port, FURL::DefaultPort) << "a server to join keeps the default";
	FCommandLine::Set(TEXT("-LanBeaconPort=20000"));
	EXPECT_EQ(FURL(TEXT("/Game/Maps/Lobby?listen")).Port, FURL::DefaultPort) << "another switch ending in Port= is no port";
	// The checks above are EXPECTs, which do not leave the test, so this restore is reached even
	// when one of them fails.
	FCommandLine::Set(*Before);
}

TEST(FURLServerTest, PasswordValuesAreHiddenForLogs)
{
	struct FCase
	{
		const TCHAR* Text;
		const TCHAR* Logged;
	};
	const FCase Cases[] = {
		{TEXT("127.0.0.1:7777?Name=Ann?Password=hunter2"), TEXT("127.0.0.1:7777?Name=Ann?Password=***")},
		{TEXT("127.0.0.1:7777?PASSWORD=a?password=b#Spawn"), TEXT("127.0.0.1:7777?PASSWORD=***?password=***#Spawn")},
		{TEXT("Password=first?Name=Ann"), TEXT("Password=***?Name=Ann")},
		// Empty passwords stay empty; options that only end in the word are not passwords.
		{TEXT("Map?Password=?Name=Ann"), TEXT("Map?Password=?Name=Ann")},
		{TEXT("Map?OldPassword=keep"), TEXT("Map?OldPassword=keep")},
		{TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FURL::HidePassword(Case.Text), FString(Case.Logged)) << TCHAR_TO_UTF8(Case.Text);
	}
}
