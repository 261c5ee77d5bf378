// PNG files are read from wherever a user points: any bytes must give a bitmap or a clean error.
#include <cstdio>
#include <string>

#include <unistd.h>

#include "platctl/gdi_control.h"
#include "winplat/windows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/zuntar-fuzz-png-" + std::to_string(getpid()) + ".png";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    HBITMAP h = ZPlat_GdiLoadPng(path.c_str());
    if (h) {
        DeleteObject(h);
    }
    std::remove(path.c_str());
    return 0;
}
