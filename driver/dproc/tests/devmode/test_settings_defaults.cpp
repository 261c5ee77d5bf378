// The default loader: the model's defaults over the settings template, in its fixed order, and the
// locale and tab-paper defaults.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/paper/paper_geometry.h"
#include "common/settings/settings_template.h"
#include "common/settings/settings_text.h"
#include "dproc/devmode/settings_defaults.h"
#include "dproc/tests/model_text_fixture.h"
#include "dproc/texts/option_texts.h"
#include "dproc/texts/watermark_lists.h"

namespace {

using testkit::U8;

// Reads a fixed-size wide text field of a record as UTF-8, so that a test can compare it with a
// plain string literal. The size is in bytes, not characters, and covers the whole field; the text
// has to fit the 300-character buffer.
std::string Wide(const void* field, size_t bytes)
{
    WCHAR text[300] = {};
    GetFieldTextW(field, bytes, text, 300);
    return U8(text);
}

// Passes the field's address as record start plus offset, together with its size in bytes. The
// record argument has to be an expression such as t.CharRGBSc, whose decltype is the record type
// itself; a reference variable such as t would give a reference type, which offsetof does not
// accept.
#define WIDE(record, field)                                                                                            \
    Wide(reinterpret_cast<const BYTE*>(&(record)) + offsetof(decltype(record), field), sizeof((record).field))

// Copies the value out byte by byte, so the field needs no particular alignment. Nothing checks T
// against the field: it must have the field's width, because sizeof(T) bytes are read from the
// offset. A LONG read from a SHORT field would take in its neighbour.
template <class T>
T At(const void* record, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const BYTE*>(record) + offset, sizeof v);
    return v;
}

// Each margin of A4 and Letter has its own number (42 to 45 and 50 to 53), so a wrong row or a
// swapped side shows up in the result. Sizes are in tenths of a millimetre: A4 is 2100 by 2970.
const char* const kPapers = R"(
section PaperSize records PaperSize620 default=A4
    A4       "A4"       id=9   width=2100 length=2970 margins_on=1 margin_left=42 margin_top=43 margin_right=44 margin_bottom=45
    Letter   "Letter"   id=1   width=2159 length=2794 margins_on=1 margin_left=50 margin_top=51 margin_right=52 margin_bottom=53
    UserPaper "Custom"  id=256 width=900 length=1480 max_width=3200 max_length=12000 margins_on=1 margin_left=40 margin_top=40 margin_right=40 margin_bottom=40
)";

