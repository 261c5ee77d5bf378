// For fuzz targets over model files: each input opened twice, one context reading from its buffer
// and one reading through the file handle, so that a target can hold both modes to the same results.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/model/vpd_reader.h"
#include "fuzz/fuzz_input_file.h"

namespace vpdfuzz {

// Writes the input to the process's input file, opens it in buffered and in positioned mode (the
// positioned context never reads the whole file), hands both contexts to
// `check(buffered, positioned)` and closes them. Aborts when the file cannot be opened.
template <typename Check>
void WithBothModes(const uint8_t* data, size_t size, Check&& check)
{
    const std::u16string& path = fuzzinput::WriteInputFile(data, size);
    VPDFILE* buffered = Vpd_Open(path.c_str());
    VPDFILE* positioned = VpdTest_OpenFileReads(path.c_str());
    if (!buffered || !positioned || positioned->pBuffer) {
        std::abort();
    }
    check(buffered, positioned);
    Vpd_Close(buffered);
    Vpd_Close(positioned);
}

}  // namespace vpdfuzz
