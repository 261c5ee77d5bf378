// Jobs of the sample printer through the built driver set, for the tests of what reaches the
// renderer: the printer made (initialized by the driver when asked) and opened, and the key setting
// and AES password protection of the test process, so that a test can store passwords as the
// driver reads them.
#pragma once

#include "common/crypto/key_settings.h"
#include "common/crypto/password_protect.h"
#include "platctl/control.h"
#include "testkit/testkit.h"

namespace uicoretest {

class SamplePrinterJobTest : public testkit::PlatformTest {
protected:
    // `initialize`: the driver's first-time initialization runs (the device settings stored);
    // `access`: how the printer is opened (0: default access).
    void SetUpPrinter(bool initialize, ACCESS_MASK access)
    {
        testkit::PlatformTest::SetUp();
        output_ = testkit::MakeSamplePrinter(ZPLAT_SAMPLE_PRINTER_NAME, initialize);
        ASSERT_FALSE(output_.empty());
        printer_ = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME, access);
        ASSERT_NE(printer_, nullptr);
        ASSERT_EQ(LoadKeySettingsFile((testkit::DriverDirW() + u"ZUNTAR_K.KEY").c_str()), DWORD(ERROR_SUCCESS));
        const UIENCRYPTION aes{kPasswordAes, 0, 0};
        SetUIEncryptionSettings(&aes);
    }
    void TearDown() override
    {
        SetUIEncryptionSettings(nullptr);
        FreeKeySettings();
        if (printer_) {
            ClosePrinter(printer_);
        }
        testkit::PlatformTest::TearDown();
    }

    // One page of an application's job on the sample printer (a rectangle); `atStart` runs with the
    // DC once the document has started. False when no DC could be made.
    template <class AtStart>
    bool PrintOnePage(LPCWSTR docName, AtStart atStart)
    {
        HDC hdc = CreateDCW(nullptr, ZPLAT_SAMPLE_PRINTER_NAME, nullptr, nullptr);
        EXPECT_NE(hdc, nullptr);
        if (!hdc) {
            return false;
        }
        DOCINFOW doc{};
        doc.cbSize = sizeof doc;
        doc.lpszDocName = docName;
        EXPECT_GT(StartDocW(hdc, &doc), 0);
        atStart(hdc);
        StartPage(hdc);
        Rectangle(hdc, 100, 100, 600, 400);
        EndPage(hdc);
        EndDoc(hdc);
        DeleteDC(hdc);
        return true;
    }

    std::string output_;  // the printer's port file
    HANDLE printer_ = nullptr;
};

}  // namespace uicoretest
