// Jpeg_EncodeStart: checks the descriptor, picks the row fetcher and runs the pipeline once,
// into a counting stream (measure) or into the caller's buffer (encode). The measuring call keeps
// the bytes it counted; the encoding call for the same picture copies them instead of coding again.
// Jpeg_EncodeRows: the same pass over top-down rows a stride apart, with nothing kept.
// Jpeg_EncodeBands: that pass with the rows read and the file written a band at a time.
#include <atomic>
#include <memory>
#include <new>

#include "ljpeg/jpeg_encoder.h"
#include "ljpeg/jpeg_result_cache.h"

namespace {

// The process-wide status word: the last call's status, kept for whoever looks at the module.
// Each call works on its own copy and returns that, so concurrent calls never mix their codes.
std::atomic<uint16_t> g_statusWord{JPEG_STATUS_BASE};

WORD Finish(uint16_t status)
{
    g_statusWord.store(status, std::memory_order_relaxed);
    return status;
}

// Starts a call: the status word back to its base, the descriptor and the mode checked and the
// parameters of the pass filled; JPEG_STATUS_OK, or the status to return.
uint16_t PrepareParams(const JPEGENCDESC* desc, BYTE mode, JpegEncodeParams* params)
{
    g_statusWord.store(JPEG_STATUS_BASE, std::memory_order_relaxed);
    if (!desc) {
        return JPEG_STATUS_BAD_PARAMETER;
    }
    if (desc->nWidth == 0 || desc->nHeight == 0) {
        return JPEG_STATUS_EMPTY_IMAGE;
    }
    if (desc->byQuality == 0 || desc->byQuality > 100 || desc->bySampling > 2) {
        return JPEG_STATUS_BAD_PARAMETER;
    }
    const JpegFetchFn fetch = JpegSelectFetcher(desc->wBitCount, desc->byBlueFirst == 1);
    if (!fetch) {
        return JPEG_STATUS_BAD_BIT_COUNT;
    }
    if (mode != JPEG_MODE_MEASURE && mode != JPEG_MODE_ENCODE) {
        return JPEG_STATUS_BAD_PARAMETER;
    }
    params->version = 1;
    params->reserved = 0;
    params->quality = desc->byQuality;
    params->sampling = desc->bySampling;
    params->restartInterval = 0;
    params->pass = mode == JPEG_MODE_MEASURE ? kJpegPassMeasure : kJpegPassWrite;
    params->fetch = fetch;
    params->coder = JpegCodeBlock;
    params->pairCoder = JpegSelectPairCoder();
    params->pairTransform = JpegSelectPairTransform();
    params->hash = nullptr;
    params->topDown = false;
    return JPEG_STATUS_OK;
}

}  // namespace

DLLEXPORT WORD WINAPI Jpeg_EncodeStart(JPEGENCDESC* desc, BYTE mode)
{
    JpegEncodeParams params;
    if (const uint16_t bad = PrepareParams(desc, mode, &params); bad != JPEG_STATUS_OK) {
        return Finish(bad);
    }
    uint16_t status = JPEG_STATUS_BASE;
    // The measuring call hashes the rows for its kept result as it codes them.
    JpegPixelHash hash;
    const bool hashing = mode == JPEG_MODE_MEASURE && JpegHashBegin(desc, &hash);
    params.hash = hashing ? &hash : nullptr;

    if (mode == JPEG_MODE_ENCODE && JpegCacheHandOut(desc)) {
        return Finish(JPEG_STATUS_OK);
    }
    JpegStream input;
    JpegStream output;
    JpegInitMemoryStream(&input, desc->pPixels, desc->cbPixels, &status);
    if (mode == JPEG_MODE_MEASURE) {
        // Room for as many bytes as the pixel block holds, which the coded picture rarely passes.
        JpegInitCapturingStream(&output, &status, kJpegCacheLimit, desc->cbPixels);
    } else {
        JpegInitMemoryStream(&output, desc->pOutput, desc->cbOutput, &status);
    }
    const uint64_t result = JpegRunPipeline(desc, &params, &input, &output, &status);
    desc->cbOutput = static_cast<DWORD>(result);  // never above 0xFFFFFFFF: both streams stop there
    if (mode == JPEG_MODE_MEASURE) {
        uint64_t size = 0;
        uint8_t* bytes = JpegTakeCapture(&output, &size);
        if (result != 0 && bytes && size == result && hashing) {
            uint64_t key[2] = {};
            JpegHashEnd(&hash, key);
            JpegCacheStore(desc, key, bytes, size);
        } else {
            JpegFreeCapture(bytes);
            JpegCacheClear();
        }
    }
    return Finish(result != 0 ? JPEG_STATUS_OK : status);
}

