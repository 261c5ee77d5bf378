// The counting stream and the memory stream.
#include "ljpeg/jpeg_stream.h"

#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "ljpeg/exports.h"

namespace {

// The least first room of a capturing stream's copy; it doubles as the bytes come.
constexpr uint64_t kFirstCapture = 64 * 1024;

// Memory of the copies. Each block carries its room in a header before the bytes. The largest
// block freed is kept for the next copy (a driver encodes picture after picture), which spares
// that copy the page faults of fresh memory and its growing; it is freed at the module's unload.
struct CaptureHeader {
    uint64_t room;
    uint64_t unused;  // keeps the bytes 16-byte aligned
};

std::mutex g_spareLock;
uint8_t* g_spare = nullptr;  // bytes of the kept block, or null

uint64_t RoomOf(const uint8_t* bytes)
{
    CaptureHeader h;
    std::memcpy(&h, bytes - sizeof h, sizeof h);
    return h.room;
}

// A block of at least `room` bytes: the kept one when it is large enough. Null when memory ran out.
uint8_t* AllocCapture(uint64_t room)
{
    {
        std::lock_guard<std::mutex> hold(g_spareLock);
        if (g_spare && RoomOf(g_spare) >= room) {
            return std::exchange(g_spare, nullptr);
        }
    }
    uint8_t* block = new (std::nothrow) uint8_t[sizeof(CaptureHeader) + room];
    if (!block) {
        return nullptr;
    }
    const CaptureHeader h{room, 0};
    std::memcpy(block, &h, sizeof h);
    return block + sizeof h;
}

// The room of a capturing stream's copy: what its block holds, up to the stream's limit.
uint64_t UsableRoom(const JpegStream* s)
{
    return RoomOf(s->capture) < s->captureLimit ? RoomOf(s->capture) : s->captureLimit;
}

void AddStreamError(JpegStream* s) { *s->status = static_cast<uint16_t>(*s->status + JPEG_ERR_STREAM); }

bool SetReadOrder(JpegStream* s, int order)
{
    s->readLittleEndian = order == 1;
    return true;
}

bool SetWriteOrder(JpegStream* s, int order)
{
    s->writeLittleEndian = order == 1;
    return true;
}

bool IgnoreOrder(JpegStream*, int) { return true; }

int64_t Tell(JpegStream* s) { return static_cast<int64_t>(s->position); }

// `count` bits of `value`, the most significant first, through a stream's one-bit writer.
template <bool (*WriteBit)(JpegStream*, uint32_t)>
bool WriteBits(JpegStream* s, int count, uint32_t value)
{
    for (int i = count - 1; i >= 0; --i) {
        if (!WriteBit(s, value >> i)) {
            return false;
        }
    }
    return true;
}

bool SeekTo(JpegStream* s, int64_t offset, int origin, uint64_t limit)
{
    int64_t base = origin == 0 ? 0 : origin == 1 ? static_cast<int64_t>(s->position) : static_cast<int64_t>(limit);
    if (origin < 0 || origin > 2 || (offset > 0 && base > INT64_MAX - offset)) {
        return false;
    }
    int64_t target = base + offset;
    if (target < 0 || static_cast<uint64_t>(target) > limit) {
        return false;
    }
    s->position = static_cast<uint64_t>(target);
    return true;
}

// ---- counting stream -------------------------------------------------------------------------

void DropCapture(JpegStream* s)
{
    JpegFreeCapture(s->capture);
    s->capture = nullptr;
    s->captureSize = 0;
    s->captureCapacity = 0;
}

// Counts the n bytes at the position (and copies them while the stream keeps a copy); past the
// largest reportable size the stream fails, adding the stream error when `report` is set (bit
// writes fail without it).
bool CountBytes(JpegStream* s, const uint8_t* bytes, uint64_t n, bool report = true)
{
    if (n > s->capacity - s->position) {
        if (report) {
            AddStreamError(s);
        }
        return false;
    }
    JpegCaptureBytes(s, bytes, n);
    s->position += n;
    if (s->position > s->highWater) {
        s->highWater = s->position;
    }
    return true;
}

bool CountSeek(JpegStream* s, int64_t offset, int origin)
{
    DropCapture(s);  // the copy holds the bytes in the order they were counted
    return SeekTo(s, offset, origin, s->highWater < s->capacity ? s->capacity : s->highWater);
}

bool CountRead(JpegStream*, uint32_t*) { return false; }
bool CountReadByte(JpegStream*, uint8_t*) { return false; }
bool CountRead16(JpegStream*, uint16_t*) { return false; }

// A partial byte closed by a byte or word write is padded with zero bits, so it is never 0xFF.
bool CountClosePartial(JpegStream* s)
{
    if (s->bitCount == 0) {
        return true;
    }
    const uint8_t byte = static_cast<uint8_t>(s->bitByte << (8 - s->bitCount));
    s->bitCount = 0;
    s->bitByte = 0;
    return CountBytes(s, &byte, 1);
}

bool CountWriteBit(JpegStream* s, uint32_t bit)
{
    s->bitByte = (s->bitByte << 1) | (bit & 1);
    if (++s->bitCount < 8) {
        return true;
    }
    const uint8_t bytes[2] = {static_cast<uint8_t>(s->bitByte), 0x00};
    s->bitByte = 0;
    s->bitCount = 0;
    return CountBytes(s, bytes, bytes[0] == 0xFF ? 2 : 1, false);
}

template <int N>
bool CountWriteN(JpegStream* s, uint32_t value)
{
    uint8_t bytes[N];
    for (int i = 0; i < N; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (s->writeLittleEndian ? 8 * i : 8 * (N - 1 - i)));
    }
    return CountClosePartial(s) && CountBytes(s, bytes, N);
}

