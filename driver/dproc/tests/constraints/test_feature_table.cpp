// The feature table: its rows as the attach builds them on the sample model, the binding of every
// feature to its field (offsets and widths written from the settings layout), the binding-edge
// keys, and the lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dproc/constraints/feature_table.h"
#include "dproc/pages/basic/basic_ids.h"
#include "dproc/sheet/feature_ctrl.h"
#include "dproc/startup/devproc_binding.h"
#include "dproc/startup/model_loader.h"
#include "dproc/tests/devmode_fixture.h"
#include "testkit/ui.h"

namespace {

// Copies a key out of its fixed-size array one character at a time. The bound comes before the
// read, so a key that fills all kFeatureKeyChars places without a closing zero still ends. Each
// character is cut to a char, which suits the plain ASCII keys compared here.
std::string Key(const WCHAR* k)
{
    std::string s;
    for (int i = 0; i < kFeatureKeyChars && k[i]; ++i) {
        s += static_cast<char>(k[i]);
    }
    return s;
}

// The first row with the key (and value key when given), or null.
FEATUREITEM* Row(FEATUREITEM* t, const char* key, const char* value = nullptr)
{
    // A row with an empty key closes the table, so the walk needs no count; a null table falls
    // straight through to null. Where several rows share a key, as Orientation does for Portrait
    // and Landscape, a call without a value key returns the earliest of them.
    for (; t && t->szFeature[0]; ++t) {
        if (Key(t->szFeature) == key && (!value || Key(t->szValue) == value)) {
            return t;
        }
    }
    return nullptr;
}

// The closing empty row is left out of the count, and a null table counts as 0.
LONG Count(const FEATUREITEM* t)
{
    LONG n = 0;
    for (; t && t[n].szFeature[0]; ++n) {}
    return n;
}

// Option rows vary in length, so the list can't be indexed like an array: each row's cbRow is the
// distance in bytes to the next, and an empty szKey ends the list. A null list gives an empty
// vector, so comparing with {} doesn't tell a missing list from an empty one.
std::vector<LONG> OptionIds(const OPTIONHEAD* o)
{
    std::vector<LONG> ids;
    // `at` is moved on inside the body and turned back into a row pointer by the loop's step, so
    // `o` must be read before `at` is used again. The null test stands before the szKey test for
    // the same reason of order.
    for (auto* at = reinterpret_cast<const BYTE*>(o); o && o->szKey[0]; o = reinterpret_cast<const OPTIONHEAD*>(at)) {
        ids.push_back(o->nId);
        at += o->cbRow;
    }
    return ids;
}

// Holds the settings and device-option blocks that rows are bound to. A bound row keeps a raw
// pointer into one of them, so a test reads a binding by turning that pointer back into an offset
// from the start of oem_ or dev_.
class FeatureTableTest : public dproctest::DevModeTest {
protected:
    // Binds the process's table to `oem_` and `dev_` (list index -1 unless given).
    FEATUREITEM* Bind(LONG listIndex = -1)
    {
        // The table, option definitions and model all come from process-wide getters, so the tests
        // call AttachModel before this. The returned table is the shared one: a second Bind
        // rewrites the same rows, and a row pointer kept from before shows the new binding.
        FEATUREITEM* t = GetFeatureItemTbl();
        FeatureBindArgs a;
        a.settings = &oem_;
        a.devOption = &dev_;
        a.options = GetDevOptionDefs();
        a.model = GetModelInfo();
        // With -1 the settings block takes part in the binding. With a list index set, rows that
        // belong to the settings come back without a field, while device-option rows are still
        // bound.
        a.listIndex = listIndex;
        BindFeatureValues(t, a);
        return t;
    }
    // Offset of a row's field in the settings block (-1 unbound, -2 elsewhere).
    long OemOffset(const FEATUREITEM* r) const
    {
        // Null is sorted out first, since it would otherwise fail the range test and be reported
        // as -2, a field in some other block.
        if (!r->pField) {
            return -1;
        }
        // The range is half open: a pointer just past oem_ counts as elsewhere. A field inside
        // dev_ therefore gives -2 here and its real offset from DevOffset.
        const auto* p = static_cast<const BYTE*>(r->pField);
        const auto* base = reinterpret_cast<const BYTE*>(&oem_);
        return p >= base && p < base + sizeof oem_ ? static_cast<long>(p - base) : -2;
    }
    // Unlike OemOffset, this gives -1 both for an unbound row and for one bound outside dev_.
    // Reading the two together settles which: -1 and -1 is unbound, -2 and 948 is a field of the
    // device options.
    long DevOffset(const FEATUREITEM* r) const
    {
        const auto* p = static_cast<const BYTE*>(r->pField);
        const auto* base = reinterpret_cast<const BYTE*>(&dev_);
        return p && p >= base && p < base + sizeof dev_ ? static_cast<long>(p - base) : -1;
    }
    // Takes the two blocks out of a freshly built bundle by assignment. The bundle goes away at
    // the end of the call, but the bindings point at the fixture's own copies, which last as long
    // as the test.
    void Defaults()
    {
        auto b = NewBundle();
        oem_ = b->docDMode.oemDev;
        dev_ = b->devDMode.DevOption;
    }
    // Both blocks start zeroed, which is enough for tests that look at addresses and don't call
    // Defaults.
    OEMDEV oem_{};
    DEVOPTION dev_{};
};

// The offset is counted from the start of whichever block the test reads, with -1 for an unbound
// row. The width is the row's nWidth code and not a number of bytes: fields with code 4 lie side
// by side at 600 and 601.
struct Expected {
    const char* key;
    long offset;
    LONG width;
};

// Every feature bound to the same field whatever the model and the settings.
TEST_F(FeatureTableTest, FixedBindingsReachTheirFields)
{
    AttachModel();
    Defaults();
    // The offsets are plain numbers and not offsetof expressions, so a shifted settings layout
    // fails here instead of moving both sides together. Some keys share a field on purpose:
    // HolePunch_op and PerPagePunch both expect 1459, Staple_op and PerPageStaple 1457, DateTime
    // and DPE_DateTime 2014.
    const Expected expected[] = {
        {"OverlayForPPT", 5408, 3},
        {"Orientation", 64, 4},
        {"Zoom", 116, 4},
        {"Collate", 600, 4},
        {"JobOffset", 601, 4},
        {"OutputMethod", 603, 4},
        {"PaperOption1", 744, 4},
        {"PaperOption2", 745, 4},
        {"Nup", 1210, 4},
        {"Nup_op", 1211, 4},
        {"Combination", 1469, 4},
        {"Combination_op", 1470, 4},
        {"Rotate180", 1216, 4},
        {"SaveBlankPaper", 1217, 4},
        {"Chapter", 1218, 4},
        {"DoubleSides", 1380, 4},
        {"BindingShift", 1394, 4},
        {"ImageShift", 1407, 4},
        {"NupStyle", 1212, 4},
        {"BorderLine", 1213, 4},
        {"BorderLine_op", 1214, 4},
        {"PosterMarginLine", 1215, 4},
        {"BookletBinding", 1381, 4},
        {"BookletBorder", 1382, 4},
        {"BindShift_Mode", 1406, 4},
        {"BindShift_Same", 1396, 4},
        {"BindShift_Unit", 1397, 4},
        {"ImgShiftMFP_Unit", 1408, 4},
        {"ImgShiftMFP_Setup", 1409, 4},
        {"ImgShiftMFP_FrontH_op", 1410, 4},
        {"ImgShiftMFP_FrontV_op", 1411, 4},
        {"ImgShiftMFP_BackH_op", 1428, 4},
        {"ImgShiftMFP_BackV_op", 1429, 4},
        {"ImgShiftMFP_Auto", 1446, 4},
        {"PrintPosition", 602, 4},
        {"Staple", 1456, 4},
        {"Staple_op", 1457, 4},
        {"HolePunch", 1458, 4},
        {"HolePunch_op", 1459, 4},
        {"CenterStaple", 1463, 4},
        {"CenterErase", 1464, 4},
        {"OutputOrder", 1462, 4},
        {"Folding", 1465, 4},
        {"Folding_op", 1466, 4},
        {"AdhesiveBind", 1467, 4},
        {"Trim", 1468, 4},
        {"DivideOutput", 1471, 4},
        {"PileMode", 1474, 4},
        {"Tandem", 1475, 4},
        {"PaperArrangement", 1476, 4},
        {"FrontCover", 1477, 4},
        {"FrontCover_op", 1478, 4},
        {"BackCover", 1482, 4},
        {"BackCover_op", 1483, 4},
        {"OHP_Interleave", 1486, 4},
        {"OHP_Interleave_op", 1487, 4},
        {"PerPageSetting", 1496, 4},
        {"PerPagePunch", 1459, 4},
        {"PerPageStaple", 1457, 4},
        {"Watermark", 1499, 4},
        {"HeaderFooter", 1951, 4},
        {"CopyProtect", 1984, 4},
        {"Overlay", 2064, 4},
        {"Ovl_Create", 2068, 4},
        {"Ovl_Pages", 2092, 4},
        {"Ovl_Placement", 2093, 4},
        {"DateTime", 2014, 4},
        {"PageNumber", 2021, 4},
        {"DPE_DateTimeColor", 2017, 4},
        {"DPE_PageNumColor", 2033, 4},
        {"WM_Transparent", 1948, 4},
        {"WM_FirstPage", 1949, 4},
        {"WM_Repeat", 1950, 4},
        {"HF_Numbering", 1952, 4},
        {"HF_Type", 1953, 4},
        {"HF_PagetoPrint", 1956, 4},
        {"HF_Color", 1955, 4},
        {"HFE_PrintHeader", 1972, 4},
        {"HFE_PrintFooter", 1973, 4},
        {"CP_StampText", 1985, 4},
        {"CP_StampType", 1986, 4},
        {"CP_FixedStamp_op", 1987, 4},
        {"CP_RegistStamp_op", 1988, 4},
        {"CP_DateTime", 1989, 4},
        {"CP_SerialNumber", 1996, 4},
        {"CP_Pattern", 1992, 4},
        {"CP_PatternSize", 1993, 4},
        {"CP_Angle", 1994, 4},
        {"CPE_DistributionNumber", 1997, 4},
        {"CPE_CompositeMethod", 1999, 4},
        {"CPE_SS_Color", 2010, 4},
        {"DPE_DateTime", 2014, 4},
        {"DPE_PageNumber", 2021, 4},
        {"ColorSetting", 2095, 4},
        {"Resolution", 2136, 4},
        {"Pattern", 2146, 4},
        {"ImageCompression", 2147, 4},
        {"GlossyMode", 2148, 4},
        {"TonerSave", 2149, 4},
        {"Point4Character", 2150, 4},
        {"DiminBarcode", 2151, 4},
        {"ColorSeparation", 2152, 4},
        {"ColAdj_Object", 2096, 4},
        {"ColAdj_EachObject_op", 2097, 4},
        {"ColAdj_MatchBalance", 2131, 4},
        {"ColAdj_ScreenSmooth", 2132, 4},
        {"Img_RGBColorMatch", 2153, 4},
        {"Img_RGBGray", 2155, 4},
        {"Img_Halftone", 2154, 4},
        {"Text_RGBColorMatch", 2157, 4},
        {"Text_RGBGray", 2159, 4},
        {"Text_Halftone", 2158, 4},
        {"Graphics", 2165, 4},
        {"Graph_RGBColorMatch", 2161, 4},
        {"Graph_RGBGray", 2163, 4},
        {"Graph_Halftone", 2162, 4},
        {"ICM_Method", 2134, 4},
        {"ICM_Intent", 2135, 4},
        {"FontDownload", 3541, 4},
        {"FontSubstitute", 3540, 4},
        {"UserAuthentication", 5412, 4},
        {"AccountTrack", 5413, 4},
        {"EmailNotify", 5414, 4},
        {"UserAuthentication_RB", 5544, 4},
        {"PaperSize", 66, 5},
        {"OutPaperSize", 96, 5},
        {"ZoomValue", 118, 5},
        {"InTray", 120, 5},
        {"UserPaper_Width", 81, 5},
        {"UserPaper_Length", 83, 5},
        {"OutUserPaper_Width", 103, 5},
        {"OutUserPaper_Length", 105, 5},
        {"ServerSetting", 1042, 5},
        {"OutputTray", 1460, 5},
        {"DivideFinish", 1472, 5},
        {"FCoverTray", 1480, 5},
        {"BCoverTray", 1484, 5},
        {"OHPIntTray", 1488, 5},
        {"PerPageSetting_op", 1497, 5},
        {"PerPageListName", 1497, 5},
        {"Overlay_op", 2066, 5},
        {"WM_Style", 1920, 5},
        {"WM_Angle", 1928, 5},
        {"HF_StartNumber", 1958, 5},
        {"HFE_TextColor", 1982, 5},
        {"DPE_DateTimePagetoPrint", 2015, 5},
        {"RGBProf", 2512, 5},
        {"Copies", 598, 6},
        {"Watermark_op", 1500, 6},
        {"WM_Size", 1922, 6},
        {"WM_Box", 1946, 6},
        {"DPE_PageNumStartPage", 2022, 8},
        {"DPE_PageNumStartNum", 2026, 8},
        {"WM_Pos_X", 1930, 8},
        {"WM_Pos_Y", 1934, 8},
        {"WM_Color", 1924, 10},
    };
    // One binding serves the whole list, because none of these rows depends on a settings value.
    FEATUREITEM* t = Bind();
    for (const Expected& e : expected) {
        const FEATUREITEM* r = Row(t, e.key);
        // A missing row must stop the test, as the next lines read through the pointer. For keys
        // with several rows, such as Orientation, the row compared is the first.
        ASSERT_NE(r, nullptr) << e.key;
        EXPECT_EQ(OemOffset(r), e.offset) << e.key;
        EXPECT_EQ(r->nWidth, e.width) << e.key;
    }
}

// Bindings that follow the settings (units, colour-adjustment object, tray) and the model.
TEST_F(FeatureTableTest, BindingsThatFollowTheSettings)
{
    AttachModel();
    // `set` is a plain function pointer, so the lambdas can't capture; each works on the settings
    // block it is handed. It runs before the binding, since the values it writes decide which
    // field is chosen.
    struct Case {
        const char* name;
        void (*set)(OEMDEV&);
        Expected expected;
    };
    // The offsets show the repeated blocks. Tray 1 has its media at 203 and tray 2 at 203 + 43 =
    // 246, while the automatic tray's set starts 43 bytes before tray 1, at 160. The weight lies 2
    // bytes behind the media in each: 162 and 248. For the binding shift, unit 0 leads to 1398 and
    // unit 1 to 1402, so switching the unit changes the field and not just its meaning.
    const Case cases[] = {
        {"binding shift in millimetres", [](OEMDEV& o) { o.byBindingUnit = 0; }, {"BindShift_Front", 1398, 5}},
        {"binding shift in inches", [](OEMDEV& o) { o.byBindingUnit = 1; }, {"BindShift_Front", 1402, 5}},
        {"back shift in inches", [](OEMDEV& o) { o.byBindingUnit = 1; }, {"BindShift_Back", 1404, 5}},
        {"image shift mm", [](OEMDEV& o) { o.byImageShiftUnit = 0; }, {"ImgShiftMFP_FrontH", 1412, 5}},
        {"image shift mm, back", [](OEMDEV& o) { o.byImageShiftUnit = 0; }, {"ImgShiftMFP_BackV", 1432, 5}},
        {"image shift inch", [](OEMDEV& o) { o.byImageShiftUnit = 1; }, {"ImgShiftMFP_FrontV", 1422, 5}},
        {"image shift inch, back", [](OEMDEV& o) { o.byImageShiftUnit = 1; }, {"ImgShiftMFP_BackH", 1438, 5}},
        {"post inserter front", [](OEMDEV&) {}, {"PIFrontCover", 1490, 4}},
        {"post inserter front tray", [](OEMDEV&) {}, {"PIFrontCover_op", 1491, 5}},
        {"post inserter back tray", [](OEMDEV&) {}, {"PIBackCover_op", 1494, 5}},
        {"colour without two colours", [](OEMDEV&) {}, {"SelectColor_RB", 2094, 4}},
        {"two colours need the feature", [](OEMDEV&) {}, {"TwoColors", -1, 0}},
        {"cyan, all objects", [](OEMDEV& o) { o.ColorAdjustMFP.nMatchSettings = 0; }, {"ColAdj_Cyan", 2102, 9}},
        {"cyan, each object, first",
         [](OEMDEV& o) {
             // Setting 1 selects a block per object, and nMatchType picks the block. Type 2 leads
             // to the first one, 11 bytes behind the block for all objects: 2102 + 11 = 2113.
             o.ColorAdjustMFP.nMatchSettings = 1;
             o.ColorAdjustMFP.nMatchType = 2;
         },
         {"ColAdj_Cyan", 2113, 9}},
        {"cyan, each object, second",
         [](OEMDEV& o) {
             // Type 1 leads to the second block, another 11 bytes on: 2113 + 11 = 2124. The type
             // numbers thus run against the order of the blocks in memory.
             o.ColorAdjustMFP.nMatchSettings = 1;
             o.ColorAdjustMFP.nMatchType = 1;
         },
         {"ColAdj_Cyan", 2124, 9}},
        {"match type, all objects",
         [](OEMDEV& o) { o.ColorAdjustMFP.nMatchSettings = 0; },
         {"ColAdj_ColorMatchType", 2098, 4}},
        {"smoothing, second block",
         [](OEMDEV& o) {
             // The same block as for cyan above: smoothing is found at 2130, 6 bytes behind that
             // block's cyan field at 2124.
             o.ColorAdjustMFP.nMatchSettings = 1;
             o.ColorAdjustMFP.nMatchType = 1;
         },
         {"ColAdj_Smoothing", 2130, 4}},
        {"image profile", [](OEMDEV&) {}, {"Img_RGBProf", 2514, 5}},
        {"text destination", [](OEMDEV&) {}, {"Text_Destination", 3024, 5}},
        {"graphics profile", [](OEMDEV&) {}, {"Graph_RGBProf", 2518, 5}},
        {"no tree domain on this model", [](OEMDEV&) {}, {"TreeDomainName", -1, 0}},
        {"media of the automatic tray", [](OEMDEV& o) { o.nDefaultSource = 7; }, {"MediaType", 160, 5}},
        {"weight of the automatic tray", [](OEMDEV& o) { o.nDefaultSource = 7; }, {"MediaWeight", 162, 5}},
        {"colour of the automatic tray", [](OEMDEV& o) { o.nDefaultSource = 7; }, {"MediaColor", 164, 5}},
        {"pre-punched, automatic tray", [](OEMDEV& o) { o.nDefaultSource = 7; }, {"MediaPrePunched", 166, 4}},
        {"media of tray 1", [](OEMDEV& o) { o.nDefaultSource = 257; }, {"MediaType", 203, 5}},
        {"media of tray 2", [](OEMDEV& o) { o.nDefaultSource = 258; }, {"MediaType", 246, 5}},
        {"weight of tray 2", [](OEMDEV& o) { o.nDefaultSource = 258; }, {"MediaWeight", 248, 5}},
        {"portrait binding edge", [](OEMDEV& o) { o.nOrientation = 1; }, {"BindingEdge_PRN_Portrait", 1395, 4}},
        {"landscape binding edge", [](OEMDEV& o) { o.nOrientation = 2; }, {"BindingEdge_PRN_Landscape", 1395, 4}},
    };
    for (const Case& c : cases) {
        // The defaults are restored for every case, or a unit, tray or match type set by an
        // earlier case would still steer the binding of a later one.
        Defaults();
        // Cleared before the case's own change so that the portrait and landscape cases at the end
        // are decided by nOrientation with bNup off.
        oem_.bNup = 0;
        c.set(oem_);
        // The row is looked up after the binding because Bind can change the key itself: the
        // binding-edge row is renamed to suit the orientation, and a lookup made earlier could
        // miss it.
        FEATUREITEM* t = Bind();
        const FEATUREITEM* r = Row(t, c.expected.key);
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(OemOffset(r), c.expected.offset) << c.name;
        EXPECT_EQ(r->nWidth, c.expected.width) << c.name;
    }
}

// The binding edge follows the sheet: the portrait keys and their options on a portrait sheet, the
// landscape ones on a landscape sheet; the row keeps the binding-edge control.
TEST_F(FeatureTableTest, BindingEdgeFollowsTheSheet)
{
    AttachModel();
    Defaults();
    oem_.bNup = 0;
    oem_.nOrientation = 1;
    // The lookup is done on the table Bind returns, since the portrait key is put on the row by
    // the binding.
    FEATUREITEM* r = Row(Bind(), "BindingEdge_PRN_Portrait");
    ASSERT_NE(r, nullptr);
    // The control id is what identifies this row for good, as its key and option list are swapped.
    EXPECT_EQ(r->nCtrlId, kBindingEdgeCtrl);
    EXPECT_EQ(OptionIds(r->pOptions), (std::vector<LONG>{0, 1, 6, 7}));
    // Changing the orientation has no effect on the row until the next Bind. The two option lists
    // then share no id: 0, 1, 6, 7 give way to 2, 3, 4, 5.
    oem_.nOrientation = 2;
    r = Row(Bind(), "BindingEdge_PRN_Landscape");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(OptionIds(r->pOptions), (std::vector<LONG>{2, 3, 4, 5}));
    // The landscape key replaces the portrait one on the same row, so the old key must no longer
    // be found anywhere in the table.
    EXPECT_EQ(Row(GetFeatureItemTbl(), "BindingEdge_PRN_Portrait"), nullptr);
}

// The device option block: the named switches, one row per installable option, the device sheet's
// own controls; with a list index set the settings block stays unbound.
TEST_F(FeatureTableTest, DeviceOptionBindings)
{
    AttachModel();
    Defaults();
    // Both passes use the same shared table. In the second, settings rows still carry the pointers
    // of the first, so the binding has to clear them and not merely skip them.
    for (LONG listIndex : {-1L, 3L}) {
        FEATUREITEM* t = Bind(listIndex);
        // The installable options lie 4 bytes apart in the order of their rows. OpMachine is row 0
        // at 696, OpInTrayLCT row 2 at 696 + 2 * 4 = 704, DevAccountTrack row 8 at 728 and
        // OpInTray4 row 15 at 756. These offsets hold for both list indexes.
        const Expected expected[] = {
            {"EncryptionKey", 480, 5},   {"Marvisto", 558, 4},          {"AutoAcquisition", 560, 5},
            {"DestCustomize", 562, 4},   {"EMFSpool", 952, 5},          {"DisplayConstMsg", 954, 5},
            {"UseServerForm", 956, 5},   {"FirstSheetAll", 958, 5},     {"HardSecurityMode", 960, 5},
            {"VerifyAuthentic", 962, 5}, {"PopupAuthenticDlg", 964, 5}, {"OpMachine", 696, 8},
            {"OpInTrayLCT", 704, 8},     {"DevAccountTrack", 728, 8},   {"OpInTray4", 756, 8},
        };
        for (const Expected& e : expected) {
            const FEATUREITEM* r = Row(t, e.key);
            ASSERT_NE(r, nullptr) << e.key;
            EXPECT_EQ(DevOffset(r), e.offset) << e.key;
            EXPECT_EQ(r->nWidth, e.width) << e.key;
            EXPECT_EQ(r->bDeviceSheet, 1) << e.key;
        }
        // A device-sheet row need not have a field: this one is marked for the sheet yet stays
        // unbound in both passes.
        EXPECT_EQ(Row(t, "MediaTypeList_Tray")->bDeviceSheet, 1);
        EXPECT_EQ(Row(t, "MediaTypeList_Tray")->pField, nullptr);
        EXPECT_EQ(Row(t, "PaperSize")->bDeviceSheet, 0);
        // The two sides are compared as booleans: a field is expected exactly when the list index
        // is -1.
        EXPECT_EQ(Row(t, "PaperSize")->pField != nullptr, listIndex == -1) << listIndex;
        EXPECT_EQ(Row(t, "Copies")->pField != nullptr, listIndex == -1) << listIndex;
    }
}

// ---------------------------------------------------------------- device-dependent rows

// Which stand-in device-dependent library is bound (none, both exports, the list export only) and
// what a hand-built table's rows then hold: option ids of the list, the field's offset in the
// settings (-1 unbound, -2 elsewhere) and in the device-option block (-1 unbound or elsewhere), and
// the width code.
struct DevRowExpected {
    const char* key;
    // Compared for the device-dependent rows alone; the Copies row's list is not looked at.
    std::vector<LONG> options;
    long oemOffset;
    long devOffset;
    LONG width;
};
struct DevDependentCase {
    const char* name;
    const char* libDir;  // null: no library
    LONG listIndex;
    std::vector<DevRowExpected> rows;
};

// Adds the library cases to the plain fixture. The tests here build their own small table from
// hand-made definitions and don't attach the sample model.
class DevDependentRowTest : public FeatureTableTest, public ::testing::WithParamInterface<DevDependentCase> {
protected:
    // The bound library, the table and the remembered row indexes belong to the process and would
    // carry over into the next test. They are undone here before the base class clears up its own
    // part.
    void TearDown() override
    {
        UnbindDevProcLib();
        FreeFeatureItemTbl();
        ResetFeatureShortcuts();
        FeatureTableTest::TearDown();
    }
    // The definition starts zeroed, and the copy stops one byte short of the array, so a key of
    // any length stays terminated. Kind and dialog are the same for every row; the tests vary the
    // key, the control and the device-dependent flag.
    static FEATUREDEF Def(const char* key, DWORD ctrl, DWORD devDependent)
    {
        FEATUREDEF d = {};
        std::strncpy(d.szFeature, key, sizeof d.szFeature - 1);
        d.nCtrlId = ctrl;
        d.nKind = 1;
        d.aDialogs[0] = 100;
        d.bDevDependent = devDependent;
        return d;
    }
};

// Device-dependent rows take their option list and their field from the device-dependent library;
// a missing library or export, or a null answer, leaves the row without list and unbound, while an
// ordinary row of the same table binds as always.
TEST_P(DevDependentRowTest, ListAndFieldFromTheDeviceLibrary)
{
    const DevDependentCase& c = GetParam();
    // Both library folders hold a file of the same name, so the binding code finds either variant
    // in the same way and the case differs only in what the library exports. Without a folder no
    // file is copied.
    if (c.libDir) {
        CopyIn(std::string(c.libDir) + "/ZUNTAR_D.DLL", "ZUNTAR_D.DLL");
    }
    BindDevProcLib(Anchor());
    // Checks the setup before the rows are judged: a library that failed to load would otherwise
    // leave rows unbound just as the NoLibrary case expects.
    ASSERT_EQ(GetDevProcModule() != nullptr, c.libDir != nullptr);
    // Three device-dependent rows and an ordinary one for comparison. The empty definition at the
    // end closes the list and is not counted as a row.
    const FEATUREDEF defs[] = {
        Def("DevSaddleFold", 1700, 1),
        Def("DevTrayGuide", 1701, 1),
        Def("DevNoAnswer", 1702, 1),
        Def("Copies", 1020, 0),
        FEATUREDEF{},
    };
    FEATUREITEM* t = BuildFeatureItemTbl(defs, nullptr, nullptr);
    ASSERT_NE(t, nullptr);
    // This variable lies outside both blocks, so a pointer to it that survived the binding would
    // read as -2 from OemOffset where an unbound row must give -1.
    LONG stale = 0;
    for (FEATUREITEM* r = t; r->szFeature[0]; ++r) {
        r->pField = &stale;  // a binding left over from an earlier call
        // No case expects width 3, so a width that was not rewritten is caught too.
        r->nWidth = 3;
    }
    // Options and model are left as the structure sets them up; the rows of this table are bound
    // from the two blocks and the device library.
    FeatureBindArgs a;
    a.settings = &oem_;
    a.devOption = &dev_;
    a.listIndex = c.listIndex;
    BindFeatureValues(t, a);
    EXPECT_EQ(Count(t), 4);
    for (const DevRowExpected& e : c.rows) {
        SCOPED_TRACE(e.key);
        const FEATUREITEM* r = Row(t, e.key);
        ASSERT_NE(r, nullptr);
        // The ordinary row is in the table to show that its field binding doesn't depend on the
        // library, so its flag and list are passed over.
        if (std::string(e.key) != "Copies") {
            EXPECT_EQ(r->bDevDependent, 1);
            EXPECT_EQ(OptionIds(r->pOptions), e.options);
        }
        EXPECT_EQ(OemOffset(r), e.oemOffset);
        EXPECT_EQ(DevOffset(r), e.devOffset);
        EXPECT_EQ(r->nWidth, e.width);
    }
}

// List and field fail separately. With both exports DevSaddleFold has the ids 0, 5, 9 and the
// field at 1466. With a list index set, or without the field export, it keeps the ids but has no
// field. DevTrayGuide lies in the device options at 948, so a list index doesn't unbind it; its -2
// just means that the field is not in the settings.
const DevDependentCase kDevDependentCases[] = {
    {"BothExports",
     DDFEATURE_DIR,
     -1,
     {{"DevSaddleFold", {0, 5, 9}, 1466, -1, 4},
      {"DevTrayGuide", {}, -2, 948, 8},
      {"DevNoAnswer", {}, -1, -1, 0},
      {"Copies", {}, 598, -1, 6}}},
    {"SettingsNotTakingPart",
     DDFEATURE_DIR,
     2,
     {{"DevSaddleFold", {0, 5, 9}, -1, -1, 0},
      {"DevTrayGuide", {}, -2, 948, 8},
      {"DevNoAnswer", {}, -1, -1, 0},
      {"Copies", {}, -1, -1, 0}}},
    {"FieldExportMissing",
     DDFEATURE_LIST_DIR,
     -1,
     {{"DevSaddleFold", {0, 5, 9}, -1, -1, 0},
      {"DevTrayGuide", {}, -1, -1, 0},
      {"DevNoAnswer", {}, -1, -1, 0},
      {"Copies", {}, 598, -1, 6}}},
    {"NoLibrary",
     nullptr,
     -1,
     {{"DevSaddleFold", {}, -1, -1, 0},
      {"DevTrayGuide", {}, -1, -1, 0},
      {"DevNoAnswer", {}, -1, -1, 0},
      {"Copies", {}, 598, -1, 6}}},
};

// The case name becomes part of the test name, so GoogleTest needs each one to be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DevDependentRowTest, ::testing::ValuesIn(kDevDependentCases),
                         [](const ::testing::TestParamInfo<DevDependentCase>& i) { return std::string(i.param.name); });

