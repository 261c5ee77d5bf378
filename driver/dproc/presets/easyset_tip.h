// The tool-tip state of a sheet's preset combo box: a text per combo item, the windows and the
// timer that show them. The preset area fills and shows them; the list only keeps the state.
#pragma once

#include "winplat/windows.h"

// One item's tip text, chained; the characters lie in the same LocalAlloc block behind the node.
struct EASYSETTIPTEXT {
    EASYSETTIPTEXT* pNext;
    LONG nItem;
    WCHAR* pszText;
};

struct EASYSETTIP {
    EASYSETTIPTEXT* pTexts;
    HWND hPage;
    HWND hCombo;
    UINT_PTR idTimer;
    HWND hToolTip;
    LONG nLastItem;  // -1: no tip shown
};

// The empty state.
void InitEasySetTip(EASYSETTIP* tip);
// Frees the texts, kills the timer, destroys the tool-tip window, then InitEasySetTip.
void ResetEasySetTip(EASYSETTIP* tip);
// A new zeroed text buffer of `chars` characters (terminator included) for item `item`'s tip, kept
// by the state; null when memory runs out or `chars` is 0.
WCHAR* AddEasySetTipText(EASYSETTIP* tip, LONG item, DWORD chars);
