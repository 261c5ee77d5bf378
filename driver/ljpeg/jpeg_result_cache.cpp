// The kept result of the last measuring call, and the hash of the pixel rows that keys it.
#include "ljpeg/jpeg_result_cache.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

#include "ljpeg/jpeg_encoder.h"

namespace {

// ---- the hash of the pixel rows ---------------------------------------------------------------

constexpr int kLanes = 16;  // sixteen 64-bit lanes: 128 bytes a step
constexpr uint64_t kLaneFactor = 0x9FB21C651E98DF25ull;

inline uint64_t Mix(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A per-process starting value, so that nobody can prepare two pictures that hash alike.
uint64_t ProcessSeed()
{
    static const uint64_t seed = [] {
        uint64_t s = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        try {
            std::random_device device;
            s ^= (static_cast<uint64_t>(device()) << 32) | device();
        } catch (...) {
            // No random source: the clock alone.
        }
        return Mix(s);
    }();
    return seed;
}

// Each lane takes every sixteenth 64-bit word: lane := rotl(lane ^ word, 29) x odd constant. The
// rotation brings the high bits back down, so that every bit of every word reaches the lane.
// The loop is written over vectors of `Words` (four or eight lanes), which stay in registers from
// the first step to the last; each lane's chain of a multiplication per step is what bounds it, so
// it runs as fast as the processor multiplies 64-bit lanes side by side.
template <class Words>
[[gnu::always_inline]] inline void HashLanesIn(const uint8_t* p, uint64_t steps, uint64_t lanes[kLanes])
{
    constexpr int kVectors = static_cast<int>(kLanes * sizeof(uint64_t) / sizeof(Words));
    Words h[kVectors];
    std::memcpy(h, lanes, sizeof h);
    for (uint64_t s = 0; s < steps; ++s, p += 8 * kLanes) {
        for (int i = 0; i < kVectors; ++i) {
            Words d;
            std::memcpy(&d, p + sizeof d * i, sizeof d);  // host order: the hash never leaves the process
            const Words x = h[i] ^ d;
            h[i] = ((x << 29) | (x >> 35)) * kLaneFactor;
        }
    }
    std::memcpy(lanes, h, sizeof h);
}

typedef uint64_t HashWords4 __attribute__((vector_size(32)));
typedef uint64_t HashWords8 __attribute__((vector_size(64)));

// Only AVX-512 multiplies 64-bit lanes as vector instructions: where the encoder's copies exist
// (x86-64 with GCC) the loop gets a copy for x86-64-v4 in 512-bit vectors, picked when the
// processor has it, and copies for x86-64-v3 and the base in 256-bit vectors, which serve those
// better (-DJPEG_HASH_CLONES= turns the copies off).
#ifndef JPEG_HASH_CLONES
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define JPEG_HASH_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#define JPEG_HASH_WIDE 1
#endif
#endif
#endif
#ifndef JPEG_HASH_CLONES
#define JPEG_HASH_CLONES
#endif

JPEG_HASH_CLONES void HashLanesNarrow(const uint8_t* p, uint64_t steps, uint64_t lanes[kLanes])
{
    HashLanesIn<HashWords4>(p, steps, lanes);
}

#if defined(JPEG_HASH_WIDE)
__attribute__((target("arch=x86-64-v4"))) void HashLanesWide(const uint8_t* p, uint64_t steps, uint64_t lanes[kLanes])
{
    HashLanesIn<HashWords8>(p, steps, lanes);
}

void HashLanes(const uint8_t* p, uint64_t steps, uint64_t lanes[kLanes])
{
    static const bool wide = __builtin_cpu_supports("x86-64-v4");
    (wide ? HashLanesWide : HashLanesNarrow)(p, steps, lanes);
}
#else
void HashLanes(const uint8_t* p, uint64_t steps, uint64_t lanes[kLanes]) { HashLanesNarrow(p, steps, lanes); }
#endif

void HashBytes(const uint8_t* p, uint64_t n, uint64_t out[2])
{
    const uint64_t seed = ProcessSeed();
    uint64_t lanes[kLanes];
    for (int i = 0; i < kLanes; ++i) {
        lanes[i] = Mix(seed + static_cast<uint64_t>(i));
    }
    const uint64_t steps = n / (8 * kLanes);
    HashLanes(p, steps, lanes);
    uint8_t tail[8 * kLanes] = {};
    std::memcpy(tail, p + steps * 8 * kLanes, n - steps * 8 * kLanes);
    HashLanes(tail, 1, lanes);
    // Two independent folds of the lanes and the length.
    uint64_t a = Mix(n ^ seed), b = Mix(n + 0x632BE59BD9B4E019ull);
    for (int i = 0; i < kLanes; ++i) {
        a = Mix(a ^ lanes[i]);
        b = Mix(b + Mix(lanes[i] ^ (0xD6E8FEB86659FD93ull * static_cast<uint64_t>(i + 1))));
    }
    out[0] = a;
    out[1] = b;
}

// ---- the entry ----------------------------------------------------------------------------------

struct CacheKey {
    const BYTE* pixels;
    DWORD cbPixels;
    DWORD width, height;
    WORD bitCount;
    BYTE quality, sampling;
    bool blueFirst;
    uint64_t hash[2];
};

bool SameKey(const CacheKey& a, const CacheKey& b)
{
    return a.pixels == b.pixels && a.cbPixels == b.cbPixels && a.width == b.width && a.height == b.height &&
           a.bitCount == b.bitCount && a.quality == b.quality && a.sampling == b.sampling &&
           a.blueFirst == b.blueFirst && a.hash[0] == b.hash[0] && a.hash[1] == b.hash[1];
}

CacheKey KeyOf(const JPEGENCDESC* desc, const uint64_t hash[2])
{
    return CacheKey{desc->pPixels,   desc->cbPixels,   desc->nWidth,           desc->nHeight,     desc->wBitCount,
                    desc->byQuality, desc->bySampling, desc->byBlueFirst == 1, {hash[0], hash[1]}};
}

struct Entry {
    CacheKey key;
    uint8_t* bytes = nullptr;
    uint64_t size = 0;
};

std::mutex g_lock;
Entry g_entry;

// Takes the entry out of the cache: the caller frees it.
Entry TakeEntry()
{
    std::lock_guard<std::mutex> hold(g_lock);
    Entry e = g_entry;
    g_entry = Entry{};
    return e;
}

}  // namespace

bool JpegHashBegin(const JPEGENCDESC* desc, JpegPixelHash* h)
{
    if (!desc->pPixels || desc->nWidth == 0 || desc->nHeight == 0) {
        return false;
    }
    // Every row but the top one whole, then the top row's pixels.
    const uint64_t rowBytes = JpegRowBytes(desc->nWidth, desc->wBitCount);
    const uint64_t pixelBytes = (static_cast<uint64_t>(desc->nWidth) * desc->wBitCount + 7) / 8;
    const uint64_t rowsBelow = desc->nHeight - 1u;
    if (rowBytes == 0 || rowsBelow > desc->cbPixels / rowBytes || pixelBytes > desc->cbPixels - rowsBelow * rowBytes) {
        return false;
    }
    h->pixels = desc->pPixels;
    h->rowBytes = rowBytes;
    h->pixelBytes = pixelBytes;
    h->height = desc->nHeight;
    h->nextRow = 0;
    const uint64_t total = rowsBelow * rowBytes + pixelBytes;
    h->fold[0] = Mix(total ^ ProcessSeed());
    h->fold[1] = Mix(total + 0x632BE59BD9B4E019ull);
    return true;
}

void JpegHashRowsTo(JpegPixelHash* h, uint64_t rows)
{
    const uint64_t end = rows < h->height ? rows : h->height;
    while (h->nextRow < end) {
        // Image rows first .. last - 1 (top-down) lie in the block from row height - last on.
        const uint64_t first = h->nextRow;
        const uint64_t last = first + kJpegHashBand < h->height ? first + kJpegHashBand : h->height;
        const uint8_t* start = h->pixels + (h->height - last) * h->rowBytes;
        const uint64_t size = first == 0 ? (last - 1) * h->rowBytes + h->pixelBytes : (last - first) * h->rowBytes;
        uint64_t band[2];
        HashBytes(start, size, band);
        h->fold[0] = Mix(h->fold[0] ^ band[0]);
        h->fold[1] = Mix(h->fold[1] + Mix(band[1] ^ (0xD6E8FEB86659FD93ull * (first + 1))));
        h->nextRow = last;
    }
}

void JpegHashEnd(JpegPixelHash* h, uint64_t hash[2])
{
    JpegHashRowsTo(h, h->height);
    hash[0] = h->fold[0];
    hash[1] = h->fold[1];
}

bool JpegHashPixels(const JPEGENCDESC* desc, uint64_t hash[2])
{
    JpegPixelHash h;
    if (!JpegHashBegin(desc, &h)) {
        return false;
    }
    JpegHashEnd(&h, hash);
    return true;
}

void JpegCacheStore(const JPEGENCDESC* desc, const uint64_t hash[2], uint8_t* bytes, uint64_t size)
{
    Entry e;
    e.key = KeyOf(desc, hash);
    e.bytes = bytes;
    e.size = size;
    Entry old;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        old = g_entry;
        g_entry = e;
    }
    JpegFreeCapture(old.bytes);
}

bool JpegCacheHandOut(JPEGENCDESC* desc)
{
    Entry e = TakeEntry();
    if (!e.bytes) {
        return false;
    }
    uint64_t hash[2] = {};
    const bool match =
        desc->pOutput && e.size <= desc->cbOutput && JpegHashPixels(desc, hash) && SameKey(e.key, KeyOf(desc, hash));
    if (match) {
        std::memcpy(desc->pOutput, e.bytes, e.size);
        desc->cbOutput = static_cast<DWORD>(e.size);
    }
    JpegFreeCapture(e.bytes);
    return match;
}

void JpegCacheClear() { JpegFreeCapture(TakeEntry().bytes); }
