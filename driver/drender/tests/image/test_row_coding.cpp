// The row coders against byte vectors written out by hand from the two formats, and against a
// decoder written here from the formats' definitions for rows of every shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "drender/image/row_coding.h"
#include "drender/tests/xl_test_kit.h"

namespace {

using Bytes = std::vector<BYTE>;
using xltest::Hex;

// Gives Hex the string it takes, so that a failed comparison shows both codings as readable hex
// text.
std::string Str(const Bytes& v) { return std::string(v.begin(), v.end()); }

// Cuts the buffer to the length the coder returns, so comparing the result checks that length as
// well as the bytes.
Bytes Rle(const Bytes& in)
{
    // The AA filler shows up in the result if the coder counts a byte that it did not write.
    Bytes out(in.size() * kCodedRowFactor + 2, 0xAA);
    const DWORD n = RleEncodeRow(out.data(), in.data(), static_cast<DWORD>(in.size()));
    out.resize(n);
    return out;
}

Bytes DeltaFirst(const Bytes& row)
{
    Bytes out(row.size() * kCodedRowFactor + 2, 0xAA);
    out.resize(DeltaRowEncodeFirst(row.data(), out.data(), static_cast<LONG>(row.size())));
    return out;
}

// The coder gets one length for both rows, so the seed must be as long as the row.
Bytes Delta(const Bytes& row, const Bytes& seed)
{
    Bytes out(row.size() * kCodedRowFactor + 2, 0xAA);
    out.resize(DeltaRowEncode(row.data(), seed.data(), out.data(), static_cast<LONG>(row.size())));
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// Values wrap after 255, since each is cut to a byte.
Bytes Counting(BYTE first, size_t n)
{
    Bytes v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = static_cast<BYTE>(first + i);
    }
    return v;
}

// PackBits decoding as the protocol defines it.
bool UnRle(const Bytes& in, Bytes* out)
{
    size_t i = 0;
    while (i < in.size()) {
        const BYTE c = in[i++];
        // No length is assigned to 0x80 here, so a coder that wrote it as a control byte would
        // fail the round trip.
        if (c == 0x80) {
            return false;
        }
        // A control byte below 0x80 is followed by c + 1 literal bytes: 02 copies three.
        if (c < 0x80) {
            if (i + c + 1 > in.size()) {
                return false;
            }
            out->insert(out->end(), in.begin() + static_cast<long>(i), in.begin() + static_cast<long>(i + c + 1));
            i += c + 1u;
        } else {
            if (i >= in.size()) {
                return false;
            }
            // Above 0x80 the next byte is repeated 257 - c times: FE gives 3, FF gives 2 and 81
            // gives the longest run, 128.
            out->insert(out->end(), 257u - c, in[i++]);
        }
    }
    return true;
}

// Delta-row decoding as the protocol defines it: the seed with the commands applied.
Bytes ApplyDelta(const Bytes& in, const Bytes& seed, bool* ok)
{
    // Bytes that no command reaches keep the seed's value, so empty input gives back the seed.
    Bytes row = seed;
    size_t i = 0;
    // The place just after the last replaced byte; each command's offset counts from here, not
    // from the start of the row.
    size_t pos = 0;
    *ok = true;
    while (i < in.size()) {
        const BYTE cmd = in[i++];
        // The high three bits hold the count less one and the low five the offset: 0x21 replaces
        // two bytes after skipping one.
        const size_t count = (cmd >> 5) + 1u;
        size_t offset = cmd & 0x1F;
        // An offset field of 31 always has at least one more byte, even when nothing is to be
        // added. Further bytes are summed until one is below 255: 1F FF 00 means 31 + 255 + 0 =
        // 286.
        if (offset == 31) {
            BYTE more = 0;
            do {
                if (i >= in.size()) {
                    *ok = false;
                    return row;
                }
                more = in[i++];
                offset += more;
            } while (more == 255);
        }
        pos += offset;
        // Checked before copying, so a command that runs past the row or past the input is
        // reported through ok instead of reading or writing out of bounds.
        if (pos + count > row.size() || i + count > in.size()) {
            *ok = false;
            return row;
        }
        for (size_t k = 0; k < count; ++k) {
            row[pos++] = in[i++];
        }
    }
    return row;
}

struct CodeCase {
    const char* what;
    Bytes input;
    Bytes coded;
};

// A repeat or a literal covers at most 128 bytes, so 130 equal bytes split into 128 and 2 (81 55
// FF 55), and 130 different ones into literals of 128 and 2. With 129 equal bytes the one left
// over goes out as a literal.
TEST(RowCoding, RunLengthVectors)
{
    const Bytes eq130(130, 0x55);
    const Bytes diff130 = Counting(0, 130);
    // clang-format off
    const std::vector<CodeCase> cases = {
        {"three equal bytes", {0x41, 0x41, 0x41}, {0xFE, 0x41}},
        {"two different bytes", {0x41, 0x42}, {0x01, 0x41, 0x42}},
        {"one byte", {0x41}, {0x00, 0x41}},
        {"a repeat then a single byte", {0x41, 0x41, 0x41, 0x42}, {0xFE, 0x41, 0x00, 0x42}},
        {"a literal keeps the first byte of the repeat after it", {0x41, 0x42, 0x43, 0x43, 0x43},
         {0x02, 0x41, 0x42, 0x43, 0xFF, 0x43}},
        {"130 equal bytes", eq130, {0x81, 0x55, 0xFF, 0x55}},
        {"130 different bytes", diff130, Concat({{0x7F}, Counting(0, 128), {0x01, 128, 129}})},
        {"pairs split into short literals", {0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x01},
         {0x01, 0x00, 0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01}},
        {"129 equal bytes leave one byte for a literal", Bytes(129, 7), {0x81, 7, 0x00, 7}},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(Str(Rle(c.input))), Hex(Str(c.coded))) << c.what;
    }
}

