// The COMBOBOX control: a selection field with a list that drops down in a window of its own
// ("ComboLBox", made while the list is open), plain or owner-drawn, with the notifications in
// the order Windows sends them:
//   the user's choice     CBN_DROPDOWN, CBN_SELCHANGE (when the selection changed), CBN_SELENDOK,
//                         CBN_CLOSEUP
//   a cancelled choice    CBN_DROPDOWN, [CBN_SELCHANGE for keyboard moves], CBN_SELENDCANCEL,
//                         CBN_CLOSEUP (the selection the keys moved to stays)
//   keys on a closed list CBN_SELENDOK, CBN_SELCHANGE
//   CB_SETCURSEL          nothing
//   the mouse over the    the hovered item becomes the selection, silently (CB_GETCURSEL shows
//   open list             it); the click that chooses it sends CBN_SELCHANGE
// CBS_DROPDOWN and CBS_SIMPLE keep their edit text in the combo box itself (there is no child
// edit window); typing sends CBN_EDITUPDATE then CBN_EDITCHANGE.
#include <algorithm>

#include "user/controls.h"
#include "user/draw_helpers.h"
#include "user/item_list.h"

namespace zplat::user {
namespace {

constexpr int kButtonWidth = 17;
constexpr int kFrame = 3;  // edge (2) and padding (1) round the selection field

struct ComboState : ListState {
    int fieldHeight = 16;  // of the selection field's item (itemID -1)
    int droppedHeight = 100;
    int droppedWidth = 0;
    bool dropped = false;
    bool closing = false;
    bool extendedUI = false;
    HWND listWnd = nullptr;
    std::u16string edit;  // CBS_DROPDOWN and CBS_SIMPLE
    int limit = 0x7FFFFFFE;
    bool hoverMoved = false;  // the mouse moved the selection in the open list, not yet announced
};

struct ComboListState : ControlState {
    HWND combo = nullptr;
};

DWORD Kind(const Window& w) { return w.style & 3; }

bool OwnerDraw(const Window& w) { return (w.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

bool Variable(const Window& w) { return (w.style & CBS_OWNERDRAWVARIABLE) != 0; }

bool Editable(const Window& w) { return Kind(w) == CBS_DROPDOWN || Kind(w) == CBS_SIMPLE; }

int HeightOf(const Window& w, const ComboState& s, int i) { return s.HeightOf(i, Variable(w)); }

// Items are measured as wide as the combo box.
UINT MeasureWidth(const Window& w) { return static_cast<UINT>(std::max<LONG>(0, w.rect.right - w.rect.left)); }

int Measure(const WindowPtr& w, int itemId, ULONG_PTR data, int fallback)
{
    return SendMeasureItem(*w, ODT_COMBOBOX, static_cast<UINT>(itemId), data, MeasureWidth(*w), fallback);
}

// The combo box's own height: the selection field and its frame (CBS_SIMPLE keeps its size).
void FitHeight(const WindowPtr& w, const ComboState& s)
{
    if (Kind(*w) == CBS_SIMPLE) {
        return;
    }
    const int h = s.fieldHeight + 2 * kFrame;
    if (w->rect.bottom - w->rect.top != h) {
        PositionWindow(w, nullptr, 0, 0, w->rect.right - w->rect.left, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

RECT FieldRect(const Window& w, const ComboState& s)
{
    SIZE cs = ClientSize(w);
    const int right = Kind(w) == CBS_SIMPLE ? cs.cx - kFrame : cs.cx - kFrame - kButtonWidth;
    return RECT{kFrame, kFrame, std::max(kFrame, right), kFrame + s.fieldHeight};
}

std::u16string SelectedText(const ComboState& s)
{
    return s.list.hasStrings && s.list.Valid(static_cast<WPARAM>(s.cur)) ? s.list.At(static_cast<WPARAM>(s.cur)).text
                                                                         : std::u16string();
}

void SetCur(const WindowPtr& w, ComboState& s, int index)
{
    s.cur = index;
    if (Editable(*w)) {
        s.edit = SelectedText(s);
    }
    if (index >= 0 && index < s.top) {
        s.top = index;
    }
    Invalidate(w, nullptr, true, 0);
    if (WindowPtr lw = Peek(s.listWnd)) {
        Invalidate(lw, nullptr, true, 0);
    }
}

// The list's window rectangle on the screen, below the combo box.
RECT DroppedRect(const WindowPtr& w, const ComboState& s)
{
    RECT wr;
    GetWindowRect(w->handle, &wr);
    int total = 0;
    for (int i = 0; i < s.list.Count(); ++i) {
        total += HeightOf(*w, s, i);
    }
    const int room = std::max(s.droppedHeight - (wr.bottom - wr.top), s.itemHeight);
    const int height = std::clamp(total, s.itemHeight, std::max(room, s.itemHeight)) + 2;
    const int width = std::max<int>(s.droppedWidth, wr.right - wr.left);
    return RECT{wr.left, wr.bottom, wr.left + width, wr.bottom + height};
}

void Drop(const WindowPtr& w, ComboState& s)
{
    if (s.dropped || Kind(*w) == CBS_SIMPLE || !EnabledChain(*w)) {
        return;
    }
    NotifyCommand(*w, CBN_DROPDOWN);
    if (!w->alive || s.dropped) {
        return;
    }
    s.dropped = true;
    RECT r = DroppedRect(w, s);
    HWND lw = CreateWindowInternal(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, u"ComboLBox", nullptr,
                                   WS_POPUP | WS_BORDER, r.left, r.top, r.right - r.left, r.bottom - r.top, w->handle,
                                   nullptr, w->instance, w->handle, false);
    s.listWnd = lw;
    if (lw) {
        ShowWindow(lw, SW_SHOWNA);
    }
    Invalidate(w, nullptr, true, 0);
}

void Close(const WindowPtr& w, ComboState& s, int outcome /* CBN_SELENDOK, CBN_SELENDCANCEL or 0 */)
{
    if (!s.dropped || s.closing) {
        return;
    }
    s.closing = true;
    if (outcome) {
        NotifyCommand(*w, static_cast<WORD>(outcome));
    }
    s.dropped = false;
    s.closing = false;
    s.hoverMoved = false;
    if (WindowPtr lw = Peek(s.listWnd)) {
        DestroyWindowInternal(lw);
    }
    s.listWnd = nullptr;
    if (!w->alive) {
        return;
    }
    Invalidate(w, nullptr, true, 0);
    NotifyCommand(*w, CBN_CLOSEUP);
}

// A selection made by the user in the open list: CBN_SELCHANGE when it changed.
void ChooseInList(const WindowPtr& w, ComboState& s, int index)
{
    if (!s.list.Valid(static_cast<WPARAM>(index)) || (index == s.cur && !s.hoverMoved)) {
        return;
    }
    s.hoverMoved = false;
    SetCur(w, s, index);
    NotifyCommand(*w, CBN_SELCHANGE);
}

// A selection changed by keys on a closed list.
void ChooseClosed(const WindowPtr& w, ComboState& s, int index)
{
    if (!s.list.Valid(static_cast<WPARAM>(index)) || index == s.cur) {
        return;
    }
    SetCur(w, s, index);
    NotifyCommand(*w, CBN_SELENDOK);
    if (w->alive) {
        NotifyCommand(*w, CBN_SELCHANGE);
    }
}

int Step(const ComboState& s, WPARAM vk)
{
    const int n = s.list.Count();
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        return std::max(0, s.cur - 1);
    case VK_DOWN:
    case VK_RIGHT:
        return std::min(n - 1, s.cur + 1);
    case VK_HOME:
        return 0;
    case VK_END:
        return n - 1;
    case VK_PRIOR:
        return std::max(0, s.cur - 8);
    case VK_NEXT:
        return std::min(n - 1, s.cur + 8);
    default:
        return -2;
    }
}

void DeleteItemNotify(const WindowPtr& w, const ComboState& s, int index)
{
    SendDeleteItem(w, s.list, index, ODT_COMBOBOX, OwnerDraw(*w));
}

void DrawListItem(const WindowPtr& w, ComboState& s, HDC dc, int index, const RECT& r, UINT extraState)
{
    const bool selected = index == s.cur;
    if (OwnerDraw(*w)) {
        SendDrawItem(*w, ODT_COMBOBOX, static_cast<UINT>(index), ODA_DRAWENTIRE,
                     (selected ? ODS_SELECTED | ODS_FOCUS : 0) | extraState, dc, r,
                     s.list.At(static_cast<WPARAM>(index)).data);
        return;
    }
    COLORREF text = GetTextColor(dc);
    if (selected) {
        FillSolid(dc, r, SysColor(COLOR_HIGHLIGHT));
        text = SysColor(COLOR_HIGHLIGHTTEXT);
    }
    RECT tr = r;
    tr.left += 2;
    DrawLabel(dc, FontOf(*w), s.list.At(static_cast<WPARAM>(index)).text, tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
              text);
}

// The open list, drawn into the ComboLBox window's DC (or below the field of CBS_SIMPLE).
void PaintList(const WindowPtr& w, ComboState& s, HDC dc, RECT area)
{
    HBRUSH brush = ControlColor(*w, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &area, brush);
    int y = area.top;
    for (int i = s.top; i < s.list.Count() && w->alive; ++i) {
        const int h = HeightOf(*w, s, i);
        if (y >= area.bottom) {
            break;
        }
        DrawListItem(w, s, dc, i, RECT{area.left, y, area.right, y + h}, 0);
        y += h;
    }
}

void Paint(const WindowPtr& w, ComboState& s, HDC dc)
{
    SIZE cs = ClientSize(*w);
    const bool enabled = EnabledChain(*w);
    const bool simple = Kind(*w) == CBS_SIMPLE;
    RECT outer{0, 0, cs.cx, simple ? s.fieldHeight + 2 * kFrame : cs.cy};
    HBRUSH brush = ControlColor(*w, dc, Editable(*w) ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
    COLORREF textColor = enabled ? GetTextColor(dc) : SysColor(COLOR_GRAYTEXT);
    FillRect(dc, &outer, brush);
    RECT edge = outer;
    DrawEdge3D(dc, edge, Edge::Sunken);
    if (!simple) {
        RECT button{edge.right - kButtonWidth, edge.top, edge.right, edge.bottom};
        FillSolid(dc, button, SysColor(COLOR_3DFACE));
        RECT b = button;
        DrawEdge3D(dc, b, s.dropped ? Edge::Flat : Edge::Raised);
        DrawArrowDown(dc, button, SysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    RECT field = FieldRect(*w, s);
    const bool hot = s.focused && !s.dropped && !Editable(*w);
    if (OwnerDraw(*w)) {
        SendDrawItem(*w, ODT_COMBOBOX, static_cast<UINT>(s.cur), ODA_DRAWENTIRE,
                     ODS_COMBOBOXEDIT | (hot ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED), dc, field,
                     s.list.Valid(static_cast<WPARAM>(s.cur)) ? s.list.At(static_cast<WPARAM>(s.cur)).data : 0);
    } else {
        if (hot) {
            FillSolid(dc, field, SysColor(COLOR_HIGHLIGHT));
            textColor = SysColor(COLOR_HIGHLIGHTTEXT);
        }
        RECT tr = field;
        tr.left += 2;
        DrawLabel(dc, FontOf(*w), Editable(*w) ? s.edit : SelectedText(s), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                  textColor);
        if (hot) {
            DrawFocusRect(dc, &field);
        }
    }
    if (simple && w->alive) {
        RECT listArea{0, outer.bottom, cs.cx, cs.cy};
        PaintList(w, s, dc, listArea);
    }
}

LRESULT AddOrInsert(const WindowPtr& w, ComboState& s, bool insert, WPARAM wp, LPARAM lp)
{
    int i = AddOrInsertItem(w, s, ODT_COMBOBOX, Variable(*w), MeasureWidth(*w), insert, wp, lp);
    return i < 0 ? CB_ERR : i;
}

void EditNotify(const WindowPtr& w)
{
    NotifyCommand(*w, CBN_EDITUPDATE);
    if (w->alive) {
        NotifyCommand(*w, CBN_EDITCHANGE);
    }
}

LRESULT ComboMessage(const WindowPtr& w, ComboState* state, UINT msg, WPARAM wp, LPARAM lp)
{
    ComboState& s = *state;
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        s.droppedHeight = cs ? cs->cy : 100;
        const int base = LineHeight(FontOf(*w)) + 2;
        s.fieldHeight = s.itemHeight = base;
        if (OwnerDraw(*w)) {
            s.fieldHeight = Measure(w, -1, 0, base);
            if (!w->alive) {
                return -1;
            }
            if (!Variable(*w)) {
                s.itemHeight = Measure(w, 0, 0, base);
            }
        }
        if (!w->alive) {
            return -1;
        }
        FitHeight(w, s);
        return 0;
    }
    case WM_DESTROY:
        if (WindowPtr lw = Peek(s.listWnd)) {
            s.dropped = false;
            DestroyWindowInternal(lw);
            s.listWnd = nullptr;
        }
        for (int i = 0; i < s.list.Count() && w->alive; ++i) {
            DeleteItemNotify(w, s, i);
        }
        return 0;
    case CB_ADDSTRING:
        return AddOrInsert(w, s, false, wp, lp);
    case CB_INSERTSTRING:
        return AddOrInsert(w, s, true, wp, lp);
    case CB_DELETESTRING: {
        if (!s.list.Valid(wp)) {
            return CB_ERR;
        }
        const int i = static_cast<int>(wp);
        DeleteItemNotify(w, s, i);
        s.list.Remove(wp);
        if (s.cur == i) {
            s.cur = -1;
        } else if (s.cur > i) {
            --s.cur;
        }
        s.top = std::min(s.top, std::max(0, s.list.Count() - 1));
        Invalidate(w, nullptr, true, 0);
        return s.list.Count();
    }
    case CB_RESETCONTENT:
        for (int i = 0; i < s.list.Count() && w->alive; ++i) {
            DeleteItemNotify(w, s, i);
        }
        s.list.Clear();
        s.cur = -1;
        s.top = 0;
        s.edit.clear();
        Invalidate(w, nullptr, true, 0);
        return CB_OKAY;
    case CB_GETCOUNT:
        return s.list.Count();
    case CB_SETCURSEL:
        if (!s.list.Valid(wp)) {
            SetCur(w, s, -1);
            return CB_ERR;
        }
        SetCur(w, s, static_cast<int>(wp));
        return static_cast<LRESULT>(wp);
    case CB_GETCURSEL:
        return s.cur;
    case CB_GETLBTEXT:
        return s.list.CopyItemText(wp, lp);
    case CB_GETLBTEXTLEN:
        return s.list.TextLength(wp);
    case CB_GETITEMDATA:
        return s.list.Valid(wp) ? static_cast<LRESULT>(s.list.At(wp).data) : CB_ERR;
    case CB_SETITEMDATA:
        if (!s.list.Valid(wp)) {
            return CB_ERR;
        }
        s.list.At(wp).data = static_cast<ULONG_PTR>(lp);
        return CB_OKAY;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return s.list.Find(wp, lp, msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        int i = s.list.Find(wp, lp, false);
        if (i >= 0) {
            SetCur(w, s, i);
        }
        return i;
    }
    case CB_SHOWDROPDOWN:
        if (wp) {
            Drop(w, s);
        } else {
            Close(w, s, 0);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
        if (!lp) {
            return CB_ERR;
        }
        *reinterpret_cast<RECT*>(lp) = DroppedRect(w, s);
        return TRUE;
    case CB_SETITEMHEIGHT: {
        const LONG_PTR height = static_cast<SHORT>(LOWORD(lp));
        if (height <= 0 || height > 255) {
            return CB_ERR;
        }
        if (static_cast<LONG_PTR>(wp) == -1) {
            s.fieldHeight = static_cast<int>(height);
            FitHeight(w, s);
        } else if (Variable(*w)) {
            if (!s.list.Valid(wp)) {
                return CB_ERR;
            }
            s.list.At(wp).height = static_cast<int>(height);
        } else {
            s.itemHeight = static_cast<int>(height);
        }
        Invalidate(w, nullptr, true, 0);
        return CB_OKAY;
    }
    case CB_GETITEMHEIGHT:
        if (static_cast<LONG_PTR>(wp) == -1) {
            return s.fieldHeight;
        }
        if (Variable(*w)) {
            return s.list.Valid(wp) ? s.list.At(wp).height : CB_ERR;
        }
        return s.itemHeight;
    case CB_SETEXTENDEDUI:
        s.extendedUI = wp != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return s.extendedUI ? TRUE : FALSE;
    case CB_GETTOPINDEX:
        return s.top;
    case CB_SETTOPINDEX:
        if (!s.list.Valid(wp)) {
            return CB_ERR;
        }
        s.top = static_cast<int>(wp);
        if (WindowPtr lw = Peek(s.listWnd)) {
            Invalidate(lw, nullptr, true, 0);
        }
        return CB_OKAY;
    case CB_SETDROPPEDWIDTH:
        s.droppedWidth = static_cast<int>(wp);
        return std::max<LRESULT>(s.droppedWidth, w->rect.right - w->rect.left);
    case CB_GETDROPPEDWIDTH:
        return std::max<LRESULT>(s.droppedWidth, w->rect.right - w->rect.left);
    case CB_LIMITTEXT:
        if (!Editable(*w)) {
            return CB_ERR;
        }
        s.limit = wp ? static_cast<int>(std::min<WPARAM>(wp, 0x7FFFFFFE)) : 0x7FFFFFFE;
        return TRUE;
    case CB_GETEDITSEL:
        if (!Editable(*w)) {
            return CB_ERR;
        }
        if (wp) {
            *reinterpret_cast<DWORD*>(wp) = 0;
        }
        if (lp) {
            *reinterpret_cast<DWORD*>(lp) = static_cast<DWORD>(s.edit.size());
        }
        return MAKELONG(0, static_cast<WORD>(s.edit.size()));
    case CB_SETEDITSEL:
        return Editable(*w) ? TRUE : CB_ERR;
    case WM_SETTEXT: {
        std::u16string t = TextOf(reinterpret_cast<LPCWSTR>(lp));
        if (!Editable(*w)) {
            int i = s.list.hasStrings ? s.list.Find(static_cast<WPARAM>(-1), lp, true) : -1;
            if (i < 0) {
                return CB_ERR;
            }
            SetCur(w, s, i);
            return TRUE;
        }
        s.edit = t;
        w->text = t;
        Invalidate(w, nullptr, true, 0);
        EditNotify(w);
        return TRUE;
    }
    case WM_GETTEXT: {
        if (!wp || !lp) {
            return 0;
        }
        const std::u16string t = Editable(*w) ? s.edit : SelectedText(s);
        CopyText(reinterpret_cast<WCHAR*>(lp), wp, t);
        return static_cast<LRESULT>(std::min<size_t>(t.size(), wp - 1));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>((Editable(*w) ? s.edit : SelectedText(s)).size());
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS | (Editable(*w) ? DLGC_HASSETSEL : 0);
        auto* m = reinterpret_cast<const MSG*>(lp);
        if (s.dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
            code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocusTo(w);
        if (!w->alive) {
            return 0;
        }
        if (s.dropped) {
            Close(w, s, CBN_SELENDCANCEL);
            return 0;
        }
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        if (Kind(*w) == CBS_DROPDOWN && pt.x < FieldRect(*w, s).right) {
            return 0;  // a click in the edit part of a drop-down combo box
        }
        if (Kind(*w) == CBS_SIMPLE) {
            // A click in the list part selects.
            int y = s.fieldHeight + 2 * kFrame;
            for (int i = s.top; i < s.list.Count(); ++i) {
                int hgt = HeightOf(*w, s, i);
                if (pt.y >= y && pt.y < y + hgt) {
                    if (i != s.cur) {
                        SetCur(w, s, i);
                        NotifyCommand(*w, CBN_SELENDOK);
                        if (w->alive) {
                            NotifyCommand(*w, CBN_SELCHANGE);
                        }
                    }
                    break;
                }
                y += hgt;
            }
            return 0;
        }
        Drop(w, s);
        return 0;
    }
    case WM_KEYDOWN: {
        const bool alt = KeyDown(VK_MENU);
        if (s.dropped) {
            if (wp == VK_RETURN || wp == VK_F4 || (alt && (wp == VK_UP || wp == VK_DOWN))) {
                Close(w, s, CBN_SELENDOK);
            } else if (wp == VK_ESCAPE) {
                Close(w, s, CBN_SELENDCANCEL);
            } else {
                int i = Step(s, wp);
                if (i >= 0) {
                    ChooseInList(w, s, i);
                }
            }
            return 0;
        }
        if (Kind(*w) != CBS_SIMPLE && ((wp == VK_F4 && !s.extendedUI) || (alt && (wp == VK_UP || wp == VK_DOWN)) ||
                                       (s.extendedUI && wp == VK_DOWN))) {
            Drop(w, s);
            return 0;
        }
        int i = Step(s, wp);
        if (i >= 0) {
            ChooseClosed(w, s, i);
        }
        return 0;
    }
    case WM_CHAR: {
        if (Editable(*w)) {
            if (wp == u'\b') {
                if (s.edit.empty()) {
                    return 0;
                }
                s.edit.pop_back();
            } else if (wp >= 0x20) {
                if (static_cast<int>(s.edit.size()) >= s.limit) {
                    return 0;
                }
                s.edit.push_back(static_cast<char16_t>(wp));
            } else {
                return 0;
            }
            w->text = s.edit;
            Invalidate(w, nullptr, true, 0);
            EditNotify(w);
            return 0;
        }
        if (!s.list.hasStrings || wp < 0x20) {
            return 0;
        }
        const std::u16string key(1, static_cast<char16_t>(wp));
        int i = s.list.Find(static_cast<WPARAM>(s.cur), reinterpret_cast<LPARAM>(key.c_str()), false);
        if (i >= 0) {
            if (s.dropped) {
                ChooseInList(w, s, i);
            } else {
                ChooseClosed(w, s, i);
            }
        }
        return 0;
    }
    case WM_SETFOCUS:
        s.focused = true;
        Invalidate(w, nullptr, true, 0);
        NotifyCommand(*w, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (s.dropped) {
            Close(w, s, CBN_SELENDCANCEL);
        }
        if (!w->alive) {
            return 0;
        }
        s.focused = false;
        Invalidate(w, nullptr, true, 0);
        NotifyCommand(*w, CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        if (!wp && s.dropped) {
            Close(w, s, CBN_SELENDCANCEL);
        }
        Invalidate(w, nullptr, true, 0);
        return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wp);
        if (!OwnerDraw(*w)) {
            s.fieldHeight = s.itemHeight = LineHeight(FontOf(*w)) + 2;
            FitHeight(w, s);
        }
        if (lp) {
            Invalidate(w, nullptr, true, 0);
        }
        return 0;
    default:
        return ControlDefault(w, msg, wp, lp, [&](HDC dc) { Paint(w, s, dc); });
    }
}

int ListItemAt(const Window& combo, const ComboState& s, POINT pt) { return s.ItemAtY(pt.y, Variable(combo)); }

}  // namespace

LRESULT CALLBACK ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<ComboState>(h, msg, wp, lp, ComboMessage, [](const WindowPtr& w, ComboState& s, LPARAM) {
        s.Configure(OwnerDraw(*w), (w->style & CBS_HASSTRINGS) != 0, (w->style & CBS_SORT) != 0);
    });
}

namespace {

// The open list's window asks its combo box for everything.
LRESULT ComboListMessage(const WindowPtr& w, ComboListState* ls, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->handle;
    WindowPtr combo = Peek(ls->combo);
    auto* s = combo ? StateOf<ComboState>(*combo) : nullptr;
    if (!s) {
        return DefWindowProcW(h, msg, wp, lp);
    }
    switch (msg) {
    case WM_LBUTTONDOWN: {
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        int i = ListItemAt(*combo, *s, pt);
        if (i >= 0) {
            ChooseInList(combo, *s, i);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        Close(combo, *s, CBN_SELENDOK);
        return 0;
    case WM_MOUSEMOVE: {
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        int i = ListItemAt(*combo, *s, pt);
        if (i >= 0 && i != s->cur) {
            SetCur(combo, *s, i);
            s->hoverMoved = true;
        }
        return 0;
    }
    case LB_GETCOUNT:
        return s->list.Count();
    case LB_GETCURSEL:
        return s->cur;
    case LB_GETTOPINDEX:
        return s->top;
    case LB_GETITEMHEIGHT:
        return Variable(*combo) ? (s->list.Valid(wp) ? s->list.At(wp).height : LB_ERR) : s->itemHeight;
    case LB_GETITEMRECT: {
        if (!lp || !s->list.Valid(wp)) {
            return LB_ERR;
        }
        const int index = static_cast<int>(wp);
        const int y = s->OffsetOf(index, Variable(*combo));
        *reinterpret_cast<RECT*>(lp) = RECT{0, y, ClientSize(*w).cx, y + HeightOf(*combo, *s, index)};
        return 1;
    }
    case WM_NCDESTROY:
        if (s->listWnd == h) {
            s->listWnd = nullptr;
        }
        return DefWindowProcW(h, msg, wp, lp);
    default:
        return ControlDefault(
            w, msg, wp, lp,
            [&](HDC dc) {
                SIZE cs = ClientSize(*w);
                PaintList(combo, *s, dc, RECT{0, 0, cs.cx, cs.cy});
            },
            kRepaintNever, ControlFont::Ignored);
    }
}

}  // namespace

LRESULT CALLBACK ComboListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    return ControlProc<ComboListState>(h, msg, wp, lp, ComboListMessage,
                                       [](const WindowPtr&, ComboListState& s, LPARAM create) {
                                           auto* cs = reinterpret_cast<const CREATESTRUCTW*>(create);
                                           s.combo = cs ? static_cast<HWND>(cs->lpCreateParams) : nullptr;
                                       });
}

}  // namespace zplat::user
