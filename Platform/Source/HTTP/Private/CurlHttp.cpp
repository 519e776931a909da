/*
 * Takes one HTTP request from its setters to a finished response through a curl easy handle.
 * ProcessRequest checks the URL and verb and passes the request to the manager, which calls
 * CreateTransfer to set the handle up and then drives it. While it runs, curl hands data to
 * ReceiveHeader and ReceiveBody; FinishTransfer or AbortTransfer then settles the status and frees
 * the handle. Status gates the steps: verb, URL, headers and content can change only while it is
 * NotStarted.
 */
#include "CurlHttp.h"

#include "HttpManager.h"
#include "HttpModule.h"

#include <cstring>
#include <curl/curl.h>

namespace
{
	bool StartsWithIgnoringCase(const FString& Text, const TCHAR* Prefix)
	{
		return Text.StartsWith(FString(Prefix), ESearchCase::IgnoreCase);
	}

	// http or https, and nothing curl would have to guess about: no white space or controls.
	bool IsFetchableURL(const FString& URL)
	{
		if (!StartsWithIgnoringCase(URL, TEXT("http://")) && !StartsWithIgnoringCase(URL, TEXT("https://")))
		{
			return false;
		}
		for (const TCHAR C : URL.GetStd())
		{
			// 0x20 is the space and everything below it a control character, 0x7F is DEL.
			// Characters above 0x7F pass.
			if (C <= 0x20 || C == 0x7F)
			{
				return false;
			}
		}
		return true;
	}

