// Windows Sockets over the machine's sockets (winplat/winsock.h).
//
// This file does not include winplat/winsock.h: its Windows names meet the C library's. The
// functions below carry the symbols that the header's declarations name ("ZPlat_ws_..."), and the
// records they take have the same layouts on both sides (checked below).
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "kernel/internal.h"

namespace {

using WsSocket = UINT_PTR;
constexpr WsSocket kInvalidSocket = ~static_cast<WsSocket>(0);
constexpr int kSocketError = -1;
constexpr ULONG kFionRead = 0x4004667Fu;

// Windows Sockets error codes (winplat/winsock.h).
enum : int {
    kWsaEintr = 10004,
    kWsaEbadf = 10009,
    kWsaEacces = 10013,
    kWsaEfault = 10014,
    kWsaEinval = 10022,
    kWsaEmfile = 10024,
    kWsaEwouldblock = 10035,
    kWsaEnotsock = 10038,
    kWsaEmsgsize = 10040,
    kWsaEprotonosupport = 10043,
    kWsaEafnosupport = 10047,
    kWsaEaddrinuse = 10048,
    kWsaEaddrnotavail = 10049,
    kWsaEnetdown = 10050,
    kWsaEnetunreach = 10051,
    kWsaEnobufs = 10055,
    kWsaEnotconn = 10057,
    kWsaEtimedout = 10060,
    kWsaEconnrefused = 10061,
    kWsaEhostunreach = 10065,
    kWsaVernotsupported = 10092,
    kWsaNotinitialised = 10093,
    kWsaHostNotFound = 11001,
    kWsaTryAgain = 11002,
    kWsaNoData = 11004,
};

// The Windows layouts of WSADATA, hostent and WSAPOLLFD.
struct WsData {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[257];
    char szSystemStatus[129];
};
struct WsHostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};
struct WsPollFd {
    WsSocket fd;
    SHORT events;
    SHORT revents;
};
constexpr SHORT kWsPollRdNorm = 0x0100;
constexpr SHORT kWsPollWrNorm = 0x0010;
constexpr SHORT kWsPollErr = 0x0001;
constexpr SHORT kWsPollHup = 0x0002;
constexpr SHORT kWsPollNval = 0x0004;

// sockaddr_in has the same 16 bytes on both sides: family (16 bits), port, address, padding.
static_assert(sizeof(sockaddr_in) == 16 && offsetof(sockaddr_in, sin_port) == 2 &&
              offsetof(sockaddr_in, sin_addr) == 4);

std::atomic<int> g_startups{0};

struct PortMaps {
    std::mutex lock;
    std::map<WORD, WORD> map;
    std::map<WORD, WORD> fromEnvironment;
};

// ZUNTAR_TEST_PORT_MAP: "PORT=MAPPED" pairs joined by commas ("161=16161"); malformed pairs are
// ignored.
std::map<WORD, WORD> PortMapsFromEnvironment()
{
    std::map<WORD, WORD> out;
    const char* text = std::getenv("ZUNTAR_TEST_PORT_MAP");
    while (text && *text) {
        char* end = nullptr;
        const unsigned long from = std::strtoul(text, &end, 10);
        if (end == text || *end != '=') {
            break;
        }
        const char* second = end + 1;
        const unsigned long to = std::strtoul(second, &end, 10);
        if (end == second || from == 0 || from > 65535 || to == 0 || to > 65535) {
            break;
        }
        out[static_cast<WORD>(from)] = static_cast<WORD>(to);
        text = *end == ',' ? end + 1 : end;
        if (*end != ',') {
            break;
        }
    }
    return out;
}

PortMaps& Maps()
{
    static PortMaps* m = [] {
        auto* p = new PortMaps;
        p->fromEnvironment = PortMapsFromEnvironment();
        p->map = p->fromEnvironment;
        return p;
    }();
    return *m;
}

