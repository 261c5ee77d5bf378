// Paper sizes and orientation: the sheet that N-up and booklets turn, the binding edge, trays, and
// the sizes, output papers and zoom of a settings block.
#include <cstring>
#include <string>

#include "common/paper/paper_geometry.h"
#include "common/settings/settings_template.h"
#include "testsupport/model_test_files.h"

namespace {

const char* const kModel = R"(
section FeatureSetting table KeyValueTable64
    BookletPrint "Driver"
    MediaTypeDetail "Enable"
section PaperSize records PaperSize620 default=A4
    A4  "A4"  id=9  width=2100 length=2970 margins_on=1 margin_left=42 margin_top=42 margin_right=42 margin_bottom=42
    A3  "A3"  id=8  width=2970 length=4200 margins_on=1 margin_left=42 margin_top=42 margin_right=42 margin_bottom=42 mapped_key=A4 mapped_id=9 mapped_width=2100 mapped_length=2970 mapped_text="A4 spread"
    A5  "A5"  id=11 width=1480 length=2100 rotated_feed=1
    B5  "B5"  id=13 width=1820 length=2570
    UserPaper "Custom" id=256 width=900 length=1480 max_width=3200 max_length=12000 margins_on=1 margin_left=40 margin_top=41 margin_right=40 margin_bottom=41
)";

class PaperGeometryTest : public modeltest::ModelFiles {
protected:
    void SetUp() override
    {
        ModelFiles::SetUp();
        mi_ = Build(kModel);
        ASSERT_NE(mi_, nullptr);
        oem_ = BuiltinSettingsTemplate();
    }
    // The same model without the driver's booklet.
    MODELINFO* DeviceBookletModel()
    {
        std::string body = kModel;
        body.replace(body.find("BookletPrint \"Driver\""), 21, "BookletPrint \"Device\"");
        return Build(body);
    }
    MODELINFO* mi_ = nullptr;
    OEMDEV oem_;
};

TEST_F(PaperGeometryTest, PaperRows)
{
    EXPECT_EQ(CountPaperRows(mi_), 5u);
    EXPECT_EQ(CountPaperRows(nullptr), 0u);
    ASSERT_NE(FindPaperRow(mi_, 13), nullptr);
    EXPECT_STREQ(FindPaperRow(mi_, 13)->hd.szKey, "B5");
    EXPECT_EQ(FindPaperRow(mi_, 5), nullptr);
    EXPECT_TRUE(IsCustomOrServerPaper(512));
    EXPECT_TRUE(IsCustomOrServerPaper(522));
    EXPECT_FALSE(IsCustomOrServerPaper(523));
    EXPECT_TRUE(IsCustomOrServerPaper(0x1003));
    EXPECT_FALSE(IsCustomOrServerPaper(256));
}

// A portrait page with 2-up prints on a landscape sheet, with 4-up on a portrait sheet, with a 2x2
// poster on a portrait sheet; a booklet imposed by the driver turns the sheet too.
TEST_F(PaperGeometryTest, PhysicalOrientation)
{
    struct Case {
        BYTE bNup, nNup, duplex;
        BYTE sheet;  // for a portrait page
    } cases[] = {
        {0, 1, 1, kPortrait}, {1, 1, 1, kLandscape}, {1, 2, 1, kPortrait}, {1, 3, 1, kLandscape}, {1, 4, 1, kPortrait},
        {1, 5, 1, kPortrait}, {1, 7, 1, kPortrait},  {1, 9, 1, kPortrait}, {0, 1, 3, kLandscape}, {1, 1, 3, kLandscape},
    };
    for (const Case& c : cases) {
        oem_.bNup = c.bNup;
        oem_.nNup = c.nNup;
        oem_.nDuplex = c.duplex;
        EXPECT_EQ(GetPhysicalOrientation(mi_, kPortrait, &oem_), c.sheet) << +c.nNup << " " << +c.duplex;
        EXPECT_EQ(GetPhysicalOrientation(mi_, kLandscape, &oem_), c.sheet == kPortrait ? kLandscape : kPortrait);
    }
    // An N-up code the rules do not know leaves the orientation as given.
    oem_.nDuplex = 1;
    oem_.bNup = 1;
    oem_.nNup = 6;
    EXPECT_EQ(GetPhysicalOrientation(mi_, kPortrait, &oem_), kPortrait);
    // A booklet the device makes does not turn the sheet here.
    oem_.bNup = 0;
    oem_.nDuplex = 3;
    EXPECT_EQ(GetPhysicalOrientation(DeviceBookletModel(), kPortrait, &oem_), kPortrait);
}

