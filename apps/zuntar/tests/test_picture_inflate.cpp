// The whole-buffer inflater of the PNG reader: the bytes zlib gives for every stream zlib writes,
// and no stream taken that zlib refuses or could read otherwise.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zuntar/print/picture_inflate.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// `data` deflated by zlib at `level` with `strategy`, a 32 KiB window.
Bytes Deflate(const Bytes& data, int level, int strategy)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, 15, 9, strategy), Z_OK);
    Bytes out(deflateBound(&z, uLong(data.size())) + 64);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

struct Result {
    bool taken = false;
    Bytes out;
    std::size_t used = 0;
};

Result Inflate(const Bytes& stream, std::size_t outSize)
{
    Result r;
    Bytes out(outSize + zuntar::kInflateSlack, 0xEE);
    r.taken = zuntar::InflateWhole(stream.data(), stream.size(), out.data(), outSize, &r.used);
    out.resize(outSize);
    r.out = out;
    return r;
}

// What zlib makes of `stream` as the PNG reader sets it up (the header's window, the Adler-32 not
// checked): true when it reaches the stream's end with exactly `outSize` bytes.
bool ZlibTakes(const Bytes& stream, std::size_t outSize, Bytes* out = nullptr)
{
    z_stream z{};
    EXPECT_EQ(inflateInit2(&z, 0), Z_OK);
    inflateValidate(&z, 0);
    Bytes buffer(outSize + 1);
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = buffer.data();
    z.avail_out = uInt(buffer.size());
    const int ret = inflate(&z, Z_FINISH);
    const bool taken = ret == Z_STREAM_END && z.total_out == outSize;
    inflateEnd(&z);
    if (out) {
        buffer.resize(outSize);
        *out = buffer;
    }
    return taken;
}

// Kinds of content: a drawn picture's rows (runs of colours, rows repeated), noise deflate cannot
// shrink, and text-like bytes with matches at every short distance.
std::vector<std::pair<std::string, Bytes>> Contents()
{
    Bytes drawn;
    for (int y = 0; y < 300; ++y) {
        drawn.push_back(std::uint8_t(y % 5));
        for (int x = 0; x < 700; ++x) {
            const std::uint8_t colour = (x / 37 + y / 23) % 4 == 0 ? 200 : 30;
            drawn.insert(drawn.end(), {colour, std::uint8_t(colour + 10), std::uint8_t(y)});
        }
    }
    Bytes noise(100000);
    unsigned seed = 3;
    for (std::uint8_t& b : noise) {
        seed = seed * 1103515245 + 12345;
        b = std::uint8_t(seed >> 16);
    }
    Bytes text;
    for (int i = 0; text.size() < 150000; ++i) {
        seed = seed * 1103515245 + 12345;
        const unsigned distance = 1 + (seed >> 16) % 40, length = 1 + (seed >> 8) % 300;
        if (text.size() < distance || (seed & 3) == 0) {
            text.push_back(std::uint8_t('a' + (seed >> 20) % 26));
            continue;
        }
        for (unsigned k = 0; k < length; ++k) {
            text.push_back(text[text.size() - distance]);
        }
    }
    return {{"drawn", drawn}, {"noise", noise}, {"text", text}, {"one byte", {42}}};
}

// Every level and strategy of zlib's encoder (stored, fixed and dynamic blocks, runs, matches only
// at distance 1): InflateWhole takes the stream, gives zlib's bytes and names the stream's length,
// with and without bytes after it.
TEST(PictureInflate, TakesEveryStreamZlibWritesWithItsBytes)
{
    const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (const auto& [what, data] : Contents()) {
        for (int level = 0; level <= 9; ++level) {
            for (const int strategy : strategies) {
                SCOPED_TRACE(what + ", level " + std::to_string(level) + ", strategy " + std::to_string(strategy));
                Bytes stream = Deflate(data, level, strategy);
                Result r = Inflate(stream, data.size());
                ASSERT_TRUE(r.taken);
                EXPECT_TRUE(r.out == data);
                EXPECT_EQ(r.used, stream.size());
                stream.insert(stream.end(), {1, 2, 3});
                r = Inflate(stream, data.size());
                ASSERT_TRUE(r.taken);
                EXPECT_EQ(r.used, stream.size() - 3);
            }
        }
    }
}

// Bits written first bit lowest, Huffman codes first bit highest, as deflate packs them.
struct BitWriter {
    Bytes bytes{0x78, 0x01};
    unsigned used = 8;
    void Put(unsigned value, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            bytes.back() |= std::uint8_t(((value >> i) & 1u) << used++);
        }
    }
    void Code(unsigned code, unsigned n)
    {
        for (unsigned i = n; i-- > 0;) {
            Put((code >> i) & 1u, 1);
        }
    }
    // The stream's end: the bytes' Adler-32 after the last block, byte-aligned.
    Bytes End(const Bytes& content)
    {
        used = 8;
        const uLong adler = adler32(adler32(0, nullptr, 0), content.data(), uInt(content.size()));
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(std::uint8_t(adler >> shift));
        }
        return bytes;
    }
};