// Runs the loader on a model given as text and hands back the settings template for checking. A
// test that depends on the locale calls SetLocale before Load, because Load works out the paper
// key from the locale in force at that moment.
class DefaultsTest : public dproctest::ModelTextTest {
protected:
    // The model record of `body` with the loader run over the built-in template (no resident-font
    // library).
    OEMDEV& Load(const std::string& body)
    {
        VPDFILE* vf = Model(body);
        MODELINFO* mi = Record(vf);
        char key[32];
        // The key has to be ready before the loader runs, since the loader takes the locale's
        // paper from it. It is an empty string when the model has no row for that paper.
        GetLocaleDefaultPaperKey(mi, key);
        LoadUiSettingDefaults(vf, mi, key, nullptr, nullptr);
        // The reference is to the one shared template, not to a copy. A second Load in the same
        // test changes what earlier references show, so check the first result before loading
        // again.
        return *GetSettingsTemplate();
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper; the
    // calling test carries on.
    void SetLocale(const char* name) { ASSERT_TRUE(ZPlat_SetUserLocale(ZPlat_LocaleFromName(name))); }
};

// With the user's country 1, the paper comes from the row of the paper with id 1 even though the
// section's default is A4; elsewhere from the default record.
TEST_F(DefaultsTest, PaperFollowsTheLocalesPaperRow)
{
    SetLocale("en-US");
    OEMDEV& t = Load(kPapers);
    // The unary plus, here and below, makes a temporary value of the field, so that EXPECT_EQ does
    // not bind a reference into the record. It also promotes BYTE fields to int, which print as
    // numbers rather than characters.
    EXPECT_EQ(+t.nPaperSize, 1);
    EXPECT_EQ(+t.sizPaper.cx, 2159);
    EXPECT_EQ(+t.sizPaper.cy, 2794);
    EXPECT_EQ(+t.rcMargin.left, 50);
    EXPECT_EQ(+t.rcMargin.bottom, 53);

    SetLocale("en-GB");
    // uk and t name the same template, which is why the checks on t are finished before this call.
    OEMDEV& uk = Load(kPapers);
    EXPECT_EQ(+uk.nPaperSize, 9);
    EXPECT_EQ(+uk.sizPaper.cx, 2100);
    EXPECT_EQ(+uk.rcMargin.top, 43);
    EXPECT_EQ(+uk.rcMargin.right, 44);
}

// An output-size default of 357 copies the paper size just set, not the record's own size.
TEST_F(DefaultsTest, OutputSizeSameAsPaperCopiesThePaper)
{
    SetLocale("en-GB");
    // The width 1 and length 2 of the Same record are decoys: they would turn up in sizOutPaper if
    // the loader took the record's own size. The expected 2100 by 2970 is A4, so the paper must be
    // set before the output size.
    OEMDEV& t = Load(std::string(kPapers) + R"(
section OutPaperSize records OutPaperSize320 default=Same
    Same "Same as Paper" id=357 width=1 length=2
    OutA3 "A3" id=8 width=2970 length=4200
)");
    EXPECT_EQ(+t.nOutPaperSize, 357);
    EXPECT_EQ(+t.sizOutPaper.cx, 2100);
    EXPECT_EQ(+t.sizOutPaper.cy, 2970);

    OEMDEV& a3 = Load(std::string(kPapers) + R"(
section OutPaperSize records OutPaperSize320 default=OutA3
    Same "Same as Paper" id=357
    OutA3 "A3" id=8 width=2970 length=4200
)");
    EXPECT_EQ(+a3.nOutPaperSize, 8);
    EXPECT_EQ(+a3.sizOutPaper.cx, 2970);
    EXPECT_EQ(+a3.sizOutPaper.cy, 4200);
}

// Sections the model lacks leave the built-in values.
TEST_F(DefaultsTest, AbsentSectionsKeepTheBuiltInValues)
{
    const OEMDEV& builtin = BuiltinSettingsTemplate();
    // The model has one section, and none of the settings checked below draws on it, so their
    // values can only be the built-in ones.
    OEMDEV& t = Load("section Other strings\n    X \"x\"\n");
    EXPECT_EQ(+t.nPaperSize, builtin.nPaperSize);
    EXPECT_EQ(+t.nMediaType, builtin.nMediaType);
    EXPECT_EQ(+t.nCopies, builtin.nCopies);
    EXPECT_EQ(+t.nResoH, builtin.nResoH);
    EXPECT_EQ(+t.nColorMatch, builtin.nColorMatch);
    // From here on the expected values are literals, so a change to these built-in defaults fails
    // the test. The comparisons above would follow such a change without notice.
    EXPECT_EQ(+t.nCharRGBColor, 1);
    EXPECT_EQ(WIDE(t.CharRGBSc, szProfileName), "sRGB");
    EXPECT_EQ(+t.nBinding, kBindingAuto);
    EXPECT_EQ(+t.nFrontCoverMode, 4);
    EXPECT_EQ(+t.SubFontEntryNum, 9);
}

TEST_F(DefaultsTest, MediaTraysCopiesAndRanges)
{
    OEMDEV& t = Load(R"(
section MediaType records Tray156 default=Thick
    Plain "Plain" id=256
    Thick "Thick" id=265
section MediaWeight records Option148 default=W2
    W1 "w1" id=257
    W2 "w2" id=258
section MediaColor records Option148 default=Yellow
    Yellow "y" id=258
section MediaPrePunched records Option148 default=H3
    H3 "3 holes" id=3
section InTray records Tray156 default=Tray2
    InTrayAuto "Auto" id=7
    Tray1 "Tray 1" id=257
    Tray2 "Tray 2" id=258
section Copies records Range
    Copies min=1 max=999 default=3
section Collate records Collate156 default=On
    Off "Off" id=0
    On "On" id=1
section PaperSizeFigure table KeyValueTable64
    FigureType "MFP"
section UserPaper_Width records Range
    UserPaper_Width min=900 max=3200 default=2100
section UserPaper_Length records Range
    UserPaper_Length min=1480 max=12000 default=2970
section BindShift_Front records Range
    BindShift_Front min=0 max=30 default=5
section BindShift_Back records Range
    BindShift_Back min=0 max=30 default=5
section ImgShiftMFP_FrontH records Range
    ImgShiftMFP_FrontH min=-200 max=200 default=-3
section ImgShiftMFP_BackV records Range
    ImgShiftMFP_BackV min=-200 max=200 default=7
section DivideFinish records Range
    DivideFinish min=1 max=999 default=4
section OutputTray records Option148 default=Finisher
    Finisher "Finisher" id=2
section Staple records Option148 default=Two
    Two "two" id=3
)");
    EXPECT_EQ(+t.nMediaType, 265);
    // The one MediaType default fills two places: the media type itself and the paper type of the
    // automatic tray's record.
    EXPECT_EQ(+t.PTInfoAuto.nPaperType2, 265);
    EXPECT_EQ(+t.PTInfoAuto.nPaperWeight, 258);
    EXPECT_EQ(+t.PTInfoAuto.nPaperColor, 258);
    EXPECT_EQ(+t.PTInfoAuto.nPaperPrePunched, 3);
    EXPECT_EQ(+t.nDefaultSource, 258);
    EXPECT_EQ(+t.nCopies, 3);
    EXPECT_EQ(+t.bCollate, 1);
    // The MFP figure kind: thousandths of an inch.
    EXPECT_EQ(+t.sizInUserDefPaperMM.cx, 2100);
    EXPECT_EQ(+t.sizOutUserDefPaperMM.cy, 2970);
    // Converts tenths of a millimetre to thousandths of an inch, with 127, half the divisor, added
    // to round to the nearest. 2100 becomes 2100127 / 254 = 8268, and 2970 becomes 11693.
    EXPECT_EQ(+t.sizInUserDefPaperIN.cx, (2100 * 1000 + 127) / 254);
    EXPECT_EQ(+t.sizOutUserDefPaperIN.cy, (2970 * 1000 + 127) / 254);
    EXPECT_EQ(+t.sizServerPaper.cx, 2100);
    // The front shift of 5 is stored as it is, and its inch twin is (5000 + 127) / 254 = 20.
    EXPECT_EQ(+t.nBindingUp, 5);
    EXPECT_EQ(+t.nBindingDown_Inch, (5 * 1000 + 127) / 254);
    EXPECT_EQ(+t.bBindingSame, 1);
    // Image shifts are stored at ten times the model's number: the default -3 becomes -30 here and
    // 7 becomes 70 below. The inch field is derived from the multiplied value.
    EXPECT_EQ(At<SHORT>(&t.ImgShiftFronSide, offsetof(IMGSHIFT, nX)), -30);
    EXPECT_EQ(At<SHORT>(&t.ImgShiftFronSide, offsetof(IMGSHIFT, nX_Inch)), (-30 * 1000 + 127) / 254);
    EXPECT_EQ(At<SHORT>(&t.ImgShiftBackSide, offsetof(IMGSHIFT, nY)), 70);
    EXPECT_EQ(+t.nPageLoopNum, 4);
    EXPECT_EQ(+t.nOutBin, 2);
    EXPECT_EQ(+t.nStapleMode, 3);
    // The tray media records: the trays but the automatic one, with the media just set.
    EXPECT_STREQ(t.PTInfoEach[0].szKey, "Tray1");
    EXPECT_EQ(+t.PTInfoEach[0].nValue, 257);
    EXPECT_EQ(+t.PTInfoEach[1].nValue, 258);
    EXPECT_EQ(+t.PTInfoEach[1].nPaperType2, 265);
    EXPECT_EQ(+t.PTInfoEach[1].nPaperWeight, 258);
    EXPECT_EQ(+t.PTInfoEach[2].szKey[0], '\0');
    EXPECT_EQ(+t.PTInfoEach[2].nValue, 0);
}

TEST_F(DefaultsTest, CoverTraysLocationsAndThePerPageEntry)
{
    // The strings sections carry no ids, so the tray numbers expected below are found from the
    // default's key: FCover_Tray2 gives 258, PIFTray2 gives 1002 and PPSTray3 gives 259. The
    // records sections supply their own id.
    OEMDEV& t = Load(R"(
section FCoverTray strings default=FCover_Tray2
    FCover_Tray2 "Tray 2"
section BCoverTray strings default=BCover_Nowhere
    BCover_Nowhere "?"
section PIFrontCover strings default=PIFTray2
    PIFTray2 "PI 2"
section OvlForm_Location records Option148 default=OvlDevice
    OvlLocal "here" id=0
    OvlDevice "there" id=1
section Prof_Location records Option148 default=ProfDevice
    ProfDevice "there" id=5
section PerPageListStaple records Option148 default=On
    On "On" id=1
section PerPageListPaperSrc strings default=PPSTray3
    PPSTray3 "Tray 3"
section PerPageListPrintType records Option148 default=Duplex
    Duplex "2-sided" id=2
)");
    EXPECT_EQ(+t.nFrontCoverTray, 258);
    EXPECT_EQ(+t.nBackCoverTray, BuiltinSettingsTemplate().nBackCoverTray) << "no tray has that key";
    EXPECT_EQ(At<SHORT>(&t.CoverMFP, offsetof(COVERMFP, nPIFCoverTray)), 1002);
    EXPECT_EQ(+t.dwOvlSrcType, 1);
    // The single Prof_Location default, id 5, goes to the character RGB profile and to the
    // destination profile alike.
    EXPECT_EQ(At<DWORD>(&t.CharRGBSc, offsetof(PROFREF, dwSrcType)), 5u);
    EXPECT_EQ(At<DWORD>(&t.DestProfile, offsetof(PROFREF, dwSrcType)), 5u);
    // The per-page defaults are kept in an entry of their own, outside the settings template, but
    // the same Load fills it.
    const ISPERPAGE& e = GetDefaultPerPageEntry();
    EXPECT_EQ(At<SHORT>(&e, offsetof(ISPERPAGE, nStaple)), 1);
    EXPECT_EQ(At<LONG>(&e, offsetof(ISPERPAGE, nPaperSource)), 259);
    EXPECT_EQ(At<LONG>(&e, offsetof(ISPERPAGE, nPrintType)), 2);
}

// The binding position: "4Bind" models end with 0 on a portrait page and 2 on a landscape page;
// two-edge models with a value from 14 to 17.
TEST_F(DefaultsTest, BindingPosition)
{
    OEMDEV& t = Load("section FeatureSetting table KeyValueTable64\n    BindingEdge \"4Bind\"\n");
    EXPECT_EQ(+t.nBinding, 0);

    // From here the function is called directly on local records, so orientation and previous
    // binding can be chosen freely and the shared template stays untouched.
    MODELINFO variant{};
    variant.aFeature[MF_BindingEdge] = 1;
    OEMDEV landscape = BuiltinSettingsTemplate();
    landscape.nOrientation = kLandscape;
    // The starting values 9 and 3 both end as 2: on this kind of model the orientation decides and
    // the previous binding does not count.
    landscape.nBinding = 9;
    SetBindingPositionDefault(&variant, &landscape);
    EXPECT_EQ(+landscape.nBinding, 2);
    landscape.nBinding = 3;
    SetBindingPositionDefault(&variant, &landscape);
    EXPECT_EQ(+landscape.nBinding, 2);

    // A zeroed model record has the binding-edge feature at 0, which is treated as a two-edge
    // model.
    MODELINFO twoEdge{};
    OEMDEV other = BuiltinSettingsTemplate();
    // 13 and 18 lie just outside the accepted range of 14 to 17, and the others further off; each
    // is replaced by the automatic value. 16, tried after the loop, is inside the range and is
    // kept.
    for (BYTE b : {0, 2, 13, 18, 200}) {
        other.nBinding = b;
        SetBindingPositionDefault(&twoEdge, &other);
        EXPECT_EQ(+other.nBinding, kBindingAuto) << +b;
    }
    other.nBinding = 16;
    SetBindingPositionDefault(&twoEdge, &other);
    EXPECT_EQ(+other.nBinding, 16);
}

// This is a printf format whose only conversion is the name of the default record. A literal
// percent sign added to the text would have to be doubled.
const char* const kWatermarks = R"(
section Watermark records Watermark80 default=%s
    WM_None     title="<None>"
    WM_001 "Confidential" title="CONFIDENTIAL" face="Verdana" style=3 size=99 color=0x00FF00 angle=30 x=5 y=-6 frame=2
)";

