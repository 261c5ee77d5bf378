// The BUTTON control: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons.
#include "user/controls.h"
#include "user/draw_helpers.h"
#include "user/icons.h"

namespace zplat::user {
namespace {

struct ButtonState : ControlState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;  // pressed by the mouse or the space bar, not yet released
    bool focused = false;
    bool tracking = false;   // a mouse press is in progress
    bool clicking = false;   // BM_CLICK is pressing the button
    bool dontClick = false;  // BM_SETDONTCLICK: a radio button getting the focus is not clicked
    HANDLE image = nullptr;
    UINT imageType = IMAGE_BITMAP;
};

DWORD TypeOf(const Window& w) { return w.style & BS_TYPEMASK; }

bool IsCheck(DWORD t) { return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE; }

bool IsRadio(DWORD t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }

bool IsPush(DWORD t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON || t == BS_PUSHBOX; }

LRESULT DlgCode(const Window& w)
{
    switch (TypeOf(w)) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_USERBUTTON:
    case BS_PUSHBOX:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

void SetCheck(const WindowPtr& w, ButtonState& s, WPARAM value)
{
    const DWORD t = TypeOf(*w);
    if (!IsCheck(t) && !IsRadio(t)) {
        return;
    }
    UINT v = static_cast<UINT>(value) & 3;
    if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) {
        v = BST_CHECKED;
    }
    if (v > BST_INDETERMINATE) {
        v = BST_CHECKED;
    }
    if (IsRadio(t)) {
        // A checked radio button is the one Tab stops at in its group.
        if (v) {
            w->style |= WS_TABSTOP;
        } else {
            w->style &= ~static_cast<DWORD>(WS_TABSTOP);
        }
    }
    if (s.check != v) {
        s.check = v;
        Invalidate(w, nullptr, true, 0);
    }
}

// What a completed click does: the automatic styles change their state, then the parent hears
// BN_CLICKED.
void Clicked(const WindowPtr& w, ButtonState& s)
{
    switch (TypeOf(*w)) {
    case BS_AUTOCHECKBOX:
        SetCheck(w, s, s.check ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        SetCheck(w, s, (s.check + 1) % 3);
        break;
    case BS_AUTORADIOBUTTON:
        CheckRadioInGroup(w);
        break;
    default:
        break;
    }
    if (w->alive) {
        NotifyCommand(*w, BN_CLICKED);
    }
}

void Paint(const WindowPtr& w, ButtonState& s, HDC dc)
{
    const DWORD t = TypeOf(*w);
    const bool enabled = EnabledChain(*w);
    SIZE cs = ClientSize(*w);
    RECT r{0, 0, cs.cx, cs.cy};
    if (t == BS_OWNERDRAW) {
        SendDrawItem(*w, ODT_BUTTON, 0, ODA_DRAWENTIRE,
                     (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED), dc, r);
        return;
    }
    const bool pushLike = IsPush(t) || ((IsCheck(t) || IsRadio(t)) && (w->style & BS_PUSHLIKE));
    HBRUSH brush = ControlColor(*w, dc, pushLike ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    COLORREF textColor = enabled ? GetTextColor(dc) : SysColor(COLOR_GRAYTEXT);
    FillRect(dc, &r, brush);
    const HFONT font = FontOf(*w);
    const bool multi = (w->style & BS_MULTILINE) != 0;
    if (pushLike) {
        RECT face = r;
        if (t == BS_DEFPUSHBUTTON) {
            FrameSolid(dc, face, SysColor(COLOR_WINDOWFRAME));
            InflateRect(&face, -1, -1);
        }
        FillSolid(dc, face, SysColor(COLOR_3DFACE));
        const bool down = s.pushed || (!IsPush(t) && s.check);
        DrawEdge3D(dc, face, down ? Edge::Sunken : Edge::Raised);
        if (w->style & (BS_ICON | BS_BITMAP)) {
            DrawPicture(dc, s.imageType, s.image, face, true);
        } else {
            RECT tr = face;
            if (down) {
                OffsetRect(&tr, 1, 1);
            }
            UINT fmt = DT_CENTER | (multi ? DT_WORDBREAK : (DT_VCENTER | DT_SINGLELINE));
            DrawLabel(dc, font, w->text, tr, fmt, textColor);
        }
        if (s.focused) {
            RECT fr = face;
            InflateRect(&fr, -2, -2);
            DrawFocusRect(dc, &fr);
        }
        return;
    }
    if (t == BS_GROUPBOX) {
        const int lh = LineHeight(font);
        RECT frame{0, lh / 2, cs.cx, cs.cy};
        DrawEdge3D(dc, frame, Edge::Etched);
        if (!w->text.empty()) {
            RECT calc{0, 0, cs.cx - 16, lh};
            DrawLabel(dc, font, w->text, calc, DT_CALCRECT | DT_SINGLELINE, textColor);
            RECT gap{6, 0, std::min<LONG>(cs.cx, 6 + (calc.right - calc.left) + 4), lh};
            FillRect(dc, &gap, brush);
            RECT tr{8, 0, cs.cx - 8, lh};
            DrawLabel(dc, font, w->text, tr, DT_LEFT | DT_SINGLELINE, textColor);
        }
        return;
    }
    // Check boxes and radio buttons: the mark at the left (right with BS_LEFTTEXT), text beside it.
    const bool markRight = (w->style & BS_LEFTTEXT) != 0;
    const int top = (cs.cy - 13) / 2;
    RECT box{markRight ? cs.cx - 13 : 0, top, markRight ? cs.cx : 13, top + 13};
    if (IsRadio(t)) {
        DrawRadioButton(dc, box, s.check != 0, enabled);
    } else {
        DrawCheckBox(dc, box, s.check, enabled);
    }
    RECT tr{markRight ? 0 : 17, 0, markRight ? cs.cx - 17 : cs.cx, cs.cy};
    UINT fmt = (multi ? DT_WORDBREAK : (DT_VCENTER | DT_SINGLELINE)) | DT_LEFT;
    DrawLabel(dc, font, w->text, tr, fmt, textColor);
    if (s.focused && !w->text.empty()) {
        RECT calc = tr;
        DrawLabel(dc, font, w->text, calc, fmt | DT_CALCRECT, textColor);
        const int h = calc.bottom - calc.top;
        RECT fr{tr.left - 1, (cs.cy - h) / 2 - 1, tr.left + (calc.right - calc.left) + 1, (cs.cy + h) / 2 + 1};
        DrawFocusRect(dc, &fr);
    }
}

}  // namespace

namespace {

LRESULT ButtonMessage(const WindowPtr& w, ButtonState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->handle;
    const DWORD t = TypeOf(*w);
    switch (msg) {
    case WM_GETDLGCODE:
        return DlgCode(*w);
    case BM_GETCHECK:
        return (IsCheck(t) || IsRadio(t)) ? s->check : 0;
    case BM_SETCHECK:
        SetCheck(w, *s, wp);
        return 0;
    case BM_GETSTATE:
        return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        if (s->pushed != (wp != 0)) {
            s->pushed = wp != 0;
            Invalidate(w, nullptr, true, 0);
        }
        return 0;
    case BM_SETSTYLE:
        w->style = (w->style & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wp) & 0xFFFF);
        if (lp) {
            Invalidate(w, nullptr, true, 0);
        }
        return 0;
    case BM_CLICK:
        if (EnabledChain(*w)) {
            s->clicking = true;
            Send(w, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            Send(w, WM_LBUTTONUP, 0, 0);
            s->clicking = false;
        }
        return 0;
    case BM_SETDONTCLICK:
        s->dontClick = wp != 0;
        return 0;
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(s->image);
    case BM_SETIMAGE: {
        HANDLE old = s->image;
        s->image = reinterpret_cast<HANDLE>(lp);
        s->imageType = static_cast<UINT>(wp);
        Invalidate(w, nullptr, true, 0);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_NCHITTEST:
        return t == BS_GROUPBOX ? HTTRANSPARENT : DefWindowProcW(h, msg, wp, lp);
    case WM_LBUTTONDBLCLK:
        if (IsRadio(t) || t == BS_OWNERDRAW || (w->style & BS_NOTIFY)) {
            NotifyCommand(*w, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (t == BS_GROUPBOX || !TakeFocusOnClick(w)) {
            return 0;
        }
        s->tracking = true;
        s->pushed = true;
        Invalidate(w, nullptr, true, 0);
        return 0;
    case WM_LBUTTONUP: {
        if (!s->tracking) {
            return 0;
        }
        s->tracking = false;
        s->pushed = false;
        Invalidate(w, nullptr, true, 0);
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        SIZE cs = ClientSize(*w);
        RECT r{0, 0, cs.cx, cs.cy};
        if (PtInRect(&r, pt) || (cs.cx == 0 && cs.cy == 0)) {
            Clicked(w, *s);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_SPACE && t != BS_GROUPBOX && !s->pushed) {
            s->pushed = true;
            Invalidate(w, nullptr, true, 0);
        }
        return 0;
    case WM_KEYUP:
        if (wp == VK_SPACE && s->pushed) {
            s->pushed = false;
            Invalidate(w, nullptr, true, 0);
            Clicked(w, *s);
        }
        return 0;
    case WM_SETFOCUS:
        s->focused = true;
        Invalidate(w, nullptr, true, 0);
        if (w->style & BS_NOTIFY) {
            NotifyCommand(*w, BN_SETFOCUS);
        }
        // An unchecked radio button that gets the focus otherwise than by a mouse press (keys,
        // SetFocus) is clicked: an automatic one checks itself, and the parent hears BN_CLICKED.
        // A checked one (Tab into its group, SetFocus back to it) is not.
        if (IsRadio(t) && w->alive && s->check == BST_UNCHECKED && !s->clicking && !s->dontClick &&
            !KeyDown(VK_LBUTTON)) {
            Clicked(w, *s);
        }
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        s->pushed = false;
        s->tracking = false;
        Invalidate(w, nullptr, true, 0);
        if (w->style & BS_NOTIFY) {
            NotifyCommand(*w, BN_KILLFOCUS);
        }
        return 0;
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); }, kRepaintOnEnable | kRepaintOnText);
    }
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<ButtonState>(h, msg, wp, lp, ButtonMessage, [](const WindowPtr& w, ButtonState&, LPARAM) {
        w->paintsUnder = (w->style & BS_TYPEMASK) == BS_GROUPBOX;
    });
}

}  // namespace zplat::user
