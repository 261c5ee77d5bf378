// The list view (SysListView32) in report view: columns shown by a header control, items with
// sub-items, item data, states, image lists and owner drawing. The other views are laid out as
// the report view without its header.
//
// Notifications (to the parent, with NMLISTVIEW unless said otherwise):
// - every change of an item's state, text, image, data or indent, from code or from the user,
//   sends LVN_ITEMCHANGING, which the parent may refuse (nothing changes then), and
//   LVN_ITEMCHANGED afterwards; selecting an item of a LVS_SINGLESEL list deselects the others,
//   and focusing an item takes the focus from the other, each with its own pair of notifications
//   sent between the two of the item that changes;
// - LVN_INSERTITEM, LVN_DELETEITEM (for every item of LVM_DELETEALLITEMS too, from the last one,
//   unless the parent answers LVN_DELETEALLITEMS with TRUE, and for every item when the list is
//   destroyed), LVN_COLUMNCLICK when a header item is clicked (HDS_BUTTONS), LVN_KEYDOWN
//   (NMLVKEYDOWN) before a key is handled, NM_SETFOCUS/NM_KILLFOCUS, NM_CLICK/NM_DBLCLK/NM_RCLICK
//   (NMITEMACTIVATE) and LVN_ITEMACTIVATE after a double click on an item.
// A user's click on an item first deselects the other items, then selects and focuses the item.
// A report whose columns are wider than the window scrolls sideways: a horizontal scroll bar
// along the bottom (clicks on its arrows and track), Left and Right, WM_HSCROLL and LVM_SCROLL
// move the columns and the header together.
#include <algorithm>
#include <map>

#include "comctl/comctl_internal.h"
#include "user/item_list.h"

