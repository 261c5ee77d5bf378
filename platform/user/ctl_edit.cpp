// The EDIT control: single-line and multi-line text with a selection, a length limit, password
// and number-only styles. Every change of the text, from the user or from code (WM_SETTEXT,
// EM_REPLACESEL), sends EN_UPDATE and then EN_CHANGE; EM_LIMITTEXT limits what the user types,
// not what code sets. There is no clipboard: WM_COPY and WM_PASTE do nothing, WM_CUT deletes. The
// edit of a combo box hands the keys of the list to its combo box.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "user/controls.h"
#include "user/draw_helpers.h"

namespace zplat::user {
namespace {

// Keeps the text in the window and the selection, limit and flags in EditState, and turns messages
// into edits of both. EditProc passes messages to EditMessage, which sends typed characters to
// Char and other keys to Key. Those two, like the cut and clear messages, change the text through
// ReplaceSel and call Notify only when it returns true; WM_SETTEXT writes the text directly and
// then notifies. Handlers run inside these calls and may change the text or destroy the window, so
// the selection is clamped before use and the window's alive flag is tested after calls that can
// run them.
constexpr int kDefaultLimit = 32767;
// Stands for "no limit" and is also the highest limit EM_LIMITTEXT stores, so the value always
// fits the int in EditState.
constexpr int kNoLimit = 0x7FFFFFFE;
// A handler that sets the text again from every EN_CHANGE recurses without end and overflows the
// stack on Windows; past this depth the process stops with a message saying so.
constexpr int kMaxNotifyDepth = 256;

struct EditState : ControlState {
    // The anchor of the selection. It can be greater than selEnd, for example after Shift+Left, so
    // code that needs a range takes the min and max of the two.
    size_t selStart = 0;
    size_t selEnd = 0;  // the caret
    int limit = kDefaultLimit;
    // Zero means the text is drawn as it is; any other value is drawn in place of each character.
    WCHAR password = 0;
    bool modified = false;
    bool focused = false;
    // Stops in dialog units, as given to EM_SETTABSTOPS; Paint uses only the first one.
    std::vector<int> tabs;
    // How many Notify calls are running inside each other for this control.
    int notifyDepth = 0;
};

bool Multi(const Window& w) { return (w.style & ES_MULTILINE) != 0; }

// Sends the two change notifications and counts the nesting, since a handler that sets the text
// comes back here before the outer call has ended. The counter is lowered after the handlers
// return, so the state must still be valid then, even if one of them destroyed the window.
void Notify(const WindowPtr& w, EditState& s)
{
    // Tested before the increment, so 256 nested calls may run and the 257th stops the process.
    if (s.notifyDepth >= kMaxNotifyDepth) {
        std::fprintf(stderr,
                     "edit control %d: EN_CHANGE nested %d deep: a handler sets the text from every EN_CHANGE, "
                     "which overflows the stack on Windows\n",
                     static_cast<int>(w->id), kMaxNotifyDepth);
        std::abort();
    }
    ++s.notifyDepth;
    NotifyCommand(*w, EN_UPDATE);
    // The EN_UPDATE handler may have destroyed the window; EN_CHANGE is then left out.
    if (w->alive) {
        NotifyCommand(*w, EN_CHANGE);
    }
    --s.notifyDepth;
}

// Brings both ends back inside the text, which can have become shorter since they were set. Each
// end is cut on its own, so their order is kept and an empty selection stays empty.
void ClampSel(const Window& w, EditState& s)
{
    s.selStart = std::min(s.selStart, w.text.size());
    s.selEnd = std::min(s.selEnd, w.text.size());
}

// Replaces the selection; false (nothing changed) when the limit refuses it.
bool ReplaceSel(const WindowPtr& w, EditState& s, const std::u16string& with, bool limited)
{
    ClampSel(*w, s);
    const size_t a = std::min(s.selStart, s.selEnd);
    const size_t b = std::max(s.selStart, s.selEnd);
    std::u16string insert = with;
    // Deletions pass false, as they cannot make the text longer.
    if (limited) {
        // The selected part is going away, so it does not count against the limit. With limit 10,
        // 9 characters and 3 of them selected, 6 remain and 4 may come in. The inner min stops the
        // unsigned subtraction from wrapping when the text is already longer than the limit: 12
        // characters with limit 10 give room 0.
        const size_t room = static_cast<size_t>(s.limit) - std::min<size_t>(w->text.size() - (b - a), s.limit);
        if (insert.size() > room) {
            insert.resize(room);
            NotifyCommand(*w, EN_MAXTEXT);
            // The EN_MAXTEXT handler may have destroyed the window.
            if (!w->alive) {
                return false;
            }
            // Nothing fits and nothing is selected, so the text stays the same. With a selection
            // the code goes on, and the selection is still deleted.
            if (insert.empty() && a == b) {
                return false;
            }
        }
    }
    w->text = w->text.substr(0, a) + insert + w->text.substr(b);
    // Leaves an empty selection with the caret behind the new text.
    s.selStart = s.selEnd = a + insert.size();
    // Only the flag is set here; sending the notifications is left to the caller, after the text
    // and the selection agree again.
    s.modified = true;
    Invalidate(w, nullptr, true, 0);
    return true;
}

// Gives one mask character for each UTF-16 unit, so the result is as long as the text and the
// selection indices fit both.
std::u16string Shown(const Window& w, const EditState& s)
{
    return s.password ? std::u16string(w.text.size(), static_cast<char16_t>(s.password)) : w.text;
}

// Measures the first n units in the font now selected into dc, so the caller must select the
// edit's font first. n must not exceed the length of t.
int TextWidth(HDC dc, const std::u16string& t, size_t n)
{
    SIZE sz{0, 0};
    if (n > 0) {
        GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(t.data()), static_cast<int>(n), &sz);
    }
    return sz.cx;
}

// Draws the background, then the text, then the selection or the caret on top. Multi-line text
// returns early, and centered or right-aligned text stops after the label, so those show neither
// selection nor caret.
void Paint(const WindowPtr& w, EditState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    RECT r{0, 0, cs.cx, cs.cy};
    const bool enabled = EnabledChain(*w);
    const bool readOnly = (w->style & ES_READONLY) != 0;
    HBRUSH brush = ControlColor(*w, dc, readOnly || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    // Read after ControlColor, because a handler of the WM_CTLCOLOR messages may set the text
    // color in dc.
    COLORREF color = enabled ? GetTextColor(dc) : SysColor(COLOR_GRAYTEXT);
    FillRect(dc, &r, brush);
    const std::u16string shown = Shown(*w, s);
    RECT tr{2, 1, cs.cx - 2, cs.cy};
    const HFONT font = FontOf(*w);
    if (Multi(*w)) {
        UINT fmt = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL;
        if (!s.tabs.empty() && s.tabs[0] > 0) {
            // The stop is in dialog units of the edit's font; DrawTextW counts it in average
            // character widths, rounded up so that text before the stop never runs into the text
            // after it. The count takes the bits of DT_NOPREFIX and DT_EDITCONTROL: an "&" stays a
            // character of the text as "&&".
            const int pixels = MulDiv(s.tabs[0], BaseUnitsOfFont(font).cx, 4);
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICW tm{};
            const int average = GetTextMetricsW(dc, &tm) ? static_cast<int>(tm.tmAveCharWidth) : 0;
            SelectObject(dc, old);
            // Rounds up: 88 pixels at an average width of 7 give (88 + 6) / 7 = 13 characters, or
            // 91 pixels. Without metrics, four dialog units count as one character.
            const int chars = average > 0 ? (pixels + average - 1) / average : s.tabs[0] / 4;
            // DT_TABSTOP reads the count from bits 8 to 15, hence the clamp to 255; 13 becomes
            // 0x0D00.
            fmt = DT_WORDBREAK | DT_EXPANDTABS | DT_TABSTOP | (static_cast<UINT>(std::clamp(chars, 1, 255)) << 8);
            std::u16string doubled;
            for (char16_t ch : shown) {
                doubled += ch;
                if (ch == u'&') {
                    doubled += ch;
                }
            }
            DrawLabel(dc, font, doubled, tr, fmt, color);
            return;
        }
        DrawLabel(dc, font, shown, tr, fmt, color);
        return;
    }
    UINT align = (w->style & ES_CENTER) ? DT_CENTER : (w->style & ES_RIGHT) ? DT_RIGHT : DT_LEFT;
    DrawLabel(dc, font, shown, tr, align | DT_SINGLELINE | DT_NOPREFIX, color);
    if (!s.focused || align != DT_LEFT) {
        return;
    }
    HGDIOBJ of = SelectObject(dc, font);
    // Clamps local copies, so painting leaves the stored selection alone.
    const size_t a = std::min({s.selStart, s.selEnd, shown.size()});
    const size_t b = std::min(std::max(s.selStart, s.selEnd), shown.size());
    const int lh = LineHeight(font);
    const int x0 = tr.left + TextWidth(dc, shown, a);
    if (a != b) {
        const int x1 = tr.left + TextWidth(dc, shown, b);
        RECT sel{x0, tr.top, x1, tr.top + lh};
        FillSolid(dc, sel, SysColor(COLOR_HIGHLIGHT));
        // The old font goes back before dc is used further; DrawLabel is handed the font itself.
        SelectObject(dc, of);
        // Draws the selected part a second time, over the highlight that has just covered it.
        DrawLabel(dc, font, shown.substr(a, b - a), sel, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX,
                  SysColor(COLOR_HIGHLIGHTTEXT));
        return;
    }
    SelectObject(dc, of);
    RECT caret{x0, tr.top, x0 + 1, tr.top + lh};
    FillSolid(dc, caret, SysColor(COLOR_WINDOWTEXT));
}

// Asked only for typed characters, so ES_NUMBER does not filter text set by WM_SETTEXT or
// EM_REPLACESEL.
bool Accepts(const Window& w, WCHAR c)
{
    if ((w.style & ES_NUMBER) && (c < u'0' || c > u'9')) {
        return false;
    }
    return true;
}

// Changes ASCII letters only, whose two cases lie 32 apart ('a' is 97, 'A' is 65); other letters
// pass unchanged.
WCHAR Cased(const Window& w, WCHAR c)
{
    if ((w.style & ES_UPPERCASE) && c >= u'a' && c <= u'z') {
        return static_cast<WCHAR>(c - 32);
    }
    if ((w.style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') {
        return static_cast<WCHAR>(c + 32);
    }
    return c;
}

void Char(const WindowPtr& w, EditState& s, WCHAR c)
{
    if (w->style & ES_READONLY) {
        return;
    }
    ClampSel(*w, s);
    if (c == u'\b') {
        if (s.selStart == s.selEnd) {
            if (s.selEnd == 0) {
                return;
            }
            // Selects the unit before the caret, so that backspace becomes the deletion of a
            // selection.
            s.selStart = s.selEnd - 1;
        }
        if (ReplaceSel(w, s, u"", false)) {
            Notify(w, s);
        }
        return;
    }
    std::u16string ins;
    if (c == u'\r') {
        if (!Multi(*w)) {
            return;
        }
        // A line break is stored as two units, and both count against the limit.
        ins = u"\r\n";
    } else if (c == u'\t') {
        if (!Multi(*w)) {
            return;
        }
        ins = u"\t";
    } else if (c < 0x20) {
        return;
    } else {
        if (!Accepts(*w, c)) {
            return;
        }
        ins.push_back(static_cast<char16_t>(Cased(*w, c)));
    }
    if (ReplaceSel(w, s, ins, true)) {
        Notify(w, s);
    }
}

// Moves selEnd, the caret; with Shift the anchor stays and the selection grows or shrinks. Without
// Shift the selection collapses to the new caret: with 2 to 5 selected, Left leaves the caret at
// 4.
void Key(const WindowPtr& w, EditState& s, WPARAM vk)
{
    ClampSel(*w, s);
    const bool shift = KeyDown(VK_SHIFT);
    const size_t n = w->text.size();
    size_t caret = s.selEnd;
    switch (vk) {
    case VK_LEFT:
        caret = caret > 0 ? caret - 1 : 0;
        break;
    case VK_RIGHT:
        caret = std::min(n, caret + 1);
        break;
    case VK_HOME:
        caret = 0;
        break;
    case VK_END:
        caret = n;
        break;
    case VK_DELETE:
        if (w->style & ES_READONLY) {
            return;
        }
        if (s.selStart == s.selEnd) {
            if (s.selEnd >= n) {
                return;
            }
            // Selects the unit after the caret; the test above has made sure there is one.
            s.selEnd = s.selStart + 1;
        }
        if (ReplaceSel(w, s, u"", false)) {
            Notify(w, s);
        }
        return;
    default:
        return;
    }
    s.selEnd = caret;
    if (!shift) {
        s.selStart = caret;
    }
    Invalidate(w, nullptr, true, 0);
}

}  // namespace

namespace {

LRESULT EditMessage(const WindowPtr& w, EditState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    // Does not go through ReplaceSel, so no limit applies. The modified flag is cleared before
    // Notify, so a handler that asks for it gets FALSE.
    case WM_SETTEXT:
        w->text = TextOf(reinterpret_cast<LPCWSTR>(lp));
        s->selStart = s->selEnd = 0;
        s->modified = false;
        Invalidate(w, nullptr, true, 0);
        Notify(w, *s);
        return TRUE;
    case EM_GETSEL: {
        ClampSel(*w, *s);
        const DWORD a = static_cast<DWORD>(std::min(s->selStart, s->selEnd));
        const DWORD b = static_cast<DWORD>(std::max(s->selStart, s->selEnd));
        if (wp) {
            *reinterpret_cast<DWORD*>(wp) = a;
        }
        if (lp) {
            *reinterpret_cast<DWORD*>(lp) = b;
        }
        // The packed result has 16 bits for each end, so 70000 is returned as 65535; the pointers
        // receive the full values.
        return MAKELONG(static_cast<WORD>(std::min<DWORD>(a, 0xFFFF)), static_cast<WORD>(std::min<DWORD>(b, 0xFFFF)));
    }
    case EM_SETSEL: {
        const size_t n = w->text.size();
        // The cast to int first makes a 32-bit -1 count as -1 in a 64-bit wp too.
        const LONG_PTR a = static_cast<LONG_PTR>(static_cast<INT_PTR>(static_cast<int>(wp)));
        const LONG_PTR b = static_cast<LONG_PTR>(static_cast<INT_PTR>(static_cast<int>(lp)));
        if (a == -1) {
            s->selStart = s->selEnd;  // no selection, the caret stays
        } else {
            s->selStart = std::min<size_t>(static_cast<size_t>(a), n);
            // A negative end means the end of the text, so 0 and -1 select everything. A start
            // beyond the end is kept as it is, with the caret at the lower index.
            s->selEnd = b < 0 ? n : std::min<size_t>(static_cast<size_t>(b), n);
        }
        Invalidate(w, nullptr, true, 0);
        return 0;
    }
    case EM_REPLACESEL:
        if (ReplaceSel(w, *s, TextOf(reinterpret_cast<LPCWSTR>(lp)), true)) {
            Notify(w, *s);
        }
        return 0;
    case EM_LIMITTEXT:
        // Zero lifts the limit. Text that is already longer is not cut.
        s->limit = wp ? static_cast<int>(std::min<WPARAM>(wp, kNoLimit)) : kNoLimit;
        return 0;
    case EM_GETLIMITTEXT:
        return s->limit;
    case EM_GETMODIFY:
        return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        s->modified = wp != 0;
        return 0;
    case EM_SETTABSTOPS:
        if (!Multi(*w)) {
            return FALSE;
        }
        s->tabs.clear();
        // Takes at most 64 stops; a null lp or a count of zero leaves the list empty.
        for (WPARAM i = 0; lp && i < wp && i < 64; ++i) {
            s->tabs.push_back(reinterpret_cast<const int*>(lp)[i]);
        }
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    // Keeps the ES_PASSWORD style in step with the character, so both tell the same story.
    case EM_SETPASSWORDCHAR:
        s->password = static_cast<WCHAR>(wp);
        if (wp) {
            w->style |= ES_PASSWORD;
        } else {
            w->style &= ~static_cast<DWORD>(ES_PASSWORD);
        }
        Invalidate(w, nullptr, true, 0);
        return 0;
    case EM_GETPASSWORDCHAR:
        return s->password;
    case EM_SETREADONLY:
        if (wp) {
            w->style |= ES_READONLY;
        } else {
            w->style &= ~static_cast<DWORD>(ES_READONLY);
        }
        Invalidate(w, nullptr, true, 0);
        return TRUE;
    case EM_GETLINECOUNT:
        // Counts stored line feeds, not wrapped lines: "a\r\nb" gives 2, an empty text 1.
        return Multi(*w) ? 1 + std::count(w->text.begin(), w->text.end(), u'\n') : 1;
    case EM_LINELENGTH:
        return static_cast<LRESULT>(Multi(*w) ? 0 : w->text.size());
    case EM_CANUNDO:
    case WM_UNDO:
        return FALSE;
    case EM_EMPTYUNDOBUFFER:
    case WM_COPY:
    case WM_PASTE:
        return 0;
    case WM_CUT:
    case WM_CLEAR:
        if (!(w->style & ES_READONLY) && s->selStart != s->selEnd && ReplaceSel(w, *s, u"", false)) {
            Notify(w, *s);
        }
        return 0;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | ComboDlgCode(*w, wp, lp);
        auto* m = reinterpret_cast<const MSG*>(lp);
        if (Multi(*w) && m && m->message == WM_KEYDOWN) {
            // With ES_WANTRETURN the edit claims Enter, which the dialog would otherwise use for
            // its default button.
            const bool wantReturn = m->wParam == VK_RETURN && (w->style & ES_WANTRETURN);
            if (wantReturn) {
                code |= DLGC_WANTALLKEYS;
            }
        }
        return code;
    }
    case WM_CHAR:
        Char(w, *s, static_cast<WCHAR>(wp));
        return 0;
    case WM_KEYDOWN:
        // Key sees only what the combo box has not taken.
        if (!PassKeyToCombo(*w, wp, lp)) {
            Key(w, *s, wp);
        }
        return 0;
    case WM_LBUTTONDOWN:
        SetFocusTo(w);
        if (w->alive) {
            // The click position is not used: the caret goes to the end of the text.
            s->selStart = s->selEnd = w->text.size();
            Invalidate(w, nullptr, true, 0);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        SetFocusTo(w);
        if (w->alive) {
            s->selStart = 0;
            s->selEnd = w->text.size();
            Invalidate(w, nullptr, true, 0);
        }
        return 0;
    case WM_SETFOCUS:
        // Paint draws the selection and the caret only while this is set.
        s->focused = true;
        Invalidate(w, nullptr, true, 0);
        NotifyCommand(*w, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        Invalidate(w, nullptr, true, 0);
        NotifyCommand(*w, EN_KILLFOCUS);
        return 0;
    default:
        return ControlDefault(
            w, msg, wp, lp, [&](HDC dc) { Paint(w, *s, dc); }, kRepaintOnEnable);
    }
}

}  // namespace

// Connects the window to EditState and EditMessage. An edit created with ES_PASSWORD starts with
// '*' as its mask, which EM_SETPASSWORDCHAR can replace.
LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<EditState>(h, msg, wp, lp, EditMessage, [](const WindowPtr& w, EditState& s, LPARAM) {
        if (w->style & ES_PASSWORD) {
            s.password = u'*';
        }
    });
}

}  // namespace zplat::user
