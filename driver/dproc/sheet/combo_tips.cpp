/*
 * Shows tips beside the highlighted item of a dropped combo box, driven by timer ticks. The
 * general tips keep their combo, timer and tip window in g_state; the preset tips keep theirs in a
 * caller's EASYSETTIP, which RunningEasyTips lists so that the timer procedure can find it.
 * CBN_DROPDOWN starts a timer, a tick reads the selection, looks up its text and hands it to the
 * shared ShowTip, and CBN_CLOSEUP ends timer and tip. An EASYSETTIP must be initialised before use
 * and passed to ResetEasySetTip before its memory goes away.
 */
#include "dproc/sheet/combo_tips.h"

#include <algorithm>
#include <new>
#include <vector>

#include "dproc/library/module_handles.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/texts/msg_tables.h"
#include "dproc/texts/option_texts.h"
#include "winplat/commctrl.h"

// One block holds node and text, so a single delete of the node frees both and the text pointer
// dies with it.
struct EASYSETTIPNODE {
    LONG index;
    LPWSTR text;  // behind the node, in the same allocation
    EASYSETTIPNODE* next;
};

namespace {

constexpr UINT kTipTicks = 100;
constexpr int kPrintTypeCombo = 1286;  // the Layout page's print types: items carry the print-type value
// The property of a combo box whose items carry option rows (MarkComboItemsAsRows).
constexpr WCHAR kRowItemsProp[] = u"ZuntarComboRowItems";

// The dropped combo of the process and its tip.
struct ComboTipState {
    HWND combo = nullptr;
    HWND owner = nullptr;  // the dialog that owns the timer and the tip
    HWND tip = nullptr;
    UINT_PTR timer = 0;
    // Compared on each tick to tell whether the tip needs a new text; -1 makes the first real
    // selection count as a change.
    LONG lastSel = -1;
    LONG restoreSel = -1;  // the selection at drop-down, for a cancelled choice
};
ComboTipState g_state;

// The preset tips whose timer runs.
std::vector<EASYSETTIP*>& RunningEasyTips()
{
    static std::vector<EASYSETTIP*> tips;
    return tips;
}

bool IsComboClass(HWND window)
{
    WCHAR cls[32] = {};
    GetClassNameW(window, cls, 32);
    return lstrcmpiW(cls, u"COMBOBOX") == 0;
}

// Takes the handle by reference and nulls it, so that a second call does nothing and ShowTip knows
// it has to create a new window.
void DestroyTip(HWND& tip)
{
    if (tip) {
        DestroyWindow(tip);
        tip = nullptr;
    }
}

// The screen point beside the selected item: the right edge of the open list ("ComboLBox") and
// the top of the item, or below the combo's own window when no list window is found.
POINT TipPoint(HWND combo, LRESULT sel)
{
    RECT r{};
    LONG base = 0;
    if (HWND list = FindWindowW(u"ComboLBox", nullptr)) {
        GetWindowRect(list, &r);
        base = r.top;
    } else {
        GetWindowRect(combo, &r);
        base = r.bottom;
    }
    // CB_ERR is negative and becomes item 0 here.
    const LRESULT top = std::max<LRESULT>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), 0);
    LONG y = base;
    // Adds up the heights of the visible items above the selected one, asking for each because
    // they may differ. With the list top at 200, first visible item 3, selection 5 and heights of
    // 16, y is 200 + 16 + 16 = 232.
    for (LRESULT i = top; i < sel; ++i) {
        y += static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
    }
    return POINT{r.right, y};
}

// Shows `text` in the tracking tip owned by `owner` at `pt`; a new text when the selection changed.
void ShowTip(HWND& tip, HWND owner, LPWSTR text, bool changed, POINT pt)
{
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    // Owner window and uId together identify the tool, so both must be the same in every message
    // to this tip window.
    ti.hwnd = owner;
    ti.uId = 0;
    ti.lpszText = text;
    if (!tip) {
        tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, owner, nullptr, GetPrcModuleInst(),
                              nullptr);
        if (!tip) {
            return;
        }
        SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        // A maximum width is what makes a tooltip window break lines; without it the text would
        // stay on one line.
        SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 1024);
        SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    } else if (changed) {
        // The tip is hidden while its text changes and shown again below at the new place. With an
        // unchanged selection just the position is refreshed, which follows a scrolled list.
        SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
        SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    }
    SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(pt.x, pt.y));
    SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
}

