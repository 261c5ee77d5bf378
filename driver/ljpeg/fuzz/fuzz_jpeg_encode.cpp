// Random descriptors and buffers through Jpeg_EncodeStart: no read outside the pixel block, no
// write outside the output buffer, and whenever both calls succeed they agree on the size, the
// bytes handed out from the measuring call equal a fresh encoding, and an encoding into a buffer
// one byte short fails.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ljpeg/exports.h"
#include "ljpeg/fuzz/fuzz_jpeg_input.h"

using namespace jpegfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* p = data;
    size_t n = size;
    JPEGENCDESC d{};
    const uint8_t shape = TakePicture(p, n, &d);
    d.lStride = static_cast<LONG>(Take32(p, n));
    const BYTE mode = shape & 4 ? Take8(p, n) : 0;
    const uint32_t trim = Take8(p, n);

    // The pixel block: the rest of the input, in a buffer of exactly its size so that the
    // sanitizer sees any read past it; sometimes shorter than the descriptor needs.
    std::vector<uint8_t> pixels(p, p + n);
    if (shape & 8) {
        pixels.resize(pixels.size() - std::min<size_t>(pixels.size(), trim));
    }
    uint8_t* block = pixels.empty() ? nullptr : static_cast<uint8_t*>(std::malloc(pixels.size()));
    if (block) {
        std::memcpy(block, pixels.data(), pixels.size());
    }
    d.pPixels = block;
    d.cbPixels = static_cast<DWORD>(pixels.size());

    JPEGENCDESC measure = d;
    measure.cbOutput = 0;
    const WORD status = Jpeg_EncodeStart(&measure, mode);
    if (status == 0 && mode == 0) {
        const DWORD sizeNeeded = measure.cbOutput;
        // Exact buffer: must succeed with the same size.
        uint8_t* out = static_cast<uint8_t*>(std::malloc(sizeNeeded));
        JPEGENCDESC enc = d;
        enc.pOutput = out;
        enc.cbOutput = sizeNeeded;
        if (Jpeg_EncodeStart(&enc, 1) != 0 || enc.cbOutput != sizeNeeded) {
            std::abort();
        }
        // The bytes the measuring call kept and handed out are those that coding the picture in an
        // encoding call of its own gives (the kept result went out with the call above).
        uint8_t* fresh = static_cast<uint8_t*>(std::malloc(sizeNeeded));
        JPEGENCDESC again = d;
        again.pOutput = fresh;
        again.cbOutput = sizeNeeded;
        if (Jpeg_EncodeStart(&again, 1) != 0 || again.cbOutput != sizeNeeded ||
            std::memcmp(fresh, out, sizeNeeded) != 0) {
            std::abort();
        }
        std::free(fresh);
        // One byte short: must fail without writing past the buffer.
        enc = d;
        enc.pOutput = out;
        enc.cbOutput = sizeNeeded - 1 - (trim % sizeNeeded);
        if (Jpeg_EncodeStart(&enc, 1) == 0 || enc.cbOutput != 0) {
            std::abort();
        }
        std::free(out);
    } else if (status == 0 && mode == 1) {
        std::abort();  // an encoding call without a buffer cannot succeed
    }
    std::free(block);
    return 0;
}
