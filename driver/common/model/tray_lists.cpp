// Trays: the built-in all-tray table with the model's ids, the cover and insert tray lists, the media
// per input tray, and the text lookup of string sections.
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

#include "common/model/model_read.h"
#include "common/model/model_records.h"
#include "common/model/option_lists.h"
#include "common/system/byte_order.h"

namespace {

// The seven cover and insert tray lists: their section names, in the column order of the table,
// and the model-record field each list bit fills.
struct TrayListColumn {
    LPCSTR section;
    DWORD listBit;
    size_t field;  // offset of the list pointer in MODELINFO (a packed record)
};

constexpr TrayListColumn kTrayListColumns[] = {
    {"FCoverTray", kTrayListFCover, offsetof(MODELINFO, pFCoverTray)},
    {"BCoverTray", kTrayListBCover, offsetof(MODELINFO, pBCoverTray)},
    {"SeparatePageTray", kTrayListSeparatePage, offsetof(MODELINFO, pSeparatePageTray)},
    {"OHPIntTray", kTrayListOHPInt, offsetof(MODELINFO, pOHPIntTray)},
    {"PIFrontCover", kTrayListPIFront, offsetof(MODELINFO, pPIFrontCover)},
    {"PIBackCover", kTrayListPIBack, offsetof(MODELINFO, pPIBackCover)},
    {"PerPageListPaperSrc", kTrayListPerPageSource, offsetof(MODELINFO, pPerPagePaperSrc)},
};
static_assert(std::size(kTrayListColumns) == std::size(ALLINTRAYROW{}.aszListKey));

// The built-in table: key, id, text (filled from the model), then the key of the tray in each list.
constexpr ALLINTRAYROW kBuiltinAllInTray[kAllInTrayRows + 1] = {
    {"InTrayAuto", 7, "", {"", "", "", "", "", "", ""}},
    {"SAMEASBODY",
     kTrayIdSameAsBody,
     "",
     {"FCover_Auto", "BCover_Auto", "SPage_Auto", "", "", "", "PPSTraySameAsBody"}},
    {"InTray1", 257, "", {"FCover_Tray1", "BCover_Tray1", "SPage_Tray1", "OHPInt_Tray1", "", "", "PPSTray1"}},
    {"InTray2", 258, "", {"FCover_Tray2", "BCover_Tray2", "SPage_Tray2", "OHPInt_Tray2", "", "", "PPSTray2"}},
    {"InTray3", 259, "", {"FCover_Tray3", "BCover_Tray3", "SPage_Tray3", "OHPInt_Tray3", "", "", "PPSTray3"}},
    {"InTray4", 260, "", {"FCover_Tray4", "BCover_Tray4", "SPage_Tray4", "OHPInt_Tray4", "", "", "PPSTray4"}},
    {"InTray5", 261, "", {"FCover_Tray5", "BCover_Tray5", "SPage_Tray5", "OHPInt_Tray5", "", "", "PPSTray5"}},
    {"InTrayManual", 4, "", {"FCover_Manual", "BCover_Manual", "SPage_Manual", "OHPInt_Manual", "", "", "PPSMANUAL"}},
    {"PITray1", 1001, "", {"", "", "", "", "PIFTray1", "PIBTray1", "PPSPITray1"}},
    {"PITray2", 1002, "", {"", "", "", "", "PIFTray2", "PIBTray2", "PPSPITray2"}},
    {"InTrayLCT", 1000, "", {"FCover_LCT", "BCover_LCT", "", "OHPInt_LCT", "", "", "PPSLCT"}},
    {},
};

// The process's copy, with the model's ids and texts.
ALLINTRAYROW g_allInTray[kAllInTrayRows + 1] = {
    kBuiltinAllInTray[0], kBuiltinAllInTray[1], kBuiltinAllInTray[2],  kBuiltinAllInTray[3],
    kBuiltinAllInTray[4], kBuiltinAllInTray[5], kBuiltinAllInTray[6],  kBuiltinAllInTray[7],
    kBuiltinAllInTray[8], kBuiltinAllInTray[9], kBuiltinAllInTray[10], kBuiltinAllInTray[11],
};

void SetListPointer(MODELINFO* mi, size_t field, OPTIONROW* rows)
{
    std::memcpy(reinterpret_cast<BYTE*>(mi) + field, &rows, sizeof rows);
}

int ColumnOfList(LPCSTR listSection)
{
    for (size_t c = 0; c < std::size(kTrayListColumns); ++c) {
        if (SameKeyNoCase(kTrayListColumns[c].section, listSection)) {
            return static_cast<int>(c);
        }
    }
    return -1;
}

// Reads string item `index` of a section through its item array; false when it cannot be read.
bool ReadArrayItem(VPDFILE* vf, const VPDSECTIONREF& s, DWORD index, VPDITEM* item)
{
    *item = VPDITEM{};
    return Vpd_ReadItem(vf, SectionEntry(vf, s, index), item);
}

// The all-tray row whose key in list `column` is `key`; null when none is.
const ALLINTRAYROW* FindTrayInColumn(int column, LPCSTR key)
{
    for (int r = 0; g_allInTray[r].szKey[0] != '\0'; ++r) {
        if (g_allInTray[r].aszListKey[column][0] != '\0' && SameKeyNoCase(g_allInTray[r].aszListKey[column], key)) {
            return &g_allInTray[r];
        }
    }
    return nullptr;
}

// The tray id of `key` in list `column`; 0 when the list has no such key or there is no such list.
LONG TrayIdInColumn(int column, LPCSTR key)
{
    const ALLINTRAYROW* row = column >= 0 ? FindTrayInColumn(column, key) : nullptr;
    return row ? row->nTrayId : 0;
}

}  // namespace

