// The resident font substitution list of the settings template, checked against ZUNTAR_F's list.
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/model/xl_font_list.h"
#include "common/settings/settings_template.h"
#include "testsupport/model_test_files.h"

namespace {

using modeltest::ModelFiles;

// Fills a stretch of the stack below the caller with nonzero bytes, so that a buffer the next call
// leaves uninitialised shows it.
[[gnu::noinline]] void DirtyStack()
{
    volatile BYTE junk[16384];
    for (size_t i = 0; i < sizeof junk; ++i) {
        junk[i] = 0xA5;
    }
}

// Every byte of a name field after its terminator is zero.
void ExpectZeroAfterName(const CHAR (&field)[32], int k)
{
    size_t i = 0;
    while (i < sizeof field && field[i] != '\0') {
        ++i;
    }
    for (; i < sizeof field; ++i) {
        EXPECT_EQ(field[i], '\0') << "entry " << k << ", byte " << i;
    }
}

class XLFontSubListTest : public ModelFiles {
protected:
    void SetUp() override
    {
        ModelFiles::SetUp();
        // Any module of the driver folder: the font library is looked for beside it.
        self_ = testkit::LoadDriverModule(u"ZUNTAR_F.DLL");
        ASSERT_NE(self_, nullptr);
        tmpl_ = BuiltinSettingsTemplate();
    }
    void TearDown() override
    {
        if (self_) {
            FreeLibrary(self_);
        }
        ModelFiles::TearDown();
    }

    // The families the library lists (the driver folder's model excludes some), as 8-bit names.
    std::vector<std::string> ListedFamilies()
    {
        std::vector<std::string> out;
        auto init = reinterpret_cast<PfnInitXLFontData>(GetProcAddress(self_, "InitXLFontData"));
        auto count = reinterpret_cast<PfnGetXLFontCount>(GetProcAddress(self_, "GetXLFontCount"));
        auto data = reinterpret_cast<PfnGetXLFontData>(GetProcAddress(self_, "GetXLFontData"));
        auto term = reinterpret_cast<PfnTermXLFontData>(GetProcAddress(self_, "TermXLFontData"));
        EXPECT_TRUE(init(0));
        for (WORD i = 0; i < count(); ++i) {
            WCHAR name[33] = {};
            data(i, nullptr, name, 64, nullptr);
            out.push_back(testkit::U8(name));
        }
        term();
        return out;
    }

    static std::string Section(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::string s = "section XLFontSubList records XLFontSub64\n";
        for (const auto& [trueType, resident] : entries) {
            s += "    \"" + trueType + "\" resident=\"" + resident + "\"\n";
        }
        return s;
    }

    void Run(const std::string& body, LPCWSTR library = u"ZUNTAR_F.DLL")
    {
        VPDFILE* vf = OpenModel(body);
        DirtyStack();
        BuildXLFontSubList(self_, vf, library, &tmpl_);
    }

    HMODULE self_ = nullptr;
    OEMDEV tmpl_{};
};

// 30 entries whose resident fonts all exist: the first 27 are kept.
TEST_F(XLFontSubListTest, KeepsAtMost27Entries)
{
    const auto families = ListedFamilies();
    ASSERT_GE(families.size(), 27u);
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 30; ++i) {
        entries.emplace_back("TrueType " + std::to_string(i), families[i % families.size()]);
    }
    Run(Section(entries));
    ASSERT_EQ(+tmpl_.SubFontEntryNum, kFontSubstitutionSlots);
    for (int k = 0; k < kFontSubstitutionSlots; ++k) {
        EXPECT_EQ(std::string(tmpl_.SubTTFontName[k]), "TrueType " + std::to_string(k));
        EXPECT_EQ(std::string(tmpl_.SubPrnFontName[k]), families[k % families.size()]);
        ExpectZeroAfterName(tmpl_.SubTTFontName[k], k);
        ExpectZeroAfterName(tmpl_.SubPrnFontName[k], k);
    }
    // The byte sums of "TrueType 0", "TrueType 10" and "TrueType 26".
    EXPECT_EQ(+tmpl_.SubTTFontNameNumber[0], 914);
    EXPECT_EQ(+tmpl_.SubTTFontNameNumber[10], 963);
    EXPECT_EQ(+tmpl_.SubTTFontNameNumber[26], 970);
    EXPECT_EQ(tmpl_.bySubPrnFontIndex[0], 1);  // ITC AvantGarde Book is family 1
}

