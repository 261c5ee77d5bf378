// The layout of a page or dialog as the user sees it, checked against the platform's drawing of its
// controls with the dialog's font: every caption fits its control (static texts in their lines, the
// texts of buttons, check boxes, radio buttons and group boxes), every item of a drop-down list fits
// its selection field (owner-drawn items measured by what their drawing inks), every list box and
// list view shows whole rows, list-view headers and cells fit their columns, every control lies
// inside its dialog, and a child dialog placed on a tab control lies inside the tab's display area.
//
// LayoutFaults answers one line per fault ("1046 "Print Position...": text 98 px, room 92 px");
// a test expects none. The margins are those of the platform's controls (platform/user,
// platform/comctl): push buttons keep 2 pixels of edge each side, check boxes and radio buttons
// start their text at 17, group boxes keep 8 each side, combo boxes have a 3-pixel frame, a 17-pixel
// button and 2 pixels before the text, headers keep 6 each side and list-view cells 4 (an
// owner-drawn list's at least 3).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "testkit/pictures.h"
#include "testkit/ui.h"
#include "winplat/commctrl.h"
#include "winplat/windows.h"

namespace uilayout {

namespace layout_detail {

inline std::string Utf8(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

inline std::u16string WindowText(HWND w)
{
    WCHAR text[512] = {};
    GetWindowTextW(w, text, 512);
    return text;
}

inline std::u16string ClassOf(HWND w)
{
    WCHAR name[64] = {};
    GetClassNameW(w, name, 64);
    return name;
}

inline std::string Name(HWND w, const std::u16string& text)
{
    return std::to_string(GetDlgCtrlID(w)) + " \"" + Utf8(text) + "\"";
}

inline SIZE ClientSize(HWND w)
{
    RECT r{};
    GetClientRect(w, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The rectangle DrawTextW calculates for `text` with `format` in a box `width` pixels wide, with the
// window's font.
inline RECT TextBox(HWND w, const std::u16string& text, UINT format, int width)
{
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return r;
}

inline int TextWidth(HWND w, const std::u16string& text, UINT format = DT_SINGLELINE)
{
    const RECT r = TextBox(w, text, format, 10000);
    return r.right - r.left;
}

inline void Fits(std::vector<std::string>& faults, HWND w, const std::u16string& text, int need, int room,
                 const char* what = "text")
{
    if (need > room) {
        faults.push_back(Name(w, text) + ": " + what + " " + std::to_string(need) + " px, room " +
                         std::to_string(room) + " px");
    }
}

// A caption that may break into lines: every word fits the width and the lines fit the height.
inline void FitsLines(std::vector<std::string>& faults, HWND w, const std::u16string& text, UINT format, int width,
                      int height)
{
    const RECT r = TextBox(w, text, format | DT_WORDBREAK, width);
    Fits(faults, w, text, r.right - r.left, width, "widest line");
    Fits(faults, w, text, r.bottom - r.top, height, "lines");
}

inline void CheckStatic(std::vector<std::string>& faults, HWND w)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    const std::u16string text = WindowText(w);
    if (text.empty() ||
        (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP)) {
        return;
    }
    const SIZE cs = ClientSize(w);
    const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP || (style & SS_CENTERIMAGE)) {
        const RECT r = TextBox(w, text, DT_SINGLELINE | DT_EXPANDTABS | prefix, 10000);
        Fits(faults, w, text, r.right - r.left, cs.cx);
        Fits(faults, w, text, r.bottom - r.top, cs.cy, "line");
        return;
    }
    FitsLines(faults, w, text, DT_EXPANDTABS | prefix, cs.cx, cs.cy);
}

inline void CheckButton(std::vector<std::string>& faults, HWND w)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
    const DWORD type = style & BS_TYPEMASK;
    const std::u16string text = WindowText(w);
    if (text.empty() || type == BS_OWNERDRAW || (style & (BS_ICON | BS_BITMAP))) {
        return;
    }
    const SIZE cs = ClientSize(w);
    const bool multi = (style & BS_MULTILINE) != 0;
    const bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE);
    if (type == BS_GROUPBOX) {
        Fits(faults, w, text, TextWidth(w, text), cs.cx - 16);
        return;
    }
    if (push) {
        const int edge = type == BS_DEFPUSHBUTTON ? 3 : 2;
        if (multi) {
            FitsLines(faults, w, text, 0, cs.cx - 2 * edge, cs.cy - 2 * edge);
        } else {
            Fits(faults, w, text, TextWidth(w, text), cs.cx - 2 * edge);
        }
        return;
    }
    // Check boxes and radio buttons: the text beside the 13-pixel mark, from 17 on.
    if (multi) {
        FitsLines(faults, w, text, 0, cs.cx - 17, cs.cy);
    } else {
        Fits(faults, w, text, TextWidth(w, text), cs.cx - 17);
    }
}

// The width an owner-drawn item of a combo box needs: what its drawing inks in a wide field, with
// as much room on the right as it keeps on the left (at most 8 pixels; a centred item needs no
// more than its ink and that room).
inline int InkedWidth(HWND combo, int index, int height)
{
    constexpr int kWide = 1200;
    testkit::Canvas canvas(kWide, height);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc(), font);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(combo));
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = ODS_COMBOBOXEDIT;
    item.hwndItem = combo;
    item.hDC = canvas.dc();
    item.rcItem = RECT{0, 0, kWide, height};
    item.itemData = static_cast<ULONG_PTR>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    SendMessageW(GetParent(combo), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    SelectObject(canvas.dc(), old);
    const testkit::Picture p = canvas.Pixels();
    const COLORREF background = p.At(kWide - 1, height / 2);
    int left = kWide;
    int right = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < kWide; ++x) {
            if (p.At(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right < left ? 0 : right - left + 1 + 2 * std::min(left, 8);
}

inline void CheckCombo(std::vector<std::string>& faults, HWND w)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
    if ((style & 3) != CBS_DROPDOWNLIST) {
        return;
    }
    const SIZE cs = ClientSize(w);
    const int field = cs.cx - 2 * 3 - 17;
    const bool ownerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    const bool strings = !ownerDraw || (style & CBS_HASSTRINGS);
    const int height = static_cast<int>(SendMessageW(w, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    const LRESULT n = SendMessageW(w, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        std::u16string text;
        if (strings) {
            const LRESULT length = SendMessageW(w, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
            text.assign(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
            SendMessageW(w, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
        }
        const int need = ownerDraw ? InkedWidth(w, static_cast<int>(i), std::max(height, 1))
                                   : 2 + TextWidth(w, text, DT_SINGLELINE | DT_NOPREFIX);
        Fits(faults, w, text, need, field, "item");
    }
}

inline void CheckListBox(std::vector<std::string>& faults, HWND w)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
    if (style & LBS_OWNERDRAWVARIABLE) {
        return;
    }
    const int row = static_cast<int>(SendMessageW(w, LB_GETITEMHEIGHT, 0, 0));
    const SIZE cs = ClientSize(w);
    if (row > 0 && cs.cy % row != 0) {
        faults.push_back(Name(w, u"list box") + ": " + std::to_string(cs.cy) + " px for rows of " +
                         std::to_string(row) + " px");
    }
}

inline void CheckListView(std::vector<std::string>& faults, HWND w)
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(w, LVM_GETHEADER, 0, 0));
    if (!header) {
        return;
    }
    const int columns = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    const int headerMargin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
    for (int c = 0; c < columns; ++c) {
        WCHAR text[128] = {};
        HDITEMW hd{};
        hd.mask = HDI_TEXT;
        hd.pszText = text;
        hd.cchTextMax = 128;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&hd));
        const int width = static_cast<int>(SendMessageW(w, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
        Fits(faults, w, std::u16string(u"header ") + text, TextWidth(header, text, DT_SINGLELINE | DT_NOPREFIX),
             width - 2 * headerMargin);
    }
    const int items = static_cast<int>(SendMessageW(w, LVM_GETITEMCOUNT, 0, 0));
    int iconWidth = 0;
    int iconHeight = 0;
    if (auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(w, LVM_GETIMAGELIST, LVSIL_SMALL, 0))) {
        ImageList_GetIconSize(images, &iconWidth, &iconHeight);
    }
    // The platform keeps 4 pixels either side of a cell's text; an owner-drawn list draws its
    // own, and needs at least 3 either side.
    const bool ownerDrawn = (GetWindowLongPtrW(w, GWL_STYLE) & LVS_OWNERDRAWFIXED) != 0;
    const int cellMargins = ownerDrawn ? 6 : 8;
    for (int i = 0; i < items; ++i) {
        for (int c = 0; c < columns; ++c) {
            WCHAR text[128] = {};
            LVITEMW cell{};
            cell.iSubItem = c;
            cell.pszText = text;
            cell.cchTextMax = 128;
            SendMessageW(w, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&cell));
            if (std::u16string(text).find_first_not_of(u'-') == std::u16string::npos) {
                continue;  // empty, or a line of hyphens that separates rows across the list
            }
            const int width = static_cast<int>(SendMessageW(w, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
            const int icon = c == 0 ? iconWidth : 0;
            Fits(faults, w, std::u16string(u"cell ") + text,
                 icon + cellMargins + TextWidth(w, text, DT_SINGLELINE | DT_NOPREFIX), width);
        }
    }
    if (items > 0) {
        RECT row{};
        row.left = LVIR_BOUNDS;
        SendMessageW(w, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
        RECT headerRect{};
        GetWindowRect(header, &headerRect);
        const int rowHeight = row.bottom - row.top;
        const int area = ClientSize(w).cy - (headerRect.bottom - headerRect.top);
        if (rowHeight > 0 && area % rowHeight != 0) {
            faults.push_back(Name(w, u"list view") + ": " + std::to_string(area) + " px for rows of " +
                             std::to_string(rowHeight) + " px");
        }
    }
}

inline std::string Box(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

inline RECT RectIn(HWND parent, HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace layout_detail

// The faults of the visible controls of `dialog` (its direct children; a child dialog on a tab is
// checked on its own with its own call).
inline std::vector<std::string> LayoutFaults(HWND dialog)
{
    using namespace layout_detail;
    std::vector<std::string> faults;
    const SIZE area = ClientSize(dialog);
    std::vector<HWND> tabs;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsWindowVisible(c) && ClassOf(c) == u"SysTabControl32") {
            tabs.push_back(c);
        }
    }
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        const RECT r = RectIn(dialog, c);
        // A control moved to nothing shows nothing.
        if (!IsWindowVisible(c) || r.right <= r.left || r.bottom <= r.top) {
            continue;
        }
        if (r.left < 0 || r.top < 0 || r.right > area.cx || r.bottom > area.cy) {
            faults.push_back(Name(c, WindowText(c)) + ": outside the dialog");
        }
        const std::u16string cls = ClassOf(c);
        if (cls == u"Static") {
            CheckStatic(faults, c);
        } else if (cls == u"Button") {
            CheckButton(faults, c);
        } else if (cls == u"ComboBox") {
            CheckCombo(faults, c);
        } else if (cls == u"ListBox") {
            CheckListBox(faults, c);
        } else if (cls == u"SysListView32") {
            CheckListView(faults, c);
        } else if (cls == u"#32770") {
            for (HWND tab : tabs) {
                RECT display = RectIn(dialog, tab);
                RECT overlap{};
                if (!IntersectRect(&overlap, &display, &r)) {
                    continue;
                }
                SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
                if (r.left < display.left || r.top < display.top || r.right > display.right ||
                    r.bottom > display.bottom) {
                    faults.push_back(Name(c, u"page") + ": " + Box(r) + " outside the tab's display area " +
                                     Box(display));
                }
            }
        }
    }
    return faults;
}

// No fault in the dialog nor in the child dialogs it shows (the pages of its tab control, a file
// dialog's template), for EXPECT_TRUE.
inline ::testing::AssertionResult WholeLayout(HWND dialog)
{
    std::vector<std::string> faults = LayoutFaults(dialog);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (IsWindowVisible(c) && layout_detail::ClassOf(c) == u"#32770") {
            for (const std::string& f : LayoutFaults(c)) {
                faults.push_back("page " + std::to_string(GetDlgCtrlID(c)) + ": " + f);
            }
        }
    }
    if (faults.empty()) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult r = ::testing::AssertionFailure();
    for (const std::string& f : faults) {
        r << f << "\n";
    }
    return r;
}

// The faults one a line, for a test's message.
inline std::string Lines(const std::vector<std::string>& faults)
{
    std::string all;
    for (const std::string& f : faults) {
        all += f + "\n";
    }
    return all;
}

}  // namespace uilayout