namespace zplat::comctl {
namespace {

struct Column {
    std::u16string text;
    int width = 0;
    int fmt = LVCFMT_LEFT;
    int subItem = 0;
    int image = -1;
    int order = 0;
};

struct Item {
    uint64_t key = 0;  // identity that survives index changes made by the parent's handlers
    std::u16string text;
    int image = 0;
    LPARAM param = 0;
    UINT state = 0;
    int indent = 0;
    std::map<int, std::u16string> sub;  // by sub-item number (1 and up)
};

struct ListViewState : ControlState {
    std::vector<Column> cols;
    std::vector<Item> items;
    uint64_t nextKey = 1;
    HWND header = nullptr;
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    DWORD exStyle = 0;
    COLORREF bk = CLR_DEFAULT;      // the window colour
    COLORREF text = CLR_DEFAULT;    // the window text colour
    COLORREF textBk = CLR_DEFAULT;  // behind item texts: the background
    UINT callbackMask = 0;
    int top = 0;
    int left = 0;  // how far the report's columns are scrolled to the left, in pixels
    int itemHeight = 17;
    int mark = -1;
    bool focused = false;
    bool clickPending = false;  // a left press not yet released by a double click
};

constexpr int kTextMargin = 4;

bool Report(const Window& w) { return (w.style & LVS_TYPEMASK) == LVS_REPORT; }

bool HasHeaderRow(const Window& w, const ListViewState& s)
{
    return Report(w) && s.header && !(w.style & LVS_NOCOLUMNHEADER);
}

int HeaderHeight(const Window& w, const ListViewState& s) { return HasHeaderRow(w, s) ? LineHeight(FontOf(w)) + 7 : 0; }

int SmallIconWidth(const ListViewState& s)
{
    int cx = 0, cy = 0;
    if (s.images[LVSIL_SMALL] && ImageListAlive(s.images[LVSIL_SMALL])) {
        ImageList_GetIconSize(s.images[LVSIL_SMALL], &cx, &cy);
    }
    return cx;
}

void UpdateItemHeight(const WindowPtr& w, ListViewState& s, bool measure)
{
    int h = LineHeight(FontOf(*w)) + 4;
    int cx = 0, cy = 0;
    if (s.images[LVSIL_SMALL] && ImageListAlive(s.images[LVSIL_SMALL])) {
        ImageList_GetIconSize(s.images[LVSIL_SMALL], &cx, &cy);
        h = std::max(h, cy + 1);
    }
    if (measure && (w->style & LVS_OWNERDRAWFIXED) && Report(*w)) {
        h = SendMeasureItem(*w, ODT_LISTVIEW, 0, 0, 0, h);
    }
    s.itemHeight = h;
}

int TotalWidth(const Window& w, const ListViewState& s)
{
    if (!Report(w) || s.cols.empty()) {
        return ClientSize(w).cx;
    }
    int x = 0;
    for (const Column& c : s.cols) {
        x += c.width;
    }
    return x;
}

// A report whose columns are wider than the window scrolls sideways: a horizontal scroll bar
// along the bottom of the client area shows where the view is and moves it.
bool HasHBar(const Window& w, const ListViewState& s) { return Report(w) && TotalWidth(w, s) > ClientSize(w).cx; }

int HBarHeight(const Window& w, const ListViewState& s) { return HasHBar(w, s) ? GetSystemMetrics(SM_CYHSCROLL) : 0; }

int MaxLeft(const Window& w, const ListViewState& s) { return std::max(0, TotalWidth(w, s) - ClientSize(w).cx); }

int PerPage(const Window& w, const ListViewState& s)
{
    const int avail = ClientSize(w).cy - HeaderHeight(w, s) - HBarHeight(w, s);
    return std::max(0, avail / std::max(1, s.itemHeight));
}

int ColumnLeft(const ListViewState& s, int col)
{
    int x = 0;
    for (int i = 0; i < col && i < static_cast<int>(s.cols.size()); ++i) {
        x += s.cols[static_cast<size_t>(i)].width;
    }
    return x;
}

int Column0Width(const Window& w, const ListViewState& s)
{
    return Report(w) && !s.cols.empty() ? s.cols[0].width : ClientSize(w).cx;
}

RECT RowRect(const Window& w, const ListViewState& s, int index)
{
    const int y = HeaderHeight(w, s) + (index - s.top) * s.itemHeight;
    return RECT{-s.left, y, TotalWidth(w, s) - s.left, y + s.itemHeight};
}

// LVIR_ICON and LVIR_LABEL parts of column 0.
RECT IconRect(const Window& w, const ListViewState& s, int index)
{
    RECT r = RowRect(w, s, index);
    const int indent = s.items[static_cast<size_t>(index)].indent * std::max(SmallIconWidth(s), 16);
    r.left += indent;
    r.right = r.left + SmallIconWidth(s);
    return r;
}

RECT LabelRect(const Window& w, const ListViewState& s, int index)
{
    RECT r = RowRect(w, s, index);
    r.left = IconRect(w, s, index).right;
    r.right = std::max(r.left, Column0Width(w, s) - s.left);
    return r;
}

RECT CellRect(const Window& w, const ListViewState& s, int index, int col)
{
    RECT r = RowRect(w, s, index);
    r.left = ColumnLeft(s, col) - s.left;
    r.right = r.left + (col < static_cast<int>(s.cols.size()) ? s.cols[static_cast<size_t>(col)].width : 0);
    return r;
}

int IndexOfKey(const ListViewState& s, uint64_t key)
{
    for (size_t i = 0; i < s.items.size(); ++i) {
        if (s.items[i].key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Valid(const ListViewState& s, LONG_PTR i) { return i >= 0 && i < static_cast<LONG_PTR>(s.items.size()); }

const std::u16string& SubText(const Item& it, int sub)
{
    static const std::u16string empty;
    if (sub == 0) {
        return it.text;
    }
    auto f = it.sub.find(sub);
    return f == it.sub.end() ? empty : f->second;
}

LRESULT NotifyItem(const Window& w, UINT code, int index, const Item* it, UINT newState, UINT oldState, UINT changed)
{
    NMLISTVIEW nm{};
    nm.iItem = index;
    nm.iSubItem = 0;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.lParam = it ? it->param : 0;
    return Notify(w, code, &nm.hdr);
}

void InvalidateRow(const WindowPtr& w, const ListViewState& s, int index)
{
    RECT r = RowRect(*w, s, index);
    r.left = 0;
    r.right = ClientSize(*w).cx;
    Invalidate(w, &r, true, 0);
}

// The changes of one item, as LVM_SETITEMW gives them (main item only).
struct Change {
    UINT mask = 0;
    std::u16string text;
    int image = 0;
    LPARAM param = 0;
    UINT state = 0;
    UINT stateMask = 0;
    int indent = 0;
};

bool ChangeItem(const WindowPtr& w, ListViewState& s, int index, const Change& c);

// Clears bits of every other item (each with its notifications).
void ClearOthers(const WindowPtr& w, ListViewState& s, uint64_t keep, UINT bits)
{
    std::vector<uint64_t> keys;
    for (const Item& it : s.items) {
        if (it.key != keep && (it.state & bits)) {
            keys.push_back(it.key);
        }
    }
    for (uint64_t k : keys) {
        const int j = IndexOfKey(s, k);
        if (j < 0 || !w->alive) {
            continue;
        }
        Change c;
        c.mask = LVIF_STATE;
        c.stateMask = bits;
        ChangeItem(w, s, j, c);
    }
}

// Applies a change with LVN_ITEMCHANGING (refusable) and LVN_ITEMCHANGED; false when refused or
// when the item went away meanwhile.
bool ChangeItem(const WindowPtr& w, ListViewState& s, int index, const Change& c)
{
    Item& it = s.items[static_cast<size_t>(index)];
    const uint64_t key = it.key;
    UINT changed = 0;
    const UINT oldState = it.state;
    const UINT newState = (it.state & ~c.stateMask) | (c.state & c.stateMask);
    if ((c.mask & LVIF_STATE) && newState != oldState) {
        changed |= LVIF_STATE;
    }
    if ((c.mask & LVIF_TEXT) && c.text != it.text) {
        changed |= LVIF_TEXT;
    }
    if ((c.mask & LVIF_IMAGE) && c.image != it.image) {
        changed |= LVIF_IMAGE;
    }
    if ((c.mask & LVIF_PARAM) && c.param != it.param) {
        changed |= LVIF_PARAM;
    }
    if ((c.mask & LVIF_INDENT) && c.indent != it.indent) {
        changed |= LVIF_INDENT;
    }
    if (!changed) {
        return true;
    }
    const UINT stateNew = (changed & LVIF_STATE) ? newState : 0;
    const UINT stateOld = (changed & LVIF_STATE) ? oldState : 0;
    if (NotifyItem(*w, LVN_ITEMCHANGING, index, &it, stateNew, stateOld, changed)) {
        return false;
    }
    index = IndexOfKey(s, key);
    if (index < 0 || !w->alive) {
        return false;
    }
    const UINT gained = newState & ~oldState;
    if ((changed & LVIF_STATE) && (gained & LVIS_SELECTED) && (w->style & LVS_SINGLESEL)) {
        ClearOthers(w, s, key, LVIS_SELECTED);
    }
    if ((changed & LVIF_STATE) && (gained & LVIS_FOCUSED)) {
        ClearOthers(w, s, key, LVIS_FOCUSED);
    }
    index = IndexOfKey(s, key);
    if (index < 0 || !w->alive) {
        return false;
    }
    Item& now = s.items[static_cast<size_t>(index)];
    if (changed & LVIF_STATE) {
        now.state = (now.state & ~c.stateMask) | (c.state & c.stateMask);
        if (gained & LVIS_SELECTED) {
            s.mark = index;
        }
    }
    if (changed & LVIF_TEXT) {
        now.text = c.text;
    }
    if (changed & LVIF_IMAGE) {
        now.image = c.image;
    }
    if (changed & LVIF_PARAM) {
        now.param = c.param;
    }
    if (changed & LVIF_INDENT) {
        now.indent = c.indent;
    }
    InvalidateRow(w, s, index);
    NotifyItem(*w, LVN_ITEMCHANGED, index, &now, stateNew, stateOld, changed);
    return true;
}

bool SetState(const WindowPtr& w, ListViewState& s, int index, UINT state, UINT mask)
{
    Change c;
    c.mask = LVIF_STATE;
    c.state = state;
    c.stateMask = mask;
    return ChangeItem(w, s, index, c);
}

void EnsureVisible(const Window& w, ListViewState& s, int index)
{
    if (!Valid(s, index)) {
        return;
    }
    const int per = std::max(1, PerPage(w, s));
    if (index < s.top) {
        s.top = index;
    } else if (index >= s.top + per) {
        s.top = index - per + 1;
    }
}

void ClampTop(const Window& w, ListViewState& s)
{
    const int per = PerPage(w, s);
    s.top = std::clamp(s.top, 0, std::max(0, static_cast<int>(s.items.size()) - std::max(per, 1)));
}

// The user's choice of one item: the others are deselected, then it is selected and focused.
void UserSelect(const WindowPtr& w, ListViewState& s, int index, bool toggle)
{
    if (!Valid(s, index)) {
        return;
    }
    const uint64_t key = s.items[static_cast<size_t>(index)].key;
    if (toggle && !(w->style & LVS_SINGLESEL)) {
        const UINT sel = s.items[static_cast<size_t>(index)].state & LVIS_SELECTED;
        SetState(w, s, index, (sel ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else {
        ClearOthers(w, s, key, LVIS_SELECTED);
        const int now = IndexOfKey(s, key);
        if (now < 0 || !w->alive) {
            return;
        }
        SetState(w, s, now, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    const int now = IndexOfKey(s, key);
    if (now >= 0 && w->alive) {
        EnsureVisible(*w, s, now);
        Invalidate(w, nullptr, true, 0);
    }
}

int HitTest(const Window& w, const ListViewState& s, POINT pt, UINT* flags, int* sub)
{
    if (flags) {
        *flags = LVHT_NOWHERE;
    }
    if (sub) {
        *sub = -1;
    }
    const int top = HeaderHeight(w, s);
    const int bottom = ClientSize(w).cy - HBarHeight(w, s);
    if (pt.y < top || pt.y >= bottom || pt.x < 0 || pt.x >= TotalWidth(w, s) - s.left) {
        return -1;
    }
    const int i = s.top + (pt.y - top) / std::max(1, s.itemHeight);
    if (!Valid(s, i)) {
        return -1;
    }
    if (sub) {
        *sub = 0;
        for (int c = 0; c < static_cast<int>(s.cols.size()); ++c) {
            RECT cr = CellRect(w, s, i, c);
            if (pt.x >= cr.left && pt.x < cr.right) {
                *sub = c;
            }
        }
    }
    if (flags) {
        RECT ic = IconRect(w, s, i);
        *flags = pt.x >= ic.left && pt.x < ic.right ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
    }
    return i;
}

void LayoutHeader(const WindowPtr& w, ListViewState& s)
{
    WindowPtr hd = Peek(s.header);
    if (!hd) {
        return;
    }
    const bool shown = HasHeaderRow(*w, s);
    // The header moves with the columns: it starts where the first column starts.
    PositionWindow(hd, nullptr, -s.left, 0, ClientSize(*w).cx + s.left, shown ? HeaderHeight(*w, s) : 0,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    if (shown != ((hd->style & WS_VISIBLE) != 0)) {
        ShowWindow(hd->handle, shown ? SW_SHOWNA : SW_HIDE);
    }
}

// Scrolls the columns sideways to `left` (kept between 0 and how far the columns pass the window).
void ScrollSideways(const WindowPtr& w, ListViewState& s, int left)
{
    left = std::clamp(left, 0, MaxLeft(*w, s));
    if (left == s.left) {
        return;
    }
    s.left = left;
    LayoutHeader(w, s);
    Invalidate(w, nullptr, true, 0);
}

// After a change of the columns or of the window's size: the view stays inside the columns.
void ColumnsChanged(const WindowPtr& w, ListViewState& s)
{
    s.left = std::clamp(s.left, 0, MaxLeft(*w, s));
    LayoutHeader(w, s);
    ClampTop(*w, s);
    Invalidate(w, nullptr, true, 0);
}

constexpr int kLineStep = 16;  // a click on an arrow of the scroll bar, or Left/Right

// One horizontal scroll request as WM_HSCROLL names it (SB_*; `pos` for the thumb's), from the
// bar, the keys or the message itself.
void ScrollSidewaysBy(const WindowPtr& w, ListViewState& s, int code, int pos)
{
    const int page = std::max(kLineStep, ClientSize(*w).cx);
    switch (code) {
    case SB_LINELEFT:
        ScrollSideways(w, s, s.left - kLineStep);
        break;
    case SB_LINERIGHT:
        ScrollSideways(w, s, s.left + kLineStep);
        break;
    case SB_PAGELEFT:
        ScrollSideways(w, s, s.left - page);
        break;
    case SB_PAGERIGHT:
        ScrollSideways(w, s, s.left + page);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollSideways(w, s, pos);
        break;
    case SB_LEFT:
        ScrollSideways(w, s, 0);
        break;
    case SB_RIGHT:
        ScrollSideways(w, s, MaxLeft(*w, s));
        break;
    default:
        break;
    }
}

// The parts of the horizontal scroll bar: its arrows at the ends, the track between them and the
// thumb in the track, as long as the window's share of the columns.
struct HBarParts {
    RECT bar{}, leftArrow{}, rightArrow{}, thumb{};
};

HBarParts HBarLayout(const Window& w, const ListViewState& s)
{
    HBarParts p;
    const SIZE cs = ClientSize(w);
    const int h = HBarHeight(w, s);
    p.bar = RECT{0, cs.cy - h, cs.cx, cs.cy};
    const int arrow = std::min(h, cs.cx / 2);
    p.leftArrow = RECT{0, p.bar.top, arrow, cs.cy};
    p.rightArrow = RECT{cs.cx - arrow, p.bar.top, cs.cx, cs.cy};
    const int track = std::max(0, cs.cx - 2 * arrow);
    const int total = std::max(1, TotalWidth(w, s));
    const int len = std::min(track, std::max(8, static_cast<int>(static_cast<long long>(track) * cs.cx / total)));
    const int range = MaxLeft(w, s);
    const int pos = range > 0 ? static_cast<int>(static_cast<long long>(track - len) * s.left / range) : 0;
    p.thumb = RECT{arrow + pos, p.bar.top, arrow + pos + len, cs.cy};
    return p;
}

void PaintHBar(const Window& w, const ListViewState& s, HDC dc)
{
    if (!HasHBar(w, s)) {
        return;
    }
    HBarParts p = HBarLayout(w, s);
    FillSolid(dc, p.bar, SysColor(COLOR_SCROLLBAR));
    const UINT off = EnabledChain(w) ? 0 : DFCS_INACTIVE;
    DrawFrameControl(dc, &p.leftArrow, DFC_SCROLL, DFCS_SCROLLLEFT | off);
    DrawFrameControl(dc, &p.rightArrow, DFC_SCROLL, DFCS_SCROLLRIGHT | off);
    FillSolid(dc, p.thumb, SysColor(COLOR_BTNFACE));
    DrawEdge(dc, &p.thumb, EDGE_RAISED, BF_RECT);
}

// A press on the scroll bar: an arrow moves the view a step, the track beside the thumb a window's
// width. False when the point is not on the bar.
bool PressHBar(const WindowPtr& w, ListViewState& s, POINT pt)
{
    if (!HasHBar(*w, s)) {
        return false;
    }
    const HBarParts p = HBarLayout(*w, s);
    if (!PtInRect(&p.bar, pt)) {
        return false;
    }
    if (PtInRect(&p.leftArrow, pt)) {
        ScrollSidewaysBy(w, s, SB_LINELEFT, 0);
    } else if (PtInRect(&p.rightArrow, pt)) {
        ScrollSidewaysBy(w, s, SB_LINERIGHT, 0);
    } else if (pt.x < p.thumb.left) {
        ScrollSidewaysBy(w, s, SB_PAGELEFT, 0);
    } else if (pt.x >= p.thumb.right) {
        ScrollSidewaysBy(w, s, SB_PAGERIGHT, 0);
    }
    return true;
}

void SyncHeaderItem(const ListViewState& s, int col, bool insert)
{
    if (!s.header) {
        return;
    }
    const Column& c = s.cols[static_cast<size_t>(col)];
    HDITEMW hd{};
    hd.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    hd.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(c.text.c_str()));
    hd.cxy = c.width;
    hd.fmt = (c.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    SendMessageW(s.header, insert ? HDM_INSERTITEMW : HDM_SETITEMW, static_cast<WPARAM>(col),
                 reinterpret_cast<LPARAM>(&hd));
}

int AutoWidth(const Window& w, const ListViewState& s, int col, bool useHeader)
{
    const Column& c = s.cols[static_cast<size_t>(col)];
    int width = 0;
    for (const Item& it : s.items) {
        // The first column's cells start after their item's indentation (as drawn, see above).
        const int indent = col == 0 ? it.indent * std::max(SmallIconWidth(s), 16) : 0;
        width = std::max(width, indent + TextWidth(FontOf(w), SubText(it, c.subItem)));
    }
    width += 2 * kTextMargin + (col == 0 ? SmallIconWidth(s) : 0);
    if (useHeader) {
        width = std::max(width, TextWidth(FontOf(w), c.text) + 12);
    }
    return width;
}

// What LVM_SETCOLUMNW and LVM_GETCOLUMNW copy besides the text.
constexpr MaskedNumber<Column, LVCOLUMNW> kColumnNumbers[] = {
    {LVCF_WIDTH, &Column::width, &LVCOLUMNW::cx, 0},        {LVCF_FMT, &Column::fmt, &LVCOLUMNW::fmt},
    {LVCF_SUBITEM, &Column::subItem, &LVCOLUMNW::iSubItem}, {LVCF_IMAGE, &Column::image, &LVCOLUMNW::iImage},
    {LVCF_ORDER, &Column::order, &LVCOLUMNW::iOrder},
};

void TakeColumn(Column& c, const LVCOLUMNW& lc)
{
    if (lc.mask & LVCF_TEXT) {
        c.text = Text(lc.pszText);
    }
    TakeMasked(c, lc, lc.mask, kColumnNumbers);
}

void GiveColumn(const Column& c, LVCOLUMNW& lc)
{
    if (lc.mask & LVCF_TEXT) {
        CopyOut(lc.pszText, lc.cchTextMax, c.text);
    }
    GiveMasked(c, lc, lc.mask, kColumnNumbers);
}

int SortedPosition(const Window& w, const ListViewState& s, const std::u16string& text, int wanted)
{
    if (!(w.style & (LVS_SORTASCENDING | LVS_SORTDESCENDING))) {
        return wanted;
    }
    const bool down = (w.style & LVS_SORTDESCENDING) != 0;
    const std::u16string key = FoldText(text);
    int i = 0;
    for (; i < static_cast<int>(s.items.size()); ++i) {
        const std::u16string other = FoldText(s.items[static_cast<size_t>(i)].text);
        if (down ? key > other : key < other) {
            break;
        }
    }
    return i;
}

LRESULT InsertItem(const WindowPtr& w, ListViewState& s, const LVITEMW& lv)
{
    if (lv.iSubItem != 0 || lv.iItem < 0) {
        return -1;
    }
    Item it;
    it.key = s.nextKey++;
    if ((lv.mask & LVIF_TEXT) && lv.pszText != LPSTR_TEXTCALLBACKW) {
        it.text = Text(lv.pszText);
    }
    if (lv.mask & LVIF_IMAGE) {
        it.image = lv.iImage;
    }
    if (lv.mask & LVIF_PARAM) {
        it.param = lv.lParam;
    }
    if (lv.mask & LVIF_STATE) {
        it.state = lv.state & lv.stateMask;
    }
    if (lv.mask & LVIF_INDENT) {
        it.indent = lv.iIndent;
    }
    int at = std::min(lv.iItem, static_cast<int>(s.items.size()));
    at = SortedPosition(*w, s, it.text, at);
    if ((it.state & LVIS_SELECTED) && (w->style & LVS_SINGLESEL)) {
        for (Item& o : s.items) {
            o.state &= ~static_cast<UINT>(LVIS_SELECTED);
        }
    }
    if (it.state & LVIS_FOCUSED) {
        for (Item& o : s.items) {
            o.state &= ~static_cast<UINT>(LVIS_FOCUSED);
        }
    }
    const uint64_t key = it.key;
    s.items.insert(s.items.begin() + at, std::move(it));
    if (s.mark >= at) {
        ++s.mark;
    }
    Invalidate(w, nullptr, true, 0);
    NotifyItem(*w, LVN_INSERTITEM, at, nullptr, 0, 0, 0);
    return IndexOfKey(s, key) >= 0 ? at : -1;
}

bool DeleteItem(const WindowPtr& w, ListViewState& s, int index, bool notify)
{
    const uint64_t key = s.items[static_cast<size_t>(index)].key;
    if (notify) {
        NotifyItem(*w, LVN_DELETEITEM, index, &s.items[static_cast<size_t>(index)], 0, 0, 0);
        index = IndexOfKey(s, key);
        if (index < 0) {
            return true;
        }
    }
    s.items.erase(s.items.begin() + index);
    if (s.mark == index) {
        s.mark = -1;
    } else if (s.mark > index) {
        --s.mark;
    }
    if (w->alive) {
        ClampTop(*w, s);
        Invalidate(w, nullptr, true, 0);
    }
    return true;
}

void DeleteAll(const WindowPtr& w, ListViewState& s, bool destroying)
{
    if (s.items.empty()) {
        return;
    }
    bool suppress = false;
    if (!destroying) {
        suppress = NotifyItem(*w, LVN_DELETEALLITEMS, -1, nullptr, 0, 0, 0) != 0;
    }
    for (int guard = 0; !s.items.empty() && guard < 1000000; ++guard) {
        DeleteItem(w, s, static_cast<int>(s.items.size()) - 1, !suppress);
    }
    s.top = 0;
    s.mark = -1;
}

COLORREF Resolve(COLORREF c, int sys) { return c == CLR_DEFAULT || c == CLR_NONE ? SysColor(sys) : c; }

void DrawRow(const WindowPtr& w, ListViewState& s, HDC dc, int i, bool enabled)
{
    const Item& it = s.items[static_cast<size_t>(i)];
    const RECT row = RowRect(*w, s, i);
    const bool selected = (it.state & LVIS_SELECTED) != 0;
    const bool focusedItem = (it.state & LVIS_FOCUSED) && s.focused;
    if ((w->style & LVS_OWNERDRAWFIXED) && Report(*w)) {
        SendDrawItem(*w, ODT_LISTVIEW, static_cast<UINT>(i), ODA_DRAWENTIRE,
                     (selected ? ODS_SELECTED : 0) | (focusedItem ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED), dc,
                     row, static_cast<ULONG_PTR>(it.param));
        return;
    }
    const bool showSel = selected && (s.focused || (w->style & LVS_SHOWSELALWAYS));
    const COLORREF selBack = SysColor(s.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    const COLORREF selText = SysColor(s.focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const COLORREF normalText = enabled ? Resolve(s.text, COLOR_WINDOWTEXT) : SysColor(COLOR_GRAYTEXT);
    const bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
    RECT label = LabelRect(*w, s, i);
    if (showSel) {
        RECT fill = fullRow ? row : label;
        FillSolid(dc, fill, selBack);
    } else if (s.textBk != CLR_DEFAULT && s.textBk != CLR_NONE) {
        FillSolid(dc, row, s.textBk);
    }
    HIMAGELIST small = s.images[LVSIL_SMALL];
    if (small && ImageListAlive(small) && it.image >= 0) {
        RECT ic = IconRect(*w, s, i);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(small, &cx, &cy);
        ImageList_Draw(small, it.image, dc, ic.left, ic.top + (s.itemHeight - cy) / 2,
                       showSel ? ILD_TRANSPARENT | ILD_BLEND50 : ILD_TRANSPARENT);
    }
    const size_t ncols = Report(*w) ? std::max<size_t>(s.cols.size(), 1) : 1;
    for (size_t c = 0; c < ncols; ++c) {
        RECT cell = c == 0 ? label : CellRect(*w, s, i, static_cast<int>(c));
        RECT tr{cell.left + kTextMargin, cell.top, cell.right - kTextMargin, cell.bottom};
        const int sub = c < s.cols.size() ? s.cols[c].subItem : 0;
        UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        const int just = c < s.cols.size() && c > 0 ? s.cols[c].fmt & LVCFMT_JUSTIFYMASK : LVCFMT_LEFT;
        fmt |= just == LVCFMT_RIGHT ? DT_RIGHT : just == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        const bool inSel = showSel && (c == 0 || fullRow);
        DrawLabel(dc, FontOf(*w), SubText(it, c == 0 ? 0 : sub), tr, fmt, inSel ? selText : normalText);
    }
    if (focusedItem) {
        RECT f = fullRow ? row : label;
        DrawFocusRect(dc, &f);
    }
    if (s.exStyle & LVS_EX_GRIDLINES) {
        FrameSolid(dc, RECT{row.left, row.bottom - 1, row.right, row.bottom}, SysColor(COLOR_3DLIGHT));
    }
}

void Paint(const WindowPtr& w, ListViewState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    RECT all{0, 0, cs.cx, cs.cy};
    FillSolid(dc, all, Resolve(s.bk, COLOR_WINDOW));
    const bool enabled = EnabledChain(*w);
    const int per = PerPage(*w, s) + 1;
    for (int i = s.top; i < static_cast<int>(s.items.size()) && i < s.top + per && w->alive; ++i) {
        DrawRow(w, s, dc, i, enabled);
    }
    if (w->alive) {
        PaintHBar(*w, s, dc);
    }
}

void OnKeyDown(const WindowPtr& w, ListViewState& s, UINT vk)
{
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(vk);
    nm.flags = 0;
    Notify(*w, LVN_KEYDOWN, &nm.hdr);
    if (!w->alive) {
        return;
    }
    if ((vk == VK_LEFT || vk == VK_RIGHT) && Report(*w)) {
        ScrollSidewaysBy(w, s, vk == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT, 0);
        return;
    }
    if (s.items.empty()) {
        return;
    }
    int focus = -1;
    for (size_t i = 0; i < s.items.size(); ++i) {
        if (s.items[i].state & LVIS_FOCUSED) {
            focus = static_cast<int>(i);
        }
    }
    const int n = static_cast<int>(s.items.size());
    const int per = std::max(1, PerPage(*w, s));
    int to;
    switch (vk) {
    case VK_UP:
        to = std::max(0, focus - 1);
        break;
    case VK_DOWN:
        to = std::min(n - 1, focus + 1);
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    case VK_PRIOR:
        to = std::max(0, (focus < 0 ? 0 : focus) - per);
        break;
    case VK_NEXT:
        to = std::min(n - 1, (focus < 0 ? 0 : focus) + per);
        break;
    case VK_SPACE:
        to = focus < 0 ? 0 : focus;
        break;
    default:
        return;
    }
    const bool toggle = vk == VK_SPACE && ::zplat::user::KeyDown(VK_CONTROL);
    if (to == focus && !toggle && focus >= 0 && (s.items[static_cast<size_t>(focus)].state & LVIS_SELECTED)) {
        return;
    }
    UserSelect(w, s, to, toggle);
}

void Click(const WindowPtr& w, ListViewState& s, UINT code, LPARAM lp, WPARAM keys)
{
    POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
    UINT flags = 0;
    int sub = -1;
    const int i = HitTest(*w, s, pt, &flags, &sub);
    NMITEMACTIVATE nm{};
    nm.iItem = i;
    nm.iSubItem = i >= 0 ? sub : 0;
    nm.ptAction = pt;
    nm.uKeyFlags = ((keys & MK_CONTROL) ? LVKF_CONTROL : 0) | ((keys & MK_SHIFT) ? LVKF_SHIFT : 0);
    if (i >= 0) {
        nm.lParam = s.items[static_cast<size_t>(i)].param;
        nm.uNewState = nm.uOldState = s.items[static_cast<size_t>(i)].state;
    }
    Notify(*w, code, &nm.hdr);
    if (code == NM_DBLCLK && i >= 0 && w->alive) {
        NMITEMACTIVATE act = nm;
        Notify(*w, LVN_ITEMACTIVATE, &act.hdr);
    }
}

void Press(const WindowPtr& w, ListViewState& s, LPARAM lp, WPARAM keys)
{
    if (!s.focused) {
        SetFocusTo(w);
        if (!w->alive) {
            return;
        }
    }
    POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
    const int i = HitTest(*w, s, pt, nullptr, nullptr);
    if (i >= 0) {
        UserSelect(w, s, i, (keys & MK_CONTROL) != 0);
    } else if (!(keys & MK_CONTROL)) {
        ClearOthers(w, s, 0, LVIS_SELECTED);
    }
}

void FillItem(const ListViewState& s, int index, LVITEMW& lv)
{
    const Item& it = s.items[static_cast<size_t>(index)];
    if (lv.mask & LVIF_TEXT) {
        CopyOut(lv.pszText, lv.cchTextMax, SubText(it, lv.iSubItem));
    }
    if (lv.mask & LVIF_IMAGE) {
        lv.iImage = lv.iSubItem == 0 ? it.image : 0;
    }
    if (lv.iSubItem != 0) {
        return;
    }
    if (lv.mask & LVIF_PARAM) {
        lv.lParam = it.param;
    }
    if (lv.mask & LVIF_STATE) {
        lv.state = it.state & lv.stateMask;
    }
    if (lv.mask & LVIF_INDENT) {
        lv.iIndent = it.indent;
    }
}

LRESULT SetItem(const WindowPtr& w, ListViewState& s, const LVITEMW& lv)
{
    if (!Valid(s, lv.iItem)) {
        return FALSE;
    }
    if (lv.iSubItem > 0) {
        if (lv.mask & LVIF_TEXT) {
            s.items[static_cast<size_t>(lv.iItem)].sub[lv.iSubItem] =
                lv.pszText == LPSTR_TEXTCALLBACKW ? std::u16string() : Text(lv.pszText);
            InvalidateRow(w, s, lv.iItem);
        }
        return TRUE;
    }
    if (lv.iSubItem < 0) {
        return FALSE;
    }
    Change c;
    c.mask = lv.mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE | LVIF_INDENT);
    if ((c.mask & LVIF_TEXT) && lv.pszText != LPSTR_TEXTCALLBACKW) {
        c.text = Text(lv.pszText);
    } else {
        c.mask &= ~static_cast<UINT>(LVIF_TEXT);
    }
    c.image = lv.iImage;
    c.param = lv.lParam;
    c.state = lv.state;
    c.stateMask = lv.stateMask;
    c.indent = lv.iIndent;
    return ChangeItem(w, s, lv.iItem, c) ? TRUE : FALSE;
}

int NextItem(const ListViewState& s, int start, UINT flags)
{
    const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
    const int n = static_cast<int>(s.items.size());
    auto matches = [&](int i) { return (s.items[static_cast<size_t>(i)].state & want) == want; };
    if (flags & LVNI_ABOVE) {
        for (int i = start - 1; i >= 0; --i) {
            if (matches(i)) {
                return i;
            }
        }
        return -1;
    }
    for (int i = std::max(0, start + 1); i < n; ++i) {
        if (matches(i)) {
            return i;
        }
    }
    return -1;
}

int FindItem(const ListViewState& s, int start, const LVFINDINFOW& fi)
{
    const int n = static_cast<int>(s.items.size());
    const std::u16string want = (fi.flags & (LVFI_STRING | LVFI_PARTIAL)) ? FoldText(Text(fi.psz)) : u"";
    for (int k = 0; k < n; ++k) {
        int i = start + 1 + k;
        if (i >= n) {
            if (!(fi.flags & LVFI_WRAP)) {
                break;
            }
            i -= n;
        }
        const Item& it = s.items[static_cast<size_t>(i)];
        if (fi.flags & LVFI_PARAM) {
            if (it.param == fi.lParam) {
                return i;
            }
            continue;
        }
        const std::u16string t = FoldText(it.text);
        if ((fi.flags & LVFI_PARTIAL) ? t.compare(0, want.size(), want) == 0 : t == want) {
            return i;
        }
    }
    return -1;
}

}  // namespace

namespace {

LRESULT ListViewMessage(const WindowPtr& w, ListViewState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->handle;
    switch (msg) {
    case WM_CREATE: {
        const DWORD hs = WS_CHILD | (w->style & LVS_NOSORTHEADER ? 0 : HDS_BUTTONS);
        s->header = CreateWindowExW(0, WC_HEADERW, nullptr, hs, 0, 0, 0, 0, h, nullptr, w->instance, nullptr);
        if (!w->alive) {
            return -1;
        }
        UpdateItemHeight(w, *s, true);
        LayoutHeader(w, *s);
        return 0;
    }
    case WM_DESTROY:
        DeleteAll(w, *s, true);
        if (!(w->style & LVS_SHAREIMAGELISTS)) {
            for (HIMAGELIST& il : s->images) {
                if (il && ImageListAlive(il)) {
                    ImageList_Destroy(il);
                }
                il = nullptr;
            }
        }
        return 0;
    case WM_SIZE:
        ColumnsChanged(w, *s);
        return 0;
    case WM_STYLECHANGED:
        ColumnsChanged(w, *s);
        Invalidate(w, nullptr, true, 1);
        return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wp);
        if (s->header) {
            SendMessageW(s->header, WM_SETFONT, wp, lp);
        }
        UpdateItemHeight(w, *s, true);
        LayoutHeader(w, *s);
        if (lp) {
            Invalidate(w, nullptr, true, 0);
        }
        return 0;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        if (hdr && hdr->hwndFrom == s->header && hdr->code == HDN_ITEMCLICKW) {
            const auto* nh = reinterpret_cast<NMHEADERW*>(lp);
            NMLISTVIEW nm{};
            nm.iItem = -1;
            nm.iSubItem = nh->iItem;
            Notify(*w, LVN_COLUMNCLICK, &nm.hdr);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        s->focused = true;
        Invalidate(w, nullptr, true, 0);
        NotifyPlain(*w, NM_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        Invalidate(w, nullptr, true, 0);
        NotifyPlain(*w, NM_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        if (PressHBar(w, *s, POINT{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))})) {
            s->clickPending = false;
            return 0;
        }
        if (msg == WM_LBUTTONDBLCLK) {
            s->clickPending = false;
            Click(w, *s, NM_DBLCLK, lp, wp);
            return 0;
        }
        s->clickPending = msg == WM_LBUTTONDOWN || s->clickPending;
        Press(w, *s, lp, wp);
        return 0;
    case WM_HSCROLL:
        ScrollSidewaysBy(w, *s, LOWORD(wp), static_cast<int>(HIWORD(wp)));
        return 0;
    case WM_LBUTTONUP:
        if (s->clickPending) {
            s->clickPending = false;
            Click(w, *s, NM_CLICK, lp, wp);
        }
        return 0;
    case WM_RBUTTONUP:
        Click(w, *s, NM_RCLICK, lp, wp);
        return w->alive ? DefWindowProcW(h, msg, wp, lp) : 0;
    case WM_KEYDOWN:
        OnKeyDown(w, *s, static_cast<UINT>(wp));
        return 0;
    case WM_CHAR: {
        if (wp < 0x20 || s->items.empty()) {
            return 0;
        }
        LVFINDINFOW fi{};
        fi.flags = LVFI_PARTIAL | LVFI_WRAP;
        const std::u16string one(1, static_cast<char16_t>(wp));
        fi.psz = reinterpret_cast<LPCWSTR>(one.c_str());
        const int i = FindItem(*s, NextItem(*s, -1, LVNI_FOCUSED), fi);
        if (i >= 0) {
            UserSelect(w, *s, i, false);
        }
        return 0;
    }
    case WM_ENABLE:
        Invalidate(w, nullptr, true, 1);
        return 0;

    // ---- items
    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(s->items.size());
    case LVM_SETITEMCOUNT:
        return TRUE;
    case LVM_INSERTITEMW:
        return lp ? InsertItem(w, *s, *reinterpret_cast<const LVITEMW*>(lp)) : -1;
    case LVM_DELETEITEM:
        if (!Valid(*s, static_cast<LONG_PTR>(wp))) {
            return FALSE;
        }
        return DeleteItem(w, *s, static_cast<int>(wp), true) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS:
        DeleteAll(w, *s, false);
        return TRUE;
    case LVM_GETITEMW: {
        if (!lp) {
            return FALSE;
        }
        auto& lv = *reinterpret_cast<LVITEMW*>(lp);
        if (!Valid(*s, lv.iItem) || lv.iSubItem < 0) {
            return FALSE;
        }
        FillItem(*s, lv.iItem, lv);
        return TRUE;
    }
    case LVM_SETITEMW:
        return lp ? SetItem(w, *s, *reinterpret_cast<const LVITEMW*>(lp)) : FALSE;
    case LVM_GETITEMTEXTW: {
        if (!lp || !Valid(*s, static_cast<LONG_PTR>(wp))) {
            return 0;
        }
        auto& lv = *reinterpret_cast<LVITEMW*>(lp);
        return CopyOut(lv.pszText, lv.cchTextMax, SubText(s->items[wp], lv.iSubItem));
    }
    case LVM_SETITEMTEXTW: {
        if (!lp) {
            return FALSE;
        }
        LVITEMW lv = *reinterpret_cast<const LVITEMW*>(lp);
        lv.iItem = static_cast<int>(wp);
        lv.mask = LVIF_TEXT;
        return SetItem(w, *s, lv);
    }
    case LVM_SETITEMSTATE: {
        if (!lp) {
            return FALSE;
        }
        const auto& lv = *reinterpret_cast<const LVITEMW*>(lp);
        if (static_cast<int>(wp) == -1) {
            std::vector<uint64_t> keys;
            for (const Item& it : s->items) {
                keys.push_back(it.key);
            }
            for (uint64_t k : keys) {
                const int i = IndexOfKey(*s, k);
                if (i >= 0 && w->alive) {
                    SetState(w, *s, i, lv.state, lv.stateMask);
                }
            }
            return TRUE;
        }
        if (!Valid(*s, static_cast<LONG_PTR>(wp))) {
            return FALSE;
        }
        return SetState(w, *s, static_cast<int>(wp), lv.state, lv.stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
        return Valid(*s, static_cast<LONG_PTR>(wp)) ? s->items[wp].state & static_cast<UINT>(lp) : 0;
    case LVM_GETNEXTITEM:
        return NextItem(*s, static_cast<int>(wp), static_cast<UINT>(lp));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s->items.begin(), s->items.end(),
                             [](const Item& it) { return (it.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK:
        return s->mark;
    case LVM_SETSELECTIONMARK: {
        const int old = s->mark;
        s->mark = static_cast<int>(lp);
        return old;
    }
    case LVM_FINDITEMW:
        return lp ? FindItem(*s, static_cast<int>(wp), *reinterpret_cast<const LVFINDINFOW*>(lp)) : -1;
    case LVM_GETCALLBACKMASK:
        return s->callbackMask;
    case LVM_SETCALLBACKMASK:
        s->callbackMask = static_cast<UINT>(wp);
        return TRUE;

    // ---- columns
    case LVM_INSERTCOLUMNW: {
        if (!lp) {
            return -1;
        }
        const auto& lc = *reinterpret_cast<const LVCOLUMNW*>(lp);
        Column c;
        c.subItem = static_cast<int>(s->cols.size());
        TakeColumn(c, lc);
        if (!(lc.mask & LVCF_SUBITEM)) {
            c.subItem = std::clamp(static_cast<int>(wp), 0, static_cast<int>(s->cols.size()));
        }
        const int at = std::clamp(static_cast<int>(wp), 0, static_cast<int>(s->cols.size()));
        if (at == 0) {
            c.fmt = (c.fmt & ~LVCFMT_JUSTIFYMASK) | LVCFMT_LEFT;  // the first column is always left-aligned
        }
        s->cols.insert(s->cols.begin() + at, c);
        SyncHeaderItem(*s, at, true);
        ColumnsChanged(w, *s);
        return at;
    }
    case LVM_DELETECOLUMN:
        if (static_cast<int>(wp) < 0 || wp >= s->cols.size()) {
            return FALSE;
        }
        s->cols.erase(s->cols.begin() + static_cast<ptrdiff_t>(wp));
        if (s->header) {
            SendMessageW(s->header, HDM_DELETEITEM, wp, 0);
        }
        ColumnsChanged(w, *s);
        return TRUE;
    case LVM_GETCOLUMNW:
        if (!lp || static_cast<int>(wp) < 0 || wp >= s->cols.size()) {
            return FALSE;
        }
        GiveColumn(s->cols[wp], *reinterpret_cast<LVCOLUMNW*>(lp));
        return TRUE;
    case LVM_SETCOLUMNW:
        if (!lp || static_cast<int>(wp) < 0 || wp >= s->cols.size()) {
            return FALSE;
        }
        TakeColumn(s->cols[wp], *reinterpret_cast<const LVCOLUMNW*>(lp));
        SyncHeaderItem(*s, static_cast<int>(wp), false);
        ColumnsChanged(w, *s);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        if (!Report(*w)) {
            return ClientSize(*w).cx;
        }
        return static_cast<int>(wp) >= 0 && wp < s->cols.size() ? s->cols[wp].width : 0;
    case LVM_SETCOLUMNWIDTH: {
        if (static_cast<int>(wp) < 0 || wp >= s->cols.size()) {
            return FALSE;
        }
        const int cx = static_cast<SHORT>(LOWORD(lp));
        const int col = static_cast<int>(wp);
        int width = cx;
        if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
            width = AutoWidth(*w, *s, col, cx == LVSCW_AUTOSIZE_USEHEADER);
            if (cx == LVSCW_AUTOSIZE_USEHEADER && col == static_cast<int>(s->cols.size()) - 1) {
                width = std::max(width, ClientSize(*w).cx - ColumnLeft(*s, col));
            }
        }
        s->cols[wp].width = std::max(0, width);
        SyncHeaderItem(*s, col, false);
        ColumnsChanged(w, *s);
        return TRUE;
    }
    case LVM_GETHEADER:
        return reinterpret_cast<LRESULT>(s->header);
    case LVM_GETSTRINGWIDTHW:
        return lp ? TextWidth(FontOf(*w), Text(reinterpret_cast<LPCWSTR>(lp))) : 0;

    // ---- looks
    case LVM_SETIMAGELIST: {
        if (wp > LVSIL_STATE) {
            return 0;
        }
        HIMAGELIST old = s->images[wp];
        s->images[wp] = reinterpret_cast<HIMAGELIST>(lp);
        UpdateItemHeight(w, *s, false);
        Invalidate(w, nullptr, true, 0);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return wp <= LVSIL_STATE ? reinterpret_cast<LRESULT>(s->images[wp]) : 0;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s->exStyle;
        const DWORD mask = wp ? static_cast<DWORD>(wp) : 0xFFFFFFFFu;
        s->exStyle = (s->exStyle & ~mask) | (static_cast<DWORD>(lp) & mask);
        Invalidate(w, nullptr, true, 0);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return s->exStyle;
    case LVM_GETBKCOLOR:
        return Resolve(s->bk, COLOR_WINDOW);
    case LVM_SETBKCOLOR:
        s->bk = static_cast<COLORREF>(lp);
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case LVM_GETTEXTCOLOR:
        return Resolve(s->text, COLOR_WINDOWTEXT);
    case LVM_SETTEXTCOLOR:
        s->text = static_cast<COLORREF>(lp);
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case LVM_GETTEXTBKCOLOR:
        return s->textBk;
    case LVM_SETTEXTBKCOLOR:
        s->textBk = static_cast<COLORREF>(lp);
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
        Invalidate(w, nullptr, true, 0);
        return TRUE;

    // ---- geometry and scrolling
    case LVM_GETTOPINDEX:
        return s->top;
    case LVM_GETCOUNTPERPAGE:
        return PerPage(*w, *s);
    case LVM_ENSUREVISIBLE:
        if (!Valid(*s, static_cast<LONG_PTR>(wp))) {
            return FALSE;
        }
        EnsureVisible(*w, *s, static_cast<int>(wp));
        ClampTop(*w, *s);
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case LVM_SCROLL:
        s->top += static_cast<int>(static_cast<int>(lp) / std::max(1, s->itemHeight));
        ClampTop(*w, *s);
        ScrollSideways(w, *s, s->left + static_cast<int>(wp));
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case LVM_GETITEMRECT: {
        if (!lp || !Valid(*s, static_cast<LONG_PTR>(wp))) {
            return FALSE;
        }
        auto* r = reinterpret_cast<RECT*>(lp);
        const int i = static_cast<int>(wp);
        switch (r->left) {
        case LVIR_ICON:
            *r = IconRect(*w, *s, i);
            break;
        case LVIR_LABEL:
            *r = LabelRect(*w, *s, i);
            break;
        case LVIR_SELECTBOUNDS:
            *r = (s->exStyle & LVS_EX_FULLROWSELECT) ? RowRect(*w, *s, i) : LabelRect(*w, *s, i);
            r->left = IconRect(*w, *s, i).left;
            break;
        default:
            *r = RowRect(*w, *s, i);
            break;
        }
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        if (!lp || !Valid(*s, static_cast<LONG_PTR>(wp))) {
            return FALSE;
        }
        auto* r = reinterpret_cast<RECT*>(lp);
        const int sub = r->top;
        const int kind = r->left;
        const int i = static_cast<int>(wp);
        if (sub < 0 || sub >= std::max<int>(1, static_cast<int>(s->cols.size()))) {
            return FALSE;
        }
        if (sub == 0) {
            *r = kind == LVIR_ICON    ? IconRect(*w, *s, i)
                 : kind == LVIR_LABEL ? LabelRect(*w, *s, i)
                                      : RowRect(*w, *s, i);
        } else {
            *r = CellRect(*w, *s, i, sub);
            if (kind == LVIR_ICON) {
                r->right = r->left;
            }
        }
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        if (!lp) {
            return -1;
        }
        auto& ht = *reinterpret_cast<LVHITTESTINFO*>(lp);
        int sub = -1;
        ht.iItem = HitTest(*w, *s, ht.pt, &ht.flags, &sub);
        if (msg == LVM_SUBITEMHITTEST) {
            ht.iSubItem = ht.iItem >= 0 ? sub : -1;
        }
        return ht.iItem;
    }
    default:
        return ControlDefault(w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); });
    }
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<ListViewState>(h, msg, wp, lp, ListViewMessage);
}

}  // namespace zplat::comctl