bool CountWriteByte(JpegStream* s, uint8_t value) { return CountWriteN<1>(s, value); }
bool CountWrite16(JpegStream* s, uint16_t value) { return CountWriteN<2>(s, value); }
bool CountWrite32(JpegStream* s, uint32_t value) { return CountWriteN<4>(s, value); }

bool CountFlushBits(JpegStream* s)
{
    if (s->bitCount == 0) {
        return true;
    }
    const uint8_t bytes[2] = {static_cast<uint8_t>((s->bitByte << (8 - s->bitCount)) | (0xFFu >> s->bitCount)), 0x00};
    s->bitByte = 0;
    s->bitCount = 0;
    return CountBytes(s, bytes, bytes[0] == 0xFF ? 2 : 1);
}

// The write order only shapes the copy of the bytes; the count is the same either way.
const JpegStreamOps kCountingOps = {
    IgnoreOrder, SetWriteOrder, Tell,           CountSeek,    CountRead,    CountReadByte,  CountRead16,
    CountRead,   CountWriteBit, CountWriteByte, CountWrite16, CountWrite32, CountFlushBits, WriteBits<CountWriteBit>,
};

// ---- memory stream ---------------------------------------------------------------------------

bool MemSeek(JpegStream* s, int64_t offset, int origin) { return SeekTo(s, offset, origin, s->capacity); }

bool MemReadByte(JpegStream* s, uint8_t* value)
{
    if (s->position >= s->capacity) {
        AddStreamError(s);
        return false;
    }
    *value = s->data[s->position++];
    return true;
}

bool MemReadBit(JpegStream* s, uint32_t* bit)
{
    if (s->readBitCount == 0) {
        uint8_t byte = 0;
        if (!MemReadByte(s, &byte)) {
            return false;
        }
        if (byte == 0xFF) {
            // Inside coded data 0xFF is followed by a stuffed 0x00; anything else is a marker.
            if (s->position >= s->capacity || s->data[s->position] != 0x00) {
                AddStreamError(s);
                return false;
            }
            ++s->position;
        }
        s->readBitByte = byte;
        s->readBitCount = 8;
    }
    --s->readBitCount;
    *bit = (s->readBitByte >> s->readBitCount) & 1;
    return true;
}

