// The tab tips of the property sheets: each page's tab shows a tool tip with the hint texts the
// model file gives for that page. The captions and texts are read once, while the model file is
// loaded at attach; the first page of a sheet to be initialised gives the sheet's tab control its
// tool-tip window and one tool per tab whose caption is one of the captions read.
#pragma once

#include <cstddef>

#include "common/model/vpd_reader.h"
#include "winplat/windows.h"

constexpr int kTabTipCaptionChars = 48;  // a tab caption, the terminator included
constexpr int kTabTipTextChars = 512;    // a tab's tip, the terminator included

// One page's tab: the display-table section and key whose text is the tab's caption, and the
// section whose string items, joined, are the tab's tip.
struct TABHINT {
    CHAR szSection[32];
    CHAR szKey[32];
    WCHAR szTabText[kTabTipCaptionChars];  // filled at load: the caption
    CHAR szHintSection[32];
    WCHAR szHint[kTabTipTextChars];  // filled at load: the tip
};
static_assert(sizeof(TABHINT) == 1216 && offsetof(TABHINT, szTabText) == 64 && offsetof(TABHINT, szHint) == 192);

// The eight rows and the empty end row.
const TABHINT* GetTabHintTbl();

// For each row: the text of item szKey (compared without regard to case) of section szSection
// becomes szTabText, cut to 47 characters; then the non-empty texts of every string item of section
// szHintSection, in file order and joined with CR LF, become szHint, cut to 511 characters. A
// missing section or item leaves the row's texts empty. Null clears every row.
void LoadTabHintTexts(VPDFILE* vf);

// The first step of every document page's prologue, on WM_INITDIALOG only: unless the sheet's tab
// control (PSM_GETTABCONTROL of the page's parent) already has a tool-tip window, gives it a new
// one (always tips, owned by the sheet; no initial delay, shown 30 s, 1,024 pixels wide) and adds
// the tab tools (AddTabTools). Nothing for other messages.
void SetTabToolTips(HWND page, UINT message);
// For each tab of the tab control: when its caption (up to 256 characters) equals a row's szTabText
// exactly, a tool on the tab's rectangle (window = the tab control, id = the tab's index) with the
// row's szHint; tabs that match no row get none. Nothing without a tool-tip window.
void AddTabTools(HWND tab);
