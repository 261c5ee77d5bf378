// The Device Options page of the device sheet: the installable options of the model with the value
// chosen for each (the input trays chained), the device's encryption passphrase, the web utility,
// and the buttons that ask the device (device_acquisition.h), open the consumables dialog and the
// device's web page. Everything it edits lives in the sheet's DEVOPTION block, which the sheet
// stores as printer data when the user applies.
#include <cstdio>
#include <cstring>

#include "common/crypto/cipher.h"
#include "common/model/dev_options.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "common/system/host_info.h"
#include "common/system/port_address.h"
#include "dproc/constraints/do_constraints.h"
#include "dproc/dialogs/consumables/consumables_launchers.h"
#include "dproc/dialogs/paper/tray_media_list.h"
#include "dproc/exports.h"
#include "dproc/pages/device_options/device_acquisition.h"
#include "dproc/pages/device_options/device_option_rules.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/pages/device_options/device_options_page.h"
#include "dproc/pages/kit_pages.h"
#include "dproc/sheet/dlg_controls.h"
#include "dproc/sheet/input_rules.h"
#include "dproc/sheet/msg_box.h"
#include "dproc/sheet/owner_draw.h"
#include "dproc/sheet/page_change.h"
#include "dproc/sheet/page_frame.h"
#include "dproc/sheet/page_kit.h"
#include "dproc/sheet/sheet_context.h"
#include "dproc/sheet/sheet_host.h"
#include "dproc/sheet/stop_icons.h"
#include "dproc/sheet/tool_tips.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/option_texts.h"

namespace {

// The page's shared tool tip window: null until InitDevOptionPage creates it. The rules show their
// tips in it, and kPage holds the address of this variable rather than its value, because the
// window does not exist yet when kPage is built.
HWND g_toolWnd = nullptr;
constexpr WORD kHostApplyNow = 6;  // NotifyHostCallback: the host applies now
// The tips of the three marks shown while the device address is empty, their rectangles as the
// template placed them, and whether each is shown.
constexpr int kMarkIds[] = {IDC_DEVOPT_MARK_OPTIONS, IDC_DEVOPT_MARK_TRAYS, IDC_DEVOPT_MARK_WEB};
// ToolChipStr 74 is the constraint engine's booklet tip in this model: the web mark takes 76.
constexpr int kMarkTips[] = {71, 121, 76};
// These three arrays run parallel to kMarkIds and kMarkTips: index k is the same mark in all of
// them. InitDevOptionPage fills the windows and rectangles, RefreshDevOptionControls sets the
// shown flags, and DevOptionDrawItem reads flags and rectangles when it paints.
HWND g_markTips[3] = {};
RECT g_markRects[3] = {};
BOOL g_markShown[3] = {};
// The last selection of the value combo, put back when a change is refused.
LRESULT g_lastValueSel = CB_ERR;

// ToolChipStr entry of the passphrase's tip when the model keeps passphrases unprotected.
constexpr int kPlainPassphraseTip = 75;
// Works as a marker as well as a display text: ShowPassphrase puts it in the edit and
// StorePassphrase compares the edit with it. It has to fit in kPassphraseInputChars, or the cut
// text read back would no longer match and the stars would be stored as a passphrase.
constexpr char kStars[] = "********************";

// The controls that show one field of the device option block; both keep their handlers (the
// passphrase switch asks the rules without the tool tips, the web utility is refilled when refused).
constexpr BoundRow kRows[] = {
    {IDC_DEVOPT_USER_KEY, "EncryptionKey", BoundKind::Check, 7110, true, 0, -1, -1, nullptr, BoundRecord::DevOption},
    {IDC_DEVOPT_WEB_COMBO, "Marvisto", BoundKind::Combo, 7120, true, 0, -1, -1, nullptr, BoundRecord::DevOption},
};

// clang-format off
constexpr auto kHelpMap = KitHelpMap(kRows, {
    1200, 11100, 1104, 11100, 1329, 7020, 1078, 7020, 1079, 7030, 1081, 7030, 1120, 7040, 1062, 7040, 1845, 7070,
    1844, 7070, 1847, 7080, 1858, 7100, 2188, 7110, 1840, 7120}, {
    1842, 7130, 1015, kNoHelpTopic, 1016, kNoHelpTopic, 0, 0});
constexpr auto kLockList = KitLockList<LockedRowCount(kRows)>(kRows, {
    IDC_DEVOPT_VALUE_COMBO, IDC_DEVOPT_REFRESH, IDC_DEVOPT_TRAY_SETTING, IDC_DEVOPT_ACQUISITION, IDC_DEVOPT_WEB_START,
    IDC_DEVOPT_PASSPHRASE}, {0});
// clang-format on

const PageDef kPage = {IDD_DEVICE_OPTIONS_PAGE,
                       PageChain::DeviceOptions,
                       DT_Property_10,
                       7000,
                       kHelpMap.data(),
                       kLockList.data(),
                       TRUE,
                       IDC_PAGE_PRINTER_PREVIEW,
                       &g_toolWnd};

// False without model information too, so the passphrase code then does nothing and both controls
// stay hidden.
bool HasEncryptionKey()
{
    const MODELINFO* mi = GetModelInfo();
    return mi && mi->aFeature[MF_EncryptionKey];
}

// The option the list's selected row names; -1 without a selection.
int SelectedOptionIndex(HWND page)
{
    const LRESULT sel = SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR) {
        return -1;
    }
    // The row number is not the option's index, because FillDevOptionList leaves out options with
    // fewer than two values. If option 1 of 0, 1, 2 is left out, row 1 shows option 2; the id kept
    // as item data leads back to the right entry.
    const LRESULT id = SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    return FindDevOptionIndex(GetDevOptionDefs(), static_cast<LONG>(id));
}

