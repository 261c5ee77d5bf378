// Window classes: the application's (RegisterClassW) and the platform's own (controls, dialogs).
#include <algorithm>

#include "user/controls.h"

namespace zplat::user {
namespace {

struct ClassTable {
    std::vector<std::shared_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
    bool systemReady = false;
    std::vector<void (*)()> providers;
};

ClassTable& Classes()
{
    static ClassTable* t = new ClassTable;
    return *t;
}

// Copies the fields WNDCLASSW and WNDCLASSEXW share, either way.
template <class From, class To>
void CopyClassFields(const From& from, To& to)
{
    to.style = from.style;
    to.lpfnWndProc = from.lpfnWndProc;
    to.cbClsExtra = from.cbClsExtra;
    to.cbWndExtra = from.cbWndExtra;
    to.hInstance = from.hInstance;
    to.hIcon = from.hIcon;
    to.hCursor = from.hCursor;
    to.hbrBackground = from.hbrBackground;
    to.lpszMenuName = from.lpszMenuName;
    to.lpszClassName = from.lpszClassName;
}

ATOM NewAtom()
{
    ClassTable& t = Classes();
    return t.nextAtom == 0xFFFF ? 0 : t.nextAtom++;
}

// An application class of that name already seen from this instance, or a global one.
std::shared_ptr<WindowClass> FindAppClass(const std::u16string& name, HINSTANCE instance, bool globalToo)
{
    for (const auto& c : Classes().classes) {
        if (c->system || !SameNoCase(c->name, name)) {
            continue;
        }
        if (c->instance == instance || (globalToo && (c->style & CS_GLOBALCLASS))) {
            return c;
        }
    }
    return nullptr;
}

ATOM Register(const WNDCLASSEXW& wc)
{
    if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !wc.lpszClassName[0] || !wc.lpfnWndProc ||
        wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbWndExtra > 40000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string name = TextOf(wc.lpszClassName, 256);
    if (FindAppClass(name, wc.hInstance, true)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = name;
    c->atom = NewAtom();
    if (!c->atom) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->clsExtra = wc.cbClsExtra;
    c->wndExtra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->iconSm = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    Classes().classes.push_back(c);
    return c->atom;
}

void Fill(const WindowClass& c, WNDCLASSEXW& out)
{
    out.style = c.style;
    out.lpfnWndProc = c.proc;
    out.cbClsExtra = c.clsExtra;
    out.cbWndExtra = c.wndExtra;
    out.hInstance = c.instance;
    out.hIcon = c.icon;
    out.hIconSm = c.iconSm;
    out.hCursor = c.cursor;
    out.hbrBackground = c.background;
    out.lpszMenuName = nullptr;
    out.lpszClassName = reinterpret_cast<LPCWSTR>(c.name.c_str());
}

}  // namespace

void RegisterSystemClass(const SystemClassDesc& d)
{
    ClassTable& t = Classes();
    for (const auto& c : t.classes) {
        if (c->system && SameNoCase(c->name, d.name)) {
            return;
        }
    }
    auto c = std::make_shared<WindowClass>();
    c->name = d.name;
    c->atom = c->name == u"#32770" ? static_cast<ATOM>(0x8002) : NewAtom();
    c->style = d.style | CS_GLOBALCLASS;
    c->proc = d.proc;
    c->wndExtra = d.wndExtra;
    c->background = d.background;
    c->cursor = d.cursor;
    c->system = true;
    t.classes.push_back(c);
}

void EnsureSystemClasses()
{
    ClassTable& t = Classes();
    if (t.systemReady) {
        return;
    }
    t.systemReady = true;
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const SystemClassDesc table[] = {
        {u"#32770", DialogWindowProc, CS_SAVEBITS | CS_DBLCLKS, DLGWINDOWEXTRA, nullptr, arrow},
        {u"Button", ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0, nullptr, arrow},
        {u"Edit", EditProc, CS_DBLCLKS | CS_PARENTDC, 0, nullptr, LoadCursorW(nullptr, IDC_IBEAM)},
        {u"Static", StaticProc, CS_DBLCLKS | CS_PARENTDC, 0, nullptr, arrow},
        {u"ListBox", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, 0, nullptr, arrow},
        {u"ComboBox", ComboBoxProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0, nullptr, arrow},
        {u"ComboLBox", ComboListProc, CS_DBLCLKS | CS_SAVEBITS, 0, nullptr, arrow},
        {u"ScrollBar", ScrollBarProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, 0, nullptr, arrow},
    };
    for (const SystemClassDesc& d : table) {
        RegisterSystemClass(d);
    }
    for (void (*provide)() : t.providers) {
        provide();
    }
}

void AddClassProvider(void (*provide)())
{
    ClassTable& t = Classes();
    t.providers.push_back(provide);
    if (t.systemReady) {
        provide();
    }
}

std::shared_ptr<WindowClass> FindClass(LPCWSTR name, HINSTANCE instance)
{
    EnsureSystemClasses();
    if (!name) {
        return nullptr;
    }
    ClassTable& t = Classes();
    if (IS_INTRESOURCE(name)) {
        ATOM a = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
        for (const auto& c : t.classes) {
            if (c->atom == a) {
                return c;
            }
        }
        return nullptr;
    }
    std::u16string n = TextOf(name, 256);
    if (auto c = FindAppClass(n, instance, false)) {
        return c;
    }
    if (auto c = FindAppClass(n, nullptr, true)) {
        return c;
    }
    for (const auto& c : t.classes) {
        if (c->system && SameNoCase(c->name, n)) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace zplat::user

using namespace zplat::user;

WINBASEAPI ATOM RegisterClassW(const WNDCLASSW* lpWndClass)
{
    ZUSER_LOCK;
    if (!lpWndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXW ex{};
    ex.cbSize = sizeof ex;
    CopyClassFields(*lpWndClass, ex);
    return Register(ex);
}

WINBASEAPI ATOM RegisterClassExW(const WNDCLASSEXW* lpwcx)
{
    ZUSER_LOCK;
    if (!lpwcx || lpwcx->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Register(*lpwcx);
}

WINBASEAPI BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE hInstance)
{
    ZUSER_LOCK;
    auto& list = Classes().classes;
    for (auto it = list.begin(); it != list.end(); ++it) {
        const auto& c = *it;
        if (c->system || c->instance != hInstance) {
            continue;
        }
        bool match = IS_INTRESOURCE(lpClassName)
                         ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(lpClassName))
                         : lpClassName && SameNoCase(c->name, TextOf(lpClassName, 256));
        if (!match) {
            continue;
        }
        if (c->windows > 0) {
            SetLastError(ERROR_CLASS_HAS_WINDOWS);
            return FALSE;
        }
        list.erase(it);
        return TRUE;
    }
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
}

WINBASEAPI BOOL GetClassInfoExW(HINSTANCE hInstance, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx)
{
    ZUSER_LOCK;
    if (!lpwcx) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto c = FindClass(lpszClass, hInstance);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    Fill(*c, *lpwcx);
    return c->atom;
}

WINBASEAPI BOOL GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass)
{
    ZUSER_LOCK;
    if (!lpWndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WNDCLASSEXW ex{};
    ex.cbSize = sizeof ex;
    BOOL r = GetClassInfoExW(hInstance, lpClassName, &ex);
    if (!r) {
        return FALSE;
    }
    CopyClassFields(ex, *lpWndClass);  // the menu name is null: the platform keeps none
    return r;
}

WINBASEAPI int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount)
{
    ZUSER_LOCK;
    WindowPtr w = Lookup(hWnd);
    if (!w || !lpClassName || nMaxCount <= 0) {
        if (w) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
        }
        return 0;
    }
    std::u16string name = w->cls ? w->cls->name : std::u16string(u"#32769");
    CopyText(lpClassName, static_cast<size_t>(nMaxCount), name);
    return static_cast<int>(std::min<size_t>(name.size(), static_cast<size_t>(nMaxCount) - 1));
}
