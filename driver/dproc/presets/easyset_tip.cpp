/*
 * Keeps a chain of tip texts, newest first, and tears it down with the timer and the tool-tip
 * window. A state has to go through InitEasySetTip before its first reset, which follows whatever
 * pointers it finds.
 */
#include "dproc/presets/easyset_tip.h"

void InitEasySetTip(EASYSETTIP* tip)
{
    if (tip) {
        *tip = EASYSETTIP{};
        tip->nLastItem = -1;
    }
}

void ResetEasySetTip(EASYSETTIP* tip)
{
    if (!tip) {
        return;
    }
    for (EASYSETTIPTEXT* t = tip->pTexts; t;) {
        // Read before the free, because the link lies in the block being released.
        EASYSETTIPTEXT* next = t->pNext;
        LocalFree(t);
        t = next;
    }
    if (tip->idTimer) {
        KillTimer(tip->hPage, tip->idTimer);
    }
    if (tip->hToolTip) {
        DestroyWindow(tip->hToolTip);
    }
    InitEasySetTip(tip);
}

WCHAR* AddEasySetTipText(EASYSETTIP* tip, LONG item, DWORD chars)
{
    if (!tip || chars == 0) {
        return nullptr;
    }
    auto* t = static_cast<EASYSETTIPTEXT*>(LocalAlloc(LPTR, sizeof(EASYSETTIPTEXT) + size_t{chars} * sizeof(WCHAR)));
    if (!t) {
        return nullptr;
    }
    t->nItem = item;
    t->pszText = reinterpret_cast<WCHAR*>(t + 1);
    t->pNext = tip->pTexts;
    tip->pTexts = t;
    return t->pszText;
}
