// A driver folder with the sample model (or a variant of its source) attached, a printer on the
// sample driver, and DEVMODE bundles built the way the printer interface builds them.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/system/field_text.h"
#include "dproc/devmode/custom_paper.h"
#include "dproc/exports.h"
#include "dproc/tests/dproc_fixture.h"
#include "testsupport/sample_model_edits.h"
#include "vpdc/vpdc.h"

namespace dproctest {

using sampletest::CompileSampleModel;
using Edits = sampletest::Edits;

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

    // One custom paper: name, size and image rectangle in thousandths of a millimetre, code, unit.
    struct Paper {
        const char16_t* name;
        LONG width, length, left, top, right, bottom;
        SHORT code, unit;
    };
    // Stores the papers as the printer's "CustomPaperData".
    void StoreCustomPapers(std::initializer_list<Paper> papers)
    {
        CUSTOMPAPERDATA data{};
        for (const Paper& p : papers) {
            CUSTOMPAPER& c = data.Papers[data.nPaperCount++];
            SetFieldTextW(reinterpret_cast<BYTE*>(&c) + offsetof(CUSTOMPAPER, szName), sizeof(CUSTOMPAPER::szName),
                          p.name);
            c.nWidth = p.width;
            c.nLength = p.length;
            c.nImageLeft = p.left;
            c.nImageTop = p.top;
            c.nImageRight = p.right;
            c.nImageBottom = p.bottom;
            c.nPaperCode = p.code;
            c.nUnit = p.unit;
        }
        HANDLE admin = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(admin, nullptr);
        ASSERT_TRUE(SetCustomPaperData(admin, &data));
        ClosePrinter(admin);
    }

    static constexpr const WCHAR* kPrinter = ZPLAT_SAMPLE_PRINTER_NAME;
    HANDLE printer_ = nullptr;
};

}  // namespace dproctest