int ErrnoToWsa(int e)
{
    switch (e) {
    case EINTR:
        return kWsaEintr;
    case EBADF:
        return kWsaEnotsock;
    case EACCES:
    case EPERM:
        return kWsaEacces;
    case EFAULT:
        return kWsaEfault;
    case EMFILE:
    case ENFILE:
        return kWsaEmfile;
    case EAGAIN:
        return kWsaEwouldblock;
    case ENOTSOCK:
        return kWsaEnotsock;
    case EMSGSIZE:
        return kWsaEmsgsize;
    case EPROTONOSUPPORT:
        return kWsaEprotonosupport;
    case EAFNOSUPPORT:
        return kWsaEafnosupport;
    case EADDRINUSE:
        return kWsaEaddrinuse;
    case EADDRNOTAVAIL:
        return kWsaEaddrnotavail;
    case ENETDOWN:
        return kWsaEnetdown;
    case ENETUNREACH:
        return kWsaEnetunreach;
    case ENOBUFS:
    case ENOMEM:
        return kWsaEnobufs;
    case ENOTCONN:
    case EDESTADDRREQ:
        return kWsaEnotconn;
    case ETIMEDOUT:
        return kWsaEtimedout;
    case ECONNREFUSED:
        return kWsaEconnrefused;
    case EHOSTUNREACH:
        return kWsaEhostunreach;
    default:
        return kWsaEinval;
    }
}

void SetWsaError(int code) { SetLastError(static_cast<DWORD>(code)); }

int FailErrno()
{
    SetWsaError(ErrnoToWsa(errno));
    return kSocketError;
}

bool Started()
{
    if (g_startups.load() > 0) {
        return true;
    }
    SetWsaError(kWsaNotinitialised);
    return false;
}

// The descriptor of a socket handle; -1 for one that cannot be.
int Fd(WsSocket s) { return s > static_cast<WsSocket>(0x7FFFFFFF) ? -1 : static_cast<int>(s); }

// The thread's gethostbyname record and the storage it points into.
struct HostRecord {
    WsHostent entry{};
    std::string name;
    std::vector<in_addr> addresses;
    std::vector<char*> addressList;
    char* noAliases[1] = {nullptr};
};

}  // namespace

#define WS_EXPORT extern "C" __attribute__((visibility("default")))

WS_EXPORT int ZPlat_ws_WSAStartup(WORD wVersionRequested, WsData* data)
{
    const BYTE major = LOBYTE(wVersionRequested);
    const BYTE minor = HIBYTE(wVersionRequested);
    if (!data) {
        return kWsaEfault;
    }
    if (major < 1) {
        return kWsaVernotsupported;
    }
    std::memset(data, 0, sizeof *data);
    data->wHighVersion = MAKEWORD(2, 2);
    data->wVersion = (major > 2 || (major == 2 && minor > 2)) ? MAKEWORD(2, 2) : wVersionRequested;
    data->iMaxSockets = 0;
    data->iMaxUdpDg = 0;
    std::strcpy(data->szDescription, "Sockets of the platform stand-in");
    std::strcpy(data->szSystemStatus, "Running");
    g_startups.fetch_add(1);
    return 0;
}

WS_EXPORT int ZPlat_ws_WSACleanup()
{
    int n = g_startups.load();
    while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) {}
    if (n <= 0) {
        SetWsaError(kWsaNotinitialised);
        return kSocketError;
    }
    return 0;
}

WS_EXPORT int ZPlat_ws_WSAGetLastError() { return static_cast<int>(GetLastError()); }

WS_EXPORT void ZPlat_ws_WSASetLastError(int error) { SetWsaError(error); }

WS_EXPORT WsSocket ZPlat_ws_socket(int af, int type, int protocol)
{
    if (!Started()) {
        return kInvalidSocket;
    }
    if (af != AF_INET) {
        SetWsaError(kWsaEafnosupport);
        return kInvalidSocket;
    }
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        FailErrno();
        return kInvalidSocket;
    }
    return static_cast<WsSocket>(fd);
}

