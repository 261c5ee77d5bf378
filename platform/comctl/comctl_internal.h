// What the files of the common-controls area share: the window procedures of the controls, the
// notification helpers and the image lists' internal access. Built on the window manager's own
// structures (../user/user_internal.h). Not seen by driver code.
#pragma once

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platctl/comctl_control.h"
#include "user/control_messages.h"
#include "user/dlg_template.h"
#include "user/draw_helpers.h"
#include "user/user_internal.h"
#include "winplat/commctrl.h"
#include "winplat/prsht.h"

namespace zplat::comctl {

using namespace ::zplat::user;

// ---------------------------------------------------------------- controls (ctl_*.cpp)

LRESULT CALLBACK UpDownProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ToolTipProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ListViewProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TabProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK TrackBarProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);

// WM_NOTIFY from a control to its parent with the code set in `hdr`; the parent's answer (0 when
// the control has no parent).
LRESULT Notify(const Window& ctl, UINT code, NMHDR* hdr);
// A notification that carries nothing but its NMHDR.
LRESULT NotifyPlain(const Window& ctl, UINT code);

// Width of a text in a font, in pixels.
int TextWidth(HFONT font, const std::u16string& text);
// The text of a caller's pointer (null and resource ids give "").
inline std::u16string Text(LPCWSTR s, size_t max = 4096) { return TextOf(s, max); }
// Copies a text into a caller's buffer of `cap` characters (terminated; nothing when cap is 0);
// the number of characters copied.
int CopyOut(LPWSTR buffer, int cap, const std::u16string& text);

// The dialogs made in code (property sheets, common dialogs): a template of the given style and
// size in dialog units with the dialog font ("MS Shell Dlg" 8), and one control of it.
DlgTemplate CodeTemplate(DWORD style, short cx, short cy, const std::u16string& title);
DlgItem CodeItem(const char16_t* cls, const char16_t* text, DWORD id, DWORD style, short x, short y, short cx,
                 short cy);

// `v` kept within a range whose two ends may come in either order (up-down and progress ranges
// may run downward).
inline int ClampBetween(int v, int a, int b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }

// A number a control's get and set messages copy by mask bit between its own record and the
// caller's structure (header items, list-view columns): one row of the control's table. Values
// taken are kept at `least` or above.
template <typename Ours, typename Theirs>
struct MaskedNumber {
    UINT bit;
    int Ours::*ours;
    int Theirs::*theirs;
    int least = std::numeric_limits<int>::min();
};

// Takes the numbers of the table whose bits are in `mask` from the caller's structure.
template <typename Ours, typename Theirs, size_t N>
void TakeMasked(Ours& ours, const Theirs& theirs, UINT mask, const MaskedNumber<Ours, Theirs> (&table)[N])
{
    for (const auto& f : table) {
        if (mask & f.bit) {
            ours.*f.ours = std::max(f.least, theirs.*f.theirs);
        }
    }
}

// Gives them to the caller's structure.
template <typename Ours, typename Theirs, size_t N>
void GiveMasked(const Ours& ours, Theirs& theirs, UINT mask, const MaskedNumber<Ours, Theirs> (&table)[N])
{
    for (const auto& f : table) {
        if (mask & f.bit) {
            theirs.*f.theirs = ours.*f.ours;
        }
    }
}

// Draws a small filled triangle pointing up, down, left or right, centred in the rectangle.
enum class Arrow { Up, Down, Left, Right };
void DrawArrow(HDC dc, const RECT& r, Arrow dir, COLORREF color);

// ---------------------------------------------------------------- image lists (imagelist.cpp)

bool ImageListAlive(HIMAGELIST himl);
// Forgets (frees) every image list (the window manager's reset).
void ResetImageLists();

// ---------------------------------------------------------------- tool tips (ctl_tooltip.cpp)

// The tool-tip window a control made for itself (TCS_TOOLTIPS): owned by `owner`.
HWND CreateToolTipFor(HWND owner);

// ---------------------------------------------------------------- property sheets (propsheet.cpp)

bool PropertySheetPageAlive(HPROPSHEETPAGE page);

// ---------------------------------------------------------------- common dialogs (filedlg.cpp)

// What CommDlgExtendedError reports next.
void SetCommDlgError(DWORD code);

}  // namespace zplat::comctl
