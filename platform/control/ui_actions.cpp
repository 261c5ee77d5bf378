/*
 * Turns a user's gestures into the platform's simulated input. An action on an item asks the
 * control by message where the item lies, scrolls it into view where needed, and clicks its middle
 * through ZPlat_UserClick, so that the control itself does the selecting and notifying. No state
 * is kept here: each call reads indexes and rectangles afresh from the windows. For most actions
 * success means that the click landed in the intended window, not that the selection changed;
 * OpenList and PickPage look at the outcome instead.
 */
#include "platctl/ui_actions.h"

#include <algorithm>
#include <iterator>

namespace platctl {

namespace {

// A child counts too, because ZPlat_UserClick answers the deepest window under the point. Null
// means nothing was sent.
bool Reached(HWND got, HWND window) { return got && (got == window || IsChild(window, got)); }

// An exact comparison of the class name; every other window is treated as a list box by the
// callers.
bool IsListView(HWND window)
{
    WCHAR cls[32] = {};
    GetClassNameW(window, cls, 32);
    return std::u16string(cls) == WC_LISTVIEWW;
}

// The text of row `index`: a list box's whole row, a list view's first column.
std::u16string RowText(HWND list, bool listView, int index)
{
    std::u16string text;
    if (listView) {
        // Grown until the text fits: LVM_GETITEMTEXTW answers the characters it copied.
        for (int size = 256; size <= 65536; size *= 4) {
            text.assign(static_cast<size_t>(size), u'\0');
            LVITEMW item{};
            item.iSubItem = 0;
            item.pszText = text.data();
            item.cchTextMax = size;
            const auto n = static_cast<int>(
                SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
            // An answer of size - 1 may have been cut, so it is tried again with four times the
            // room: a text of 255 characters fills the first buffer and is read in the second
            // round, with 1024.
            if (n < size - 1) {
                text.resize(static_cast<size_t>(std::max(n, 0)));
                return text;
            }
        }
        // A text that does not fit even the largest buffer counts as empty.
        return {};
    }
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR || length < 0) {
        return {};
    }
    // One more than the length, for the terminating zero that LB_GETTEXT writes; the resize below
    // drops it again.
    text.assign(static_cast<size_t>(length) + 1, u'\0');
    const LRESULT n = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(n == LB_ERR || n < 0 ? 0 : std::min(static_cast<size_t>(n), static_cast<size_t>(length)));
    return text;
}

}  // namespace

bool Click(HWND window)
{
    return Reached(ZPlat_UserClick(window, CW_USEDEFAULT, CW_USEDEFAULT, ZPLAT_CLICK_LEFT), window);
}

bool ClickAt(HWND window, int x, int y) { return Reached(ZPlat_UserClick(window, x, y, ZPLAT_CLICK_LEFT), window); }

bool DoubleClick(HWND window)
{
    return Reached(ZPlat_UserClick(window, CW_USEDEFAULT, CW_USEDEFAULT, ZPLAT_CLICK_DOUBLE), window);
}

bool RightClick(HWND window)
{
    return Reached(ZPlat_UserClick(window, CW_USEDEFAULT, CW_USEDEFAULT, ZPLAT_CLICK_RIGHT), window);
}

HWND DroppedList(HWND combo)
{
    // Asked first because the search below goes by class alone and could otherwise give the open
    // list of another combo box.
    if (!SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) {
        return nullptr;
    }
    // The open list is the top "ComboLBox" window whose owner holds the combo box.
    return FindWindowW(u"ComboLBox", nullptr);
}

bool OpenList(HWND combo)
{
    // A click on an open combo box would close its list again, so an open one is left alone.
    if (SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) {
        return true;
    }
    RECT r;
    GetClientRect(combo, &r);
    // The drop button at the right end of the box.
    ZPlat_UserClick(combo, r.right - 6, r.bottom / 2, ZPLAT_CLICK_LEFT);
    // The box's own state decides, not the window that the click reached.
    return SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

bool Choose(HWND combo, int index)
{
    // The index is checked before the list is opened, so a bad one leaves the box closed.
    if (index < 0 || index >= static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)) || !OpenList(combo)) {
        return false;
    }
    HWND list = DroppedList(combo);
    if (!list) {
        return false;
    }
    // A row above the first visible one has to be scrolled to before its rectangle is of use for a
    // click.
    if (index < SendMessageW(list, LB_GETTOPINDEX, 0, 0)) {
        SendMessageW(combo, CB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    }
    RECT item{};
    if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
        return false;
    }
    RECT client;
    GetClientRect(list, &client);
    // With rows 16 high and a list 80 high showing row 0 first, row 7 starts at 112 and needs
    // scrolling. The rectangle is then read again, as the old one tells where the row was before.
    if (item.top >= client.bottom) {
        SendMessageW(combo, CB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    return Reached(ZPlat_UserClick(list, (item.left + item.right) / 2, (item.top + item.bottom) / 2, ZPLAT_CLICK_LEFT),
                   list);
}

bool ChooseText(HWND combo, const std::u16string& text)
{
    // The search starts after the given index, so -1 covers the list from its first item.
    LRESULT i =
        SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    return i != CB_ERR && Choose(combo, static_cast<int>(i));
}

bool Select(HWND listbox, int index)
{
    if (index < 0 || index >= static_cast<int>(SendMessageW(listbox, LB_GETCOUNT, 0, 0))) {
        return false;
    }
    RECT item{}, client;
    GetClientRect(listbox, &client);
    SendMessageW(listbox, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // With rows 16 high in a list 100 high, the row at 96 to 112 has its middle at 104 and is
    // scrolled; in a list 110 high the same row is clicked where it stands.
    if (item.top < 0 || (item.top + item.bottom) / 2 >= client.bottom) {
        // Scrolled into view when its middle, where the click goes, is outside the list.
        SendMessageW(listbox, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        SendMessageW(listbox, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    return ClickAt(listbox, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

int FindRow(HWND list, const std::u16string& text)
{
    const bool listView = IsListView(list);
    if (!listView) {
        const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
        if ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(style & LBS_HASSTRINGS)) {
            return -1;  // the rows are item data, drawn by the owner
        }
    }
    const int count = static_cast<int>(SendMessageW(list, listView ? LVM_GETITEMCOUNT : LB_GETCOUNT, 0, 0));
    // A first-column match is only remembered, because a later row that matches as a whole goes
    // before it: for "A", the rows "A<tab>x" and "A" give 1, not 0. Among several first-column
    // matches the earliest wins.
    int firstColumn = -1;
    for (int i = 0; i < count; ++i) {
        const std::u16string row = RowText(list, listView, i);
        if (lstrcmpiW(row.c_str(), text.c_str()) == 0) {
            return i;
        }
        const size_t tab = row.find(u'\t');
        if (firstColumn < 0 && tab != std::u16string::npos &&
            lstrcmpiW(row.substr(0, tab).c_str(), text.c_str()) == 0) {
            firstColumn = i;
        }
    }
    return firstColumn;
}

bool SelectRow(HWND listview, int index)
{
    if (index < 0 || index >= static_cast<int>(SendMessageW(listview, LVM_GETITEMCOUNT, 0, 0)) ||
        !SendMessageW(listview, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE)) {
        return false;
    }
    RECT label{};
    // LVM_GETITEMRECT reads from left which part of the item is wanted, then overwrites it with
    // the coordinate. That is why it is set again before the second call below.
    label.left = LVIR_LABEL;
    if (!SendMessageW(listview, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&label))) {
        return false;
    }
    if (label.left < 0) {
        // The first column is scrolled out of sight to the left: back to the start, as a user would.
        SendMessageW(listview, LVM_SCROLL, static_cast<WPARAM>(label.left), 0);
        label.left = LVIR_LABEL;
        SendMessageW(listview, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&label));
    }
    return ClickAt(listview, (label.left + label.right) / 2, (label.top + label.bottom) / 2);
}

bool ChooseRow(HWND list, const std::u16string& text)
{
    const int row = FindRow(list, text);
    return row >= 0 && (IsListView(list) ? SelectRow(list, row) : Select(list, row));
}

std::u16string WithoutMnemonics(const std::u16string& caption)
{
    std::u16string shown;
    for (size_t i = 0; i < caption.size(); ++i) {
        // The character after a mark is copied unseen, so "A&&B&C" gives "A&BC". A mark at the
        // very end has nothing to introduce and stays.
        if (caption[i] == u'&' && i + 1 < caption.size()) {
            ++i;
        }
        shown += caption[i];
    }
    return shown;
}

bool ChooseTab(HWND tab, const std::u16string& text)
{
    const int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        WCHAR label[256] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = label;
        item.cchTextMax = 256;
        if (!SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item))) {
            continue;
        }
        // The first tab that matches settles the result, even when the click on it fails.
        if (lstrcmpiW(WithoutMnemonics(label).c_str(), text.c_str()) == 0) {
            RECT r{};
            return SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)) &&
                   ClickAt(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        }
    }
    return false;
}

bool Type(HWND edit, const std::u16string& text, bool replace)
{
    WCHAR cls[16] = {};
    GetClassNameW(edit, cls, 16);
    // The class is checked as well as the id, since another kind of window may have a child
    // numbered 1001. A combo box without such a child is typed into directly.
    if (HWND inner = GetDlgItem(edit, 1001); inner && std::u16string(cls) == u"ComboBox") {
        edit = inner;  // the edit of a drop-down combo box
    }
    // The click comes before the selection: it gives the edit the focus that ZPlat_UserChar types
    // to, and it would undo a selection made earlier.
    if (!Click(edit)) {
        return false;
    }
    if (replace) {
        // The first typed character replaces the selection. With an empty text nothing is typed,
        // and the old text stays, selected.
        SendMessageW(edit, EM_SETSEL, 0, -1);
    }
    // Goes by UTF-16 units, so a surrogate pair is sent as two characters. A failure midway leaves
    // what was already typed.
    for (char16_t c : text) {
        if (!ZPlat_UserChar(c)) {
            return false;
        }
    }
    return true;
}

void Press(UINT vk)
{
    ZPlat_UserKey(vk, TRUE);
    ZPlat_UserKey(vk, FALSE);
}

HWND SheetTab(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)); }

