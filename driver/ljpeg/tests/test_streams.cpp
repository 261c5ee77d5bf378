// The encoder's byte streams: bit packing with 0xFF stuffing, padding, byte order, capacity
// failures and their status bits, and the counting stream agreeing with the memory stream.
#include <gtest/gtest.h>

#include <vector>

#include "ljpeg/exports.h"
#include "ljpeg/jpeg_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct MemoryStream {
    explicit MemoryStream(size_t capacity) : buffer(capacity, 0xEE)
    {
        JpegInitMemoryStream(&s, buffer.data(), capacity, &status);
    }
    Bytes Written() const { return Bytes(buffer.begin(), buffer.begin() + long(s.position)); }
    Bytes buffer;
    uint16_t status = JPEG_STATUS_BASE;
    JpegStream s;
};

TEST(JpegStreams, BitsArePackedMostSignificantFirstWithStuffing)
{
    MemoryStream m(16);
    JpegStream* s = &m.s;
    ASSERT_TRUE(s->ops->writeBits(s, 4, 0xF));
    ASSERT_TRUE(s->ops->writeBits(s, 8, 0xFF));  // completes 0xFF: a 0x00 follows
    ASSERT_TRUE(s->ops->writeBits(s, 5, 0x15));  // 1111 10101
    ASSERT_TRUE(s->ops->writeBit(s, 1));
    ASSERT_TRUE(s->ops->flushBits(s));  // 11 padded with one-bits: 0xFF, stuffed
    EXPECT_EQ(m.Written(), (Bytes{0xFF, 0x00, 0xFA, 0xFF, 0x00}));
    EXPECT_EQ(m.status, JPEG_STATUS_BASE);

    // A byte write closes a partial byte with zero bits.
    MemoryStream p(16);
    s = &p.s;
    ASSERT_TRUE(s->ops->writeBits(s, 3, 0x2));
    ASSERT_TRUE(s->ops->flushBits(s));
    ASSERT_TRUE(s->ops->writeBits(s, 3, 0x5));
    ASSERT_TRUE(s->ops->writeByte(s, 0x42));
    ASSERT_TRUE(s->ops->flushBits(s));  // nothing pending: writes nothing
    EXPECT_EQ(p.Written(), (Bytes{0x5F, 0xA0, 0x42}));
}

TEST(JpegStreams, ByteOrderOfWordsAndReads)
{
    MemoryStream m(12);
    JpegStream* s = &m.s;
    s->ops->setWriteOrder(s, 0);
    ASSERT_TRUE(s->ops->write16(s, 0x1234));
    ASSERT_TRUE(s->ops->write32(s, 0x89ABCDEF));
    s->ops->setWriteOrder(s, 1);
    ASSERT_TRUE(s->ops->write16(s, 0x1234));
    EXPECT_EQ(m.Written(), (Bytes{0x12, 0x34, 0x89, 0xAB, 0xCD, 0xEF, 0x34, 0x12}));

    ASSERT_TRUE(s->ops->seek(s, 0, 0));
    uint16_t w = 0;
    uint32_t d = 0;
    s->ops->setReadOrder(s, 1);
    ASSERT_TRUE(s->ops->read16(s, &w));
    EXPECT_EQ(w, 0x3412);
    s->ops->setReadOrder(s, 0);
    ASSERT_TRUE(s->ops->read32(s, &d));
    EXPECT_EQ(d, 0x89ABCDEFu);
    EXPECT_EQ(s->ops->tell(s), 6);
    EXPECT_TRUE(s->ops->seek(s, -2, 1));
    EXPECT_EQ(s->ops->tell(s), 4);
    EXPECT_TRUE(s->ops->seek(s, 0, 2));
    EXPECT_EQ(s->ops->tell(s), 12);
    EXPECT_FALSE(s->ops->seek(s, 1, 2));  // outside the buffer
    EXPECT_FALSE(s->ops->seek(s, -13, 1));
    EXPECT_EQ(s->ops->tell(s), 12);
}

