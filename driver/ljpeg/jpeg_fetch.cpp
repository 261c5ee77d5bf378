// Row fetchers: read a strip of MCUs from the pixel block (bottom-up, or top-down rows), convert
// it to Y, Cb, Cr and repeat the image's right column and bottom row into the rest of the strip;
// the chroma down-sampling of a strip.
#include <cstring>

#include "ljpeg/jpeg_encoder.h"

namespace {

// Colour pixel formats: bytes per pixel and the order of the channels (SplitSixteenWide splits
// them: 5-5-5 little-endian fields, each multiplied by 8, or one byte each).
template <bool BlueFirst>
struct Rgb16 {
    static constexpr int kBytes = 2;
    static constexpr bool kByteChannels = false;
    static constexpr bool kBlueFirst = BlueFirst;
};

template <bool BlueFirst, int Bytes>
struct RgbBytes {
    static constexpr int kBytes = Bytes;
    static constexpr bool kByteChannels = true;
    static constexpr bool kBlueFirst = BlueFirst;
};

// Where the pixels of one strip line start; false when the pixels read would pass the end of the
// pixel block (JPEG_ERR_STREAM is added to the status word then).
bool LocateLine(const JpegSource* s, uint64_t row, uint64_t x0, int bytesPerPixel, uint64_t count, const uint8_t** line)
{
    // In the bottom-up pixel block image row r is (height - 1 - r) rows from its start; a band
    // starts at its first row.
    uint64_t rowsUp = s->topDown ? row : s->height - 1 - row;
    uint64_t rowsInBlock = s->rowsInBlock;
    if (s->bands) {
        rowsUp = row >= s->bands->firstRow ? row - s->bands->firstRow : UINT64_MAX;
        rowsInBlock = s->bands->rows;
    }
    const uint64_t limit = s->input->capacity;
    const uint64_t first = x0 * static_cast<uint64_t>(bytesPerPixel);  // x0 < width, no overflow
    const uint64_t bytes = count * static_cast<uint64_t>(bytesPerPixel);
    // rowsUp above rowsInBlock starts past the block (and rowsUp * rowBytes might not fit 64 bits).
    const uint64_t start = rowsUp <= rowsInBlock ? rowsUp * s->rowBytes : limit + 1;
    if (start > limit || first > limit - start || bytes > limit - start - first) {
        *s->input->status = static_cast<uint16_t>(*s->input->status + JPEG_ERR_STREAM);
        return false;
    }
    *line = s->input->data + start + first;
    return true;
}

// The columns of a strip: the first pixel, how many the strip spans and how many lie inside the
// image. False when none does.
struct StripColumns {
    uint64_t x0;
    uint32_t span;
    uint32_t inside;
};

bool ColumnsOf(const JpegSource* s, uint64_t mcuX, uint32_t mcuCount, StripColumns* c)
{
    c->x0 = mcuX * s->mcuWidth;
    if (c->x0 >= s->width) {
        return false;
    }
    c->span = mcuCount * s->mcuWidth;
    const uint64_t across = s->width - c->x0;
    c->inside = across < c->span ? static_cast<uint32_t>(across) : c->span;
    return true;
}

// Repeats the last of `inside` samples of a line up to `span`.
inline void RepeatRight(uint8_t* line, uint32_t inside, uint32_t span)
{
    if (inside < span) {
        std::memset(line + inside, line[inside - 1], span - inside);
    }
}

bool FetchGray(const JpegSource* s, uint64_t mcuX, uint64_t mcuY, uint32_t mcuCount, JpegStrip* strip)
{
    StripColumns c;
    const uint64_t y0 = mcuY * s->mcuHeight;
    if (!ColumnsOf(s, mcuX, mcuCount, &c) || y0 >= s->height) {
        return false;  // a strip with no pixel of the image
    }
    if (c.inside == c.span && y0 + s->mcuHeight <= s->height) {
        // Wholly inside: the samples are read where they are. The strip's top and bottom lines
        // lie at the ends of its span of the block, so when they are inside it all the others are.
        const uint8_t* top = nullptr;
        const uint8_t* bottom = nullptr;
        if (!LocateLine(s, y0, c.x0, 1, c.span, &top) ||
            !LocateLine(s, y0 + s->mcuHeight - 1, c.x0, 1, c.span, &bottom)) {
            return false;
        }
        strip->yPlane = top;
        strip->yStride = s->topDown ? static_cast<ptrdiff_t>(s->rowBytes) : -static_cast<ptrdiff_t>(s->rowBytes);
        return true;
    }
    strip->yPlane = strip->y;
    strip->yStride = kJpegStripWidth;
    for (uint32_t ly = 0; ly < s->mcuHeight; ++ly) {
        uint8_t* y = strip->y + ly * kJpegStripWidth;
        const uint8_t* line = nullptr;
        if (y0 + ly >= s->height) {
            std::memcpy(y, y - kJpegStripWidth, c.span);  // the last row repeated downwards
            continue;
        }
        if (!LocateLine(s, y0 + ly, c.x0, 1, c.inside, &line)) {
            return false;
        }
        std::memcpy(y, line, c.inside);
        RepeatRight(y, c.inside, c.span);
    }
    return true;
}

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint8_t Bytes32 __attribute__((vector_size(32)));
typedef uint16_t Words16 __attribute__((vector_size(32)));
typedef uint32_t Dwords8 __attribute__((vector_size(32)));

// Y, Cb, Cr of sixteen pixels in 16-bit lanes. For Cb and Cr the defining
// ((128 B - 43 R - 85 G + 128) >> 8) + 128, limited to 255, equals the form below, whose every step
// stays within 0..32768 (checked for all 2^24 inputs by the tests); its largest result is 256,
// which v - (v >> 8) limits to 255.
struct YccLanes {
    Words16 y, cb, cr;
};

// Byte 3 p + C of each 24-byte half of 48 bytes (eight pixels of three bytes) into 16-bit lane p of
// that half, from `low` (bytes 0-15 of each half in each 128-bit half) and `high` (bytes 8-23):
// one byte shuffle of each, a blend of words and a mask, all within 128-bit halves.
template <int C>
inline void PickThirdWide(const Bytes32& low, const Bytes32& high, Words16& out)
{
#define JPEG_LOW(p) ((3 * (p) + C) & 15)
#define JPEG_HIGH(p) ((3 * (p) + C - 8) & 15)
#define JPEG_FROM(p) ((3 * (p) + C) < 16 ? (p) : 16 + (p))
    const Bytes32 a = __builtin_shufflevector(
        low, low, JPEG_LOW(0), 0, JPEG_LOW(1), 0, JPEG_LOW(2), 0, JPEG_LOW(3), 0, JPEG_LOW(4), 0, JPEG_LOW(5), 0,
        JPEG_LOW(6), 0, JPEG_LOW(7), 0, 16 + JPEG_LOW(0), 16, 16 + JPEG_LOW(1), 16, 16 + JPEG_LOW(2), 16,
        16 + JPEG_LOW(3), 16, 16 + JPEG_LOW(4), 16, 16 + JPEG_LOW(5), 16, 16 + JPEG_LOW(6), 16, 16 + JPEG_LOW(7), 16);
    const Bytes32 b = __builtin_shufflevector(high, high, JPEG_HIGH(0), 0, JPEG_HIGH(1), 0, JPEG_HIGH(2), 0,
                                              JPEG_HIGH(3), 0, JPEG_HIGH(4), 0, JPEG_HIGH(5), 0, JPEG_HIGH(6), 0,
                                              JPEG_HIGH(7), 0, 16 + JPEG_HIGH(0), 16, 16 + JPEG_HIGH(1), 16,
                                              16 + JPEG_HIGH(2), 16, 16 + JPEG_HIGH(3), 16, 16 + JPEG_HIGH(4), 16,
                                              16 + JPEG_HIGH(5), 16, 16 + JPEG_HIGH(6), 16, 16 + JPEG_HIGH(7), 16);
    const Words16 words = __builtin_shufflevector(
        (Words16)a, (Words16)b, JPEG_FROM(0), JPEG_FROM(1), JPEG_FROM(2), JPEG_FROM(3), JPEG_FROM(4), JPEG_FROM(5),
        JPEG_FROM(6), JPEG_FROM(7), JPEG_FROM(0) + 8, JPEG_FROM(1) + 8, JPEG_FROM(2) + 8, JPEG_FROM(3) + 8,
        JPEG_FROM(4) + 8, JPEG_FROM(5) + 8, JPEG_FROM(6) + 8, JPEG_FROM(7) + 8);
#undef JPEG_LOW
#undef JPEG_HIGH
#undef JPEG_FROM
    out = words & 0xFF;
}

// Bytes 0, 1 and 2 of each of sixteen four-byte pixels at p into 16-bit lane p, pixels 0-7 in the
// low 128 bits and 8-15 in the high, all within 128-bit halves after the load: pixels 0-3 and 8-11
// are loaded into the halves of u, 4-7 and 12-15 into those of v; one byte shuffle of each groups
// its pixels' bytes by position (dword k of a half: byte k of its four pixels), one interleave of
// dwords pairs each position's dwords of u and v (pixels 0-7, 8-15), and one interleave with zeros
// widens each position's bytes.
inline void SplitFourBytesWide(const uint8_t* p, Words16& first, Words16& second, Words16& third)
{
    Bytes16 part[4];
    std::memcpy(&part[0], p, 16);
    std::memcpy(&part[1], p + 16, 16);
    std::memcpy(&part[2], p + 32, 16);
    std::memcpy(&part[3], p + 48, 16);
    const Bytes32 u = __builtin_shufflevector(part[0], part[2], 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                              16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
    const Bytes32 v = __builtin_shufflevector(part[1], part[3], 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                              16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
#define JPEG_BY_POSITION                                                                                               \
    0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 16, 20, 24, 28, 17, 21, 25, 29, 18, 22, 26, 30, 19, 23, 27, 31
    const Dwords8 gu = (Dwords8)__builtin_shufflevector(u, u, JPEG_BY_POSITION);
    const Dwords8 gv = (Dwords8)__builtin_shufflevector(v, v, JPEG_BY_POSITION);
#undef JPEG_BY_POSITION
    // Positions 0 and 1 of pixels 0-3, 4-7 (low half) and 8-11, 12-15 (high half); then 2 and 3.
    const Bytes32 zeroOne = (Bytes32)__builtin_shufflevector(gu, gv, 0, 8, 1, 9, 4, 12, 5, 13);
    const Bytes32 twoThree = (Bytes32)__builtin_shufflevector(gu, gv, 2, 10, 3, 11, 6, 14, 7, 15);
    const Bytes32 zero{};
#define JPEG_WIDEN(at)                                                                                                 \
    (at), 32 + (at), (at) + 1, 33 + (at), (at) + 2, 34 + (at), (at) + 3, 35 + (at), (at) + 4, 36 + (at), (at) + 5,     \
        37 + (at), (at) + 6, 38 + (at), (at) + 7, 39 + (at), (at) + 16, 48 + (at), (at) + 17, 49 + (at), (at) + 18,    \
        50 + (at), (at) + 19, 51 + (at), (at) + 20, 52 + (at), (at) + 21, 53 + (at), (at) + 22, 54 + (at), (at) + 23,  \
        55 + (at)
    first = (Words16)__builtin_shufflevector(zeroOne, zero, JPEG_WIDEN(0));
    second = (Words16)__builtin_shufflevector(zeroOne, zero, JPEG_WIDEN(8));
    third = (Words16)__builtin_shufflevector(twoThree, zero, JPEG_WIDEN(0));
#undef JPEG_WIDEN
}

// Sixteen pixels split into R, G, B in 16-bit lanes, pixel p into lane p. Three-byte pixels are
// picked straight into the lanes, pixels 0-7 in the low 128 bits and 8-15 in the high, and so are
// four-byte pixels (SplitFourBytesWide); 5-5-5 pixels by shifting and masking their 16-bit lanes.
template <typename Format>
inline void SplitSixteenWide(const uint8_t* p, Words16& r, Words16& g, Words16& b)
{
    if constexpr (!Format::kByteChannels) {
        Words16 v;  // little-endian pixels: the byte order of the processors this is built for
        std::memcpy(&v, p, sizeof v);
        // Each field times 8 by one shift and one mask: field k, ((v >> 5k) & 0x1F) << 3, is v shifted
        // right by 5k - 3 (left by 3 for k = 0) and masked with 0xF8.
        const Words16 low = (v << 3) & 0xF8, high = (v >> 7) & 0xF8;
        g = (v >> 2) & 0xF8;
        r = Format::kBlueFirst ? high : low;
        b = Format::kBlueFirst ? low : high;
    } else if constexpr (Format::kBytes == 4) {
        Words16 first, second, third;  // bytes 0, 1 and 2 of each pixel
        SplitFourBytesWide(p, first, second, third);
        r = Format::kBlueFirst ? third : first;
        g = second;
        b = Format::kBlueFirst ? first : third;
    } else {
        Bytes16 part[4];
        std::memcpy(&part[0], p, 16);
        std::memcpy(&part[1], p + 24, 16);
        std::memcpy(&part[2], p + 8, 16);
        std::memcpy(&part[3], p + 32, 16);
        const Bytes32 low = __builtin_shufflevector(part[0], part[1], 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                                    15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        const Bytes32 high =
            __builtin_shufflevector(part[2], part[3], 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                    19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
        Words16 first, second, third;  // bytes 0, 1 and 2 of each pixel
        PickThirdWide<0>(low, high, first);
        PickThirdWide<1>(low, high, second);
        PickThirdWide<2>(low, high, third);
        r = Format::kBlueFirst ? third : first;
        g = second;
        b = Format::kBlueFirst ? first : third;
    }
}

// The conversion's multipliers in every lane. The compiler turns a multiplication by a known
// constant into a chain of shifts and adds, several instructions where one multiplication does;
// the empty asm hides their values from it, so the multiplications stay. Filled once per run of
// pixels.
struct YccFactors {
    Words16 r77, g150, b29, r43, g85, g107, b21;
};

inline void LoadFactors(YccFactors& f)
{
    f = YccFactors{Words16{} + 77, Words16{} + 150, Words16{} + 29, Words16{} + 43,
                   Words16{} + 85, Words16{} + 107, Words16{} + 21};
    __asm__("" : "+m"(f));
}

inline YccLanes ConvertLanes(const Words16& R, const Words16& G, const Words16& B, const YccFactors& f)
{
    YccLanes out;
    out.y = (R * f.r77 + G * f.g150 + B * f.b29 + 128) >> 8;
    const Words16 sb = 32896 - R * f.r43 - G * f.g85;
    out.cb = ((sb >> 1) + B * 64) >> 7;
    out.cb -= out.cb >> 8;
    const Words16 sr = 32896 - G * f.g107 - B * f.b21;
    out.cr = ((sr >> 1) + R * 64) >> 7;
    out.cr -= out.cr >> 8;
    return out;
}

inline void StoreBytes(const Words16& v, uint8_t* to)
{
    const Bytes16 b = __builtin_convertvector(v, Bytes16);
    std::memcpy(to, &b, 16);
}

// Y, Cb, Cr of sixteen pixels.
template <typename Format>
inline void ConvertSixteen(const uint8_t* pixels, uint8_t* y, uint8_t* cb, uint8_t* cr, const YccFactors& f)
{
    Words16 r, g, b;
    SplitSixteenWide<Format>(pixels, r, g, b);
    const YccLanes v = ConvertLanes(r, g, b, f);
    StoreBytes(v.y, y);
    StoreBytes(v.cb, cb);
    StoreBytes(v.cr, cr);
}

// Two lines' Y samples (each below 256) as bytes, sixteen to each line: one pack of both lines.
inline void StoreLinePair(const Words16& top, const Words16& bottom, uint8_t* yTop, uint8_t* yBottom)
{
    const Bytes32 t = (Bytes32)top, u = (Bytes32)bottom;
    const Bytes32 both = __builtin_shufflevector(t, u, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32,
                                                 34, 36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 58, 60, 62);
    std::memcpy(yTop, &both, 16);
    std::memcpy(yBottom, reinterpret_cast<const uint8_t*>(&both) + 16, 16);
}

// The 2 x 2 averages, truncated, of two lines' sixteen Cb and Cr samples: eight of each. Each
// 32-bit lane holds a horizontal pair of the two lines' sums (at most 510 each); the pair's sum
// over 4 is the average, Cb's put in byte 0 of the lane and Cr's in byte 1.
inline void StoreQuadAverages(const YccLanes& top, const YccLanes& bottom, uint8_t* cbSub, uint8_t* crSub)
{
    typedef uint32_t Dwords8 __attribute__((vector_size(32)));
    const Dwords8 cb = (Dwords8)(top.cb + bottom.cb);
    const Dwords8 cr = (Dwords8)(top.cr + bottom.cr);
    const Dwords8 both = (((cb & 0xFFFF) + (cb >> 16)) >> 2) | ((((cr & 0xFFFF) + (cr >> 16)) >> 2) << 8);
    const Bytes32 bytes = (Bytes32)both;
    const Bytes16 out = __builtin_shufflevector(bytes, bytes, 0, 4, 8, 12, 16, 20, 24, 28, 1, 5, 9, 13, 17, 21, 25, 29);
    std::memcpy(cbSub, &out, 8);
    std::memcpy(crSub, reinterpret_cast<const uint8_t*>(&out) + 8, 8);
}

// One pixel format's conversion of a run of pixels, sixteen at a time; the last few (fewer than
// sixteen) are read one by one into a zero-filled group, so nothing past the run is read.
template <typename Format>
JPEG_VECTOR_CLONES void ConvertPixels(const uint8_t* pixels, uint32_t count, uint8_t* y, uint8_t* cb, uint8_t* cr)
{
    YccFactors f;
    LoadFactors(f);
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        ConvertSixteen<Format>(pixels + i * Format::kBytes, y + i, cb + i, cr + i, f);
    }
    if (i < count) {
        uint8_t last[16 * Format::kBytes] = {};
        std::memcpy(last, pixels + i * Format::kBytes, (count - i) * Format::kBytes);
        uint8_t oy[16], ob[16], orr[16];
        ConvertSixteen<Format>(last, oy, ob, orr, f);
        std::memcpy(y + i, oy, count - i);
        std::memcpy(cb + i, ob, count - i);
        std::memcpy(cr + i, orr, count - i);
    }
}

// Two lines of `count` pixels (a multiple of sixteen) to their Y samples and the 2 x 2 averages
// of their Cb and Cr samples (count / 2 of each), in one go: the full-resolution chroma is never
// stored.
template <typename Format>
JPEG_VECTOR_CLONES void ConvertLinePairHalved(const uint8_t* top, const uint8_t* bottom, uint32_t count, uint8_t* yTop,
                                              uint8_t* yBottom, uint8_t* cbSub, uint8_t* crSub)
{
    YccFactors f;
    LoadFactors(f);
    for (uint32_t i = 0; i < count; i += 16) {
        Words16 r, g, b;
        SplitSixteenWide<Format>(top + i * Format::kBytes, r, g, b);
        const YccLanes t = ConvertLanes(r, g, b, f);
        SplitSixteenWide<Format>(bottom + i * Format::kBytes, r, g, b);
        const YccLanes u = ConvertLanes(r, g, b, f);
        StoreLinePair(t.y, u.y, yTop + i, yBottom + i);
        StoreQuadAverages(t, u, cbSub + i / 2, crSub + i / 2);
    }
}

// Asks for the pixels of line `row`'s part of the next strip (the next on this line while the
// image goes on to the right, else the first of the next MCU row), which are read only after this
// strip's blocks are coded: the strip's lines lie a whole row apart, a pattern the processor does
// not fetch ahead by itself.
template <typename Format>
inline void PrefetchNextStrip(const JpegSource* s, const StripColumns& c, uint64_t row, const uint8_t* line)
{
    uint64_t next = c.x0 + c.span;
    const uint8_t* from = line + c.span * Format::kBytes;
    if (next >= s->width) {
        if (row + s->mcuHeight >= s->height || s->bands || (s->topDown && row + s->mcuHeight >= s->rowsInBlock)) {
            return;
        }
        // That line lies mcuHeight rows after this one in a top-down block; in the bottom-up block
        // it lies that far before, inside the block.
        next = 0;
        const uint64_t rows = s->mcuHeight * s->rowBytes;
        from = line - c.x0 * Format::kBytes;
        from = s->topDown ? from + rows : from - rows;
    }
    const uint64_t pixels = s->width - next < c.span ? s->width - next : c.span;
    for (uint64_t at = 0; at < pixels * Format::kBytes; at += 64) {
        __builtin_prefetch(from + at);
    }
}

template <typename Format>
bool FetchColour(const JpegSource* s, uint64_t mcuX, uint64_t mcuY, uint32_t mcuCount, JpegStrip* strip)
{
    StripColumns c;
    const uint64_t y0 = mcuY * s->mcuHeight;
    if (!ColumnsOf(s, mcuX, mcuCount, &c) || y0 >= s->height) {
        return false;  // a strip with no pixel of the image
    }
    strip->yPlane = strip->y;
    strip->yStride = kJpegStripWidth;
    strip->chromaHalved = false;
    if (s->mcuWidth == 16 && s->mcuHeight == 16 && c.inside == c.span && y0 + 16 <= s->height) {
        // 2 x 2 sampling, the strip wholly inside the image: each pair of lines goes straight to
        // Y and the down-sampled chroma.
        for (uint32_t ly = 0; ly < 16; ly += 2) {
            const uint8_t* top = nullptr;
            const uint8_t* bottom = nullptr;
            if (!LocateLine(s, y0 + ly, c.x0, Format::kBytes, c.span, &top) ||
                !LocateLine(s, y0 + ly + 1, c.x0, Format::kBytes, c.span, &bottom)) {
                return false;
            }
            PrefetchNextStrip<Format>(s, c, y0 + ly, top);
            PrefetchNextStrip<Format>(s, c, y0 + ly + 1, bottom);
            const size_t sub = size_t(ly / 2) * (kJpegStripWidth / 2);
            ConvertLinePairHalved<Format>(top, bottom, c.span, strip->y + ly * kJpegStripWidth,
                                          strip->y + (ly + 1) * kJpegStripWidth, strip->cbSub + sub,
                                          strip->crSub + sub);
        }
        strip->chromaHalved = true;
        return true;
    }
    for (uint32_t ly = 0; ly < s->mcuHeight; ++ly) {
        const size_t at = size_t(ly) * kJpegStripWidth;
        uint8_t* planes[3] = {strip->y + at, strip->cb + at, strip->cr + at};
        if (y0 + ly >= s->height) {
            for (uint8_t* p : planes) {
                std::memcpy(p, p - kJpegStripWidth, c.span);  // the last row repeated downwards
            }
            continue;
        }
        const uint8_t* line = nullptr;
        if (!LocateLine(s, y0 + ly, c.x0, Format::kBytes, c.inside, &line)) {
            return false;
        }
        PrefetchNextStrip<Format>(s, c, y0 + ly, line);
        ConvertPixels<Format>(line, c.inside, planes[0], planes[1], planes[2]);
        for (uint8_t* p : planes) {
            RepeatRight(p, c.inside, c.span);
        }
    }
    return true;
}

template <bool BlueFirst>
struct Formats {
    using F16 = Rgb16<BlueFirst>;
    using F24 = RgbBytes<BlueFirst, 3>;
    using F32 = RgbBytes<BlueFirst, 4>;
};

}  // namespace

JPEG_VECTOR_CLONES void JpegDownsampleStrip(JpegStrip* strip, uint32_t pixels, int sampling)
{
    const uint32_t half = pixels / 2;  // strips span whole MCUs: `pixels` is even
    for (int p = 0; p < 2; ++p) {
        const uint8_t* full = p == 0 ? strip->cb : strip->cr;
        uint8_t* sub = p == 0 ? strip->cbSub : strip->crSub;
        for (uint32_t y = 0; y < 8; ++y) {
            uint8_t* out = sub + y * (kJpegStripWidth / 2);
            if (sampling == 0) {
                const uint8_t* a = full + 2 * y * kJpegStripWidth;
                const uint8_t* b = a + kJpegStripWidth;
                for (uint32_t x = 0; x < half; ++x) {
                    out[x] = static_cast<uint8_t>((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1]) >> 2);
                }
            } else {
                const uint8_t* a = full + y * kJpegStripWidth;
                for (uint32_t x = 0; x < half; ++x) {
                    out[x] = static_cast<uint8_t>((a[2 * x] + a[2 * x + 1]) >> 1);
                }
            }
        }
    }
}

JpegFetchFn JpegSelectFetcher(int bitCount, bool blueFirst)
{
    switch (bitCount) {
    case 8:
        return FetchGray;
    case 16:
        return blueFirst ? FetchColour<Formats<true>::F16> : FetchColour<Formats<false>::F16>;
    case 24:
        return blueFirst ? FetchColour<Formats<true>::F24> : FetchColour<Formats<false>::F24>;
    case 32:
        return blueFirst ? FetchColour<Formats<true>::F32> : FetchColour<Formats<false>::F32>;
    default:
        return nullptr;
    }
}

JpegConvertFn JpegSelectConverter(int bitCount, bool blueFirst)
{
    switch (bitCount) {
    case 16:
        return blueFirst ? ConvertPixels<Formats<true>::F16> : ConvertPixels<Formats<false>::F16>;
    case 24:
        return blueFirst ? ConvertPixels<Formats<true>::F24> : ConvertPixels<Formats<false>::F24>;
    case 32:
        return blueFirst ? ConvertPixels<Formats<true>::F32> : ConvertPixels<Formats<false>::F32>;
    default:
        return nullptr;
    }
}

bool JpegLoadBand(const JpegSource* src, uint64_t first)
{
    JpegBandReader* bands = src->bands;
    JpegStream* in = src->input;
    const uint64_t count = src->height - first < src->mcuHeight ? src->height - first : src->mcuHeight;
    const BYTE* rows = nullptr;
    in->data = nullptr;
    in->capacity = 0;
    bands->firstRow = first;
    bands->rows = 0;
    if (!bands->io->pfnReadRows(bands->io->pContext, static_cast<DWORD>(first), static_cast<DWORD>(count), &rows) ||
        !rows) {
        *in->status = static_cast<uint16_t>(*in->status + JPEG_ERR_STREAM);
        return false;
    }
    // The last row needs its pixels only.
    in->data = const_cast<uint8_t*>(rows);
    in->capacity = (count - 1) * src->rowBytes + bands->pixelBytes;
    bands->rows = count;
    return true;
}

uint64_t JpegRowBytes(uint64_t width, int bitCount)
{
    if (bitCount == 32) {
        return width * 4;
    }
    return (width * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
}
