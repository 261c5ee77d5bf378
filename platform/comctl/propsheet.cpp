// Property sheets: pages (HPROPSHEETPAGE) and the sheet that shows them, a dialog made in code
// with a tab control, the current page and the OK, Cancel, Apply and Help buttons.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "comctl/comctl_internal.h"
#include "platctl/control.h"
#include "user/dlg_template.h"
#include "winplat/prsht.h"

struct _PSP {
    std::vector<uint8_t> bytes;  // the page's own PROPSHEETPAGEW: the caller's dwSize bytes
    std::u16string title;        // PSP_USETITLE's text, kept
    PROPSHEETPAGEW* psp() { return reinterpret_cast<PROPSHEETPAGEW*>(bytes.data()); }
};

namespace zplat::comctl {
namespace {

constexpr DWORD kMaxPageSize = 64 * 1024;
constexpr UINT kMaxPages = 100;

std::vector<std::unique_ptr<_PSP>>& Pages()
{
    static auto* v = new std::vector<std::unique_ptr<_PSP>>;
    return *v;
}

_PSP* Page(HPROPSHEETPAGE h)
{
    for (const auto& p : Pages()) {
        if (p.get() == h) {
            return p.get();
        }
    }
    return nullptr;
}

std::u16string ResourceText(HINSTANCE instance, LPCWSTR text)
{
    if (!text) {
        return {};
    }
    if (IS_INTRESOURCE(text)) {
        WCHAR buf[256] = {};
        LoadStringW(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), buf, 256);
        return buf;
    }
    return Text(text, 1024);
}

bool ReadPageTemplate(_PSP& page, DlgTemplate& t, UINT& id)
{
    const PROPSHEETPAGEW& p = *page.psp();
    if (p.dwFlags & PSP_DLGINDIRECT) {
        return ReadDialogTemplate(p.hInstance, nullptr, p.pResource, t, id);
    }
    return p.pszTemplate && ReadDialogTemplate(p.hInstance, p.pszTemplate, nullptr, t, id);
}

void Release(_PSP& page)
{
    PROPSHEETPAGEW& p = *page.psp();
    if ((p.dwFlags & PSP_USECALLBACK) && p.pfnCallback) {
        p.pfnCallback(nullptr, PSPCB_RELEASE, &p);
    }
    if ((p.dwFlags & PSP_USEREFPARENT) && p.pcRefParent) {
        --*p.pcRefParent;
    }
}

// ---------------------------------------------------------------- the sheet

struct Sheet {
    HWND hwnd = nullptr;
    HWND tab = nullptr;
    PROPSHEETHEADERW header{};
    std::u16string caption;
    struct Entry {
        HPROPSHEETPAGE page;
        HWND window = nullptr;
        bool changed = false;
    };
    std::vector<Entry> pages;
    int cur = -1;
    int start = 0;
    SIZE pageSize{0, 0};
    RECT pageRect{};  // in the sheet's client coordinates
    INT_PTR result = 0;
    int restart = 0;
    bool ended = false;
};

std::vector<Sheet*>& Sheets()
{
    static auto* v = new std::vector<Sheet*>;
    return *v;
}

Sheet* SheetOf(HWND h)
{
    for (Sheet* s : Sheets()) {
        if (s->hwnd == h) {
            return s;
        }
    }
    return nullptr;
}

// Modeless sheets live until their window is destroyed.
std::vector<std::unique_ptr<Sheet>>& Modeless()
{
    static auto* v = new std::vector<std::unique_ptr<Sheet>>;
    return *v;
}

bool Alive(const Sheet* s) { return std::find(Sheets().begin(), Sheets().end(), s) != Sheets().end(); }

LRESULT NotifyPage(const Sheet& s, HWND page, UINT code, LPARAM param)
{
    PSHNOTIFY n{};
    n.hdr.hwndFrom = s.hwnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = param;
    return SendMessageW(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

HWND Button(const Sheet& s, int id) { return GetDlgItem(s.hwnd, id); }

void UpdateApply(const Sheet& s)
{
    const bool any = std::any_of(s.pages.begin(), s.pages.end(), [](const Sheet::Entry& e) { return e.changed; });
    if (HWND apply = Button(s, ZPLAT_PSHEET_APPLY)) {
        EnableWindow(apply, any ? TRUE : FALSE);
    }
}

// Makes the window of page i (hidden, in the page area, after the tab control in the tab order).
HWND MakePageWindow(Sheet& s, int i)
{
    Sheet::Entry& e = s.pages[static_cast<size_t>(i)];
    if (e.window && IsWindow(e.window)) {
        return e.window;
    }
    _PSP* page = Page(e.page);
    if (!page) {
        return nullptr;
    }
    PROPSHEETPAGEW& p = *page->psp();
    if ((p.dwFlags & PSP_USECALLBACK) && p.pfnCallback && !p.pfnCallback(nullptr, PSPCB_CREATE, &p)) {
        return nullptr;
    }
    DlgTemplate t;
    UINT id = 0;
    if (!ReadPageTemplate(*page, t, id)) {
        return nullptr;
    }
    const DWORD drop = DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | WS_POPUP | WS_DISABLED | WS_VISIBLE | WS_THICKFRAME;
    t.style = (t.style & ~drop) | WS_CHILD | WS_TABSTOP | DS_CONTROL;
    t.exStyle |= WS_EX_CONTROLPARENT;
    t.x = t.y = 0;
    HWND w = CreateDialogFromTemplate(p.hInstance, t, s.hwnd, p.pfnDlgProc, reinterpret_cast<LPARAM>(&p), false, id);
    if (!w || !Alive(&s)) {
        return nullptr;
    }
    s.pages[static_cast<size_t>(i)].window = w;
    SetWindowPos(w, s.tab, s.pageRect.left, s.pageRect.top, s.pageRect.right - s.pageRect.left,
                 s.pageRect.bottom - s.pageRect.top, SWP_NOACTIVATE);
    return w;
}

// PSN_KILLACTIVE to the current page; true when it refuses to be left.
bool CurrentRefuses(Sheet& s)
{
    if (s.cur < 0 || !IsWindow(s.pages[static_cast<size_t>(s.cur)].window)) {
        return false;
    }
    return NotifyPage(s, s.pages[static_cast<size_t>(s.cur)].window, PSN_KILLACTIVE, 0) != 0;
}

// Brings page i to the front; `leave` asks the current page first. False when it cannot.
bool ShowPage(Sheet& s, int i, bool leave)
{
    if (i < 0 || i >= static_cast<int>(s.pages.size())) {
        return false;
    }
    if (i == s.cur) {
        return true;
    }
    if (leave && CurrentRefuses(s)) {
        return false;
    }
    HWND w = MakePageWindow(s, i);
    if (!w || !Alive(&s)) {
        return false;
    }
    NotifyPage(s, w, PSN_SETACTIVE, 0);
    if (!Alive(&s) || !IsWindow(w)) {
        return false;
    }
    const int old = s.cur;
    s.cur = i;
    SendMessageW(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(i), 0);
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (old >= 0 && old < static_cast<int>(s.pages.size()) && IsWindow(s.pages[static_cast<size_t>(old)].window)) {
        ShowWindow(s.pages[static_cast<size_t>(old)].window, SW_HIDE);
    }
    if (HWND help = Button(s, IDHELP)) {
        _PSP* page = Page(s.pages[static_cast<size_t>(i)].page);
        EnableWindow(help, page && (page->psp()->dwFlags & PSP_HASHELP) ? TRUE : FALSE);
    }
    return true;
}

// OK (ok) or Apply: the current page may refuse to be left, then PSN_APPLY goes to every page that
// was made. True when every page took it.
bool Apply(Sheet& s, bool ok)
{
    if (CurrentRefuses(s)) {
        return false;
    }
    for (size_t i = 0; i < s.pages.size() && Alive(&s); ++i) {
        HWND w = s.pages[i].window;
        if (!w || !IsWindow(w)) {
            continue;
        }
        const LRESULT r = NotifyPage(s, w, PSN_APPLY, ok ? TRUE : FALSE);
        if (!Alive(&s)) {
            return false;
        }
        if (r == PSNRET_INVALID) {
            ShowPage(s, static_cast<int>(i), false);
            return false;
        }
        if (r == PSNRET_INVALID_NOCHANGEPAGE) {
            return false;
        }
    }
    if (!Alive(&s)) {
        return false;
    }
    for (Sheet::Entry& e : s.pages) {
        e.changed = false;
    }
    UpdateApply(s);
    s.result = s.restart ? s.restart : 1;
    if (!ok && s.cur >= 0 && IsWindow(s.pages[static_cast<size_t>(s.cur)].window)) {
        NotifyPage(s, s.pages[static_cast<size_t>(s.cur)].window, PSN_SETACTIVE, 0);
    }
    return true;
}

void End(Sheet& s, INT_PTR result)
{
    s.ended = true;
    EndDialog(s.hwnd, result);
}

void Cancel(Sheet& s)
{
    if (s.cur >= 0 && IsWindow(s.pages[static_cast<size_t>(s.cur)].window) &&
        NotifyPage(s, s.pages[static_cast<size_t>(s.cur)].window, PSN_QUERYCANCEL, 0)) {
        return;
    }
    for (size_t i = 0; i < s.pages.size() && Alive(&s); ++i) {
        if (s.pages[i].window && IsWindow(s.pages[i].window)) {
            NotifyPage(s, s.pages[i].window, PSN_RESET, FALSE);
        }
    }
    if (Alive(&s)) {
        End(s, s.result);
    }
}

std::u16string TabText(_PSP& page)
{
    const PROPSHEETPAGEW& p = *page.psp();
    if (p.dwFlags & PSP_USETITLE) {
        return page.title;
    }
    DlgTemplate t;
    UINT id = 0;
    return ReadPageTemplate(page, t, id) ? t.title.text : std::u16string();
}

void InsertTab(Sheet& s, int at, _PSP& page)
{
    std::u16string text = TabText(page);
    TCITEMW it{};
    it.mask = TCIF_TEXT;
    it.pszText = reinterpret_cast<LPWSTR>(text.data());
    SendMessageW(s.tab, TCM_INSERTITEMW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&it));
}

void SetCaption(Sheet& s, DWORD flags, LPCWSTR text)
{
    s.caption = ResourceText(s.header.hInstance, text);
    std::u16string shown = s.caption;
    if (flags & PSH_PROPTITLE) {
        shown = shown.empty() ? u"Properties" : shown + u" Properties";
    }
    SetWindowTextW(s.hwnd, reinterpret_cast<LPCWSTR>(shown.c_str()));
}

// Places the tab control, the page area and the buttons for the largest page, and sizes the sheet.
void Layout(Sheet& s)
{
    const int margin = DialogUnitsToPixelsX(7);
    const int gap = DialogUnitsToPixelsX(4);
    const int bw = DialogUnitsToPixelsX(50);
    const int bh = DialogUnitsToPixelsY(14);
    RECT tabRect{0, 0, s.pageSize.cx, s.pageSize.cy};
    SendMessageW(s.tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabRect));
    OffsetRect(&tabRect, margin - tabRect.left, margin - tabRect.top);
    MoveWindow(s.tab, tabRect.left, tabRect.top, tabRect.right - tabRect.left, tabRect.bottom - tabRect.top, FALSE);
    s.pageRect = RECT{0, 0, tabRect.right - tabRect.left, tabRect.bottom - tabRect.top};
    SendMessageW(s.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&s.pageRect));
    OffsetRect(&s.pageRect, tabRect.left, tabRect.top);
    const int top = tabRect.bottom + DialogUnitsToPixelsY(7);
    int right = tabRect.right;
    for (int id : {IDHELP, ZPLAT_PSHEET_APPLY, IDCANCEL, IDOK}) {
        HWND b = Button(s, id);
        if (!b || !(GetWindowLongW(b, GWL_STYLE) & WS_VISIBLE)) {
            continue;
        }
        MoveWindow(b, right - bw, top, bw, bh, FALSE);
        right -= bw + gap;
    }
    RECT client{0, 0, tabRect.right + margin, top + bh + DialogUnitsToPixelsY(7)};
    const DWORD style = static_cast<DWORD>(GetWindowLongW(s.hwnd, GWL_STYLE));
    const DWORD ex = static_cast<DWORD>(GetWindowLongW(s.hwnd, GWL_EXSTYLE));
    AdjustWindowRectEx(&client, style, FALSE, ex);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    MoveWindow(s.hwnd, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, FALSE);
}

