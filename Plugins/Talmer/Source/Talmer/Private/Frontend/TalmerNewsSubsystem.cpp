/*
 * Downloads a JSON news feed, turns it into items, fetches their pictures and hands the list to
 * callers. The first GetNews call starts the feed request and returns what is there at that
 * moment, without waiting. Each later arrival changes FetchedItems and raises Revision, and the
 * next GetNews call sees the difference and rebuilds Items, so callers poll rather than listen.
 * SetNews puts a caller's own list in place of the feed. The HTTP callbacks hold weak pointers,
 * because the subsystem can be gone before a request ends.
 */
#include "Frontend/TalmerNewsSubsystem.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "HttpModule.h"
#include "ImageUtils.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "TalmerProjectSettings.h"
#include "UObject/GCObject.h"

namespace
{
	// An empty string fails this test too, so an unset NewsUrl means no feed and an unset image
	// means no download.
	bool IsWebAddress(const FString& Address)
	{
		return Address.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase) || Address.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase);
	}

	// A number or truth value counts as its text; null, arrays and objects as absent.
	FString ReadText(const FJsonObject& Entry, const TCHAR* Field)
	{
		FString Value;
		Entry.TryGetStringField(Field, Value);
		return Value.Left(UTalmerNewsSubsystem::MaxTextLength);
	}

	// An address is never cut: a shortened one would lead elsewhere, so an overlong one is dropped.
	FString ReadAddress(const FJsonObject& Entry, const TCHAR* Field)
	{
		FString Value;
		Entry.TryGetStringField(Field, Value);
		return IsWebAddress(Value) && Value.Len() <= UTalmerNewsSubsystem::MaxTextLength ? Value : FString();
	}

	// Accepts two shapes of feed: a bare array of entries, or an object holding them in a "news"
	// array. The second try needs a new reader, since the first has already consumed its text.
	bool ReadEntries(const FString& Text, TArray<TSharedPtr<FJsonValue>>& OutEntries)
	{
		if (FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), OutEntries))
		{
			return true;
		}
		TSharedPtr<FJsonObject> Root;
		if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Root) || !Root.IsValid())
		{
			return false;
		}
		const TArray<TSharedPtr<FJsonValue>>* News = nullptr;
		if (!Root->TryGetArrayField(TEXT("news"), News) || !News)
		{
			return false;
		}
		OutEntries = *News;
		return true;
	}
}

// Returns null when the engine, the context, its world or the game instance is missing, so callers
// must test the result.
UTalmerNewsSubsystem* UTalmerNewsSubsystem::Get(const UObject* WorldContext)
{
	const UWorld* World = (GEngine && WorldContext) ? GEngine->GetWorldFromContextObject(WorldContext, EGetWorldErrorMode::ReturnNull) : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UTalmerNewsSubsystem>() : nullptr;
}

// The returned reference points at a member that a later call may refill, so don't keep it or
// pointers to its items across calls.
const TArray<FTalmerNewsItem>& UTalmerNewsSubsystem::GetNews()
{
	if (!bFetchStarted)
	{
		// Set before the request goes out and not cleared on failure: a feed that cannot be loaded
		// is not asked for again on every call.
		bFetchStarted = true;
		StartFetch();
	}
	if (ItemsRevision == Revision)
	{
		return Items;
	}
	ItemsRevision = Revision;
	Items = FetchedItems;
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	// The project's own items follow the downloaded ones. A list set by hand stands alone, so
	// SetNews with an empty array shows no news at all.
	if (!bSetByHand && Project)
	{
		Items.Append(Project->News);
	}
	return Items;
}

void UTalmerNewsSubsystem::SetNews(const TArray<FTalmerNewsItem>& InItems)
{
	FetchedItems = InItems;
	++Revision;
	bSetByHand = true;
	bFetchStarted = true;
	// Downloads already under way may still land, but only on an item that asks for the same picture.
	QueuedPictures.Reset();
}

void UTalmerNewsSubsystem::StartFetch()
{
	const UTalmerProjectSettings* Project = UTalmerProjectSettings::Get();
	if (!Project || !IsWebAddress(Project->NewsUrl))
	{
		return;
	}
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(Project->NewsUrl);
	Request->SetVerb(TEXT("GET"));
	// The game instance may shut down while the request is running; the lambda then finds null and
	// does nothing.
	TWeakObjectPtr<UTalmerNewsSubsystem> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis](FHttpRequestPtr InRequest, FHttpResponsePtr Response, bool bSucceeded)
												   {
													   if (UTalmerNewsSubsystem* News = WeakThis.Get())
													   {
														   News->HandleFeedResponse(InRequest, Response, bSucceeded);
													   } });
	Request->ProcessRequest();
}

void UTalmerNewsSubsystem::HandleFeedResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bSucceeded)
{
	// A feed that lands after SetNews is dropped here, as it would overwrite the caller's list.
	if (!bSucceeded || !Response.IsValid() || Response->GetResponseCode() != EHttpResponseCodes::Ok || bSetByHand)
	{
		return;
	}
	if ((int64)Response->GetContent().Num() > MaxFeedBytes)
	{
		return;
	}
	// Parsed into a local list, so a malformed feed leaves FetchedItems as it was.
	TArray<FTalmerNewsItem> Parsed;
	if (!ParseNews(Response->GetContentAsString(), Parsed))
	{
		return;
	}
	FetchedItems = MoveTemp(Parsed);
	// Raised before the pictures are asked for: the texts can be shown at once and each picture
	// follows with its own revision.
	++Revision;
	RequestImages();
}

