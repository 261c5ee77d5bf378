// The colour option lists of the colour-setting dialog as model sections rebuild them: the
// key-to-id maps, the short and full RGB source lists, sections that are absent, and sections too
// large for their lists (item count, names and texts cut to the rows and fields, terminated).
#include <functional>
#include <string>
#include <vector>

#include "common/model/color_lists.h"
#include "dproc/tests/model_text_fixture.h"
#include "testsupport/color_list_rows.h"
#include "vpdc/damage.h"

namespace {

using colortest::Rows;
using dproctest::ModelTextTest;
using dproctest::Strings;

std::string Items(const std::vector<std::string>& names)
{
    std::string s;
    for (const auto& n : names) {
        s += "    " + n + " \"" + n + "\"\n";
    }
    return s;
}

std::vector<LONG> Ids(ColorListId id)
{
    std::vector<LONG> out;
    for (const auto& r : Rows(id)) {
        out.push_back(r.id);
    }
    return out;
}

class ColourOptionListsTest : public ModelTextTest {};

// Per-kind sections: ids from the map of their kind; case is ignored but the whole key must match.
TEST_F(ColourOptionListsTest, ItemsTakeTheirIdsFromTheKeyMap)
{
    struct Case {
        const char* what;
        std::string section;
        ColorListId list;
        std::vector<LONG> ids;
    };
    const Case cases[] = {
        {"text RGB sources",
         Strings("Text_RGBProf", Items({"Text_sRGB", "Text_AdobeRGB1998", "Text_PAL"})),
         CL_Text_RGBProf,
         {1, 128, 133}},
        {"the short list holds the first two",
         Strings("Text_RGBProf", Items({"Text_sRGB", "Text_AdobeRGB1998", "Text_PAL"})),
         CL_Text_RGBProfShort,
         {1, 128}},
        {"case ignored, one character more is no match",
         Strings("Img_RGBProf", Items({"IMG_SRGB", "Img_sRGBx", "Img_BlueAdjust"})),
         CL_Img_RGBProf,
         {1, 0, 141}},
        {"another kind's key is no match",
         Strings("Graph_RGBProf", Items({"Text_sRGB", "Graph_ProPhotoRGB"})),
         CL_Graph_RGBProf,
         {0, 140}},
        {"halftones: the same-as rows only in the graphics column",
         Strings("Text_Halftone", Items({"Text_HalftoneText", "Text_UltraDetai", "Text_Smooth"})),
         CL_Text_Halftone,
         {0, 0, 2}},
        {"graphics halftones",
         Strings("Graph_Halftone", Items({"Graph_HalftoneImage", "Graph_UltraDetail"})),
         CL_Graph_Halftone,
         {4, 0}},
        {"simulation by position, whatever the names",
         Strings("SimulationProf", Items({"Simu_DIC", "Simu_None", "Other", "Simu_SWOP"})),
         CL_SimulationProf,
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetColorLists();
        RebuildColorLists(Model(c.section));
        EXPECT_EQ(Ids(c.list), c.ids);
    }
}

// The maps are the 100-byte rows the lists read, ended by id -1.
TEST_F(ColourOptionListsTest, KeyMapRows)
{
    const COLORKEYMAP* rgb = GetColorKeyMap(CKM_RGBProf);
    ASSERT_NE(rgb, nullptr);
    EXPECT_STREQ(rgb[0].szTextKey, "Text_DeviceRGB");
    EXPECT_STREQ(rgb[0].szImageKey, "Img_DeviceRGB");
    EXPECT_STREQ(rgb[0].szGraphKey, "Graph_DeviceRGB");
    EXPECT_EQ(rgb[15].nId, 141);
    EXPECT_EQ(rgb[16].nId, -1);
    const COLORKEYMAP* halftone = GetColorKeyMap(CKM_Halftone);
    EXPECT_STREQ(halftone[0].szTextKey, "Text_UltraDetail");
    EXPECT_STREQ(halftone[3].szTextKey, "");
    EXPECT_STREQ(halftone[3].szGraphKey, "Graph_HalftoneText");
    EXPECT_EQ(halftone[5].nId, -1);
    EXPECT_EQ(GetColorKeyMap(CKM_Count), nullptr);
    EXPECT_EQ(ColorKeyMapLookup(rgb, 1, "img_adobergb1998"), 128);
    EXPECT_EQ(ColorKeyMapLookup(rgb, 3, "Img_sRGB"), 0);
}

// Absent sections: the list keeps its rows; an absent Graph_RGBProf empties both graphics RGB
// source lists. The built-in graphics halftone rows carry their texts.
TEST_F(ColourOptionListsTest, AbsentSections)
{
    ResetColorLists();
    const auto builtin = Rows(CL_Graph_Halftone);
    ASSERT_EQ(builtin.size(), 5u);
    EXPECT_EQ(builtin[0].text, "Same as Text Setting");
    EXPECT_EQ(builtin[1].text, "Same as Image Setting");
    EXPECT_EQ(builtin[4].text, "Smooth");
    RebuildColorLists(Model(Strings("Other", Items({"x"}))));
    EXPECT_TRUE(Rows(CL_Graph_RGBProf).empty());
    EXPECT_TRUE(Rows(CL_Graph_RGBProfShort).empty());
    EXPECT_EQ(Ids(CL_Text_RGBColorMatch), (std::vector<LONG>{0, 1, 2, 3}));
    EXPECT_EQ(Rows(CL_Graph_Halftone).size(), 5u);
}

// A section of 40 items, a 60-character name and a 70-character text: 16 rows and the end row,
// the key cut to 31 characters and the text to 47, both terminated.
TEST_F(ColourOptionListsTest, LargeSectionsAreClamped)
{
    const std::string longName = "Text_sRGB" + std::string(51, 'x');
    std::string items = "    " + longName + " \"" + std::string(70, 'T') + "\"\n";
    for (int i = 1; i < 40; ++i) {
        items += "    Text_Item" + std::to_string(i) + " \"item\"\n";
    }
    ResetColorLists();
    RebuildColorLists(Model(Strings("Text_RGBProf", items)));
    const auto rows = Rows(CL_Text_RGBProf);
    ASSERT_EQ(rows.size(), 16u);
    EXPECT_EQ(rows[0].key, longName.substr(0, 31));
    EXPECT_EQ(rows[0].id, 0);  // the cut name is no key of the map
    EXPECT_EQ(rows[0].text, std::string(47, 'T'));
    EXPECT_EQ(rows[15].key, "Text_Item15");
    EXPECT_EQ(Rows(CL_Text_RGBProfShort).size(), 2u);
}

// A list numbered by position keeps each item's place as its id when items before it cannot be read
// (their offsets 0), and takes no item from a place past its rows: the 10 items of SimulationProf
// (6 rows) with places 0, 2, 7 and 8 unreadable give the items of places 1, 3, 4 and 5; one
// DestinationProf row (2 with the end row) stays empty when its only place is unreadable, however
// many items follow.
TEST_F(ColourOptionListsTest, UnreadableItemsOfPositionLists)
{
    const auto damaged = [&](const char* section, int items, std::vector<uint32_t> unreadable) {
        std::vector<std::string> names;
        for (int i = 0; i < items; ++i) {
            names.push_back("Item" + std::to_string(i));
        }
        vpdc::CompileResult r = Compile(Strings(section, Items(names)));
        const vpdc::SectionLayout* layout = r.layout.Section(section);
        EXPECT_NE(layout, nullptr);
        for (uint32_t place : unreadable) {
            vpdc::damage::PutU32(r.bytes, layout->arrayOffset + 4 * place, 0);
        }
        ResetColorLists();
        RebuildColorLists(Open(r.bytes, vpdtest::Mode::Buffered));
    };
    damaged("SimulationProf", 10, {0, 2, 7, 8});
    EXPECT_EQ(Ids(CL_SimulationProf), (std::vector<LONG>{1, 3, 4, 5}));
    std::vector<std::string> keys;
    for (const auto& row : Rows(CL_SimulationProf)) {
        keys.push_back(row.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"Item1", "Item3", "Item4", "Item5"}));

    std::vector<uint32_t> first(19);
    for (uint32_t i = 0; i < 19; ++i) {
        first[i] = i;
    }
    damaged("DestinationProf", 20, first);
    EXPECT_TRUE(Rows(CL_DestinationProf).empty());
    damaged("DestinationProf", 20, {});
    EXPECT_EQ(Ids(CL_DestinationProf), (std::vector<LONG>{0}));
}

}  // namespace
