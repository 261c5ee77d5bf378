// A driver folder with the sample model (or a variant of its source) attached, a printer on the
// sample driver, and DEVMODE bundles built the way the printer interface builds them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/settings/devmode_records.h"
#include "dproc/exports.h"
#include "dproc/tests/dproc_fixture.h"
#include "vpdc/vpdc.h"

namespace dproctest {

using Edits = std::vector<std::pair<std::string, std::string>>;

// The sample model's source with each edit's first text replaced by its second (the first must be
// there), compiled.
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

class DevModeTest : public DriverFolderTest {
protected:
    void SetUp() override
    {
        DriverFolderTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
        printer_ = testkit::OpenTestPrinter(kPrinter);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override
    {
        if (printer_) {
            ClosePrinter(printer_);
        }
        DriverFolderTest::TearDown();
    }

    // Attaches the library on the sample model with `edits`, without ZUNTAR_D (so that every
    // capability is answered here).
    void AttachModel(const Edits& edits = {})
    {
        Populate({"ZUNTAR_D.VPD"}, nullptr);
        Write("ZUNTAR_D.VPD", CompileSampleModel(edits));
        Attach();
    }

    // A bundle as the printer interface makes it: the session's printer handle in the settings,
    // then the document and device defaults.
    std::unique_ptr<SELFDMODE> NewBundle(LPCWSTR printerName = kPrinter)
    {
        auto b = std::make_unique<SELFDMODE>();
        SetSettingsPrinter(&b->docDMode.oemDev, printer_);
        Prc_ResetDocDMode(&b->docDMode.dmPublic, &b->docDMode.oemDev, 0, printerName);
        Prc_ResetDevDMode(&b->devDMode);
        return b;
    }
    // Attaches the library on the sample model with `edits` (AttachModel) and makes a bundle
    // (NewBundle): the start of most DEVMODE service tests.
    std::unique_ptr<SELFDMODE> AttachedBundle(const Edits& edits = {})
    {
        AttachModel(edits);
        return NewBundle();
    }
    static DEVMODEW* Dm(SELFDMODE& b) { return &b.docDMode.dmPublic; }
    static OEMDEV* Oem(SELFDMODE& b) { return &b.docDMode.oemDev; }

    // Merges an application's DEVMODE into the bundle.
    void Merge(SELFDMODE& b, const DEVMODEW& src)
    {
        Prc_MergeDMode(Dm(b), Oem(b), 0, &src, kPrinter, &b.devDMode.DevOption);
    }
    static DEVMODEW Source(DWORD fields)
    {
        DEVMODEW d{};
        d.dmSpecVersion = DM_SPECVERSION;
        d.dmSize = sizeof(DEVMODEW);
        d.dmFields = fields;
        return d;
    }

    static constexpr const WCHAR* kPrinter = ZPLAT_SAMPLE_PRINTER_NAME;
    HANDLE printer_ = nullptr;
};

}  // namespace dproctest
