// The common property-sheet UI host: asks the caller's PFNPROPSHEETUI (and the ones it nests) for
// pages and shows them in one property sheet. Provided as the system library "compstui.dll".
#include <algorithm>
#include <memory>

#include "comctl/comctl_internal.h"
#include "kernel/internal.h"
#include "winplat/compstui.h"

namespace zplat::comctl {
namespace {

// One PFNPROPSHEETUI of a session; its address is its hComPropSheet.
struct Node {
    PFNPROPSHEETUI fn = nullptr;
    LPARAM lParam = 0;
    PROPSHEETUI_INFO info{};
    Node* parent = nullptr;
    std::vector<Node*> children;
    std::vector<HPROPSHEETPAGE> pages;  // the pages it added itself
};

struct Session {
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<HPROPSHEETPAGE> pages;  // all pages, in the order added
    HPROPSHEETPAGE start = nullptr;
};

constexpr size_t kMaxPages = 100;

// The host's own titles (string ids of its range, for PROPSHEETUI_INFO_HEADER.pTitle).
struct OwnString {
    WORD id;
    const char16_t* text;
};
const OwnString kOwnStrings[] = {
    {64713, u"Properties"},        {64714, u"Default Document"}, {64715, u"Document"},
    {64716, u"Advanced Document"}, {64717, u"Printer"},
};

std::vector<Session*>& Sessions()
{
    static auto* v = new std::vector<Session*>;
    return *v;
}

Node* NodeOf(HANDLE h, Session** where = nullptr)
{
    for (Session* s : Sessions()) {
        for (const auto& n : s->nodes) {
            if (n.get() == h) {
                if (where) {
                    *where = s;
                }
                return n.get();
            }
        }
    }
    return nullptr;
}

size_t CountPages(const Node& n)
{
    size_t c = n.pages.size();
    for (const Node* k : n.children) {
        c += CountPages(*k);
    }
    return c;
}

void DropPage(Session& s, Node& n, HPROPSHEETPAGE p)
{
    n.pages.erase(std::remove(n.pages.begin(), n.pages.end(), p), n.pages.end());
    s.pages.erase(std::remove(s.pages.begin(), s.pages.end(), p), s.pages.end());
    if (s.start == p) {
        s.start = nullptr;
    }
}

LONG Call(Node& n, WORD reason, LPARAM lp)
{
    n.info.Reason = reason;
    return n.fn(&n.info, lp);
}

// The pages of a node and of its children are destroyed (a failed INIT, a deleted component).
void DestroyPagesOf(Session& s, Node& n)
{
    for (Node* k : n.children) {
        DestroyPagesOf(s, *k);
    }
    for (HPROPSHEETPAGE p : std::vector<HPROPSHEETPAGE>(n.pages)) {
        DropPage(s, n, p);
        DestroyPropertySheetPage(p);
    }
}

Node* NewNode(Session& s, Node* parent, PFNPROPSHEETUI fn, LPARAM lp);

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2)
{
    ZUSER_LOCK;
    Session* s = nullptr;
    Node* n = NodeOf(hComPropSheet, &s);
    if (!n) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    auto add = [&](HPROPSHEETPAGE p) -> LONG_PTR {
        if (!p || s->pages.size() >= kMaxPages) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        n->pages.push_back(p);
        s->pages.push_back(p);
        return reinterpret_cast<LONG_PTR>(p);
    };
    switch (function) {
    case CPSFUNC_ADD_HPROPSHEETPAGE: {
        auto p = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
        if (!PropertySheetPageAlive(p) || std::find(s->pages.begin(), s->pages.end(), p) != s->pages.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return add(p);
    }
    case CPSFUNC_ADD_PROPSHEETPAGEW: {
        if (s->pages.size() >= kMaxPages) {
            return 0;
        }
        HPROPSHEETPAGE p = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
        return p ? add(p) : 0;
    }
    case CPSFUNC_ADD_PFNPROPSHEETUIW: {
        auto fn = reinterpret_cast<PFNPROPSHEETUI>(lParam1);
        if (!fn) {
            return 0;
        }
        Node* child = NewNode(*s, n, fn, lParam2);
        if (Call(*child, PROPSHEETUI_REASON_INIT, lParam2) <= 0) {
            DestroyPagesOf(*s, *child);
            n->children.erase(std::remove(n->children.begin(), n->children.end(), child), n->children.end());
            return 0;
        }
        return reinterpret_cast<LONG_PTR>(child);
    }
    case CPSFUNC_DELETE_HCOMPROPSHEET: {
        auto p = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
        if (std::find(n->pages.begin(), n->pages.end(), p) != n->pages.end()) {
            DropPage(*s, *n, p);
            DestroyPropertySheetPage(p);
            return 1;
        }
        Node* child = NodeOf(reinterpret_cast<HANDLE>(lParam1));
        if (child && child->parent == n) {
            Call(*child, PROPSHEETUI_REASON_DESTROY, FALSE);
            DestroyPagesOf(*s, *child);
            n->children.erase(std::remove(n->children.begin(), n->children.end(), child), n->children.end());
            return 1;
        }
        return 0;
    }
    case CPSFUNC_SET_HSTARTPAGE: {
        auto p = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
        if (std::find(s->pages.begin(), s->pages.end(), p) == s->pages.end()) {
            return 0;
        }
        s->start = p;
        return 1;
    }
    case CPSFUNC_GET_PAGECOUNT:
        return static_cast<LONG_PTR>(CountPages(*n));
    case CPSFUNC_SET_RESULT: {
        if (!n->parent) {
            n->info.Result = static_cast<ULONG_PTR>(lParam2);
            return 1;
        }
        SETRESULT_INFO sr{};
        sr.cbSize = sizeof sr;
        sr.hSetResult = reinterpret_cast<HANDLE>(lParam1);
        sr.Result = lParam2;
        Call(*n->parent, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&sr));
        return 1;
    }
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
}

Node* NewNode(Session& s, Node* parent, PFNPROPSHEETUI fn, LPARAM lp)
{
    auto node = std::make_unique<Node>();
    node->fn = fn;
    node->lParam = lp;
    node->parent = parent;
    node->info.cbSize = sizeof(PROPSHEETUI_INFO);
    node->info.Version = PROPSHEETUI_INFO_VERSION;
    node->info.Flags = PSUIINFO_UNICODE;
    node->info.hComPropSheet = node.get();
    node->info.pfnComPropSheet = &ComPropSheet;
    node->info.lParamInit = lp;
    Node* raw = node.get();
    s.nodes.push_back(std::move(node));
    if (parent) {
        parent->children.push_back(raw);
    }
    return raw;
}

// The functions in the order they hear the end: nested ones before their parent.
void Bottom(Node& n, std::vector<Node*>& out)
{
    for (Node* k : n.children) {
        Bottom(*k, out);
    }
    out.push_back(&n);
}

std::u16string Title(const PROPSHEETUI_INFO_HEADER& h)
{
    if (!h.pTitle) {
        return {};
    }
    if (!IS_INTRESOURCE(h.pTitle)) {
        return Text(h.pTitle, 1024);
    }
    const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(h.pTitle));
    for (const OwnString& o : kOwnStrings) {
        if (o.id == id) {
            return o.text;
        }
    }
    WCHAR buf[256] = {};
    LoadStringW(h.hInst, id, buf, 256);
    return buf;
}

LONG ToCpsui(INT_PTR sheetResult)
{
    switch (sheetResult) {
    case ID_PSRESTARTWINDOWS:
        return CPSUI_RESTARTWINDOWS;
    case ID_PSREBOOTSYSTEM:
        return CPSUI_REBOOTSYSTEM;
    default:
        return sheetResult >= 1 ? CPSUI_OK : CPSUI_CANCEL;
    }
}

LONG WINAPI CommonPropertySheetUI(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, LPDWORD pResult)
{
    if (!pfnPropSheetUI) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_GETLASTERROR;
    }
    auto session = std::make_unique<Session>();
    Sessions().push_back(session.get());
    struct Leave {
        Session* s;
        ~Leave()
        {
            auto& v = Sessions();
            v.erase(std::remove(v.begin(), v.end(), s), v.end());
        }
    } leave{session.get()};
    Session& s = *session;
    Node& root = *NewNode(s, nullptr, pfnPropSheetUI, lParam);
    const LONG init = Call(root, PROPSHEETUI_REASON_INIT, lParam);
    if (init <= 0) {
        DestroyPagesOf(s, root);
        return init < 0 ? init : ERR_CPSUI_GETLASTERROR;
    }
    std::vector<Node*> order;
    Bottom(root, order);
    if (s.pages.empty()) {
        for (Node* n : order) {
            Call(*n, PROPSHEETUI_REASON_DESTROY, FALSE);
        }
        return ERR_CPSUI_NO_PROPSHEETPAGE;
    }
    PROPSHEETUI_INFO_HEADER hdr{};
    hdr.cbSize = sizeof hdr;
    hdr.hWndParent = hWndOwner;
    Call(root, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&hdr));
    const std::u16string title = Title(hdr);
    std::vector<HPROPSHEETPAGE> pages = s.pages;
    PROPSHEETHEADERW ps{};
    ps.dwSize = sizeof ps;
    ps.dwFlags = ((hdr.Flags & PSUIHDRF_PROPTITLE) ? PSH_PROPTITLE : 0) |
                 ((hdr.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0);
    ps.hwndParent = hdr.hWndParent;
    ps.hInstance = hdr.hInst;
    ps.pszCaption = reinterpret_cast<LPCWSTR>(title.c_str());
    ps.nPages = static_cast<UINT>(pages.size());
    auto start = std::find(pages.begin(), pages.end(), s.start);
    ps.nStartPage = start == pages.end() ? 0 : static_cast<UINT>(start - pages.begin());
    ps.phpage = pages.data();
    const INT_PTR shown = PropertySheetW(&ps);  // destroys the pages
    s.pages.clear();
    for (const auto& n : s.nodes) {
        n->pages.clear();
    }
    const LONG result = shown < 0 ? static_cast<LONG>(ERR_CPSUI_GETLASTERROR) : ToCpsui(shown);
    if (shown >= 0) {
        for (Node* n : order) {
            SETRESULT_INFO sr{};
            sr.cbSize = sizeof sr;
            sr.hSetResult = n->info.hComPropSheet;
            sr.Result = result;
            Call(*n, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&sr));
        }
    }
    for (Node* n : order) {
        Call(*n, PROPSHEETUI_REASON_DESTROY, result == CPSUI_OK ? TRUE : FALSE);
    }
    if (pResult) {
        *pResult = static_cast<DWORD>(root.info.Result);
    }
    return result;
}

[[maybe_unused]] const bool g_registered = [] {
    RegisterSystemModule(u"compstui.dll",
                         {{"CommonPropertySheetUIW", reinterpret_cast<FARPROC>(&CommonPropertySheetUIW)}});
    return true;
}();

}  // namespace
}  // namespace zplat::comctl

WINBASEAPI LONG CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, LPDWORD pResult)
{
    ZUSER_LOCK;
    return zplat::comctl::CommonPropertySheetUI(hWndOwner, pfnPropSheetUI, lParam, pResult);
}
