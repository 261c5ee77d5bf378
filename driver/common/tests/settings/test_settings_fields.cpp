#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/settings/oemdev.h"
#include "common/settings/settings_fields.h"
#include "common/tests/settings/settings_layout_cases.h"
#include "testkit/testkit.h"

namespace {

struct Expected {
    std::string name;
    int offset;
    int width;
    SettingsFieldType type;
    bool inSettingsFile;
};

// The layout table with its arrays written out element by element, in byte order.
std::vector<Expected> ExpandedLayout()
{
    std::vector<Expected> out;
    for (const layout::Row& row : layout::kRows) {
        for (int i = 0; i < row.count; ++i) {
            char name[64];
            std::snprintf(name, sizeof(name), row.name, i);
            out.push_back({name, row.offset + i * row.stride, layout::ElementWidth(row), row.type, row.inSettingsFile});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Expected& a, const Expected& b) { return a.offset < b.offset; });
    return out;
}

TEST(SettingsFieldTable, EveryFieldHasTheOffsetWidthAndTypeOfTheLayout)
{
    const std::vector<Expected> expected = ExpandedLayout();
    const auto table = SettingsFieldTable();
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < table.size(); ++i) {
        const SettingsField& got = table[i];
        const Expected& want = expected[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " '" << want.name << "' at " << want.offset);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.offset, want.offset);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.inSettingsFile, want.inSettingsFile);
    }
    // The layout itself leaves no byte out.
    int next = 0;
    for (const Expected& e : expected) {
        EXPECT_EQ(e.offset, next) << e.name;
        next = e.offset + e.width;
    }
    EXPECT_EQ(next, static_cast<int>(sizeof(OEMDEV)));
}

TEST(SettingsFieldTable, SettingsFileKeysRunInWriteOrder)
{
    std::vector<std::string> keys;
    for (const SettingsField& field : SettingsFieldTable()) {
        if (field.inSettingsFile) {
            keys.push_back(field.name);
        }
    }
    // 340 plain and member keys, 60 tray media keys, 4 x 27 font substitution keys.
    ASSERT_EQ(keys.size(), 508u);
    const std::vector<std::string> first(keys.begin(), keys.begin() + 4);
    EXPECT_EQ(first, (std::vector<std::string>{"bPassthruOff", "nOrientation", "nPaperSize", "sizPaper.cx"}));
    const std::vector<std::string> last(keys.end() - 5, keys.end());
    EXPECT_EQ(last, (std::vector<std::string>{"bDraftPrint", "nLowDensity", "nSmoothing", "sizServerPaper.cx",
                                              "sizServerPaper.cy"}));

    // Tray media records go record after record; the font arrays array after array, with the entry
    // count between the third and the fourth.
    const auto at = [&](const char* key) { return std::find(keys.begin(), keys.end(), key) - keys.begin(); };
    EXPECT_EQ(at("PTInfoEach[0].nPaperPrePunched") + 1, at("PTInfoEach[1].szKey"));
    EXPECT_EQ(at("PTInfoEach[9].nPaperPrePunched") + 1, at("nCopies"));
    EXPECT_EQ(at("SubTTFontName[26]") + 1, at("bySubPrnFontIndex[0]"));
    EXPECT_EQ(at("SubPrnFontName[26]") + 1, at("SubFontEntryNum"));
    EXPECT_EQ(at("SubFontEntryNum") + 1, at("SubTTFontNameNumber[0]"));
    EXPECT_EQ(at("SubTTFontNameNumber[26]") + 1, at("bPPTRmvWhiteBkg"));
}

TEST(SettingsFieldTable, FindsFieldsByExactName)
{
    struct Case {
        const char* name;
        int offset;  // -1: not found
        size_t chars;
    };
    const Case cases[] = {
        {"nCopies", 598, 0},
        {"PTInfoEach[3].nValue", 199 + 3 * 43, 0},
        {"WmkInfo.ptWmkPos.x", 1930, 0},
        {"WmkInfo.szWmkStr", 1598, 129},
        {"SubTTFontName[26]", 3542 + 26 * 32, 32},
        {"szUserName", 5546, 81},
        {"hPrinter", 56, 0},
        {"ncopies", -1, 0},
        {"PTInfoEach[10].szKey", -1, 0},
        {"PTInfoEach", -1, 0},
        {"", -1, 0},
    };
    for (const Case& c : cases) {
        const SettingsField* field = FindSettingsField(c.name);
        if (c.offset < 0) {
            EXPECT_EQ(field, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(field, nullptr) << c.name;
        EXPECT_EQ(field->offset, c.offset) << c.name;
        EXPECT_EQ(SettingsFieldChars(*field), c.chars) << c.name;
    }
    EXPECT_EQ(FindSettingsField(nullptr), nullptr);
}

// The stored passwords, at their offsets: the byte fields named ...Key or ...Pass and the two
// passwords that settings files carry as text. Tray and watermark keys are names, not passwords.
TEST(SettingsFieldTable, PasswordFields)
{
    std::vector<std::pair<std::string, int>> found;
    for (const SettingsField& f : SettingsFieldTable()) {
        if (IsPasswordSettingsField(f)) {
            found.emplace_back(f.name, f.offset);
        }
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"szSecurePrintKey", 621},  {"szVXUserKey", 941}, {"szVXSectionKey", 1024},
        {"szExpenseCodeKey", 1134}, {"szUserPass", 5708}, {"szDepartmentPass", 5801},
    };
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(IsPasswordSettingsField(*FindSettingsField("WmkInfo.szKey")));
    EXPECT_FALSE(IsPasswordSettingsField(*FindSettingsField("PTInfoEach[0].szKey")));
    EXPECT_FALSE(IsPasswordSettingsField(*FindSettingsField("wSecurePrintKeyLen")));
}

}  // namespace
