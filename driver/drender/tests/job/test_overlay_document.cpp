// An 8-page document printed with an overlay form that an earlier job made, the way an application
// prints both jobs; the job's pages rendered by the test-side interpreter show the form on the
// sides the settings choose, under or over the page's own drawing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "drender/tests/print_app.h"
#include "platctl/comctl_control.h"
#include "platctl/control.h"
#include "pxl/pxl_render.h"
#include "testkit/pictures.h"
#include "testkit/ui.h"
#include "testsupport/sample_model_edits.h"

namespace {

std::u16string WindowsPath(const std::string& posix)
{
    WCHAR w[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), w, 1024);
    return std::u16string(w, n);
}

// The spool's memory block: a page store holds one at first and takes another for each 64 KB more.
constexpr SIZE_T kSpoolBlockBytes = 65536;

// Device dots at 600 dpi; pictures are rendered at 20 dpi, 30 dots a pixel.
constexpr int kDotsPerPixel = 30;

void FillDots(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT r{x0, y0, x1, y1};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

bool IsColour(COLORREF c, COLORREF want)
{
    const auto near = [](int a, int b) { return a - b < 60 && b - a < 60; };
    return near(GetRValue(c), GetRValue(want)) && near(GetGValue(c), GetGValue(want)) &&
           near(GetBValue(c), GetBValue(want));
}

class OverlayDocumentTest : public printapp::PrintAppTest {
protected:
    void SetUp() override
    {
        printapp::PrintAppTest::SetUp();
        dir = testkit::MakeTempDir("ovldoc");
        ui = std::make_unique<testkit::UiScript>();
    }
    void TearDown() override
    {
        ui.reset();
        testkit::RemoveTree(dir);
        printapp::PrintAppTest::TearDown();
    }
    // The earlier job: one page with a red square from (300, 300) to (900, 900), saved as a form.
    void MakeForm()
    {
        std::vector<BYTE> dm = DriverDevMode();
        reinterpret_cast<DOCDMODE*>(dm.data())->oemDev.bCreateForm = 1;
        ui->AnswerFileDialog(WindowsPath(dir + "/square.VFO"));
        Print(
            1, [](HDC dc, int) { FillDots(dc, 300, 300, 900, 900, RGB(255, 0, 0)); },
            reinterpret_cast<DEVMODEW*>(dm.data()));
        ASSERT_GT(testkit::ReadFileBytes(dir + "/square.VFO").size(), 96u);
    }
    // The document: page p has a black square from (600, 600 + 300 p) to (1200, 1200 + 300 p); on
    // the first page it overlaps the form's square.
    std::vector<testkit::Picture> PrintDocument(BYTE pages, BYTE laying)
    {
        std::vector<BYTE> dm = DriverDevMode();
        OEMDEV& s = reinterpret_cast<DOCDMODE*>(dm.data())->oemDev;
        s.bOverlay = 1;
        s.nFormListPos = 0;
        s.nOverlay = pages;
        s.nFormLaying = laying;
        const std::string bytes = Print(
            8, [](HDC dc, int p) { FillDots(dc, 600, 600 + 300 * p, 1200, 1200 + 300 * p, RGB(0, 0, 0)); },
            reinterpret_cast<DEVMODEW*>(dm.data()));
        const pxl::Job job = Parse(bytes);
        std::vector<testkit::Picture> pictures;
        pxl::RenderOptions options;
        options.dpi = 20;
        const pxl::RenderResult r =
            pxl::Render(job.stream, options, [&](int, HDC dc) { pictures.push_back(testkit::Capture(dc)); });
        EXPECT_TRUE(r.ok) << r.error;
        return pictures;
    }

    std::string dir;
    std::unique_ptr<testkit::UiScript> ui;
};

TEST_F(OverlayDocumentTest, FormOnTheChosenPagesUnderOrOverThePage)
{
    MakeForm();
    struct Case {
        const char* name;
        BYTE pages;   // nOverlay: 2 all, 3 first, 4 even, 5 odd
        BYTE laying;  // 0 under the page, 1 over it
        std::vector<bool> withForm;
    };
    const Case cases[] = {
        {"every page, under", 2, 0, {true, true, true, true, true, true, true, true}},
        {"the first page, over", 3, 1, {true, false, false, false, false, false, false, false}},
        {"even pages, under", 4, 0, {false, true, false, true, false, true, false, true}},
        {"odd pages, over", 5, 1, {true, false, true, false, true, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<testkit::Picture> pages = PrintDocument(c.pages, c.laying);
        ASSERT_EQ(pages.size(), 8u);
        for (int p = 0; p < 8; ++p) {
            SCOPED_TRACE("page " + std::to_string(p + 1));
            const testkit::Picture& page = pages[p];
            // The form's square alone (left of the page's square), and the page's own square.
            const COLORREF formOnly = page.At(400 / kDotsPerPixel, 450 / kDotsPerPixel);
            EXPECT_EQ(IsColour(formOnly, RGB(255, 0, 0)), c.withForm[p]);
            EXPECT_TRUE(IsColour(page.At(1050 / kDotsPerPixel, (1050 + 300 * p) / kDotsPerPixel), RGB(0, 0, 0)));
            if (p == 0 && c.withForm[0]) {
                // Where both squares lie, the one drawn last shows.
                const COLORREF both = page.At(750 / kDotsPerPixel, 750 / kDotsPerPixel);
                EXPECT_TRUE(IsColour(both, c.laying == 1 ? RGB(255, 0, 0) : RGB(0, 0, 0)));
            }
        }
    }
}

// What the driver records for a page passes its own form check: a form made of a page with text in
// a downloaded TrueType font (characters outside the resident fonts), a picture and paths is taken
// by later jobs, which print it whole with its own font downloaded and removed inside it. The job
// that made the form leaves the printer's port as it was.
TEST_F(OverlayDocumentTest, APageTheDriverRecordedPrintsAsAForm)
{
    // The port file holds the last job (a job's start first: a port file takes only jobs).
    const std::string lastJob = "\x1B%-12345X@PJL the last job";
    testkit::WriteFileBytes(portFile, lastJob);
    std::vector<BYTE> dm = DriverDevMode();
    reinterpret_cast<DOCDMODE*>(dm.data())->oemDev.bCreateForm = 1;
    ui->AnswerFileDialog(WindowsPath(dir + "/mixed.VFO"));
    Print(
        1,
        [](HDC dc, int) {
            LOGFONTW lf{};
            lf.lfHeight = -200;
            lstrcpyW(lf.lfFaceName, u"DejaVu Sans");
            HFONT font = CreateFontIndirectW(&lf);
            HGDIOBJ old = SelectObject(dc, font);
            const std::u16string text = u"Form \u03b1\u03b2\u03b3 \u0436";
            ExtTextOutW(dc, 300, 300, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
            SelectObject(dc, old);
            DeleteObject(font);
            BYTE bits[16 * 16 * 3];
            for (size_t i = 0; i < sizeof bits; ++i) {
                bits[i] = static_cast<BYTE>(i * 7);
            }
            BITMAPINFO bmi{};
            bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, 16, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
            StretchDIBits(dc, 300, 600, 320, 320, 0, 0, 16, 16, bits, &bmi, DIB_RGB_COLORS, SRCCOPY);
            Ellipse(dc, 800, 800, 1400, 1200);
        },
        reinterpret_cast<DEVMODEW*>(dm.data()));
    EXPECT_EQ(PortBytes(), lastJob) << "a job that makes a form prints nothing";
    const std::string form = testkit::ReadFileBytes(dir + "/mixed.VFO");
    ASSERT_GT(form.size(), 96u);
    pxl::Stream drawing;
    ASSERT_TRUE(pxl::ParseOperators(form.substr(96), drawing).ok);
    EXPECT_FALSE(drawing.All("BeginFontHeader").empty()) << "the form downloads its font";
    EXPECT_EQ(drawing.All("BeginFontHeader").size(), drawing.All("RemoveFont").size());
    EXPECT_FALSE(drawing.All("ReadImage").empty());

    std::vector<BYTE> job = DriverDevMode();
    OEMDEV& s = reinterpret_cast<DOCDMODE*>(job.data())->oemDev;
    s.bOverlay = 1;
    s.nFormListPos = 0;
    const std::string bytes = Print(
        2, [](HDC dc, int p) { FillDots(dc, 600, 2000 + 300 * p, 1200, 2600 + 300 * p, RGB(0, 0, 0)); },
        reinterpret_cast<DEVMODEW*>(job.data()));
    const pxl::Job parsed = Parse(bytes);
    ASSERT_EQ(parsed.stream.All("ExecStream").size(), 2u) << "the form on both pages";
    pxl::RenderOptions options;
    options.dpi = 20;
    const pxl::RenderResult r = pxl::Render(parsed.stream, options, [](int, HDC) {});
    EXPECT_TRUE(r.ok) << r.error;
}

// On the older platform the user's forms are kept in the profile file VXFORM.INI of the Windows
// folder, under the printer's name: the job prints the form listed there, and without that list no
// form (whatever the registry holds).
TEST_F(OverlayDocumentTest, FormsOfTheProfileFileOnTheOlderPlatform)
{
    MakeForm();
    ZPlat_SetOsVersion(4, 0, 1381, VER_PLATFORM_WIN32_NT);
    const auto formOnFirstPage = [&] {
        const std::vector<testkit::Picture> pages = PrintDocument(3, 0);
        return !pages.empty() && IsColour(pages[0].At(400 / kDotsPerPixel, 450 / kDotsPerPixel), RGB(255, 0, 0));
    };
    EXPECT_FALSE(formOnFirstPage()) << "a form of the registry printed on the older platform";
    WCHAR windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    const std::u16string ini = std::u16string(windows) + u"\\VXFORM.INI";
    const std::u16string form = WindowsPath(dir + "/square.VFO");
    ASSERT_TRUE(WritePrivateProfileStringW(kPrinter, u"FormCount", u"1", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(kPrinter, u"Form1", form.c_str(), ini.c_str()));
    EXPECT_TRUE(formOnFirstPage());
}

// A form-creation job that does not end well saves no form, and nobody is asked for a file: one
// the application aborts after its page, and one whose page could not be kept whole (the driver's
// spool refuses more memory while the page is drawn, so its bytes are cut short).
TEST_F(OverlayDocumentTest, AnAbortedOrFailedFormJobSavesNoForm)
{
    struct Case {
        const char* what;
        bool abort;
    };
    for (const Case& c : {Case{"aborted by the application", true}, Case{"the driver's writes fail", false}}) {
        SCOPED_TRACE(c.what);
        ui.reset();  // the old script unhooks itself before the new one hooks in
        ui = std::make_unique<testkit::UiScript>();
        ui->AnswerFileDialog(WindowsPath(dir + "/form.VFO"));
        std::vector<BYTE> dm = DriverDevMode();
        reinterpret_cast<DOCDMODE*>(dm.data())->oemDev.bCreateForm = 1;
        HDC dc = OpenDc(reinterpret_cast<const DEVMODEW*>(dm.data()));
        ASSERT_NE(dc, nullptr);
        DOCINFOW di{sizeof(DOCINFOW), u"Form", nullptr, nullptr, 0};
        ASSERT_GT(StartDocW(dc, &di), 0);
        ASSERT_GT(StartPage(dc), 0);
        if (!c.abort) {
            ZPlat_SetAllocLimit(kSpoolBlockBytes);  // the page store cannot grow past its first block
        }
        // 15,000 squares: several blocks of the page's bytes.
        for (int i = 0; i < 15000; ++i) {
            const int x = 300 + (i % 100) * 40, y = 300 + (i / 100) * 40;
            FillDots(dc, x, y, x + 20, y + 20, RGB(255, 0, 0));
        }
        ZPlat_SetAllocLimit(0);
        EXPECT_GT(EndPage(dc), 0);
        if (c.abort) {
            EXPECT_GT(AbortDoc(dc), 0);
        } else {
            EndDoc(dc);
        }
        EXPECT_TRUE(DeleteDC(dc));
        EXPECT_EQ(ui->PendingAnswers(), 1u) << "no file dialog was shown";
        EXPECT_EQ(testkit::ReadFileBytes(dir + "/form.VFO"), "");
        EXPECT_EQ(PortBytes(), "");
    }
}

// A model that keeps its overlays on the device (the sample model with the device kind instead of
// form files): the overlay the user chose is named in the job's header (its id, where it is kept,
// the pages and the placement) for the device to lay under or over the pages, and the pages carry
// no form of the driver's. Printed through CreateDCW, the job read back with pxldump.
class DeviceOverlayDocumentTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        const std::string driver = StateDir() + "/device_overlay_driver";
        testkit::CopyFolderFiles(testkit::DriverDir(), driver);
        sampletest::WriteSampleModel(
            {{"    Overlay                 \"SoftOverlay\"\n", "    Overlay                 \"DeviceOverlay\"\n"}},
            driver + "/ZUNTAR_D.VPD");
        port_ = testkit::TestPrinterFile(kPrinter, &portWindows_);
        ASSERT_FALSE(port_.empty());
        ASSERT_TRUE(ZPlat_AddInitializedSamplePrinter(kPrinter, WindowsPath(driver).c_str(), portWindows_.c_str()));
    }

    // The printer's DEVMODE with the driver's private part, the overlay group set.
    std::vector<BYTE> OverlayDevMode(BYTE on, const char* id, DWORD location, BYTE pages, BYTE laying)
    {
        HANDLE printer = testkit::OpenTestPrinter(kPrinter);
        EXPECT_NE(printer, nullptr);
        std::u16string name = kPrinter;
        const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
        std::vector<BYTE> dm(size > 0 ? static_cast<size_t>(size) : 0);
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name.data(), reinterpret_cast<DEVMODEW*>(dm.data()), nullptr,
                                      DM_OUT_BUFFER),
                  IDOK);
        ClosePrinter(printer);
        EXPECT_GE(dm.size(), sizeof(DOCDMODE));
        if (dm.size() >= sizeof(DOCDMODE)) {
            OEMDEV& s = reinterpret_cast<DOCDMODE*>(dm.data())->oemDev;
            s.bOverlay = on;
            s.nFormListPos = 0;
            std::memset(s.szOvlFname_PS, 0, sizeof s.szOvlFname_PS);
            std::memcpy(s.szOvlFname_PS, id, std::strlen(id));
            s.dwOvlSrcType = location;
            s.nOverlay = pages;
            s.nFormLaying = laying;
        }
        return dm;
    }

    // Prints two pages, a black square on each, and gives back pxldump's listing of the job.
    std::string PrintAndDump(const std::vector<BYTE>& dm, const std::string& name)
    {
        std::remove(port_.c_str());
        HDC dc = CreateDCW(nullptr, kPrinter, nullptr, reinterpret_cast<const DEVMODEW*>(dm.data()));
        EXPECT_NE(dc, nullptr);
        if (!dc) {
            return {};
        }
        DOCINFOW di{sizeof(DOCINFOW), u"Device overlay", nullptr, nullptr, 0};
        EXPECT_GT(StartDocW(dc, &di), 0);
        for (int p = 0; p < 2; ++p) {
            EXPECT_GT(StartPage(dc), 0);
            FillDots(dc, 600, 600 + 300 * p, 1200, 1200 + 300 * p, RGB(0, 0, 0));
            EXPECT_GT(EndPage(dc), 0);
        }
        EXPECT_GT(EndDoc(dc), 0);
        DeleteDC(dc);
        const std::string file = testkit::PictureDir("drender") + "/" + name + ".pxl";
        testkit::WriteFileBytes(file, testkit::ReadFileBytes(port_));
        int status = 0;
        const std::string out = printapp::PxldumpListing(file, &status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }

    static constexpr const char16_t* kPrinter = u"Device overlay printer";
    std::string port_;
    std::u16string portWindows_;
};

TEST_F(DeviceOverlayDocumentTest, TheChosenDeviceOverlayIsNamedForTheDevice)
{
    struct Case {
        const char* what;
        BYTE on;
        const char* id;
        DWORD location;  // the model's OvlForm_Location ids: 0 this computer, 1 the printer
        BYTE pages;      // 2 all, 3 first, 4 even, 5 odd
        BYTE laying;     // 0 behind, 1 in front
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"every page, behind, kept on the printer",
         1,
         "LOGO7",
         1,
         2,
         0,
         {"@PJL SET FORMNAME=\"LOGO7\"", "@PJL SET FORMLOCATION=DEVICE", "@PJL SET FORMPAGES=ALL",
          "@PJL SET FORMPLACEMENT=BACK"}},
        {"the first page, in front",
         1,
         "LOGO7",
         1,
         3,
         1,
         {"@PJL SET FORMNAME=\"LOGO7\"", "@PJL SET FORMLOCATION=DEVICE", "@PJL SET FORMPAGES=FIRST",
          "@PJL SET FORMPLACEMENT=FRONT"}},
        {"even pages, from this computer's list",
         1,
         "HEAD2",
         0,
         4,
         0,
         {"@PJL SET FORMNAME=\"HEAD2\"", "@PJL SET FORMLOCATION=LOCAL", "@PJL SET FORMPAGES=EVEN",
          "@PJL SET FORMPLACEMENT=BACK"}},
        {"odd pages, in front", 1, "LOGO7", 1, 5, 1, {"@PJL SET FORMPAGES=ODD", "@PJL SET FORMPLACEMENT=FRONT"}},
        {"overlay off", 0, "LOGO7", 1, 2, 0, {}},
        {"no overlay chosen", 1, "", 1, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string log;
        ZPlat_SetLogSink([](const char* line, void* to) { *static_cast<std::string*>(to) += std::string(line) + "\n"; },
                         &log);
        const std::string dump =
            PrintAndDump(OverlayDevMode(c.on, c.id, c.location, c.pages, c.laying), "device-overlay");
        ZPlat_SetLogSink(nullptr, nullptr);
        // The log tells what the job does: nothing of a job that names the device's overlay (no
        // form file is looked for), and that a job with none chosen prints without one.
        const bool without = c.on && !c.id[0];
        EXPECT_EQ(log.find("the job prints without the overlay") != std::string::npos, without) << log;
        EXPECT_EQ(log.find("not a full file path"), std::string::npos) << log;
        ASSERT_NE(dump.find("BeginSession"), std::string::npos) << dump;
        for (const std::string& line : c.lines) {
            EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump.substr(0, 3000);
        }
        if (c.lines.empty()) {
            EXPECT_EQ(dump.find("@PJL SET FORM"), std::string::npos) << dump.substr(0, 3000);
        }
        // The device lays the overlay: the pages hold their own drawing only, no form of the
        // driver's (no stream it defines or runs).
        EXPECT_EQ(dump.find("BeginStream"), std::string::npos);
        EXPECT_EQ(dump.find("ExecStream"), std::string::npos);
        size_t pages = 0;
        for (size_t at = dump.find("BeginPage"); at != std::string::npos; at = dump.find("BeginPage", at + 1)) {
            ++pages;
        }
        EXPECT_EQ(pages, 2u);
    }
}

}  // namespace