// Fills in the default's name and appends the DevInfo section that makes the model a colour or a
// monochrome one. The formatted part must fit in 1024 bytes; snprintf would cut off anything
// longer.
std::string WatermarkModel(const char* defaultName, bool color)
{
    char body[1024];
    std::snprintf(body, sizeof body, kWatermarks, defaultName);
    return std::string(body) + "section DevInfo table KeyValueTable64\n    ColorDevice \"" +
           (color ? "TRUE" : "FALSE") + "\"\n";
}

TEST_F(DefaultsTest, WatermarkDefault)
{
    OEMDEV& t = Load(WatermarkModel("WM_001", true));
    // The position counts from 0 in the order of the section: WM_None is 0 and WM_001 is 1.
    EXPECT_EQ(+t.wWmkListPos, 1);
    // The title comes from title= and the printed string from the quoted text. They differ only in
    // letter case here, so exchanging the two would fail.
    EXPECT_EQ(WIDE(t.WmkInfo, szWmkTitle), "CONFIDENTIAL");
    EXPECT_EQ(WIDE(t.WmkInfo, szWmkStr), "Confidential");
    EXPECT_EQ(WIDE(t.WmkInfo, szFontName), "Verdana");
    EXPECT_EQ(+t.WmkInfo.nStyle, 3);
    EXPECT_EQ(+t.WmkInfo.wSize, 99);
    EXPECT_EQ(+t.WmkInfo.crColor, 0x00FF00u);
    EXPECT_EQ(+t.WmkInfo.nAngle, 30);
    EXPECT_EQ(+t.WmkInfo.ptWmkPos.x, 5);
    EXPECT_EQ(+t.WmkInfo.ptWmkPos.y, -6);
    EXPECT_EQ(+t.WmkInfo.wFrame, 2);

    // A monochrome model's default watermark is grey whatever the record holds.
    OEMDEV& mono = Load(WatermarkModel("WM_001", false));
    EXPECT_EQ(+mono.WmkInfo.crColor, kMonoWatermarkColor);

    // WM_None: its position, and the embedded watermark as it was.
    OEMDEV& none = Load(WatermarkModel("WM_None", true));
    EXPECT_EQ(+none.wWmkListPos, 0);
    // The Loads before this one left the CONFIDENTIAL watermark in the same template. Equality
    // with the built-in record therefore also shows that a Load starts again from the built-in
    // values.
    EXPECT_EQ(std::memcmp(&none.WmkInfo, &BuiltinSettingsTemplate().WmkInfo, sizeof(WMINFO)), 0);
}

