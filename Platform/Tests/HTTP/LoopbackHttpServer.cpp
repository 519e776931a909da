/*
 * Answers HTTP requests on a loopback port, one request per connection. The constructor opens the
 * socket and starts the acceptor thread, which gives each accepted connection a thread of its own
 * running Serve. Serve reads the head and the declared body, records the request, calls the
 * handler and writes its reply. Workers and Requests are shared between those threads under Mutex,
 * while the stop flag and the deadline are polled through ShouldStop. The destructor sets the flag
 * and joins the acceptor before the workers.
 */
#include "LoopbackHttpServer.h"

#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
	// Serve stops looking for the end of the head at this size, and does not wait for a body
	// declared larger than it.
	constexpr size_t MaxRequestBytes = 64 * 1024;

	const char* Reason(int Status)
	{
		switch (Status)
		{
			case 200:
				return "OK";
			case 301:
				return "Moved Permanently";
			case 302:
				return "Found";
			case 304:
				return "Not Modified";
			case 404:
				return "Not Found";
			default:
				return "Status";
		}
	}

	// send may take only part of the data, so the loop goes on from Sent. MSG_NOSIGNAL makes a
	// closed peer an error return instead of a SIGPIPE that would end the test process.
	bool SendAll(int Socket, const std::string& Data)
	{
		size_t Sent = 0;
		while (Sent < Data.size())
		{
			const ssize_t Written = ::send(Socket, Data.data() + Sent, Data.size() - Sent, MSG_NOSIGNAL);
			if (Written <= 0)
			{
				return false;
			}
			Sent += (size_t)Written;
		}
		return true;
	}

	std::string Lower(std::string Text)
	{
		for (char& C : Text)
		{
			// tolower is undefined for negative values, hence the cast through unsigned char.
			C = (char)std::tolower((unsigned char)C);
		}
		return Text;
	}
}

// Names match without regard to case and the first match wins. A missing header and an empty one
// both give an empty string.
std::string FLoopbackHttpServer::FRequestSeen::Header(const std::string& Name) const
{
	for (const auto& [Key, Value] : Headers)
	{
		if (Lower(Key) == Lower(Name))
		{
			return Value;
		}
	}
	return std::string();
}

// The lifetime counts from construction. If no socket opens, no thread starts and IsListening
// stays false.
FLoopbackHttpServer::FLoopbackHttpServer(FHandler InHandler, std::chrono::seconds Lifetime)
	: Handler(std::move(InHandler)), Deadline(std::chrono::steady_clock::now() + Lifetime)
{
	ListenSocket = ListenOnLoopback(16, Port);
	if (ListenSocket < 0)
	{
		return;
	}
	Acceptor = std::thread([this]
						   { AcceptLoop(); });
}

FLoopbackHttpServer::~FLoopbackHttpServer()
{
	bStop = true;
	if (Acceptor.joinable())
	{
		// Once the acceptor has ended, nothing adds to Workers, so the swap below catches each
		// worker.
		Acceptor.join();
	}
	std::vector<std::thread> Joining;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// Joined outside the lock, because a worker may still need Mutex to record its request;
		// holding it here would deadlock.
		Joining.swap(Workers);
	}
	for (std::thread& Worker : Joining)
	{
		Worker.join();
	}
	if (ListenSocket >= 0)
	{
		::close(ListenSocket);
	}
}

std::string FLoopbackHttpServer::Url(const std::string& Path) const
{
	return "http://127.0.0.1:" + std::to_string(Port) + Path;
}

std::vector<FLoopbackHttpServer::FRequestSeen> FLoopbackHttpServer::GetRequests() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return Requests;
}

bool FLoopbackHttpServer::ShouldStop() const
{
	return bStop || std::chrono::steady_clock::now() >= Deadline;
}

void FLoopbackHttpServer::AcceptLoop()
{
	while (!ShouldStop())
	{
		// The 50 ms limit brings the loop back to ShouldStop even when nobody connects.
		pollfd Poll{ListenSocket, POLLIN, 0};
		if (::poll(&Poll, 1, 50) <= 0)
		{
			continue;
		}
		const int Client = ::accept4(ListenSocket, nullptr, nullptr, SOCK_CLOEXEC);
		if (Client < 0)
		{
			continue;
		}
		std::lock_guard<std::mutex> Lock(Mutex);
		Workers.emplace_back([this, Client]
							 {
								 Serve(Client);
								 ::close(Client); });
	}
}

