/*
 * Sends real HTTP and HTTPS requests to small servers on the loopback address and checks what the
 * completion callback receives. Route decides the server's answer from the path, Make ties a
 * request to an FOutcome, and Fetch runs one to its end. Requests advance when the core ticker is
 * ticked or the HTTP manager is flushed, so a test has to do one or the other before it looks at
 * the outcome. The ticker, the HTTP module and its settings are shared by the whole process, while
 * each HttpTest has a server of its own.
 */
#include "Containers/Ticker.h"
#include "HAL/PlatformTime.h"
#include "HttpManager.h"
#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "LoopbackHttpServer.h"
#include "LoopbackTlsServer.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
	using FReply = FLoopbackHttpServer::FReply;

	// The length is given because a string built from the literal alone would end at the first
	// zero byte. The 18 bytes take in the literal's closing null as well.
	const std::string PictureBytes("\x89PNG\r\n\x1a\n\0\xff\0binary", 18);

	// Several paths carry a number that sets the size of the answer, such as /bytes/1001 for a
	// body of 1001 bytes. A path that matches nothing gets a 404 with a body.
	FReply Route(const FLoopbackHttpServer::FRequestSeen& Request)
	{
		const std::string& Path = Request.Path;
		FReply Reply;
		if (Path == "/feed.json")
		{
			// The same header is sent twice, in different case, to see both values joined under
			// one name.
			Reply.Headers = {{"Content-Type", "application/json"}, {"X-Feed", "a"}, {"x-feed", "b"}};
			Reply.Body = "{\"news\": [{\"title\": \"Caf\xc3\xa9 \xf0\x9f\x98\x80\"}]}";
		}
		else if (Path == "/picture.png")
		{
			Reply.Headers = {{"Content-Type", "image/png"}};
			Reply.Body = PictureBytes;
		}
		else if (Path.rfind("/hop/", 0) == 0)
		{
			// Counts down by redirects: /hop/2 leads to /hop/1, then to /hop/0, which answers. The
			// number in the path is thus the number of redirects to follow.
			const int Left = std::stoi(Path.substr(5));
			if (Left > 0)
			{
				Reply.Status = 302;
				Reply.Headers = {{"Location", "/hop/" + std::to_string(Left - 1)}};
			}
			else
			{
				Reply.Body = "landed";
			}
		}
		else if (Path == "/to-ftp")
		{
			Reply.Status = 302;
			Reply.Headers = {{"Location", "ftp://127.0.0.1/file"}};
		}
		else if (Path == "/to-file")
		{
			Reply.Status = 301;
			Reply.Headers = {{"Location", "file:///etc/hostname"}};
		}
		else if (Path == "/slow")
		{
			Reply.bNeverAnswer = true;
		}
		else if (Path.rfind("/bytes/", 0) == 0 || Path.rfind("/chunked/", 0) == 0)
		{
			// The second character tells the two prefixes apart, and 9 and 7 are their lengths, so
			// what remains is the byte count. Both send the same body; the difference is whether
			// its length is declared first.
			const bool bChunked = Path[1] == 'c';
			Reply.Body.assign((size_t)std::stoul(Path.substr(bChunked ? 9 : 7)), 'x');
			Reply.bChunked = bChunked;
		}
		else if (Path.rfind("/headers/", 0) == 0)
		{
			const int Count = std::stoi(Path.substr(9));
			for (int Index = 0; Index < Count; ++Index)
			{
				Reply.Headers.push_back({"X-Header-" + std::to_string(Index), "v"});
			}
			Reply.Body = "ok";
		}
		else if (Path == "/echo")
		{
			Reply.Body = Request.Method + " " + Request.Body;
		}
		else
		{
			Reply.Status = 404;
			Reply.Body = "not here";
		}
		return Reply;
	}

	// What one request's completion saw.
	struct FOutcome
	{
		// A count instead of a flag, so that a completion that runs twice is noticed.
		int32 Calls = 0;
		bool bConnected = false;
		FHttpResponsePtr Response;
		std::thread::id Thread;
	};

	class HttpTest : public testing::Test
	{
	protected:
		FLoopbackHttpServer Server{&Route};

		// The completion writes into Outcome by reference, so the caller must keep it alive until
		// the request has finished. An address starting with two slashes is not treated as a path,
		// and an empty string is passed on unchanged too.
		FHttpRequestRef Make(const std::string& PathOrUrl, FOutcome& Outcome)
		{
			const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
			// A path is on the loopback server; anything else is taken as it is.
			const bool bPath = PathOrUrl.rfind("/", 0) == 0 && PathOrUrl.rfind("//", 0) != 0;
			Request->SetURL(FString(bPath ? Server.Url(PathOrUrl) : PathOrUrl));
			Request->SetVerb(TEXT("GET"));
			Request->OnProcessRequestComplete().BindLambda([&Outcome](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
														   {
				++Outcome.Calls;
				Outcome.bConnected = bConnected;
				Outcome.Response = Response;
				Outcome.Thread = std::this_thread::get_id(); });
			return Request;
		}

		// Ticks the core ticker, as the engine loop does, until the completion ran; bounded in real
		// time because the server answers in real time.
		static bool TickUntilComplete(const FOutcome& Outcome)
		{
			const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
			while (Outcome.Calls == 0 && std::chrono::steady_clock::now() < Deadline)
			{
				FTSTicker::GetCoreTicker().Tick(0.01f);
			}
			return Outcome.Calls > 0;
		}

		// Flush works the request through to its completion before returning. That has to happen
		// here, because the callback refers to this function's local Outcome.
		FOutcome Fetch(const std::string& Path)
		{
			FOutcome Outcome;
			const FHttpRequestRef Request = Make(Path, Outcome);
			EXPECT_TRUE(Request->ProcessRequest());
			FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Default);
			return Outcome;
		}
	};
}

