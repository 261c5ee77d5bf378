// The DDI table and the PDEV as GDI gets them from the module: QueryFunctionTblPtr, GDIINFO and
// DEVINFO, and the invalid-PDEV rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "drender/ddi/ddi_entry.h"
#include "drender/ddi/escapes.h"
#include "platctl/control.h"
#include "testkit/testkit.h"
#include "winplat/devmode.h"
#include "winplat/spooler.h"
#include "winplat/winddi.h"

namespace {

constexpr char16_t kPrinter[] = u"Sample printer";

// Loads the driver module and collects its DDI functions in fn, keyed by index, so that the tests
// call the driver through its table as GDI does. TearDown runs even when SetUp stopped half way,
// hence its null checks. The pointers in fn are dead once the module is freed.
class DdiEntry : public testkit::PlatformTest {
protected:
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter(kPrinter).empty());
        printer = testkit::OpenTestPrinter(kPrinter);
        ASSERT_NE(printer, nullptr);
        module = testkit::LoadDriverModule(u"ZUNTAR_X.DLL");
        ASSERT_NE(module, nullptr);
        query = reinterpret_cast<PFN_QueryFunctionTblPtr>(GetProcAddress(module, "QueryFunctionTblPtr"));
        ASSERT_NE(query, nullptr);
        DRVFN rows[kDdiTableRows];
        ASSERT_EQ(query(rows, kDdiTableRows), kDdiTableRows);
        for (const DRVFN& r : rows) {
            fn[r.iFunc] = r.pfn;
        }
    }
    void TearDown() override
    {
        if (module) {
            FreeLibrary(module);
        }
        if (printer) {
            ClosePrinter(printer);
        }
        testkit::PlatformTest::TearDown();
    }
    template <typename F>
    F Fn(ULONG index)
    {
        return reinterpret_cast<F>(fn[index]);
    }
    // An A4 portrait PDEV; gdiInfo and devInfo receive what GDI would.
    DHPDEV Enable(std::vector<BYTE>& gdiInfo, std::vector<BYTE>& devInfo)
    {
        DEVMODEW dm{};
        dm.dmSize = sizeof dm;
        // dmFields names the members that count; paper size 9 is A4.
        dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
        dm.dmPaperSize = 9;
        dm.dmOrientation = DMORIENT_PORTRAIT;
        std::u16string name = kPrinter;
        HSURF patterns[HS_DDI_MAX];
        // The slots start with a junk pattern, so one that the driver left alone shows in the
        // check after the call.
        std::memset(patterns, 0x5A, sizeof patterns);
        DHPDEV pdev = Fn<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV)(
            &dm, name.data(), HS_DDI_MAX, patterns, static_cast<ULONG>(gdiInfo.size()),
            reinterpret_cast<ULONG*>(gdiInfo.data()), static_cast<ULONG>(devInfo.size()),
            reinterpret_cast<DEVINFO*>(devInfo.data()), nullptr, name.data(), printer);
        for (HSURF p : patterns) {
            EXPECT_EQ(p, nullptr) << "the pattern slots are cleared";
        }
        return pdev;
    }

    HANDLE printer = nullptr;
    HMODULE module = nullptr;
    PFN_QueryFunctionTblPtr query = nullptr;
    std::map<ULONG, PFN> fn;
};

TEST_F(DdiEntry, TableRowsAndSizes)
{
    EXPECT_EQ(query(nullptr, 0), 32u);
    std::vector<DRVFN> rows(40, DRVFN{0xEEEE, nullptr});
    SetLastError(0);
    // 31 rows are one too few: the call must refuse as a whole and not fill what fits.
    EXPECT_EQ(query(rows.data(), 31), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_DRIVER_LEVEL));
    EXPECT_EQ(rows[0].iFunc, 0xEEEEu) << "nothing written into a short table";

    ASSERT_EQ(query(rows.data(), 40), 32u);
    // The function indexes in table order. The comparison is by position, so a moved row fails the
    // test as much as a missing one.
    const ULONG expected[] = {8,  0,  7,  1,  2,  3,  4,  18, 20, 19, 68, 69, 23, 37, 12, 17,
                              15, 16, 31, 14, 35, 33, 32, 34, 57, 58, 26, 27, 28, 43, 49, 24};
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(rows[i].iFunc, expected[i]) << "row " << i;
        EXPECT_NE(rows[i].pfn, nullptr) << "row " << i;
    }
    EXPECT_EQ(rows[32].iFunc, 0xEEEEu) << "rows past 32 untouched";
}