// A null buffer on either side or a length of zero gives a coded length of 0.
TEST(RowCoding, RunLengthRefusesNoInput)
{
    BYTE out[4] = {};
    const BYTE in[2] = {1, 2};
    EXPECT_EQ(RleEncodeRow(nullptr, in, 2), 0u);
    EXPECT_EQ(RleEncodeRow(out, nullptr, 2), 0u);
    EXPECT_EQ(RleEncodeRow(out, in, 0), 0u);
}

// With no seed there is nothing to skip, so every command has offset 0 and takes up to eight
// bytes. Ten bytes become E0 with eight, then 20 with two.
TEST(RowCoding, FirstDeltaRowReplacesEveryByte)
{
    // clang-format off
    const std::vector<CodeCase> cases = {
        {"ten bytes", Counting(1, 10), Concat({{0xE0}, Counting(1, 8), {0x20, 9, 10}})},
        {"eight bytes", Counting(1, 8), Concat({{0xE0}, Counting(1, 8)})},
        {"three bytes", {7, 8, 9}, {0x40, 7, 8, 9}},
        {"seventeen bytes", Counting(0, 17), Concat({{0xE0}, Counting(0, 8), {0xE0}, Counting(8, 8), {0x00, 16}})},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(Str(DeltaFirst(c.input))), Hex(Str(c.coded))) << c.what;
    }
    // Null pointers are accepted together with a length of zero.
    EXPECT_EQ(DeltaRowEncodeFirst(nullptr, nullptr, 0), 0u);
}

