/*
 * Runs the preset combo and its Add and Edit buttons, which several pages of one property sheet
 * share. Each page passes its messages to EasySetPageHook: the first page to open loads the list
 * into the sheet's SHEETWORK, activation refreshes the controls, and the last page to close frees
 * the list. Combo items hold node addresses as item data, with 0 for "Untitled", so the combos
 * must be refilled whenever nodes come or go. Picking a preset applies it and brings the host's
 * items in line; a change marked by a page comes back through SetEasySetUntitled and clears the
 * selection.
 */
#include "dproc/presets/easyset_page.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/sheet/common_ids.h"
#include "common/system/printer_info.h"
#include "dproc/dialogs/layout/nup_type_combo.h"
#include "dproc/dialogs/presets/presets_launchers.h"
#include "dproc/presets/easyset_apply.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_store.h"
#include "dproc/presets/sheet_lists.h"
#include "dproc/sheet/combo_tips.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/paper_opt_lists.h"
#include "dproc/sheet/public_fields.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/model_settings.h"
#include "dproc/store/driver_facts.h"
#include "dproc/texts/disp_tables.h"

namespace {

constexpr int kCell = 16;          // the kind images and icons are 16 x 16
constexpr int kIconGap = 18;       // the icon stands 18 pixels right of the kind image
constexpr int kTipChars = 256;     // a combo item's tip: the preset's comment
constexpr int kMaxAdminSets = 50;  // an administrator adds while the list holds fewer
constexpr int kMaxUserSets = 20;   // other users add while they have fewer personal presets

// The public DEVMODE fields of the host's common option items (DMPUB_*).
enum : BYTE {
    kPubOrientation = 1,
    kPubCopiesCollate = 3,
    kPubDefaultSource = 4,
    kPubFormName = 9,
    kPubMediaType = 12,
    kPubTTOption = 8,
    kPubIcmMethod = 10,
    kPubIcmIntent = 11,
    kPubNup = 16,
};
// Common-UI strings of the orientation and N-up items.
constexpr UINT kStrPortrait = 64753;
constexpr UINT kStrLandscape = 64754;
constexpr SHORT kUserPaperSize = 256;

// The first of `count` rows whose id is `id`, or null.
template <class Row>
const Row* RowById(const Row* rows, DWORD count, LONG id)
{
    // A null table gives null like an id that is not found, so callers need no check of their own.
    for (DWORD i = 0; rows && i < count; ++i) {
        if (rows[i].hd.nId == id) {
            return &rows[i];
        }
    }
    return nullptr;
}

// The pages that carry the preset area, the page that writes the order at an apply, and the two
// facts noted when a page opens (one property sheet per process, as the page framework has it).
struct PresetArea {
    std::vector<HWND> pages;
    HWND applyPage = nullptr;
    BOOL documentSheet = TRUE;
    BOOL connection = FALSE;
};
PresetArea g_area;

const UICONTEXT* ContextOf(HWND window)
{
    // OnInit sets DWLP_USER, so messages that reach a page before WM_INITDIALOG get null here.
    return window && GetWindowLongPtrW(window, DWLP_USER) ? GetDlgUIContext(window) : nullptr;
}

EASYSETLIST* ListOf(const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    return work ? work->pEasySets : nullptr;
}

bool IsListed(const EASYSETLIST* list, const EASYSETNODE* node)
{
    // Compares addresses without reading `node`, so DrawComboItem can ask about an item whose node
    // may be gone.
    for (const EASYSETNODE* n = GetFirstEasySet(list); n; n = GetNextEasySet(n)) {
        if (n == node) {
            return true;
        }
    }
    return false;
}

HWND Combo(HWND page) { return GetDlgItem(page, IDC_EASYSET_COMBO); }

// Each live page of the area, `fn(page)`.
template <class Fn>
void ForEachPage(Fn fn)
{
    // Iterates over a copy, because `fn` sends messages and a page destroyed meanwhile would
    // change g_area.pages. IsWindow then skips such a page.
    const std::vector<HWND> pages = g_area.pages;
    for (HWND p : pages) {
        if (IsWindow(p)) {
            fn(p);
        }
    }
}

void RefreshPage(HWND page, const UICONTEXT* ctx)
{
    // The order matters: filling drops the combo's current item, showing sets it again and may add
    // "Untitled", and the buttons are enabled by what the combo then shows.
    FillEasySetCombo(page, ctx);
    ShowEasySetSelection(page, ctx);
    EnableEasySetButtons(page, ctx);
}

void RefreshAllPages(const UICONTEXT* ctx)
{
    ForEachPage([&](HWND p) { RefreshPage(p, ctx); });
}

void OnInit(HWND page, LPARAM lParam)
{
    const auto* ctx = reinterpret_cast<const UICONTEXT*>(lParam);
    // Stored even when null; ContextOf then answers null and the later messages do nothing with
    // the list.
    SetWindowLongPtrW(page, DWLP_USER, lParam);
    if (!ctx) {
        return;
    }
    LoadSheetLists(ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    // Only the first page loads the list; later pages of the sheet find it in the shared
    // SHEETWORK.
    if (work && !work->pEasySets) {
        work->pEasySets = LoadEasySetList(ctx, GetVendorName());
    }
    g_area.documentSheet = IsDocumentSheet(ctx);
    g_area.connection = IsPrinterConnection(GetSheetPrinter(ctx));
    // A page is entered once, because OnDestroy frees the list when this vector runs empty.
    if (std::find(g_area.pages.begin(), g_area.pages.end(), page) == g_area.pages.end()) {
        g_area.pages.push_back(page);
    }
}

void OnApply(HWND page)
{
    // The first page to get PSN_APPLY takes the role and keeps it until it is destroyed. The
    // others return below, so one apply round saves the order once, not once per page.
    if (!g_area.applyPage || !IsWindow(g_area.applyPage)) {
        g_area.applyPage = page;
    }
    if (page != g_area.applyPage) {
        return;
    }
    const UICONTEXT* ctx = ContextOf(page);
    EasySetStoreNames names{};
    if (const EASYSETLIST* list = ListOf(ctx); list && GetEasySetStoreNames(ctx, &names)) {
        SaveEasySetOrder(list, names.vendor, names.printer, names.driver);
    }
}

void OnDestroy(HWND page)
{
    const UICONTEXT* ctx = ContextOf(page);
    auto& pages = g_area.pages;
    pages.erase(std::remove(pages.begin(), pages.end(), page), pages.end());
    if (g_area.applyPage == page) {
        g_area.applyPage = nullptr;
    }
    // The combo is emptied before the list can be freed, so none of its items is left pointing to
    // a freed node.
    if (HWND combo = Combo(page)) {
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    }
    SHEETWORK* work = GetSheetWork(ctx);
    // While another page lives, its combo still holds addresses of these nodes, so only the last
    // page frees them.
    if (pages.empty() && work && work->pEasySets) {
        FreeEasySetList(work->pEasySets);
        work->pEasySets = nullptr;
    }
}

void DrawComboItem(HWND page, const DRAWITEMSTRUCT* item)
{
    const auto* node = reinterpret_cast<const EASYSETNODE*>(item->itemData);
    if (node && !IsListed(ListOf(ContextOf(page)), node)) {
        node = nullptr;  // an item of a list that is gone: drawn as text only
    }
    WCHAR text[kEasySetNameChars] = {};
    // itemID is unsigned and is -1 as a UINT for an empty combo, hence the cast.
    if (!node && static_cast<int>(item->itemID) >= 0) {
        const LRESULT len = SendMessageW(item->hwndItem, CB_GETLBTEXTLEN, item->itemID, 0);
        // CB_GETLBTEXT takes no buffer size, so the length is checked first: 31 characters and the
        // terminator fit, 32 do not.
        if (len >= 0 && len < kEasySetNameChars) {
            SendMessageW(item->hwndItem, CB_GETLBTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
        }
    }
    DrawEasySetItem(item, node, text);
}

// CBN_SELENDOK: the chosen preset is applied; "Untitled" changes nothing.
void OnPick(HWND page, const UICONTEXT* ctx)
{
    EASYSETLIST* list = ListOf(ctx);
    if (!list) {
        return;
    }
    // The combo's index is used as the list's index, so the items must stand in list order with
    // "Untitled" last. With three presets "Untitled" is item 3, past the last node; the look-up
    // gives null and no preset is applied.
    const LRESULT index = SendMessageW(Combo(page), CB_GETCURSEL, 0, 0);
    // Kept because SelectEasySetByIndex replaces the selection before it is known whether the
    // preset applies.
    EASYSETNODE* before = GetSelEasySet(list);
    if (const EASYSETNODE* node = SelectEasySetByIndex(list, static_cast<LONG>(index))) {
        if (ApplyEasySet(node, ctx)) {
            if (!IsUICoreInstance(ctx)) {
                SyncHostItemsFromSettings(page, ctx);
            }
            // Sent straight to the sheet: a change marked through the page framework would run the
            // hook and turn the preset just picked into "Untitled".
            SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
        } else {
            SelectEasySet(list, before);  // a preset that does not read leaves the sheet as it was
        }
    }
    // A made-up activation lets the page reload its controls from the settings. It also runs
    // RefreshPage through the hook, which puts the combo back on the former preset after a failed
    // apply.
    NMHDR hdr{nullptr, 0, static_cast<UINT>(PSN_SETACTIVE)};
    SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr));
    InvalidateDlgWnd(page);
}

void OnAdd(HWND page, const UICONTEXT* ctx)
{
    NMHDR hdr{GetParent(page), 0, static_cast<UINT>(PSN_KILLACTIVE)};
    // Cleared first so that an old result is not taken for a refusal. A page refuses to be left by
    // handling PSN_KILLACTIVE and setting this to nonzero.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, 0);
    if (SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hdr)) && GetWindowLongPtrW(page, DWLP_MSGRESULT)) {
        return;  // the page's current input is not valid
    }
    if (PopupSaveEasySetDlg(page, reinterpret_cast<LPARAM>(ctx)) != IDOK) {
        return;
    }
    // Records the list's selection in the settings before the refresh, which covers all pages
    // because each combo has its own copy of the items.
    SyncRememberedEasySet(page, ListOf(ctx), GetSheetOEMDev(ctx));
    RefreshAllPages(ctx);
    // The refresh may have disabled the Add button, and a disabled control that holds the focus
    // takes no keyboard input.
    SetFocus(page);
}