TEST_F(DdiEntry, GdiInfoForShortAndLongBuffers)
{
    // A caller may offer less or more than sizeof(GDIINFO): 200 bytes hold only the front of the
    // structure, 400 more than all of it. The fill of 0xAB tells bytes the driver wrote from bytes
    // it left alone.
    for (size_t size : {size_t(200), size_t(400)}) {
        SCOPED_TRACE(size);
        std::vector<BYTE> given(size, 0xAB);
        std::vector<BYTE> dev(sizeof(DEVINFO), 0xAB);
        DHPDEV pdev = Enable(given, dev);
        ASSERT_NE(pdev, nullptr) << GetLastError();
        GDIINFO gi{};
        std::memcpy(&gi, given.data(), size < sizeof gi ? size : sizeof gi);
        EXPECT_EQ(gi.ulVersion, 0x400u);
        EXPECT_EQ(gi.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
        // A4 of the sample model at 600 dpi: 4,961 x 7,016 dots with 100 dots of margin.
        EXPECT_EQ(gi.ulHorzSize, 201u);
        EXPECT_EQ(gi.ulVertSize, 288u);
        // The margin comes off both sides: 4961 - 2 * 100 = 4761 and 7016 - 2 * 100 = 6816. The
        // sizes above are these dots in whole millimetres, rounded down: 4761 / 600 * 25.4 = 201.5
        // and 6816 / 600 * 25.4 = 288.5.
        EXPECT_EQ(gi.ulHorzRes, 4761u);
        EXPECT_EQ(gi.ulVertRes, 6816u);
        EXPECT_EQ(gi.cBitsPixel, 24u);
        EXPECT_EQ(gi.ulLogPixelsX, 600u);
        EXPECT_EQ(gi.ulLogPixelsY, 600u);
        EXPECT_EQ(gi.flTextCaps, 0x419u);
        EXPECT_EQ(gi.denStyleStep, 12);
        EXPECT_EQ(gi.ptlPhysOffset.x, 100);
        EXPECT_EQ(gi.ptlPhysOffset.y, 100);
        EXPECT_EQ(gi.szlPhysSize.cx, 4961);
        EXPECT_EQ(gi.szlPhysSize.cy, 7016);
        if (size >= sizeof gi) {
            EXPECT_EQ(gi.ciDevice.Red.x, 6810);
            EXPECT_EQ(gi.ciDevice.AlignmentWhite.Y, 10000);
            EXPECT_EQ(gi.ulHTPatternSize, 7u);
            EXPECT_EQ(gi.ulHTOutputFormat, static_cast<ULONG>(HT_FORMAT_24BPP));
            EXPECT_EQ(gi.flHTFlags, static_cast<ULONG>(HT_FLAG_HAS_BLACK_DYE));
            for (size_t i = sizeof gi; i < size; ++i) {
                ASSERT_EQ(given[i], 0) << "byte " << i << " beyond GDIINFO is cleared";
            }
        }
        const auto* di = reinterpret_cast<const DEVINFO*>(dev.data());
        EXPECT_EQ(di->flGraphicsCaps & 0x11Du, 0x11Du);
        // 12 / 72 inch at 600 dpi is 100 dots; the minus sign means character height, not cell
        // height.
        EXPECT_EQ(di->lfDefaultFont.lfHeight, -100) << "12 points at 600 dpi, rounded up";
        EXPECT_EQ(di->lfAnsiVarFont.lfPitchAndFamily, 0x22);
        EXPECT_EQ(std::u16string(di->lfAnsiFixFont.lfFaceName), u"Courier");
        EXPECT_EQ(di->iDitherFormat, static_cast<ULONG>(BMF_24BPP));
        EXPECT_NE(di->hpalDefault, nullptr);
        EXPECT_EQ(di->cFonts, 0u);
        Fn<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(pdev);
    }
}

TEST_F(DdiEntry, InvalidPdevIsRefusedWithoutTouchingIt)
{
    // This block is no PDEV but is passed as one. The functions in the list below must notice it,
    // fail with ERROR_INVALID_PARAMETER and leave the bytes alone, which the comparison with
    // before checks at the end.
    std::vector<BYTE> fake(25024, 0x11);
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(fake.data());
    const std::vector<BYTE> before = fake;
    struct Call {
        const char* name;
        // The lambdas capture nothing, so that they convert to this plain pointer type; the
        // function map therefore comes in as an argument.
        BOOL (*call)(std::map<ULONG, PFN>&, SURFOBJ*);
    };
    const Call calls[] = {
        {"StartPage", [](std::map<ULONG, PFN>& f,
                         SURFOBJ* s) { return reinterpret_cast<PFN_DrvStartPage>(f[INDEX_DrvStartPage])(s); }},
        {"SendPage", [](std::map<ULONG, PFN>& f,
                        SURFOBJ* s) { return reinterpret_cast<PFN_DrvSendPage>(f[INDEX_DrvSendPage])(s); }},
        {"EndDoc",
         [](std::map<ULONG, PFN>& f, SURFOBJ* s) { return reinterpret_cast<PFN_DrvEndDoc>(f[INDEX_DrvEndDoc])(s, 0); }},
        {"StartDoc", [](std::map<ULONG, PFN>& f,
                        SURFOBJ* s) { return reinterpret_cast<PFN_DrvStartDoc>(f[INDEX_DrvStartDoc])(s, nullptr, 5); }},
        {"ResetPDEV",
         [](std::map<ULONG, PFN>& f, SURFOBJ* s) {
             return reinterpret_cast<PFN_DrvResetPDEV>(f[INDEX_DrvResetPDEV])(s->dhpdev, s->dhpdev);
         }},
    };
    for (const Call& c : calls) {
        // Cleared each time, so that the error code seen is from this call and not from the one
        // before.
        SetLastError(0);
        EXPECT_FALSE(c.call(fn, &so)) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
    }
    // This one returns nothing, so the unchanged bytes below are its only check.
    Fn<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(so.dhpdev, reinterpret_cast<HDEV>(0x1234));
    EXPECT_EQ(Fn<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(so.dhpdev), nullptr);
    EXPECT_EQ(fake, before);
}

// Adds an enabled PDEV and a surface whose only filled member is dhpdev, enough for the escapes
// tested here. The PDEV must be disabled before the base TearDown frees the module that holds the
// function for it.
class Escapes : public DdiEntry {
protected:
    void SetUp() override
    {
        DdiEntry::SetUp();
        std::vector<BYTE> gdi(sizeof(GDIINFO));
        std::vector<BYTE> dev(sizeof(DEVINFO));
        so.dhpdev = Enable(gdi, dev);
        ASSERT_NE(so.dhpdev, nullptr);
    }
    void TearDown() override
    {
        if (so.dhpdev) {
            Fn<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)(so.dhpdev);
        }
        DdiEntry::TearDown();
    }
    // Takes the pointer before the size, while DrvEscape takes the size first.
    ULONG Esc(ULONG code, const void* in, ULONG cjIn, void* out = nullptr, ULONG cjOut = 0)
    {
        return Fn<PFN_DrvEscape>(INDEX_DrvEscape)(&so, code, cjIn, const_cast<void*>(in), cjOut, out);
    }
    ULONG Query(WORD code) { return Esc(kEscQuerySupport, &code, sizeof code); }
    // The PDEV as the printer interface reads it.
    PDEV Copy()
    {
        // The result is a snapshot by bytes: its pointers, such as pInterSheetList, still lead to
        // the driver's memory and are good only until the driver frees it. To see the effect of a
        // later escape, take a new copy.
        std::vector<BYTE> bytes(kPdevSize);
        EXPECT_EQ(Esc(ESC_GETPDEV, nullptr, 0, bytes.data(), kPdevSize), 1u);
        PDEV p;
        std::memcpy(static_cast<void*>(&p), bytes.data(), sizeof p);
        return p;
    }

    SURFOBJ so{};
};

