// Settings fix-ups across orientation, N-up and print-type changes, the locale's facts and the
// printer facts the defaults follow.
#include <cstring>
#include <vector>

#include "common/paper/paper_geometry.h"
#include "common/settings/settings_fixups.h"
#include "common/settings/settings_template.h"
#include "testsupport/model_test_files.h"

namespace {

const char* const kFinishing = R"(
section PaperSize records PaperSize620 default=A4
    A4  "A4"  id=9  width=2100 length=2970
section Staple records Option148 default=Off
    Off "Off" id=0
    LeftTop "1 staple left" id=1
    RightTop "1 staple right" id=2
    TopTwo "2 staples top" id=5
section HolePunch records Option148 default=Off
    Off "Off" id=0
    Left2 "2 holes left" id=1
    Top2 "2 holes top" id=2
)";

class FixupTest : public modeltest::ModelFiles {
protected:
    void SetUp() override
    {
        ModelFiles::SetUp();
        oem_ = BuiltinSettingsTemplate();
        variant_.aFeature[MF_BindingEdge] = 1;
    }
    void SetLocale(const char* name) { ASSERT_TRUE(ZPlat_SetUserLocale(ZPlat_LocaleFromName(name))); }
    // The per-edge block of a finishing row for edge 0 (left), 1 (right) or 2 (top): its fix flag
    // and replacement, with message numbers beside them that must not be taken for either.
    static void SetPositions(FINISHROW& row, int position, LONG flag, LONG substitute)
    {
        LONG* edge = row.aEdge + kEdgeValues * position;
        edge[kEdgeFixFlag] = flag;
        edge[kEdgeWarning] = 99;
        edge[kEdgeReplacement] = substitute;
        edge[kEdgeQuestion] = 98;
    }
    OEMDEV oem_;
    MODELINFO twoEdge_{};
    MODELINFO variant_{};
};

// Without the variant flag 14-17 are kept (also across a turn of the page) and other values become
// 14; 10 and 11 are always kept.
TEST_F(FixupTest, BindingEdgeOnATwoEdgeModel)
{
    for (BYTE orientation : {kPortrait, kLandscape}) {
        oem_.nOrientation = orientation;
        for (BYTE b = 14; b <= 17; ++b) {
            oem_.nBinding = b;
            EXPECT_FALSE(FixBindingEdgeDM(&twoEdge_, &oem_));
            EXPECT_EQ(oem_.nBinding, b);
        }
        for (BYTE b : {0, 2, 7, 13, 18}) {
            oem_.nBinding = b;
            EXPECT_TRUE(FixBindingEdgeDM(&twoEdge_, &oem_));
            EXPECT_EQ(oem_.nBinding, kBindingAuto);
        }
        for (BYTE b : {10, 11}) {
            oem_.nBinding = b;
            EXPECT_FALSE(FixBindingEdgeDM(&twoEdge_, &oem_));
            EXPECT_EQ(oem_.nBinding, b);
        }
    }
}

// On a variant model the positions follow the sheet: a landscape sheet turns 0 into 2 and 7 into
// 5, a portrait sheet back; 10 stays on any sheet; an unknown N-up code keeps the value.
TEST_F(FixupTest, BindingEdgeOnAVariantModel)
{
    const BYTE portraitOf[] = {0, 1, 0, 1, 6, 7, 6, 7, 0, 0, 10, 11, 0};
    const BYTE landscapeOf[] = {2, 3, 2, 3, 4, 5, 4, 5, 2, 2, 10, 11, 2};
    for (BYTE b = 0; b <= 12; ++b) {
        oem_.nOrientation = kPortrait;
        oem_.nBinding = b;
        EXPECT_EQ(FixBindingEdgeDM(&variant_, &oem_), portraitOf[b] != b) << +b;
        EXPECT_EQ(oem_.nBinding, portraitOf[b]) << +b;
        oem_.nOrientation = kLandscape;
        oem_.nBinding = b;
        EXPECT_EQ(FixBindingEdgeDM(&variant_, &oem_), landscapeOf[b] != b) << +b;
        EXPECT_EQ(oem_.nBinding, landscapeOf[b]) << +b;
    }
    // 2-up turns the sheet: a portrait page's sheet is landscape.
    oem_.nOrientation = kPortrait;
    oem_.bNup = 1;
    oem_.nNup = 1;
    oem_.nBinding = 7;
    EXPECT_TRUE(FixBindingEdgeDM(&variant_, &oem_));
    EXPECT_EQ(oem_.nBinding, 5);
    oem_.nNup = 6;
    oem_.nBinding = 0;
    EXPECT_FALSE(FixBindingEdgeDM(&variant_, &oem_));
    EXPECT_EQ(oem_.nBinding, 0);
}

