#include "testkit/testkit.h"
#include "testkit/environment.h"

#include "platctl/gdi_control.h"
#include "platctl/user_control.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testkit {

void PlatformTest::SetUp()
{
    stateDir_ = MakeTempDir("zuntar-state-");
    ZPlat_SetStateDir(stateDir_.c_str());
    ZPlat_ResetSettings();
    ZPlat_SetAnsiCodePage(1252);
    ZPlat_SetUserLocale(0x0409);
    ZPlat_SetSystemLocale(0x0409);
    ZPlat_SetOsVersion(10, 0, 19045, VER_PLATFORM_WIN32_NT);
    ZPlat_SetHostProgramPath(nullptr);
    ZPlat_ClockSetManual(kTestEpochMillis);
    ZPlat_ClockSetLocalOffset(0);
    ZPlat_GdiResetSettings();
    ZPlat_UserReset();
    SetLastError(0);
}

void PlatformTest::TearDown()
{
    ZPlat_UserReset();
    RevertToSelf();
    ZPlat_StoreClose();
    ZPlat_ResetSettings();
    ZPlat_ClockSetReal();
    RemoveTree(stateDir_);
}

std::u16string W(const std::string& utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    }
    return out;
}

std::string U8(const std::u16string& utf16)
{
    if (utf16.empty()) {
        return {};
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::string U8(const WCHAR* utf16) { return utf16 ? U8(std::u16string(utf16)) : std::string(); }

std::string DriverDir() { return ZUNTAR_DRIVER_DIR; }

std::u16string DriverDirW()
{
    WCHAR buf[1024];
    DWORD n = ZPlat_ToWindowsPath(ZUNTAR_DRIVER_DIR, buf, 1024);
    std::u16string s(buf, n);
    if (s.empty() || s.back() != u'\\') {
        s += u'\\';
    }
    return s;
}

std::string SourceDir() { return ZUNTAR_SOURCE_DIR; }
std::string BinaryDir() { return ZUNTAR_BINARY_DIR; }

std::string MakeTempDir(const std::string& prefix)
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    std::string buf = pattern;
    if (!mkdtemp(buf.data())) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    return buf;
}

void RemoveTree(const std::string& posixPath)
{
    if (!posixPath.empty()) {
        std::error_code ec;
        fs::remove_all(posixPath, ec);
    }
}

namespace {

// Gives a file that has other hard links a copy of its own, so that what a test changes stays in
// the test's folder.
void Unshare(const std::string& posixPath)
{
    struct stat st {};
    if (lstat(posixPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink < 2) {
        return;
    }
    const std::string copy = posixPath + ".unshared";
    std::error_code ec;
    fs::copy_file(posixPath, copy, fs::copy_options::overwrite_existing, ec);
    if (ec || rename(copy.c_str(), posixPath.c_str()) != 0) {
        throw std::runtime_error("cannot give " + posixPath + " a copy of its own");
    }
}

}  // namespace

void LinkOrCopyFile(const std::string& from, const std::string& to)
{
    unlink(to.c_str());
    // A program file is copied: the system loads a file once however many names it has, and each
    // test's folder must load its own copy of a module.
    char magic[4] = {};
    std::ifstream head(from, std::ios::binary);
    head.read(magic, sizeof magic);
    const bool program = head.gcount() == 4 && std::memcmp(magic,
                                                           "\x7f"
                                                           "ELF",
                                                           4) == 0;
    if (!program && link(from.c_str(), to.c_str()) == 0) {
        return;
    }
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        throw std::runtime_error("cannot copy " + from + " to " + to + ": " + ec.message());
    }
}

void CopyFolderFiles(const std::string& from, const std::string& to)
{
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from)) {
        if (e.is_regular_file()) {
            LinkOrCopyFile(e.path(), (fs::path(to) / e.path().filename()).string());
        }
    }
}

std::string ReadFileBytes(const std::string& posixPath)
{
    std::ifstream f(posixPath, std::ios::binary | std::ios::ate);
    if (!f) {
        return {};
    }
    const std::streamoff size = f.tellg();
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    f.seekg(0);
    if (!bytes.empty() && !f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        bytes.resize(static_cast<size_t>(f.gcount()));
    }
    return bytes;
}