void OnEdit(HWND page, const UICONTEXT* ctx)
{
    if (PopupEditEasySetDlg(page, reinterpret_cast<LPARAM>(ctx)) != IDOK) {
        return;
    }
    EASYSETLIST* list = ListOf(ctx);
    // If the selected preset was removed from the list, RemoveEasySet left the selection null.
    // This records it as untitled before SelectRememberedEasySet goes by the remembered preset.
    SyncRememberedEasySet(page, list, GetSheetOEMDev(ctx));
    SelectRememberedEasySet(ctx, list, FALSE);
    RefreshAllPages(ctx);
}

void OnCommand(HWND page, WPARAM wParam, LPARAM lParam)
{
    const UICONTEXT* ctx = ContextOf(page);
    EASYSETLIST* list = ListOf(ctx);
    if (!ctx || !list) {
        return;
    }
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDC_EASYSET_COMBO) {
        // The tips see each notification of the combo, and see it before a pick can refill the
        // combo and reset them.
        EasySetTipCmdHook(GetEasySetTip(list), page, wParam, lParam);
        if (code == CBN_SELENDOK) {
            OnPick(page, ctx);
        }
    } else if (id == IDC_EASYSET_ADD && code == BN_CLICKED) {
        OnAdd(page, ctx);
    } else if (id == IDC_EASYSET_EDIT && code == BN_CLICKED) {
        OnEdit(page, ctx);
    }
}

}  // namespace

