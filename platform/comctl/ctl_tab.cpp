// The tab control (SysTabControl32): one row of tabs above a framed display area.
//
// TCM_SETCURSEL changes the selection without notifications. The user's choice (a click on a tab,
// or Left/Right while it has the focus) sends TCN_SELCHANGING first: a nonzero answer (a dialog
// parent gives it through DWLP_MSGRESULT) keeps the selection; otherwise the selection moves and
// TCN_SELCHANGE follows. Keys send TCN_KEYDOWN before they are handled; the release of a click
// sends NM_CLICK.
#include <algorithm>

#include "comctl/comctl_internal.h"

namespace zplat::comctl {
namespace {

// Keeps a list of tabs and the index of the selected one, and turns window messages into changes
// to them, notifications and painting. TabProc passes messages with the window's TabState to
// TabMessage, which edits the list or calls the helpers. Tab positions are not stored: ItemRect
// measures the tabs again from the left, and painting, hit testing and TCM_GETITEMRECT all build
// on it, so they follow the font, images and sizes in force. Clicks, keys and TCM_SETCURFOCUS
// select through Choose. The parent's code runs inside notifications and can change the tabs or
// destroy the window, so check both before using the state afterwards.
struct TabItem {
    std::u16string text;
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
};

// Between messages, cur is -1 or a valid index into items; code that inserts or removes tabs has
// to adjust it in the same step.
struct TabState : ControlState {
    std::vector<TabItem> items;
    int cur = -1;
    bool focused = false;
    HWND tooltips = nullptr;
    // True only for a tooltip window made in WM_CREATE; one set by TCM_SETTOOLTIPS is not
    // destroyed here.
    bool ownTooltips = false;
    // Supplied through TCM_SETIMAGELIST and never destroyed here, so its users test ImageListAlive
    // first.
    HIMAGELIST images = nullptr;
    // Has an effect only with TCS_FIXEDWIDTH; zero or less means tabs are sized by their content.
    int fixedWidth = 0;
    int fixedHeight = 0;
    // Set by a button press and cleared by the release, so a release without a press here sends no
    // NM_CLICK.
    bool clickPending = false;
};

constexpr int kTabPad = 6;  // left and right of a tab's text
constexpr int kFirstX = 2;  // where the first tab starts
constexpr int kRaise = 2;   // the selected tab stands out by this much

// A set height wins outright, even over a taller image. Otherwise the row fits the text line plus
// 6 or the image plus 4, whichever is larger: a 16 pixel line with a 32 pixel image gives max(22,
// 36) = 36.
int RowHeight(const Window& w, const TabState& s)
{
    if (s.fixedHeight > 0) {
        return s.fixedHeight;
    }
    int h = LineHeight(FontOf(w)) + 6;
    int cx = 0, cy = 0;
    if (s.images && ImageListAlive(s.images)) {
        ImageList_GetIconSize(s.images, &cx, &cy);
        h = std::max(h, cy + 4);
    }
    return h;
}

int TabWidth(const Window& w, const TabState& s, const TabItem& it)
{
    if ((w.style & TCS_FIXEDWIDTH) && s.fixedWidth > 0) {
        return s.fixedWidth;
    }
    // Text 40 wide gives 40 + 12 = 52, and a 16 pixel image adds 16 + 3 for a total of 71.
    int width = TextWidth(FontOf(w), it.text) + 2 * kTabPad;
    int cx = 0, cy = 0;
    if (it.image >= 0 && s.images && ImageListAlive(s.images)) {
        ImageList_GetIconSize(s.images, &cx, &cy);
        width += cx + 3;
    }
    return std::max(width, 2 * kTabPad);
}

// Sums the widths of the tabs before this one. With widths 50 and 60, tab 1 spans x from 2 + 50 =
// 52 to 112. The index is not checked, so callers must pass a valid one. The result leaves out the
// selected tab's enlargement, which ItemAt and DrawTab add themselves.
RECT ItemRect(const Window& w, const TabState& s, int index)
{
    int x = kFirstX;
    for (int i = 0; i < index; ++i) {
        x += TabWidth(w, s, s.items[static_cast<size_t>(i)]);
    }
    const int width = TabWidth(w, s, s.items[static_cast<size_t>(index)]);
    return RECT{x, kRaise, x + width, kRaise + RowHeight(w, s)};
}

// The top of the display area's frame.
int FrameTop(const Window& w, const TabState& s) { return kRaise + RowHeight(w, s); }

int ItemAt(const Window& w, const TabState& s, POINT pt)
{
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        RECT r = ItemRect(w, s, i);
        // Matches the enlargement in DrawTab, so the raised edges of the selected tab can be
        // clicked too.
        if (i == s.cur) {
            InflateRect(&r, kRaise, 0);
            r.top -= kRaise;
        }
        if (PtInRect(&r, pt)) {
            return i;
        }
    }
    return -1;
}

void Adjust(const Window& w, const TabState& s, BOOL larger, RECT& r)
{
    // The margin is 4 on each side, with the tab row added at the top. For a row 20 high, top is 2
    // + 20 + 4 = 26, so a window of 0,0,200,100 yields a display area of 4,26,196,96; larger does
    // the reverse.
    const int top = FrameTop(w, s) + 4;
    if (larger) {
        r.left -= 4;
        r.top -= top;
        r.right += 4;
        r.bottom += 4;
    } else {
        r.left += 4;
        r.top += top;
        r.right -= 4;
        r.bottom -= 4;
    }
}

// The user's choice of tab `index`; false when the parent refused it.
bool Choose(const WindowPtr& w, TabState& s, int index)
{
    // Counts as accepted but sends nothing. This covers the -1 from ItemAt when a click misses the
    // tabs, and Right pressed on the last tab.
    if (index < 0 || index >= static_cast<int>(s.items.size()) || index == s.cur) {
        return true;
    }
    if (NotifyPlain(*w, TCN_SELCHANGING)) {
        return false;
    }
    // The parent may have destroyed the control or deleted tabs while handling TCN_SELCHANGING, so
    // the earlier range check no longer holds.
    if (!w->alive || index >= static_cast<int>(s.items.size())) {
        return false;
    }
    // Stored before TCN_SELCHANGE so that a parent asking for TCM_GETCURSEL in its handler gets
    // the new tab.
    s.cur = index;
    Invalidate(w, nullptr, true, 0);
    NotifyPlain(*w, TCN_SELCHANGE);
    return true;
}

// Copies only the fields named in the mask; the rest keep their values, which are the defaults for
// a tab being inserted.
void Take(TabItem& it, const TCITEMW& tc)
{
    if (tc.mask & TCIF_TEXT) {
        it.text = Text(tc.pszText);
    }
    if (tc.mask & TCIF_IMAGE) {
        it.image = tc.iImage;
    }
    if (tc.mask & TCIF_PARAM) {
        it.param = tc.lParam;
    }
    if (tc.mask & TCIF_STATE) {
        // Bits outside dwStateMask survive: state 0101 with mask 0011 and new bits 0010 becomes
        // 0110.
        it.state = (it.state & ~tc.dwStateMask) | (tc.dwState & tc.dwStateMask);
    }
}

void DrawTab(const WindowPtr& w, const TabState& s, HDC dc, int i, bool enabled)
{
    RECT r = ItemRect(*w, s, i);
    const bool selected = i == s.cur;
    if (selected) {
        InflateRect(&r, kRaise, 0);
        r.top -= kRaise;
        r.bottom += 1;  // joins the frame below
    }
    FillSolid(dc, r, SysColor(COLOR_BTNFACE));
    HPEN light = CreatePen(PS_SOLID, 1, SysColor(COLOR_3DHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, SysColor(COLOR_3DSHADOW));
    HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top + 2);
    LineTo(dc, r.left + 2, r.top);
    LineTo(dc, r.right - 2, r.top);
    SelectObject(dc, dark);
    MoveToEx(dc, r.right - 2, r.top + 1, nullptr);
    LineTo(dc, r.right - 1, r.top + 2);
    LineTo(dc, r.right - 1, r.bottom);
    // The pens must be out of the DC before they are deleted.
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(dark);
    const TabItem& it = s.items[static_cast<size_t>(i)];
    RECT t{r.left + kTabPad, r.top, r.right - kTabPad + 1, r.bottom};
    if (it.image >= 0 && s.images && ImageListAlive(s.images)) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s.images, &cx, &cy);
        ImageList_Draw(s.images, it.image, dc, t.left, (t.top + t.bottom - cy) / 2, ILD_TRANSPARENT);
        t.left += cx + 3;
    }
    DrawLabel(dc, FontOf(*w), it.text, t, DT_SINGLELINE | DT_VCENTER | DT_LEFT,
              SysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (selected && s.focused) {
        RECT f{r.left + 3, r.top + 3, r.right - 3, r.bottom - 3};
        DrawFocusRect(dc, &f);
    }
}

