/*
 * Serves TLS on a loopback port with a certificate made at construction, and counts how handshakes
 * end. One acceptor thread handles connections in turn: handshake, short reply, close, then a
 * count under Mutex and a wake-up through Ended. WaitForHandshakes sleeps on that condition in the
 * test's thread. HandshakeWithoutVerification plays a client that accepts the certificate, so a
 * refusal by another client can be told from a broken server.
 */
#include "LoopbackTlsServer.h"

#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
	// Returns a context the caller must free, or null when a step fails.
	SSL_CTX* MakeSelfSignedContext()
	{
		EVP_PKEY* Key = EVP_EC_gen("P-256");
		X509* Certificate = X509_new();
		SSL_CTX* Context = SSL_CTX_new(TLS_server_method());
		bool bOk = Key && Certificate && Context;
		if (bOk)
		{
			// X.509 versions count from zero, so 2 means version 3.
			X509_set_version(Certificate, 2);
			ASN1_INTEGER_set(X509_get_serialNumber(Certificate), 1);
			// Valid from an hour before now until an hour after.
			X509_gmtime_adj(X509_getm_notBefore(Certificate), -3600);
			X509_gmtime_adj(X509_getm_notAfter(Certificate), 3600);
			X509_set_pubkey(Certificate, Key);
			X509_NAME* Name = X509_get_subject_name(Certificate);
			X509_NAME_add_entry_by_txt(Name, "CN", MBSTRING_ASC, (const unsigned char*)"127.0.0.1", -1, -1, 0);
			// The issuer is the subject itself and the signature uses the certificate's own key,
			// which makes it self-signed.
			X509_set_issuer_name(Certificate, Name);
			bOk = X509_sign(Certificate, Key, EVP_sha256()) > 0 && SSL_CTX_use_certificate(Context, Certificate) == 1 &&
				  SSL_CTX_use_PrivateKey(Context, Key) == 1;
		}
		// The context holds its own references to the certificate and key, so these are released
		// on success as well.
		X509_free(Certificate);
		EVP_PKEY_free(Key);
		if (!bOk && Context)
		{
			SSL_CTX_free(Context);
			Context = nullptr;
		}
		return Context;
	}

	// Limits each blocking receive and send to two seconds. The acceptor serves one connection at
	// a time, so a silent client would otherwise hold up the others and the join in the
	// destructor.
	void BoundWaits(int Socket)
	{
		timeval Limit{2, 0};
		setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Limit, sizeof(Limit));
		setsockopt(Socket, SOL_SOCKET, SO_SNDTIMEO, &Limit, sizeof(Limit));
	}
}

FLoopbackTlsServer::FLoopbackTlsServer()
{
	Context = MakeSelfSignedContext();
	// Without a context no socket is opened, and the object reports that it is not listening.
	ListenSocket = Context ? ListenOnLoopback(8, Port) : -1;
	if (ListenSocket < 0)
	{
		return;
	}
	Acceptor = std::thread([this]
						   { AcceptLoop(); });
}

FLoopbackTlsServer::~FLoopbackTlsServer()
{
	bStop = true;
	if (Acceptor.joinable())
	{
		// The loop uses both the socket and the context, so it must end before either is released.
		Acceptor.join();
	}
	if (ListenSocket >= 0)
	{
		::close(ListenSocket);
	}
	SSL_CTX_free(static_cast<SSL_CTX*>(Context));
}

void FLoopbackTlsServer::AcceptLoop()
{
	// Ends by itself after half a minute whatever happens.
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
	while (!bStop && std::chrono::steady_clock::now() < Deadline)
	{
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
		BoundWaits(Client);
		SSL* Session = SSL_new(static_cast<SSL_CTX*>(Context));
		SSL_set_fd(Session, Client);
		const bool bAccepted = SSL_accept(Session) == 1;
		if (bAccepted)
		{
			const char Reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
			char Request[4096];
			SSL_read(Session, Request, sizeof(Request));
			// The size less one leaves out the string's terminating zero, which is not part of the
			// reply.
			SSL_write(Session, Reply, sizeof(Reply) - 1);
			SSL_shutdown(Session);
		}
		SSL_free(Session);
		::close(Client);
		{
			// Counted after the connection is closed, once per accepted connection. The lock keeps
			// a waiter from missing the change between its check and its sleep.
			std::lock_guard<std::mutex> Lock(Mutex);
			++(bAccepted ? Completed : Failed);
		}
		Ended.notify_all();
	}
}

void FLoopbackTlsServer::WaitForHandshakes(int Count, int& OutCompleted, int& OutFailed) const
{
	std::unique_lock<std::mutex> Lock(Mutex);
	// After five seconds the counts so far are reported, so their sum can be below Count; callers
	// should check the numbers.
	Ended.wait_for(Lock, std::chrono::seconds(5), [&]
				   { return Completed + Failed >= Count; });
	OutCompleted = Completed;
	OutFailed = Failed;
}

bool FLoopbackTlsServer::HandshakeWithoutVerification() const
{
	const int Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	Address.sin_port = htons((uint16_t)Port);
	if (Socket < 0 || ::connect(Socket, (sockaddr*)&Address, sizeof(Address)) != 0)
	{
		if (Socket >= 0)
		{
			::close(Socket);
		}
		return false;
	}
	BoundWaits(Socket);
	SSL_CTX* ClientContext = SSL_CTX_new(TLS_client_method());
	// The handshake goes on although no authority vouches for the certificate.
	SSL_CTX_set_verify(ClientContext, SSL_VERIFY_NONE, nullptr);
	SSL* Session = SSL_new(ClientContext);
	SSL_set_fd(Session, Socket);
	const bool bConnected = SSL_connect(Session) == 1;
	if (bConnected)
	{
		const char Request[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
		// Gives the server's SSL_read something to return, so it need not wait out its time limit.
		SSL_write(Session, Request, sizeof(Request) - 1);
		char Reply[256];
		SSL_read(Session, Reply, sizeof(Reply));
		SSL_shutdown(Session);
	}
	SSL_free(Session);
	SSL_CTX_free(ClientContext);
	::close(Socket);
	return bConnected;
}
