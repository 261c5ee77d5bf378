// The open and save file dialogs: a dialog made in code (folder, file list, file name, file type,
// read-only check box, Open/Save, Cancel, Help), a child dialog for the caller's hook and
// template, and the checks of the chosen path; CommDlgExtendedError.
#include <algorithm>
#include <memory>

#include "comctl/comctl_internal.h"
#include "kernel/internal.h"
#include "user/dlg_template.h"
#include "winplat/commdlg.h"

namespace zplat::comctl {
namespace {

// Shows a modal open or save dialog and writes the chosen path back into the caller's
// OPENFILENAMEW. Run checks the structure, builds the dialog and the optional child for the
// caller's hook and template, and enters the modal loop; FileDlgProc reaches the running dialog
// through g_current and passes Open, Save and a double click to Confirm. Confirm checks the path,
// Deliver fills the structure, and the hook may still refuse before End closes the dialog.
// Failures end up in g_error, which Run clears at the start and CommDlgExtendedError reads.
DWORD g_error = 0;

// The most characters ReadFilters walks through, so a filter list without its closing empty string
// does not lead the loop on without end.
constexpr size_t kMaxFilter = 32768;

// The application's hook runs the child dialog, but it is an LPOFNHOOKPROC (a UINT_PTR result), not
// a dialog procedure: the child runs HookedChildProc, which calls the hook through its own type. The
// hook reaches the child's first message through t_childHook and is kept in a window property.
constexpr WCHAR kChildHookProp[] = u"ZPlat.FileDlgHook";
thread_local LPOFNHOOKPROC t_childHook = nullptr;

INT_PTR CALLBACK HookedChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* hook = reinterpret_cast<LPOFNHOOKPROC>(GetPropW(child, kChildHookProp));
    if (!hook && t_childHook) {
        hook = t_childHook;
        // Cleared as soon as it is taken, so that another dialog created from within the hook's
        // first call does not pick up this hook.
        t_childHook = nullptr;
        SetPropW(child, kChildHookProp, reinterpret_cast<HANDLE>(hook));
    }
    if (!hook) {
        return FALSE;
    }
    const UINT_PTR r = hook(child, message, wParam, lParam);
    // The hook sees this last message too; only then is the property removed, as a window's
    // properties should be gone when it is.
    if (message == WM_NCDESTROY) {
        RemovePropW(child, kChildHookProp);
    }
    return static_cast<INT_PTR>(r);
}

// Lives on Run's stack for as long as the dialog does. ofn points to the caller's structure, which
// Deliver writes to directly.
struct FileDialog {
    OPENFILENAMEW* ofn = nullptr;
    bool save = false;
    HWND hwnd = nullptr;
    HWND child = nullptr;  // the hook's dialog
    std::u16string folder;
    std::vector<std::pair<std::u16string, std::u16string>> filters;  // description, patterns
    std::u16string defExt;
    DWORD error = 0;  // set when the dialog ends in a failure
};

FileDialog* g_current = nullptr;  // the file dialog whose procedure runs (one at a time)

// Folds the letters a to z only; other letters keep their case and so compare as different.
std::u16string Upper(std::u16string s)
{
    for (auto& c : s) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 32);
        }
    }
    return s;
}

// Matches a file name against one pattern of '*' and '?', without regard to case.
bool Match(const std::u16string& name, const std::u16string& pat)
{
    const std::u16string n = Upper(name), p = Upper(pat);
    size_t ni = 0, pi = 0, star = std::u16string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == u'*') {
            star = pi++;
            mark = ni;
        } else if (star != std::u16string::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'*') {
        ++pi;
    }
    // A leftover .* also counts as matched, so *.* lists names without an extension: for README
    // the star takes the whole name and .* remains.
    return pi == p.size() || (p.substr(pi) == u".*");
}