// Without detailed media types the media type is the settings' own, and each tray's media is the
// media of its tray row, found by the tray's name.
TEST_F(FeatureTableTest, MediaWithoutDetailedTypes)
{
    // The pair replaces one entry in the sample model's text. The run of spaces is part of the
    // text searched for, so it has to match the model exactly.
    AttachModel({{"MediaTypeDetail         \"Enable\"", "MediaTypeDetail         \"Disable\""}});
    Defaults();
    // Emptying every tray row first leaves just the two named below. They stand at 4 and 6, places
    // that don't follow from the tray names, so a lookup by position instead of by name would give
    // other offsets.
    std::memset(oem_.PTInfoEach, 0, sizeof oem_.PTInfoEach);
    std::strcpy(oem_.PTInfoEach[4].szKey, "InTray2");
    std::strcpy(oem_.PTInfoEach[6].szKey, "InTrayManual");
    FEATUREITEM* t = Bind();
    // The settings' own media field, apart from the tray rows; with detailed types the same key
    // leads into a tray's set, such as 160 for the automatic tray.
    EXPECT_EQ(OemOffset(Row(t, "MediaType")), 122);
    // The tray rows start at 167, take 43 bytes each and hold the media 36 bytes in. Row 4 gives
    // 167 + 172 + 36 = 375, and row 6 gives 167 + 258 + 36 = 461.
    EXPECT_EQ(OemOffset(Row(t, "MediaType_Tray2")), 167 + 4 * 43 + 36);
    EXPECT_EQ(OemOffset(Row(t, "MediaType_Manual")), 167 + 6 * 43 + 36);
    EXPECT_EQ(Row(t, "MediaType_Manual")->nWidth, 5);
    EXPECT_EQ(OemOffset(Row(t, "MediaType_Tray1")), -1) << "no row names tray 1";
    // The weight has a field only in the detailed arrangement, so here its row exists but is
    // unbound.
    EXPECT_EQ(OemOffset(Row(t, "MediaWeight")), -1);
}