TEST(JpegStreams, ReadBitSkipsStuffedZeroAndStopsAtMarker)
{
    const Bytes data{0xFF, 0x00, 0x80, 0xFF, 0xD9};
    uint16_t status = JPEG_STATUS_BASE;
    JpegStream s;
    JpegInitMemoryStream(&s, data.data(), data.size(), &status);
    uint32_t bits = 0, bit = 0;
    for (int i = 0; i < 16; ++i) {
        ASSERT_TRUE(s.ops->readBit(&s, &bit));
        bits = bits << 1 | bit;
    }
    EXPECT_EQ(bits, 0xFF80u);
    EXPECT_FALSE(s.ops->readBit(&s, &bit));  // 0xFF followed by a marker code
    EXPECT_EQ(status, JPEG_STATUS_BASE + JPEG_ERR_STREAM);
}

// Running out of room: byte, word and flush writes (and reads) add the stream bit, bit writes do
// not; nothing is written past the capacity.
TEST(JpegStreams, FullBufferFailures)
{
    struct Row {
        const char* what;
        bool (*op)(JpegStream* s);
        uint16_t status;
    };
    const Row kRows[] = {
        {"byte", [](JpegStream* s) { return s->ops->writeByte(s, 1); }, JPEG_STATUS_BASE + JPEG_ERR_STREAM},
        {"word", [](JpegStream* s) { return s->ops->write16(s, 1); }, JPEG_STATUS_BASE + JPEG_ERR_STREAM},
        {"long", [](JpegStream* s) { return s->ops->write32(s, 1); }, JPEG_STATUS_BASE + JPEG_ERR_STREAM},
        {"bits", [](JpegStream* s) { return s->ops->writeBits(s, 8, 0x12); }, JPEG_STATUS_BASE},
        {"stuffed bits", [](JpegStream* s) { return s->ops->writeBits(s, 9, 0x1FF); }, JPEG_STATUS_BASE},
        {"flush", [](JpegStream* s) { return s->ops->writeBit(s, 1) && s->ops->flushBits(s); },
         JPEG_STATUS_BASE + JPEG_ERR_STREAM},
        {"read",
         [](JpegStream* s) {
             uint8_t b;
             return s->ops->readByte(s, &b);
         },
         JPEG_STATUS_BASE + JPEG_ERR_STREAM},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        MemoryStream m(5);
        JpegStream* s = &m.s;
        ASSERT_TRUE(s->ops->write32(s, 0x01020304));
        ASSERT_TRUE(s->ops->writeByte(s, 5));
        EXPECT_FALSE(row.op(s));
        EXPECT_EQ(m.status, row.status);
        EXPECT_EQ(m.buffer, (Bytes{1, 2, 3, 4, 5}));
    }
}

// The counting stream reports what the memory stream writes, for any sequence of writes.
TEST(JpegStreams, CountingAgreesWithMemory)
{
    uint32_t seed = 7;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int round = 0; round < 200; ++round) {
        MemoryStream m(4096);
        uint16_t countStatus = JPEG_STATUS_BASE;
        JpegStream c;
        JpegInitCountingStream(&c, &countStatus);
        const int ops = static_cast<int>(next() % 60);
        for (int i = 0; i < ops; ++i) {
            const uint32_t kind = next() % 6, v = next();
            for (JpegStream* s : {&m.s, &c}) {
                switch (kind) {
                case 0:
                    s->ops->writeBit(s, v & 1);
                    break;
                case 1:
                    s->ops->writeBits(s, static_cast<int>(v % 17), v & 0xFFFF);
                    break;
                case 2:
                    s->ops->writeBits(s, 16, 0xFFFF);
                    break;
                case 3:
                    s->ops->writeByte(s, static_cast<uint8_t>(v));
                    break;
                case 4:
                    s->ops->write16(s, static_cast<uint16_t>(v));
                    break;
                default:
                    s->ops->flushBits(s);
                    break;
                }
            }
        }
        m.s.ops->flushBits(&m.s);
        c.ops->flushBits(&c);
        ASSERT_EQ(JpegCountedSize(&c), m.s.position) << "round " << round;
    }
}

}  // namespace
