// Small model files compiled from source for the tests of the text loaders, with the library's
// tables put back to their built-in contents around each test.
#pragma once

#include <string>

#include "common/model/model_info.h"
#include "dproc/startup/model_loader.h"
#include "dproc/texts/msg_tables.h"
#include "testsupport/vpd_test_files.h"

namespace dproctest {

class ModelTextTest : public vpdtest::VpdFiles {
protected:
    void SetUp() override
    {
        vpdtest::VpdFiles::SetUp();
        ResetModelTables();
        AllocMsgTables();
    }
    void TearDown() override
    {
        FreeMsgTables();
        FreeModelInfo(model_);
        ResetModelTables();
        vpdtest::VpdFiles::TearDown();
    }

    // `body` (sections only, with the sample's record kinds) compiled; texts longer than the
    // readers take are allowed.
    vpdc::CompileResult Compile(const std::string& body)
    {
        vpdc::Options options;
        options.allowLongTexts = true;
        vpdc::CompileResult r = vpdc::CompileText("include \"kinds.vpds\"\ncontainer long\n" + body, "test.vpds",
                                                  testkit::SourceDir() + "/models", options);
        for (const auto& e : r.errors) {
            ADD_FAILURE() << e.Text();
        }
        return r;
    }
    VPDFILE* Model(const std::string& body) { return Open(Compile(body).bytes, vpdtest::Mode::Buffered); }
    // The model record of a file, freed at the end of the test.
    MODELINFO* Record(VPDFILE* vf)
    {
        FreeModelInfo(model_);
        model_ = BuildModelInfo(vf);
        return model_;
    }

    MODELINFO* model_ = nullptr;
};

// Source lines of a strings section.
inline std::string Strings(const std::string& section, const std::string& items)
{
    return "section " + section + " strings\n" + items;
}

}  // namespace dproctest
