#include "zuntar/print/picture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "zuntar/print/picture_decode.h"

namespace zuntar {

namespace {

// The whole signature, or a file of two bytes or more cut inside it.
template <std::size_t N>
bool StartsWith(const std::uint8_t* data, std::size_t size, const std::uint8_t (&signature)[N])
{
    return size >= N ? std::memcmp(data, signature, N) == 0 : size >= 2 && std::memcmp(data, signature, size) == 0;
}

}  // namespace

PictureKind SniffPicture(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const std::uint8_t kJpegSignature[3] = {0xFF, 0xD8, 0xFF};
    if (StartsWith(data, size, kPngSignature)) {
        return PictureKind::Png;
    }
    if (StartsWith(data, size, kJpegSignature)) {
        return PictureKind::Jpeg;
    }
    if (size >= 3 && data[0] == 'P' && data[1] >= '1' && data[1] <= '6') {
        const std::uint8_t c = data[2];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '#') {
            return PictureKind::Pnm;
        }
    }
    return PictureKind::Unknown;
}

std::string CheckPictureSize(std::uint64_t width, std::uint64_t height)
{
    if (width == 0 || height == 0) {
        return "no pixels (a width or height of 0)";
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
        return "too large (" + std::to_string(width) + " x " + std::to_string(height) +
               " pixels; at most 65535 a side and 268,435,456 in all)";
    }
    return {};
}

std::unique_ptr<PictureReader> OpenPicture(const std::uint8_t* data, std::size_t size, std::string& reason)
{
    switch (SniffPicture(data, size)) {
    case PictureKind::Png:
        return OpenPng(data, size, reason);
    case PictureKind::Jpeg:
        return OpenJpeg(data, size, reason);
    case PictureKind::Pnm:
        return OpenPnm(data, size, reason);
    case PictureKind::Unknown:
        break;
    }
    reason = "not a PNG, JPEG or PNM picture";
    return nullptr;
}

bool DecodePicture(const std::vector<std::uint8_t>& file, Picture& out, std::string& reason)
{
    out = Picture{};
    const std::unique_ptr<PictureReader> reader = OpenPicture(file.data(), file.size(), reason);
    if (!reader) {
        return false;
    }
    // Band by band, the rows kept top-down as they come (so that a file cut short never costs the
    // memory of the size it declares), then turned bottom-up.
    const std::size_t rowBytes = PictureRowBytes(reader->width);
    const std::uint32_t bandRows = std::uint32_t(std::clamp<std::size_t>((4u << 20) / rowBytes, 1, reader->height));
    std::vector<std::uint8_t> band;
    try {
        band.resize(rowBytes * bandRows);
        for (std::uint32_t y = 0; y < reader->height; y += bandRows) {
            const std::uint32_t rows = std::min(bandRows, reader->height - y);
            if (!reader->ReadBand(rows, band.data(), reason)) {
                out = Picture{};
                return false;
            }
            for (std::uint32_t r = rows; r-- > 0;) {
                out.bits.insert(out.bits.end(), band.begin() + std::ptrdiff_t(r * rowBytes),
                                band.begin() + std::ptrdiff_t((r + 1) * rowBytes));
            }
        }
    } catch (const std::bad_alloc&) {
        out = Picture{};
        reason = "too large to hold in memory (" + std::to_string(reader->width) + " x " +
                 std::to_string(reader->height) + " pixels)";
        return false;
    }
    for (std::size_t top = 0, bottom = reader->height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(out.bits.begin() + std::ptrdiff_t(top * rowBytes),
                         out.bits.begin() + std::ptrdiff_t((top + 1) * rowBytes),
                         out.bits.begin() + std::ptrdiff_t(bottom * rowBytes));
    }
    out.width = reader->width;
    out.height = reader->height;
    out.dpiX = reader->dpiX;
    out.dpiY = reader->dpiY;
    out.warning = reader->warning;
    return true;
}

}  // namespace zuntar
