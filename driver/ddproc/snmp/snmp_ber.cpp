/*
 * Encodes SNMP v1 requests as BER and decodes a reply datagram into an SNMPVALUE, keeping no state
 * between calls. Encoding works from the inside out, because each length comes before the content
 * it counts. Decoding moves one offset, pos, forward: ReadElement takes an element whole, while
 * EnterElement steps into one and hands back its end as the bound for the reads inside it.
 * ParseSnmpReply drives these helpers and passes the LocalAlloc blocks of a decoded value to its
 * caller.
 */
#include "ddproc/snmp/snmp_ber.h"

#include <cstring>

namespace {

// One element of a reply: its tag and where its content lies.
struct BerElement {
    BYTE tag = 0;
    size_t content = 0;  // offset of the first content octet
    size_t length = 0;
};

// Reads the element at `pos`, which must end by `end`; moves `pos` past it.
bool ReadElement(const BYTE* data, size_t& pos, size_t end, BerElement& e)
{
    if (pos >= end || end - pos < 2) {
        return false;
    }
    e.tag = data[pos++];
    BYTE first = data[pos++];
    size_t length = first;
    // Long form: the low seven bits count the length octets that follow, so 82 01 2C gives n = 2
    // and length 0x012C = 300. A count of 0 is the indefinite form, which is refused.
    if (first & 0x80) {
        const size_t n = first & 0x7F;
        if (n == 0 || n > 4 || end - pos < n) {
            return false;
        }
        length = 0;
        for (size_t i = 0; i < n; ++i) {
            length = (length << 8) | data[pos++];
        }
    }
    // Compared with what is left rather than as pos + length > end, because that sum could wrap
    // where size_t has 32 bits.
    if (length > end - pos) {
        return false;
    }
    e.content = pos;
    e.length = length;
    pos += length;
    return true;
}

// Two's complement, big-endian, into 32 bits: shorter contents sign-extended. A value that 32 bits do
// not hold is refused rather than cut: an INTEGER must lie within the signed range; the unsigned
// application types (Counter, Gauge, TimeTicks) may also take the values up to 2^32 - 1, which
// need a leading zero octet (00 FF FF FF FF), and are kept as their 32 bits. Leading octets that
// only repeat the sign are allowed.
bool IntegerContent(const BYTE* p, size_t n, bool unsignedType, LONG& value)
{
    if (n == 0) {
        return false;
    }
    // Strips redundant sign octets first, so that the size tests below judge the value and not its
    // padding: 00 00 05 becomes 05, while 00 80 stays, because without its 00 the value 128 would
    // read as -128.
    while (n > 1 && ((p[0] == 0x00 && !(p[1] & 0x80)) || (p[0] == 0xFF && (p[1] & 0x80)))) {
        ++p;
        --n;
    }
    if (n == 5 && unsignedType && p[0] == 0x00) {
        ++p;
        --n;
    } else if (n > 4) {
        return false;
    }
    // Starting from the sign extends short contents: FF 7F gives 0xFFFFFF7F, which is -129. Four
    // octets shift the fill out completely, so it does not affect a full-width unsigned value.
    ULONG v = (p[0] & 0x80) ? 0xFFFFFFFFu : 0;
    for (size_t i = 0; i < n; ++i) {
        v = (v << 8) | p[i];
    }
    value = static_cast<LONG>(v);
    return true;
}

bool ReadInteger(const BYTE* data, size_t& pos, size_t end, LONG& value)
{
    BerElement e;
    return ReadElement(data, pos, end, e) && e.tag == kAsnInteger &&
           IntegerContent(data + e.content, e.length, false, value);
}

// A constructed element of tag `tag` with content; `inner` becomes its content's end.
bool EnterElement(const BYTE* data, size_t& pos, size_t end, BYTE tag, size_t& innerEnd)
{
    BerElement e;
    if (!ReadElement(data, pos, end, e) || e.tag != tag || e.length == 0) {
        return false;
    }
    pos = e.content;
    innerEnd = e.content + e.length;
    return true;
}

void AppendBase128(std::string& out, UINT arc)
{
    // 32 bits in groups of seven need at most five. The groups are taken lowest first and written
    // highest first, with 0x80 set on all but the last: 311 gives 82 37. The do loop also runs
    // once for arc 0, which becomes 00.
    char groups[5];
    int n = 0;
    do {
        groups[n++] = static_cast<char>(arc & 0x7F);
        arc >>= 7;
    } while (arc);
    while (n > 1) {
        out.push_back(static_cast<char>(groups[--n] | 0x80));
    }
    out.push_back(groups[0]);
}

void AppendElement(std::string& out, BYTE tag, const std::string& content)
{
    out.push_back(static_cast<char>(tag));
    AppendBerLength(out, content.size());
    out += content;
}

// The arcs of an OBJECT IDENTIFIER value into a new block of kSnmpMaxReplyArcs arcs.
SnmpReplyResult DecodeOid(const BYTE* p, size_t n, SNMPOID& oid)
{
    // Arcs collect on the stack, so a malformed value returns before anything is allocated and
    // leaves oid as it was.
    UINT arcs[kSnmpMaxReplyArcs];
    UINT count = 0;
    if (n == 0) {
        return SnmpReplyResult::kBadFormat;
    }
    arcs[count++] = p[0] / 40;
    arcs[count++] = p[0] % 40;
    ULONGLONG arc = 0;
    bool open = false;
    for (size_t i = 1; i < n; ++i) {
        arc = (arc << 7) | (p[i] & 0x7F);
        open = true;
        // Tested after every octet, so arc fits 32 bits before the next shift by seven and cannot
        // overflow its 64 bits.
        if (arc > 0xFFFFFFFFull) {
            return SnmpReplyResult::kBadFormat;
        }
        if (!(p[i] & 0x80)) {
            if (count == kSnmpMaxReplyArcs) {
                return SnmpReplyResult::kBadFormat;
            }
            arcs[count++] = static_cast<UINT>(arc);
            arc = 0;
            open = false;
        }
    }
    if (open) {
        return SnmpReplyResult::kBadFormat;  // the last arc does not end
    }
    auto* ids = static_cast<UINT*>(LocalAlloc(LPTR, kSnmpMaxReplyArcs * sizeof(UINT)));
    if (!ids) {
        return SnmpReplyResult::kNoMemory;
    }
    std::memcpy(ids, arcs, count * sizeof(UINT));
    oid.idLength = count;
    oid.ids = ids;
    return SnmpReplyResult::kOk;
}

}  // namespace