// Gives the id for the rules, where SelectedOptionIndex gives the position in the option table and
// in OptionValue. Without a selection the answer is -1, which callers pass on as the list index.
LONG SelectedOptionId(HWND page)
{
    const int n = SelectedOptionIndex(page);
    return n < 0 ? -1 : GetDevOptionDefs()[n].hd.nId;
}

// OptionValue holds a position in the option's value table, not a value id. Without a block
// position 0 is taken, the option's first value. A position past the end gives null: with 3
// values, 2 is the last row and 3 has none.
const OPTIONROW* CurrentValueRow(const DEVOPTION* dev, const DEVOPTIONDEF& option, int n)
{
    const int count = CountOptionValues(option);
    const DWORD v = dev ? dev->OptionValue[n] : 0;
    return v < static_cast<DWORD>(count) ? &option.pValues[v] : nullptr;
}

// The rules run before the hint is drawn, so that the hint shows their latest outcome. A control
// id of 0 is passed when the page is activated and no control has changed.
void EvaluateRules(HWND page, const UICONTEXT* ctx, UINT ctrlId, LONG listIndex)
{
    DoConstraints(FALSE, page, g_toolWnd, ctrlId, listIndex);
    DispHintControl(page, ctx, IDD_DEVICE_OPTIONS_PAGE);
}

// The 8-bit text of the passphrase edit (cut to `size` - 1), as the page stores it.
void GetPassphraseEdit(HWND page, CHAR* out, int size)
{
    WCHAR wide[kPassphraseInputChars + 1] = {};
    GetDlgItemTextW(page, IDC_DEVOPT_PASSPHRASE, wide, kPassphraseInputChars + 1);
    // Zeroed first and converted into one byte less, so the last byte stays 0 and the text is
    // terminated whatever the conversion writes.
    std::memset(out, 0, static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, 0, wide, -1, out, size - 1, nullptr, nullptr);
    // The wide copy holds the passphrase in clear, so it is overwritten before the stack space is
    // given up.
    WipeSecret(wide, sizeof wide);
}

void SetPassphraseEdit(HWND page, LPCSTR text)
{
    WCHAR wide[kPassphraseInputChars + 1] = {};
    // The limit is one less than the buffer, so the zero at the end survives a text that fills it.
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, kPassphraseInputChars);
    SetDlgItemTextW(page, IDC_DEVOPT_PASSPHRASE, wide);
    WipeSecret(wide, sizeof wide);
}

}  // namespace

// Each row is "option, tab, current value" with the option's id as item data. The scroll position
// is kept but the selection is lost with the old rows; RebuildDevOptionLists and InitDevOptionPage
// set it again afterwards.
void FillDevOptionList(HWND page, const UICONTEXT* ctx)
{
    HWND list = GetDlgItem(page, IDC_DEVOPT_OPTION_LIST);
    if (!list) {
        return;
    }
    const DEVOPTIONDEF* options = GetDevOptionDefs();
    const DEVOPTION* dev = GetSheetDevOption(ctx);
    const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    // The table ends at an empty key; the second bound keeps n within OptionValue, which has
    // kDevOptionValues entries.
    for (int n = 0; options && options[n].hd.szKey[0] && n < kDevOptionValues; ++n) {
        // With fewer than two values there is nothing to choose, so the option gets no row.
        // InitDevOptionPage skips the same options when it measures the tab stop.
        if (CountOptionValues(options[n]) < 2) {
            continue;
        }
        // Room for the worst case: a name of 48 characters puts the tab at index 48, and the value
        // then starts at 49 with 48 places left.
        WCHAR text[48 + 1 + 48] = {};
        CopyWideCut(text, 48, options[n].szText);
        size_t len = TextLengthW(text, 48);
        text[len++] = u'\t';
        if (const OPTIONROW* row = CurrentValueRow(dev, options[n], n)) {
            CopyWideCut(text + len, 48, row->szText);
        }
        const LRESULT i = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        // The id goes to the position the list returned for the new row, not to n, since skipped
        // options make the two differ.
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(i), options[n].hd.nId);
    }
    // Emptying the list scrolled it to the top. A failed query gives a negative number and counts
    // as row 0.
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(top > 0 ? top : 0), 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Depends on the selection of the option list, so it has to run after that list is filled and
// selected. The entries must stay in table order, because the stored position is used directly as
// the row to select; the item data is the value's id, which OnValueChosen and DevOptionDrawItem
// read back.
void FillDevOptionValueCombo(HWND page, const UICONTEXT* ctx)
{
    HWND combo = GetDlgItem(page, IDC_DEVOPT_VALUE_COMBO);
    if (!combo) {
        return;
    }
    // Emptied before the selection is looked at, so without a selected option the combo does not
    // keep another option's values.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const int n = SelectedOptionIndex(page);
    if (n < 0) {
        return;
    }
    const DEVOPTIONDEF& option = GetDevOptionDefs()[n];
    const int count = CountOptionValues(option);
    for (int v = 0; v < count; ++v) {
        const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(option.pValues[v].szText));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), option.pValues[v].hd.nId);
    }
    const DEVOPTION* dev = GetSheetDevOption(ctx);
    // Without a block this is the largest DWORD, which fails the range test below, so no entry is
    // selected. A stored position beyond the table ends the same way.
    const DWORD cur = dev ? dev->OptionValue[n] : static_cast<DWORD>(-1);
    SendMessageW(combo, CB_SETCURSEL, cur < static_cast<DWORD>(count) ? cur : static_cast<WPARAM>(-1), 0);
}

