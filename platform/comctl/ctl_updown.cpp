// The up-down control (msctls_updown32): a position in a range, two arrow buttons, and a buddy
// window whose text it keeps (UDS_SETBUDDYINT) and re-reads (UDM_GETPOS).
//
// A step by the user: the buddy's text is read back first, then UDN_DELTAPOS goes to the parent
// (which may refuse it, or change the delta); an accepted step moves the position (clamped, or
// wrapped with UDS_WRAP) and writes the buddy; WM_VSCROLL (WM_HSCROLL with UDS_HORZ)
// SB_THUMBPOSITION follows in every case, and SB_ENDSCROLL when the button or key is released.
#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "comctl/comctl_internal.h"

namespace zplat::comctl {
namespace {

// Keeps a position in a range and mirrors it in a buddy window. An arrow click or a buddy key
// enters Step, which reads the buddy, asks the parent, moves with Offset, writes the buddy and
// reports through Scroll; the position messages use the same ReadBuddy and WriteBuddy. Keys typed
// in the buddy arrive through BuddyProc, which finds the owning up-down in the table behind
// Subclasses, so SetBuddy and Unhook must keep that table and the buddy's window procedure in
// step. Sends can destroy the control, which is why Step tests it again after them.
struct UpDownState : ControlState {
    int lower = 100;  // UDM_SETRANGE's high word: the position at the "down" end
    int upper = 0;    // its low word: the position at the "up" end
    int pos = 0;
    int base = 10;
    HWND buddy = nullptr;
    std::vector<UDACCEL> accel{{0, 1}};
    int pressed = 0;  // +1 up arrow, -1 down arrow, 0 none (drawn sunken while pressed)
};

// Buddies subclassed for UDS_ARROWKEYS: the up-down that owns the keys and the buddy's previous
// procedure.
struct Subclass {
    HWND updown;
    WNDPROC previous;
};
// The map is allocated once and not freed, so it can still be used by windows that are destroyed
// while the program's static objects go away.
std::unordered_map<HWND, Subclass>& Subclasses()
{
    static auto* m = new std::unordered_map<HWND, Subclass>;
    return *m;
}

// Either end may be the larger one (by default lower is 100 and upper is 0), so the test goes
// through ClampBetween with both ends: a value that clamping leaves alone is in the range.
bool InRange(const UpDownState& s, int v) { return ClampBetween(v, s.lower, s.upper) == v; }

bool IsEdit(HWND h)
{
    // A class name too long for the buffer is cut to 15 characters, which still cannot equal
    // "Edit".
    WCHAR cls[16] = {};
    GetClassNameW(h, cls, 16);
    return SameNoCase(std::u16string(cls), u"Edit");
}

bool IsListBox(HWND h)
{
    WCHAR cls[16] = {};
    GetClassNameW(h, cls, 16);
    return SameNoCase(std::u16string(cls), u"ListBox");
}

// Makes the text that WriteBuddy shows and ReadBuddy can parse. Base 16 gives at least four digits
// after the prefix, so 255 becomes 0x00FF; base 10 gets thousands separators unless
// UDS_NOTHOUSANDS is set.
std::u16string Format(const Window& w, const UpDownState& s, int value)
{
    char buf[32];
    if (s.base == 16) {
        std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(value));
        return std::u16string(buf, buf + std::char_traits<char>::length(buf));
    }
    std::snprintf(buf, sizeof buf, "%d", value);
    std::string digits(buf);
    if (!(w.style & UDS_NOTHOUSANDS)) {
        // A minus sign is not a digit to be grouped: -123456 becomes -123,456, where counting the
        // sign would put a comma right after it.
        const size_t start = digits[0] == '-' ? 1 : 0;
        // Commas go in from the right, so an insertion does not shift the places still to come.
        // For 1234567, i is 7 and then 4, giving 1234,567 and then 1,234,567.
        for (size_t i = digits.size(); i > start + 3; i -= 3) {
            digits.insert(i - 3, 1, ',');
        }
    }
    return std::u16string(digits.begin(), digits.end());
}

// Reads the buddy's value into the position; false (position kept) when there is no buddy whose
// value can be read, or its text is no number of the range.
bool ReadBuddy(const Window& w, UpDownState& s)
{
    if (!(w.style & UDS_SETBUDDYINT) || !IsWindow(s.buddy)) {
        return false;
    }
    if (IsListBox(s.buddy)) {
        // A list box buddy stands for its index: the item with the caret is the position, and a
        // negative answer means there is none.
        const LRESULT i = SendMessageW(s.buddy, LB_GETCARETINDEX, 0, 0);
        if (i < 0 || !InRange(s, static_cast<int>(i))) {
            return false;
        }
        s.pos = static_cast<int>(i);
        return true;
    }
    WCHAR buf[64] = {};
    GetWindowTextW(s.buddy, buf, 64);
    std::u16string t;
    for (const WCHAR* p = buf; *p; ++p) {
        // The separators that Format puts in are dropped wherever they stand, so 1,234 reads as
        // 1234.
        if (*p != u',') {
            t.push_back(*p);
        }
    }
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // The prefix is skipped only when both of its characters are there, so a plain 0 is still read
    // as a digit.
    if (s.base == 16 && i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
        i += 2;
    }
    long long v = 0;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i];
        int d;
        if (c >= u'0' && c <= u'9') {
            d = c - u'0';
        } else if (s.base == 16 && c >= u'a' && c <= u'f') {
            d = c - u'a' + 10;
        } else if (s.base == 16 && c >= u'A' && c <= u'F') {
            d = c - u'A' + 10;
        } else {
            return false;
        }
        v = v * s.base + d;
        // Checked after every digit, so v cannot outgrow 64 bits however long the text is. The
        // limit applies before the sign, which makes -2147483647 the lowest value that can be
        // read.
        if (v > 0x7FFFFFFFll) {
            return false;
        }
    }
    const int value = static_cast<int>(negative ? -v : v);
    if (!InRange(s, value)) {
        return false;
    }
    // The position changes only here and in the list box branch, after all tests, so a failed read
    // leaves the old one in place.
    s.pos = value;
    return true;
}

