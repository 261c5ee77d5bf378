// The sample model compiled with a few edits, for the tests of every module that loads it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testkit/testkit.h"
#include "vpdc/vpdc.h"

namespace sampletest {

// Each edit is the first occurrence of a text in the model's source and its replacement.
using Edits = std::vector<std::pair<std::string, std::string>>;

// The sample model's source with each edit applied, compiled. An edit whose text is not in the
// source and a compile error fail the test.
inline std::vector<uint8_t> CompileSampleModel(const Edits& edits)
{
    std::string source = testkit::ReadFileBytes(testkit::SourceDir() + "/models/ZUNTAR_D.vpds");
    for (const auto& [from, to] : edits) {
        const size_t at = source.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) {
            source.replace(at, from.size(), to);
        }
    }
    vpdc::CompileResult r = vpdc::CompileText(source, "ZUNTAR_D.vpds", testkit::SourceDir() + "/models");
    for (const auto& e : r.errors) {
        ADD_FAILURE() << e.Text();
    }
    return r.bytes;
}

// The same, written to `vpdPath`.
inline void WriteSampleModel(const Edits& edits, const std::string& vpdPath)
{
    const std::vector<uint8_t> bytes = CompileSampleModel(edits);
    testkit::WriteFileBytes(vpdPath, std::string(bytes.begin(), bytes.end()));
}

}  // namespace sampletest