// From 2-up portrait to 2-up landscape page order 1 becomes 3 and 0 becomes 2; to 4-up both become
// 4; poster and no N-up leave it.
TEST_F(FixupTest, NupStyleAcrossOrientationAndNupChanges)
{
    oem_.bNup = 1;
    oem_.nNup = 1;
    struct Case {
        BYTE orientation, nNup, layout, fixed;
    } cases[] = {
        {kPortrait, 1, 0, 0},  {kPortrait, 1, 1, 1},  {kPortrait, 1, 3, 1},  {kPortrait, 1, 2, 0},
        {kPortrait, 1, 5, 0},  {kLandscape, 1, 1, 3}, {kLandscape, 1, 0, 2}, {kLandscape, 1, 2, 2},
        {kLandscape, 1, 3, 3}, {kLandscape, 1, 6, 2}, {kPortrait, 2, 1, 4},  {kPortrait, 2, 3, 4},
        {kLandscape, 5, 7, 7}, {kPortrait, 4, 8, 4},  {kPortrait, 7, 3, 3},  {kLandscape, 9, 0, 0},
    };
    for (const Case& c : cases) {
        oem_.nOrientation = c.orientation;
        oem_.nNup = c.nNup;
        oem_.nPageLayout = c.layout;
        EXPECT_EQ(FixNupStyleDM(&oem_), c.fixed != c.layout) << +c.orientation << "/" << +c.nNup << "/" << +c.layout;
        EXPECT_EQ(oem_.nPageLayout, c.fixed) << +c.orientation << "/" << +c.nNup << "/" << +c.layout;
    }
    oem_.bNup = 0;
    oem_.nNup = 2;
    oem_.nPageLayout = 1;
    EXPECT_FALSE(FixNupStyleDM(&oem_)) << "N-up off";
}

// The booklet order follows the page: 1 and 2 on portrait, 3 and 4 on landscape.
TEST_F(FixupTest, BookletBindingAcrossOrientationChanges)
{
    struct Case {
        BYTE orientation, order, fixed;
    } cases[] = {
        {kPortrait, 1, 1},  {kPortrait, 2, 2},  {kPortrait, 3, 1},  {kPortrait, 4, 2},
        {kPortrait, 0, 1},  {kPortrait, 9, 1},  {kLandscape, 1, 3}, {kLandscape, 2, 4},
        {kLandscape, 3, 3}, {kLandscape, 4, 4}, {kLandscape, 0, 3}, {kLandscape, 5, 3},
    };
    for (const Case& c : cases) {
        oem_.nOrientation = c.orientation;
        oem_.nBookletOrder = c.order;
        EXPECT_EQ(FixBookletBindingDM(&oem_), c.fixed != c.order) << +c.orientation << "/" << +c.order;
        EXPECT_EQ(oem_.nBookletOrder, c.fixed) << +c.orientation << "/" << +c.order;
    }
}

// Staple and punch codes are substituted for the binding position when the row's flag for it is
// set; a code the list does not contain is left as it is.
TEST_F(FixupTest, StapleAndPunchFollowTheBindingPosition)
{
    MODELINFO* mi = Build(kFinishing);
    ASSERT_NE(mi, nullptr);
    ASSERT_TRUE(mi->pStaple != nullptr && mi->pHolePunch != nullptr);
    SetPositions(mi->pStaple[1], 1, 1, 2);     // 1 staple left-top at a right binding: right-top
    SetPositions(mi->pStaple[1], 2, 0, 5);     // at a top binding: no substitution
    SetPositions(mi->pStaple[2], 0, 1, 1);     // 1 staple right-top at a left binding: left-top
    SetPositions(mi->pHolePunch[1], 2, 1, 2);  // 2 holes left at a top binding: top

    oem_.nOrientation = kPortrait;
    oem_.nPaperSize = 9;
    oem_.nOutPaperSize = 357;
    oem_.nStapleMode = 1;
    oem_.nBinding = kBindingRight;
    EXPECT_TRUE(FixStapleOpDM(mi, &oem_));
    EXPECT_EQ(oem_.nStapleMode, 2);
    EXPECT_FALSE(FixStapleOpDM(mi, &oem_)) << "right-top at a right binding stays";
    oem_.nBinding = kBindingAuto;  // portrait A4: left
    EXPECT_TRUE(FixStapleOpDM(mi, &oem_));
    EXPECT_EQ(oem_.nStapleMode, 1);
    oem_.nBinding = kBindingTop;
    EXPECT_FALSE(FixStapleOpDM(mi, &oem_));
    EXPECT_EQ(oem_.nStapleMode, 1);
    oem_.nStapleMode = 4;  // not in the list
    oem_.nBinding = kBindingLeft;
    EXPECT_FALSE(FixStapleOpDM(mi, &oem_));
    EXPECT_EQ(oem_.nStapleMode, 4);
    // The four-edge positions follow the page edge they lie on; the hosted sheets' long and short
    // edge name none.
    oem_.nStapleMode = 2;
    oem_.nBinding = 1;  // long edge, right
    EXPECT_FALSE(FixStapleOpDM(mi, &oem_)) << "right-top at a right binding stays";
    oem_.nBinding = 4;  // short edge, left
    EXPECT_TRUE(FixStapleOpDM(mi, &oem_));
    EXPECT_EQ(oem_.nStapleMode, 1);
    oem_.nStapleMode = 2;
    oem_.nBinding = 11;
    EXPECT_FALSE(FixStapleOpDM(mi, &oem_));

    oem_.nPunchNum = 1;
    oem_.nBinding = kBindingTop;
    EXPECT_TRUE(FixHolePunchOpDM(mi, &oem_));
    EXPECT_EQ(oem_.nPunchNum, 2);
    oem_.nPunchNum = 1;
    oem_.nBinding = kBindingLeft;
    EXPECT_FALSE(FixHolePunchOpDM(mi, &oem_));
    EXPECT_FALSE(FixHolePunchOpDM(nullptr, &oem_));
}

