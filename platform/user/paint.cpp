// Painting: update regions, WM_PAINT and BeginPaint, the window surfaces behind GetDC, frames
// and captions, and pictures of whole windows.
//
// Every window keeps its own window-sized 32-bit surface. GetDC of a window draws into it (the
// drawing services reach it through their window-DC hook); a picture of a window is its surface
// with its visible children's pictures laid over it, each clipped to its parent's client area.
#include <algorithm>
#include <cstring>

#include "user/draw_helpers.h"

namespace zplat::user {
namespace {

// Carries the update rectangle from BeginPaint to WindowDcHook, since GetDC has no parameter for
// it. The rectangle is in client coordinates, and a null hwnd means no DC is being limited.
struct PaintClip {
    HWND hwnd = nullptr;
    RECT rect{};
};
PaintClip g_paintClip;  // set while BeginPaint asks for its DC

// Makes the surface match the window's present size. A size change installs a new surface without
// copying the old pixels, so the content has to be painted again. An empty side counts as one
// pixel: a rect of {10, 10, 10, 40} gets a 1 by 30 surface. After a failed allocation the window
// has no surface at all, and Compose skips its own pixels.
bool EnsureSurface(Window& w)
{
    int wd = std::max<int>(1, w.rect.right - w.rect.left);
    int ht = std::max<int>(1, w.rect.bottom - w.rect.top);
    if (w.surface && w.surface->width == wd && w.surface->height == ht) {
        return true;
    }
    auto s = std::make_shared<gdi::Surface>();
    if (!s->Allocate(wd, ht, 32, 4)) {
        w.surface.reset();
        return false;
    }
    w.surface = s;
    return true;
}

// Called by GetDC and GetWindowDC of a window, with the drawing services' lock held.
bool WindowDcHook(HWND hwnd, bool whole, gdi::WindowTarget* out)
{
    WindowPtr w = Peek(hwnd);
    if (!w) {
        return false;
    }
    // The desktop has no surface of its own here: its DCs draw on the screen surface, and the
    // request fails while there is none.
    if (w == Desktop()) {
        out->surface = gdi::ScreenSurface();
        out->visible = out->surface ? gdi::Region(out->surface->Bounds()) : gdi::Region();
        return out->surface != nullptr;
    }
    if (!EnsureSurface(*w)) {
        return false;
    }
    if (whole) {
        out->surface = w->surface;
        out->visible = gdi::Region(w->surface->Bounds());
        return true;
    }
    RECT ci = ClientInWindow(*w);
    // A window whose frame leaves no client area still gets a DC. It draws on a throwaway pixel
    // with an empty visible region, so GetDC succeeds and nothing shows.
    if (ci.right <= ci.left || ci.bottom <= ci.top) {
        auto scratch = std::make_shared<gdi::Surface>();
        if (!scratch->Allocate(1, 1, 32, 4)) {
            return false;
        }
        out->surface = scratch;
        out->visible = gdi::Region();
        return true;
    }
    // The view shares the window's pixels but starts at the client corner. With ci starting at (4,
    // 27), client pixel (0, 0) is window pixel (4, 27), which is why the visible region below
    // starts at zero.
    out->surface = gdi::Surface::View(w->surface, ci);
    if (!out->surface) {
        return false;
    }
    out->visible = gdi::Region(RECT{0, 0, ci.right - ci.left, ci.bottom - ci.top});
    // Only the client DC that BeginPaint asks for is cut down to the update rectangle. An empty
    // rectangle leaves an empty visible region, so a BeginPaint with nothing pending draws
    // nothing.
    if (g_paintClip.hwnd == hwnd) {
        out->visible = out->visible.Intersect(gdi::Region(g_paintClip.rect));
    }
    return true;
}

// Paints one window if it is marked. The frame goes first, through a window DC, then the procedure
// gets WM_PAINT and normally clears the mark by calling BeginPaint. The procedure may destroy the
// window, so alive is tested again afterwards.
void PaintOne(const WindowPtr& w)
{
    if (!w->alive || !w->needsPaint) {
        return;
    }
    PaintNonClient(w);
    Send(w, WM_PAINT, 0, 0, ZPLAT_MSG_PAINT);
    if (w->alive && w->needsPaint) {
        // A procedure that does not validate is not asked again (a real loop would spin).
        w->needsPaint = false;
        w->erase = false;
    }
}

// Lists marked windows parent first. A hidden window ends the descent, as its children cannot show
// either; their marks stay until it is visible. Collecting before painting keeps handlers from
// changing a child list while it is being walked.
void CollectPending(const WindowPtr& w, std::vector<WindowPtr>& out)
{
    if (!w->alive || !(w->style & WS_VISIBLE)) {
        return;
    }
    if (w->needsPaint) {
        out.push_back(w);
    }
    for (const WindowPtr& c : w->children) {
        CollectPending(c, out);
    }
}

// Draws w with its top left corner at (ox, oy) of the picture, then its children over it. The clip
// is passed by value and shrinks at each level, so a child cannot draw outside any of its
// ancestors' client areas.
void Compose(const Window& w, int ox, int oy, RECT clip, uint32_t* bits, int width, int height)
{
    RECT bounds{0, 0, width, height};
    // Cutting the clip to the picture first is what keeps every index into bits in range.
    IntersectRect(&clip, &clip, &bounds);
    RECT mine{ox, oy, ox + (w.rect.right - w.rect.left), oy + (w.rect.bottom - w.rect.top)};
    RECT area;
    if (!IntersectRect(&area, &clip, &mine)) {
        return;
    }
    if (w.surface) {
        const gdi::Surface& s = *w.surface;
        for (int y = area.top; y < area.bottom; ++y) {
            int sy = y - oy;
            // The surface is resized only when a DC is asked for, so it can be smaller than the
            // window's rect. Pixels it lacks keep what the picture already holds.
            if (sy < 0 || sy >= s.height) {
                continue;
            }
            for (int x = area.left; x < area.right; ++x) {
                int sx = x - ox;
                if (sx >= 0 && sx < s.width) {
                    bits[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = s.Get(sx, sy);
                }
            }
        }
    }
    RECT ci = ClientInWindow(w);
    RECT client{ox + ci.left, oy + ci.top, ox + ci.right, oy + ci.bottom};
    RECT childClip;
    if (!IntersectRect(&childClip, &area, &client)) {
        return;
    }
    // Bottom of the z-order first; windows that frame their siblings below all the others.
    for (bool under : {true, false}) {
        // The child list runs from top to bottom of the z-order, so it is walked backwards and
        // upper windows overwrite lower ones.
        for (auto it = w.children.rbegin(); it != w.children.rend(); ++it) {
            const Window& c = **it;
            if (!c.alive || !(c.style & WS_VISIBLE) || (c.paintsUnder || (c.exStyle & WS_EX_TRANSPARENT)) != under) {
                continue;
            }
            // A child's rect is relative to its parent's client area. In a parent drawn at (0, 0)
            // with its client at (4, 27), a child at (5, 5) lands at (9, 32).
            Compose(c, client.left + c.rect.left, client.top + c.rect.top, childClip, bits, width, height);
        }
    }
}

// Paints w and then its visible descendants on the way down, so a child that its parent's handler
// invalidates is still painted in this pass. The child list is copied because handlers may create
// or destroy windows; the copy also keeps the children's objects in existence.
void PaintTree(const WindowPtr& w)
{
    PaintOne(w);
    std::vector<WindowPtr> kids = w->children;
    for (const WindowPtr& c : kids) {
        if (c->alive && (c->style & WS_VISIBLE)) {
            PaintTree(c);
        }
    }
}

}  // namespace

// Registers the hook on the first call only; later calls do nothing.
void InstallDcHook()
{
    static bool done = false;
    if (!done) {
        done = true;
        gdi::SetWindowDcHook(&WindowDcHook);
    }
}

HFONT FontOf(const Window& w) { return w.font ? w.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Marks a client rectangle for painting, the whole client area if rc is null. children is 1 for
// all descendants, 0 for none, and -1 to descend only through windows without WS_CLIPCHILDREN.
// Nothing is painted here; PaintPending or PaintNow does that later.
void Invalidate(const WindowPtr& w, const RECT* rc, bool erase, int children)
{
    if (!w || !w->alive) {
        return;
    }
    SIZE cs = ClientSize(*w);
    RECT full{0, 0, cs.cx, cs.cy};
    RECT r = full;
    if (rc && !IntersectRect(&r, rc, &full)) {
        r = RECT{0, 0, 0, 0};
    }
    // With redraw off this window is not marked, but the descent to its children below still takes
    // place.
    if (!IsRectEmpty(&r) && w->redraw) {
        // The update area is one bounding rectangle: {0, 0, 10, 10} and {50, 50, 60, 60} join to
        // {0, 0, 60, 60}. If nothing was pending, w->update may be stale and is replaced instead.
        if (w->needsPaint) {
            UnionRect(&w->update, &w->update, &r);
        } else {
            w->update = r;
        }
        w->needsPaint = true;
        // An erase request sticks until the window is painted or validated, even if later calls do
        // not ask for one.
        w->erase = w->erase || erase;
    }
    if (IsRectEmpty(&r)) {
        return;
    }
    const bool recurse = children == 1 || (children == -1 && !(w->style & WS_CLIPCHILDREN));
    if (!recurse) {
        return;
    }
    std::vector<WindowPtr> kids = w->children;
    for (const WindowPtr& c : kids) {
        if (!c->alive || !(c->style & WS_VISIBLE)) {
            continue;
        }
        RECT hit;
        if (!IntersectRect(&hit, &r, &c->rect)) {
            continue;
        }
        RECT ci = ClientInWindow(*c);
        // Moves the hit from the parent's client coordinates to the child's. For a child at {20,
        // 30, 80, 90} with a frame of 1, a full hit becomes {-1, -1, 59, 59}, and the recursive
        // call cuts it to the client area. A hit on the frame alone is then empty and marks
        // nothing.
        OffsetRect(&hit, -(c->rect.left + ci.left), -(c->rect.top + ci.top));
        Invalidate(c, &hit, erase, children == 1 ? 1 : -1);
    }
}

void PaintPending()
{
    // Handlers may invalidate windows while they paint, so the tree is collected again after each
    // round. The limit of 16 ends the loop when windows keep invalidating each other; what is
    // still marked waits for the next call.
    for (int round = 0; round < 16; ++round) {
        std::vector<WindowPtr> pending;
        for (const WindowPtr& top : Desktop()->children) {
            CollectPending(top, pending);
        }
        if (pending.empty()) {
            return;
        }
        for (const WindowPtr& w : pending) {
            // An earlier handler in this round may have painted or destroyed this window; PaintOne
            // tests for both.
            PaintOne(w);
        }
    }
}

void PaintNow(const WindowPtr& w, bool children)
{
    if (children) {
        PaintTree(w);
    } else {
        PaintOne(w);
    }
}

// Draws the frame from the outside in. r is what remains inside the parts already drawn, so the
// order of the steps decides where each part lands.
void PaintNonClient(const WindowPtr& w)
{
    RECT in = NcInsets(w->style, w->exStyle);
    if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) {
        return;
    }
    HDC dc = GetWindowDC(w->handle);
    if (!dc) {
        return;
    }
    RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    if (w->style & (WS_THICKFRAME | WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
        FrameSolid(dc, r, SysColor(COLOR_WINDOWFRAME));
        RECT band = r;
        InflateRect(&band, -1, -1);
        // With the outer line this makes 4 pixels for a sizing frame and 3 for a dialog frame, the
        // values Metric reports for SM_CXFRAME and SM_CXDLGFRAME.
        const int thick = (w->style & WS_THICKFRAME) ? 3 : 2;
        for (int i = 0; i < thick; ++i) {
            FrameSolid(dc, band, SysColor(COLOR_3DFACE));
            InflateRect(&band, -1, -1);
        }
        r = band;
    } else if (w->style & WS_BORDER) {
        FrameSolid(dc, r, SysColor(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared;
    // either bit alone gives no caption.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        RECT cap{r.left, r.top, r.right, r.top + 23};
        const bool active = ActiveWindow() == w->handle;
        FillSolid(dc, cap, SysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        RECT text = cap;
        text.left += 6;
        if (w->style & WS_SYSMENU) {
            text.right -= 24;
            RECT box{cap.right - 22, cap.top + 3, cap.right - 4, cap.bottom - 3};
            DrawLabel(dc, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), u"x", box,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE, SysColor(COLOR_CAPTIONTEXT));
        }
        DrawLabel(dc, static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), w->text, text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                  SysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        r.top += 23;
    }
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        DrawEdge3D(dc, r, Edge::Sunken);
    }
    if (w->exStyle & WS_EX_STATICEDGE) {
        FrameSolid(dc, r, SysColor(COLOR_3DSHADOW));
    }
    ReleaseDC(w->handle, dc);
}

}  // namespace zplat::user

using namespace zplat::user;

WINBASEAPI BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    ZUSER_LOCK;
    // A null window means every top-level window and all its descendants, in full; lpRect is not
    // used then.
    if (!hWnd) {
        std::vector<WindowPtr> tops = Desktop()->children;
        for (const WindowPtr& t : tops) {
            Invalidate(t, nullptr, bErase != FALSE, 1);
        }
        return TRUE;
    }
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return FALSE;
    }
    Invalidate(w, lpRect, bErase != FALSE, -1);
    return TRUE;
}

WINBASEAPI BOOL ValidateRect(HWND hWnd, const RECT* lpRect)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return FALSE;
    }
    RECT both;
    // Validation is all or nothing: the union equals lpRect only if lpRect covers the update
    // rectangle. With {10, 10, 20, 20} pending, {0, 0, 50, 50} clears it, while {0, 0, 15, 50}
    // gives a union of {0, 0, 20, 50} and leaves everything pending.
    if (!lpRect || (UnionRect(&both, lpRect, &w->update) && EqualRect(&both, lpRect))) {
        w->needsPaint = false;
        w->erase = false;
        w->update = RECT{0, 0, 0, 0};
    }
    return TRUE;
}

