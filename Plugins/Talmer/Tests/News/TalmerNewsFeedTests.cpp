/*
 * Checks how a JSON news feed is parsed, and how the news subsystem fetches a feed and its
 * pictures from a test server on loopback. The parsing tests call ParseNews directly and need no
 * game; the others run one, with the project's NewsUrl pointing at an address under test. GetNews
 * returns the current list at once, and its first call starts the request, so answers, items and
 * address must be set up before it. Tests then tick until the revision or the server's request
 * count has moved, and compare the list with what they expect.
 */
#include "Engine/Texture2D.h"
#include "Frontend/TalmerNewsSubsystem.h"
#include "GameTestEngine.h"
#include "TalmerLibrary.h"
#include "TalmerNewsTestServer.h"
#include "TalmerProjectSettings.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
	// Sets the title alone; the other fields keep their defaults, so no picture address comes with
	// it.
	FTalmerNewsItem ProjectItem(const TCHAR* Title)
	{
		FTalmerNewsItem Item;
		Item.Title = FText::FromString(Title);
		return Item;
	}

	// Keeps the order, so comparing the result checks number, order and titles of a list in one
	// step.
	TArray<FString> Titles(const TArray<FTalmerNewsItem>& Items)
	{
		TArray<FString> Out;
		for (const FTalmerNewsItem& Item : Items)
		{
			Out.Add(Item.Title.ToString());
		}
		return Out;
	}
}

