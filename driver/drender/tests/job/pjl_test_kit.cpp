/*
 * Sets up a PDEV with a render model compiled during the test, so that PJL expansion can be tried
 * with chosen template sections. UseModel writes the compiled model and templates to a temporary
 * directory, loads key settings, module, model and templates in that order, and must succeed
 * before Expand is called. TearDown undoes the steps in reverse, guided by what UseModel recorded.
 */
#include "drender/tests/job/pjl_test_kit.h"

#include <gtest/gtest.h>

#include "common/crypto/key_settings.h"
#include "drender/ddi/render_model.h"
#include "drender/job/pjl_expand.h"
#include "drender/job/pjl_templates.h"
#include "testsupport/sample_model_edits.h"
#include "vpdc/vpdc.h"

namespace pjltest {

namespace {

std::string Compile(const std::string& source, const char* name)
{
    vpdc::CompileResult r = vpdc::CompileText(source, name, testkit::SourceDir() + "/models");
    EXPECT_TRUE(r.errors.empty()) << name << ": " << (r.errors.empty() ? std::string() : r.errors[0].Text());
    return std::string(r.bytes.begin(), r.bytes.end());
}

}  // namespace

void PjlTest::UseModel(const std::string& sections, const Edits& modelEdits)
{
    dir = testkit::MakeTempDir("drender_pjl");
    std::string model = sampletest::SampleModelSource();
    // Edits apply in order, each to the first match in the text the earlier ones have left. A text
    // that is not found ends the setup here, so an outdated edit cannot pass unnoticed.
    for (const auto& [from, to] : modelEdits) {
        const size_t at = model.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        model.replace(at, from.size(), to);
    }
    testkit::WriteFileBytes(dir + "/ZUNTAR_D.VPD", Compile(model, "ZUNTAR_D.vpds"));
    const std::string templates = "include \"kinds.vpds\"\ncontainer short\nsection Version strings\n"
                                  "    Ver_Command \"3\"\n" +
                                  sections;
    testkit::WriteFileBytes(dir + "/ZUNTAR_M.VPD", Compile(templates, "ZUNTAR_M.vpds"));
    for (const char* name : {"ZUNTAR_F.DLL", "ZUNTAR_K.KEY"}) {
        testkit::WriteFileBytes(dir + "/" + name, testkit::ReadFileBytes(testkit::DriverDir() + "/" + name));
    }
    ASSERT_EQ(LoadKeySettingsFile(testkit::W(dir + "/ZUNTAR_K.KEY").c_str()), static_cast<DWORD>(ERROR_SUCCESS));
    module = LoadLibraryW(testkit::W(dir + "/ZUNTAR_F.DLL").c_str());
    ASSERT_NE(module, nullptr);
    SetRenderModule(module);
    modelLoaded = LoadRenderModel();
    ASSERT_TRUE(modelLoaded);
    Pjl_LoadTemplates(pdev);
    templatesLoaded = true;
}

std::string PjlTest::Expand(const std::string& text, BOOL* result)
{
    // Drops what was printed before, so that the result holds this line's output alone.
    TakePrinted();
    const BOOL ok = Pjl_ExpandLine(pdev, text.c_str());
    if (result) {
        *result = ok;
    }
    return TakePrinted();
}

void PjlTest::TearDown()
{
    // An ASSERT in UseModel leaves it halfway, so only the steps that were reached are undone. The
    // model goes before the module it was loaded with.
    if (templatesLoaded) {
        Pjl_FreeTemplates(pdev);
    }
    if (modelLoaded) {
        ReleaseRenderModel();
    }
    SetRenderModule(nullptr);
    if (module) {
        FreeLibrary(module);
    }
    FreeKeySettings();
    if (!dir.empty()) {
        testkit::RemoveTree(dir);
    }
    templatesLoaded = false;
    modelLoaded = false;
    module = nullptr;
    dir.clear();
    xltest::PdevTest::TearDown();
}

}  // namespace pjltest
