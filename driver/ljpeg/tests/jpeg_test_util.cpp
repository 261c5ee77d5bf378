// Helpers for the encoder's tests.
#include "ljpeg/tests/jpeg_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "ljpeg/jpeg_tables.h"
#include "testkit/testkit.h"

namespace jpegtest {

const PixelFormat kFormats[7] = {
    {"gray8", 8, 0},
    {"rgb16-blue-first", 16, 1},
    {"rgb16-red-first", 16, 0},
    {"rgb24-blue-first", 24, 1},
    {"rgb24-red-first", 24, 0},
    {"rgb32-blue-first", 32, 1},
    {"rgb32-red-first", 32, 0},
};

Picture MakePhoto(uint32_t width, uint32_t height, int channels, uint32_t seed)
{
    Picture p{width, height, channels, std::vector<uint8_t>(size_t(width) * height * channels)};
    uint32_t state = seed * 2654435761u + 12345u;
    auto noise = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 24) % 9) - 4;
    };
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                double fx = double(x) / (width > 1 ? width - 1 : 1);
                double fy = double(y) / (height > 1 ? height - 1 : 1);
                double v = 40 + 150 * (0.5 + 0.5 * std::sin(3.0 * fx + 2.0 * c + 1.3 * fy)) * (0.6 + 0.4 * fy);
                if (((x / 23) + (y / 19) + c) % 5 == 0) {
                    v += 35;  // a few edges
                }
                int s = static_cast<int>(v) + noise();
                *(p.At(x, y) + c) = static_cast<uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s);
            }
        }
    }
    return p;
}

Picture MakeUniform(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixel)
{
    Picture p{width, height, static_cast<int>(pixel.size()), {}};
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        p.samples.insert(p.samples.end(), pixel.begin(), pixel.end());
    }
    return p;
}

uint64_t RowBytes(uint32_t width, WORD bitCount)
{
    return bitCount == 32 ? uint64_t(width) * 4 : (uint64_t(width) * bitCount + 31) / 32 * 4;
}

std::vector<uint8_t> PackPixels(const Picture& pic, const PixelFormat& fmt)
{
    const uint64_t rowBytes = RowBytes(pic.width, fmt.bitCount);
    std::vector<uint8_t> out(rowBytes * pic.height, 0);
    for (uint32_t y = 0; y < pic.height; ++y) {
        uint8_t* row = &out[(pic.height - 1 - y) * rowBytes];  // bottom-up
        for (uint32_t x = 0; x < pic.width; ++x) {
            const uint8_t* s = pic.At(x, y);
            if (fmt.bitCount == 8) {
                row[x] = s[0];
                continue;
            }
            const uint8_t r = s[0], g = s[1], b = s[2];
            if (fmt.bitCount == 16) {
                unsigned hi = fmt.blueFirst ? r >> 3 : b >> 3;
                unsigned lo = fmt.blueFirst ? b >> 3 : r >> 3;
                unsigned v = (hi << 10) | ((g >> 3u) << 5) | lo;
                row[2 * x] = static_cast<uint8_t>(v);
                row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                continue;
            }
            uint8_t* d = row + x * (fmt.bitCount / 8);
            d[0] = fmt.blueFirst ? b : r;
            d[1] = g;
            d[2] = fmt.blueFirst ? r : b;
            if (fmt.bitCount == 32) {
                d[3] = 0xA5;  // ignored by the encoder
            }
        }
    }
    return out;
}

Picture Reference(const Picture& pic, const PixelFormat& fmt)
{
    Picture p = pic;
    if (fmt.bitCount == 16) {
        for (auto& s : p.samples) {
            s = static_cast<uint8_t>(s & 0xF8);
        }
    }
    return p;
}

JPEGENCDESC MakeDesc(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, const PixelFormat& fmt,
                     int quality, int sampling)
{
    JPEGENCDESC d{};
    d.pPixels = pixels.data();
    d.cbPixels = static_cast<DWORD>(pixels.size());
    d.nWidth = width;
    d.nHeight = height;
    d.lStride = -static_cast<LONG>(RowBytes(width, fmt.bitCount));
    d.wBitCount = fmt.bitCount;
    d.byQuality = static_cast<BYTE>(quality);
    d.bySampling = static_cast<BYTE>(sampling);
    d.byBlueFirst = fmt.blueFirst;
    return d;
}

PFN_JPEG_ENCODESTART LoadEncoder()
{
    HMODULE module = testkit::LoadDriverModule(u"ZUNTAR_J.DLL");
    if (!module) {
        return nullptr;
    }
    return reinterpret_cast<PFN_JPEG_ENCODESTART>(GetProcAddress(module, "Jpeg_EncodeStart"));
}

std::vector<uint8_t> EncodeTwice(PFN_JPEG_ENCODESTART encode, JPEGENCDESC desc)
{
    desc.pOutput = nullptr;
    desc.cbOutput = 0;
    WORD status = encode(&desc, JPEG_MODE_MEASURE);
    EXPECT_EQ(status, 0) << "measuring call";
    if (status != 0) {
        return {};
    }
    const DWORD measured = desc.cbOutput;
    std::vector<uint8_t> out(measured);
    desc.pOutput = out.data();
    status = encode(&desc, JPEG_MODE_ENCODE);
    EXPECT_EQ(status, 0) << "encoding call";
    EXPECT_EQ(desc.cbOutput, measured) << "the two calls disagree on the size";
    if (status != 0) {
        return {};
    }
    out.resize(desc.cbOutput);
    return out;
}

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr, int) {}

}  // namespace