WINBASEAPI BOOL UpdateWindow(HWND hWnd)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return FALSE;
    }
    // Children keep their own marks, as only this window is painted. A window that is not visible
    // stays marked, and the call still succeeds.
    if (Visible(*w)) {
        PaintNow(w, false);
    }
    return TRUE;
}

WINBASEAPI BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags)
{
    ZUSER_LOCK;
    std::vector<WindowPtr> targets;
    if (!hWnd) {
        targets = Desktop()->children;
    } else {
        WindowPtr w = Lookup(hWnd);
        if (!w) {
            return FALSE;
        }
        targets.push_back(w);
    }
    RECT box;
    const RECT* rc = lprcUpdate;
    // A region takes precedence over the rectangle but is reduced to its bounding box.
    if (hrgnUpdate && GetRgnBox(hrgnUpdate, &box) != ERROR) {
        rc = &box;
    }
    const int children = (flags & RDW_ALLCHILDREN) ? 1 : (flags & RDW_NOCHILDREN) ? 0 : -1;
    for (const WindowPtr& w : targets) {
        if (flags & RDW_INVALIDATE) {
            Invalidate(w, rc, (flags & RDW_ERASE) != 0, children);
        } else if (flags & RDW_VALIDATE) {
            // ValidateRect takes the lock that this function already holds, so the lock must admit
            // its own thread again.
            ValidateRect(w->handle, rc);
        }
        if ((flags & RDW_UPDATENOW) && Visible(*w)) {
            PaintNow(w, !(flags & RDW_NOCHILDREN));
        }
    }
    return TRUE;
}