TEST_F(DefaultsTest, ColourSettingsFromTheBuiltInRows)
{
    // These items are plain strings without numbers. The loader finds the built-in row with the
    // default's key and stores that row's value.
    OEMDEV& t = Load(R"(
section ColorSetting strings default=Color_Photo
    Color_Auto "Auto"
    Color_Photo "Photo"
section Text_RGBColorMatch strings default=Text_Proof
    Text_Proof "Proof"
section Img_Halftone strings default=Img_Smooth
    Img_Smooth "Smooth"
section Graph_RGBGray strings default=Graph_BlackOnly
    Graph_BlackOnly "Black"
section Graph_Halftone strings default=Graph_HalftoneImage
    Graph_HalftoneImage "As image"
section Graphics strings default=Graph_MatchText
    Graph_MatchText "text"
section MatchPaperColor strings default=MatchPaperColorON
    MatchPaperColorON "on"
section SimulationProf strings default=Simu_Euroscale
    Simu_Euroscale "Euroscale"
section Simu_CMYKGray strings default=Simu_BlackOnly
    Simu_BlackOnly "black"
section Img_Destination strings default=Img_DestAuto
    Img_DestAuto "Auto"
section Text_RGBGray strings default=Text_NotBuiltIn
    Text_NotBuiltIn "?"
)");
    // Color_Photo is the second item of the model's section, index 1, yet the result is 2: the
    // number is the built-in row's, not the position in the model.
    EXPECT_EQ(+t.nColorMatch, 2) << "Color_Photo";
    EXPECT_EQ(+t.ColorChar.nColorChg, 2);
    EXPECT_EQ(+t.ColorImage.nScreen, 2);
    EXPECT_EQ(+t.ColorGraphics.nMkBlack, 2);
    EXPECT_EQ(+t.ColorGraphics.nScreen, 4);
    EXPECT_EQ(+t.nColorGraphics, 0);
    EXPECT_EQ(+t.bMatchPaperColor, 1);
    EXPECT_EQ(+t.nSimProfileMode, 2);
    EXPECT_EQ(+t.nSimCMYKGray, 2);
    EXPECT_EQ(+t.nImageDestColor, 0);
    EXPECT_EQ(+t.ColorChar.nMkBlack, BuiltinSettingsTemplate().ColorChar.nMkBlack) << "no built-in row";
}