// The list rebuilt with its selection kept, and the value combo refilled.
void RebuildDevOptionLists(HWND page, const UICONTEXT* ctx)
{
    const LRESULT sel = SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_GETCURSEL, 0, 0);
    FillDevOptionList(page, ctx);
    // The row selected before the refill is selected again, or the first one if there was none.
    // This must come before the combo is filled, because the combo shows the values of the
    // selected option.
    SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_SETCURSEL, static_cast<WPARAM>(sel == LB_ERR ? 0 : sel), 0);
    FillDevOptionValueCombo(page, ctx);
    g_lastValueSel = SendDlgItemMessageW(page, IDC_DEVOPT_VALUE_COMBO, CB_GETCURSEL, 0, 0);
}

// Works out from the sheet's data what may be edited and which marks show. It reads the passphrase
// tick from the check box itself, so the box has to show the block's value before this runs, as
// DevOptionSetActive sees to.
void RefreshDevOptionControls(HWND page, const UICONTEXT* ctx)
{
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const DEVOPTION* dev = GetSheetDevOption(ctx);
    const SHEETWORK* work = GetSheetWork(ctx);
    // With automatic acquisition on and the device answering, the values are the device's and the
    // user may not change them. If either is missing, the controls are open again.
    const bool fromDevice = dev && work && dev->AutoAcquisition && work->bDevCommOK;
    EnableDlgItemIfVisible(page, IDC_DEVOPT_TRAY_SETTING, !fromDevice);
    EnableDlgItemIfVisible(page, IDC_DEVOPT_VALUE_COMBO, !fromDevice);

    const bool noAddress = !work || !work->szDevAddress[0];
    for (int k = 0; k < 3; ++k) {
        // Kept for painting: DevOptionDrawItem reads the flag when the invalidated mark is drawn.
        g_markShown[k] = noAddress;
        HWND mark = GetDlgItem(page, kMarkIds[k]);
        if (!mark) {
            continue;
        }
        // With a known address the tip index is -1 in place of the mark's own tip number.
        SetToolTipMsg(mark, g_markTips[k], noAddress ? kMarkTips[k] : -1);
        MoveWindow(mark, g_markRects[k].left, g_markRects[k].top, g_markRects[k].right - g_markRects[k].left,
                   g_markRects[k].bottom - g_markRects[k].top, FALSE);
        InvalidateRect(mark, nullptr, TRUE);
    }

    if (HasEncryptionKey()) {
        const bool protectedKey = IsPassphraseProtected() != FALSE;
        // The device's own key information is in use, so neither the switch nor the passphrase may
        // be changed here.
        const bool keyFromDevice = work && dev && work->bEncInfoValid && dev->AutoAcquisition;
        const bool keyEnabled = protectedKey && !keyFromDevice;
        EnableWindow(GetDlgItem(page, IDC_DEVOPT_USER_KEY), keyEnabled);
        const bool ticked = IsDlgButtonChecked(page, IDC_DEVOPT_USER_KEY) == BST_CHECKED;
        // The edit needs the tick on top of what the switch needs. With protection, no key from
        // the device and no tick, the switch is enabled and the edit is not.
        EnableWindow(GetDlgItem(page, IDC_DEVOPT_PASSPHRASE), keyEnabled && ticked);
    }
    // Choice 0 opens the device's web page and so needs an address: with choice 0 and an empty
    // address the button is disabled. Another choice enables it without one.
    EnableWindow(GetDlgItem(page, IDC_DEVOPT_WEB_START), (dev && dev->Marvisto != 0) || !noAddress);
    // Comes after the enabling above, so the lock list is applied to the states just set and is
    // not undone by them.
    ApplyLockList(kPage, page, ctx);
    SetCursor(old);
}

// Fills the edit from one of two sources. With valid information from the device the passphrase
// itself is not shown: state 1 without a passphrase gives an empty edit, state 1 with one and
// state 2 give the stars, and another state leaves the edit as it was. Otherwise the stored
// passphrase is loaded, shown and wiped from the stack.
void ShowPassphrase(HWND page, const UICONTEXT* ctx)
{
    if (!HasEncryptionKey()) {
        return;
    }
    const SHEETWORK* work = GetSheetWork(ctx);
    if (work && work->bEncInfoValid) {
        const bool devEmpty = !work->szDevPassphrase[0];
        if (devEmpty && work->nEncKeyState == 1) {
            SetPassphraseEdit(page, "");
        } else if (work->nEncKeyState == 1 || work->nEncKeyState == 2) {
            SetPassphraseEdit(page, kStars);
        }
        return;
    }
    CHAR plain[kPassphraseChars + 1] = {};
    LoadStoredPassphrase(GetSheetPrinter(ctx), GetSheetDevOption(ctx), plain, sizeof plain);
    SetPassphraseEdit(page, plain);
    WipeSecret(plain, sizeof plain);
}