TEST_F(PaperGeometryTest, AutoBindingEdge)
{
    EXPECT_EQ(GetAutoBindingEdgeCode(mi_, 9, kPortrait, &oem_), kBindingLeft);
    EXPECT_EQ(GetAutoBindingEdgeCode(mi_, 9, kLandscape, &oem_), kBindingTop);
    EXPECT_EQ(GetAutoBindingEdgeCode(mi_, 11, kPortrait, &oem_), kBindingTop) << "rotated feed";
    EXPECT_EQ(GetAutoBindingEdgeCode(mi_, 11, kLandscape, &oem_), kBindingLeft);
    // A paper the list lacks: 15 whatever the orientation.
    EXPECT_EQ(GetAutoBindingEdgeCode(mi_, 77, kPortrait, &oem_), kBindingLeft);
    EXPECT_EQ(GetAutoBindingEdgeCode(mi_, 77, kLandscape, &oem_), kBindingLeft);
    // A booklet the device makes: by the sheet only.
    MODELINFO* device = DeviceBookletModel();
    oem_.nDuplex = 3;
    EXPECT_EQ(GetAutoBindingEdgeCode(device, 11, kPortrait, &oem_), kBindingLeft);
    EXPECT_EQ(GetAutoBindingEdgeCode(device, 11, kLandscape, &oem_), kBindingTop);
}

TEST_F(PaperGeometryTest, BindingEdgeAndLongEdge)
{
    oem_.nPaperSize = 9;
    oem_.nOutPaperSize = 357;
    oem_.nBinding = 16;
    EXPECT_EQ(GetBindingEdgeCode(mi_, kPortrait, &oem_), 16);
    oem_.nBinding = kBindingAuto;
    EXPECT_EQ(GetBindingEdgeCode(mi_, kPortrait, &oem_), kBindingLeft);
    EXPECT_EQ(GetBindingEdgeCode(mi_, kLandscape, &oem_), kBindingTop);
    oem_.nPaperSize = 11;  // rotated feed
    EXPECT_EQ(GetBindingEdgeCode(mi_, kPortrait, &oem_), kBindingTop);

    struct Case {
        BYTE binding, orientation;
        BOOL longEdge;
    } cases[] = {
        {0, kPortrait, TRUE},    {3, kLandscape, TRUE},  {10, kPortrait, TRUE},  {12, kPortrait, TRUE},
        {4, kPortrait, FALSE},   {11, kPortrait, FALSE}, {15, kPortrait, TRUE},  {16, kPortrait, TRUE},
        {15, kLandscape, FALSE}, {17, kLandscape, TRUE}, {17, kPortrait, FALSE},
    };
    for (const Case& c : cases) {
        oem_.nBinding = c.binding;
        EXPECT_EQ(IsLongEdgeBinding(mi_, c.orientation, &oem_), c.longEdge) << +c.binding << " " << +c.orientation;
    }
    oem_.nBinding = kBindingLeft;
    oem_.nDuplex = kPrintTwoSided;
    EXPECT_TRUE(IsDuplexLongEdge(mi_, kPortrait, &oem_));
    EXPECT_FALSE(IsDuplexShortEdge(mi_, kPortrait, &oem_));
    EXPECT_TRUE(IsDuplexShortEdge(mi_, kLandscape, &oem_));
    EXPECT_FALSE(IsBookletLongEdge(mi_, kPortrait, &oem_));
    oem_.nDuplex = kPrintBooklet;  // the driver's booklet turns the sheet
    EXPECT_TRUE(IsBookletShortEdge(mi_, kPortrait, &oem_));
    EXPECT_TRUE(IsBookletLongEdge(mi_, kLandscape, &oem_));
    EXPECT_FALSE(IsDuplexLongEdge(mi_, kLandscape, &oem_));
}

