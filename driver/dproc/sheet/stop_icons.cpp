#include "dproc/sheet/stop_icons.h"

#include <iterator>
#include <memory>
#include <new>

#include "common/sheet/common_ids.h"
#include "dproc/exports.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/texts/msg_tables.h"
#include "winplat/commctrl.h"

namespace {

// The pictures of the shared slot table are the framework's.
static_assert(kStopIconImage == IDB_STOP_ICON && kStopIconImage + 1 == IDB_STOP_ICON_MASK &&
              kInfoIconImage == IDB_INFO_ICON && kInfoIconImage + 1 == IDB_INFO_ICON_MASK &&
              kPresetStopIconImage == IDB_PRESET_STOP_ICON && kPresetStopIconImage + 1 == IDB_PRESET_STOP_ICON_MASK &&
              kColourAdjustStopIconImage == IDB_COLOUR_ADJUST_STOP_ICON &&
              kColourAdjustStopIconImage + 1 == IDB_COLOUR_ADJUST_STOP_ICON_MASK);

constexpr int kTipWidth = 1024;
constexpr int kTipShownMillis = 30000;

// The table, built on first use: 920 KB that a process without pages never touches.
std::unique_ptr<STOPICONINFO[]> g_table;

struct ComboTip {
    ComboTip* next;
    LONG ctrlId;
    LONG optionId;
    std::unique_ptr<WCHAR[]> text;
};
ComboTip* g_tips = nullptr;

// Replaces the slot's tooltip window by a new one owned by its icon control.
HWND RenewSlotTip(STOPICONINFO& slot, HWND icon)
{
    if (slot.hToolWnd) {
        DestroyWindow(slot.hToolWnd);
    }
    slot.hToolWnd = NewToolTipWindow(icon);
    return slot.hToolWnd;
}

// Draws a picture over the icon control's client area: on the owner drawing's DC when there is one,
// else on the control's own DC.
void DrawIconPicture(HWND icon, const DRAWITEMSTRUCT* item, UINT image, UINT mask)
{
    const bool own = !item || !item->hDC;
    HDC dc = own ? GetDC(icon) : item->hDC;
    RECT client{};
    GetClientRect(icon, &client);
    DrawBitmapPair(dc, image, mask, client, FALSE);
    if (own) {
        ReleaseDC(icon, dc);
    }
}

// Places the icon: shown, on `rect`, enabled only if visible (an icon the page hid stays hidden),
// and drawn; otherwise on an empty rectangle at (0, 0) and disabled.
void PlaceIcon(HWND icon, const DRAWITEMSTRUCT* item, const RECT& rect, BOOL show, UINT image, UINT mask)
{
    if (show) {
        SetWindowPos(icon, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        EnableWindowIfVisible(icon, TRUE);
        DrawIconPicture(icon, item, image, mask);
    } else {
        SetWindowPos(icon, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
        EnableWindowIfVisible(icon, FALSE);
    }
}

}  // namespace

STOPICONINFO* GetStopIconTbl()
{
    if (!g_table) {
        g_table = NewStopIconTable();
    }
    return g_table.get();
}

STOPICONINFO* FindStopIconTbl() { return g_table.get(); }

STOPICONINFO* FindStopIconSlot(STOPICONINFO* table, LONG ctrlId)
{
    for (STOPICONINFO* s = table; s && s->nCtrlID && ctrlId; ++s) {
        if (s->nCtrlID == ctrlId) {
            return s;
        }
    }
    return nullptr;
}

void WINAPI StoreStopIconRect(HWND dialog, STOPICONINFO* table)
{
    for (STOPICONINFO* s = table; s && s->nCtrlID; ++s) {
        GetDlgItemClientRect(dialog, static_cast<int>(s->nCtrlID), &s->rcIcon);
    }
    // The constraint pass places icons from the process's table: a dialog of another module that
    // keeps a table of its own gets its icons' rectangles recorded there too (slots of controls
    // the dialog lacks keep theirs).
    STOPICONINFO* own = FindStopIconTbl();
    if (table && own && table != own) {
        for (STOPICONINFO* s = own; s->nCtrlID; ++s) {
            GetDlgItemClientRect(dialog, static_cast<int>(s->nCtrlID), &s->rcIcon);
        }
    }
}

void DrawStopIconBitmap(HWND dialog, const DRAWITEMSTRUCT* item, const STOPICONINFO* slot)
{
    HWND icon = slot ? GetDlgItem(dialog, static_cast<int>(slot->nCtrlID)) : nullptr;
    if (icon) {
        DrawIconPicture(icon, item, slot->wImageID, slot->wMaskID);
    }
}

void WINAPI ReqDrawStopInfoIcon(HWND dialog, LONG ctrlId, const DRAWITEMSTRUCT* item, STOPICONINFO* table)
{
    STOPICONINFO* s = FindStopIconSlot(table, ctrlId);
    HWND icon = s ? GetDlgItem(dialog, static_cast<int>(ctrlId)) : nullptr;
    if (!icon) {
        return;
    }
    // The rules show icons in the process's table only: another module's table takes the state
    // of its slot from there.
    if (STOPICONINFO* own = FindStopIconTbl(); own && table != own) {
        const STOPICONINFO* ruled = FindStopIconSlot(own, ctrlId);
        s->bShown = ruled ? ruled->bShown : 0;
    }
    PlaceIcon(icon, item, s->rcIcon, s->bShown, s->wImageID, s->wMaskID);
}

BOOL IsStopIconOff(HWND, LONG ctrlId)
{
    const STOPICONINFO* s = FindStopIconSlot(GetStopIconTbl(), ctrlId);
    return !s || !s->bShown;
}

void ShowStateIcon(HWND dialog, LONG ctrlId, const DRAWITEMSTRUCT* item, const RECT& rect, BOOL show, UINT imageId,
                   UINT maskId)
{
    if (HWND icon = GetDlgItem(dialog, static_cast<int>(ctrlId))) {
        PlaceIcon(icon, item, rect, show, imageId, maskId);
    }
}

void SetStopIconTip(HWND dialog, HWND tip, LPWSTR text, STOPICONINFO* table, int index)
{
    if (!tip || !table || index < 0) {
        return;
    }
    HWND icon = GetDlgItem(dialog, static_cast<int>(table[index].nCtrlID));
    if (!icon) {
        return;
    }
    TurnMsgLineBreaks(text);
    static WCHAR empty[1] = {};
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = icon;
    ti.uId = 0;
    GetClientRect(icon, &ti.rect);
    TTTOOLINFOW known = ti;
    const BOOL registered = SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&known)) != 0;
    ti.lpszText = text ? text : empty;
    SendMessageW(tip, registered ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTipShownMillis);
}