// An entry whose resident font the library does not list is dropped and the next takes its place;
// names compare without regard to case; the family number becomes the index.
TEST_F(XLFontSubListTest, UnknownFontsDroppedWithoutGaps)
{
    Run(Section({{"Arial", "arial"},
                 {"Marigold", "Marigold"},
                 {"Fancy", "No Such Font"},
                 {"Times New Roman", "Times New Roman"}}));
    ASSERT_EQ(+tmpl_.SubFontEntryNum, 2);
    EXPECT_STREQ(tmpl_.SubTTFontName[0], "Arial");
    EXPECT_STREQ(tmpl_.SubPrnFontName[0], "arial");  // the model's text, as it stands
    EXPECT_EQ(tmpl_.bySubPrnFontIndex[0], 5);
    EXPECT_STREQ(tmpl_.SubTTFontName[1], "Times New Roman");
    EXPECT_EQ(tmpl_.bySubPrnFontIndex[1], 23);
    // The byte sums of "Arial" and "Times New Roman".
    EXPECT_EQ(+tmpl_.SubTTFontNameNumber[0], 489);
    EXPECT_EQ(+tmpl_.SubTTFontNameNumber[1], 1385);
    for (int k = 0; k < 2; ++k) {
        ExpectZeroAfterName(tmpl_.SubTTFontName[k], k);
        ExpectZeroAfterName(tmpl_.SubPrnFontName[k], k);
    }
    for (int k = 2; k < kFontSubstitutionSlots; ++k) {
        EXPECT_EQ(tmpl_.SubTTFontName[k][0], '\0') << k;
        EXPECT_EQ(tmpl_.bySubPrnFontIndex[k], 0) << k;
        EXPECT_EQ(+tmpl_.SubTTFontNameNumber[k], 0) << k;
    }
}