bool MemReadN(JpegStream* s, int n, uint32_t* value)
{
    if (static_cast<uint64_t>(n) > s->capacity - s->position) {
        AddStreamError(s);
        return false;
    }
    const uint8_t* p = s->data + s->position;
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
        int shift = s->readLittleEndian ? 8 * i : 8 * (n - 1 - i);
        v |= static_cast<uint32_t>(p[i]) << shift;
    }
    s->position += static_cast<uint64_t>(n);
    *value = v;
    return true;
}

bool MemRead16(JpegStream* s, uint16_t* value)
{
    uint32_t v = 0;
    if (!MemReadN(s, 2, &v)) {
        return false;
    }
    *value = static_cast<uint16_t>(v);
    return true;
}

bool MemRead32(JpegStream* s, uint32_t* value) { return MemReadN(s, 4, value); }

// Puts raw bytes at the position (a sink stream hands its window on first when they do not fit it);
// fails, writing nothing, when they do not all fit.
bool MemPut(JpegStream* s, const uint8_t* bytes, int n)
{
    if (static_cast<uint64_t>(n) > s->capacity - s->position &&
        (!s->sink || !JpegFlushSink(s) || static_cast<uint64_t>(n) > s->capacity)) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        s->data[s->position++] = bytes[i];
    }
    return true;
}

bool MemClosePartial(JpegStream* s)
{
    if (s->bitCount == 0) {
        return true;
    }
    uint8_t byte = static_cast<uint8_t>(s->bitByte << (8 - s->bitCount));
    if (!MemPut(s, &byte, 1)) {
        AddStreamError(s);
        return false;
    }
    s->bitByte = 0;
    s->bitCount = 0;
    return true;
}

bool MemWriteBit(JpegStream* s, uint32_t bit)
{
    uint32_t next = (s->bitByte << 1) | (bit & 1);
    if (s->bitCount + 1 < 8) {
        s->bitByte = next;
        ++s->bitCount;
        return true;
    }
    const uint8_t bytes[2] = {static_cast<uint8_t>(next), 0x00};
    if (!MemPut(s, bytes, bytes[0] == 0xFF ? 2 : 1)) {
        return false;  // the pending bits stay as they were
    }
    s->bitByte = 0;
    s->bitCount = 0;
    return true;
}

bool MemWriteN(JpegStream* s, int n, uint32_t value)
{
    if (!MemClosePartial(s)) {
        return false;
    }
    uint8_t bytes[4];
    for (int i = 0; i < n; ++i) {
        int shift = s->writeLittleEndian ? 8 * i : 8 * (n - 1 - i);
        bytes[i] = static_cast<uint8_t>(value >> shift);
    }
    if (!MemPut(s, bytes, n)) {
        AddStreamError(s);
        return false;
    }
    return true;
}

bool MemWriteByte(JpegStream* s, uint8_t value) { return MemWriteN(s, 1, value); }
bool MemWrite16(JpegStream* s, uint16_t value) { return MemWriteN(s, 2, value); }
bool MemWrite32(JpegStream* s, uint32_t value) { return MemWriteN(s, 4, value); }

bool MemFlushBits(JpegStream* s)
{
    if (s->bitCount == 0) {
        return true;
    }
    const uint8_t byte = static_cast<uint8_t>((s->bitByte << (8 - s->bitCount)) | (0xFFu >> s->bitCount));
    const uint8_t bytes[2] = {byte, 0x00};
    if (!MemPut(s, bytes, byte == 0xFF ? 2 : 1)) {
        AddStreamError(s);
        return false;
    }
    s->bitByte = 0;
    s->bitCount = 0;
    return true;
}