EASYSETLIST* GetSheetEasySets(const UICONTEXT* ctx) { return ListOf(ctx); }

void DrawEasySetItem(const DRAWITEMSTRUCT* item, const EASYSETNODE* node, LPCWSTR text)
{
    if (!item || !item->hDC) {
        return;
    }
    if (static_cast<int>(item->itemID) < 0) {
        DrawItemFocusIfDue(item);
        return;
    }
    // When only the focus changes, neither flag is set and the item is not repainted; just the
    // focus mark below is handled.
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        FillItemBackground(item, 0);
        // The low word is the average character width of the system font; half of it is the
        // margin. With a width of 8 and the item at 0, the kind image stands at 4, the icon at 22
        // and the text at 42.
        const int half = LOWORD(GetDialogBaseUnits()) / 2;
        const int x = item->rcItem.left + half;
        const bool edit = (item->itemState & ODS_COMBOBOXEDIT) != 0;
        WCHAR name[kEasySetNameChars] = {};
        int textX = x + kIconGap + kCell + half;
        if (node) {
            DrawItemPictureCell(item, IDB_EASYSET_KINDS, IDB_EASYSET_KINDS_MASK, node->bPersonal ? 1 : 0, x, kCell);
            if (node->hdr.wShowIcon) {
                DrawItemPictureCell(item, IDB_EASYSET_ICONS, IDB_EASYSET_ICONS_MASK, node->hdr.wIconIndex, x + kIconGap,
                                    kCell);
            } else if (edit) {
                // Only the closed combo's edit part closes the gap of a missing icon: in the
                // example above the text moves from 42 to 24. In the open list the names stay
                // aligned at 42.
                textX = x + kCell + half;
            }
            // Cuts the name at 31 characters and terminates it.
            lstrcpynW(name, node->hdr.szName, kEasySetNameChars);
        } else {
            if (edit) {
                textX = item->rcItem.left + half;
            }
            if (text) {
                lstrcpynW(name, text, kEasySetNameChars);
            }
        }
        DrawItemTextAt(item, textX, name);
    }
    DrawItemFocusIfDue(item);
}

