// Row fetchers: read one MCU of pixels from the bottom-up pixel block, convert them to Y, Cb, Cr
// and repeat the image's right column and bottom row into the rest of the MCU.
#include <cstring>

#include "common/system/byte_order.h"
#include "ljpeg/jpeg_encoder.h"

namespace {

// Pixel formats: bytes per pixel and how one pixel splits into R, G, B.
struct Gray8 {
    static constexpr int kBytes = 1;
};

template <bool BlueFirst>
struct Rgb16 {
    static constexpr int kBytes = 2;
    static void Split(const uint8_t* p, uint8_t* r, uint8_t* g, uint8_t* b)
    {
        // 5-5-5 little-endian; each field multiplied by 8.
        const unsigned v = LoadLe16(p);
        const uint8_t lo = static_cast<uint8_t>((v & 0x1F) << 3);
        const uint8_t hi = static_cast<uint8_t>(((v >> 10) & 0x1F) << 3);
        *g = static_cast<uint8_t>(((v >> 5) & 0x1F) << 3);
        *r = BlueFirst ? hi : lo;
        *b = BlueFirst ? lo : hi;
    }
};

template <bool BlueFirst, int Bytes>
struct RgbBytes {
    static constexpr int kBytes = Bytes;
    static void Split(const uint8_t* p, uint8_t* r, uint8_t* g, uint8_t* b)
    {
        *r = BlueFirst ? p[2] : p[0];
        *g = p[1];
        *b = BlueFirst ? p[0] : p[2];
    }
};

// Where the pixels of one MCU line start, and how many lie inside the image; false when the
// pixels read would pass the end of the pixel block.
bool LocateLine(const JpegSource* s, uint64_t row, uint64_t x0, int bytesPerPixel, uint32_t count, const uint8_t** line)
{
    // The pixel block is bottom-up: image row r is (height - 1 - r) rows from its start.
    const uint64_t rowsUp = s->height - 1 - row;
    const uint64_t limit = s->input->capacity;
    if (rowsUp > s->rowsInBlock) {
        return false;  // starts past the block (and rowsUp * rowBytes might not fit 64 bits)
    }
    const uint64_t start = rowsUp * s->rowBytes;
    const uint64_t first = x0 * static_cast<uint64_t>(bytesPerPixel);  // x0 < width, no overflow
    const uint64_t bytes = static_cast<uint64_t>(count) * static_cast<uint64_t>(bytesPerPixel);
    if (start > limit || first > limit - start || bytes > limit - start - first) {
        return false;
    }
    *line = s->input->data + start + first;
    return true;
}

// Common frame of every fetcher: lines inside the image are converted by `convertLine`, the lines
// below it repeat the line above.
template <typename Format, typename ConvertLine>
bool FetchLines(const JpegSource* s, uint64_t mcuX, uint64_t mcuY, ConvertLine convertLine)
{
    const uint64_t x0 = mcuX * s->mcuWidth;
    const uint64_t y0 = mcuY * s->mcuHeight;
    if (x0 >= s->width || y0 >= s->height) {
        return false;  // an MCU with no pixel of the image
    }
    const uint64_t across = s->width - x0;
    const uint32_t count = across < s->mcuWidth ? static_cast<uint32_t>(across) : s->mcuWidth;
    for (uint32_t ly = 0; ly < s->mcuHeight; ++ly) {
        const uint64_t row = y0 + ly;
        if (row >= s->height) {
            convertLine(ly, nullptr, count);  // repeat the line above
            continue;
        }
        const uint8_t* line = nullptr;
        if (!LocateLine(s, row, x0, Format::kBytes, count, &line)) {
            *s->input->status = static_cast<uint16_t>(*s->input->status + JPEG_ERR_STREAM);
            return false;
        }
        convertLine(ly, line, count);
    }
    return true;
}

inline void RepeatRight(uint8_t* line, uint32_t count, uint32_t width)
{
    std::memset(line + count, line[count - 1], width - count);
}

bool FetchGray(const JpegSource* s, uint64_t mcuX, uint64_t mcuY, JpegMcu* mcu)
{
    const uint32_t w = s->mcuWidth;
    const uint64_t x0 = mcuX * w, y0 = mcuY * s->mcuHeight;
    if (x0 + w <= s->width && y0 + s->mcuHeight <= s->height) {
        // Wholly inside: the samples are read where they are. The MCU's top line lies highest in
        // the bottom-up block, so when it is inside the block all the others are too.
        const uint8_t* top = nullptr;
        if (!LocateLine(s, y0, x0, 1, w, &top)) {
            *s->input->status = static_cast<uint16_t>(*s->input->status + JPEG_ERR_STREAM);
            return false;
        }
        mcu->yPlane = top;
        mcu->yStride = -static_cast<ptrdiff_t>(s->rowBytes);
        return true;
    }
    mcu->yPlane = mcu->y;
    mcu->yStride = 16;
    return FetchLines<Gray8>(s, mcuX, mcuY, [&](uint32_t ly, const uint8_t* line, uint32_t count) {
        uint8_t* y = mcu->y + ly * 16;
        if (!line) {
            std::memcpy(y, y - 16, w);
            return;
        }
        std::memcpy(y, line, count);
        if (count < w) {
            RepeatRight(y, count, w);
        }
    });
}

template <typename Format>
JPEG_VECTOR_CLONES bool FetchColour(const JpegSource* s, uint64_t mcuX, uint64_t mcuY, JpegMcu* mcu)
{
    mcu->yPlane = mcu->y;
    mcu->yStride = 16;
    // Split every pixel into the R, G, B planes first (repeating the last pixel of a line to the
    // full sixteen, which repeats its Y, Cb, Cr), then convert the whole MCU in one go.
    const bool ok = FetchLines<Format>(s, mcuX, mcuY, [&](uint32_t ly, const uint8_t* line, uint32_t count) {
        uint8_t* r = mcu->r + ly * 16;
        uint8_t* g = mcu->g + ly * 16;
        uint8_t* b = mcu->b + ly * 16;
        if (!line) {
            std::memcpy(r, r - 16, 16);
            std::memcpy(g, g - 16, 16);
            std::memcpy(b, b - 16, 16);
            return;
        }
        if (count == 16) {
            for (uint32_t i = 0; i < 16; ++i) {  // the usual case: a fixed count the compiler unrolls
                Format::Split(line + i * Format::kBytes, &r[i], &g[i], &b[i]);
            }
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            Format::Split(line + i * Format::kBytes, &r[i], &g[i], &b[i]);
        }
        for (uint32_t i = count; i < 16; ++i) {
            r[i] = r[count - 1];
            g[i] = g[count - 1];
            b[i] = b[count - 1];
        }
    });
    if (ok) {
        JpegConvertMcu(mcu, static_cast<int>(s->mcuHeight));
    }
    return ok;
}

}  // namespace

