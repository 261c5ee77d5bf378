// A printer's names by handle, and whether it is a connection to another machine's printer (no key
// of its own under the local printers' key).
#include <cstring>
#include <string>
#include <vector>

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

// A record is asked for once when it fits the first buffer, and again at the size the first call
// names when it does not; a call that fails hands nothing out.
TEST(SpoolerRecord, AskedAgainOnlyWhenItDoesNotFit)
{
    const struct {
        const char* what;
        DWORD size;   // of the record
        bool fails;   // the call fails for another reason than the buffer's size
        int calls;    // calls made
        bool handed;  // the record handed to `use`
    } cases[] = {
        {"small", 40, false, 1, true},
        {"exactly the first buffer", kSpoolerRecordFirstTry, false, 1, true},
        {"one byte more", kSpoolerRecordFirstTry + 1, false, 2, true},
        {"large", 100000, false, 2, true},
        {"failing", 40, true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int calls = 0;
        auto call = [&](BYTE* buf, DWORD bytes, DWORD* needed) {
            ++calls;
            if (c.fails) {
                return FALSE;
            }
            *needed = c.size;
            if (bytes < c.size) {
                return FALSE;
            }
            std::memset(buf, 0x5A, c.size);
            return TRUE;
        };
        bool handed = false;
        const bool ok =
            UseSpoolerRecord(call, [&](const BYTE* rec) { handed = rec[0] == 0x5A && rec[c.size - 1] == 0x5A; });
        EXPECT_EQ(ok, c.handed);
        EXPECT_EQ(handed, c.handed);
        EXPECT_EQ(calls, c.calls);
    }
}

// A printer whose records are larger than the first buffer (long texts) answers as any other.
TEST_F(PrinterInfoTest, LargeRecordsAreReadWhole)
{
    DWORD needed = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> buf(needed);
    ASSERT_TRUE(GetPrinterW(printer_, 2, buf.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
    // Texts of 4,096 characters each, the most the spooler keeps.
    std::u16string comment(4096, u'c');
    std::u16string location(4096, u'l');
    std::u16string parameters(4096, u'p');
    info->pComment = comment.data();
    info->pLocation = location.data();
    info->pParameters = parameters.data();
    info->Attributes |= PRINTER_ATTRIBUTE_RAW_ONLY;
    HANDLE admin = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME, PRINTER_ALL_ACCESS);
    ASSERT_NE(admin, nullptr);
    EXPECT_TRUE(SetPrinterW(admin, 2, buf.data(), 0));
    ClosePrinter(admin);
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    ASSERT_GT(needed, kSpoolerRecordFirstTry);
    GetPrinterW(printer_, 1, nullptr, 0, &needed);
    ASSERT_GT(needed, kSpoolerRecordFirstTry);

    WCHAR name[MAX_PATH];
    ASSERT_TRUE(GetPrinterNameByHandle(printer_, name, MAX_PATH));
    EXPECT_EQ(U8(name), U8(ZPLAT_SAMPLE_PRINTER_NAME));
    WCHAR driver[MAX_PATH];
    ASSERT_TRUE(GetDriverNameByHandle(printer_, driver, MAX_PATH));
    WCHAR driver2[MAX_PATH];
    ASSERT_TRUE(GetPrinterDriverName2(printer_, nullptr, driver2, MAX_PATH));
    EXPECT_EQ(U8(driver2), U8(driver));
    DWORD attributes = 0;
    ASSERT_TRUE(GetPrinterAttributes(printer_, &attributes));
    EXPECT_NE(attributes & PRINTER_ATTRIBUTE_RAW_ONLY, 0u);
    EXPECT_FALSE(IsPrinterConnection(printer_));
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