TEST_F(Escapes, QueryEscSupport)
{
    struct Case {
        WORD code;
        ULONG answer;
    };
    const Case cases[] = {
        {8, 1},     {17, 1},    {19, 0}, {20, 0}, {0xA, 0},  // 0x2000A asked in 16 bits
        {10000, 1},                                          // ZUNTAR_U's settings export
        {10004, 1}, {10005, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Query(c.code), c.answer) << c.code;
    }
    // 17 is a supported code, so the 0 can only come from the length.
    const BYTE one = 17;
    EXPECT_EQ(Esc(kEscQuerySupport, &one, 1), 0u) << "fewer than two bytes";
    EXPECT_EQ(Esc(kEscQuerySupport, nullptr, 2), 0u);
}

TEST_F(Escapes, SetCopyCountAnswersTheCount)
{
    LONG out = -1;
    const PDEV start = Copy();
    const LONG before = start.nCapCopies;
    EXPECT_EQ(Esc(kEscSetCopyCount, nullptr, 0, &out, sizeof out), 1u);
    EXPECT_EQ(out, before) << "without input: the current count";
    const LONG five = 5;
    EXPECT_EQ(Esc(kEscSetCopyCount, &five, sizeof five, &out, sizeof out), 1u);
    EXPECT_EQ(out, 5);
    const PDEV p = Copy();
    EXPECT_EQ(p.nCapCopies, 5);
    EXPECT_EQ(p.selfDMode.docDMode.oemDev.nCopies, start.selfDMode.docDMode.oemDev.nCopies)
        << "the job's copies stay those of the settings";
}

