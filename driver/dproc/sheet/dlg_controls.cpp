/*
 * Small operations on dialog controls, called with a window handle and usually a control id. The
 * functions keep no state between calls: each looks its control up again and reads the current
 * selection, text or style from the window. Lists carry their meaning in the item data, so a
 * selected index is first turned into that data and then into a record, a tray row or an option
 * id. When DoConstraints binds the feature table, the selected custom paper and source tray come
 * from here, with null and -1 meaning that none applies. Web addresses pass a character check
 * before they reach the shell.
 */
#include "dproc/sheet/dlg_controls.h"

#include <string>
#include <string_view>

#include "common/model/dev_options.h"
#include "common/sheet/common_ids.h"
#include "common/system/field_text.h"
#include "common/system/module_path.h"
#include "dproc/dialogs/colour/manage_profile_ids.h"
#include "dproc/dialogs/paper/custom_paper_ids.h"
#include "dproc/library/module_handles.h"
#include "dproc/pages/device_options/device_options_ids.h"
#include "dproc/texts/disp_strings.h"
#include "winplat/commctrl.h"

namespace {

constexpr WCHAR kHttpPrefix[] = u"http://";
constexpr WCHAR kHttpsPrefix[] = u"https://";
constexpr size_t kMaxAddressChars = 2048;
constexpr size_t kMaxHostChars = 255;
// Size of the text buffers including the terminator, so names and locations are read, and
// therefore compared, up to 259 characters.
constexpr int kProfileTextChars = 260;
constexpr int kLocationColumn = 2;
constexpr char kDevAccountTrackOption[] = "DevAccountTrack";

// The colon and square brackets admit a port and an IPv6 literal, as in "[::1]:631". "@" is left
// out, so an address with a user name before the host is refused.
bool IsHostChar(WCHAR c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' ||
           c == u'_' || c == u':' || c == u'[' || c == u']';
}

// The characters a web address may carry after its host (RFC 3986's unreserved and reserved
// characters and "%"): no spaces, quotes, angle brackets, backslashes or control characters.
bool IsAddressChar(WCHAR c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
        return true;
    }
    return std::u16string_view(u"-._~:/?#[]@!$&'()*+,;=%").find(c) != std::u16string_view::npos;
}

// "http://<host>" or "https://<host>", then nothing, or "/" and a path, query and fragment of
// address characters.
bool IsWebAddress(LPCWSTR address)
{
    if (!address) {
        return false;
    }
    // Measuring up to one character past the limit is what lets the next test tell an address of
    // exactly 2048 characters from a longer one.
    const std::u16string_view a(address, TextLengthW(address, kMaxAddressChars + 1));
    if (a.size() > kMaxAddressChars) {
        return false;
    }
    size_t prefix = 0;
    if (a.starts_with(kHttpPrefix)) {
        prefix = std::u16string_view(kHttpPrefix).size();
    } else if (a.starts_with(kHttpsPrefix)) {
        prefix = std::u16string_view(kHttpsPrefix).size();
    } else {
        return false;
    }
    size_t host = prefix;
    while (host < a.size() && a[host] != u'/') {
        if (!IsHostChar(a[host])) {
            return false;
        }
        ++host;
    }
    if (host == prefix || host - prefix > kMaxHostChars) {
        return false;
    }
    for (size_t i = host; i < a.size(); ++i) {
        if (!IsAddressChar(a[i])) {
            return false;
        }
    }
    return true;
}

// The buffer starts zeroed and the result of the message is not looked at, so an item or column
// that cannot be read gives an empty text.
std::u16string ItemText(HWND list, int item, int column)
{
    WCHAR text[kProfileTextChars] = {};
    LVITEMW lv{};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = kProfileTextChars;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    return text;
}

bool SameTextNoCaseW(const std::u16string& a, const std::u16string& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

// Whether an entry of `list` other than `skip` has the name and location.
bool ListHas(HWND list, int skip, const std::u16string& name, const std::u16string& location)
{
    // Indexes start at 0, so a skip of -1 leaves out no entry and the whole list is searched.
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (i != skip && SameTextNoCaseW(ItemText(list, i, 0), name) &&
            SameTextNoCaseW(ItemText(list, i, kLocationColumn), location)) {
            return true;
        }
    }
    return false;
}

}  // namespace

