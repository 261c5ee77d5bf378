// Lists rebuilt from the model file: colour settings and profiles, colour destinations, watermark
// faces, default watermarks and the texts for no watermark and no overlay.
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "common/model/color_lists.h"
#include "common/settings/color_setting_ids.h"
#include "dproc/tests/model_text_fixture.h"
#include "dproc/texts/watermark_lists.h"
#include "testsupport/color_list_rows.h"

namespace {

using dproctest::ModelTextTest;
using testkit::U8;

using colortest::Row;
using colortest::Rows;

std::string Items(const std::vector<std::string>& names)
{
    std::string s;
    for (const auto& n : names) {
        s += "    " + n + " \"" + n + " text\"\n";
    }
    return s;
}

class ColorListsTest : public ModelTextTest {};

// The colour settings are numbered from Color_Auto 0, like the built-in list, the default loader,
// the Quality page and the PJL header: the items Color_Auto and Color_ICM give ids 0 and 7.
TEST_F(ColorListsTest, ColorSettingIds)
{
    EXPECT_EQ(Rows(CL_ColorSetting).size(), 9u);
    EXPECT_EQ(GetColorList(CL_ColorSetting)[2].hd.nId, 2);  // built-in Color_Photo
    RebuildColorLists(Model(dproctest::Strings("ColorSetting", "    color_auto \"Auto\"\n    Color_ICM \"ICM\"\n")));
    const std::vector<Row> want = {{"color_auto", 0, "Auto"}, {"Color_ICM", 7, "ICM"}};
    EXPECT_EQ(Rows(CL_ColorSetting), want);
}

// Round trip: a choice from the rebuilt list, stored as nColorMatch, names the same colour setting
// for every reader of the number (the PJL header writes ColorSettingKeyForId of it).
TEST_F(ColorListsTest, ColorSettingRoundTrip)
{
    const std::vector<std::string> all = {"Color_Disable", "Color_Custom", "Color_ICM",   "Color_CAD", "Color_Web",
                                          "Color_DTP",     "Color_Presen", "Color_Photo", "Color_Doc"};
    RebuildColorLists(Model(dproctest::Strings("ColorSetting", Items(all))));
    const auto rows = Rows(CL_ColorSetting);
    ASSERT_EQ(rows.size(), all.size());
    for (const Row& r : rows) {
        const BYTE nColorMatch = static_cast<BYTE>(r.id);  // what the page stores
        ASSERT_NE(ColorSettingKeyForId(nColorMatch), nullptr) << r.key;
        EXPECT_STREQ(ColorSettingKeyForId(nColorMatch), r.key.c_str());
        EXPECT_EQ(ColorSettingIdForKey(r.key.c_str()), r.id);
    }
    // The built-in list (read by the default loader before the rebuild) numbers the same way.
    ResetColorLists();
    for (const Row& r : Rows(CL_ColorSetting)) {
        EXPECT_STREQ(ColorSettingKeyForId(r.id), r.key.c_str());
    }
    EXPECT_EQ(ColorSettingKeyForId(10), nullptr);
    EXPECT_EQ(ColorSettingIdForKey("Color_Unknown"), 0);
}

// More items than a list holds: the first ones are kept and the end row stays.
TEST_F(ColorListsTest, SectionsLargerThanTheirList)
{
    std::vector<std::string> many;
    for (int i = 0; i < 12; ++i) {
        many.push_back("Color_Item" + std::to_string(i));
    }
    std::vector<std::string> sims;
    for (int i = 0; i < 9; ++i) {
        sims.push_back("Simu_" + std::to_string(i));
    }
    RebuildColorLists(
        Model(dproctest::Strings("ColorSetting", Items(many)) + dproctest::Strings("SimulationProf", Items(sims))));
    const auto colors = Rows(CL_ColorSetting);
    ASSERT_EQ(colors.size(), 9u);
    EXPECT_EQ(colors[8].key, "Color_Item8");
    EXPECT_EQ(colors[8].id, 0);  // not a known colour setting
    const auto s = Rows(CL_SimulationProf);
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[5].id, 5);  // by position
}

