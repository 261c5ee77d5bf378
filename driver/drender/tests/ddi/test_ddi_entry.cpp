// The DDI table and the PDEV as GDI gets them from the module: QueryFunctionTblPtr, GDIINFO and
// DEVINFO, and the invalid-PDEV rule.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "drender/ddi/ddi_entry.h"
#include "testkit/testkit.h"
#include "winplat/devmode.h"
#include "winplat/spooler.h"
#include "winplat/winddi.h"

namespace {

constexpr char16_t kPrinter[] = u"Sample printer";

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
        dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
        dm.dmPaperSize = 9;
        dm.dmOrientation = DMORIENT_PORTRAIT;
        std::u16string name = kPrinter;
        HSURF patterns[HS_DDI_MAX];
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
    EXPECT_EQ(query(rows.data(), 31), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_DRIVER_LEVEL));
    EXPECT_EQ(rows[0].iFunc, 0xEEEEu) << "nothing written into a short table";

    ASSERT_EQ(query(rows.data(), 40), 32u);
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
    std::vector<BYTE> fake(25024, 0x11);
    SURFOBJ so{};
    so.dhpdev = reinterpret_cast<DHPDEV>(fake.data());
    const std::vector<BYTE> before = fake;
    struct Call {
        const char* name;
        BOOL (*call)(std::map<ULONG, PFN>&, SURFOBJ*);
    };
    const Call calls[] = {
        {"StartPage", [](std::map<ULONG, PFN>& f, SURFOBJ* s) {
             return reinterpret_cast<PFN_DrvStartPage>(f[INDEX_DrvStartPage])(s);
         }},
        {"SendPage", [](std::map<ULONG, PFN>& f, SURFOBJ* s) {
             return reinterpret_cast<PFN_DrvSendPage>(f[INDEX_DrvSendPage])(s);
         }},
        {"EndDoc", [](std::map<ULONG, PFN>& f, SURFOBJ* s) {
             return reinterpret_cast<PFN_DrvEndDoc>(f[INDEX_DrvEndDoc])(s, 0);
         }},
        {"StartDoc", [](std::map<ULONG, PFN>& f, SURFOBJ* s) {
             return reinterpret_cast<PFN_DrvStartDoc>(f[INDEX_DrvStartDoc])(s, nullptr, 5);
         }},
        {"ResetPDEV", [](std::map<ULONG, PFN>& f, SURFOBJ* s) {
             return reinterpret_cast<PFN_DrvResetPDEV>(f[INDEX_DrvResetPDEV])(s->dhpdev, s->dhpdev);
         }},
    };
    for (const Call& c : calls) {
        SetLastError(0);
        EXPECT_FALSE(c.call(fn, &so)) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.name;
    }
    Fn<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)(so.dhpdev, reinterpret_cast<HDEV>(0x1234));
    EXPECT_EQ(Fn<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface)(so.dhpdev), nullptr);
    EXPECT_EQ(fake, before);
}

}  // namespace
