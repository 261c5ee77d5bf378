/*
 * Sends one bitmap rectangle to the printer stream as a JPEG image, using an encoder library
 * loaded for that image alone. JpegTakesPixels is the separate test of whether the encoder can
 * read the source's colours. XL_WriteJpegImage binds the library, describes the pixels either in
 * place or through a copy, and runs the encoder twice, first to measure and then to encode. The
 * stream is touched only after both runs succeed, so every earlier return of 0 leaves it as it
 * was.
 */
#include "drender/image/jpeg_image.h"

#include <cstring>

#include "common/system/heap_block.h"
#include "common/system/module_path.h"
#include "drender/ddi/render_model.h"
#include "drender/image/image_writer.h"
#include "drender/image/near_white.h"
#include "drender/out/byte_sink.h"
#include "drender/xl/xl_encoder.h"
#include "drender/xl/xl_tables.h"
#include "ljpeg/exports.h"

namespace {

// The library of one image: freed, and the PDEV's handle cleared, on every way out.
class JpegLibrary {
public:
    explicit JpegLibrary(PDEV* pdev) : pdev_(pdev) {}
    JpegLibrary(const JpegLibrary&) = delete;
    JpegLibrary& operator=(const JpegLibrary&) = delete;
    ~JpegLibrary()
    {
        // The handle lives in the PDEV, so one that was already there when Bind ran is freed here
        // as well.
        if (pdev_->pJpegLibSlot) {
            FreeLibrary(static_cast<HMODULE>(pdev_->pJpegLibSlot));
            pdev_->pJpegLibSlot = nullptr;
        }
    }
    PFN_JPEG_ENCODESTART Bind()
    {
        // A handle already in the slot is used as it is. Otherwise the full path in the render
        // module's folder is built, and a path that cannot be built ends the attempt before
        // anything is loaded.
        if (!pdev_->pJpegLibSlot) {
            WCHAR path[MAX_PATH];
            if (!BuildModuleDirPath(GetRenderModule(), reinterpret_cast<LPCWSTR>(kJpegLibraryName), path, MAX_PATH)) {
                return nullptr;
            }
            pdev_->pJpegLibSlot = LoadLibraryW(path);
        }
        if (!pdev_->pJpegLibSlot) {
            return nullptr;
        }
        return reinterpret_cast<PFN_JPEG_ENCODESTART>(
            GetProcAddress(static_cast<HMODULE>(pdev_->pJpegLibSlot), "Jpeg_EncodeStart"));
    }

private:
    PDEV* pdev_;
};

}  // namespace

bool JpegTakesPixels(XLATEOBJ* pxlo, int bits, int xlateKind)
{
    // For 16 bits xlateKind plays no part. Without an XLATEOBJ the pixels are taken as 5-5-5; with
    // one, its three masks must match exactly, so a 5-6-5 source (F800, 07E0, 001F) is refused.
    if (bits == 16) {
        if (!pxlo) {
            return true;
        }
        ULONG masks[3] = {};
        return XLATEOBJ_cGetPalette(pxlo, XO_SRCBITFIELDS, 3, masks) == 3 && masks[0] == 0x7C00 && masks[1] == 0x03E0 &&
               masks[2] == 0x001F;
    }
    if (bits != 24 && bits != 32) {
        return false;
    }
    // Every kind but a translation of each pixel.
    return xlateKind == kXlateNone || xlateKind == kXlateDrop4th || xlateKind == (kXlateSwap | kXlateEach) ||
           xlateKind == (kXlateDrop4th | kXlateEach);
}

