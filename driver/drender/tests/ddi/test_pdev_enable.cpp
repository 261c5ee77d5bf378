// The PDEV life cycle in the rendering core itself: the model record's references, settings that
// cannot make a page, and the device-font table a PDEV keeps from enable to disable.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "drender/ddi/ddi_entry.h"
#include "drender/ddi/render_model.h"
#include "drender/tests/render_model_kit.h"
#include "drender/tests/xl_test_kit.h"
#include "drender/text/device_fonts.h"
#include "winplat/spooler.h"

namespace {

constexpr char16_t kPrinter[] = u"Sample printer";

class PdevEnable : public rendertest::RenderModelTest {
protected:
    void SetUp() override
    {
        RenderModelTest::SetUp();
        ASSERT_FALSE(testkit::MakeSamplePrinter(kPrinter).empty());
        printer = testkit::OpenTestPrinter(kPrinter);
        ASSERT_NE(printer, nullptr);
    }
    void TearDown() override
    {
        if (printer) {
            ClosePrinter(printer);
        }
        RenderModelTest::TearDown();
    }
    DHPDEV Enable()
    {
        std::vector<BYTE> gdi(sizeof(GDIINFO));
        DEVINFO dev{};
        std::u16string name = kPrinter;
        return DrvEnablePDEV(nullptr, name.data(), 0, nullptr, static_cast<ULONG>(gdi.size()),
                             reinterpret_cast<ULONG*>(gdi.data()), sizeof dev, &dev, nullptr, name.data(), printer);
    }

    HANDLE printer = nullptr;
};

TEST_F(PdevEnable, EachPdevHoldsAModelReference)
{
    LoadModel({}, true);
    ASSERT_EQ(GetRenderModelRefs(), 1);
    DHPDEV a = Enable();
    ASSERT_NE(a, nullptr) << GetLastError();
    DHPDEV b = Enable();
    ASSERT_NE(b, nullptr) << GetLastError();
    EXPECT_EQ(GetRenderModelRefs(), 3);
    DrvDisablePDEV(a);
    EXPECT_EQ(GetRenderModelRefs(), 2);
    EXPECT_NE(GetRenderModel(), nullptr) << "the record stays while a PDEV holds it";
    DrvDisablePDEV(b);
    EXPECT_EQ(GetRenderModelRefs(), 1);
}

TEST_F(PdevEnable, WithoutSettingsOrDefaultsThereIsNoPdev)
{
    // No stored settings of this driver and no ZUNTAR_C beside the core for defaults: a PDEV would
    // have no resolution and no paper.
    LoadModel();
    SetLastError(0);
    EXPECT_EQ(Enable(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(GetRenderModelRefs(), 1) << "the reference taken is given back";
}

// A PDEV of the sample printer gets a device-font table of the settings' 128 entries, read from the
// font library, and reports no device fonts; disabling it frees the table (the sanitizer reports a
// leak).
TEST_F(PdevEnable, DeviceFontTableLivesWithThePdev)
{
    LoadModel({}, true);
    DHPDEV h = Enable();
    ASSERT_NE(h, nullptr) << GetLastError();
    auto* pdev = reinterpret_cast<PDEV*>(h);
    EXPECT_EQ(PdevSettings(pdev).byDevFontCount, 128);
    EXPECT_EQ(pdev->nDevFonts, 128u);
    ASSERT_NE(pdev->pDevFonts, nullptr);
    for (DWORD i = 0; i < 128; ++i) {
        EXPECT_NE(pdev->pDevFonts[i].pIfi, nullptr) << "entry " << i;
    }
    EXPECT_STREQ(pdev->pDevFonts[16].szXLName, "Arial           ");
    EXPECT_EQ(pdev->cDevFonts, 0u);
    DrvDisablePDEV(h);
}

class DeviceFonts : public xltest::PdevTest {};

// Phase 1 makes the table by the given settings (or the PDEV's own) and clears the font state;
// phases 3 to 6 leave everything; phase 2 frees the table and clears the state.
TEST_F(DeviceFonts, TableByPhase)
{
    struct Case {
        const char* what;
        BYTE count;
        bool ownSettings;
        DWORD entries;
    };
    const Case cases[] = {
        {"three entries", 3, false, 3},
        {"no entries: no table", 0, false, 0},
        {"the PDEV's own settings", 5, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SELFDMODE* given = new SELFDMODE(pdev->selfDMode);
        given->docDMode.oemDev.byDevFontCount = c.count;
        settings->byDevFontCount = c.ownSettings ? c.count : 77;
        pdev->wDevFontState = 0x1234;
        std::memset(pdev->devFontBook, 0x5A, sizeof pdev->devFontBook);
        EXPECT_EQ(XLFont_ResetDeviceFonts(pdev, c.ownSettings ? nullptr : given, 1), 1);
        delete given;
        EXPECT_EQ(pdev->nDevFonts, c.entries);
        EXPECT_EQ(pdev->pDevFonts != nullptr, c.entries > 0);
        EXPECT_EQ(pdev->wDevFontState, 0);
        EXPECT_EQ(std::vector<BYTE>(pdev->devFontBook, pdev->devFontBook + sizeof pdev->devFontBook),
                  std::vector<BYTE>(sizeof pdev->devFontBook, 0));
        DEVFONTENTRY* table = pdev->pDevFonts;
        for (int phase = 3; phase <= 6; ++phase) {
            pdev->wDevFontState = 7;
            EXPECT_EQ(XLFont_ResetDeviceFonts(pdev, nullptr, phase), 1);
            EXPECT_EQ(pdev->pDevFonts, table) << "phase " << phase;
            EXPECT_EQ(pdev->wDevFontState, 7) << "phase " << phase;
        }
        EXPECT_EQ(XLFont_ResetDeviceFonts(pdev, nullptr, 2), 1);
        EXPECT_EQ(pdev->pDevFonts, nullptr);
        EXPECT_EQ(pdev->nDevFonts, 0u);
        EXPECT_EQ(pdev->wDevFontState, 0);
    }
    // A second phase 1 replaces the table rather than leaking it.
    settings->byDevFontCount = 2;
    XLFont_ResetDeviceFonts(pdev, nullptr, 1);
    XLFont_ResetDeviceFonts(pdev, nullptr, 1);
    EXPECT_EQ(pdev->nDevFonts, 2u);
    XLFont_ResetDeviceFonts(pdev, nullptr, 2);
}

}  // namespace
