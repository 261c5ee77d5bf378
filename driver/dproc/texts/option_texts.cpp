#include "dproc/texts/option_texts.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>

#include "common/model/key_index.h"
#include "common/model/vpd_items.h"
#include "common/system/key_compare.h"
#include "dproc/library/lazy_tables.h"

namespace {

// ---------------------------------------------------------------- the registry
//
// Each table: its built-in rows (constant) and its working copy (what the pages read), which
// ResetOptionTables rebuilds from the built-in rows and the loader gives its texts. The pages and
// dialogs define the rows of their tables; a table without rows yet has an end row here.

#define NO_ROWS_DEF(name, section, kind, Row)                                                                          \
    const Row kNoRowsBuiltin_##name[] = {OptionEndRow<Row>()};                                                         \
    Row g_noRowsWork_##name[1];                                                                                        \
    const OptionTableRows kNoRows_##name = TableRows(kNoRowsBuiltin_##name, g_noRowsWork_##name);
#define SKIP(...)
ZUNTAR_OPTION_TABLES(SKIP, NO_ROWS_DEF)
#undef NO_ROWS_DEF

struct OptionTableEntry {
    LPCSTR name;
    LPCSTR section;
    const OptionTableRows* rows;
    OptionKind kind;
};

#define ROWS_ENTRY(name, section, kind) {#name, section, &kOptionTable_##name, OptionKind::kind},
#define NO_ROWS_ENTRY(name, section, kind, Row) {#name, section, &kNoRows_##name, OptionKind::kind},
// In OptionTableId order: both come from the one list.
const OptionTableEntry kTables[] = {ZUNTAR_OPTION_TABLES(ROWS_ENTRY, NO_ROWS_ENTRY)};
static_assert(std::size(kTables) == OT_Count);
#undef ROWS_ENTRY
#undef NO_ROWS_ENTRY
#undef SKIP

bool Valid(OptionTableId id) { return id >= 0 && id < OT_Count; }

// Set by ResetOptionTablesAtFirstUse: the working copies are put back before they are next used.
std::atomic<bool> g_resetPending{false};
std::mutex g_resetLock;

void ResetIfPending()
{
    if (g_resetPending.load(std::memory_order_acquire)) {
        const std::lock_guard<std::mutex> guard(g_resetLock);
        if (g_resetPending.load(std::memory_order_relaxed)) {
            ResetOptionTables();
        }
    }
}

BYTE* RowAt(void* rows, DWORD rowSize, DWORD i) { return static_cast<BYTE*>(rows) + static_cast<size_t>(i) * rowSize; }

constexpr size_t kKeyAt = offsetof(OPTIONHEAD, szKey);
constexpr size_t kIdAt = offsetof(OPTIONHEAD, nId);
constexpr size_t kTextAt = sizeof(OPTIONHEAD);

// The per-edge blocks of the staple and hole-punch options (FINISHROW::aEdge): for the left, right
// and top binding edges, {fix flag, warning message, replacement option, question message}. An
// option that an edge does not allow is replaced by the option of the same kind at that edge. The
// replacements are the option ids that model files give these keys: staples OneStapleLeftTop 3,
// OneStapleRightTop 4, TwoStaplesLeft 5, TwoStaplesRight 6, TwoStaplesTop 7; holes TwoHolesLeft 4,
// TwoHolesRight 5, TwoHolesTop 6, and so on to FourHolesTop 12.
struct EdgeBlockRow {
    CHAR szKey[32];
    LONG aValue[12];
};
static_assert(sizeof(EdgeBlockRow) == 80);

const EdgeBlockRow kStapleEdges[] = {
    {"OneStapleLeftTop", {0, 0, 0, 0, 1, 110, 4, 110, 0, 0, 0, 0}},
    {"OneStapleRightTop", {1, 111, 3, 111, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"TwoStaplesLeft", {0, 0, 0, 0, 1, 112, 6, 112, 1, 112, 7, 113}},
    {"TwoStaplesRight", {1, 113, 5, 114, 0, 0, 0, 0, 1, 113, 7, 113}},
    {"TwoStaplesTop", {1, 114, 5, 114, 1, 114, 6, 112, 0, 0, 0, 0}},
    {"TwoStaplesCenter", {}},
    {},
};
const EdgeBlockRow kPunchEdges[] = {
    {"TwoHolesLeft", {0, 0, 0, 0, 1, 112, 5, 121, 1, 112, 6, 124}},
    {"TwoHolesRight", {1, 113, 4, 118, 0, 0, 0, 0, 1, 113, 6, 124}},
    {"TwoHolesTop", {1, 114, 4, 118, 1, 114, 5, 121, 0, 0, 0, 0}},
    {"ThreeHolesLeft", {0, 0, 0, 0, 1, 112, 8, 122, 1, 112, 9, 125}},
    {"ThreeHolesRight", {1, 113, 7, 119, 0, 0, 0, 0, 1, 113, 9, 125}},
    {"ThreeHolesTop", {1, 114, 7, 119, 1, 114, 8, 122, 0, 0, 0, 0}},
    {"FourHolesLeft", {0, 0, 0, 0, 1, 112, 11, 123, 1, 112, 12, 126}},
    {"FourHolesRight", {1, 113, 10, 120, 0, 0, 0, 0, 1, 113, 12, 126}},
    {"FourHolesTop", {1, 114, 10, 120, 1, 114, 11, 123, 0, 0, 0, 0}},
    {},
};

void CopyEdgeBlocks(const EdgeBlockRow* table, FINISHROW* rows)
{
    for (const EdgeBlockRow* p = table; p->szKey[0] != '\0'; ++p) {
        for (FINISHROW* r = rows; r && r->hd.szKey[0] != '\0'; ++r) {
            if (SameKeyExact(r->hd.szKey, p->szKey)) {
                std::memcpy(r->aEdge, p->aValue, sizeof r->aEdge);
                break;
            }
        }
    }
}

}  // namespace

DWORD OptionTextChars(DWORD rowSize) { return (rowSize == sizeof(MEDIAROW) || rowSize == sizeof(FINISHROW)) ? 32 : 48; }

BOOL LoadOptionTexts(VPDFILE* vf, LPCSTR section, void* firstRow, DWORD rowSize, OptionKind /*kind*/)
{
    const DWORD cch = OptionTextChars(rowSize);
    if (rowSize < sizeof(OPTIONHEAD) + cch * sizeof(WCHAR)) {
        return FALSE;
    }
    return ForEachChainItem(vf, section,
                            [&](const VPDITEM& item, LPCSTR name) {
                                if (!firstRow || name[0] == '\0') {
                                    return;
                                }
                                for (DWORD i = 0;; ++i) {
                                    BYTE* row = RowAt(firstRow, rowSize, i);
                                    const char* key = reinterpret_cast<const char*>(row + kKeyAt);
                                    if (key[0] == '\0') {
                                        break;
                                    }
                                    if (SameKeyFieldNoCase(key, kOptionKeyBytes, name)) {
                                        WCHAR text[48] = {};
                                        if (ReadWideTextKeep(vf, item.dwWideValue, text, cch)) {
                                            SetOptionRowTextAt(row, cch, text);
                                        }
                                        break;
                                    }
                                }
                            })
               ? TRUE
               : FALSE;
}

const OPTIONTABLEINFO& OptionTableInfo(OptionTableId id)
{
    ResetIfPending();
    EnsureModelTexts();
    static OPTIONTABLEINFO infos[OT_Count];
    static const OPTIONTABLEINFO none = {"", nullptr, nullptr, 0, OptionKind{}};
    if (!Valid(id)) {
        return none;
    }
    const OptionTableEntry& t = kTables[id];
    infos[id] = {t.name, t.section, t.rows->work, t.rows->rowSize, t.kind};
    return infos[id];
}

OptionTableId FindOptionTable(LPCSTR name)
{
    // The names are fixed at build time: indexed once per process.
    static const KeyIndex index = [] {
        LPCSTR names[OT_Count];
        for (int id = 0; id < OT_Count; ++id) {
            names[id] = kTables[id].name;
        }
        return KeyIndex(names, OT_Count);
    }();
    const int id = index.Find(name);
    return id < 0 ? OT_Count : static_cast<OptionTableId>(id);
}

void* GetOptionTable(OptionTableId id)
{
    ResetIfPending();
    EnsureModelTexts();
    return Valid(id) ? kTables[id].rows->work : nullptr;
}

LPCSTR OptionRowKeyAt(const void* row) { return static_cast<const char*>(row) + kKeyAt; }

LONG OptionRowIdAt(const void* row)
{
    LONG id = 0;
    std::memcpy(&id, static_cast<const BYTE*>(row) + kIdAt, sizeof id);
    return id;
}

void GetOptionRowTextAt(const void* row, DWORD cchText, LPWSTR out, DWORD cchOut)
{
    WCHAR work[48] = {};
    const DWORD n = cchText < 48 ? cchText : 48;
    if (n == 0) {
        CopyWideCut(out, cchOut, u"");
        return;
    }
    std::memcpy(work, static_cast<const BYTE*>(row) + kTextAt, n * sizeof(WCHAR));
    work[n - 1] = 0;
    CopyWideCut(out, cchOut, work);
}

void SetOptionRowTextAt(void* row, DWORD cchText, LPCWSTR text)
{
    WCHAR work[48];
    const DWORD n = cchText < 48 ? cchText : 48;
    if (n == 0) {
        return;
    }
    CopyWideCut(work, n, text);
    std::memcpy(static_cast<BYTE*>(row) + kTextAt, work, n * sizeof(WCHAR));
}

void* OptionTableRow(OptionTableId id, DWORD index)
{
    ResetIfPending();
    EnsureModelTexts();
    if (!Valid(id) || index >= kTables[id].rows->rows) {
        return nullptr;
    }
    return RowAt(kTables[id].rows->work, kTables[id].rows->rowSize, index);
}

DWORD OptionTableRowCount(OptionTableId id)
{
    DWORD n = 0;
    while (const void* row = OptionTableRow(id, n)) {
        if (OptionRowKeyAt(row)[0] == '\0') {
            break;
        }
        ++n;
    }
    return n;
}

LPCSTR OptionTableKey(OptionTableId id, DWORD index)
{
    const void* row = OptionTableRow(id, index);
    return row ? OptionRowKeyAt(row) : "";
}

LONG OptionTableRowId(OptionTableId id, DWORD index)
{
    const void* row = OptionTableRow(id, index);
    return row ? OptionRowIdAt(row) : 0;
}

std::u16string OptionTableText(OptionTableId id, DWORD index)
{
    const void* row = OptionTableRow(id, index);
    if (!row) {
        return {};
    }
    WCHAR text[48];
    GetOptionRowTextAt(row, OptionTextChars(kTables[id].rows->rowSize), text, 48);
    return text;
}

BOOL LoadOptionTable(VPDFILE* vf, OptionTableId id)
{
    if (!Valid(id) || !kTables[id].section) {
        return FALSE;
    }
    ResetIfPending();
    const OptionTableEntry& t = kTables[id];
    return LoadOptionTexts(vf, t.section, t.rows->work, t.rows->rowSize, t.kind);
}

void CopyNupRows()
{
    // The rows' head and text; each table's own tail (the host's string id) stays.
    constexpr size_t kCopied = kTextAt + 48 * sizeof(WCHAR);
    void* full = GetOptionRows<OPTIONROW146>(OT_Nup);
    for (OptionTableId id : {OT_NupHosted, OT_NupNoPoster, OT_NupNoPosterHosted}) {
        void* target = GetOptionRows<OPTIONROW146>(id);
        for (DWORD i = 0; OptionRowKeyAt(RowAt(full, sizeof(OPTIONROW146), i))[0] != '\0' &&
                          OptionRowKeyAt(RowAt(target, sizeof(OPTIONROW146), i))[0] != '\0';
             ++i) {
            std::memcpy(RowAt(target, sizeof(OPTIONROW146), i), RowAt(full, sizeof(OPTIONROW146), i), kCopied);
        }
    }
}

void CopyNupStyleTexts()
{
    for (const OPTIONROW* style = GetOptionRows<OPTIONROW>(OT_NupStyle); style->hd.szKey[0] != '\0'; ++style) {
        for (OptionTableId id : {OT_NupStyleHorz, OT_NupStyleVert, OT_NupStyleCorner}) {
            for (OPTIONROW* r = GetOptionRows<OPTIONROW>(id); r->hd.szKey[0] != '\0'; ++r) {
                if (SameKeyExact(r->hd.szKey, style->hd.szKey)) {
                    std::memcpy(r->szText, style->szText, sizeof r->szText);
                }
            }
        }
    }
}

void SetPerPageColumnLists(const MODELINFO* mi)
{
    for (PERPAGECOLROW* c = GetOptionRows<PERPAGECOLROW>(OT_PerPageColumns); c->hd.szKey[0] != '\0'; ++c) {
        switch (c->hd.nId) {
        case PPC_PrintType:
            c->pList = mi ? mi->pPerPagePrintType : nullptr;
            break;
        case PPC_PaperSource:
            c->pList = mi ? mi->pPerPagePaperSrc : nullptr;
            break;
        case PPC_Staple:
            c->pList = mi ? mi->pPerPageStaple : nullptr;
            break;
        default:
            break;
        }
    }
}

void SetPerPageColumnText(LPCSTR key, LPCWSTR text)
{
    for (PERPAGECOLROW* c = GetOptionRows<PERPAGECOLROW>(OT_PerPageColumns); c->hd.szKey[0] != '\0'; ++c) {
        if (SameKeyExact(c->hd.szKey, key)) {
            CopyWideCut(c->szText, 48, text);
            return;
        }
    }
}

BOOL LoadStaplePunchPictures(MODELINFO* mi)
{
    if (mi) {
        CopyEdgeBlocks(kStapleEdges, mi->pStaple);
        CopyEdgeBlocks(kPunchEdges, mi->pHolePunch);
    }
    return TRUE;
}

void ResetOptionTablesAtFirstUse() { g_resetPending.store(true, std::memory_order_release); }

void ResetOptionTables()
{
    g_resetPending.store(false, std::memory_order_release);
    for (const OptionTableEntry& t : kTables) {
        std::memcpy(t.rows->work, t.rows->builtin, static_cast<size_t>(t.rows->rowSize) * t.rows->rows);
    }
    // The columns whose cells choose from a built-in list. The working copies are taken as they are
    // (not through GetOptionTable, which would build the texts first: a reset never waits for them).
    const OptionTableRows& columns = *kTables[OT_PerPageColumns].rows;
    if (columns.rowSize != sizeof(PERPAGECOLROW)) {
        return;
    }
    for (auto* c = static_cast<PERPAGECOLROW*>(columns.work); c->hd.szKey[0] != '\0'; ++c) {
        switch (c->hd.nId) {
        case PPC_StapleEnd:
            c->pList = kTables[OT_PerPageListStapleEnd].rows->work;
            break;
        case PPC_HolePunch:
            c->pList = kTables[OT_PerPageListHolePunch].rows->work;
            break;
        case PPC_TabPaper:
            c->pList = kTables[OT_PerPageListTabPaper].rows->work;
            break;
        default:
            break;
        }
    }
}