const JpegStreamOps kMemoryOps = {
    SetReadOrder, SetWriteOrder, Tell,         MemSeek,    MemReadBit, MemReadByte,  MemRead16,
    MemRead32,    MemWriteBit,   MemWriteByte, MemWrite16, MemWrite32, MemFlushBits, WriteBits<MemWriteBit>,
};

}  // namespace

void JpegInitCountingStream(JpegStream* s, uint16_t* status)
{
    *s = JpegStream{};
    s->ops = &kCountingOps;
    s->capacity = kJpegMaxOutput;
    s->status = status;
}

void JpegInitCapturingStream(JpegStream* s, uint16_t* status, uint64_t limit, uint64_t expected)
{
    JpegInitCountingStream(s, status);
    s->captureLimit = limit;
    const uint64_t first = expected > kFirstCapture ? expected : kFirstCapture;
    s->capture = AllocCapture(limit < first ? limit : first);
    s->captureCapacity = s->capture ? UsableRoom(s) : 0;
}

void JpegCaptureBytes(JpegStream* s, const uint8_t* bytes, uint64_t n)
{
    if (!s->capture) {
        return;
    }
    if (n > s->captureCapacity - s->captureSize) {
        // Double the copy's room (up to the limit), or give the copy up.
        uint64_t room = s->captureCapacity;
        while (room < s->captureLimit && n > room - s->captureSize) {
            room = room > s->captureLimit / 2 ? s->captureLimit : room * 2;
        }
        uint8_t* grown = n <= room - s->captureSize ? AllocCapture(room) : nullptr;
        if (!grown) {
            DropCapture(s);
            return;
        }
        std::memcpy(grown, s->capture, s->captureSize);
        JpegFreeCapture(s->capture);
        s->capture = grown;
        s->captureCapacity = UsableRoom(s);
    }
    std::memcpy(s->capture + s->captureSize, bytes, n);
    s->captureSize += n;
}

uint8_t* JpegTakeCapture(JpegStream* s, uint64_t* size)
{
    uint8_t* bytes = nullptr;
    if (s->capture && s->captureSize == s->highWater && s->position == s->highWater) {
        bytes = s->capture;
        *size = s->captureSize;
        s->capture = nullptr;
    }
    DropCapture(s);
    return bytes;
}

void JpegFreeCapture(uint8_t* bytes)
{
    if (!bytes) {
        return;
    }
    {
        std::lock_guard<std::mutex> hold(g_spareLock);
        if (!g_spare || RoomOf(g_spare) < RoomOf(bytes)) {
            std::swap(g_spare, bytes);
        }
    }
    if (bytes) {
        delete[](bytes - sizeof(CaptureHeader));
    }
}

void JpegFreeSpareCapture()
{
    uint8_t* spare = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_spareLock);
        spare = std::exchange(g_spare, nullptr);
    }
    if (spare) {
        delete[](spare - sizeof(CaptureHeader));
    }
}

void JpegInitMemoryStream(JpegStream* s, const uint8_t* data, uint64_t capacity, uint16_t* status)
{
    *s = JpegStream{};
    s->ops = &kMemoryOps;
    s->data = const_cast<uint8_t*>(data);
    s->capacity = data ? capacity : 0;
    s->status = status;
}

void JpegInitSinkStream(JpegStream* s, uint8_t* window, uint64_t capacity, uint16_t* status,
                        bool (*sink)(void* context, const uint8_t* bytes, uint64_t n), void* context)
{
    JpegInitMemoryStream(s, window, capacity, status);
    s->sink = sink;
    s->sinkContext = context;
}

bool JpegFlushSink(JpegStream* s)
{
    if (!s->sink) {
        return false;
    }
    if (s->position == 0) {
        return true;
    }
    const uint64_t n = s->position;
    s->position = 0;
    s->sunk += n;
    return s->sink(s->sinkContext, s->data, n);
}
