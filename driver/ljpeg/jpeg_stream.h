// Byte streams of the encoder: a counting stream for the measuring pass and a memory stream over
// a buffer for the writing pass (and for reading the pixel block), behind one operation table.
#pragma once

#include <cstdint>

struct JpegStream;

// The fourteen operations, in this order. Every operation returns false when it fails.
struct JpegStreamOps {
    bool (*setReadOrder)(JpegStream* s, int order);   // 1: little-endian reads, other: big-endian
    bool (*setWriteOrder)(JpegStream* s, int order);  // 1: little-endian writes, other: big-endian
    int64_t (*tell)(JpegStream* s);
    bool (*seek)(JpegStream* s, int64_t offset, int origin);  // origin 0 start, 1 current, 2 end
    bool (*readBit)(JpegStream* s, uint32_t* bit);
    bool (*readByte)(JpegStream* s, uint8_t* value);
    bool (*read16)(JpegStream* s, uint16_t* value);
    bool (*read32)(JpegStream* s, uint32_t* value);
    bool (*writeBit)(JpegStream* s, uint32_t bit);
    bool (*writeByte)(JpegStream* s, uint8_t value);
    bool (*write16)(JpegStream* s, uint16_t value);
    bool (*write32)(JpegStream* s, uint32_t value);
    bool (*flushBits)(JpegStream* s);
    bool (*writeBits)(JpegStream* s, int count, uint32_t value);  // count 0..16, most significant first
};

struct JpegStream {
    const JpegStreamOps* ops;
    uint8_t* data;      // memory stream: the buffer (null for the counting stream)
    uint64_t capacity;  // memory stream: the buffer's size; counting stream: the largest size it reports
    uint64_t position;
    uint64_t highWater;    // counting stream: the largest position reached, the measured size
    uint32_t bitByte;      // pending bits of a partial byte, in the low bits
    int bitCount;          // how many bits are pending (0..7)
    uint32_t readBitByte;  // memory stream: the byte being read bit by bit
    int readBitCount;      // how many of its bits are left
    bool readLittleEndian;
    bool writeLittleEndian;
    uint16_t* status;  // the call's status word: failures add JPEG_ERR_STREAM to it
    // Counting stream: a copy of every byte counted, while it is kept (null when not asked for, or
    // once it would pass captureLimit or memory ran out, or after a seek).
    uint8_t* capture;
    uint64_t captureSize;
    uint64_t captureCapacity;
    uint64_t captureLimit;
    // Memory stream with a sink: the buffer is a window whose bytes are handed to `sink` whenever a
    // write would not fit (and by JpegFlushSink); `sunk` counts the bytes handed on.
    bool (*sink)(void* context, const uint8_t* bytes, uint64_t n);
    void* sinkContext;
    uint64_t sunk;
};

// The largest file the encoder reports: cbOutput is 32 bits wide.
constexpr uint64_t kJpegMaxOutput = 0xFFFFFFFFu;

void JpegInitCountingStream(JpegStream* s, uint16_t* status);
// A counting stream that also keeps a copy of the bytes it counts, up to `limit` bytes. The copy's
// first room is `expected` bytes (at least 64 KiB, at most the limit), so that a copy that stays
// within it is never moved; the pages of it that are not written cost no memory.
void JpegInitCapturingStream(JpegStream* s, uint16_t* status, uint64_t limit, uint64_t expected = 0);
// Appends counted bytes to a counting stream's copy (the scan's coded bytes come this way).
void JpegCaptureBytes(JpegStream* s, const uint8_t* bytes, uint64_t n);
// Takes the copy out of the stream when it holds every byte counted: the caller owns it then (free
// it with JpegFreeCapture). Null otherwise; the stream's copy is freed either way.
uint8_t* JpegTakeCapture(JpegStream* s, uint64_t* size);
// Frees a copy; the largest freed copy's memory is kept for the next capturing stream.
void JpegFreeCapture(uint8_t* bytes);
// Frees the memory kept for the next copy (the module's unload).
void JpegFreeSpareCapture();
void JpegInitMemoryStream(JpegStream* s, const uint8_t* data, uint64_t capacity, uint16_t* status);
// A memory stream over `window` (capacity bytes, at least 16 KiB) that hands its bytes to `sink`.
void JpegInitSinkStream(JpegStream* s, uint8_t* window, uint64_t capacity, uint16_t* status,
                        bool (*sink)(void* context, const uint8_t* bytes, uint64_t n), void* context);
// Hands a sink stream's window to its sink and empties it; false when the sink refused the bytes
// (or the stream has no sink). A window that holds nothing is not handed on.
bool JpegFlushSink(JpegStream* s);

// The counting stream's measured size.
inline uint64_t JpegCountedSize(const JpegStream* s) { return s->highWater; }
