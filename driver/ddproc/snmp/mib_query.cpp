// The SNMP device queries: access, model check, installed options and supply levels.
#include <cctype>
#include <cstring>
#include <string>

#include "common/system/key_compare.h"
#include "ddproc/exports.h"
#include "ddproc/snmp/mib_get.h"
#include "ddproc/snmp/mib_tables.h"

namespace {

// The expected text as a decimal integer: leading blanks, an optional sign, digits.
bool ParseDecimal(const char* text, LONG& value)
{
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    if (!std::isdigit(static_cast<unsigned char>(*text))) {
        return false;
    }
    long long v = 0;
    // The bound stops the loop soon after the value leaves 32 bits, so a long run of digits cannot
    // overflow v.
    while (std::isdigit(static_cast<unsigned char>(*text)) && v <= 0xFFFFFFFFll) {
        v = v * 10 + (*text++ - '0');
    }
    value = static_cast<LONG>(negative ? -v : v);
    return true;
}

// The arcs of a dotted text with at most one leading dot; false for anything else.
bool ParseArcs(const char* text, std::vector<UINT>& arcs)
{
    arcs.clear();
    if (*text == '.') {
        ++text;
    }
    while (*text) {
        if (!std::isdigit(static_cast<unsigned char>(*text))) {
            return false;
        }
        unsigned long long v = 0;
        while (std::isdigit(static_cast<unsigned char>(*text))) {
            v = v * 10 + static_cast<unsigned>(*text++ - '0');
            // Tested after each digit, before the next multiplication could overflow. ".1.3.6"
            // gives 1, 3, 6.
            if (v > 0xFFFFFFFFull) {
                return false;
            }
        }
        arcs.push_back(static_cast<UINT>(v));
        if (*text == '.') {
            ++text;
            // A trailing dot fails here, and a doubled dot fails the digit test of the next round,
            // so "1." and "1..3" are both refused.
            if (!*text) {
                return false;
            }
        }
    }
    return !arcs.empty();
}

// Whether a reply satisfies a comparison.
bool Holds(const MibReply& r, INT kind, const char* expected)
{
    // Any reply without an error status counts, whatever the type of its value; `expected` is not
    // read.
    if (kind == kMibCompareExists) {
        return r.status == 0;
    }
    if (r.status != 0 || r.index != 0) {
        return false;
    }
    switch (kind) {
    case kMibCompareInteger: {
        LONG want = 0;
        return IsMibIntegerType(r.type) && ParseDecimal(expected, want) && r.number == want;
    }
    case kMibCompareText:
        // strcmp stops at the first terminator, so the size is compared too: a reply of "A", a
        // zero byte and "B" does not equal "A".
        return IsMibStringType(r.type) && std::strcmp(r.text.c_str(), expected) == 0 &&
               r.text.size() == std::strlen(r.text.c_str());
    case kMibCompareOid: {
        std::vector<UINT> want;
        return r.type == kAsnObjectId && ParseArcs(expected, want) && want == r.arcs;
    }
    default:
        return false;
    }
}

void CopyKey(char (&out)[32], const char* key)
{
    // The zero fill and the one byte held back keep the key terminated; a key over 31 characters
    // is cut.
    std::memset(out, 0, sizeof out);
    std::strncpy(out, key, sizeof out - 1);
}

// The value key of one option, or empty.
void AnswerOption(MibSession& session, OPTIONREQITEM& item)
{
    // Cleared first, so an unknown key, a failed GET or a list with no match leaves an empty
    // value.
    std::memset(item.value, 0, sizeof item.value);
    for (int r = 0; r < kOptionReqInfo.count; ++r) {
        const OPTIONREQROW& row = kOptionReqInfo.rows[r];
        if (!SameKeyFieldNoCase(item.key, sizeof item.key, row.key)) {
            continue;
        }
        for (int c = 0; c < row.count; ++c) {
            const OPTIONREQCOND& cond = row.conds[c];
            // A condition without an OID is the default: it answers without a GET and ends the
            // scan, so it belongs last in its list.
            if (!cond.oid[0]) {
                CopyKey(item.value, cond.value);
                return;
            }
            if (!cond.suffix[0]) {
                return;
            }
            MibReply reply;
            // A failed GET ends the scan with the value empty and does not fall through to the
            // default. An error status is different: Get returns true, Holds is false and the next
            // condition is tried, which is how a missing "OpHDD" row reaches "DisOpHDD".
            if (!session.Get(std::string(cond.oid) + cond.suffix, reply)) {
                return;
            }
            // The first condition that holds wins, and each one tried costs its own GET: a memory
            // size of 512 is found at the fourth.
            if (Holds(reply, cond.kind, cond.expected)) {
                CopyKey(item.value, cond.value);
                return;
            }
        }
        return;
    }
}

void ClearSupply(MRKSUPITEM& item, INT type = kMrkSupLabel)
{
    item.type = type;
    item.value = 0;
    item.color = 0;
}

// The status code of a type-2 level.
INT SupplyStatus(LONG level, bool receptacle)
{
    // The level counts what is left, which for a receptacle is free room. So 0 is empty for a
    // supply but full for a receptacle, and 1 is the near state of either; -3 and anything above 1
    // are ready, other negatives give kMrkSupNone.
    if (level == 0) {
        return receptacle ? kMrkSupFull : kMrkSupEmpty;
    }
    if (level == 1) {
        return receptacle ? kMrkSupNearFull : kMrkSupNearEmpty;
    }
    if (level == -3 || level > 1) {
        return kMrkSupReady;
    }
    return kMrkSupNone;
}

void AnswerSupply(MibSession& session, const MRKSUPROW& row, MRKSUPITEM& item)
{
    // These rows are answered from the table alone, without a GET.
    if (row.type == kMrkSupLabel || row.type == kMrkSupHidden) {
        ClearSupply(item, row.type);
        return;
    }
    LONG maximum = -1;
    LONG level = -1;
    bool maxOk = false;
    bool levelOk = false;
    // Both numbers are needed. If either GET fails or answers no integer, the item stays as the
    // caller cleared it, a label with value 0.
    if (!session.GetInteger(std::string(kMrkSupReqInfo.maxCapacityColumn) + row.suffix, maximum, maxOk) ||
        !session.GetInteger(std::string(kMrkSupReqInfo.levelColumn) + row.suffix, level, levelOk) || !maxOk ||
        !levelOk) {
        return;
    }
    if (row.type == kMrkSupLevel) {
        // A maximum of 0 or less cannot be divided by, so any positive level then counts as 100.
        // Otherwise MulDiv rounds to the nearest percent: 2 of 3 gives 67.
        const int percent = maximum <= 0 ? (level > 0 ? 100 : 0) : MulDiv(level, 100, maximum);
        // A result out of range, such as 120 for a level of 120 with a maximum of 100, leaves the
        // item cleared and is not clamped.
        if (percent < 0 || percent > 100) {
            return;
        }
        item.type = kMrkSupLevel;
        item.value = percent;
        item.color = row.color;
    } else if (row.type == kMrkSupStatus) {
        item.type = kMrkSupStatus;
        item.value = SupplyStatus(level, row.receptacle != 0);
    }
}

}  // namespace

