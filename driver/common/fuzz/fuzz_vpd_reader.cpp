// Model files are outside input: the reader must stay inside the file and its destinations
// whatever a file holds, and read the same in buffered and in positioned mode.
//
// Each input is written to a file, opened twice (one context reading from its buffer, one reading
// through the file handle), and walked as a loader would: every section found by name, every item
// and record, every text, range and key-value row, and the short-header chain.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input_file.h"
#include "platctl/control.h"
#include "testsupport/vpd_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::u16string& path = fuzzinput::WriteInputFile(data, size);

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