// Called when the page is left and when the sheet applies. In state 2 with a passphrase from the
// device, that one is stored and the edit is not read. Otherwise the edit is stored, unless it
// still holds the stars: state 1 with a device passphrase shows stars, and leaving them untouched
// keeps what was stored before.
void StorePassphrase(HWND page, const UICONTEXT* ctx)
{
    DEVOPTION* dev = GetSheetDevOption(ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    if (!HasEncryptionKey() || !dev || !work) {
        return;
    }
    CHAR text[kPassphraseInputChars + 1] = {};
    if (work->bEncInfoValid && work->nEncKeyState == 2 && work->szDevPassphrase[0]) {
        CopyTextCut(text, sizeof text, work->szDevPassphrase, kPassphraseChars);
    } else {
        GetPassphraseEdit(page, text, sizeof text);
        // The stars stand for the device's passphrase, which the page never shows: they are not a
        // passphrase of the user's.
        if (std::strcmp(text, kStars) == 0) {
            WipeSecret(text, sizeof text);
            return;
        }
    }
    // Besides the block, the last known passphrase is handed over; OnPassphraseEdited measures
    // later edits against that text.
    StorePassphraseText(GetSheetPrinter(ctx), dev, text, work->szLastPassphrase);
    WipeSecret(text, sizeof text);
}

namespace {

// The tray list's window procedure before the page subclassed it.
WNDPROC g_prevTrayProc = nullptr;

// The columns and the rows of the tray list are both built from this value, so both have to take
// it from here. It is 0 without model information.
LONG MediaDlgType()
{
    const MODELINFO* mi = GetModelInfo();
    return mi ? mi->aFeature[MF_Dlg_MediaType] : 0;
}

// Every paint of the tray list covers its rows' full width: the band of the update region's
// height across the whole client area is invalidated (not erased) first.
LRESULT CALLBACK TrayListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        RECT client{};
        GetClientRect(list, &client);
        RECT update{};
        // The band must be invalidated before the old procedure handles the paint, since the
        // region to draw is settled there. An update of x 40 to 60, y 10 to 26 in a client area
        // 200 wide becomes x 0 to 200, y 10 to 26. With nothing to update, nothing is widened.
        if (GetUpdateRect(list, &update, FALSE)) {
            RECT band = {client.left, update.top, client.right, update.bottom};
            InvalidateRect(list, &band, FALSE);
        }
    }
    return g_prevTrayProc ? CallWindowProcW(g_prevTrayProc, list, message, wParam, lParam)
                          : DefWindowProcW(list, message, wParam, lParam);
}

}  // namespace

// Puts TrayListProc in front of the list's own procedure and then sets up the columns.
// EndTrayMediaListOfPage undoes the first part when the page is destroyed; the saved procedure is
// a single variable, so the two calls have to come in pairs.
void InitTrayMediaListOfPage(HWND page)
{
    HWND list = GetDlgItem(page, IDC_DEVOPT_TRAY_LIST);
    if (!list) {
        return;
    }
    g_prevTrayProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrayListProc)));
    InitTrayMediaListCols(page, IDC_DEVOPT_TRAY_LIST, MediaDlgType());
}

void FillTrayMediaListOfPage(HWND page, const UICONTEXT* ctx)
{
    FillTrayMediaList(page, ctx, IDC_DEVOPT_TRAY_LIST, MediaDlgType());
}

void EndTrayMediaListOfPage(HWND page)
{
    HWND list = GetDlgItem(page, IDC_DEVOPT_TRAY_LIST);
    if (list && g_prevTrayProc) {
        // The list gets its own procedure back before the saved one is forgotten; in the other
        // order TrayListProc would pass messages to the default window procedure and the list
        // would stop working as a list.
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_prevTrayProc));
    }
    g_prevTrayProc = nullptr;
}