WS_EXPORT int ZPlat_ws_closesocket(WsSocket s)
{
    if (!Started()) {
        return kSocketError;
    }
    const int fd = Fd(s);
    if (fd < 0 || ::close(fd) != 0) {
        SetWsaError(kWsaEnotsock);
        return kSocketError;
    }
    return 0;
}

WS_EXPORT int ZPlat_ws_connect(WsSocket s, const sockaddr* name, int namelen)
{
    if (!Started()) {
        return kSocketError;
    }
    if (!name || namelen < static_cast<int>(sizeof(sockaddr_in))) {
        SetWsaError(kWsaEfault);
        return kSocketError;
    }
    sockaddr_in to;
    std::memcpy(&to, name, sizeof to);
    if (to.sin_family != AF_INET) {
        SetWsaError(kWsaEafnosupport);
        return kSocketError;
    }
    {
        PortMaps& m = Maps();
        std::lock_guard<std::mutex> g(m.lock);
        auto it = m.map.find(ntohs(to.sin_port));
        if (it != m.map.end()) {
            to.sin_port = htons(it->second);
        }
    }
    if (::connect(Fd(s), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        return FailErrno();
    }
    return 0;
}

WS_EXPORT int ZPlat_ws_send(WsSocket s, const char* buf, int len, int flags)
{
    if (!Started()) {
        return kSocketError;
    }
    if (len < 0 || (!buf && len > 0) || flags != 0) {
        SetWsaError(len < 0 || !buf ? kWsaEfault : kWsaEinval);
        return kSocketError;
    }
    const ssize_t n = ::send(Fd(s), buf, static_cast<size_t>(len), MSG_NOSIGNAL);
    return n < 0 ? FailErrno() : static_cast<int>(n);
}

WS_EXPORT int ZPlat_ws_recv(WsSocket s, char* buf, int len, int flags)
{
    if (!Started()) {
        return kSocketError;
    }
    if (len < 0 || (!buf && len > 0) || flags != 0) {
        SetWsaError(len < 0 || !buf ? kWsaEfault : kWsaEinval);
        return kSocketError;
    }
    const ssize_t n = ::recv(Fd(s), buf, static_cast<size_t>(len), MSG_TRUNC);
    if (n < 0) {
        return FailErrno();
    }
    if (n > len) {
        // A datagram larger than the buffer: Windows fills the buffer and reports WSAEMSGSIZE.
        SetWsaError(kWsaEmsgsize);
        return kSocketError;
    }
    return static_cast<int>(n);
}

WS_EXPORT int ZPlat_ws_ioctlsocket(WsSocket s, LONG cmd, ULONG* argp)
{
    if (!Started()) {
        return kSocketError;
    }
    if (static_cast<ULONG>(cmd) != kFionRead || !argp) {
        SetWsaError(argp ? kWsaEinval : kWsaEfault);
        return kSocketError;
    }
    int pending = 0;
    if (::ioctl(Fd(s), FIONREAD, &pending) != 0) {
        return FailErrno();
    }
    *argp = static_cast<ULONG>(std::max(pending, 0));
    return 0;
}

WS_EXPORT int ZPlat_ws_WSAPoll(WsPollFd* fdArray, ULONG fds, INT timeout)
{
    if (!Started()) {
        return kSocketError;
    }
    if (!fdArray || fds == 0 || fds > 1024) {
        SetWsaError(kWsaEinval);
        return kSocketError;
    }
    std::vector<pollfd> p(fds);
    for (ULONG i = 0; i < fds; ++i) {
        p[i].fd = Fd(fdArray[i].fd);
        p[i].events = static_cast<short>(((fdArray[i].events & kWsPollRdNorm) ? POLLIN : 0) |
                                         ((fdArray[i].events & kWsPollWrNorm) ? POLLOUT : 0));
        p[i].revents = 0;
    }
    int n;
    do {
        n = ::poll(p.data(), fds, timeout < 0 ? -1 : timeout);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        return FailErrno();
    }
    for (ULONG i = 0; i < fds; ++i) {
        SHORT r = 0;
        r |= (p[i].revents & POLLIN) ? kWsPollRdNorm : 0;
        r |= (p[i].revents & POLLOUT) ? kWsPollWrNorm : 0;
        r |= (p[i].revents & POLLERR) ? kWsPollErr : 0;
        r |= (p[i].revents & POLLHUP) ? kWsPollHup : 0;
        r |= (p[i].revents & POLLNVAL) ? kWsPollNval : 0;
        fdArray[i].revents = r;
    }
    return n;
}

WS_EXPORT ULONG ZPlat_ws_inet_addr(const char* cp)
{
    in_addr a{};
    if (!cp || ::inet_pton(AF_INET, cp, &a) != 1) {
        return 0xFFFFFFFFu;
    }
    return a.s_addr;
}

WS_EXPORT WsHostent* ZPlat_ws_gethostbyname(const char* name)
{
    if (!Started()) {
        return nullptr;
    }
    if (!name) {
        SetWsaError(kWsaEfault);
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* list = nullptr;
    const int rc = ::getaddrinfo(name, nullptr, &hints, &list);
    if (rc != 0 || !list) {
        SetWsaError(rc == EAI_AGAIN ? kWsaTryAgain : (rc == EAI_NODATA ? kWsaNoData : kWsaHostNotFound));
        return nullptr;
    }
    thread_local HostRecord rec;
    rec.name = name;
    rec.addresses.clear();
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in)) {
            const in_addr a = reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr;
            const bool seen = std::any_of(rec.addresses.begin(), rec.addresses.end(),
                                          [&](const in_addr& b) { return b.s_addr == a.s_addr; });
            if (!seen) {
                rec.addresses.push_back(a);
            }
        }
    }
    ::freeaddrinfo(list);
    if (rec.addresses.empty()) {
        SetWsaError(kWsaNoData);
        return nullptr;
    }
    rec.addressList.clear();
    for (in_addr& a : rec.addresses) {
        rec.addressList.push_back(reinterpret_cast<char*>(&a));
    }
    rec.addressList.push_back(nullptr);
    rec.entry.h_name = rec.name.data();
    rec.entry.h_aliases = rec.noAliases;
    rec.entry.h_addrtype = AF_INET;
    rec.entry.h_length = sizeof(in_addr);
    rec.entry.h_addr_list = rec.addressList.data();
    return &rec.entry;
}

