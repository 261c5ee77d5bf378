/*
 * Performs SNMP v1 requests over a UDP socket and manages the memory of their records.
 * Snmp_MgrOpen creates a session that owns its socket and one Winsock reference, Snmp_MgrRequest
 * sends through it and has replies parsed into the first binding, and Snmp_MgrClose releases it.
 * The session also holds the receive buffer and the request id, so it carries one request at a
 * time. Blocks come from LocalAlloc, here and in ParseSnmpReply, and the free functions return
 * them with LocalFree.
 */
#include "ddproc/snmp/snmp_manager.h"

#include <chrono>
#include <cstring>
#include <string>

#include "ddproc/snmp/snmp_ber.h"
#include "winplat/winsock.h"

namespace {

constexpr u_short kSnmpPort = 161;
constexpr INT kMaxRetries = 10;

struct SnmpSession {
    SOCKET socket;
    sockaddr_in agent;
    LPSTR community;  // the caller's text
    INT timeout;
    INT retries;
    LONG requestId;
    BYTE buffer[kSnmpReplyBufferSize];
};

// A successful WSAStartup needs its own WSACleanup, and started tells whether there was one. The
// socket has to be closed before that.
void FreeSession(SnmpSession* s, bool started)
{
    if (s->socket != INVALID_SOCKET) {
        closesocket(s->socket);
    }
    if (started) {
        WSACleanup();
    }
    LocalFree(s);
}

bool OidArcsFit(const SNMPOID& oid) { return oid.idLength == 0 || oid.ids; }

}  // namespace

LPVOID Snmp_MemAlloc(UINT bytes) { return LocalAlloc(LPTR, bytes); }

void Snmp_MemFree(LPVOID block)
{
    if (block) {
        LocalFree(block);
    }
}

void Snmp_OidFree(SNMPOID* oid)
{
    if (!oid) {
        return;
    }
    Snmp_MemFree(oid->ids);
    oid->ids = nullptr;
    oid->idLength = 0;
}

void Snmp_VarBindFree(SNMPVARBIND* bind)
{
    if (!bind) {
        return;
    }
    Snmp_OidFree(&bind->name);
    SNMPVALUE& v = bind->value;
    // asnType decides which member of asnValue is in use, so it must still match the stored value
    // here. A string with dynamic unset is not owned, and its stream is left alone.
    switch (v.asnType) {
    case kAsnOctetString:
    case kAsnSequence:
    case kAsnIpAddress:
    case kAsnOpaque:
        if (v.asnValue.string.dynamic) {
            Snmp_MemFree(v.asnValue.string.stream);
            v.asnValue.string = SNMPOCTETS{};
        }
        break;
    case kAsnObjectId:
        Snmp_OidFree(&v.asnValue.object);
        break;
    default:
        break;
    }
    v.asnType = kAsnNull;
}

void Snmp_VarBindListFree(SNMPVARBINDLIST* list)
{
    if (!list || !list->list) {
        return;
    }
    for (UINT i = 0; i < list->len; ++i) {
        Snmp_VarBindFree(&list->list[i]);
    }
    Snmp_MemFree(list->list);
    list->list = nullptr;
    list->len = 0;
}

BOOL Snmp_StrToOid(LPSTR text, SNMPOID* oid)
{
    if (!text || !oid) {
        return FALSE;
    }
    UINT arcs[kSnmpMaxTextArcs];
    UINT count = 0;
    ULONGLONG arc = 0;
    int digits = 0;
    bool open = false;
    // Ends the current arc. At most 15 digits reach this point, so arc is below 10^15 and has not
    // wrapped before the test against 32 bits.
    auto close = [&]() {
        if (count == kSnmpMaxTextArcs || arc > 0xFFFFFFFFull) {
            return false;
        }
        arcs[count++] = static_cast<UINT>(arc);
        arc = 0;
        digits = 0;
        return true;
    };
    for (const char* p = text; *p; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (++digits > kSnmpMaxArcDigits) {
                return FALSE;
            }
            arc = arc * 10 + static_cast<ULONGLONG>(*p - '0');
            open = true;
        } else if (*p == '.') {
            // A dot at the start closes nothing, so .1.3 and 1.3 both give the arcs 1 and 3.
            // Elsewhere it closes the arc before it and opens the next: 1..3 gives 1, 0, 3. A
            // trailing dot leaves an arc open, and the close after the loop adds it as 0.
            if (p != text && !close()) {
                return FALSE;
            }
            open = true;
        } else {
            return FALSE;
        }
    }
    if (open && !close()) {
        return FALSE;
    }
    if (count < 2 || arcs[0] >= 3 || arcs[1] >= 40) {
        return FALSE;
    }
    auto* ids = static_cast<UINT*>(Snmp_MemAlloc(count * sizeof(UINT)));
    if (!ids) {
        return FALSE;
    }
    std::memcpy(ids, arcs, count * sizeof(UINT));
    oid->ids = ids;
    oid->idLength = count;
    return TRUE;
}

