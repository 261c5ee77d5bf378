/*
 * Helpers for preset dialogs: they offer the icons of a strip bitmap in a combo, check names and
 * text lengths, and paint the hint icon. The combo gets one item per icon cell, and the drawing
 * code uses the item's index as the cell number, so the items must stay in strip order.
 */
#include <cstdio>

#include "common/sheet/common_ids.h"
#include "dproc/dialogs/presets/edit_easyset_ids.h"
#include "dproc/dialogs/presets/presets_dialogs.h"
#include "dproc/exports.h"
#include "dproc/sheet/hint_line.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/owner_draw.h"

namespace {

constexpr int kIconCell = 16;

}  // namespace

int GetEasySetIconCount()
{
    HINSTANCE res = GetImgResInst();
    HBITMAP strip = res ? LoadBitmapW(res, MAKEINTRESOURCEW(IDB_EASYSET_ICONS)) : nullptr;
    if (!strip) {
        // No resource module or no bitmap counts as no icons, and FillEasySetIconCombo then
        // disables its controls.
        return 0;
    }
    BITMAP bm{};
    GetObjectW(strip, sizeof bm, &bm);
    DeleteObject(strip);
    // The longer side is the strip's length, whichever way it runs: 160 x 16 gives 10 icons. A
    // partial cell at the end is not counted.
    const LONG side = bm.bmWidth > bm.bmHeight ? bm.bmWidth : bm.bmHeight;
    return side > 0 ? static_cast<int>(side / kIconCell) : 0;
}

void FillEasySetIconCombo(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_EASYSET_ICON);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const int count = GetEasySetIconCount();
    for (int i = 0; i < count; ++i) {
        WCHAR text[8] = {};
        wsprintfW(text, u"%03d", i);
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    if (count == 0) {
        EnableWindow(combo, FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_EASYSET_USE_ICON), FALSE);
    }
}

void DrawEasySetIconItem(const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC) {
        return;
    }
    // An empty combo sends item -1, which has no cell to draw. A pure focus change skips the
    // repaint and goes straight to the focus call below.
    if (static_cast<int>(item->itemID) >= 0 && (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        FillItemBackground(item, 0);
        const int x = item->rcItem.left + (item->rcItem.right - item->rcItem.left - kIconCell) / 2;
        DrawItemPictureCell(item, IDB_EASYSET_ICONS, IDB_EASYSET_ICONS_MASK, static_cast<int>(item->itemID), x,
                            kIconCell);
    }
    DrawItemFocusIfDue(item);
}

bool EasySetNameTaken(const EASYSETLIST* list, LPCWSTR name, LONG personal, const EASYSETNODE* except)
{
    for (const EASYSETNODE* n = GetFirstEasySet(list); n; n = GetNextEasySet(n)) {
        // Personal and other presets are separate name spaces, and `except` lets a preset keep its
        // own name. The comparison respects case.
        if (n != except && (n->bPersonal != 0) == (personal != 0) && lstrcmpW(n->hdr.szName, name) == 0) {
            return true;
        }
    }
    return false;
}

BOOL CheckEasySetTextChange(HWND dialog, int editId)
{
    // One character less than the field, for the terminator; any id but the name's gets the
    // comment's limit.
    const int longest = editId == IDC_EDIT_EASYSET_NAME ? kEasySetNameChars - 1 : kEasySetCommentChars - 1;
    return CheckEditChange(dialog, nullptr, editId, FALSE, 0, 0, longest);
}

void DrawEasySetHintIcon(HWND dialog, const DRAWITEMSTRUCT* item)
{
    if (!item || !item->hDC) {
        return;
    }
    if (GetWindowTextLengthW(GetDlgItem(dialog, IDC_PAGE_HINT_TEXT)) > 0) {
        DrawHintIcon(dialog, item);
    } else {
        // Without hint text the area is filled, so that an icon drawn earlier does not remain.
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    }
}