// A Text_RGBProf of five items: a short list of its first two and a full list of all five, with
// the ids of the text column; the image column's keys do not match in the text list. Without a
// Graph_RGBProf section both graphics lists are empty; without Img_RGBProf the image lists keep
// their built-in rows.
TEST_F(ColorListsTest, RgbSourceLists)
{
    RebuildColorLists(Model(dproctest::Strings(
        "Text_RGBProf", Items({"Text_sRGB", "Text_DeviceRGB", "Text_BlueAdjust", "Img_AppleRGB", "Text_AppleRGB"}))));
    const std::vector<Row> full = {{"Text_sRGB", 1, "Text_sRGB text"},
                                   {"Text_DeviceRGB", 0, "Text_DeviceRGB text"},
                                   {"Text_BlueAdjust", 141, "Text_BlueAdjust text"},
                                   {"Img_AppleRGB", 0, "Img_AppleRGB text"},
                                   {"Text_AppleRGB", 129, "Text_AppleRGB text"}};
    EXPECT_EQ(Rows(CL_Text_RGBProf), full);
    EXPECT_EQ(Rows(CL_Text_RGBProfShort), std::vector<Row>(full.begin(), full.begin() + 2));
    EXPECT_TRUE(Rows(CL_Graph_RGBProf).empty());
    EXPECT_TRUE(Rows(CL_Graph_RGBProfShort).empty());
    EXPECT_EQ(Rows(CL_Img_RGBProf).size(), 16u);
    EXPECT_EQ(Rows(CL_Img_RGBProf)[2].key, "Img_AdobeRGB1998");
    EXPECT_EQ(Rows(CL_Img_RGBProf)[2].id, 128);
}

// Halftones: the graphics column also knows the two "same as" halftones, the text column does not.
TEST_F(ColorListsTest, HalftoneIds)
{
    RebuildColorLists(Model(dproctest::Strings("Graph_Halftone", Items({"Graph_HalftoneImage", "Graph_Smooth"})) +
                            dproctest::Strings("Text_Halftone", Items({"Text_HalftoneImage", "Text_Smooth"}))));
    EXPECT_EQ(Rows(CL_Graph_Halftone)[0].id, 4);
    EXPECT_EQ(Rows(CL_Graph_Halftone)[1].id, 2);
    EXPECT_EQ(Rows(CL_Text_Halftone)[0].id, 0);
    EXPECT_EQ(Rows(CL_Text_Halftone)[1].id, 2);
}

// Colour destinations: another kind or an absent section answers 0 and leaves the list; a matching
// item takes its text, or keeps the built-in text when it has none; an item that is not the kind's
// destination leaves its row empty.
TEST_F(ColorListsTest, ColorDestinations)
{
    VPDFILE* vf = Model(dproctest::Strings("Text_Destination", "    text_destauto \"Automatic\"\n") +
                        dproctest::Strings("Img_Destination", "    Img_DestAuto \"\"\n") +
                        dproctest::Strings("Graph_Destination", "    Text_DestAuto \"wrong kind\"\n"));
    EXPECT_FALSE(LoadColorDestTable(vf, 3));
    EXPECT_TRUE(LoadColorDestTable(vf, kColorKindText));
    EXPECT_EQ(Rows(CL_Text_DestAuto), (std::vector<Row>{{"Text_DestAuto", 0, "Automatic"}}));
    EXPECT_TRUE(LoadColorDestTable(vf, kColorKindImage));
    EXPECT_EQ(Rows(CL_Img_DestAuto), (std::vector<Row>{{"Img_DestAuto", 0, ""}}));
    EXPECT_TRUE(LoadColorDestTable(vf, kColorKindGraphics));
    EXPECT_TRUE(Rows(CL_Graph_DestAuto).empty());
    EXPECT_FALSE(LoadColorDestTable(Model("section Other strings\n    x \"y\"\n"), kColorKindText));
    EXPECT_EQ(Rows(CL_Text_DestAuto).size(), 1u);
}

// ---------------------------------------------------------------- watermarks

std::string Title(const WMINFO& w)
{
    WCHAR t[32];
    std::memcpy(t, reinterpret_cast<const BYTE*>(&w) + offsetof(WMINFO, szWmkTitle), sizeof t);
    return U8(t);
}
std::string Face(const WMINFO& w)
{
    WCHAR t[32];
    std::memcpy(t, reinterpret_cast<const BYTE*>(&w) + offsetof(WMINFO, szFontName), sizeof t);
    return U8(t);
}

