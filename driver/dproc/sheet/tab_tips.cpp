/*
 * Gives the tabs of a property sheet their tooltips. LoadTabHintTexts fills a fixed table with
 * captions and hint texts from the model's file; SetTabToolTips makes one tooltip window per sheet
 * and attaches it to the tab control; AddTabTools then registers a tool for each tab whose caption
 * equals a loaded one. Tabs are matched by their visible caption, so the texts must be loaded
 * before the tools are added.
 */
#include "dproc/sheet/tab_tips.h"

#include <iterator>

#include "common/model/vpd_items.h"
#include "common/system/key_compare.h"
#include "dproc/library/lazy_tables.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/sheet/text_utils.h"
#include "winplat/commctrl.h"

namespace {

constexpr size_t kKeyCompareChars = 31;
constexpr int kTabItemTextChars = 256;
constexpr int kTipWidth = 1024;
constexpr int kTipShownMillis = 30000;

// Each row names the section and key of the caption and the section of the hint lines. The empty
// last row ends the loops that test szSection.
TABHINT g_tabHints[] = {
    {"Property_1", "Prop_Basic", {}, "Tab_Prop_Basic", {}},
    {"Property_2", "Prop_Layout", {}, "Tab_Prop_Layout", {}},
    {"Property_12", "Prop_Finisher", {}, "Tab_Prop_FinishingPage", {}},
    {"Property_3", "Prop_CoverPage", {}, "Tab_Prop_CoverPage", {}},
    {"Property_4", "Prop_WatermarksForms", {}, "Tab_Prop_WatermarksForms", {}},
    {"Property_6", "Prop_Quality", {}, "Tab_Prop_Quality", {}},
    {"Property_Other", "Prop_Other", {}, "Tab_Prop_Other", {}},
    {"Property_13", "Prop_Initialize", {}, "Tab_Prop_Initialize", {}},
    {},
};

bool SameText(LPCWSTR a, LPCWSTR b)
{
    // The loop stops at the first difference or at the end of `a`. Comparing the characters there
    // also rejects a mere prefix: "Ab" against "Abc" ends with 0 against 'c'.
    for (; *a && *a == *b; ++a, ++b) {}
    return *a == *b;
}

}  // namespace

const TABHINT* GetTabHintTbl()
{
    EnsureModelTexts();
    return g_tabHints;
}

void LoadTabHintTexts(VPDFILE* vf)
{
    // Clearing comes before the null test, so a call without a file leaves no old texts behind,
    // and the hint lines below are appended to an empty text.
    for (TABHINT& row : g_tabHints) {
        row.szTabText[0] = 0;
        row.szHint[0] = 0;
    }
    if (!vf) {
        return;
    }
    for (TABHINT* row = g_tabHints; row->szSection[0]; ++row) {
        bool found = false;
        ForEachChainItem(vf, row->szSection, [&](const VPDITEM& item, LPCSTR name) {
            // The callback goes on being called after a match, so `found` keeps the first matching
            // item and ignores later duplicates.
            if (!found && SameKeyFieldNoCase(name, kKeyCompareChars, row->szKey)) {
                found = true;
                ReadWideTextKeep(vf, item.dwWideValue, row->szTabText, kTabTipCaptionChars);
            }
        });
    }
    for (TABHINT* row = g_tabHints; row->szSection[0]; ++row) {
        ForEachChainItem(vf, row->szHintSection, [&](const VPDITEM& item, LPCSTR) {
            WCHAR text[kTabTipTextChars] = {};
            if (ReadWideTextKeep(vf, item.dwWideValue, text, kTabTipTextChars)) {
                // Every item of the hint section that yields a text adds to the same hint, in the
                // order the items are visited.
                AppendMsgLine(row->szHint, kTabTipTextChars, text);
            }
        });
    }
}

void SetTabToolTips(HWND page, UINT message)
{
    if (message != WM_INITDIALOG) {
        return;
    }
    HWND sheet = GetParent(page);
    HWND tab = sheet ? reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)) : nullptr;
    // A tab control that already has a tooltip window is left alone, so when several pages of one
    // sheet call this, the tools are added once.
    if (!tab || SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0)) {
        return;
    }
    HWND tip = NewToolTipWindow(sheet);
    if (!tip) {
        return;
    }
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTipShownMillis);
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    // AddTabTools asks the tab control for its tooltip window, so the window must be attached
    // first.
    SendMessageW(tab, TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(tip), 0);
    AddTabTools(tab);
}

void AddTabTools(HWND tab)
{
    EnsureModelTexts();
    HWND tip = reinterpret_cast<HWND>(SendMessageW(tab, TCM_GETTOOLTIPS, 0, 0));
    if (!tip) {
        return;
    }
    const int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        RECT rect{};
        SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rect));
        WCHAR caption[kTabItemTextChars + 1] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        item.cchTextMax = kTabItemTextChars;
        SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        for (TABHINT* row = g_tabHints; row->szSection[0]; ++row) {
            // Rows without a loaded caption are skipped; otherwise a tab with an empty caption
            // would match them.
            if (!row->szTabText[0] || !SameText(caption, row->szTabText)) {
                continue;
            }
            TTTOOLINFOW ti{};
            ti.cbSize = sizeof ti;
            ti.hwnd = tab;
            // The tab's index tells its tool apart from the others of the same tab control.
            ti.uId = static_cast<UINT_PTR>(i);
            ti.rect = rect;
            ti.lpszText = row->szHint;
            SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
            break;
        }
    }
}