LPSNMP_MGR_SESSION Snmp_MgrOpen(LPSTR agent, LPSTR community, INT timeout, INT retries)
{
    auto* s = static_cast<SnmpSession*>(LocalAlloc(LPTR, sizeof(SnmpSession)));
    if (!s) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return nullptr;
    }
    // The zero-filled block would hold socket 0, which FreeSession would try to close, so the
    // marker is set before any path that calls it.
    s->socket = INVALID_SOCKET;
    WSADATA data{};
    const int started = WSAStartup(MAKEWORD(1, 1), &data);
    if (started != 0) {
        LocalFree(s);
        SetLastError(static_cast<DWORD>(started));
        return nullptr;
    }
    if (data.wVersion != MAKEWORD(1, 1)) {
        FreeSession(s, true);
        SetLastError(ERROR_READ_FAULT);
        return nullptr;
    }
    s->socket = socket(AF_INET, SOCK_DGRAM, 0);
    if (s->socket == INVALID_SOCKET) {
        // The error is saved first, because the cleanup in FreeSession may replace it; the
        // failures below keep the same order.
        const int error = WSAGetLastError();
        FreeSession(s, true);
        SetLastError(static_cast<DWORD>(error));
        return nullptr;
    }
    s->agent.sin_family = AF_INET;
    s->agent.sin_port = htons(kSnmpPort);
    s->agent.sin_addr.s_addr = inet_addr(agent);
    if (s->agent.sin_addr.s_addr == INADDR_NONE) {
        hostent* h = gethostbyname(agent);
        if (!h || h->h_addrtype != AF_INET || h->h_length != 4 || !h->h_addr_list || !h->h_addr_list[0]) {
            // A name that resolves to something other than an IPv4 address leaves no Winsock error
            // to read, so WSANO_DATA is reported for it.
            const int error = h ? WSANO_DATA : WSAGetLastError();
            FreeSession(s, true);
            SetLastError(static_cast<DWORD>(error));
            return nullptr;
        }
        std::memcpy(&s->agent.sin_addr.s_addr, h->h_addr_list[0], 4);
    }
    // On a datagram socket connect sends nothing: it fixes the peer, so send and recv need no
    // address and datagrams from other addresses are not delivered.
    if (connect(s->socket, reinterpret_cast<const sockaddr*>(&s->agent), sizeof s->agent) != 0) {
        const int error = WSAGetLastError();
        FreeSession(s, true);
        SetLastError(static_cast<DWORD>(error));
        return nullptr;
    }
    s->community = community;
    s->timeout = timeout;
    s->retries = retries;
    s->requestId = 256;
    return s;
}

BOOL Snmp_MgrClose(LPSNMP_MGR_SESSION session)
{
    if (session) {
        FreeSession(static_cast<SnmpSession*>(session), true);
    }
    return TRUE;
}

BOOL Snmp_MgrRequest(LPSNMP_MGR_SESSION session, BYTE pduType, SNMPVARBINDLIST* list, LONG* errorStatus,
                     LONG* errorIndex)
{
    auto* s = static_cast<SnmpSession*>(session);
    if (!s || !list || !list->list || list->len == 0 || !OidArcsFit(list->list[0].name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ++s->requestId;
    // Built once, so every send carries the same request id and a late reply to an earlier send is
    // still accepted.
    const std::string message = BuildSnmpRequest(s->community, pduType, s->requestId, *list);
    // A retry count of 3 gives 4 sends, -1 gives 1 and 50 gives 11.
    const int sends = 1 + (s->retries < 0 ? 0 : (s->retries > kMaxRetries ? kMaxRetries : s->retries));
    const int wait = s->timeout < 1 ? 1 : s->timeout;
    // Counted over all sends of the request, not for each send.
    int wrongIds = 0;
    using Clock = std::chrono::steady_clock;
    for (int attempt = 0; attempt < sends; ++attempt) {
        if (send(s->socket, message.data(), static_cast<int>(message.size()), 0) == SOCKET_ERROR) {
            SetLastError(static_cast<DWORD>(WSAGetLastError()));
            return FALSE;
        }
        // Fixed once per send, so datagrams with a wrong id use up the wait instead of restarting
        // it.
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait);
        for (;;) {
            const Clock::time_point now = Clock::now();
            if (now >= deadline) {
                break;
            }
            // Rounded up, so that the wait is never shorter than the session's time-out.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            WSAPOLLFD p{s->socket, POLLRDNORM, 0};
            const int ready = WSAPoll(&p, 1, static_cast<INT>(left));
            if (ready == SOCKET_ERROR) {
                SetLastError(static_cast<DWORD>(WSAGetLastError()));
                return FALSE;
            }
            if (ready == 0) {
                break;
            }
            // A datagram larger than the buffer also fails here, with WSAEMSGSIZE, and is not
            // parsed in part.
            const int n = recv(s->socket, reinterpret_cast<char*>(s->buffer), sizeof s->buffer, 0);
            if (n == SOCKET_ERROR) {
                SetLastError(kSnmpErrorReceive);
                return FALSE;
            }
            // Only a wrong id keeps the request waiting; every other result ends it at once, even
            // when sends remain.
            switch (ParseSnmpReply(s->buffer, static_cast<size_t>(n), s->community, s->requestId, errorStatus,
                                   errorIndex, &list->list[0].value)) {
            case SnmpReplyResult::kOk:
                return TRUE;
            case SnmpReplyResult::kWrongId:
                if (++wrongIds == kSnmpMaxWrongIds) {
                    SetLastError(kSnmpErrorWrongIds);
                    return FALSE;
                }
                continue;  // the next datagram, within this send's wait
            case SnmpReplyResult::kAccess:
                SetLastError(ERROR_ACCESS_DENIED);
                return FALSE;
            case SnmpReplyResult::kNoMemory:
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                return FALSE;
            case SnmpReplyResult::kBadFormat:
                SetLastError(ERROR_BAD_FORMAT);
                return FALSE;
            }
        }
    }
    SetLastError(kSnmpErrorNoResponse);
    return FALSE;
}