BOOL GetEasySetStoreNames(const UICONTEXT* ctx, EasySetStoreNames* out)
{
    if (!out) {
        return FALSE;
    }
    *out = {};
    // Set before the printer is looked at, so the vendor is filled in even when FALSE follows.
    out->vendor = GetVendorName();
    const HANDLE printer = GetSheetPrinter(ctx);
    if (!ctx || !printer || printer == INVALID_HANDLE_VALUE ||
        !GetPrinterNameByHandle(printer, out->printer, MAX_PATH)) {
        return FALSE;
    }
    lstrcpynW(out->driver, GetPrinterDriverName(printer), MAX_PATH);
    return TRUE;
}

// Returns nothing and sets no message result, so the page's own dialog procedure still decides how
// each message is answered.
void EasySetPageHook(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInit(page, lParam);
        break;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (!hdr) {
            break;
        }
        // The PSN_ codes are negative while NMHDR::code is unsigned, hence the casts.
        if (hdr->code == static_cast<UINT>(PSN_SETACTIVE)) {
            RefreshPage(page, ContextOf(page));
        } else if (hdr->code == static_cast<UINT>(PSN_APPLY)) {
            OnApply(page);
        }
        break;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // A page may have other owner-drawn controls; only the preset combo is drawn here.
        if (item && item->CtlID == IDC_EASYSET_COMBO && item->hDC) {
            DrawComboItem(page, item);
        }
        break;
    }
    case WM_COMMAND:
        OnCommand(page, wParam, lParam);
        break;
    case WM_DESTROY:
        OnDestroy(page);
        break;
    default:
        break;
    }
}

void FillEasySetCombo(HWND page, const UICONTEXT* ctx)
{
    HWND combo = Combo(page);
    EASYSETLIST* list = ListOf(ctx);
    if (!combo) {
        return;
    }
    // Tips are kept by combo index, so the old ones must go before the items are numbered anew.
    if (list) {
        ResetEasySetTip(GetEasySetTip(list));
    }
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    for (const EASYSETNODE* node = GetFirstEasySet(list); node; node = GetNextEasySet(node)) {
        WCHAR name[kEasySetNameChars] = {};
        lstrcpynW(name, node->hdr.szName, kEasySetNameChars);
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        // CB_ERR and CB_ERRSPACE are both negative; the combo then keeps the items added so far.
        if (index < 0) {
            break;
        }
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(node));
        // Without a buffer the item stays usable and just has no tip.
        if (LPWSTR tip = AddEasySetTipText(GetEasySetTip(list), static_cast<LONG>(index), kTipChars)) {
            lstrcpynW(tip, node->hdr.szComment, kTipChars);
        }
    }
}