// RGB source profiles: the built-in row's id, and the name the colour dialog stores for that row
// (the model's text of the item); a default that names no built-in row leaves both.
TEST_F(DefaultsTest, RgbSourceProfiles)
{
    // The raw string uses the delimiter M because the text contains a closing bracket followed by
    // a quote, after 61966-2-1, which would end a plain raw string there.
    OEMDEV& t = Load(R"M(
section Text_RGBProf strings default=Text_sRGB
    Text_DeviceRGB "Device RGB"
    Text_sRGB "sRGB (IEC 61966-2-1)"
section Img_RGBProf strings default=Img_DeviceRGB
    Img_DeviceRGB "Device RGB"
section Graph_RGBProf strings default=Graph_AdobeRGB1998
    Graph_AdobeRGB1998 "Adobe RGB"
section RGBProf strings default=DeviceRGB
    DeviceRGB "Device"
)M");
    EXPECT_EQ(+t.nCharRGBColor, 1);
    EXPECT_EQ(WIDE(t.CharRGBSc, szProfileName), "sRGB (IEC 61966-2-1)");
    EXPECT_EQ(+t.nImageRGBColor, 0);
    EXPECT_EQ(WIDE(t.ImageRGBSc, szProfileName), "Device RGB");
    // Graph_AdobeRGB1998 has no row in the built-in list the loader searches, so both the number 1
    // and the name sRGB are what the template held before.
    EXPECT_EQ(+t.nGraphicsRGBColor, 1) << "a profile of the full list only";
    EXPECT_EQ(WIDE(t.GraphRGBSc, szProfileName), "sRGB");
    EXPECT_EQ(+t.nCommonRGBColor, 0);

    // An item without a text keeps the name.
    OEMDEV& bare = Load("section Text_RGBProf strings default=Text_sRGB\n    Text_sRGB \"\"\n");
    EXPECT_EQ(+bare.nCharRGBColor, 1);
    EXPECT_EQ(WIDE(bare.CharRGBSc, szProfileName), "sRGB");
}