// The option id an item of `combo` stands for: its row's when the items carry rows (-1 for an item
// without one), else the item data.
LONG ItemOptionId(HWND combo, LRESULT sel)
{
    const LRESULT data = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    if (GetPropW(combo, kRowItemsProp)) {
        // The item data is an address here, so 0 and CB_ERR are sorted out before it is used as a
        // pointer.
        return data == 0 || data == CB_ERR ? -1 : OptionRowIdAt(reinterpret_cast<const void*>(data));
    }
    if (GetDlgCtrlID(combo) != kPrintTypeCombo) {
        return static_cast<LONG>(data);
    }
    // The print-type value counts only when an option row has it as its id; otherwise the item
    // gets -1.
    if (const OPTIONROW* rows = GetOptionRows<OPTIONROW>(OT_DoubleSides)) {
        for (const OPTIONROW* r = rows; r->hd.szKey[0]; ++r) {
            if (r->hd.nId == data) {
                return r->hd.nId;
            }
        }
    }
    return -1;
}

// Also called when nothing is dropped, as all its steps tolerate an empty state. The timer is
// killed before owner and timer id are cleared, since KillTimer needs both. restoreSel is left
// alone because ComboSelRestoreHook manages it.
void EndDrop()
{
    DestroyTip(g_state.tip);
    if (g_state.owner && g_state.timer) {
        KillTimer(g_state.owner, g_state.timer);
    }
    g_state.combo = nullptr;
    g_state.owner = nullptr;
    g_state.timer = 0;
    g_state.lastSel = -1;
}

void ComboTipCmdHook(HWND dialog, WPARAM wParam)
{
    const int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case CBN_SELCHANGE:
        MoveCursorToComboSel(dialog, id);
        break;
    case CBN_DROPDOWN:
        // Ends a drop whose CBN_CLOSEUP did not arrive, so that its timer and tip are not lost
        // when the state is overwritten.
        EndDrop();
        g_state.combo = GetDlgItem(dialog, id);
        g_state.owner = dialog;
        g_state.timer = SetTimer(dialog, static_cast<UINT_PTR>(id), kTipTicks, ComboTipTimerProc);
        break;
    case CBN_CLOSEUP:
        EndDrop();
        break;
    default:
        break;
    }
}

void ComboSelRestoreHook(WPARAM wParam, HWND combo)
{
    // Other control classes use the same notification numbers, so the sender's class is checked
    // first. The extended UI is what WM_INITDIALOG gave the combo boxes, and those without it are
    // left as they are.
    if (!combo || !IsComboClass(combo) || !SendMessageW(combo, CB_GETEXTENDEDUI, 0, 0)) {
        return;
    }
    switch (HIWORD(wParam)) {
    case CBN_DROPDOWN:
        g_state.restoreSel = static_cast<LONG>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
        break;
    case CBN_SELENDCANCEL:
        if (g_state.restoreSel >= 0) {
            // Posted, not sent, so that the combo box finishes its own handling of the cancel
            // before the old selection is put back. With no selection at drop-down, restoreSel is
            // -1 and nothing is posted.
            PostMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(g_state.restoreSel), 0);
        }
        g_state.restoreSel = -1;
        break;
    case CBN_SELENDOK:
        g_state.restoreSel = -1;
        break;
    default:
        break;
    }
}

// NT with major version 5 gives false, NT 4 and other platforms give true; a failed version query
// counts as true as well.
bool CursorMovesWithList()
{
    OSVERSIONINFOW vi{};
    vi.dwOSVersionInfoSize = sizeof vi;
    return !(GetVersionExW(&vi) && vi.dwPlatformId == VER_PLATFORM_WIN32_NT && vi.dwMajorVersion > 4);
}

