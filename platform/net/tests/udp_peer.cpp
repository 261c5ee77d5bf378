/*
 * Implements the test peer with the system's own socket calls, on loopback only. The descriptor
 * from OpenUdpPeer is passed to the other functions, and the caller owns it until CloseUdpPeer.
 */
#include "net/tests/udp_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int OpenUdpPeer(unsigned short* port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return -1;
    }
    // The port stays zero, so bind picks a free one and getsockname then reads it back into the
    // same structure.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

std::string ReceiveAtPeer(int fd, int millis, unsigned short* fromPort)
{
    pollfd p{fd, POLLIN, 0};
    // A timeout gives 0 and an error -1; both return empty, as a zero-length datagram also would.
    if (::poll(&p, 1, millis) != 1) {
        return {};
    }
    // Larger than any UDP payload over IPv4 (65507 bytes), so nothing is cut off.
    char buf[65536];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) {
        return {};
    }
    if (fromPort) {
        *fromPort = ntohs(from.sin_port);
    }
    return std::string(buf, static_cast<size_t>(n));
}

bool SendFromPeer(int fd, const std::string& bytes, unsigned short toPort)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(toPort);
    return ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(bytes.size());
}

void CloseUdpPeer(int fd)
{
    if (fd >= 0) {
        ::close(fd);
    }
}