// Where each binding lies, in both orientations: the public dmDuplex names the sheet's edge, the
// far long edge is the one a landscape page's bottom (a portrait page's right) lies on, and the
// staple and punch positions follow the page edge the binding lies on.
TEST_F(PaperGeometryTest, BindingSides)
{
    oem_.nPaperSize = 9;
    oem_.nOutPaperSize = 357;
    oem_.bNup = 0;
    struct Case {
        BYTE binding, orientation, printType;
        SHORT dmDuplex;
        BOOL farLong;
        BYTE finishingEdge;
    } cases[] = {
        {0, kPortrait, kPrintTwoSided, DMDUP_VERTICAL, FALSE, kBindingLeft},      // long edge, left
        {1, kPortrait, kPrintTwoSided, DMDUP_VERTICAL, TRUE, kBindingRight},      // long edge, right
        {6, kPortrait, kPrintTwoSided, DMDUP_HORIZONTAL, FALSE, kBindingTop},     // short edge, top
        {7, kPortrait, kPrintTwoSided, DMDUP_HORIZONTAL, FALSE, kBindingLeft},    // short edge, bottom
        {2, kLandscape, kPrintTwoSided, DMDUP_VERTICAL, FALSE, kBindingTop},      // long edge, top
        {3, kLandscape, kPrintTwoSided, DMDUP_VERTICAL, TRUE, kBindingLeft},      // long edge, bottom
        {4, kLandscape, kPrintTwoSided, DMDUP_HORIZONTAL, FALSE, kBindingLeft},   // short edge, left
        {5, kLandscape, kPrintTwoSided, DMDUP_HORIZONTAL, FALSE, kBindingRight},  // short edge, right
        {16, kPortrait, kPrintTwoSided, DMDUP_VERTICAL, TRUE, kBindingRight},
        {16, kLandscape, kPrintTwoSided, DMDUP_HORIZONTAL, FALSE, kBindingRight},
        {17, kLandscape, kPrintTwoSided, DMDUP_VERTICAL, FALSE, kBindingTop},
        {kBindingAuto, kLandscape, kPrintTwoSided, DMDUP_VERTICAL, FALSE, kBindingTop},
        {0, kPortrait, kPrintOneSided, DMDUP_SIMPLEX, FALSE, kBindingLeft},
        {11, kPortrait, kPrintTwoSided, DMDUP_HORIZONTAL, FALSE, 0},  // a hosted sheet's short edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.binding) + (c.orientation == kPortrait ? " portrait" : " landscape"));
        oem_.nBinding = c.binding;
        oem_.nOrientation = c.orientation;
        oem_.nDuplex = c.printType;
        EXPECT_EQ(GetPublicDuplex(mi_, c.orientation, &oem_), c.dmDuplex);
        EXPECT_EQ(IsFarLongEdgeBinding(mi_, c.orientation, &oem_), c.farLong);
        EXPECT_EQ(GetFinishingEdge(mi_, c.orientation, &oem_), c.finishingEdge);
    }
    // A booklet made by the driver turns the sheet: bound on its left, a portrait page's booklet
    // binds on the landscape sheet's short edge.
    oem_.nBinding = kBindingLeft;
    oem_.nOrientation = kPortrait;
    oem_.nDuplex = kPrintBooklet;
    EXPECT_EQ(GetPublicDuplex(mi_, kPortrait, &oem_), DMDUP_HORIZONTAL);
}

