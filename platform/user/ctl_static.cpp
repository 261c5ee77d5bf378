// The STATIC control: text, icons, bitmaps, rectangles, frames, etched lines and owner-drawn
// statics.
#include "user/controls.h"
#include "user/draw_helpers.h"
#include "user/icons.h"

namespace zplat::user {
namespace {

// Paints a static control and answers its messages. StaticProc passes messages to StaticMessage by
// way of ControlProc, together with a creation step that loads the picture named in the window
// text. The picture and its kind live in StaticState: LoadImageOf and SetImage write them, while
// Paint, FitToImage and the messages that ask for the picture read them. The type bits of the
// window style decide what Paint draws and which pictures are loaded.
struct StaticState : ControlState {
    HANDLE image = nullptr;
    UINT imageType = IMAGE_BITMAP;
};

// The types are numbers and not flags, so the masked value has to be compared whole: SS_ICON is 3
// and would pass a bit test for SS_CENTER, which is 1.
DWORD TypeOf(const Window& w) { return w.style & SS_TYPEMASK; }

// The statics that are a filled rectangle or a frame in one system colour.
struct SolidStatic {
    DWORD type;
    bool frame;
    int color;
};
// clang-format off
constexpr SolidStatic kSolidStatics[] = {
    {SS_BLACKRECT,  false, COLOR_WINDOWFRAME},
    {SS_GRAYRECT,   false, COLOR_BACKGROUND},
    {SS_WHITERECT,  false, COLOR_WINDOW},
    {SS_BLACKFRAME, true,  COLOR_WINDOWFRAME},
    {SS_GRAYFRAME,  true,  COLOR_BACKGROUND},
    {SS_WHITEFRAME, true,  COLOR_WINDOW},
};
// clang-format on

void Paint(const WindowPtr& w, StaticState& s, HDC dc)
{
    // Owner-drawn, solid and etched statics return early; the rest get a background brush and then
    // a picture or a label.
    const DWORD t = TypeOf(*w);
    const bool enabled = EnabledChain(*w);
    SIZE cs = ClientSize(*w);
    RECT r{0, 0, cs.cx, cs.cy};
    if (t == SS_OWNERDRAW) {
        SendDrawItem(*w, ODT_STATIC, 0, ODA_DRAWENTIRE, enabled ? 0 : ODS_DISABLED, dc, r);
        return;
    }
    for (const SolidStatic& k : kSolidStatics) {
        if (k.type == t) {
            (k.frame ? FrameSolid : FillSolid)(dc, r, SysColor(k.color));
            return;
        }
    }
    switch (t) {
    case SS_ETCHEDHORZ: {
        // The line is 2 pixels thick whatever the control's height: a control of 100 by 20 gets a
        // strip of 100 by 2 at its top.
        RECT line{0, 0, cs.cx, 2};
        DrawEdge3D(dc, line, Edge::Etched);
        return;
    }
    case SS_ETCHEDVERT: {
        RECT line{0, 0, 2, cs.cy};
        DrawEdge3D(dc, line, Edge::Etched);
        return;
    }
    case SS_ETCHEDFRAME:
        DrawEdge3D(dc, r, Edge::Etched);
        return;
    default:
        break;
    }
    // Has to come before GetTextColor, because whoever answers WM_CTLCOLORSTATIC may set the text
    // colour of the DC.
    HBRUSH brush = ControlColor(*w, dc, WM_CTLCOLORSTATIC);
    COLORREF color = enabled ? GetTextColor(dc) : SysColor(COLOR_GRAYTEXT);
    FillRect(dc, &r, brush);
    if (t == SS_ICON || t == SS_BITMAP) {
        DrawPicture(dc, s.imageType, s.image, r, (w->style & SS_CENTERIMAGE) != 0);
        return;
    }
    UINT fmt = DT_EXPANDTABS;
    switch (t) {
    case SS_CENTER:
        fmt |= DT_CENTER | DT_WORDBREAK;
        break;
    case SS_RIGHT:
        fmt |= DT_RIGHT | DT_WORDBREAK;
        break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
        fmt |= DT_LEFT | DT_SINGLELINE;
        break;
    default:
        fmt |= DT_LEFT | DT_WORDBREAK;
        break;
    }
    if (w->style & SS_NOPREFIX) {
        fmt |= DT_NOPREFIX;
    }
    if (w->style & SS_CENTERIMAGE) {
        // DT_VCENTER works only with DT_SINGLELINE, so word breaking has to go.
        fmt = (fmt & ~static_cast<UINT>(DT_WORDBREAK)) | DT_VCENTER | DT_SINGLELINE;
    }
    DrawLabel(dc, FontOf(*w), w->text, r, fmt, color);
}

// The icon or bitmap a template names for an SS_ICON or SS_BITMAP static.
void LoadImageOf(const WindowPtr& w, StaticState& s, const CREATESTRUCTW* cs)
{
    const DWORD t = TypeOf(*w);
    // A resource id in lpszName is a number and not a pointer, so name[0] below must not be
    // reached with one.
    if ((t != SS_ICON && t != SS_BITMAP) || !cs || !cs->lpszName || IS_INTRESOURCE(cs->lpszName)) {
        return;
    }
    LPCWSTR name = cs->lpszName;
    // A first unit of 0xFFFF marks an ordinal in the second: {0xFFFF, 101} loads resource 101. The
    // dialog manager builds such titles.
    if (name[0] == 0xFFFF) {
        name = MAKEINTRESOURCEW(name[1]);
    } else if (!name[0]) {
        return;
    }
    if (t == SS_ICON) {
        s.image = LoadIconW(cs->hInstance, name);
        if (!s.image && IS_INTRESOURCE(name)) {
            s.image = LoadIconW(nullptr, name);  // the system icons by their ids
        }
        s.imageType = IMAGE_ICON;
    } else {
        s.image = LoadBitmapW(cs->hInstance, name);
        s.imageType = IMAGE_BITMAP;
    }
}

void FitToImage(const WindowPtr& w, const StaticState& s)
{
    // With SS_CENTERIMAGE the control keeps its size and the picture is placed inside it.
    if (!s.image || (w->style & SS_CENTERIMAGE)) {
        return;
    }
    // An icon counts as 32 by 32 without being measured; a bitmap of 16 by 40 makes the control 16
    // by 40.
    int cx = 32, cy = 32;
    if (s.imageType == IMAGE_BITMAP) {
        BITMAP bm{};
        if (GetObjectW(s.image, sizeof bm, &bm) != sizeof bm) {
            return;
        }
        cx = bm.bmWidth;
        cy = bm.bmHeight;
    }
    PositionWindow(w, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Returns the previous handle without deleting it, so it is left to the sender of the message. A
// null image keeps the control's size and still repaints.
HANDLE SetImage(const WindowPtr& w, StaticState& s, UINT type, HANDLE image)
{
    HANDLE old = s.image;
    s.image = image;
    s.imageType = type;
    FitToImage(w, s);
    Invalidate(w, nullptr, true, 0);
    return old;
}

}  // namespace

namespace {

LRESULT StaticMessage(const WindowPtr& w, StaticState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->handle;
    switch (msg) {
    case WM_CREATE:
        FitToImage(w, *s);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // Without SS_NOTIFY the mouse goes through to the window beneath.
        return (w->style & SS_NOTIFY) ? DefWindowProcW(h, msg, wp, lp) : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (w->style & SS_NOTIFY) {
            NotifyCommand(*w, STN_CLICKED);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if (w->style & SS_NOTIFY) {
            NotifyCommand(*w, STN_DBLCLK);
        }
        return 0;
    case WM_ENABLE:
        if (w->style & SS_NOTIFY) {
            NotifyCommand(*w, wp ? STN_ENABLE : STN_DISABLE);
        }
        // Disabled text is drawn in COLOR_GRAYTEXT, so the change shows only after a repaint, with
        // or without SS_NOTIFY.
        Invalidate(w, nullptr, true, 0);
        return 0;
    case STM_SETICON:
        return reinterpret_cast<LRESULT>(SetImage(w, *s, IMAGE_ICON, reinterpret_cast<HANDLE>(wp)));
    case STM_GETICON:
        return s->imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->image) : 0;
    case STM_SETIMAGE:
        // An unsupported kind leaves the present picture in place.
        if (wp != IMAGE_BITMAP && wp != IMAGE_ICON) {
            return 0;
        }
        return reinterpret_cast<LRESULT>(SetImage(w, *s, static_cast<UINT>(wp), reinterpret_cast<HANDLE>(lp)));
    case STM_GETIMAGE:
        return s->imageType == wp ? reinterpret_cast<LRESULT>(s->image) : 0;
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); }, kRepaintOnText);
    }
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<StaticState>(h, msg, wp, lp, StaticMessage,
                                    [](const WindowPtr& w, StaticState& s, LPARAM create) {
                                        // The border follows from the extended style, so SS_SUNKEN
                                        // is translated into it at creation.
                                        if (w->style & SS_SUNKEN) {
                                            w->exStyle |= WS_EX_STATICEDGE;
                                        }
                                        LoadImageOf(w, s, reinterpret_cast<const CREATESTRUCTW*>(create));
                                    });
}

}  // namespace zplat::user