// The runtime rows: the device options in place of "OptionSetting", the remembered indexes, the
// option lists, the stop icons the model does not offer.
TEST_F(FeatureTableTest, RowsBuiltAtAttach)
{
    AttachModel();
    FEATUREITEM* t = GetFeatureItemTbl();
    ASSERT_NE(t, nullptr);
    // The 355 defined rows lose "OptionSetting" and gain the 17 device options, which makes 371
    // without the closing row. Adding a definition or an option to the model changes this sum.
    EXPECT_EQ(Count(t), 355 - 1 + 17);
    EXPECT_EQ(Row(t, "OptionSetting"), nullptr);
    // The order matters: the loop below compares these names with consecutive rows, starting at
    // OpMachine.
    const char* const options[] = {"OpMachine",       "OpInTrayUnit",   "OpInTrayLCT", "OpOutTrayUnit",
                                   "OpPunchKit",      "OpPostInserter", "OpHDD",       "DevUserAuthentication",
                                   "DevAccountTrack", "OpMailBinKit",   "OpSaddleKit", "OpFAXUnit",
                                   "OpInTray1",       "OpInTray2",      "OpInTray3",   "OpInTray4",
                                   "OpBody"};
    const FEATUREITEM* first = Row(t, "OpMachine");
    ASSERT_NE(first, nullptr);
    for (size_t i = 0; i < std::size(options); ++i) {
        const FEATUREITEM& r = first[i];
        EXPECT_EQ(Key(r.szFeature), options[i]);
        // All the option rows share one control and one dialog, so a lookup by control can't tell
        // them apart; the key does.
        EXPECT_EQ(r.nCtrlId, 1081);
        EXPECT_EQ(r.aDialogs[0], 156);
        EXPECT_EQ(r.bDevOptionRow, 1);
        EXPECT_EQ(r.nForced, -1);
        EXPECT_NE(r.pOptions, nullptr) << options[i];
    }
    // The rows on either side prove the place: the options stand between EmailAddress and
    // MediaTypeList_Tray as one unbroken run, with index 17 the first row behind them.
    EXPECT_EQ(Key(first[-1].szFeature), "EmailAddress");
    EXPECT_EQ(Key(first[17].szFeature), "MediaTypeList_Tray");

    // Indexes in the table's order: PaperSize is its fifth row, OutPaperSize the sixth.
    const LONG* s = GetFeatureShortcuts();
    // Pairs each remembered index with the key it must lead to. The indexes are taken once the
    // option rows are in, so a row behind them is remembered at its shifted place.
    const struct {
        FeatureShortcut slot;
        const char* key;
    } shortcuts[] = {
        {FS_PaperSize, "PaperSize"},
        {FS_OutPaperSize, "OutPaperSize"},
        {FS_Resolution, "Resolution"},
        {FS_Staple_op, "Staple_op"},
        {FS_HolePunch_op, "HolePunch_op"},
        {FS_UserPaper_Width, "UserPaper_Width"},
        {FS_UserPaper_Length, "UserPaper_Length"},
        {FS_OutUserPaper_Width, "OutUserPaper_Width"},
        {FS_OutUserPaper_Length, "OutUserPaper_Length"},
        {FS_PerPageListStaple, "PerPageListStaple"},
        {FS_PerPageListHolePunch, "PerPageListHolePunch"},
        {FS_ColAdj_Smoothing, "ColAdj_Smoothing"},
        {FS_HeaderFooter, "HeaderFooter"},
    };
    // Indexes count from 0, so the fifth row has index 4.
    EXPECT_EQ(s[FS_PaperSize], 4);
    EXPECT_EQ(s[FS_OutPaperSize], 5);
    for (const auto& sc : shortcuts) {
        // Compares addresses and not keys: the index must lead to the first row with that key, not
        // to a later one of the same name.
        EXPECT_EQ(&t[s[sc.slot]], Row(t, sc.key)) << sc.key;
    }

    EXPECT_EQ(OptionIds(Row(t, "DoubleSides")->pOptions), (std::vector<LONG>{1, 2, 3}));
    // The option lookup ignores case but needs the whole key: "a4" and "A4" both match, while
    // "A44" finds nothing even though it begins with a valid key.
    EXPECT_NE(FindFeatureOption(t, u"PaperSize", "a4"), nullptr);
    EXPECT_EQ(FindFeatureOption(t, u"PaperSize", "A4")->nId, 9);
    EXPECT_EQ(FindFeatureOption(t, u"PaperSize", "A44"), nullptr);
    EXPECT_EQ(FindFeatureOption(t, u"Copies", "1"), nullptr) << "an edit box has no list";
    EXPECT_EQ(Row(t, "SecurePrintId")->pOptions, nullptr);

    // Stop icons of features the model lacks: paper option 1 and 2 are not on the sample model.
    EXPECT_EQ(Row(t, "PaperOption1")->nStopIconCtrl, 0);
    EXPECT_EQ(Row(t, "PaperOption2")->nStopIconCtrl, 0);
    // The control case: a feature the model does have keeps its stop icon, so the zeros above come
    // from the missing features and not from a general clearing.
    EXPECT_EQ(Row(t, "InTray")->nStopIconCtrl, 1110);

    // The lookup returns an index, so the row pointer is turned into one by subtracting the start
    // of the table.
    EXPECT_EQ(FindFeatureRowByCtrl(t, kBindingEdgeCtrl), Row(t, "BindingEdge_PRN_Portrait") - t);
    EXPECT_EQ(FindFeatureRowByCtrl(t, 1006), Row(t, "InTray") - t);
    // A control that no row names gives 0 and not -1. That is also the index of the first row, so
    // the result alone doesn't say that nothing was found.
    EXPECT_EQ(FindFeatureRowByCtrl(t, 65000), 0);
}