const char kMonoModel[] = "section DevInfo table KeyValueTable64\n    ColorDevice \"FALSE\"\n";
const char kColorModel[] = "section DevInfo table KeyValueTable64\n    ColorDevice \"TRUE\"\n";

// A Watermark section whose first record is WM_None gives the no-watermark text and fills the
// records from the second entry on, starting with record 0; a colour model keeps their colours.
TEST_F(ColorListsTest, DefaultWatermarks)
{
    VPDFILE* vf = Model(std::string(kColorModel) +
                        "section Watermark records Watermark80\n"
                        "    WM_NONE title=\"(no watermark)\"\n"
                        "    WM_A \"Internal\" title=\"INTERNAL\" face=\"Verdana\" style=3 size=60 color=0x00FF00 "
                        "angle=30 x=10 y=-20 frame=2 transparent=1 firstpage=1 repeat=1\n"
                        "    WM_B \"Sample\" title=\"SAMPLE\"\n");
    LoadDefaultWatermarks(vf, Record(vf));
    EXPECT_EQ(U8(GetNoWatermarkText()), "(no watermark)");
    const WMINFO* w = GetDefaultWatermarks();
    EXPECT_STREQ(w[0].szKey, "WM_A");
    EXPECT_EQ(Title(w[0]), "INTERNAL");
    EXPECT_EQ(Face(w[0]), "Verdana");
    EXPECT_EQ(+w[0].nStyle, 3);
    EXPECT_EQ(+w[0].wSize, 60);
    EXPECT_EQ(+w[0].crColor, 0x00FF00u);
    EXPECT_EQ(+w[0].nAngle, 30);
    EXPECT_EQ(+w[0].ptWmkPos.x, 10);
    EXPECT_EQ(+w[0].ptWmkPos.y, -20);
    EXPECT_EQ(+w[0].wFrame, 2);
    EXPECT_EQ(w[0].bBkGrnd + w[0].bFstPg + w[0].bMultiStamp, 3);
    EXPECT_EQ(Title(w[1]), "SAMPLE");
    EXPECT_EQ(Title(w[2]), "");
    EXPECT_EQ(+GetNewWatermarkTemplate().crColor, 0x0000FFu);
}

// In a monochrome model every default watermark and the template are grey, with or without the
// section.
TEST_F(ColorListsTest, MonochromeWatermarksAreGrey)
{
    VPDFILE* vf = Model(std::string(kMonoModel));
    LoadDefaultWatermarks(vf, Record(vf));
    EXPECT_EQ(Title(GetDefaultWatermarks()[0]), "CONFIDENTIAL");  // built-in records kept
    EXPECT_EQ(+GetNewWatermarkTemplate().crColor, kMonoWatermarkColor);

    ResetWatermarkLists();
    vf = Model(std::string(kMonoModel) + "section Watermark records Watermark80\n"
                                         "    WM_1 \"One\" title=\"ONE\" color=0x0000FF\n"
                                         "    WM_2 \"Two\" title=\"TWO\" color=0xFF0000\n");
    LoadDefaultWatermarks(vf, Record(vf));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(+GetDefaultWatermarks()[i].crColor, kMonoWatermarkColor) << i;
    }
}

// WM_Font with 40 items keeps the first 32, each cut to 31 characters; its default item names the
// template's face. Overlay: the last item with a value gives the no-overlay text.
TEST_F(ColorListsTest, FontFacesAndOverlayText)
{
    std::string fonts = "section WM_Font strings default=Face7\n";
    for (int i = 0; i < 40; ++i) {
        fonts += "    Face" + std::to_string(i) + " \"" +
                 (i == 7 ? std::string(40, 'F') : "Face " + std::to_string(i)) + "\"\n";
    }
    VPDFILE* vf = Model(fonts + "section Overlay strings\n    A \"(none)\"\n    B \"(no form)\"\n    C \"\"\n");
    LoadWatermarkFonts(vf);
    LoadNoOverlayText(vf);
    const auto faces = GetWatermarkFaces();
    EXPECT_EQ(U8(faces[0]), "Face 0");
    EXPECT_EQ(U8(faces[31]), "Face 31");
    EXPECT_EQ(U8(faces[7]), std::string(31, 'F'));
    EXPECT_EQ(Face(GetNewWatermarkTemplate()), std::string(31, 'F'));
    EXPECT_EQ(U8(GetNoOverlayText()), "(no form)");
}

