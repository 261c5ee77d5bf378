/*
 * Prints test documents through the Windows printing calls to a sample printer and gives back the
 * bytes that reach its port file. Setting up a test creates the printer and remembers that file,
 * which the later reads depend on. A test can take the driver's settings, change them and print
 * with them, then parse the returned bytes into a job. A separate helper runs an external dump
 * program on a file and returns its listing.
 */
#include "drender/tests/print_app.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "common/settings/devmode_records.h"
#include "winplat/devmode.h"
#include "winplat/spooler.h"

namespace printapp {

void PrintAppTest::SetUp()
{
    testkit::PlatformTest::SetUp();
    portFile = testkit::MakeSamplePrinter(kPrinter);
    // A fatal failure during set-up makes gtest skip the test body, so no test runs without a port
    // file.
    ASSERT_FALSE(portFile.empty());
}

void PrintAppTest::TearDown() { testkit::PlatformTest::TearDown(); }

// A failure is reported but does not end the test, so callers must check for null. The caller
// deletes the returned context.
HDC PrintAppTest::OpenDc(const DEVMODEW* devmode)
{
    HDC dc = CreateDCW(nullptr, kPrinter, nullptr, devmode);
    EXPECT_NE(dc, nullptr) << "CreateDCW: " << GetLastError();
    return dc;
}

std::string PrintAppTest::PortBytes() const { return testkit::ReadFileBytes(portFile); }

// Pages are numbered from 0 for the draw callback. Failed steps are only recorded, so the context
// is still deleted, and the port file is read after the document has ended.
std::string PrintAppTest::Print(int pages, const PageDrawer& draw, const DEVMODEW* devmode, const char16_t* name)
{
    HDC dc = OpenDc(devmode);
    if (!dc) {
        return {};
    }
    DOCINFOW di{sizeof(DOCINFOW), name, nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &di), 0) << GetLastError();
    for (int p = 0; p < pages; ++p) {
        EXPECT_GT(StartPage(dc), 0) << GetLastError();
        draw(dc, p);
        EXPECT_GT(EndPage(dc), 0) << GetLastError();
    }
    EXPECT_GT(EndDoc(dc), 0) << GetLastError();
    EXPECT_TRUE(DeleteDC(dc));
    return PortBytes();
}

std::vector<BYTE> PrintAppTest::DriverDevMode()
{
    HANDLE printer = testkit::OpenTestPrinter(kPrinter);
    EXPECT_NE(printer, nullptr);
    std::u16string name = kPrinter;
    // Mode 0 asks only for the size in bytes, which covers the driver's private part as well; the
    // second call fills the buffer.
    const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
    std::vector<BYTE> dm(size > 0 ? size : 0);
    if (size > 0) {
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name.data(), reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                                      DM_OUT_BUFFER),
                  IDOK);
    }
    ClosePrinter(printer);
    return dm;
}

std::vector<BYTE> PrintAppTest::JpegDevMode()
{
    std::vector<BYTE> dm = DriverDevMode();
    EXPECT_GE(dm.size(), sizeof(DOCDMODE));
    // The cast needs a whole DOCDMODE, so a shorter buffer is returned unchanged.
    if (dm.size() >= sizeof(DOCDMODE)) {
        auto* doc = reinterpret_cast<DOCDMODE*>(dm.data());
        doc->oemDev.nCompressMode = 4;
        doc->oemDev.nJpegCompressRatio = 90;
        doc->oemDev.nJpegSamplingRate = 0;
        doc->oemDev.nColorMode = 0;
    }
    return dm;
}

void DrawRectangles(HDC dc, int count)
{
    // Columns of 100 boxes that never overlap: number 99 is at left 100, top 6040, and number 100
    // starts the next column at left 300, top 100.
    for (int i = 0; i < count; ++i) {
        const int top = 100 + (i % 100) * 60;
        const int left = 100 + (i / 100) * 200;
        EXPECT_TRUE(Rectangle(dc, left, top, left + 100, top + 50));
    }
}

pxl::Job PrintAppTest::Parse(const std::string& bytes)
{
    pxl::Job job;
    const pxl::Result r = pxl::ParseJob(bytes, job);
    EXPECT_TRUE(r.ok) << r.error;
    return job;
}

// Error output is merged into the listing. The status is -1 if the pipe cannot be opened,
// otherwise the raw value from pclose.
std::string PxldumpListing(const std::string& path, int* status)
{
    FILE* p = popen((std::string(ZUNTAR_PXLDUMP) + " '" + path + "' 2>&1").c_str(), "r");
    std::string out;
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) {
        out.append(buf, n);
    }
    *status = pclose(p);
    return out;
}

}  // namespace printapp
