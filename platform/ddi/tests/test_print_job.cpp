// Printer DCs and the job: the order of the driver's calls and the document events, ResetDC in
// the middle of a job, the job's bytes, escapes, and drivers that fail.
#include "ddi/tests/ddi_test.h"
#include "winplat/devmode.h"

using namespace ddi_test;
using testkit::ReadFileBytes;

namespace {

using Lines = std::vector<std::string>;

// Turns the job number, which StartDocW hands out only at run time, into text that can be joined
// to an expected log line.
std::string S(int v) { return std::to_string(v); }

class PrintJobTest : public PrinterTest {};

// One page is printed with one call of each kind, and the driver's complete log is compared in
// order, so an extra, missing or swapped call fails the test. The log is read after DeleteDC
// because the clean-up calls are part of what is checked.
TEST_F(PrintJobTest, SmallDocumentReachesTheDriverAsItsCalls)
{
    HDC dc = Open();
    ASSERT_NE(dc, nullptr);
    DOCINFOW di{sizeof(DOCINFOW), u"Small", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &di);
    ASSERT_GT(job, 0);
    ASSERT_GT(StartPage(dc), 0);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(Rectangle(dc, 10, 10, 60, 40));  // pen and brush
    MoveToEx(dc, 5, 100, nullptr);
    EXPECT_TRUE(LineTo(dc, 150, 100));  // one cosmetic segment
    RECT r{100, 10, 150, 30};
    EXPECT_TRUE(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH))));
    // The memory DC and its bitmap add nothing to the expected log; the BitBlt out of them is what
    // arrives at the driver, as DrvCopyBits.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bm = CreateCompatibleBitmap(dc, 8, 8);
    HGDIOBJ old = SelectObject(mem, bm);
    EXPECT_TRUE(BitBlt(dc, 20, 60, 8, 8, mem, 0, 0, SRCCOPY));
    // The bitmap must be out of the DC before it is deleted, so the old one is selected back
    // first.
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    EXPECT_TRUE(TextOutW(dc, 20, 120, u"Hi", 2));
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    ASSERT_TRUE(DeleteDC(dc));

    // The surface is enabled after STARTDOCPRE, not when the DC is created, and the font is
    // destroyed with the DC rather than at the end of the page. The number after a call's name
    // says which PDEV it belongs to, here 1 throughout. The last number of DrvEndDoc is 0 for a
    // document that ended normally; the abort tests below expect 1 there.
    const Lines expected = {
        "Event QUERYFILTER",   "Event CREATEDCPRE", "DrvEnablePDEV 1 320 312", "DrvCompletePDEV 1",
        "Event CREATEDCPOST",  "Event STARTDOCPRE", "DrvEnableSurface 1",      "DrvStartDoc 1 Small " + S(job),
        "Event STARTDOCPOST",  "Event STARTPAGE",   "DrvStartPage 1",          "DrvStrokeAndFillPath 1",
        "DrvLineTo 1",         "DrvBitBlt 1",       "DrvCopyBits 1",           "DrvGetGlyphMode 1",
        "DrvTextOut 1",        "Event ENDPAGE",     "DrvSendPage 1",           "Event ENDDOCPRE",
        "DrvEndDoc 1 0",       "Event ENDDOCPOST",  "Event DELETEDC",          "DrvDestroyFont",
        "DrvDisableSurface 1", "DrvDisablePDEV 1"};
    EXPECT_EQ(driver.Log(), expected);
    ExpectNoLeftovers();
}