void WriteFileBytes(const std::string& posixPath, const std::string& bytes)
{
    struct stat st {};
    if (lstat(posixPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1) {
        unlink(posixPath.c_str());
    }
    std::ofstream f(posixPath, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool SetFileMode(const std::string& posixPath, unsigned mode)
{
    Unshare(posixPath);
    return chmod(posixPath.c_str(), static_cast<mode_t>(mode)) == 0;
}

bool RunProgramAndWait(const std::string& posixPath)
{
    std::string path = posixPath;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, nullptr) != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool SetFileTimes(const std::string& posixPath, long long seconds)
{
    Unshare(posixPath);
    const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    return utimensat(AT_FDCWD, posixPath.c_str(), times, 0) == 0;
}

unsigned FileMode(const std::string& posixPath)
{
    struct stat st {};
    return stat(posixPath.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : ~0u;
}

bool SetFileOwner(const std::string& posixPath, unsigned uid, unsigned gid)
{
    Unshare(posixPath);
    return chown(posixPath.c_str(), static_cast<uid_t>(uid), static_cast<gid_t>(gid)) == 0;
}

bool RunningAsRoot() { return geteuid() == 0; }

bool MakeFifo(const std::string& posixPath) { return mkfifo(posixPath.c_str(), 0600) == 0; }

bool RunsInChildProcess(const std::function<bool()>& f)
{
    const pid_t pid = fork();
    if (pid == 0) {
        _exit(f() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunsWithinMemory(size_t extraBytes, const std::function<bool()>& f)
{
    return RunsInChildProcess([&] {
        // What the process maps now: VmData of its status.
        size_t held = 0;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmData:", 0) == 0) {
                held = std::stoull(line.substr(7)) * 1024;
            }
        }
        const rlimit limit{held + extraBytes, held + extraBytes};
        return held != 0 && setrlimit(RLIMIT_DATA, &limit) == 0 && f();
    });
}

bool RunsWithFileSizeLimit(unsigned long long maxBytes, const std::function<bool()>& f)
{
    rlimit saved{};
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0) {
        throw std::runtime_error("cannot read the file size limit");
    }
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = maxBytes;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
        signal(SIGXFSZ, previous);
        throw std::runtime_error("cannot set the file size limit");
    }
    const bool answer = f();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    return answer;
}

ScopedEnvironment::ScopedEnvironment(const std::string& name, const std::string& value) : name_(name)
{
    if (const char* old = getenv(name.c_str())) {
        old_ = old;
        hadOld_ = true;
    }
    setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (hadOld_) {
        setenv(name_.c_str(), old_.c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

HMODULE LoadDriverModule(const std::u16string& fileName)
{
    std::u16string path = DriverDirW() + fileName;
    return LoadLibraryW(path.c_str());
}

bool SwitchUser(const std::string& name, bool administrator)
{
    std::u16string w = W(name);
    return ZPlat_AddUser(w.c_str(), administrator) && ZPlat_SetCurrentUser(w.c_str());
}

std::u16string CurrentUserSid()
{
    WCHAR sid[256] = {};
    return ZPlat_GetCurrentUser(nullptr, 0, sid, 256, nullptr) ? std::u16string(sid) : std::u16string();
}

bool ImpersonateUser(const std::string& name)
{
    HANDLE token = ZPlat_OpenUserToken(W(name).c_str());
    if (!token) {
        return false;
    }
    bool ok = ImpersonateLoggedOnUser(token);
    CloseHandle(token);
    return ok;
}

std::string TestPrinterFile(const std::u16string& name, std::u16string* windowsPath)
{
    const char* state = ZPlat_GetStateDir();
    if (!state || !*state) {
        return {};
    }
    std::string outDir = std::string(state) + "/output";
    fs::create_directories(outDir);
    std::string file = outDir + "/" + U8(name) + ".prn";
    WCHAR winFile[1024];
    DWORD n = ZPlat_ToWindowsPath(file.c_str(), winFile, 1024);
    *windowsPath = std::u16string(winFile, n);
    return file;
}

std::string MakeSamplePrinter(const std::u16string& name, bool initialize)
{
    std::u16string winFile;
    std::string file = TestPrinterFile(name, &winFile);
    auto add = initialize ? ZPlat_AddInitializedSamplePrinter : ZPlat_AddSamplePrinter;
    if (file.empty() || winFile.empty() || !add(name.c_str(), DriverDirW().c_str(), winFile.c_str())) {
        return {};
    }
    return file;
}

HANDLE OpenTestPrinter(const std::u16string& name, ACCESS_MASK access)
{
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    std::u16string copy = name;
    HANDLE h = nullptr;
    return OpenPrinterW(copy.data(), &h, access ? &defaults : nullptr) ? h : nullptr;
}

}  // namespace testkit