TEST_F(PaperGeometryTest, NupClasses)
{
    struct Case {
        BYTE bNup, nNup, orientation;
        int sheetLandscape, layoutClass, tiles;
    } cases[] = {
        {0, 1, kPortrait, 0, -1, 1},  {1, 1, kPortrait, 1, 0, 1},   {1, 1, kLandscape, 0, 1, 1},
        {1, 3, kPortrait, 1, 2, 1},   {1, 2, kLandscape, 1, 2, 1},  {1, 5, kPortrait, 0, 2, 1},
        {1, 7, kPortrait, 0, -1, 2},  {1, 8, kLandscape, 1, -1, 3}, {1, 9, kPortrait, 0, -1, 4},
        {1, 6, kPortrait, -1, -1, 1}, {0, 8, kPortrait, 0, -1, 3},
    };
    for (const Case& c : cases) {
        oem_.bNup = c.bNup;
        oem_.nNup = c.nNup;
        oem_.nOrientation = c.orientation;
        EXPECT_EQ(IsNupSheetLandscape(&oem_), c.sheetLandscape) << +c.bNup << "/" << +c.nNup << "/" << +c.orientation;
        EXPECT_EQ(ClassifyNupLayout(&oem_), c.layoutClass) << +c.bNup << "/" << +c.nNup << "/" << +c.orientation;
        EXPECT_EQ(GetPosterTilesPerSide(&oem_), c.tiles) << +c.nNup;
    }
}

// The automatic tray is index 10 even when an entry carries its id; its media type depends on the
// model's detailed media types.
TEST_F(PaperGeometryTest, Trays)
{
    oem_.PTInfoEach[0].nValue = 257;
    oem_.PTInfoEach[0].nPaperType2 = 265;
    oem_.PTInfoEach[3].nValue = 7;
    oem_.PTInfoEach[3].nPaperType2 = 270;
    oem_.PTInfoAuto.nPaperType2 = 259;
    oem_.nMediaType = 256;
    oem_.nDefaultSource = 257;
    EXPECT_EQ(FindTrayInfoIndex(257, &oem_), 0);
    EXPECT_EQ(FindTrayInfoIndex(7, &oem_), 10);
    EXPECT_EQ(FindTrayInfoIndex(999, &oem_), 10);
    EXPECT_EQ(GetTrayMediaType(mi_, 257, &oem_), 265);
    EXPECT_EQ(GetTrayMediaType(mi_, kTrayOfJob, &oem_), 265);
    EXPECT_EQ(GetTrayMediaType(mi_, 999, &oem_), 0);
    EXPECT_EQ(GetTrayMediaType(mi_, 7, &oem_), 259);
    MODELINFO plain{};
    EXPECT_EQ(GetTrayMediaType(&plain, 7, &oem_), 256);
    EXPECT_EQ(GetAutoTrayId(), 7);
}

TEST_F(PaperGeometryTest, PaperSizeInfo)
{
    LONG size[2] = {};
    LONG margins[4] = {};
    oem_.sizInUserDefPaperMM = {1000, 2000};
    oem_.sizOutUserDefPaperMM = {1100, 2100};
    oem_.sizServerPaper = {1200, 2200};
    oem_.sizOutPaper = {1300, 2300};
    ASSERT_TRUE(GetPaperSizeInfo(mi_, &oem_, 256, FALSE, size, margins));
    EXPECT_EQ(size[0], 1000);
    EXPECT_EQ(margins[1], 41) << "the model's default margins";
    ASSERT_TRUE(GetPaperSizeInfo(mi_, &oem_, 256, TRUE, size, margins));
    EXPECT_EQ(size[1], 2100);
    ASSERT_TRUE(GetPaperSizeInfo(mi_, &oem_, 0x1001, FALSE, size, nullptr));
    EXPECT_EQ(size[0], 1200);
    ASSERT_TRUE(GetPaperSizeInfo(mi_, &oem_, 515, TRUE, nullptr, margins));
    ASSERT_TRUE(GetPaperSizeInfo(mi_, &oem_, 515, TRUE, size, margins));
    EXPECT_EQ(size[0], 1300);
    ASSERT_TRUE(GetPaperSizeInfo(mi_, &oem_, 8, TRUE, size, margins));
    EXPECT_EQ(size[0], 2970);
    EXPECT_EQ(margins[2], 42);
    size[0] = -1;
    EXPECT_FALSE(GetPaperSizeInfo(mi_, &oem_, 70, FALSE, size, margins));
    EXPECT_EQ(size[0], -1);
}