// The built-in lists, row for row as the tables give them (the keys with their ids in list order),
// and every byte of the whole list block as readers can reach it: inside a list's capacity the rows
// after its keys carry only the row size, behind the capacity everything is zero.
TEST_F(ColorListsTest, BuiltInListsRowForRow)
{
    struct Builtin {
        ColorListId id;
        DWORD capacity;
        std::vector<std::pair<std::string, LONG>> rows;
    };
    auto rgb = [](const std::string& p) {
        return std::vector<std::pair<std::string, LONG>>{{p + "DeviceRGB", 0},      {p + "sRGB", 1},
                                                         {p + "AdobeRGB1998", 128}, {p + "AppleRGB", 129},
                                                         {p + "CIERGB", 130},       {p + "ColorMatchRGB", 131},
                                                         {p + "NTSC1953", 132},     {p + "PAL", 133},
                                                         {p + "SMPTE_C", 134},      {p + "sRGB_MS", 135},
                                                         {p + "WideGamutRGB", 136}, {p + "SMPTE_240M", 137},
                                                         {p + "EFIRGB", 138},       {p + "sRGB_Standard", 139},
                                                         {p + "ProPhotoRGB", 140},  {p + "BlueAdjust", 141}};
    };
    auto first = [](std::vector<std::pair<std::string, LONG>> rows, size_t n) {
        rows.resize(n);
        return rows;
    };
    auto match = [](const std::string& p) {
        return std::vector<std::pair<std::string, LONG>>{
            {p + "Vivid", 0}, {p + "Photographic", 1}, {p + "Proof", 2}, {p + "Match", 3}};
    };
    auto gray = [](const std::string& p) {
        return std::vector<std::pair<std::string, LONG>>{{p + "4Color", 0}, {p + "BandG", 1}, {p + "BlackOnly", 2}};
    };
    auto halftone = [](const std::string& p) {
        return std::vector<std::pair<std::string, LONG>>{{p + "UltraDetail", 0}, {p + "Detail", 1}, {p + "Smooth", 2}};
    };
    const std::vector<Builtin> want = {
        {CL_ColorSetting,
         10,
         {{"Color_Auto", 0},
          {"Color_Doc", 1},
          {"Color_Photo", 2},
          {"Color_Presen", 3},
          {"Color_DTP", 4},
          {"Color_Web", 5},
          {"Color_CAD", 6},
          {"Color_ICM", 7},
          {"Color_Custom", 8}}},
        {CL_RGBProf, 3, first(rgb(""), 2)},
        {CL_Text_RGBProfShort, 3, first(rgb("Text_"), 2)},
        {CL_Img_RGBProfShort, 3, first(rgb("Img_"), 2)},
        {CL_Graph_RGBProfShort, 3, first(rgb("Graph_"), 2)},
        {CL_Text_RGBProf, 17, rgb("Text_")},
        {CL_Img_RGBProf, 17, rgb("Img_")},
        {CL_Graph_RGBProf, 17, rgb("Graph_")},
        {CL_Text_RGBColorMatch, 5, match("Text_")},
        {CL_Img_RGBColorMatch, 5, match("Img_")},
        {CL_Graph_RGBColorMatch, 5, match("Graph_")},
        {CL_Text_RGBGray, 4, gray("Text_")},
        {CL_Img_RGBGray, 4, gray("Img_")},
        {CL_Graph_RGBGray, 4, gray("Graph_")},
        {CL_Text_Halftone, 4, halftone("Text_")},
        {CL_Img_Halftone, 4, halftone("Img_")},
        {CL_Graph_Halftone,
         6,
         {{"Graph_HalftoneText", 3},
          {"Graph_HalftoneImage", 4},
          {"Graph_UltraDetail", 0},
          {"Graph_Detail", 1},
          {"Graph_Smooth", 2}}},
        {CL_SimulationProf,
         7,
         {{"Simu_None", 0},
          {"Simu_SWOP", 1},
          {"Simu_Euroscale", 2},
          {"Simu_CommercialPress", 3},
          {"Simu_TOYO", 4},
          {"Simu_DIC", 5}}},
        {CL_DestinationProf, 2, {{"Dest_Auto", 0}}},
        {CL_Simu_CMYKGray, 4, {{"Simu_4Color", 0}, {"Simu_BandG", 1}, {"Simu_BlackOnly", 2}}},
        {CL_Text_DestAuto, 2, {{"Text_DestAuto", 0}}},
        {CL_Img_DestAuto, 2, {{"Img_DestAuto", 0}}},
        {CL_Graph_DestAuto, 2, {{"Graph_DestAuto", 0}}},
    };
    ASSERT_EQ(want.size(), static_cast<size_t>(CL_Count));
    // Dirty every list first: the reset has to give all of it back.
    RebuildColorLists(Model(dproctest::Strings("ColorSetting", Items({"Color_ICM"})) +
                            dproctest::Strings("Text_RGBProf", Items({"Text_PAL"}))));
    ResetColorLists();
    const OPTIONROW* block = GetColorList(CL_ColorSetting);
    const size_t stride = static_cast<size_t>(GetColorList(CL_RGBProf) - block);
    for (const Builtin& b : want) {
        SCOPED_TRACE(GetColorListName(b.id));
        ASSERT_EQ(GetColorListCapacity(b.id), b.capacity);
        ASSERT_EQ(GetColorList(b.id), block + stride * static_cast<size_t>(b.id));
        for (size_t r = 0; r < stride; ++r) {
            OPTIONROW expect{};
            if (r < b.capacity) {
                expect.hd.cbRow = sizeof(OPTIONROW);
            }
            if (r < b.rows.size()) {
                std::memcpy(expect.hd.szKey, b.rows[r].first.data(), b.rows[r].first.size());
                expect.hd.nId = b.rows[r].second;
                expect.hd.dwIconId = kOptionIconId;
            }
            // The built-in graphics halftone rows carry their texts.
            static const std::u16string kGraphHalftoneTexts[] = {u"Same as Text Setting", u"Same as Image Setting",
                                                                 u"UltraDetail", u"Detail", u"Smooth"};
            if (b.id == CL_Graph_Halftone && r < std::size(kGraphHalftoneTexts)) {
                std::memcpy(expect.szText, kGraphHalftoneTexts[r].data(),
                            kGraphHalftoneTexts[r].size() * sizeof(WCHAR));
            }
            EXPECT_EQ(std::memcmp(&GetColorList(b.id)[r], &expect, sizeof expect), 0) << "row " << r;
        }
    }
}