JPEG_VECTOR_CLONES void JpegConvertMcu(JpegMcu* mcu, int lines)
{
    // Y = (77 R + 150 G + 29 B + 128) >> 8 fits 16 bits unsigned. For Cb and Cr the defining
    // ((128 B - 43 R - 85 G + 128) >> 8) + 128, limited to 255, equals the form below, whose every
    // step stays within 0..32768 (checked for all 2^24 inputs), so the loop runs on 16-bit lanes.
    const int count = lines * 16;
    for (int i = 0; i < count; ++i) {
        const uint16_t R = mcu->r[i], G = mcu->g[i], B = mcu->b[i];
        mcu->y[i] = static_cast<uint8_t>(static_cast<uint16_t>(77 * R + 150 * G + 29 * B + 128) >> 8);
        const uint16_t sb = static_cast<uint16_t>(32896 - 43 * R - 85 * G);
        const uint16_t vb = static_cast<uint16_t>(((sb >> 1) + 64 * B) >> 7);
        mcu->cb[i] = static_cast<uint8_t>(vb > 255 ? 255 : vb);
        const uint16_t sr = static_cast<uint16_t>(32896 - 107 * G - 21 * B);
        const uint16_t vr = static_cast<uint16_t>(((sr >> 1) + 64 * R) >> 7);
        mcu->cr[i] = static_cast<uint8_t>(vr > 255 ? 255 : vr);
    }
}

JpegFetchFn JpegSelectFetcher(int bitCount, bool blueFirst)
{
    switch (bitCount) {
    case 8:
        return FetchGray;
    case 16:
        return blueFirst ? FetchColour<Rgb16<true>> : FetchColour<Rgb16<false>>;
    case 24:
        return blueFirst ? FetchColour<RgbBytes<true, 3>> : FetchColour<RgbBytes<false, 3>>;
    case 32:
        return blueFirst ? FetchColour<RgbBytes<true, 4>> : FetchColour<RgbBytes<false, 4>>;
    default:
        return nullptr;
    }
}

uint64_t JpegRowBytes(uint64_t width, int bitCount)
{
    if (bitCount == 32) {
        return width * 4;
    }
    return (width * static_cast<uint64_t>(bitCount) + 31) / 32 * 4;
}
