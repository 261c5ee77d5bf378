/*
 * Turns the bytes of the rule file into a table of rules whose rows point into three shared pools.
 * LoadCstFile reads the whole file and hands it to LoadCstBytes, which copies the header and lets
 * Build check the parts before it builds anything. Build fills local vectors and swaps them in at
 * the end; a failed check or allocation goes to MakeEmpty instead, which leaves the reason and a
 * single zeroed rule. The getters call EnsureTable first, while both loaders call NoteTableBuilt
 * before they touch the tables.
 */
#include "dproc/constraints/cst_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/model/vpd_check.h"
#include "common/system/byte_order.h"
#include "common/system/file_problem.h"
#include "common/system/module_path.h"
#include "dproc/library/lazy_tables.h"

namespace {

// Holds a count and an offset for each part, at 0, 12, 24 and 36. MakeEmpty zeroes only the four
// counts, so the other bytes of a refused file's header stay readable.
BYTE g_header[kCstHeaderBytes];
// The tables, live from attach to detach. With no rules the pools hold one zeroed entry each and
// the table one zeroed rule whose pointers point at them.
std::vector<CSTRULE> g_rules;
// The rules hold raw pointers into these three vectors, so resizing one after the rules are linked
// would leave the pointers dangling.
std::vector<CSTCOND> g_conds;
std::vector<LONG> g_tokens;
std::vector<CSTACTION> g_actions;
LONG g_ruleCount = 0;
char g_reason[192] = "";

constexpr const char* kConsequence = "no rules between settings are checked";

// Where one part of the file lies, from the header's count at `at` and offset at `at + 4`.
struct Part {
    // Signed as read, so that PartFits can see and refuse a negative count.
    LONG count;
    DWORD offset;
    DWORD entryBytes;
    const char* name;  // what its entries are, for the reason of a refusal
};

Part HeaderPart(size_t at, DWORD entryBytes, const char* name)
{
    return {RecordLong(g_header, at), RecordDword(g_header, at + 4), entryBytes, name};
}

// The part lies inside the file; otherwise the reason is set.
bool PartFits(const Part& p, size_t fileSize, char* reason, size_t cchReason)
{
    // Worked out in 64 bits, where a 32-bit offset plus a 31-bit count of 292-byte entries cannot
    // wrap. Three rules at offset 240 end at 240 + 3 * 292 = 1116.
    const uint64_t end = uint64_t{p.offset} + uint64_t(p.count < 0 ? 0 : p.count) * p.entryBytes;
    // A part without entries fits whatever its offset says, since nothing is read from it.
    if (p.count >= 0 && (p.count == 0 || end <= fileSize)) {
        return true;
    }
    std::snprintf(reason, cchReason, "the header's %s (%ld at offset %lu) lie outside the file of %zu bytes", p.name,
                  static_cast<long>(p.count), static_cast<unsigned long>(p.offset), fileSize);
    return false;
}

void ReadCond(const BYTE* at, CSTCOND& c)
{
    // The 32 characters take two bytes each, so the value key starts at 64 and the comparison code
    // at 128. A key that fills all 32 has no closing zero; readers must stop at kCstKeyChars.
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
    std::snprintf(g_reason, sizeof g_reason, "%s", reason);
    for (size_t at : {0, 12, 24, 36}) {
        std::memset(g_header + at, 0, 4);
    }
    // The zeroed row lets callers look at row 0 and follow its pointers although there are no
    // rules. If even this allocation fails, the table stays empty and GetCstRules returns null.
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

// Needs g_header filled beforehand, because the counts and offsets come from there and not from
// `data`.
bool Build(const BYTE* data, size_t size)
{
    const Part rules = HeaderPart(0, kCstRuleBytes, "rule records");
    const Part conds = HeaderPart(12, kCstCondBytes, "conditions");
    const Part tokens = HeaderPart(24, kCstTokenBytes, "tokens");
    const Part actions = HeaderPart(36, kCstActionBytes, "actions");
    char reason[sizeof g_reason];
    for (const Part& p : {rules, conds, tokens, actions}) {
        if (!PartFits(p, size, reason, sizeof reason)) {
            MakeEmpty(reason);
            return false;
        }
    }
    // Every rule's entries must lie in its pools: the sums of the rules' counts may not pass them.
    uint64_t needConds = 0, needTokens = 0, needActions = 0;
    for (LONG i = 0; i < rules.count; ++i) {
        const BYTE* rec = data + rules.offset + size_t(i) * kCstRuleBytes;
        const LONG nTokens = RecordLong(rec, 12);
        // Refused before the cast to unsigned: -1 would become 2^64 - 1 and lower the sum by one,
        // hiding entries from the check below.
        if (nTokens < 0) {
            std::snprintf(reason, sizeof reason, "rule %ld has a negative token count (%ld)", static_cast<long>(i),
                          static_cast<long>(nTokens));
            MakeEmpty(reason);
            return false;
        }
        needConds += rec[4];
        needTokens += static_cast<uint64_t>(nTokens);
        needActions += rec[284];
    }
    const struct {
        uint64_t need;
        const Part& pool;
    } pools[] = {{needConds, conds}, {needTokens, tokens}, {needActions, actions}};
    for (const auto& p : pools) {
        // Rules with 2 and 3 conditions need a pool of at least 5; a larger pool is accepted and
        // its surplus stays unused.
        if (p.need > uint64_t(p.pool.count)) {
            std::snprintf(reason, sizeof reason, "the rules claim %llu %s, but the file holds %ld",
                          static_cast<unsigned long long>(p.need), p.pool.name, static_cast<long>(p.pool.count));
            MakeEmpty(reason);
            return false;
        }
    }
    try {
        // One spare entry each, so that a pool is not empty and a last rule without entries still
        // points at an existing element.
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
        // Each rule's entries start where those of the rule before it in the file end: after rules
        // with 2 and 3 conditions, the third starts at entry 5. The pointers must therefore be set
        // before the sort changes the order.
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
        // Swapping vectors hands over their buffers without moving the elements, so the pointers
        // set above stay valid.
        g_rules.swap(table);
        g_conds.swap(cpool);
        g_tokens.swap(tpool);
        g_actions.swap(apool);
    } catch (const std::bad_alloc&) {
        MakeEmpty("no memory for the rule table");
        return false;
    }
    // Leaves out the spare row at the end of the table.
    g_ruleCount = rules.count;
    g_reason[0] = 0;
    return true;
}

}  // namespace

BYTE* GetCstHeaderCopy()
{
    EnsureTable(LazyTable::Rules);
    return g_header;
}
LONG GetCstRuleCount()
{
    EnsureTable(LazyTable::Rules);
    return g_ruleCount;
}
// The pointer holds until the next load or FreeCstTables, which replace or release the rows.
const CSTRULE* GetCstRules()
{
    EnsureTable(LazyTable::Rules);
    return g_rules.empty() ? nullptr : g_rules.data();
}
const char* GetCstLoadReason()
{
    EnsureTable(LazyTable::Rules);
    return g_reason;
}

// The text may lie in a per-thread buffer that the next call on the same thread overwrites. The
// bound on the count is a quick one; whether the records fit at their offset is checked by
// PartFits during the load.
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

VPDFILE* OpenCstFile(HMODULE module) { return Vpd_OpenBeside(module, kCstFileName, nullptr, kConsequence); }

BOOL LoadCstBytes(const BYTE* data, size_t size)
{
    NoteTableBuilt(LazyTable::Rules);
    std::memset(g_header, 0, sizeof g_header);
    if (!data || size < kCstHeaderBytes) {
        MakeEmpty("the file is shorter than its header");
        return FALSE;
    }
    // Must come before Build, which takes the part table from this copy.
    std::memcpy(g_header, data, kCstHeaderBytes);
    return Build(data, size) ? TRUE : FALSE;
}

void LoadCstFile(HMODULE module)
{
    NoteTableBuilt(LazyTable::Rules);
    std::memset(g_header, 0, sizeof g_header);
    VPDFILE* vf = OpenCstFile(module);
    if (!vf) {
        MakeEmpty("the file is missing");
        return;
    }
    std::vector<BYTE> bytes;
    bool read = false;
    try {
        bytes.resize(vf->dwSize);
        // An empty file skips the read and passes as read; LoadCstBytes then refuses it as shorter
        // than its header.
        const int got = bytes.empty() ? 0 : Vpd_Read(vf, bytes.data(), vf->dwSize, 0);
        read = got >= 0 && DWORD(got) == vf->dwSize;
    } catch (const std::bad_alloc&) {
        // The exception skips the normal close below, so the file is closed here as well.
        Vpd_Close(vf);
        MakeEmpty("no memory for the file");
        return;
    }
    Vpd_Close(vf);
    // Sets the reason first, because the next condition then skips LoadCstBytes and the log entry
    // uses g_reason.
    if (!read) {
        MakeEmpty("the file cannot be read");
    }
    if (!read || !LoadCstBytes(bytes.data(), bytes.size())) {
        // Refused rules leave every setting unchecked: said in the log, with the reason.
        WCHAR path[MAX_PATH];
        if (BuildModuleDirPath(module, kCstFileName, path, MAX_PATH)) {
            const std::string problem = std::string("its rules are refused: ") + g_reason;
            LogFileProblem(path, problem.c_str(), kConsequence);
        }
    }
}

void FreeCstTables()
{
    // Swapping with a temporary releases the memory, which clear() would keep as capacity.
    std::vector<CSTRULE>().swap(g_rules);
    std::vector<CSTCOND>().swap(g_conds);
    std::vector<LONG>().swap(g_tokens);
    std::vector<CSTACTION>().swap(g_actions);
    g_ruleCount = 0;
}
