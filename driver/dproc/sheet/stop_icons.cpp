#include "dproc/sheet/stop_icons.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "dproc/constraints/feature_table.h"
#include "winplat/commctrl.h"

namespace {

std::unique_ptr<STOPICONINFO[]> g_table;

// The icons the constraint engine shows by its built-in conditions, beside those of the features.
constexpr LONG kFixedStopIconCtrls[] = {1108, 1119, 1153, 1154, 1192, 1219, 1297, 1399, 1425, 1530, 1548, 1927,
                                        1929, 1995, 2191, 2192, 2193, 2194, 2195, 2196, 2214, 2215, 2216, 2217,
                                        2218, 2219, 2220, 2221, 2222, 2223, 2224, 2260, 2262, 2264, 2288, 2289};

struct ComboTip {
    ComboTip* next;
    LONG ctrlId;
    LONG optionId;
    std::unique_ptr<WCHAR[]> text;
};
ComboTip* g_tips = nullptr;

// A tooltip window that shows its tips whether or not its owner is active, owned by `owner`.
HWND NewTipWindow(HWND owner)
{
    return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
}

// Replaces the slot's tooltip window by a new one owned by its icon control.
HWND RenewSlotTip(STOPICONINFO& slot, HWND icon)
{
    if (slot.hTip) {
        DestroyWindow(slot.hTip);
    }
    slot.hTip = NewTipWindow(icon);
    return slot.hTip;
}

}  // namespace

STOPICONINFO* GetStopIconTbl()
{
    if (g_table) {
        return g_table.get();
    }
    std::vector<LONG> ctrls;
    for (const FEATUREDEF* d = GetFeatureDefTbl(); d && d->szFeature[0]; ++d) {
        if (d->nStopIconCtrl) {
            ctrls.push_back(static_cast<LONG>(d->nStopIconCtrl));
        }
    }
    ctrls.insert(ctrls.end(), std::begin(kFixedStopIconCtrls), std::end(kFixedStopIconCtrls));
    std::sort(ctrls.begin(), ctrls.end());
    ctrls.erase(std::unique(ctrls.begin(), ctrls.end()), ctrls.end());
    ctrls.resize(std::min(ctrls.size(), static_cast<size_t>(kStopIconSlots - 1)));
    g_table.reset(new (std::nothrow) STOPICONINFO[kStopIconSlots]());
    if (!g_table) {
        return nullptr;
    }
    for (size_t k = 0; k < ctrls.size(); ++k) {
        g_table[k].nCtrlId = ctrls[k];
    }
    return g_table.get();
}

STOPICONINFO* FindStopIconTbl() { return g_table.get(); }

void ReqDrawStopInfoIcon(HWND dialog, LONG ctrlId, const DRAWITEMSTRUCT*, STOPICONINFO* table)
{
    for (STOPICONINFO* s = table; s && s->nCtrlId; ++s) {
        if (s->nCtrlId != ctrlId) {
            continue;
        }
        HWND icon = GetDlgItem(dialog, static_cast<int>(ctrlId));
        if (!icon) {
            return;
        }
        if (IsRectEmpty(&s->rcIcon)) {
            RECT r;
            GetWindowRect(icon, &r);
            MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
            if (!IsRectEmpty(&r)) {
                s->rcIcon = r;
            }
        }
        if (s->bShown) {
            SetWindowPos(icon, nullptr, s->rcIcon.left, s->rcIcon.top, s->rcIcon.right - s->rcIcon.left,
                         s->rcIcon.bottom - s->rcIcon.top, SWP_NOZORDER | SWP_NOACTIVATE);
            ShowWindow(icon, SW_SHOW);
            InvalidateRect(icon, nullptr, TRUE);
        } else {
            SetWindowPos(icon, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
            ShowWindow(icon, SW_HIDE);
        }
        return;
    }
}

void SetStopIconTip(HWND dialog, HWND tip, LPWSTR text, STOPICONINFO* table, int index)
{
    if (!tip || !table || index < 0) {
        return;
    }
    HWND icon = GetDlgItem(dialog, static_cast<int>(table[index].nCtrlId));
    if (!icon) {
        return;
    }
    for (size_t i = 0; text && text[i]; ++i) {
        if (text[i] == u'\\' && text[i + 1] == u'n') {
            text[i] = u' ';
            text[i + 1] = u'\n';
            ++i;
        }
    }
    static WCHAR empty[1] = {};
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = dialog;
    ti.uId = reinterpret_cast<UINT_PTR>(icon);
    TTTOOLINFOW known = ti;
    const BOOL registered = SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&known)) != 0;
    ti.lpszText = text ? text : empty;
    SendMessageW(tip, registered ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 1024);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
}

void CreateStopIconTips(HWND dialog)
{
    for (STOPICONINFO* s = GetStopIconTbl(); s && s->nCtrlId; ++s) {
        if (HWND icon = GetDlgItem(dialog, static_cast<int>(s->nCtrlId))) {
            RenewSlotTip(*s, icon);
        }
    }
}

HWND RecreateStopIconTip(HWND dialog, LONG ctrlId, STOPICONINFO* table)
{
    HWND icon = ctrlId ? GetDlgItem(dialog, static_cast<int>(ctrlId)) : nullptr;
    for (STOPICONINFO* s = table; icon && s && s->nCtrlId; ++s) {
        if (s->nCtrlId == ctrlId) {
            return RenewSlotTip(*s, icon);
        }
    }
    return nullptr;
}

HWND CreateToolWnd(HWND dialog)
{
    CreateStopIconTips(dialog);
    return NewTipWindow(dialog);
}

LPWSTR AddComboTipText(LONG ctrlId, LONG optionId, size_t capacity)
{
    auto* node = new (std::nothrow) ComboTip{g_tips, ctrlId, optionId, nullptr};
    if (!node) {
        return nullptr;
    }
    node->text.reset(new (std::nothrow) WCHAR[capacity + 1]());
    if (!node->text) {
        delete node;
        return nullptr;
    }
    g_tips = node;
    return node->text.get();
}

LPWSTR FindComboTipText(LONG ctrlId, LONG optionId)
{
    for (ComboTip* n = g_tips; n; n = n->next) {
        if (n->ctrlId == ctrlId && n->optionId == optionId) {
            return n->text.get();
        }
    }
    return nullptr;
}

void FreeComboTipList()
{
    while (g_tips) {
        ComboTip* next = g_tips->next;
        delete g_tips;
        g_tips = next;
    }
}