void MoveCursorToSel(HWND combo)
{
    if (!combo || !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) || !CursorMovesWithList()) {
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    const LRESULT top = SendMessageW(combo, CB_GETTOPINDEX, 0, 0);
    const LRESULT sel = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (top < 0 || sel < 0) {
        return;
    }
    LONG sum = 0;
    for (LRESULT i = top; i < sel; ++i) {
        sum += static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(i), 0));
    }
    RECT r{};
    LONG base = 0;
    if (HWND list = FindWindowW(u"ComboLBox", nullptr)) {
        GetWindowRect(list, &r);
        // A cursor outside the open list is left where it is.
        if (!PtInRect(&r, cursor)) {
            return;
        }
        base = r.top;
    } else {
        GetWindowRect(combo, &r);
        base = r.bottom;
    }
    const LONG itemHeight = static_cast<LONG>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(sel), 0));
    // Keeps the horizontal position and aims a quarter into the item: with base 200, two items of
    // 16 above and a height of 16, y is 200 + 32 + 4 = 236.
    SetCursorPos(cursor.x, base + sum + itemHeight / 4);
}

}  // namespace

HWND GetComboTipWindow() { return g_state.tip; }

void MarkComboItemsAsRows(HWND combo)
{
    if (combo) {
        SetPropW(combo, kRowItemsProp, reinterpret_cast<HANDLE>(1));
    }
}

void MoveCursorToComboSel(HWND dialog, int id) { MoveCursorToSel(GetDlgItem(dialog, id)); }

void CALLBACK ComboTipTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    HWND combo = g_state.combo;
    // KillTimer does not take back a tick that is already queued, so one may still arrive after
    // EndDrop.
    if (!combo) {
        return;
    }
    if (!IsWindow(combo)) {
        EndDrop();
        return;
    }
    const auto sel = static_cast<LONG>(SendMessageW(combo, CB_GETCURSEL, 0, 0));
    const bool changed = sel != g_state.lastSel;
    g_state.lastSel = sel;
    if (sel < 0) {
        DestroyTip(g_state.tip);
        return;
    }
    LPWSTR text = FindComboTipText(GetDlgCtrlID(combo), ItemOptionId(combo, sel));
    if (text) {
        // Changes the stored text itself, before it reaches the tip window.
        TurnMsgLineBreaks(text);
    }
    if (!text || !text[0]) {
        DestroyTip(g_state.tip);
        return;
    }
    ShowTip(g_state.tip, g_state.owner, text, changed, TipPoint(combo, sel));
}

void ComboTipsDlgHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        HWND first = GetWindow(dialog, GW_CHILD);
        for (HWND child = first; child;) {
            if (IsComboClass(child) && (GetWindowLongW(child, GWL_STYLE) & 0x3) != 0) {
                SendMessageW(child, CB_SETEXTENDEDUI, TRUE, 0);
            }
            child = GetWindow(child, GW_HWNDNEXT);
            // Stops the walk if the sibling chain leads back to its start.
            if (child == first) {
                break;
            }
        }
        break;
    }
    case WM_COMMAND:
        // The tip hook runs first; its EndDrop does not touch restoreSel, so the restore hook can
        // still use it.
        ComboTipCmdHook(dialog, wParam);
        ComboSelRestoreHook(wParam, reinterpret_cast<HWND>(lParam));
        break;
    case WM_DESTROY:
        // Another dialog being destroyed must not end the drop of the one that owns the timer.
        if (g_state.owner == dialog) {
            EndDrop();
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the preset combo

void InitEasySetTip(EASYSETTIP* tip)
{
    // Overwrites the record without freeing anything, so it suits a record that owns nothing yet.
    // One that has texts or a timer goes through ResetEasySetTip, which calls this last.
    if (tip) {
        *tip = {};
        tip->nLastIndex = -1;
    }
}

void ResetEasySetTip(EASYSETTIP* tip)
{
    if (!tip) {
        return;
    }
    while (tip->pFirst) {
        // The next pointer is read first because the delete takes the node with it.
        EASYSETTIPNODE* next = tip->pFirst->next;
        ::operator delete(tip->pFirst);
        tip->pFirst = next;
    }
    if (tip->nTimerId && tip->hPage) {
        KillTimer(tip->hPage, tip->nTimerId);
    }
    DestroyTip(tip->hTipWnd);
    auto& running = RunningEasyTips();
    // The list holds plain pointers, so the record must leave it before its owner frees it.
    running.erase(std::remove(running.begin(), running.end(), tip), running.end());
    InitEasySetTip(tip);
}

LPWSTR AddEasySetTipText(EASYSETTIP* tip, LONG index, size_t count)
{
    // The limit also keeps the size computed below from overflowing.
    if (!tip || count > 0x100000) {
        return nullptr;
    }
    // Node, text and terminator in one block: a count of 20 puts 21 characters behind the node.
    // The tip owns the block, and the caller just fills the text.
    void* block = ::operator new(sizeof(EASYSETTIPNODE) + (count + 1) * sizeof(WCHAR), std::nothrow);
    if (!block) {
        return nullptr;
    }
    auto* node = static_cast<EASYSETTIPNODE*>(block);
    auto* text = reinterpret_cast<LPWSTR>(static_cast<BYTE*>(block) + sizeof(EASYSETTIPNODE));
    std::fill(text, text + count + 1, u'\0');
    *node = {index, text, tip->pFirst};
    // New nodes go to the front, and ShowEasySetTip takes the first match, so a second text for an
    // index hides the earlier one.
    tip->pFirst = node;
    return text;
}

void EasySetTipCmdHook(EASYSETTIP* tip, HWND page, WPARAM wParam, LPARAM lParam)
{
    if (!tip) {
        return;
    }
    const int id = LOWORD(wParam);
    switch (HIWORD(wParam)) {
    case CBN_SELCHANGE:
        MoveCursorToSel(reinterpret_cast<HWND>(lParam) ? reinterpret_cast<HWND>(lParam) : GetDlgItem(page, id));
        break;
    case CBN_DROPDOWN:
        // The timer id contains the tick count and differs from drop to drop, so SetTimer would
        // not replace an old timer; it has to be killed here.
        if (tip->nTimerId && tip->hPage) {
            KillTimer(tip->hPage, tip->nTimerId);
        }
        tip->nLastIndex = -1;
        tip->hCombo = GetDlgItem(page, id);
        tip->hPage = page;
        tip->nTimerId = SetTimer(page, static_cast<UINT_PTR>(id) + GetTickCount(), kTipTicks, EasySetTipTimerProc);
        // A drop that was not closed is still listed, and the tip must not be entered twice.
        if (std::find(RunningEasyTips().begin(), RunningEasyTips().end(), tip) == RunningEasyTips().end()) {
            RunningEasyTips().push_back(tip);
        }
        break;
    case CBN_CLOSEUP: {
        // The texts stay in the record for the next drop; just the combo, page, timer and tip
        // window are given up.
        tip->hCombo = nullptr;
        DestroyTip(tip->hTipWnd);
        if (tip->nTimerId && tip->hPage) {
            KillTimer(tip->hPage, tip->nTimerId);
        }
        tip->hPage = nullptr;
        tip->nTimerId = 0;
        auto& running = RunningEasyTips();
        running.erase(std::remove(running.begin(), running.end(), tip), running.end());
        break;
    }
    default:
        break;
    }
}

void CALLBACK EasySetTipTimerProc(HWND page, UINT, UINT_PTR timerId, DWORD)
{
    for (EASYSETTIP* tip : RunningEasyTips()) {
        // Page and timer id must both match, so a late tick of a killed timer finds no tip and
        // does nothing.
        if (tip->hPage == page && tip->nTimerId == timerId) {
            ShowEasySetTip(tip, page, timerId);
            return;
        }
    }
}

void ShowEasySetTip(EASYSETTIP* tip, HWND page, UINT_PTR timerId)
{
    if (!tip || !tip->hCombo || tip->nTimerId != timerId) {
        return;
    }
    const auto sel = static_cast<LONG>(SendMessageW(tip->hCombo, CB_GETCURSEL, 0, 0));
    const bool changed = sel != tip->nLastIndex;
    tip->nLastIndex = sel;
    LPWSTR text = nullptr;
    for (EASYSETTIPNODE* n = tip->pFirst; sel >= 0 && n; n = n->next) {
        if (n->index == sel) {
            text = n->text;
            break;
        }
    }
    // No selection, no stored text and an empty text all end here, and the tip window goes until
    // there is something to show.
    if (!text || !text[0]) {
        DestroyTip(tip->hTipWnd);
        return;
    }
    ShowTip(tip->hTipWnd, page, text, changed, TipPoint(tip->hCombo, sel));
}
