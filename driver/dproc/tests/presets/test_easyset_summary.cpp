// The preset settings summary: its label table, the rows of each tab by the model's switches and
// the preset's values, the composite texts, the list view's separators, hostile presets and the
// summary of a preset made through the document sheet.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/settings/devmode_records.h"
#include "common/sheet/sheet_instance.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_store.h"
#include "dproc/presets/summary/easyset_summary.h"
#include "dproc/startup/model_loader.h"
#include "dproc/startup/ui_startup.h"
#include "dproc/tests/model_text_fixture.h"
#include "dproc/texts/option_texts.h"
#include "platctl/control.h"
#include "pxl/form_files.h"
#include "testkit/testkit.h"
#include "testkit/ui.h"
#include "testsupport/sheet_session.h"
#include "winplat/commctrl.h"

namespace {

// The rows a builder wrote, as they came.
class RecordingSink : public EasySummarySink {
public:
    // The row comes by reference and is copied here, so the recorded rows stay usable after the
    // builder has returned and can be compared in any order.
    void AddRow(const EasySummaryRow& row) override { rows.push_back(row); }
    void EndTab(bool separators) override { ends.push_back(separators); }
    std::vector<EasySummaryRow> rows;
    std::vector<bool> ends;
};

std::u16string Windows(const std::string& posix)
{
    // The count that the conversion returns becomes the string's length, so the result carries no
    // terminator of its own. The path has to fit the 1024 units of the buffer.
    WCHAR wide[1024];
    const DWORD n = ZPlat_ToWindowsPath(posix.c_str(), wide, 1024);
    return std::u16string(wide, n);
}

// A row's name: its key, or its own label for a row without a key.
std::string NameOf(const EasySummaryRow& r)
{
    // Separators are sorted out first because they would otherwise be named by their key or label
    // like an ordinary row.
    if (r.separator) {
        return "----";
    }
    // The equals sign keeps list rows apart from keyed rows. A watermark titled "Draft" becomes
    // "=Draft" and cannot be mistaken for a row whose key is spelt the same.
    return r.key.empty() ? "=" + testkit::U8(r.label) : r.key;
}

// Attaches this program's copy of the library on the driver folder's files (model tables, label
// table beside it), with a record and a model record the test may change.
class SummaryTest : public testkit::PlatformTest {
public:  // the cases of a table set the record and the model through the fixture
    // The order matters: the module handle is loaded first, the attach call then makes the model
    // available, and the label table and the model copy are taken after that. The record and the
    // environment come last because they point at members of this fixture.
    void SetUp() override
    {
        testkit::PlatformTest::SetUp();
        // Loading as a data file maps the module without running its entry point. The handle then
        // serves as the module handle for the copy of the library linked into this program, which
        // is attached by the direct call to UiProcDllMain.
        anchor_ =
            LoadLibraryExW(Windows(testkit::DriverDir() + "/ZUNTAR_U.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(anchor_, nullptr);
        ASSERT_TRUE(UiProcDllMain(anchor_, DLL_PROCESS_ATTACH, nullptr));
        ASSERT_NE(GetModelInfo(), nullptr);
        LoadEasyShowSetting();
        // Assigning the structure gives the test its own switches in aFeature, while pointers
        // inside it still lead to the process's lists. A test may change the switches freely but
        // must not free or alter those lists through mi_.
        mi_ = *GetModelInfo();  // the lists stay the process's
        // oem_ has no initializer, so this gives the tests their baseline. Settings that a test
        // does not mention are zero, and several expectations build on that, such as the
        // "Landscape" cell for an orientation of 0.
        std::memset(&oem_, 0, sizeof oem_);
        rec_.pOemDev = &oem_;
        // By default the summary is built from the fixture's model copy, without a sheet context
        // and with coreSheet on. Tests of the hosted sheet switch coreSheet off, and PaperTexts
        // supplies a context.
        env_ = {&mi_, nullptr, true};
    }
    void TearDown() override
    {
        // One test has already freed the table when it gets here, so freeing has to accept an
        // empty table. The label table goes before the library is detached, in reverse order of
        // SetUp.
        FreeEasyShowSetting();
        if (anchor_) {
            UiProcDllMain(anchor_, DLL_PROCESS_DETACH, nullptr);
            FreeLibrary(anchor_);
        }
        testkit::PlatformTest::TearDown();
    }
    // Each call builds the tab afresh from the present state of env_ and rec_. A test can
    // therefore change a field between two calls of Find and see the effect without any reset.
    std::vector<EasySummaryRow> Rows(int tab)
    {
        RecordingSink sink;
        BuildEasySummaryTab(env_, &rec_, tab, sink);
        return sink.rows;
    }
    std::vector<std::string> Names(int tab)
    {
        std::vector<std::string> names;
        for (const auto& r : Rows(tab)) {
            names.push_back(NameOf(r));
        }
        return names;
    }
    // The first row of that name (a default row when none).
    EasySummaryRow Find(int tab, const std::string& name)
    {
        // The rows live in a temporary that lasts for the loop, which is why the match is returned
        // as a copy. A missing row yields empty texts as well, so a test that expects an empty
        // value and must know that the row exists also asks Has, as NumberFormats does for
        // ES_PrintPositionSetting.
        for (const auto& r : Rows(tab)) {
            if (NameOf(r) == name) {
                return r;
            }
        }
        return {};
    }
    bool Has(int tab, const std::string& name)
    {
        for (const auto& n : Names(tab)) {
            if (n == name) {
                return true;
            }
        }
        return false;
    }
    // This sets the switch in the fixture's copy alone. Code that takes the model from
    // GetModelInfo does not see the change.
    void Feature(ModelFeature f, LONG v) { mi_.aFeature[f] = v; }

    HMODULE anchor_ = nullptr;
    MODELINFO mi_{};
    OEMDEV oem_;
    SETTINGREC rec_{};
    EasySummaryEnv env_;
};

TEST_F(SummaryTest, LabelsComeFromTheModelIgnoringCase)
{
    EXPECT_GT(EasyShowSettingTbl().nCount, 200);
    EXPECT_EQ(EasyShowSettingText("ES_Orientation"), u"Orientation");
    EXPECT_EQ(EasyShowSettingText("es_orientation"), u"Orientation");
    EXPECT_EQ(EasyShowSettingText("ES_NoSuchKey"), u"");
    WCHAR out[4];
    // The filler makes a missing terminator show up. With room for 4 units, "Orientation" has to
    // come out as three letters and a terminator, "Ori".
    std::memset(out, 0x55, sizeof out);
    GetEasyShowSettingText("ES_Orientation", out, 4);
    EXPECT_EQ(std::u16string(out), u"Ori");
    GetEasyShowSettingText("ES_Orientation", nullptr, 4);  // nothing happens
    // The tabs are labelled from the pages' tables.
    EXPECT_EQ(EasySummaryTabLabel(EST_Basic), u"Basic");
    // Tab numbers 0 and 8 have no label, and asking for them has to give an empty text instead of
    // a neighbouring entry of the tables.
    EXPECT_EQ(EasySummaryTabLabel(0), u"");
    EXPECT_EQ(EasySummaryTabLabel(8), u"");
}

TEST_F(SummaryTest, WithoutTheLabelTableRowsKeepTheirValues)
{
    oem_.nCopies = 3;
    // The names are taken before the table is freed and compared afterwards. They come from the
    // row keys and not from the labels, so an equal list shows that the loss of the labels removes
    // or reorders no row.
    const auto withLabels = Names(EST_Basic);
    FreeEasyShowSetting();
    const EasySummaryRow copies = Find(EST_Basic, "ES_Copies");
    EXPECT_EQ(copies.label, u"");
    EXPECT_EQ(copies.value1, u"3");
    EXPECT_EQ(Names(EST_Basic), withLabels);
}

TEST(SummaryDispString, AcceleratorsAreTakenOut)
{
    struct Case {
        const char16_t* text;
        const char16_t* plain;
    } cases[] = {
        {u"&Basic", u"Basic"}, {u"A&&B", u"A&B"}, {u"End&", u"End&"}, {u"&&&x", u"&x"}, {u"", u""},
    };
    // A single mark is dropped and a doubled one stands for itself. In "&&&x" the first two give
    // "&" and the third is dropped before "x", which leaves "&x". A mark at the very end has no
    // letter to belong to and stays, as in "End&".
    for (const Case& c : cases) {
        // The lookup receives no count, so the second entry, left at zero, has to end the table.
        // The search for "Other" below depends on it.
        DISPSTRING table[2] = {};
        table[0].anCtrlId[0] = kDispTextOnly;
        std::strcpy(table[0].szKey, "Key");
        // The byte count covers the terminator: the length plus one, times two bytes for a UTF-16
        // unit.
        std::memcpy(table[0].szText, c.text, (std::char_traits<char16_t>::length(c.text) + 1) * 2);
        WCHAR out[kSummaryTextChars];
        // The entry is stored as "Key" and sought as "KEY", so this also checks that the lookup
        // ignores case. The unknown key further down has to empty the buffer, which still holds
        // the text of this call.
        GetDispStringPlain(table, "KEY", out, kSummaryTextChars);
        EXPECT_EQ(std::u16string(out), c.plain) << testkit::U8(c.text);
        GetDispStringPlain(table, "Other", out, kSummaryTextChars);
        EXPECT_EQ(std::u16string(out), u"");
    }
}

TEST_F(SummaryTest, PaperTexts)
{
    // The sheet's settings give the unit of the user size.
    auto bundle = std::make_unique<SELFDMODE>();
    auto session = std::make_unique<SHEETINSTANCE>();
    // The unit is reached by a chain: env_.ctx, then its lParam, then the session, then the
    // current bundle. All of these are locals of this test, so env_ must not be used for building
    // once the test body has ended.
    session->pCurBundle = bundle.get();
    UICONTEXT ctx{};
    ctx.dwSize = kUiContextSize;
    ctx.lParam = reinterpret_cast<LPARAM>(session.get());
    env_.ctx = &ctx;
    // (The sample model's user-size row has no second name: the user-size texts are the size alone.)
    struct Case {
        const char* name;
        LONG paper, out;
        BYTE inches;  // the sheet's unit of the user size
        LONG figure;  // 1: thousandths of an inch
        LONG w, h;    // user size, tenths of a millimetre
        LONG wIn, hIn;
        const char16_t* paperText;
        const char16_t* outText;
    } cases[] = {
        {"A4, output same as paper", 9, 357, 0, 0, 0, 0, 0, 0, u"A4", u"Same as Paper Size"},
        {"output 356, not listed", 9, 356, 0, 0, 0, 0, 0, 0, u"A4", u"A4"},
        {"output spread", 9, 358, 0, 0, 0, 0, 0, 0, u"A4", u"Two pages on the spread paper"},
        {"user size mm with decimals", 256, 9, 0, 0, 2105, 2970, 0, 0, u" (210.5x297mm)", u"A4 (210 x 297 mm)"},
        {"user size mm whole", 256, 357, 0, 0, 2100, 2970, 0, 0, u" (210x297mm)", u"Same as Paper Size"},
        {"user size inches, hundredths", 256, 9, 1, 0, 2159, 2794, 850, 1100, u" (8.5x11\")", nullptr},
        {"user size inches, thousandths", 256, 9, 1, 1, 2159, 2794, 8500, 11000, u" (8.5x11\")", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unit picks the pair of fields that is printed. Metric sizes are tenths, so 2105
        // becomes 210.5 and 2970 becomes 297 without a trailing zero. Inch sizes depend on
        // nPaperFigure: 850 hundredths and 8500 thousandths both have to read 8.5.
        bundle->docDMode.oemDev.byUnitInUserDefPaper = c.inches;
        mi_.nPaperFigure = c.figure;
        oem_.nPaperSize = static_cast<SHORT>(c.paper);
        // An output size that no row lists, 356 here, is not left blank but shown as the paper
        // itself, "A4". Size 357 has a text of its own, "Same as Paper Size".
        oem_.nOutPaperSize = static_cast<SHORT>(c.out);
        oem_.sizInUserDefPaperMM = {static_cast<SHORT>(c.w), static_cast<SHORT>(c.h)};
        oem_.sizInUserDefPaperIN = {c.wIn, c.hIn};
        WCHAR paper[kSummaryTextChars];
        WCHAR out[8];
        // A null buffer with size 0 asks for one of the two texts alone, and both directions are
        // used here.
        GetEasySummaryPaperTexts(env_, &oem_, paper, kSummaryTextChars, nullptr, 0);
        EXPECT_EQ(std::u16string(paper), c.paperText);
        // Cases without an expected output text skip this part. In the others, 8 units leave room
        // for seven characters, so "Same as Paper Size" has to come out as "Same as".
        if (c.outText) {
            GetEasySummaryPaperTexts(env_, &oem_, nullptr, 0, out, 8);
            EXPECT_EQ(std::u16string(out), std::u16string(c.outText).substr(0, 7));  // cut to the buffer
        }
    }
}

TEST_F(SummaryTest, RowPresenceFollowsTheSwitchesAndValues)
{
    struct Case {
        const char* name;
        int tab;
        // The setup runs after the loop has restored the defaults, so a case states just what
        // differs from a zero record, the loaded model and the driver's own sheet.
        std::function<void(SummaryTest&)> setup;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"poster: margin line instead of style and border",
         EST_Layout,
         [](SummaryTest& t) {
             t.oem_.nNup = 8;
             t.Feature(MF_Poster, 0);
         },
         {"ES_PosterMarginLine"},
         {"ES_NupStyle", "ES_BorderLine"}},
        {"no poster: style and border",
         EST_Layout,
         [](SummaryTest& t) { t.oem_.nNup = 1; },
         {"ES_NupStyle", "ES_BorderLine"},
         {"ES_PosterMarginLine"}},
        {"4Bind with an N-up the sheet does not know: no binding edge",
         EST_Layout,
         [](SummaryTest& t) {
             // The switch for the binding edge is on, so its row could appear. It is the N-up code
             // 200, unknown to the sheet, that has to suppress it while the binding shift row
             // stays.
             t.Feature(MF_BindingEdge, 1);
             t.oem_.bNup = 1;
             t.oem_.nNup = 200;
         },
         {"ES_BindingShift"},
         {"ES_BindingEdge"}},
        {"image shift set by the printer: no unit and side rows",
         EST_Layout,
         [](SummaryTest& t) {
             t.Feature(MF_ImageShift, 1);
             // The second switch lets the printer do the setup, and the setting of 1 picks that.
             // The amounts held in the preset then have no effect, so the rows for unit and sides
             // have to go.
             t.Feature(MF_ImageShift_SwitchSetup, 1);
             t.oem_.nImgShiftSetting = 1;
         },
         {"ES_ImageShift", "ES_ImgShiftMFP_Setup"},
         {"ES_ImgShiftMFP_Unit", "ES_ImgShiftMFP_Front", "ES_ImgShiftMFP_Auto"}},
        {"image shift by the driver, back side automatic",
         EST_Layout,
         [](SummaryTest& t) {
             t.Feature(MF_ImageShift, 1);
             // With the back side derived automatically, its own heading and amounts are left out.
             // The front rows remain because they are still set by hand.
             t.oem_.bImgShiftBackAuto = 1;
         },
         {"ES_ImgShiftMFP_Unit", "ES_ImgShiftMFP_FrontL", "ES_ImgShiftMFP_FrontT", "ES_ImgShiftMFP_Auto"},
         {"ES_ImgShiftMFP_Back", "ES_ImgShiftMFP_BackL"}},
        {"booklet rows need a driver booklet and duplex 3",
         EST_Layout,
         [](SummaryTest& t) {
             t.Feature(MF_BookletPrint, 1);
             // The switch and the duplex value are not enough for the booklet rows. They also need
             // the hosted sheet, hence coreSheet off.
             t.env_.coreSheet = false;
             t.oem_.nDuplex = 3;
         },
         {"ES_BookletBinding", "ES_BookletBorder"},
         {}},
        {"tray details of the automatic tray without detailed media",
         EST_Basic,
         [](SummaryTest& t) {
             // Weight and colour are switched on, yet their rows depend on the detailed media
             // switch for this source. The next case turns just that switch on and expects the two
             // rows to appear.
             t.Feature(MF_MediaTypeDetail, 0);
             t.Feature(MF_MediaWeight, 1);
             t.Feature(MF_MediaColor, 1);
             t.oem_.nDefaultSource = 7;
         },
         {"ES_MediaType"},
         {"ES_MediaWeight", "ES_MediaColor", "ES_MediaPrePunched"}},
        {"tray details of the automatic tray",
         EST_Basic,
         [](SummaryTest& t) {
             t.Feature(MF_MediaTypeDetail, 1);
             t.Feature(MF_MediaWeight, 1);
             t.Feature(MF_MediaColor, 1);
             t.Feature(MF_MediaPrePunched, 0);
             t.oem_.nDefaultSource = 7;
         },
         {"ES_MediaWeight", "ES_MediaColor"},
         {"ES_MediaPrePunched"}},
        {"a tray without per-tray entry",
         EST_Basic,
         [](SummaryTest& t) {
             t.Feature(MF_PaperSourceTraySetting, 1);
             t.Feature(MF_MediaWeight, 1);
             // Source 1 has no entry of its own in the per-tray settings. Its weight row is
             // therefore missing although the switch is on, while the media type remains.
             t.oem_.nDefaultSource = 1;
         },
         {"ES_MediaType"},
         {"ES_MediaWeight"}},
        {"hosted sheet: no brightness or balance rows",
         EST_Quality,
         [](SummaryTest& t) {
             t.Feature(MF_ColorAdjustment, 1);
             // The adjustment switch stays on and coreSheet alone removes the brightness and
             // balance rows. The next case leaves coreSheet on and expects them back.
             t.env_.coreSheet = false;
         },
         {"ES_ColAdj_ColMatching", "ES_ColAdj_ColorMatchType", "ES_ColAdj_ColOther", "ES_ColAdj_PureBlack",
          "ES_ColAdj_Screen", "ES_ColAdj_Smoothing"},
         {"ES_ColAdj_Brightness", "ES_ColAdj_ColBalance", "ES_ColAdj_Yellow"}},
        {"own sheet: brightness and balance rows",
         EST_Quality,
         [](SummaryTest& t) { t.Feature(MF_ColorAdjustment, 1); },
         {"ES_ColAdj_Brightness", "ES_ColAdj_Contrast", "ES_ColAdj_Saturation", "ES_ColAdj_ColBalance",
          "ES_ColAdj_Black"},
         {}},
        {"custom colour on colour class 4: no rows",
         EST_Quality,
         [](SummaryTest& t) {
             t.Feature(MF_ColorSetting, 4);
             t.oem_.nColorMatch = 8;
         },
         {"ES_ColorSetting", "ES_Resolution"},
         {"ES_Image", "ES_Text", "ES_Graphics", "ES_RGBProf"}},
        {"custom colour on class 2: common profile, no image gray row",
         EST_Quality,
         [](SummaryTest& t) {
             // The same custom colour value gives no detail rows on class 4. On class 2 it gives
             // them with one shared profile row in place of one for each kind of object.
             t.Feature(MF_ColorSetting, 2);
             t.oem_.nColorMatch = 8;
         },
         {"ES_RGBProf", "ES_Image", "ES_Img_RGBColorMatch", "ES_Text_RGBGray", "ES_Graphics"},
         {"ES_Img_RGBProf", "ES_Img_RGBGray", "ES_Text_RGBProf"}},
        {"two colours off, colour mode 2",
         EST_Quality,
         [](SummaryTest& t) {
             t.Feature(MF_2Color, 0);
             t.oem_.nColorMode = 2;
         },
         {"ES_SelectColor"},
         {"ES_TwoColors"}},
        {"watermark off",
         EST_WMForms,
         [](SummaryTest& t) { t.oem_.bWmk = 0; },
         {"ES_Watermark", "ES_WMList"},
         {"ES_WM_String", "ES_WM_Repeat"}},
        {"mono device: text density",
         EST_WMForms,
         [](SummaryTest& t) {
             t.oem_.bWmk = 1;
             // The copied model is made monochrome here, so the watermark's colour row gives way
             // to a density row.
             t.mi_.bColorDevice = 0;
         },
         {"ES_WM_TextDensity"},
         {"ES_WM_Color"}},
        {"device forms: no form creation rows",
         EST_WMForms,
         [](SummaryTest& t) { t.Feature(MF_Overlay, 0); },
         {"ES_Overlay"},
         {"ES_Ovl_Create", "ES_Ovl_Pages"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Model, record and environment are all restored before the setup runs, as switches left
        // by the previous case would otherwise decide which rows this one sees. The assignments
        // keep the addresses of mi_ and oem_, so rec_ and env_ go on pointing at the right
        // objects.
        mi_ = *GetModelInfo();
        std::memset(&oem_, 0, sizeof oem_);
        env_ = {&mi_, nullptr, true};
        c.setup(*this);
        for (const auto& name : c.present) {
            EXPECT_TRUE(Has(c.tab, name)) << name;
        }
        for (const auto& name : c.absent) {
            EXPECT_FALSE(Has(c.tab, name)) << name;
        }
    }
}

TEST_F(SummaryTest, RowCountsOfTheFixedTables)
{
    // Every switch on: the tables' full rows.
    for (LONG& f : mi_.aFeature) {
        f = 1;
    }
    // Switches alone do not bring out all rows. Duplex 3 with coreSheet off adds the booklet rows,
    // and source 7 the media details.
    oem_.nDuplex = 3;
    env_.coreSheet = false;
    oem_.nNup = 1;
    oem_.nOrientation = 1;  // IsNupSheetLandscape knows the N-up code
    oem_.nDefaultSource = 7;
    EXPECT_EQ(Names(EST_Basic).size(), 14u);
    EXPECT_EQ(Names(EST_Layout).size(), 29u);  // of 30: the poster row or the style and border rows
    EXPECT_EQ(Names(EST_Finishing).size(), 14u);
    // With a single row expected, the test compares the name itself, which says more than a count.
    EXPECT_EQ(Names(EST_Other), (std::vector<std::string>{"ES_OverlayForPPT"}));
}

TEST_F(SummaryTest, NumberFormats)
{
    Feature(MF_DivideOutput, 1);
    oem_.byBindingUnit = 1;
    // Inch amounts are hundredths with two decimals: 150 gives "1.50". The value -5 is the
    // delicate one, because its whole part is 0 and carries no sign, so the minus has to be
    // written separately to give "-0.05".
    oem_.nBindingUp_Inch = 150;
    oem_.nBindingDown_Inch = -5;
    EXPECT_EQ(Find(EST_Layout, "ES_BindShift_Front").value1, u"1.50");
    EXPECT_EQ(Find(EST_Layout, "ES_BindShift_Back").value1, u"-0.05");
    // Switching the unit to millimetres also switches the field. nBindingUp is now read as a whole
    // number and the inch value of 150 set above is ignored.
    oem_.byBindingUnit = 0;
    oem_.nBindingUp = -3;
    EXPECT_EQ(Find(EST_Layout, "ES_BindShift_Front").value1, u"-3");
    EXPECT_EQ(Find(EST_Layout, "ES_BindShift_Unit").value1, u"mm");
    oem_.nScale = -20;
    EXPECT_EQ(Find(EST_Basic, "ES_Zoom").value2, u"-20%");
    // This is the largest value of 16 bits. Read as a signed number it would show as -1.
    oem_.nCopies = 65535;
    EXPECT_EQ(Find(EST_Basic, "ES_Copies").value1, u"65535");
    oem_.nPrintPosition = 3;
    Feature(MF_PrintPosition, 1);
    // The row has to exist although position 3 has no text. Find alone could not tell an empty
    // value from a missing row.
    EXPECT_TRUE(Has(EST_Layout, "ES_PrintPositionSetting"));
    EXPECT_EQ(Find(EST_Layout, "ES_PrintPositionSetting").value1, u"");
    oem_.nPrintPosition = 1;
    EXPECT_EQ(Find(EST_Layout, "ES_PrintPositionSetting").value1, u"Centre");
    // Image shift: tenths of a millimetre, thousandths of an inch.
    Feature(MF_ImageShift, 1);
    IMGSHIFT front{};
    // The direction decides which row is written. With 0 the amount belongs to the left row, as in
    // the presence cases above, and with 1 to the right one, ES_ImgShiftMFP_FrontR.
    front.byHShift = 1;
    front.nX = 25;
    front.nX_Inch = 1250;
    oem_.ImgShiftFronSide = front;
    EXPECT_EQ(Find(EST_Layout, "ES_ImgShiftMFP_FrontR").value1, u"2.5");
    oem_.byImageShiftUnit = 1;
    EXPECT_EQ(Find(EST_Layout, "ES_ImgShiftMFP_FrontR").value1, u"1.250");
    // Start numbers of the copy protection and the header/footer.
    Feature(MF_CopyProtect, 1);
    Feature(MF_HeaderFooter, 1);
    oem_.dwStartNumber = 42;
    // Without the digit flag the number is padded to eight places, so 42 becomes "00000042". This
    // row carries it in value2, whereas the header and footer row below has the number in value1
    // and the digit rule in value2.
    oem_.bDigit = 0;
    EXPECT_EQ(Find(EST_WMForms, "ES_CPE_DistributionNumber").value2, u"00000042");
    oem_.dwHFE_StartNumber = 42;
    oem_.bHFE_Digit = 1;
    EXPECT_EQ(Find(EST_WMForms, "ES_HFE_StartNumber").value1, u"42");
    EXPECT_EQ(Find(EST_WMForms, "ES_HFE_StartNumber").value2, u"Digits as needed");
    // Storing -1 sets all 32 bits, which has to be printed as 4294967295. That is already ten
    // digits long, so padding to eight adds nothing.
    oem_.dwHFE_StartNumber = -1;  // an unsigned field
    oem_.bHFE_Digit = 0;
    EXPECT_EQ(Find(EST_WMForms, "ES_HFE_StartNumber").value1, u"4294967295");
    // A mono watermark's density from its red byte.
    oem_.bWmk = 1;
    mi_.bColorDevice = 0;
    WMINFO wm = oem_.WmkInfo;
    // The low byte of a COLORREF is red. Density runs against brightness, so 0x40, which is 64,
    // gives 255 - 64 = 191.
    wm.crColor = 0x40;
    oem_.WmkInfo = wm;
    EXPECT_EQ(Find(EST_WMForms, "ES_WM_TextDensity").value1, u"191");
}

TEST_F(SummaryTest, WatermarkAndOverlayLists)
{
    // Two shared watermarks have the same title and differ in their text, so the text in the
    // result tells which of them the lookup chose.
    WMINFO shared[2] = {};
    std::memcpy(shared[0].szWmkTitle, u"Draft", 12);
    std::memcpy(shared[0].szWmkStr, u"first", 12);
    std::memcpy(shared[1].szWmkTitle, u"Draft", 12);
    std::memcpy(shared[1].szWmkStr, u"second", 14);
    WMORDER order[3] = {};
    order[0].bPublic = 1;
    std::memcpy(order[0].szName, u"Draft", 12);
    // This entry is not marked public and the record has no personal watermarks, so nothing
    // matches it. Its row has to remain, with the name and two empty values.
    std::memcpy(order[1].szName, u"Deleted", 16);
    order[2].bPublic = 1;
    std::memcpy(order[2].szName, u"draft", 12);  // titles compare with regard to case
    // The record borrows these arrays. They have to stay alive and in place for as long as the
    // test builds rows from rec_.
    rec_.pPublicWMarks = shared;
    rec_.dwPublicWMarkCount = 2;
    rec_.pWMarkOrder = order;
    rec_.dwWMarkOrderCount = 3;
    // Watermark off: the order entry at the list position names it.
    oem_.wWmkListPos = 2;
    EasySummaryRow wm = Find(EST_WMForms, "ES_Watermark");
    EXPECT_EQ(wm.value1, u"draft");
    EXPECT_TRUE(wm.hasState);
    // The row has an on/off state at all, and that state is off because bWmk is zero. The two
    // flags are separate so that a row without a state can be told from one that is off.
    EXPECT_FALSE(wm.state);
    oem_.wWmkListPos = 3;  // past the order
    EXPECT_EQ(Find(EST_WMForms, "ES_Watermark").value1, u"");

    const EasySummaryRow first = Find(EST_WMForms, "=Draft");
    EXPECT_EQ(first.value1, u"first");  // of two with the same title, the first
    EXPECT_EQ(first.value2, u"Shared");
    const EasySummaryRow deleted = Find(EST_WMForms, "=Deleted");
    EXPECT_EQ(deleted.value1, u"");
    EXPECT_EQ(deleted.value2, u"");
    EXPECT_EQ(Find(EST_WMForms, "=draft").value1, u"");

    // Device forms: identifier, name and location; an empty name leaves it out.
    Feature(MF_Overlay, 0);
    OverlayEntry forms[2] = {};
    std::strcpy(forms[0].szFname, "F01");
    std::strcpy(forms[0].szFormName, "Invoice");
    std::strcpy(forms[1].szFname, "F02");
    rec_.pOverlays = forms;
    rec_.dwOverlayCount = 2;
    oem_.bOverlay = 1;
    oem_.nFormListPos = 1;
    // Only the start is compared, which leaves the location text after it open. The blank directly
    // after "F02" shows that an empty form name brings no empty brackets with it.
    EXPECT_EQ(Find(EST_WMForms, "ES_Overlay").value1.substr(0, 4), u"F02 ");
    oem_.nFormListPos = 0;
    EXPECT_EQ(Find(EST_WMForms, "ES_Overlay").value1.substr(0, 14), u"F01 (Invoice) ");
    // No form is selected here. The overlay still counts as on, so the state and the text have to
    // be independent of each other.
    oem_.nFormListPos = -1;
    EasySummaryRow none = Find(EST_WMForms, "ES_Overlay");
    EXPECT_TRUE(none.state);
    EXPECT_EQ(none.value1, u"");
    EXPECT_EQ(Find(EST_WMForms, "=F01").value1, u"Invoice");

    // The list rows follow their separators and headings.
    const auto names = Names(EST_WMForms);
    // The nine last rows are a separator, a heading and three watermarks, then a separator, a
    // heading and two forms. Comparing them in one piece fixes the order of the lists as well as
    // their contents.
    const std::vector<std::string> tail(names.end() - 9, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"----", "ES_WMList", "=Draft", "=Deleted", "=draft", "----", "ES_OvlList",
                                              "=F01", "=F02"}));
}

TEST_F(SummaryTest, FormFilesOfSoftOverlays)
{
    Feature(MF_Overlay, 1);
    const std::string dir = testkit::MakeTempDir("summary");
    // A form file's header: "VFO1", version 1, header size 96, the form name at 16.
    std::string header(96, '\0');
    header.replace(0, 4, "VFO1");
    header[4] = 1;
    header[6] = 96;
    // The replacement is as long as the part it replaces, so the header keeps its 96 bytes and the
    // drawing appended to it starts where the header size says.
    header.replace(16, 7, "Letters");
    testkit::WriteFileBytes(dir + "/good.vfo", header + formtest::RectangleDrawing());
    testkit::WriteFileBytes(dir + "/short.vfo", "VFO1\1\0\x60\0ab");  // 10 bytes
    std::string longName = header;
    // The name fills its field to the last byte. A reader that looked for a terminator would run
    // on into the bytes behind it; the expected result below is cut to 63 characters.
    std::memset(longName.data() + 16, 'N', 64);  // no terminator in the name's 64 bytes
    testkit::WriteFileBytes(dir + "/long.vfo", longName + formtest::RectangleDrawing());
    OverlayEntry forms[4] = {};
    const char* names[4] = {"good.vfo", "short.vfo", "long.vfo", "missing.vfo"};
    for (int i = 0; i < 4; ++i) {
        const std::u16string path = Windows(dir + "/" + names[i]);
        // The paths are copied with their terminator. The last of the four names is not written to
        // disk, so it stands for a form whose file has gone.
        std::memcpy(forms[i].szPath, path.c_str(), (path.size() + 1) * 2);
    }
    rec_.pOverlays = forms;
    rec_.dwOverlayCount = 4;
    oem_.bOverlay = 1;
    oem_.nFormListPos = 0;
    EXPECT_EQ(Find(EST_WMForms, "ES_Overlay").value1, u"good.vfo (Letters)");
    oem_.nFormListPos = 1;
    // When no form name can be read from the file, the file name stands alone, without brackets.
    EXPECT_EQ(Find(EST_WMForms, "ES_Overlay").value1, u"short.vfo");
    oem_.nFormListPos = 4;  // past the list
    EXPECT_EQ(Find(EST_WMForms, "ES_Overlay").value1, u"");
    EXPECT_EQ(Find(EST_WMForms, "=good.vfo").value1, u"Letters");
    EXPECT_EQ(Find(EST_WMForms, "=short.vfo").value1, u"");
    EXPECT_EQ(Find(EST_WMForms, "=long.vfo").value1, std::u16string(63, u'N'));
    EXPECT_EQ(Find(EST_WMForms, "=missing.vfo").value1, u"");
    // The folder is removed last because the form names are read from the files when the rows are
    // built.
    testkit::RemoveTree(dir);
}

TEST_F(SummaryTest, HostilePresetsGiveBoundedRows)
{
    // The count claims more entries than the summary may list. The expected number of rows further
    // down is 27, so the builder has to hold it to a limit of its own.
    oem_.SubFontEntryNum = 30;
    for (int i = 0; i < kFontSubstitutionSlots; ++i) {
        // All 32 bytes are letters, and neighbouring slots use different ones. Reading past a name
        // would therefore give a text longer than the 32 characters checked below.
        std::memset(oem_.SubTTFontName[i], 'A' + i % 26, 32);  // no terminators
        std::memset(oem_.SubPrnFontName[i], 'a' + i % 26, 32);
    }
    const auto rows = Rows(EST_Quality);
    int subs = 0;
    for (const auto& r : rows) {
        // On this tab a row without a key is a font substitution, labelled with the one font and
        // valued with the other, so counting such rows counts the listed entries.
        if (r.key.empty()) {
            ++subs;
            EXPECT_EQ(r.label.size(), 32u);
            EXPECT_EQ(r.value1.size(), 32u);
            EXPECT_EQ(r.indent, 2);
        }
    }
    EXPECT_EQ(subs, 27);
    // Ids no row carries: empty values, never a neighbour's.
    oem_.nNup = 250;
    oem_.nDuplex = 200;
    oem_.byResolution = 99;
    oem_.nDefaultSource = -5;
    oem_.nMediaType = 32767;
    EXPECT_EQ(Find(EST_Layout, "ES_Nup").value1, u"");
    EXPECT_EQ(Find(EST_Layout, "ES_DoubleSides").value1, u"");
    EXPECT_EQ(Find(EST_Quality, "ES_Resolution").value1, u"");
    EXPECT_EQ(Find(EST_Basic, "ES_InTray").value1, u"");
    EXPECT_EQ(Find(EST_Basic, "ES_MediaType").value1, u"");
    // Counts past their arrays' limits: the record's counts are held to the lists' maxima.
    std::vector<WMORDER> order(kMaxWMarkOrder + 5);
    rec_.pWMarkOrder = order.data();
    rec_.dwWMarkOrderCount = static_cast<DWORD>(order.size());
    size_t listed = 0;
    bool inList = false;
    for (const auto& r : Rows(EST_WMForms)) {
        // Rows count from the heading to the next separator. The heading itself is not counted,
        // and the form list that follows is kept out.
        if (r.key == "ES_WMList") {
            inList = true;
        } else if (r.separator) {
            inList = false;
        } else if (inList) {
            ++listed;
        }
    }
    EXPECT_EQ(listed, kMaxWMarkOrder);
    // Texts of the preset that carry format marks stay text.
    std::strcpy(oem_.szChapterPage, "%s%n%d");
    Feature(MF_Chapter, 1);
    EXPECT_EQ(Find(EST_Layout, "ES_ChapterText").value1, u"%s%n%d");
}

TEST_F(SummaryTest, CoverPagePerPageLists)
{
    Feature(MF_PerPageSetting, 1);
    // The first list has a name and two pages, the second has neither, and the remaining places of
    // the record stay null. Together they cover the three kinds of rows checked below.
    INTERSHEETLIST lists[2] = {};
    std::memcpy(lists[0].szListName, u"Chapters", 18);
    lists[0].dwCount = 2;
    rec_.apInterSheet[0] = &lists[0];
    rec_.apInterSheet[1] = &lists[1];  // no name, no pages
    COVERMFP cover{};
    cover.bUsePerPageSet = 1;
    cover.nPerPageList = 99;  // no row has it
    oem_.CoverMFP = cover;
    const auto rows = Rows(EST_CoverPage);
    size_t at = 0;
    while (at < rows.size() && rows[at].key != "ES_PerPageSetting") {
        ++at;
    }
    // This demands at + 10 rows or more, so the indices used below are in range. It also fails
    // when the heading was not found, because at then equals the number of rows.
    ASSERT_LT(at + 10, rows.size() + 1);
    EXPECT_EQ(rows[at].value1, u"");
    EXPECT_EQ(rows[at + 1].label, u"Chapters");
    EXPECT_EQ(rows[at + 1].value1, u"Pages set");
    // A list without a name takes the text for its position from the option table, here position
    // 1, so the row still has a label.
    EXPECT_EQ(rows[at + 2].label, OptionTableText(FindOptionTable("PerPageListName"), 1));  // the table's name
    EXPECT_EQ(rows[at + 2].value1, u"No pages");
    EXPECT_EQ(rows[at + 3].value1, u"");  // the record holds no list there
    cover.nPerPageList = 0;               // the first list
    // The cover settings were copied into the record before, so a change to the local structure
    // has no effect until it is assigned again. Position 0 now names the first list, "Chapters".
    oem_.CoverMFP = cover;
    EXPECT_EQ(Find(EST_CoverPage, "ES_PerPageSetting").value1, u"Chapters");
}

TEST_F(SummaryTest, EveryGroupSetMatchesItsGoldenText)
{
    for (LONG& f : mi_.aFeature) {
        f = 1;
    }
    mi_.aFeature[MF_ColorSetting] = 1;
    // This has to follow the loop that turns all switches on. With device forms the overlay texts
    // come from the entry's own fields, so the golden text does not depend on files on disk.
    mi_.aFeature[MF_Overlay] = 0;  // device forms: no files involved
    mi_.bColorDevice = 1;
    oem_.nOrientation = 1;
    oem_.nPaperSize = 9;
    oem_.nOutPaperSize = 358;
    oem_.nScale = 100;
    oem_.nDefaultSource = 7;
    oem_.nCopies = 3;
    oem_.bCollate = 1;
    oem_.bNup = 1;
    oem_.nNup = 2;
    oem_.nDuplex = 3;
    oem_.bBinding = 1;
    oem_.byBindingUnit = 1;
    oem_.nBindingUp_Inch = 150;
    oem_.nBindingDown_Inch = -25;
    oem_.bImgShift = 1;
    oem_.nPrintPosition = 2;
    std::strcpy(oem_.szChapterPage, "1,5,9");
    oem_.bStaple = 1;
    oem_.bPageLoop = 1;
    oem_.nPageLoopNum = 5;
    oem_.bFrontCover = 1;
    COVERMFP cover{};
    cover.bUsePerPageSet = 1;
    // The position counts from 0 and picks the second list, which is the named one with three
    // pages. The first stays unnamed and empty, so the golden text holds both kinds of list.
    cover.nPerPageList = 1;
    oem_.CoverMFP = cover;
    oem_.bWmk = 1;
    WMINFO wm{};
    std::memcpy(wm.szWmkTitle, u"Draft", 12);
    std::memcpy(wm.szWmkStr, u"DRAFT COPY", 22);
    std::memcpy(wm.szFontName, u"Arial", 12);
    wm.wSize = 72;
    wm.nAngle = -45;
    wm.ptWmkPos = {10, -20};
    wm.bFstPg = 1;
    oem_.WmkInfo = wm;
    oem_.bOverlay = 1;
    oem_.nFormListPos = 0;
    oem_.bCopyProtect = 1;
    oem_.bCompositeMethod = 1;
    oem_.nCPE_CP_Density = 3;
    oem_.nCPE_CP_Contrast = -2;
    oem_.dwStartNumber = 7;
    oem_.bDigit = 1;
    oem_.bHeadFooter = 1;
    oem_.dwHFE_StartNumber = 12;
    oem_.nColorMatch = 8;
    oem_.ColorAdjustMFP.nMatchSettings = 1;
    oem_.ColorAdjustMFP.EachText.Match.nBrightness = -10;
    oem_.ColorAdjustMFP.EachPhoto.Balance.nCyan = 4;
    oem_.byResolution = 0;
    oem_.SubFontEntryNum = 2;
    std::strcpy(oem_.SubTTFontName[0], "Arial");
    std::strcpy(oem_.SubPrnFontName[0], "Helvetica");
    std::strcpy(oem_.SubTTFontName[1], "Courier New");
    std::strcpy(oem_.SubPrnFontName[1], "Courier");
    oem_.bPPTRmvWhiteBkg = 1;
    INTERSHEETLIST lists[2] = {};
    std::memcpy(lists[1].szListName, u"Chapters", 18);
    lists[1].dwCount = 3;
    rec_.apInterSheet[0] = &lists[0];
    rec_.apInterSheet[1] = &lists[1];
    // The shared list takes a copy of the finished watermark, so its title, "Draft", matches the
    // first order entry. The second order entry is not public and finds its match, "Mine", in the
    // personal list.
    WMINFO shared[1] = {wm};
    WMINFO personal[1] = {};
    std::memcpy(personal[0].szWmkTitle, u"Mine", 10);
    std::memcpy(personal[0].szWmkStr, u"PRIVATE", 16);
    WMORDER order[2] = {};
    order[0].bPublic = 1;
    std::memcpy(order[0].szName, u"Draft", 12);
    std::memcpy(order[1].szName, u"Mine", 10);
    rec_.pPublicWMarks = shared;
    rec_.dwPublicWMarkCount = 1;
    rec_.pPrivateWMarks = personal;
    rec_.dwPrivateWMarkCount = 1;
    rec_.pWMarkOrder = order;
    rec_.dwWMarkOrderCount = 2;
    OverlayEntry forms[1] = {};
    std::strcpy(forms[0].szFname, "F01");
    std::strcpy(forms[0].szFormName, "Invoice");
    rec_.pOverlays = forms;
    rec_.dwOverlayCount = 1;

    const std::string text = EasySummaryText(env_, &rec_);
    const std::string golden = testkit::SourceDir() + "/driver/dproc/tests/presets/golden/summary_every_group.txt";
    // The comparison is byte for byte, so a changed label, option text, row order or indentation
    // shows up here. On a mismatch the whole new text is printed, ready to be compared with the
    // golden file.
    EXPECT_EQ(text, testkit::ReadFileBytes(golden)) << text;
}

// A list view as the edit dialog has it, filled through the list-view sink.
class SummaryListTest : public SummaryTest {
protected:
    void SetUp() override
    {
        SummaryTest::SetUp();
        testkit::DialogTemplate t(WS_POPUP | WS_VISIBLE, 330, 260);
        // The control number has to agree with the one passed to GetDlgItem below. Report style is
        // needed because the rows are spread over three columns.
        t.Control(WC_LISTVIEWW, u"", 1916, WS_VISIBLE | LVS_REPORT, 5, 5, 320, 250);
        dlg_ = CreateDialogIndirectParamW(nullptr, t.Get(), nullptr, Quiet, 0);
        ASSERT_NE(dlg_, nullptr);
        list_ = GetDlgItem(dlg_, 1916);
        // The list is prepared once, before any fill. The tests then attach their sinks to it.
        InitEasySummaryList(list_);
    }
    void TearDown() override
    {
        // The window goes first, taking the list with it, while the library is still attached. The
        // base class then frees the labels and detaches.
        DestroyWindow(dlg_);
        SummaryTest::TearDown();
    }
    // Returning FALSE leaves all messages to the default dialog handling.
    static INT_PTR CALLBACK Quiet(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
    std::u16string Cell(int row, int column)
    {
        WCHAR text[kSummaryTextChars] = {};
        LVITEMW item{};
        item.iSubItem = column;
        // The message writes into this buffer. It starts out zeroed, so a cell without text reads
        // as an empty string.
        item.pszText = text;
        item.cchTextMax = kSummaryTextChars;
        SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    LVITEMW Item(int row)
    {
        LVITEMW item{};
        // The mask names the three values the tests look at. Text is not requested, so no buffer
        // is needed and the structure can be returned by value.
        item.mask = LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM;
        item.iItem = row;
        SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item;
    }
    HWND dlg_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(SummaryListTest, SeparatorsTakeHyphensInColumnsWithText)
{
    EXPECT_EQ(SendMessageW(list_, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
    // Two watermark order entries: one shared (value 2 set), so every column holds text.
    WMORDER order[1] = {};
    order[0].bPublic = 1;
    std::memcpy(order[0].szName, u"Draft", 12);
    rec_.pWMarkOrder = order;
    rec_.dwWMarkOrderCount = 1;
    EasySummaryListSink sink(list_);
    BuildEasySummaryTab(env_, &rec_, EST_WMForms, sink);
    const int rows = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    // The separators are ordinary rows whose cells hold 60 hyphens. A column that has no text in
    // the whole tab is meant to stay empty, which the second half of the test checks.
    const std::u16string hyphens(60, u'-');
    int separators = 0;
    for (int r = 0; r < rows; ++r) {
        // The item's parameter is 1 for a separator, which tells it from data rows without looking
        // at its text.
        if (Item(r).lParam == 1) {
            ++separators;
            EXPECT_EQ(Cell(r, 0), hyphens);
            EXPECT_EQ(Cell(r, 1), hyphens);
            EXPECT_EQ(Cell(r, 2), hyphens);
            EXPECT_EQ(Item(r).iImage, 0);
        }
    }
    // One separator stands before the watermark list and one before the form list.
    EXPECT_EQ(separators, 2);
    // The label column fits the deepest rows with their indentation ("Serial number", level 3).
    const int label = static_cast<int>(SendMessageW(
        list_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(EasyShowSettingText("ES_CPE_SerialNumber").c_str())));
    // An indentation level takes 16 pixels, so a label at level 3 starts 48 pixels further in. The
    // column has to be at least that much wider than the text.
    EXPECT_GE(SendMessageW(list_, LVM_GETCOLUMNWIDTH, 0, 0), 3 * 16 + label);
    testkit::SaveWindowPicture(dlg_, "preset_summary", "wmforms_tab");

    // Without any value 2 (no shared watermark, no start-number rows) the separators' third cell
    // stays empty.
    rec_.dwWMarkOrderCount = 0;
    Feature(MF_CopyProtect, 0);
    Feature(MF_HeaderFooter, 0);
    // The loop below looks at all rows, so the second fill has to replace those of the first.
    // Separators left over from before would still have hyphens in their third cell.
    EasySummaryListSink again(list_);
    BuildEasySummaryTab(env_, &rec_, EST_WMForms, again);
    const int after = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    for (int r = 0; r < after; ++r) {
        if (Item(r).lParam == 1) {
            EXPECT_EQ(Cell(r, 0), hyphens);
            EXPECT_EQ(Cell(r, 2), u"");
        }
    }
}

TEST_F(SummaryListTest, RowsCarryLabelIndentAndState)
{
    oem_.bCollate = 1;
    oem_.nCopies = 2;
    // This entry point is given the list and the record but neither env_ nor mi_, so changes to
    // the fixture's switches would not reach it.
    FillEasySummaryBasic(nullptr, list_, &rec_);
    const int rows = static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0));
    ASSERT_GE(rows, 9);
    EXPECT_EQ(Cell(0, 0), u"Orientation");
    EXPECT_EQ(Cell(0, 1), u"Landscape");
    EXPECT_EQ(Item(0).iImage, kSummaryNoState);
    bool collate = false;
    for (int r = 0; r < rows; ++r) {
        // The list view does not show the keys, so the row is found by its label. The flag makes
        // the test fail when no such row exists, since the check inside the loop would then not
        // run at all.
        if (Cell(r, 0) == u"Collate") {
            collate = true;
            EXPECT_EQ(Item(r).iImage, kSummaryOn);
        }
    }
    EXPECT_TRUE(collate);
    testkit::SaveWindowPicture(dlg_, "preset_summary", "basic_tab");
    // A fill with no record does nothing.
    FillEasySummaryLayout(nullptr, list_, nullptr);
    // The rows of the basic tab are still there. A missing record must leave the list as it was
    // and not empty it.
    EXPECT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), rows);
}

// A preset made through the document sheet, with the real modules of the driver folder.
class SummaryEndToEndTest : public sheettest::SheetSessionTest {
protected:
    void SetUp() override
    {
        // The base class sets up the printer session first. The library copy in this program is
        // attached on top of it, and TearDown undoes the two in reverse order.
        SheetSessionTest::SetUp();
        anchor_ =
            LoadLibraryExW(Windows(testkit::DriverDir() + "/ZUNTAR_U.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(anchor_, nullptr);
        ASSERT_TRUE(UiProcDllMain(anchor_, DLL_PROCESS_ATTACH, nullptr));
        LoadEasyShowSetting();
    }
    void TearDown() override
    {
        FreeEasyShowSetting();
        if (anchor_) {
            UiProcDllMain(anchor_, DLL_PROCESS_DETACH, nullptr);
            FreeLibrary(anchor_);
        }
        SheetSessionTest::TearDown();
    }
    HMODULE anchor_ = nullptr;
};

TEST_F(SummaryEndToEndTest, PresetSavedThroughTheSheetShowsItsSettings)
{
    std::vector<BYTE> start(sizeof(DOCDMODE));
    // DocumentPropertiesW takes the device name as a writable pointer, so the constant is copied
    // into a string that can give one.
    std::u16string name = kPrinter;
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer_, name.data(), reinterpret_cast<DEVMODEW*>(start.data()), nullptr,
                                  DM_OUT_BUFFER),
              IDOK);
    OEMDEV& s = reinterpret_cast<DOCDMODE*>(start.data())->oemDev;
    s.bNup = 1;
    s.nNup = 1;     // 2-up
    s.nDuplex = 2;  // two-sided (a booklet would turn N-up off: the model's rules)
    // The duplex choice is held twice, in the public part of the DEVMODE and in the driver's own.
    // Both are set so that they agree when the sheet reads them.
    reinterpret_cast<DEVMODEW*>(start.data())->dmDuplex = DMDUP_VERTICAL;
    s.nColorMode = 1;  // grayscale
    s.bWmk = 1;
    WMINFO wm = s.WmkInfo;
    std::memcpy(wm.szWmkTitle, u"Secret", 14);
    std::memcpy(wm.szWmkStr, u"TOP SECRET", 22);
    s.WmkInfo = wm;
    const sheettest::SheetResult made =
        RunSheet(sheettest::SheetKind::Document, nullptr, PSBTN_OK, reinterpret_cast<const DEVMODEW*>(start.data()));
    ASSERT_EQ(made.result, IDOK);
    std::vector<BYTE> dm = made.devMode;
    // The size has to be checked before the cast. Behind a shorter buffer the driver's own part
    // would lie outside the memory.
    ASSERT_GE(dm.size(), sizeof(DOCDMODE));
    // This refers into dm, so dm has to stay alive and unresized until the preset has been built
    // from it.
    const OEMDEV& saved = reinterpret_cast<DOCDMODE*>(dm.data())->oemDev;
    EASYSETNODE* preset = BuildEasySetFromSettings(u"Booklet", u"", nullptr, 0, 0, 0, printer_, &saved, nullptr);
    ASSERT_NE(preset, nullptr);
    OEMDEV blank{};
    SETTINGREC* rec = BuildEasySetSummaryRec(printer_, preset, &blank);
    ASSERT_NE(rec, nullptr);
    const std::string text = EasySummaryText(EasySummaryEnvOf(nullptr), rec);
    const char* const kLines[] = {"N-up: on; 2 in 1", "Print type: 2-Sided", "Colour mode: Grayscale",
                                  "Watermark: on; Secret", "  Text: TOP SECRET"};
    // The line break is part of the search, so a line with anything after the expected text does
    // not match. What comes before the text is left open.
    for (const char* line : kLines) {
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << text;
    }
    FreeEasySummaryRec(rec);

    // Stored with the printer's shared presets, zuntar shows the same.
    EASYSETLIST* list = NewEasySetList();
    ASSERT_NE(list, nullptr);
    // The stored presets are read before the new one is added, so saving writes the list with both
    // and does not drop those already there.
    ReadPublicEasySets(printer_, list);
    ASSERT_EQ(AddEasySet(list, preset, 0), 1);
    ASSERT_EQ(SavePublicEasySets(list, printer_), 1);
    // The preset now belongs to the list and is released with it. It is not freed separately and
    // must not be used after this.
    FreeEasySetList(list);
    const std::string out = StateDir() + "/show.txt";
    // The program runs as a process of its own on the same state folder, so it can know the preset
    // only from what was stored. The quotes keep paths and the printer name in one piece, and both
    // output streams go to one file that is printed if the run fails.
    const std::string run = "ZUNTAR_STATE_DIR='" + StateDir() + "' '" + ZUNTAR_EXE + "' --driver-dir '" +
                            testkit::DriverDir() + "' settings presets '" + testkit::U8(kPrinter) +
                            "' --show Booklet >'" + out + "' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << testkit::ReadFileBytes(out);
    const std::string shown = testkit::ReadFileBytes(out);
    for (const char* line : kLines) {
        EXPECT_NE(shown.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << shown;
    }
}

}  // namespace

namespace {

class SummaryLabelFileTest : public dproctest::ModelTextTest {
protected:
    void TearDown() override
    {
        // These tests load labels straight from compiled texts without attaching the library, so
        // the table has to be freed here before the base class cleans up.
        FreeEasyShowSetting();
        dproctest::ModelTextTest::TearDown();
    }
};

TEST_F(SummaryLabelFileTest, TheFirstOfTwoKeysWinsAndMissingPartsLeaveTheTableEmpty)
{
    const auto file = WriteFile(Compile(dproctest::Strings("Easy_ShowSetting", "    ES_Copies \"Copies\"\n"
                                                                               "    es_copies \"Second\"\n"
                                                                               "    ES_Zoom   \"Zoom\"\n"))
                                    .bytes);
    LoadEasyShowSettingFrom(file.c_str());
    // Both spellings of the key are kept, which is why the count is 3. The lookup ignores case and
    // stops at the first match, so "ES_COPIES" gives "Copies" and not "Second".
    EXPECT_EQ(EasyShowSettingTbl().nCount, 3);
    EXPECT_EQ(EasyShowSettingText("ES_COPIES"), u"Copies");
    EXPECT_EQ(EasyShowSettingText("ES_Zoom"), u"Zoom");
    // A second load replaces the table; a file without the section leaves it empty.
    LoadEasyShowSettingFrom(WriteFile(Compile(dproctest::Strings("Other", "    ES_Zoom \"x\"\n")).bytes).c_str());
    EXPECT_EQ(EasyShowSettingTbl().nCount, 0);
    // The old items have to be released as well as uncounted. The key that was found a moment ago
    // must now give an empty text.
    EXPECT_EQ(EasyShowSettingTbl().pItems, nullptr);
    EXPECT_EQ(EasyShowSettingText("ES_Zoom"), u"");
    // The good file is loaded again so that the table is filled before the failing load. Otherwise
    // a count of 0 would prove nothing, as the table was already empty.
    LoadEasyShowSettingFrom(file.c_str());
    LoadEasyShowSettingFrom(u"C:\\no\\such\\ZUNTAR_D.VPD");
    EXPECT_EQ(EasyShowSettingTbl().nCount, 0);
}

}  // namespace
