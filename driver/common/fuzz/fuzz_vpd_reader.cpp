// Model files are outside input: the reader must stay inside the file and its destinations
// whatever a file holds, and read the same in buffered and in positioned mode.
//
// Each input is written to a file, opened twice (one context reading from its buffer, one reading
// through the file handle), and walked as a loader would: every section found by name, every item
// and record, every text, range and key-value row, and the short-header chain.
#include <cstdio>
#include <cstdlib>

#include "common/fuzz/vpd_both_modes.h"
#include "testsupport/vpd_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vpdfuzz::WithBothModes(data, size, [](VPDFILE* buffered, VPDFILE* positioned) {
        if (vpdwalk::WalkModelFile(buffered) != vpdwalk::WalkModelFile(positioned)) {
            std::fprintf(stderr, "buffered and positioned reads differ\n");
            std::abort();
        }
    });
    return 0;
}
