// A loopback UDP peer made of the machine's own sockets, for the tests of the Windows Sockets calls
// (whose names meet the C library's, so the two live in separate files).
#pragma once

#include <string>

// A UDP socket bound to 127.0.0.1 on a free port: its descriptor, and the port in *port; -1 on
// failure.
int OpenUdpPeer(unsigned short* port);
// Waits at most `millis` for one datagram: its bytes, and the sender's port in *fromPort; empty
// when none came.
std::string ReceiveAtPeer(int fd, int millis, unsigned short* fromPort);
// Sends `bytes` from the peer to 127.0.0.1:toPort.
bool SendFromPeer(int fd, const std::string& bytes, unsigned short toPort);
void CloseUdpPeer(int fd);