// The patterns are separated by semicolons, and blanks before one are dropped, so "*.txt; *.doc"
// works. Empty pieces are skipped, and an empty list matches nothing.
bool MatchesAny(const std::u16string& name, const std::u16string& patterns)
{
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(u';', start);
        std::u16string one = patterns.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        while (!one.empty() && one.front() == u' ') {
            one.erase(one.begin());
        }
        if (!one.empty() && Match(name, one)) {
            return true;
        }
        if (end == std::u16string::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

DWORD Attributes(const std::u16string& path) { return GetFileAttributesW(reinterpret_cast<LPCWSTR>(path.c_str())); }

bool IsDir(const std::u16string& path)
{
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::u16string& path)
{
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// A path with a drive letter or a leading slash counts as absolute, so Join does not put the
// dialog's folder before it. That includes a form such as C:name.
bool Absolute(const std::u16string& p)
{
    return (p.size() >= 2 && p[1] == u':') || (!p.empty() && (p[0] == u'\\' || p[0] == u'/'));
}

// The index of the first character after the last slash, or after the drive's colon when there is
// no slash: 7 for C:\dir\a.txt, 2 for C:a.txt and 0 for a.txt. Text that ends in a slash has an
// empty name.
size_t NameStart(const std::u16string& path)
{
    const size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? (path.size() >= 2 && path[1] == u':' ? 2 : 0) : slash + 1;
}

std::u16string Join(const std::u16string& folder, const std::u16string& name)
{
    if (Absolute(name)) {
        return name;
    }
    if (folder.empty() || folder.back() == u'\\' || folder.back() == u'/') {
        return folder + name;
    }
    return folder + u"\\" + name;
}

std::u16string EditText(const FileDialog& d)
{
    WCHAR buf[1024] = {};
    GetDlgItemTextW(d.hwnd, ZPLAT_FILEDLG_NAME, buf, 1024);
    std::u16string t(buf);
    while (!t.empty() && t.back() == u' ') {
        t.pop_back();
    }
    while (!t.empty() && t.front() == u' ') {
        t.erase(t.begin());
    }
    return t;
}

// The path the dialog shows now: the typed name in the folder.
std::u16string CurrentPath(const FileDialog& d)
{
    const std::u16string t = EditText(d);
    return t.empty() ? d.folder : Join(d.folder, t);
}

int CurrentFilter(const FileDialog& d)
{
    const LRESULT i = SendDlgItemMessageW(d.hwnd, ZPLAT_FILEDLG_TYPE, CB_GETCURSEL, 0, 0);
    // With no selection the combo box answers with a negative value; 0 is then used, which is also
    // what Deliver reports (as 1) for a caller without filters.
    return i < 0 ? 0 : static_cast<int>(i);
}

void FillList(FileDialog& d)
{
    HWND list = GetDlgItem(d.hwnd, ZPLAT_FILEDLG_LIST);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SetDlgItemTextW(d.hwnd, ZPLAT_FILEDLG_FOLDER, reinterpret_cast<LPCWSTR>(d.folder.c_str()));
    const std::u16string patterns =
        d.filters.empty() ? std::u16string(u"*.*") : d.filters[static_cast<size_t>(CurrentFilter(d))].second;
    WIN32_FIND_DATAW fd{};
    // The folder is searched for everything and the names are tested here, because one filter may
    // hold several patterns while a search takes one.
    const std::u16string all = Join(d.folder, u"*");
    HANDLE f = FindFirstFileW(reinterpret_cast<LPCWSTR>(all.c_str()), &fd);
    // A folder that cannot be read leaves the list empty, with the folder text already changed.
    if (f == INVALID_HANDLE_VALUE) {
        return;
    }
    std::vector<std::u16string> names;
    do {
        std::u16string name(fd.cFileName);
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && MatchesAny(name, patterns)) {
            names.push_back(name);
        }
    } while (FindNextFileW(f, &fd) && names.size() < 4096);
    FindClose(f);
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return Upper(a) < Upper(b); });
    for (const auto& n : names) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    }
}