BOOL ReplaceCmnDispString(HWND dialog, const DISPSTRING* rows)
{
    ForEachDispAssignment(rows, DispApply::Common,
                          [&](LONG id, LPCWSTR text, bool) { SetDlgItemTextW(dialog, static_cast<int>(id), text); });
    return TRUE;
}

BOOL GetDlgItemClientRect(HWND dialog, int id, RECT* out)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control || !out) {
        return FALSE;
    }
    // The window rectangle comes in screen coordinates and is then moved into the dialog's client
    // coordinates. When the result is FALSE, the caller's rectangle has not been touched.
    GetWindowRect(control, out);
    ScreenToClientRect(dialog, out);
    return TRUE;
}

void ScreenToClientRect(HWND window, RECT* rect)
{
    if (rect) {
        // The rectangle is passed as its two corner points. With a count of exactly 2,
        // MapWindowPoints also keeps left below right in a mirrored (right-to-left) window.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(rect), 2);
    }
}

BOOL IsDlgItemWnd(HWND dialog, int id) { return IsWindow(GetDlgItem(dialog, id)); }

void SetFocusToDlgItem(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control && GetFocus() != control) {
        // Going through the dialog manager instead of SetFocus keeps the default button's
        // highlight in step with the focus. TRUE says that the first parameter is a control
        // handle, not a direction.
        SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
    }
}

void ShowAndEnableWindow(HWND window, BOOL flag)
{
    ShowWindow(window, flag ? SW_SHOW : SW_HIDE);
    EnableWindow(window, flag ? TRUE : FALSE);
}

void ShowAndEnableDlgItem(HWND dialog, int id, BOOL flag) { ShowAndEnableWindow(GetDlgItem(dialog, id), flag); }

void EnableWindowIfVisible(HWND window, BOOL flag)
{
    if (!window) {
        return;
    }
    // Reads the control's own style bit. IsWindowVisible would also be false while a parent is
    // hidden, and controls of a page not yet shown would then stay disabled.
    const bool visible = (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
    EnableWindow(window, flag && visible ? TRUE : FALSE);
}

void EnableDlgItemIfVisible(HWND dialog, int id, BOOL flag) { EnableWindowIfVisible(GetDlgItem(dialog, id), flag); }

BOOL IsEnterKeyDown() { return (GetKeyState(VK_RETURN) & 0x8000) != 0; }

// Cuts the caller's buffer and the control's text at the first character not allowed, dropping all
// that follows: "12a3" becomes "12" with the caret at 2. TRUE means something was cut. A minus or
// dot, where allowed, is accepted at any position and more than once, so the result need not be a
// valid number.
BOOL TrimNumericEditText(HWND dialog, int id, LPWSTR text, BOOL allowMinus, BOOL allowDot)
{
    if (!text) {
        return FALSE;
    }
    for (WCHAR* p = text; *p; ++p) {
        const bool ok = (*p >= u'0' && *p <= u'9') || (allowMinus && *p == u'-') || (allowDot && *p == u'.');
        if (!ok) {
            *p = 0;
            const int len = static_cast<int>(p - text);
            SetDlgItemTextW(dialog, id, text);
            // Setting the text moves the caret to the start, so it is put back at the end for
            // typing to continue there.
            SendDlgItemMessageW(dialog, id, EM_SETSEL, static_cast<WPARAM>(len), static_cast<LPARAM>(len));
            return TRUE;
        }
    }
    return FALSE;
}

const BYTE* GetListItemRecord(HWND dialog, int id, LRESULT index)
{
    HWND list = GetDlgItem(dialog, id);
    // The lower bound also catches LB_ERR (-1), so GetSelCustomPaper can pass on "no selection"
    // unchecked and gets null.
    if (!list || index < 0 || index >= SendMessageW(list, LB_GETCOUNT, 0, 0)) {
        return nullptr;
    }
    const LRESULT data = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    return data == LB_ERR ? nullptr : reinterpret_cast<const BYTE*>(data);
}

void* GetSelCustomPaper(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_CUSTOM_PAPER_LIST);
    if (!list) {
        return nullptr;
    }
    const LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
    return const_cast<BYTE*>(GetListItemRecord(dialog, IDC_CUSTOM_PAPER_LIST, sel));
}

namespace {

// The paper-source-tray setting dialog: its tray list (item data: the tray's SOURCETRAY row) and
// its size combo box, which only that dialog has.
constexpr int kTrayDlgListCtrl = 1844;
constexpr int kTrayDlgSizeCtrl = 1860;

}  // namespace

