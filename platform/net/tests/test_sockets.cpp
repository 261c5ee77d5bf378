#include <cstring>
#include <string>

#include "net/tests/udp_peer.h"
#include "platctl/control.h"
#include "testkit/testkit.h"
#include "winplat/winsock.h"

namespace {

class SocketsTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        PlatformTest::SetUp();
        peer_ = OpenUdpPeer(&peerPort_);
        // A fatal failure here skips the test body, but TearDown still runs, with peer_ at -1,
        // which CloseUdpPeer ignores.
        ASSERT_GE(peer_, 0);
    }
    void TearDown() override
    {
        CloseUdpPeer(peer_);
        // Drops a port mapping the test left standing, as MappedPortDatagramRoundTrip does, so the
        // next test starts without it.
        ZPlat_ResetSettings();
        PlatformTest::TearDown();
    }

    // A started datagram socket connected to 127.0.0.1 port `port`.
    SOCKET Connected(u_short port)
    {
        SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
        EXPECT_NE(s, INVALID_SOCKET);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = inet_addr("127.0.0.1");
        // Connecting a datagram socket sends nothing, it only fixes the destination, so this
        // succeeds with nobody listening on the port. EXPECT is used because ASSERT cannot stand
        // in a function that returns a value.
        EXPECT_EQ(connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
        return s;
    }

    int peer_ = -1;
    unsigned short peerPort_ = 0;
};

