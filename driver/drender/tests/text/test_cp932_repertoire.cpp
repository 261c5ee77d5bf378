// The Japanese repertoire: the listed points, the edges of the runs and the whole count.
#include <gtest/gtest.h>

#include "drender/text/cp932_repertoire.h"

namespace {

struct Point {
    WORD ch;
    int in;
    const char* why;
};

// Takes points on both sides of a boundary, such as 0xFF60 and 0xFF61, and look-alikes of which
// only one belongs: the fullwidth tilde is in, the wave dash out.
TEST(Cp932Repertoire, ListedPoints)
{
    // clang-format off
    const Point points[] = {
        {0x0020, 1, "space, first printable ASCII"},   {0x005C, 1, "backslash stays ASCII"},
        {0x007E, 1, "tilde, last printable ASCII"},    {0x00A7, 1, "section sign (JIS X 0208)"},
        {0x3000, 1, "ideographic space"},              {0x4E00, 1, "first kanji"},
        {0xFF3C, 1, "fullwidth reverse solidus"},      {0xFF5E, 1, "fullwidth tilde"},
        {0xFF61, 1, "first halfwidth katakana"},       {0xFF9F, 1, "last halfwidth katakana"},
        {0x2460, 1, "circled one (NEC row 13)"},       {0x2170, 1, "small roman one (IBM extension)"},
        {0x2225, 1, "parallel to (code page 932 form)"}, {0xFF0D, 1, "fullwidth hyphen-minus"},
        {0xFFE0, 1, "fullwidth cent"},                 {0xFFE2, 1, "fullwidth not sign"},
        {0x0000, 0, "NUL"},                            {0x001F, 0, "last control"},
        {0x007F, 0, "DEL"},                            {0x0080, 0, "one-byte 0x80"},
        {0x00A5, 0, "yen sign"},                       {0x203E, 0, "overline"},
        {0x301C, 0, "wave dash (other JIS mapping)"},  {0x2016, 0, "double vertical line"},
        {0x2212, 0, "minus sign"},                     {0x00A2, 0, "cent sign"},
        {0xFFA0, 0, "after halfwidth katakana"},       {0xFF60, 0, "before halfwidth katakana"},
        {0xE000, 0, "first user-defined"},             {0xE757, 0, "last user-defined"},
        {0xF8F0, 0, "one-byte 0xA0"},                  {0xF8F3, 0, "one-byte 0xFF"},
        {0xD800, 0, "high surrogate"},                 {0xDFFF, 0, "low surrogate"},
        {0xFFFF, 0, "noncharacter"},
    };
    // clang-format on
    for (const Point& p : points) {
        // Compares the returned number itself, so a nonzero value other than 1 fails too.
        EXPECT_EQ(IsCp932RepertoireChar(p.ch), p.in) << std::hex << p.ch << " " << p.why;
    }
}

// The run count backs up the size: one character wrongly swapped for another keeps the total, but
// often splits or joins a run.
TEST(Cp932Repertoire, WholeSetHasItsSizeAndRuns)
{
    int count = 0;
    int runs = 0;
    bool previous = false;
    // The counter is wider than WORD, which would wrap to 0 after 0xFFFF and never end the loop.
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        const bool in = IsCp932RepertoireChar(static_cast<WORD>(c)) == 1;
        count += in;
        // A run starts at a member whose predecessor is not one, so neighbouring members count
        // once.
        runs += in && !previous;
        previous = in;
    }
    EXPECT_EQ(count, 7484);
    EXPECT_EQ(runs, 4247);
    int ascii = 0;
    int katakana = 0;
    for (unsigned c = 0; c < 0x80; ++c) {
        ascii += IsCp932RepertoireChar(static_cast<WORD>(c));
    }
    for (unsigned c = 0xFF61; c <= 0xFF9F; ++c) {
        katakana += IsCp932RepertoireChar(static_cast<WORD>(c));
    }
    // 95 is 0x20 to 0x7E, leaving out the controls and DEL.
    EXPECT_EQ(ascii, 95);
    // 0xFF61 to 0xFF9F spans 63 codes, so with results of 0 or 1 the sum is reached only if the
    // block has no gap.
    EXPECT_EQ(katakana, 63);
}

}  // namespace