BOOL WINAPI MIB_IsAccessOK(LPCSTR host)
{
    MibSession session;
    // An empty host is refused here as well as a null one; the other queries test only for null.
    if (!OpenMibQuery(session, host && host[0], host, kMibAccessTimeout, kMibAccessRetries)) {
        return FALSE;
    }
    MibReply reply;
    // Any reply will do, even one with an error status, because only reachability is asked.
    return session.Get(kSysObjectIdOid, reply) ? TRUE : FALSE;
}

BOOL WINAPI MIB_IsModelOK(LPCSTR host)
{
    if (!GetSnmpFunctions()) {
        return FALSE;
    }
    if (!host) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // With a count of 0 there is no model to compare and nothing is sent, so TRUE does not show
    // that the device answers.
    if (kModelCheckInfo.count == 0) {
        return TRUE;
    }
    MibSession session;
    MibReply reply;
    return session.Open(host, kMibQueryTimeout, kMibQueryRetries) && session.Get(kModelCheckInfo.oid, reply) &&
                   Holds(reply, kModelCheckInfo.kind, kModelCheckInfo.expected)
               ? TRUE
               : FALSE;
}

BOOL WINAPI MIB_OptionRequest(LPCSTR host, DWORD count, OPTIONREQITEM* items)
{
    MibSession session;
    if (!OpenMibQuery(session, items != nullptr, host, kMibQueryTimeout, kMibQueryRetries)) {
        return FALSE;
    }
    for (DWORD i = 0; i < count; ++i) {
        // AnswerOption reports no failure of its own, so the limit is tested here before each
        // item; items answered earlier keep their values.
        if (session.TimeUp()) {
            SetLastError(kMibErrorTimeLimit);
            return FALSE;
        }
        AnswerOption(session, items[i]);
    }
    return TRUE;
}

BOOL WINAPI MIB_MrkSupRequest(LPCSTR host, DWORD count, MRKSUPITEM* items)
{
    MibSession session;
    if (!OpenMibQuery(session, items != nullptr, host, kMibQueryTimeout, kMibQueryRetries)) {
        return FALSE;
    }
    for (DWORD i = 0; i < count; ++i) {
        if (session.TimeUp()) {
            SetLastError(kMibErrorTimeLimit);
            return FALSE;
        }
        MRKSUPITEM& item = items[i];
        // AnswerSupply can return without touching the item, so it must hold defined values before
        // the call.
        ClearSupply(item);
        const MRKSUPROW* row = nullptr;
        for (int r = 0; r < kMrkSupRowCount && !row; ++r) {
            if (SameKeyFieldNoCase(item.name, sizeof item.name, kMrkSupRows[r].name)) {
                row = &kMrkSupRows[r];
            }
        }
        // A name that matches no row ends the whole call: earlier items keep their answers and
        // later ones are not touched. An unknown option key, by contrast, just stays empty.
        if (!row) {
            return FALSE;
        }
        AnswerSupply(session, *row, item);
    }
    return TRUE;
}

const MODELCHECKINFO* WINAPI MIB_ModelCheckInfo() { return &kModelCheckInfo; }

const OPTIONREQINFO* WINAPI MIB_OptionReqInfo() { return &kOptionReqInfo; }

const MRKSUPREQINFO* WINAPI MIB_MrkSupReqInfo() { return &kMrkSupReqInfo; }

// No count comes with the rows, so a caller walks them until the type is kMrkSupEnd.
const MRKSUPROW* WINAPI GET_MrkSupItemList() { return kMrkSupRows; }
