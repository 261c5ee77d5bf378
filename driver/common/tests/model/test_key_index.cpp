// The key index: it finds what a scan with SameKeyNoCase from the list's start finds.
#include <gtest/gtest.h>

#include <iterator>

#include "common/model/key_index.h"
#include "common/system/key_compare.h"

namespace {

// What the index replaces: the first key of the list that equals `key` without regard to case.
int FirstByScan(const LPCSTR* keys, size_t count, LPCSTR key)
{
    for (size_t i = 0; i < count; ++i) {
        if (keys[i] && SameKeyNoCase(keys[i], key)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Duplicates (the same key and the same key in other case), keys that are prefixes of others, a
// null key, an empty key and bytes above 0x7F, which fold onto nothing.
const LPCSTR kKeys[] = {
    "PaperSize", "OutPaperSize", "paperSize", "Staple", "Staple_op", nullptr, "PAPERSIZE",
    "Staple",    "\xC9t\xE9",    "",          "Z",      "a",         "_",     "B",
    "\xE9t\xE9",
};

TEST(KeyIndexTest, FindsTheFirstKeyAScanFinds)
{
    const KeyIndex index(kKeys, std::size(kKeys));
    struct Case {
        LPCSTR key;
        int position;
    };
    // clang-format off
    const Case cases[] = {
        {"PaperSize", 0}, {"PAPERSIZE", 0}, {"papersize", 0},  // the first of three that match
        {"OutPaperSize", 1}, {"staple", 3},
        {"STAPLE_OP", 4},                                      // whole keys: "Staple" is not "Staple_op"
        {"Paper", -1}, {"PaperSizes", -1}, {"Stapl", -1},      // prefixes and longer keys find nothing
        {"\xC9t\xE9", 8}, {"\xE9t\xE9", 14}, {"\xC9T\xE9", 8},  // only A-Z fold
        {"", 9}, {nullptr, 9},                                 // a null key finds the empty one
        {"z", 10}, {"A", 11}, {"_", 12}, {"b", 13}, {"Missing", -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(index.Find(c.key), c.position) << (c.key ? c.key : "(null)");
        EXPECT_EQ(index.Find(c.key), FirstByScan(kKeys, std::size(kKeys), c.key)) << (c.key ? c.key : "(null)");
    }
}

// A list with no empty key finds nothing for a null one; an empty list finds nothing at all.
TEST(KeyIndexTest, NullAndEmptyLists)
{
    struct Row {
        LPCSTR key;
        int value;
    };
    const Row rows[] = {{"One", 1}, {"two", 2}, {"ONE", 3}};
    const KeyIndex index(rows, &Row::key);
    EXPECT_EQ(index.Find("one"), 0);
    EXPECT_EQ(index.Find("TWO"), 1);
    EXPECT_EQ(index.Find(nullptr), -1);
    EXPECT_EQ(index.Find(""), -1);
    const KeyIndex empty(kKeys, 0);
    EXPECT_EQ(empty.Find("PaperSize"), -1);
    EXPECT_EQ(empty.Find(nullptr), -1);
}

}  // namespace