HWND SheetPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

bool PressSheetButton(HWND sheet, int button)
{
    // Indexed by the PSBTN_* values; the zeros are the wizard buttons Back, Next and Finish, which
    // are refused.
    const int ids[] = {0, 0, 0, IDOK, ZPLAT_PSHEET_APPLY, IDCANCEL, IDHELP};
    if (button < 0 || button >= static_cast<int>(std::size(ids)) || !ids[button]) {
        return false;
    }
    HWND b = GetDlgItem(sheet, ids[button]);
    return b && IsWindowVisible(b) && IsWindowEnabled(b) && Click(b);
}

bool PickTab(HWND sheet, int index)
{
    HWND tab = SheetTab(sheet);
    RECT r{};
    // An index without a tab fails here, as it has no rectangle.
    if (!tab || !SendMessageW(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
        return false;
    }
    return ClickAt(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

int SheetPageIndex(HWND sheet, int templateId)
{
    // Numeric resource ids fit in 16 bits and are not zero; anything else cannot name a page.
    if (templateId <= 0 || templateId > 0xFFFF) {
        return -1;
    }
    return static_cast<int>(SendMessageW(sheet, PSM_IDTOINDEX, 0, templateId));
}

int SheetPageTemplate(HWND sheet, int index)
{
    if (index < 0) {
        return 0;
    }
    const LRESULT id = SendMessageW(sheet, PSM_INDEXTOID, static_cast<WPARAM>(index), 0);
    return id > 0 && id <= 0xFFFF ? static_cast<int>(id) : 0;
}

std::vector<int> SheetPageTemplates(HWND sheet)
{
    std::vector<int> ids;
    HWND tab = SheetTab(sheet);
    const int n = tab ? static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < n; ++i) {
        // A page without a numeric id adds 0 instead of being skipped, so positions in the result
        // stay page indexes.
        ids.push_back(SheetPageTemplate(sheet, i));
    }
    return ids;
}

// A result of -1 means that the sheet is still running.
bool SheetEnded(HWND sheet) { return !IsWindow(sheet) || SendMessageW(sheet, PSM_GETRESULT, 0, 0) != -1; }

HWND PickPage(HWND sheet, int templateId)
{
    const int index = SheetPageIndex(sheet, templateId);
    if (index < 0) {
        return nullptr;
    }
    // The click's result is not used, because the page in front afterwards decides: when the old
    // page refuses to be left, its index differs from the wanted one and the answer is null.
    PickTab(sheet, index);
    HWND page = SheetPage(sheet);
    return page && SendMessageW(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0) == index ? page : nullptr;
}

}  // namespace platctl