// Look-ups reach the library's fonts in any order and more than once, in any case: each finds the
// family number of its font. A second build with another section gives that section's list alone.
TEST_F(XLFontSubListTest, RepeatedLookupsInAnyOrder)
{
    const auto families = ListedFamilies();
    ASSERT_GE(families.size(), 3u);
    auto data = reinterpret_cast<PfnGetXLFontData>(GetProcAddress(self_, "GetXLFontData"));
    auto init = reinterpret_cast<PfnInitXLFontData>(GetProcAddress(self_, "InitXLFontData"));
    auto term = reinterpret_cast<PfnTermXLFontData>(GetProcAddress(self_, "TermXLFontData"));
    std::vector<WORD> numbers(families.size());
    ASSERT_TRUE(init(0));
    for (size_t i = 0; i < families.size(); ++i) {
        data(static_cast<WORD>(i), &numbers[i], nullptr, 0, nullptr);
    }
    term();
    auto upper = [](std::string t) {
        for (char& c : t) {
            c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
        return t;
    };
    // The first family of the name (the names may repeat).
    auto first = [&](size_t i) {
        size_t f = 0;
        while (upper(families[f]) != upper(families[i])) {
            ++f;
        }
        return f;
    };
    const size_t last = first(families.size() - 1);
    const size_t middle = first(families.size() / 2);
    Run(Section({{"A", families[families.size() - 1]},
                 {"B", upper(families[0])},
                 {"C", "No Such Font"},
                 {"D", upper(families[last])},
                 {"E", families[middle]},
                 {"F", families[0]}}));
    ASSERT_EQ(+tmpl_.SubFontEntryNum, 5);
    const size_t want[] = {last, 0, last, middle, 0};
    const char* const names[] = {"A", "B", "D", "E", "F"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_STREQ(tmpl_.SubTTFontName[k], names[k]);
        EXPECT_EQ(tmpl_.bySubPrnFontIndex[k], numbers[want[k]] & 0xFF) << k;
    }
    Run(Section({{"G", families[middle]}, {"H", families[last]}}));
    ASSERT_EQ(+tmpl_.SubFontEntryNum, 2);
    EXPECT_STREQ(tmpl_.SubTTFontName[0], "G");
    EXPECT_EQ(tmpl_.bySubPrnFontIndex[0], numbers[middle] & 0xFF);
    EXPECT_STREQ(tmpl_.SubTTFontName[1], "H");
    EXPECT_EQ(tmpl_.bySubPrnFontIndex[1], numbers[last] & 0xFF);
    EXPECT_EQ(tmpl_.SubTTFontName[2][0], '\0');
}

// With the library and without the section the list ends empty; without the library the built-in
// list stays.
TEST_F(XLFontSubListTest, SectionOrLibraryMissing)
{
    const OEMDEV builtin = BuiltinSettingsTemplate();
    ASSERT_GT(+builtin.SubFontEntryNum, 0);

    Run("section Other strings\n    x \"x\"\n", u"NOSUCH_F.DLL");
    EXPECT_EQ(std::memcmp(&tmpl_, &builtin, sizeof tmpl_), 0);

    Run("section Other strings\n    x \"x\"\n");
    EXPECT_EQ(+tmpl_.SubFontEntryNum, 0);
    OEMDEV cleared = builtin;
    std::memset(cleared.SubTTFontName, 0, sizeof cleared.SubTTFontName);
    std::memset(cleared.SubPrnFontName, 0, sizeof cleared.SubPrnFontName);
    std::memset(cleared.bySubPrnFontIndex, 0, sizeof cleared.bySubPrnFontIndex);
    cleared.SubFontEntryNum = 0;
    for (int k = 0; k < kFontSubstitutionSlots; ++k) {
        cleared.SubTTFontNameNumber[k] = 0;
    }
    EXPECT_EQ(std::memcmp(&tmpl_, &cleared, sizeof tmpl_), 0);
}

// A library that could not be loaded is not tried again while neither it nor its folder changes;
// a file that appears later, or replaces one that was not a library, is tried at the next model
// load. The library is looked for beside a module in a folder of the test's own (the library that
// appears there is a link to the driver folder's, which the platform loads from where it lies); the
// folder's and the file's times are set two minutes back at each step (a failure within two seconds
// of a change is not remembered, as a change still to come could share its time stamps).
TEST_F(XLFontSubListTest, FailedLoadRememberedUntilTheLibraryOrItsFolderChanges)
{
    const std::string dir = testkit::MakeTempDir("xlfont");
    const std::string library = testkit::DriverDir() + "/ZUNTAR_F.DLL";
    testkit::LinkOrCopyFile(library, dir + "/ZUNTAR_U.DLL");
    HMODULE self = LoadLibraryExW(WindowsPath(dir + "/ZUNTAR_U.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(self, nullptr);
    const std::string body = Section({{"Arial", "Arial"}});
    const OEMDEV builtin = BuiltinSettingsTemplate();
    const long long past = static_cast<long long>(std::time(nullptr)) - 120;
    const std::string file = dir + "/ZUNTAR_F.DLL";

    enum class Step { Missing, NotALibrary, Library };
    struct Case {
        Step step;
        bool loaded;  // whether the list is built from the library
    };
    // The file appears first as something that is not a library; then the library takes its place.
    const Case cases[] = {
        {Step::Missing, false},
        {Step::NotALibrary, false},
        {Step::Library, true},
    };
    for (const Case& c : cases) {
        if (c.step == Step::NotALibrary) {
            testkit::WriteFileBytes(file, "not a library");
        }
        if (c.step == Step::Library) {
            std::filesystem::remove(file);
            std::filesystem::create_symlink(library, file);
        }
        // Another past time at each step, so that the folder's last write differs from the one before.
        const long long when = past - 10 * static_cast<long long>(c.step);
        ASSERT_TRUE(testkit::SetFileTimes(dir, when));
        if (c.step == Step::NotALibrary) {
            ASSERT_TRUE(testkit::SetFileTimes(file, when));
        }
        const int at = static_cast<int>(c.step);
        for (int load = 0; load < 2; ++load) {
            tmpl_ = builtin;
            const DWORD tries = XLFontTest_LoadTries();
            BuildXLFontSubList(self, OpenModel(body), u"ZUNTAR_F.DLL", &tmpl_);
            // A failure is remembered: the second model load does not try again.
            EXPECT_EQ(XLFontTest_LoadTries() - tries, load == 0 || c.loaded ? 1u : 0u)
                << "step " << at << ", load " << load;
            if (c.loaded) {
                ASSERT_EQ(+tmpl_.SubFontEntryNum, 1) << "step " << at;
                EXPECT_STREQ(tmpl_.SubPrnFontName[0], "Arial");
            } else {
                EXPECT_EQ(std::memcmp(&tmpl_, &builtin, sizeof tmpl_), 0) << "step " << at << ", load " << load;
            }
        }
    }
    FreeLibrary(self);
    testkit::RemoveTree(dir);
}

}  // namespace