TEST(RowCoding, DeltaRowVectors)
{
    struct DeltaCase {
        const char* what;
        size_t length;
        // Every listed value is nonzero, since a zero would equal the seed and code to nothing.
        std::vector<std::pair<size_t, BYTE>> changes;  // positions that differ from the zero seed
        // In the run across the 64-byte mark, offset 60 is 31 + 29, giving FF 1D for the first
        // eight bytes; the other two follow with offset 0 as 20.
        Bytes coded;
    };
    // clang-format off
    const std::vector<DeltaCase> cases = {
        {"byte 2 of 4", 4, {{2, 0x99}}, {0x02, 0x99}},
        {"byte 31: offset 31 takes an extra byte 0", 40, {{31, 0x11}}, {0x1F, 0x00, 0x11}},
        {"byte 40: offset 31 and an extra 9", 64, {{40, 0x11}}, {0x1F, 0x09, 0x11}},
        {"byte 286: extra bytes 255 and 0", 300, {{286, 0x11}}, {0x1F, 0xFF, 0x00, 0x11}},
        {"byte 600: extra bytes 255, 255 and 59", 601, {{600, 0x11}}, {0x1F, 0xFF, 0xFF, 0x3B, 0x11}},
        {"nine differing bytes: eight, then one", 9,
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}},
         {0xE0, 1, 2, 3, 4, 5, 6, 7, 8, 0x00, 9}},
        {"two runs: the offset counts from the end of the first", 10, {{1, 0xA1}, {2, 0xA2}, {6, 0xA6}},
         {0x21, 0xA1, 0xA2, 0x03, 0xA6}},
        {"a gap of one byte is not bridged", 5, {{0, 1}, {2, 3}}, {0x00, 1, 0x01, 3}},
        {"a run at the end of the row", 6, {{4, 4}, {5, 5}}, {0x24, 4, 5}},
        {"a run of eight followed at once by another byte", 12,
         {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 2}},
         {0xE2, 1, 1, 1, 1, 1, 1, 1, 1, 0x00, 2}},
        {"equal to the seed", 16, {}, {}},
        {"a run across the 64-byte mark", 80,
         {{60, 1}, {61, 2}, {62, 3}, {63, 4}, {64, 5}, {65, 6}, {66, 7}, {67, 8}, {68, 9}, {69, 10}},
         {0xFF, 0x1D, 1, 2, 3, 4, 5, 6, 7, 8, 0x20, 9, 10}},
        {"the last byte of a 64-byte block alone, then the first of the next after a gap", 130,
         {{63, 0x63}, {65, 0x65}, {129, 0x81}},
         {0x1F, 0x20, 0x63, 0x01, 0x65, 0x1F, 0x20, 0x81}},
    };
    // clang-format on
    for (const auto& c : cases) {
        Bytes seed(c.length, 0);
        Bytes row = seed;
        for (const auto& [at, value] : c.changes) {
            row[at] = value;
        }
        EXPECT_EQ(Hex(Str(Delta(row, seed))), Hex(Str(c.coded))) << c.what;
    }
    BYTE out[4] = {};
    // All three arguments are the same buffer, as no row is to be coded when the length is zero or
    // negative.
    EXPECT_EQ(DeltaRowEncode(out, out, out, 0), 0u);
    EXPECT_EQ(DeltaRowEncode(out, out, out, -3), 0u);
}

// Rows of many shapes decode back to themselves, and the coded size stays within the buffer the
// callers give (six times the row, and for run-length 3 x length / 2 + 2).
TEST(RowCoding, RowsOfEveryShapeDecodeBack)
{
    // A fixed start value makes the same rows on each run, so a failing round number can be
    // reproduced.
    std::mt19937 rng(29);
    for (int round = 0; round < 400; ++round) {
        const size_t length = 1 + rng() % 700;
        // About one round in four uses all 256 byte values; the others use one to three, which
        // gives long repeats. With a single value, row and seed are equal and the delta is empty.
        const int alphabet = 1 + static_cast<int>(rng() % 4 == 0 ? 255 : rng() % 3);
        Bytes seed(length);
        Bytes row(length);
        for (size_t i = 0; i < length; ++i) {
            seed[i] = static_cast<BYTE>(rng() % alphabet);
            // Mostly the seed, with changes in runs of varying length.
            row[i] = rng() % 5 == 0 ? static_cast<BYTE>(rng() % alphabet) : seed[i];
        }
        const Bytes rle = Rle(row);
        Bytes back;
        ASSERT_TRUE(UnRle(rle, &back)) << "round " << round;
        EXPECT_EQ(back, row) << "round " << round;
        // Short literals between pairs are what make the code grow: the seven bytes 00 01 01 00 00
        // 01 01 take 11, within 3 * 7 / 2 + 2 = 12.
        EXPECT_LE(rle.size(), 3 * length / 2 + 2) << "round " << round;

        bool ok = false;
        // The first-row coding must not depend on a seed, so it is applied to a row of EE, where a
        // byte it failed to replace would normally stand out.
        EXPECT_EQ(ApplyDelta(DeltaFirst(row), Bytes(length, 0xEE), &ok), row) << "round " << round;
        EXPECT_TRUE(ok);
        const Bytes delta = Delta(row, seed);
        EXPECT_EQ(ApplyDelta(delta, seed, &ok), row) << "round " << round;
        EXPECT_TRUE(ok);
        EXPECT_LE(delta.size(), kCodedRowFactor * length) << "round " << round;
    }
}

