/*
 * Builds the sample model in a temporary folder, puts the driver files beside it and makes the
 * module loaded from there the rendering core's own. SampleModel does the work; RenderModelTest
 * keeps only its three values between LoadModel and TearDown.
 */
#include "drender/tests/render_model_kit.h"

#include <gtest/gtest.h>

#include "drender/ddi/render_model.h"
#include "testsupport/sample_model_edits.h"
#include "vpdc/vpdc.h"

namespace rendertest {

void SampleModel::Load(const Edits& edits, bool withDriver)
{
    dir = testkit::MakeTempDir("drender_model");
    ASSERT_NO_FATAL_FAILURE(sampletest::WriteSampleModel(edits, dir + "/ZUNTAR_D.VPD"));
    std::vector<const char*> files = {"ZUNTAR_M.VPD", "ZUNTAR_F.DLL"};
    if (withDriver) {
        files.insert(files.end(), {"ZUNTAR_C.DLL", "ZUNTAR_U.DLL", "ZUNTAR_R.DLL", "ZUNTAR_S.DLL", "ZUNTAR_D.DLL",
                                   "ZUNTAR_K.KEY", "ZUNTAR_C.VPD", "ZUNTAR__.VPD"});
    }
    for (const char* name : files) {
        testkit::LinkOrCopyFile(testkit::DriverDir() + "/" + name, dir + "/" + name);
    }
    module = LoadLibraryW(testkit::W(dir + "/ZUNTAR_F.DLL").c_str());
    ASSERT_NE(module, nullptr);
    SetRenderModule(module);
    loaded = LoadRenderModel();
    ASSERT_TRUE(loaded);
}

void SampleModel::Release()
{
    // The model reference goes first, while its module is still set and loaded; the folder goes
    // last, after the library loaded from it is freed.
    if (loaded) {
        ReleaseRenderModel();
    }
    SetRenderModule(nullptr);
    if (module) {
        FreeLibrary(module);
    }
    if (!dir.empty()) {
        testkit::RemoveTree(dir);
    }
    loaded = false;
    module = nullptr;
    dir.clear();
}

void RenderModelTest::LoadModel(const Edits& edits, bool withDriver)
{
    SampleModel m;
    // A failed ASSERT returns from Load only, so whatever it had acquired is still copied below
    // for TearDown to release.
    m.Load(edits, withDriver);
    dir = m.dir;
    module = m.module;
    loaded = m.loaded;
}

void RenderModelTest::TearDown()
{
    SampleModel{dir, module, loaded}.Release();
    testkit::PlatformTest::TearDown();
}

}  // namespace rendertest
