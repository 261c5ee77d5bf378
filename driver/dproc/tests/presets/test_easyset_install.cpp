// The model's factory presets installed at printer set-up: which files of section "EasySet" are
// taken (driver, language, version, duplicate names, unsafe names, damaged files), the default
// item's first default settings, the mark that makes a second call do nothing, and a model without
// the section.
#include <filesystem>
#include <string>
#include <vector>

#include "common/system/field_text.h"
#include "dproc/exports.h"
#include "dproc/presets/easyset_build.h"
#include "dproc/presets/easyset_install.h"
#include "dproc/settings_file/ini_doc.h"
#include "dproc/settings_file/settings_docs.h"
#include "dproc/store/driver_facts.h"
#include "dproc/tests/page_fixture.h"
#include "dproc/tests/presets/easyset_test_kit.h"

namespace {

using namespace presettest;

// The sample model's section, as the edits below replace it.
const std::string kSampleSection = "section EasySet strings default=Preset_Standard";

class EasySetInstallTest : public dproctest::PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        admin_ = testkit::OpenTestPrinter(kPrinter, PRINTER_ALL_ACCESS);
        ASSERT_NE(admin_, nullptr);
    }
    void TearDown() override
    {
        if (admin_) {
            ClosePrinter(admin_);
        }
        PageTest::TearDown();
    }
    // Attaches on the sample model whose section "EasySet" lists `items` (name, value) with
    // `defaultItem` as its default; an empty list drops the section.
    void Start(const std::vector<std::pair<std::string, std::string>>& items, const std::string& defaultItem = "")
    {
        std::string section = "section EasySetUnused strings";
        if (!items.empty()) {
            section = "section EasySet strings" + (defaultItem.empty() ? "" : " default=" + defaultItem);
        }
        for (const auto& [name, value] : items) {
            section += "\n    " + name + " \"" + value + "\"";
        }
        section += "\nsection EasySetSample strings";
        StartPages(nullptr, {{kSampleSection, section}});
        driver_ = GetPrinterDriverName(printer_);
        language_ = GetUILangTag();
    }
    // A preset file of the model's default settings with nNup `nup`, its header as given.
    void WritePreset(const std::string& file, const std::u16string& name, const std::u16string& language,
                     const std::u16string& model = u"", DWORD version = 1, BYTE nup = 0)
    {
        OEMDEV oem = Oem();
        oem.bNup = nup ? 1 : 0;
        oem.nNup = nup;
        EASYSETNODE* node = BuildEasySetFromSettings(name.c_str(), u"", nullptr, 0, 0, 0, printer_, &oem, nullptr);
        ASSERT_NE(node, nullptr);
        INIDOC* doc = Ini_ParseBuffer(node->pText, node->hdr.dwTextLen);
        EASYSETHDR hdr = node->hdr;
        SetFieldTextW(hdr.szLanguage, sizeof hdr.szLanguage, language.c_str());
        SetFieldTextW(hdr.szModel, sizeof hdr.szModel, model.empty() ? driver_.c_str() : model.c_str());
        hdr.dwVersionNum = version;
        ASSERT_TRUE(WritePresetDocHeader(doc, &hdr));
        std::filesystem::create_directories(std::filesystem::path(Path(file)).parent_path());
        // Written in the test's folder, then moved where the test wants it (the driver's writer
        // writes into no folder that others can write, such as the one above the test's).
        ASSERT_TRUE(Ini_SaveFile(doc, PathW("written.VSF").c_str()));
        std::filesystem::rename(Path("written.VSF"), Path(file));
        Ini_Free(doc);
        FreeEasySetNode(node);
    }
    std::vector<Row> Installed()
    {
        ListHolder list;
        ReadPublicEasySets(printer_, list);
        std::vector<Row> rows = Rows(list);
        for (Row& r : rows) {
            r.text.clear();
        }
        return rows;
    }

    HANDLE admin_ = nullptr;
    std::u16string driver_;
    std::u16string language_;
};

