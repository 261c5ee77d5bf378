#include "zuntar/print/picture.h"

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

bool AllocatePictureBits(Picture& out, std::uint32_t width, std::uint32_t height, std::string& reason)
{
    try {
        out.bits.assign(PictureRowBytes(width) * height, 0);
    } catch (const std::bad_alloc&) {
        reason = "too large to hold in memory (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
        return false;
    }
    out.width = width;
    out.height = height;
    return true;
}

bool DecodePicture(const std::vector<std::uint8_t>& file, Picture& out, std::string& reason)
{
    out = Picture{};
    bool ok = false;
    switch (SniffPicture(file.data(), file.size())) {
    case PictureKind::Png:
        ok = DecodePng(file.data(), file.size(), out, reason);
        break;
    case PictureKind::Jpeg:
        ok = DecodeJpeg(file.data(), file.size(), out, reason);
        break;
    case PictureKind::Pnm:
        ok = DecodePnm(file.data(), file.size(), out, reason);
        break;
    case PictureKind::Unknown:
        reason = "not a PNG, JPEG or PNM picture";
        break;
    }
    if (!ok) {
        out = Picture{};
    }
    return ok;
}

}  // namespace zuntar
