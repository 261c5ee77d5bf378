// The platform's own settings: state folder, code page, locales, OS version, host program name, and
// the hook that names the current user's private folders.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "kernel/internal.h"

namespace zplat {
namespace {

struct SettingsHolder {
    std::mutex lock;
    PlatformSettings current;
    PlatformSettings fromEnvironment;
    bool stateDirReady = false;
};

std::string DefaultStateDir()
{
    const char* env = getenv("ZUNTAR_STATE_DIR");
    if (env && *env) {
        return env;
    }
    const char* xdg = getenv("XDG_STATE_HOME");
    if (xdg && *xdg) {
        return std::string(xdg) + "/zuntar";
    }
    const char* home = getenv("HOME");
    if (home && *home) {
        return std::string(home) + "/.local/state/zuntar";
    }
    return {};
}

PlatformSettings ReadEnvironment()
{
    PlatformSettings s;
    s.stateDir = DefaultStateDir();
    if (const char* acp = getenv("ZUNTAR_ACP")) {
        UINT cp = static_cast<UINT>(strtoul(acp, nullptr, 10));
        if (cp == 1252 || cp == 932) {
            s.ansiCodePage = cp;
        }
    }
    if (const char* loc = getenv("ZUNTAR_LOCALE")) {
        LCID l = ZPlat_LocaleFromName(loc);
        if (l == 0) {
            l = static_cast<LCID>(strtoul(loc, nullptr, 16));
        }
        if (IsKnownLocale(l)) {
            s.userLocale = s.systemLocale = l;
        }
    }
    return s;
}

SettingsHolder& H()
{
    static SettingsHolder* h = [] {
        auto* n = new SettingsHolder;
        n->fromEnvironment = ReadEnvironment();
        n->current = n->fromEnvironment;
        return n;
    }();
    return *h;
}

// Sets one of the current settings when the value is valid; FALSE (nothing changed) when not.
template <class T>
BOOL SetWhenValid(bool valid, T PlatformSettings::*field, T value)
{
    if (!valid) {
        return FALSE;
    }
    std::lock_guard<std::mutex> g(H().lock);
    H().current.*field = value;
    return TRUE;
}

// mkdir -p with mode 0700 for the folders created.
bool MakeDirs(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(path.substr(0, slash))) {
        return false;
    }
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

UINT AnsiCodePage()
{
    std::lock_guard<std::mutex> g(H().lock);
    return H().current.ansiCodePage;
}

LCID UserLocale()
{
    std::lock_guard<std::mutex> g(H().lock);
    return H().current.userLocale;
}

LCID SystemLocale()
{
    std::lock_guard<std::mutex> g(H().lock);
    return H().current.systemLocale;
}

void OsVersion(DWORD& major, DWORD& minor, DWORD& build, DWORD& platform)
{
    std::lock_guard<std::mutex> g(H().lock);
    major = H().current.osMajor;
    minor = H().current.osMinor;
    build = H().current.osBuild;
    platform = H().current.osPlatform;
}

std::u16string HostProgramPathSetting()
{
    std::lock_guard<std::mutex> g(H().lock);
    return H().current.hostProgramPath;
}

std::string StateDir()
{
    SettingsHolder& h = H();
    std::lock_guard<std::mutex> g(h.lock);
    if (!h.stateDirReady && !h.current.stateDir.empty()) {
        if (MakeDirs(h.current.stateDir)) {
            chmod(h.current.stateDir.c_str(), 0700);
            h.stateDirReady = true;
        }
    }
    return h.stateDirReady ? h.current.stateDir : std::string();
}

namespace {
// Constant-initialised, so a registration made while other files are initialised is kept.
std::atomic<UserFolderNameFn> g_userFolderName{nullptr};
}  // namespace

void RegisterUserFolderName(UserFolderNameFn fn) { g_userFolderName.store(fn); }

std::string CurrentUserFolderName()
{
    UserFolderNameFn fn = g_userFolderName.load();
    if (!fn) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return {};
    }
    return fn();
}

}  // namespace zplat

using namespace zplat;

BOOL ZPlat_SetStateDir(const char* posixPath)
{
    SettingsHolder& h = H();
    std::lock_guard<std::mutex> g(h.lock);
    h.current.stateDir = posixPath ? posixPath : "";
    h.stateDirReady = false;
    return !h.current.stateDir.empty();
}

const char* ZPlat_GetStateDir()
{
    static thread_local std::string copy;
    copy = StateDir();
    return copy.c_str();
}

BOOL ZPlat_SetAnsiCodePage(UINT codePage)
{
    return SetWhenValid(codePage == 1252 || codePage == 932, &PlatformSettings::ansiCodePage, codePage);
}

BOOL ZPlat_SetUserLocale(LCID lcid) { return SetWhenValid(IsKnownLocale(lcid), &PlatformSettings::userLocale, lcid); }

BOOL ZPlat_SetSystemLocale(LCID lcid)
{
    return SetWhenValid(IsKnownLocale(lcid), &PlatformSettings::systemLocale, lcid);
}

void ZPlat_SetOsVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId)
{
    std::lock_guard<std::mutex> g(H().lock);
    H().current.osMajor = major;
    H().current.osMinor = minor;
    H().current.osBuild = build;
    H().current.osPlatform = platformId;
}

void ZPlat_SetHostProgramPath(LPCWSTR windowsPath)
{
    std::lock_guard<std::mutex> g(H().lock);
    H().current.hostProgramPath = windowsPath ? std::u16string(windowsPath) : std::u16string();
}

void ZPlat_ResetSettings()
{
    {
        SettingsHolder& h = H();
        std::lock_guard<std::mutex> g(h.lock);
        std::string keepState = h.current.stateDir;
        h.current = h.fromEnvironment;
        h.current.stateDir = keepState;
    }
    ResetSystemModules();  // outside the settings lock: the module table's lock is taken first elsewhere
    ZPlat_SetProcessHandler(nullptr, nullptr);
    ZPlat_ClearProcessCalls();
    ResetPortMaps();
}