void WriteBuddy(const Window& w, const UpDownState& s)
{
    if (!(w.style & UDS_SETBUDDYINT) || !IsWindow(s.buddy)) {
        return;
    }
    if (IsListBox(s.buddy)) {
        SendMessageW(s.buddy, LB_SETCURSEL, static_cast<WPARAM>(s.pos), 0);
        return;
    }
    const std::u16string text = Format(w, s, s.pos);
    WCHAR now[64] = {};
    GetWindowTextW(s.buddy, now, 64);
    // Text that already matches is not set again, which spares the buddy a needless WM_SETTEXT and
    // whatever it does in answer.
    if (text != std::u16string(now)) {
        SetWindowTextW(s.buddy, reinterpret_cast<LPCWSTR>(text.c_str()));
    }
}

// The position after a step of `delta`; false when it does not move.
bool Offset(const Window& w, UpDownState& s, int delta)
{
    const int lo = std::min(s.lower, s.upper);
    const int hi = std::max(s.lower, s.upper);
    // Added in 64 bits, since the parent may have put any int into the delta.
    long long v = static_cast<long long>(s.pos) + delta;
    if (v < lo || v > hi) {
        if (w.style & UDS_WRAP) {
            // Wrapping goes to the opposite end and does not carry the excess over: in a range of
            // 0 to 100, 98 plus 5 gives 0 with UDS_WRAP and 100 without it.
            v = v < lo ? hi : lo;
        } else {
            v = std::clamp<long long>(v, lo, hi);
        }
    }
    if (v == s.pos) {
        return false;
    }
    s.pos = static_cast<int>(v);
    return true;
}