TEST_F(SocketsTest, StartupOffersVersionsOneToTwoTwoAndGuardsEveryCall)
{
    EXPECT_EQ(socket(AF_INET, SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);

    struct Case {
        WORD requested;
        int result;
        WORD version;
    };
    // MAKEWORD puts the major version in the low byte, so raw words do not sort by version: 3.0 is
    // 3, while 0.9 is 2304. A request above 2.2 is granted as 2.2, and one below 1.0 is refused.
    const Case cases[] = {
        {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
        {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
        {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
        {MAKEWORD(0, 9), WSAVERNOTSUPPORTED, 0},
    };
    for (const Case& c : cases) {
        WSADATA data{};
        EXPECT_EQ(WSAStartup(c.requested, &data), c.result) << c.requested;
        if (c.result == 0) {
            EXPECT_EQ(data.wVersion, c.version);
            EXPECT_EQ(WSACleanup(), 0);
        }
    }
    // Each successful start was paired with a cleanup and the refused one counts for nothing, so
    // no start is left to undo.
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

TEST_F(SocketsTest, AddressesFromTextAndNames)
{
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    const ULONG a = inet_addr("192.168.1.20");
    // The address is in network order, so its bytes in memory follow the text from left to right.
    const BYTE* b = reinterpret_cast<const BYTE*>(&a);
    EXPECT_EQ(b[0], 192);
    EXPECT_EQ(b[1], 168);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[3], 20);
    for (const char* bad : {"printer.local", "1.2.3", "1.2.3.256", ""}) {
        EXPECT_EQ(inet_addr(bad), INADDR_NONE) << bad;
    }

    hostent* h = gethostbyname("localhost");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->h_addrtype, AF_INET);
    EXPECT_EQ(h->h_length, 4);
    ASSERT_NE(h->h_addr_list[0], nullptr);
    EXPECT_EQ(static_cast<BYTE>(h->h_addr_list[0][0]), 127);

    // The .invalid domain is reserved and never resolves, so the lookup fails on any network.
    EXPECT_EQ(gethostbyname("no-such-host.invalid"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    EXPECT_EQ(socket(23, SOCK_DGRAM, 0), INVALID_SOCKET);
    EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
    WSACleanup();
}

// The SNMP port 161 goes to the peer's port while the mapping stands; the datagram's size is
// pending (FIONREAD) once WSAPoll reports it, and a datagram larger than the buffer fails.
TEST_F(SocketsTest, MappedPortDatagramRoundTrip)
{
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    ZPlat_SetPortMap(161, peerPort_);
    SOCKET s = Connected(161);

    ASSERT_EQ(send(s, "ping", 4, 0), 4);
    // The socket was never bound, so the system chose its port; the peer learns it here and sends
    // its replies there.
    unsigned short from = 0;
    EXPECT_EQ(ReceiveAtPeer(peer_, 2000, &from), "ping");

    WSAPOLLFD p{s, POLLRDNORM, 0};
    EXPECT_EQ(WSAPoll(&p, 1, 50), 0);  // nothing yet
    // Starts at a value other than zero, so the check below proves that the call wrote the result.
    ULONG pending = 99;
    EXPECT_EQ(ioctlsocket(s, FIONREAD, &pending), 0);
    EXPECT_EQ(pending, 0u);

    ASSERT_TRUE(SendFromPeer(peer_, std::string("pong!", 5), from));
    EXPECT_EQ(WSAPoll(&p, 1, 2000), 1);
    EXPECT_TRUE(p.revents & POLLRDNORM);
    EXPECT_EQ(ioctlsocket(s, FIONREAD, &pending), 0);
    EXPECT_EQ(pending, 5u);
    // The zero fill ends the string for EXPECT_STREQ, as recv stores only the five bytes.
    char buf[16] = {};
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), 5);
    EXPECT_STREQ(buf, "pong!");

    // Forty bytes against the 16-byte buffer: the receive fails instead of returning a shortened
    // datagram as a success.
    ASSERT_TRUE(SendFromPeer(peer_, std::string(40, 'x'), from));
    EXPECT_EQ(WSAPoll(&p, 1, 2000), 1);
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);

    EXPECT_EQ(ioctlsocket(s, 0x1234, &pending), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    EXPECT_EQ(closesocket(s), 0);
    WSACleanup();
}

// Without the mapping, and after ZPlat_ResetSettings, the connect goes to the port it names.
TEST_F(SocketsTest, MappingEndsWithResetAndWithZero)
{
    WSADATA data{};
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    ZPlat_SetPortMap(161, peerPort_);
    ZPlat_SetPortMap(161, 0);
    SOCKET s = Connected(161);
    ASSERT_EQ(send(s, "a", 1, 0), 1);
    // Silence can only be shown by waiting, so this takes the full 200 ms when it passes.
    EXPECT_EQ(ReceiveAtPeer(peer_, 200, nullptr), "");
    closesocket(s);

    ZPlat_SetPortMap(161, peerPort_);
    ZPlat_ResetSettings();
    s = Connected(161);
    ASSERT_EQ(send(s, "b", 1, 0), 1);
    EXPECT_EQ(ReceiveAtPeer(peer_, 200, nullptr), "");
    closesocket(s);

    // Naming the peer's port directly shows that the peer still receives, so the two silences
    // above came from the port. Reading "c" first also shows that "a" and "b" did not arrive late.
    s = Connected(peerPort_);
    ASSERT_EQ(send(s, "c", 1, 0), 1);
    EXPECT_EQ(ReceiveAtPeer(peer_, 2000, nullptr), "c");
    closesocket(s);
    WSACleanup();
}

int WINAPI StandInOne() { return 1; }

TEST_F(SocketsTest, SystemLibraryStandInsComeAndGo)
{
    const ZPLAT_SYSTEM_EXPORT exports[] = {{"One", reinterpret_cast<FARPROC>(&StandInOne)}};
    EXPECT_FALSE(ZPlat_AddSystemModule(u"compstui.dll", exports, 1));  // the platform's own
    EXPECT_EQ(LoadLibraryW(u"C:\\Windows\\System32\\ZSTANDIN.DLL"), nullptr);
    ASSERT_TRUE(ZPlat_AddSystemModule(u"zstandin.dll", exports, 1));

    // Found despite the folder and the upper case, though it was added as plain zstandin.dll.
    HMODULE m = LoadLibraryW(u"C:\\Windows\\System32\\ZSTANDIN.DLL");
    ASSERT_NE(m, nullptr);
    auto fn = reinterpret_cast<int (*)()>(GetProcAddress(m, "One"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 1);
    EXPECT_EQ(GetProcAddress(m, "Two"), nullptr);
    FreeLibrary(m);

    // Hides one export while the module itself still loads.
    ASSERT_TRUE(ZPlat_SetSystemModuleAbsent(u"zstandin.dll", "One", TRUE));
    m = LoadLibraryW(u"zstandin.dll");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetProcAddress(m, "One"), nullptr);
    FreeLibrary(m);

    ASSERT_TRUE(ZPlat_RemoveSystemModule(u"zstandin.dll"));
    EXPECT_EQ(LoadLibraryW(u"zstandin.dll"), nullptr);
    EXPECT_FALSE(ZPlat_RemoveSystemModule(u"zstandin.dll"));
    EXPECT_FALSE(ZPlat_RemoveSystemModule(u"compstui.dll"));
}

}  // namespace