void Paint(const WindowPtr& w, const TabState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    RECT all{0, 0, cs.cx, cs.cy};
    FillSolid(dc, all, SysColor(COLOR_BTNFACE));
    RECT frame{0, FrameTop(*w, s), cs.cx, cs.cy};
    if (!(w->style & TCS_BUTTONS)) {
        FillSolid(dc, frame, SysColor(COLOR_BTNFACE));
        RECT e = frame;
        DrawEdge3D(dc, e, Edge::Raised);
    }
    // A disabled control greys every label, which is why TabMessage asks for a repaint on enable.
    const bool enabled = EnabledChain(*w);
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        if (i != s.cur) {
            DrawTab(w, s, dc, i, enabled);
        }
    }
    // Drawn last because its enlarged rectangle overlaps its neighbours and has to cover the
    // frame's top line.
    if (s.cur >= 0 && s.cur < static_cast<int>(s.items.size())) {
        DrawTab(w, s, dc, s.cur, enabled);
    }
}

}  // namespace

namespace {

LRESULT TabMessage(const WindowPtr& w, TabState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->handle;
    const int count = static_cast<int>(s->items.size());
    switch (msg) {
    case WM_CREATE:
        if (w->style & TCS_TOOLTIPS) {
            WindowPtr top = TopLevelOf(w);
            s->tooltips = CreateToolTipFor(top ? top->handle : h);
            s->ownTooltips = s->tooltips != nullptr;
        }
        return w->alive ? 0 : -1;
    case WM_DESTROY:
        // The tooltip window may already be gone by now, hence the IsWindow test.
        if (s->ownTooltips && IsWindow(s->tooltips)) {
            DestroyWindow(s->tooltips);
        }
        s->tooltips = nullptr;
        return 0;
    case TCM_GETITEMCOUNT:
        return count;
    case TCM_INSERTITEMW: {
        if (!lp || static_cast<int>(wp) < 0) {
            return -1;
        }
        TabItem it;
        Take(it, *reinterpret_cast<const TCITEMW*>(lp));
        // An index past the end appends: with 3 tabs, 10 becomes 3.
        const int at = std::min(static_cast<int>(wp), count);
        s->items.insert(s->items.begin() + at, it);
        // Keeps the same tab selected when one is inserted at or before it: with cur 2, inserting
        // at 1 makes it 3. If nothing was selected, tab 0 becomes current, without a notification.
        if (s->cur >= at) {
            ++s->cur;
        }
        if (s->cur < 0) {
            s->cur = 0;
        }
        Invalidate(w, nullptr, true, 0);
        return at;
    }
    case TCM_DELETEITEM: {
        const int i = static_cast<int>(wp);
        if (i < 0 || i >= count) {
            return FALSE;
        }
        s->items.erase(s->items.begin() + i);
        // Deleting the selected tab leaves no selection and picks no neighbour; deleting an
        // earlier one shifts cur down so it still names the same tab.
        if (s->cur == i) {
            s->cur = -1;
        } else if (s->cur > i) {
            --s->cur;
        }
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        s->items.clear();
        s->cur = -1;
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case TCM_GETITEMW: {
        const int i = static_cast<int>(wp);
        if (!lp || i < 0 || i >= count) {
            return FALSE;
        }
        auto& tc = *reinterpret_cast<TCITEMW*>(lp);
        const TabItem& it = s->items[static_cast<size_t>(i)];
        if (tc.mask & TCIF_TEXT) {
            CopyOut(tc.pszText, tc.cchTextMax, it.text);
        }
        if (tc.mask & TCIF_IMAGE) {
            tc.iImage = it.image;
        }
        if (tc.mask & TCIF_PARAM) {
            tc.lParam = it.param;
        }
        if (tc.mask & TCIF_STATE) {
            tc.dwState = it.state & tc.dwStateMask;
        }
        return TRUE;
    }
    case TCM_SETITEMW: {
        const int i = static_cast<int>(wp);
        if (!lp || i < 0 || i >= count) {
            return FALSE;
        }
        Take(s->items[static_cast<size_t>(i)], *reinterpret_cast<const TCITEMW*>(lp));
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    }
    case TCM_GETCURSEL:
        return s->cur;
    case TCM_SETCURSEL: {
        const int i = static_cast<int>(wp);
        if (i < 0 || i >= count) {
            return -1;
        }
        const int old = s->cur;
        s->cur = i;
        Invalidate(w, nullptr, true, 0);
        return old;
    }
    case TCM_GETCURFOCUS:
        return s->cur;
    // Unlike TCM_SETCURSEL, this goes through Choose, so the parent is notified and can refuse.
    case TCM_SETCURFOCUS:
        Choose(w, *s, static_cast<int>(wp));
        return 0;
    case TCM_GETITEMRECT: {
        const int i = static_cast<int>(wp);
        if (!lp || i < 0 || i >= count) {
            return FALSE;
        }
        *reinterpret_cast<RECT*>(lp) = ItemRect(*w, *s, i);
        return TRUE;
    }
    case TCM_HITTEST: {
        if (!lp) {
            return -1;
        }
        auto& ht = *reinterpret_cast<TCHITTESTINFO*>(lp);
        const int i = ItemAt(*w, *s, ht.pt);
        ht.flags = i >= 0 ? TCHT_ONITEMLABEL : TCHT_NOWHERE;
        return i;
    }
    case TCM_ADJUSTRECT:
        if (lp) {
            Adjust(*w, *s, static_cast<BOOL>(wp), *reinterpret_cast<RECT*>(lp));
        }
        return 0;
    case TCM_SETITEMSIZE: {
        // Taken before the fields change. The height returned is the one in effect, even if
        // computed, while the width is the stored value, 0 until one is set.
        const LRESULT old = MAKELONG(static_cast<WORD>(s->fixedWidth), static_cast<WORD>(RowHeight(*w, *s)));
        s->fixedWidth = static_cast<SHORT>(LOWORD(lp));
        s->fixedHeight = static_cast<SHORT>(HIWORD(lp));
        Invalidate(w, nullptr, true, 0);
        return old;
    }
    case TCM_GETROWCOUNT:
        return 1;
    case TCM_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(s->tooltips);
    case TCM_SETTOOLTIPS:
        // Setting the same handle again must not destroy the window that is about to be stored.
        if (s->ownTooltips && s->tooltips != reinterpret_cast<HWND>(wp) && IsWindow(s->tooltips)) {
            DestroyWindow(s->tooltips);
        }
        s->tooltips = reinterpret_cast<HWND>(wp);
        s->ownTooltips = false;
        return 0;
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = s->images;
        s->images = reinterpret_cast<HIMAGELIST>(lp);
        Invalidate(w, nullptr, true, 0);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(s->images);
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move the focus between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCHITTEST: {
        // Screen coordinates can be negative on a monitor left of or above the primary one, so the
        // words are sign-extended.
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        ScreenToClient(h, &pt);
        return ItemAt(*w, *s, pt) >= 0 ? HTCLIENT : HTTRANSPARENT;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!(w->style & TCS_FOCUSNEVER) && !TakeFocusOnClick(w)) {
            return 0;
        }
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        // Set before Choose and whether or not a tab was hit or the change refused, so the release
        // still sends NM_CLICK.
        s->clickPending = true;
        Choose(w, *s, ItemAt(*w, *s, pt));
        return 0;
    }
    case WM_LBUTTONUP:
        if (s->clickPending) {
            s->clickPending = false;
            NotifyPlain(*w, NM_CLICK);
        }
        return 0;
    case WM_KEYDOWN: {
        NMTCKEYDOWN nm{};
        nm.wVKey = static_cast<WORD>(wp);
        Notify(*w, TCN_KEYDOWN, &nm.hdr);
        // The parent's TCN_KEYDOWN handler may have destroyed the control or removed tabs. For the
        // same reason the code below reads items.size() again instead of count.
        if (!w->alive || s->items.empty()) {
            return 0;
        }
        int to = s->cur;
        switch (wp) {
        case VK_LEFT:
        case VK_UP:
            // With no selection, cur is -1 and both directions lead to tab 0: max(0, -2) here and
            // min(size - 1, 0) for Right.
            to = std::max(0, s->cur - 1);
            break;
        case VK_RIGHT:
        case VK_DOWN:
            to = std::min(static_cast<int>(s->items.size()) - 1, s->cur + 1);
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = static_cast<int>(s->items.size()) - 1;
            break;
        default:
            return 0;
        }
        Choose(w, *s, to);
        return 0;
    }
    case WM_SETFOCUS:
        s->focused = true;
        Invalidate(w, nullptr, true, 0);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        Invalidate(w, nullptr, true, 0);
        return 0;
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); }, kRepaintOnEnable);
    }
}

}  // namespace

LRESULT CALLBACK TabProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<TabState>(h, msg, wp, lp, TabMessage, [](const WindowPtr& w, TabState&, LPARAM) {
        // The windows shown in the display area (property pages) lie on the control: pictures
        // draw it below its siblings, and the mouse passes through it except on the tabs.
        w->paintsUnder = true;
    });
}

}  // namespace zplat::comctl
