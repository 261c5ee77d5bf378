// A printer's names by handle, and whether it is a connection to another machine's printer (no key
// of its own under the local printers' key).
#include <string>

#include "common/system/printer_info.h"
#include "platctl/control.h"
#include "testkit/testkit.h"

namespace {

using testkit::U8;

class PrinterInfoTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
        printer_ = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME);
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override
    {
        ClosePrinter(printer_);
        testkit::PlatformTest::TearDown();
    }
    HANDLE printer_ = nullptr;
};

TEST_F(PrinterInfoTest, NamesCutToTheBuffer)
{
    const std::u16string name = ZPLAT_SAMPLE_PRINTER_NAME;
    WCHAR buf[MAX_PATH];
    ASSERT_TRUE(GetPrinterNameByHandle(printer_, buf, MAX_PATH));
    EXPECT_EQ(U8(buf), U8(name));
    WCHAR small[4] = u"xyz";
    ASSERT_TRUE(GetPrinterNameByHandle(printer_, small, 4));
    EXPECT_EQ(U8(small), U8(name.substr(0, 3)));
    ASSERT_TRUE(GetDriverNameByHandle(printer_, buf, MAX_PATH));
    EXPECT_NE(buf[0], 0);
    EXPECT_FALSE(GetPrinterNameByHandle(nullptr, buf, MAX_PATH));
    EXPECT_EQ(buf[0], 0);
}

// A local printer has its key; once the key is gone the printer reads as a connection.
TEST_F(PrinterInfoTest, ConnectionHasNoLocalKey)
{
    EXPECT_FALSE(IsPrinterConnection(printer_));
    EXPECT_FALSE(IsPrinterConnection(nullptr));
    const std::u16string key =
        std::u16string(u"System\\CurrentControlSet\\Control\\Print\\Printers\\") + ZPLAT_SAMPLE_PRINTER_NAME;
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, (key + u"\\PrinterDriverData").c_str()), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()), ERROR_SUCCESS);
    EXPECT_TRUE(IsPrinterConnection(printer_));
}

}  // namespace