// A reset between two pages replaces the PDEV while the job goes on: page 1 is sent through PDEV 1
// and page 2 through PDEV 2, both under one job number.
TEST_F(PrintJobTest, TwoPagesWithResetDcBetweenThem)
{
    DEVMODEW portrait{};
    portrait.dmSize = sizeof portrait;
    // dmFields marks which members count, so without this bit the orientation would not be a
    // request. The landscape copy below inherits both the size and this mask.
    portrait.dmFields = DM_ORIENTATION;
    portrait.dmOrientation = DMORIENT_PORTRAIT;
    DEVMODEW landscape = portrait;
    landscape.dmOrientation = DMORIENT_LANDSCAPE;
    std::vector<int> orientations;
    // The hook has to be in place before CreateDCW, since the first DrvEnablePDEV happens there. A
    // call that brings no DEVMODE is recorded as 0, which matches neither orientation and so fails
    // the comparison at the end.
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == INDEX_DrvEnablePDEV) {
            orientations.push_back(c.pvIn ? static_cast<DEVMODEW*>(c.pvIn)->dmOrientation : 0);
        }
    });
    HDC dc = CreateDCW(nullptr, u"Recorder", nullptr, &portrait);
    ASSERT_NE(dc, nullptr);
    DOCINFOW di{sizeof(DOCINFOW), u"Report", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &di);
    ASSERT_GT(job, 0);
    ASSERT_GT(StartPage(dc), 0);
    // Without a pen the rectangle has no outline, so it arrives as DrvFillPath and not as the
    // DrvStrokeAndFillPath of the small document.
    SelectObject(dc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(Rectangle(dc, 0, 0, 10, 10));
    ASSERT_GT(EndPage(dc), 0);
    // The reset is made after EndPage and before the next StartPage, because inside a page it is
    // refused. On success it returns the same handle, so dc stays valid for the second page.
    ASSERT_EQ(ResetDCW(dc, &landscape), dc);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_TRUE(PatBlt(dc, 0, 0, 10, 10, BLACKNESS));
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    ASSERT_TRUE(DeleteDC(dc));

    // PDEV 2 is enabled and completed before DrvResetPDEV passes the state from 1 to 2, and only
    // then is PDEV 1 taken down. The new surface gets its own DrvStartDoc with the same job
    // number. PDEV 1 sees no DrvEndDoc, and the STARTDOC events are not repeated, since for the
    // application it is still one document.
    const Lines expected = {"Event QUERYFILTER",       "Event CREATEDCPRE",
                            "DrvEnablePDEV 1 320 312", "DrvCompletePDEV 1",
                            "Event CREATEDCPOST",      "Event STARTDOCPRE",
                            "DrvEnableSurface 1",      "DrvStartDoc 1 Report " + S(job),
                            "Event STARTDOCPOST",      "Event STARTPAGE",
                            "DrvStartPage 1",          "DrvFillPath 1",
                            "Event ENDPAGE",           "DrvSendPage 1",
                            "Event RESETDCPRE",        "DrvEnablePDEV 2 320 312",
                            "DrvCompletePDEV 2",       "DrvResetPDEV 1 2",
                            "DrvDisableSurface 1",     "DrvDisablePDEV 1",
                            "DrvEnableSurface 2",      "DrvStartDoc 2 Report " + S(job),
                            "Event RESETDCPOST",       "Event STARTPAGE",
                            "DrvStartPage 2",          "DrvBitBlt 2",
                            "Event ENDPAGE",           "DrvSendPage 2",
                            "Event ENDDOCPRE",         "DrvEndDoc 2 0",
                            "Event ENDDOCPOST",        "Event DELETEDC",
                            "DrvDisableSurface 2",     "DrvDisablePDEV 2"};
    EXPECT_EQ(driver.Log(), expected);
    EXPECT_EQ(orientations, (std::vector<int>{DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE}));
    ExpectNoLeftovers();
}

// With no document open there is no surface to move over, so the reset ends at disabling PDEV 1,
// and DrvEnableSurface appears for neither PDEV. The log is compared before DeleteDC, which is why
// PDEV 2 is not yet disabled in it.
TEST_F(PrintJobTest, ResetDcOutsideADocumentLeavesTheSurfaceForTheNextOne)
{
    HDC dc = Open();
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    ASSERT_EQ(ResetDCW(dc, &dm), dc);
    EXPECT_EQ(driver.Log("Drv"), (Lines{"DrvEnablePDEV 1 320 312", "DrvCompletePDEV 1", "DrvEnablePDEV 2 320 312",
                                        "DrvCompletePDEV 2", "DrvResetPDEV 1 2", "DrvDisablePDEV 1"}));
    DeleteDC(dc);
    ExpectNoLeftovers();
}

