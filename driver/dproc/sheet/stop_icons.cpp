#include "dproc/sheet/stop_icons.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "dproc/constraints/feature_table.h"

namespace {

std::unique_ptr<STOPICONINFO[]> g_table;

struct ComboTip {
    ComboTip* next;
    LONG ctrlId;
    LONG optionId;
    std::unique_ptr<WCHAR[]> text;
};
ComboTip* g_tips = nullptr;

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