LONG SelectedSourceTray(HWND window)
{
    // The size combo box identifies the dialog. Without it, a control that merely shares the
    // list's id in another window is not read.
    HWND list = window && GetDlgItem(window, kTrayDlgSizeCtrl) ? GetDlgItem(window, kTrayDlgListCtrl) : nullptr;
    const LRESULT item =
        list ? SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) : LRESULT{-1};
    if (item < 0) {
        return -1;
    }
    LVITEMW lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = static_cast<int>(item);
    // The item data is checked against the number of tray rows before it is narrowed, so a result
    // other than -1 is a row index within that range.
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv)) || lv.lParam < 0 ||
        lv.lParam >= kSourceTrayRows) {
        return -1;
    }
    return static_cast<LONG>(lv.lParam);
}

BOOL IsAuthOptionSelected(HWND dialog, const DEVOPTIONDEF* options)
{
    HWND list = GetDlgItem(dialog, IDC_DEVOPT_OPTION_LIST);
    if (!list || !options) {
        return FALSE;
    }
    const LRESULT sel = SendMessageW(list, LB_GETCURSEL, 0, 0);
    if (sel == LB_ERR) {
        return FALSE;
    }
    const LRESULT id = SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0);
    // The selected item's data is an option id. A key that the option table does not have is
    // passed over.
    for (LPCSTR key : {kDevUserAuthOption, kDevAccountTrackOption}) {
        const DEVOPTIONDEF* option = FindDevOption(options, key);
        if (option && option->hd.nId == id) {
            return TRUE;
        }
    }
    return FALSE;
}

// Compares the typed name, together with the selected driver entry's location, with both lists,
// ignoring case. The same name at another location is no clash. Without a driver list or a
// selection there is nothing to compare, and the name counts as unique.
BOOL IsProfileNameUnique(HWND dialog)
{
    HWND drivers = GetDlgItem(dialog, IDC_PROF_DRIVER_LIST);
    if (!drivers) {
        return TRUE;
    }
    const int sel = static_cast<int>(SendMessageW(drivers, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (sel < 0) {
        return TRUE;
    }
    WCHAR name[kProfileTextChars] = {};
    GetDlgItemTextW(dialog, IDC_PROF_FILE_NAME, name, kProfileTextChars);
    const std::u16string location = ItemText(drivers, sel, kLocationColumn);
    // The selected entry is skipped, so keeping its present name does not count as a duplicate.
    if (ListHas(drivers, sel, name, location)) {
        return FALSE;
    }
    HWND devices = GetDlgItem(dialog, IDC_PROF_DEVICE_LIST);
    return devices && ListHas(devices, -1, name, location) ? FALSE : TRUE;
}

BOOL ShellOpen(HWND window, LPCWSTR address)
{
    // The "open" verb would also start a program or document given by its path, so anything but an
    // http or https address stops here with ERROR_INVALID_PARAMETER.
    if (!IsWebAddress(address)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WCHAR dir[MAX_PATH] = {};
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, dir);
    // A result of MAX_PATH or more is the size needed, not a length written. The directory is then
    // left out of the call.
    if (n == 0 || n >= MAX_PATH) {
        dir[0] = 0;
    }
    HINSTANCE result = ShellExecuteW(window, u"open", address, nullptr, dir[0] ? dir : nullptr, SW_SHOW);
    // ShellExecuteW returns a number in the form of a handle, and only values above 32 mean
    // success.
    return reinterpret_cast<INT_PTR>(result) > 32 ? TRUE : FALSE;
}

BOOL ShowDriverHelp(HWND window, UINT command, ULONG_PTR data)
{
    return ShowHelpBesideModule(GetPrcModuleInst(), window, command, data);
}

// The previews are child windows, so those the page has are invalidated on their own. The page
// handle must not be null, because InvalidateRect would then repaint all windows on the desktop.
void InvalidateDlgWnd(HWND page)
{
    InvalidateRect(page, nullptr, FALSE);
    for (int id : {IDC_PAGE_PREVIEW, IDC_PAGE_QUALITY_PREVIEW, IDC_PAGE_PRINTER_PREVIEW}) {
        if (HWND preview = GetDlgItem(page, id)) {
            InvalidateRect(preview, nullptr, FALSE);
        }
    }
}
