// For fuzz targets whose input is a file the system opens by path (model files): one file in memory
// per process (memfd_create), rewritten with each input and opened by the system through
// /proc/self/fd, so that no input touches a disk.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "platctl/control.h"

namespace fuzzinput {

// Writes `data` into the process's input file and gives its Windows path.
inline const std::u16string& WriteInputFile(const uint8_t* data, size_t size)
{
    static int fd = -1;
    static std::u16string windows;
    if (fd < 0) {
        fd = memfd_create("zuntar_fuzz_input", MFD_CLOEXEC);
        if (fd < 0) {
            std::abort();
        }
        const std::string path = "/proc/self/fd/" + std::to_string(fd);
        WCHAR buf[1024];
        const DWORD n = ZPlat_ToWindowsPath(path.c_str(), buf, 1024);
        windows.assign(buf, n);
    }
    if (ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    return windows;
}

}  // namespace fuzzinput
