#include "dproc/constraints/cst_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "common/model/vpd_check.h"
#include "common/system/byte_order.h"

namespace {

BYTE g_header[kCstHeaderBytes];
// The tables, live from attach to detach. With no rules the pools hold one zeroed entry each and
// the table one zeroed rule whose pointers point at them.
std::vector<CSTRULE> g_rules;
std::vector<CSTCOND> g_conds;
std::vector<LONG> g_tokens;
std::vector<CSTACTION> g_actions;
LONG g_ruleCount = 0;
const char* g_reason = "";

// Where one part of the file lies, from the header's count at `at` and offset at `at + 4`.
struct Part {
    LONG count;
    DWORD offset;
};

Part HeaderPart(size_t at) { return {RecordLong(g_header, at), RecordDword(g_header, at + 4)}; }

// The part lies inside the file.
bool PartFits(const Part& p, DWORD entryBytes, size_t fileSize)
{
    if (p.count < 0) {
        return false;
    }
    const uint64_t end = uint64_t{p.offset} + uint64_t(p.count) * entryBytes;
    return p.count == 0 || end <= fileSize;
}

void ReadCond(const BYTE* at, CSTCOND& c)
{
    for (int i = 0; i < kCstKeyChars; ++i) {
        c.szFeature[i] = static_cast<WCHAR>(RecordWord(at, 2 * i));
        c.szValue[i] = static_cast<WCHAR>(RecordWord(at, 64 + 2 * i));
    }
    c.nCompare = RecordLong(at, 128);
}

// Position of a kind in the group order: the four kinds first, any other kind after them.
int KindRank(LONG kind) { return kind >= kCstControlRule && kind <= kCstPageRule ? kind - kCstControlRule : 4; }

void MakeEmpty(const char* reason)
{
    g_rules.clear();
    g_conds.clear();
    g_tokens.clear();
    g_actions.clear();
    g_ruleCount = 0;
    g_reason = reason;
    for (size_t at : {0, 12, 24, 36}) {
        std::memset(g_header + at, 0, 4);
    }
    try {
        g_rules.resize(1);
        g_conds.resize(1);
        g_tokens.resize(1);
        g_actions.resize(1);
        g_rules[0] = CSTRULE{};
        g_rules[0].pConds = g_conds.data();
        g_rules[0].pTokens = g_tokens.data();
        g_rules[0].pActions = g_actions.data();
    } catch (const std::bad_alloc&) {
        g_rules.clear();
    }
}

bool Build(const BYTE* data, size_t size)
{
    const Part rules = HeaderPart(0);
    const Part conds = HeaderPart(12);
    const Part tokens = HeaderPart(24);
    const Part actions = HeaderPart(36);
    if (!PartFits(rules, kCstRuleBytes, size) || !PartFits(conds, kCstCondBytes, size) ||
        !PartFits(tokens, kCstTokenBytes, size) || !PartFits(actions, kCstActionBytes, size)) {
        MakeEmpty("a count or offset of the header points outside the file");
        return false;
    }
    // Every rule's entries must lie in its pools: the sums of the rules' counts may not pass them.
    uint64_t needConds = 0, needTokens = 0, needActions = 0;
    for (LONG i = 0; i < rules.count; ++i) {
        const BYTE* rec = data + rules.offset + size_t(i) * kCstRuleBytes;
        const LONG nTokens = RecordLong(rec, 12);
        if (nTokens < 0) {
            MakeEmpty("a rule has a negative token count");
            return false;
        }
        needConds += rec[4];
        needTokens += static_cast<uint64_t>(nTokens);
        needActions += rec[284];
    }
    if (needConds > uint64_t(conds.count) || needTokens > uint64_t(tokens.count) ||
        needActions > uint64_t(actions.count)) {
        MakeEmpty("the rules claim more conditions, tokens or actions than the pools hold");
        return false;
    }
    try {
        std::vector<CSTCOND> cpool(size_t(conds.count) + 1);
        std::vector<LONG> tpool(size_t(tokens.count) + 1);
        std::vector<CSTACTION> apool(size_t(actions.count) + 1);
        std::vector<CSTRULE> table(size_t(rules.count) + 1);
        for (LONG i = 0; i < conds.count; ++i) {
            ReadCond(data + conds.offset + size_t(i) * kCstCondBytes, cpool[i]);
        }
        for (LONG i = 0; i < tokens.count; ++i) {
            tpool[i] = RecordLong(data + tokens.offset, size_t(i) * kCstTokenBytes);
        }
        for (LONG i = 0; i < actions.count; ++i) {
            apool[i] = {RecordLong(data + actions.offset, size_t(i) * 8),
                        RecordLong(data + actions.offset, size_t(i) * 8 + 4)};
        }
        size_t c = 0, t = 0, a = 0;
        for (LONG i = 0; i < rules.count; ++i) {
            const BYTE* rec = data + rules.offset + size_t(i) * kCstRuleBytes;
            CSTRULE& r = table[i];
            r.nKind = RecordLong(rec, 0);
            r.nConds = rec[4];
            r.nTokens = RecordLong(rec, 12);
            ReadCond(rec + 20, r.target);
            ReadCond(rec + 152, r.value);
            r.nActions = rec[284];
            r.pConds = cpool.data() + c;
            r.pTokens = tpool.data() + t;
            r.pActions = apool.data() + a;
            c += r.nConds;
            t += size_t(r.nTokens);
            a += r.nActions;
        }
        table.back().pConds = cpool.data() + c;
        table.back().pTokens = tpool.data() + t;
        table.back().pActions = apool.data() + a;
        // One run per kind, the file's order kept within a kind.
        std::stable_sort(table.begin(), table.end() - 1,
                         [](const CSTRULE& x, const CSTRULE& y) { return KindRank(x.nKind) < KindRank(y.nKind); });
        g_rules.swap(table);
        g_conds.swap(cpool);
        g_tokens.swap(tpool);
        g_actions.swap(apool);
    } catch (const std::bad_alloc&) {
        MakeEmpty("no memory for the rule table");
        return false;
    }
    g_ruleCount = rules.count;
    g_reason = "";
    return true;
}

}  // namespace