namespace {

// The page's tool tips, marks, edit limit and lists at WM_INITDIALOG.
void InitDevOptionPage(HWND page, const UICONTEXT* ctx, LPARAM lParam)
{
    SetWindowLongPtrW(page, DWLP_USER, lParam);
    if (!GetWindowLongPtrW(page, GWLP_ID)) {
        SetWindowLongPtrW(page, GWLP_ID, IDD_DEVICE_OPTIONS_PAGE);
    }
    if (SHEETWORK* work = GetSheetWork(ctx)) {
        // Cleared so that the first activation asks the device; DevOptionApply is what sets it.
        work->bSkipAcquire = 0;
    }
    ReplaceDlgDispString(page, GetDispTable(DT_Property_10));
    g_toolWnd = CreateToolWnd(page);
    for (int k = 0; k < 3; ++k) {
        g_markTips[k] = NewToolTipWindow(page);
        // Noted before RefreshDevOptionControls first moves the marks, since that function puts
        // them back to these rectangles.
        GetDlgItemClientRect(page, kMarkIds[k], &g_markRects[k]);
    }
    StoreStopIconRect(page, GetStopIconTbl());
    DispHintControl(page, ctx, IDD_DEVICE_OPTIONS_PAGE);

    // One tab stop: the widest option text in dialog units, plus 10.
    HWND list = GetDlgItem(page, IDC_DEVOPT_OPTION_LIST);
    const DEVOPTIONDEF* options = GetDevOptionDefs();
    if (list) {
        HDC dc = GetDC(list);
        // Measured in the list's own font, as another font would give other widths. The old font
        // is selected again before the device context is released.
        HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
        LONG widest = 0;
        for (int n = 0; options && options[n].hd.szKey[0] && n < kDevOptionValues; ++n) {
            if (CountOptionValues(options[n]) < 2) {
                continue;
            }
            SIZE size{};
            GetTextExtentPoint32W(dc, options[n].szText, static_cast<int>(TextLengthW(options[n].szText, 48)), &size);
            widest = size.cx > widest ? size.cx : widest;
        }
        SelectObject(dc, oldFont);
        ReleaseDC(list, dc);
        LONG base = LOWORD(GetDialogBaseUnits());
        // Guards the division below against a base of 0.
        base = base < 2 ? 1 : base;
        // List box tab stops count in quarters of the base width, hence the factor 4. A widest
        // text of 120 pixels with a base of 8 gives 120 * 4 / 8 + 10 = 70.
        int stop = static_cast<int>(widest * 4 / base + 10);
        SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop));
    }
    LimitEditByRule(page, ctx, IDC_DEVOPT_PASSPHRASE, kPassphraseChars);
    FillDevOptionList(page, ctx);
    // Gives the later steps a selected option to work with. The value combo stays empty until
    // DevOptionSetActive rebuilds both.
    SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_SETCURSEL, 0, 0);

    if (!IsUICoreInstance(ctx) && GetOSVersionClass() == 0) {
        WCHAR caption[kMsgBoxTextChars] = {};
        WCHAR text[kMsgBoxTextChars] = {};
        GetMessageStr(254, caption, kMsgBoxTextChars);
        GetMessageStr(255, text, kMsgBoxTextChars);
        for (WCHAR* p = text; *p; ++p) {
            // A backslash in the message text marks a line break, and the character after it is
            // dropped: the four characters a, backslash, n, b become a, line feed, space, b.
            if (*p == u'\\') {
                *p = u'\n';
                // A backslash at the very end has no character to replace; without this test the
                // terminator would be overwritten and the loop would run on.
                if (p[1]) {
                    *++p = u' ';
                }
            }
        }
        MessageBoxW(page, text, caption, MB_ICONWARNING);
    }
    if (!HasEncryptionKey()) {
        ShowAndEnableDlgItem(page, IDC_DEVOPT_USER_KEY, FALSE);
        ShowAndEnableDlgItem(page, IDC_DEVOPT_PASSPHRASE, FALSE);
    } else if (!IsPassphraseProtected()) {
        // The model would keep a passphrase in clear: none is taken, and the tip says why.
        SetToolTipMsg(GetDlgItem(page, IDC_DEVOPT_USER_KEY), g_toolWnd, kPlainPassphraseTip);
    }
}

// The item data is a pointer to the table's row, not an id as in the value combo, so the rows must
// outlive the combo's entries. OnWebChosen and DevOptionDrawItem turn it back into a row.
void FillWebCombo(HWND page, const DEVOPTION* dev)
{
    HWND combo = GetDlgItem(page, IDC_DEVOPT_WEB_COMBO);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const DWORD rows = OptionTableRowCount(OT_Marvisto);
    for (DWORD r = 0; r < rows; ++r) {
        const auto* row = static_cast<const OPTIONROW*>(OptionTableRow(OT_Marvisto, r));
        const LRESULT i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row->szText));
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row));
    }
    if (dev) {
        // The lookup result is used without a null test here and in the other handlers, which
        // holds as long as kRows keeps a row for both controls.
        ShowBoundRow(page, *FindBoundRow(kRows, IDC_DEVOPT_WEB_COMBO), *dev);
    } else {
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(CB_ERR), 0);
    }
}

// The order matters: the address is taken first, then the device is asked, and what is shown is
// built from the result. The controls are refreshed last, because their states depend on the tick
// and on what the acquisition left in the sheet.
void DevOptionSetActive(HWND page, const UICONTEXT* ctx)
{
    KeepFocusOnTab(page);
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    StoreSheetDevAddress(page, ctx);
    SHEETWORK* work = GetSheetWork(ctx);
    // Set by DevOptionApply to pass over a single acquisition. It is cleared here, so the next
    // activation asks the device again.
    if (work && work->bSkipAcquire) {
        work->bSkipAcquire = 0;
    } else {
        AutoAcquireDevice(page, ctx);
    }
    RebuildDevOptionLists(page, ctx);
    EvaluateRules(page, ctx, 0, SelectedOptionId(page));
    DEVOPTION* dev = GetSheetDevOption(ctx);
    if (work) {
        // Loaded before ShowPassphrase writes to the edit, because OnPassphraseEdited compares the
        // edit with this copy to tell whether the user changed something.
        LoadStoredPassphrase(GetSheetPrinter(ctx), dev, work->szLastPassphrase, sizeof work->szLastPassphrase);
    }
    if (HasEncryptionKey() && dev) {
        ShowBoundRow(page, *FindBoundRow(kRows, IDC_DEVOPT_USER_KEY), *dev);
        ShowPassphrase(page, ctx);
    }
    FillWebCombo(page, dev);
    SetCursor(old);
    FillTrayMediaListOfPage(page, ctx);
    RefreshDevOptionControls(page, ctx);
    g_lastValueSel = SendDlgItemMessageW(page, IDC_DEVOPT_VALUE_COMBO, CB_GETCURSEL, 0, 0);
}