// Hosted sheets: a poster layout falls back to the template's N-up when the printer spools RAW
// only, the model has no poster feature or the host refuses; a booklet to the template's print
// type when the printer spools RAW only or the host refuses.
TEST_F(FixupTest, HostedPosterAndBooklet)
{
    OEMDEV tmpl = oem_;
    tmpl.nNup = 2;
    tmpl.nDuplex = kPrintTwoSided;
    MODELINFO poster{};
    poster.aFeature[MF_Poster] = 1;
    struct Case {
        const MODELINFO* mi;
        HostedSheetFacts host;
        BYTE nNup, nupAfter;
    } cases[] = {
        {&poster, {FALSE, FALSE}, 7, 7},   {&poster, {TRUE, FALSE}, 7, 2},  {&poster, {FALSE, TRUE}, 9, 2},
        {&twoEdge_, {FALSE, FALSE}, 8, 2}, {nullptr, {FALSE, FALSE}, 8, 2}, {&twoEdge_, {TRUE, TRUE}, 5, 5},
        {&poster, {TRUE, TRUE}, 6, 6},
    };
    for (const Case& c : cases) {
        oem_.nNup = c.nNup;
        EXPECT_EQ(FixPosterNupDM(c.mi, &oem_, tmpl, c.host), c.nNup != c.nupAfter) << +c.nNup;
        EXPECT_EQ(oem_.nNup, c.nupAfter) << +c.nNup;
    }
    struct Booklet {
        HostedSheetFacts host;
        BYTE duplex, after;
    } booklets[] = {
        {{FALSE, FALSE}, 3, 3},
        {{TRUE, FALSE}, 3, 2},
        {{FALSE, TRUE}, 3, 2},
        {{TRUE, TRUE}, 1, 1},
    };
    for (const Booklet& c : booklets) {
        oem_.nDuplex = c.duplex;
        EXPECT_EQ(FixBookletPrintTypeDM(&oem_, tmpl, c.host), c.duplex != c.after);
        EXPECT_EQ(oem_.nDuplex, c.after);
    }
}