LRESULT Answer(HWND h, LRESULT value)
{
    SetWindowLongPtrW(h, DWLP_MSGRESULT, value);
    return TRUE;
}

int IndexOfWindow(const Sheet& s, HWND w)
{
    for (size_t i = 0; i < s.pages.size(); ++i) {
        if (s.pages[i].window == w && w) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int IndexOfPage(const Sheet& s, HPROPSHEETPAGE p)
{
    for (size_t i = 0; i < s.pages.size(); ++i) {
        if (s.pages[i].page == p) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A page's template as PSM_INDEXTOID gives it: the resource id or name (pszTemplate), or the
// in-memory template of a PSP_DLGINDIRECT page; 0 for a page that is gone.
LRESULT TemplateOf(HPROPSHEETPAGE h)
{
    _PSP* page = Page(h);
    if (!page) {
        return 0;
    }
    const PROPSHEETPAGEW& p = *page->psp();
    return (p.dwFlags & PSP_DLGINDIRECT) ? reinterpret_cast<LRESULT>(p.pResource)
                                         : reinterpret_cast<LRESULT>(p.pszTemplate);
}

void RemovePage(Sheet& s, int i)
{
    Sheet::Entry e = s.pages[static_cast<size_t>(i)];
    const bool wasCurrent = i == s.cur;
    s.pages.erase(s.pages.begin() + i);
    SendMessageW(s.tab, TCM_DELETEITEM, static_cast<WPARAM>(i), 0);
    if (s.cur > i) {
        --s.cur;
    } else if (wasCurrent) {
        s.cur = -1;
    }
    if (e.window && IsWindow(e.window)) {
        DestroyWindow(e.window);
    }
    DestroyPropertySheetPage(e.page);
    if (wasCurrent && !s.pages.empty() && Alive(&s)) {
        ShowPage(s, std::min(i, static_cast<int>(s.pages.size()) - 1), false);
    }
    UpdateApply(s);
}

LRESULT Message(Sheet& s, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case PSM_SETCURSEL: {
        int i = lp ? IndexOfPage(s, reinterpret_cast<HPROPSHEETPAGE>(lp)) : static_cast<int>(wp);
        return ShowPage(s, i, true) ? TRUE : FALSE;
    }
    case PSM_REMOVEPAGE: {
        int i = lp ? IndexOfPage(s, reinterpret_cast<HPROPSHEETPAGE>(lp)) : static_cast<int>(wp);
        if (i >= 0 && i < static_cast<int>(s.pages.size())) {
            RemovePage(s, i);
        }
        return 0;
    }
    case PSM_ADDPAGE: {
        _PSP* page = Page(reinterpret_cast<HPROPSHEETPAGE>(lp));
        if (!page || s.pages.size() >= kMaxPages) {
            return FALSE;
        }
        s.pages.push_back(Sheet::Entry{reinterpret_cast<HPROPSHEETPAGE>(lp)});
        InsertTab(s, static_cast<int>(s.pages.size()) - 1, *page);
        return TRUE;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
        const int i = IndexOfWindow(s, reinterpret_cast<HWND>(wp));
        if (i >= 0) {
            s.pages[static_cast<size_t>(i)].changed = msg == PSM_CHANGED;
            UpdateApply(s);
        }
        return 0;
    }
    case PSM_RESTARTWINDOWS:
        s.restart = std::max(s.restart, ID_PSRESTARTWINDOWS);
        return 0;
    case PSM_REBOOTSYSTEM:
        s.restart = ID_PSREBOOTSYSTEM;
        return 0;
    case PSM_CANCELTOCLOSE:
        EnableWindow(Button(s, IDCANCEL), FALSE);
        SetWindowTextW(Button(s, IDOK), u"Close");
        return 0;
    case PSM_QUERYSIBLINGS:
        for (size_t i = 0; i < s.pages.size(); ++i) {
            HWND w = s.pages[i].window;
            if (w && IsWindow(w)) {
                if (const LRESULT r = SendMessageW(w, PSM_QUERYSIBLINGS, wp, lp)) {
                    return r;
                }
                if (!Alive(&s)) {
                    return 0;
                }
            }
        }
        return 0;
    case PSM_APPLY:
        return Apply(s, false) ? TRUE : FALSE;
    case PSM_PRESSBUTTON: {
        const int ids[] = {0, 0, 0, IDOK, ZPLAT_PSHEET_APPLY, IDCANCEL, IDHELP};
        if (wp < std::size(ids) && ids[wp]) {
            PostMessageW(s.hwnd, WM_COMMAND, MAKEWPARAM(ids[wp], BN_CLICKED),
                         reinterpret_cast<LPARAM>(Button(s, ids[wp])));
        }
        return 0;
    }
    case PSM_GETTABCONTROL:
        return reinterpret_cast<LRESULT>(s.tab);
    case PSM_ISDIALOGMESSAGE:
        return FALSE;
    case PSM_GETCURRENTPAGEHWND:
        return s.ended || s.cur < 0 ? 0 : reinterpret_cast<LRESULT>(s.pages[static_cast<size_t>(s.cur)].window);
    case PSM_SETTITLEW:
        SetCaption(s, static_cast<DWORD>(wp), reinterpret_cast<LPCWSTR>(lp));
        return 0;
    case PSM_HWNDTOINDEX:
        return IndexOfWindow(s, reinterpret_cast<HWND>(wp));
    case PSM_INDEXTOHWND:
        return wp < s.pages.size() ? reinterpret_cast<LRESULT>(s.pages[wp].window) : 0;
    case PSM_PAGETOINDEX:
        return IndexOfPage(s, reinterpret_cast<HPROPSHEETPAGE>(lp));
    case PSM_INDEXTOPAGE:
        return wp < s.pages.size() ? reinterpret_cast<LRESULT>(s.pages[wp].page) : 0;
    case PSM_IDTOINDEX:
        for (size_t i = 0; i < s.pages.size(); ++i) {
            if (lp && TemplateOf(s.pages[i].page) == lp) {
                return static_cast<LRESULT>(i);
            }
        }
        return -1;
    case PSM_INDEXTOID:
        return wp < s.pages.size() ? TemplateOf(s.pages[wp].page) : 0;
    case PSM_GETRESULT:
        return s.ended ? s.result : -1;
    default:
        return 0;
    }
}

INT_PTR CALLBACK SheetProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Sheet* s = SheetOf(h);
    if (msg == WM_INITDIALOG) {
        s = reinterpret_cast<Sheet*>(lp);
        s->hwnd = h;
        Sheets().push_back(s);
        s->tab = GetDlgItem(h, ZPLAT_PSHEET_TAB);
        for (size_t i = 0; i < s->pages.size(); ++i) {
            InsertTab(*s, static_cast<int>(i), *Page(s->pages[i].page));
        }
        SetCaption(*s, s->header.dwFlags, s->header.pszCaption);
        Layout(*s);
        if ((s->header.dwFlags & PSH_USECALLBACK) && s->header.pfnCallback) {
            s->header.pfnCallback(h, PSCB_INITIALIZED, 0);
        }
        if (Alive(s) && !ShowPage(*s, s->start, false) && s->start != 0) {
            ShowPage(*s, 0, false);
        }
        return FALSE;  // the tab control, first in the tab order, takes the focus
    }
    if (!s) {
        return FALSE;
    }
    if (msg >= PSM_SETCURSEL && msg <= PSM_GETRESULT) {
        return Answer(h, Message(*s, msg, wp, lp));
    }
    switch (msg) {
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            if (Apply(*s, true) && Alive(s)) {
                End(*s, s->result);
            }
            return TRUE;
        case IDCANCEL:
            Cancel(*s);
            return TRUE;
        case ZPLAT_PSHEET_APPLY:
            Apply(*s, false);
            return TRUE;
        case IDHELP:
            if (s->cur >= 0 && IsWindow(s->pages[static_cast<size_t>(s->cur)].window)) {
                NotifyPage(*s, s->pages[static_cast<size_t>(s->cur)].window, PSN_HELP, 0);
            }
            return TRUE;
        default:
            return FALSE;
        }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
        if (!hdr || hdr->hwndFrom != s->tab) {
            return FALSE;
        }
        if (hdr->code == TCN_SELCHANGING) {
            return Answer(h, CurrentRefuses(*s) ? TRUE : FALSE);
        }
        if (hdr->code == TCN_SELCHANGE) {
            const int want = static_cast<int>(SendMessageW(s->tab, TCM_GETCURSEL, 0, 0));
            if (!ShowPage(*s, want, false) && Alive(s)) {
                SendMessageW(s->tab, TCM_SETCURSEL, static_cast<WPARAM>(s->cur), 0);
            }
        }
        return FALSE;
    }
    case WM_DESTROY: {
        auto& v = Sheets();
        v.erase(std::remove(v.begin(), v.end(), s), v.end());
        auto& m = Modeless();
        auto it = std::find_if(m.begin(), m.end(), [&](const auto& p) { return p.get() == s; });
        if (it != m.end()) {
            std::unique_ptr<Sheet> gone = std::move(*it);
            m.erase(it);
            for (const Sheet::Entry& e : gone->pages) {
                DestroyPropertySheetPage(e.page);
            }
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

DlgTemplate SheetTemplate(const PROPSHEETHEADERW& h)
{
    const DWORD help = (h.dwFlags & PSH_NOCONTEXTHELP) ? 0 : DS_CONTEXTHELP;
    DlgTemplate t = CodeTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | help, 200, 100, u"");
    const DWORD applyShown = (h.dwFlags & PSH_NOAPPLYNOW) ? 0 : WS_VISIBLE;
    const DWORD helpShown = (h.dwFlags & PSH_HASHELP) ? WS_VISIBLE : 0;
    const DWORD button = WS_TABSTOP;
    t.items = {
        CodeItem(WC_TABCONTROLW, u"", ZPLAT_PSHEET_TAB, WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 50, 14),
        CodeItem(u"Button", u"OK", IDOK, WS_VISIBLE | button | BS_DEFPUSHBUTTON, 0, 0, 50, 14),
        CodeItem(u"Button", u"Cancel", IDCANCEL, WS_VISIBLE | button, 0, 0, 50, 14),
        CodeItem(u"Button", u"&Apply", ZPLAT_PSHEET_APPLY, applyShown | button | WS_DISABLED, 0, 0, 50, 14),
        CodeItem(u"Button", u"Help", IDHELP, helpShown | button, 0, 0, 50, 14),
    };
    return t;
}

void DestroyPages(const std::vector<HPROPSHEETPAGE>& pages)
{
    for (HPROPSHEETPAGE p : pages) {
        DestroyPropertySheetPage(p);
    }
}

void ResetSheets()
{
    Sheets().clear();  // their windows went with the window manager's reset
    Modeless().clear();
    Pages().clear();
}

[[maybe_unused]] const bool g_registered = [] {
    AddResetHook(&ResetSheets);
    return true;
}();

}  // namespace

bool PropertySheetPageAlive(HPROPSHEETPAGE page) { return page && Page(page) != nullptr; }

}  // namespace zplat::comctl

using namespace zplat::comctl;

namespace {
// Pages CreatePropertySheetPageW may still make; -1 for no limit (ZPlat_SetPropertySheetPageLimit).
std::atomic<LONG> g_pageLimit{-1};
}  // namespace

WINBASEAPI void ZPlat_SetPropertySheetPageLimit(LONG pages) { g_pageLimit = pages < 0 ? -1 : pages; }

WINBASEAPI HPROPSHEETPAGE CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer)
{
    ZUSER_LOCK;
    const PROPSHEETPAGEW* in = constPropSheetPagePointer;
    if (!in || in->dwSize < PROPSHEETPAGEW_V1_SIZE || in->dwSize > kMaxPageSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (g_pageLimit == 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (g_pageLimit > 0) {
        --g_pageLimit;
    }
    auto page = std::make_unique<_PSP>();
    page->bytes.assign(std::max<size_t>(in->dwSize, sizeof(PROPSHEETPAGEW)), 0);
    std::memcpy(page->bytes.data(), in, in->dwSize);
    PROPSHEETPAGEW& p = *page->psp();
    if (p.dwFlags & PSP_USETITLE) {
        page->title = ResourceText(p.hInstance, p.pszTitle);
    }
    HPROPSHEETPAGE h = page.get();
    Pages().push_back(std::move(page));
    if ((p.dwFlags & PSP_USEREFPARENT) && p.pcRefParent) {
        ++*p.pcRefParent;
    }
    if ((p.dwFlags & PSP_USECALLBACK) && p.pfnCallback) {
        p.pfnCallback(nullptr, PSPCB_ADDREF, &p);
    }
    return h;
}

WINBASEAPI BOOL DestroyPropertySheetPage(HPROPSHEETPAGE hPage)
{
    ZUSER_LOCK;
    auto& v = Pages();
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == hPage; });
    if (it == v.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::unique_ptr<_PSP> page = std::move(*it);
    v.erase(it);
    Release(*page);
    return TRUE;
}

WINBASEAPI INT_PTR PropertySheetW(LPCPROPSHEETHEADERW lppsph)
{
    ZUSER_LOCK;
    if (!lppsph || lppsph->dwSize < PROPSHEETHEADERW_V1_SIZE || lppsph->nPages == 0 || lppsph->nPages > kMaxPages ||
        (lppsph->dwFlags & (PSH_WIZARD | PSH_WIZARD97))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto sheet = std::make_unique<Sheet>();
    std::memcpy(&sheet->header, lppsph, std::min<size_t>(lppsph->dwSize, sizeof(PROPSHEETHEADERW)));
    const PROPSHEETHEADERW& h = sheet->header;
    std::vector<HPROPSHEETPAGE> owned;
    if (h.dwFlags & PSH_PROPSHEETPAGE) {
        const auto* p = reinterpret_cast<const uint8_t*>(h.ppsp);
        for (UINT i = 0; i < h.nPages; ++i) {
            const auto* psp = reinterpret_cast<const PROPSHEETPAGEW*>(p);
            HPROPSHEETPAGE made = p ? CreatePropertySheetPageW(psp) : nullptr;
            if (!made) {
                DestroyPages(owned);
                return -1;
            }
            owned.push_back(made);
            p += psp->dwSize;
        }
    } else {
        for (UINT i = 0; i < h.nPages; ++i) {
            HPROPSHEETPAGE given = h.phpage ? h.phpage[i] : nullptr;
            if (!Page(given)) {
                SetLastError(ERROR_INVALID_HANDLE);
                DestroyPages(owned);
                return -1;
            }
            owned.push_back(given);
        }
    }
    // The sheet's size comes from the largest page; a page whose template cannot be read fails it.
    for (HPROPSHEETPAGE p : owned) {
        DlgTemplate t;
        UINT id = 0;
        if (!ReadPageTemplate(*Page(p), t, id)) {
            DestroyPages(owned);
            return -1;
        }
        const SIZE base = TemplateBaseUnits(t);
        sheet->pageSize.cx = std::max<LONG>(sheet->pageSize.cx, MulDiv(t.cx, base.cx, 4));
        sheet->pageSize.cy = std::max<LONG>(sheet->pageSize.cy, MulDiv(t.cy, base.cy, 8));
        sheet->pages.push_back(Sheet::Entry{p});
    }
    sheet->start = static_cast<int>(h.nStartPage < h.nPages ? h.nStartPage : 0);
    if (h.dwFlags & PSH_USEPSTARTPAGE) {
        sheet->start = 0;
        const std::u16string want = ResourceText(h.hInstance, h.pStartPage);
        for (size_t i = 0; i < owned.size(); ++i) {
            if (TabText(*Page(owned[i])) == want) {
                sheet->start = static_cast<int>(i);
            }
        }
    }
    const bool modeless = (h.dwFlags & PSH_MODELESS) != 0;
    WindowPtr given = h.hwndParent ? Peek(h.hwndParent) : nullptr;
    WindowPtr owner = given ? TopLevelOf(given) : nullptr;
    Sheet* s = sheet.get();
    HWND hwnd = CreateDialogFromTemplate(h.hInstance, SheetTemplate(h), owner ? owner->handle : nullptr, SheetProc,
                                         reinterpret_cast<LPARAM>(s), !modeless, ZPLAT_MODAL_PROPSHEET);
    WindowPtr dlg = Peek(hwnd);
    if (!dlg) {
        auto& v = Sheets();
        v.erase(std::remove(v.begin(), v.end(), s), v.end());
        DestroyPages(owned);
        return -1;
    }
    if (modeless) {
        Modeless().push_back(std::move(sheet));
        ShowWindow(hwnd, SW_SHOW);
        return reinterpret_cast<INT_PTR>(hwnd);
    }
    std::vector<HPROPSHEETPAGE> pages;
    for (const Sheet::Entry& e : s->pages) {
        pages.push_back(e.page);
    }
    const INT_PTR result = RunModal(dlg, owner ? owner->handle : nullptr, ZPLAT_MODAL_PROPSHEET);
    DestroyPages(pages);  // the pages the sheet still held (removed ones are gone already)
    return result < 0 ? -1 : result;
}