// CBN_SELENDOK of the value combo: the value stored, the input trays chained, the rules asked; a
// refusal puts the old value back (and runs the chain again with it).
void OnValueChosen(HWND page, const UICONTEXT* ctx)
{
    DEVOPTION* dev = GetSheetDevOption(ctx);
    if (!dev || SendDlgItemMessageW(page, IDC_DEVOPT_OPTION_LIST, LB_GETCURSEL, 0, 0) == LB_ERR) {
        return;
    }
    const DEVOPTIONDEF* options = GetDevOptionDefs();
    const LONG optionId = SelectedOptionId(page);
    // Stores the value behind a combo row by its id and lets the input trays follow. A row of
    // CB_ERR or one without item data changes nothing, so it can also be called with a last
    // selection that was empty.
    auto apply = [&](LRESULT sel) {
        const LRESULT valueId =
            SendDlgItemMessageW(page, IDC_DEVOPT_VALUE_COMBO, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
        if (sel != CB_ERR && valueId != CB_ERR) {
            SetDevOptionValueById(dev, options, optionId, static_cast<LONG>(valueId), GetInTrayUnit());
        }
    };
    // The chain changes other trays with the value: a refusal puts every option back as it was,
    // not only the one chosen (running the chain again with the old value would leave the trays
    // above it taken out).
    DWORD before[kDevOptionValues];
    // The copy has to cover the whole array, or the options beyond it would not come back after a
    // refusal.
    static_assert(sizeof before == sizeof(DEVOPTION::OptionValue));
    std::memcpy(before, dev->OptionValue, sizeof before);
    apply(SendDlgItemMessageW(page, IDC_DEVOPT_VALUE_COMBO, CB_GETCURSEL, 0, 0));
    // Asked after the value is stored, since the rules judge the block's contents and not the
    // combo.
    const LONG r = DoConstraints(FALSE, page, g_toolWnd, IDC_DEVOPT_VALUE_COMBO, optionId);
    if (r == CST_DECLINED || r == CST_REFUSED) {
        SendDlgItemMessageW(page, IDC_DEVOPT_VALUE_COMBO, CB_SETCURSEL, static_cast<WPARAM>(g_lastValueSel), 0);
        std::memcpy(dev->OptionValue, before, sizeof before);
        // Runs on the restored values, so the chain starts from the old state. g_lastValueSel
        // still names the old row here: it is renewed by RebuildDevOptionLists below.
        apply(g_lastValueSel);
    }
    DispHintControl(page, ctx, IDD_DEVICE_OPTIONS_PAGE);
    // Done after an accepted and after a refused value alike, as the trays may have changed with
    // it and the list shows their values as text.
    RebuildDevOptionLists(page, ctx);
    FillTrayMediaListOfPage(page, ctx);
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    InvalidateDlgWnd(page);
}

void OnWebChosen(HWND page, const UICONTEXT* ctx)
{
    DEVOPTION* dev = GetSheetDevOption(ctx);
    const LRESULT sel = SendDlgItemMessageW(page, IDC_DEVOPT_WEB_COMBO, CB_GETCURSEL, 0, 0);
    const auto* row = reinterpret_cast<const OPTIONROW*>(
        SendDlgItemMessageW(page, IDC_DEVOPT_WEB_COMBO, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
    // A failed query returns CB_ERR as the item data, which is not null once it is a pointer, so
    // both are tested before the choice is used.
    if (!dev || sel == CB_ERR || !row || reinterpret_cast<LRESULT>(row) == CB_ERR) {
        return;
    }
    const BYTE old = dev->Marvisto;
    // Stored before the rules are asked, so that they see the new choice; a refusal writes the old
    // one back and refills the combo from it.
    ReadBoundRow(page, *FindBoundRow(kRows, IDC_DEVOPT_WEB_COMBO), *dev);
    if (IsChangeRefused(kPage, page, IDC_DEVOPT_WEB_COMBO)) {
        dev->Marvisto = old;
        FillWebCombo(page, dev);
    }
    ShowPageHint(kPage, page, ctx);
    // Choosing the entry that was already set, or a refused one, leaves the value as it was and
    // does not mark the sheet as changed.
    if (dev->Marvisto != old) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    }
    RefreshDevOptionControls(page, ctx);
}

// The device's web page "http://<address>/", opened only for a valid address.
void OpenDeviceWebPage(HWND page, const UICONTEXT* ctx)
{
    const SHEETWORK* work = GetSheetWork(ctx);
    if (!work || !work->szDevAddress[0] || !IsValidDeviceAddress(work->szDevAddress)) {
        return;
    }
    char url[8 + kSheetDevAddressChars + 2] = {};
    // The precision limits the address to one character less than its field. The prefix takes 7
    // characters and the slash and terminator 2 more, so the longest result needs
    // kSheetDevAddressChars + 8 of the buffer's kSheetDevAddressChars + 10.
    std::snprintf(url, sizeof url, "http://%.*s/", kSheetDevAddressChars - 1, work->szDevAddress);
    WCHAR wide[80] = {};
    MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, url, -1, wide, 79);
    ShellOpen(page, wide);
}

void OnUserKeyClicked(HWND page, const UICONTEXT* ctx)
{
    DEVOPTION* dev = GetSheetDevOption(ctx);
    if (!HasEncryptionKey() || !dev) {
        return;
    }
    const BoundRow& key = *FindBoundRow(kRows, IDC_DEVOPT_USER_KEY);
    const SHORT old = dev->EncryptionKey;
    // The new tick goes into the block first, where the rules look for it. If they refuse, the old
    // value is written back and the box is set from it again.
    ReadBoundRow(page, key, *dev);
    const LONG r = DoConstraints(FALSE, page, nullptr, IDC_DEVOPT_USER_KEY, -1);
    if (r == CST_DECLINED || r == CST_REFUSED) {
        dev->EncryptionKey = old;
        ShowBoundRow(page, key, *dev);
    }
    DispHintControl(page, ctx, IDD_DEVICE_OPTIONS_PAGE);
    if (dev->EncryptionKey != old) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    }
    // Needed after the tick has settled: it decides whether the passphrase edit is enabled.
    RefreshDevOptionControls(page, ctx);
}