int XL_WriteJpegImage(PDEV* pdev, SURFOBJ* source, LONG x, LONG y, LONG width, LONG height, int bits, int,
                      BYTE colorMapping, const RECTL* dest, int rowFlags, LONG quality, LONG sampling)
{
    if (!IsValidPdev(pdev) || !source || !dest || width <= 0 || height <= 0 ||
        (bits != 16 && bits != 24 && bits != 32)) {
        return 0;
    }
    // Must outlive every call through encode: the destructor unloads the code that pointer leads
    // to.
    JpegLibrary library(pdev);
    const PFN_JPEG_ENCODESTART encode = library.Bind();
    if (!encode) {
        return 0;
    }
    // Rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, which gives 16 bytes, of
    // which 15 hold pixels.
    const size_t rowBytes = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t stride =
        static_cast<size_t>(source->lDelta < 0 ? -static_cast<long long>(source->lDelta) : source->lDelta);
    JPEGENCDESC desc{};
    GlobalBlock<BYTE> copy;
    if (width == source->sizlBitmap.cx && height == source->sizlBitmap.cy && source->lDelta < 0 && source->pvBits &&
        stride == rowBytes) {
        // The whole bottom-up bitmap in place.
        desc.pPixels = static_cast<const BYTE*>(source->pvBits);
        desc.lStride = source->lDelta;
        desc.cbPixels = static_cast<DWORD>(stride * static_cast<size_t>(height));
    } else {
        // A bottom-up copy of the rectangle: the top source row becomes the last row.
        if (!copy.Allocate(rowBytes * static_cast<size_t>(height))) {
            return 0;
        }
        // pvScan0 is the top row, and a negative lDelta steps back through memory from it, so this
        // one formula serves both row orders. The depths allowed here are whole bytes, so x * bits
        // / 8 loses nothing.
        const auto* top = static_cast<const BYTE*>(source->pvScan0) + static_cast<ptrdiff_t>(y) * source->lDelta +
                          static_cast<ptrdiff_t>(x) * bits / 8;
        const size_t pixelBytes = static_cast<size_t>(width) * bits / 8;
        for (LONG r = 0; r < height; ++r) {
            std::memcpy(copy.Get() + static_cast<size_t>(height - 1 - r) * rowBytes,
                        top + static_cast<ptrdiff_t>(r) * source->lDelta, pixelBytes);
        }
        desc.pPixels = copy.Get();
        desc.lStride = static_cast<LONG>(rowBytes);
        desc.cbPixels = static_cast<DWORD>(rowBytes * static_cast<size_t>(height));
    }
    desc.nWidth = static_cast<DWORD>(width);
    desc.nHeight = static_cast<DWORD>(height);
    desc.wBitCount = static_cast<WORD>(bits);
    // A quality outside 0 to 255 becomes 0; the cast alone would turn 300 into 44.
    desc.byQuality = static_cast<BYTE>(quality < 0 || quality > 255 ? 0 : quality);
    desc.bySampling = static_cast<BYTE>(sampling);
    desc.byBlueFirst = bits == 16 || (rowFlags & kXlateSwap) ? 1 : 0;

    // Once the page has its image mark the pixels are not scanned again. The mark is set before
    // encoding and stays set if the encoder then fails.
    if (PdevSettings(pdev).bStopBlankPaper && !(pdev->dwObjectMask & kXlMarkImage) &&
        IsPixelBlockNonWhite(pdev, &desc, bits)) {
        pdev->dwObjectMask |= kXlMarkImage;
    }
    // The measuring run supplies cbOutput, which sizes the buffer for the second run, so the order
    // of the two calls matters.
    if (encode(&desc, JPEG_MODE_MEASURE) != JPEG_STATUS_OK || desc.cbOutput == 0) {
        return 0;
    }
    GlobalBlock<BYTE> output;
    if (!output.Allocate(desc.cbOutput)) {
        return 0;
    }
    desc.pOutput = output.Get();
    if (encode(&desc, JPEG_MODE_ENCODE) != JPEG_STATUS_OK) {
        return 0;
    }
    // The depth passed is 24 whatever the source depth, so a 16-bit source is announced the same
    // way.
    if (!XL_BeginImage(pdev, colorMapping, static_cast<WORD>(width), static_cast<WORD>(height), 24, dest)) {
        return 0;
    }
    XL_ReadImage(pdev, 0, static_cast<WORD>(height), kXlJpegCompression, output.Get(), desc.cbOutput);
    const BYTE end = kOpEndImage;
    XL_Write(pdev, &end, 1);
    return 1;
}
