// A sheet session: a printer on the sample model whose document sheet is opened the way an
// application opens it (DocumentPropertiesW with DM_IN_PROMPT, through the spooler) or whose
// device sheet is opened through the spooler (PrinterPropertiesW), with the real ZUNTAR_C,
// ZUNTAR_U, ZUNTAR_S, ZUNTAR_R and ZUNTAR_D of the driver folder. While the sheet is up the test's
// script (testkit/ui.h) drives it through a SheetSession: the pages by template id, the user's
// actions, OK or Cancel; after it closes the test reads what it left: the sheet's result, the
// DEVMODE handed back and the printer's data.
//
// A test program that uses it depends on zuntar_c, zuntar_u, zuntar_s, zuntar_r, zuntar_d, zuntar_f,
// zuntar_models and zuntar_keys.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platctl/ui_actions.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"

namespace sheettest {

// The bytes of a printer data value of an open printer; empty when it cannot be read.
inline std::string PrinterDataBytes(HANDLE printer, const WCHAR* value)
{
    std::u16string v = value;
    DWORD type = 0;
    DWORD needed = 0;
    GetPrinterDataW(printer, v.data(), &type, nullptr, 0, &needed);
    std::string bytes(needed, '\0');
    if (needed == 0 || GetPrinterDataW(printer, v.data(), &type, reinterpret_cast<BYTE*>(bytes.data()), needed,
                                       &needed) != ERROR_SUCCESS) {
        return {};
    }
    return bytes;
}

enum class SheetKind {
    Document,  // printing preferences: DocumentPropertiesW
    Device,    // printer properties: PrinterPropertiesW
};

// What the sheet left.
struct SheetResult {
    bool shown = false;  // the sheet came up and the script ran
    // DocumentPropertiesW's result (IDOK, IDCANCEL, -1), or PrinterPropertiesW's (TRUE after OK).
    LONG result = -1;
    // Document sheet: the DEVMODE (public part and driver extra) that OK handed back; empty when
    // the sheet ended otherwise.
    std::vector<BYTE> devMode;
    // The printer data of the device settings after the sheet closed (empty when missing).
    std::string devMode01;
    std::string devMode02;
};

// The sheet while it is up: what the script works with.
class SheetSession {
public:
    SheetSession(testkit::UiScript& ui, HWND sheet) : ui_(ui), sheet_(sheet) {}

    HWND Sheet() const { return sheet_; }
    testkit::UiScript& Ui() { return ui_; }