// A reset during a page must fail before the driver hears of it: a null handle, the printer state
// error and no DrvResetPDEV. The page and the document are still open afterwards and are closed in
// the usual order.
TEST_F(PrintJobTest, ResetDcInsideAPageIsRefused)
{
    HDC dc = OpenPage();
    EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_STATE));
    EXPECT_TRUE(driver.Log("DrvResetPDEV").empty());
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
}

// With writeJob set, the recording driver writes one line for the start, one for each page and one
// for the end, so two empty pages give four lines. The file is read after EndDoc and DeleteDC,
// when the job is finished.
TEST_F(PrintJobTest, TheDriversBytesArriveInTheJobFile)
{
    SetOptions([](RECDRV_OPTIONS& o) { o.writeJob = TRUE; });
    HDC dc = Open();
    DOCINFOW di{sizeof(DOCINFOW), u"Bytes", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_EQ(ReadFileBytes(output), "start Bytes\npage 1\npage 2\nend\n");
}

TEST_F(PrintJobTest, OutputFileOfTheDocumentTakesTheBytes)
{
    SetOptions([](RECDRV_OPTIONS& o) { o.writeJob = TRUE; });
    const std::string file = StateDir() + "/elsewhere.prn";
    WCHAR winFile[1024];
    // DOCINFOW takes a Windows path while the test reads the file by its host path, so the same
    // file is named in both forms.
    ZPlat_ToWindowsPath(file.c_str(), winFile, 1024);
    HDC dc = Open();
    DOCINFOW di{sizeof(DOCINFOW), u"Routed", winFile, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // No page was started, so the job consists of just its start and end lines.
    EXPECT_EQ(ReadFileBytes(file), "start Routed\nend\n");
}

// Aborting ends the document with 1 as the last number of DrvEndDoc and raises one ABORTDOC event.
// The page is gone with the job, so the EndPage that follows is an error, and nothing the driver
// had written remains in the output.
TEST_F(PrintJobTest, AbortedDocumentEndsWithAbortAndLeavesNoJobFile)
{
    SetOptions([](RECDRV_OPTIONS& o) { o.writeJob = TRUE; });
    HDC dc = OpenPage();
    ASSERT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(driver.Log("DrvEndDoc"), Lines{"DrvEndDoc 1 1"});
    EXPECT_EQ(driver.Log("Event ABORTDOC").size(), 1u);
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    DeleteDC(dc);
    EXPECT_EQ(ReadFileBytes(output), "");
    ExpectNoLeftovers();
}

// Deleting the DC with a page open counts as an abort: the DELETEDC event comes first, then
// DrvEndDoc with 1, then the surface and the PDEV go. No DrvSendPage stands among these last four
// calls.
TEST_F(PrintJobTest, DeleteDcInTheMiddleOfADocumentAbandonsIt)
{
    HDC dc = OpenPage();
    ASSERT_TRUE(DeleteDC(dc));
    const Lines log = driver.Log();
    // Stepping back four entries from the end needs a log of at least that length, so a shorter
    // one has to stop the test here.
    ASSERT_GE(log.size(), 4u);
    const Lines tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (Lines{"Event DELETEDC", "DrvEndDoc 1 1", "DrvDisableSurface 1", "DrvDisablePDEV 1"}));
    ExpectNoLeftovers();
}

TEST_F(PrintJobTest, PrinterWithoutDocumentEventsGetsTheDriverCallsOnly)
{
    // The second printer is made with false as its last argument, and the test then expects a log
    // free of events while the page still goes through the driver.
    ASSERT_FALSE(testkit::MakeRecordingPrinter(u"Plain", false).empty());
    HDC dc = Open(u"Plain");
    DOCINFOW di{sizeof(DOCINFOW), u"Quiet", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    EXPECT_TRUE(driver.Log("Event").empty());
    EXPECT_EQ(driver.Log("DrvSendPage"), Lines{"DrvSendPage 1"});
}

TEST_F(PrintJobTest, EscapesGoToTheDriverWithTheirEvent)
{
    HDC dc = Open();
    DOCEVENT_ESCAPE seen{};
    // The hook copies the whole structure, so the checks made after ExtEscape returns do not
    // depend on the pointer the event carried.
    driver.SetHook([&](RECDRV_CALL& c) {
        if (c.index == RECDRV_EVENT && c.iEsc == DOCUMENTEVENT_ESCAPE) {
            seen = *static_cast<DOCEVENT_ESCAPE*>(c.pvIn);
        }
    });
    // The echo is given 5 bytes and returns 6, one more than its input, while the event reports
    // the 5 that were passed in. The buffer of 8 has room for both.
    char out[8] = {};
    // Before StartDoc there is no surface: the driver still gets its PDEV.
    EXPECT_EQ(ExtEscape(dc, RECDRV_ESC_ECHO, 5, "hello", sizeof out, out), 6);
    EXPECT_STREQ(out, "hello");
    EXPECT_EQ(seen.iEscape, RECDRV_ESC_ECHO);
    EXPECT_EQ(seen.cjInput, 5);
    // For QUERYESCSUPPORT the input is the escape's number itself, passed as raw bytes. The answer
    // is 1 for the echo escape and 0 for the next number, 0x7001.
    int asked = RECDRV_ESC_ECHO;
    EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), 0, nullptr), 1);
    asked = 0x7001;
    EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), 0, nullptr), 0);
    // The log shows the escape that was called: 28672 is 0x7000, the echo, and 8 is
    // QUERYESCSUPPORT. The number being asked about is not logged, so the two queries look alike.
    EXPECT_EQ(driver.Log("DrvEscape"), (Lines{"DrvEscape 1 28672", "DrvEscape 1 8", "DrvEscape 1 8"}));
    EXPECT_EQ(ExtEscape(dc, RECDRV_ESC_ECHO, -1, "x", 0, nullptr), -1);
    // The old job-control escapes drive the job.
    EXPECT_GT(Escape(dc, STARTDOC, 4, "Old!", nullptr), 0);
    EXPECT_GT(StartPage(dc), 0);
    // There is one StartPage and one NEWFRAME, yet two pages are sent: NEWFRAME sends the first
    // page and leaves another one open, which goes out with ENDDOC.
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    EXPECT_EQ(driver.Log("DrvStartDoc").size(), 1u);
    // rfind with position 0 tests for a prefix. The job number after the last space is left open.
    EXPECT_EQ(driver.Log("DrvStartDoc")[0].rfind("DrvStartDoc 1 Old! ", 0), 0u);
    EXPECT_EQ(driver.Log("DrvSendPage").size(), 2u);
    DeleteDC(dc);
    HDC screen = GetDC(nullptr);
    // A screen DC has no printer driver behind it, so the same escape reports 0, not supported.
    EXPECT_EQ(ExtEscape(screen, RECDRV_ESC_ECHO, 0, nullptr, 0, nullptr), 0);
    ReleaseDC(nullptr, screen);
}

