// The news feed comes from a server the game does not control, so its reader sees anything.
// Whatever the bytes, reading must not crash and must keep the list bounded: at most the item
// cap, no text past its cap, and only web addresses for pictures and links.
//   FuzzNewsFeed -max_total_time=60 Platform/Fuzz/corpus/NewsFeed
#include "Frontend/TalmerNewsSubsystem.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv)
{
	FLogSink::SetEchoToConsole(false);
	return 0;
}

namespace
{
	bool IsEmptyOrWebAddress(const FString& Address)
	{
		return Address.IsEmpty() || Address.StartsWith(TEXT("https://"), ESearchCase::IgnoreCase) || Address.StartsWith(TEXT("http://"), ESearchCase::IgnoreCase);
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > 256 * 1024)
	{
		return 0;
	}
	FString Text;
	FFileHelper::BufferToString(Text, Data, (int32)Size);
	TArray<FTalmerNewsItem> Items;
	const bool bRead = UTalmerNewsSubsystem::ParseNews(Text, Items);
	if (!bRead && Items.Num() > 0)
	{
		__builtin_trap();
	}
	if (Items.Num() > UTalmerNewsSubsystem::MaxFeedItems)
	{
		__builtin_trap();
	}
	for (const FTalmerNewsItem& Item : Items)
	{
		for (const FText* Field : {&Item.Title, &Item.Tag, &Item.Body})
		{
			if (Field->ToString().Len() > UTalmerNewsSubsystem::MaxTextLength)
			{
				__builtin_trap();
			}
		}
		if (!IsEmptyOrWebAddress(Item.ImageUrl) || !IsEmptyOrWebAddress(Item.LinkUrl) || Item.DownloadedImage)
		{
			__builtin_trap();
		}
	}
	return 0;
}
