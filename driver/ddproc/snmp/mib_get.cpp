/*
 * Sends single SNMP GETs over one session per query, through the function table that
 * GetSnmpFunctions hands out. Open must succeed before Get; GetText and GetInteger are built on
 * Get, which copies the answer into a MibReply and then frees the SNMP list, so a reply holds no
 * library memory. A false result means that the exchange itself failed, while an error answered by
 * the agent comes back as true with the status set. The GETs of a session share the deadline set
 * in Open.
 */
#include "ddproc/snmp/mib_get.h"

#include <algorithm>
#include <cstring>

#include "ddproc/snmp/snmp_community.h"

namespace {

constexpr size_t kMaxValueText = 255;
constexpr size_t kMaxHostChars = 255;

// Written only after a request that went through, so a failed GET leaves the status of the reply
// before it.
thread_local LONG g_lastErrorStatus = 0;

}  // namespace

bool IsMibIntegerType(BYTE type)
{
    return type == kAsnInteger || type == kAsnCounter || type == kAsnGauge || type == kAsnTimeTicks ||
           type == kAsnUnsigned32;
}

bool IsMibStringType(BYTE type)
{
    return type == kAsnBitString || type == kAsnOctetString || type == kAsnSequence || type == kAsnIpAddress ||
           type == kAsnOpaque;
}

bool OpenMibQuery(MibSession& session, bool argumentsOk, LPCSTR host, INT timeout, INT retries)
{
    if (!GetSnmpFunctions()) {
        return false;
    }
    if (!argumentsOk || !host) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return session.Open(host, timeout, retries);
}

bool MibSession::Open(LPCSTR host, INT timeout, INT retries)
{
    // An object opened twice gives up its first session here instead of leaking it.
    Close();
    fn_ = GetSnmpFunctions();
    if (!fn_ || !host || std::strlen(host) > kMaxHostChars) {
        return false;
    }
    // mgrOpen takes a writable string, hence the copy; 255 characters still leave room for the
    // terminator.
    char agent[kMaxHostChars + 1] = {};
    std::memcpy(agent, host, std::strlen(host));
    session_ = fn_->mgrOpen(agent, GetSnmpReadCommunity(), timeout, retries);
    deadline_ = GetTickCount64() + kMibQueryTimeLimit;
    return session_ != nullptr;
}

bool MibSession::TimeUp() const { return GetTickCount64() >= deadline_; }

LONG GetLastMibErrorStatus() { return g_lastErrorStatus; }

void MibSession::Close()
{
    if (session_ && fn_) {
        // The destructor often runs right after a failure was recorded, and closing must not
        // replace that error.
        const DWORD error = GetLastError();
        fn_->mgrClose(session_);
        SetLastError(error);
    }
    session_ = nullptr;
}

bool MibSession::Get(const std::string& oid, MibReply& reply)
{
    reply = MibReply{};
    if (!session_) {
        return false;
    }
    if (TimeUp()) {
        SetLastError(kMibErrorTimeLimit);
        return false;
    }
    SNMPVARBINDLIST list{};
    list.list = static_cast<SNMPVARBIND*>(fn_->memAlloc(sizeof(SNMPVARBIND)));
    if (!list.list) {
        return false;
    }
    list.len = 1;
    std::string text = oid;
    SNMPOID parsed{};
    bool ok = fn_->strToOid(text.data(), &parsed) != FALSE;
    if (ok) {
        // varBindListFree releases the name together with the list, so the ids need their own
        // memAlloc block; the parsed OID goes back through oidFree.
        auto* ids = static_cast<UINT*>(fn_->memAlloc(parsed.idLength * sizeof(UINT)));
        if (ids) {
            std::memcpy(ids, parsed.ids, parsed.idLength * sizeof(UINT));
            list.list[0].name = SNMPOID{parsed.idLength, ids};
        }
        fn_->oidFree(&parsed);
        ok = ids != nullptr;
    }
    if (ok) {
        list.list[0].value.asnType = kAsnNull;
        ok = fn_->mgrRequest(session_, kSnmpPduGetRequest, &list, &reply.status, &reply.index) != FALSE;
    }
    if (ok) {
        g_lastErrorStatus = reply.status;
        const SNMPVALUE& v = list.list[0].value;
        reply.type = v.asnType;
        if (IsMibIntegerType(v.asnType)) {
            reply.number = v.asnValue.number;
        } else if (IsMibStringType(v.asnType) && v.asnValue.string.stream) {
            // Octet strings carry a length and no terminator, so the copy goes by length.
            reply.text.assign(reinterpret_cast<const char*>(v.asnValue.string.stream),
                              std::min<size_t>(v.asnValue.string.length, kMaxValueText));
        } else if (v.asnType == kAsnObjectId && v.asnValue.object.ids) {
            reply.arcs.assign(v.asnValue.object.ids, v.asnValue.object.ids + v.asnValue.object.idLength);
        }
    }
    const DWORD error = GetLastError();
    fn_->varBindListFree(&list);
    SetLastError(error);
    return ok;
}

bool MibSession::GetText(const std::string& oid, char* out, size_t cchOut)
{
    if (cchOut) {
        std::memset(out, 0, cchOut);
    }
    MibReply r;
    if (!Get(oid, r)) {
        return false;
    }
    if (r.status == 0 && r.index == 0 && IsMibStringType(r.type) && cchOut) {
        // Up to the first terminator, as the text is read as a C string.
        const size_t n = std::min({std::strlen(r.text.c_str()), cchOut - 1});
        // The buffer was zeroed above, which supplies the terminator: 40 characters into a 32-byte
        // buffer copy 31.
        std::memcpy(out, r.text.data(), n);
    }
    return true;
}

bool MibSession::GetInteger(const std::string& oid, LONG& value, bool& ok)
{
    value = -1;
    ok = false;
    MibReply r;
    if (!Get(oid, r)) {
        return false;
    }
    if (r.status == 0 && r.index == 0 && IsMibIntegerType(r.type)) {
        value = r.number;
        ok = true;
    }
    return true;
}
