// The compiler's output byte for byte, against files assembled by hand from the format's
// definition: file header 8 bytes, long section header 52 with the item table (12) at +52, string
// items of 16 bytes, short section header 40 with the entry block (8) behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vpdc/hand_file.h"
#include "vpdc/vpdc.h"

namespace {

using Bytes = std::vector<uint8_t>;

using vpdc::Hand;

std::string Hex(const Bytes& b)
{
    static const char* d = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i % 16 == 0) {
            s += "\n" + std::to_string(i) + ":";
        }
        s += ' ';
        s += d[b[i] >> 4];
        s += d[b[i] & 15];
    }
    return s;
}

vpdc::CompileResult Compile(const std::string& source)
{
    vpdc::CompileResult r = vpdc::CompileText(source, "golden.vpds");
    for (const auto& e : r.errors) {
        ADD_FAILURE() << e.Text();
    }
    return r;
}

TEST(VpdcLayout, LongSectionsWithStringItemsAndARangeRecord)
{
    auto r = Compile(R"(
kind Range 48
    name    0  atext
    min     36 i32
    max     40 i32
    default 44 i32
container long
section Nup strings default=4up
    2up "2 in 1"
    4up "4 in 1"
section Copies records Range
    Copies min=1 max=999 default=-1
)");
    Hand h(288);
    h.U32(0, 0).U32(4, 288);
    // Nup at 8: name, first item, 12 reserved bytes, next section; item table at +52.
    h.Text(8, "Nup").U32(40, 72).U32(56, 164);
    h.U32(60, 2).U32(64, 88).U32(68, 104);
    // Items at 72 and 88: name, 8-bit value, UTF-16 value, next item.
    h.U32(72, 112).U32(76, 116).U32(80, 124).U32(84, 88);
    h.U32(88, 138).U32(92, 142).U32(96, 150).U32(100, 0);
    // Item array, then the texts (UTF-16 at even offsets).
    h.U32(104, 72).U32(108, 88);
    h.Text(112, "2up").Text(116, "2 in 1").Wide(124, u"2 in 1");
    h.Text(138, "4up").Text(142, "4 in 1").Wide(150, u"4 in 1");
    // Copies at 164 (4-byte aligned); its range record right behind the item table, at +64.
    h.Text(164, "Copies").U32(196, 228).U32(212, 288);
    h.U32(216, 1).U32(220, 0).U32(224, 276);
    h.U32(228, 280).U32(264, 1).U32(268, 999).U32(272, 0xFFFFFFFF);
    h.U32(276, 228);
    h.Text(280, "Copies");
    EXPECT_EQ(Hex(r.bytes), Hex(h.b));

    // The layout tells the same places.
    const auto* nup = r.layout.Section("Nup");
    ASSERT_NE(nup, nullptr);
    EXPECT_EQ(nup->offset, 8u);
    EXPECT_EQ(nup->tableOffset, 60u);
    EXPECT_EQ(nup->arrayOffset, 104u);
    EXPECT_EQ(nup->NextSectionField(), 56u);
    const auto* four = nup->Entry("4up");
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(four->offset, 88u);
    const auto* wide = four->Field("text", vpdc::FieldType::WText);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->at, 96u);
    EXPECT_EQ(wide->target, 150u);
    EXPECT_EQ(wide->targetBytes, 12u);
    EXPECT_EQ(r.layout.Section("Copies")->Entry("Copies")->offset, 228u);
}

TEST(VpdcLayout, ShortSectionsWithNestedChainedEntries)
{
    auto r = Compile(R"(
kind Cmd 40 children=Item
    name   0  char[32]
    items  32 count
    first  36 children
kind Item 44
    name   0  char[32]
    text   32 asize
    text   36 atext
    next   40 next
container short
section Version strings
    Ver_Command "3"
section PJL_EndCommand records Cmd
    Trailer
        + EndJob 'EOJ'
        + Bye    ''
)");
    Hand h(284);
    h.U32(4, 284);
    // Version at 8: name, first entry, next section; entry block {count, array} at +40.
    h.Text(8, "Version").U32(40, 56).U32(44, 96);
    h.U32(48, 1).U32(52, 72);
    h.U32(56, 76).U32(60, 88).U32(64, 90).U32(68, 0);
    h.U32(72, 56);
    h.Text(76, "Ver_Command").Text(88, "3").Wide(90, u"3");
    // PJL_EndCommand at 96: its command right behind the entry block (144), the command's two
    // items after it (184, 228), chained and counting their texts' bytes with the NUL, then the
    // entry array (272) and the texts.
    h.Text(96, "PJL_EndCommand").U32(128, 144).U32(132, 284);
    h.U32(136, 1).U32(140, 272);
    h.Text(144, "Trailer").U32(176, 2).U32(180, 184);
    h.Text(184, "EndJob").U32(216, 4).U32(220, 276).U32(224, 228);
    h.Text(228, "Bye").U32(260, 1).U32(264, 280).U32(268, 0);
    h.U32(272, 144);
    h.Text(276, "EOJ");
    EXPECT_EQ(Hex(r.bytes), Hex(h.b));
}