TEST_F(Escapes, GetPdevNeedsTheWholeSize)
{
    std::vector<BYTE> out(kPdevSize, 0xEE);
    EXPECT_EQ(Esc(ESC_GETPDEV, nullptr, 0, out.data(), kPdevSize - 1), 0u);
    EXPECT_EQ(out[0], 0xEE) << "nothing written";
    EXPECT_EQ(Esc(ESC_GETPDEV, nullptr, 0, out.data(), kPdevSize), 1u);
    // The first two bytes, low one first: 0x40 and 0x89 make 0x8940.
    EXPECT_EQ(out[0] | (out[1] << 8), 0x8940);
}

TEST_F(Escapes, InterSheetListSizeIsCheckedWithoutOverflow)
{
    struct Case {
        const char* what;
        DWORD rows;
        ULONG cjIn;
        ULONG answer;
    };
    // A list is an 82-byte header and 572 bytes a row: 82 + 2 * 572 = 1226 and 82 + 572 = 654. For
    // 7508685 rows the sum is 4294967902, which in 32 bits becomes 606 and would pass for fitting
    // in 1226 bytes.
    const Case cases[] = {
        {"two rows, one byte short", 2, 1225, 0},
        {"two rows", 2, 1226, 1},
        {"a second list replaces the first", 1, 654, 1},
        {"a row count whose size wraps 32 bits to 606", 7508685, 1226, 0},
        {"a header too short", 0, 81, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> list(c.cjIn + 1, 0x33);
        std::memcpy(list.data() + 34, &c.rows, 4);
        EXPECT_EQ(Esc(ESC_SETINTERSHEETLIST, list.data(), c.cjIn), c.answer) << c.what;
    }
    // The refused cases after the one-row list must not have freed or replaced it.
    const PDEV p = Copy();
    ASSERT_NE(p.pInterSheetList, nullptr);
    const auto* kept = static_cast<const BYTE*>(p.pInterSheetList);
    DWORD rows = 0;
    std::memcpy(&rows, kept + 34, 4);
    EXPECT_EQ(rows, 1u) << "the last list is kept";
    const BYTE* rowPointer = nullptr;
    std::memcpy(&rowPointer, kept + 38, sizeof rowPointer);
    // The driver keeps header and rows in one block and sets the pointer at offset 38 to its own
    // copy of the rows, right behind the 82-byte header; the bytes sent there were 0x33 filler.
    EXPECT_EQ(rowPointer, kept + 82);
    EXPECT_EQ(Esc(ESC_FREEINTERSHEETLIST, nullptr, 0), 1u);
    EXPECT_EQ(Copy().pInterSheetList, nullptr);
}

TEST_F(Escapes, SettingsExportAndImportNeedTheirWholeBuffers)
{
    std::vector<BYTE> in(8191, 0x41);
    LONG out = 0x5A5A5A5A;
    // 8191 bytes are too few for each of these four codes, and out must keep its marker because a
    // refused call writes nothing.
    for (ULONG code = 10000; code <= 10003; ++code) {
        EXPECT_EQ(Esc(code, in.data(), 8191, &out, sizeof out), 0u) << code;
        EXPECT_EQ(out, 0x5A5A5A5A) << code;
    }
}

// A program names the settings file through the escape: only a full path of the user's own files,
// never one in the driver's or the system's folders, a relative one or one with "..".
TEST_F(Escapes, SettingsExportTakesOnlyAUsersPath)
{
    WCHAR stateDir[1024];
    const DWORD n = ZPlat_ToWindowsPath(StateDir().c_str(), stateDir, 1024);
    const std::string state = testkit::U8(std::u16string(stateDir, n));
    std::string driver = testkit::U8(testkit::DriverDirW());
    struct Case {
        std::string path;
        ULONG answer;
    };
    const Case cases[] = {
        {state + "\\mine.ini", 1}, {driver + "ZUNTAR_D.VPD", 0},  {driver + "new.ini", 0},
        {"mine.ini", 0},           {state + "\\..\\mine.ini", 0},
    };
    for (const Case& c : cases) {
        // The input is the path in a fixed field of kSprinstPathBytes with the printer name behind
        // it. The zero fill ends both texts, and the path copy stops one byte short of the field
        // so that its terminator stays.
        std::vector<char> in(kSprinstInBytes, 0);
        std::memcpy(in.data(), c.path.data(), std::min<size_t>(c.path.size(), kSprinstPathBytes - 1));
        const std::string name = testkit::U8(kPrinter);
        std::memcpy(in.data() + kSprinstPathBytes, name.data(), name.size());
        LONG out = -1;
        EXPECT_EQ(Esc(kEscSprinstFirst, in.data(), kSprinstInBytes, &out, sizeof out), c.answer) << c.path;
        if (c.answer) {
            EXPECT_EQ(out, 0) << c.path;
        }
    }
    // An answer of 1 is not enough: the file must exist and have content. Only the first case may
    // have written it.
    EXPECT_FALSE(testkit::ReadFileBytes(StateDir() + "/mine.ini").empty());
}

TEST_F(Escapes, PrivateValuesReachThePdev)
{
    const LONG one = 1;
    const LONG seven = 7;
    EXPECT_EQ(Esc(ESC_SETTABDRAW, &one, 4), 1u);
    EXPECT_EQ(Esc(ESC_SETTABNUMBER, &seven, 4), 1u);
    // Three bytes are one short of a LONG, and nPageFlagB must still be 0 in the copy below.
    EXPECT_EQ(Esc(ESC_SETPAGEFLAGB, &one, 3), 0u) << "short input";
    const BYTE tab[5] = {0, 0, 0, 0, 1};  // index 0 = nPageRecs (no page spooled): the current page
    // The input is a four-byte index and one byte of value; the value is expected in
    // curPageAttr.byTab.
    EXPECT_EQ(Esc(ESC_SETPAGETABBYTE, tab, 5), 1u);
    const char jobId[27] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D',
                            'E', 'F', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'F'};  // no terminator
    EXPECT_EQ(Esc(ESC_SETJOBID, jobId, 27), 1u);
    BYTE cred[kCredInfoBytes] = {};
    // Bytes 0, 2 and 332 hold the user type, the start of the user name and the server setting, as
    // the last three checks show.
    cred[0] = 2;
    cred[2] = 'u';
    cred[332] = 4;
    EXPECT_EQ(Esc(ESC_SETCREDINFO, cred, sizeof cred), 1u);
    EXPECT_EQ(Esc(ESC_SETCANCEL, nullptr, 0), 1u);
    LONG cancel = 0;
    EXPECT_EQ(Esc(ESC_GETCANCEL, nullptr, 0, &cancel, 4), 1u);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(Esc(0x20003, &one, 4), 0u) << "unknown code";

    const PDEV p = Copy();
    EXPECT_EQ(p.bTabDraw, 1);
    EXPECT_EQ(p.nTabNumber, 7);
    EXPECT_EQ(p.nPageFlagB, 0);
    EXPECT_EQ(p.curPageAttr.byTab, 1);
    EXPECT_EQ(std::string(p.szJobId), "0123456789ABCDEF0123456789") << "the 27th byte is dropped";
    const OEMDEV& s = p.selfDMode.docDMode.oemDev;
    EXPECT_EQ(s.byUserType, 2);
    EXPECT_EQ(s.szUserName[0], u'u');
    EXPECT_EQ(s.nServerSetting, 4);
}