Decoded Decode(const std::vector<uint8_t>& jpeg, int colourSpace)
{
    Decoded result;
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.emit_message = OnMessage;
    err.message[0] = 0;
    std::vector<uint8_t>* samples = &result.pic.samples;
    if (setjmp(err.jump)) {
        result.ok = false;
        result.error = err.message;
        jpeg_destroy_decompress(&cinfo);
        return result;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (colourSpace == 1 && cinfo.num_components == 3) {
        cinfo.out_color_space = JCS_YCbCr;
    }
    jpeg_start_decompress(&cinfo);
    result.pic.width = cinfo.output_width;
    result.pic.height = cinfo.output_height;
    result.pic.channels = cinfo.output_components;
    samples->resize(size_t(cinfo.output_width) * cinfo.output_height * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = samples->data() + size_t(cinfo.output_scanline) * cinfo.output_width * cinfo.output_components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    // A warning (for example corrupt data that the decoder skipped) counts as a failure.
    result.ok = err.base.num_warnings == 0;
    if (!result.ok) {
        (*err.base.format_message)(reinterpret_cast<j_common_ptr>(&cinfo), err.message);
        result.error = err.message;
    }
    jpeg_destroy_decompress(&cinfo);
    return result;
}

std::vector<uint8_t> EncodeWithLibjpeg(const Picture& pic, int quality, int sampling)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = pic.width;
    cinfo.image_height = pic.height;
    cinfo.input_components = pic.channels;
    cinfo.in_color_space = pic.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    if (pic.channels == 3) {
        static const int kFactors[3][2] = {{2, 2}, {2, 1}, {1, 1}};
        cinfo.comp_info[0].h_samp_factor = kFactors[sampling][0];
        cinfo.comp_info[0].v_samp_factor = kFactors[sampling][1];
    }
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(pic.width) * pic.channels;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pic.samples.data()) + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

double Psnr(const Picture& a, const Picture& b)
{
    if (a.samples.size() != b.samples.size() || a.samples.empty()) {
        return 0;
    }
    double sum = 0;
    for (size_t i = 0; i < a.samples.size(); ++i) {
        double d = double(a.samples[i]) - double(b.samples[i]);
        sum += d * d;
    }
    if (sum == 0) {
        return 99;
    }
    return 10 * std::log10(255.0 * 255.0 * double(a.samples.size()) / sum);
}

std::vector<Segment> ParseSegments(const std::vector<uint8_t>& f)
{
    std::vector<Segment> segs;
    if (f.size() < 4 || f[0] != 0xFF || f[1] != 0xD8) {
        return {};
    }
    segs.push_back({0xD8, {}, {}});
    size_t pos = 2;
    while (pos + 2 <= f.size()) {
        if (f[pos] != 0xFF) {
            return {};
        }
        const uint8_t marker = f[pos + 1];
        pos += 2;
        if (marker == 0xD9) {
            segs.push_back({marker, {}, {}});
            return pos == f.size() ? segs : std::vector<Segment>{};
        }
        if (pos + 2 > f.size()) {
            return {};
        }
        const size_t len = size_t(f[pos]) << 8 | f[pos + 1];
        if (len < 2 || pos + len > f.size()) {
            return {};
        }
        Segment s{marker, std::vector<uint8_t>(f.begin() + pos + 2, f.begin() + pos + len), {}};
        pos += len;
        if (marker == 0xDA) {
            size_t end = pos;
            while (end + 1 < f.size() && !(f[end] == 0xFF && f[end + 1] != 0x00)) {
                end += f[end] == 0xFF ? 2 : 1;
            }
            s.entropy.assign(f.begin() + pos, f.begin() + end);
            pos = end;
        }
        segs.push_back(std::move(s));
    }
    return {};
}

const Segment* FindSegment(const std::vector<Segment>& segs, uint8_t marker)
{
    for (const auto& s : segs) {
        if (s.marker == marker) {
            return &s;
        }
    }
    return nullptr;
}

Tables ReadTables(const std::vector<Segment>& segs)
{
    Tables t;
    for (const auto& s : segs) {
        const auto& p = s.payload;
        size_t pos = 0;
        if (s.marker == 0xDB) {
            while (pos + 65 <= p.size()) {
                std::vector<uint8_t> table(64);
                for (int k = 0; k < 64; ++k) {
                    table[kJpegZigZag[k]] = p[pos + 1 + k];
                }
                t.quant[p[pos] & 3] = table;
                pos += 65;
            }
        } else if (s.marker == 0xC4) {
            while (pos + 17 <= p.size()) {
                size_t count = 0;
                for (int i = 0; i < 16; ++i) {
                    count += p[pos + 1 + i];
                }
                if (pos + 17 + count > p.size()) {
                    break;
                }
                const uint8_t key = static_cast<uint8_t>((p[pos] >> 4) << 4 | (p[pos] & 0xF));
                t.huff[(key >> 4) * 16 + (key & 0xF)].assign(p.begin() + pos + 1, p.begin() + pos + 17 + count);
                pos += 17 + count;
            }
        }
    }
    return t;
}

std::vector<uint8_t> TopDownCopy(const std::vector<uint8_t>& bottomUp, uint32_t width, uint32_t height, WORD bitCount,
                                 uint64_t stride, uint8_t filler)
{
    const uint64_t rowBytes = RowBytes(width, bitCount);
    const uint64_t pixelBytes = uint64_t(width) * (bitCount / 8);
    std::vector<uint8_t> out((height - 1) * stride + pixelBytes, filler);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* from = bottomUp.data() + (height - 1 - y) * rowBytes;
        std::copy(from, from + pixelBytes, out.begin() + static_cast<ptrdiff_t>(y * stride));
    }
    return out;
}

}  // namespace jpegtest