void AppendBerLength(std::string& out, size_t length)
{
    if (length < 128) {
        out.push_back(static_cast<char>(length));
        return;
    }
    const int n = length <= 0xFFFF ? 2 : (length <= 0xFFFFFF ? 3 : 4);
    out.push_back(static_cast<char>(0x80 + n));
    for (int i = n - 1; i >= 0; --i) {
        out.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
    }
}

void AppendBerInteger(std::string& out, LONG value)
{
    const ULONG v = static_cast<ULONG>(value);
    // Starts from all four octets and narrows: 257 (00 00 01 01) becomes 02 02 01 01, while 128
    // keeps one zero octet, 02 02 00 80, since a lone 80 would read as -128.
    int n = 4;
    // Drop a leading octet while it only repeats the sign of the next one.
    while (n > 1) {
        const BYTE top = static_cast<BYTE>(v >> (8 * (n - 1)));
        const BYTE next = static_cast<BYTE>(v >> (8 * (n - 2)));
        if ((top == 0x00 && !(next & 0x80)) || (top == 0xFF && (next & 0x80))) {
            --n;
        } else {
            break;
        }
    }
    out.push_back(static_cast<char>(kAsnInteger));
    out.push_back(static_cast<char>(n));
    for (int i = n - 1; i >= 0; --i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

void AppendBerOid(std::string& out, const SNMPOID& oid)
{
    std::string content;
    if (oid.ids && oid.idLength >= 2 && oid.ids[0] < 3 && oid.ids[1] < 40) {
        // The first two arcs share one octet: 1.3 gives 43 (2B). Under the limits just tested the
        // largest is 2 * 40 + 39 = 119, so the octet needs no continuation bit.
        content.push_back(static_cast<char>(oid.ids[0] * 40 + oid.ids[1]));
        // The size test ends the loop at the first arc that passes the limit. The partial content
        // is then cleared, so a name is sent whole or empty, never shortened.
        for (UINT i = 2; i < oid.idLength && content.size() <= kSnmpMaxOidContent; ++i) {
            AppendBase128(content, oid.ids[i]);
        }
        if (content.size() > kSnmpMaxOidContent) {
            content.clear();
        }
    }
    AppendElement(out, kAsnObjectId, content);
}

std::string BuildSnmpRequest(const char* community, BYTE pduType, LONG requestId, const SNMPVARBINDLIST& list)
{
    std::string bindings;
    for (UINT i = 0; list.list && i < list.len; ++i) {
        std::string one;
        AppendBerOid(one, list.list[i].name);
        one.push_back(static_cast<char>(kAsnNull));
        one.push_back(0);
        AppendElement(bindings, kAsnSequence, one);
    }
    std::string pdu;
    AppendBerInteger(pdu, requestId);
    AppendBerInteger(pdu, 0);
    AppendBerInteger(pdu, 0);
    AppendElement(pdu, kAsnSequence, bindings);

    std::string message;
    AppendBerInteger(message, 0);
    AppendElement(message, kAsnOctetString, community ? std::string(community) : std::string());
    AppendElement(message, pduType, pdu);

    std::string out;
    AppendElement(out, kAsnSequence, message);
    return out;
}

SnmpReplyResult ParseSnmpReply(const BYTE* data, size_t size, const char* community, LONG requestId, LONG* errorStatus,
                               LONG* errorIndex, SNMPVALUE* value)
{
    if (!data || !value) {
        return SnmpReplyResult::kBadFormat;
    }
    const size_t end = size < kSnmpReplyBufferSize ? size : kSnmpReplyBufferSize;
    size_t pos = 0;
    size_t messageEnd = 0;
    if (!EnterElement(data, pos, end, kAsnSequence, messageEnd)) {
        return SnmpReplyResult::kBadFormat;
    }
    LONG version = 0;
    if (!ReadInteger(data, pos, messageEnd, version)) {
        return SnmpReplyResult::kBadFormat;
    }
    BerElement name;
    if (!ReadElement(data, pos, messageEnd, name) || name.tag != kAsnOctetString) {
        return SnmpReplyResult::kBadFormat;
    }
    // A null community counts as empty text, matching what BuildSnmpRequest sends for it. The
    // lengths are compared first, so memcmp stays within both texts.
    const char* own = community ? community : "";
    if (name.length != std::strlen(own) || std::memcmp(data + name.content, own, name.length) != 0) {
        return SnmpReplyResult::kAccess;
    }
    size_t pduEnd = 0;
    if (!EnterElement(data, pos, messageEnd, kSnmpPduGetResponse, pduEnd)) {
        return SnmpReplyResult::kBadFormat;
    }
    LONG id = 0;
    if (!ReadInteger(data, pos, pduEnd, id)) {
        return SnmpReplyResult::kBadFormat;
    }
    // Returns before the status and value are read, so Snmp_MgrRequest can go on to the next
    // datagram with the caller's data untouched.
    if (id != requestId) {
        return SnmpReplyResult::kWrongId;
    }
    LONG status = 0;
    LONG index = 0;
    if (!ReadInteger(data, pos, pduEnd, status) || !ReadInteger(data, pos, pduEnd, index)) {
        return SnmpReplyResult::kBadFormat;
    }
    // Only the first binding is read; further ones are left unread. A nonzero error status does
    // not stop the parse, so kOk alone does not mean that the agent reported no error.
    size_t listEnd = 0;
    size_t bindEnd = 0;
    BerElement oid;
    if (!EnterElement(data, pos, pduEnd, kAsnSequence, listEnd) ||
        !EnterElement(data, pos, listEnd, kAsnSequence, bindEnd) || !ReadElement(data, pos, bindEnd, oid) ||
        oid.tag != kAsnObjectId) {
        return SnmpReplyResult::kBadFormat;
    }
    BerElement v;
    if (!ReadElement(data, pos, bindEnd, v)) {
        return SnmpReplyResult::kBadFormat;
    }
    const BYTE* content = data + v.content;
    // Built locally and copied out at the end, so a failure leaves value, errorStatus and
    // errorIndex unchanged. The copy replaces the old value without freeing it, so value must own
    // no block on entry.
    SNMPVALUE out{};
    switch (v.tag) {
    case kAsnInteger:
    case kAsnCounter:
    case kAsnGauge:
    case kAsnTimeTicks:
        // The unsigned types share the signed number field: a Counter of 4294967295 is stored as
        // -1, and a reader has to cast it back to ULONG.
        if (!IntegerContent(content, v.length, v.tag != kAsnInteger, out.asnValue.number)) {
            return SnmpReplyResult::kBadFormat;
        }
        break;
    case kAsnOctetString:
    case kAsnSequence:
    case kAsnIpAddress:
    case kAsnOpaque:
    case kAsnNull: {
        auto* bytes = static_cast<BYTE*>(LocalAlloc(LPTR, v.length ? v.length : 1));
        if (!bytes) {
            return SnmpReplyResult::kNoMemory;
        }
        std::memcpy(bytes, content, v.length);
        out.asnValue.string = SNMPOCTETS{bytes, static_cast<UINT>(v.length), TRUE};
        break;
    }
    case kAsnObjectId: {
        const SnmpReplyResult r = DecodeOid(content, v.length, out.asnValue.object);
        if (r != SnmpReplyResult::kOk) {
            return r;
        }
        break;
    }
    default:
        return SnmpReplyResult::kBadFormat;
    }
    out.asnType = v.tag;
    if (errorStatus) {
        *errorStatus = status;
    }
    if (errorIndex) {
        *errorIndex = index;
    }
    *value = out;
    return SnmpReplyResult::kOk;
}