void OnPassphraseEdited(HWND page, const UICONTEXT* ctx)
{
    // An answer other than 1 ends the handling here, before the text is read or compared.
    if (CheckEditChange(page, ctx, IDC_DEVOPT_PASSPHRASE, 0, 0, 0, kPassphraseChars) != 1) {
        return;
    }
    const SHEETWORK* work = GetSheetWork(ctx);
    CHAR text[260] = {};
    GetPassphraseEdit(page, text, sizeof text);
    // Typing the last known text again does not mark the sheet as changed. The text is not stored
    // here but in StorePassphrase, when the page is left or applied.
    if (!work || std::strncmp(text, work->szLastPassphrase, sizeof work->szLastPassphrase) != 0) {
        SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
    }
    WipeSecret(text, sizeof text);
}

BOOL DevOptionKillActive(HWND page, const UICONTEXT* ctx)
{
    SHEETWORK* work = GetSheetWork(ctx);
    DEVOPTION* dev = GetSheetDevOption(ctx);
    if (GetSheetHostFlag(ctx) == 0 && dev) {
        SyncHostDevOptionItems(ctx, dev);
    }
    if (work) {
        // The address belongs to one activation: DevOptionSetActive stores it anew before the
        // device is asked.
        std::memset(work->szDevAddress, 0, sizeof work->szDevAddress);
        work->bSkipAcquire = 0;
    }
    const LRESULT sel = SendDlgItemMessageW(page, IDC_DEVOPT_WEB_COMBO, CB_GETCURSEL, 0, 0);
    // Without a chosen web utility the page is not left. FillWebCombo leaves the combo in that
    // state when the sheet has no block.
    if (sel == CB_ERR) {
        return StayOnControl(page, IDC_DEVOPT_WEB_COMBO);
    }
    if (dev) {
        ReadBoundRow(page, *FindBoundRow(kRows, IDC_DEVOPT_WEB_COMBO), *dev);
    }
    if (HasEncryptionKey() && dev) {
        // The passphrase is checked when the switch is on and the edit is open to the user. With
        // the edit disabled the user could not correct it, so a failed check would hold him on the
        // page.
        if (dev->EncryptionKey && IsWindowEnabled(GetDlgItem(page, IDC_DEVOPT_PASSPHRASE)) &&
            !CheckEditInput(page, ctx, IDC_DEVOPT_PASSPHRASE, 0, 0, 0, kPassphraseChars)) {
            return StayOnControl(page, IDC_DEVOPT_PASSPHRASE);
        }
        StorePassphrase(page, ctx);
    }
    // For this notification FALSE as the message result lets the sheet leave the page, while the
    // TRUE returned says the message was handled.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, FALSE);
    return TRUE;
}

BOOL DevOptionApply(HWND page, const UICONTEXT* ctx)
{
    // Has to come before the host is told to apply, so that the host finds the current passphrase
    // in the block.
    StorePassphrase(page, ctx);
    NotifyHostCallback(ctx, kHostApplyNow);
    if (GetSheetHostFlag(ctx) == 0) {
        StoreHostFreeMem(ctx);
    }
    if (SHEETWORK* work = GetSheetWork(ctx)) {
        // Keeps the next activation from asking the device, so the values just applied are not
        // replaced by an acquisition.
        work->bSkipAcquire = 1;
    }
    return static_cast<BOOL>(AnswerNotify(page, PSNRET_NOERROR));
}