TEST_F(DefaultsTest, ResolutionDefault)
{
    OEMDEV& t = Load(R"(
section Resolution records Resolution32 default=1200dpi_2bit
    600dpi_4bit "600" horizontal=600 vertical=600 third=4
    1200dpi_2bit "1200" horizontal=1200 vertical=1200 third=9
)");
    // byResolution is the record's position in the section, counted from 0, so the second record
    // gives 1.
    EXPECT_EQ(+t.byResolution, 1);
    EXPECT_EQ(+t.nResoH, 1200);
    EXPECT_EQ(+t.nResoV, 1200);
    EXPECT_EQ(+t.nResoHV, 9);
    // No field of the record holds a 2; the expected bit depth agrees with the "_2bit" in the
    // record's key.
    EXPECT_EQ(+t.nResoBit, 2);
}

// The font substitution list without the resident-font library: nine entries, five on a model of
// colour-setting number 2.
TEST_F(DefaultsTest, BuiltInFontListByColourSetting)
{
    EXPECT_EQ(+Load("section FeatureSetting table KeyValueTable64\n    ColorSetting \"TYPE1\"\n").SubFontEntryNum, 9);
    OEMDEV& t = Load("section FeatureSetting table KeyValueTable64\n    ColorSetting \"TYPE2\"\n");
    EXPECT_EQ(+t.SubFontEntryNum, 5);
    EXPECT_STREQ(t.SubTTFontName[4], "Wingdings");
    // With five entries the last is index 4. The slots after it must be blank, with an empty name
    // and the number 0, and not keep the rest of the nine-entry list that the Load before was
    // expected to leave.
    EXPECT_EQ(+t.SubTTFontName[5][0], '\0');
    EXPECT_EQ(+t.SubTTFontNameNumber[5], 0);
    EXPECT_EQ(+t.SubTTFontNameNumber[0], 489);
    EXPECT_EQ(+t.nFontDownLoad, 1);
}