WS_EXPORT unsigned short ZPlat_ws_htons(unsigned short v) { return htons(v); }

WS_EXPORT unsigned short ZPlat_ws_ntohs(unsigned short v) { return ntohs(v); }

void ZPlat_SetPortMap(WORD port, WORD mappedPort)
{
    PortMaps& m = Maps();
    std::lock_guard<std::mutex> g(m.lock);
    if (mappedPort == 0) {
        m.map.erase(port);
    } else {
        m.map[port] = mappedPort;
    }
}

namespace zplat {
namespace {
// The Windows Sockets libraries, for code that checks that they can be loaded before it relies on
// the network.
[[maybe_unused]] const bool g_registered = [] {
    const std::vector<SystemExport> exports = {{"WSAStartup", reinterpret_cast<FARPROC>(&ZPlat_ws_WSAStartup)},
                                               {"WSACleanup", reinterpret_cast<FARPROC>(&ZPlat_ws_WSACleanup)}};
    RegisterSystemModule(u"ws2_32.dll", exports);
    RegisterSystemModule(u"wsock32.dll", exports);
    return true;
}();
}  // namespace

void ResetPortMaps()
{
    PortMaps& m = Maps();
    std::lock_guard<std::mutex> g(m.lock);
    m.map = m.fromEnvironment;
}
}  // namespace zplat
