// Cost of the news: reading a feed of a hundred items and building the list the widgets show, and
// a frame of a main menu with the news banner on it, rotating at its usual pace and, as the worst
// case, to a new item every frame, with the heap allocations of warm frames.

#include "AllocationCounter.h"
#include "BenchMenuTypes.h"
#include "Blueprint/UserWidget.h"
#include "Components/VerticalBox.h"
#include "Frontend/TalmerNewsBanner.h"
#include "Frontend/TalmerNewsSubsystem.h"
#include "GameTestEngine.h"
#include "TalmerBenchGame.h"
#include "TalmerProjectSettings.h"
#include "UITestHelpers.h"
#include "Widgets/TalmerWidgetBuilders.h"

#include <benchmark/benchmark.h>

TALMER_DEFINE_ALLOCATION_COUNTER()
TALMER_LINK_MODULE(Talmer)

namespace
{
	// A feed as a news service would send it: titles, tags, a paragraph, pictures and links.
	FString MakeFeed(int32 Items)
	{
		FString Feed = TEXT("{\"news\":[");
		for (int32 Index = 0; Index < Items; ++Index)
		{
			Feed += FString::Printf(TEXT("%s{\"title\":\"Season %d patch notes\",\"tag\":\"UPDATE\",\"body\":\"Balance changes, two new maps and a reworked "
										 "matchmaking queue arrive with this update. Read the full notes for every fix.\",\"image\":\"https://news.example.com/art/%d.png\","
										 "\"link\":\"https://news.example.com/posts/%d\"}"),
									Index ? TEXT(",") : TEXT(""), Index, Index, Index);
		}
		return Feed + TEXT("]}");
	}

	UTalmerNewsBanner* PlaceBanner(FMenuBench& Bench)
	{
		UTalmerScreen* Menu = Bench.Menu->PushScreen(UBenchButtonMenuScreen::StaticClass());
		UVerticalBox* Column = Menu ? Cast<UVerticalBox>(Menu->WidgetTree->RootWidget) : nullptr;
		UTalmerNewsBanner* Banner = Column ? CreateWidget<UTalmerNewsBanner>(Menu->GetOwningPlayer()) : nullptr;
		if (Banner)
		{
			TalmerUI::AddChild(Column, Banner, HAlign_Left, VAlign_Fill, FMargin(0.f, 40.f, 0.f, 0.f));
		}
		// The pointer rests away from the banner, so it rotates.
		FUITestHelpers::MoveMouseTo(FVector2D(1800.f, 1000.f));
		Bench.Settle();
		return Banner;
	}
}

static void BM_NewsParseAndBuild100(benchmark::State& State)
{
	FMenuBench Bench(State);
	UTalmerNewsSubsystem* News = UTalmerNewsSubsystem::Get(FGameTestEngine::Get().GetWorld());
	if (!News)
	{
		State.SkipWithError("No news subsystem");
		return;
	}
	const FString Feed = MakeFeed(100);
	for (auto _ : State)
	{
		TArray<FTalmerNewsItem> Items;
		UTalmerNewsSubsystem::ParseNews(Feed, Items);
		News->SetNews(Items);
		benchmark::DoNotOptimize(News->GetNews().Num());
	}
	State.counters["feed_kib"] = Feed.Len() / 1024.0;
}
BENCHMARK(BM_NewsParseAndBuild100)->Unit(benchmark::kMicrosecond);

// Arg: seconds per item (0 moves on every frame).
static void BM_NewsBannerFrame(benchmark::State& State)
{
	FMenuBench Bench(State);
	UTalmerNewsSubsystem* News = UTalmerNewsSubsystem::Get(FGameTestEngine::Get().GetWorld());
	if (!News)
	{
		State.SkipWithError("No news subsystem");
		return;
	}
	GetMutableDefault<UTalmerProjectSettings>()->NewsRotateSeconds = (float)State.range(0);
	TArray<FTalmerNewsItem> Items;
	UTalmerNewsSubsystem::ParseNews(MakeFeed(5), Items);
	News->SetNews(Items);
	UTalmerNewsBanner* Banner = PlaceBanner(Bench);
	if (!Banner)
	{
		State.SkipWithError("No banner");
		return;
	}
	for (auto _ : State)
	{
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
	}
	// Fifteen seconds of warm frames, with rotations at the usual pace: the frames that show the
	// same item and the ones that move on are counted apart.
	int64 SteadyAllocations = 0, RotationAllocations = 0, Rotations = 0;
	const int32 Frames = 900;
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		const int32 Before = Banner->GetCurrentItem();
		const FAllocationCounter::FScope AllocationScope;
		FGameTestEngine::Get().TickOnce(1.0 / 60.0);
		const bool bRotated = Banner->GetCurrentItem() != Before;
		(bRotated ? RotationAllocations : SteadyAllocations) += AllocationScope.GetAllocations();
		Rotations += bRotated ? 1 : 0;
	}
	State.counters["steady_frame_allocs"] = (double)SteadyAllocations / (double)FMath::Max<int64>(Frames - Rotations, 1);
	State.counters["rotation_frame_allocs"] = Rotations ? (double)RotationAllocations / (double)Rotations : 0.0;
	State.counters["rotations"] = (double)Rotations;
}
BENCHMARK(BM_NewsBannerFrame)->Arg(7)->Arg(0)->Unit(benchmark::kMicrosecond);
