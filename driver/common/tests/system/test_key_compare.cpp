#include <cstring>
#include <string>
#include <vector>

#include "common/system/key_compare.h"
#include "testkit/testkit.h"

namespace {

TEST(KeyCompareTest, FoldsOnlyAsciiLettersAndComparesWholeKeys)
{
    struct Case {
        const char* a;
        const char* b;
        bool noCase;
        bool exact;
    };
    const Case cases[] = {
        {"Enable", "Enable", true, true},
        {"Enable", "ENABLE", true, false},
        {"Enable", "Enabled", false, false},  // whole keys, never a prefix
        {"Enabled", "Enable", false, false},
        {"InTray_1", "intray_1", true, false},
        // Only A-Z fold: '@' (0x40) and '`' (0x60), '[' and '{' stay apart, as do the 1252
        // letters "\xC9" and "\xE9" (capital and small e acute).
        {"@[", "`{", false, false},
        {"\xC9t\xE9", "\xE9T\xC9", false, false},
        {"\xC9t\xE9", "\xC9T\xE9", true, false},
        {nullptr, "", true, true},  // null compares as empty
        {nullptr, "A", false, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.a ? c.a : "(null)") + " / " + c.b;
        EXPECT_EQ(SameKeyNoCase(c.a, c.b), c.noCase) << label;
        EXPECT_EQ(SameKeyNoCase(c.b, c.a), c.noCase) << label;
        EXPECT_EQ(SameKeyExact(c.a, c.b), c.exact) << label;
    }
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        const char expected = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : ch;
        EXPECT_EQ(FoldAscii(ch), expected) << c;
    }
}

TEST(KeyCompareTest, KeyFieldsNeedNoTerminator)
{
    // A 6-byte key field in a heap block of exactly that size: reading past it is caught by the
    // sanitizer build.
    const std::string full = "Staple";
    const std::vector<char> field(full.begin(), full.end());
    EXPECT_TRUE(SameKeyFieldNoCase(field.data(), field.size(), "STAPLE"));
    EXPECT_FALSE(SameKeyFieldNoCase(field.data(), field.size(), "Staples"));
    EXPECT_TRUE(SameKeyFieldNoCase(field.data(), 3, "sta"));  // the field ends where its size says
    EXPECT_TRUE(SameKeyFieldNoCase("Off\0junk", 8, "OFF"));
    EXPECT_TRUE(SameKeyFieldNoCase("\0junk", 5, nullptr));

    // Texts of given lengths: the machine names compare over the shorter of the two.
    EXPECT_TRUE(SameTextNoCase("MFP-A1", 3, "mfp", 3));
    EXPECT_FALSE(SameTextNoCase("MFP-A1", 6, "mfp", 3));
    EXPECT_TRUE(SameTextNoCase(nullptr, 0, "", 0));
}

}  // namespace
