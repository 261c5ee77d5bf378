// Modules: LoadLibraryW over dlopen, with Windows' reference counts and entry-point calls.
//
// A module handle names an entry of the module table. The entry point "DllMain" of a module is
// called with DLL_PROCESS_ATTACH once, when the module is first loaded, and with
// DLL_PROCESS_DETACH when its last reference is freed. The table's lock is held across those
// calls (as the Windows loader lock is), and it is recursive, so an entry point may load or free
// other modules.
//
// System libraries that the platform provides itself (registered by the areas that implement
// them) are found by their bare file name, or their name in the system directory, before any
// file; their exports are platform functions.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/internal.h"
#include "outfile/input_file.h"

namespace zplat {
namespace {

struct Module {
    std::string posixPath;  // canonical path of the file
    // The full paths that loaded this module, as they were written (UTF-16) and in their POSIX form
    // (which depends on nothing but the text): a later load by one of them is answered from the
    // table without converting or resolving the path again.
    std::vector<std::pair<std::u16string, std::string>> loadedAs;
    std::u16string windowsPath;  // as GetModuleFileNameW reports it
    std::u16string baseNameUpper;
    void* dl = nullptr;  // null for a data-file module and for the host program
    PDLL_ENTRY entry = nullptr;
    int refs = 0;
    bool attached = false;
    bool dataFile = false;
    const struct SystemModule* system = nullptr;  // a library the platform provides itself
    std::shared_ptr<ResourceSet> resources;
    // Exports found by name while the module is loaded (its symbols do not change meanwhile): a
    // repeated GetProcAddress is answered without searching and checking the symbol again.
    std::vector<std::pair<std::string, void*>> exportsFound;
};

struct SystemModule {
    std::u16string fileName;       // as registered ("compstui.dll")
    std::u16string baseNameUpper;  // "COMPSTUI.DLL"
    std::vector<SystemExport> exports;
    bool absent = false;
    std::vector<std::string> absentExports;
    bool standIn = false;  // registered by a test (ZPlat_AddSystemModule)
    bool removed = false;  // a stand-in forgotten again: no longer found
};

struct ModuleTable {
    std::recursive_mutex lock;
    std::vector<Module*> modules;  // load order
    Module host;
    bool hostReady = false;
    std::vector<SystemModule*> system;
};

ModuleTable& T()
{
    static ModuleTable* t = new ModuleTable;
    return *t;
}

std::u16string UpperAscii(std::u16string s)
{
    for (auto& c : s) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 32);
        }
    }
    return s;
}

std::u16string BaseName(const std::u16string& path)
{
    size_t p = path.find_last_of(u"\\/");
    return p == std::u16string::npos ? path : path.substr(p + 1);
}