// A4's spread is A3; a paper that no row names as its mapped paper has none, so the output falls
// back to the document paper.
TEST_F(PaperGeometryTest, MappedAndOutputPapers)
{
    EXPECT_EQ(FindMappedPaperSize(mi_, 9), 8);
    EXPECT_EQ(FindMappedPaperSize(mi_, 13), 0);
    EXPECT_EQ(FindMappedPaperSize(mi_, 70), 0);
    EXPECT_EQ(FindMappedPaperSize(mi_, 256), 256);
    EXPECT_EQ(FindMappedPaperSize(mi_, 0x1002), 0x1002);
    EXPECT_EQ(ResolveOutPaperSize(mi_, 9, 356), 9);
    EXPECT_EQ(ResolveOutPaperSize(mi_, 9, 357), 9);
    EXPECT_EQ(ResolveOutPaperSize(mi_, 9, 358), 8);
    EXPECT_EQ(ResolveOutPaperSize(mi_, 13, 358), 13);
    EXPECT_EQ(ResolveOutPaperSize(mi_, 13, 11), 11);
    oem_.nPaperSize = 9;
    oem_.nOutPaperSize = 358;
    EXPECT_EQ(GetOutPaperSizeOfOEMDev(mi_, &oem_), 8);
}

// The user size 2,100 x 2,970 with output code 358 gives 2,970 x 4,200.
TEST_F(PaperGeometryTest, OutPaperDimensions)
{
    LONG out[2] = {};
    oem_.nPaperSize = 256;
    oem_.sizInUserDefPaperMM = {2100, 2970};
    oem_.sizOutUserDefPaperMM = {1111, 2222};
    oem_.nOutPaperSize = 358;
    ASSERT_TRUE(GetOutPaperDimensions(mi_, &oem_, out));
    EXPECT_EQ(out[0], 2970);
    EXPECT_EQ(out[1], 4200);
    oem_.nOutPaperSize = 256;
    ASSERT_TRUE(GetOutPaperDimensions(mi_, &oem_, out));
    EXPECT_EQ(out[0], 1111) << "the output's own size when the output names it";
    oem_.nOutPaperSize = 357;
    ASSERT_TRUE(GetOutPaperDimensions(mi_, &oem_, out));
    EXPECT_EQ(out[1], 2970);
    oem_.nPaperSize = 9;
    oem_.nOutPaperSize = 358;
    ASSERT_TRUE(GetOutPaperDimensions(mi_, &oem_, out));
    EXPECT_EQ(out[0], 2970) << "a table paper's row as it is";
    EXPECT_EQ(out[1], 4200);
    oem_.nOutPaperSize = 70;
    EXPECT_FALSE(GetOutPaperDimensions(mi_, &oem_, out));
}

