// The LISTBOX control: a single-selection list of texts or owner-drawn items.
#include <algorithm>

#include "user/controls.h"
#include "user/draw_helpers.h"
#include "user/item_list.h"

namespace zplat::user {
namespace {

// Holds the items, at most one selection and the index of the top row, and draws the rows itself
// or through the owner. ListBoxProc passes messages to ListBoxMessage; messages, clicks and keys
// that choose an item go through Select, which scrolls and repaints, while deleting and resetting
// write the selection directly. ItemRect and ItemAt convert between items and client coordinates,
// counted from the top row. Keys report a new selection at once; a mouse press stores the old one
// in pressedAt, and the release reports it if it differs.
struct ListBoxState : ListState {
    bool tracking = false;
    int pressedAt = -1;  // the selection when the mouse was pressed
    std::vector<int> tabs;
};

// True for both owner-draw styles; Variable picks out the one where each item has its own height.
bool OwnerDraw(const Window& w) { return (w.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

bool Variable(const Window& w) { return (w.style & LBS_OWNERDRAWVARIABLE) != 0; }

// The item's rectangle in client coordinates (items above the top index lie above 0).
RECT ItemRect(const Window& w, const ListBoxState& s, int index)
{
    SIZE cs = ClientSize(w);
    int y = s.OffsetOf(index, Variable(w));
    return RECT{0, y, cs.cx, y + s.HeightOf(index, Variable(w))};
}

// Gives a negative value where no item lies at the point; callers test for that.
int ItemAt(const Window& w, const ListBoxState& s, POINT pt) { return s.ItemAtY(pt.y, Variable(w)); }

// Tells the owner that an item is going away. It must run while the item is still in the list,
// because index refers to it there.
void DeleteItemNotify(const WindowPtr& w, const ListBoxState& s, int index)
{
    SendDeleteItem(w, s.list, index, ODT_LISTBOX, OwnerDraw(*w));
}

// Changes only the top index; repainting is left to the caller. An item above the window becomes
// the top row. For one below, top rises until the item's bottom fits: with rows of 16 pixels, a
// height of 50 and top 0, item 5 ends at 96, and top stops at 3, where it ends at 48. An item
// taller than the window ends up as the top row, since the loop stops there.
void ScrollIntoView(const Window& w, ListBoxState& s, int index)
{
    if (index < 0) {
        return;
    }
    if (index < s.top) {
        s.top = index;
        return;
    }
    const int height = ClientSize(w).cy;
    while (s.top < index) {
        RECT r = ItemRect(w, s, index);
        if (r.bottom <= height) {
            break;
        }
        ++s.top;
    }
}

void Select(const WindowPtr& w, ListBoxState& s, int index, bool notify)
{
    // An unchanged selection does nothing at all: no scrolling, no repaint, no notification.
    if (index == s.cur) {
        return;
    }
    s.cur = index;
    ScrollIntoView(*w, s, index);
    Invalidate(w, nullptr, true, 0);
    // Comes last, so a handler that asks for the selection gets the new one.
    if (notify && (w->style & LBS_NOTIFY)) {
        NotifyCommand(*w, LBN_SELCHANGE);
    }
}

void DrawItem(const WindowPtr& w, ListBoxState& s, HDC dc, int index, const RECT& r, bool enabled)
{
    const bool selected = index == s.cur;
    // Without a selection the focus mark goes to the first item, the same one LB_GETCARETINDEX
    // reports.
    const bool focusHere = s.focused && index == (s.cur >= 0 ? s.cur : 0);
    // The owner draws everything, including the selection and the focus, and learns about them
    // from the state flags.
    if (OwnerDraw(*w)) {
        SendDrawItem(*w, ODT_LISTBOX, static_cast<UINT>(index), ODA_DRAWENTIRE,
                     (selected ? ODS_SELECTED : 0) | (focusHere ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED), dc, r,
                     s.list.At(static_cast<WPARAM>(index)).data);
        return;
    }
    COLORREF text = enabled ? GetTextColor(dc) : SysColor(COLOR_GRAYTEXT);
    if (selected) {
        FillSolid(dc, r, SysColor(COLOR_HIGHLIGHT));
        text = SysColor(COLOR_HIGHLIGHTTEXT);
    }
    RECT tr = r;
    tr.left += 2;
    const UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    const std::u16string& label = s.list.At(static_cast<WPARAM>(index)).text;
    // Without LBS_USETABSTOPS the label is not split, whatever it contains.
    const size_t tab = (w->style & LBS_USETABSTOPS) ? label.find(u'\t') : std::u16string::npos;
    if (tab == std::u16string::npos) {
        DrawLabel(dc, FontOf(*w), label, tr, fmt, text);
    } else {
        // Tabbed text: each part after a TAB starts at the next tab stop (dialog units, 4 per
        // average character width; every 32 units without stops). DT_TABSTOP is not used: its
        // count shares bits with DT_CALCRECT and the other high flags.
        const int unit = LOWORD(GetDialogBaseUnits());
        size_t start = 0;
        size_t stop = 0;
        int left = tr.left;
        // Each round draws the part up to the next TAB; the last part has no TAB after it and ends
        // the loop. Two TABs in a row give an empty part, which still uses up a stop.
        for (size_t next = tab;; next = label.find(u'\t', start)) {
            RECT part = tr;
            part.left = left;
            DrawLabel(dc, FontOf(*w), label.substr(start, next == std::u16string::npos ? next : next - start), part,
                      fmt, text);
            if (next == std::u16string::npos) {
                break;
            }
            // Once the given stops run out, the default for that position is used: 32 units for
            // the first, 64 for the second. With a base unit of 8 pixels, 32 units are 32 * 8 / 4
            // = 64 pixels.
            const int units = stop < s.tabs.size() ? s.tabs[stop] : static_cast<int>(32 * (stop + 1));
            // The max keeps a part from starting to the left of the one before it when the stops
            // do not rise.
            left = std::max(left, static_cast<int>(r.left + 2 + units * unit / 4));
            ++stop;
            start = next + 1;
        }
    }
    if (focusHere) {
        DrawFocusRect(dc, &r);
    }
}

void Paint(const WindowPtr& w, ListBoxState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    RECT all{0, 0, cs.cx, cs.cy};
    HBRUSH brush = ControlColor(*w, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &all, brush);
    const bool enabled = EnabledChain(*w);
    // An empty list still shows the focus, in a rectangle as high as one row. An owner gets item
    // -1, the Windows sign for "no item".
    if (s.list.Count() == 0) {
        if (s.focused) {
            RECT r{0, 0, cs.cx, s.itemHeight};
            if (OwnerDraw(*w)) {
                SendDrawItem(*w, ODT_LISTBOX, static_cast<UINT>(-1), ODA_FOCUS, ODS_FOCUS, dc, r);
            } else {
                DrawFocusRect(dc, &r);
            }
        }
        return;
    }
    // The owner's drawing code runs inside this loop and may destroy the window, hence the test of
    // alive in each round.
    for (int i = s.top; i < s.list.Count() && w->alive; ++i) {
        RECT r = ItemRect(*w, s, i);
        // Stops at the first row that begins below the window; a row that is only partly visible
        // is still drawn.
        if (r.top >= cs.cy) {
            break;
        }
        DrawItem(w, s, dc, i, r, enabled);
    }
}

// Turns any negative result of AddOrInsertItem into LB_ERR, so callers get either an index or that
// one error.
LRESULT AddOrInsert(const WindowPtr& w, ListBoxState& s, bool insert, WPARAM wp, LPARAM lp)
{
    int i = AddOrInsertItem(w, s, ODT_LISTBOX, Variable(*w), static_cast<UINT>(ClientSize(*w).cx), insert, wp, lp);
    return i < 0 ? LB_ERR : i;
}

}  // namespace

namespace {

LRESULT ListBoxMessage(const WindowPtr& w, ListBoxState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->handle;
    switch (msg) {
    case WM_CREATE:
        s->itemHeight = LineHeight(FontOf(*w));
        if (w->style & LBS_OWNERDRAWFIXED) {
            // With fixed owner-drawn rows the owner is asked once for the common height; the line
            // height of the font is passed along with the question.
            s->itemHeight = SendMeasureItem(*w, ODT_LISTBOX, 0, 0, static_cast<UINT>(ClientSize(*w).cx), s->itemHeight);
        }
        return 0;
    case WM_DESTROY:
        // The owner hears of each remaining item, so it can release what it keeps for it. The loop
        // ends early if the window dies meanwhile.
        for (int i = 0; i < s->list.Count() && w->alive; ++i) {
            DeleteItemNotify(w, *s, i);
        }
        return 0;
    case LB_ADDSTRING:
        return AddOrInsert(w, *s, false, wp, lp);
    case LB_INSERTSTRING:
        return AddOrInsert(w, *s, true, wp, lp);
    case LB_DELETESTRING: {
        if (!s->list.Valid(wp)) {
            return LB_ERR;
        }
        const int i = static_cast<int>(wp);
        // Sent before Remove, while the index still names this item.
        DeleteItemNotify(w, *s, i);
        s->list.Remove(wp);
        // Keeps the selection on the same item: with item 4 selected, deleting item 2 makes it 3.
        // Deleting the selected item leaves none selected, and no notification is sent.
        if (s->cur == i) {
            s->cur = -1;
        } else if (s->cur > i) {
            --s->cur;
        }
        // Keeps top a valid index when the list gets shorter: top 9 of 10 items becomes 8. An
        // empty list gives 0.
        s->top = std::min(s->top, std::max(0, s->list.Count() - 1));
        Invalidate(w, nullptr, true, 0);
        return s->list.Count();
    }
    case LB_RESETCONTENT:
        // All notifications go out before Clear, since they need the items.
        for (int i = 0; i < s->list.Count() && w->alive; ++i) {
            DeleteItemNotify(w, *s, i);
        }
        s->list.Clear();
        s->cur = -1;
        s->top = 0;
        Invalidate(w, nullptr, true, 0);
        return 0;
    case LB_SETCURSEL:
        // An invalid index such as -1 clears the selection, and the result is LB_ERR even though
        // that worked.
        if (!s->list.Valid(wp)) {
            Select(w, *s, -1, false);
            return LB_ERR;
        }
        Select(w, *s, static_cast<int>(wp), false);
        return static_cast<LRESULT>(wp);
    case LB_GETCURSEL:
        return s->cur;
    case LB_SETSEL:
        // An lp of -1 means the whole list; as only one item can be selected, a nonzero wp selects
        // the first and zero clears.
        if (static_cast<LONG_PTR>(lp) == -1) {
            Select(w, *s, wp ? 0 : -1, false);
            return 0;
        }
        if (!s->list.Valid(static_cast<WPARAM>(lp))) {
            return LB_ERR;
        }
        // Clearing an item that is not selected passes the present selection to Select, which then
        // does nothing.
        Select(w, *s, wp ? static_cast<int>(lp) : (s->cur == static_cast<int>(lp) ? -1 : s->cur), false);
        return 0;
    case LB_GETSEL:
        return s->list.Valid(wp) ? (static_cast<int>(wp) == s->cur ? 1 : 0) : LB_ERR;
    case LB_GETTEXT:
        return s->list.CopyItemText(wp, lp);
    case LB_GETTEXTLEN:
        return s->list.TextLength(wp);
    case LB_GETCOUNT:
        return s->list.Count();
    case LB_GETITEMDATA:
        return s->list.Valid(wp) ? static_cast<LRESULT>(s->list.At(wp).data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!s->list.Valid(wp)) {
            return LB_ERR;
        }
        s->list.At(wp).data = static_cast<ULONG_PTR>(lp);
        return TRUE;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return s->list.Find(wp, lp, msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        int i = s->list.Find(wp, lp, false);
        if (i >= 0) {
            Select(w, *s, i, false);
        }
        return i;
    }
    case LB_GETTOPINDEX:
        return s->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list too, although no item has it.
        if (!s->list.Valid(wp) && !(wp == 0 && s->list.Count() == 0)) {
            return LB_ERR;
        }
        s->top = static_cast<int>(wp);
        Invalidate(w, nullptr, true, 0);
        return 0;
    case LB_SETCARETINDEX:
        if (!s->list.Valid(wp)) {
            return LB_ERR;
        }
        ScrollIntoView(*w, *s, static_cast<int>(wp));
        return 0;
    case LB_GETCARETINDEX:
        return s->cur >= 0 ? s->cur : 0;
    case LB_SETITEMHEIGHT: {
        const LONG_PTR height = static_cast<SHORT>(LOWORD(lp));
        // Heights from 1 to 255 are accepted. Taking the low word as signed makes 0x8000 and above
        // negative, so those are refused as well.
        if (height <= 0 || height > 255) {
            return LB_ERR;
        }
        // With variable heights wp names the item to change; otherwise wp is ignored and the
        // common height changes.
        if (Variable(*w)) {
            if (!s->list.Valid(wp)) {
                return LB_ERR;
            }
            s->list.At(wp).height = static_cast<int>(height);
        } else {
            s->itemHeight = static_cast<int>(height);
        }
        Invalidate(w, nullptr, true, 0);
        return 0;
    }
    case LB_GETITEMHEIGHT:
        if (Variable(*w)) {
            return s->list.Valid(wp) ? s->list.At(wp).height : LB_ERR;
        }
        return s->itemHeight;
    case LB_GETITEMRECT: {
        if (!lp || (!s->list.Valid(wp) && !(wp == 0 && s->list.Count() == 0))) {
            return LB_ERR;
        }
        *reinterpret_cast<RECT*>(lp) = ItemRect(*w, *s, static_cast<int>(wp));
        return 1;
    }
    case LB_ITEMFROMPOINT: {
        // Read as signed, so a point above or to the left of the window stays negative.
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        int i = ItemAt(*w, *s, pt);
        if (i < 0) {
            // The high word 1 says that no item is at the point; the low word then names the last
            // item, or 0 for an empty list.
            return MAKELONG(static_cast<WORD>(std::max(0, s->list.Count() - 1)), 1);
        }
        return MAKELONG(static_cast<WORD>(i), 0);
    }
    case LB_SETTABSTOPS:
        s->tabs.clear();
        for (WPARAM i = 0; lp && i < wp && i < 64; ++i) {
            s->tabs.push_back(reinterpret_cast<const int*>(lp)[i]);
        }
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
        SetFocusTo(w);
        // Moving the focus runs handlers, and one of them may have destroyed the window.
        if (!w->alive) {
            return 0;
        }
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        int i = ItemAt(*w, *s, pt);
        s->tracking = true;
        // Saved before Select changes it, because the release compares against it.
        s->pressedAt = s->cur;
        if (i >= 0) {
            Select(w, *s, i, false);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (s->tracking) {
            s->tracking = false;
            // One LBN_SELCHANGE for the whole click, and none when the item pressed was already
            // selected.
            if (s->cur != s->pressedAt && (w->style & LBS_NOTIFY)) {
                NotifyCommand(*w, LBN_SELCHANGE);
            }
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (w->style & LBS_NOTIFY) {
            NotifyCommand(*w, LBN_DBLCLK);
        }
        return 0;
    case WM_KEYDOWN: {
        int n = s->list.Count();
        if (n == 0) {
            return 0;
        }
        // This is -1 without a selection; the limits below then turn both Up and Down into item 0.
        int i = s->cur;
        switch (wp) {
        case VK_UP:
        case VK_LEFT:
            i = std::max(0, i - 1);
            break;
        case VK_DOWN:
        case VK_RIGHT:
            i = std::min(n - 1, i + 1);
            break;
        case VK_HOME:
            i = 0;
            break;
        case VK_END:
            i = n - 1;
            break;
        case VK_PRIOR:
            // A page is the number of common row heights that fit, at least one: 100 pixels with
            // rows of 16 give 6. The inner max avoids a division by zero.
            i = std::max(0, i - std::max(1, ClientSize(*w).cy / std::max(1, s->itemHeight)));
            break;
        case VK_NEXT:
            i = std::min(n - 1, i + std::max(1, ClientSize(*w).cy / std::max(1, s->itemHeight)));
            break;
        default:
            return 0;
        }
        Select(w, *s, i, true);
        return 0;
    }
    case WM_CHAR: {
        // Without stored strings there is nothing to search by letter; control characters are
        // ignored.
        if (!s->list.hasStrings || wp < 0x20) {
            return 0;
        }
        char16_t c = static_cast<char16_t>(wp);
        int i =
            s->list.Find(static_cast<WPARAM>(s->cur), reinterpret_cast<LPARAM>(std::u16string(1, c).c_str()), false);
        // The temporary string lives until the end of the call above, so the pointer given to Find
        // is valid while it runs.
        if (i >= 0) {
            Select(w, *s, i, true);
        }
        return 0;
    }
    case WM_SETFOCUS:
        s->focused = true;
        Invalidate(w, nullptr, true, 0);
        NotifyCommand(*w, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        // Ends a press in progress, so a later release sends no LBN_SELCHANGE.
        s->tracking = false;
        Invalidate(w, nullptr, true, 0);
        NotifyCommand(*w, LBN_KILLFOCUS);
        return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wp);
        // Owner-drawn rows keep the height that was measured or set for them.
        if (!OwnerDraw(*w)) {
            s->itemHeight = LineHeight(FontOf(*w));
        }
        if (lp) {
            Invalidate(w, nullptr, true, 0);
        }
        return 0;
    case WM_SETREDRAW: {
        LRESULT r = DefWindowProcW(h, msg, wp, lp);
        // Changes made while drawing was off become visible when it is turned on again.
        if (wp) {
            Invalidate(w, nullptr, true, 0);
        }
        return r;
    }
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); }, kRepaintOnEnable);
    }
}

}  // namespace

LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    // The styles are read once, when the state is set up, to tell the list whether it is
    // owner-drawn, holds strings and sorts.
    return ControlProc<ListBoxState>(h, msg, wp, lp, ListBoxMessage, [](const WindowPtr& w, ListBoxState& s, LPARAM) {
        s.Configure(OwnerDraw(*w), (w->style & LBS_HASSTRINGS) != 0, (w->style & LBS_SORT) != 0);
    });
}

}  // namespace zplat::user