TEST(TalmerNewsFeed, ReadsTheFeedShapesAndFields)
{
	struct FCase
	{
		const char* What;
		const TCHAR* Feed;
		// Whether the feed as a whole is accepted. An empty array is: it parses and yields no
		// items.
		bool bParses;
		// An accepted entry without a usable title still counts as an item and appears here as an
		// empty string.
		TArray<FString> Titles;
		// "tag|body|image|link" of the first item, when there is one.
		FString First;
	};
	// For example, a title of 12, a tag of true and a body of 1.5 give the title "12" and
	// "true|1.5||", the last two parts being empty because no address was given. A dropped address
	// does not drop its item: the ftp entry keeps its title A and loses only its image and link.
	const TArray<FCase> Cases = {
		{"top-level array", TEXT(R"J([{"title":"A","tag":"T","body":"B","image":"https://x/a.png","link":"http://x/a"},{"title":"Second"}])J"), true, {TEXT("A"), TEXT("Second")}, TEXT("T|B|https://x/a.png|http://x/a")},
		{"news object, other fields ignored", TEXT(R"J({"version":2,"news":[{"title":"A"}]})J"), true, {TEXT("A")}, TEXT("|||")},
		{"field names ignore case", TEXT(R"J([{"TITLE":"A","Tag":"T","BODY":"B","Image":"HTTPS://x/p.png","LINK":"HTTP://x"}])J"), true, {TEXT("A")}, TEXT("T|B|HTTPS://x/p.png|HTTP://x")},
		{"numbers and truth values are their text", TEXT(R"J([{"title":12,"tag":true,"body":1.5}])J"), true, {TEXT("12")}, TEXT("true|1.5||")},
		{"null, arrays and objects count as absent", TEXT(R"J([{"title":null,"tag":[1],"body":{"a":1}}])J"), true, {TEXT("")}, TEXT("|||")},
		{"entries that are not objects are skipped", TEXT(R"J(["text",{"title":"A"},3,null,{"title":"B"}])J"), true, {TEXT("A"), TEXT("B")}, TEXT("|||")},
		{"other schemes and protocol-relative addresses are dropped", TEXT(R"J([{"title":"A","image":"ftp://x/a.png","link":"//x/a"},{"image":"javascript:alert(1)","link":"file:///etc"}])J"), true, {TEXT("A"), TEXT("")}, TEXT("|||")},
		{"empty array", TEXT("[]"), true, {}, TEXT("")},
		{"array under another key", TEXT(R"J({"items":[{"title":"A"}]})J"), false, {}, TEXT("")},
		{"news is an object", TEXT(R"J({"news":{"title":"A"}})J"), false, {}, TEXT("")},
		{"top level is a string", TEXT(R"J("news")J"), false, {}, TEXT("")},
		{"not JSON", TEXT("<html>news</html>"), false, {}, TEXT("")},
		{"truncated", TEXT(R"J([{"title":"A"})J"), false, {}, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FTalmerNewsItem> Items;
		EXPECT_EQ(UTalmerNewsSubsystem::ParseNews(Case.Feed, Items), Case.bParses) << Case.What;
		EXPECT_EQ(Titles(Items), Case.Titles) << Case.What;
		// Rejected and empty feeds have no first item to look at, so their First value is not
		// compared.
		if (!Items.IsEmpty())
		{
			const FTalmerNewsItem& First = Items[0];
			EXPECT_EQ(FString::Printf(TEXT("%s|%s|%s|%s"), *First.Tag.ToString(), *First.Body.ToString(), *First.ImageUrl, *First.LinkUrl), Case.First) << Case.What;
			// Parsing only takes over the address as text; no picture is attached to the item yet.
			EXPECT_EQ(First.DownloadedImage, nullptr) << Case.What;
			EXPECT_TRUE(First.Image.IsNull()) << Case.What;
		}
	}
}

// The feed comes from outside: however large it is, what it brings in stays bounded.
TEST(TalmerNewsFeed, BoundsTheItemsAndTheirTexts)
{
	FString Feed = TEXT("[");
	// Twenty items more than allowed, titled by their index. The comma goes before each item
	// except number 0, which keeps the array valid.
	for (int32 Index = 0; Index < UTalmerNewsSubsystem::MaxFeedItems + 20; ++Index)
	{
		Feed += FString::Printf(TEXT("%s{\"title\":\"%d\"}"), Index ? TEXT(",") : TEXT(""), Index);
	}
	Feed += TEXT("]");
	TArray<FTalmerNewsItem> Items;
	ASSERT_TRUE(UTalmerNewsSubsystem::ParseNews(Feed, Items));
	ASSERT_EQ(Items.Num(), UTalmerNewsSubsystem::MaxFeedItems);
	// The last title is the limit minus one, so the first items are kept and the surplus is cut
	// from the end.
	EXPECT_EQ(Items.Last().Title.ToString(), FString::FromInt(UTalmerNewsSubsystem::MaxFeedItems - 1));

	const FString Long = FString::ChrN(UTalmerNewsSubsystem::MaxTextLength + 500, TEXT('x'));
	// The scheme is one that is accepted, so length is the only reason left for dropping this
	// address.
	const FString LongAddress = TEXT("https://x/") + Long;
	// Emptied so that the count of 1 below speaks for the second feed alone.
	Items.Reset();
	ASSERT_TRUE(UTalmerNewsSubsystem::ParseNews(FString::Printf(TEXT(R"J([{"title":"%s","body":"%s","image":"%s","link":"%s"}])J"), *Long, *Long, *LongAddress, *LongAddress), Items));
	ASSERT_EQ(Items.Num(), 1);
	EXPECT_EQ(Items[0].Title.ToString().Len(), UTalmerNewsSubsystem::MaxTextLength);
	EXPECT_EQ(Items[0].Body.ToString().Len(), UTalmerNewsSubsystem::MaxTextLength);
	// A shortened address would lead somewhere else; it is dropped instead.
	EXPECT_TRUE(Items[0].ImageUrl.IsEmpty());
	EXPECT_TRUE(Items[0].LinkUrl.IsEmpty());
}

// A game whose project has two items of its own and a feed on loopback.
class FTalmerNewsFetchTest : public FTalmerGameTestBase
{
protected:
	void ConfigureGame(FGameTestOptions& Options) override { Options.Map = TEXT("/Talmer/Examples/Maps/Talmer_Gameplay"); }

	void SetUp() override
	{
		FTalmerGameTestBase::SetUp();
		// A fatal assertion in the base ends only the base's SetUp, so it has to be asked for here
		// before going on.
		if (HasFatalFailure())
		{
			return;
		}
		// Setting these once the game is running is early enough, because nothing is fetched until
		// GetNews is first called.
		Project()->News = {ProjectItem(TEXT("Project 1")), ProjectItem(TEXT("Project 2"))};
		Project()->NewsUrl = Server.Url("/feed.json");
	}

	// A new game instance, so a new news subsystem that has fetched nothing yet.
	void StartNewGame()
	{
		FGameTestOptions Options;
		ConfigureGame(Options);
		Game().Stop();
		// A failed assertion leaves only this helper, so callers wrap the call in
		// ASSERT_NO_FATAL_FAILURE to stop as well.
		ASSERT_TRUE(Game().Start(Options));
	}

	static UTalmerProjectSettings* Project() { return GetMutableDefault<UTalmerProjectSettings>(); }
	// Looked up on each call, because StartNewGame replaces the subsystem and a pointer kept from
	// before would be stale.
	UTalmerNewsSubsystem* News() const { return UTalmerNewsSubsystem::Get(GetWorld()); }

	// The server answers in real time, so waiting is bounded in real time too. The frames are
	// short: the transfers' time-outs run on the virtual clock, and a long real wait must not
	// add up to minutes of it.
	template <typename PredicateType>
	bool TickUntil(PredicateType Predicate)
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while (!Predicate() && std::chrono::steady_clock::now() < Deadline)
		{
			Game().TickOnce(0.001);
		}
		// Asked once more, so a condition met by the last frame before the deadline still counts.
		// Predicates run many times and must not change anything.
		return Predicate();
	}

	// For answers that must change nothing: frames for a while of real time, so that an answer on
	// its way has landed before the test looks.
	void TickForAWhile()
	{
		const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
		while (std::chrono::steady_clock::now() < Until)
		{
			Game().TickOnce(0.001);
		}
	}

	// Lets whatever is under way land, then a few frames more.
	void TickUntilServed(const std::string& Prefix, int32 Count)
	{
		// Counts requests over all paths that begin with the prefix: "/pic" adds up the requests
		// for every numbered picture.
		ASSERT_TRUE(TickUntil([&]()
							  { return Server.CountRequests(Prefix) >= Count; }));
		TickForAWhile();
	}

	// The feed's answer arrived: the revision moved, or the request finished without a change.
	bool TickUntilRevisionAbove(int32 Revision)
	{
		// Take the revision before the call that starts the request. If it were read after the
		// answer had landed, this would wait for a step that never comes.
		return TickUntil([&]()
						 { return News()->GetRevision() > Revision; });
	}

	FString PictureUrl(int32 Index) const { return Server.Url("/pic" + std::to_string(Index) + ".png"); }

	// As a member it exists before SetUp asks it for an address and lasts until after TearDown.
	FNewsTestServer Server;
};

TEST_F(FTalmerNewsFetchTest, WithoutAWebFeedAddressOnlyTheProjectItemsShowAndNothingIsAsked)
{
	// An empty address, another scheme, no scheme and a protocol-relative address: none of them
	// counts as a web address.
	for (const TCHAR* Address : {TEXT(""), TEXT("ftp://127.0.0.1/feed.json"), TEXT("127.0.0.1/feed.json"), TEXT("//127.0.0.1/feed.json")})
	{
		ASSERT_NO_FATAL_FAILURE(StartNewGame());
		Project()->News = {ProjectItem(TEXT("Project 1")), ProjectItem(TEXT("Project 2"))};
		Project()->NewsUrl = Address;
		const int32 Revision = News()->GetRevision();
		EXPECT_EQ(Titles(News()->GetNews()), TArray<FString>({TEXT("Project 1"), TEXT("Project 2")})) << TCHAR_TO_UTF8(Address);
		TickFrames(30);
		EXPECT_EQ(News()->GetRevision(), Revision) << TCHAR_TO_UTF8(Address);
		EXPECT_EQ(Titles(UTalmerLibrary::GetNews(GetWorld())), TArray<FString>({TEXT("Project 1"), TEXT("Project 2")})) << TCHAR_TO_UTF8(Address);
	}
	EXPECT_EQ(Server.CountRequests("/"), 0);
}

TEST_F(FTalmerNewsFetchTest, TheFeedIsAskedForOnceAndItsItemsComeFirst)
{
	Server.Serve("/feed.json", 200, R"J({"news":[{"title":"Feed 1"},{"title":"Feed 2"}]})J");
	// With the scheme in capitals, the feed must still be fetched, so the check for a web address
	// has to ignore case.
	Project()->NewsUrl = Server.Url("/feed.json").Replace(TEXT("http://"), TEXT("HTTP://"));
	EXPECT_EQ(Server.CountRequests("/"), 0) << "nothing is fetched before the news are first wanted";
	const int32 Revision = News()->GetRevision();
	EXPECT_EQ(Titles(News()->GetNews()), TArray<FString>({TEXT("Project 1"), TEXT("Project 2")})) << "before the answer";
	ASSERT_TRUE(TickUntilRevisionAbove(Revision));
	EXPECT_EQ(News()->GetRevision(), Revision + 1);
	EXPECT_EQ(Titles(News()->GetNews()), TArray<FString>({TEXT("Feed 1"), TEXT("Feed 2"), TEXT("Project 1"), TEXT("Project 2")}));
	// Five more calls spread over 25 frames; the count below must still be the one request of the
	// first call.
	for (int32 Call = 0; Call < 5; ++Call)
	{
		News()->GetNews();
		TickFrames(5);
	}
	EXPECT_EQ(Server.CountRequests("/feed.json"), 1);
}

// Every way of not getting a usable feed leaves the list as it was, and nothing is asked again.
TEST_F(FTalmerNewsFetchTest, AFeedThatFailsChangesNothingAndIsNotRetried)
{
	struct FCase
	{
		const char* What;
		int Status;
		std::string Body;
	};
	// A good feed, sent with the error statuses 404 and 500, so that the status alone must make it
	// fail.
	const std::string Valid = R"J([{"title":"Feed"}])J";
	// The body over the size cap is valid JSON, padded with MaxFeedBytes spaces inside the array,
	// so only its size can get it refused.
	const std::vector<FCase> Cases = {
		{"not found", 404, Valid},
		{"not modified", 304, ""},
		{"server error", 500, Valid},
		{"not JSON", 200, "<html></html>"},
		{"no news array", 200, R"J({"items":[]})J"},
		{"over the size cap", 200, "[" + std::string(UTalmerNewsSubsystem::MaxFeedBytes, ' ') + R"J({"title":"Feed"}])J"},
	};
	for (const FCase& Case : Cases)
	{
		// A subsystem asks for its feed once, so each case needs a new one that has not asked yet.
		ASSERT_NO_FATAL_FAILURE(StartNewGame());
		// The case's position in the vector, found from its address, which works because the loop
		// takes it by reference. The third case gets "/feed2.json", and separate paths keep the
		// request counts apart.
		const std::string Path = "/feed" + std::to_string(&Case - Cases.data()) + ".json";
		Server.Serve(Path, Case.Status, Case.Body);
		Project()->News = {ProjectItem(TEXT("Project 1"))};
		Project()->NewsUrl = Server.Url(Path);
		const int32 Revision = News()->GetRevision();
		News()->GetNews();
		TickUntilServed(Path, 1);
		EXPECT_EQ(News()->GetRevision(), Revision) << Case.What;
		EXPECT_EQ(Titles(News()->GetNews()), TArray<FString>({TEXT("Project 1")})) << Case.What;
		TickFrames(30);
		// Still 1 after a second GetNews and 30 more frames.
		EXPECT_EQ(Server.CountRequests(Path), 1) << Case.What;
	}
}

TEST_F(FTalmerNewsFetchTest, AFeedServerThatCannotBeReachedChangesNothing)
{
	// Nothing listens on the discard port of loopback.
	Project()->NewsUrl = TEXT("http://127.0.0.1:9/feed.json");
	const int32 Revision = News()->GetRevision();
	News()->GetNews();
	// The test server sees nothing of this request, so there is no count to wait for, only time to
	// let the failure come back.
	TickForAWhile();
	EXPECT_EQ(News()->GetRevision(), Revision);
	EXPECT_EQ(Titles(News()->GetNews()), TArray<FString>({TEXT("Project 1"), TEXT("Project 2")}));
}

TEST_F(FTalmerNewsFetchTest, AnEmptyFeedRaisesTheRevisionAndLeavesTheProjectItems)
{
	Server.Serve("/feed.json", 200, "[]");
	const int32 Revision = News()->GetRevision();
	News()->GetNews();
	ASSERT_TRUE(TickUntilRevisionAbove(Revision));
	// Unlike a failed feed, an empty one is a valid answer and counts as a step, even though the
	// titles stay the same.
	EXPECT_EQ(News()->GetRevision(), Revision + 1);
	EXPECT_EQ(Titles(News()->GetNews()), TArray<FString>({TEXT("Project 1"), TEXT("Project 2")}));
}

// Pictures download a few at a time, each address once; every picture that lands raises the
// revision by one and stays alive while its item points to it.
TEST_F(FTalmerNewsFetchTest, PicturesDownloadFourAtATimeEachAddressOnce)
{
	std::string Feed = "[";
	// More than the four downloads allowed at once, so some have to wait for a free place.
	const int32 Distinct = 6;
	for (int32 Index = 0; Index < Distinct; ++Index)
	{
		Feed += "{\"title\":\"" + std::to_string(Index) + "\",\"image\":\"" + std::string(TCHAR_TO_UTF8(*PictureUrl(Index))) + "\"},";
		// The width tells the pictures apart later on: picture 3 is 11 pixels wide.
		Server.Serve("/pic" + std::to_string(Index) + ".png", 200, FNewsTestServer::MakePng(8 + Index, 4, 200));
		// A held answer stays open until ReleaseAll, which keeps the first downloads under way
		// while they are counted.
		Server.Hold("/pic" + std::to_string(Index) + ".png");
	}
	// The same picture again, one that is not an image, and one the server does not have.
	Feed += "{\"title\":\"again\",\"image\":\"" + std::string(TCHAR_TO_UTF8(*PictureUrl(0))) + "\"},";
	Feed += "{\"title\":\"broken\",\"image\":\"" + std::string(TCHAR_TO_UTF8(*Server.Url("/broken.png"))) + "\"},";
	Feed += "{\"title\":\"missing\",\"image\":\"" + std::string(TCHAR_TO_UTF8(*Server.Url("/missing.png"))) + "\"}]";
	// Answered with success but with bytes that are no image, whereas "/missing.png" is never set
	// up on the server.
	Server.Serve("/broken.png", 200, "not a picture");
	Server.Serve("/feed.json", 200, Feed);

	const int32 Revision = News()->GetRevision();
	News()->GetNews();
	ASSERT_TRUE(TickUntilRevisionAbove(Revision));
	// Waits for the fourth request and then half a second longer, time in which a fifth would show
	// up.
	TickUntilServed("/pic", UTalmerNewsSubsystem::MaxPictureDownloads);
	EXPECT_EQ(Server.CountRequests("/pic"), UTalmerNewsSubsystem::MaxPictureDownloads) << "no fifth download while four are under way";
	// The one step is the feed's own; with all pictures held, none can have landed.
	EXPECT_EQ(News()->GetRevision(), Revision + 1);

	Server.ReleaseAll();
	// The feed gives one step and the six pictures one each, so the revision ends at Revision + 7.
	// The repeated, broken and missing pictures add none, which is why the requests for the last
	// two are waited for by count.
	ASSERT_TRUE(TickUntil([&]()
						  { return Server.CountRequests("/broken.png") + Server.CountRequests("/missing.png") == 2 && News()->GetRevision() == Revision + 1 + Distinct; }));
	TickForAWhile();
	EXPECT_EQ(News()->GetRevision(), Revision + 1 + Distinct) << "one step per picture that arrived";
	// Picture 0 is used by two items and must still have been asked for only once.
	for (int32 Index = 0; Index < Distinct; ++Index)
	{
		EXPECT_EQ(Server.CountRequests("/pic" + std::to_string(Index) + ".png"), 1) << Index;
	}

	// Run before the items are looked at, so a picture that nothing keeps referenced would be gone
	// by the checks below.
	CollectGarbage();
	const TArray<FTalmerNewsItem>& Items = News()->GetNews();
	// Six items with their own pictures, the repeated, broken and missing ones, then the project's
	// two: 11 in all.
	ASSERT_EQ(Items.Num(), Distinct + 3 + 2);
	for (int32 Index = 0; Index < Distinct; ++Index)
	{
		ASSERT_TRUE(IsValid(Items[Index].DownloadedImage)) << Index;
		EXPECT_EQ(Items[Index].DownloadedImage->GetSizeX(), 8 + Index);
		EXPECT_EQ(Items[Index].ResolveImage(), Items[Index].DownloadedImage);
	}
	EXPECT_EQ(Items[Distinct].DownloadedImage, Items[0].DownloadedImage) << "the repeated address shares the one download";
	EXPECT_EQ(Items[Distinct + 1].DownloadedImage, nullptr);
	EXPECT_EQ(Items[Distinct + 2].DownloadedImage, nullptr);
}

TEST_F(FTalmerNewsFetchTest, NewsSetByHandWinOverALateFeedAndItsPictures)
{
	Server.Serve("/feed.json", 200, "[{\"title\":\"Feed\",\"image\":\"" + std::string(TCHAR_TO_UTF8(*PictureUrl(0))) + "\"},{\"title\":\"Feed 2\",\"image\":\"" + std::string(TCHAR_TO_UTF8(*PictureUrl(1))) + "\"}]");
	Server.Serve("/pic0.png", 200, FNewsTestServer::MakePng(4, 4, 10));
	Server.Serve("/pic1.png", 200, FNewsTestServer::MakePng(4, 4, 20));
	Server.Hold("/pic0.png");
	Server.Hold("/pic1.png");
	const int32 Revision = News()->GetRevision();
	News()->GetNews();
	// Both downloads must be under way, and held, before the list is replaced; otherwise there
	// would be no late picture to test.
	TickUntilServed("/pic", 2);
	ASSERT_EQ(News()->GetRevision(), Revision + 1);

	// By hand: the first item asks for the same picture, the second for another one.
	FTalmerNewsItem Same = ProjectItem(TEXT("Hand 1"));
	Same.ImageUrl = PictureUrl(0);
	FTalmerNewsItem Other = ProjectItem(TEXT("Hand 2"));
	Other.ImageUrl = PictureUrl(7);
	UTalmerLibrary::SetNews(GetWorld(), {Same, Other});
	// One step for the feed and one for SetNews. The list now holds the two items set by hand,
	// without those of the feed or the project.
	EXPECT_EQ(News()->GetRevision(), Revision + 2);
	EXPECT_EQ(Titles(News()->GetNews()), TArray<FString>({TEXT("Hand 1"), TEXT("Hand 2")}));

	Server.ReleaseAll();
	// Both held pictures are released, but only picture 0 has an item asking for its address, so
	// the revision moves once, to Revision + 3.
	ASSERT_TRUE(TickUntil([&]()
						  { return News()->GetRevision() == Revision + 3; }));
	TickForAWhile();
	EXPECT_EQ(News()->GetRevision(), Revision + 3) << "only the picture whose address still matches lands";
	const TArray<FTalmerNewsItem>& Items = News()->GetNews();
	EXPECT_NE(Items[0].DownloadedImage, nullptr);
	EXPECT_EQ(Items[1].DownloadedImage, nullptr);
	EXPECT_EQ(Server.CountRequests("/pic7.png"), 0) << "items set by hand download nothing";
}

TEST_F(FTalmerNewsFetchTest, NewsSetByHandBeforeTheFeedAnswersKeepTheirPlace)
{
	Server.Serve("/feed.json", 200, R"J([{"title":"Feed"}])J");
	Server.Hold("/feed.json");
	News()->GetNews();
	// The request has reached the server and is held there, so the list is replaced while the
	// answer is still outstanding.
	ASSERT_TRUE(TickUntil([&]()
						  { return Server.CountRequests("/feed.json") == 1; }));
	News()->SetNews({ProjectItem(TEXT("Hand"))});
	// Read after SetNews, which raises the revision itself; from here on the late feed must not
	// move it.
	const int32 Revision = News()->GetRevision();
	Server.ReleaseAll();
	TickForAWhile();
	EXPECT_EQ(News()->GetRevision(), Revision);
	EXPECT_EQ(Titles(News()->GetNews()), TArray<FString>({TEXT("Hand")}));
}

TEST_F(FTalmerNewsFetchTest, NewsSetByHandFirstMeanNoFeedIsEverAskedFor)
{
	Server.Serve("/feed.json", 200, R"J([{"title":"Feed"}])J");
	// Comes before the first GetNews, so the call below finds a list set by hand and must not
	// start a request.
	UTalmerLibrary::SetNews(GetWorld(), {ProjectItem(TEXT("Hand"))});
	EXPECT_EQ(Titles(UTalmerLibrary::GetNews(GetWorld())), TArray<FString>({TEXT("Hand")}));
	TickFrames(60);
	// Every path begins with "/", so this covers any request at all, not just one for the feed.
	EXPECT_EQ(Server.CountRequests("/"), 0);
}