// The expected values fit together: a printable area of 200 by 150 pixels plus an offset of 10 on
// every side gives the physical 220 by 170. At 100 dpi, 200 pixels are 50.8 mm, which HORZSIZE
// reports as 50.
TEST_F(PrintJobTest, DeviceCapabilitiesComeFromTheDriversGdiInfo)
{
    HDC dc = Open();
    struct Row {
        int index, value;
    } rows[] = {{TECHNOLOGY, DT_RASPRINTER}, {HORZRES, 200},        {VERTRES, 150},       {LOGPIXELSX, 100},
                {LOGPIXELSY, 100},           {BITSPIXEL, 24},       {PHYSICALWIDTH, 220}, {PHYSICALHEIGHT, 170},
                {PHYSICALOFFSETX, 10},       {PHYSICALOFFSETY, 10}, {HORZSIZE, 50},       {DRIVERVERSION, 0x4000}};
    for (const Row& r : rows) {
        EXPECT_EQ(GetDeviceCaps(dc, r.index), r.value) << r.index;
    }
    DeleteDC(dc);
}

// An information context answers capability queries from a PDEV of its own but never gets a
// surface, so starting a document and drawing both fail. The PDEV still has to be disabled with
// the DC.
TEST_F(PrintJobTest, InformationContextHasAPdevButNoJob)
{
    HDC ic = CreateICW(nullptr, u"Recorder", nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 200);
    DOCINFOW di{sizeof(DOCINFOW), u"No", nullptr, nullptr, 0};
    EXPECT_EQ(StartDocW(ic, &di), SP_ERROR);
    EXPECT_FALSE(Rectangle(ic, 0, 0, 5, 5));
    DeleteDC(ic);
    EXPECT_TRUE(driver.Log("DrvEnableSurface").empty());
    EXPECT_EQ(driver.Log("DrvDisablePDEV"), Lines{"DrvDisablePDEV 1"});
    ExpectNoLeftovers();
}