TEST_F(DefaultsTest, CoverModes)
{
    OEMDEV& t = Load("section FeatureSetting table KeyValueTable64\n    FCoverPrint \"Driver\"\n");
    EXPECT_EQ(+t.nFrontCoverMode, 1);
    EXPECT_EQ(+t.nBackCoverMode, 4);
    // GetCoverOptionTable takes no model, so its answer rests on what the last Load left behind;
    // call it only after loading.
    EXPECT_EQ(GetCoverOptionTable(true), OT_FrontCover);
    EXPECT_EQ(GetCoverOptionTable(false), OT_BackCover2);
}

// The model's Excel job-control default is read and then left to the user: 0.
TEST_F(DefaultsTest, ExcelJobControlDefaultIsZero)
{
    VPDFILE* vf = Model("section ExcelJobCtrl records Option28 default=On\n    On \"On\" id=1\n");
    MODELINFO* mi = Record(vf);
    // The 7 is neither the model's default of 1 nor the expected 0, so the check proves that the
    // loader itself writes the field.
    mi->nExcelJobCtrl = 7;
    LoadUiSettingDefaults(vf, mi, nullptr, nullptr, nullptr);
    EXPECT_EQ(+mi->nExcelJobCtrl, 0);
}

// The locale's paper and units, and the tab-paper defaults that follow the paper.
TEST_F(DefaultsTest, LocalePaperUnitsAndTabPaper)
{
    // In each tab record value1 is the paper width plus value3, the tab's extension: 2100 + 125 =
    // 2225 for A4 and 2159 + 127 = 2286 for Letter. 0x0411 is the language identifier for
    // Japanese, in keeping with the Japanese font name expected below.
    const std::string body = std::string(kPapers) + R"(
section TabPaperPaperSize records Option28
    TabA4 "A4 tab" id=9 value1=2225 value2=2970 value3=125
    TabLetter "Letter tab" id=1 value1=2286 value2=2794 value3=127
section Country records Country8
    Country language=0x0411
)";
    VPDFILE* vf = Model(body);
    MODELINFO* mi = Record(vf);
    // With a null key the loader runs without a locale paper; SetLocalePaperDefaults applies that
    // as a separate step afterwards.
    LoadUiSettingDefaults(vf, mi, nullptr, nullptr, nullptr);

    SetLocale("en-CA");  // country 2
    // 9 is neither of the unit codes expected below, 0 and 1, so a unit that was never written
    // would show.
    BYTE unit = 9;
    SetLocalePaperDefaults(mi, &unit);
    OEMDEV& t = *GetSettingsTemplate();
    EXPECT_EQ(+t.nPaperSize, 1);
    EXPECT_EQ(+t.sizPaper.cy, 2794);
    EXPECT_EQ(+t.rcMargin.left, 50);
    EXPECT_EQ(GetTabPaperDefaultCode(), 1);
    // Must come after SetLocalePaperDefaults, because the tab record is chosen by the paper set
    // there: id 1 picks TabLetter.
    SetTabPaperDefaults(mi);
    EXPECT_EQ(U8(GetDefaultTabFontFace()), "\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF");  // MS PGothic
    EXPECT_EQ(+GetDefaultTabPaper().nPaperSize, 1);
    EXPECT_EQ(+GetDefaultTabPaper().sizPaper_cx, 2286);
    EXPECT_EQ(+GetDefaultTabPaper().ofsHorzTab, 127);
    EXPECT_EQ(+GetDefaultTabPaper().nNumberOfTab, 5);
    EXPECT_EQ(+GetDefaultTabPaper().nSpaceAbove, 15);
    EXPECT_EQ(+GetDefaultTabPaper().nGap, 5);

    SetLocale("en-GB");  // country 44
    // t still refers to the shared template, so it shows the new paper without being fetched
    // again.
    SetLocalePaperDefaults(mi, &unit);
    EXPECT_EQ(+t.nPaperSize, 9);
    EXPECT_EQ(+t.sizPaper.cx, 2100);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(+t.byUnitInUserDefPaper, 0);
    SetTabPaperDefaults(mi);
    EXPECT_EQ(+GetDefaultTabPaper().nPaperSize, 9);
    // The spacing goes with the paper too: A4 gets a gap of 10, where Letter had 5.
    EXPECT_EQ(+GetDefaultTabPaper().nSpaceBelow, 34);
    EXPECT_EQ(+GetDefaultTabPaper().nGap, 10);

    SetLocale("en-US");
    SetLocalePaperDefaults(mi, &unit);
    EXPECT_EQ(unit, 1) << "U.S. measure";
    // The one unit code is copied to the user-defined paper, binding and image-shift units, so all
    // of them switch together.
    EXPECT_EQ(+t.byUnitOutUserDefPaper, 1);
    EXPECT_EQ(+t.byBindingUnit, 1);
    EXPECT_EQ(+t.byImageShiftUnit, 1);
}

// A model without the locale's paper keeps the template's paper.
TEST_F(DefaultsTest, LocaleWithoutItsPaperKeepsThePaper)
{
    VPDFILE* vf =
        Model("section PaperSize records PaperSize620 default=A5\n    A5 \"A5\" id=11 width=1480 length=2100\n");
    MODELINFO* mi = Record(vf);
    LoadUiSettingDefaults(vf, mi, nullptr, nullptr, nullptr);
    SetLocale("en-US");
    // The unit argument can be left out when the caller does not want the unit back.
    SetLocalePaperDefaults(mi);
    EXPECT_EQ(+GetSettingsTemplate()->nPaperSize, 11);
    char key[32];
    GetLocaleDefaultPaperKey(mi, key);
    // The locale asks for the paper with id 1 and the model has only id 11, so the key comes back
    // as an empty string.
    EXPECT_STREQ(key, "");
}

}  // namespace