TEST_F(FeatureTableTest, StopIconsOfFeaturesTheModelHas)
{
    // The two entries are put in front of PICover by replacing its start, spaces included, with
    // themselves plus the old text. The icons that were 0 on the plain sample model then keep
    // their control ids.
    AttachModel({{"    PICover ", "    PaperOption1 \"Enable\"\n    PaperOption2 \"Enable\"\n    PICover "}});
    FEATUREITEM* t = GetFeatureItemTbl();
    EXPECT_EQ(Row(t, "PaperOption1")->nStopIconCtrl, 1195);
    EXPECT_EQ(Row(t, "PaperOption2")->nStopIconCtrl, 1196);
}

// The four binding-edge keys are taken without regard to case; any other key changes nothing.
TEST_F(FeatureTableTest, SetBindingEdgeKey)
{
    AttachModel();
    FEATUREITEM* t = GetFeatureItemTbl();
    // The index is found by control and kept, because the key is what the calls below change.
    const LONG edge = FindFeatureRowByCtrl(t, kBindingEdgeCtrl);
    // The cases build on one another. A refused key must leave what the previous accepted one set,
    // so both refusals expect BindingEdge_PS and its ids 10 and 11. Reordering the list means
    // reworking those expectations.
    const struct {
        const char* key;
        BOOL ok;
        const char* rowKey;
        std::vector<LONG> ids;
    } cases[] = {
        {"bindingedge_ps", TRUE, "BindingEdge_PS", {10, 11}},
        {"BindingEdge", FALSE, "BindingEdge_PS", {10, 11}},
        {"BindingEdge_MFPX", FALSE, "BindingEdge_PS", {10, 11}},
        {"BINDINGEDGE_MFP", TRUE, "BindingEdge_MFP", {14, 15, 16, 17}},
        {"BindingEdge_PRN_Landscape", TRUE, "BindingEdge_PRN_Landscape", {2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        // A key is matched over its full length: the bare "BindingEdge" and the longer
        // "BindingEdge_MFPX" are refused. An accepted one is stored in its standard spelling, so
        // "bindingedge_ps" ends up as "BindingEdge_PS" on the row, together with that key's option
        // list.
        EXPECT_EQ(SetBindingEdgeKey(t, c.key), c.ok) << c.key;
        EXPECT_EQ(Key(t[edge].szFeature), c.rowKey) << c.key;
        EXPECT_EQ(OptionIds(t[edge].pOptions), c.ids) << c.key;
    }
    const FEATUREDEF* defs = GetFeatureDefTbl();
    const FEATUREDEF* d = defs;
    // The definition is found by its control for the same reason as the row. The loop has no end
    // test and relies on the built-in table having a binding-edge entry.
    while (d->nCtrlId != static_cast<DWORD>(kBindingEdgeCtrl)) {
        ++d;
    }
    // The calls above changed the definitions along with the table, so the last accepted key
    // stands here too.
    EXPECT_STREQ(d->szFeature, "BindingEdge_PRN_Landscape");
    // Without a table the definitions alone are updated and the call still succeeds. `d` points
    // into the live definitions, so it shows the new key without being fetched again.
    EXPECT_EQ(SetBindingEdgeKey(nullptr, "BindingEdge_PS"), TRUE);
    EXPECT_STREQ(d->szFeature, "BindingEdge_PS");
}

// A reset gives back every byte of the built-in definitions: the binding-edge key and any other
// byte changed since, whether or not the key was changed before; a reset after none changes nothing.
TEST_F(FeatureTableTest, ResetFeatureDefsGivesBackEveryByte)
{
    // One row more than kFeatureDefRows, so the closing row is compared as well.
    const size_t bytes = (kFeatureDefRows + 1) * sizeof(FEATUREDEF);
    // The length is given explicitly because the definitions are full of zero bytes, at which a
    // plain string would end. Each call takes a new snapshot of the live table.
    auto table = [&] { return std::string(reinterpret_cast<const char*>(GetFeatureDefTbl()), bytes); };
    // Earlier tests in the same process may have changed the definitions, so the reference copy is
    // taken after a reset and not from the table as found.
    ResetFeatureDefs();
    const std::string builtin = table();
    ResetFeatureDefs();
    EXPECT_EQ(table(), builtin);
    for (const char* key : {"BindingEdge_PRN_Landscape", "BindingEdge_MFP", "BindingEdge_PS"}) {
        // Passing no table confines the change to the definitions, and no model needs to be
        // attached.
        ASSERT_TRUE(SetBindingEdgeKey(nullptr, key));
        FEATUREDEF* defs = GetFeatureDefTbl();
        // The exclusive or with a non-zero value is certain to change the byte. With the dialog
        // number of the first row changed as well, the damage lies at both ends of the table, so a
        // reset that restores the binding-edge row alone would be caught.
        defs[kFeatureDefRows - 1].szValue[sizeof defs[0].szValue - 1] ^= 0x5A;  // behind any text
        defs[0].aDialogs[0] += 1;
        // Makes sure that the changes reached the table the snapshot reads; otherwise the
        // comparison after the reset would pass without proving anything.
        ASSERT_NE(table(), builtin) << key;
        ResetFeatureDefs();
        EXPECT_EQ(table(), builtin) << key;
    }
}

// The Basic page's rows name the controls of its template.
TEST_F(FeatureTableTest, BasicPageRows)
{
    AttachModel();
    // A null value key takes the first row with the feature key. Orientation and Zoom name theirs
    // because each radio button has a row of its own. Copies has 0 as its stop icon and lists
    // IDC_BASIC_COPIES_STOP among the related controls instead.
    const struct {
        const char* key;
        const char* value;
        LONG ctrl;
        LONG stop;
        std::vector<LONG> related;
    } rows[] = {
        {"OutputMethod",
         nullptr,
         IDC_BASIC_OUTPUT_METHOD,
         IDC_BASIC_OUTPUT_METHOD_STOP,
         {IDC_BASIC_OUTPUT_METHOD_LABEL}},
        {"Orientation", "Portrait", IDC_BASIC_PORTRAIT, 0, {IDC_BASIC_ORIENTATION_GROUP}},
        {"Orientation", "Landscape", IDC_BASIC_LANDSCAPE, 0, {IDC_BASIC_ORIENTATION_GROUP}},
        {"PaperSize", nullptr, IDC_BASIC_PAPER_SIZE, 0, {IDC_BASIC_PAPER_SIZE_LABEL}},
        {"OutPaperSize", nullptr, IDC_BASIC_OUTPUT_SIZE, 0, {IDC_BASIC_OUTPUT_SIZE_LABEL}},
        {"Zoom", "ZoomAuto", IDC_BASIC_ZOOM_AUTO, IDC_BASIC_ZOOM_STOP, {IDC_BASIC_ZOOM_LABEL}},
        {"ZoomValue", nullptr, IDC_BASIC_ZOOM, IDC_BASIC_ZOOM_STOP, {IDC_BASIC_ZOOM_UPDOWN, IDC_BASIC_ZOOM_PERCENT}},
        {"Copies",
         nullptr,
         IDC_BASIC_COPIES,
         0,
         {IDC_BASIC_COPIES_UPDOWN, IDC_BASIC_COPIES_LABEL, IDC_BASIC_COPIES_RANGE, IDC_BASIC_COPIES_STOP}},
        {"Collate", nullptr, IDC_BASIC_COLLATE, IDC_BASIC_COLLATE_STOP, {}},
        {"JobOffset", nullptr, IDC_BASIC_JOB_OFFSET, IDC_BASIC_JOB_OFFSET_STOP, {}},
        {"InTray", nullptr, IDC_BASIC_PAPER_SOURCE, IDC_BASIC_PAPER_SOURCE_STOP, {IDC_BASIC_PAPER_SOURCE_LABEL}},
        {"PaperSourceTraySetting", nullptr, IDC_BASIC_TRAY_SETTING, 0, {}},
        {"MediaType", nullptr, IDC_BASIC_MEDIA_TYPE, IDC_BASIC_TRAY_MEDIA_MARK, {IDC_BASIC_MEDIA_TYPE_LABEL}},
        {"AuthenticationSetting", nullptr, IDC_BASIC_USER_AUTHENTICATION, 0, {}},
    };
    FEATUREITEM* t = GetFeatureItemTbl();
    for (const auto& r : rows) {
        const FEATUREITEM* f = Row(t, r.key, r.value);
        ASSERT_NE(f, nullptr) << r.key;
        EXPECT_EQ(f->nCtrlId, r.ctrl) << r.key;
        EXPECT_EQ(f->nStopIconCtrl, r.stop) << r.key;
        EXPECT_EQ(f->aDialogs[0], IDD_BASIC_PAGE) << r.key;
        std::vector<LONG> related;
        // The list of related controls ends at a zero or at kFeatureListLen, whichever comes
        // first, so a completely full list has no closing zero. The comparison below also checks
        // the order.
        for (int i = 0; i < kFeatureListLen && f->aRelated[i]; ++i) {
            related.push_back(f->aRelated[i]);
        }
        EXPECT_EQ(related, r.related) << r.key;
    }
}

// A page that enables a control itself: a restricted feature stays disabled, an unknown control and
// a feature of another dialog are enabled, and "allow" 0 always disables.
TEST_F(FeatureTableTest, EnableFeatureCtrl)
{
    AttachModel();
    testkit::DialogTemplate tmpl(WS_POPUP | WS_VISIBLE, 200, 100);
    // Two check boxes: one that belongs to a feature row, and one with an id, 4242, that no row is
    // expected to name.
    tmpl.Control(u"BUTTON", u"", IDC_BASIC_COLLATE, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 0, 50, 10);
    tmpl.Control(u"BUTTON", u"", 4242, WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0, 20, 50, 10);
    HWND dlg = CreateDialogIndirectParamW(
        nullptr, tmpl.Get(), nullptr, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_NE(dlg, nullptr);
    FEATUREITEM* t = GetFeatureItemTbl();
    FEATUREITEM* collate = Row(t, "Collate");
    // The second case passes dialog 0 and extra bits above the control id, and still finds the
    // restriction. Dialog 0 thus doesn't rule the row out, and the low 16 bits alone name the
    // control. Dialog 105 is not the row's own, so there the restriction doesn't apply.
    const struct {
        LONG restricted;
        LONG dialog;
        LONG ctrl;
        BOOL allow;
        BOOL enabled;
    } cases[] = {
        {1, IDD_BASIC_PAGE, IDC_BASIC_COLLATE, TRUE, FALSE},
        {1, 0, IDC_BASIC_COLLATE | 0x10000, TRUE, FALSE},
        {1, 105, IDC_BASIC_COLLATE, TRUE, TRUE},
        {0, IDD_BASIC_PAGE, IDC_BASIC_COLLATE, TRUE, TRUE},
        {0, IDD_BASIC_PAGE, IDC_BASIC_COLLATE, FALSE, FALSE},
        {1, IDD_BASIC_PAGE, 4242, TRUE, TRUE},
    };
    // The cases share one window, so each also undoes or keeps the state of the one before: the
    // check box disabled by the second case has to be enabled again by the third.
    for (const auto& c : cases) {
        collate->bRestricted = c.restricted;
        // The return value must agree with the state of the window itself, which is read next with
        // the upper bits of the id masked off, as GetDlgItem needs the plain control id.
        EXPECT_EQ(EnableFeatureCtrl(dlg, c.dialog, c.ctrl, t, c.allow), c.enabled) << c.ctrl << " " << c.dialog;
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dlg, c.ctrl & 0xFFFF)), c.enabled) << c.ctrl << " " << c.dialog;
    }
    // The table is shared by the process, so the restriction is lifted rather than left on the
    // row.
    collate->bRestricted = 0;
    DestroyWindow(dlg);
}

}  // namespace
