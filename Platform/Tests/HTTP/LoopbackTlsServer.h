#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// A TLS listener on 127.0.0.1 and an ephemeral port with a freshly made self-signed certificate
// for 127.0.0.1: what a client that checks certificates must refuse. It counts the handshakes
// that completed and those that failed, and answers a completed one with a bare 200.
class FLoopbackTlsServer
{
public:
	FLoopbackTlsServer();
	~FLoopbackTlsServer();
	FLoopbackTlsServer(const FLoopbackTlsServer&) = delete;
	FLoopbackTlsServer& operator=(const FLoopbackTlsServer&) = delete;

	bool IsListening() const { return ListenSocket >= 0 && Context != nullptr; }
	int GetPort() const { return Port; }
	// Waits (at most a few seconds) until this many handshakes have ended either way, then tells
	// how many of them completed and failed.
	void WaitForHandshakes(int Count, int& OutCompleted, int& OutFailed) const;

	// Connects without checking the certificate: shows the server itself works.
	bool HandshakeWithoutVerification() const;

private:
	void AcceptLoop();

	void* Context = nullptr;
	int ListenSocket = -1;
	int Port = 0;
	std::atomic<bool> bStop{false};
	mutable std::mutex Mutex;
	mutable std::condition_variable Ended;
	int Completed = 0;
	int Failed = 0;
	std::thread Acceptor;
};