std::string RealPath(const std::string& p)
{
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

Module& Host()
{
    ModuleTable& t = T();
    if (!t.hostReady) {
        t.host.posixPath = RealPath("/proc/self/exe");
        t.host.windowsPath = ToWindows(t.host.posixPath);
        t.host.baseNameUpper = UpperAscii(BaseName(t.host.windowsPath));
        t.host.refs = 1;
        t.hostReady = true;
    }
    return t.host;
}

Module* FromHandle(HMODULE h)
{
    ModuleTable& t = T();
    if (!h) {
        return &Host();
    }
    auto* m = reinterpret_cast<Module*>(h);
    if (m == &t.host) {
        return m;
    }
    return std::find(t.modules.begin(), t.modules.end(), m) != t.modules.end() ? m : nullptr;
}

Module* FindLoaded(const std::string& posixPath, bool dataFile)
{
    for (Module* m : T().modules) {
        if (m->posixPath == posixPath && m->dataFile == dataFile) {
            return m;
        }
    }
    return nullptr;
}

Module* FindLoadedAs(const std::string& givenPath, bool dataFile)
{
    for (Module* m : T().modules) {
        if (m->dataFile != dataFile) {
            continue;
        }
        for (const auto& given : m->loadedAs) {
            if (given.second == givenPath) {
                return m;
            }
        }
    }
    return nullptr;
}

// The registered system library of a bare file name ("compstui", "COMPSTUI.DLL") or of a file
// name in the system directory ("C:\\Windows\\System32\\advapi32.dll"), or null.
SystemModule* FindSystem(const std::u16string& name)
{
    const size_t sep = name.find_last_of(u"\\/");
    if (sep != std::u16string::npos) {
        std::u16string dir = name.substr(0, sep);
        for (auto& c : dir) {
            if (c == u'/') {
                c = u'\\';
            }
        }
        if (UpperAscii(dir) != UpperAscii(kSystemDirectory)) {
            return nullptr;
        }
    }
    std::u16string upper = UpperAscii(sep == std::u16string::npos ? name : name.substr(sep + 1));
    if (upper.find(u'.') == std::u16string::npos) {
        upper += u".DLL";
    }
    for (SystemModule* m : T().system) {
        if (m->baseNameUpper == upper && !m->removed) {
            return m;
        }
    }
    return nullptr;
}

bool IsFile(const std::string& p)
{
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Where a module named without a folder is looked for: modules already loaded, then the host
// program's folder, then the current folder.
std::optional<std::string> Locate(const std::u16string& name)
{
    std::u16string file = name;
    if (BaseName(file).find(u'.') == std::u16string::npos) {
        file += u".DLL";
    }
    if (file.find_first_of(u"\\/") != std::u16string::npos) {
        auto p = ToPosix(file);
        if (!p) {
            return std::nullopt;
        }
        return IsFile(*p) ? std::optional<std::string>(RealPath(*p)) : std::nullopt;
    }
    std::u16string upper = UpperAscii(file);
    for (Module* m : T().modules) {
        if (m->baseNameUpper == upper) {
            return m->posixPath;
        }
    }
    std::string hostDir = Host().posixPath.substr(0, Host().posixPath.find_last_of('/'));
    for (const std::string& dir : {hostDir, std::string(".")}) {
        auto p = ToPosix(ToWindows(dir) + u"\\" + file);
        if (p && IsFile(*p)) {
            return RealPath(*p);
        }
    }
    return std::nullopt;
}

void Unlink(Module* m)
{
    auto& v = T().modules;
    v.erase(std::remove(v.begin(), v.end(), m), v.end());
}

}  // namespace

void RegisterSystemModule(const char16_t* fileName, const std::vector<SystemExport>& exports)
{
    ModuleTable& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    if (FindSystem(fileName)) {
        return;
    }
    auto* m = new SystemModule;
    m->fileName = fileName;
    m->baseNameUpper = UpperAscii(m->fileName);
    m->exports = exports;
    t.system.push_back(m);
}

void ResetSystemModules()
{
    ModuleTable& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    for (SystemModule* m : t.system) {
        m->absent = false;
        m->absentExports.clear();
    }
}

std::shared_ptr<ResourceSet> ModuleResources(HMODULE h)
{
    ModuleTable& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    Module* m = FromHandle(h);
    if (!m) {
        return nullptr;
    }
    if (!m->resources) {
        // A loaded module's file stays mapped while it is loaded: its resources are read in place.
        m->resources = LoadResourceSet(m->posixPath, !m->dataFile);
    }
    return m->resources;
}

}  // namespace zplat

