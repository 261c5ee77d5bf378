// ZUNTAR_D's own model data: the settings template, the display tables, the tray list headings, the colour option lists
// and the colour destinations that attach fills from ZUNTAR_D.VPD, as the sample model's source
// (models/ZUNTAR_D.vpds) gives them, and what a missing or damaged section leaves.
#include <cstring>
#include <string>
#include <vector>

#include "common/model/color_lists.h"
#include "common/settings/settings_defaults.h"
#include "common/settings/settings_template.h"
#include "ddproc/startup/dd_disp_tables.h"
#include "ddproc/startup/dd_startup.h"
#include "testkit/testkit.h"
#include "testsupport/color_list_rows.h"
#include "testsupport/sample_model_edits.h"
#include "vpdc/vpdc.h"

namespace {

using testkit::U8;

std::string DispText(DDDispTable table, const char* key)
{
    for (const DISPSTRING* row = GetDDProcDispTable(table); row && !IsDispTableEnd(*row); ++row) {
        if (std::strcmp(row->szKey, key) == 0) {
            return U8(row->szText);
        }
    }
    return "(no row)";
}

std::vector<std::string> Headings()
{
    std::vector<std::string> out;
    for (int c = 0; c < kTrayDlgColumnCount; ++c) {
        out.push_back(U8(GetTrayDlgColumnTbl()[c].text));
    }
    return out;
}

using colortest::Row;
using colortest::Rows;

const std::vector<std::string> kBuiltinHeadings = {"Tray", "Size", "Orientation", "Type", "Weight", "Color", "Hole"};

// Attaches ZUNTAR_D's state to a module of a folder: the driver folder, or a temporary folder that
// holds a copy of ZUNTAR_F.DLL and a model file compiled from the sample source with changes.
class DDModelDataTest : public testkit::PlatformTest {
protected:
    void TearDown() override
    {
        Detach();
        if (!dir_.empty()) {
            testkit::RemoveTree(dir_);
        }
        testkit::PlatformTest::TearDown();
    }

    void AttachIn(const std::u16string& folder, const std::u16string& anchor = u"ZUNTAR_F.DLL")
    {
        Detach();
        module_ = LoadLibraryW((folder + anchor).c_str());
        ASSERT_NE(module_, nullptr);
        ASSERT_TRUE(DDProcDllMain(module_, DLL_PROCESS_ATTACH, nullptr));
        // The tables below are read as the model data's first reader reads them (the attach leaves
        // them to it).
        EnsureDDProcModelData();
    }
    void Detach()
    {
        if (module_) {
            DDProcDllMain(module_, DLL_PROCESS_DETACH, nullptr);
            FreeLibrary(module_);
            module_ = nullptr;
        }
    }

    void AttachSample() { AttachIn(testkit::DriverDirW()); }

    // The sample model's source with each `from` replaced by its `to` (the text must be there),
    // compiled and changed by `damage`, in a folder of its own.
    void AttachEdited(const std::vector<std::pair<std::string, std::string>>& edits,
                      void (*damage)(std::string&) = nullptr, const std::string& anchor = "ZUNTAR_F.DLL")
    {
        const std::string models = testkit::SourceDir() + "/models";
        std::string source = sampletest::SampleModelSource();
        for (const auto& [from, to] : edits) {
            const size_t at = source.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            source.replace(at, from.size(), to);
        }
        vpdc::CompileResult r = vpdc::CompileText(source, "ZUNTAR_D.vpds", models);
        ASSERT_TRUE(r.ok()) << r.errors.front().Text();
        std::string bytes(r.bytes.begin(), r.bytes.end());
        if (damage) {
            damage(bytes);
        }
        Detach();
        if (dir_.empty()) {
            dir_ = testkit::MakeTempDir("ddmodel");
        }
        testkit::LinkOrCopyFile(testkit::DriverDir() + "/" + anchor, dir_ + "/" + anchor);
        testkit::WriteFileBytes(dir_ + "/ZUNTAR_D.VPD", bytes);
        WCHAR win[MAX_PATH];
        const DWORD n = ZPlat_ToWindowsPath((dir_ + "/").c_str(), win, MAX_PATH);
        AttachIn(std::u16string(win, n), testkit::W(anchor));
    }