TEST_F(HttpTest, DeliversTheBodyTheCodeAndTheHeadersOnTheGameThread)
{
	ASSERT_TRUE(Server.IsListening());
	FOutcome Outcome;
	const FHttpRequestRef Request = Make("/feed.json", Outcome);
	Request->SetHeader(TEXT("Accept"), TEXT("application/json"));
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::NotStarted);
	ASSERT_TRUE(Request->ProcessRequest());
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Processing);
	// Starting the request does not run the completion; that waits for a tick.
	EXPECT_EQ(Outcome.Calls, 0);
	ASSERT_TRUE(TickUntilComplete(Outcome));

	// The completion runs on the thread that ticks, so a callback may touch game state without
	// locking.
	EXPECT_EQ(Outcome.Thread, std::this_thread::get_id());
	EXPECT_TRUE(Outcome.bConnected);
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Succeeded);
	ASSERT_TRUE(Outcome.Response.IsValid());
	EXPECT_EQ(Outcome.Response, Request->GetResponse());
	EXPECT_EQ(Outcome.Response->GetResponseCode(), 200);
	// The server sent UTF-8, and the string holds UTF-16, where the last character of the title
	// takes two units.
	EXPECT_EQ(Outcome.Response->GetContentAsString().View(), u"{\"news\": [{\"title\": \"Caf\u00e9 \U0001F600\"}]}");
	EXPECT_EQ(Outcome.Response->GetHeader(TEXT("content-type")).View(), u"application/json");
	// Header names are matched without regard to case, and repeated headers are joined with a
	// comma in the order they came.
	EXPECT_EQ(Outcome.Response->GetHeader(TEXT("X-FEED")).View(), u"a, b");
	EXPECT_TRUE(Outcome.Response->GetHeader(TEXT("X-Missing")).IsEmpty());
	EXPECT_EQ(Server.GetRequests().at(0).Header("Accept"), "application/json");

	// The completion runs once, however long the ticker goes on.
	for (int32 Frame = 0; Frame < 10; ++Frame)
	{
		FTSTicker::GetCoreTicker().Tick(0.01f);
	}
	EXPECT_EQ(Outcome.Calls, 1);
}