// Keys made from the model's item names keep at most 31 bytes, the ids found by the whole key
// without regard to case.
TEST_F(ColorListsTest, LongAndOddCaseItemNames)
{
    const std::string longName = "Img_" + std::string(40, 'x');
    RebuildColorLists(
        Model(dproctest::Strings("Img_RGBProf", Items({"IMG_PROPHOTORGB", longName, "img_srgb_standard"}))));
    const auto rows = Rows(CL_Img_RGBProf);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 140);
    EXPECT_EQ(rows[1].key, longName.substr(0, 31));
    EXPECT_EQ(rows[1].id, 0);
    EXPECT_EQ(rows[2].id, 139);
    EXPECT_EQ(Rows(CL_Img_RGBProfShort)[1].key, longName.substr(0, 31));
}

// Every reset gives the built-in lists byte for byte, whatever the model file made of them since.
TEST_F(ColorListsTest, EachResetGivesTheBuiltInListsAgain)
{
    auto all = [] {
        const OPTIONROW* first = GetColorList(static_cast<ColorListId>(0));
        const size_t rows = static_cast<size_t>(GetColorList(static_cast<ColorListId>(1)) - first) * CL_Count;
        return std::string(reinterpret_cast<const char*>(first), rows * sizeof(OPTIONROW));
    };
    ResetColorLists();
    const std::string builtin = all();
    for (int round = 0; round < 3; ++round) {
        RebuildColorLists(
            Model(dproctest::Strings("ColorSetting", Items({"Color_ICM", "Color_" + std::to_string(round)})) +
                  dproctest::Strings("SimulationProf", Items({"Simu_A", "Simu_B"}))));
        ASSERT_NE(all(), builtin);
        ResetColorLists();
        EXPECT_EQ(all(), builtin) << "reset " << round;
    }
}

}  // namespace
