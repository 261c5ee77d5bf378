#include "dproc/sheet/stop_icons.h"

#include <iterator>
#include <memory>
#include <new>

#include "dproc/exports.h"
#include "dproc/sheet/common_ids.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "winplat/commctrl.h"

namespace {

// One slot of the fixed table: the icon control and its picture.
struct StopIconDef {
    WORD ctrl;
    WORD image;
    WORD mask;
};
constexpr StopIconDef S(WORD c) { return {c, IDB_STOP_ICON, IDB_STOP_ICON_MASK}; }
constexpr StopIconDef I(WORD c) { return {c, IDB_INFO_ICON, IDB_INFO_ICON_MASK}; }
constexpr StopIconDef P(WORD c) { return {c, IDB_PRESET_STOP_ICON, IDB_PRESET_STOP_ICON_MASK}; }
constexpr StopIconDef C(WORD c) { return {c, IDB_COLOUR_ADJUST_STOP_ICON, IDB_COLOUR_ADJUST_STOP_ICON_MASK}; }

// The slots in table order: the icons the feature table's rules show and the engine's fixed icons.
// The last two, the download manager's icons of the colour and profile dialogs, follow the others.
// clang-format off
constexpr StopIconDef kStopIconDefs[] = {
    S(1115), S(1110), S(1108), S(1111), S(2242), S(1140), S(1195), S(1196), S(1112), S(1125),
    S(1113), S(2211), S(2212), I(2279), S(1407), S(1608), S(1399), S(1425), S(1891), S(1217),
    S(1151), S(1152), S(1153), S(2277), S(2278), S(2214), S(1154), S(1155), S(2216), S(2215),
    I(2217), I(2218), S(2219), S(2220), S(2280), S(2221), S(2281), S(2282), S(1120), I(2222),
    I(1219), S(1643), S(1117), S(1119), S(1297), S(2213), S(1167), S(2257), S(2259), S(1168),
    S(1636), S(1503), S(1402), S(1403), S(1505), S(1508), S(1400), S(1401), S(1510), S(1512),
    S(1515), S(1518), S(1521), S(1464), S(1881), S(1548), I(1927), P(1929), I(2194), I(2192),
    I(2193), I(2191), I(2195), I(2196), S(2197), S(2198), S(2199), S(2203), S(2204), S(2205),
    S(2206), S(2210), I(2200), I(2201), I(2202), I(2207), I(2208), I(2209), I(1995), S(2223),
    S(2224), C(2226), S(2230), C(2231), C(2232), C(2233), I(2236), I(2260), I(2264), I(2262),
    I(2271), I(2290), I(2291), S(2292), I(2293), I(2283), I(2284), S(2285), S(2288), I(2289),
    S(1192), S(1530),
};
// clang-format on
static_assert(std::size(kStopIconDefs) == kStopIconSlots);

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
    if (g_table) {
        return g_table.get();
    }
    g_table.reset(new (std::nothrow) STOPICONINFO[kStopIconSlots + 1]());
    if (!g_table) {
        return nullptr;
    }
    for (int k = 0; k < kStopIconSlots; ++k) {
        g_table[k].nCtrlID = kStopIconDefs[k].ctrl;
        g_table[k].wImageID = kStopIconDefs[k].image;
        g_table[k].wMaskID = kStopIconDefs[k].mask;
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