// The body contains zero bytes and bytes that are not valid text, so treating it as a string
// anywhere on the way would shorten or change it.
TEST_F(HttpTest, BinaryBodiesArriveByteForByte)
{
	const FOutcome Outcome = Fetch("/picture.png");
	ASSERT_EQ(Outcome.Calls, 1);
	ASSERT_TRUE(Outcome.Response.IsValid());
	const TArray<uint8>& Content = Outcome.Response->GetContent();
	ASSERT_EQ(Content.Num(), (int32)PictureBytes.size());
	EXPECT_EQ(std::string((const char*)Content.GetData(), Content.Num()), PictureBytes);
	EXPECT_EQ(Outcome.Response->GetContentLength(), PictureBytes.size());
}

// bConnected says that an answer arrived, not that it was a good one. Callers have to look at the
// response code themselves to notice a 404.
TEST_F(HttpTest, AnErrorCodeIsAnAnswerNotAFailure)
{
	const FOutcome Outcome = Fetch("/missing");
	ASSERT_EQ(Outcome.Calls, 1);
	EXPECT_TRUE(Outcome.bConnected);
	ASSERT_TRUE(Outcome.Response.IsValid());
	EXPECT_EQ(Outcome.Response->GetResponseCode(), 404);
	EXPECT_EQ(Outcome.Response->GetContentAsString().View(), u"not here");
}

TEST_F(HttpTest, FollowsAtMostFiveRedirectsAndOnlyToHttp)
{
	struct FCase
	{
		const char* Path;
		bool bConnected;
		const char* FinalPath;
	};
	// /hop/5 needs exactly five redirects and lands; /hop/6 needs a sixth and fails. The last two
	// show that a redirect to another scheme ends the request.
	const FCase Cases[] = {
		{"/hop/1", true, "/hop/0"},
		{"/hop/5", true, "/hop/0"},
		{"/hop/6", false, ""},
		{"/to-ftp", false, ""},
		{"/to-file", false, ""},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Path);
		const FOutcome Outcome = Fetch(Case.Path);
		ASSERT_EQ(Outcome.Calls, 1);
		EXPECT_EQ(Outcome.bConnected, Case.bConnected);
		// A refused redirect gives no response at all, not even the redirect itself.
		EXPECT_EQ(Outcome.Response.IsValid(), Case.bConnected);
		if (Outcome.Response.IsValid())
		{
			EXPECT_EQ(Outcome.Response->GetResponseCode(), 200);
			EXPECT_EQ(Outcome.Response->GetContentAsString().View(), u"landed");
			// The effective URL is the last one visited, and the headers are those of the last
			// answer alone, so no Location is left over from the hops.
			EXPECT_EQ(Outcome.Response->GetEffectiveURL().ToUtf8(), Server.Url(Case.FinalPath));
			EXPECT_TRUE(Outcome.Response->GetHeader(TEXT("Location")).IsEmpty());
		}
	}
}

TEST_F(HttpTest, ABodyOverTheCapFails)
{
	// The cap belongs to the shared module and not to one request, which is why it is put back at
	// the end of the test.
	FHttpModule::Get().SetMaxResponseBodyBytes(1000);
	struct FCase
	{
		const char* Path;
		bool bConnected;
	};
	// Declared lengths are refused up front, chunked bodies as they grow.
	const FCase Cases[] = {
		{"/bytes/1000", true},
		{"/bytes/1001", false},
		{"/chunked/1000", true},
		{"/chunked/5000", false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Path);
		const FOutcome Outcome = Fetch(Case.Path);
		ASSERT_EQ(Outcome.Calls, 1);
		EXPECT_EQ(Outcome.bConnected, Case.bConnected);
		if (Case.bConnected)
		{
			ASSERT_TRUE(Outcome.Response.IsValid());
			EXPECT_EQ(Outcome.Response->GetContent().Num(), 1000);
		}
	}
	EXPECT_EQ(FHttpModule::Get().GetMaxResponseBodyBytes(), 1000);
	// Zero does not mean a cap of nothing; it brings back the default of 16 MiB.
	FHttpModule::Get().SetMaxResponseBodyBytes(0);
	EXPECT_EQ(FHttpModule::Get().GetMaxResponseBodyBytes(), 16ll * 1024 * 1024);
}