using namespace zplat;

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE, DWORD dwFlags)
{
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool dataFile = dwFlags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ModuleTable& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    const std::u16string name = WideFromPtr(lpLibFileName, 32767);
    if (SystemModule* sys = FindSystem(name)) {
        if (sys->absent) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
        const std::string pseudo = "<system>/" + Utf16ToUtf8(sys->baseNameUpper);
        if (Module* m = FindLoaded(pseudo, dataFile)) {
            m->refs++;
            return reinterpret_cast<HMODULE>(m);
        }
        auto* m = new Module;
        m->posixPath = pseudo;
        m->windowsPath = std::u16string(kSystemDirectory) + u"\\" + sys->fileName;
        m->baseNameUpper = sys->baseNameUpper;
        m->dataFile = dataFile;
        m->system = sys;
        m->refs = 1;
        m->resources = std::make_shared<ResourceSet>();
        t.modules.push_back(m);
        SetLastError(ERROR_SUCCESS);
        return reinterpret_cast<HMODULE>(m);
    }
    // A full path that loaded a module still loaded names that module while the file is there
    // (compared as written, so that a repeated load needs no resolving of the path).
    std::optional<std::string> asGiven;
    if (name.find_first_of(u"\\/") != std::u16string::npos) {
        for (Module* m : t.modules) {
            for (const auto& [written, posix] : m->loadedAs) {
                if (m->dataFile == dataFile && written == name && IsFile(posix)) {
                    m->refs++;
                    return reinterpret_cast<HMODULE>(m);
                }
            }
        }
        asGiven = ToPosix(name, false);
        if (asGiven && (asGiven->empty() || (*asGiven)[0] != '/')) {
            asGiven.reset();
        }
        if (Module* m = asGiven ? FindLoadedAs(*asGiven, dataFile) : nullptr; m && IsFile(*asGiven)) {
            m->refs++;
            return reinterpret_cast<HMODULE>(m);
        }
    }
    auto path = Locate(name);
    if (!path) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    if (Module* m = FindLoaded(*path, dataFile)) {
        m->refs++;
        if (asGiven) {
            m->loadedAs.emplace_back(name, *asGiven);
        }
        return reinterpret_cast<HMODULE>(m);
    }
    auto* m = new Module;
    m->posixPath = *path;
    if (asGiven) {
        m->loadedAs.emplace_back(name, *asGiven);
    }
    m->windowsPath = ToWindows(*path);
    m->baseNameUpper = UpperAscii(BaseName(m->windowsPath));
    m->dataFile = dataFile;
    m->refs = 1;
    if (dataFile) {
        m->resources = LoadResourceSet(*path);
        t.modules.push_back(m);
        return reinterpret_cast<HMODULE>(m);
    }
    // Decided on before the dynamic linker opens it: only a regular file is loaded (a FIFO in a
    // module's place would hold the process up, a device would be opened).
    {
        struct stat st {};
        infile::ReadResult refused;
        const int fd = infile::OpenFile(*path, {.usersOwn = false}, st, refused);
        if (fd < 0) {
            delete m;
            SetLastError(refused.refusal == infile::Refusal::Missing ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
            return nullptr;
        }
        close(fd);
    }
    // opens by name: the dynamic linker loads the module decided on just above
    m->dl = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m->dl) {
        delete m;
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    t.modules.push_back(m);
    HMODULE h = reinterpret_cast<HMODULE>(m);
    m->entry = reinterpret_cast<PDLL_ENTRY>(GetProcAddress(h, "DllMain"));
    if (m->entry) {
        m->attached = true;
        if (!m->entry(reinterpret_cast<HINSTANCE>(m), DLL_PROCESS_ATTACH, nullptr)) {
            // A refused attach is followed by a detach, and the load fails.
            m->entry(reinterpret_cast<HINSTANCE>(m), DLL_PROCESS_DETACH, nullptr);
            Unlink(m);
            dlclose(m->dl);
            delete m;
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
    }
    SetLastError(ERROR_SUCCESS);
    return h;
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) { return LoadLibraryExW(lpLibFileName, nullptr, 0); }

HMODULE LoadLibraryA(LPCSTR lpLibFileName)
{
    auto wide = AnsiNameArg(lpLibFileName, ERROR_MOD_NOT_FOUND);
    return wide ? LoadLibraryW(wide->c_str()) : nullptr;
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    ModuleTable& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    Module* m = hLibModule ? FromHandle(hLibModule) : nullptr;
    if (!m || m == &t.host) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--m->refs > 0) {
        return TRUE;
    }
    if (m->entry && m->attached) {
        m->attached = false;
        m->entry(reinterpret_cast<HINSTANCE>(m), DLL_PROCESS_DETACH, nullptr);
    }
    // The detach may have freed other modules; this one is still ours to remove.
    Unlink(m);
    if (m->dl) {
        dlclose(m->dl);
    }
    delete m;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    ModuleTable& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    Module* m = hModule ? FromHandle(hModule) : nullptr;
    if (m && m->system && !m->dataFile && lpProcName && !IS_INTRESOURCE(lpProcName)) {
        const SystemModule& sys = *m->system;
        const std::string want(lpProcName);
        if (std::find(sys.absentExports.begin(), sys.absentExports.end(), want) == sys.absentExports.end()) {
            for (const SystemExport& e : sys.exports) {
                if (want == e.name) {
                    return e.proc;
                }
            }
        }
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (!m || !m->dl) {
        SetLastError(m ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!lpProcName || IS_INTRESOURCE(lpProcName)) {
        // Exports are found by name only.
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    for (const auto& [name, proc] : m->exportsFound) {
        if (name == lpProcName) {
            return reinterpret_cast<FARPROC>(proc);
        }
    }
    dlerror();
    void* sym = dlsym(m->dl, lpProcName);
    if (!sym) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // dlsym also searches the module's own dependencies (the platform among them); only the
    // module's own exports count.
    Dl_info info{};
    struct link_map* lm = nullptr;
    if (!dladdr(sym, &info) || dlinfo(m->dl, RTLD_DI_LINKMAP, &lm) != 0 || !lm ||
        reinterpret_cast<uintptr_t>(info.dli_fbase) != static_cast<uintptr_t>(lm->l_addr)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    m->exportsFound.emplace_back(lpProcName, sym);
    return reinterpret_cast<FARPROC>(sym);
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName)
{
    ModuleTable& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    if (!lpModuleName) {
        return reinterpret_cast<HMODULE>(&Host());
    }
    std::u16string name = WideFromPtr(lpModuleName, 32767);
    if (BaseName(name).find(u'.') == std::u16string::npos) {
        name += u".DLL";
    }
    std::u16string upper = UpperAscii(name);
    bool withPath = name.find_first_of(u"\\/") != std::u16string::npos;
    for (Module* m : t.modules) {
        if (m->dataFile) {
            continue;
        }
        if (withPath ? UpperAscii(m->windowsPath) == UpperAscii(ToWindows(ToPosix(name).value_or("")))
                     : m->baseNameUpper == upper) {
            return reinterpret_cast<HMODULE>(m);
        }
    }
    if (Host().baseNameUpper == upper) {
        return reinterpret_cast<HMODULE>(&Host());
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    std::u16string path;
    {
        ModuleTable& t = T();
        std::lock_guard<std::recursive_mutex> g(t.lock);
        Module* m = FromHandle(hModule);
        if (!m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = m->windowsPath;
        if (m == &t.host) {
            std::u16string over = HostProgramPathSetting();
            if (!over.empty()) {
                path = over;
            }
        }
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= nSize) {
        // Cut and terminated; the result is the buffer size.
        std::memcpy(lpFilename, path.data(), (nSize - 1) * sizeof(WCHAR));
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize)
{
    WCHAR wide[MAX_PATH * 4];
    DWORD n = GetModuleFileNameW(hModule, wide, MAX_PATH * 4);
    if (n == 0 || !lpFilename || nSize == 0) {
        return 0;
    }
    int len = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string tmp(static_cast<size_t>(len), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(n), tmp.data(), len, nullptr, nullptr);
    if (tmp.size() >= nSize) {
        std::memcpy(lpFilename, tmp.data(), nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    std::memcpy(lpFilename, tmp.c_str(), tmp.size() + 1);
    return static_cast<DWORD>(tmp.size());
}

BOOL ZPlat_SetSystemModuleAbsent(LPCWSTR fileName, LPCSTR exportName, BOOL absent)
{
    ModuleTable& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    SystemModule* m = fileName ? FindSystem(WideFromPtr(fileName, MAX_PATH)) : nullptr;
    if (!m) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    if (!exportName) {
        m->absent = absent != FALSE;
        return TRUE;
    }
    const std::string name(exportName);
    auto& v = m->absentExports;
    v.erase(std::remove(v.begin(), v.end(), name), v.end());
    if (absent) {
        v.push_back(name);
    }
    return TRUE;
}

BOOL ZPlat_AddSystemModule(LPCWSTR fileName, const ZPLAT_SYSTEM_EXPORT* exports, DWORD count)
{
    if (!fileName || !*fileName || (count && !exports)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ModuleTable& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    const std::u16string name = WideFromPtr(fileName, MAX_PATH);
    if (name.find_first_of(u"\\/") != std::u16string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string upper = UpperAscii(name);
    if (upper.find(u'.') == std::u16string::npos) {
        upper += u".DLL";
    }
    SystemModule* m = nullptr;
    for (SystemModule* s : t.system) {
        if (s->baseNameUpper == upper) {
            m = s;
        }
    }
    if (m && !m->standIn) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (!m) {
        m = new SystemModule;
        m->fileName = name;
        m->baseNameUpper = upper;
        m->standIn = true;
        t.system.push_back(m);
    }
    m->removed = false;
    m->absent = false;
    m->absentExports.clear();
    m->exports.clear();
    for (DWORD i = 0; i < count; ++i) {
        m->exports.push_back({exports[i].name, exports[i].proc});
    }
    return TRUE;
}

BOOL ZPlat_RemoveSystemModule(LPCWSTR fileName)
{
    ModuleTable& t = T();
    std::lock_guard<std::recursive_mutex> g(t.lock);
    SystemModule* m = fileName ? FindSystem(WideFromPtr(fileName, MAX_PATH)) : nullptr;
    if (!m || !m->standIn) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    m->removed = true;
    return TRUE;
}

namespace {
// The kernel as a system library, for code that checks that it can be loaded or takes its clock
// functions at run time.
[[maybe_unused]] const bool g_kernelRegistered = [] {
    zplat::RegisterSystemModule(u"kernel32.dll", {{"LoadLibraryW", reinterpret_cast<FARPROC>(&LoadLibraryW)},
                                                  {"GetProcAddress", reinterpret_cast<FARPROC>(&GetProcAddress)},
                                                  {"FreeLibrary", reinterpret_cast<FARPROC>(&FreeLibrary)},
                                                  {"GetSystemTime", reinterpret_cast<FARPROC>(&GetSystemTime)},
                                                  {"GetLocalTime", reinterpret_cast<FARPROC>(&GetLocalTime)}});
    return true;
}();
}  // namespace
