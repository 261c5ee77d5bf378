// Windows Sockets as the driver code sees them: IPv4 datagram and stream sockets over the
// machine's own sockets. Include this header explicitly (windows.h does not): its names are those
// of Windows and would meet the C library's own socket declarations in a file that includes both.
//
// The functions carry the Windows names in source; their symbols are the platform's own
// ("ZPlat_ws_..."), so that nothing in the process takes the C library's socket calls by mistake.
//
// Waiting: WSAPoll (the select call's fd_set and timeval are names the C library declares in every
// translation unit here, so the platform offers the poll form only).
//
// Errors are Windows Sockets codes (WSAGetLastError, which is also the thread's last error).
// Every call but WSAStartup fails with WSANOTINITIALISED while no WSAStartup is in force.
#pragma once

#include "winplat/types.h"

typedef UINT_PTR SOCKET;
typedef unsigned short u_short;
typedef unsigned int u_int;

#define INVALID_SOCKET (~static_cast<SOCKET>(0))
#define SOCKET_ERROR (-1)

#define AF_INET 2
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_UDP 17
#define INADDR_NONE 0xFFFFFFFFu

// ioctlsocket: the bytes waiting to be read (for a datagram socket: the size of the next datagram).
#define FIONREAD 0x4004667Fu

#define POLLRDNORM 0x0100
#define POLLWRNORM 0x0010
#define POLLERR 0x0001
#define POLLHUP 0x0002
#define POLLNVAL 0x0004

#define WSAEINTR 10004L
#define WSAEBADF 10009L
#define WSAEACCES 10013L
#define WSAEFAULT 10014L
#define WSAEINVAL 10022L
#define WSAEMFILE 10024L
#define WSAEWOULDBLOCK 10035L
#define WSAENOTSOCK 10038L
#define WSAEDESTADDRREQ 10039L
#define WSAEMSGSIZE 10040L
#define WSAEPROTONOSUPPORT 10043L
#define WSAESOCKTNOSUPPORT 10044L
#define WSAEOPNOTSUPP 10045L
#define WSAEAFNOSUPPORT 10047L
#define WSAEADDRINUSE 10048L
#define WSAEADDRNOTAVAIL 10049L
#define WSAENETDOWN 10050L
#define WSAENETUNREACH 10051L
#define WSAENOBUFS 10055L
#define WSAENOTCONN 10057L
#define WSAETIMEDOUT 10060L
#define WSAECONNREFUSED 10061L
#define WSAEHOSTUNREACH 10065L
#define WSAVERNOTSUPPORTED 10092L
#define WSANOTINITIALISED 10093L
#define WSAHOST_NOT_FOUND 11001L
#define WSATRY_AGAIN 11002L
#define WSANO_DATA 11004L

typedef struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[257];
    char szSystemStatus[129];
} WSADATA, *LPWSADATA;

typedef struct in_addr {
    ULONG s_addr;  // network byte order
} IN_ADDR;

typedef struct sockaddr {
    u_short sa_family;
    char sa_data[14];
} SOCKADDR;

typedef struct sockaddr_in {
    short sin_family;
    u_short sin_port;  // network byte order
    struct in_addr sin_addr;
    char sin_zero[8];
} SOCKADDR_IN;
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16);

typedef struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
} HOSTENT;

typedef struct WSAPOLLFD {
    SOCKET fd;
    SHORT events;
    SHORT revents;
} WSAPOLLFD, *LPWSAPOLLFD;

#define ZPLAT_WS(name) __asm__("ZPlat_ws_" #name)

// Starts the sockets for the caller: versions 1.0 to 2.2 are offered (a higher request gets 2.2),
// a request below 1.0 fails with WSAVERNOTSUPPORTED. 0 or the error code (not the last error).
WINBASEAPI int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) ZPLAT_WS(WSAStartup);
// Ends one WSAStartup. 0, or SOCKET_ERROR with WSANOTINITIALISED.
WINBASEAPI int WSACleanup() ZPLAT_WS(WSACleanup);
WINBASEAPI int WSAGetLastError() ZPLAT_WS(WSAGetLastError);
WINBASEAPI void WSASetLastError(int error) ZPLAT_WS(WSASetLastError);

// IPv4 only (AF_INET); other families fail with WSAEAFNOSUPPORT.
WINBASEAPI SOCKET socket(int af, int type, int protocol) ZPLAT_WS(socket);
WINBASEAPI int closesocket(SOCKET s) ZPLAT_WS(closesocket);
WINBASEAPI int connect(SOCKET s, const struct sockaddr* name, int namelen) ZPLAT_WS(connect);
WINBASEAPI int send(SOCKET s, const char* buf, int len, int flags) ZPLAT_WS(send);
WINBASEAPI int recv(SOCKET s, char* buf, int len, int flags) ZPLAT_WS(recv);
// FIONREAD only; any other command fails with WSAEINVAL. (The argument is the 32-bit ULONG that
// Windows calls u_long; the C library here names a 64-bit type so.)
WINBASEAPI int ioctlsocket(SOCKET s, LONG cmd, ULONG* argp) ZPLAT_WS(ioctlsocket);
// Waits at most `timeout` milliseconds (negative: without end) until one of the sockets is ready.
// The number of sockets with events, 0 on time-out, SOCKET_ERROR on failure.
WINBASEAPI int WSAPoll(LPWSAPOLLFD fdArray, ULONG fds, INT timeout) ZPLAT_WS(WSAPoll);

// A dotted IPv4 address in network byte order; INADDR_NONE when the text is not one.
WINBASEAPI ULONG inet_addr(const char* cp) ZPLAT_WS(inet_addr);
// The IPv4 addresses of a host name, in a record that belongs to the calling thread and stays until
// its next call; null with WSAHOST_NOT_FOUND (or WSATRY_AGAIN, WSANO_DATA).
WINBASEAPI struct hostent* gethostbyname(const char* name) ZPLAT_WS(gethostbyname);
WINBASEAPI u_short htons(u_short hostshort) ZPLAT_WS(htons);
WINBASEAPI u_short ntohs(u_short netshort) ZPLAT_WS(ntohs);

#undef ZPLAT_WS