LRESULT NotifyHook(FileDialog& d, UINT code, const std::u16string& file = {})
{
    // Without a child dialog the answer is 0, which Confirm takes as consent to close.
    if (!d.child || !IsWindow(d.child)) {
        return 0;
    }
    // pszFile is a writable pointer, so the hook gets a copy that lives until the send returns and
    // not the caller's const text.
    std::u16string copy = file;
    OFNOTIFYW n{};
    n.hdr.hwndFrom = d.hwnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lpOFN = d.ofn;
    n.pszFile = file.empty() ? nullptr : reinterpret_cast<LPWSTR>(copy.data());
    return SendMessageW(d.child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

void End(FileDialog& d, INT_PTR result, DWORD error)
{
    // Stored before the dialog ends, since Run copies it to g_error once the modal loop is over.
    d.error = error;
    EndDialog(d.hwnd, result);
}

void Message(FileDialog& d, const std::u16string& text, UINT type, int& answer)
{
    std::u16string title = d.ofn->lpstrTitle ? Text(d.ofn->lpstrTitle) : d.save ? u"Save As" : u"Open";
    answer =
        MessageBoxW(d.hwnd, reinterpret_cast<LPCWSTR>(text.c_str()), reinterpret_cast<LPCWSTR>(title.c_str()), type);
}

// Fills the caller's structure for `path`; false (with the dialog ended) when it does not fit.
bool Deliver(FileDialog& d, const std::u16string& path)
{
    OPENFILENAMEW& o = *d.ofn;
    // The terminator needs room too: a path of 12 characters needs nMaxFile of at least 13. If it
    // does not fit, the first character of the buffer receives the needed size in place of text,
    // and the dialog ends with an error.
    if (path.size() + 1 > o.nMaxFile) {
        if (o.nMaxFile >= 1) {
            o.lpstrFile[0] = static_cast<WCHAR>(std::min<size_t>(path.size() + 1, 0xFFFF));
        }
        End(d, IDCANCEL, FNERR_BUFFERTOOSMALL);
        return false;
    }
    CopyText(o.lpstrFile, o.nMaxFile, path);
    const size_t name = NameStart(path);
    const size_t dot = path.find_last_of(u'.');
    o.nFileOffset = static_cast<WORD>(name);
    // A dot counts only behind the first character of the name. C:\dir\a.txt gives offset 7 and
    // extension 9; in C:\v1.2\readme the dot belongs to the folder, so the extension is the path's
    // length, where the terminator stands.
    o.nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot > name ? dot + 1 : path.size());
    if (o.lpstrFileTitle && o.nMaxFileTitle > 0) {
        CopyText(o.lpstrFileTitle, o.nMaxFileTitle, path.substr(name));
    }
    // The caller's index counts from 1, the combo box from 0.
    o.nFilterIndex = static_cast<DWORD>(CurrentFilter(d) + 1);
    // Both flags are results here, so what the caller passed in is cleared first; OFN_READONLY has
    // already served to set the check box in Run.
    o.Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT | OFN_READONLY);
    const std::u16string ext = dot != std::u16string::npos && dot > name ? path.substr(dot + 1) : u"";
    if (!d.defExt.empty() && Upper(ext) != Upper(d.defExt)) {
        o.Flags |= OFN_EXTENSIONDIFFERENT;
    }
    if (!d.save && IsDlgButtonChecked(d.hwnd, ZPLAT_FILEDLG_READONLY)) {
        o.Flags |= OFN_READONLY;
    }
    return true;
}