void FLoopbackHttpServer::Serve(int Socket)
{
	// Read the head, then as much body as it declares.
	std::string Data;
	size_t HeadEnd = std::string::npos;
	while (HeadEnd == std::string::npos && Data.size() < MaxRequestBytes && !ShouldStop())
	{
		pollfd Poll{Socket, POLLIN, 0};
		if (::poll(&Poll, 1, 50) <= 0)
		{
			continue;
		}
		char Buffer[4096];
		const ssize_t Read = ::recv(Socket, Buffer, sizeof(Buffer), 0);
		if (Read <= 0)
		{
			return;
		}
		Data.append(Buffer, (size_t)Read);
		// Searches the whole buffer again, since the blank line can be split across two reads.
		HeadEnd = Data.find("\r\n\r\n");
	}
	if (HeadEnd == std::string::npos)
	{
		return;
	}

	FRequestSeen Seen;
	const size_t LineEnd = Data.find("\r\n");
	const std::string RequestLine = Data.substr(0, LineEnd);
	const size_t FirstSpace = RequestLine.find(' ');
	const size_t SecondSpace = RequestLine.find(' ', FirstSpace + 1);
	// With no space at all, npos + 1 wraps to 0 and the second search fails too, so checking after
	// both is enough.
	if (FirstSpace == std::string::npos || SecondSpace == std::string::npos)
	{
		return;
	}
	Seen.Method = RequestLine.substr(0, FirstSpace);
	// For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from 4.
	Seen.Path = RequestLine.substr(FirstSpace + 1, SecondSpace - FirstSpace - 1);
	size_t Cursor = LineEnd + 2;
	while (Cursor < HeadEnd)
	{
		// The last header line ends at HeadEnd itself, so this search succeeds for each line.
		const size_t End = Data.find("\r\n", Cursor);
		const std::string Line = Data.substr(Cursor, End - Cursor);
		const size_t Colon = Line.find(':');
		if (Colon != std::string::npos)
		{
			size_t ValueStart = Colon + 1;
			while (ValueStart < Line.size() && Line[ValueStart] == ' ')
			{
				++ValueStart;
			}
			Seen.Headers.emplace_back(Line.substr(0, Colon), Line.substr(ValueStart));
		}
		Cursor = End + 2;
	}
	const std::string Declared = Seen.Header("Content-Length");
	const size_t BodyLength = Declared.empty() ? 0 : (size_t)std::strtoull(Declared.c_str(), nullptr, 10);
	// Body bytes that arrived together with the head are kept here; the loop below reads only the
	// rest.
	Seen.Body = Data.substr(HeadEnd + 4);
	while (Seen.Body.size() < BodyLength && BodyLength <= MaxRequestBytes && !ShouldStop())
	{
		char Buffer[4096];
		const ssize_t Read = ::recv(Socket, Buffer, sizeof(Buffer), 0);
		if (Read <= 0)
		{
			break;
		}
		Seen.Body.append(Buffer, (size_t)Read);
	}
	{
		// Recorded before the handler runs, so a request that is never answered still shows in
		// GetRequests. The handler is called without the lock.
		std::lock_guard<std::mutex> Lock(Mutex);
		Requests.push_back(Seen);
	}

	const FReply Reply = Handler(Seen);
	if (Reply.bNeverAnswer)
	{
		// Until the client hangs up or the server stops.
		while (!ShouldStop())
		{
			pollfd Poll{Socket, POLLIN, 0};
			char Byte;
			if (::poll(&Poll, 1, 50) > 0 && ::recv(Socket, &Byte, 1, 0) <= 0)
			{
				return;
			}
		}
		return;
	}

	std::string Head = "HTTP/1.1 " + std::to_string(Reply.Status) + " " + Reason(Reply.Status) + "\r\nConnection: close\r\n";
	for (const auto& [Key, Value] : Reply.Headers)
	{
		Head += Key + ": " + Value + "\r\n";
	}
	if (Reply.bChunked)
	{
		Head += "Transfer-Encoding: chunked\r\n\r\n";
		std::string Body;
		// A body of 1300 bytes goes out as pieces of 512, 512 and 276, with the hexadecimal sizes
		// 200, 200 and 114. An empty body sends just the closing zero chunk.
		for (size_t Offset = 0; Offset < Reply.Body.size(); Offset += 512)
		{
			const std::string Piece = Reply.Body.substr(Offset, 512);
			char Size[16];
			std::snprintf(Size, sizeof(Size), "%zx\r\n", Piece.size());
			Body += Size + Piece + "\r\n";
		}
		Body += "0\r\n\r\n";
		SendAll(Socket, Head + Body);
	}
	else
	{
		Head += "Content-Length: " + std::to_string(Reply.Body.size()) + "\r\n\r\n";
		SendAll(Socket, Head + Reply.Body);
	}
	::shutdown(Socket, SHUT_WR);
}
