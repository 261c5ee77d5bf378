// For fuzz targets whose input is a file the system opens by path (model files): one private
// temporary file per process, rewritten with each input, removed at exit.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "platctl/control.h"

namespace fuzzinput {

// Writes `data` into the process's input file and gives its Windows path.
inline const std::u16string& WriteInputFile(const uint8_t* data, size_t size)
{
    static std::string file;
    static std::u16string windows;
    if (file.empty()) {
        char tmpl[] = "/tmp/zuntar_fuzz_XXXXXX";
        const int fd = mkstemp(tmpl);
        if (fd < 0) {
            std::abort();
        }
        close(fd);
        file = tmpl;
        WCHAR buf[1024];
        const DWORD n = ZPlat_ToWindowsPath(file.c_str(), buf, 1024);
        windows.assign(buf, n);
        std::atexit([] { unlink(file.c_str()); });
    }
    const int fd = open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0 || (size && write(fd, data, size) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    close(fd);
    return windows;
}

}  // namespace fuzzinput
