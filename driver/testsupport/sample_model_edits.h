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

// The sample model's source (models/ZUNTAR_D.vpds) with each line `include "ui/..."` replaced by
// the file it names, so that an edit finds a text in whichever file of the model holds it. It
// compiles to the same model file, with the models folder as its include folder.
inline std::string SampleModelSource()
{
    const std::string models = testkit::SourceDir() + "/models";
    std::string source = testkit::ReadFileBytes(models + "/ZUNTAR_D.vpds");
    static const std::string kInclude = "\ninclude \"ui/";
    for (size_t at = source.find(kInclude); at != std::string::npos; at = source.find(kInclude, at)) {
        const size_t name = at + kInclude.size() - 3;  // "ui/..."
        const size_t close = source.find('"', name);
        EXPECT_NE(close, std::string::npos);
        if (close == std::string::npos) {
            break;
        }
        const std::string text = testkit::ReadFileBytes(models + "/" + source.substr(name, close - name));
        source.replace(at + 1, close + 1 - (at + 1), text);
        at += 1 + text.size();
    }
    return source;
}

// The sample model's source with each edit applied, compiled. An edit whose text is not in the
// source and a compile error fail the test.
inline std::vector<uint8_t> CompileSampleModel(const Edits& edits)
{
    std::string source = SampleModelSource();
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
