// The dialog manager: dialogs from templates, the default dialog procedure with its result slot,
// modal dialogs answered by the platform's driver, dialog items and keyboard navigation.
#include <algorithm>
#include <cstring>

#include "kernel/internal.h"
#include "user/dlg_template.h"
#include "user/user_internal.h"

namespace zplat::user {
namespace {

// Builds dialogs from parsed templates, routes their messages and runs them modally. The creation
// functions lead to CreateDialogFromTemplate, which makes the window, stores the dialog procedure
// in its extra bytes, adds the controls and sends WM_INITDIALOG. DefDlgProcW then offers each
// message to the dialog procedure first and falls back to DefDlgDefault. EndDialog marks the
// shared DialogState as ended; RunModal reads that mark, destroys the window and returns the
// result. Sending a message can destroy the dialog, so the code holds a WindowPtr and tests alive
// at the critical steps.
DLGPROC DlgProcOf(const Window& w)
{
    // Extra bytes too short for the slot count as having no dialog procedure. The value is copied
    // out with memcpy, so its place in the byte storage needs no particular alignment.
    if (w.extra.size() < DWLP_DLGPROC + sizeof(DLGPROC)) {
        return nullptr;
    }
    DLGPROC p;
    std::memcpy(&p, w.extra.data() + DWLP_DLGPROC, sizeof p);
    return p;
}

// Writes a pointer-sized value into the extra bytes; when they are too short, nothing is written
// and nothing is reported.
void SetSlot(Window& w, size_t offset, LONG_PTR v)
{
    if (w.extra.size() >= offset + sizeof v) {
        std::memcpy(w.extra.data() + offset, &v, sizeof v);
    }
}

// Reads what SetSlot wrote, or gives 0 when the extra bytes do not reach that far.
LONG_PTR Slot(const Window& w, size_t offset)
{
    LONG_PTR v = 0;
    if (w.extra.size() >= offset + sizeof v) {
        std::memcpy(&v, w.extra.data() + offset, sizeof v);
    }
    return v;
}

// Messages whose result is the dialog procedure's own return value.
bool ResultIsReturnValue(UINT msg)
{
    // The colour messages have consecutive numbers, so a range test covers them. They answer with
    // a brush, which must come back directly and not through DWLP_MSGRESULT.
    return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_COMPAREITEM ||
           msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON;
}

// The controls a dialog's keyboard navigation walks: its children in z-order, entering child
// windows that hold controls of their own (WS_EX_CONTROLPARENT).
void Walk(const WindowPtr& parent, std::vector<WindowPtr>& out)
{
    for (const WindowPtr& c : parent->children) {
        if (!c->alive) {
            continue;
        }
        // A parent that is entered is not listed itself. A hidden or disabled one is listed as a
        // single entry, which Navigable then turns down, so the controls inside it stay out of
        // reach of the Tab key.
        if ((c->exStyle & WS_EX_CONTROLPARENT) && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) {
            Walk(c, out);
        } else {
            out.push_back(c);
        }
    }
}

// A control the keyboard can reach: its own styles decide (the dialog may not be shown yet).
bool Navigable(const Window& w) { return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED); }

// Moves the focus to a control as the dialog manager does: an edit gets its text selected.
void DlgSetFocus(const WindowPtr& ctl)
{
    if (!ctl || !ctl->alive) {
        return;
    }
    // The dialog code decides and not the class name, so another control that reports
    // DLGC_HASSETSEL is treated like an edit. The range 0 to -1 covers the whole text.
    if (Send(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
        Send(ctl, EM_SETSEL, 0, -1);
    }
    SetFocusTo(ctl);
}

// Returns the focus to the control in savedFocus without touching its selection. If that control
// is gone, hidden, disabled or no longer inside the dialog, the first tab stop gets the focus
// through DlgSetFocus.
void RestoreFocus(const WindowPtr& dlg)
{
    WindowPtr saved = Peek(dlg->dialog->savedFocus);
    if (saved && !saved->destroying && IsDescendant(dlg, saved) && Navigable(*saved)) {
        SetFocusTo(saved);
        return;
    }
    HWND first = GetNextDlgTabItem(dlg->handle, nullptr, FALSE);
    if (WindowPtr f = Peek(first)) {
        DlgSetFocus(f);
    }
}

// Handles what the dialog procedure left unanswered. The window must have a DialogState, which
// DefDlgProcW checks before calling.
LRESULT DefDlgDefault(const WindowPtr& w, UINT msg, WPARAM wp, LPARAM lp)
{
    DialogState& d = *w->dialog;
    switch (msg) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wp);
        // Sent to the dialog itself, so that its dialog procedure can supply a brush; without an
        // answer the system's face colour is used.
        HBRUSH b = reinterpret_cast<HBRUSH>(Send(w, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(w->handle)));
        if (!b) {
            b = SysBrush(COLOR_3DFACE);
        }
        RECT rc{0, 0, ClientSize(*w).cx, ClientSize(*w).cy};
        FillRect(dc, &rc, b);
        return 1;
    }
    case WM_ACTIVATE:
        // The focus is saved only when it lies inside this dialog, so a control of another window
        // does not replace the one remembered earlier.
        if (LOWORD(wp) == WA_INACTIVE) {
            WindowPtr f = Peek(FocusWindow());
            if (f && IsDescendant(w, f)) {
                d.savedFocus = f->handle;
            }
        } else if (WindowPtr pending = Peek(PendingFocus()); !pending || !IsDescendant(w, pending)) {
            // Activated by SetFocus on one of its controls: that control takes the focus, no other first.
            RestoreFocus(w);
        }
        return 0;
    case WM_SETFOCUS:
        // The dialog window passes the focus on to one of its controls if it can.
        RestoreFocus(w);
        return 0;
    case WM_CLOSE: {
        // Closing becomes a press of Cancel, and the window is not destroyed here. A disabled
        // Cancel button blocks it with a beep; a dialog with no such control still gets the
        // command, with a null handle.
        HWND cancel = FindDialogControl(w, IDCANCEL);
        WindowPtr cw = Peek(cancel);
        if (cw && (cw->style & WS_DISABLED)) {
            MessageBeep(0);
            return 0;
        }
        Send(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // The low word of lParam tells how to read wParam: non-zero makes it the handle of the
        // control to focus, zero makes it a direction, in which non-zero means backwards.
        HWND target = LOWORD(lp) ? reinterpret_cast<HWND>(wp)
                                 : GetNextDlgTabItem(w->handle, FocusWindow(), wp != 0 ? TRUE : FALSE);
        if (WindowPtr t = Peek(target)) {
            DlgSetFocus(t);
        }
        return 0;
    }
    case DM_GETDEFID: {
        // An id set by DM_SETDEFID wins; without one, the first control that reports itself as the
        // default push button counts.
        if (d.hasDefId) {
            return MAKELONG(d.defId, DC_HASDEFID);
        }
        std::vector<WindowPtr> all;
        Walk(w, all);
        for (const WindowPtr& c : all) {
            if (Send(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
                return MAKELONG(static_cast<WORD>(c->id), DC_HASDEFID);
            }
        }
        return 0;
    }
    case DM_SETDEFID: {
        // The old default has to be asked for before defId is overwritten, since that button must
        // lose its default style.
        const LRESULT current = Send(w, DM_GETDEFID, 0, 0);
        WindowPtr old = HIWORD(current) == DC_HASDEFID ? Peek(FindDialogControl(w, LOWORD(current))) : nullptr;
        WindowPtr now = Peek(FindDialogControl(w, static_cast<int>(wp)));
        // Styles change only on controls that report themselves as push buttons, so an edit given
        // as the default keeps its own.
        if (old && old != now && (Send(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
            Send(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        if (now && (Send(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
            Send(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        }
        // Stored even when no control has this id; DM_GETDEFID then returns it all the same.
        d.defId = static_cast<WORD>(wp);
        d.hasDefId = true;
        return TRUE;
    }
    case DM_REPOSITION:
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(d.font);
    case WM_SETFONT:
        // A font the dialog owns is deleted when another replaces it. The comparison matters:
        // CreateDialogFromTemplate stores the font in d.font and then sends WM_SETFONT with the
        // same handle, which must not delete it.
        if (d.ownsFont && d.font && d.font != reinterpret_cast<HFONT>(wp)) {
            DeleteObject(d.font);
            d.ownsFont = false;
        }
        d.font = reinterpret_cast<HFONT>(wp);
        return 0;
    default:
        return DefWindowProcW(w->handle, msg, wp, lp);
    }
}

// A modal dialog's template id when it lies in a dialog resource of the module.
UINT TemplateIdOf(HINSTANCE instance, const void* p, size_t& size)
{
    size = SIZE_MAX / 2;  // memory of the caller: trusted, as Windows trusts it
    auto set = ModuleResources(instance);
    if (!set) {
        return 0;
    }
    const char* base = set->bytes.data();
    for (const ResEntry& e : set->entries) {
        if (!e.typeIsId || e.typeId != 5) {
            continue;
        }
        const char* start = base + e.offset;
        const char* q = static_cast<const char*>(p);
        // The pointer may lie inside an entry: 40 bytes into one of 200, size becomes 160 and the
        // id is 0, because just a pointer to the start of a numbered entry gives its id.
        if (q >= start && q < start + e.size) {
            size = e.size - static_cast<size_t>(q - start);
            return q == start && e.nameIsId ? e.nameId : 0;
        }
    }
    return 0;
}

// The template's font (DS_SETFONT): its face at its point size; with DS_SHELLFONT the face
// "MS Shell Dlg" stands for "MS Shell Dlg 2", the shell's dialog font.
HFONT MakeDialogFont(const DlgTemplate& t, bool& owns)
{
    owns = false;
    if (!t.hasFont) {
        return nullptr;
    }
    // This value selects the stock GUI font instead of being scaled. The dialog does not own a
    // stock font, so owns stays false.
    if (t.pointSize == 0x7FFF) {
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    LOGFONTW lf{};
    // Points become pixels at 96 per inch, and the minus sign asks for character height instead of
    // cell height. For 8 points MulDiv gives 10.67 rounded to 11, so lfHeight is -11.
    lf.lfHeight = -MulDiv(t.pointSize, 96, 72);
    // A weight of 0 counts as not given, and so does a charset of 0.
    lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
    lf.lfItalic = t.italic ? 1 : 0;
    lf.lfCharSet = t.charset ? t.charset : DEFAULT_CHARSET;
    // DS_SHELLFONT consists of two bits, one of them DS_SETFONT, so the whole mask is compared; a
    // test for non-zero would also accept a plain DS_SETFONT.
    const bool shell =
        t.extended && (t.style & DS_SHELLFONT) == DS_SHELLFONT && SameAsciiNoCase(t.face, u"MS Shell Dlg");
    CopyText(lf.lfFaceName, LF_FACESIZE, shell ? std::u16string(u"MS Shell Dlg 2") : t.face);
    HFONT f = CreateFontIndirectW(&lf);
    owns = f != nullptr;
    return f;
}

}  // namespace

// Measures the average character of a font in pixels, the scale for dialog units. No font or a
// failed measurement gives the default units.
SIZE BaseUnitsOfFont(HFONT font)
{
    if (!font) {
        return SIZE{kBaseUnitX, kBaseUnitY};
    }
    static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE ext{};
    TEXTMETRICW tm{};
    const bool ok = GetTextExtentPoint32W(dc, kLetters, 52, &ext) && GetTextMetricsW(dc, &tm);
    // The font has to leave the DC before anyone deletes it, and TemplateBaseUnits does so right
    // after this call.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!ok || ext.cx <= 0 || tm.tmHeight <= 0) {
        return SIZE{kBaseUnitX, kBaseUnitY};
    }
    // Half the extent per letter pair, rounded up: an extent of 338 gives 338 / 26 = 13 and (13 +
    // 1) / 2 = 7, for a true average of 6.5.
    return SIZE{(ext.cx / 26 + 1) / 2, tm.tmHeight};
}

namespace {

// A horizontal unit is a quarter of the base width: 50 units at a base of 6 are 300 / 4 = 75
// pixels.
int DluX(int v, int base = kBaseUnitX) { return MulDiv(v, base, 4); }

// A vertical unit is an eighth of the base height: 14 units at a base of 13 are 182 / 8 = 22.75,
// which MulDiv rounds to 23.
int DluY(int v, int base = kBaseUnitY) { return MulDiv(v, base, 8); }

// Parses before it creates anything, so a malformed template leaves ERROR_INVALID_DATA and no
// window behind.
HWND CreateFromTemplate(HINSTANCE instance, const void* data, size_t size, HWND parentOrOwner, DLGPROC proc,
                        LPARAM param, bool modal, UINT templateId)
{
    DlgTemplate t;
    if (!ParseDlgTemplate(data, size, t)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return CreateDialogFromTemplate(instance, t, parentOrOwner, proc, param, modal, templateId);
}

HWND CreateFromResource(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param, bool modal,
                        UINT& templateId)
{
    // A dialog named by a string has no number and gets the template id 0.
    templateId = IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)) : 0;
    HRSRC r = FindResourceW(instance, name, RT_DIALOG);
    if (!r) {
        return nullptr;
    }
    const void* p = LockResource(LoadResource(instance, r));
    DWORD size = SizeofResource(instance, r);
    if (!p) {
        return nullptr;
    }
    return CreateFromTemplate(instance, p, size, parent, proc, param, modal, templateId);
}

}  // namespace

int DialogUnitsToPixelsX(int v) { return DluX(v); }

int DialogUnitsToPixelsY(int v) { return DluY(v); }

// Makes the template's font to measure it and deletes it again unless it is a stock font.
SIZE TemplateBaseUnits(const DlgTemplate& t)
{
    bool owns = false;
    HFONT font = MakeDialogFont(t, owns);
    const SIZE units = BaseUnitsOfFont(font);
    if (owns) {
        DeleteObject(font);
    }
    return units;
}

// Parses a template without creating a window. A name wins over memory. templateId becomes the
// resource number, or 0 for a string name or for memory that is not the start of a numbered dialog
// resource. The contents of out count only after a return of true.
bool ReadDialogTemplate(HINSTANCE instance, LPCWSTR name, LPCDLGTEMPLATEW memory, DlgTemplate& out, UINT& templateId)
{
    if (name) {
        templateId = IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)) : 0;
        HRSRC r = FindResourceW(instance, name, RT_DIALOG);
        const void* p = r ? LockResource(LoadResource(instance, r)) : nullptr;
        if (!p) {
            return false;
        }
        if (!ParseDlgTemplate(p, SizeofResource(instance, r), out)) {
            SetLastError(ERROR_INVALID_DATA);
            return false;
        }
        return true;
    }
    if (!memory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    size_t size = 0;
    // This also fills in size, which the parser needs as its limit.
    templateId = TemplateIdOf(instance, memory, size);
    if (!ParseDlgTemplate(memory, size, out)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

// Makes the window, then the controls in template order, and then sends WM_INITDIALOG. Returns
// null when creation fails or the dialog is destroyed on the way. parentOrOwner is the parent of a
// WS_CHILD dialog and the owner of any other.
HWND CreateDialogFromTemplate(HINSTANCE instance, const DlgTemplate& t, HWND parentOrOwner, DLGPROC proc, LPARAM param,
                              bool modal, UINT templateId)
{
    WindowPtr given;
    if (parentOrOwner) {
        given = Lookup(parentOrOwner);
        // A handle that is not a window fails the call instead of giving a dialog without an
        // owner.
        if (!given) {
            return nullptr;
        }
    }
    DWORD style = t.style;
    DWORD exStyle = t.exStyle;
    // Walk enters a child window only with this extended style, so without it the controls of a
    // nested dialog could not be reached by keyboard.
    if (style & DS_CONTROL) {
        exStyle |= WS_EX_CONTROLPARENT;
    }
    if (style & DS_MODALFRAME) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    if (style & DS_CONTEXTHELP) {
        exStyle |= WS_EX_CONTEXTHELP;
    }
    // RunModal disables the owner, which would cut a child dialog off from input too, so a modal
    // dialog is turned into a popup.
    if (modal) {
        style &= ~static_cast<DWORD>(WS_CHILD);
        style |= WS_POPUP;
    }
    bool ownsFont = false;
    // The font comes first because size and position are given in units that depend on it.
    HFONT font = MakeDialogFont(t, ownsFont);
    const SIZE base = BaseUnitsOfFont(font);
    auto ux = [&](int v) { return DluX(v, base.cx); };
    auto uy = [&](int v) { return DluY(v, base.cy); };
    // The template gives the size of the client area; the frame is added to get the outer size for
    // creation.
    RECT rc{0, 0, ux(t.cx), uy(t.cy)};
    AdjustWindowRectEx(&rc, style, FALSE, exStyle);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int x = ux(t.x), y = uy(t.y);
    // A child keeps its position relative to the parent. Other dialogs are centred on the screen,
    // shifted by the owner's client origin, or with DS_ABSALIGN left in screen coordinates: 10, 20
    // with an origin of 300, 200 becomes 310, 220.
    if (!(style & WS_CHILD)) {
        int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        if (style & DS_CENTER) {
            x = (sw - w) / 2;
            y = (sh - h) / 2;
        } else if (given && !(style & DS_ABSALIGN)) {
            POINT o = ClientOrigin(*TopLevelOf(given));
            x += o.x;
            y += o.y;
        }
    }
    // cls may point into this string, so it has to live until the window is created.
    std::u16string clsName = t.cls.present && !t.cls.isOrdinal ? t.cls.text : std::u16string();
    LPCWSTR cls = !t.cls.present    ? WC_DIALOG
                  : t.cls.isOrdinal ? MAKEINTATOM(t.cls.ordinal)
                                    : reinterpret_cast<LPCWSTR>(clsName.c_str());
    // WS_VISIBLE is held back whatever the template says, so that the controls exist and
    // WM_INITDIALOG has run before the dialog is shown.
    HWND hdlg = CreateWindowInternal(exStyle, cls, reinterpret_cast<LPCWSTR>(t.title.text.c_str()),
                                     style & ~static_cast<DWORD>(WS_VISIBLE), x, y, w, h, parentOrOwner, nullptr,
                                     instance, reinterpret_cast<LPVOID>(param), true);
    WindowPtr dlg = Peek(hdlg);
    if (!dlg) {
        // The font passes to the DialogState only further down, so on this path it has to be
        // deleted here.
        if (ownsFont) {
            DeleteObject(font);
        }
        return nullptr;
    }
    DialogState& d = *dlg->dialog;
    d.modal = modal;
    d.templateId = templateId;
    d.baseX = base.cx;
    d.baseY = base.cy;
    // The procedure is stored once the window exists, so messages sent during creation come before
    // it is in place. WM_SETFONT below is already offered to it.
    SetSlot(*dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (font) {
        d.font = font;
        d.ownsFont = ownsFont;
        Send(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The dialog procedure may have destroyed the dialog in answer to the message; the same
        // test follows the creation of each control and WM_INITDIALOG.
        if (!dlg->alive) {
            return nullptr;
        }
    }
    for (const DlgItem& it : t.items) {
        std::u16string itemCls;
        LPCWSTR itemClsPtr;
        if (it.cls.isOrdinal) {
            // An unknown ordinal gives an empty class name, which skips creation and is then
            // treated as a failed control.
            const char16_t* known = DlgOrdinalClass(it.cls.ordinal);
            itemCls = known ? known : u"";
        } else {
            itemCls = it.cls.text;
        }
        itemClsPtr = reinterpret_cast<LPCWSTR>(itemCls.c_str());
        std::u16string title;
        if (it.title.isOrdinal) {
            // An ordinal title travels as two units, 0xFFFF and the number, which the static
            // control takes apart again when it loads its picture.
            title = {char16_t(0xFFFF), char16_t(it.title.ordinal)};
        } else {
            title = it.title.text;
        }
        HWND c = nullptr;
        if (!itemCls.empty()) {
            // A child window has no menu, so that argument carries the control's id. The extended
            // style keeps the control from sending WM_PARENTNOTIFY to the dialog.
            c = CreateWindowInternal(it.exStyle | WS_EX_NOPARENTNOTIFY, itemClsPtr,
                                     reinterpret_cast<LPCWSTR>(title.c_str()), it.style | WS_CHILD, ux(it.x), uy(it.y),
                                     ux(it.cx), uy(it.cy), hdlg, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(it.id)),
                                     instance, it.data.empty() ? nullptr : const_cast<uint8_t*>(it.data.data()), false);
        }
        if (!dlg->alive) {
            return nullptr;
        }
        if (!c) {
            // With DS_NOFAILCREATE a control that cannot be made is left out; otherwise a single
            // failure ends the whole dialog.
            if (t.style & DS_NOFAILCREATE) {
                continue;
            }
            // Read before the dialog is destroyed, since that may change the last error.
            DWORD err = GetLastError();
            DestroyWindowInternal(dlg);
            SetLastError(err ? err : ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        if (font) {
            SendH(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
    }
    if (!dlg->alive) {
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(hdlg, nullptr, FALSE);
    // wParam proposes the first tab stop. After an answer of FALSE the steps below change neither
    // the focus nor savedFocus.
    LRESULT init = Send(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!dlg->alive) {
        return nullptr;
    }
    // An answer TRUE gives the focus to the control of wParam, or when the dialog procedure hid
    // or disabled it, to the next tab stop that can take it: now (an edit with its text
    // selected), or when the dialog is activated.
    WindowPtr firstWnd = Peek(first);
    if (init && firstWnd && !Navigable(*firstWnd)) {
        first = GetNextDlgTabItem(hdlg, first, FALSE);
        firstWnd = Peek(first);
        // GetNextDlgTabItem returns the control it was given when no other qualifies, so its
        // answer has to be tested again.
        if (firstWnd && !Navigable(*firstWnd)) {
            first = nullptr;
        }
    }
    if (init && Peek(first)) {
        d.savedFocus = first;
        // A dialog made hidden (a property sheet's page) leaves the focus where it is.
        WindowPtr top = TopLevelOf(dlg);
        if (top && ActiveWindow() == top->handle && (t.style & WS_VISIBLE)) {
            DlgSetFocus(Peek(first));
        } else if (Send(Peek(first), WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
            // The focus arrives later through RestoreFocus, which selects nothing, so the text is
            // selected now.
            SendH(first, EM_SETSEL, 0, -1);
        }
    }
    // A modal dialog waits for RunModal, which disables the owner before showing it.
    if ((t.style & WS_VISIBLE) && !modal && dlg->alive) {
        ShowWindow(hdlg, SW_SHOWNORMAL);
    }
    return dlg->alive ? hdlg : nullptr;
}

namespace {

// Creates a dialog and runs it to its end. Returns 0 when parent is not a window, -1 when the
// dialog cannot be made, and otherwise the result of RunModal. A null name means that tmpl holds
// the template.
INT_PTR Modal(HINSTANCE instance, LPCWSTR name, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc, LPARAM param)
{
    WindowPtr given;
    if (parent) {
        given = Lookup(parent);
        if (!given) {
            return 0;
        }
    }
    // A control given as parent is replaced by its top-level window, so that RunModal disables
    // that whole window.
    WindowPtr owner = given ? TopLevelOf(given) : nullptr;
    UINT templateId = 0;
    HWND h;
    if (name) {
        h = CreateFromResource(instance, name, owner ? owner->handle : nullptr, proc, param, true, templateId);
    } else {
        size_t size = 0;
        templateId = TemplateIdOf(instance, tmpl, size);
        h = CreateFromTemplate(instance, tmpl, size, owner ? owner->handle : nullptr, proc, param, true, templateId);
    }
    WindowPtr dlg = Peek(h);
    if (!dlg) {
        return -1;
    }
    return RunModal(dlg, owner ? owner->handle : nullptr, templateId);
}

}  // namespace

LRESULT CALLBACK DialogWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefDlgProcW(h, msg, wp, lp); }

// Climbs from w and keeps the last dialog it meets, so a control on a nested page yields the outer
// dialog. The climb ends at the first window that is not a child, so it does not cross from a
// popup to its owner. Null when no dialog is met.
WindowPtr DialogRootOf(const WindowPtr& w)
{
    WindowPtr root;
    for (WindowPtr cur = w; cur && cur != Desktop(); cur = cur->parent.lock()) {
        if (cur->dialog) {
            root = cur;
        }
        if (!cur->IsChild()) {
            break;
        }
    }
    return root;
}

// Direct children are searched first and nested controls after them, so when both have the id the
// dialog's own control wins. Null when dlg is null or nothing matches.
HWND FindDialogControl(const WindowPtr& dlg, int id)
{
    if (!dlg) {
        return nullptr;
    }
    for (const WindowPtr& c : dlg->children) {
        if (c->alive && c->id == id) {
            return c->handle;
        }
    }
    std::vector<WindowPtr> all;
    Walk(dlg, all);
    for (const WindowPtr& c : all) {
        if (c->id == id) {
            return c->handle;
        }
    }
    return nullptr;
}

namespace {
// The group of a control among its siblings: from the sibling with WS_GROUP at or before it up
// to the next one; *at is the control's place in it. Empty when the control has no parent.
std::vector<WindowPtr> GroupOf(const WindowPtr& ctl, size_t* at)
{
    WindowPtr parent = ctl->parent.lock();
    if (!parent) {
        return {};
    }
    const std::vector<WindowPtr>& sib = parent->children;
    auto it = std::find(sib.begin(), sib.end(), ctl);
    if (it == sib.end()) {
        return {};
    }
    auto first = it;
    // For siblings A, B, C and D with WS_GROUP on A and D, the group of C is A, B, C and its place
    // is 2. Without any WS_GROUP before it, the group starts at the first sibling.
    while (first != sib.begin() && !((*first)->style & WS_GROUP)) {
        --first;
    }
    auto last = it + 1;
    while (last != sib.end() && !((*last)->style & WS_GROUP)) {
        ++last;
    }
    *at = static_cast<size_t>(it - first);
    // The result is a copy, so messages sent while going through it may change the parent's list
    // of children.
    return std::vector<WindowPtr>(first, last);
}
}  // namespace

// Clears the other radio buttons of the group before checking this one, so two are not checked at
// once. Controls that do not report DLGC_RADIOBUTTON are left alone.
void CheckRadioInGroup(const WindowPtr& button)
{
    size_t at = 0;
    for (const WindowPtr& c : GroupOf(button, &at)) {
        if (c == button || !c->alive) {
            continue;
        }
        if ((Send(c, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) && Send(c, BM_GETCHECK, 0, 0) != BST_UNCHECKED) {
            Send(c, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
    // The messages to the other buttons may have destroyed this one.
    if (button->alive) {
        Send(button, BM_SETCHECK, BST_CHECKED, 0);
    }
}

// Shows the dialog, lets the driver's hook answer it and cleans up. It does not wait in a loop: a
// dialog still open after the hook gets Cancel once, and if that does not end it the result is -1.
// Otherwise the result is the value given to EndDialog.
INT_PTR RunModal(const WindowPtr& dlg, HWND ownerHandle, UINT templateId)
{
    WindowPtr owner = Peek(ownerHandle);
    DialogState& d = *dlg->dialog;
    d.modal = true;
    WindowPtr previous = Peek(ActiveWindow());
    // An owner that was already disabled, for instance by an outer modal dialog, must still be
    // disabled afterwards.
    const bool reenable = owner && !(owner->style & WS_DISABLED);
    if (reenable) {
        EnableWindow(owner->handle, FALSE);
    }
    bool answered = false;
    // WM_INITDIALOG may already have called EndDialog; the dialog is then not shown and its result
    // is used at once.
    if (!d.ended && dlg->alive) {
        ShowWindow(dlg->handle, SW_SHOWNORMAL);
        PumpPosted();
        PaintPending();
    }
    Hooks& hk = TheHooks();
    if (!d.ended && dlg->alive && hk.modal) {
        hk.modal(hk.modalContext, dlg->handle, templateId);
        PumpPosted();
        // Set only when the dialog has ended by the time the hook is done; an end by the Cancel
        // below is recorded as unanswered.
        answered = d.ended;
    }
    if (!d.ended && dlg->alive) {
        // Nobody answered: press Esc for the user.
        HWND cancel = FindDialogControl(dlg, IDCANCEL);
        WindowPtr cw = Peek(cancel);
        // As with WM_CLOSE, a disabled Cancel button blocks the command, while a missing one does
        // not.
        if (!cw || !(cw->style & WS_DISABLED)) {
            Send(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            PumpPosted();
        }
    }
    const INT_PTR result = d.ended ? d.result : -1;
    // The owner is enabled before the dialog goes away, because a disabled window cannot take over
    // the activation.
    if (reenable && owner->alive) {
        EnableWindow(owner->handle, TRUE);
    }
    if (dlg->alive) {
        DestroyWindowInternal(dlg);
    }
    // When the owner is gone or there was none, the window that was active before the dialog was
    // shown comes back.
    WindowPtr back = owner && owner->alive ? owner : previous && previous->alive ? previous : nullptr;
    if (back) {
        Activate(back);
    }
    ZPLAT_UI_RECORD rec{};
    rec.kind = ZPLAT_UI_DIALOG;
    rec.answered = answered;
    rec.window = ownerHandle;
    rec.type = templateId;
    rec.result = result;
    // dlg still holds the window object, so its text can be read after the window has been
    // destroyed.
    CopyText(rec.caption, std::size(rec.caption), dlg->text);
    AddRecord(rec);
    return result;
}

}  // namespace zplat::user

using namespace zplat::user;

// ---------------------------------------------------------------- dialogs

WINBASEAPI LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hDlg);
    if (!w) {
        return 0;
    }
    if (!w->dialog) {
        return DefWindowProcW(hDlg, Msg, wParam, lParam);
    }
    if (DLGPROC proc = DlgProcOf(*w)) {
        // Cleared before the call, so that a result left by an earlier message is not returned for
        // this one.
        SetSlot(*w, DWLP_MSGRESULT, 0);
        INT_PTR r = proc(hDlg, Msg, wParam, lParam);
        // Non-zero means the message was handled. For most messages the result is then what the
        // procedure stored in DWLP_MSGRESULT, or 0 if it stored nothing.
        if (r) {
            return ResultIsReturnValue(Msg) ? r : Slot(*w, DWLP_MSGRESULT);
        }
        // The procedure may have destroyed its own window, and the default handling must not run
        // on it then.
        if (!w->alive) {
            return 0;
        }
    }
    return DefDlgDefault(w, Msg, wParam, lParam);
}

WINBASEAPI HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                                   LPARAM dwInitParam)
{
    ZUSER_LOCK;
    UINT id = 0;
    return CreateFromResource(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam, false, id);
}

WINBASEAPI HWND CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                           DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    ZUSER_LOCK;
    size_t size = 0;
    UINT id = TemplateIdOf(hInstance, lpTemplate, size);
    return CreateFromTemplate(hInstance, lpTemplate, size, hWndParent, lpDialogFunc, dwInitParam, false, id);
}

WINBASEAPI INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                                   LPARAM dwInitParam)
{
    ZUSER_LOCK;
    // Modal takes a null name to mean a template in memory, so a missing name has to be caught
    // here.
    if (!lpTemplateName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return Modal(hInstance, lpTemplateName, nullptr, hWndParent, lpDialogFunc, dwInitParam);
}

WINBASEAPI INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                           DLGPROC lpDialogFunc, LPARAM dwInitParam)
{
    ZUSER_LOCK;
    if (!hDialogTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return Modal(hInstance, nullptr, hDialogTemplate, hWndParent, lpDialogFunc, dwInitParam);
}

WINBASEAPI BOOL EndDialog(HWND hDlg, INT_PTR nResult)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hDlg);
    if (!w) {
        return FALSE;
    }
    if (!w->dialog) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The window stays alive: RunModal destroys a modal dialog after reading the result, while a
    // modeless one is neither hidden nor destroyed here.
    w->dialog->ended = true;
    w->dialog->result = nResult;
    if (w->dialog->modal && (w->style & WS_VISIBLE)) {
        ShowWindow(hDlg, SW_HIDE);
    }
    return TRUE;
}

// ---------------------------------------------------------------- dialog items

WINBASEAPI HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hDlg);
    if (!w) {
        return nullptr;
    }
    // Searches direct children only, unlike FindDialogControl. When several share an id, the first
    // in the list is returned.
    for (const WindowPtr& c : w->children) {
        if (c->alive && c->IsChild() && static_cast<int>(c->id) == nIDDlgItem) {
            return c->handle;
        }
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

WINBASEAPI LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // GetDlgItem takes the lock again while it is held here, so the lock has to allow nesting on
    // one thread.
    ZUSER_LOCK;
    HWND c = GetDlgItem(hDlg, nIDDlgItem);
    return c ? SendMessageW(c, Msg, wParam, lParam) : 0;
}

WINBASEAPI BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString)
{
    ZUSER_LOCK;
    HWND c = GetDlgItem(hDlg, nIDDlgItem);
    return c ? SetWindowTextW(c, lpString) : FALSE;
}

WINBASEAPI UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax)
{
    ZUSER_LOCK;
    // Emptied first, so that a missing control leaves an empty string in the buffer instead of its
    // old contents.
    if (lpString && cchMax > 0) {
        lpString[0] = 0;
    }
    HWND c = GetDlgItem(hDlg, nIDDlgItem);
    return c ? static_cast<UINT>(GetWindowTextW(c, lpString, cchMax)) : 0;
}

WINBASEAPI BOOL SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString)
{
    ZUSER_LOCK;
    std::u16string wide;
    if (lpString) {
        // With a length of -1 the count includes the terminating zero: "abc" gives 4, and the last
        // resize cuts the string back to 3 units.
        int n = MultiByteToWideChar(CP_ACP, 0, lpString, -1, nullptr, 0);
        if (n > 0) {
            wide.resize(static_cast<size_t>(n));
            MultiByteToWideChar(CP_ACP, 0, lpString, -1, reinterpret_cast<LPWSTR>(wide.data()), n);
            wide.resize(static_cast<size_t>(n - 1));
        }
    }
    // A null string is passed on as null and not as an empty text.
    return SetDlgItemTextW(hDlg, nIDDlgItem, lpString ? reinterpret_cast<LPCWSTR>(wide.c_str()) : nullptr);
}

WINBASEAPI UINT GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax)
{
    ZUSER_LOCK;
    if (!lpString || cchMax <= 0) {
        return 0;
    }
    lpString[0] = 0;
    HWND c = GetDlgItem(hDlg, nIDDlgItem);
    if (!c) {
        return 0;
    }
    // The whole text is fetched and converted before it is cut, since the number of wide
    // characters does not tell how many bytes they will need.
    int len = GetWindowTextLengthW(c);
    std::u16string wide(static_cast<size_t>(len) + 1, u'\0');
    int got = GetWindowTextW(c, reinterpret_cast<LPWSTR>(wide.data()), len + 1);
    int bytes =
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.data()), got, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(std::max(bytes, 0)), '\0');
    if (bytes > 0) {
        WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(wide.data()), got, narrow.data(), bytes, nullptr,
                            nullptr);
    }
    // Cut to the buffer without splitting a double-byte character.
    size_t keep = 0;
    // One byte is kept for the terminating zero. With cchMax 4 the cap is 3, so of two double-byte
    // characters the first is kept and the second, which would need 4 bytes, is dropped.
    const size_t cap = static_cast<size_t>(cchMax) - 1;
    while (keep < narrow.size()) {
        size_t step = IsDBCSLeadByte(static_cast<BYTE>(narrow[keep])) && keep + 1 < narrow.size() ? 2 : 1;
        if (keep + step > cap) {
            break;
        }
        keep += step;
    }
    std::memcpy(lpString, narrow.data(), keep);
    lpString[keep] = 0;
    return static_cast<UINT>(keep);
}

WINBASEAPI BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned)
{
    ZUSER_LOCK;
    // The longest value, "-2147483648", takes 11 characters and a terminator.
    WCHAR buf[16];
    if (bSigned) {
        wsprintfW(buf, u"%d", static_cast<int>(uValue));
    } else {
        wsprintfW(buf, u"%u", uValue);
    }
    return SetDlgItemTextW(hDlg, nIDDlgItem, buf);
}

// Accepts blanks, a sign, digits and trailing blanks, and nothing else. Failure returns 0 with
// *lpTranslated FALSE; since 0 is also a valid number, the flag is what tells the two apart.
WINBASEAPI UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned)
{
    ZUSER_LOCK;
    if (lpTranslated) {
        *lpTranslated = FALSE;
    }
    WCHAR buf[64];
    buf[0] = 0;
    HWND c = GetDlgItem(hDlg, nIDDlgItem);
    if (!c) {
        return 0;
    }
    GetWindowTextW(c, buf, 64);
    const WCHAR* p = buf;
    while (*p == u' ' || *p == u'\t') {
        ++p;
    }
    bool negative = false;
    // A minus counts only with bSigned, so an unsigned "-5" fails at the digit test below. A plus
    // is accepted in both cases.
    if (*p == u'-' && bSigned) {
        negative = true;
        ++p;
    } else if (*p == u'+') {
        ++p;
    }
    if (*p < u'0' || *p > u'9') {
        return 0;
    }
    unsigned long long v = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p) {
        v = v * 10 + static_cast<unsigned>(*p - u'0');
        // Leaving as soon as 32 bits are exceeded keeps v from overflowing, however many digits
        // follow.
        if (v > 0xFFFFFFFFull) {
            return 0;
        }
    }
    while (*p == u' ' || *p == u'\t') {
        ++p;
    }
    if (*p != 0) {
        return 0;
    }
    if (bSigned) {
        // The negative range reaches one further: "-2147483648" is accepted and "2147483648" is
        // not.
        if ((!negative && v > 0x7FFFFFFFull) || (negative && v > 0x80000000ull)) {
            return 0;
        }
        // Negated in 64 bits, because 2147483648 does not fit an int until it has its sign.
        long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
        if (lpTranslated) {
            *lpTranslated = TRUE;
        }
        return static_cast<UINT>(static_cast<int>(s));
    }
    if (lpTranslated) {
        *lpTranslated = TRUE;
    }
    return static_cast<UINT>(v);
}

