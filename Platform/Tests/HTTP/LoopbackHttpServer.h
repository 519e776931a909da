#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, for tests of the HTTP client. One
// thread accepts, one thread serves each connection, every connection is closed after one
// answer. The handler runs on those threads and must only read what it captured. The server
// stops when destroyed, or by itself after its lifetime, whichever comes first.
class FLoopbackHttpServer
{
public:
	struct FReply
	{
		int Status = 200;
		std::vector<std::pair<std::string, std::string>> Headers;
		std::string Body;
		// Send the body chunked, without a length up front.
		bool bChunked = false;
		// Hold the connection open without answering until the client or the server goes.
		bool bNeverAnswer = false;
	};

	struct FRequestSeen
	{
		std::string Method;
		std::string Path;
		std::vector<std::pair<std::string, std::string>> Headers;
		std::string Body;

		std::string Header(const std::string& Name) const;
	};

	using FHandler = std::function<FReply(const FRequestSeen&)>;

	explicit FLoopbackHttpServer(FHandler InHandler, std::chrono::seconds Lifetime = std::chrono::seconds(30));
	~FLoopbackHttpServer();
	FLoopbackHttpServer(const FLoopbackHttpServer&) = delete;
	FLoopbackHttpServer& operator=(const FLoopbackHttpServer&) = delete;

	bool IsListening() const { return ListenSocket >= 0; }
	int GetPort() const { return Port; }
	std::string Url(const std::string& Path) const;
	std::vector<FRequestSeen> GetRequests() const;

private:
	void AcceptLoop();
	void Serve(int Socket);
	bool ShouldStop() const;

	FHandler Handler;
	int ListenSocket = -1;
	int Port = 0;
	std::chrono::steady_clock::time_point Deadline;
	std::atomic<bool> bStop{false};
	std::thread Acceptor;
	mutable std::mutex Mutex;
	std::vector<std::thread> Workers;
	std::vector<FRequestSeen> Requests;
};
