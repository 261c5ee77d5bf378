// Random descriptors, strides and buffers through Jpeg_EncodeRows: no read outside the pixel block,
// no write outside the output buffer; whenever the measuring call succeeds the encoding call
// writes exactly that many bytes, one byte less fails with nothing reported written, and the file
// equals the one Jpeg_EncodeStart makes of the same rows turned into a bottom-up block (so the
// bytes between one row's pixels and the next row never change the output) and the one
// Jpeg_EncodeBands makes of the same rows handed over a band at a time, each band a heap copy of
// exactly the rows asked for.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ljpeg/exports.h"
#include "ljpeg/fuzz/fuzz_jpeg_input.h"

namespace {

using namespace jpegfuzz;

// A heap copy of `bytes` of exactly their size, so that the sanitizer sees a read past the end.
uint8_t* ExactCopy(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) {
        return nullptr;
    }
    uint8_t* block = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Jpeg_EncodeStart's file for the rows at `rows` (top-down, `stride` apart), turned into the
// bottom-up block it reads; empty when it fails.
std::vector<uint8_t> BottomUpFile(const JPEGENCDESC& d, uint64_t stride, DWORD size)
{
    const uint64_t pixelBytes = uint64_t(d.nWidth) * (d.wBitCount / 8u);
    const uint64_t rowBytes = (uint64_t(d.nWidth) * d.wBitCount + 31) / 32 * 4;
    std::vector<uint8_t> block(rowBytes * d.nHeight, 0);
    for (uint32_t y = 0; y < d.nHeight; ++y) {
        std::memcpy(block.data() + (d.nHeight - 1 - y) * rowBytes, d.pPixels + y * stride, pixelBytes);
    }
    std::vector<uint8_t> out(size);
    JPEGENCDESC b = d;
    b.pPixels = block.data();
    b.cbPixels = static_cast<DWORD>(block.size());
    b.lStride = static_cast<LONG>(rowBytes);
    b.pOutput = out.data();
    b.cbOutput = size;
    if (Jpeg_EncodeStart(&b, JPEG_MODE_ENCODE) != 0 || b.cbOutput != size) {
        return {};
    }
    return out;
}

// Jpeg_EncodeBands's caller over the rows at `rows`: each band a copy of exactly the rows asked
// for (freed at the next request), the file gathered.
struct Bands {
    const uint8_t* rows;
    uint64_t stride, pixelBytes, height;
    uint8_t* band = nullptr;
    std::vector<uint8_t> file;

    static BOOL WINAPI Read(void* context, DWORD first, DWORD count, const BYTE** out)
    {
        auto* b = static_cast<Bands*>(context);
        std::free(b->band);
        b->band = nullptr;
        if (count == 0 || uint64_t(first) + count > b->height) {
            std::abort();  // asked for rows the picture does not have
        }
        const std::vector<uint8_t> copy(b->rows + first * b->stride,
                                        b->rows + (first + count - 1) * b->stride + b->pixelBytes);
        b->band = ExactCopy(copy);
        *out = b->band;
        return TRUE;
    }
    static BOOL WINAPI Write(void* context, const BYTE* bytes, DWORD count)
    {
        auto* b = static_cast<Bands*>(context);
        b->file.insert(b->file.end(), bytes, bytes + count);
        return TRUE;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* p = data;
    size_t n = size;
    JPEGENCDESC d{};
    const uint8_t shape = TakePicture(p, n, &d);
    // Mostly a stride of the row's pixels and a few bytes more; sometimes any 32-bit value.
    const uint32_t rawStride = Take32(p, n);
    const uint64_t pixelBytes = uint64_t(d.nWidth) * (d.wBitCount / 8u);
    d.lStride = shape & 4 ? static_cast<LONG>(rawStride) : static_cast<LONG>(pixelBytes + rawStride % 9);
    const uint32_t trim = Take8(p, n);

    // The rows: the rest of the input, sometimes shorter than the descriptor needs.
    std::vector<uint8_t> rows(p, p + n);
    if (shape & 8) {
        rows.resize(rows.size() - std::min<size_t>(rows.size(), trim));
    }
    uint8_t* block = ExactCopy(rows);
    d.pPixels = block;
    d.cbPixels = static_cast<DWORD>(rows.size());

    JPEGENCDESC measure = d;
    measure.cbOutput = 0;
    const WORD status = Jpeg_EncodeRows(&measure, shape & 16 ? JPEG_MODE_ENCODE : JPEG_MODE_MEASURE);
    if (status == 0 && (shape & 16)) {
        std::abort();  // an encoding call without a buffer cannot succeed
    }
    if (status == 0 && !(shape & 16)) {
        const DWORD sizeNeeded = measure.cbOutput;
        // Exact buffer: must succeed with the same size.
        std::vector<uint8_t> exact(sizeNeeded);
        uint8_t* out = ExactCopy(exact);
        JPEGENCDESC enc = d;
        enc.pOutput = out;
        enc.cbOutput = sizeNeeded;
        if (Jpeg_EncodeRows(&enc, JPEG_MODE_ENCODE) != 0 || enc.cbOutput != sizeNeeded) {
            std::abort();
        }
        // The same picture as a bottom-up block gives the same file.
        const uint64_t stride = static_cast<uint64_t>(d.lStride);
        if (uint64_t(d.nWidth) * d.nHeight <= 70 * 70) {
            const std::vector<uint8_t> expected = BottomUpFile(d, stride, sizeNeeded);
            if (expected.size() != sizeNeeded || std::memcmp(expected.data(), out, sizeNeeded) != 0) {
                std::abort();
            }
        }
        // Band by band: the same file.
        Bands bands{d.pPixels, stride, uint64_t(d.nWidth) * (d.wBitCount / 8u), d.nHeight};
        const JPEGBANDIO io{&bands, Bands::Read, Bands::Write};
        JPEGENCDESC banded = d;
        if (Jpeg_EncodeBands(&banded, &io) != 0 || banded.cbOutput != sizeNeeded || bands.file.size() != sizeNeeded ||
            std::memcmp(bands.file.data(), out, sizeNeeded) != 0) {
            std::abort();
        }
        std::free(bands.band);
        std::free(out);
        // Short of room: must fail, report nothing written and stay inside the buffer, which is
        // allocated at its short size so that the sanitizer sees a write past it.
        std::vector<uint8_t> shortOf(sizeNeeded - 1 - (trim % sizeNeeded));
        uint8_t* small = ExactCopy(shortOf);
        enc = d;
        enc.pOutput = small;
        enc.cbOutput = static_cast<DWORD>(shortOf.size());
        if (Jpeg_EncodeRows(&enc, JPEG_MODE_ENCODE) == 0 || enc.cbOutput != 0) {
            std::abort();
        }
        std::free(small);
    }
    std::free(block);
    return 0;
}
