// The pictures zuntar print reads are outside input: the decoders must stay inside the bytes they
// are given and allocate no more than a picture's declared size allows, and a picture they take
// must be whole (a size within the limits, every row's bits there), a refusal a one-line reason
// with nothing kept. A PNG is also read band by band twice, its pixels decoded by the reader's own
// path (8-bit grey and RGB) and by libpng alone: both must take and refuse the same files and give
// the same pixels.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zuntar/print/picture.h"
#include "zuntar/print/picture_decode.h"

namespace {

void CompareWithLibpng(const uint8_t* data, size_t size)
{
    std::string ownReason, libpngReason;
    const std::unique_ptr<zuntar::PictureReader> own =
        zuntar::OpenPng(data, size, ownReason, zuntar::PngDecoding::Fastest);
    const std::unique_ptr<zuntar::PictureReader> libpng =
        zuntar::OpenPng(data, size, libpngReason, zuntar::PngDecoding::LibpngOnly);
    if (!own || !libpng) {
        if (own || libpng) {
            std::abort();
        }
        return;
    }
    if (own->width != libpng->width || own->height != libpng->height || own->dpiX != libpng->dpiX ||
        own->dpiY != libpng->dpiY) {
        std::abort();
    }
    // Bands of an odd height, so that bands and the reader's buffer of rows rarely line up.
    const std::uint32_t bandRows = 7;
    const std::size_t bandBytes = zuntar::PictureRowBytes(own->width) * bandRows;
    std::vector<std::uint8_t> ownBand(bandBytes), libpngBand(bandBytes);
    bool ownOk = true, libpngOk = true;
    for (std::uint32_t y = 0; y < own->height && (ownOk || libpngOk); y += bandRows) {
        ownOk = ownOk && own->ReadBand(bandRows, ownBand.data(), ownReason);
        libpngOk = libpngOk && libpng->ReadBand(bandRows, libpngBand.data(), libpngReason);
        if (ownOk && libpngOk && ownBand != libpngBand) {
            std::abort();
        }
    }
    if (ownOk != libpngOk) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::uint8_t> file(data, data + size);
    zuntar::Picture picture;
    std::string reason;
    if (zuntar::DecodePicture(file, picture, reason)) {
        if (picture.width == 0 || picture.height == 0 || picture.width > zuntar::kMaxPictureSide ||
            picture.height > zuntar::kMaxPictureSide ||
            std::uint64_t(picture.width) * picture.height > zuntar::kMaxPicturePixels ||
            picture.bits.size() != zuntar::PictureRowBytes(picture.width) * picture.height || picture.dpiX < 0 ||
            picture.dpiY < 0) {
            std::abort();
        }
    } else if (reason.empty() || reason.find('\n') != std::string::npos || !picture.bits.empty() ||
               picture.width != 0) {
        std::abort();
    }
    if (zuntar::SniffPicture(file.data(), file.size()) == zuntar::PictureKind::Png) {
        CompareWithLibpng(file.data(), file.size());
    }
    return 0;
}