    // The template ids of the sheet's pages, in tab order.
    std::vector<int> PageIds() const { return platctl::SheetPageTemplates(sheet_); }
    // Brings the page made from template `id` to the front as the user does (a click on its tab)
    // and gives its window; null when the sheet has no such page or the current page would not be
    // left.
    HWND Page(int id) { return platctl::PickPage(sheet_, id); }
    // The window of page `id` when the sheet has made it (the page was shown once), without
    // switching pages; null otherwise.
    HWND PageIfMade(int id) const
    {
        const int index = platctl::SheetPageIndex(sheet_, id);
        return index < 0 ? nullptr : reinterpret_cast<HWND>(SendMessageW(sheet_, PSM_INDEXTOHWND, index, 0));
    }
    // The sheet's buttons, as the user presses them.
    bool Ok() { return platctl::PressSheetButton(sheet_, PSBTN_OK); }
    bool Cancel() { return platctl::PressSheetButton(sheet_, PSBTN_CANCEL); }

private:
    testkit::UiScript& ui_;
    HWND sheet_;
};

// The fixture: a fresh state with the sample printer "VORANTHEX QLM720_2ND" (initialized as
// AddPrinterW initializes it), opened with full access, and the test script.
class SheetSessionTest : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter(kPrinter, true).empty());
        printer_ = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(printer_, nullptr);
        ui_ = std::make_unique<testkit::UiScript>();
    }
    // SetUp for a printer on a driver folder of its own, `folder` under the state folder: the
    // driver's files, with the model file that `writeModel` writes to the path it is given.
    void SetUpOnModel(const std::string& folder, const std::function<void(const std::string& vpdPath)>& writeModel)
    {
        testkit::PlatformTest::SetUp();
        const std::string dir = StateDir() + "/" + folder;
        testkit::CopyFolderFiles(testkit::DriverDir(), dir);
        ASSERT_NO_FATAL_FAILURE(writeModel(dir + "/ZUNTAR_D.VPD"));
        std::u16string port;
        ASSERT_FALSE(testkit::TestPrinterFile(kPrinter, &port).empty());
        WCHAR windir[1024];
        const DWORD n = ZPlat_ToWindowsPath(dir.c_str(), windir, 1024);
        ASSERT_TRUE(ZPlat_AddInitializedSamplePrinter(kPrinter, std::u16string(windir, n).c_str(), port.c_str()));
        printer_ = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(printer_, nullptr);
        ui_ = std::make_unique<testkit::UiScript>();
    }
    void TearDown() override
    {
        ui_.reset();
        if (printer_) {
            ClosePrinter(printer_);
        }
        testkit::PlatformTest::TearDown();
    }

    // Opens the sheet, runs `script` while it is up and then presses `end` (PSBTN_OK or
    // PSBTN_CANCEL) unless the script closed the sheet. The document sheet starts from `in` when
    // given (DM_IN_BUFFER), else from the printer's settings; `moreMode` is added to its mode (as
    // DM_NOPERMISSION).
    SheetResult RunSheet(SheetKind kind, const std::function<void(SheetSession&)>& script, int end = PSBTN_CANCEL,
                         const DEVMODEW* in = nullptr, DWORD moreMode = 0)
    {
        SheetResult r;
        ui_->AnswerPropertySheet([&](HWND sheet) {
            r.shown = true;
            SheetSession session(*ui_, sheet);
            if (script) {
                script(session);
            }
            if (!platctl::SheetEnded(sheet)) {
                platctl::PressSheetButton(sheet, end);
            }
        });
        std::u16string name = printerName_;
        if (kind == SheetKind::Device) {
            r.result = PrinterPropertiesW(nullptr, printer_);
        } else {
            const LONG size = DocumentPropertiesW(nullptr, printer_, name.data(), nullptr, nullptr, 0);
            EXPECT_GE(size, static_cast<LONG>(sizeof(DEVMODEW)));
            std::vector<BYTE> out(size > 0 ? static_cast<size_t>(size) : 0);
            std::vector<BYTE> input;
            if (in) {
                input.assign(reinterpret_cast<const BYTE*>(in),
                             reinterpret_cast<const BYTE*>(in) + in->dmSize + in->dmDriverExtra);
            }
            const DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0) | moreMode;
            r.result = DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                           in ? reinterpret_cast<DEVMODEW*>(input.data()) : nullptr, mode);
            if (r.result == IDOK) {
                r.devMode = std::move(out);
            }
        }
        r.devMode01 = PrinterDataBytes(printer_, u"Private DevMode01");
        r.devMode02 = PrinterDataBytes(printer_, u"Private DevMode02");
        return r;
    }

    // The bytes of a printer data value of the fixture's printer; empty when it cannot be read.
    std::string PrinterData(const WCHAR* value) { return PrinterDataBytes(printer_, value); }

    // Prints "page one" and "page two" on the fixture's printer with `devMode` as the printer's
    // settings (the tool `zuntarExe` with the driver folder's modules) and lists the PCL XL stream
    // its file port received (the tool `pxldumpExe`). A step that fails is a test failure.
    std::string PrintTwoPages(std::vector<BYTE> devMode, const char* zuntarExe, const char* pxldumpExe)
    {
        return PrintText(std::move(devMode), "page one\fpage two\n", "two_pages", zuntarExe, pxldumpExe);
    }
    // The same for the text `text` (a form feed starts a page), kept in the state folder as
    // `name`.txt, its listing as `name`.dump.
    std::string PrintText(std::vector<BYTE> devMode, const std::string& text, const std::string& name,
                          const char* zuntarExe, const char* pxldumpExe)
    {
        UsePrinterDevMode(devMode);
        const std::string file = StateDir() + "/" + name + ".txt";
        testkit::WriteFileBytes(file, text);
        std::u16string portWindows;
        const std::string port = testkit::TestPrinterFile(printerName_, &portWindows);
        const std::string run = "ZUNTAR_STATE_DIR='" + StateDir() + "' '" + zuntarExe + "' --driver-dir '" +
                                testkit::DriverDir() + "' print -P '" + testkit::U8(printerName_) + "' '" + file +
                                "' >'" + StateDir() + "/print.out' 2>&1";
        EXPECT_EQ(std::system(run.c_str()), 0) << testkit::ReadFileBytes(StateDir() + "/print.out");
        const std::string dump = StateDir() + "/" + name + ".dump";
        EXPECT_EQ(std::system(("'" + std::string(pxldumpExe) + "' '" + port + "' >'" + dump + "' 2>&1").c_str()), 0);
        return testkit::ReadFileBytes(dump);
    }
    // Makes `devMode` the printer's settings (level 2), as a job printed without its own takes them.
    void UsePrinterDevMode(std::vector<BYTE>& devMode)
    {
        DWORD needed = 0;
        GetPrinterW(printer_, 2, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        EXPECT_TRUE(GetPrinterW(printer_, 2, info.data(), needed, &needed));
        reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pDevMode = reinterpret_cast<DEVMODEW*>(devMode.data());
        EXPECT_TRUE(SetPrinterW(printer_, 2, info.data(), 0));
    }

    static constexpr WCHAR kPrinter[] = ZPLAT_SAMPLE_PRINTER_NAME;
    HANDLE printer_ = nullptr;
    // The printer RunSheet and PrintText use (printer_ is its handle): kPrinter unless a test
    // switches to a second printer of the same state.
    std::u16string printerName_ = kPrinter;
    std::unique_ptr<testkit::UiScript> ui_;
};

}  // namespace sheettest