// The fix-ups of a whole block, as a preset applies it: N-up style, staple and booklet order follow
// the page; the binding edge only on variant models; poster and booklet only in hosted sheets.
TEST_F(FixupTest, WholeBlock)
{
    MODELINFO* mi = Build(kFinishing);
    ASSERT_NE(mi, nullptr);
    SetPositions(mi->pStaple[1], 1, 1, 2);  // 1 staple left-top at a right binding: right-top
    OEMDEV tmpl = oem_;
    tmpl.nNup = 2;
    tmpl.nDuplex = kPrintOneSided;

    OEMDEV block = oem_;
    block.nOrientation = kLandscape;
    block.nPaperSize = 9;
    block.nOutPaperSize = 357;
    block.bNup = 1;
    block.nNup = 1;  // 2-up on a landscape page
    block.nPageLayout = 0;
    block.nDuplex = kPrintTwoSided;
    block.nBinding = kBindingRight;
    block.nStapleMode = 1;
    block.nBookletOrder = 1;
    OEMDEV fixed = block;
    EXPECT_TRUE(FixDModeAllDM(mi, &fixed, tmpl, nullptr));
    EXPECT_EQ(fixed.nPageLayout, 2);
    EXPECT_EQ(fixed.nStapleMode, 2);
    EXPECT_EQ(fixed.nBookletOrder, 3);
    EXPECT_EQ(fixed.nBinding, kBindingRight);
    EXPECT_FALSE(FixDModeAllDM(mi, &fixed, tmpl, nullptr)) << "a second pass changes nothing";

    // A two-edge model keeps a variant binding code here (the pages fix it for variant models only).
    fixed = block;
    fixed.nBinding = 3;
    FixDModeAllDM(mi, &fixed, tmpl, nullptr);
    EXPECT_EQ(fixed.nBinding, 3);
    mi->aFeature[MF_BindingEdge] = 1;
    FixDModeAllDM(mi, &fixed, tmpl, nullptr);
    EXPECT_EQ(fixed.nBinding, 1) << "2-up on a landscape page prints on a portrait sheet: 3 becomes 1";
    mi->aFeature[MF_BindingEdge] = 0;

    // A poster booklet: kept in the printer interface's own sheets, replaced in a hosted one whose
    // printer spools RAW only.
    fixed = block;
    fixed.nNup = 8;
    fixed.nDuplex = kPrintBooklet;
    FixDModeAllDM(mi, &fixed, tmpl, nullptr);
    EXPECT_EQ(fixed.nNup, 8);
    EXPECT_EQ(fixed.nDuplex, kPrintBooklet);
    const HostedSheetFacts rawOnly{TRUE, FALSE};
    EXPECT_TRUE(FixDModeAllDM(mi, &fixed, tmpl, &rawOnly));
    EXPECT_EQ(fixed.nNup, 2);
    EXPECT_EQ(fixed.nDuplex, kPrintOneSided);
    EXPECT_EQ(fixed.nPageLayout, 4) << "then the N-up style of 4-up";
}

// A user in Canada (country 2) gets paper code 1; in the United Kingdom (44) code 9.
TEST_F(FixupTest, LocaleDefaultPaperAndMeasure)
{
    struct Case {
        const char* locale;
        LONG country, paper;
        BOOL usMeasure;
    } cases[] = {
        {"en-US", 1, 1, TRUE},   {"en-CA", 2, 1, FALSE},  {"fr-CA", 2, 1, FALSE},  {"en-GB", 44, 9, FALSE},
        {"de-DE", 49, 9, FALSE}, {"es-MX", 52, 9, FALSE}, {"ja-JP", 81, 9, FALSE},
    };
    for (const Case& c : cases) {
        SetLocale(c.locale);
        EXPECT_EQ(GetUserCountryCode(), c.country) << c.locale;
        EXPECT_EQ(GetLocaleDefaultPaperCode(), c.paper) << c.locale;
        EXPECT_EQ(IsUSMeasureLocale(), c.usMeasure) << c.locale;
    }
}

TEST_F(FixupTest, PrinterFacts)
{
    ASSERT_FALSE(testkit::MakeSamplePrinter().empty());
    HANDLE printer = testkit::OpenTestPrinter();
    ASSERT_NE(printer, nullptr);
    EXPECT_FALSE(IsMonoDriver(printer, nullptr));
    EXPECT_FALSE(IsMonoDriver(nullptr, ZPLAT_SAMPLE_PRINTER_NAME));
    EXPECT_FALSE(IsMonoDriver(nullptr, nullptr));
    EXPECT_FALSE(IsMonoDriver(nullptr, u"No Such Printer"));
    oem_.nColorMode = 0;
    EXPECT_FALSE(ApplyMonoDriverColor(&oem_, printer, nullptr));
    EXPECT_EQ(oem_.nColorMode, 0);
    EXPECT_FALSE(IsPrinterRawOnly(printer));
    EXPECT_FALSE(IsPrinterRawOnly(nullptr));
    ClosePrinter(printer);

    // The printer made RAW-only (PRINTER_ATTRIBUTE_RAW_ONLY, 0x1000) by its administrator.
    HANDLE admin = testkit::OpenTestPrinter(ZPLAT_SAMPLE_PRINTER_NAME, PRINTER_ALL_ACCESS);
    ASSERT_NE(admin, nullptr);
    DWORD needed = 0;
    GetPrinterW(admin, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(admin, 2, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    info->Attributes |= 0x1000;
    info->pDevMode = nullptr;
    ASSERT_TRUE(SetPrinterW(admin, 2, buffer.data(), 0));
    EXPECT_TRUE(IsPrinterRawOnly(admin));
    printer = testkit::OpenTestPrinter();
    EXPECT_TRUE(IsPrinterRawOnly(printer));
    ClosePrinter(printer);
    ClosePrinter(admin);
}

}  // namespace
