// One rule's evaluation pieces: the postfix expression, the comparisons by width code, and value
// keys turned into option positions, numbers and special values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/model/option_rows.h"
#include "dproc/constraints/cst_eval.h"
#include "dproc/sheet/page_services.h"
#include "testkit/testkit.h"

namespace {

void SetKey(WCHAR* field, const char* key)
{
    std::memset(field, 0, kCstKeyChars * sizeof(WCHAR));
    for (int i = 0; i < kCstKeyChars && key[i]; ++i) {
        field[i] = static_cast<WCHAR>(static_cast<unsigned char>(key[i]));
    }
}

CSTRULE RuleOf(const std::vector<LONG>& tokens, BYTE conds)
{
    CSTRULE r{};
    r.nConds = conds;
    r.nTokens = static_cast<LONG>(tokens.size());
    r.pTokens = tokens.data();
    return r;
}

// Token sequences over conditions 0 (true) and 1 (false), and 2 (true): AND, OR, a single
// condition, a missing end, and the malformed ones (underflow, overflow, a condition the rule
// lacks, an empty stack at the end) that count as false without reading outside the stack.
TEST(CstEval, ExpressionTokens)
{
    const LONG results[3] = {1, 0, 1};
    struct Case {
        const char* name;
        std::vector<LONG> tokens;
        bool truth;
    };
    std::vector<LONG> overflow(23, 0);
    overflow.push_back(1017);
    std::vector<LONG> full(22, 0);
    for (int i = 0; i < 21; ++i) {
        full.push_back(1003);
    }
    full.push_back(1017);
    const Case cases[] = {
        {"0 1 and", {0, 1, 1003, 1017}, false},
        {"0 2 and", {0, 2, 1003, 1017}, true},
        {"0 1 or", {0, 1, 1004, 1017}, true},
        {"1 alone", {1, 1017}, false},
        {"0 alone", {0, 1017}, true},
        {"no end", {0}, false},
        {"no tokens", {}, false},
        {"end on an empty stack", {1017}, false},
        {"and with one operand", {0, 1003, 1017}, false},
        {"or with no operand", {1004, 1017}, false},
        {"23 operands", overflow, false},
        {"22 operands anded", full, true},
        {"a condition the rule lacks", {3, 1017}, false},
        {"a negative token", {-1, 1017}, false},
        {"end before the rest", {0, 1017, 1, 1003}, true},
        {"0 1 or 1 and", {0, 1, 1004, 1, 1003, 1017}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CSTRULE r = RuleOf(c.tokens, 3);
        EXPECT_EQ(EvalRuleExpression(&r, results) != 0, c.truth);
    }
}

// Comparisons read the field by the row's width code and compare as signed 32-bit numbers.
TEST(CstEval, ComparisonsByWidthCode)
{
    BYTE field[4];
    FEATUREITEM row{};
    CSTCOND cond{};
    CSTRULE rule{};
    rule.nConds = 1;
    rule.pConds = &cond;
    struct Case {
        LONG width;
        std::vector<BYTE> bytes;
        LONG compare;
        LONG ruleValue;
        bool holds;
    };
    const Case cases[] = {
        {5, {0xFE, 0xFF}, 1009, 0, true},              // i16 -2 < 0
        {6, {0xFE, 0xFF}, 1010, 65000, true},          // u16 65534 > 65000
        {4, {0xFF}, 1005, 255, true},                  // u8
        {9, {0xFF}, 1005, -1, true},                   // i8
        {8, {0x00, 0x00, 0x00, 0x80}, 1009, 0, true},  // i32 negative
        {10, {7, 0, 0, 0}, 1005, 7, true},             // read-only i32
        {11, {7, 0, 0, 0}, 1005, 0, true},             // unknown width reads 0
        {4, {3}, 1011, 3, true},
        {4, {3}, 1012, 2, false},
        {4, {3}, 1013, 3, true},
        {4, {3}, 1014, 4, false},
        {4, {3}, 1006, 3, false},
        {4, {3}, 1007, 3, false},  // unknown comparison
        {4, {3}, 1005, 0xFFFC, false},
        {4, {3}, 1006, 0xFFFC, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "/" + std::to_string(c.compare) + "/" + std::to_string(c.ruleValue));
        std::memset(field, 0, sizeof field);
        std::memcpy(field, c.bytes.data(), c.bytes.size());
        row.nWidth = c.width;
        cond.nCompare = c.compare;
        EXPECT_EQ(CompareFeatureValue(0, &rule, field, c.ruleValue, &row) != 0, c.holds);
    }
    row.nWidth = 4;
    cond.nCompare = 1006;
    EXPECT_FALSE(CompareFeatureValue(0, &rule, nullptr, 5, &row));  // no bound field
}

// Writing by width code touches exactly the field's bytes; the read-only code writes nothing.
TEST(CstEval, WritesByWidthCode)
{
    struct Case {
        LONG width;
        LONG value;
        std::vector<BYTE> bytes;  // the 6 bytes after the write, field at 1
    };
    const Case cases[] = {
        {4, 0x1FF, {0xAA, 0xFF, 0xAA, 0xAA, 0xAA, 0xAA}}, {9, -2, {0xAA, 0xFE, 0xAA, 0xAA, 0xAA, 0xAA}},
        {5, -2, {0xAA, 0xFE, 0xFF, 0xAA, 0xAA, 0xAA}},    {6, 0x12345, {0xAA, 0x45, 0x23, 0xAA, 0xAA, 0xAA}},
        {8, 0x01020304, {0xAA, 4, 3, 2, 1, 0xAA}},        {3, -1, {0xAA, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA}},
        {10, 5, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},    {0, 5, {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<BYTE> b(6, 0xAA);
        FEATUREITEM row{};
        row.nWidth = c.width;
        WriteBoundValue(&row, b.data() + 1, c.value);
        EXPECT_EQ(b, c.bytes);
    }
}

// Value keys: option keys by position (without regard to case), numbers for edit rows and for
// check rows (a check box's value, whatever list it has), the special values, and a list whose
// row claims no size ends there.
TEST(CstEval, ValueKeys)
{
    OPTIONROW list[4] = {};
    const char* keys[] = {"StapleOff", "OneStapleLeftTop", "TwoStaplesLeft"};
    for (int i = 0; i < 3; ++i) {
        list[i].hd.cbRow = sizeof(OPTIONROW);
        std::strcpy(list[i].hd.szKey, keys[i]);
        list[i].hd.nId = 10 * i;
    }
    list[3].hd.cbRow = sizeof(OPTIONROW);
    FEATUREITEM combo{};
    combo.nKind = kFeatureCombo;
    combo.pOptions = &list[0].hd;
    FEATUREITEM edit{};
    edit.nKind = kFeatureEdit;
    FEATUREITEM bare{};
    bare.nKind = kFeatureCheck;
    FEATUREITEM listed{};  // a check box with a list (the N-up check box carries the N-up types)
    listed.nKind = kFeatureCheck;
    listed.pOptions = &list[0].hd;
    struct Case {
        const char* key;
        const FEATUREITEM* row;
        LONG want;
    };
    const Case cases[] = {
        {"StapleOff", &combo, 0},
        {"twostaplesleft", &combo, 2},
        {"TwoStaples", &combo, VK_UNKNOWN},
        {"", &combo, VK_EMPTY},
        {"DefaultPaper", &combo, VK_DEFPAPER},
        {"DefaultPaper", &bare, VK_DEFPAPER},
        {"Off", &bare, VK_UNKNOWN},
        {"0", &bare, 0},
        {"1", &bare, 1},
        {"1x", &bare, VK_UNKNOWN},
        {"-", &bare, VK_UNKNOWN},
        {"0", &listed, 0},
        {"twostaplesleft", &listed, 2},
        {"2", &combo, VK_UNKNOWN},
        {"120", &edit, 120},
        {"-5", &edit, -5},
        {"", &edit, VK_EMPTY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        WCHAR key[kCstKeyChars];
        SetKey(key, c.key);
        EXPECT_EQ(ValueKeyToIndex(key, c.row), c.want);
    }
    list[1].hd.cbRow = 0;
    WCHAR key[kCstKeyChars];
    SetKey(key, "TwoStaplesLeft");
    EXPECT_EQ(ValueKeyToIndex(key, &combo), VK_UNKNOWN);
    // A key that fills all 32 characters is read without a terminator.
    std::memset(list[0].hd.szKey, 'K', 31);
    for (WCHAR& c : key) {
        c = u'K';
    }
    EXPECT_EQ(ValueKeyToIndex(key, &combo), VK_UNKNOWN);
    key[31] = 0;
    EXPECT_EQ(ValueKeyToIndex(key, &combo), 0);
}

TEST(CstEval, RuleNumbers)
{
    struct Case {
        const char16_t* text;
        LONG want;
    };
    const Case cases[] = {
        {u"0", 0},
        {u"250", 250},
        {u"12", 12},
        {u"-40", -40},
        {u"-3", -3},
        {u" 7", 7},
        {u"12.5", 17},
        {u"2.5", 7},
        {u"2.", 2},
        {u"1.x", 1},
        {u"12.x", 12},
        {u"-3.2", -5},
        {u"-2.5", -7},
        {u"1.-", -1},
        {u"5-", 0},
        {u"abc", 0},
        {u"", 0},
        {u"99999999999", 0x7FFFFFFF},
        {u"-99999999999", -0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseRuleNumText(c.text), c.want) << testkit::U8(c.text);
    }
    EXPECT_EQ(ParseRuleNumText(nullptr), 0);
}

}  // namespace
