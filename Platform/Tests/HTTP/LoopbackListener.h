#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A listening socket on 127.0.0.1 at a port the system picks, for the tests' own servers; -1 when
// none could be opened.
inline int ListenOnLoopback(int Backlog, int& OutPort)
{
	OutPort = 0;
	const int Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	sockaddr_in Address{};
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	Address.sin_port = 0;
	socklen_t Length = sizeof(Address);
	if (Socket < 0 || ::bind(Socket, (sockaddr*)&Address, sizeof(Address)) != 0 || ::listen(Socket, Backlog) != 0 ||
		::getsockname(Socket, (sockaddr*)&Address, &Length) != 0)
	{
		if (Socket >= 0)
		{
			::close(Socket);
		}
		return -1;
	}
	OutPort = ntohs(Address.sin_port);
	return Socket;
}