WINBASEAPI BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w) {
        return FALSE;
    }
    if (lpRect) {
        *lpRect = w->needsPaint ? w->update : RECT{0, 0, 0, 0};
    }
    return w->needsPaint ? TRUE : FALSE;
}

WINBASEAPI HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    ZUSER_LOCK;
    WindowPtr w = LookupWithOut(hWnd, lpPaint);
    if (!w) {
        return nullptr;
    }
    std::memset(lpPaint, 0, sizeof *lpPaint);
    RECT upd = w->needsPaint ? w->update : RECT{0, 0, 0, 0};
    const bool erase = w->needsPaint && w->erase;
    // The window is validated here and not in EndPaint, which only releases the DC. The values are
    // therefore read out first.
    w->needsPaint = false;
    w->erase = false;
    w->update = RECT{0, 0, 0, 0};
    // The clip is set just for this one GetDC, so DCs that handlers ask for later are not limited
    // by it.
    g_paintClip = PaintClip{hWnd, upd};
    HDC dc = GetDC(hWnd);
    g_paintClip = PaintClip{};
    if (!dc) {
        return nullptr;
    }
    lpPaint->hdc = dc;
    lpPaint->rcPaint = upd;
    if (erase) {
        // A zero answer means the procedure did not erase, so fErase tells the painter to do it.
        // The erasing uses the clipped DC and stays within the update rectangle.
        lpPaint->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
    }
    return dc;
}

WINBASEAPI BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    ZUSER_LOCK;
    if (!lpPaint) {
        return FALSE;
    }
    ReleaseDC(hWnd, lpPaint->hdc);
    return TRUE;
}

WINBASEAPI HBITMAP ZPlat_UserSnapshot(HWND hwnd)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hwnd);
    if (!w || w == Desktop()) {
        return nullptr;
    }
    // Every visible descendant is marked and painted before the picture is put together, so it
    // does not depend on what was painted earlier.
    Invalidate(w, nullptr, true, 1);
    PaintTree(w);
    if (!w->alive) {
        return nullptr;
    }
    // The size is read after painting, because a handler may have resized the window.
    const int width = std::max<int>(1, w->rect.right - w->rect.left);
    const int height = std::max<int>(1, w->rect.bottom - w->rect.top);
    uint32_t* bits = nullptr;
    HBITMAP bm = zplat::gdi::CreateDib32(width, height, &bits);
    if (!bm) {
        return nullptr;
    }
    Compose(*w, 0, 0, RECT{0, 0, width, height}, bits, width, height);
    return bm;
}
