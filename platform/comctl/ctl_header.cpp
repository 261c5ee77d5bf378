// The header control (SysHeader32): a row of column captions, each with a width. The list view
// makes one for its report view and keeps it in step with its columns. A click on an item of a
// header with HDS_BUTTONS sends HDN_ITEMCLICKW to its parent when the button is released.
#include <algorithm>

#include "comctl/comctl_internal.h"

namespace zplat::comctl {
namespace {

struct HeaderItem {
    std::u16string text;
    int width = 0;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM lParam = 0;
    int image = 0;
    int order = 0;
};

struct HeaderState : ControlState {
    std::vector<HeaderItem> items;
    int margin = 6;    // HDM_GETBITMAPMARGIN: three edge widths
    int pressed = -1;  // the item the mouse pressed (HDS_BUTTONS)
};

RECT ItemRect(const Window& w, const HeaderState& s, int index)
{
    int x = 0;
    for (int i = 0; i < index; ++i) {
        x += s.items[static_cast<size_t>(i)].width;
    }
    return RECT{x, 0, x + s.items[static_cast<size_t>(index)].width, ClientSize(w).cy};
}

int ItemAt(const Window& w, const HeaderState& s, POINT pt)
{
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        RECT r = ItemRect(w, s, i);
        if (PtInRect(&r, pt)) {
            return i;
        }
    }
    return -1;
}

// What HDM_SETITEMW and HDM_GETITEMW copy besides the text and the item data.
constexpr MaskedNumber<HeaderItem, HDITEMW> kNumbers[] = {
    {HDI_WIDTH, &HeaderItem::width, &HDITEMW::cxy, 0},
    {HDI_FORMAT, &HeaderItem::fmt, &HDITEMW::fmt},
    {HDI_IMAGE, &HeaderItem::image, &HDITEMW::iImage},
    {HDI_ORDER, &HeaderItem::order, &HDITEMW::iOrder},
};

void Take(HeaderItem& it, const HDITEMW& hd)
{
    if (hd.mask & HDI_TEXT) {
        it.text = Text(hd.pszText);
    }
    if (hd.mask & HDI_LPARAM) {
        it.lParam = hd.lParam;
    }
    TakeMasked(it, hd, hd.mask, kNumbers);
}

void Give(const HeaderItem& it, HDITEMW& hd)
{
    if (hd.mask & HDI_TEXT) {
        CopyOut(hd.pszText, hd.cchTextMax, it.text);
    }
    if (hd.mask & HDI_LPARAM) {
        hd.lParam = it.lParam;
    }
    GiveMasked(it, hd, hd.mask, kNumbers);
}

void Paint(const WindowPtr& w, const HeaderState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    RECT all{0, 0, cs.cx, cs.cy};
    FillSolid(dc, all, SysColor(COLOR_BTNFACE));
    const bool enabled = EnabledChain(*w);
    int right = 0;
    for (int i = 0; i < static_cast<int>(s.items.size()); ++i) {
        RECT r = ItemRect(*w, s, i);
        right = r.right;
        RECT e = r;
        DrawEdge3D(dc, e, s.pressed == i ? Edge::Sunken : Edge::Raised);
        // The text keeps the margin from the item's sides (the edge lies within it), so that an
        // item as wide as its text and two margins shows the whole text.
        RECT t{r.left + s.margin, e.top, r.right - s.margin, e.bottom};
        UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        const int just = s.items[static_cast<size_t>(i)].fmt & HDF_JUSTIFYMASK;
        fmt |= just == HDF_RIGHT ? DT_RIGHT : just == HDF_CENTER ? DT_CENTER : DT_LEFT;
        DrawLabel(dc, FontOf(*w), s.items[static_cast<size_t>(i)].text, t, fmt,
                  SysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    if (right < cs.cx) {
        RECT rest{right, 0, cs.cx, cs.cy};
        DrawEdge3D(dc, rest, Edge::Raised);
    }
}

}  // namespace

namespace {

LRESULT HeaderMessage(const WindowPtr& w, HeaderState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    const int count = static_cast<int>(s->items.size());
    switch (msg) {
    case HDM_GETITEMCOUNT:
        return count;
    case HDM_INSERTITEMW: {
        if (!lp) {
            return -1;
        }
        HeaderItem it;
        Take(it, *reinterpret_cast<const HDITEMW*>(lp));
        const int at = std::clamp(static_cast<int>(wp), 0, count);
        s->items.insert(s->items.begin() + at, it);
        Invalidate(w, nullptr, true, 0);
        return at;
    }
    case HDM_DELETEITEM:
        if (static_cast<int>(wp) < 0 || static_cast<int>(wp) >= count) {
            return FALSE;
        }
        s->items.erase(s->items.begin() + static_cast<ptrdiff_t>(wp));
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case HDM_GETITEMW:
        if (!lp || static_cast<int>(wp) < 0 || static_cast<int>(wp) >= count) {
            return FALSE;
        }
        Give(s->items[wp], *reinterpret_cast<HDITEMW*>(lp));
        return TRUE;
    case HDM_SETITEMW:
        if (!lp || static_cast<int>(wp) < 0 || static_cast<int>(wp) >= count) {
            return FALSE;
        }
        Take(s->items[wp], *reinterpret_cast<const HDITEMW*>(lp));
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case HDM_GETITEMRECT:
        if (!lp || static_cast<int>(wp) < 0 || static_cast<int>(wp) >= count) {
            return FALSE;
        }
        *reinterpret_cast<RECT*>(lp) = ItemRect(*w, *s, static_cast<int>(wp));
        return TRUE;
    case HDM_GETBITMAPMARGIN:
        return s->margin;
    case HDM_SETBITMAPMARGIN: {
        const int old = s->margin;
        s->margin = std::max(0, static_cast<int>(wp));
        Invalidate(w, nullptr, true, 0);
        return old;
    }
    case WM_LBUTTONDOWN: {
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        if (w->style & HDS_BUTTONS) {
            s->pressed = ItemAt(*w, *s, pt);
            Invalidate(w, nullptr, true, 0);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        const int item = s->pressed;
        if (item < 0) {
            return 0;
        }
        s->pressed = -1;
        Invalidate(w, nullptr, true, 0);
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        if ((w->style & HDS_BUTTONS) && ItemAt(*w, *s, pt) == item) {
            NMHEADERW nm{};
            nm.iItem = item;
            nm.iButton = 0;
            Notify(*w, HDN_ITEMCLICKW, &nm.hdr);
        }
        return 0;
    }
    default:
        return ControlDefault(w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); });
    }
}

}  // namespace

LRESULT CALLBACK HeaderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<HeaderState>(h, msg, wp, lp, HeaderMessage);
}

}  // namespace zplat::comctl