TEST_F(HttpTest, AResponseWithTooManyHeadersFails)
{
	// The loopback server adds a few headers of its own to those asked for.
	const FOutcome Plenty = Fetch("/headers/100");
	ASSERT_EQ(Plenty.Calls, 1);
	ASSERT_TRUE(Plenty.bConnected && Plenty.Response.IsValid());
	// Header 99 is the last of the hundred, so finding it shows that none were cut off at the end.
	EXPECT_EQ(Plenty.Response->GetHeader(TEXT("X-Header-99")).View(), u"v");
	EXPECT_EQ(Plenty.Response->GetContentAsString().View(), u"ok");

	const FOutcome Flood = Fetch("/headers/5000");
	ASSERT_EQ(Flood.Calls, 1);
	// Too many headers fail the whole request; the caller does not get a response with some of
	// them missing.
	EXPECT_FALSE(Flood.bConnected);
	EXPECT_FALSE(Flood.Response.IsValid());
}

TEST_F(HttpTest, ASilentServerTimesOutOnTheProcessClock)
{
	EXPECT_EQ(FHttpModule::Get().GetHttpTotalTimeout(), 180.0f);
	EXPECT_EQ(FHttpModule::Get().GetHttpConnectionTimeout(), 60.0f);
	// Time-outs are measured on this clock, so 180 seconds can pass in a moment of real time, as
	// the loop below moves the clock itself.
	FPlatformTime::SetVirtualClock(true);
	struct FCase
	{
		float RequestTimeout;
		double Expected;
	};
	// Without a time-out of its own a request has the module's.
	const FCase Cases[] = {{2.0f, 2.0}, {0.0f, 180.0}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.RequestTimeout);
		FOutcome Outcome;
		const FHttpRequestRef Request = Make("/slow", Outcome);
		Request->SetTimeout(Case.RequestTimeout);
		ASSERT_TRUE(Request->ProcessRequest());
		const double Start = FPlatformTime::Seconds();
		// Gives up five virtual seconds after the expected time, so a time-out that never comes
		// fails the test instead of hanging it.
		while (Outcome.Calls == 0 && FPlatformTime::Seconds() - Start < Case.Expected + 5.0)
		{
			FPlatformTime::AdvanceVirtualTime(0.5);
			FTSTicker::GetCoreTicker().Tick(0.5f);
			if (Outcome.Calls == 0)
			{
				// Still unfinished after this step, so the limit must not have been reached yet.
				// With steps of half a second the 2 s case completes on the fourth.
				EXPECT_LT(FPlatformTime::Seconds() - Start, Case.Expected);
			}
		}
		ASSERT_EQ(Outcome.Calls, 1);
		EXPECT_GE(FPlatformTime::Seconds() - Start, Case.Expected);
		EXPECT_FALSE(Outcome.bConnected);
		EXPECT_FALSE(Outcome.Response.IsValid());
		EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
	}
}

TEST_F(HttpTest, CancelFailsTheRequestOnceOnTheNextTick)
{
	FOutcome Outcome;
	const FHttpRequestRef Request = Make("/slow", Outcome);
	ASSERT_TRUE(Request->ProcessRequest());
	// One tick before cancelling, so that the request has been through the manager when it is
	// cancelled.
	FTSTicker::GetCoreTicker().Tick(0.01f);
	Request->CancelRequest();
	// The second cancel must change nothing: the completion is counted below and has to have run
	// once.
	Request->CancelRequest();
	EXPECT_EQ(Outcome.Calls, 0);
	// The status changes at once, but the callback waits for the next tick, so cancelling never
	// calls back into the code that cancelled.
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
	FTSTicker::GetCoreTicker().Tick(0.01f);
	FTSTicker::GetCoreTicker().Tick(0.01f);
	EXPECT_EQ(Outcome.Calls, 1);
	EXPECT_FALSE(Outcome.bConnected);
	EXPECT_FALSE(Outcome.Response.IsValid());
	EXPECT_EQ(FHttpModule::Get().GetHttpManager().GetNumRequests(), 0);
	// A finished request does not start again.
	EXPECT_FALSE(Request->ProcessRequest());
	FTSTicker::GetCoreTicker().Tick(0.01f);
	EXPECT_EQ(Outcome.Calls, 1);
}

