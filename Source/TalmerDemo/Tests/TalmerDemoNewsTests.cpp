// The demo's news as a player meets them: the project's own items with their pictures, and a feed
// that a player's config points at, fetched as in a game.
#include "Components/Image.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Frontend/TalmerNewsScreen.h"
#include "Frontend/TalmerNewsSubsystem.h"
#include "LoopbackHttpServer.h"
#include "TalmerDemoProjectFixture.h"

#include <gtest/gtest.h>

#include <chrono>

TEST_F(FTalmerDemoProjectTest, TheProjectNewsShowWithTheirPictures)
{
	UTalmerNewsScreen* Screen = Cast<UTalmerNewsScreen>(TalmerMenu::OpenNews(Menu, 0));
	ASSERT_NE(Screen, nullptr);
	TickSeconds(1.0);
	const TArray<FTalmerNewsItem>& Items = Screen->GetItems();
	ASSERT_EQ(Items.Num(), 3);
	for (const FTalmerNewsItem& Item : Items)
	{
		UTexture2D* Picture = Item.ResolveImage();
		ASSERT_NE(Picture, nullptr) << TCHAR_TO_UTF8(*Item.Title.ToString());
		EXPECT_GT(Picture->GetSizeX(), 0);
	}
	EXPECT_EQ(Screen->DetailImage->GetBrush().GetResourceObject(), Items[0].ResolveImage());
}

// A feed on loopback that the player's own config names.
class FTalmerDemoFeedTest : public FTalmerDemoProjectTest
{
protected:
	void ConfigureOptions(FTestEngineOptions& Options) override
	{
		FTalmerDemoProjectTest::ConfigureOptions(Options);
		Options.UserIni.Add(TEXT("Game"), FString::Printf(TEXT("[/Script/Talmer.TalmerProjectSettings]\nNewsUrl=%s\n"), UTF8_TO_TCHAR(Server.Url("/news.json").c_str())));
	}

	FLoopbackHttpServer Server{[](const FLoopbackHttpServer::FRequestSeen& Request)
							   {
								   FLoopbackHttpServer::FReply Reply;
								   Reply.Body = R"J({"news":[{"title":"Server maintenance","tag":"NOTICE","body":"Online play pauses for an hour on Tuesday."}]})J";
								   return Reply;
							   }};
};

TEST_F(FTalmerDemoFeedTest, TheFeedOfThePlayersConfigComesBeforeTheProjectNews)
{
	UTalmerNewsSubsystem* News = UTalmerNewsSubsystem::Get(GetWorld());
	ASSERT_NE(News, nullptr);
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	// Short frames: the transfer's time-out runs on the virtual clock.
	while (News->GetNews().Num() < 4 && std::chrono::steady_clock::now() < Deadline)
	{
		Game().TickOnce(0.001);
	}
	const TArray<FTalmerNewsItem>& Items = News->GetNews();
	ASSERT_EQ(Items.Num(), 4);
	EXPECT_EQ(Items[0].Title.ToString(), TEXT("Server maintenance"));
	EXPECT_EQ(Items[1].Title.ToString(), TEXT("Season of Embers"));
	EXPECT_EQ(Server.GetRequests().size(), 1u);
}
