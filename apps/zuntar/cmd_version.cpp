// zuntar version: the version of every module found in the driver folder.
#include <cstdio>
#include <vector>

#include "zuntar/cli.h"

namespace zuntar {
namespace {

const char* const kModules[] = {"ZUNTAR_U.DLL", "ZUNTAR_C.DLL", "ZUNTAR_X.DLL", "ZUNTAR_J.DLL",
                                "ZUNTAR_F.DLL", "ZUNTAR_D.DLL", "ZUNTAR_R.DLL", "ZUNTAR_S.DLL",
                                "ZUNTAR_O.DLL", "ZUNTAR_B.DLL", "ZUNTAR_N.DLL"};

std::string QueryText(const std::vector<char>& block, const char16_t* key)
{
    WCHAR* text = nullptr;
    UINT len = 0;
    std::u16string path = std::u16string(u"\\StringFileInfo\\040904b0\\") + key;
    if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<LPVOID*>(&text), &len) || !text) {
        return {};
    }
    return Utf8(std::u16string(text));
}

}  // namespace

int RunVersion(const Args& args)
{
    if (!args.empty()) {
        return Fail("version takes no arguments");
    }
    std::string dir = DriverDir();
    if (GetFileAttributesW(WindowsPath(dir).c_str()) == INVALID_FILE_ATTRIBUTES) {
        return Fail("driver folder not found: " + dir);
    }
    std::printf("zuntar %s\ndriver folder: %s\n", ZUNTAR_VERSION_TEXT, dir.c_str());
    int found = 0;
    for (const char* name : kModules) {
        std::u16string file = WindowsPath(dir + "/" + name);
        DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
        std::vector<char> block(size);
        if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data())) {
            std::printf("  %-13s (not found)\n", name);
            continue;
        }
        ++found;
        std::printf("  %-13s %-9s %s\n", name, QueryText(block, u"FileVersion").c_str(),
                    QueryText(block, u"FileDescription").c_str());
    }
    return found > 0 ? 0 : Fail("no module of the driver set in " + dir);
}

}  // namespace zuntar
