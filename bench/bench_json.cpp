// Reading a news feed of about 1 MB, the largest document the front end fetches, the way the news
// subsystem reads it: the text into values, then every item's fields looked up by name.
#include "Dom/JsonObject.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
	// Writes whole items until the text reaches TargetBytes, so the result runs over by less than
	// one item plus the closing brackets.
	FString MakeFeed(size_t TargetBytes)
	{
		std::string Text = "{\"news\": [";
		for (int Index = 0; Text.size() < TargetBytes; ++Index)
		{
			if (Index > 0)
			{
				// The comma goes before each item but the first, since JSON allows none after the
				// last.
				Text += ",";
			}
			const std::string N = std::to_string(Index);
			Text += "\n  {\"title\": \"Season " + N + " begins: new maps, new modes\", \"tag\": \"Update\", "
													  "\"body\": \"Patch notes for release " +
					N + ". Balance changes, fixes for the lobby and \\\"quality of life\\\" "
						"improvements across the menus. Caf\\u00e9 tables now seat four.\", "
						"\"image\": \"https://127.0.0.1/news/" +
					N + ".png\", \"link\": \"https://127.0.0.1/news/" + N + "\", "
																			"\"priority\": " +
					N + ", \"pinned\": false}";
		}
		Text += "\n]}";
		return FString(Text);
	}

	void BM_JsonParseNewsFeed1MB(benchmark::State& State)
	{
		const FString Feed = MakeFeed(1024 * 1024);
		int64 Items = 0;
		for (auto _ : State)
		{
			TSharedPtr<FJsonObject> Root;
			FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Feed), Root);
			// Points at the array held inside Root, so it is valid only while this pass's Root
			// lives.
			const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
			// The validity test comes first because a failed parse leaves Root null.
			if (!Root.IsValid() || !Root->TryGetArrayField(TEXT("news"), Entries))
			{
				State.SkipWithError("feed did not parse");
				return;
			}
			for (const TSharedPtr<FJsonValue>& Entry : *Entries)
			{
				const TSharedPtr<FJsonObject>& Item = Entry->AsObject();
				FString Title;
				FString Image;
				Item->TryGetStringField(TEXT("title"), Title);
				Item->TryGetStringField(TEXT("image"), Image);
				benchmark::DoNotOptimize(Title);
				benchmark::DoNotOptimize(Image);
			}
			Items = Entries->Num();
		}
		State.counters["items"] = (double)Items;
		// Len counts characters, which equals bytes here because the feed is pure ASCII, its
		// accented letter being written as an escape.
		State.SetBytesProcessed((int64)State.iterations() * Feed.Len());
	}
	BENCHMARK(BM_JsonParseNewsFeed1MB)->Unit(benchmark::kMillisecond);
}