TEST_F(PaperGeometryTest, OutPaperLayout)
{
    CHAR key[32];
    LONG id = -1;
    OUTPAPERLAYOUT layout;
    WCHAR text[128];
    ASSERT_TRUE(GetOutPaperLayoutInfo(mi_, 8, FALSE, &oem_, key, &id, &layout, text));
    EXPECT_STREQ(key, "A4");
    EXPECT_EQ(id, 9);
    EXPECT_EQ(layout.nWidth, 2100);
    EXPECT_EQ(layout.nLength, 2970);
    EXPECT_EQ(layout.aMargin[0], 42);
    EXPECT_EQ(testkit::U8(text), "A4 spread");
    EXPECT_FALSE(GetOutPaperLayoutInfo(mi_, 9, FALSE, &oem_, key, &id, &layout, text));
    EXPECT_EQ(id, 0) << "cleared first";
    EXPECT_STREQ(key, "");

    oem_.sizInUserDefPaperMM = {2000, 3000};
    ASSERT_TRUE(GetOutPaperLayoutInfo(mi_, 256, FALSE, &oem_, key, &id, &layout, text));
    EXPECT_STREQ(key, "UserPaper");
    EXPECT_EQ(id, 256);
    EXPECT_EQ(layout.nWidth, 1500);
    EXPECT_EQ(layout.nLength, 2000);
    EXPECT_EQ(layout.aMargin[1], 41);
    EXPECT_EQ(testkit::U8(text), "Custom");

    // Applies only with a device booklet, bLayout or bMusenToji.
    oem_.nPaperSize = 8;
    oem_.nOutPaperSize = 357;
    EXPECT_FALSE(GetMappedOutPaperInfo(mi_, &oem_, nullptr, nullptr, &layout, nullptr));
    oem_.bLayout = 1;
    ASSERT_TRUE(GetMappedOutPaperInfo(mi_, &oem_, nullptr, &id, &layout, nullptr));
    EXPECT_EQ(id, 9);
}

// The zoom fits the document paper's printable area onto the output paper's: the smaller ratio,
// and 100 outside 25..400, for a spread, for an unknown paper and for zero printable areas.
TEST_F(PaperGeometryTest, OutputZoom)
{
    oem_.nPaperSize = 8;
    oem_.nOutPaperSize = 9;
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 70);
    oem_.nPaperSize = 9;
    oem_.nOutPaperSize = 8;
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 143);
    oem_.nOutPaperSize = 358;
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 100);
    oem_.nOutPaperSize = 357;
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 100) << "nothing mapped applies";
    oem_.nPaperSize = 8;
    oem_.bLayout = 1;
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 70) << "A3 laid out on its A4 spread half";
    oem_.bLayout = 0;
    oem_.nPaperSize = 70;
    oem_.nOutPaperSize = 9;
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 100) << "an unknown document paper";
    oem_.nPaperSize = 9;
    oem_.nOutPaperSize = 70;
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 100) << "an unknown output paper";

    // User sizes against A3 (printable 2,886 x 4,116): above 400 and below 25 give 100.
    oem_.nPaperSize = 256;
    oem_.nOutPaperSize = 8;
    oem_.sizInUserDefPaperMM = {1000, 1000};  // printable 920 x 918
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), MulDiv(2886, 100, 920));
    oem_.sizInUserDefPaperMM = {600, 600};
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 100) << "555% is above 400";
    oem_.sizInUserDefPaperMM = {3200, 12000};
    oem_.nOutPaperSize = 9;
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 100) << "17% is below 25";
    oem_.sizInUserDefPaperMM = {700, 3500};
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), MulDiv(2886, 100, 3418)) << "325% by width, 84% by length";
    oem_.sizInUserDefPaperMM = {3000, 2970};
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), MulDiv(2016, 100, 2920));

    // Zero printable areas: a zero divisor (MulDiv -1) or a zero output area (0) give 100.
    oem_.sizInUserDefPaperMM = {80, 2970};
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 100) << "no printable document width";
    oem_.sizInUserDefPaperMM = {2100, 82};
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 100) << "no printable document length";
    oem_.sizInUserDefPaperMM = {2100, 2970};
    oem_.nOutPaperSize = 256;
    oem_.sizOutUserDefPaperMM = {80, 80};
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 100) << "no printable output area";
    oem_.sizOutUserDefPaperMM = {2100, 2970};
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), 100);
    oem_.sizOutUserDefPaperMM = {1050, 1485};
    EXPECT_EQ(CalcOutputZoomPercent(mi_, &oem_), MulDiv(1050 - 80, 100, 2100 - 80));
    // Without a model every size held in the block has no margins.
    EXPECT_EQ(CalcOutputZoomPercent(nullptr, &oem_), 50);
}

}  // namespace