// Delta row written a byte at a time from the format: each longest run of bytes that differ from
// the seed, in commands of up to eight bytes from the run's start.
Bytes DeltaByteSteps(const Bytes& row, const Bytes& seed)
{
    Bytes out;
    size_t pos = 0;
    for (size_t i = 0; i < row.size();) {
        // Even a single equal byte ends a run. It is never copied into a command, just as the
        // fixed vectors expect.
        if (row[i] == seed[i]) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < row.size() && row[end] != seed[end]) {
            ++end;
        }
        // The body leaves i alone, so this step equals the count just written. A run of ten goes
        // out as eight and then two, the second command with offset 0.
        for (; i < end; i += std::min<size_t>(8, end - i)) {
            const size_t count = std::min<size_t>(8, end - i);
            size_t offset = i - pos;
            // The offset field stops at 31, which also announces the extra bytes: a count of 8 at
            // offset 60 gives (7 << 5) | 31 = FF.
            out.push_back(static_cast<BYTE>(((count - 1) << 5) | std::min<size_t>(offset, 31)));
            if (offset >= 31) {
                // Leaves a remainder from 0 to 254, and the byte written after the loop ends the
                // chain. Offset 286 leaves 255, so it needs FF and then 00.
                for (offset -= 31; offset >= 255; offset -= 255) {
                    out.push_back(255);
                }
                out.push_back(static_cast<BYTE>(offset));
            }
            out.insert(out.end(), row.begin() + static_cast<long>(i), row.begin() + static_cast<long>(i + count));
            pos = i + count;
        }
    }
    return out;
}

// The word-wide coder gives the bytes of the byte-step coder for rows of every length around its
// 8- and 64-byte steps and every density of change, and the coder with a limit gives the whole
// row when it fits and a length above the limit when it does not.
TEST(RowCoding, DeltaRowAsByteStepsAtEveryLengthAndDensity)
{
    std::mt19937 rng(98);
    const size_t lengths[] = {1, 7, 8, 9, 15, 63, 64, 65, 127, 128, 129, 300, 1000, 3672};
    // The ends matter: 0 gives a row equal to its seed and an empty code, 100 a single run as long
    // as the row.
    const unsigned percents[] = {0, 2, 20, 50, 80, 95, 100};
    for (const size_t length : lengths) {
        for (const unsigned percent : percents) {
            Bytes seed(length), row(length);
            for (size_t i = 0; i < length; ++i) {
                seed[i] = static_cast<BYTE>(rng());
                // The XOR value is 1 to 255 and never 0, so a byte picked for change really
                // differs from the seed.
                row[i] = rng() % 100 < percent ? static_cast<BYTE>(seed[i] ^ (1 + rng() % 255)) : seed[i];
            }
            const Bytes want = DeltaByteSteps(row, seed);
            // Stops the test at the first difference, since the limits below are derived from the
            // expected length.
            ASSERT_EQ(Hex(Str(Delta(row, seed))), Hex(Str(want))) << length << " bytes, " << percent << " %";
            // The limits lie on both sides of the coded length. A limit equal to it must still
            // fit, while 0 fits only when the code is empty.
            for (const DWORD limit : {DWORD(0), static_cast<DWORD>(want.size() / 2), static_cast<DWORD>(want.size()),
                                      static_cast<DWORD>(want.size() + 1)}) {
                // A new buffer for each limit, so bytes left by an earlier call cannot pass for
                // the result.
                Bytes out(length * kCodedRowFactor + 2, 0xAA);
                const DWORD n =
                    DeltaRowEncodeUpTo(row.data(), seed.data(), out.data(), static_cast<LONG>(length), limit);
                if (want.size() <= limit) {
                    out.resize(n);
                    EXPECT_EQ(Hex(Str(out)), Hex(Str(want)))
                        << length << " bytes, " << percent << " %, limit " << limit;
                } else {
                    // When the code does not fit, only the returned length has a meaning here;
                    // what the buffer then holds is not checked.
                    EXPECT_GT(n, limit) << length << " bytes, " << percent << " %";
                }
            }
        }
    }
    // The first row's length without coding it: nine bytes for each eight, one more than a remainder.
    const std::pair<LONG, DWORD> firsts[] = {{0, 0}, {-2, 0}, {1, 2}, {7, 8}, {8, 9}, {9, 11}, {16, 18}, {3672, 4131}};
    // For 3672 bytes this is 459 groups of nine, 4131; for 9 bytes it is 9 and then 2, 11. Zero
    // and negative lengths give 0.
    for (const auto& [length, coded] : firsts) {
        EXPECT_EQ(DeltaRowFirstLength(length), coded) << length;
    }
}

}  // namespace
