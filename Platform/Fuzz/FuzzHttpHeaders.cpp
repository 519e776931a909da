// Response headers come from whatever server a news feed or a picture address names. Each line is
// handed over as the transfer delivers it: whatever the bytes, no line may crash the list, the
// list never holds more than its cap (past it the response is refused), and every name asked for
// reads back as the values the list holds for it.
//   FuzzHttpHeaders -max_total_time=60 Platform/Fuzz/corpus/HttpHeaders
#include "CurlHttp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FHttpHeaderList Headers;
	const char* Begin = reinterpret_cast<const char*>(Data);
	const char* End = Begin + Size;
	bool bRefused = false;
	while (Begin < End)
	{
		const char* NewLine = static_cast<const char*>(std::memchr(Begin, '\n', (size_t)(End - Begin)));
		const char* LineEnd = NewLine ? NewLine + 1 : End;
		if (!Headers.ReceiveLine(Begin, (size_t)(LineEnd - Begin)))
		{
			bRefused = true;
			break;
		}
		Begin = LineEnd;
	}
	const TArray<TPair<FString, FString>>& Entries = Headers.GetEntries();
	if (Entries.Num() > FHttpHeaderList::MaxReceivedHeaders || (bRefused && Entries.Num() != FHttpHeaderList::MaxReceivedHeaders))
	{
		__builtin_trap();
	}
	if (Headers.GetAll().Num() != Entries.Num())
	{
		__builtin_trap();
	}
	for (const TPair<FString, FString>& Entry : Entries)
	{
		if (!Entry.Value.IsEmpty() && !Headers.Get(Entry.Key).Contains(Entry.Value, ESearchCase::CaseSensitive))
		{
			__builtin_trap();
		}
	}
	return 0;
}