	// The character set HTTP allows in verbs and header names. Empty text is refused separately
	// because the loop alone would accept it.
	bool IsToken(const FString& Text)
	{
		if (Text.IsEmpty())
		{
			return false;
		}
		for (const TCHAR C : Text.GetStd())
		{
			const bool bAlnum = (C >= u'0' && C <= u'9') || (C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z');
			if (!bAlnum && std::u16string_view(u"!#$%&'*+-.^_`|~").find(C) == std::u16string_view::npos)
			{
				return false;
			}
		}
		return true;
	}

	// CR or LF would end the header line early, and a zero would cut it short where CreateTransfer
	// passes it on as a C string. An empty value passes.
	bool IsSafeHeaderValue(const FString& Value)
	{
		for (const TCHAR C : Value.GetStd())
		{
			if (C == u'\r' || C == u'\n' || C == 0)
			{
				return false;
			}
		}
		return true;
	}

	// The two ends never cross, so a range of blanks gives an empty string; " text/html\r\n" gives
	// "text/html".
	FString TrimmedLatin(const char* Begin, const char* End)
	{
		while (Begin < End && (*Begin == ' ' || *Begin == '\t'))
		{
			++Begin;
		}
		while (End > Begin && (End[-1] == ' ' || End[-1] == '\t' || End[-1] == '\r' || End[-1] == '\n'))
		{
			--End;
		}
		return FString(std::string(Begin, End));
	}
}

bool FHttpHeaderList::ReceiveLine(const char* Data, size_t Bytes)
{
	const char* End = Data + Bytes;
	// The length test comes first because curl's header data is not null-terminated and may be
	// shorter than five bytes.
	if (Bytes >= 5 && std::memcmp(Data, "HTTP/", 5) == 0)
	{
		Reset();
		return true;
	}
	const char* Colon = static_cast<const char*>(std::memchr(Data, ':', Bytes));
	// The blank line that ends the headers has no colon. It counts as received, since false would
	// stop the transfer.
	if (!Colon)
	{
		return true;
	}
	// Checked before adding: the 128th header is kept, the 129th returns false.
	if (Entries.Num() >= MaxReceivedHeaders)
	{
		return false;
	}
	// Only the first colon splits, so "Host: a:80" gives "Host" and "a:80".
	Add(TrimmedLatin(Data, Colon), TrimmedLatin(Colon + 1, End));
	return true;
}

void FHttpHeaderList::Set(const FString& Name, const FString& Value)
{
	// Runs backwards so that RemoveAt does not shift entries still to be looked at.
	for (int32 Index = Entries.Num() - 1; Index >= 0; --Index)
	{
		if (Entries[Index].Key.Equals(Name, ESearchCase::IgnoreCase))
		{
			Entries.RemoveAt(Index);
		}
	}
	Add(Name, Value);
}

FString FHttpHeaderList::Get(const FString& Name) const
{
	FString Joined;
	// A flag rather than a test for empty text, because a first value may itself be empty: "" and
	// "b" join as ", b".
	bool bFound = false;
	for (const TPair<FString, FString>& Entry : Entries)
	{
		if (Entry.Key.Equals(Name, ESearchCase::IgnoreCase))
		{
			if (bFound)
			{
				Joined += TEXT(", ");
			}
			Joined += Entry.Value;
			bFound = true;
		}
	}
	return Joined;
}

TArray<FString> FHttpHeaderList::GetAll() const
{
	TArray<FString> Lines;
	for (const TPair<FString, FString>& Entry : Entries)
	{
		Lines.Add(Entry.Key + TEXT(": ") + Entry.Value);
	}
	return Lines;
}

FString FCurlHttpResponse::GetContentAsString() const
{
	return FString(std::string(reinterpret_cast<const char*>(Content.GetData()), (size_t)Content.Num()));
}

FCurlHttpRequest::~FCurlHttpRequest()
{
	DestroyTransfer();
}

void FCurlHttpRequest::SetVerb(const FString& InVerb)
{
	if (Status == EHttpRequestStatus::NotStarted)
	{
		// CreateTransfer compares the verb with upper-case names, and this stored form is what
		// goes to the server.
		Verb = InVerb.ToUpper();
	}
}

void FCurlHttpRequest::SetURL(const FString& InURL)
{
	if (Status == EHttpRequestStatus::NotStarted)
	{
		URL = InURL;
	}
}

void FCurlHttpRequest::SetHeader(const FString& HeaderName, const FString& HeaderValue)
{
	// A line break in either would let the caller's data write headers of its own.
	if (Status == EHttpRequestStatus::NotStarted && IsToken(HeaderName) && IsSafeHeaderValue(HeaderValue))
	{
		Headers.Set(HeaderName, HeaderValue);
	}
}

void FCurlHttpRequest::SetContent(const TArray<uint8>& ContentPayload)
{
	if (Status == EHttpRequestStatus::NotStarted)
	{
		Content = ContentPayload;
	}
}

void FCurlHttpRequest::SetContentAsString(const FString& ContentString)
{
	if (Status == EHttpRequestStatus::NotStarted)
	{
		const std::string Utf8 = ContentString.ToUtf8();
		// Sized in UTF-8 bytes, not characters: one "é" takes two.
		Content.SetNumUninitialized((int32)Utf8.size());
		if (!Utf8.empty())
		{
			std::memcpy(Content.GetData(), Utf8.data(), Utf8.size());
		}
	}
}

// Zero or less removes the request's own limit, so CreateTransfer falls back to its TotalTimeout.
// The value is read there, so a later change does not reach a running transfer.
void FCurlHttpRequest::SetTimeout(float InTimeoutSecs)
{
	if (InTimeoutSecs > 0.0f)
	{
		Timeout = InTimeoutSecs;
	}
	else
	{
		Timeout.Reset();
	}
}

float FCurlHttpRequest::GetElapsedTime() const
{
	return Status == EHttpRequestStatus::NotStarted ? 0.0f : (float)(FPlatformTime::Seconds() - StartTime);
}

// False has two meanings: a request already started is left alone, while one that cannot start
// becomes Failed and still gets its completion, run later by the manager and not inside this call.
bool FCurlHttpRequest::ProcessRequest()
{
	if (Status != EHttpRequestStatus::NotStarted)
	{
		return false;
	}
	// Set before StartRequest because HasTimedOut measures from it.
	StartTime = FPlatformTime::Seconds();
	if (!IsFetchableURL(URL) || !IsToken(Verb) || !FHttpModule::Get().GetHttpManager().StartRequest(AsShared()))
	{
		Status = EHttpRequestStatus::Failed;
		FHttpModule::Get().GetHttpManager().QueueCompletion(AsShared());
		return false;
	}
	return true;
}

void FCurlHttpRequest::CancelRequest()
{
	// Once the transfer has ended, its result stands even if the completion has not run yet.
	if (Status == EHttpRequestStatus::Processing)
	{
		FHttpModule::Get().GetHttpManager().CancelRequest(*this);
	}
}

// Option results gather in bOk; one failure frees everything and leaves Status unchanged for
// ProcessRequest to set.
bool FCurlHttpRequest::CreateTransfer(float TotalTimeout, float ConnectionTimeout, int64 MaxBodyBytes, int32 MaxRedirects)
{
	DestroyTransfer();
	CURL* Easy = curl_easy_init();
	if (Easy == nullptr)
	{
		return false;
	}
	// Stored before the options are set so that DestroyTransfer can free it on failure.
	Transfer = Easy;
	EffectiveTimeout = Timeout.IsSet() ? (double)Timeout.GetValue() : (double)TotalTimeout;
	MaxBody = MaxBodyBytes;
	bBodyOverCap = false;
	ReceivedBody.clear();
	ReceivedHeaders.Reset();

	const std::string UrlUtf8 = URL.ToUtf8();
	bool bOk = curl_easy_setopt(Easy, CURLOPT_URL, UrlUtf8.c_str()) == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_PRIVATE, this) == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
	// IsFetchableURL saw only the first URL; this holds redirects to the same two schemes.
	bOk &= curl_easy_setopt(Easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_MAXREDIRS, (long)MaxRedirects) == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
	// Zero means no limit at all to curl, so a tiny limit still counts as one millisecond.
	const auto Milliseconds = [](double Seconds)
	{
		// The fraction is cut off: 1.5 seconds gives 1500, 0.0004 gives 1.
		return Seconds * 1000.0 < 1.0 ? 1L : (long)(Seconds * 1000.0);
	};
	bOk &= curl_easy_setopt(Easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(ConnectionTimeout)) == CURLE_OK;
	// The same limit in real time, for when the process clock stands still.
	bOk &= curl_easy_setopt(Easy, CURLOPT_TIMEOUT_MS, Milliseconds(EffectiveTimeout)) == CURLE_OK;
	// Lets curl refuse a body by its announced length; ReceiveBody counts the bytes that actually
	// arrive.
	bOk &= curl_easy_setopt(Easy, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)MaxBodyBytes) == CURLE_OK;
	// Compressed bodies are counted against the cap after decompression, in ReceiveBody.
	bOk &= curl_easy_setopt(Easy, CURLOPT_ACCEPT_ENCODING, "") == CURLE_OK;
	// The loopback never goes through a proxy named in the environment.
	bOk &= curl_easy_setopt(Easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1") == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &FCurlHttpRequest::ReceiveBody) == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &FCurlHttpRequest::ReceiveHeader) == CURLE_OK;
	bOk &= curl_easy_setopt(Easy, CURLOPT_HEADERDATA, this) == CURLE_OK;

	const std::string VerbUtf8 = Verb.ToUtf8();
	if (Verb == TEXT("HEAD"))
	{
		// With HEAD only as a custom verb, curl would wait for a body that never comes.
		bOk &= curl_easy_setopt(Easy, CURLOPT_NOBODY, 1L) == CURLE_OK;
	}
	else if (Verb != TEXT("GET") || Content.Num() > 0)
	{
		// These three verbs send a body even when it is empty, so the length goes out as zero. A
		// DELETE without content sets only its verb.
		if (Content.Num() > 0 || Verb == TEXT("POST") || Verb == TEXT("PUT") || Verb == TEXT("PATCH"))
		{
			// The size has to come before COPYPOSTFIELDS, which copies that many bytes; the
			// content may contain zeros.
			bOk &= curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)Content.Num()) == CURLE_OK;
			bOk &= curl_easy_setopt(Easy, CURLOPT_COPYPOSTFIELDS, Content.Num() > 0 ? (const char*)Content.GetData() : "") == CURLE_OK;
		}
		// The body options alone would make curl send POST; this puts the real verb on the request
		// line.
		bOk &= curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, VerbUtf8.c_str()) == CURLE_OK;
	}

	curl_slist* List = nullptr;
	for (const TPair<FString, FString>& Header : Headers.GetEntries())
	{
		const std::string Line = (Header.Key + TEXT(": ") + Header.Value).ToUtf8();
		// On failure curl returns null and leaves the old list intact, so List still owns the
		// earlier lines.
		curl_slist* Appended = curl_slist_append(List, Line.c_str());
		if (Appended == nullptr)
		{
			bOk = false;
			break;
		}
		List = Appended;
	}
	// Kept as a member because curl does not copy the list: it must outlive the handle. Storing it
	// before the bOk check also lets DestroyTransfer free a partial list.
	RequestHeaderList = List;
	if (List)
	{
		bOk &= curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, List) == CURLE_OK;
	}
	if (!bOk)
	{
		DestroyTransfer();
		return false;
	}
	Status = EHttpRequestStatus::Processing;
	return true;
}

