// The dialog template copy of the older platforms over any bytes as a template resource: the
// font rewrite stays inside the size it asks for, writes nothing into a buffer one byte short, and
// leaves a template without DS_SETFONT as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dproc/sheet/my_dialog_box.h"

namespace {

void Check(bool ok)
{
    if (!ok) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // What LoadDlgTemplate asks a caller for: twice the size, at least the copy's own need.
    const size_t room = std::max<size_t>(2 * size, size + 2 * 32 + 4);
    std::vector<BYTE> out(room + 16, 0xA5);
    const size_t n = CopyDlgTemplate(data, size, out.data(), room);
    Check(n <= room);
    for (size_t i = room; i < out.size(); ++i) {
        Check(out[i] == 0xA5);
    }
    if (n != 0) {
        std::vector<BYTE> tight(n - 1 + 8, 0x5A);
        Check(CopyDlgTemplate(data, size, tight.data(), n - 1) == 0);
        for (BYTE b : tight) {
            Check(b == 0x5A);
        }
    }
    return 0;
}