void ShowEasySetSelection(HWND page, const UICONTEXT* ctx)
{
    HWND combo = Combo(page);
    const EASYSETLIST* list = ListOf(ctx);
    if (!combo || !list) {
        return;
    }
    const EASYSETNODE* sel = GetSelEasySet(list);
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    // One pass looks for the selected node and notes the first item with data 0, so an "Untitled"
    // item already there is reused and no second one is added.
    LRESULT untitled = -1;
    for (LRESULT i = 0; i < count; ++i) {
        const auto data = static_cast<LPARAM>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (sel && data == reinterpret_cast<LPARAM>(sel)) {
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
        if (data == 0 && untitled < 0) {
            untitled = i;
        }
    }
    if (untitled < 0) {
        WCHAR text[kEasySetNameChars] = {};
        lstrcpynW(text, GetUiText(UT_EasySetUntitled), kEasySetNameChars);
        // Added only when it has to be shown. It goes behind the presets, where OnPick needs it,
        // and stays until the next fill.
        untitled = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        if (untitled < 0) {
            return;
        }
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(untitled), 0);
    }
    // CB_SETCURSEL sends the page no selection notification, so showing a preset does not apply
    // it.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(untitled), 0);
}

void EnableEasySetButtons(HWND page, const UICONTEXT* ctx)
{
    HWND combo = Combo(page);
    const EASYSETLIST* list = ListOf(ctx);
    if (!combo || !list) {
        return;
    }
    const LRESULT cur = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // An error from CB_GETITEMDATA is -1, not 0, so it is not mistaken for "Untitled".
    const bool untitled = cur >= 0 && SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(cur), 0) == 0;
    const bool connection = g_area.documentSheet && g_area.connection;
    bool room = false;
    EasySetStoreNames names{};
    if (untitled && GetEasySetStoreNames(ctx, &names)) {
        // An administrator is held to the whole list, another user to the personal presets alone.
        // With 30 shared and 19 personal presets both may add one; with 20 personal ones neither
        // may.
        room = CanAdministerPrinter(names.printer) ? CountEasySets(list) < kMaxAdminSets
                                                   : CountPrivateEasySets(list) < kMaxUserSets;
    }
    const bool allowed = IsDocChangeAllowed(ctx) != 0;
    // Only settings that are no preset yet can be added, so Add stays off while a preset is shown.
    EnableDlgItemIfVisible(page, IDC_EASYSET_ADD, untitled && room && allowed && !connection);
    // This function only switches Edit off and never on again.
    if (connection) {
        EnableDlgItemIfVisible(page, IDC_EASYSET_EDIT, FALSE);
    }
}

void SyncRememberedEasySet(HWND page, const EASYSETLIST* list, OEMDEV* oem)
{
    if (!oem) {
        return;
    }
    const EASYSETNODE* sel = GetSelEasySet(list);
    bool changed = false;
    if (sel) {
        // The built-in preset is tested first: its bPersonal is 0, so it would otherwise pass for
        // a shared one.
        const BYTE kind = sel->bBuiltIn    ? kEasySetKindDefault
                          : sel->bPersonal ? kEasySetKindPersonal
                                           : kEasySetKindShared;
        // Zeroed first, so the units behind the terminator are equal too and comparing the whole
        // field finds real differences only.
        WCHAR name[kEasySetNameChars] = {};
        lstrcpynW(name, sel->hdr.szName, kEasySetNameChars);
        if (oem->byEasySetKind != kind || std::memcmp(oem->szEasySetName, name, sizeof name) != 0) {
            oem->byEasySetKind = kind;
            std::memcpy(oem->szEasySetName, name, sizeof oem->szEasySetName);
            changed = true;
        }
    } else if (oem->byEasySetKind != kEasySetUntitled) {
        oem->byEasySetKind = kEasySetUntitled;
        std::memset(oem->szEasySetName, 0, sizeof oem->szEasySetName);
        changed = true;
    }
    // The sheet is told only of a real change, and directly, so the hook does not undo what was
    // just recorded. A null page updates the settings silently.
    if (changed && page) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    }
}

namespace {

// Every change a page marks makes the remembered preset none: the page framework runs this hook.
[[maybe_unused]] const bool g_hookGiven = (SetSettingsChangedHook(&SetEasySetUntitled), true);

// The OHP interleave rule for copies after an apply; the page's controls follow at the activation
// that ends the apply.
void DropInterleaveForCopies(HWND page, const UICONTEXT* ctx)
{
    // Marking the page runs the hook, so a preset altered by this rule no longer counts as the
    // selected one.
    if (DropOHPInterleaveForCopies(ctx)) {
        MarkPageChanged(page);
        InvalidateDlgWnd(page);
    }
}

}  // namespace