    HMODULE module_ = nullptr;
    std::string dir_;
};

// Points the first item of the section named `name` (its long header's field at byte 32) past
// the end of the file.
void BreakFirstItem(std::string& bytes, const std::string& name)
{
    const size_t at = bytes.find(name + std::string(32 - name.size(), '\0'));
    ASSERT_NE(at, std::string::npos) << name;
    const uint32_t beyond = 0x7FFFFFF0;
    std::memcpy(&bytes[at + 32], &beyond, sizeof beyond);
}

// The settings template takes the model's defaults: paper, media, tray, resolution, colour and
// profile defaults, and the resident-font substitutions that ZUNTAR_F of the same folder lists
// (the model proposes 13; Marigold is not resident).
TEST_F(DDModelDataTest, SettingsTemplateFromTheSample)
{
    AttachSample();
    const OEMDEV& t = *GetSettingsTemplate();
    EXPECT_EQ(+t.nPaperSize, 9);
    EXPECT_EQ(+t.sizPaper.cx, 2100);
    EXPECT_EQ(+t.sizPaper.cy, 2970);
    EXPECT_EQ(+t.rcMargin.left, 42);
    EXPECT_EQ(+t.nMediaType, 256);
    EXPECT_EQ(+t.nDefaultSource, 7);
    EXPECT_EQ(+t.byResolution, 0);
    EXPECT_EQ(+t.nResoH, 600);
    EXPECT_EQ(+t.nResoBit, 4);
    EXPECT_EQ(+t.ColorChar.nMkBlack, 2);    // Text_BlackOnly
    EXPECT_EQ(+t.ColorImage.nScreen, 2);    // Img_Smooth
    EXPECT_EQ(+t.ColorImage.nColorChg, 1);  // Img_Photographic
    EXPECT_EQ(+t.nCharRGBColor, 1);         // Text_sRGB
    EXPECT_EQ(U8(t.CharRGBSc.szProfileName), "sRGB");
    ASSERT_EQ(+t.SubFontEntryNum, 12);
    EXPECT_STREQ(t.SubTTFontName[1], "Courier New");
    EXPECT_STREQ(t.SubPrnFontName[1], "Courier");
    EXPECT_EQ(t.bySubPrnFontIndex[1], 11);
    EXPECT_STREQ(t.SubPrnFontName[11], "Letter Gothic");

    // Detach puts the built-in template back.
    ASSERT_TRUE(DDProcDllMain(module_, DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(std::memcmp(GetSettingsTemplate(), &BuiltinSettingsTemplate(), sizeof(OEMDEV)), 0);
    ASSERT_TRUE(DDProcDllMain(module_, DLL_PROCESS_ATTACH, nullptr));
}

// Without ZUNTAR_F beside the library the template keeps the built-in substitution list (nine
// entries for this model's colour class); without the model's list the substitutions end empty; a
// missing resolution section leaves the built-in resolution.
TEST_F(DDModelDataTest, SettingsTemplateWithoutFontLibraryOrSections)
{
    AttachEdited({}, nullptr, "ZUNTAR_S.DLL");
    ASSERT_NE(GetDDProcModelInfo(), nullptr);
    EXPECT_EQ(+GetSettingsTemplate()->SubFontEntryNum, 9);
    EXPECT_STREQ(GetSettingsTemplate()->SubTTFontName[0], BuiltinSettingsTemplate().SubTTFontName[0]);
    EXPECT_EQ(+GetSettingsTemplate()->nPaperSize, 9);

    AttachEdited({{"section XLFontSubList records", "section XLFontSubListOther records"},
                  {"section Resolution records", "section ResolutionOther records"}});
    EXPECT_EQ(+GetSettingsTemplate()->SubFontEntryNum, 0);
    EXPECT_EQ(+GetSettingsTemplate()->nResoH, BuiltinSettingsTemplate().nResoH);
    EXPECT_EQ(+GetSettingsTemplate()->nResoBit, BuiltinSettingsTemplate().nResoBit);
    EXPECT_EQ(+GetSettingsTemplate()->nMediaType, 256);
}

// The three display tables take the texts of their sections; rows the model does not name stay
// empty.
TEST_F(DDModelDataTest, DisplayTablesFromTheSample)
{
    AttachSample();
    ASSERT_NE(GetDDProcModelInfo(), nullptr);
    struct Case {
        DDDispTable table;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {DDT_Common, "ViewPrinter", "Printer View"},
        {DDT_Common, "ViewQuality", "Quality View"},
        {DDT_Common, "PrinterInfoBT", "Printer Information..."},
        {DDT_Common, "OK", "OK"},
        {DDT_Common, "Default", "Restore Defaults"},
        {DDT_Common, "Help", "Help"},
        {DDT_ColorSetting, "Dlg_ColorSetting", "Colour Settings"},
        {DDT_PaperSourceTray, "Dlg_PaperSourceTraySetting", "Paper Source Tray Settings"},
        {DDT_PaperSourceTray, "MediaType_Orientation", "Orientation:"},
        {DDT_PaperSourceTray, "MediaType_Hole", "Pre-punched Paper:"},
        {DDT_PaperSourceTray, "MediaTypeList_Hole", "Pre-punched"},
        {DDT_PaperSourceTray, "MediaType_Weight", "Paper Weight:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DispText(c.table, c.key), c.text) << GetDDProcDispSection(c.table) << " " << c.key;
    }
    // The tray list headings take the model's texts.
    const std::vector<std::string> want = {"Tray",   "Paper Size", "Orientation", "Media Type",
                                           "Weight", "Colour",     "Pre-punched"};
    EXPECT_EQ(Headings(), want);

    // Detach puts the built-in texts back.
    ASSERT_TRUE(DDProcDllMain(module_, DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(Headings(), kBuiltinHeadings);
    EXPECT_EQ(DispText(DDT_Common, "ViewPrinter"), "");
    ASSERT_TRUE(DDProcDllMain(module_, DLL_PROCESS_ATTACH, nullptr));
}

// The colour option lists and destinations: ids by the key maps (text, image and graphics keys) or
// by position, the short RGB source lists from the first two items, and the built-in rows where
// the sample has no section.
TEST_F(DDModelDataTest, ColourListsFromTheSample)
{
    AttachSample();
    struct Case {
        ColorListId list;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {CL_RGBProf, {{"DeviceRGB", 0, "Device RGB"}, {"sRGB", 1, "sRGB"}}},
        {CL_Text_RGBProf,
         {{"Text_DeviceRGB", 0, "Device RGB"},
          {"Text_sRGB", 1, "sRGB"},
          {"Text_AdobeRGB1998", 128, "Adobe RGB (1998)"}}},
        {CL_Text_RGBProfShort, {{"Text_DeviceRGB", 0, "Device RGB"}, {"Text_sRGB", 1, "sRGB"}}},
        {CL_Img_RGBProf,
         {{"Img_DeviceRGB", 0, "Device RGB"},
          {"Img_sRGB", 1, "sRGB"},
          {"Img_AdobeRGB1998", 128, "Adobe RGB (1998)"},
          {"Img_AppleRGB", 129, "Apple RGB"}}},
        {CL_Graph_RGBProfShort, {{"Graph_DeviceRGB", 0, "Device RGB"}, {"Graph_sRGB", 1, "sRGB"}}},
        {CL_Text_RGBColorMatch,
         {{"Text_Vivid", 0, "Vivid"}, {"Text_Photographic", 1, "Photographic"}, {"Text_Proof", 2, "Proof"}}},
        {CL_Graph_RGBColorMatch,
         {{"Graph_Vivid", 0, "Vivid"}, {"Graph_Photographic", 1, "Photographic"}, {"Graph_Match", 3, "Match"}}},
        {CL_Text_RGBGray, {{"Text_4Color", 0, "Composite Black (CMYK)"}, {"Text_BlackOnly", 2, "Black Only"}}},
        {CL_Img_RGBGray, {{"Img_4Color", 0, "Composite Black (CMYK)"}, {"Img_BandG", 1, "Black and Grey"}}},
        {CL_Img_Halftone, {{"Img_Detail", 1, "Detail"}, {"Img_Smooth", 2, "Smooth"}}},
        {CL_Graph_Halftone,
         {{"Graph_HalftoneText", 3, "Same as Text"},
          {"Graph_HalftoneImage", 4, "Same as Image"},
          {"Graph_Detail", 1, "Detail"}}},
        {CL_SimulationProf, {{"Simu_None", 0, "None"}, {"Simu_SWOP", 1, "SWOP"}, {"Simu_Euroscale", 2, "Euroscale"}}},
        {CL_DestinationProf, {{"Dest_Auto", 0, "Auto"}}},
        {CL_Simu_CMYKGray, {{"Simu_4Color", 0, "Composite Black (CMYK)"}, {"Simu_BlackOnly", 1, "Black Only"}}},
        {CL_Text_DestAuto, {{"Text_DestAuto", 0, "Auto"}}},
        {CL_Img_DestAuto, {{"Img_DestAuto", 0, "Auto"}}},
        {CL_Graph_DestAuto, {{"Graph_DestAuto", 0, "Auto"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Rows(c.list), c.rows) << GetColorListName(c.list);
    }
}

// A section the model lacks leaves its table or list as built in (texts empty, the built-in keys
// and ids); the other sections load as before.
TEST_F(DDModelDataTest, MissingSectionsKeepTheBuiltInRows)
{
    AttachEdited({
        {"section Dlg_PaperSourceTraySetting strings", "section Dlg_PaperSourceTrayOther strings"},
        {"section Dlg_ColorSetting strings", "section Dlg_ColorSettingOther strings"},
        {"section Graph_RGBProf strings", "section Graph_RGBProfOther strings"},
        {"section Text_RGBColorMatch strings", "section Text_RGBColorMatchOther strings"},
        {"section Text_Destination strings", "section Text_DestinationOther strings"},
    });
    ASSERT_NE(GetDDProcModelInfo(), nullptr);
    EXPECT_EQ(Headings(), kBuiltinHeadings);
    EXPECT_EQ(DispText(DDT_PaperSourceTray, "MediaType_Size"), "");
    EXPECT_EQ(DispText(DDT_ColorSetting, "Dlg_ColorSetting"), "");
    EXPECT_EQ(DispText(DDT_Common, "ViewPrinter"), "Printer View");
    // Without Graph_RGBProf both graphics RGB source lists are empty.
    EXPECT_EQ(Rows(CL_Graph_RGBProf), (std::vector<Row>{}));
    EXPECT_EQ(Rows(CL_Graph_RGBProfShort), (std::vector<Row>{}));
    const std::vector<Row> match = {
        {"Text_Vivid", 0, ""}, {"Text_Photographic", 1, ""}, {"Text_Proof", 2, ""}, {"Text_Match", 3, ""}};
    EXPECT_EQ(Rows(CL_Text_RGBColorMatch), match);
    EXPECT_EQ(Rows(CL_Text_DestAuto), (std::vector<Row>{{"Text_DestAuto", 0, ""}}));
    EXPECT_EQ(Rows(CL_Img_DestAuto), (std::vector<Row>{{"Img_DestAuto", 0, "Auto"}}));
    EXPECT_EQ(Rows(CL_Text_RGBProf).size(), 3u);
}

// A section whose items cannot be reached gives no text and changes no heading; the attach goes
// on with the rest of the model.
TEST_F(DDModelDataTest, DamagedSectionChangesNothing)
{
    AttachEdited({}, [](std::string& bytes) { BreakFirstItem(bytes, "Dlg_PaperSourceTraySetting"); });
    ASSERT_NE(GetDDProcModelInfo(), nullptr);
    EXPECT_EQ(Headings(), kBuiltinHeadings);
    EXPECT_EQ(DispText(DDT_PaperSourceTray, "Dlg_PaperSourceTraySetting"), "");
    EXPECT_EQ(DispText(DDT_ColorSetting, "Dlg_ColorSetting"), "Colour Settings");
    EXPECT_EQ(Rows(CL_Graph_DestAuto), (std::vector<Row>{{"Graph_DestAuto", 0, "Auto"}}));
}

// Which rows relabel a heading: text-only rows with a text, keys equal with letter case, up to the
// first row without a key.
TEST_F(DDModelDataTest, HeadingRule)
{
    struct Case {
        const char* what;
        std::vector<DISPSTRING> rows;
        std::vector<std::string> headings;
    };
    auto row = [](LONG id, const char16_t* text, const char* key) {
        DISPSTRING r{};
        r.anCtrlId[0] = id;
        std::memcpy(r.szText, text, (std::char_traits<char16_t>::length(text) + 1) * sizeof(WCHAR));
        std::strcpy(r.szKey, key);
        return r;
    };
    const Case cases[] = {
        {"text-only row",
         {row(-1, u"Paper Size", "MediaTypeList_Size")},
         {"Tray", "Paper Size", "Orientation", "Type", "Weight", "Color", "Hole"}},
        {"row of a control", {row(1859, u"Paper Size", "MediaTypeList_Size")}, kBuiltinHeadings},
        {"empty text", {row(-1, u"", "MediaTypeList_Tray")}, kBuiltinHeadings},
        {"other letter case", {row(-1, u"Kind", "mediatypelist_type")}, kBuiltinHeadings},
        {"after the end row",
         {row(-1, u"A", "MediaTypeList_Tray"), row(-1, u"", ""), row(-1, u"B", "MediaTypeList_Hole")},
         {"A", "Size", "Orientation", "Type", "Weight", "Color", "Hole"}},
        {"last row wins",
         {row(-1, u"A", "MediaTypeList_Hole"), row(-1, u"B", "MediaTypeList_Hole")},
         {"Tray", "Size", "Orientation", "Type", "Weight", "Color", "B"}},
    };
    for (const Case& c : cases) {
        ResetTrayDlgColumns();
        std::vector<DISPSTRING> rows = c.rows;
        rows.push_back(DISPSTRING{});
        ApplyTrayDlgHeadings(rows.data());
        EXPECT_EQ(Headings(), c.headings) << c.what;
    }
    ResetTrayDlgColumns();
}

}  // namespace