// Appends to OutItems, and the limit counts what is already in it. Entries that are not objects
// are skipped without using up a place, while an object with none of the known fields still
// becomes an item with empty texts.
bool UTalmerNewsSubsystem::ParseNews(const FString& Text, TArray<FTalmerNewsItem>& OutItems)
{
	TArray<TSharedPtr<FJsonValue>> Entries;
	if (!ReadEntries(Text, Entries))
	{
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Value : Entries)
	{
		if (OutItems.Num() >= MaxFeedItems)
		{
			break;
		}
		const TSharedPtr<FJsonObject>* Entry = nullptr;
		if (!Value.IsValid() || !Value->TryGetObject(Entry) || !Entry || !Entry->IsValid())
		{
			continue;
		}
		const FJsonObject& Fields = **Entry;
		FTalmerNewsItem& Item = OutItems.AddDefaulted_GetRef();
		Item.Title = FText::AsCultureInvariant(ReadText(Fields, TEXT("title")));
		Item.Tag = FText::AsCultureInvariant(ReadText(Fields, TEXT("tag")));
		Item.Body = FText::AsCultureInvariant(ReadText(Fields, TEXT("body")));
		Item.ImageUrl = ReadAddress(Fields, TEXT("image"));
		Item.LinkUrl = ReadAddress(Fields, TEXT("link"));
	}
	return true;
}

// Groups the items by picture address so that a shared picture is downloaded once. If items 0 and
// 2 name the same address and item 1 has none, the queue gets one request with indices 0 and 2.
// The indices are positions in FetchedItems.
void UTalmerNewsSubsystem::RequestImages()
{
	QueuedPictures.Reset();
	for (int32 Index = 0; Index < FetchedItems.Num(); ++Index)
	{
		const FString& Url = FetchedItems[Index].ImageUrl;
		if (Url.IsEmpty())
		{
			continue;
		}
		FPictureRequest* Same = QueuedPictures.FindByPredicate([&Url](const FPictureRequest& Queued)
															   { return Queued.Url.Equals(Url, ESearchCase::CaseSensitive); });
		if (Same)
		{
			Same->Indices.Add(Index);
		}
		else
		{
			QueuedPictures.Add({Url, {Index}});
		}
	}
	StartNextPictures();
}

void UTalmerNewsSubsystem::StartNextPictures()
{
	while (PicturesInFlight < MaxPictureDownloads && QueuedPictures.Num() > 0)
	{
		// Taken out of the queue before the request starts, from the front, so pictures are asked
		// for in feed order.
		FPictureRequest Next = MoveTemp(QueuedPictures[0]);
		QueuedPictures.RemoveAt(0);
		FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
		Request->SetURL(Next.Url);
		Request->SetVerb(TEXT("GET"));
		TWeakObjectPtr<UTalmerNewsSubsystem> WeakThis(this);
		Request->OnProcessRequestComplete().BindLambda([WeakThis, Indices = Next.Indices, Url = Next.Url](FHttpRequestPtr, FHttpResponsePtr Response, bool bSucceeded)
													   {
														   if (UTalmerNewsSubsystem* News = WeakThis.Get())
														   {
															   News->HandleImageResponse(Indices, Url, Response, bSucceeded);
														   } });
		// Counted before ProcessRequest, so a completion that runs inside that call finds its own
		// download in the count.
		++PicturesInFlight;
		Request->ProcessRequest();
	}
}

void UTalmerNewsSubsystem::HandleImageResponse(TArray<int32> Indices, FString Url, FHttpResponsePtr Response, bool bSucceeded)
{
	// The slot is freed and refilled before the checks below; otherwise one failed picture would
	// return early and stall the rest of the queue.
	PicturesInFlight = FMath::Max(PicturesInFlight - 1, 0);
	StartNextPictures();
	if (!bSucceeded || !Response.IsValid() || Response->GetResponseCode() != EHttpResponseCodes::Ok)
	{
		return;
	}
	// The list may have been replaced since: a picture lands only where its address is still asked for.
	Indices.RemoveAll([this, &Url](int32 Index)
					  { return !FetchedItems.IsValidIndex(Index) || !FetchedItems[Index].ImageUrl.Equals(Url, ESearchCase::IgnoreCase); });
	if (Indices.IsEmpty())
	{
		return;
	}
	UTexture2D* Texture = FImageUtils::ImportBufferAsTexture2D(Response->GetContent());
	if (!Texture)
	{
		return;
	}
	for (int32 Index : Indices)
	{
		FetchedItems[Index].DownloadedImage = Texture;
	}
	// Makes the next GetNews call copy the items again, now with the picture.
	++Revision;
}

void UTalmerNewsSubsystem::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UTalmerNewsSubsystem* This = static_cast<UTalmerNewsSubsystem*>(InThis);
	// Both lists are walked because they can differ: a new picture sits only in FetchedItems until
	// GetNews copies it, and Items may still hold pictures of a list that was replaced.
	for (TArray<FTalmerNewsItem>* List : {&This->FetchedItems, &This->Items})
	{
		for (FTalmerNewsItem& Item : *List)
		{
			Collector.AddReferencedObject(Item.DownloadedImage, This);
		}
	}
	Super::AddReferencedObjects(InThis, Collector);
}
