// Row fetchers: read one MCU of pixels from the bottom-up pixel block, convert them to Y, Cb, Cr
// and repeat the image's right column and bottom row into the rest of the MCU.
#include <cstring>

#include "jpeg_encoder.h"

namespace {

struct Ycc {
    uint8_t y, cb, cr;
};

inline Ycc ToYcc(int r, int g, int b)
{
    int y = (77 * r + 150 * g + 29 * b + 128) >> 8;
    int cb = ((128 * b - 43 * r - 85 * g + 128) >> 8) + 128;
    int cr = ((128 * r - 107 * g - 21 * b + 128) >> 8) + 128;
    return {static_cast<uint8_t>(y), static_cast<uint8_t>(cb > 255 ? 255 : cb),
            static_cast<uint8_t>(cr > 255 ? 255 : cr)};
}

// Pixel formats: bytes per pixel and the conversion of one pixel.
struct Gray8 {
    static constexpr int kBytes = 1;
};

template <bool BlueFirst>
struct Rgb16 {
    static constexpr int kBytes = 2;
    static Ycc Convert(const uint8_t* p)
    {
        // 5-5-5 little-endian; each field multiplied by 8.
        unsigned v = p[0] | (p[1] << 8);
        int lo = static_cast<int>(v & 0x1F) << 3;
        int mid = static_cast<int>((v >> 5) & 0x1F) << 3;
        int hi = static_cast<int>((v >> 10) & 0x1F) << 3;
        return BlueFirst ? ToYcc(hi, mid, lo) : ToYcc(lo, mid, hi);
    }
};

template <bool BlueFirst, int Bytes>
struct RgbBytes {
    static constexpr int kBytes = Bytes;
    static Ycc Convert(const uint8_t* p) { return BlueFirst ? ToYcc(p[2], p[1], p[0]) : ToYcc(p[0], p[1], p[2]); }
};

// Where the pixels of one MCU line start, and how many lie inside the image; false when the
// pixels read would pass the end of the pixel block.
bool LocateLine(const JpegSource* s, uint64_t row, uint64_t x0, int bytesPerPixel, uint32_t count,
                const uint8_t** line)
{
    // The pixel block is bottom-up: image row r is (height - 1 - r) rows from its start.
    const uint64_t rowsUp = s->height - 1 - row;
    const uint64_t limit = s->input->capacity;
    if (rowsUp != 0 && s->rowBytes > limit / rowsUp) {
        return false;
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
bool FetchColour(const JpegSource* s, uint64_t mcuX, uint64_t mcuY, JpegMcu* mcu)
{
    const uint32_t w = s->mcuWidth;
    return FetchLines<Format>(s, mcuX, mcuY, [&](uint32_t ly, const uint8_t* line, uint32_t count) {
        uint8_t* y = mcu->y + ly * 16;
        uint8_t* cb = mcu->cb + ly * 16;
        uint8_t* cr = mcu->cr + ly * 16;
        if (!line) {
            std::memcpy(y, y - 16, w);
            std::memcpy(cb, cb - 16, w);
            std::memcpy(cr, cr - 16, w);
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            Ycc c = Format::Convert(line + i * Format::kBytes);
            y[i] = c.y;
            cb[i] = c.cb;
            cr[i] = c.cr;
        }
        if (count < w) {
            RepeatRight(y, count, w);
            RepeatRight(cb, count, w);
            RepeatRight(cr, count, w);
        }
    });
}

}  // namespace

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
