// Display-string tables: loading their texts, handing texts on, applying a table to a window, and
// the single texts the printer interface fetches.
#include <cstring>
#include <string>
#include <vector>

#include "common/sheet/common_ids.h"
#include "dproc/exports.h"
#include "dproc/tests/disp_test_rows.h"
#include "dproc/tests/dproc_fixture.h"
#include "dproc/tests/model_text_fixture.h"
#include "dproc/texts/disp_tables.h"

namespace {

using dproctest::ModelTextTest;
using dproctest::Row;
using testkit::U8;

constexpr LONG T = kDispTextOnly;

std::string Text(const DISPSTRING& row) { return U8(row.szText); }

class DispStringsTest : public ModelTextTest {};

// Keys match without regard to case; only the first of two rows with one key gets the text; an
// item no row names and an empty value change nothing; a text longer than a row is cut to 47
// characters; an absent section leaves the table and answers 0.
TEST_F(DispStringsTest, LoadByKey)
{
    DISPSTRING table[] = {
        {{10}, {}, "Caption"}, {{11}, {}, "Label"}, {{12}, {}, "Label"}, {{T}, {}, "Long"}, {{13}, {}, "Kept"}, {},
    };
    VPDFILE* vf = Model(dproctest::Strings("Dlg_Test", "    caption \"Printing Options\"\n"
                                                       "    LABEL \"Paper:\"\n"
                                                       "    Unknown \"nobody reads this\"\n"
                                                       "    Kept \"\"\n"
                                                       "    Long \"" +
                                                           std::string(60, 'w') + "\"\n"));
    EXPECT_TRUE(LoadDispStrings(vf, "dlg_test", table));
    EXPECT_EQ(Text(table[0]), "Printing Options");
    EXPECT_EQ(Text(table[1]), "Paper:");
    EXPECT_EQ(Text(table[2]), "");
    EXPECT_EQ(Text(table[3]), std::string(47, 'w'));
    EXPECT_EQ(Text(table[4]), "");

    DISPSTRING before[std::size(table)];
    std::memcpy(before, table, sizeof table);
    EXPECT_FALSE(LoadDispStrings(vf, "Dlg_Missing", table));
    EXPECT_EQ(std::memcmp(before, table, sizeof table), 0);
}

struct Assignment {
    LONG id;
    std::string text;
    bool caption;
    bool operator==(const Assignment&) const = default;
};

std::vector<Assignment> Apply(const DISPSTRING* table, DispApply form)
{
    std::vector<Assignment> out;
    ForEachDispAssignment(table, form, [&](LONG id, LPCWSTR text, bool caption) {
        out.push_back({id, U8(text), caption});
    });
    return out;
}

// A dialog table: row 0 is the window's caption (twice when it names two controls); rows with
// id -1 and rows without a text set nothing; a 0 id ends a row's ids and a 0 first id the table.
// The common table: rows 1 to 5 are never applied and row 0 labels its control.
TEST(DispApplyTest, DialogAndCommonForms)
{
    const DISPSTRING dialog[] = {
        Row({100, 101}, u"Layout", "Caption"),
        Row({T}, u"Only a text", "Hidden"),
        Row({1010, T, 1011}, u"Copies:", "Copies"),
        Row({1020}, u"", "NoText"),
        Row({1030, 0, 1031}, u"Zoom:", "Zoom"),
        Row({0}, u"After the end", "Tail"),
        {},
    };
    const std::vector<Assignment> dialogWant = {
        {100, "Layout", true},    {101, "Layout", true},  {1010, "Copies:", false},
        {1011, "Copies:", false}, {1030, "Zoom:", false},
    };
    EXPECT_EQ(Apply(dialog, DispApply::Dialog), dialogWant);

    const std::vector<DISPSTRING> common = dproctest::CommonTableWithTexts();
    const std::vector<Assignment> commonWant = {{IDC_PAGE_VIEW, "Printer View", false},
                                                {IDC_PAGE_DEVICE_WEB_PAGE, "Printer Information", false}};
    EXPECT_EQ(Apply(common.data(), DispApply::Common), commonWant);
    EXPECT_TRUE(Apply(nullptr, DispApply::Dialog).empty());
}

// Texts handed on from loaded tables: the preset names (cut to 31), the per-page list columns and
// headers (only rows with id -1), the version word; keys are compared with regard to case there.
TEST_F(DispStringsTest, TextsHandedOn)
{
    VPDFILE* vf = Model(dproctest::Strings("Property_0", "    EasySetDefaults \"" + std::string(40, 'd') + "\"\n") +
                        dproctest::Strings("Dlg_PerPageSetting", "    PerPageListStaple \"Staple\"\n"
                                                                 "    PPView_PageNumber \"Page\"\n"
                                                                 "    Dlg_PerPageSetting \"Per Page\"\n") +
                        dproctest::Strings("Dlg_VersionInfo", "    version_driver \"Release\"\n"));
    const struct {
        DispTableId table;
        const char* section;
    } loads[] = {{DT_Property_0, "Property_0"},
                 {DT_Dlg_PerPageSetting, "Dlg_PerPageSetting"},
                 {DT_Dlg_VersionInfo, "Dlg_VersionInfo"}};
    for (const auto& l : loads) {
        LoadDispStrings(vf, l.section, GetDispTable(l.table));
        HandOnDispTexts(l.table);
    }
    EXPECT_EQ(U8(GetUiText(UT_EasySetDefaults)), std::string(31, 'd'));
    EXPECT_EQ(U8(GetUiText(UT_EasySetUntitled)), "Untitled");
    EXPECT_EQ(U8(FindCaptionText(CT_PerPageListHeaders, "PerPageListStaple")), "Staple");
    EXPECT_EQ(U8(GetUiText(UT_PPView_PageNumber)), "Page");
    // The row took the text by key without regard to case, but the hand-on compares the row's own key.
    EXPECT_EQ(U8(FindDispText(GetDispTable(DT_Dlg_VersionInfo), "Version_Driver")), "Release");
    EXPECT_EQ(U8(GetUiText(UT_VersionDriver)), "Release");
    EXPECT_EQ(U8(FindCaptionText(CT_OvlInfo, "OvlInfo_FormName")), "Overlay Name:");  // built-in
}

// ---------------------------------------------------------------- SetDispStringSingle

class DispSingleTest : public dproctest::DriverFolderTest {};

TEST_F(DispSingleTest, FetchesOneTextFromTheFileBesideTheModule)
{
    vpdc::Options options;
    options.allowLongTexts = true;
    const auto r = vpdc::CompileText("include \"kinds.vpds\"\ncontainer long\n"
                                     "section Property_1 strings\n"
                                     "    Prop_Basic \"Basic\"\n"
                                     "    Prop_Empty \"\"\n"
                                     "    Prop_Long \"" +
                                         std::string(70, 'L') + "\"\n",
                                     "t.vpds", testkit::SourceDir() + "/models", options);
    ASSERT_TRUE(r.ok());
    Write("ZUNTAR_D.VPD", r.bytes);
    const HMODULE module = Anchor();
    ASSERT_NE(module, nullptr);

    WCHAR dest[kDispSingleChars];
    auto reset = [&] {
        std::u16string(u"kept").copy(dest, 5);
        dest[4] = 0;
    };
    struct Case {
        const char* section;
        const char* key;
        BOOL result;
        std::string text;
    };
    const Case cases[] = {
        {"Property_1", "PROP_BASIC", TRUE, "Basic"},   {"property_1", "Prop_Basic", TRUE, "Basic"},
        {"Property_1", "Prop_Empty", TRUE, "kept"},    {"Property_1", "Prop_Long", TRUE, std::string(47, 'L')},
        {"Property_1", "Prop_Missing", FALSE, "kept"}, {"Property_9", "Prop_Basic", FALSE, "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        reset();
        EXPECT_EQ(SetDispStringSingle(module, c.section, c.key, dest), c.result);
        EXPECT_EQ(U8(dest), c.text);
    }
    Remove("ZUNTAR_D.VPD");
    reset();
    EXPECT_FALSE(SetDispStringSingle(module, "Property_1", "Prop_Basic", dest));
    EXPECT_EQ(U8(dest), "kept");
}

}  // namespace
