#include "dproc/texts/disp_tables.h"

#include <cstring>
#include <iterator>

#include "common/model/vpd_items.h"
#include "dproc/library/lazy_tables.h"

namespace {

// ---------------------------------------------------------------- the tables

// The tables without rows yet: an end row each.
#define NO_ROWS_DEF(name, section)                                                                                     \
    DISPSTRING g_noRows_##name[] = {{}};                                                                               \
    const DispTableDef kNoRows_##name = {g_noRows_##name, nullptr};
#define SKIP(name, section)
ZUNTAR_DISP_TABLES(SKIP, NO_ROWS_DEF)
#undef NO_ROWS_DEF

struct DispTableEntry {
    LPCSTR name;
    LPCSTR section;
    const DispTableDef* def;
};

#define ROWS_ENTRY(name, section) {#name, section, &kDispTable_##name},
#define NO_ROWS_ENTRY(name, section) {#name, section, &kNoRows_##name},
// In DispTableId order: both come from the one list.
const DispTableEntry kDispTables[] = {ZUNTAR_DISP_TABLES(ROWS_ENTRY, NO_ROWS_ENTRY)};
static_assert(std::size(kDispTables) == DT_Count);
#undef ROWS_ENTRY
#undef NO_ROWS_ENTRY
#undef SKIP

// ---------------------------------------------------------------- texts handed on

constexpr DWORD kUiTextMaxChars = 64;
WCHAR g_uiTexts[UT_Count][kUiTextMaxChars];

constexpr size_t kCaptionRowsMax = 16;  // room for a caption table: 15 rows and its end row
CAPTIONROW g_captions[CT_Count][kCaptionRowsMax];

void HandOnRow(const DispHandOn& h, const DISPSTRING& row)
{
    for (const UiTextDef& t : h.uiTexts) {
        if (SameKeyExact(row.szKey, t.key)) {
            CopyWideCut(g_uiTexts[t.id], t.cch < kUiTextMaxChars ? t.cch : kUiTextMaxChars, row.szText);
        }
    }
    for (const CaptionTableDef& captions : h.captions) {
        for (CAPTIONROW* c = g_captions[captions.id]; c->szKey[0] != '\0'; ++c) {
            if (SameKeyExact(c->szKey, row.szKey)) {
                CopyWideCut(c->szText, kDispTextChars, row.szText);
                break;
            }
        }
    }
    if (h.onText) {
        h.onText(row.szKey, row.szText);
    }
}

bool ValidTable(DispTableId id) { return id >= 0 && id < DT_Count; }

}  // namespace

const DISPTABLEINFO& DispTableInfo(DispTableId id)
{
    EnsureModelTexts();
    static DISPTABLEINFO infos[DT_Count];
    static const DISPTABLEINFO none = {"", nullptr, nullptr};
    if (!ValidTable(id)) {
        return none;
    }
    const DispTableEntry& t = kDispTables[id];
    infos[id] = {t.name, t.section, t.def->rows};
    return infos[id];
}

DISPSTRING* GetDispTable(DispTableId id) { return DispTableInfo(id).rows; }

DISPSTRING* FindDispTable(LPCSTR name)
{
    EnsureModelTexts();
    for (const DispTableEntry& t : kDispTables) {
        if (name && SameKeyExact(t.name, name)) {
            return t.def->rows;
        }
    }
    return nullptr;
}

LPCWSTR FindDispText(const DISPSTRING* table, LPCSTR key)
{
    for (const DISPSTRING* row = table; row && !IsDispTableEnd(*row); ++row) {
        if (SameKeyExact(row->szKey, key)) {
            return row->szText;
        }
    }
    return nullptr;
}

LPCWSTR GetUiText(UiText t)
{
    EnsureModelTexts();
    return (t >= 0 && t < UT_Count) ? g_uiTexts[t] : u"";
}

CAPTIONROW* GetCaptionTable(CaptionTableId id)
{
    EnsureModelTexts();
    return (id >= 0 && id < CT_Count) ? g_captions[id] : nullptr;
}

LPCWSTR FindCaptionText(CaptionTableId id, LPCSTR key)
{
    EnsureModelTexts();
    for (const CAPTIONROW* c = GetCaptionTable(id); c && c->szKey[0] != '\0'; ++c) {
        if (SameKeyExact(c->szKey, key)) {
            return c->szText;
        }
    }
    return nullptr;
}

void HandOnDispTexts(DispTableId id)
{
    if (!ValidTable(id) || !kDispTables[id].def->handOn) {
        return;
    }
    const DispHandOn& h = *kDispTables[id].def->handOn;
    for (const DISPSTRING* row = kDispTables[id].def->rows; !IsDispTableEnd(*row); ++row) {
        if (row->szText[0] == 0 || (h.rows == HandOnRows::TextOnly && row->anCtrlId[0] != kDispTextOnly)) {
            continue;
        }
        HandOnRow(h, *row);
    }
}

void ResetDispTables()
{
    std::memset(g_uiTexts, 0, sizeof g_uiTexts);
    std::memset(g_captions, 0, sizeof g_captions);
    for (const DispTableEntry& t : kDispTables) {
        ClearDispTexts(t.def->rows);
        if (!t.def->handOn) {
            continue;
        }
        for (const UiTextDef& u : t.def->handOn->uiTexts) {
            CopyWideCut(g_uiTexts[u.id], kUiTextMaxChars, u.builtin);
        }
        for (const CaptionTableDef& c : t.def->handOn->captions) {
            for (size_t r = 0; r < c.rows.size() && r + 1 < kCaptionRowsMax; ++r) {
                CAPTIONROW& row = g_captions[c.id][r];
                CopyTextCut(row.szKey, sizeof row.szKey, c.rows[r].key, 32);
                CopyWideCut(row.szText, kDispTextChars, c.rows[r].builtin);
            }
        }
    }
}