const ALLINTRAYROW* AllInTrayTable() { return g_allInTray; }

void LoadAllInTray(VPDFILE* vf)
{
    std::memcpy(g_allInTray, kBuiltinAllInTray, sizeof g_allInTray);
    VPDSECTIONREF s;
    if (!OpenSection(vf, "ALL_InTray", &s)) {
        return;
    }
    BYTE rec[156];
    for (DWORD i = 0; i < s.table.dwCount; ++i) {
        if (!ReadSectionRecord(vf, s, i, rec, sizeof rec)) {
            continue;
        }
        char name[kVpdMaxText + 1];
        ReadRecordName(vf, rec, name, sizeof name);
        for (int r = 0; r < kAllInTrayRows; ++r) {
            if (SameKeyNoCase(g_allInTray[r].szKey, name)) {
                g_allInTray[r].nTrayId = RecordShort(rec, list_record::kShortId);
                CopyTextCut(g_allInTray[r].szText, sizeof g_allInTray[r].szText,
                            reinterpret_cast<const char*>(rec + 28), 128);
                break;
            }
        }
    }
}

BOOL FindTrayIdForKey(LPCSTR listSection, LPCSTR key, LONG* id)
{
    const int column = ColumnOfList(listSection);
    if (column < 0 || !key || !id) {
        return FALSE;
    }
    const ALLINTRAYROW* row = FindTrayInColumn(column, key);
    if (!row) {
        return FALSE;
    }
    *id = row->nTrayId;
    return TRUE;
}

void BuildTrayOptionList(VPDFILE* vf, MODELINFO* mi, LPCSTR section, DWORD listBit)
{
    const TrayListColumn* column = nullptr;
    for (const auto& c : kTrayListColumns) {
        if (c.listBit == listBit) {
            column = &c;
        }
    }
    if (!column) {
        return;
    }
    SetListPointer(mi, column->field, nullptr);
    VPDSECTIONREF s;
    if (!OpenSectionArray(vf, section, &s)) {
        return;
    }
    // Rows up to the first one without a key, which ends the list as its terminating row: every
    // reader stops there, and a damaged entry count does not size the list.
    const int tableColumn = ColumnOfList(section);
    std::vector<OPTIONROW> built;
    for (DWORD i = 0; i < s.table.dwCount; ++i) {
        OPTIONROW& row = built.emplace_back();
        VPDITEM item;
        ReadArrayItem(vf, s, i, &item);
        row.hd.cbRow = sizeof(OPTIONROW);
        ReadTextCut(vf, item.dwName, row.hd.szKey, sizeof row.hd.szKey);
        row.hd.nId = TrayIdInColumn(tableColumn, row.hd.szKey);
        row.hd.dwIconId = kOptionIconId;
        ReadWideTextCut(vf, item.dwWideValue, row.szText, std::size(row.szText));
        if (row.hd.szKey[0] == '\0') {
            break;
        }
    }
    SetListPointer(mi, column->field, ListFromRows(built));
}

void BuildMediaTypeTrayList(VPDFILE* vf, MODELINFO* mi)
{
    mi->pMediaPerTray = nullptr;
    if (!mi->pInTray) {
        return;
    }
    const DWORD trays = CountOptionRows(mi->pInTray);
    auto* rows = AllocRows<MEDIATRAYROW>(trays);
    if (!rows) {
        return;
    }
    for (DWORD i = 0; i < trays; ++i) {
        rows[i].hd = mi->pInTray[i].hd;
        rows[i].hd.cbRow = sizeof(MEDIATRAYROW);
    }
    rows[trays].hd.cbRow = sizeof(MEDIATRAYROW);
    mi->pMediaPerTray = rows;

    // Each item "<anything><tray key>" names the media list of that tray.
    VPDSECTIONREF s;
    if (!OpenSection(vf, "MediaTypeList_Tray", &s)) {
        return;
    }
    DWORD next = s.header.dwFirstItem;
    for (DWORD i = 0; i < s.table.dwCount; ++i) {
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, next, &item)) {
            break;
        }
        next = item.dwNextItem;
        char name[kVpdMaxText + 1] = {};
        ReadTextCut(vf, item.dwName, name, sizeof name);
        const size_t nameLen = std::strlen(name);
        for (DWORD r = 0; r < trays; ++r) {
            MEDIATRAYROW& row = rows[r];
            const size_t keyLen = std::strlen(row.hd.szKey);
            if (keyLen == 0 || keyLen >= nameLen || !SameKeyNoCase(row.hd.szKey, name + (nameLen - keyLen))) {
                continue;
            }
            CopyTextCut(row.hd.szKey, sizeof row.hd.szKey, name, sizeof name);
            ReadWideTextCut(vf, item.dwWideValue, row.szText, std::size(row.szText));
            break;
        }
    }
}

BOOL Vpd_GetItemText(VPDFILE* vf, LPCSTR section, LPCSTR itemName, LPWSTR out, DWORD cchOut)
{
    if (!out || cchOut == 0) {
        return FALSE;
    }
    std::memset(out, 0, cchOut * sizeof(WCHAR));
    VPDSECTIONREF s;
    if (!OpenSection(vf, section, &s)) {
        return FALSE;
    }
    DWORD next = s.header.dwFirstItem;
    for (DWORD i = 0; i < s.table.dwCount; ++i) {
        VPDITEM item{};
        if (!Vpd_ReadItem(vf, next, &item)) {
            return FALSE;
        }
        next = item.dwNextItem;
        char name[kVpdMaxText + 1] = {};
        ReadTextCut(vf, item.dwName, name, sizeof name);
        if (SameKeyNoCase(name, itemName)) {
            ReadWideTextCut(vf, item.dwWideValue, out, cchOut);
            return out[0] != 0;
        }
    }
    return FALSE;
}