// Open or Save pressed.
void Confirm(FileDialog& d)
{
    const std::u16string typed = EditText(d);
    if (typed.empty()) {
        return;
    }
    std::u16string path = Join(d.folder, typed);
    // Typing a folder's name opens that folder in the dialog. This comes before the default
    // extension is added, which would turn the folder's name into a file's.
    if (IsDir(path)) {
        d.folder = path;
        SetDlgItemTextW(d.hwnd, ZPLAT_FILEDLG_NAME, u"");
        FillList(d);
        NotifyHook(d, CDN_FOLDERCHANGE);
        return;
    }
    const size_t name = NameStart(path);
    // The search starts at the name, so a dot in a folder does not count. With the default txt,
    // report becomes report.txt while report.v2 stays.
    if (path.find(u'.', name) == std::u16string::npos && !d.defExt.empty()) {
        path += u"." + d.defExt;
    }
    const OPENFILENAMEW& o = *d.ofn;
    const std::u16string folder = path.substr(0, name);
    int answer = 0;
    // OFN_NOVALIDATE skips the whole block, the two questions included.
    if (!(o.Flags & OFN_NOVALIDATE)) {
        if ((o.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !folder.empty() && !IsDir(folder)) {
            Message(d, path + u"\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONWARNING, answer);
            return;
        }
        // This comes before the question about creating the file, so with both flags set a missing
        // file is refused and not offered for creation.
        if (!d.save && (o.Flags & OFN_FILEMUSTEXIST) && !IsFile(path)) {
            Message(d, path + u"\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONWARNING, answer);
            return;
        }
        if (d.save && (o.Flags & OFN_OVERWRITEPROMPT) && IsFile(path)) {
            Message(d, path + u" already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONWARNING, answer);
            if (answer != IDYES) {
                return;
            }
        }
        if (!d.save && (o.Flags & OFN_CREATEPROMPT) && !IsFile(path)) {
            Message(d, path + u"\nThis file does not exist.\nDo you want to create it?", MB_YESNO | MB_ICONQUESTION,
                    answer);
            if (answer != IDYES) {
                return;
            }
        }
    }
    if (!Deliver(d, path)) {
        // Deliver has already ended the dialog with its error; ending it again here would replace
        // that error.
        return;
    }
    // The structure is filled before the hook is asked, so the hook can look at the path through
    // lpOFN. If it refuses, the values stay there until the next confirmation overwrites them.
    if (NotifyHook(d, CDN_FILEOK)) {
        return;  // the hook keeps the dialog open
    }
    End(d, IDOK, 0);
}

// The result is the needed size with the terminator, whatever was copied, so a caller can pass no
// buffer to learn the size.
LRESULT CopyResult(LPARAM buffer, WPARAM cap, const std::u16string& text)
{
    if (buffer && cap > 0) {
        CopyText(reinterpret_cast<WCHAR*>(buffer), cap, text);
    }
    return static_cast<LRESULT>(text.size() + 1);
}

// A dialog procedure's own return value only says that the message was handled; what the sender of
// a CDM_ message gets back has to be stored in DWLP_MSGRESULT.
LRESULT SetResult(HWND h, LRESULT v)
{
    SetWindowLongPtrW(h, DWLP_MSGRESULT, v);
    return TRUE;
}

INT_PTR CALLBACK FileDlgProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    FileDialog* d = g_current;
    // With no file dialog running there is no state to work on, and the message is left to the
    // default handling.
    if (!d) {
        return FALSE;
    }
    switch (msg) {
    case WM_INITDIALOG:
        // Nothing is filled in here: d->hwnd is still null while the dialog is being created, so
        // Run fills the controls afterwards.
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            Confirm(*d);
            return TRUE;
        case IDCANCEL:
            End(*d, IDCANCEL, 0);
            return TRUE;
        case ZPLAT_FILEDLG_HELP:
            NotifyHook(*d, CDN_HELP);
            return TRUE;
        case ZPLAT_FILEDLG_LIST:
            if (HIWORD(wp) == LBN_SELCHANGE || HIWORD(wp) == LBN_DBLCLK) {
                HWND list = GetDlgItem(h, ZPLAT_FILEDLG_LIST);
                const LRESULT i = SendMessageW(list, LB_GETCURSEL, 0, 0);
                if (i >= 0) {
                    // Holds a whole entry from FillList, as those come from cFileName, which has
                    // 260 characters with its terminator.
                    WCHAR name[260] = {};
                    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
                    SetDlgItemTextW(h, ZPLAT_FILEDLG_NAME, name);
                    NotifyHook(*d, CDN_SELCHANGE);
                    // The name goes into the edit field first because Confirm reads its path from
                    // there. It comes last, as it may end the dialog.
                    if (HIWORD(wp) == LBN_DBLCLK) {
                        Confirm(*d);
                    }
                }
            }
            return TRUE;
        case ZPLAT_FILEDLG_TYPE:
            if (HIWORD(wp) == CBN_SELCHANGE) {
                // The list is filled anew before the hook hears of the change, so the hook finds
                // the new contents.
                FillList(*d);
                NotifyHook(*d, CDN_TYPECHANGE);
            }
            return TRUE;
        default:
            return FALSE;
        }
    case CDM_GETFILEPATH:
        return SetResult(h, CopyResult(lp, wp, CurrentPath(*d)));
    case CDM_GETFOLDERPATH:
        return SetResult(h, CopyResult(lp, wp, d->folder));
    case CDM_GETSPEC:
        return SetResult(h, CopyResult(lp, wp, EditText(*d)));
    case CDM_SETCONTROLTEXT:
        SetDlgItemTextW(h, static_cast<int>(wp), reinterpret_cast<LPCWSTR>(lp));
        return SetResult(h, 0);
    case CDM_HIDECONTROL:
        ShowWindow(GetDlgItem(h, static_cast<int>(wp)), SW_HIDE);
        return SetResult(h, 0);
    case CDM_SETDEFEXT:
        d->defExt = Text(reinterpret_cast<LPCWSTR>(lp), 64);
        return SetResult(h, 0);
    default:
        return FALSE;
    }
}

// The standard controls, in dialog units; the area is kStdW x kStdH.
constexpr short kStdW = 280;
constexpr short kStdH = 150;

DlgTemplate FileTemplate(const FileDialog& d)
{
    const OPENFILENAMEW& o = *d.ofn;
    DlgTemplate t = CodeTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK, kStdW, kStdH,
                                 o.lpstrTitle ? Text(o.lpstrTitle)
                                 : d.save     ? u"Save As"
                                              : u"Open");
    const DWORD vis = WS_VISIBLE;
    const DWORD tab = WS_VISIBLE | WS_TABSTOP;
    // A check box or Help button that is not wanted is created all the same, just without
    // WS_VISIBLE, so its id stays valid for messages to it.
    const DWORD readOnly = ((o.Flags & OFN_HIDEREADONLY) || d.save ? 0 : vis) | WS_TABSTOP | BS_AUTOCHECKBOX;
    const DWORD help = ((o.Flags & OFN_SHOWHELP) ? vis : 0) | WS_TABSTOP;
    t.items = {
        CodeItem(u"Static", u"Look &in:", 1091, vis, 7, 7, 40, 8),
        CodeItem(u"Static", u"", ZPLAT_FILEDLG_FOLDER, vis | SS_LEFTNOWORDWRAP, 50, 7, 223, 8),
        CodeItem(u"ListBox", u"", ZPLAT_FILEDLG_LIST, tab | WS_BORDER | LBS_NOTIFY | LBS_SORT, 7, 20, 266, 73),
        CodeItem(u"Static", u"File &name:", ZPLAT_FILEDLG_NAMELABEL, vis, 7, 100, 50, 8),
        CodeItem(u"Edit", u"", ZPLAT_FILEDLG_NAME, tab | WS_BORDER | ES_AUTOHSCROLL, 60, 98, 150, 12),
        CodeItem(u"Static", u"Files of &type:", ZPLAT_FILEDLG_TYPELABEL, vis, 7, 117, 50, 8),
        CodeItem(u"ComboBox", u"", ZPLAT_FILEDLG_TYPE, tab | CBS_DROPDOWNLIST | WS_VSCROLL, 60, 115, 150, 80),
        CodeItem(u"Button", u"Open as &read-only", ZPLAT_FILEDLG_READONLY, readOnly, 60, 132, 100, 10),
        CodeItem(u"Button", d.save ? u"&Save" : u"&Open", IDOK, tab | BS_DEFPUSHBUTTON, 218, 97, 55, 14),
        CodeItem(u"Button", u"Cancel", IDCANCEL, tab, 218, 114, 55, 14),
        CodeItem(u"Button", u"&Help", ZPLAT_FILEDLG_HELP, help, 218, 131, 55, 14),
    };
    return t;
}

// Reads pairs of zero-terminated strings up to an empty one. For "Text", "*.txt" and the closing
// empty string, i goes from 0 to 5 and then to 11, where the zero ends the loop with one pair.
bool ReadFilters(FileDialog& d)
{
    const LPCWSTR f = d.ofn->lpstrFilter;
    if (!f) {
        return true;
    }
    size_t i = 0;
    while (i < kMaxFilter && f[i]) {
        std::u16string desc = Text(f + i, kMaxFilter);
        i += desc.size() + 1;
        if (i >= kMaxFilter || !f[i]) {
            break;  // a description without patterns ends the list
        }
        std::u16string pats = Text(f + i, kMaxFilter);
        i += pats.size() + 1;
        d.filters.emplace_back(desc, pats);
    }
    return true;
}

// The caller's child template (or an empty one for a hook alone); false when it cannot be read.
bool ChildTemplate(const OPENFILENAMEW& o, DlgTemplate& t, UINT& id)
{
    // With this flag hInstance is not a module but the handle of a template in memory. It is
    // tested first, so it wins when both template flags are set.
    if (o.Flags & OFN_ENABLETEMPLATEHANDLE) {
        return ReadDialogTemplate(nullptr, nullptr, reinterpret_cast<LPCDLGTEMPLATEW>(o.hInstance), t, id);
    }
    if (o.Flags & OFN_ENABLETEMPLATE) {
        return ReadDialogTemplate(o.hInstance, o.lpTemplateName, nullptr, t, id);
    }
    // A hook without a template still needs a window to receive its messages. A height of 0 keeps
    // this child from adding a visible area below the standard controls.
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = kStdW;
    t.cy = 0;
    return true;
}

BOOL Run(LPOPENFILENAMEW ofn, bool save)
{
    ZUSER_LOCK;
    g_error = 0;
    if (!ofn) {
        g_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    // Two sizes are accepted, the current structure and the shorter one of version 4.00; callers
    // built for either can use the dialog.
    if (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W) {
        g_error = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        g_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    if ((ofn->Flags & OFN_ENABLEHOOK) && !ofn->lpfnHook) {
        g_error = CDERR_NOHOOK;
        return FALSE;
    }
    if ((ofn->Flags & OFN_ENABLETEMPLATE) && !ofn->lpTemplateName) {
        g_error = CDERR_NOTEMPLATE;
        return FALSE;
    }
    if ((ofn->Flags & OFN_ENABLETEMPLATEHANDLE) && !ofn->hInstance) {
        g_error = CDERR_NOHINSTANCE;
        return FALSE;
    }
    FileDialog d;
    d.ofn = ofn;
    d.save = save;
    d.defExt = ofn->lpstrDefExt ? Text(ofn->lpstrDefExt, 64) : u"";
    ReadFilters(d);
    const std::u16string given = Text(ofn->lpstrFile, ofn->nMaxFile);
    const size_t name = NameStart(given);
    // The initial folder comes from lpstrInitialDir, else from the path the caller put into
    // lpstrFile, else it is the current folder.
    if (ofn->lpstrInitialDir && ofn->lpstrInitialDir[0]) {
        d.folder = Text(ofn->lpstrInitialDir, 1024);
    } else if (name > 0) {
        d.folder = given.substr(0, name);
    } else {
        d.folder = ToWindows(".");
    }
    DlgTemplate child;
    UINT childId = 0;
    const bool wantChild = ofn->Flags & (OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE);
    if (wantChild && !ChildTemplate(*ofn, child, childId)) {
        g_error = CDERR_FINDRESFAILURE;
        return FALSE;
    }
    WindowPtr given_owner = ofn->hwndOwner ? Peek(ofn->hwndOwner) : nullptr;
    // The owner may be given as a child window; its top-level window is used for both the creation
    // and the modal loop.
    WindowPtr owner = given_owner ? TopLevelOf(given_owner) : nullptr;
    FileDialog* outer = g_current;
    // Set before the dialog is created, as its procedure already runs during the creation. Restore
    // puts the outer dialog back on each way out, so a file dialog opened from another one's hook
    // does not leave a pointer to a dead stack object.
    g_current = &d;
    struct Restore {
        FileDialog* outer;
        ~Restore() { g_current = outer; }
    } restore{outer};
    const UINT modalId = save ? ZPLAT_MODAL_SAVEFILE : ZPLAT_MODAL_OPENFILE;
    HWND hwnd = CreateDialogFromTemplate(nullptr, FileTemplate(d), owner ? owner->handle : nullptr, FileDlgProc, 0,
                                         true, modalId);
    WindowPtr dlg = Peek(hwnd);
    if (!dlg) {
        g_error = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    d.hwnd = hwnd;
    for (size_t i = 0; i < d.filters.size(); ++i) {
        SendDlgItemMessageW(hwnd, ZPLAT_FILEDLG_TYPE, CB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(d.filters[i].first.c_str()));
    }
    // Indexes from 1 to the number of filters are used; 0 or one that is too large selects the
    // first.
    const DWORD index = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= d.filters.size() ? ofn->nFilterIndex : 1;
    SendDlgItemMessageW(hwnd, ZPLAT_FILEDLG_TYPE, CB_SETCURSEL, index - 1, 0);
    SetDlgItemTextW(hwnd, ZPLAT_FILEDLG_NAME, reinterpret_cast<LPCWSTR>(given.substr(name).c_str()));
    CheckDlgButton(hwnd, ZPLAT_FILEDLG_READONLY, (ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    // Filled after the filter is selected, because FillList asks the combo box which patterns to
    // apply.
    FillList(d);
    if (wantChild) {
        const DWORD drop = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME;
        // The caller's template may be styled as a window of its own. The frame and popup styles
        // are removed, since WS_POPUP and WS_CHILD exclude each other, and the result becomes a
        // visible child.
        child.style = (child.style & ~drop) | WS_CHILD | DS_CONTROL | WS_VISIBLE;
        child.x = 0;
        child.y = kStdH;
        const bool hooked = (ofn->Flags & OFN_ENABLEHOOK) != 0;
        t_childHook = hooked ? ofn->lpfnHook : nullptr;
        d.child =
            CreateDialogFromTemplate((ofn->Flags & OFN_ENABLETEMPLATE) ? ofn->hInstance : nullptr, child, hwnd,
                                     hooked ? HookedChildProc : nullptr, reinterpret_cast<LPARAM>(ofn), false, childId);
        // Cleared even if the child could not be created and so never took the hook, so that no
        // later dialog gets it.
        t_childHook = nullptr;
        // The hook already ran during the creation and may have destroyed the dialog, so both
        // windows are checked.
        if (!d.child || !dlg->alive) {
            if (dlg->alive) {
                DestroyWindow(hwnd);
            }
            g_error = CDERR_DIALOGFAILURE;
            return FALSE;
        }
        RECT cr;
        GetWindowRect(d.child, &cr);
        // The dialog becomes as wide as the wider of its two parts and as tall as both together.
        // These are client sizes, which AdjustWindowRectEx turns into the outer size for
        // SetWindowPos.
        const int width = std::max<int>(DialogUnitsToPixelsX(kStdW), cr.right - cr.left);
        RECT all{0, 0, width, DialogUnitsToPixelsY(kStdH) + (cr.bottom - cr.top)};
        AdjustWindowRectEx(&all, dlg->style, FALSE, dlg->exStyle);
        SetWindowPos(hwnd, nullptr, 0, 0, all.right - all.left, all.bottom - all.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(d.child, HWND_BOTTOM, 0, DialogUnitsToPixelsY(kStdH), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
        // Sent last, when the controls are filled and the sizes final, so the hook can rearrange
        // them without being overruled.
        NotifyHook(d, CDN_INITDONE);
    }
    const INT_PTR result = RunModal(dlg, owner ? owner->handle : nullptr, modalId);
    // Cancel ends with error 0, which is how a caller that got FALSE tells it from a failure.
    g_error = d.error;
    return result == IDOK ? TRUE : FALSE;
}

// Registered during static initialisation, so a reset also clears the last error without any call
// from the dialog code.
[[maybe_unused]] const bool g_registered = [] {
    AddResetHook([] { g_error = 0; });
    return true;
}();

}  // namespace

// The way for code outside this unnamed namespace to set the value that CommDlgExtendedError
// returns.
void SetCommDlgError(DWORD code) { g_error = code; }

}  // namespace zplat::comctl

using namespace zplat::comctl;

WINBASEAPI BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn) { return Run(lpofn, false); }

WINBASEAPI BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn) { return Run(lpofn, true); }

WINBASEAPI DWORD CommDlgExtendedError()
{
    ZUSER_LOCK;
    // Reading does not clear the value; it stays until the next file dialog, SetCommDlgError or a
    // reset changes it.
    return g_error;
}