BYTE* GetCstHeaderCopy() { return g_header; }
LONG GetCstRuleCount() { return g_ruleCount; }
const CSTRULE* GetCstRules() { return g_rules.empty() ? nullptr : g_rules.data(); }
const char* GetCstLoadReason() { return g_reason; }

const char* CheckCstFile(VPDFILE* vf)
{
    static thread_local char reason[96];
    if (vf->dwSize < kCstHeaderBytes) {
        std::snprintf(reason, sizeof reason, "it is too short for a constraint file (%u bytes)", vf->dwSize);
        return vf->dwSize == 0 ? "it is empty" : reason;
    }
    BYTE head[4] = {};
    Vpd_Read(vf, head, sizeof head, 0);
    const LONG count = RecordLong(head, 0);
    if (count < 0 || count > static_cast<LONG>(vf->dwSize / kCstRuleBytes)) {
        std::snprintf(reason, sizeof reason, "its header counts %ld rules, more than the file holds",
                      static_cast<long>(count));
        return reason;
    }
    return nullptr;
}

VPDFILE* OpenCstFile(HMODULE module)
{
    return Vpd_OpenBeside(module, u"ZUNTAR_C.VPD", CheckCstFile, "no rules between settings are checked");
}

BOOL LoadCstBytes(const BYTE* data, size_t size)
{
    std::memset(g_header, 0, sizeof g_header);
    if (!data || size < kCstHeaderBytes) {
        MakeEmpty("the file is shorter than its header");
        return FALSE;
    }
    std::memcpy(g_header, data, kCstHeaderBytes);
    return Build(data, size) ? TRUE : FALSE;
}

void LoadCstFile(HMODULE module)
{
    std::memset(g_header, 0, sizeof g_header);
    VPDFILE* vf = OpenCstFile(module);
    if (!vf) {
        MakeEmpty("the file is missing");
        return;
    }
    std::vector<BYTE> bytes;
    try {
        bytes.resize(vf->dwSize);
    } catch (const std::bad_alloc&) {
        Vpd_Close(vf);
        MakeEmpty("no memory for the file");
        return;
    }
    const DWORD size = vf->dwSize;
    const int got = size ? Vpd_Read(vf, bytes.data(), size, 0) : 0;
    Vpd_Close(vf);
    if (got < 0 || DWORD(got) != size) {
        MakeEmpty("the file cannot be read");
        return;
    }
    LoadCstBytes(bytes.data(), bytes.size());
}

void FreeCstTables()
{
    std::vector<CSTRULE>().swap(g_rules);
    std::vector<CSTCOND>().swap(g_conds);
    std::vector<LONG>().swap(g_tokens);
    std::vector<CSTACTION>().swap(g_actions);
    g_ruleCount = 0;
}
