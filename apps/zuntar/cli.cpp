#include "zuntar/cli.h"

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace zuntar {
namespace {
std::string g_driverDir;
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "zuntar: %s\n", message.c_str());
    return 1;
}

void Print(const std::string& report) { std::fwrite(report.data(), 1, report.size(), stdout); }

void SetDriverDir(const std::string& dir) { g_driverDir = dir; }

std::string DriverDir()
{
    if (!g_driverDir.empty()) {
        return g_driverDir;
    }
    if (const char* env = std::getenv("ZUNTAR_DRIVER_DIR"); env && *env) {
        return env;
    }
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return "driver";
    }
    std::string exe(self, static_cast<size_t>(n));
    // <build>/apps/zuntar/zuntar -> <build>/driver
    std::string dir = exe.substr(0, exe.find_last_of('/'));
    for (int i = 0; i < 2 && dir.find('/') != std::string::npos; ++i) {
        dir = dir.substr(0, dir.find_last_of('/'));
    }
    return dir + "/driver";
}

std::u16string Wide(const std::string& utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    }
    return out;
}

std::string Utf8(const std::u16string& utf16)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), out.data(), n, nullptr, nullptr);
    }
    return out;
}

std::u16string WindowsPath(const std::string& posixPath)
{
    WCHAR buf[4096];
    DWORD n = ZPlat_ToWindowsPath(posixPath.c_str(), buf, 4096);
    return std::u16string(buf, n);
}

}  // namespace zuntar