size_t FCurlHttpRequest::ReceiveBody(char* Data, size_t Size, size_t Count, void* User)
{
	FCurlHttpRequest& Request = *static_cast<FCurlHttpRequest*>(User);
	const size_t Bytes = Size * Count;
	// With a cap of 100 and 90 bytes held, a chunk of 10 is kept and one of 11 stops the transfer.
	if ((int64)(Request.ReceivedBody.size() + Bytes) > Request.MaxBody)
	{
		// Returning short makes curl stop the transfer with a write error.
		Request.bBodyOverCap = true;
		return 0;
	}
	Request.ReceivedBody.insert(Request.ReceivedBody.end(), Data, Data + Bytes);
	return Bytes;
}

size_t FCurlHttpRequest::ReceiveHeader(char* Data, size_t Size, size_t Count, void* User)
{
	FCurlHttpRequest& Request = *static_cast<FCurlHttpRequest*>(User);
	const size_t Bytes = Size * Count;
	// Returning short makes curl stop the transfer with a write error.
	return Request.ReceivedHeaders.ReceiveLine(Data, Bytes) ? Bytes : 0;
}

// Success means that a response arrived, whatever its code: a 404 is Succeeded too. The handle
// must still exist here, since the code and final URL are read from it.
void FCurlHttpRequest::FinishTransfer(int CurlResult)
{
	CURL* Easy = static_cast<CURL*>(Transfer);
	if (CurlResult == CURLE_OK && Easy)
	{
		TSharedPtr<FCurlHttpResponse> Finished = MakeShared<FCurlHttpResponse>();
		long Code = 0;
		curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &Code);
		char* Effective = nullptr;
		curl_easy_getinfo(Easy, CURLINFO_EFFECTIVE_URL, &Effective);
		Finished->URL = URL;
		Finished->EffectiveURL = Effective ? FString(Effective) : URL;
		Finished->ResponseCode = (int32)Code;
		Finished->Headers = MoveTemp(ReceivedHeaders);
		Finished->Content.SetNumUninitialized((int32)ReceivedBody.size());
		if (!ReceivedBody.empty())
		{
			std::memcpy(Finished->Content.GetData(), ReceivedBody.data(), ReceivedBody.size());
		}
		Response = Finished;
		Status = EHttpRequestStatus::Succeeded;
	}
	else
	{
		// Only failures to resolve or reach a host or proxy count as connection errors. Curl's own
		// timeout and the write error from a refused body or header become Failed.
		const bool bNoConnection = CurlResult == CURLE_COULDNT_CONNECT || CurlResult == CURLE_COULDNT_RESOLVE_HOST || CurlResult == CURLE_COULDNT_RESOLVE_PROXY;
		Status = bNoConnection ? EHttpRequestStatus::Failed_ConnectionError : EHttpRequestStatus::Failed;
		Response.Reset();
	}
	DestroyTransfer();
}

// The handle must not be in the multi handle any more, because it is freed here.
void FCurlHttpRequest::AbortTransfer()
{
	Status = EHttpRequestStatus::Failed;
	Response.Reset();
	DestroyTransfer();
}

// The handle goes before the header list it points to. Nulling both pointers makes repeated calls
// harmless, such as FinishTransfer followed by the destructor.
void FCurlHttpRequest::DestroyTransfer()
{
	if (Transfer)
	{
		curl_easy_cleanup(static_cast<CURL*>(Transfer));
		Transfer = nullptr;
	}
	if (RequestHeaderList)
	{
		curl_slist_free_all(static_cast<curl_slist*>(RequestHeaderList));
		RequestHeaderList = nullptr;
	}
	// Swapping with an empty vector gives the memory back; clear would keep the capacity.
	std::vector<uint8>().swap(ReceivedBody);
}

bool FCurlHttpRequest::MarkCompletionQueued()
{
	if (bCompletionPending)
	{
		return false;
	}
	bCompletionPending = true;
	return true;
}
