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
// CBS_DROPDOWN and CBS_SIMPLE show their text in a child EDIT control (id 1001) that takes the
// focus for them and hands them the keys of the list:
//   typing in the edit    CBN_EDITUPDATE, CBN_EDITCHANGE (and the list has no selection then)
//   text set by the combo nothing (WM_SETTEXT, CB_SETCURSEL, a choice in the list: the item's text,
//   box                   selected)
//   the focus             CBN_SETFOCUS and CBN_KILLFOCUS as it enters and leaves the combo box and
//                         its edit; none as it moves between them
#include <algorithm>

#include "user/controls.h"
#include "user/draw_helpers.h"
#include "user/item_list.h"

namespace zplat::user {
namespace {

// Reserved at the right of the field for the arrow button. FieldRect leaves it out for CBS_SIMPLE,
// which draws no button.
constexpr int kButtonWidth = 17;
constexpr int kFrame = 3;          // edge (2) and padding (1) round the selection field
constexpr int kEditLimit = 30000;  // what the user may type into a combo box's edit at first

// The one state of a combo box. Its list window keeps no items of its own and reads this state
// through the combo box's handle. The inherited cur is the selected index, -1 for none, and top is
// the first item shown.
struct ComboState : ListState {
    int fieldHeight = 16;  // of the selection field's item (itemID -1)
    // The height of the field and open list together, taken from the height the window was created
    // with. DroppedRect subtracts the combo box's own height from it.
    int droppedHeight = 100;
    // A minimum: the list is never narrower than the combo box, so 0 means just as wide.
    int droppedWidth = 0;
    // Set before the list's window is created and cleared before it is destroyed, so code that
    // runs during either step sees the state being moved to.
    bool dropped = false;
    // True while Close sends its outcome notification, so that a second Close from inside that
    // handler does nothing.
    bool closing = false;
    // Changes the key that opens the list: F4 normally, a plain Down when set. Alt with Up or Down
    // opens it either way.
    bool extendedUI = false;
    // Null while the list is closed, and always null for CBS_SIMPLE, which paints its list inside
    // its own window.
    HWND listWnd = nullptr;
    HWND editWnd = nullptr;    // CBS_DROPDOWN and CBS_SIMPLE
    bool settingEdit = false;  // the combo box sets its edit's text: not the user's editing
    bool hoverMoved = false;   // the mouse moved the selection in the open list, not yet announced
};

// Holds a handle and not a pointer: ComboListMessage looks the combo box up again for each
// message, so a list that outlives it falls back to default handling.
struct ComboListState : ControlState {
    HWND combo = nullptr;
};

// The low two bits are a number, not flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST
// 3. Compare the result for equality; testing the CBS_DROPDOWN bit alone would also match
// CBS_DROPDOWNLIST.
DWORD Kind(const Window& w) { return w.style & 3; }

bool OwnerDraw(const Window& w) { return (w.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }

bool Variable(const Window& w) { return (w.style & CBS_OWNERDRAWVARIABLE) != 0; }

bool Editable(const Window& w) { return Kind(w) == CBS_DROPDOWN || Kind(w) == CBS_SIMPLE; }

int HeightOf(const Window& w, const ComboState& s, int i) { return s.HeightOf(i, Variable(w)); }

// Items are measured as wide as the combo box.
UINT MeasureWidth(const Window& w) { return static_cast<UINT>(std::max<LONG>(0, w.rect.right - w.rect.left)); }

// Asks the owner for a height, so the owner's code runs here. WM_CREATE checks w->alive after
// calling it.
int Measure(const WindowPtr& w, int itemId, ULONG_PTR data, int fallback)
{
    return SendMeasureItem(*w, ODT_COMBOBOX, static_cast<UINT>(itemId), data, MeasureWidth(*w), fallback);
}

// The selection field in client coordinates. With a client width of 120 and a field height of 16
// it is {3, 3, 100, 19}, or {3, 3, 117, 19} for CBS_SIMPLE. The max keeps the width from going
// negative in a very narrow box.
RECT FieldRect(const Window& w, const ComboState& s)
{
    SIZE cs = ClientSize(w);
    const int right = Kind(w) == CBS_SIMPLE ? cs.cx - kFrame : cs.cx - kFrame - kButtonWidth;
    return RECT{kFrame, kFrame, std::max(kFrame, right), kFrame + s.fieldHeight};
}

// The edit covers the selection field.
void PlaceEdit(const WindowPtr& w, const ComboState& s)
{
    // FitHeight calls this for every kind of combo box, and in WM_CREATE before the edit exists,
    // so having no edit is a normal case.
    WindowPtr e = Peek(s.editWnd);
    if (!e) {
        return;
    }
    const RECT f = FieldRect(*w, s);
    PositionWindow(e, nullptr, f.left, f.top, f.right - f.left, f.bottom - f.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The combo box's own height: the selection field and its frame (CBS_SIMPLE keeps its size).
void FitHeight(const WindowPtr& w, const ComboState& s)
{
    // A field of 16 makes a box 22 high, whatever height the window was given.
    const int h = s.fieldHeight + 2 * kFrame;
    if (Kind(*w) != CBS_SIMPLE && w->rect.bottom - w->rect.top != h) {
        PositionWindow(w, nullptr, 0, 0, w->rect.right - w->rect.left, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Resizing sends messages that may destroy the window. The edit is placed even when the size
    // did not change, because in CBS_SIMPLE the field can grow while the window stays the same.
    if (w->alive) {
        PlaceEdit(w, s);
    }
}

std::u16string SelectedText(const ComboState& s)
{
    // With no selection, cur is -1 and the cast makes it the largest WPARAM, which is no valid
    // index. Lists without strings also give empty text, since their items are only data.
    return s.list.hasStrings && s.list.Valid(static_cast<WPARAM>(s.cur)) ? s.list.At(static_cast<WPARAM>(s.cur)).text
                                                                         : std::u16string();
}

// Puts text in the edit as the combo box does (no CBN_EDITUPDATE or CBN_EDITCHANGE), selected
// when `select`.
void SetEditText(ComboState& s, const std::u16string& text, bool select)
{
    WindowPtr e = Peek(s.editWnd);
    if (!e) {
        return;
    }
    // The edit reports changes to its parent while it handles WM_SETTEXT. Without this flag
    // EditCommand would take them for typing and reset s.cur to -1 just after SetCur had set it.
    s.settingEdit = true;
    Send(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    s.settingEdit = false;
    if (select && e->alive) {
        Send(e, EM_SETSEL, 0, -1);
    }
}

// Moves the selection without any notification; callers send those that fit their case. The index
// is not checked here: pass -1 or one known to be valid.
void SetCur(const WindowPtr& w, ComboState& s, int index)
{
    s.cur = index;
    if (Editable(*w)) {
        SetEditText(s, SelectedText(s), true);
    }
    // Brings an item above the visible part into view: with top 5, index 2 makes top 2. An index
    // of -1 leaves the scroll position alone.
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
    // A box 22 high with droppedHeight 100 leaves room for 78. With items of 16, ten items (160)
    // are cut to 78, three take 48 and an empty list still takes 16; the 2 added is for the
    // border. Room for at least one item also keeps the upper bound of clamp from falling below
    // the lower one.
    const int room = std::max(s.droppedHeight - (wr.bottom - wr.top), s.itemHeight);
    const int height = std::clamp(total, s.itemHeight, std::max(room, s.itemHeight)) + 2;
    const int width = std::max<int>(s.droppedWidth, wr.right - wr.left);
    return RECT{wr.left, wr.bottom, wr.left + width, wr.bottom + height};
}

// Opens the list. The kind check makes it harmless to call for CBS_SIMPLE, whose list is always
// visible.
void Drop(const WindowPtr& w, ComboState& s)
{
    if (s.dropped || Kind(*w) == CBS_SIMPLE || !EnabledChain(*w)) {
        return;
    }
    // Sent before the list is measured, so an owner that fills the list in its CBN_DROPDOWN
    // handler gets a window sized for the new items.
    NotifyCommand(*w, CBN_DROPDOWN);
    // The handler may have destroyed the combo box or opened the list itself, for example with
    // CB_SHOWDROPDOWN.
    if (!w->alive || s.dropped) {
        return;
    }
    s.dropped = true;
    RECT r = DroppedRect(w, s);
    // The combo box's handle goes in twice: once as the window the list belongs to and once as the
    // creation parameter, from which ComboListProc learns whose items to show. WS_EX_NOACTIVATE
    // and SW_SHOWNA keep the active window active.
    HWND lw = CreateWindowInternal(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TOPMOST, u"ComboLBox", nullptr,
                                   WS_POPUP | WS_BORDER, r.left, r.top, r.right - r.left, r.bottom - r.top, w->handle,
                                   nullptr, w->instance, w->handle, false);
    s.listWnd = lw;
    if (lw) {
        ShowWindow(lw, SW_SHOWNA);
    }
    Invalidate(w, nullptr, true, 0);
}

// Closes the list. An outcome of 0, used by CB_SHOWDROPDOWN, leaves out the CBN_SELENDOK or
// CBN_SELENDCANCEL but still sends CBN_CLOSEUP.
void Close(const WindowPtr& w, ComboState& s, int outcome /* CBN_SELENDOK, CBN_SELENDCANCEL or 0 */)
{
    if (!s.dropped || s.closing) {
        return;
    }
    s.closing = true;
    if (outcome) {
        NotifyCommand(*w, static_cast<WORD>(outcome));
    }
    // From here the list counts as closed, so a handler of CBN_CLOSEUP that asks
    // CB_GETDROPPEDSTATE gets FALSE and may open the list again.
    s.dropped = false;
    s.closing = false;
    // A hover that was never announced must not carry over to the next time the list opens.
    s.hoverMoved = false;
    if (WindowPtr lw = Peek(s.listWnd)) {
        DestroyWindowInternal(lw);
    }
    s.listWnd = nullptr;
    // The outcome handler or the destruction of the list may have ended the combo box too; then
    // there is nobody to send CBN_CLOSEUP for.
    if (!w->alive) {
        return;
    }
    Invalidate(w, nullptr, true, 0);
    NotifyCommand(*w, CBN_CLOSEUP);
}

// A selection made by the user in the open list: CBN_SELCHANGE when it changed.
void ChooseInList(const WindowPtr& w, ComboState& s, int index)
{
    // Hovering has already moved cur, so comparing indices alone would hide a real change. If cur
    // is 2 and the mouse moves to item 4, cur becomes 4 silently; the click on 4 finds index equal
    // to cur, but hoverMoved lets it through. A second click on 4 sends nothing.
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
    // Reaching the end of the list with the keys gives the same index again, and this keeps such
    // key presses silent.
    if (!s.list.Valid(static_cast<WPARAM>(index)) || index == s.cur) {
        return;
    }
    SetCur(w, s, index);
    NotifyCommand(*w, CBN_SELENDOK);
    // The CBN_SELENDOK handler may destroy the combo box.
    if (w->alive) {
        NotifyCommand(*w, CBN_SELCHANGE);
    }
}

// The index a navigation key leads to, or -2 for other keys. With no selection (cur -1) Up and
// Down both give 0, and Page Down in a list of 5 gives min(4, 7) = 4. In an empty list the result
// is -1 or 0; callers skip the negative one and the Valid test in the Choose functions rejects the
// other.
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

// The item must still be in the list, so call this before removing or clearing it.
void DeleteItemNotify(const WindowPtr& w, const ComboState& s, int index)
{
    SendDeleteItem(w, s.list, index, ODT_COMBOBOX, OwnerDraw(*w));
}

void DrawListItem(const WindowPtr& w, ComboState& s, HDC dc, int index, const RECT& r, UINT extraState)
{
    const bool selected = index == s.cur;
    if (OwnerDraw(*w)) {
        // The owner paints the whole item, including the highlight, so nothing is filled here; it
        // learns of the selection from the state flags.
        SendDrawItem(*w, ODT_COMBOBOX, static_cast<UINT>(index), ODA_DRAWENTIRE,
                     (selected ? ODS_SELECTED | ODS_FOCUS : 0) | extraState, dc, r,
                     s.list.At(static_cast<WPARAM>(index)).data);
        return;
    }
    // The colour the parent chose while answering WM_CTLCOLORLISTBOX in PaintList; only the
    // selected item replaces it.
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
    // Asked before any item is drawn: the parent may set the DC's text colour in its answer, and
    // DrawListItem reads it from there.
    HBRUSH brush = ControlColor(*w, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &area, brush);
    int y = area.top;
    // Owner drawing runs the parent's code for each item, which could destroy the combo box, hence
    // the check on every turn.
    for (int i = s.top; i < s.list.Count() && w->alive; ++i) {
        const int h = HeightOf(*w, s, i);
        // Tested before drawing, so an item that only partly fits at the bottom is still painted.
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
    // In CBS_SIMPLE the sunken box surrounds the field only, 22 high for a field of 16. The rest
    // of the client area belongs to the list painted at the end.
    RECT outer{0, 0, cs.cx, simple ? s.fieldHeight + 2 * kFrame : cs.cy};
    HBRUSH brush = ControlColor(*w, dc, Editable(*w) ? WM_CTLCOLOREDIT : WM_CTLCOLORLISTBOX);
    // Must follow ControlColor, which gives the parent its chance to set the DC's text colour.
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
    // While the list is open the highlight is on the item in the list, so the field is drawn
    // plain.
    const bool hot = s.focused && !s.dropped;
    if (Editable(*w)) {
        // The edit shows the text.
    } else if (OwnerDraw(*w)) {
        // With no selection the item ID becomes 0xFFFFFFFF, the UINT form of -1, and the item data
        // is 0. Owners must expect this and draw an empty field.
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
        DrawLabel(dc, FontOf(*w), SelectedText(s), tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, textColor);
        if (hot) {
            DrawFocusRect(dc, &field);
        }
    }
    // Drawing the field may have run the owner's code, so the window is checked again before its
    // list is painted.
    if (simple && w->alive) {
        RECT listArea{0, outer.bottom, cs.cx, cs.cy};
        PaintList(w, s, dc, listArea);
    }
}

LRESULT AddOrInsert(const WindowPtr& w, ComboState& s, bool insert, WPARAM wp, LPARAM lp)
{
    // Variable and the width are passed along because items of an owner-drawn variable list are
    // measured one by one as they are added.
    int i = AddOrInsertItem(w, s, ODT_COMBOBOX, Variable(*w), MeasureWidth(*w), insert, wp, lp);
    return i < 0 ? CB_ERR : i;
}

// Makes the edit of CBS_DROPDOWN and CBS_SIMPLE, with the case and scrolling styles of the combo
// box; false when it cannot be made.
bool MakeEdit(const WindowPtr& w, ComboState& s)
{
    DWORD style = WS_CHILD | WS_VISIBLE | ES_LEFT;
    style |= (w->style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0;
    style |= (w->style & CBS_UPPERCASE) ? ES_UPPERCASE : 0;
    style |= (w->style & CBS_LOWERCASE) ? ES_LOWERCASE : 0;
    const RECT f = FieldRect(*w, s);
    // The combo box is the edit's parent, so the edit's notifications arrive as WM_COMMAND in
    // ComboMessage, which recognises them by this handle.
    s.editWnd =
        CreateWindowInternal(0, u"Edit", nullptr, style, f.left, f.top, f.right - f.left, f.bottom - f.top, w->handle,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboEditId)), w->instance, nullptr, false);
    WindowPtr e = Peek(s.editWnd);
    if (!e || !w->alive) {
        return false;
    }
    // Only the starting limit; CB_LIMITTEXT replaces it.
    Send(e, EM_LIMITTEXT, kEditLimit, 0);
    return true;
}

// The focus is on the combo box, its edit or its list.
bool FocusInside(const WindowPtr& w, const ComboState& s)
{
    HWND f = FocusWindow();
    return f && (f == w->handle || f == s.editWnd || f == s.listWnd);
}

void GainFocus(const WindowPtr& w, ComboState& s)
{
    // Makes repeated calls silent, so a focus that moves from the edit to the box and back is
    // reported once.
    if (s.focused) {
        return;
    }
    s.focused = true;
    Invalidate(w, nullptr, true, 0);
    NotifyCommand(*w, CBN_SETFOCUS);
}

void LoseFocus(const WindowPtr& w, ComboState& s)
{
    // Closing comes first so that CBN_SELENDCANCEL and CBN_CLOSEUP reach the owner before
    // CBN_KILLFOCUS.
    if (s.dropped) {
        Close(w, s, CBN_SELENDCANCEL);
    }
    // The handlers called by Close may have destroyed the window or already taken the focus state
    // away.
    if (!w->alive || !s.focused) {
        return;
    }
    s.focused = false;
    Invalidate(w, nullptr, true, 0);
    NotifyCommand(*w, CBN_KILLFOCUS);
}

// The notifications of the edit, passed on as the combo box's own.
LRESULT EditCommand(const WindowPtr& w, ComboState& s, WORD code)
{
    switch (code) {
    case EN_SETFOCUS:
        GainFocus(w, s);
        break;
    case EN_KILLFOCUS:
        if (!FocusInside(w, s)) {
            LoseFocus(w, s);
        }
        break;
    case EN_UPDATE:
        // The flag separates typing from SetEditText. Only typing clears the selection and is
        // passed on to the owner.
        if (!s.settingEdit) {
            // Text the user edited is no item of the list.
            s.cur = -1;
            if (WindowPtr lw = Peek(s.listWnd)) {
                Invalidate(lw, nullptr, true, 0);
            }
            NotifyCommand(*w, CBN_EDITUPDATE);
        }
        break;
    case EN_CHANGE:
        if (!s.settingEdit) {
            NotifyCommand(*w, CBN_EDITCHANGE);
        }
        break;
    default:
        break;
    }
    return 0;
}

LRESULT ComboMessage(const WindowPtr& w, ComboState* state, UINT msg, WPARAM wp, LPARAM lp)
{
    ComboState& s = *state;
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lp);
        // Read before FitHeight shrinks the window. A combo box created 100 high with a field of
        // 16 becomes 22 high, and the other 78 is room for its list.
        s.droppedHeight = cs ? cs->cy : 100;
        const int base = LineHeight(FontOf(*w)) + 2;
        s.fieldHeight = s.itemHeight = base;
        if (OwnerDraw(*w)) {
            // Item ID -1 asks for the height of the selection field, which an owner may make
            // different from that of the items.
            s.fieldHeight = Measure(w, -1, 0, base);
            if (!w->alive) {
                return -1;
            }
            // With fixed heights one measurement serves all items. Variable items have no common
            // height and are measured when added.
            if (!Variable(*w)) {
                s.itemHeight = Measure(w, 0, 0, base);
            }
        }
        if (!w->alive) {
            return -1;
        }
        FitHeight(w, s);
        // The edit is made after the field height is final, since its rectangle comes from it.
        // Returning -1 makes the creation of the window fail.
        if (!w->alive || (Editable(*w) && !MakeEdit(w, s))) {
            return -1;
        }
        return 0;
    }
    case WM_SIZE:
        PlaceEdit(w, s);
        return 0;
    case WM_COMMAND:
        // WM_COMMAND from other windows is ignored.
        if (s.editWnd && reinterpret_cast<HWND>(lp) == s.editWnd) {
            return EditCommand(w, s, HIWORD(wp));
        }
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        // The edit's colours are the combo box's parent's to give.
        return reinterpret_cast<LRESULT>(ControlColor(*w, reinterpret_cast<HDC>(wp), msg));
    case WM_DESTROY:
        if (WindowPtr lw = Peek(s.listWnd)) {
            // The list is taken down directly and not through Close, so a combo box being
            // destroyed sends no CBN_CLOSEUP.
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
        // Before Remove, while the item's data can still be given to the owner.
        DeleteItemNotify(w, s, i);
        s.list.Remove(wp);
        // The selection stays on the same item: with cur 4, deleting item 2 makes it 3, while
        // deleting item 4 leaves no selection.
        if (s.cur == i) {
            s.cur = -1;
        } else if (s.cur > i) {
            --s.cur;
        }
        // Keeps top on an existing item after a deletion at the end, and at 0 once the list is
        // empty.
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
        // Goes through SetEditText so that emptying the edit is not reported as typing.
        SetEditText(s, u"", false);
        Invalidate(w, nullptr, true, 0);
        return CB_OKAY;
    case CB_GETCOUNT:
        return s.list.Count();
    case CB_SETCURSEL:
        // An index of -1 is the usual way to clear the selection. It returns CB_ERR although the
        // clearing succeeded, as Windows does.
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
        // When nothing matches, the selection stays as it was.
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
        // The low word is read as signed, so 0xFFFF counts as -1 and is refused; accepted heights
        // run from 1 to 255.
        const LONG_PTR height = static_cast<SHORT>(LOWORD(lp));
        if (height <= 0 || height > 255) {
            return CB_ERR;
        }
        // Item -1 means the selection field. Changing it resizes the box and its edit, while item
        // heights affect only the list.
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
        if (!s.editWnd) {
            return CB_ERR;
        }
        SendH(s.editWnd, EM_LIMITTEXT, wp, 0);
        return TRUE;
    case CB_GETEDITSEL:
        return s.editWnd ? SendH(s.editWnd, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SETEDITSEL: {
        if (!s.editWnd) {
            return CB_ERR;
        }
        // -1 in either half: no selection, or up to the end.
        const int start = static_cast<SHORT>(LOWORD(lp));
        const int end = static_cast<SHORT>(HIWORD(lp));
        // Both halves were read as signed so that 0xFFFF reaches the edit as -1, with its special
        // meaning, and not as position 65535.
        SendH(s.editWnd, EM_SETSEL, static_cast<WPARAM>(static_cast<INT_PTR>(start)), end);
        return TRUE;
    }
    case WM_SETTEXT: {
        if (!Editable(*w)) {
            // Without an edit the text can only be that of an item, so setting it selects the
            // first exact match (the search starts at -1, before the first item) and fails when
            // there is none.
            int i = s.list.hasStrings ? s.list.Find(static_cast<WPARAM>(-1), lp, true) : -1;
            if (i < 0) {
                return CB_ERR;
            }
            SetCur(w, s, i);
            return TRUE;
        }
        SetEditText(s, TextOf(reinterpret_cast<LPCWSTR>(lp)), false);
        return TRUE;
    }
    case WM_GETTEXT: {
        if (s.editWnd) {
            return SendH(s.editWnd, msg, wp, lp);
        }
        // A size of 0 must be caught here, because wp - 1 below would wrap round to a huge number.
        if (!wp || !lp) {
            return 0;
        }
        const std::u16string t = SelectedText(s);
        CopyText(reinterpret_cast<WCHAR*>(lp), wp, t);
        // The size includes the terminator: for a text of 10 characters and a buffer of 6, the
        // result is 5.
        return static_cast<LRESULT>(std::min<size_t>(t.size(), wp - 1));
    }
    case WM_GETTEXTLENGTH:
        return s.editWnd ? SendH(s.editWnd, msg, wp, lp) : static_cast<LRESULT>(SelectedText(s).size());
    case WM_CLEAR:
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
        return s.editWnd ? SendH(s.editWnd, msg, wp, lp) : CB_ERR;
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        auto* m = reinterpret_cast<const MSG*>(lp);
        // Asks for Enter and Escape only while the list is open, so that they close it and do not
        // press a dialog's default or cancel button. With the list closed the dialog keeps them.
        if (s.dropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
            code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The focus goes to the edit, where there is one; moving it between the two is no change.
        if (!s.editWnd || !FocusInside(w, s)) {
            SetFocusTo(s.editWnd ? Peek(s.editWnd) : w);
        }
        // Moving the focus runs handlers of this and other windows, any of which may destroy the
        // combo box.
        if (!w->alive) {
            return 0;
        }
        // A click on the box while the list is open only closes it; it must return here or Drop
        // would open it again at once.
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
            // Walks the visible items from just below the field. With a field of 16 and items of
            // 16 the list starts at 22, so a click at y 40 falls in the second visible item, 38 to
            // 54.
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
            // F4 and Alt with an arrow close the list as well as open it, and closing this way
            // accepts the selection. They are tested before Step, which would take Alt+Up for a
            // plain move.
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
        // CBS_SIMPLE has no list to open, so its keys go straight to Step.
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
        // Characters that reach the box itself still belong in the edit when there is one.
        if (s.editWnd) {
            return SendH(s.editWnd, msg, wp, lp);
        }
        // Characters below a space, such as those of Enter and Escape, come after a WM_KEYDOWN
        // that has already been handled and select nothing.
        if (!s.list.hasStrings || wp < 0x20) {
            return 0;
        }
        const std::u16string key(1, static_cast<char16_t>(wp));
        // The search starts after the current selection, so pressing the same letter again moves
        // on to the next item beginning with it.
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
        if (WindowPtr e = Peek(s.editWnd)) {
            // The edit takes the focus, its text selected; it tells of the focus (EN_SETFOCUS).
            Send(e, EM_SETSEL, 0, -1);
            SetFocusTo(e);
            return 0;
        }
        GainFocus(w, s);
        return 0;
    case WM_KILLFOCUS:
        // When the focus only moves to the edit or the list, the combo box still counts as
        // focused.
        if (!FocusInside(w, s)) {
            LoseFocus(w, s);
        }
        return 0;
    case WM_ENABLE:
        if (!wp && s.dropped) {
            Close(w, s, CBN_SELENDCANCEL);
        }
        Invalidate(w, nullptr, true, 1);  // the edit greys with the box
        return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wp);
        if (s.editWnd) {
            SendH(s.editWnd, WM_SETFONT, wp, 0);
        }
        // Owner-drawn heights came from the owner or from CB_SETITEMHEIGHT, and a new font leaves
        // them as they are.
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
        // How the list is sorted, stored and drawn is taken from the window's style when its state
        // is set up.
        s.Configure(OwnerDraw(*w), (w->style & CBS_HASSTRINGS) != 0, (w->style & CBS_SORT) != 0);
    });
}

namespace {

// The combo box whose edit `edit` is, and its state; null for other edits.
WindowPtr ComboOfEdit(const Window& edit, ComboState*& state)
{
    WindowPtr combo = edit.parent.lock();
    state = combo ? StateOf<ComboState>(*combo) : nullptr;
    // Having a combo box as parent is not enough: the edit must be the one MakeEdit created.
    if (!state || state->editWnd != edit.handle) {
        state = nullptr;
        return nullptr;
    }
    return combo;
}

}  // namespace

// Called for keys pressed in an edit. True means the combo box has handled the key and the edit
// must not act on it as well.
bool PassKeyToCombo(const Window& edit, WPARAM vk, LPARAM lp)
{
    ComboState* s = nullptr;
    WindowPtr combo = ComboOfEdit(edit, s);
    if (!combo) {
        return false;
    }
    const bool listKey = vk == VK_F4 || vk == VK_UP || vk == VK_DOWN;
    // These keys go to the list only while it is open; otherwise they keep their usual meaning for
    // the edit.
    const bool openListKey = s->dropped && (vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_PRIOR || vk == VK_NEXT);
    if (!listKey && !openListKey) {
        return false;
    }
    Send(combo, WM_KEYDOWN, vk, lp);
    return true;
}

LRESULT ComboDlgCode(const Window& edit, WPARAM wp, LPARAM lp)
{
    ComboState* s = nullptr;
    WindowPtr combo = ComboOfEdit(edit, s);
    // Of the combo box's answer only the wish for Enter or Escape is kept; its claims on arrows
    // and characters are left out, since the edit answers for those itself.
    return combo ? Send(combo, WM_GETDLGCODE, wp, lp) & DLGC_WANTMESSAGE : 0;
}

namespace {

// The open list's window asks its combo box for everything.
LRESULT ComboListMessage(const WindowPtr& w, ComboListState* ls, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND h = w->handle;
    WindowPtr combo = Peek(ls->combo);
    auto* s = combo ? StateOf<ComboState>(*combo) : nullptr;
    // No combo box state can be found, for instance before the link is made or after the combo box
    // has gone.
    if (!s) {
        return DefWindowProcW(h, msg, wp, lp);
    }
    switch (msg) {
    case WM_LBUTTONDOWN: {
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        int i = ListItemAt(*combo, *s, pt);
        // Pressing selects but leaves the list open. Releasing the button closes it, which puts
        // CBN_SELCHANGE before CBN_SELENDOK.
        if (i >= 0) {
            ChooseInList(combo, *s, i);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        // Destroys this very window, so nothing may use it afterwards. It applies wherever the
        // button is released in the list, even below the last item.
        Close(combo, *s, CBN_SELENDOK);
        return 0;
    case WM_MOUSEMOVE: {
        POINT pt{static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))};
        int i = ListItemAt(*combo, *s, pt);
        // Moving within the same item changes nothing, which saves repainting both windows for
        // every mouse message.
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
        // Clears the handle when the list goes away without Close. The comparison protects the
        // handle of another list that may be open by then.
        if (s->listWnd == h) {
            s->listWnd = nullptr;
        }
        return DefWindowProcW(h, msg, wp, lp);
    default:
        return ControlDefault(
            w, msg, wp, lp,
            [&](HDC dc) {
                SIZE cs = ClientSize(*w);
                // The combo box and not the list window is passed, because the items, the font and
                // the owner that draws or colours them are the combo box's.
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
                                           // The creation parameter is the combo box's handle
                                           // given by Drop. A list window created without one
                                           // keeps a null handle and gets only default handling.
                                           auto* cs = reinterpret_cast<const CREATESTRUCTW*>(create);
                                           s.combo = cs ? static_cast<HWND>(cs->lpCreateParams) : nullptr;
                                       });
}

}  // namespace zplat::user
