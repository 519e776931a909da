/*
 * Serves canned replies over HTTP so that tests control both the content and the timing of a
 * download. Serve and Hold fill two tables under one mutex, and the request handler waits until
 * its path is no longer held before it looks up the reply. Call Hold before the request can
 * arrive.
 */
#pragma once

#include "CoreMinimal.h"
#include "ImageUtils.h"
#include "LoopbackHttpServer.h"
#include "PngCodec.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

// A news feed and its pictures on loopback. Paths answer from a table the test fills; a path can
// be held back until the test releases it, so the test decides when an answer lands.
class FNewsTestServer
{
public:
	FNewsTestServer()
		: Server([this](const FLoopbackHttpServer::FRequestSeen& Request)
				 { return Answer(Request); })
	{
	}

	// Wakes handlers still waiting, so that shutting down the server need not sit out their time
	// limit.
	~FNewsTestServer() { ReleaseAll(); }

	void Serve(const std::string& Path, int Status, const std::string& Body)
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		Replies[Path] = {Status, Body};
	}

	void Hold(const std::string& Path)
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		Held[Path] = true;
	}

	void ReleaseAll()
	{
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			Held.clear();
		}
		Released.notify_all();
	}

	FString Url(const std::string& Path) const { return FString(UTF8_TO_TCHAR(Server.Url(Path).c_str())); }

	int32 CountRequests(const std::string& Prefix) const
	{
		int32 Count = 0;
		for (const FLoopbackHttpServer::FRequestSeen& Seen : Server.GetRequests())
		{
			// True only when the path begins with the prefix, so longer paths count too.
			Count += Seen.Path.rfind(Prefix, 0) == 0 ? 1 : 0;
		}
		return Count;
	}

	// A small PNG of one colour.
	static std::string MakePng(int32 Width, int32 Height, uint8 Red)
	{
		TArray<uint8> Pixels;
		for (int32 Index = 0; Index < Width * Height; ++Index)
		{
			Pixels.Append({Red, 40, 90, 255});
		}
		TArray<uint8> Png;
		FPngCodec::Encode(Pixels.GetData(), Width, Height, ERGBFormat::RGBA, Png);
		// The length is passed because PNG data contains zero bytes.
		return std::string(reinterpret_cast<const char*>(Png.GetData()), Png.Num());
	}

private:
	FLoopbackHttpServer::FReply Answer(const FLoopbackHttpServer::FRequestSeen& Request)
	{
		std::unique_lock<std::mutex> Lock(Mutex);
		// The lock is free during the wait. After 20 seconds the reply goes out even if still
		// held.
		Released.wait_for(Lock, std::chrono::seconds(20), [this, &Request]()
						  { return !Held.count(Request.Path); });
		FLoopbackHttpServer::FReply Reply;
		const auto Found = Replies.find(Request.Path);
		if (Found == Replies.end())
		{
			Reply.Status = 404;
			return Reply;
		}
		Reply.Status = Found->second.first;
		Reply.Body = Found->second.second;
		return Reply;
	}

	std::mutex Mutex;
	std::condition_variable Released;
	std::map<std::string, std::pair<int, std::string>> Replies;
	std::map<std::string, bool> Held;
	// Declared last, so destroyed first, while the mutex and tables its handler uses still exist.
	FLoopbackHttpServer Server;
};
