// Numbers in model-file texts.
#include <climits>

#include "common/model/vpd_reader.h"
#include "testkit/testkit.h"

namespace {

TEST(VpdNumbers, AtoiSigned)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"  -12x", -12},
        {"+7", 7},
        {"42", 42},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"\t5", 0},
        {"007", 7},
        {"--3", 0},
        {"2147483647", INT_MAX},
        {"99999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AtoiSigned(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(AtoiSigned(nullptr), 0);
}

TEST(VpdNumbers, NumberInName)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"Msg007", 7}, {"Msg", 0}, {"", 0}, {"12abc", 12}, {"a1b2", 1}, {"Tip_998", 998}, {"x99999999999", INT_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberInName(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(NumberInName(nullptr), 0);
}

TEST(VpdNumbers, ParseTwoNumbers)
{
    struct Case {
        const char* text;
        int found;
        SHORT first;
        SHORT second;
    };
    const Case cases[] = {
        {"2.1", 2, 2, 1},  {"PCL XL 3.0", 2, 3, 0}, {"12.34", 2, 12, 34}, {"v7", 1, 7, 0},
        {"none", 0, 0, 0}, {"", 0, 0, 0},           {"1.2.3", 2, 1, 2},   {"99999.1", 2, SHRT_MAX, 1},
    };
    for (const auto& c : cases) {
        SHORT a = -1;
        SHORT b = -1;
        EXPECT_EQ(ParseTwoNumbers(c.text, &a, &b), c.found) << c.text;
        EXPECT_EQ(a, c.first) << c.text;
        EXPECT_EQ(b, c.second) << c.text;
    }
    EXPECT_EQ(ParseTwoNumbers(nullptr, nullptr, nullptr), 0);
}

}  // namespace