TEST_F(HttpTest, RefusedAddressesAndVerbsFailThroughTheCompletion)
{
	// In order: no address, two schemes other than HTTP, two addresses without a scheme, and two
	// with a character that is not allowed in a URL, a space and a line break.
	const std::string Cases[] = {
		"",
		"ftp://127.0.0.1/file",
		"file:///etc/hostname",
		"127.0.0.1/feed.json",
		"//127.0.0.1/feed.json",
		Server.Url("/feed json"),
		Server.Url("/feed\n.json"),
	};
	for (const std::string& Url : Cases)
	{
		SCOPED_TRACE(Url);
		FOutcome Outcome;
		const FHttpRequestRef Request = Make(Url, Outcome);
		// The refusal is reported twice, by the return value now and through the completion on a
		// later tick, so code that relies on the completion alone still hears of it.
		EXPECT_FALSE(Request->ProcessRequest());
		// Never from inside ProcessRequest: the caller may still be setting up.
		EXPECT_EQ(Outcome.Calls, 0);
		ASSERT_TRUE(TickUntilComplete(Outcome));
		EXPECT_EQ(Outcome.Calls, 1);
		EXPECT_FALSE(Outcome.bConnected);
		EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
	}

	FOutcome Outcome;
	const FHttpRequestRef BadVerb = Make("/echo", Outcome);
	// The line breaks would end the request line early and add a header of the verb's choosing, so
	// such a verb is refused as a whole.
	BadVerb->SetVerb(TEXT("GET /x HTTP/1.1\r\nHost: y"));
	EXPECT_FALSE(BadVerb->ProcessRequest());
	ASSERT_TRUE(TickUntilComplete(Outcome));
	EXPECT_FALSE(Outcome.bConnected);
	// None of the refused requests, neither the addresses nor the verb, got as far as the server.
	EXPECT_TRUE(Server.GetRequests().empty());
}

TEST_F(HttpTest, HeadersCannotSmuggleLinesAndVerbsCarryTheirBody)
{
	FOutcome Outcome;
	const FHttpRequestRef Request = Make("/echo", Outcome);
	// The verb is sent in capitals, as the echoed POST below shows.
	Request->SetVerb(TEXT("post"));
	Request->SetHeader(TEXT("X-Good"), TEXT("yes"));
	// A value with a line break drops the whole header and is not cut at the break, so X-Bad is
	// missing as well as X-Injected. The request itself still goes out.
	Request->SetHeader(TEXT("X-Bad"), TEXT("yes\r\nX-Injected: 1"));
	Request->SetHeader(TEXT("X Bad Name"), TEXT("1"));
	Request->SetContentAsString(TEXT("caf\u00e9"));
	ASSERT_TRUE(Request->ProcessRequest());
	FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Default);
	ASSERT_EQ(Outcome.Calls, 1);
	ASSERT_TRUE(Outcome.Response.IsValid());
	EXPECT_EQ(Outcome.Response->GetContentAsString().View(), u"POST caf\u00e9");
	const FLoopbackHttpServer::FRequestSeen Seen = Server.GetRequests().at(0);
	EXPECT_EQ(Seen.Header("X-Good"), "yes");
	EXPECT_TRUE(Seen.Header("X-Bad").empty());
	EXPECT_TRUE(Seen.Header("X-Injected").empty());
	EXPECT_TRUE(Seen.Header("X Bad Name").empty());
}