// A last fixed block of the literal 'a' then a match of `lengthSymbol` at `distanceSymbol` (no extra bits).
Bytes FixedMatch(unsigned lengthSymbol, unsigned distanceSymbol, const Bytes& content)
{
    BitWriter w;
    w.Put(1, 1);
    w.Put(1, 2);
    w.Code(0x30 + 'a', 8);
    w.Code(lengthSymbol < 280 ? lengthSymbol - 256 : 0xC0 + lengthSymbol - 280, lengthSymbol < 280 ? 7 : 8);
    w.Code(distanceSymbol, 5);
    w.Code(0, 7);
    return w.End(content);
}

// A last dynamic block giving "a": literals 0-254 of 8 bits, 255 and the block's end of 9, and
// `distanceCodes` distance codes of one bit (one alone is an incomplete code that zlib takes).
Bytes DynamicA(unsigned distanceCodes)
{
    BitWriter w;
    w.Put(1, 1);
    w.Put(2, 2);
    w.Put(257 - 257, 5);
    w.Put(distanceCodes - 1, 5);
    w.Put(18 - 4, 4);
    // Code length codes in their order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1: 8 of one bit
    // (code 0), 1 and 9 of two (codes 10 and 11).
    const unsigned lengths[18] = {0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    for (const unsigned length : lengths) {
        w.Put(length, 3);
    }
    for (int i = 0; i < 255; ++i) {
        w.Code(0, 1);
    }
    w.Code(3, 2);
    w.Code(3, 2);
    for (unsigned i = 0; i < distanceCodes; ++i) {
        w.Code(2, 2);
    }
    w.Code('a', 8);
    w.Code(511, 9);
    return w.End({'a'});
}

// Streams InflateWhole leaves to zlib: the ones zlib refuses, and the ones zlib takes that it does
// not vouch for; each against zlib's own verdict, and the nearest stream it takes.
TEST(PictureInflate, LeavesToZlibWhatItDoesNotVouchFor)
{
    const Bytes data(1000, 'x');
    const Bytes stream = Deflate(data, 6, Z_DEFAULT_STRATEGY);
    Bytes window16k = stream;
    window16k[0] = 0x68;
    window16k[1] = std::uint8_t((window16k[1] & 0xE0) + 31 - (0x68 * 256 + (window16k[1] & 0xE0)) % 31);
    Bytes badCheck = stream;
    badCheck[1] ^= 1;
    Bytes dictionary = stream;
    dictionary[1] = std::uint8_t(0x20 + 31 - (0x78 * 256 + 0x20) % 31);
    const Bytes aRun(259, 'a');
    Bytes tooManyLiterals{0x78, 0x01, 0x05 | 30 << 3, 0, 0, 0};
    struct Case {
        const char* what;
        Bytes stream;
        std::size_t outSize;
        bool zlibTakes;
        bool taken;
    };
    const Case cases[] = {
        {"the stream as written", stream, 1000, true, true},
        {"a byte more asked for", stream, 1001, false, false},
        {"a byte fewer asked for", stream, 999, false, false},
        {"cut inside its Adler-32", Bytes(stream.begin(), stream.end() - 1), 1000, false, false},
        {"cut inside its last block", Bytes(stream.begin(), stream.end() - 6), 1000, false, false},
        {"a header naming a 16 KiB window", window16k, 1000, true, false},
        {"a header whose check is wrong", badCheck, 1000, false, false},
        {"a header asking for a preset dictionary", dictionary, 1000, false, false},
        {"a block of type 3", {0x78, 0x01, 0x07, 0, 0, 0, 0, 0}, 0, false, false},
        {"a stored block whose length's complement is wrong",
         {0x78, 0x01, 0x01, 1, 0, 0xFF, 0xFF, 'a', 0, 0, 0, 0},
         1,
         false,
         false},
        {"a stored block", {0x78, 0x01, 0x01, 1, 0, 0xFE, 0xFF, 'a', 0, 0x62, 0, 0x62}, 1, true, true},
        {"a fixed block's match of length symbol 285", FixedMatch(285, 0, aRun), 259, true, true},
        {"a fixed block's match of length symbol 286", FixedMatch(286, 0, aRun), 259, false, false},
        {"a fixed block's match of length symbol 287", FixedMatch(287, 0, aRun), 259, false, false},
        {"a fixed block's match at distance symbol 30", FixedMatch(257, 30, Bytes(4, 'a')), 4, false, false},
        {"a fixed block's match at distance symbol 31", FixedMatch(257, 31, Bytes(4, 'a')), 4, false, false},
        {"a match reaching before the stream's start", FixedMatch(257, 1, Bytes(4, 'a')), 4, false, false},
        {"a dynamic block of 287 literal and length codes", tooManyLiterals, 0, false, false},
        {"a dynamic block with two distance codes", DynamicA(2), 1, true, true},
        {"a dynamic block with one distance code", DynamicA(1), 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes zlibOut;
        EXPECT_EQ(ZlibTakes(c.stream, c.outSize, &zlibOut), c.zlibTakes);
        const Result r = Inflate(c.stream, c.outSize);
        EXPECT_EQ(r.taken, c.taken);
        if (r.taken) {
            EXPECT_TRUE(r.out == zlibOut);
        }
    }
}

}  // namespace
