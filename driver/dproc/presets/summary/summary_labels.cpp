// The summary's label table (model section "Easy_ShowSetting") and the display-table texts without
// their accelerator marks.
#include <cstring>

#include "common/model/model_read.h"
#include "common/model/vpd_items.h"
#include "common/system/module_path.h"
#include "dproc/library/module_handles.h"
#include "dproc/presets/summary/easyset_summary.h"
#include "dproc/presets/summary/summary_values.h"
#include "dproc/texts/disp_tables.h"

namespace {

EASYSHOWSETTINGTBL g_table = {0, nullptr};

constexpr char kSection[] = "Easy_ShowSetting";

}  // namespace

const EASYSHOWSETTINGTBL& EasyShowSettingTbl() { return g_table; }

void FreeEasyShowSetting()
{
    // The pointer is tested rather than nCount: a load whose first item cannot be read leaves a
    // block with a count of 0, and that block still has to be freed.
    if (g_table.pItems) {
        LocalFree(g_table.pItems);
    }
    g_table = {0, nullptr};
}

void LoadEasyShowSettingFrom(LPCWSTR path)
{
    // Emptying comes first, so a null path or a file that does not open leaves no labels of an
    // earlier model behind.
    FreeEasyShowSetting();
    VPDFILE* vf = path ? Vpd_Open(path) : nullptr;
    if (!vf) {
        return;
    }
    VPDSECTIONREF s;
    if (OpenSection(vf, kSection, &s) && s.table.dwCount > 0) {
        // The item count of a damaged file may be anything: the chain is read item by item and the
        // table holds no more rows than the items read.
        const DWORD count = std::min<DWORD>(s.table.dwCount, 4096);
        // The cap keeps the product small: a row takes 260 + 520 = 780 bytes, so 4096 rows come to
        // 3,194,880 bytes. LPTR zeroes the rows that a short chain leaves unused.
        auto* items = static_cast<SHOWSETTINGITEM*>(LocalAlloc(LPTR, count * sizeof(SHOWSETTINGITEM)));
        if (items) {
            DWORD at = s.header.dwFirstItem;
            DWORD n = 0;
            for (; n < count; ++n) {
                VPDITEM item{};
                // The rows read so far are kept: with a count of 10 and a fourth item that cannot
                // be read, n stays 3 and three labels are published.
                if (!Vpd_ReadItem(vf, at, &item)) {
                    break;
                }
                ReadTextCut(vf, item.dwName, items[n].szKey, kSummaryTextChars);
                ReadWideTextKeep(vf, item.dwWideValue, items[n].szText, kSummaryTextChars);
                // Items are linked by position, not stored side by side. A chain that runs back
                // into itself still ends, because n stops at count.
                at = item.dwNextItem;
            }
            // Ownership of the block passes to the table here, to be released by
            // FreeEasyShowSetting.
            g_table = {static_cast<LONG>(n), items};
        }
    }
    Vpd_Close(vf);
}

void LoadEasyShowSetting()
{
    WCHAR path[MAX_PATH];
    if (BuildModuleDirPath(GetPrcModuleInst(), u"ZUNTAR_D.VPD", path, MAX_PATH)) {
        LoadEasyShowSettingFrom(path);
    } else {
        FreeEasyShowSetting();
    }
}

std::u16string EasyShowSettingText(LPCSTR key)
{
    if (!key) {
        return {};
    }
    for (LONG i = 0; i < g_table.nCount; ++i) {
        if (lstrcmpiA(g_table.pItems[i].szKey, key) == 0) {
            // The label is copied into the returned string, so it outlives a later reload of the
            // table.
            return g_table.pItems[i].szText;
        }
    }
    return {};
}

void GetEasyShowSettingText(LPCSTR key, LPWSTR out, int size) { summary::CopyOut(EasyShowSettingText(key), out, size); }

void GetDispStringPlain(const DISPSTRING* table, LPCSTR key, LPWSTR out, int size)
{
    if (!out) {
        return;
    }
    std::u16string found;
    // A row with an empty key ends the table. A null table or key skips the loop, and the output
    // still gets the empty text below.
    for (const DISPSTRING* row = table; row && key && row->szKey[0] != '\0'; ++row) {
        if (lstrcmpiA(row->szKey, key) == 0) {
            WCHAR text[kDispTextChars] = {};
            lstrcpynW(text, row->szText, kDispTextChars);
            found = text;
            break;
        }
    }
    std::u16string plain;
    for (size_t i = 0; i < found.size(); ++i) {
        // "&Save && Exit&" becomes "Save & Exit&": the first mark goes, the pair leaves one, and
        // the last has no character after it and stays.
        if (found[i] == u'&' && i + 1 < found.size()) {
            ++i;  // the mark goes, the character it marks stays ("&&" leaves one "&")
        }
        plain.push_back(found[i]);
    }
    summary::CopyOut(plain, out, size);
}

std::u16string EasySummaryTabLabel(int tab)
{
    // Ordered by tab number, not by table name: entry tab - 1 must match EasySummaryTab, which is
    // why "Property_12" stands third, for EST_Finishing.
    static const struct {
        const char* table;
        const char* key;
    } kTabs[kEasySummaryTabs] = {
        {"Property_1", "Prop_Basic"},     {"Property_2", "Prop_Layout"},          {"Property_12", "Prop_Finisher"},
        {"Property_3", "Prop_CoverPage"}, {"Property_4", "Prop_WatermarksForms"}, {"Property_6", "Prop_Quality"},
        {"Property_Other", "Prop_Other"},
    };
    if (tab < 1 || tab > kEasySummaryTabs) {
        return {};
    }
    WCHAR text[kSummaryTextChars];
    GetDispStringPlain(FindDispTable(kTabs[tab - 1].table), kTabs[tab - 1].key, text, kSummaryTextChars);
    return text;
}