DLLEXPORT WORD WINAPI Jpeg_EncodeRows(JPEGENCDESC* desc, BYTE mode)
{
    JpegEncodeParams params;
    if (const uint16_t bad = PrepareParams(desc, mode, &params); bad != JPEG_STATUS_OK) {
        return Finish(bad);
    }
    uint16_t status = JPEG_STATUS_BASE;
    const uint64_t pixelBytes = uint64_t(desc->nWidth) * (desc->wBitCount / 8u);
    if (desc->lStride <= 0 || uint64_t(desc->lStride) < pixelBytes) {
        return Finish(JPEG_STATUS_BAD_PARAMETER);
    }
    params.topDown = true;
    JpegCacheClear();  // as any call but the encoding call after a measuring one
    JpegStream input;
    JpegStream output;
    JpegInitMemoryStream(&input, desc->pPixels, desc->cbPixels, &status);
    if (mode == JPEG_MODE_MEASURE) {
        JpegInitCountingStream(&output, &status);
    } else {
        JpegInitMemoryStream(&output, desc->pOutput, desc->cbOutput, &status);
    }
    const uint64_t result = JpegRunPipeline(desc, &params, &input, &output, &status);
    desc->cbOutput = static_cast<DWORD>(result);
    return Finish(result != 0 ? JPEG_STATUS_OK : status);
}

namespace {

// The window the coded bytes gather in before they go to the caller.
constexpr uint64_t kBandWindowBytes = 64 * 1024;

bool GiveBytes(void* context, const uint8_t* bytes, uint64_t n)
{
    const auto* io = static_cast<const JPEGBANDIO*>(context);
    return io->pfnWriteBytes(io->pContext, bytes, static_cast<DWORD>(n)) != FALSE;
}

}  // namespace

DLLEXPORT WORD WINAPI Jpeg_EncodeBands(JPEGENCDESC* desc, const JPEGBANDIO* io)
{
    JpegEncodeParams params;
    if (const uint16_t bad = PrepareParams(desc, JPEG_MODE_ENCODE, &params); bad != JPEG_STATUS_OK) {
        return Finish(bad);
    }
    if (!io || !io->pfnReadRows || !io->pfnWriteBytes) {
        return Finish(JPEG_STATUS_BAD_PARAMETER);
    }
    const uint64_t pixelBytes = uint64_t(desc->nWidth) * (desc->wBitCount / 8u);
    if (desc->lStride <= 0 || uint64_t(desc->lStride) < pixelBytes) {
        return Finish(JPEG_STATUS_BAD_PARAMETER);
    }
    JpegBandReader bands{io, pixelBytes};
    params.topDown = true;
    params.bands = &bands;
    JpegCacheClear();  // as any call but the encoding call after a measuring one
    uint16_t status = JPEG_STATUS_BASE;
    JpegStream input;
    JpegStream output;
    JpegInitMemoryStream(&input, nullptr, 0, &status);
    std::unique_ptr<uint8_t[]> window(new (std::nothrow) uint8_t[kBandWindowBytes]);
    if (!window) {
        return Finish(static_cast<uint16_t>(JPEG_STATUS_BASE + JPEG_ERR_STREAM));
    }
    JpegInitSinkStream(&output, window.get(), kBandWindowBytes, &status, GiveBytes, const_cast<JPEGBANDIO*>(io));
    uint64_t result = JpegRunPipeline(desc, &params, &input, &output, &status);
    // The file as a whole, and no larger than cbOutput can tell, as the other exports' streams.
    if (result != 0 && (!JpegFlushSink(&output) || output.sunk > kJpegMaxOutput)) {
        status = static_cast<uint16_t>(status + JPEG_ERR_STREAM);
        result = 0;
    }
    desc->cbOutput = result != 0 ? static_cast<DWORD>(output.sunk) : 0;
    return Finish(result != 0 ? JPEG_STATUS_OK : status);
}