// Copies the private settings into the host's common items and, for some of them, the public
// DEVMODE, so that both show the preset just applied. An id the model's tables do not list leaves
// its item and field as they were.
void SyncHostItemsFromSettings(HWND page, const UICONTEXT* ctx)
{
    OEMDEV* oem = GetSheetOEMDev(ctx);
    if (!oem || IsUICoreInstance(ctx)) {
        return;
    }
    DEVMODEW* dm = GetSheetDevMode(ctx);
    // A user-defined size is not looked up in the paper list; it takes the last entry of the
    // host's form item.
    if (oem->nPaperSize == kUserPaperSize) {
        SetHostItemSelLast(ctx, kPubFormName);
    } else if (const PAPEROPT* row = RowById(GetPaperOptList(GetSheetPaperOptLists(ctx)),
                                             GetPaperOptCount(GetSheetPaperOptLists(ctx)), oem->nPaperSize)) {
        SetHostItemSelByParam(ctx, kPubFormName, row->szText);
    }
    SetHostItemSelByParam(ctx, kPubOrientation,
                          MAKEINTRESOURCEW(oem->nOrientation == 1 ? kStrPortrait : kStrLandscape));
    const MODELINFO* mi = GetModelInfo();
    if (const MEDIAROW* row =
            mi ? RowById(mi->pMediaType, CountOptionRows(mi->pMediaType), oem->nMediaType) : nullptr) {
        SetHostItemSelByParam(ctx, kPubMediaType, row->szText);
        // Written inside the row check, so the DEVMODE changes only together with the host's item.
        if (dm) {
            dm->dmMediaType = static_cast<DWORD>(oem->nMediaType);
        }
    }
    if (const INTRAYROW* row = mi ? RowById(mi->pInTray, CountOptionRows(mi->pInTray), oem->nDefaultSource) : nullptr) {
        SetHostItemSelByParam(ctx, kPubDefaultSource, row->szText);
        if (dm) {
            dm->dmDefaultSource = oem->nDefaultSource;
        }
    }
    DropInterleaveForCopies(page, ctx);
    // This item takes the number of copies itself as its selection, and collation as its extra
    // check box.
    SetHostItemSel(ctx, kPubCopiesCollate, oem->nCopies);
    DropInterleaveForCopies(page, ctx);
    SetHostItemExtChecked(ctx, kPubCopiesCollate, oem->bCollate);
    // Stays at "off" both when N-up is off and when the table has no row for the chosen layout.
    WORD nupString = kHostNupOff;
    if (oem->bNup) {
        const OPTIONROW146* rows = GetNupOptionTable(ctx, TRUE);
        if (const OPTIONROW146* row = RowById(rows, CountOptionRows(rows), oem->nNup)) {
            nupString = row->wData;
        }
    }
    SetHostNupItems(ctx, *oem, nupString);
    SetPublicDuplex(ctx, *oem, dm);
    SetHostItemSel(ctx, kPubIcmMethod, 0);
    // Setting values count from 1, host entries from 0: intent 1 selects entry 0, intent 3 entry
    // 2. A value of 0 or less also selects entry 0.
    SetHostItemSel(ctx, kPubIcmIntent, oem->ColorICM.nIntent > 0 ? oem->ColorICM.nIntent - 1 : 0);
    SetHostItemSel(ctx, kPubTTOption, oem->nTTFont ? 1 : 0);
}

void SetEasySetUntitled(HWND window, OEMDEV* oem)
{
    if (!oem) {
        return;
    }
    // Done before the list is looked up, so the settings forget the preset even when the sheet has
    // no list.
    ForgetRememberedEasySet(oem);
    const UICONTEXT* ctx = ContextOf(window);
    EASYSETLIST* list = ListOf(ctx);
    if (!list) {
        return;
    }
    // An index of -1 clears the selection and leaves the nodes alone.
    SelectEasySetByIndex(list, -1);
    // The nodes have not changed, so the combos need no refill, only another current item. The
    // buttons come second because they read that item.
    ForEachPage([&](HWND p) {
        ShowEasySetSelection(p, ctx);
        EnableEasySetButtons(p, ctx);
    });
}
