// The platform's own settings: state folder, code page, locales, OS version, host program name, and
// the hook that names the current user's private folders.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "kernel/internal.h"

namespace zplat {
namespace {

struct SettingsHolder {
    std::mutex lock;
    PlatformSettings current;
    PlatformSettings fromEnvironment;
    bool stateDirReady = false;
    std::string stateDirProblem;  // why the state folder cannot be used, when it cannot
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

// mkdir -p with mode 0700 for the folders created; false with errno set when a folder cannot be
// made.
bool MakeDirs(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeDirs(path.substr(0, slash))) {
        return false;
    }
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Makes the state folder when missing (owner-only); an existing one is used only when it belongs
// to the current user and nobody else can write to it, since its database names the modules that
// programs load. Its mode is never changed. Empty, or why the folder cannot be used.
std::string PrepareStateDir(const std::string& path)
{
    const std::string fix = "; set ZUNTAR_STATE_DIR to a folder of your own";
    if (path.empty()) {
        return "no state folder: set ZUNTAR_STATE_DIR (or HOME)";
    }
    struct stat st {};
    if (!MakeDirs(path) || stat(path.c_str(), &st) != 0) {
        return "cannot make the state folder " + path + ": " + std::strerror(errno) + fix;
    }
    if (!S_ISDIR(st.st_mode)) {
        return "the state folder " + path + " is not a folder" + fix;
    }
    if (st.st_uid != geteuid()) {
        return "the state folder " + path + " belongs to user id " + std::to_string(st.st_uid) + ", not to you (" +
               std::to_string(geteuid()) + ")" + fix;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return "the state folder " + path + " can be written by other users (mode " + mode +
               "); make it owner-only (chmod go-w " + path + ")" + fix;
    }
    return {};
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
    if (!h.stateDirReady) {
        h.stateDirProblem = PrepareStateDir(h.current.stateDir);
        h.stateDirReady = h.stateDirProblem.empty();
    }
    return h.stateDirReady ? h.current.stateDir : std::string();
}

std::string StateDirProblem()
{
    SettingsHolder& h = H();
    std::lock_guard<std::mutex> g(h.lock);
    return h.stateDirReady ? std::string() : h.stateDirProblem;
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
    ZPlat_SetPropertySheetPageLimit(-1);
    ZPlat_ClearDirectoryActions();
}
