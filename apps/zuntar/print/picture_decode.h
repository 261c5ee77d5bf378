// What the picture decoders of picture_*.cpp share: one decoder per kind, the size limits and the
// DIB's rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "zuntar/print/picture.h"

namespace zuntar {

// Each decoder takes the whole file and fills `out` (width, height, bits, dpi), or gives the reason
// it cannot; the caller clears `out` on failure.
bool DecodePng(const std::uint8_t* data, std::size_t size, Picture& out, std::string& reason);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Picture& out, std::string& reason);
bool DecodePnm(const std::uint8_t* data, std::size_t size, Picture& out, std::string& reason);

// An empty string when a picture of `width` x `height` pixels may be decoded, else why not
// ("no pixels", "too large ...").
std::string CheckPictureSize(std::uint64_t width, std::uint64_t height);

// Sets out's size and allocates its bits (zeros); false with a reason when the memory is not there.
bool AllocatePictureBits(Picture& out, std::uint32_t width, std::uint32_t height, std::string& reason);

// The DIB row that holds the picture's row `y` (counted from the top).
inline std::uint8_t* PictureRow(Picture& picture, std::uint32_t y)
{
    return picture.bits.data() + std::size_t(picture.height - 1 - y) * PictureRowBytes(picture.width);
}

}  // namespace zuntar