TEST_F(PrintJobTest, DrawingWithoutADocumentFails)
{
    HDC dc = Open();
    // The error is cleared first, so the code read below can only have been set by Rectangle.
    SetLastError(0);
    EXPECT_FALSE(Rectangle(dc, 0, 0, 5, 5));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
    EXPECT_TRUE(DrawingCalls().empty());
}

TEST_F(PrintJobTest, UnknownPrinterGivesNoDc)
{
    EXPECT_EQ(CreateDCW(nullptr, u"No Such Printer", nullptr, nullptr), nullptr);
    EXPECT_NE(GetLastError(), 0u);
    // The whole log is empty, events included, so the name is refused before the driver is called
    // at all.
    EXPECT_TRUE(driver.Log().empty());
}

TEST_F(PrintJobTest, DevmodeTooShortIsRefused)
{
    DEVMODEW dm{};
    // The structure is full-sized and only its declared size is too small. The check must hold for
    // both ways in, CreateDCW and ResetDCW, and a refused reset must leave a DC that can still be
    // deleted.
    dm.dmSize = 20;
    EXPECT_EQ(CreateDCW(nullptr, u"Recorder", nullptr, &dm), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    HDC dc = Open();
    EXPECT_EQ(ResetDCW(dc, &dm), nullptr);
    DeleteDC(dc);
    EXPECT_TRUE(driver.Log("DrvResetPDEV").empty());
    ExpectNoLeftovers();
}

TEST_F(PrintJobTest, GraphicsDllWithoutADdiTableGivesNoDc)
{
    // A printer whose graphics DLL exports neither QueryFunctionTblPtr nor DrvEnableDriver.
    std::u16string plain = testkit::TestDriverFileW(RECDRV_PLAIN_UI_FILE);
    // The same DLL is passed for both file arguments, so the printer itself can be created and the
    // failure shows up only in CreateDCW.
    ASSERT_FALSE(testkit::MakeTestDriverPrinter(u"Tableless", u"No Table", plain, plain).empty());
    EXPECT_EQ(CreateDCW(nullptr, u"Tableless", nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    ExpectNoLeftovers();
}

// A driver or configuration DLL that fails: the GDI call fails cleanly and nothing is left over.
struct FailureCase {
    const char* name;
    // INDEX_LAST stands for no failing function; the cases that fail an event use it.
    ULONG failIndex;
    // 0 stands for no failing event.
    int failEvent;
    bool dcFails;             // CreateDCW fails
    bool startFails;          // StartDocW fails
    // Read only by the cases that get as far as drawing.
    const char* drawingCall;  // the call that fails when drawing, if any
};

class DriverFailureTest : public PrinterTest, public ::testing::WithParamInterface<FailureCase> {};

// Each case leaves the test at the point where its failure shows: at CreateDCW, at StartDocW, or
// after a page on which one drawing call failed.
TEST_P(DriverFailureTest, FailsCleanly)
{
    const FailureCase& fc = GetParam();
    RECDRV_OPTIONS o = driver.Options();
    o.failIndex = fc.failIndex;
    o.failEvent = fc.failEvent;
    o.writeJob = TRUE;
    driver.SetOptions(o);
    HDC dc = CreateDCW(nullptr, u"Recorder", nullptr, nullptr);
    if (fc.dcFails) {
        EXPECT_EQ(dc, nullptr);
        EXPECT_NE(GetLastError(), 0u);
        ExpectNoLeftovers();
        return;
    }
    ASSERT_NE(dc, nullptr);
    DOCINFOW di{sizeof(DOCINFOW), u"Fails", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &di);
    if (fc.startFails) {
        EXPECT_EQ(job, SP_ERROR);
        EXPECT_NE(GetLastError(), 0u);
        EXPECT_EQ(StartPage(dc), SP_ERROR);
        // The same DC takes the next document once the driver accepts it.
        o.failIndex = INDEX_LAST;
        o.failEvent = 0;
        driver.SetOptions(o);
        ASSERT_GT(StartDocW(dc, &di), 0);
        EXPECT_GT(EndDoc(dc), 0);
        DeleteDC(dc);
        // Both documents have the same name, so a single start line shows that the refused attempt
        // left no bytes in the job.
        EXPECT_EQ(ReadFileBytes(output), "start Fails\nend\n");
        ExpectNoLeftovers();
        return;
    }
    ASSERT_GT(job, 0);
    ASSERT_GT(StartPage(dc), 0);
    SelectObject(dc, GetStockObject(NULL_PEN));
    // The null pen makes this a pure fill and so a DrvFillPath, the function told to fail. PatBlt
    // goes through another function and is unaffected.
    EXPECT_FALSE(Rectangle(dc, 0, 0, 10, 10));         // the failing fill
    EXPECT_TRUE(PatBlt(dc, 0, 0, 10, 10, WHITENESS));  // other calls still go through
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // One entry means that the failed call was made and not tried again.
    EXPECT_EQ(driver.Log(fc.drawingCall).size(), 1u);
    ExpectNoLeftovers();
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Failures, DriverFailureTest,
    ::testing::Values(FailureCase{"EnablePdev", INDEX_DrvEnablePDEV, 0, true, false, ""},
                      FailureCase{"CreateDcEvent", INDEX_LAST, DOCUMENTEVENT_CREATEDCPRE, true, false, ""},
                      FailureCase{"EnableSurface", INDEX_DrvEnableSurface, 0, false, true, ""},
                      FailureCase{"StartDoc", INDEX_DrvStartDoc, 0, false, true, ""},
                      FailureCase{"StartDocEvent", INDEX_LAST, DOCUMENTEVENT_STARTDOCPRE, false, true, ""},
                      FailureCase{"FillPath", INDEX_DrvFillPath, 0, false, false, "DrvFillPath"}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.name); });

TEST_F(PrintJobTest, RefusedResetKeepsTheOldPdev)
{
    SetOptions([](RECDRV_OPTIONS& o) { o.failIndex = INDEX_DrvResetPDEV; });
    HDC dc = Open();
    DOCINFOW di{sizeof(DOCINFOW), u"Kept", nullptr, nullptr, 0};
    ASSERT_GT(StartDocW(dc, &di), 0);
    // The document is open but no page is, so the reset is allowed to begin and it is the driver
    // that refuses it.
    EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    // The rejected PDEV 2 is disabled at once, while PDEV 1 carries on with the page and goes only
    // with the DC.
    EXPECT_EQ(driver.Log("DrvDisablePDEV"), (Lines{"DrvDisablePDEV 2", "DrvDisablePDEV 1"}));
    EXPECT_EQ(driver.Log("DrvSendPage"), Lines{"DrvSendPage 1"});
    ExpectNoLeftovers();
}

}  // namespace
