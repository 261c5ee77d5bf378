// Small model files for the tests of the model record, option lists and device options, compiled
// from source that uses the sample model's record kinds (models/kinds.vpds).
#pragma once

#include <string>

#include "common/model/model_info.h"
#include "testsupport/vpd_test_files.h"

namespace modeltest {

// A fixture that compiles model source (with the record kinds included), opens the file and frees
// the model records it builds.
class ModelFiles : public vpdtest::VpdFiles {
protected:
    void TearDown() override
    {
        for (MODELINFO* mi : records_) {
            FreeModelInfo(mi);
        }
        vpdtest::VpdFiles::TearDown();
    }

    // Compiles `body` (sections only) into a file and opens it; fails the test on a source error.
    vpdc::CompileResult CompileModel(const std::string& body)
    {
        const std::string source = "include \"kinds.vpds\"\ncontainer long\n" + body;
        vpdc::CompileResult r = vpdc::CompileText(source, "test.vpds", testkit::SourceDir() + "/models");
        for (const auto& e : r.errors) {
            ADD_FAILURE() << e.Text();
        }
        return r;
    }
    VPDFILE* OpenModel(const std::string& body, vpdtest::Mode mode = vpdtest::Mode::Buffered)
    {
        return Open(CompileModel(body).bytes, mode);
    }
    VPDFILE* OpenBytes(const vpdtest::Bytes& bytes) { return Open(bytes, vpdtest::Mode::Buffered); }

    // The model record of `body`, freed at the end of the test.
    MODELINFO* Build(const std::string& body) { return Keep(BuildModelInfo(OpenModel(body))); }
    MODELINFO* Keep(MODELINFO* mi)
    {
        EXPECT_NE(mi, nullptr);
        if (mi) {
            records_.push_back(mi);
        }
        return mi;
    }

private:
    std::vector<MODELINFO*> records_;
};

inline std::string U8(const WCHAR* s) { return testkit::U8(s); }

}  // namespace modeltest
