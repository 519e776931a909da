#pragma once

#include "CoreMinimal.h"
#include "Frontend/TalmerNewsItem.h"
#include "HttpFwd.h"
#include "Subsystems/GameInstanceSubsystem.h"

#include "TalmerNewsSubsystem.generated.h"

// The news of one game instance: the items of the project's feed, fetched once over HTTP on
// first use, followed by the project's own items. Pictures of feed items are downloaded and kept
// as textures in their items. Widgets follow Revision and rebuild when it moves; nothing is
// broadcast. Every failure is silent and leaves the list as it was.
//
// The feed is outside input: its body, its number of items and the length of each text are
// bounded, and only a few pictures download at a time.
UCLASS()
class TALMER_API UTalmerNewsSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	static constexpr int64 MaxFeedBytes = 1024 * 1024;
	static constexpr int32 MaxFeedItems = 100;
	static constexpr int32 MaxTextLength = 4000;
	static constexpr int32 MaxPictureDownloads = 4;

	// Null without a world or a game instance.
	static UTalmerNewsSubsystem* Get(const UObject* WorldContext);

	// The feed's items, then the project's (unless the list was set by hand). Starts the fetch on
	// the first call.
	const TArray<FTalmerNewsItem>& GetNews();

	// From now on the list is exactly InItems: no feed is fetched or taken, no project items are
	// added and no pictures are downloaded for them.
	void SetNews(const TArray<FTalmerNewsItem>& InItems);

	// Raised whenever the fetched list or one of its pictures changes.
	int32 GetRevision() const { return Revision; }

	// Reads a feed (a top-level array of item objects, or an object whose "news" is that array)
	// into OutItems. False when the text is neither.
	static bool ParseNews(const FString& Text, TArray<FTalmerNewsItem>& OutItems);

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

private:
	// The addresses of pictures still to download, each once, with the items that show it.
	struct FPictureRequest
	{
		FString Url;
		TArray<int32> Indices;
	};

	void StartFetch();
	void HandleFeedResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded);
	void RequestImages();
	void StartNextPictures();
	void HandleImageResponse(TArray<int32> Indices, FString Url, FHttpResponsePtr Response, bool bSucceeded);

	TArray<FTalmerNewsItem> FetchedItems;
	TArray<FTalmerNewsItem> Items;
	TArray<FPictureRequest> QueuedPictures;
	int32 PicturesInFlight = 0;
	int32 Revision = 1;
	int32 ItemsRevision = 0;
	bool bSetByHand = false;
	bool bFetchStarted = false;
};
