// Model source is text that people write: the compiler's source reader must stay inside the text
// whatever it holds and report each problem with a line inside the text. Included files are found
// in the sample model's folder, so that the sample's includes resolve.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "vpdc/source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    vpdc::Model model;
    std::vector<vpdc::Diagnostic> errors;
    std::vector<std::string> inputs;
    vpdc::ParseText(text, "fuzz.vpds", FUZZ_INCLUDE_DIR, model, errors, inputs);
    const long lines = 1 + static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    for (const vpdc::Diagnostic& e : errors) {
        if (e.file == "fuzz.vpds" && (e.line < 0 || e.line > lines)) {
            std::abort();
        }
    }
    return 0;
}
