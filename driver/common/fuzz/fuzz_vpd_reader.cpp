// Model files are outside input: the reader must stay inside the file and its destinations
// whatever a file holds, and read the same in buffered and in positioned mode.
//
// Each input is written to a file, opened twice (one context reading from its buffer, one reading
// through the file handle), and walked as a loader would: every section found by name, every item
// and record, every text, range and key-value row, and the short-header chain.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "vpd_walk.h"
#include "winplat/control.h"

namespace {

const std::u16string& InputPath(std::string* posix)
{
    static std::string file;
    static std::u16string windows;
    if (file.empty()) {
        char tmpl[] = "/tmp/fuzz_vpd_XXXXXX";
        int fd = mkstemp(tmpl);
        if (fd < 0) {
            std::abort();
        }
        close(fd);
        file = tmpl;
        WCHAR buf[1024];
        DWORD n = ZPlat_ToWindowsPath(file.c_str(), buf, 1024);
        windows.assign(buf, n);
        std::atexit([] { unlink(file.c_str()); });
    }
    *posix = file;
    return windows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string posix;
    const std::u16string& path = InputPath(&posix);
    int fd = open(posix.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0 || (size && write(fd, data, size) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    close(fd);

    VPDFILE* buffered = Vpd_Open(path.c_str());
    VPDFILE* positioned = Vpd_Open(path.c_str());
    if (!buffered || !positioned) {
        std::abort();
    }
    VpdTest_UseFileReads(positioned);
    if (vpdwalk::WalkModelFile(buffered) != vpdwalk::WalkModelFile(positioned)) {
        std::fprintf(stderr, "buffered and positioned reads differ\n");
        std::abort();
    }
    Vpd_Close(buffered);
    Vpd_Close(positioned);
    return 0;
}