BOOL DevOptionCommand(HWND page, WPARAM wParam)
{
    const UICONTEXT* ctx = PageContext(page);
    if (!ctx) {
        return FALSE;
    }
    // The cases compare the whole wParam, so control id and notification code must both match.
    // Another notification of the same control ends in the default case and counts as not handled.
    switch (wParam) {
    case MAKEWPARAM(IDC_DEVOPT_REFRESH, BN_CLICKED):
        OnRefreshOption(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_DEVOPT_ACQUISITION, BN_CLICKED):
        OnAcquisitionSetting(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_DEVOPT_CONSUMABLES, BN_CLICKED):
        PopupConsumablesDlg(page, reinterpret_cast<LPARAM>(ctx));
        return TRUE;
    case MAKEWPARAM(IDC_DEVOPT_WEB_PAGE, BN_CLICKED):
        OpenDeviceWebPage(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_DEVOPT_WEB_START, BN_CLICKED): {
        const DEVOPTION* dev = GetSheetDevOption(ctx);
        if (dev && dev->Marvisto == 0) {
            OpenDeviceWebPage(page, ctx);
        }
        return TRUE;
    }
    case MAKEWPARAM(IDC_DEVOPT_TRAY_SETTING, BN_CLICKED):
        // ZUNTAR_D's hook opened its tray media dialog before this; show what it left.
        FillTrayMediaListOfPage(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_DEVOPT_USER_KEY, BN_CLICKED):
        OnUserKeyClicked(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_DEVOPT_OPTION_LIST, LBN_SELCHANGE):
        EvaluateRules(page, ctx, IDC_DEVOPT_OPTION_LIST, SelectedOptionId(page));
        FillDevOptionValueCombo(page, ctx);
        // The remembered row belongs to the option selected now. Left at the previous option's
        // row, it would make a later refusal restore a wrong value.
        g_lastValueSel = SendDlgItemMessageW(page, IDC_DEVOPT_VALUE_COMBO, CB_GETCURSEL, 0, 0);
        return TRUE;
    case MAKEWPARAM(IDC_DEVOPT_VALUE_COMBO, CBN_SELENDOK):
        OnValueChosen(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_DEVOPT_WEB_COMBO, CBN_SELENDOK):
        OnWebChosen(page, ctx);
        return TRUE;
    case MAKEWPARAM(IDC_DEVOPT_PASSPHRASE, EN_UPDATE):
        OnPassphraseEdited(page, ctx);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL DevOptionDrawItem(HWND page, const DRAWITEMSTRUCT* item)
{
    if (!item) {
        return FALSE;
    }
    const UINT id = item->CtlID;
    if (id == IDC_DEVOPT_VALUE_COMBO || id == IDC_DEVOPT_WEB_COMBO) {
        FillItemBackground(item, 0);
        // An empty combo is drawn with item -1: it gets background and focus but has no row to
        // look up.
        if (static_cast<int>(item->itemID) >= 0) {
            const OPTIONROW* row = nullptr;
            if (id == IDC_DEVOPT_WEB_COMBO) {
                // The two combos keep different things as item data: here a pointer to the row, in
                // the value combo an id that is searched in the selected option's values.
                row = reinterpret_cast<const OPTIONROW*>(item->itemData);
            } else if (const int n = SelectedOptionIndex(page); n >= 0) {
                const DEVOPTIONDEF& option = GetDevOptionDefs()[n];
                for (int v = 0; option.pValues && option.pValues[v].hd.szKey[0]; ++v) {
                    if (option.pValues[v].hd.nId == static_cast<LONG>(item->itemData)) {
                        row = &option.pValues[v];
                        break;
                    }
                }
            }
            if (row) {
                // The icon is passed on if the row's flag is set, otherwise 0. An id not found in
                // the table leaves the item without text.
                DrawItemIconText(item, row->hd.nFlag ? row->hd.dwIconId : 0, row->szText);
            }
        }
        DrawItemFocusIfDue(item);
        return TRUE;
    }
    for (int k = 0; k < 3; ++k) {
        if (static_cast<int>(id) == kMarkIds[k]) {
            ShowStateIcon(page, kMarkIds[k], item, g_markRects[k], g_markShown[k], IDB_STOP_ICON, IDB_STOP_ICON_MASK);
            return TRUE;
        }
    }
    if (id == IDC_DEVOPT_TRAY_LIST) {
        DrawTrayMediaListItem(item);
        return TRUE;
    }
    // The framework's controls; a stop icon without a slot gets the page's background.
    return static_cast<BOOL>(SkeletonPageSwitch(kPage, page, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(item)));
}

const PageHooks kHooks = {
    .openPage =
        [](HWND page, const UICONTEXT* ctx, LPARAM lParam) {
            // Runs before the tray list is set up, so the page's user data and tool tip windows
            // already exist when the list is subclassed.
            InitDevOptionPage(page, ctx, lParam);
            InitTrayMediaListOfPage(page);
        },
    .activate = &DevOptionSetActive,
    .killActive = &DevOptionKillActive,
    .apply = &DevOptionApply,
    .command = &DevOptionCommand,
    .itemHeight = [](const MEASUREITEMSTRUCT* m) -> UINT {
        // The fixed height of 16 is for the two combos whose items DevOptionDrawItem paints; other
        // controls get 0.
        return m->CtlID == IDC_DEVOPT_VALUE_COMBO || m->CtlID == IDC_DEVOPT_WEB_COMBO ? 16 : 0;
    },
    // Every item: what is not the page's own goes to the skeleton there.
    .drawItem =
        [](HWND page, const DRAWITEMSTRUCT* item, INT_PTR* result) {
            *result = DevOptionDrawItem(page, item);
            return true;
        },
    .destroy = [](HWND page, const UICONTEXT*) { EndTrayMediaListOfPage(page); },
};

}  // namespace

// A const object at namespace scope is local to its source file by default; extern makes it
// reachable for the other parts of the program. It ties the page, its bound rows and the function
// that refreshes the controls together.
extern const KitPage kDeviceOptionsKitPage = {kPage, kRows, &RefreshDevOptionControls};

// Has no message handling of its own: the message goes to RunPageProc together with kPage and the
// switch built on kHooks, and the functions above are reached through those hooks.
INT_PTR WINAPI Prc_PrnDeviceOptionProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    return RunPageProc(kPage, page, message, wParam, lParam, &KitPageSwitch<kHooks>);
}