TEST(VpdcLayout, RawFilesWithLabels)
{
    auto r = Compile(R"(
container raw
    i32      -2
    u32      @tail
    u16      0xBEEF
    u8       7
    char[5]  "Abc"
    wchar[3] "Hi"
    bytes[3] 0aFF
    align    4
    pad      2
    label tail
    i8       -1
)");
    // 25 bytes of values, aligned to 28, 2 bytes of padding: the label lies at 30.
    const Bytes expected = {0xFE, 0xFF, 0xFF, 0xFF, 30, 0, 0,    0,    0xEF, 0xBE, 7, 'A', 'b', 'c', 0,   0,
                            'H',  0,    'i',  0,    0,  0, 0x0a, 0xFF, 0,    0,    0, 0,   0,   0,   0xFF};
    EXPECT_EQ(Hex(r.bytes), Hex(expected));
    EXPECT_EQ(r.layout.Label("tail"), 30u);
}

// A rules container: the 240-byte header with the counts and offsets of the four parts and the
// version, the 292-byte rule records with their target and value records, then the condition,
// token and action pools.
TEST(VpdcLayout, RuleFiles)
{
    const auto r = Compile("container rules\n"
                           "version \"5\"\n"
                           "rule option   # no duplex on labels\n"
                           "    target DoubleSides DuplexLong\n"
                           "    value DoubleSides Off\n"
                           "    if MediaType MediaLabels eq\n"
                           "    if Copies 2 ge\n"
                           "    expr 0 1 and end\n"
                           "    action constraint 4\n"
                           "    action tip 7\n"
                           "rule hint\n"
                           "    if Nup \"\" ne\n"
                           "    expr 0 end\n"
                           "    action guard 12\n");
    const uint32_t rules = 240, conds = rules + 2 * 292, tokens = conds + 3 * 132, actions = tokens + 6 * 4;
    Hand h(actions + 3 * 8);
    h.U32(0, 2).U32(4, rules).U32(12, 3).U32(16, conds).U32(24, 6).U32(28, tokens).U32(36, 3).U32(40, actions);
    h.Text(48, "Ver_Cst").Text(112, "5");
    h.U32(rules, 1023).U32(rules + 4, 2).U32(rules + 12, 4).U32(rules + 284, 2);
    h.Wide(rules + 20, u"DoubleSides").Wide(rules + 84, u"DuplexLong");
    h.Wide(rules + 152, u"DoubleSides").Wide(rules + 216, u"Off");
    h.U32(rules + 292, 1024).U32(rules + 292 + 4, 1).U32(rules + 292 + 12, 2).U32(rules + 292 + 284, 1);
    h.Wide(conds, u"MediaType").Wide(conds + 64, u"MediaLabels").U32(conds + 128, 1005);
    h.Wide(conds + 132, u"Copies").Wide(conds + 196, u"2").U32(conds + 260, 1013);
    h.Wide(conds + 264, u"Nup").U32(conds + 392, 1006);
    h.U32(tokens, 0).U32(tokens + 4, 1).U32(tokens + 8, 1003).U32(tokens + 12, 1017);
    h.U32(tokens + 16, 0).U32(tokens + 20, 1017);
    h.U32(actions, 1030).U32(actions + 4, 4).U32(actions + 8, 1031).U32(actions + 12, 7);
    h.U32(actions + 16, 1032).U32(actions + 20, 12);
    EXPECT_EQ(Hex(r.bytes), Hex(h.b));
    EXPECT_EQ(r.layout.Label("tokens"), tokens);
}

}  // namespace