// The filter: driver name exactly, language empty or equal without regard to case, version 1,
// the first file of a name, relative names without "..", files that load.
TEST_F(EasySetInstallTest, InstallsTheFilesThatPassTheChecks)
{
    Start({{"Good", "good.VSF"},
           {"LangCase", "sub/lang_case.VSF"},
           {"NoLang", "nolang.VSF"},
           {"OtherLang", "other_lang.VSF"},
           {"OtherModel", "other_model.VSF"},
           {"ModelCase", "model_case.VSF"},
           {"Version2", "version2.VSF"},
           {"Dup", "dup.VSF"},
           {"Missing", "missing.VSF"},
           {"Damaged", "damaged.VSF"},
           {"DotDot", "sub\\\\..\\\\..\\\\outside.VSF"},
           {"Absolute", "/outside.VSF"},
           {"Drive", "Z:outside.VSF"},
           {"Default", "default_bad.VSF"}},
          "Default");
    std::u16string lower;
    for (char16_t c : language_) {
        lower.push_back(c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c);
    }
    ASSERT_NE(lower, language_) << "the sample's language tag has capitals";
    WritePreset("good.VSF", u"Good", language_);
    WritePreset("sub/lang_case.VSF", u"Lower case language", lower);
    WritePreset("nolang.VSF", u"No language", u"");
    WritePreset("other_lang.VSF", u"Other language", u"XX-YY");
    WritePreset("other_model.VSF", u"Other model", language_, u"VORANTHEX QLM900 PCL XL");
    std::u16string lowerModel;
    for (char16_t c : driver_) {
        lowerModel.push_back(c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c);
    }
    WritePreset("model_case.VSF", u"Model in small letters", language_, lowerModel);
    WritePreset("version2.VSF", u"Version two", language_, u"", 2);
    WritePreset("dup.VSF", u"Good", language_, u"", 1, 2);
    Write("damaged.VSF", std::string("\0garbage", 8));
    WritePreset("default_bad.VSF", u"Default preset", u"XX-YY");
    // A good file where the unsafe names would lead.
    WritePreset("../outside.VSF", u"Outside", language_);

    EXPECT_EQ(SetEasySetPresetByHandle(admin_), TRUE);
    std::filesystem::remove(Path("../outside.VSF"));
    EXPECT_EQ(Installed(),
              (std::vector<Row>{{0, u"Good", ""}, {0, u"Lower case language", ""}, {0, u"No language", ""}}));
    EXPECT_EQ(Data(admin_, u"SetEasySetPreset"), Dword(1));
    EXPECT_EQ(Data(admin_, u"EasySetFirstOEMDev"), "(none)") << "the default item failed the checks";

    ListHolder list;
    ReadPublicEasySets(printer_, list);
    for (const EASYSETNODE* n = GetFirstEasySet(list); n; n = GetNextEasySet(n)) {
        EXPECT_EQ(n->hdr.wProtected, 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(n->hdr.byContent), 8), std::string(8, '\0'));
    }
    // The first file of the name won: its 1-up, not the duplicate's N-up.
    const EASYSETNODE* good = GetFirstEasySet(list);
    INIDOC* doc = Ini_ParseBuffer(good->pText, good->hdr.dwTextLen);
    OEMDEV read = Oem();
    read.bNup = 9;
    EXPECT_TRUE(ReadPresetDocOEMDev(doc, &read, good->hdr.byContent));
    Ini_Free(doc);
    EXPECT_EQ(read.bNup, 0);

    // Installed once: a second call changes nothing.
    SetData(admin_, u"EasySetDataCnt", Dword(0), REG_DWORD);
    EXPECT_EQ(SetEasySetPresetByHandle(admin_), TRUE);
    EXPECT_EQ(Installed(), std::vector<Row>{});
}

// The default item's preset becomes the first default settings: the model's defaults for the
// groups its flags leave out, the preset's values for the rest, remembered as that shared preset.
TEST_F(EasySetInstallTest, DefaultItemGivesTheFirstDefaultSettings)
{
    Start({{"Std", "std.VSF"}, {"Up", "up.VSF"}}, "Up");
    WritePreset("std.VSF", u"Standard", language_);
    WritePreset("up.VSF", u"Two up", language_, u"", 1, 1);
    EXPECT_EQ(SetEasySetPreset(kPrinter), TRUE);
    const std::string first = Data(admin_, u"EasySetFirstOEMDev");
    ASSERT_EQ(first.size(), sizeof(OEMDEV));
    OEMDEV oem;
    std::memcpy(&oem, first.data(), sizeof oem);
    EXPECT_EQ(oem.bNup, 1);
    EXPECT_EQ(oem.nNup, 1);
    EXPECT_EQ(oem.byEasySetKind, 1);
    EXPECT_EQ(std::u16string(oem.szEasySetName), u"Two up");
    EXPECT_EQ(Installed().size(), 2u);
}

// A model without the section installs an empty store and sets the mark; a user who may not
// administer the printer installs nothing and leaves the mark unset.
TEST_F(EasySetInstallTest, NoSectionAndNoRights)
{
    Start({});
    SetData(admin_, u"EasySetData0001", Record(u"Old", "x"));
    SetData(admin_, u"EasySetDataCnt", Dword(1), REG_DWORD);

    ASSERT_TRUE(testkit::SwitchUser("plain", false));
    EXPECT_EQ(SetEasySetPreset(kPrinter), FALSE);
    ASSERT_TRUE(testkit::SwitchUser("boss", true));
    EXPECT_EQ(Data(admin_, u"SetEasySetPreset"), "(none)");
    EXPECT_EQ(Installed().size(), 1u);

    EXPECT_EQ(SetEasySetPreset(kPrinter), TRUE);
    EXPECT_EQ(Data(admin_, u"SetEasySetPreset"), Dword(1));
    EXPECT_EQ(Data(admin_, u"EasySetDataCnt"), Dword(0));
    EXPECT_EQ(Installed(), std::vector<Row>{});
}

TEST(EasySetFileNames, OnlyRelativeNamesWithoutParentSteps)
{
    struct Case {
        const char16_t* name;
        bool safe;
    };
    const Case cases[] = {
        {u"a.VSF", true},         {u"sub\\a.VSF", true}, {u"sub/./a.VSF", true},  {u"..a.VSF", true},
        {u"a..\\b.VSF", true},    {u"", false},          {u"..", false},          {u"..\\a.VSF", false},
        {u"sub/../a.VSF", false}, {u"sub\\..", false},   {u"\\a.VSF", false},     {u"/a.VSF", false},
        {u"C:\\a.VSF", false},    {u"C:a.VSF", false},   {u"\\\\host\\a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSafePresetFileName(c.name), c.safe) << testkit::U8(c.name);
    }
    EXPECT_FALSE(IsSafePresetFileName(nullptr));
}

}  // namespace