// The job identifier goes into the PJL job header: only its own alphabet (upper-case hexadecimal
// digits, at most 26) is taken, and a refused one leaves the identifier as it was.
TEST_F(Escapes, JobIdentifierTakesOnlyItsAlphabet)
{
    struct Case {
        const char* what;
        std::string text;  // padded with zeros to 27 bytes
        ULONG answer;
        std::string kept;
    };
    // The cases share one PDEV and their order matters: the second replaces the longer identifier
    // whole, and each refused one after it must leave "00112233" in place.
    const Case cases[] = {
        {"a whole identifier", "ACDE48A1B2C3010F091E000000", 1, "ACDE48A1B2C3010F091E000000"},
        {"a shorter one", "00112233", 1, "00112233"},
        {"a PJL command behind a quote", "ACDE48\"\r\n@PJL SET EVIL=1", 0, "00112233"},
        {"a line feed alone", "ACDE48\n", 0, "00112233"},
        {"an escape", "\x1B%-12345X", 0, "00112233"},
        {"lower-case digits", "acde48a1b2c3", 0, "00112233"},
        {"a blank", "ACDE48 A1B2C3", 0, "00112233"},
        {"a byte above ASCII", "ACDE48\xC2\x85", 0, "00112233"},
    };
    for (const Case& c : cases) {
        std::string in = c.text;
        // 26 digits fill all but the last byte, which stays zero as the terminator.
        in.resize(kJobIdBytes, '\0');
        EXPECT_EQ(Esc(ESC_SETJOBID, in.data(), kJobIdBytes), c.answer) << c.what;
        EXPECT_EQ(std::string(Copy().szJobId), c.kept) << c.what;
    }
    // All four characters are allowed ones, so only the length can be the reason.
    EXPECT_EQ(Esc(ESC_SETJOBID, "0123", 4), 0u) << "fewer than 27 bytes";
}

TEST_F(Escapes, InvalidPdevAnswersNothingEvenToTheQuery)
{
    std::vector<BYTE> fake(kPdevSize, 0);
    SURFOBJ bad{};
    bad.dhpdev = reinterpret_cast<DHPDEV>(fake.data());
    // A real PDEV answers 1 to this query in QueryEscSupport, so the 0 expected here is due to the
    // PDEV alone.
    const WORD code = 17;
    SetLastError(0);
    EXPECT_EQ(Fn<PFN_DrvEscape>(INDEX_DrvEscape)(&bad, kEscQuerySupport, 2, const_cast<WORD*>(&code), 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
