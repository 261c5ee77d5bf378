// DrawEdge, DrawFrameControl and LoadImageW: the drawing and image services that owner-drawn
// controls use.
#include <algorithm>

#include "user/draw_helpers.h"
#include "user/icons.h"

namespace zplat::user {
namespace {

// One border line of DrawEdge on the chosen sides of r, then r shrinks by it on those sides.
void Border(HDC dc, RECT& r, UINT sides, COLORREF topLeft, COLORREF bottomRight)
{
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    if (sides & BF_LEFT) {
        FillSolid(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    }
    if (sides & BF_TOP) {
        FillSolid(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    }
    if (sides & BF_RIGHT) {
        FillSolid(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    }
    if (sides & BF_BOTTOM) {
        FillSolid(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    }
    r.left += (sides & BF_LEFT) ? 1 : 0;
    r.top += (sides & BF_TOP) ? 1 : 0;
    r.right -= (sides & BF_RIGHT) ? 1 : 0;
    r.bottom -= (sides & BF_BOTTOM) ? 1 : 0;
}

// A small filled triangle pointing up, down, left or right, centred in r.
void Arrow(HDC dc, const RECT& r, UINT dir, COLORREF c)
{
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (int i = 0; i < 4; ++i) {
        switch (dir) {
        case DFCS_SCROLLUP:
            FillSolid(dc, RECT{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, c);
            break;
        case DFCS_SCROLLLEFT:
            FillSolid(dc, RECT{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}, c);
            break;
        case DFCS_SCROLLRIGHT:
            FillSolid(dc, RECT{cx + 1 - i, cy - i, cx + 2 - i, cy + i + 1}, c);
            break;
        default:
            FillSolid(dc, RECT{cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i}, c);
            break;
        }
    }
}

}  // namespace
}  // namespace zplat::user

using namespace zplat::user;

// The outer border (BDR_RAISEDOUTER: 3D light over 3D dark shadow; BDR_SUNKENOUTER: 3D shadow
// over 3D highlight), then the inner one (BDR_RAISEDINNER: 3D highlight over 3D shadow;
// BDR_SUNKENINNER: 3D dark shadow over 3D light), on the sides of grfFlags. BF_FLAT draws them
// in 3D shadow and the face colour, BF_MONO in the frame and window colours; BF_MIDDLE fills
// what is left (the window colour when flat or mono, else the face), BF_ADJUST leaves it in qrc.
WINBASEAPI BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags)
{
    if (!qrc || (grfFlags & BF_DIAGONAL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT r = *qrc;
    const UINT sides = grfFlags & BF_RECT;
    const bool mono = grfFlags & BF_MONO, flat = (grfFlags & BF_FLAT) && !mono;
    struct Layer {
        UINT bits, raisedBit;
        int raised[2], sunken[2];  // system colours of the top-left and the bottom-right lines
        int mono, flat;
    };
    static const Layer kLayers[] = {
        {BDR_RAISEDOUTER | BDR_SUNKENOUTER,
         BDR_RAISEDOUTER,
         {COLOR_3DLIGHT, COLOR_3DDKSHADOW},
         {COLOR_3DSHADOW, COLOR_3DHIGHLIGHT},
         COLOR_WINDOWFRAME,
         COLOR_3DSHADOW},
        {BDR_RAISEDINNER | BDR_SUNKENINNER,
         BDR_RAISEDINNER,
         {COLOR_3DHIGHLIGHT, COLOR_3DSHADOW},
         {COLOR_3DDKSHADOW, COLOR_3DLIGHT},
         COLOR_WINDOW,
         COLOR_3DFACE},
    };
    for (const Layer& l : kLayers) {
        const UINT bits = edge & l.bits;
        if (!bits) {
            continue;
        }
        const int* pair = (bits & l.raisedBit) ? l.raised : l.sunken;
        Border(hdc, r, sides,
               SysColor(mono   ? l.mono
                        : flat ? l.flat
                               : pair[0]),
               SysColor(mono   ? l.mono
                        : flat ? l.flat
                               : pair[1]));
    }
    if ((grfFlags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top) {
        FillSolid(hdc, r, SysColor(mono || flat ? COLOR_WINDOW : COLOR_3DFACE));
    }
    if (grfFlags & BF_ADJUST) {
        *qrc = r;
    }
    return TRUE;
}

// Buttons (push buttons, check boxes, radio buttons) and scroll-bar arrows; captions and menu
// parts are not drawn (FALSE).
WINBASEAPI BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState)
{
    if (!lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RECT r = *lprc;
    const bool enabled = !(uState & DFCS_INACTIVE), pushed = uState & DFCS_PUSHED;
    const UINT flat = (uState & DFCS_FLAT) ? BF_FLAT : (uState & DFCS_MONO) ? BF_MONO : 0;
    if (uType == DFC_BUTTON) {
        const UINT kind = uState & 0x1F;
        if (kind == DFCS_BUTTONPUSH) {
            DrawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_SOFT | flat);
            return TRUE;
        }
        // The box, 13 x 13, centred vertically at the rectangle's left.
        const int size = std::min<int>(13, std::min(r.right - r.left, r.bottom - r.top));
        RECT box{r.left, r.top + (r.bottom - r.top - size) / 2, 0, 0};
        box.right = box.left + size;
        box.bottom = box.top + size;
        if (kind == DFCS_BUTTONCHECK || kind == DFCS_BUTTON3STATE) {
            const UINT state =
                (uState & DFCS_CHECKED) ? (kind == DFCS_BUTTON3STATE ? BST_INDETERMINATE : BST_CHECKED) : BST_UNCHECKED;
            DrawCheckBox(hdc, box, state, enabled);
            return TRUE;
        }
        if (kind == DFCS_BUTTONRADIO || kind == DFCS_BUTTONRADIOIMAGE) {
            DrawRadioButton(hdc, box, (uState & DFCS_CHECKED) != 0, enabled);
            return TRUE;
        }
        return FALSE;
    }
    if (uType == DFC_SCROLL) {
        UINT dir = uState & 0x1F;
        if (dir == DFCS_SCROLLCOMBOBOX) {
            dir = DFCS_SCROLLDOWN;
        }
        if (dir > DFCS_SCROLLRIGHT) {
            return FALSE;
        }
        DrawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | flat);
        if (pushed) {
            OffsetRect(&r, 1, 1);
        }
        Arrow(hdc, r, dir, SysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        return TRUE;
    }
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// Bitmaps, icons and cursors of a module's resources (of the system with a NULL instance and
// an OBM_/OIC_/OCR_ id). A bitmap is stretched to cx x cy when they are given. Files
// (LR_LOADFROMFILE) are not read.
WINBASEAPI HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    if (fuLoad & LR_LOADFROMFILE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    switch (type) {
    case IMAGE_BITMAP: {
        HBITMAP bm = LoadBitmapW(hInst, name);
        BITMAP info{};
        if (!bm || (cx == 0 && cy == 0) || !GetObjectW(bm, sizeof info, &info) ||
            (cx == info.bmWidth && cy == info.bmHeight)) {
            return bm;
        }
        const int w = cx ? cx : info.bmWidth, h = cy ? cy : info.bmHeight;
        HDC screen = GetDC(nullptr);
        HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
        HBITMAP sized = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        HGDIOBJ oldFrom = SelectObject(from, bm), oldTo = SelectObject(to, sized);
        SetStretchBltMode(to, COLORONCOLOR);
        StretchBlt(to, 0, 0, w, h, from, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        DeleteDC(from);
        DeleteDC(to);
        DeleteObject(bm);
        return sized;
    }
    case IMAGE_ICON:
        return LoadIconW(hInst, name);
    case IMAGE_CURSOR:
        return LoadCursorW(hInst, name);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}