// Both scroll codes carry the position in the high word, cut to 16 bits; a parent with a larger
// range can ask with UDM_GETPOS32.
void Scroll(const WindowPtr& w, WORD code, int pos)
{
    WindowPtr p = w->parent.lock();
    if (!p || p == Desktop()) {
        return;
    }
    Send(p, (w->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
         reinterpret_cast<LPARAM>(w->handle));
}

// One step by the user toward the "up" end (+1) or the "down" end (-1).
void Step(const WindowPtr& w, UpDownState& s, int direction)
{
    // The user may have typed in the buddy since the last step, so the step starts from that text.
    // If it cannot be read, the step starts from the stored position.
    ReadBuddy(*w, s);
    int delta = static_cast<int>(s.accel.empty() ? 1 : s.accel[0].nInc);
    // The "up" end may be the smaller number. With the default range (lower 100, upper 0) the up
    // arrow gives 1 * 1 * -1 = -1, so position 5 goes to 4, toward upper.
    delta *= direction * (s.upper < s.lower ? -1 : 1);
    NMUPDOWN nm{};
    nm.iPos = s.pos;
    nm.iDelta = delta;
    const HWND h = w->handle;
    // A nonzero answer refuses the step and leaves position and buddy alone. Otherwise nm.iDelta
    // is used and not delta, because the parent may have changed it in the structure.
    if (!Notify(*w, UDN_DELTAPOS, &nm.hdr)) {
        if (!w->alive) {
            return;
        }
        if (Offset(*w, s, nm.iDelta)) {
            WriteBuddy(*w, s);
            if (IsWindow(s.buddy) && IsEdit(s.buddy)) {
                SendMessageW(s.buddy, EM_SETSEL, 0, -1);
            }
        }
    }
    // The notification and the messages to the buddy all run other code that may have destroyed
    // the control. The handle was saved beforehand for this test.
    if (!IsWindow(h)) {
        return;
    }
    Invalidate(w, nullptr, true, 0);
    Scroll(w, SB_THUMBPOSITION, s.pos);
}

// Places the control beside its buddy (UDS_ALIGNRIGHT, UDS_ALIGNLEFT), making the buddy narrower.
void Align(const WindowPtr& w, const UpDownState& s)
{
    if (!(w->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !IsWindow(s.buddy)) {
        return;
    }
    WindowPtr b = Peek(s.buddy);
    // Both rectangles are used in one coordinate system below, which holds only while the two
    // windows have the same parent.
    if (!b || b->parent.lock() != w->parent.lock()) {
        return;
    }
    const int width = w->rect.right - w->rect.left;
    RECT br = b->rect;
    const int overlap = 2;
    // The pair keeps the space the buddy had, with 2 pixels of overlap. A buddy from 10 to 110 and
    // a control 16 wide give 100 - 14 = 86: with UDS_ALIGNRIGHT the buddy ends at 96 and the
    // control covers 94 to 110.
    const int bw = std::max(0, (br.right - br.left) - (width - overlap));
    if (w->style & UDS_ALIGNRIGHT) {
        PositionWindow(b, nullptr, br.left, br.top, bw, br.bottom - br.top, SWP_NOZORDER | SWP_NOACTIVATE);
        PositionWindow(w, nullptr, br.left + bw - overlap, br.top, width, br.bottom - br.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        PositionWindow(b, nullptr, br.right - bw, br.top, bw, br.bottom - br.top, SWP_NOZORDER | SWP_NOACTIVATE);
        PositionWindow(w, nullptr, br.left, br.top, width, br.bottom - br.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT CALLBACK BuddyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    ZUSER_LOCK;
    auto it = Subclasses().find(h);
    if (it == Subclasses().end()) {
        return DefWindowProcW(h, msg, wp, lp);
    }
    // Copied, because the step below can run code that changes the table, and WM_NCDESTROY erases
    // the entry before the previous procedure is called.
    const Subclass sub = it->second;
    if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && (wp == VK_UP || wp == VK_DOWN)) {
        WindowPtr ud = Peek(sub.updown);
        auto* s = ud ? StateOf<UpDownState>(*ud) : nullptr;
        if (s) {
            if (msg == WM_KEYDOWN) {
                // Set before the step, so that the repaint it asks for shows the button sunken;
                // the release of the key clears it.
                s->pressed = wp == VK_UP ? 1 : -1;
                Step(ud, *s, wp == VK_UP ? 1 : -1);
            } else {
                s->pressed = 0;
                Invalidate(ud, nullptr, true, 0);
                Scroll(ud, SB_ENDSCROLL, s->pos);
            }
            // The arrow keys stop here, so the buddy does not also move its caret or selection
            // with them.
            return 0;
        }
    }
    if (msg == WM_NCDESTROY) {
        // The entry goes away with the window; a later window that gets the same handle value
        // would otherwise be taken for a hooked one.
        Subclasses().erase(h);
    }
    return CallWindowProcW(sub.previous, h, msg, wp, lp);
}

void Unhook(HWND buddy, HWND updown)
{
    auto it = Subclasses().find(buddy);
    // Another up-down may have taken this buddy over in the meantime, and its hook must stay.
    if (it == Subclasses().end() || it->second.updown != updown) {
        return;
    }
    // The previous procedure can be put back only while BuddyProc is the outermost one; otherwise
    // this would cut off whoever subclassed the buddy later.
    if (IsWindow(buddy) && GetWindowLongPtrW(buddy, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&BuddyProc)) {
        SetWindowLongPtrW(buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.previous));
        Subclasses().erase(it);
    } else {
        it->second.updown = nullptr;  // someone subclassed it after us: stay in the chain, idle
    }
}

HWND SetBuddy(const WindowPtr& w, UpDownState& s, HWND buddy)
{
    const HWND old = s.buddy;
    if (old) {
        Unhook(old, w->handle);
    }
    s.buddy = IsWindow(buddy) ? buddy : nullptr;
    if (s.buddy && (w->style & UDS_ARROWKEYS)) {
        auto it = Subclasses().find(s.buddy);
        if (it != Subclasses().end()) {
            // BuddyProc is already in this window's chain, so only the owner changes. Installing
            // it again could record BuddyProc as its own previous procedure, and calls would then
            // go round without end.
            it->second.updown = w->handle;
        } else {
            auto previous = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrW(s.buddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc)));
            Subclasses()[s.buddy] = Subclass{w->handle, previous};
        }
    }
    Align(w, s);
    return old;
}

void Paint(const WindowPtr& w, const UpDownState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    const bool horz = (w->style & UDS_HORZ) != 0;
    const bool enabled = EnabledChain(*w);
    RECT a{0, 0, cs.cx, cs.cy};
    RECT b = a;
    if (horz) {
        a.right = cs.cx / 2;  // left arrow: the "down" end
        b.left = a.right;
    } else {
        a.bottom = cs.cy / 2;  // up arrow
        b.top = a.bottom;
    }
    // For UDS_HORZ the right button is the "up" end.
    RECT up = horz ? b : a;
    RECT down = horz ? a : b;
    // The directions match the values of s.pressed, so the comparison below picks the one button
    // to draw sunken.
    for (int dir : {1, -1}) {
        RECT r = dir > 0 ? up : down;
        FillSolid(dc, r, SysColor(COLOR_BTNFACE));
        RECT e = r;
        DrawEdge3D(dc, e, s.pressed == dir ? Edge::Sunken : Edge::Raised);
        Arrow arrow = horz ? (dir > 0 ? Arrow::Right : Arrow::Left) : (dir > 0 ? Arrow::Up : Arrow::Down);
        DrawArrow(dc, e, arrow, SysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
}

// +1 for a point on the "up" button, -1 on the "down" one.
int HitButton(const Window& w, POINT pt)
{
    SIZE cs = ClientSize(w);
    if (w.style & UDS_HORZ) {
        return pt.x >= cs.cx / 2 ? 1 : -1;
    }
    return pt.y < cs.cy / 2 ? 1 : -1;
}

}  // namespace

namespace {

LRESULT UpDownMessage(const WindowPtr& w, UpDownState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->handle;
    switch (msg) {
    case WM_CREATE:
        if (w->style & UDS_AUTOBUDDY) {
            SetBuddy(w, *s, GetWindow(h, GW_HWNDPREV));
        }
        return 0;
    case WM_DESTROY:
        // The buddy may outlive the control, so it gets its own procedure back now.
        if (s->buddy) {
            Unhook(s->buddy, h);
        }
        return 0;
    case UDM_SETRANGE:
        // The upper end is in the low word and the lower end in the high word, both signed. The
        // position is not clamped here; a later step or UDM_SETPOS brings it into the new range.
        s->upper = static_cast<SHORT>(LOWORD(lp));
        s->lower = static_cast<SHORT>(HIWORD(lp));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32:
        // The order is the reverse of UDM_SETRANGE: the first parameter is the lower end.
        s->lower = static_cast<int>(wp);
        s->upper = static_cast<int>(lp);
        return 0;
    case UDM_GETRANGE32:
        if (wp) {
            *reinterpret_cast<int*>(wp) = s->lower;
        }
        if (lp) {
            *reinterpret_cast<int*>(lp) = s->upper;
        }
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = s->pos;
        const int want = msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lp)) : static_cast<int>(lp);
        s->pos = ClampBetween(want, s->lower, s->upper);
        WriteBuddy(*w, *s);
        Invalidate(w, nullptr, true, 0);
        // The 16-bit message returns the old position as an unsigned word, so -1 comes back as
        // 65535, while UDM_SETPOS32 returns it with its sign.
        return msg == UDM_SETPOS ? static_cast<WORD>(old) : old;
    }
    case UDM_GETPOS: {
        const bool ok = ReadBuddy(*w, *s);
        // The high word is 1 when the buddy could not be read; the low word is then the stored
        // position.
        return MAKELONG(static_cast<WORD>(s->pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
        const bool ok = ReadBuddy(*w, *s);
        if (lp) {
            *reinterpret_cast<BOOL*>(lp) = ok ? FALSE : TRUE;
        }
        return s->pos;
    }
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(w, *s, reinterpret_cast<HWND>(wp)));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETBASE: {
        if (wp != 10 && wp != 16) {
            return 0;
        }
        const int old = s->base;
        s->base = static_cast<int>(wp);
        // The buddy is rewritten in the new base at once, as ReadBuddy parses its text with s.base
        // from now on: position 255 changes from 255 to 0x00FF.
        WriteBuddy(*w, *s);
        return old;
    }
    case UDM_GETBASE:
        return s->base;
    case UDM_SETACCEL: {
        if (!lp || wp == 0) {
            return FALSE;
        }
        const auto* a = reinterpret_cast<const UDACCEL*>(lp);
        // At most 64 entries are taken, and a count of 0 was refused above, so the first entry
        // that Step uses exists.
        s->accel.assign(a, a + std::min<WPARAM>(wp, 64));
        return TRUE;
    }
    case UDM_GETACCEL: {
        if (lp && wp) {
            auto* a = reinterpret_cast<UDACCEL*>(lp);
            const size_t n = std::min<size_t>(wp, s->accel.size());
            std::copy(s->accel.begin(), s->accel.begin() + static_cast<ptrdiff_t>(n), a);
        }
        // The result is the full number of entries, even when the buffer took fewer, so a caller
        // can ask for the size first.
        return static_cast<LRESULT>(s->accel.size());
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (IsWindow(s->buddy) && IsEdit(s->buddy)) {
            SetFocus(s->buddy);
            // Moving the focus to the buddy runs other handlers, which may destroy this control
            // before the step begins.
            if (!w->alive) {
                return 0;
            }
        }
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        s->pressed = HitButton(*w, pt);
        Step(w, *s, s->pressed);
        return 0;
    }
    case WM_LBUTTONUP:
        if (s->pressed) {
            s->pressed = 0;
            Invalidate(w, nullptr, true, 0);
            Scroll(w, SB_ENDSCROLL, s->pos);
        }
        return 0;
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); }, kRepaintOnEnable, ControlFont::Ignored);
    }
}

}  // namespace

LRESULT CALLBACK UpDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<UpDownState>(h, msg, wp, lp, UpDownMessage);
}

}  // namespace zplat::comctl