WINBASEAPI BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck)
{
    ZUSER_LOCK;
    HWND c = GetDlgItem(hDlg, nIDButton);
    if (!c) {
        return FALSE;
    }
    SendMessageW(c, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

WINBASEAPI UINT IsDlgButtonChecked(HWND hDlg, int nIDButton)
{
    ZUSER_LOCK;
    HWND c = GetDlgItem(hDlg, nIDButton);
    return c ? static_cast<UINT>(SendMessageW(c, BM_GETCHECK, 0, 0)) : 0;
}

WINBASEAPI BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hDlg);
    if (!w) {
        return FALSE;
    }
    // A copy, because handling BM_SETCHECK may change the dialog's children during the loop.
    std::vector<WindowPtr> kids = w->children;
    for (const WindowPtr& c : kids) {
        const int id = static_cast<int>(c->id);
        // The range of ids decides here, not WS_GROUP as in CheckRadioInGroup. A check id outside
        // the range leaves every button in it cleared.
        if (c->alive && id >= nIDFirstButton && id <= nIDLastButton) {
            Send(c, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return TRUE;
}

// Goes round the list from Walk and returns the next visible, enabled control with WS_TABSTOP. The
// starting control is tried last, so a lone tab stop finds itself. If none qualifies, hCtl comes
// back as given, even when it is null.
WINBASEAPI HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    ZUSER_LOCK;
    WindowPtr dlg = Lookup(hDlg);
    if (!dlg) {
        return nullptr;
    }
    std::vector<WindowPtr> all;
    Walk(dlg, all);
    if (all.empty()) {
        return nullptr;
    }
    const size_t n = all.size();
    size_t start = bPrevious ? 0 : n - 1;  // so that the first step lands on the first (last) control
    WindowPtr ctl = Peek(hCtl);
    if (ctl) {
        auto it = std::find(all.begin(), all.end(), ctl);
        if (it == all.end()) {
            // A control inside a child that is not walked: find its ancestor in the list.
            for (size_t i = 0; i < n; ++i) {
                if (IsDescendant(all[i], ctl)) {
                    it = all.begin() + static_cast<ptrdiff_t>(i);
                    break;
                }
            }
        }
        if (it != all.end()) {
            start = static_cast<size_t>(it - all.begin());
        }
    }
    for (size_t k = 1; k <= n; ++k) {
        // Adding n first keeps the unsigned index from going below zero: with n = 5 and start = 0,
        // one step back gives (0 + 5 - 1) % 5 = 4.
        size_t i = bPrevious ? (start + n - k) % n : (start + k) % n;
        const WindowPtr& c = all[i];
        if ((c->style & WS_TABSTOP) && Navigable(*c)) {
            return c->handle;
        }
    }
    return hCtl;
}

WINBASEAPI HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    ZUSER_LOCK;
    WindowPtr dlg = Lookup(hDlg);
    WindowPtr ctl = Peek(hCtl);
    if (!dlg) {
        return nullptr;
    }
    if (!ctl) {
        // Without a control there is no group to stay in, so the first or last tab stop is taken.
        return GetNextDlgTabItem(hDlg, nullptr, bPrevious);
    }
    size_t at = 0;
    const std::vector<WindowPtr> group = GroupOf(ctl, &at);
    const size_t n = group.size();
    // The loop ends before it comes back to the control itself; when no other in the group can be
    // reached, hCtl is returned below.
    for (size_t k = 1; k < n; ++k) {
        size_t i = bPrevious ? (at + n - k) % n : (at + k) % n;
        if (Navigable(*group[i])) {
            return group[i]->handle;
        }
    }
    return hCtl;
}

WINBASEAPI BOOL MapDialogRect(HWND hDlg, LPRECT lpRect)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hDlg);
    if (!w || !w->dialog || !lpRect) {
        if (w) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return FALSE;
    }
    const DialogState& d = *w->dialog;
    // Uses the base units measured from this dialog's font at creation. The edges are scaled one
    // by one and not the width: with a base of 6, a left edge of 7 gives 42 / 4 = 10.5, rounded to
    // 11.
    lpRect->left = DluX(lpRect->left, d.baseX);
    lpRect->right = DluX(lpRect->right, d.baseX);
    lpRect->top = DluY(lpRect->top, d.baseY);
    lpRect->bottom = DluY(lpRect->bottom, d.baseY);
    return TRUE;
}