HWND NewToolTipWindow(HWND owner)
{
    return CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, nullptr, nullptr);
}

void CreateStopIconTips(HWND dialog)
{
    for (STOPICONINFO* s = GetStopIconTbl(); s && s->nCtrlID; ++s) {
        if (HWND icon = GetDlgItem(dialog, static_cast<int>(s->nCtrlID))) {
            RenewSlotTip(*s, icon);
        }
    }
}

HWND RecreateStopIconTip(HWND dialog, LONG ctrlId, STOPICONINFO* table)
{
    STOPICONINFO* s = FindStopIconSlot(table, ctrlId);
    HWND icon = s ? GetDlgItem(dialog, static_cast<int>(ctrlId)) : nullptr;
    return icon ? RenewSlotTip(*s, icon) : nullptr;
}

HWND WINAPI CreateToolWnd(HWND dialog)
{
    CreateStopIconTips(dialog);
    return NewToolTipWindow(dialog);
}

void DestroyStopIconTips()
{
    // A table never built has no tips (building it here would zero 920 KB at every detach).
    for (STOPICONINFO* s = FindStopIconTbl(); s && s->nCtrlID; ++s) {
        if (s->hToolWnd) {
            DestroyWindow(s->hToolWnd);
            s->hToolWnd = nullptr;
        }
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