TEST_F(HttpTest, NoListenerIsAConnectionError)
{
	// A port that was just free: bind, read it back, close.
	const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
	// Zeroing the address leaves the port at 0, which asks the system to pick a free one;
	// getsockname then tells which it was.
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	socklen_t Length = sizeof(Address);
	ASSERT_EQ(::bind(Socket, (sockaddr*)&Address, sizeof(Address)), 0);
	ASSERT_EQ(::getsockname(Socket, (sockaddr*)&Address, &Length), 0);
	::close(Socket);

	FOutcome Outcome;
	const FHttpRequestRef Request = Make("http://127.0.0.1:" + std::to_string(ntohs(Address.sin_port)) + "/", Outcome);
	ASSERT_TRUE(Request->ProcessRequest());
	FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Default);
	ASSERT_EQ(Outcome.Calls, 1);
	EXPECT_FALSE(Outcome.bConnected);
	// The one failure here with a status of its own: nothing accepted the connection. Time-outs,
	// cancels and refused addresses end as plain Failed.
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed_ConnectionError);
}

TEST(HttpsTest, ACertificateNobodyVouchesForIsRefused)
{
	FLoopbackTlsServer Server;
	ASSERT_TRUE(Server.IsListening());
	// The server does complete a handshake with a client that checks nothing...
	ASSERT_TRUE(Server.HandshakeWithoutVerification());
	int Completed = 0;
	int Failed = 0;
	// The counts cover the server's whole life, so this waits for the first handshake and the call
	// at the end for the second.
	Server.WaitForHandshakes(1, Completed, Failed);
	EXPECT_EQ(Completed, 1);

	// ...but this client checks, so the self-signed certificate ends the transfer.
	FHttpRequestPtr Seen;
	int32 Calls = 0;
	bool bConnected = true;
	// Built by hand instead of with Make, which belongs to the other fixture and does not keep the
	// request passed to the callback.
	const FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(FString("https://127.0.0.1:" + std::to_string(Server.GetPort()) + "/feed.json"));
	Request->OnProcessRequestComplete().BindLambda([&](FHttpRequestPtr InRequest, FHttpResponsePtr Response, bool bInConnected)
												   {
		++Calls;
		bConnected = bInConnected;
		Seen = InRequest; });
	ASSERT_TRUE(Request->ProcessRequest());
	FHttpModule::Get().GetHttpManager().Flush(EHttpFlushReason::Default);
	ASSERT_EQ(Calls, 1);
	EXPECT_FALSE(bConnected);
	// Plain Failed and not a connection error, since the server was reached and it was the
	// certificate that was turned down.
	EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
	EXPECT_FALSE(Request->GetResponse().IsValid());
	EXPECT_EQ(Seen, FHttpRequestPtr(Request));
	Server.WaitForHandshakes(2, Completed, Failed);
	// Still one completed handshake, the unchecked one; the checked one is counted as failed.
	EXPECT_EQ(Completed, 1);
	EXPECT_EQ(Failed, 1);
}

TEST_F(HttpTest, RequestsAfterTheTickerWasResetStillComplete)
{
	// The engine resets the core ticker when it shuts down; a later boot's requests must run.
	FOutcome Before;
	// Left running on purpose, so that the manager still has work when its ticker is taken away.
	const FHttpRequestRef Dropped = Make("/slow", Before);
	ASSERT_TRUE(Dropped->ProcessRequest());
	FTSTicker::GetCoreTicker().Reset();
	EXPECT_EQ(FTSTicker::GetCoreTicker().GetNumTickers(), 0);

	FOutcome After;
	const FHttpRequestRef Request = Make("/feed.json", After);
	ASSERT_TRUE(Request->ProcessRequest());
	// Starting a request registers the manager with the ticker again, and just once, although the
	// older request is also still waiting.
	EXPECT_EQ(FTSTicker::GetCoreTicker().GetNumTickers(), 1);
	ASSERT_TRUE(TickUntilComplete(After));
	EXPECT_TRUE(After.bConnected);
	// The request from before the reset was not lost: it can still be cancelled and gets its one
	// completion.
	Dropped->CancelRequest();
	FTSTicker::GetCoreTicker().Tick(0.01f);
	EXPECT_EQ(Before.Calls, 1);
	// With nothing left to do the manager leaves the ticker.
	FTSTicker::GetCoreTicker().Tick(0.01f);
	EXPECT_EQ(FTSTicker::GetCoreTicker().GetNumTickers(), 0);
}
